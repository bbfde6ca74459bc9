/*
 * Implements the 1-based string helpers declared in text.h on top of QString and QStringView. The
 * local helpers find, middle and validPosition convert between 1-based positions and Qt's 0-based
 * indexes, turning Qt's -1 for "not found" into 0. The search and cut functions use only these
 * helpers, so all of them count positions the same way. splitDelimited is the shared list splitter
 * behind the key-value, integer, token, replace and remove helpers, and trimSpaces does the
 * space-only trimming for fields, options and padding.
 */
#include "util/text.h"

#include <QCoreApplication>

namespace Tomo::Util {

namespace {

constexpr qsizetype MaxFields = 2048;
// Starting value of the best match in findFirstOfWords: a hit is recorded only at a position below
// it.
constexpr qsizetype NoMatchYet = 16777215;

// Positions below 1 count as the beginning of the text.
qsizetype validPosition(qsizetype position)
{
    return qMax<qsizetype>(position, 1);
}

// 1-based position of `needle` in `text` searching from position `from`, or 0.
// An empty needle is found at `from` itself while `from` lies within the text or just after it.
qsizetype find(const QString &text, const QString &needle, qsizetype from)
{
    // Qt's -1 for "not found" becomes 0. For example, find("abc", "c", 1) searches from index 0,
    // finds index 2 and returns 3.
    return text.indexOf(needle, validPosition(from) - 1) + 1;
}

// The text from 1-based position `from` for `length` code units (to the end when negative).
QString middle(const QString &text, qsizetype from, qsizetype length = -1)
{
    return text.mid(from - 1, length);
}

} // namespace

QString trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ') {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == u' ') {
        --end;
    }
    return text.mid(begin, end - begin).toString();
}

QStringList splitFields(const QString &text, QChar separator)
{
    QStringView rest(text);
    if (!rest.contains(separator)) {
        return { trimSpaces(rest) };
    }

    QStringList fields;
    // One more than MaxFields, because the cap below may add a final empty field.
    fields.reserve(MaxFields + 1);
    for (;;) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            fields.append(trimSpaces(rest));
            break;
        }
        fields.append(trimSpaces(rest.left(at)));
        // Runs of separators are skipped here, so "a,,b" gives "a" and "b". A trailing separator
        // leaves rest empty, and the next pass adds the empty last field.
        rest = rest.mid(at + 1);
        while (rest.startsWith(separator)) {
            rest = rest.mid(1);
        }
        // Checked only after a separator has been consumed, so a text of exactly 2048 fields ends
        // in the branch above and gets no extra empty field.
        if (fields.size() == MaxFields) {
            // Another field would begin: it is left empty and the rest of the line is dropped.
            fields.append(QString());
            break;
        }
    }
    return fields;
}

QString getField(const QString &text, QChar separator, qsizetype index)
{
    Q_ASSERT(index >= 0);
    // QList::value gives an empty QString for an index past the end.
    return splitFields(text, separator).value(index);
}

QStringList splitDelimited(const QString &text, const QString &delimiter)
{
    // QString::split would give one empty item here; the helpers treat the empty text as no list
    // at all.
    if (text.isEmpty()) {
        return {};
    }
    if (delimiter.isEmpty()) {
        return { text };
    }
    return text.split(delimiter, Qt::KeepEmptyParts);
}

QString getKeyValue(const QString &text, const QString &key, const QString &delimiter)
{
    for (const QString &item : splitDelimited(text, delimiter)) {
        if (item.isEmpty()) {
            continue;
        }
        // Items without "=" give a single part and are skipped; "K=" gives an empty value, which
        // is returned just like a missing key.
        const QStringList parts = item.split(u'=');
        if (parts.size() >= 2 && parts.at(0) == key) {
            return parts.at(1);
        }
    }
    return {};
}

