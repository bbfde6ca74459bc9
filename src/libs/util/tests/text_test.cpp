/*
 * Table-driven checks for the text helpers: each *_data slot lists inputs with their expected
 * results, and the matching slot fetches one row and compares what the helper returns. The rows
 * pin down edge behaviour such as collapsing separator runs, the 1-based positions that search
 * helpers read and write back, what empty items and empty markers do, case sensitivity and the
 * field cap in splitFields. No state passes between slots.
 */
#include "util/text.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class TextTest final : public QObject
{
    Q_OBJECT

private slots:
    void splitFields_data();
    void splitFields();
    void splitFieldsCap_data();
    void splitFieldsCap();
    void getField_data();
    void getField();
    void splitDelimited_data();
    void splitDelimited();
    void getKeyValue_data();
    void getKeyValue();
    void splitToIntegers_data();
    void splitToIntegers();
    void commandLineOption_data();
    void commandLineOption();
    void findFirstOfWords_data();
    void findFirstOfWords();
    void extractBetween_data();
    void extractBetween();
    void cutBetween_data();
    void cutBetween();
    void removeEnclosed_data();
    void removeEnclosed();
    void replaceEach_data();
    void replaceEach();
    void cleaning();
    void trimSpacesAndTabs_data();
    void trimSpacesAndTabs();
    void padLeft_data();
    void padLeft();
    void tokens_data();
    void tokens();
    void lists();
    void encodeBase64_data();
    void encodeBase64();
    void numbers();
};

void TextTest::splitFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("fields");

    // Consecutive separators count as one break, so "a,,b" yields two fields, not three.
    QTest::newRow("run collapses") << u"a,,b"_s << QChar(u',') << QStringList { u"a"_s, u"b"_s };
    // A leading separator yields an empty first field; a leading run, in the next row, still
    // yields only one.
    QTest::newRow("leading separator") << u" abc def"_s << QChar(u' ') << QStringList { QString(), u"abc"_s, u"def"_s };
    QTest::newRow("leading run") << u",,a"_s << QChar(u',') << QStringList { QString(), u"a"_s };
    // A trailing separator, or a run of them, adds exactly one empty last field.
    QTest::newRow("trailing separator") << u"abc "_s << QChar(u' ') << QStringList { u"abc"_s, QString() };
    QTest::newRow("trailing run") << u"a,,,"_s << QChar(u',') << QStringList { u"a"_s, QString() };
    // Without a separator the whole text is one field, trimmed of spaces.
    QTest::newRow("no separator is trimmed") << u"  x y  "_s << QChar(u',') << QStringList { u"x y"_s };
    // Empty text gives one empty field, not an empty list.
    QTest::newRow("empty") << QString() << QChar(u',') << QStringList { QString() };
    QTest::newRow("fields trimmed") << u" a , b "_s << QChar(u',') << QStringList { u"a"_s, u"b"_s };
    // Only plain spaces are trimmed: tabs and the full-width U+3000 space stay in the fields.
    QTest::newRow("tabs and full-width spaces stay")
        << u"\ta\t,\u3000b"_s << QChar(u',') << QStringList { u"\ta\t"_s, u"\u3000b"_s };
    // The two tabs collapse into one break, and the trailing tab adds the empty third field.
    QTest::newRow("tab separated") << u"13\t\t北海道\t"_s << QChar(u'\t')
                                   << QStringList { u"13"_s, u"北海道"_s, QString() };
    // The _s literal keeps the embedded NULs, so this reads like a NUL-padded buffer whose padding
    // becomes one empty field.
    QTest::newRow("NUL separated") << QString(u"abc\0\0\0"_s) << QChar(u'\0') << QStringList { u"abc"_s, QString() };
}

void TextTest::splitFields()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QStringList, fields);
    QCOMPARE(Tomo::Util::splitFields(text, separator), fields);
}

