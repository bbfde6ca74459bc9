#include "util/text.h"

#include <QTest>

#include <cmath>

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

    QTest::newRow("run collapses") << u"a,,b"_qs << QChar(u',') << QStringList { u"a"_qs, u"b"_qs };
    QTest::newRow("leading separator") << u" abc def"_qs << QChar(u' ')
                                       << QStringList { QString(), u"abc"_qs, u"def"_qs };
    QTest::newRow("leading run") << u",,a"_qs << QChar(u',') << QStringList { QString(), u"a"_qs };
    QTest::newRow("trailing separator") << u"abc "_qs << QChar(u' ') << QStringList { u"abc"_qs, QString() };
    QTest::newRow("trailing run") << u"a,,,"_qs << QChar(u',') << QStringList { u"a"_qs, QString() };
    QTest::newRow("no separator is trimmed") << u"  x y  "_qs << QChar(u',') << QStringList { u"x y"_qs };
    QTest::newRow("empty") << QString() << QChar(u',') << QStringList { QString() };
    QTest::newRow("fields trimmed") << u" a , b "_qs << QChar(u',') << QStringList { u"a"_qs, u"b"_qs };
    QTest::newRow("tabs and full-width spaces stay")
        << u"\ta\t,\u3000b"_qs << QChar(u',') << QStringList { u"\ta\t"_qs, u"\u3000b"_qs };
    QTest::newRow("tab separated") << u"13\t\t北海道\t"_qs << QChar(u'\t')
                                   << QStringList { u"13"_qs, u"北海道"_qs, QString() };
    QTest::newRow("NUL separated") << QString(u"abc\0\0\0"_qs) << QChar(u'\0') << QStringList { u"abc"_qs, QString() };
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

    QTest::newRow("2047 fields") << 2047 << false << 2047 << u"2046"_qs;
    QTest::newRow("2048 fields") << 2048 << false << 2048 << u"2047"_qs;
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
    const QString line = numbers.join(u'\t') + (trailingSeparator ? u"\t"_qs : QString());

    const QStringList fields = Tomo::Util::splitFields(line, u'\t');
    QCOMPARE(fields.size(), size);
    QCOMPARE(fields.last(), last);
    QCOMPARE(fields.mid(0, qMin(size, 2048)), numbers.mid(0, qMin(size, 2048)));
}

void TextTest::getField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");

    QTest::newRow("node key") << u"Genre_100227"_qs << QChar(u'_') << 1 << u"100227"_qs;
    QTest::newRow("separator run") << u"Genre__100227"_qs << QChar(u'_') << 1 << u"100227"_qs;
    QTest::newRow("past the end") << u"abc"_qs << QChar(u' ') << 1 << QString();
    QTest::newRow("empty text") << QString() << QChar(u' ') << 0 << QString();
    QTest::newRow("leading space, field 0") << u" abc"_qs << QChar(u' ') << 0 << QString();
    QTest::newRow("leading space, field 1") << u" abc"_qs << QChar(u' ') << 1 << u"abc"_qs;
    QTest::newRow("first word") << u"任天堂 3DS"_qs << QChar(u' ') << 0 << u"任天堂"_qs;
    QTest::newRow("buffer before NUL") << QString(u"C:\\A\0\0\0"_qs) << QChar(u'\0') << 0 << u"C:\\A"_qs;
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

    QTest::newRow("plain") << u"a,b,c"_qs << u","_qs << QStringList { u"a"_qs, u"b"_qs, u"c"_qs };
    QTest::newRow("empty items kept") << u",a,,"_qs << u","_qs
                                      << QStringList { QString(), u"a"_qs, QString(), QString() };
    QTest::newRow("empty text") << QString() << u","_qs << QStringList();
    QTest::newRow("long delimiter") << u"a<>b"_qs << u"<>"_qs << QStringList { u"a"_qs, u"b"_qs };
    QTest::newRow("empty delimiter") << u"a,b"_qs << QString() << QStringList { u"a,b"_qs };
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

    QTest::newRow("found") << u"Market=1,MAKER_CODE=4901"_qs << u"MAKER_CODE"_qs << u"4901"_qs;
    QTest::newRow("empty value") << u"MAKER_CODE="_qs << u"MAKER_CODE"_qs << QString();
    QTest::newRow("case matters") << u"maker_code=1"_qs << u"MAKER_CODE"_qs << QString();
    QTest::newRow("no partial key") << u"XMAKER_CODE=1,MAKER_CODE =2"_qs << u"MAKER_CODE"_qs << QString();
    QTest::newRow("cut at second =") << u"MAKER_CODE=a=b"_qs << u"MAKER_CODE"_qs << u"a"_qs;
    QTest::newRow("first match wins") << u"K=,K=2"_qs << u"K"_qs << QString();
    QTest::newRow("empty items skipped") << u",,K=5,"_qs << u"K"_qs << u"5"_qs;
    QTest::newRow("item without =") << u"K,K=7"_qs << u"K"_qs << u"7"_qs;
    QTest::newRow("missing") << u"A=1"_qs << u"K"_qs << QString();
    QTest::newRow("empty text") << QString() << u"K"_qs << QString();
}