QList<qint16> splitToIntegers(const QString &text, const QString &delimiter, bool *ok)
{
    if (ok) {
        *ok = true;
    }
    QList<qint16> numbers;
    for (const QString &item : splitDelimited(text, delimiter)) {
        bool itemOk = false;
        // toShort also fails for values outside the 16-bit range; such items and empty items count
        // as 0. Once *ok is false it stays false.
        numbers.append(item.trimmed().toShort(&itemOk));
        if (!itemOk && ok) {
            *ok = false;
        }
    }
    return numbers;
}

QString getCommandLineOption(const QStringList &arguments, const QString &switchName)
{
    // Rejoining and splitting breaks an argument that holds spaces into several words. Two spaces
    // in a row give empty words, which are kept as values.
    const QStringList words = arguments.join(u' ').split(u' ');
    // A switch in the last position has no value.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        // Only the word is lower-cased, so switchName must already be in lower case to match.
        if (words.at(i).toLower() != switchName) {
            continue;
        }
        QStringList values;
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            if (trimSpaces(words.at(j)).startsWith(u'/')) {
                break;
            }
            values.append(words.at(j));
        }
        return values.join(u' ');
    }
    return {};
}

QString getCommandLineOption(const QString &switchName)
{
    return getCommandLineOption(QCoreApplication::arguments().mid(1), switchName);
}

// The comparison `at < best` is strict, so on a tie the word listed first keeps the match.
WordMatch findFirstOfWords(qsizetype start, const QString &text, const QString &words)
{
    WordMatch match;
    qsizetype best = NoMatchYet;
    const QStringList list = words.split(u',');
    for (qsizetype i = 0; i < list.size(); ++i) {
        const qsizetype at = find(text, list.at(i), start);
        if (at > 0 && at < best) {
            best = at;
            match.length = list.at(i).size();
            match.index = i;
        }
    }
    // When the winning word is empty, its length is 0 and the position is reported as 0; index and
    // length stay as they were found.
    match.position = match.length != 0 ? best : 0;
    return match;
}

QString extractBetween(qsizetype &start, const QString &text, const QString &open, const QString &close)
{
    qsizetype begin = validPosition(start);
    if (!open.isEmpty()) {
        start = find(text, open, start);
        if (start == 0) {
            return {};
        }
        begin = start + open.size();
    }

    // One past the last 1-based position, so the middle() call below runs to the end of the text.
    // Example: text "a[bc]d" with "[" and "]" from 1: open at 2, begin 3, close at 5, result "bc",
    // start 6.
    qsizetype end = text.size() + 1;
    qsizetype after = end;
    if (!close.isEmpty()) {
        end = find(text, close, begin);
        if (end == 0) {
            return {};
        }
        after = end + close.size();
    }

    start = after;
    return middle(text, begin, end - begin);
}

QString cutBetween(qsizetype &start, const QString &text, const QString &open, const QString &close, bool inclusive)
{
    // Example for "a[bc]d" with "[" and "]": inclusive gives "a" + "d" = "ad"; exclusive gives
    // "a[" + "]d" = "a[]d" with start 3.
    qsizetype begin = validPosition(start);
    if (!open.isEmpty()) {
        start = find(text, open, start);
        if (start == 0) {
            return text;
        }
        begin = inclusive ? start : start + open.size();
    }

    qsizetype end = text.size() + 1; // first position after the cut
    if (!close.isEmpty()) {
        // An inclusive cut begins with `open`, so `close` is looked for after its first character; an
        // exclusive cut may be empty, so `close` may stand right at its beginning.
        const qsizetype at = find(text, close, inclusive ? begin + 1 : begin);
        if (at == 0) {
            return text;
        }
        end = inclusive ? at + close.size() : at;
    }

    start = begin;
    return text.left(begin - 1) + middle(text, end);
}

