/*
 * Turns text that may hold HTML into a restricted HTML subset for a rich-text view. safeRichText
 * first asks looksLikeMarkup whether any tag from tagTable or any comment is present. If none is,
 * the whole text goes through a Converter in plain mode, where line ends become <br>. Otherwise it
 * walks the text from one '<' to the next: it skips comments and declarations, reads tags with
 * knownTag and readTag, and skips DropContent elements through afterEndTag. Every other tag goes
 * to Converter::tag, and the text between tags goes to Converter::text, which decodes references
 * and escapes. The Converter keeps a stack of open elements, and finish() closes whatever is still
 * open.
 */
#include "util/richtext.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace Tomo::Util {

namespace {

// What becomes of a tag.
enum class TagRule {
    // Only this rule writes attributes, and only those that keptAttributes lets pass for the
    // output name.
    Keep, // written out under its output name, with the attributes that pass
    Block, // written as a plain <div>: the text keeps its own lines
    Break, // written as <br>
    Drop, // left out; its text stays
    DropContent, // left out with everything up to its end tag
};

struct TagInfo
{
    TagRule rule = TagRule::Drop;
    // Lets a synonym map onto the tag the view knows, as "strong" onto "b"; close() then matches
    // the end tag by this name too.
    QString output; // TagRule::Keep: the name written
};

const QHash<QString, TagInfo> &tagTable()
{
    // Built once on first call. A tag name missing from the table is not a known tag at all: its
    // '<' stays text and is shown escaped, so "<foo>" appears literally.
    static const QHash<QString, TagInfo> table = [] {
        QHash<QString, TagInfo> t;
        const auto keep = [&t](const char16_t *name, const char16_t *output) {
            t.insert(QString::fromUtf16(name), { TagRule::Keep, QString::fromUtf16(output) });
        };
        for (const char16_t *name : { u"br", u"p", u"div", u"b", u"i", u"u", u"font", u"ul", u"ol", u"li", u"table",
                 u"caption", u"thead", u"tbody", u"tfoot", u"tr", u"td", u"th" }) {
            keep(name, name);
        }
        keep(u"strong", u"b");
        keep(u"em", u"i");
        for (const char16_t *name : { u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"blockquote", u"center", u"pre", u"dl",
                 u"dt", u"dd", u"address", u"article", u"aside", u"section", u"header", u"footer", u"nav", u"main",
                 u"figure", u"figcaption", u"details", u"summary", u"fieldset", u"form", u"body", u"html" }) {
            t.insert(QString::fromUtf16(name), { TagRule::Block, {} });
        }
        t.insert(u"hr"_s, { TagRule::Break, {} });
        for (const char16_t *name : { u"script", u"style", u"iframe", u"object", u"applet", u"noscript", u"template",
                 u"svg", u"math", u"head", u"title", u"xmp", u"noembed", u"noframes" }) {
            t.insert(QString::fromUtf16(name), { TagRule::DropContent, {} });
        }
        for (const char16_t *name : { u"a", u"abbr", u"acronym", u"area", u"audio", u"base", u"basefont", u"bdi",
                 u"bdo", u"big", u"blink", u"button", u"canvas", u"cite", u"code", u"col", u"colgroup", u"data", u"del",
                 u"dfn", u"dialog", u"embed", u"frame", u"frameset", u"img", u"image", u"input", u"ins", u"kbd",
                 u"label", u"legend", u"link", u"map", u"mark", u"marquee", u"menu", u"meta", u"meter", u"nobr",
                 u"optgroup", u"option", u"output", u"param", u"picture", u"progress", u"q", u"rp", u"rt", u"ruby",
                 u"s", u"samp", u"select", u"small", u"source", u"span", u"strike", u"sub", u"sup", u"textarea",
                 u"time", u"track", u"tt", u"var", u"video", u"wbr" }) {
            t.insert(QString::fromUtf16(name), { TagRule::Drop, {} });
        }
        return t;
    }();
    return table;
}

const QHash<QString, char32_t> &namedReferences()
{
    // Looked up exactly, case included, so "&AMP;" or "&Amp;" is left undecoded.
    static const QHash<QString, char32_t> table = {
        { u"amp"_s, U'&' },
        { u"lt"_s, U'<' },
        { u"gt"_s, U'>' },
        { u"quot"_s, U'"' },
        { u"apos"_s, U'\'' },
        { u"nbsp"_s, 0xA0 },
        { u"yen"_s, 0xA5 },
        { u"copy"_s, 0xA9 },
        { u"reg"_s, 0xAE },
        { u"deg"_s, 0xB0 },
        { u"plusmn"_s, 0xB1 },
        { u"sup2"_s, 0xB2 },
        { u"sup3"_s, 0xB3 },
        { u"micro"_s, 0xB5 },
        { u"middot"_s, 0xB7 },
        { u"laquo"_s, 0xAB },
        { u"raquo"_s, 0xBB },
        { u"times"_s, 0xD7 },
        { u"divide"_s, 0xF7 },
        { u"ndash"_s, 0x2013 },
        { u"mdash"_s, 0x2014 },
        { u"lsquo"_s, 0x2018 },
        { u"rsquo"_s, 0x2019 },
        { u"ldquo"_s, 0x201C },
        { u"rdquo"_s, 0x201D },
        { u"bull"_s, 0x2022 },
        { u"hellip"_s, 0x2026 },
        { u"trade"_s, 0x2122 },
        { u"larr"_s, 0x2190 },
        { u"uarr"_s, 0x2191 },
        { u"rarr"_s, 0x2192 },
        { u"darr"_s, 0x2193 },
        { u"hearts"_s, 0x2665 },
        { u"euro"_s, 0x20AC },
        { u"pound"_s, 0xA3 },
        { u"cent"_s, 0xA2 },
        { u"sect"_s, 0xA7 },
        { u"para"_s, 0xB6 },
        { u"ensp"_s, 0x2002 },
        { u"emsp"_s, 0x2003 },
        { u"thinsp"_s, 0x2009 },
    };
    return table;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

bool isTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A character reference starting at text[at] ('&'): the character and the length taken; length 0 when
// there is none.
std::pair<QString, qsizetype> characterReference(QStringView text, qsizetype at)
{
    // A numeric reference takes up to eight digits and an optional ';'. "&#65;" gives "A" with
    // length 5, and "&#x41" gives "A" with length 5 without the ';'. A number that is not a usable
    // character, such as "&#0;", gives U+FFFD rather than being left as text.
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        int base = 10;
        if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
            base = 16;
            ++i;
        }
        const qsizetype digitsStart = i;
        while (i < text.size() && i - digitsStart < 8
            && (base == 16 ? std::isxdigit(text[i].toLatin1()) != 0 : text[i].isDigit() && text[i].unicode() < 128)) {
            ++i;
        }
        if (i == digitsStart) {
            return { {}, 0 };
        }
        bool ok = false;
        const uint code = text.mid(digitsStart, i - digitsStart).toUInt(&ok, base);
        if (i < text.size() && text[i] == u';') {
            ++i;
        }
        // Nothing that is no character, and no control character but the line break and tab.
        const bool usable = ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)
            && (code >= 0x20 || code == u'\n' || code == u'\t') && !(code >= 0x7F && code < 0xA0);
        const char32_t character = usable ? char32_t(code) : char32_t(0xFFFD);
        return { QString::fromUcs4(&character, 1), i - at };
    }
    const qsizetype nameStart = i;
    // A named reference is at most ten letters or digits and needs its ';': "&amp" alone, or a
    // name missing from namedReferences, is not decoded.
    while (i < text.size() && i - nameStart < 10 && (isAsciiLetter(text[i]) || text[i].isDigit())) {
        ++i;
    }
    if (i == nameStart || i >= text.size() || text[i] != u';') {
        return { {}, 0 };
    }
    const auto found = namedReferences().constFind(text.mid(nameStart, i - nameStart).toString());
    if (found == namedReferences().constEnd()) {
        return { {}, 0 };
    }
    const char32_t character = *found;
    return { QString::fromUcs4(&character, 1), i + 1 - at };
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool keptSpaces = false; // inside the span that keeps wide spaces
    for (const QChar c : text) {
        // Rich-text views fold every kind of white space into one blank; the full-width and no-break
        // spaces of Japanese texts are kept as they are in a span of their own.
        const bool wideSpace = c.isSpace() && c.unicode() > 0x7F;
        if (wideSpace != keptSpaces) {
            // A run of wide spaces shares one span: "a", two U+3000 and "b" become "a", then the
            // span holding both spaces, then "b". Single quotes are passed through unescaped.
            out += wideSpace ? u"<span style=\"white-space:pre-wrap\">" : u"</span>";
            keptSpaces = wideSpace;
        }
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
    if (keptSpaces) {
        out += u"</span>";
    }
    return out;
}