void TextTest::getKeyValue()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(Tomo::Util::getKeyValue(text, key, u","_qs), value);
}

void TextTest::splitToIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint16>>("numbers");
    QTest::addColumn<bool>("ok");

    QTest::newRow("numbers") << u"1, 2 ,-3"_qs << QList<qint16> { 1, 2, -3 } << true;
    QTest::newRow("empty") << QString() << QList<qint16>() << true;
    QTest::newRow("not a number") << u"1,x"_qs << QList<qint16> { 1, 0 } << false;
    QTest::newRow("beyond 16 bits") << u"40000"_qs << QList<qint16> { 0 } << false;
}

void TextTest::splitToIntegers()
{
    QFETCH(QString, text);
    QFETCH(QList<qint16>, numbers);
    QFETCH(bool, ok);
    bool converted = !ok;
    QCOMPARE(Tomo::Util::splitToIntegers(text, u","_qs, &converted), numbers);
    QCOMPARE(converted, ok);
}

void TextTest::commandLineOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value");

    QTest::newRow("switch alone") << QStringList { u"/url"_qs } << QString();
    QTest::newRow("upper case, stops at next switch")
        << QStringList { u"/URL"_qs, u"a"_qs, u"b"_qs, u"/x"_qs, u"c"_qs } << u"a b"_qs;
    QTest::newRow("after other words") << QStringList { u"x"_qs, u"/Url"_qs, u"http://a/b?c=1"_qs }
                                       << u"http://a/b?c=1"_qs;
    QTest::newRow("argument with spaces") << QStringList { u"/url"_qs, u"a b"_qs } << u"a b"_qs;
    QTest::newRow("double space kept") << QStringList { u"/url"_qs, u"a  b"_qs } << u"a  b"_qs;
    QTest::newRow("followed by a switch") << QStringList { u"/url"_qs, u"/x"_qs, u"a"_qs } << QString();
    QTest::newRow("first switch wins") << QStringList { u"/url"_qs, u"a"_qs, u"/url"_qs, u"b"_qs } << u"a"_qs;
    QTest::newRow("longer word") << QStringList { u"/urls"_qs, u"a"_qs } << QString();
    QTest::newRow("absent") << QStringList { u"a"_qs, u"b"_qs } << QString();
    QTest::newRow("no arguments") << QStringList() << QString();
}

void TextTest::commandLineOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QCOMPARE(getCommandLineOption(arguments, u"/url"_qs), value);
}