QString removeEnclosed(const QString &text, const QString &open, const QString &close, qsizetype which, qsizetype start)
{
    qsizetype position = validPosition(start);
    // Text before `start` is copied untouched and never searched.
    QString kept = text.left(position - 1);
    for (qsizetype occurrence = 0;; ++occurrence) {
        if (text.size() < position) {
            return kept;
        }
        const qsizetype openAt = find(text, open, position);
        if (openAt == 0) {
            return kept + middle(text, position);
        }
        // `occurrence` counts every region found, kept or dropped, so `which` selects by order of
        // appearance.
        const bool drop = which == -1 || which == occurrence;
        const qsizetype closeAt = find(text, close, openAt + 1);
        if (closeAt == 0) {
            return kept + (drop ? middle(text, position, openAt - position) : middle(text, position));
        }
        const qsizetype after = closeAt + close.size();
        // Example: "x(a)y(b)z" with which 1 keeps "x(a)", drops "(b)", then adds "z", giving
        // "x(a)yz".
        kept += middle(text, position, (drop ? openAt : after) - position);
        position = after;
    }
}

QString replaceEach(const QString &text, const QString &from, const QString &to, const QString &delimiter)
{
    const QStringList search = splitDelimited(from, delimiter);
    const QStringList replacements = splitDelimited(to, delimiter);
    Q_ASSERT(replacements.size() >= search.size());
    QString result = text;
    // Replacements run one after another over the growing result, so later items see earlier
    // output: from "a,b" to "b,c" turns "a" into "c".
    for (qsizetype i = 0; i < search.size(); ++i) {
        if (!search.at(i).isEmpty()) {
            result.replace(search.at(i), replacements.value(i));
        }
    }
    return result;
}

QString removeEach(const QString &text, const QString &items, const QString &delimiter)
{
    QString result = text;
    for (const QString &item : splitDelimited(items, delimiter)) {
        if (!item.isEmpty()) {
            result.remove(item);
        }
    }
    return result;
}

QString removeFileNameChars(const QString &text)
{
    // The trailing comma yields an empty last item, which removeEach skips.
    return removeEach(text, QStringLiteral("\\,/,:,*,?,\",<,>,|,"), QStringLiteral(","));
}

QString removeControlChars(const QString &text)
{
    QString result = text;
    result.remove(u'\r');
    result.remove(u'\n');
    result.remove(u'\t');
    return result;
}

QString trimSpacesAndTabs(const QString &text)
{
    QStringView rest(text);
    // The trimmed copy must outlive `rest`, which views its storage.
    QString trimmed = trimSpaces(rest);
    rest = trimmed;
    while (rest.startsWith(u'\t')) {
        rest = rest.mid(1);
    }
    while (rest.endsWith(u'\t')) {
        rest.chop(1);
    }
    return rest.toString();
}

QString padLeft(const QString &value, QChar fill, qsizetype width)
{
    if (width <= 0) {
        return {};
    }
    // An empty value gives only width - 1 fill characters, so padLeft("", '0', 3) is "00". For a
    // negative number the fill goes before the sign: padLeft(-7, '0', 3) is "0-7".
    const QString padded = QString(width - 1, fill) + trimSpaces(value);
    return padded.right(width);
}

QString padLeft(qint64 value, QChar fill, qsizetype width)
{
    return padLeft(QString::number(value), fill, width);
}

QString appendToken(QString &text, const QString &item, const QString &delimiter)
{
    // Changes `text` in place and also returns the new value.
    text = text.isEmpty() ? item : text + delimiter + item;
    return text;
}

QString addUniqueToken(const QString &text, const QString &item, const QString &delimiter)
{
    if (text.isEmpty()) {
        return item;
    }
    // Items are compared whole and exactly, so "ab" is not treated as present in "abc,d".
    if (splitDelimited(text, delimiter).contains(item)) {
        return text;
    }
    return text + delimiter + item;
}

qsizetype addUnique(QStringList &list, const QString &text)
{
    const qsizetype index = list.indexOf(text);
    if (index >= 0) {
        return index;
    }
    list.append(text);
    return list.size() - 1;
}

void removeFromList(QStringList &list, const QString &text, bool all)
{
    if (all) {
        list.removeAll(text);
    } else {
        list.removeOne(text);
    }
}

QString encodeBase64(const QByteArray &bytes)
{
    // Base64 output is pure ASCII, so Latin-1 conversion keeps it unchanged.
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace Tomo::Util