void TextTest::splitFieldsCap_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("last");

    // The rows bracket a cap of 2048 fields: up to 2048 come back as they are, and anything past
    // the 2048th becomes a single empty 2049th item, so 3000 fields give size 2049.
    QTest::newRow("2047 fields") << 2047 << false << 2047 << u"2046"_s;
    QTest::newRow("2048 fields") << 2048 << false << 2048 << u"2047"_s;
    // A trailing separator after exactly 2048 fields gives the same 2049 items, the last one
    // empty.
    QTest::newRow("2048 fields and a separator") << 2048 << true << 2049 << QString();
    QTest::newRow("2049 fields") << 2049 << false << 2049 << QString();
    QTest::newRow("3000 fields") << 3000 << false << 2049 << QString();
}

void TextTest::splitFieldsCap()
{
    QFETCH(int, count);
    QFETCH(bool, trailingSeparator);
    QFETCH(int, size);
    QFETCH(QString, last);

    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        numbers.append(QString::number(i));
    }
    // Field i is the text of i, so the expected content of each kept field is known.
    const QString line = numbers.join(u'\t') + (trailingSeparator ? u"\t"_s : QString());

    const QStringList fields = Tomo::Util::splitFields(line, u'\t');
    QCOMPARE(fields.size(), size);
    QCOMPARE(fields.last(), last);
    // Only the first min(size, 2048) fields are compared, e.g. 2048 for the 3000 row, because the
    // extra item is the empty one.
    QCOMPARE(fields.mid(0, qMin(size, 2048)), numbers.mid(0, qMin(size, 2048)));
}

void TextTest::getField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");

    // The index is 0-based and counts fields as splitFields splits them.
    QTest::newRow("node key") << u"Genre_100227"_s << QChar(u'_') << 1 << u"100227"_s;
    QTest::newRow("separator run") << u"Genre__100227"_s << QChar(u'_') << 1 << u"100227"_s;
    QTest::newRow("past the end") << u"abc"_s << QChar(u' ') << 1 << QString();
    QTest::newRow("empty text") << QString() << QChar(u' ') << 0 << QString();
    // The leading space makes field 0 empty and pushes "abc" to field 1.
    QTest::newRow("leading space, field 0") << u" abc"_s << QChar(u' ') << 0 << QString();
    QTest::newRow("leading space, field 1") << u" abc"_s << QChar(u' ') << 1 << u"abc"_s;
    QTest::newRow("first word") << u"任天堂 3DS"_s << QChar(u' ') << 0 << u"任天堂"_s;
    // Field 0 of a NUL-padded buffer is the text before the padding.
    QTest::newRow("buffer before NUL") << QString(u"C:\\A\0\0\0"_s) << QChar(u'\0') << 0 << u"C:\\A"_s;
}

void TextTest::getField()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(int, index);
    QFETCH(QString, field);
    QCOMPARE(Tomo::Util::getField(text, separator, index), field);
}

void TextTest::splitDelimited_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("items");

    // Unlike splitFields, splitDelimited keeps every empty item and neither collapses nor trims.
    QTest::newRow("plain") << u"a,b,c"_s << u","_s << QStringList { u"a"_s, u"b"_s, u"c"_s };
    QTest::newRow("empty items kept") << u",a,,"_s << u","_s << QStringList { QString(), u"a"_s, QString(), QString() };
    // Empty text gives an empty list, where splitFields gives one empty field.
    QTest::newRow("empty text") << QString() << u","_s << QStringList();
    QTest::newRow("long delimiter") << u"a<>b"_s << u"<>"_s << QStringList { u"a"_s, u"b"_s };
    // An empty delimiter leaves the text whole as one item.
    QTest::newRow("empty delimiter") << u"a,b"_s << QString() << QStringList { u"a,b"_s };
}

void TextTest::splitDelimited()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, items);
    QCOMPARE(Tomo::Util::splitDelimited(text, delimiter), items);
}