struct Tag
{
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    QList<std::pair<QString, QString>> attributes; // names lower case, values decoded
    // Set only when the tag is complete; safeRichText resumes scanning here.
    qsizetype end = 0; // the position after ">"
};

// The tag starting at text[at] ('<' followed by a letter or "/" and a letter); nullopt when it never ends.
std::optional<Tag> readTag(QStringView text, qsizetype at)
{
    // Precondition: text[at] is '<' and a character follows, which knownTag checks before calling.
    Tag tag;
    qsizetype i = at + 1;
    if (text[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && isNameChar(text[i])) {
        ++i;
    }
    tag.name = text.mid(nameStart, i - nameStart).toString().toLower();
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'>') {
            tag.end = i + 1;
            return tag;
        }
        if (isTagSpace(c)) {
            ++i;
            continue;
        }
        if (c == u'/') {
            // Only a '/' directly before '>' makes the tag self-closing; any other '/' is skipped
            // like a space.
            tag.selfClosing = i + 1 < text.size() && text[i + 1] == u'>';
            ++i;
            continue;
        }
        const qsizetype attributeStart = i;
        while (i < text.size() && !isTagSpace(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/') {
            ++i;
        }
        if (i == attributeStart) {
            // Reached only on '=' with no name before it, since the loop above also stops at '>',
            // '/' and spaces, which are handled earlier.
            ++i; // a stray "=": skip it
            continue;
        }
        const QString name = text.mid(attributeStart, i - attributeStart).toString().toLower();
        while (i < text.size() && isTagSpace(text[i])) {
            ++i;
        }
        QString value;
        if (i < text.size() && text[i] == u'=') {
            ++i;
            while (i < text.size() && isTagSpace(text[i])) {
                ++i;
            }
            if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i];
                const qsizetype close = text.indexOf(quote, i + 1);
                // An unclosed quote makes the whole tag unreadable, so knownTag rejects it and its
                // '<' is kept as text.
                if (close < 0) {
                    return std::nullopt;
                }
                value = text.mid(i + 1, close - i - 1).toString();
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < text.size() && !isTagSpace(text[i]) && text[i] != u'>') {
                    ++i;
                }
                value = text.mid(valueStart, i - valueStart).toString();
            }
        }
        // An attribute without '=' is kept with the empty value, which none of the patterns in
        // keptAttributes accept.
        tag.attributes.append({ name, decodeCharacterReferences(value) });
    }
    return std::nullopt;
}