void TextTest::findFirstOfWords_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("index");

    QTest::newRow("earliest wins") << 1 << u"abcdef"_qs << u"cd,b"_qs << 2 << 1 << 1;
    QTest::newRow("tie keeps first listed") << 1 << u"abcdef"_qs << u"b,bc"_qs << 2 << 1 << 0;
    QTest::newRow("from start") << 3 << u"abcabc"_qs << u"a,x"_qs << 4 << 1 << 0;
    QTest::newRow("none") << 1 << u"abcdef"_qs << u"x,y"_qs << 0 << 0 << -1;
    QTest::newRow("case matters") << 1 << u"ABC"_qs << u"b"_qs << 0 << 0 << -1;
    QTest::newRow("start past the end") << 7 << u"abcdef"_qs << u"a"_qs << 0 << 0 << -1;
    QTest::newRow("empty word hides later matches") << 1 << u"abcdef"_qs << u"c,,b"_qs << 0 << 0 << 1;
    QTest::newRow("empty word after match at start") << 1 << u"abcdef"_qs << u"a,,b"_qs << 1 << 1 << 0;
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

    QTest::newRow("found") << 1 << u"<a>x</a>"_qs << u"<a>"_qs << u"</a>"_qs << u"x"_qs << 9;
    QTest::newRow("next occurrence") << 5 << u"a[1]b[2]c"_qs << u"["_qs << u"]"_qs << u"2"_qs << 9;
    QTest::newRow("empty content") << 1 << u"[]"_qs << u"["_qs << u"]"_qs << QString() << 3;
    QTest::newRow("open missing") << 1 << u"<a>x</a>"_qs << u"<b>"_qs << u"</a>"_qs << QString() << 0;
    QTest::newRow("close missing") << 1 << u"x<a>y"_qs << u"<a>"_qs << u"</a>"_qs << QString() << 2;
    QTest::newRow("empty open") << 3 << u"key=val;"_qs << QString() << u";"_qs << u"y=val"_qs << 9;
    QTest::newRow("empty close") << 1 << u"a=bc"_qs << u"="_qs << QString() << u"bc"_qs << 5;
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

    QTest::newRow("strip wrapper") << 1 << u"http://wrap/x?pc=http://item"_qs << u"http:"_qs << u"?pc="_qs << true
                                   << u"http://item"_qs << 1;
    QTest::newRow("cut to end") << 1 << u"http://item&m=http://mobile"_qs << u"&m="_qs << QString() << true
                                << u"http://item"_qs << 12;
    QTest::newRow("inclusive") << 1 << u"a(bc)d"_qs << u"("_qs << u")"_qs << true << u"ad"_qs << 2;
    QTest::newRow("exclusive") << 1 << u"a(bc)d"_qs << u"("_qs << u")"_qs << false << u"a()d"_qs << 3;
    QTest::newRow("exclusive, nothing between")
        << 1 << u"a()b)c"_qs << u"("_qs << u")"_qs << false << u"a()b)c"_qs << 3;
    QTest::newRow("close missing") << 1 << u"a(b"_qs << u"("_qs << u")"_qs << true << u"a(b"_qs << 2;
    QTest::newRow("open missing") << 1 << u"a)b"_qs << u"("_qs << u")"_qs << true << u"a)b"_qs << 0;
    QTest::newRow("empty open") << 3 << u"abcdef"_qs << QString() << u"e"_qs << true << u"abf"_qs << 3;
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

    const QString address = u"Tokyo (east) Shinjuku (west)"_qs;
    QTest::newRow("all") << address << u"("_qs << u")"_qs << -1 << 1 << u"Tokyo  Shinjuku "_qs;
    QTest::newRow("first") << address << u"("_qs << u")"_qs << 0 << 1 << u"Tokyo  Shinjuku (west)"_qs;
    QTest::newRow("second") << address << u"("_qs << u")"_qs << 1 << 1 << u"Tokyo (east) Shinjuku "_qs;
    QTest::newRow("unclosed drops the rest") << u"a (b) c (d e"_qs << u"("_qs << u")"_qs << -1 << 1 << u"a  c "_qs;
    QTest::newRow("unclosed, other occurrence") << u"a(b)c(d"_qs << u"("_qs << u")"_qs << 0 << 1 << u"ac(d"_qs;
    QTest::newRow("unclosed, chosen occurrence") << u"a(b)c(d"_qs << u"("_qs << u")"_qs << 1 << 1 << u"a(b)c"_qs;
    QTest::newRow("from start") << u"(a)b(c)d"_qs << u"("_qs << u")"_qs << -1 << 4 << u"(a)bd"_qs;
    QTest::newRow("long markers kept whole") << u"x<<a>>y<<b>>z"_qs << u"<<"_qs << u">>"_qs << 1 << 1 << u"x<<a>>yz"_qs;
    QTest::newRow("nothing enclosed") << u"abc"_qs << u"("_qs << u")"_qs << -1 << 1 << u"abc"_qs;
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

    QTest::newRow("pairs") << u"a-b_c-"_qs << u"-,_"_qs << u"+,="_qs << u"a+b=c+"_qs;
    QTest::newRow("in list order") << u"abc"_qs << u"ab,bc"_qs << u"x,y"_qs << u"xc"_qs;
    QTest::newRow("earlier results replaced again") << u"a"_qs << u"a,b"_qs << u"b,c"_qs << u"c"_qs;
    QTest::newRow("empty item changes nothing") << u"abc"_qs << u",b"_qs << u"x,y"_qs << u"ayc"_qs;
    QTest::newRow("case matters") << u"aA"_qs << u"a"_qs << u"x"_qs << u"xA"_qs;
}

void TextTest::replaceEach()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::replaceEach(text, from, to, u","_qs), result);
}