void TextTest::getKeyValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // An item matches only when it is exactly the key followed by '='.
    QTest::newRow("found") << u"Market=1,MAKER_CODE=4901"_s << u"MAKER_CODE"_s << u"4901"_s;
    QTest::newRow("empty value") << u"MAKER_CODE="_s << u"MAKER_CODE"_s << QString();
    QTest::newRow("case matters") << u"maker_code=1"_s << u"MAKER_CODE"_s << QString();
    // Neither a longer key ending in the key nor a space before '=' matches.
    QTest::newRow("no partial key") << u"XMAKER_CODE=1,MAKER_CODE =2"_s << u"MAKER_CODE"_s << QString();
    // The value stops at the next '=' inside the item.
    QTest::newRow("cut at second =") << u"MAKER_CODE=a=b"_s << u"MAKER_CODE"_s << u"a"_s;
    // The first matching item decides, even when its value is empty.
    QTest::newRow("first match wins") << u"K=,K=2"_s << u"K"_s << QString();
    // Empty items, and in the next row an item with no '=', are skipped without ending the search.
    QTest::newRow("empty items skipped") << u",,K=5,"_s << u"K"_s << u"5"_s;
    QTest::newRow("item without =") << u"K,K=7"_s << u"K"_s << u"7"_s;
    QTest::newRow("missing") << u"A=1"_s << u"K"_s << QString();
    QTest::newRow("empty text") << QString() << u"K"_s << QString();
}

void TextTest::getKeyValue()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(Tomo::Util::getKeyValue(text, key, u","_s), value);
}

void TextTest::splitToIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint16>>("numbers");
    QTest::addColumn<bool>("ok");

    // Items are trimmed before parsing, so " 2 " reads as 2.
    QTest::newRow("numbers") << u"1, 2 ,-3"_s << QList<qint16> { 1, 2, -3 } << true;
    QTest::newRow("empty") << QString() << QList<qint16>() << true;
    // A bad item becomes 0 in place and clears the flag, while the items before it are still
    // returned.
    QTest::newRow("not a number") << u"1,x"_s << QList<qint16> { 1, 0 } << false;
    // 40000 lies outside qint16, so it is stored as 0 and reported as a failure.
    QTest::newRow("beyond 16 bits") << u"40000"_s << QList<qint16> { 0 } << false;
}

void TextTest::splitToIntegers()
{
    QFETCH(QString, text);
    QFETCH(QList<qint16>, numbers);
    QFETCH(bool, ok);
    // The flag starts opposite to the expected value, so the comparison passes only if the helper
    // writes it.
    bool converted = !ok;
    QCOMPARE(Tomo::Util::splitToIntegers(text, u","_s, &converted), numbers);
    QCOMPARE(converted, ok);
}

void TextTest::commandLineOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value");

    QTest::newRow("switch alone") << QStringList { u"/url"_s } << QString();
    // The switch matches in any case, and its value is the following arguments joined by single
    // spaces up to the next switch, here "a b".
    QTest::newRow("upper case, stops at next switch")
        << QStringList { u"/URL"_s, u"a"_s, u"b"_s, u"/x"_s, u"c"_s } << u"a b"_s;
    // Slashes inside a value do not end it; only a switch argument such as "/x" does.
    QTest::newRow("after other words") << QStringList { u"x"_s, u"/Url"_s, u"http://a/b?c=1"_s } << u"http://a/b?c=1"_s;
    QTest::newRow("argument with spaces") << QStringList { u"/url"_s, u"a b"_s } << u"a b"_s;
    // Arguments are joined unchanged, so spaces within one argument stay.
    QTest::newRow("double space kept") << QStringList { u"/url"_s, u"a  b"_s } << u"a  b"_s;
    // A switch followed directly by another switch has an empty value.
    QTest::newRow("followed by a switch") << QStringList { u"/url"_s, u"/x"_s, u"a"_s } << QString();
    QTest::newRow("first switch wins") << QStringList { u"/url"_s, u"a"_s, u"/url"_s, u"b"_s } << u"a"_s;
    // The switch must equal a whole argument, so "/urls" is not "/url".
    QTest::newRow("longer word") << QStringList { u"/urls"_s, u"a"_s } << QString();
    QTest::newRow("absent") << QStringList { u"a"_s, u"b"_s } << QString();
    QTest::newRow("no arguments") << QStringList() << QString();
}

