/*
 * Text encodings for building request addresses and reading answers: percent-encoding of query
 * values as UTF-8 or as CP932 bytes, percent-decoding back through UTF-8, and plain
 * search-and-replace of a few HTML character references. The functions share only the small
 * helpers below and keep no state.
 */
#include "encoding.h"

#include "util/utf8.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The high nibble comes first, then the low one: byte 0x2F gives "%2F".
void appendPercent(QString &out, uchar b)
{
    out += u'%';
    out += QLatin1Char(HexDigits[b >> 4]);
    out += QLatin1Char(HexDigits[b & 0x0F]);
}

// The first range runs from '@' through 'Z', so '@' stays unencoded along with the letters, digits
// and "*-._".
bool isUnreserved(char16_t u)
{
    return (u >= 0x40 && u <= 0x5A) || (u >= 0x61 && u <= 0x7A) || (u >= 0x30 && u <= 0x39) || u == u'*' || u == u'-'
        || u == u'.' || u == u'_';
}

// Both letter cases count as hex digits; -1 marks any other character.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

} // namespace

QString urlEncode(QStringView text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0x20) {
            out += u'+';
        } else if (isUnreserved(u)) {
            out += QChar(u);
        } else if (u < 0x80) {
            appendPercent(out, uchar(u));
        } else {
            // The UTF-8 bytes of the character: a valid surrogate pair is taken together, a lone surrogate alone.
            const qsizetype width
                = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            // Each UTF-8 byte becomes one percent pair, e.g. U+00E9 gives C3 A9 and so "%C3%A9"; i
            // then skips the second half of a pair.
            const QByteArray bytes = Util::encodeUtf8(text.mid(i, width));
            for (const char b : bytes) {
                appendPercent(out, uchar(b));
            }
            i += width - 1;
        }
    }
    return out;
}

QString urlEncodeAnsi(QStringView text)
{
    // Characters that CP932 cannot hold come out as whatever the converter substitutes for them (the ICU table
    // writes 0xFC 0xFC). The site that takes this encoding cannot search for such characters in any case, so no
    // numeric references or other escapes are made here.
    QStringEncoder encoder("Shift_JIS", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);

    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype p = 0; p < bytes.size(); ++p) {
        const uchar b = uchar(bytes[p]);
        // The trail byte is encoded too, even when it falls in the ASCII letter range that the
        // branches below would leave bare.
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            appendPercent(out, b);
            if (p + 1 < bytes.size()) {
                appendPercent(out, uchar(bytes[++p]));
            }
        } else if (b == 0x20) {
            out += u'+';
        } else if (isUnreserved(b)) {
            out += QLatin1Char(char(b));
        } else {
            appendPercent(out, b);
        }
    }
    return out;
}

QString urlDecode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // Two hex digits make one byte: "%41%42" gives "AB".
            bytes += char(hexValue(text[i + 1]) << 4 | hexValue(text[i + 2]));
            i += 3;
        } else {
            bytes += char(text[i].unicode() & 0xFF);
            i += 1;
        }
    }
    return Util::decodeUtf8(bytes, {});
}

QString decodeHtmlEntities(QStringView text)
{
    QString out = text.toString();
    out.replace(u"&quot;"_s, u"\""_s);
    out.replace(u"&amp;"_s, u"&"_s);
    out.replace(u"&lt;"_s, u"<"_s);
    out.replace(u"&gt;"_s, u">"_s);
    out.replace(u"&nbsp;"_s, u" "_s);
    out.replace(u"&#39;"_s, u"'"_s);
    out.replace(u"&copy;"_s, u"(C)"_s);
    out.replace(QChar(0x301C), QChar(0xFF5E));
    return out;
}

QString encodeHtmlEntities(QStringView text)
{
    QString out = text.toString();
    // "&" must go first; otherwise the "&" of each reference made later would be encoded again,
    // turning "<" into "&amp;lt;".
    out.replace(u"&"_s, u"&amp;"_s);
    out.replace(u"\""_s, u"&quot;"_s);
    out.replace(u"<"_s, u"&lt;"_s);
    out.replace(u">"_s, u"&gt;"_s);
    out.replace(u" "_s, u"&nbsp;"_s);
    out.replace(u"'"_s, u"&#39;"_s);
    out.replace(u"(C)"_s, u"&copy;"_s);
    return out;
}

} // namespace Tomo::WebService
