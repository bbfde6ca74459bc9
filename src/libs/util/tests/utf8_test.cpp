/*
 * Table-driven Qt tests for encodeUtf8 and decodeUtf8. Each _data slot fills rows that the
 * matching test slot fetches by column name and checks with QCOMPARE. A last slot round-trips
 * every non-surrogate code point and compares the bytes with QString::toUtf8().
 */
#include "util/utf8.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class Utf8Test final : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTripOfEveryCodePoint();
};

void Utf8Test::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << u"a\tZ~"_s << QByteArray("a\tZ~");
    QTest::newRow("e acute") << u"\u00E9"_s << QByteArray("\xC3\xA9");
    // The last value that fits two bytes and the first that needs three pin the length boundary
    // from both sides.
    QTest::newRow("last two-byte") << u"\u07FF"_s << QByteArray("\xDF\xBF");
    QTest::newRow("first three-byte") << u"\u0800"_s << QByteArray("\xE0\xA0\x80");
    QTest::newRow("kanji") << u"楽"_s << QByteArray("\xE6\xA5\xBD");
    QTest::newRow("last BMP") << u"\uFFFF"_s << QByteArray("\xEF\xBF\xBF");
    // A surrogate pair in the QString is one code point, so it must come out as one four-byte
    // sequence, not two three-byte ones.
    QTest::newRow("surrogate pair") << u"\U0001F4E6"_s << QByteArray("\xF0\x9F\x93\xA6");
    QTest::newRow("last code point") << u"\U0010FFFF"_s << QByteArray("\xF4\x8F\xBF\xBF");
    // An unpaired surrogate is written as its own three-byte form rather than replaced, and the
    // character after it still encodes normally.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u'a' << QByteArray::fromHex("EDA0BD61");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDCE6)) << QByteArray("\xED\xB3\xA6");
    // A low surrogate followed by a high one is not joined into a pair: each is encoded
    // separately.
    QTest::newRow("reversed pair") << QString(QChar(0xDCA6)) + QChar(0xD83D) << QByteArray("\xED\xB2\xA6\xED\xA0\xBD");
}

void Utf8Test::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeUtf8(text), bytes);
}

void Utf8Test::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("text");

    // A null replacement makes invalid bytes vanish instead of being marked.
    const QString none;
    const QString q = u"?"_s;
    QTest::newRow("empty") << QByteArray() << q << QString();
    QTest::newRow("ascii") << QByteArray("abc") << q << u"abc"_s;
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << q << QStringView(u"a\0b", 3).toString();
    QTest::newRow("two-byte") << QByteArray("\xC3\xA9") << q << u"\u00E9"_s;
    QTest::newRow("three-byte") << QByteArray("\xE6\xA5\xBD") << q << u"楽"_s;
    QTest::newRow("four-byte") << QByteArray("x\xF0\x9F\x93\xA6y") << q << u"x\U0001F4E6y"_s;
    QTest::newRow("four-byte last code point") << QByteArray("\xF4\x8F\xBF\xBF") << q << u"\U0010FFFF"_s;
    QTest::newRow("truncated, empty replacement") << QByteArray("\xE6\xA5") << none << QString();
    // The replacement is inserted once per rejected byte, so two bytes of a cut-off sequence give
    // two marks.
    QTest::newRow("truncated, replacement per byte") << QByteArray("\xE6\xA5") << q << u"??"_s;
    // A broken sequence ends at the first byte that is not a continuation byte, and that byte then
    // decodes on its own.
    QTest::newRow("broken three-byte") << QByteArray::fromHex("E661BD") << q << u"?a?"_s;
    QTest::newRow("stray continuation") << QByteArray("\x80z") << q << u"?z"_s;
    QTest::newRow("truncated four-byte") << QByteArray("\xF0\x9F\x93") << q << u"???"_s;
    // Out-of-range and overlong four-byte sequences are rejected byte by byte, four marks each,
    // unlike the lenient two-byte overlong case below.
    QTest::newRow("four-byte above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << q << u"????"_s;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\x80") << q << u"????"_s;
    QTest::newRow("five-byte lead") << QByteArray("\xF8\x88\x80\x80\x80") << none << QString();
    // A multi-character replacement is inserted whole in place of the invalid byte.
    QTest::newRow("multi-character replacement") << QByteArray::fromHex("61FF62") << u"<?>"_s << u"a<?>b"_s;
    // Leniency kept on purpose: overlong forms and encoded surrogates come through as they are.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << q << u"/"_s;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\xBD") << q << QString(QChar(0xD83D));
}

void Utf8Test::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, replacement);
    QFETCH(QString, text);
    QCOMPARE(decodeUtf8(bytes, replacement), text);
}

void Utf8Test::roundTripOfEveryCodePoint()
{
    // Every code point, surrogates excluded, comes back through both directions and agrees with Qt's codec.
    QString text;
    // Starts at 1, so U+0000 is not part of the round trip.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogate values are skipped, so the text holds only complete characters, each non-BMP
        // one as a surrogate pair.
        if (c < 0xD800 || c > 0xDFFF) {
            text += QString::fromUcs4(&c, 1);
        }
    }
    const QByteArray bytes = encodeUtf8(text);
    QCOMPARE(bytes, text.toUtf8());
    // All bytes here are valid, so the replacement must never appear in the result.
    QCOMPARE(decodeUtf8(bytes, u"?"), text);
}

QTEST_GUILESS_MAIN(Utf8Test)
#include "utf8_test.moc"