void TextTest::commandLineOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QCOMPARE(getCommandLineOption(arguments, u"/url"_s), value);
}

void TextTest::findFirstOfWords_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("index");

    // Words are a comma list; the result holds the 1-based position, the matched word's length and
    // its 0-based list index. Here "b" at 2 beats "cd" at 3.
    QTest::newRow("earliest wins") << 1 << u"abcdef"_s << u"cd,b"_s << 2 << 1 << 1;
    // On a tie the word listed first wins, so "b" with length 1 beats "bc".
    QTest::newRow("tie keeps first listed") << 1 << u"abcdef"_s << u"b,bc"_s << 2 << 1 << 0;
    // Searching from 3 in "abcabc" skips the first 'a' and finds the second at 4.
    QTest::newRow("from start") << 3 << u"abcabc"_s << u"a,x"_s << 4 << 1 << 0;
    // No match gives position 0, length 0 and index -1.
    QTest::newRow("none") << 1 << u"abcdef"_s << u"x,y"_s << 0 << 0 << -1;
    QTest::newRow("case matters") << 1 << u"ABC"_s << u"b"_s << 0 << 0 << -1;
    QTest::newRow("start past the end") << 7 << u"abcdef"_s << u"a"_s << 0 << 0 << -1;
    // The empty word gives position 0 and its own index 1, replacing the match of "c" at 3 listed
    // before it.
    QTest::newRow("empty word hides later matches") << 1 << u"abcdef"_s << u"c,,b"_s << 0 << 0 << 1;
    // A match right at the start position is kept over a later empty word.
    QTest::newRow("empty word after match at start") << 1 << u"abcdef"_s << u"a,,b"_s << 1 << 1 << 0;
}

void TextTest::findFirstOfWords()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(int, index);

    const WordMatch match = Tomo::Util::findFirstOfWords(start, text, words);
    QCOMPARE(match.position, position);
    QCOMPARE(match.length, length);
    QCOMPARE(match.index, index);
}

void TextTest::extractBetween_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("startAfter");

    // Position is read as a 1-based start and written back as one past the closing marker:
    // "<a>x</a>" has length 8, so it becomes 9.
    QTest::newRow("found") << 1 << u"<a>x</a>"_s << u"<a>"_s << u"</a>"_s << u"x"_s << 9;
    // From 5 the search skips "[1]" and returns "2", ending after the ']' at 8.
    QTest::newRow("next occurrence") << 5 << u"a[1]b[2]c"_s << u"["_s << u"]"_s << u"2"_s << 9;
    QTest::newRow("empty content") << 1 << u"[]"_s << u"["_s << u"]"_s << QString() << 3;
    // A missing opening marker gives an empty string and sets the position to 0.
    QTest::newRow("open missing") << 1 << u"<a>x</a>"_s << u"<b>"_s << u"</a>"_s << QString() << 0;
    // A missing closing marker also gives an empty string, but leaves the position at the opening
    // marker, 2.
    QTest::newRow("close missing") << 1 << u"x<a>y"_s << u"<a>"_s << u"</a>"_s << QString() << 2;
    // An empty opening marker starts the content at the start position: from 3, "y=val" runs to
    // the ';' at 8.
    QTest::newRow("empty open") << 3 << u"key=val;"_s << QString() << u";"_s << u"y=val"_s << 9;
    // An empty closing marker takes the rest of the text, and the position becomes length plus
    // one, 5.
    QTest::newRow("empty close") << 1 << u"a=bc"_s << u"="_s << QString() << u"bc"_s << 5;
}

void TextTest::extractBetween()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, content);
    QFETCH(int, startAfter);

    qsizetype position = start;
    QCOMPARE(Tomo::Util::extractBetween(position, text, open, close), content);
    QCOMPARE(position, startAfter);
}