void TextTest::cleaning()
{
    QCOMPARE(removeEach(u"a-b_c-"_qs, u"-<>_"_qs, u"<>"_qs), u"abc"_qs);
    QCOMPARE(removeEach(u"aab"_qs, u"ab,a"_qs, u","_qs), QString());
    QCOMPARE(removeFileNameChars(u"a\\b/c:d*e?f\"g<h>i|j,k.l"_qs), u"abcdefghij,k.l"_qs);
    QCOMPARE(removeControlChars(u"\r\na\tb\r\u3000c\n"_qs), u"ab\u3000c"_qs);
}

void TextTest::trimSpacesAndTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("both") << u" \ta b\t "_qs << u"a b"_qs;
    QTest::newRow("spaces inside tabs stay") << u"\t a \t"_qs << u" a "_qs;
    QTest::newRow("only tabs") << u"\t\t"_qs << QString();
    QTest::newRow("inner tab") << u"a\tb"_qs << u"a\tb"_qs;
    QTest::newRow("full-width space") << u"\u3000x"_qs << u"\u3000x"_qs;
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

    QTest::newRow("5 to 3") << u"5"_qs << 3 << u"005"_qs;
    QTest::newRow("7 to 2") << u"7"_qs << 2 << u"07"_qs;
    QTest::newRow("2012 to 2 keeps the end") << u"2012"_qs << 2 << u"12"_qs;
    QTest::newRow("exact width") << u"10"_qs << 2 << u"10"_qs;
    QTest::newRow("value trimmed") << u" ab "_qs << 4 << u"00ab"_qs;
}

void TextTest::padLeft()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(Tomo::Util::padLeft(value, u'0', width), result);
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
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

    QTest::newRow("empty") << QString() << u"a"_qs << u"a"_qs << u"a"_qs;
    QTest::newRow("present") << u"a,b"_qs << u"b"_qs << u"a,b,b"_qs << u"a,b"_qs;
    QTest::newRow("prefix of an item") << u"a,bc"_qs << u"b"_qs << u"a,bc,b"_qs << u"a,bc,b"_qs;
    QTest::newRow("case matters") << u"A"_qs << u"a"_qs << u"A,a"_qs << u"A,a"_qs;
}

void TextTest::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, appended);
    QFETCH(QString, unique);

    QCOMPARE(addUniqueToken(text, item, u","_qs), unique);
    QString stored = text;
    QCOMPARE(appendToken(stored, item, u","_qs), appended);
    QCOMPARE(stored, appended);
}

void TextTest::lists()
{
    QStringList list;
    QCOMPARE(addUnique(list, u"a"_qs), 0);
    QCOMPARE(addUnique(list, u"b"_qs), 1);
    QCOMPARE(addUnique(list, u"a"_qs), 0);
    list << u"a"_qs << u"c"_qs;
    QCOMPARE(list, (QStringList { u"a"_qs, u"b"_qs, u"a"_qs, u"c"_qs }));

    removeFromList(list, u"a"_qs);
    QCOMPARE(list, (QStringList { u"b"_qs, u"a"_qs, u"c"_qs }));
    removeFromList(list, u"x"_qs);
    QCOMPARE(list.size(), 3);
    list << u"a"_qs;
    removeFromList(list, u"a"_qs, true);
    QCOMPARE(list, (QStringList { u"b"_qs, u"c"_qs }));
    removeFromList(list, u"b"_qs);
    removeFromList(list, u"c"_qs);
    QVERIFY(list.isEmpty());
}

void TextTest::encodeBase64_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("three bytes") << QByteArray("abc") << u"YWJj"_qs;
    QTest::newRow("two left") << QByteArray("ab") << u"YWI="_qs;
    QTest::newRow("one left") << QByteArray("a") << u"YQ=="_qs;
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("plus and slash") << QByteArray("\xfb\xff\xbf") << u"+/+/"_qs;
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
    QVERIFY(std::signbit(maxOf(-0.0, 0.0))); // a tie gives the first value

    QCOMPARE(clamp(-3, 0, 100), 0);
    QCOMPARE(clamp(250, 0, 100), 100);
    QCOMPARE(clamp(50, 0, 100), 50);
    QCOMPARE(clamp(-3, std::nullopt, 100), -3);
    QCOMPARE(clamp(250, 0), 250);
    QCOMPARE(clamp(0, 10, 5), 5); // raised to the lower bound first, then lowered
}

QTEST_GUILESS_MAIN(TextTest)
#include "text_test.moc"