bool matches(const QString &value, const QRegularExpression &pattern)
{
    return pattern.match(value).hasMatch();
}

// The attributes of a kept tag that pass, written out (with a leading space each).
QString keptAttributes(const QString &output, const Tag &tag)
{
    static const QRegularExpression colour(u"^(#[0-9a-fA-F]{3}|#[0-9a-fA-F]{6}|[a-zA-Z]{1,20})$"_s);
    static const QRegularExpression fontSize(u"^[+-]?[1-7]$"_s);
    static const QRegularExpression smallNumber(u"^[0-9]{1,2}$"_s);
    static const QRegularExpression alignment(
        u"^(left|right|center|justify)$"_s, QRegularExpression::CaseInsensitiveOption);
    QString out;
    QStringList written;
    for (const auto &[name, value] : tag.attributes) {
        // The first occurrence that passes wins. A repeated name that failed earlier is not
        // recorded, so a later copy can still pass.
        if (written.contains(name)) {
            continue;
        }
        const QString trimmed = value.trimmed();
        bool pass = false;
        if (output == u"font") {
            pass = (name == u"color" && matches(trimmed, colour)) || (name == u"size" && matches(trimmed, fontSize));
        } else if (output == u"table") {
            pass = (name == u"border" || name == u"cellpadding" || name == u"cellspacing")
                && matches(trimmed, smallNumber);
        } else if (output == u"td" || output == u"th") {
            pass = ((name == u"colspan" || name == u"rowspan") && matches(trimmed, smallNumber))
                || (name == u"align" && matches(trimmed, alignment));
        } else if (output == u"p" || output == u"div" || output == u"tr") {
            pass = name == u"align" && matches(trimmed, alignment);
        }
        if (pass) {
            // The value is written trimmed and in lower case: color=" #FF0000 " on <font> becomes
            // color="#ff0000". Tags with no case here (b, i, ul, ...) keep no attributes.
            out += u' ' + name + u"=\"" + trimmed.toLower() + u'"';
            written.append(name);
        }
    }
    return out;
}