void TextTest::cutBetween_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("startAfter");

    // Everything from "http:" at 1 through "?pc=" is removed, markers included, and the position
    // is where the cut began.
    QTest::newRow("strip wrapper") << 1 << u"http://wrap/x?pc=http://item"_s << u"http:"_s << u"?pc="_s << true
                                   << u"http://item"_s << 1;
    // An empty closing marker cuts from "&m=" at 12 to the end.
    QTest::newRow("cut to end") << 1 << u"http://item&m=http://mobile"_s << u"&m="_s << QString() << true
                                << u"http://item"_s << 12;
    // Inclusive drops the markers with the content and sets the position to the opening marker, 2.
    QTest::newRow("inclusive") << 1 << u"a(bc)d"_s << u"("_s << u")"_s << true << u"ad"_s << 2;
    // Exclusive keeps both markers and sets the position just after the opening one, 3.
    QTest::newRow("exclusive") << 1 << u"a(bc)d"_s << u"("_s << u")"_s << false << u"a()d"_s << 3;
    // Nothing lies between the first "(" and ")", so the text is unchanged and the later ")" is
    // not reached.
    QTest::newRow("exclusive, nothing between") << 1 << u"a()b)c"_s << u"("_s << u")"_s << false << u"a()b)c"_s << 3;
    // A missing closing marker leaves the text as it is, with the position at the opening marker.
    QTest::newRow("close missing") << 1 << u"a(b"_s << u"("_s << u")"_s << true << u"a(b"_s << 2;
    // A missing opening marker leaves the text and sets the position to 0.
    QTest::newRow("open missing") << 1 << u"a)b"_s << u"("_s << u")"_s << true << u"a)b"_s << 0;
    // An empty opening marker cuts from the start position: from 3, "cde" goes and "abf" stays.
    QTest::newRow("empty open") << 3 << u"abcdef"_s << QString() << u"e"_s << true << u"abf"_s << 3;
}

void TextTest::cutBetween()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(bool, inclusive);
    QFETCH(QString, result);
    QFETCH(int, startAfter);

    qsizetype position = start;
    QCOMPARE(Tomo::Util::cutBetween(position, text, open, close, inclusive), result);
    QCOMPARE(position, startAfter);
}

void TextTest::removeEnclosed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("result");

    const QString address = u"Tokyo (east) Shinjuku (west)"_s;
    // A which of -1 removes every enclosed part with its markers, while the spaces around them
    // stay, hence the doubled space.
    QTest::newRow("all") << address << u"("_s << u")"_s << -1 << 1 << u"Tokyo  Shinjuku "_s;
    // A which of 0 or more picks one 0-based occurrence and leaves the others.
    QTest::newRow("first") << address << u"("_s << u")"_s << 0 << 1 << u"Tokyo  Shinjuku (west)"_s;
    QTest::newRow("second") << address << u"("_s << u")"_s << 1 << 1 << u"Tokyo (east) Shinjuku "_s;
    // An opening marker with no closing one drops everything from it to the end.
    QTest::newRow("unclosed drops the rest") << u"a (b) c (d e"_s << u"("_s << u")"_s << -1 << 1 << u"a  c "_s;
    // The unclosed part stays when it is not the chosen occurrence.
    QTest::newRow("unclosed, other occurrence") << u"a(b)c(d"_s << u"("_s << u")"_s << 0 << 1 << u"ac(d"_s;
    QTest::newRow("unclosed, chosen occurrence") << u"a(b)c(d"_s << u"("_s << u")"_s << 1 << 1 << u"a(b)c"_s;
    // The 1-based start 4 skips "(a)", so only "(c)" goes.
    QTest::newRow("from start") << u"(a)b(c)d"_s << u"("_s << u")"_s << -1 << 4 << u"(a)bd"_s;
    // Two-character markers are matched and removed whole.
    QTest::newRow("long markers kept whole") << u"x<<a>>y<<b>>z"_s << u"<<"_s << u">>"_s << 1 << 1 << u"x<<a>>yz"_s;
    QTest::newRow("nothing enclosed") << u"abc"_s << u"("_s << u")"_s << -1 << 1 << u"abc"_s;
}

