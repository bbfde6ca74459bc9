#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace Tomo::Util {

// Small text and list helpers shared by every part of the program.
//
// Positions are 1-based and lengths count UTF-16 code units, so that positions found by one helper can
// be handed to the next one unchanged; 0 means "not found" and a position below 1 counts as 1. Every
// comparison is exact and case-sensitive.
// "Trimmed" always means leading and trailing spaces (U+0020) removed; tabs and full-width spaces stay.
//
// An empty list stands for "no list at all": the helpers never tell the two apart. The plain list
// operations need no helper of their own: QList::append grows a list, QList::indexOf finds an element
// (-1 when none), operator+ joins two lists and QByteArray::isEmpty() tells that a download got nothing.

// ---- Field splitting and lookup ----

// Splits a line of fields. A run of separators counts as one; every field is trimmed; a text that begins
// (ends) with the separator gives an empty first (last) field; a text without the separator gives one
// field, the trimmed text. At most 2,048 fields are kept: when more would follow, the result is the
// first 2,048 fields and one empty field, and the rest of the text is ignored.
QStringList splitFields(const QString &text, QChar separator);

// Field `index` (0-based, not negative) of splitFields(), or the empty text past the last field.
QString getField(const QString &text, QChar separator, qsizetype index);

// Splits a delimited list at every occurrence of the delimiter, keeping empty items.
// An empty text gives an empty list; an empty delimiter gives the whole text as the only item.
QStringList splitDelimited(const QString &text, const QString &delimiter);

// The value of the first "key=value" item of a delimited list whose key equals `key` exactly, or the
// empty text. A value holding "=" is cut there: "K=a=b" gives "a".
QString getKeyValue(const QString &text, const QString &key, const QString &delimiter);

// One 16-bit integer per item of a delimited list (items may carry spaces around the digits).
// When an item is not such a number *ok is set to false and the item counts as 0.
QList<qint16> splitToIntegers(const QString &text, const QString &delimiter, bool *ok = nullptr);

// The words that follow `switchName` (lower case, for example "/url") on a command line, up to the next
// word starting with "/", joined by single spaces; the empty text when the switch is missing or last.
// The command line is `arguments` joined by spaces and split again at every single space.
QString getCommandLineOption(const QStringList &arguments, const QString &switchName);
// The same for this process: the application's arguments without the program name.
QString getCommandLineOption(const QString &switchName);

// ---- Searching and cutting ----

struct WordMatch
{
    qsizetype position = 0; // 1-based position of the earliest match, 0 when none
    qsizetype length = 0; // length of the matched word
    qsizetype index = -1; // index of the matched word in the list
};

// Finds the earliest occurrence, from position `start`, of any word of a comma-separated list.
// On a tie the word listed first wins. An empty word matches at `start` with length 0, and a match of
// length 0 reports "not found" (position 0), so a list holding an empty word finds nothing unless an
// earlier word of the list matches right at `start`.
WordMatch findFirstOfWords(qsizetype start, const QString &text, const QString &words);

// The text between `open` (searched from `start`) and the next `close`. An empty `open` makes the
// content begin at `start`; an empty `close` makes it run to the end of the text. When `open` is
// missing, `start` becomes 0; on success `start` is the position just after `close`. Either marker
// missing gives the empty text.
QString extractBetween(qsizetype &start, const QString &text, const QString &open, const QString &close);

// The text with the stretch between `open` (searched from `start`) and the next `close` removed,
// markers included when `inclusive` is set. Empty markers stand for `start` and the end of the text.
// Either marker missing gives the text unchanged. `start` ends at the position of `open` (0 when
// missing), and at the cut's beginning when the cut is made.
QString cutBetween(qsizetype &start, const QString &text, const QString &open, const QString &close, bool inclusive);

// The text with regions from `open` through the next `close` removed, starting at position `start`
// (the text before it is kept). `which` is -1 for every region, else the 0-based occurrence to remove.
// An `open` without a `close` that is to be removed drops the rest of the text.
QString removeEnclosed(
    const QString &text, const QString &open, const QString &close, qsizetype which, qsizetype start = 1);

// ---- Replacing and cleaning ----

// Replaces every occurrence of each item of `from` by the item of `to` at the same index, item by item
// in list order; both lists are delimited by `delimiter` and have the same number of items. Empty
// items of `from` change nothing.
QString replaceEach(const QString &text, const QString &from, const QString &to, const QString &delimiter);
// Removes every occurrence of each item of a delimited list, item by item in list order.
QString removeEach(const QString &text, const QString &items, const QString &delimiter);

// Removes the characters a file name may not hold: \ / : * ? " < > |
QString removeFileNameChars(const QString &text);
// Removes carriage returns, line feeds and tabs.
QString removeControlChars(const QString &text);
// Removes the spaces (only U+0020; tabs and other white space stay) from both ends.
QString trimSpaces(QStringView text);
// Trims spaces, then tabs from both ends (spaces uncovered by removing the tabs stay).
QString trimSpacesAndTabs(const QString &text);

// The trimmed value prefixed by `width` - 1 fill characters, cut to its last `width` characters:
// padLeft(7, '0', 2) is "07", padLeft(123, '0', 2) is "23".
QString padLeft(const QString &value, QChar fill, qsizetype width);
QString padLeft(qint64 value, QChar fill, qsizetype width);

// ---- Delimited token lists ----

// Appends `item` to a delimited list (the item alone when the list is empty); returns the new text.
QString appendToken(QString &text, const QString &item, const QString &delimiter);
// The list with `item` appended unless one of its items already equals it.
QString addUniqueToken(const QString &text, const QString &item, const QString &delimiter);

// ---- Lists ----

// Index of the first element equal to `text`; when there is none, `text` is appended first.
qsizetype addUnique(QStringList &list, const QString &text);
// Removes the first element equal to `text`, or every such element when `all` is set.
void removeFromList(QStringList &list, const QString &text, bool all = false);

// ---- Encodings and numbers ----

// Base64 (standard alphabet, "=" padding, no line breaks).
QString encodeBase64(const QByteArray &bytes);

// b when b is greater than a, else a.
template <typename T> constexpr T maxOf(T a, T b)
{
    return b > a ? b : a;
}

// Raises the value to the lower bound, then lowers it to the upper bound; a missing bound is not applied.
template <typename T>
constexpr T clamp(T value, std::type_identity_t<std::optional<T>> lower = std::nullopt,
    std::type_identity_t<std::optional<T>> upper = std::nullopt)
{
    if (lower && value < *lower) {
        value = *lower;
    }
    if (upper && value > *upper) {
        value = *upper;
    }
    return value;
}

} // namespace Tomo::Util
