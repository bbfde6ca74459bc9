/*
 * Checks that the batch Shift_JIS helpers give exactly what the one-at-a-time helpers in
 * Tomo::Util give, on the same inputs. Each test pulls rows from its _data function: text lists
 * for encoding and decoding, and line lists for joining and splitting file lines. The batch
 * results are compared with the per-item results, so the expected values come from the per-item
 * helpers and no expected bytes are written out here. Damaged bytes are placed after good ones, so
 * each batch must keep every item apart from its neighbours.
 */
#include "favorites/sjisbatch.h"

#include "util/sjis.h"

#include <QTest>

using namespace Qt::StringLiterals;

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
    // Builds every ASCII code from 1 to 0x7F; NUL is left out here and tested inside a text in the
    // "line breaks and NUL" row.
    for (char16_t c = 1; c < 0x80; ++c) {
        ascii += QChar(c);
    }
    QTest::newRow("empty list") << QStringList();
    QTest::newRow("plain") << QStringList { u"Search_0"_s, QString(), u"pointRateFlag=1,pointRate=5"_s };
    QTest::newRow("every ASCII character") << QStringList { ascii, u"\\~"_s, u"a&b"_s };
    QTest::newRow("Japanese") << QStringList { u"任天堂 3DS[楽天市場]"_s, u"日本"_s, u"価格が安い順"_s, u"～"_s };
    QTest::newRow("no code in CP932") << QStringList { u"箱 \U0001F4E6"_s, u"楽天"_s, u"〜 wave dash"_s };
    QTest::newRow("reference typed by the user") << QStringList { u"&#x1F4E6; と &#x41;"_s, u"楽天"_s };
    QTest::newRow("line breaks and NUL") << QStringList { u"一\r\n二"_s, u"三"_s + QChar(0) + u"四"_s, u"五"_s };
    QTest::newRow("half-width kana") << QStringList { u"ｶﾀｶﾅ"_s, u"ﾃｽﾄ"_s };
}

void SjisBatchTest::sameAsOneByOne()
{
    QFETCH(QStringList, texts);
    QList<QByteArray> expectedBytes;
    for (const QString &text : texts) {
        expectedBytes.append(Tomo::Util::encodeSjis(text));
    }
    // The batch must give one byte array per text, in the same order; the empty list must give an
    // empty list.
    QCOMPARE(encodeSjisTexts(texts), expectedBytes);

    QStringList expectedTexts;
    for (const QByteArray &bytes : expectedBytes) {
        expectedTexts.append(Tomo::Util::decodeSjis(bytes));
    }
    // Compares with one-by-one decoding of the encoded bytes rather than with the original texts,
    // so the check holds whatever encoding did to characters outside CP932.
    QCOMPARE(decodeSjisTexts(expectedBytes), expectedTexts);

    // Bytes that are no CP932 text: lone lead bytes at the end of a text, a lead byte before NUL or a line end.
    QList<QByteArray> odd = expectedBytes;
    // These are appended after valid texts, so a broken lead byte must not pull bytes from the
    // next item or change how it decodes; "\x82" appears twice to cover a repeated item.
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
    QTest::newRow("tree lines") << QStringList { u"3"_s, u"お気に入り"_s, u"Root"_s, u"×\tTrue\t1\t1\t1\t□"_s };
    QTest::newRow("empty lines") << QStringList { QString(), u"a"_s, QString() };
    QTest::newRow("break inside a line") << QStringList { u"一\r\n二"_s, u"三\r"_s };
    QTest::newRow("no code in CP932") << QStringList { u"箱 \U0001F4E6"_s, u"&#x41;"_s };
}

void SjisBatchTest::fileLines()
{
    QFETCH(QStringList, lines);
    const QByteArray bytes = joinSjisFileLines(lines);
    QCOMPARE(bytes, Tomo::Util::joinSjisLines(lines));
    QCOMPARE(splitSjisFileLines(bytes), Tomo::Util::splitSjisLines(bytes));
    // The split must also give back the original lines exactly, so a CR LF inside a line ("break
    // inside a line") and characters outside CP932 must survive the join and split.
    QCOMPARE(splitSjisFileLines(bytes), lines);

    // Other line ends and a last line without one read the same way.
    for (const QByteArray &end : { QByteArray("\n"), QByteArray("\r") }) {
        QByteArray other = bytes;
        // Turns each CR LF into a lone LF, then into a lone CR.
        other.replace("\r\n", end);
        QCOMPARE(splitSjisFileLines(other), Tomo::Util::splitSjisLines(other));
    }
    // Drops up to the last two bytes, which is the final line end when the bytes end in CR LF; min
    // keeps the empty "none" row from chopping below zero.
    QCOMPARE(splitSjisFileLines(bytes.chopped(std::min<qsizetype>(2, bytes.size()))),
        Tomo::Util::splitSjisLines(bytes.chopped(std::min<qsizetype>(2, bytes.size()))));

    // Lines that end inside a character, in the middle of the file and at its end.
    for (const QByteArray &odd : { QByteArray("a\x82\r\nb\r\n"), QByteArray("a\r\n\x82"), QByteArray("\x81\nx") }) {
        // The damaged lines follow good lines, so the split must agree with the per-item split
        // both in mid-file and at the end.
        const QByteArray damaged = bytes + odd;
        QCOMPARE(splitSjisFileLines(damaged), Tomo::Util::splitSjisLines(damaged));
    }
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(SjisBatchTest)
#include "sjisbatch_test.moc"