void TextTest::removeEnclosed()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, which);
    QFETCH(int, start);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::removeEnclosed(text, open, close, which, start), result);
}

void TextTest::replaceEach_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("result");

    // The from and to lists are paired by position, and each pair replaces every occurrence.
    QTest::newRow("pairs") << u"a-b_c-"_s << u"-,_"_s << u"+,="_s << u"a+b=c+"_s;
    // Pairs apply in list order: "ab" becomes "x" first, so "bc" no longer occurs.
    QTest::newRow("in list order") << u"abc"_s << u"ab,bc"_s << u"x,y"_s << u"xc"_s;
    // Each pair works on the result of the one before, so "a" turns into "b" and then "c".
    QTest::newRow("earlier results replaced again") << u"a"_s << u"a,b"_s << u"b,c"_s << u"c"_s;
    // An empty from item is skipped with its partner, so only "b" becomes "y".
    QTest::newRow("empty item changes nothing") << u"abc"_s << u",b"_s << u"x,y"_s << u"ayc"_s;
    QTest::newRow("case matters") << u"aA"_s << u"a"_s << u"x"_s << u"xA"_s;
}

void TextTest::replaceEach()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::replaceEach(text, from, to, u","_s), result);
}

void TextTest::cleaning()
{
    // The separator for removeEach may be several characters long.
    QCOMPARE(removeEach(u"a-b_c-"_s, u"-<>_"_s, u"<>"_s), u"abc"_s);
    // Removals run in order: "ab" leaves "a", which the next item removes.
    QCOMPARE(removeEach(u"aab"_s, u"ab,a"_s, u","_s), QString());
    // Path and wildcard characters go, while comma and period stay.
    QCOMPARE(removeFileNameChars(u"a\\b/c:d*e?f\"g<h>i|j,k.l"_s), u"abcdefghij,k.l"_s);
    // CR, LF and tab are removed, but the full-width space stays.
    QCOMPARE(removeControlChars(u"\r\na\tb\r\u3000c\n"_s), u"ab\u3000c"_s);
}

void TextTest::trimSpacesAndTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // Spaces are trimmed from both ends, then tabs, once each: " \ta b\t " loses its spaces, then
    // its tabs.
    QTest::newRow("both") << u" \ta b\t "_s << u"a b"_s;
    // The text starts and ends with tabs, so no spaces go first and the spaces inside the tabs
    // remain.
    QTest::newRow("spaces inside tabs stay") << u"\t a \t"_s << u" a "_s;
    QTest::newRow("only tabs") << u"\t\t"_s << QString();
    QTest::newRow("inner tab") << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("full-width space") << u"\u3000x"_s << u"\u3000x"_s;
}

void TextTest::trimSpacesAndTabs()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::trimSpacesAndTabs(text), result);
}

void TextTest::padLeft_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");

    QTest::newRow("5 to 3") << u"5"_s << 3 << u"005"_s;
    QTest::newRow("7 to 2") << u"7"_s << 2 << u"07"_s;
    // A longer value keeps its last width characters, so "2012" becomes "12".
    QTest::newRow("2012 to 2 keeps the end") << u"2012"_s << 2 << u"12"_s;
    QTest::newRow("exact width") << u"10"_s << 2 << u"10"_s;
    // Spaces are trimmed before padding.
    QTest::newRow("value trimmed") << u" ab "_s << 4 << u"00ab"_s;
}

void TextTest::padLeft()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::padLeft(value, u'0', width), result);
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
    // The integer overload is checked only where the value parses as a number, which leaves out "
    // ab ".
    if (isNumber) {
        QCOMPARE(Tomo::Util::padLeft(number, u'0', width), result);
    }
}

