#include "favorites/sjisbatch.h"

#include "util/sjis.h"

#include <QTest>

using namespace Tomo::Favorites;

class SjisBatchTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void fileLines_data();
    void fileLines();
};

void SjisBatchTest::sameAsOneByOne_data()
{
    QTest::addColumn<QStringList>("texts");
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c) {
        ascii += QChar(c);
    }
    QTest::newRow("empty list") << QStringList();
    QTest::newRow("plain") << QStringList { u"Search_0"_qs, QString(), u"pointRateFlag=1,pointRate=5"_qs };
    QTest::newRow("every ASCII character") << QStringList { ascii, u"\\~"_qs, u"a&b"_qs };
    QTest::newRow("Japanese") << QStringList { u"任天堂 3DS[楽天市場]"_qs, u"日本"_qs, u"価格が安い順"_qs, u"～"_qs };
    QTest::newRow("no code in CP932") << QStringList { u"箱 \U0001F4E6"_qs, u"楽天"_qs, u"〜 wave dash"_qs };
    QTest::newRow("reference typed by the user") << QStringList { u"&#x1F4E6; と &#x41;"_qs, u"楽天"_qs };
    QTest::newRow("line breaks and NUL") << QStringList { u"一\r\n二"_qs, u"三"_qs + QChar(0) + u"四"_qs, u"五"_qs };
    QTest::newRow("half-width kana") << QStringList { u"ｶﾀｶﾅ"_qs, u"ﾃｽﾄ"_qs };
}

void SjisBatchTest::sameAsOneByOne()
{
    QFETCH(QStringList, texts);
    QList<QByteArray> expectedBytes;
    for (const QString &text : texts) {
        expectedBytes.append(Tomo::Util::encodeSjis(text));
    }
    QCOMPARE(encodeSjisTexts(texts), expectedBytes);

    QStringList expectedTexts;
    for (const QByteArray &bytes : expectedBytes) {
        expectedTexts.append(Tomo::Util::decodeSjis(bytes));
    }
    QCOMPARE(decodeSjisTexts(expectedBytes), expectedTexts);

    // Bytes that are no CP932 text: lone lead bytes at the end of a text, a lead byte before NUL or a line end.
    QList<QByteArray> odd = expectedBytes;
    odd << QByteArray("\x82") << QByteArray("\x82\xa0") << QByteArray("a\x82", 2) << QByteArray("\x82\x00", 2)
        << QByteArray("\x81\r") << QByteArray("\xff\xfe") << QByteArray("\xa0") << QByteArray("\x82");
    QStringList oddTexts;
    for (const QByteArray &bytes : odd) {
        oddTexts.append(Tomo::Util::decodeSjis(bytes));
    }
    QCOMPARE(decodeSjisTexts(odd), oddTexts);
}

void SjisBatchTest::fileLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << QStringList();
    QTest::newRow("tree lines") << QStringList { u"3"_qs, u"お気に入り"_qs, u"Root"_qs, u"×\tTrue\t1\t1\t1\t□"_qs };
    QTest::newRow("empty lines") << QStringList { QString(), u"a"_qs, QString() };
    QTest::newRow("break inside a line") << QStringList { u"一\r\n二"_qs, u"三\r"_qs };
    QTest::newRow("no code in CP932") << QStringList { u"箱 \U0001F4E6"_qs, u"&#x41;"_qs };
}

void SjisBatchTest::fileLines()
{
    QFETCH(QStringList, lines);
    const QByteArray bytes = joinSjisFileLines(lines);
    QCOMPARE(bytes, Tomo::Util::joinSjisLines(lines));
    QCOMPARE(splitSjisFileLines(bytes), Tomo::Util::splitSjisLines(bytes));
    QCOMPARE(splitSjisFileLines(bytes), lines);

    // Other line ends and a last line without one read the same way.
    for (const QByteArray &end : { QByteArray("\n"), QByteArray("\r") }) {
        QByteArray other = bytes;
        other.replace("\r\n", end);
        QCOMPARE(splitSjisFileLines(other), Tomo::Util::splitSjisLines(other));
    }
    QCOMPARE(splitSjisFileLines(bytes.chopped(std::min<qsizetype>(2, bytes.size()))),
        Tomo::Util::splitSjisLines(bytes.chopped(std::min<qsizetype>(2, bytes.size()))));

    // Lines that end inside a character, in the middle of the file and at its end.
    for (const QByteArray &odd : { QByteArray("a\x82\r\nb\r\n"), QByteArray("a\r\n\x82"), QByteArray("\x81\nx") }) {
        const QByteArray damaged = bytes + odd;
        QCOMPARE(splitSjisFileLines(damaged), Tomo::Util::splitSjisLines(damaged));
    }
}

QTEST_GUILESS_MAIN(SjisBatchTest)
#include "sjisbatch_test.moc"