// The position after the end tag of a dropped element whose start tag ended at `from`; the end of the
// text when it has none.
qsizetype afterEndTag(QStringView text, qsizetype from, const QString &name)
{
    const QString endTag = u"</" + name;
    qsizetype at = from;
    while (true) {
        at = text.indexOf(endTag, at, Qt::CaseInsensitive);
        if (at < 0) {
            return text.size();
        }
        const qsizetype after = at + endTag.size();
        // The name must end here, so "</scripts" does not end a script element.
        // "<script>x</scriptx></script>" resumes after the second end tag.
        if (after >= text.size() || isTagSpace(text[after]) || text[after] == u'>' || text[after] == u'/') {
            const qsizetype close = text.indexOf(u'>', after);
            // An end tag with no '>' drops the rest of the text, as does a missing end tag.
            return close < 0 ? text.size() : close + 1;
        }
        at = after;
    }
}

class Converter
{
public:
    Converter(QStringView breakBefore, bool plain)
        : m_breakBefore(breakBefore)
        , m_plain(plain)
    { }

    void text(QStringView text)
    {
        // Decoding comes before escaping, so "&lt;b&gt;" becomes "<b>" and is then written back as
        // "&lt;b&gt;": a decoded reference is shown as text and never becomes a tag.
        const QString decoded = decodeCharacterReferences(text);
        qsizetype chunk = 0; // the start of the text not written yet
        for (qsizetype i = 0; i < decoded.size(); ++i) {
            const QChar c = decoded[i];
            const bool lineEnd = m_plain && (c == u'\n' || c == u'\r');
            if (!lineEnd && !m_breakBefore.contains(c)) {
                continue;
            }
            m_out += escaped(QStringView(decoded).mid(chunk, i - chunk));
            m_out += u"<br>";
            // For a breakBefore character the chunk restarts at it, so the character is kept after
            // the <br>. A line end in plain mode is itself replaced: "a\r\nb" gives "a<br>b", and
            // the CR LF pair counts once.
            chunk = i;
            if (lineEnd) {
                if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
                    ++i;
                }
                chunk = i + 1;
            }
        }
        m_out += escaped(QStringView(decoded).mid(chunk));
    }

    void tag(const Tag &tag, const TagInfo &info)
    {
        switch (info.rule) {
        case TagRule::Break:
            m_out += u"<br>";
            return;
        case TagRule::Block:
            if (tag.closing) {
                // Every block tag maps onto div, so "</h1>" closes the innermost open div whatever
                // tag opened it.
                close(u"div"_s);
            } else if (!tag.selfClosing) {
                open(u"div"_s, {});
            }
            return;
        case TagRule::Keep:
            break;
        case TagRule::Drop:
        case TagRule::DropContent:
            return;
        }
        if (info.output == u"br") {
            // Unlike other kept tags, "<br/>" is also written.
            m_out += u"<br>"; // "</br>" too, as pages read it
            return;
        }
        if (tag.closing) {
            // A self-closing kept tag such as "<b/>" writes nothing, so no element is left open.
            close(info.output);
        } else if (!tag.selfClosing) {
            open(info.output, keptAttributes(info.output, tag));
        }
    }

    QString finish()
    {
        while (!m_open.isEmpty()) {
            m_out += u"</" + m_open.takeLast() + u'>';
        }
        // Plain mode wraps the result so the view keeps runs of spaces that it would otherwise
        // fold.
        return m_plain ? u"<div style=\"white-space:pre-wrap\">" + m_out + u"</div>" : m_out;
    }