void TextTest::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("unique");

    // appendToken adds the item, with a separator only after non-empty text, and writes the result
    // back; addUniqueToken adds it only when no whole token equals it.
    QTest::newRow("empty") << QString() << u"a"_s << u"a"_s << u"a"_s;
    QTest::newRow("present") << u"a,b"_s << u"b"_s << u"a,b,b"_s << u"a,b"_s;
    // "b" is compared with whole tokens, so "bc" does not count.
    QTest::newRow("prefix of an item") << u"a,bc"_s << u"b"_s << u"a,bc,b"_s << u"a,bc,b"_s;
    QTest::newRow("case matters") << u"A"_s << u"a"_s << u"A,a"_s << u"A,a"_s;
}

void TextTest::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, appended);
    QFETCH(QString, unique);

    QCOMPARE(addUniqueToken(text, item, u","_s), unique);
    QString stored = text;
    QCOMPARE(appendToken(stored, item, u","_s), appended);
    QCOMPARE(stored, appended);
}

void TextTest::lists()
{
    QStringList list;
    // addUnique returns the item's index, appending only when it is missing.
    QCOMPARE(addUnique(list, u"a"_s), 0);
    QCOMPARE(addUnique(list, u"b"_s), 1);
    QCOMPARE(addUnique(list, u"a"_s), 0);
    list << u"a"_s << u"c"_s;
    QCOMPARE(list, (QStringList { u"a"_s, u"b"_s, u"a"_s, u"c"_s }));

    // Without the third argument only the first matching item is removed.
    removeFromList(list, u"a"_s);
    QCOMPARE(list, (QStringList { u"b"_s, u"a"_s, u"c"_s }));
    removeFromList(list, u"x"_s);
    QCOMPARE(list.size(), 3);
    list << u"a"_s;
    // With true every matching item is removed.
    removeFromList(list, u"a"_s, true);
    QCOMPARE(list, (QStringList { u"b"_s, u"c"_s }));
    removeFromList(list, u"b"_s);
    removeFromList(list, u"c"_s);
    QVERIFY(list.isEmpty());
}

void TextTest::encodeBase64_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // One or two leftover bytes give two or one '=' padding characters.
    QTest::newRow("three bytes") << QByteArray("abc") << u"YWJj"_s;
    QTest::newRow("two left") << QByteArray("ab") << u"YWI="_s;
    QTest::newRow("one left") << QByteArray("a") << u"YQ=="_s;
    QTest::newRow("empty") << QByteArray() << QString();
    // The output must use '+' and '/', not URL-safe characters.
    QTest::newRow("plus and slash") << QByteArray("\xfb\xff\xbf") << u"+/+/"_s;
    QTest::newRow("no line breaks") << QByteArray(100, 'x') << QString(QByteArray(100, 'x').toBase64());
}

void TextTest::encodeBase64()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString encoded = Tomo::Util::encodeBase64(bytes);
    QCOMPARE(encoded, text);
    QVERIFY(!encoded.contains(u'\n'));
}

void TextTest::numbers()
{
    QCOMPARE(maxOf(1, 0), 1);
    QCOMPARE(maxOf(0, 1), 1);
    // -0.0 and 0.0 compare equal, so the sign bit shows which one came back.
    QVERIFY(std::signbit(maxOf(-0.0, 0.0))); // a tie gives the first value

    QCOMPARE(clamp(-3, 0, 100), 0);
    QCOMPARE(clamp(250, 0, 100), 100);
    QCOMPARE(clamp(50, 0, 100), 50);
    // std::nullopt, or an omitted bound in the next line, leaves that side open.
    QCOMPARE(clamp(-3, std::nullopt, 100), -3);
    QCOMPARE(clamp(250, 0), 250);
    QCOMPARE(clamp(0, 10, 5), 5); // raised to the lower bound first, then lowered
}

QTEST_GUILESS_MAIN(TextTest)
#include "text_test.moc"
