/*
 * Checks the Shift_JIS helpers against fixed byte strings. encodeSjis writes characters the
 * encoding cannot hold as hexadecimal references and, with LineBreaks::Escape, writes CR and LF as
 * decimal ones, while decodeSjis turns those references back, so every row must survive the round
 * trip. Text the encoding can hold must match Qt's own Shift_JIS encoder byte for byte.
 */
#include "util/sjis.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class SjisTest final : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void plainTextIsByteIdentical_data();
    void plainTextIsByteIdentical();
    void literalReferenceStays();
    void lines();
};

void SjisTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Nonzero picks LineBreaks::Escape, zero LineBreaks::Keep.
    QTest::addColumn<int>("breaks");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << u"abc 123"_s << 0 << QByteArray("abc 123");
    QTest::newRow("kana") << u"ア"_s << 0 << QByteArray("\x83\x41");
    QTest::newRow("fullwidth tilde") << u"～"_s << 0 << QByteArray("\x81\x60");
    // One character comes out as bytes and the next as a reference, so both forms can mix in one
    // string.
    QTest::newRow("emoji") << QString::fromUtf8("箱\xF0\x9F\x93\xA6") << 0 << QByteArray("\x94\xA0&#x1F4E6;");
    QTest::newRow("wave dash") << QString(QChar(0x301C)) << 0 << QByteArray("&#x301C;");
    QTest::newRow("yen sign") << QString(QChar(0x00A5)) << 0 << QByteArray("&#xA5;");
    QTest::newRow("line breaks kept") << u"a\r\nb"_s << 0 << QByteArray("a\r\nb");
    // With Escape the CR and LF become decimal references, and decoding must still give back the
    // CRLF.
    QTest::newRow("line breaks escaped") << u"a\r\nb"_s << 1 << QByteArray("a&#13;&#10;b");
    QTest::newRow("empty") << QString() << 0 << QByteArray();
}

void SjisTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, breaks);
    QFETCH(QByteArray, bytes);

    const QByteArray encoded = encodeSjis(text, breaks ? LineBreaks::Escape : LineBreaks::Keep);
    QCOMPARE(encoded, bytes);
    QCOMPARE(decodeSjis(encoded), text);
}

void SjisTest::plainTextIsByteIdentical_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("mixed") << u"楽天市場 ① 髙島屋 ｶﾀｶﾅ"_s;
    QTest::newRow("symbols") << u"\\1,500～∞"_s;
}

void SjisTest::plainTextIsByteIdentical()
{
    QFETCH(QString, text);
    // Only encodable text is compared, so encodeSjis has no references to add.
    QVERIFY(isSjisEncodable(text));
    QStringEncoder encoder("Shift_JIS");
    QCOMPARE(encodeSjis(text), QByteArray(encoder.encode(text)));
}

void SjisTest::literalReferenceStays()
{
    // A reference to a character CP932 holds was not written by us: keep it literally.
    QCOMPARE(decodeSjis("&#x41;&#65;&#;&#xZZ;&"), u"&#x41;&#65;&#;&#xZZ;&"_s);
}

void SjisTest::lines()
{
    // The empty middle line must survive, and the newline inside the third line must be written so
    // that splitting does not break on it: only the three line ends count as CRLF.
    const QStringList lines { u"一行目"_s, QString(), u"改\n行"_s };
    const QByteArray bytes = joinSjisLines(lines);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(splitSjisLines(bytes), lines);
    QCOMPARE(splitSjisLines("a\nb\rc\r\nd"), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
    // Empty input gives no lines, not one empty line.
    QCOMPARE(splitSjisLines(""), QStringList());
}

QTEST_GUILESS_MAIN(SjisTest)
#include "sjis_test.moc"