private:
    void open(const QString &name, const QString &attributes)
    {
        // A list item, row or cell ends the one before it, as in any page.
        const auto closeOpen = [this](const QString &item, std::initializer_list<const char16_t *> containers) {
            // Searches the stack from the top and stops at the nearest container: with [ul, li, b]
            // open, a new li closes b and li, but inside a nested ul it leaves the outer li alone.
            for (qsizetype at = m_open.size() - 1; at >= 0; --at) {
                const QString &open = m_open.at(at);
                if (open == item) {
                    close(item);
                    return;
                }
                if (std::any_of(containers.begin(), containers.end(),
                        [&open](const char16_t *container) { return open == container; })) {
                    return;
                }
            }
        };
        if (name == u"li") {
            closeOpen(name, { u"ul", u"ol" });
        } else if (name == u"tr") {
            closeOpen(name, { u"table", u"thead", u"tbody", u"tfoot" });
        } else if (name == u"td" || name == u"th") {
            // Both cell kinds are tried, so a td ends an open th of the same row and the other way
            // round.
            closeOpen(u"td"_s, { u"tr", u"table" });
            closeOpen(u"th"_s, { u"tr", u"table" });
        } else if (name == u"p" && !m_open.isEmpty() && m_open.last() == u"p") {
            close(name);
        }
        m_out += u'<' + name + attributes + u'>';
        m_open.append(name);
    }

    // Closes the element and every element opened inside it; an end tag without its start is ignored.
    void close(const QString &name)
    {
        // Closing pops everything above the match as well: with [b, i] open, closing b writes
        // "</i></b>".
        const qsizetype at = m_open.lastIndexOf(name);
        if (at < 0) {
            return;
        }
        while (m_open.size() > at) {
            m_out += u"</" + m_open.takeLast() + u'>';
        }
    }

    // A view into the caller's text, which must outlive the Converter; safeRichText keeps it for
    // the length of the call.
    QStringView m_breakBefore;
    bool m_plain = false;
    QString m_out;
    // The output names of the elements written but not yet closed, innermost last.
    QStringList m_open;
};

// A known tag starting at text[at]: its reading and its rule.
std::optional<std::pair<Tag, TagInfo>> knownTag(QStringView text, qsizetype at)
{
    // Requires '<' at text[at]. Only a letter after "<" or "</" can start a tag, so "a < b" and
    // "<3" are rejected without calling readTag.
    const qsizetype nameAt = at + 1 < text.size() && text[at + 1] == u'/' ? at + 2 : at + 1;
    if (nameAt >= text.size() || !isAsciiLetter(text[nameAt])) {
        return std::nullopt;
    }
    std::optional<Tag> tag = readTag(text, at);
    if (!tag) {
        return std::nullopt;
    }
    const auto found = tagTable().constFind(tag->name);
    if (found == tagTable().constEnd()) {
        return std::nullopt;
    }
    return std::pair { *tag, *found };
}

} // namespace

bool looksLikeMarkup(QStringView text)
{
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        // A declaration such as "<!DOCTYPE" does not count here, so a text with nothing else is
        // treated as plain text.
        if (text.mid(at).startsWith(u"<!--") || knownTag(text, at)) {
            return true;
        }
    }
    return false;
}

QString decodeCharacterReferences(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            const auto [character, length] = characterReference(text, i);
            if (length > 0) {
                out += character;
                i += length - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString safeRichText(QStringView text, QStringView breakBefore)
{
    if (!looksLikeMarkup(text)) {
        Converter plain(breakBefore, true);
        plain.text(text);
        return plain.finish();
    }
    Converter converter(breakBefore, false);
    qsizetype textStart = 0;
    qsizetype i = 0;
    const auto flushText = [&](qsizetype end) {
        if (end > textStart) {
            converter.text(text.mid(textStart, end - textStart));
        }
    };
    while (i < text.size()) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        const QStringView rest = text.mid(i);
        if (rest.startsWith(u"<!--")) {
            flushText(i);
            const qsizetype close = text.indexOf(u"-->", i + 4);
            // A comment without "-->" hides the rest of the text.
            i = close < 0 ? text.size() : close + 3;
            textStart = i;
            continue;
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            // A declaration or processing instruction: left out up to its ">".
            const qsizetype close = text.indexOf(u'>', i);
            // Without a '>', the '<' falls through to knownTag, which rejects it since no letter
            // follows, and it stays as text.
            if (close >= 0) {
                flushText(i);
                i = close + 1;
                textStart = i;
                continue;
            }
        }
        const std::optional<std::pair<Tag, TagInfo>> found = knownTag(text, i);
        if (!found) {
            ++i; // a "<" that starts no known tag is text
            continue;
        }
        flushText(i);
        const auto &[tag, info] = *found;
        i = tag.end;
        // Only a start tag skips the content. A stray "</script>" or "<script/>" goes to
        // converter.tag, which writes nothing for it.
        if (info.rule == TagRule::DropContent && !tag.closing && !tag.selfClosing) {
            i = afterEndTag(text, i, tag.name);
        } else {
            converter.tag(tag, info);
        }
        textStart = i;
    }
    flushText(text.size());
    return converter.finish();
}

} // namespace Tomo::Util
