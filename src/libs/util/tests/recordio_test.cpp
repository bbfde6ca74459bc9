/*
 * Checks that RecordWriter and RecordReader turn each field kind into bytes and back. It also
 * checks that fromOleDate and toOleDate convert between day counts and QDateTime. writeSample and
 * readSample handle a Sample in one fixed order, so both must change together with the struct.
 * Both classes keep a failure that does not clear: a failed reader returns zero or empty values
 * and reports nothing remaining, and a failed writer adds no more bytes. Counts and lengths read
 * from the data must fit in the bytes that remain, or the read fails.
 */
#include "util/recordio.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

namespace {

// One record with a field of every kind.
struct Sample
{
    quint8 byte = 0;
    qint16 small = 0;
    qint32 number = 0;
    qint64 big = 0;
    float single = 0;
    double real = 0;
    bool flag = false;
    Currency price;
    QDateTime date;
    QString text;

    // The defaulted comparison checks every member, so floats and the date must come back exactly,
    // milliseconds included.
    bool operator==(const Sample &) const = default;
};

// The values sit near the edges of their types. 200 needs the unsigned byte, and big is just above
// the qint64 minimum. The text mixes kanji, a full-width sign, a character outside the Basic
// Multilingual Plane and a CR LF pair.
Sample makeSample()
{
    Sample s;
    s.byte = 200;
    s.small = -12345;
    s.number = -2000000000;
    s.big = std::numeric_limits<qint64>::min() + 7;
    s.single = 0.1f;
    s.real = -1.0 / 3.0;
    s.flag = true;
    s.price = Currency::fromRaw(19801234);
    s.date = QDateTime(QDate(2008, 7, 1), QTime(13, 21, 5, 250));
    s.text = u"楽天 \U0001F4E6 ～\r\n"_s;
    return s;
}

// readSample reads the fields back by position alone, so this order must match it exactly.
void writeSample(RecordWriter &w, const Sample &s)
{
    w.writeUInt8(s.byte);
    w.writeInt16(s.small);
    w.writeInt32(s.number);
    w.writeInt64(s.big);
    w.writeFloat(s.single);
    w.writeDouble(s.real);
    w.writeBool(s.flag);
    w.writeCurrency(s.price);
    w.writeDate(s.date);
    w.writeText(s.text);
}

Sample readSample(RecordReader &r)
{
    Sample s;
    s.byte = r.readUInt8();
    s.small = r.readInt16();
    s.number = r.readInt32();
    s.big = r.readInt64();
    s.single = r.readFloat();
    s.real = r.readDouble();
    s.flag = r.readBool();
    s.price = r.readCurrency();
    s.date = r.readDate();
    s.text = r.readText();
    return s;
}

// The layout is a four-character signature, then the count, then that many identical samples;
// roundTrip and truncatedAtEveryOffset both read it.
QByteArray fileWithSamples(int count)
{
    RecordWriter w;
    w.writeRaw("SIG!");
    w.writeCount(count);
    for (int i = 0; i < count; ++i) {
        writeSample(w, makeSample());
    }
    return w.bytes();
}

} // namespace

class RecordIoTest final : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void exactBytes();
    void truncatedAtEveryOffset();
    void failedReaderStaysFailed();
    void readCount_data();
    void readCount();
    void lengthsPastTheEnd_data();
    void lengthsPastTheEnd();
    void booleans_data();
    void booleans();
    void texts_data();
    void texts();
    void writerRefusesWhatItCannotWrite_data();
    void writerRefusesWhatItCannotWrite();
    void oleDates_data();
    void oleDates();
    void oleDateReadOnly_data();
    void oleDateReadOnly();
    void notADate_data();
    void notADate();
};

void RecordIoTest::roundTrip()
{
    const QByteArray bytes = fileWithSamples(3);
    RecordReader r(bytes);
    QCOMPARE(r.readRaw(4), QByteArray("SIG!"));
    // Here 30 is the least number of bytes each sample is taken to need; three samples must fit in
    // what remains, or the count is refused.
    const qsizetype count = r.readCount(30);
    QCOMPARE(count, 3);
    for (qsizetype i = 0; i < count; ++i) {
        QCOMPARE(readSample(r), makeSample());
    }
    QVERIFY(r.ok());
    // atEnd proves that the reader consumed exactly what the writer produced, with no bytes left
    // over.
    QVERIFY(r.atEnd());
}

void RecordIoTest::exactBytes()
{
    RecordWriter w;
    w.writeCount(1);
    w.writeInt16(-2);
    w.writeInt32(0x01020304);
    w.writeBool(true);
    w.writeBool(false);
    w.writeText(u"ア"_s);
    w.writeCurrency(Currency::fromString(u"1.5").value());
    w.writeDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    w.writeUInt8(7);
    w.writeFloat(1.5f);
    QVERIFY(w.ok());
    // The expected hex pins the exact layout of each field kind written above, in that order, so
    // any change to the encoding fails here.
    QCOMPARE(w.bytes().toHex(' '),
        QByteArray("01 00 00 00 fe ff 04 03 02 01 ff ff 00 00 02 00 83 41 98 3a 00 00 00 00 00 00 "
                   "00 00 00 00 00 00 04 40 07 00 00 c0 3f"));
}

void RecordIoTest::truncatedAtEveryOffset()
{
    const QByteArray bytes = fileWithSamples(2);
    // Every proper prefix of a two-sample file must fail somewhere; cut 0 already fails on the
    // signature.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        // A copy, so that a read past the cut would be caught by the address sanitizer or valgrind.
        const QByteArray part = bytes.left(cut);
        RecordReader r(part);
        r.readRaw(4);
        // With one byte per record, a count of 2 passes whenever at least two bytes follow it;
        // those cuts must then fail inside readSample.
        const qsizetype count = r.readCount(1);
        for (qsizetype i = 0; i < count; ++i) {
            readSample(r);
        }
        QVERIFY2(!r.ok(), qPrintable(u"cut at %1"_s.arg(cut)));
        // After a failure, remaining reports zero whatever bytes were left in the part.
        QCOMPARE(r.remaining(), 0);
    }
}

void RecordIoTest::failedReaderStaysFailed()
{
    const QByteArray bytes = QByteArray::fromHex("0100020304");
    RecordReader r(bytes);
    QCOMPARE(r.readInt16(), 1);
    QCOMPARE(r.readInt64(), 0); // only three bytes left
    QVERIFY(!r.ok());
    // The three bytes are still there, but nothing is read after a failure.
    QCOMPARE(r.readUInt8(), 0);
    QCOMPARE(r.readInt16(), 0);
    QCOMPARE(r.readBool(), false);
    QCOMPARE(r.readText(), QString());
    QVERIFY(!r.readDate().isValid());
    QVERIFY(!r.ok());
}

void RecordIoTest::readCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minBytesPerRecord");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");

    // A count passes only if count times minBytesPerRecord fits in the bytes after it; on failure
    // the result is 0 and ok is false.
    QTest::newRow("zero") << QByteArray::fromHex("00000000") << 8 << 0 << true;
    // Two records of two bytes each need exactly the four bytes that follow the count.
    QTest::newRow("records fit exactly") << QByteArray::fromHex("02000000aabbccdd") << 2 << 2 << true;
    QTest::newRow("one byte short") << QByteArray::fromHex("02000000aabbcc") << 2 << 0 << false;
    // The largest positive count against one remaining byte must fail, and so must the same count
    // with very large records.
    QTest::newRow("hostile count") << QByteArray::fromHex("ffffff7f00") << 1 << 0 << false;
    QTest::newRow("hostile count, large records") << QByteArray::fromHex("ffffff7f00") << 1000000 << 0 << false;
    // A count with every bit set is negative and is refused.
    QTest::newRow("negative") << QByteArray::fromHex("ffffffff") << 1 << 0 << false;
    QTest::newRow("truncated count") << QByteArray::fromHex("0100") << 1 << 0 << false;
    // A minimum below one acts as one: three records fit in three bytes, but four do not.
    QTest::newRow("record size below one") << QByteArray::fromHex("03000000aabbcc") << 0 << 3 << true;
    QTest::newRow("record size below one, too many") << QByteArray::fromHex("04000000aabbcc") << 0 << 0 << false;
}

void RecordIoTest::readCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minBytesPerRecord);
    QFETCH(int, count);
    QFETCH(bool, ok);

    RecordReader r(bytes);
    QCOMPARE(r.readCount(minBytesPerRecord), count);
    QCOMPARE(r.ok(), ok);
}

void RecordIoTest::lengthsPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("field"); // 0 text, 1 raw bytes of the length given by the first byte

    // Text carries a two-byte length, and a length beyond the bytes left must fail and return an
    // empty string rather than part of one.
    QTest::newRow("text, largest length") << QByteArray::fromHex("ffff616263") << 0;
    QTest::newRow("text, one byte short") << QByteArray::fromHex("0400616263") << 0;
    QTest::newRow("text, half a length") << QByteArray::fromHex("04") << 0;
    QTest::newRow("raw, one byte short") << QByteArray::fromHex("04616263") << 1;
    QTest::newRow("raw, negative size") << QByteArray::fromHex("ff616263") << 1;
}

void RecordIoTest::lengthsPastTheEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, field);

    RecordReader r(bytes);
    if (field == 0) {
        QCOMPARE(r.readText(), QString());
    } else {
        // The length byte is cast to qint8, so a first byte of ff becomes a size of -1, which
        // readRaw must refuse.
        QCOMPARE(r.readRaw(qint8(r.readUInt8())), QByteArray());
    }
    QVERIFY(!r.ok());
}

void RecordIoTest::booleans_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("value");

    // Booleans take two bytes, and any non-zero value reads as true, whichever bits are set.
    QTest::newRow("zero") << QByteArray::fromHex("0000") << false;
    QTest::newRow("minus one") << QByteArray::fromHex("ffff") << true;
    QTest::newRow("one") << QByteArray::fromHex("0100") << true;
    QTest::newRow("high bit only") << QByteArray::fromHex("0080") << true;
}

void RecordIoTest::booleans()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, value);

    RecordReader r(bytes);
    QCOMPARE(r.readBool(), value);
    QVERIFY(r.ok());
}

void RecordIoTest::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Text is a two-byte byte count followed by the encoded text; a character without a CP932 code
    // is written as the character reference shown and reads back as the character.
    QTest::newRow("empty") << QString() << QByteArray::fromHex("0000");
    QTest::newRow("kana") << u"ア"_s << QByteArray::fromHex("02008341");
    QTest::newRow("no CP932 code") << u"\u301C"_s << QByteArray("\x08\x00&#x301C;", 10);
    QTest::newRow("line break") << u"a\r\nb"_s << QByteArray::fromHex("0400610d0a62");
    // 0xFFFF bytes is the largest length that the two-byte prefix can hold.
    QTest::newRow("longest") << QString(0xFFFF, u'x') << QByteArray::fromHex("ffff") + QByteArray(0xFFFF, 'x');
}

void RecordIoTest::texts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // Both directions are checked against the same bytes, so writer and reader must agree on the
    // encoding and on the reference form.
    RecordWriter w;
    w.writeText(text);
    QVERIFY(w.ok());
    QCOMPARE(w.bytes(), bytes);
    RecordReader r(bytes);
    QCOMPARE(r.readText(), text);
    QVERIFY(r.ok());
    QVERIFY(r.atEnd());
}

void RecordIoTest::writerRefusesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");

    const QString box = u"\U0001F4E6"_s; // written as "&#x1F4E6;", nine bytes
    // Each text row goes just past 0xFFFF encoded bytes. 0x8000 two-byte characters make 0x10000
    // bytes. 7282 nine-byte references make 65,538 bytes, where 7281 would still fit at 65,529.
    QTest::newRow("65,536 single bytes") << QString(0x10000, u'x') << qsizetype(0);
    QTest::newRow("32,768 double bytes") << QString(0x8000, u'ア') << qsizetype(0);
    QTest::newRow("references past the limit") << box.repeated(7282) << qsizetype(0);
    // A count must fit in a non-negative 32-bit value; these rows pass empty text so that only the
    // count is refused.
    QTest::newRow("negative count") << QString() << qsizetype(-1);
    QTest::newRow("count beyond 32 bits") << QString() << qsizetype(std::numeric_limits<qint32>::max()) + 1;
}

void RecordIoTest::writerRefusesWhatItCannotWrite()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);

    RecordWriter w;
    // The leading 1 is always written, so the expected bytes show where writing stopped. It stops
    // after the count when the text is refused, and right after the 1 when the count is.
    w.writeInt16(1);
    w.writeCount(count);
    w.writeText(text);
    w.writeInt16(2);
    QVERIFY(!w.ok());
    // Nothing of the refused field or after it reaches the bytes.
    QCOMPARE(w.bytes(), QByteArray::fromHex(count == 0 ? "010000000000" : "0100"));
}

void RecordIoTest::oleDates_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("dateTime");

    // OLE dates count days from 1899-12-30, and the fraction is the time of day even for negative
    // values. So -1.25 is one day back at 06:00, not 1899-12-28 at 18:00.
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("noon, two days on") << 2.5 << QDateTime(QDate(1900, 1, 1), QTime(12, 0));
    QTest::newRow("negative, fraction forward") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    QTest::newRow("negative whole day") << -3.0 << QDateTime(QDate(1899, 12, 27), QTime(0, 0));
    QTest::newRow("recent") << 45000.75 << QDateTime(QDate(2023, 3, 15), QTime(18, 0));
    // The first and last rows are the ends of the supported range, years 100 to 9999; notADate
    // checks one day beyond each.
    QTest::newRow("first day") << -657434.0 << QDateTime(QDate(100, 1, 1), QTime(0, 0));
    QTest::newRow("last day") << 2958465.5 << QDateTime(QDate(9999, 12, 31), QTime(12, 0));
}

void RecordIoTest::oleDates()
{
    QFETCH(double, days);
    QFETCH(QDateTime, dateTime);

    QCOMPARE(fromOleDate(days), dateTime);
    // Every row must also convert back exactly, so only values that survive the round trip belong
    // here.
    QCOMPARE(toOleDate(dateTime), days);
}

void RecordIoTest::oleDateReadOnly_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("dateTime");

    const QDate epoch(1899, 12, 30);
    // These rows convert one way only: -0.5 reads as noon on the epoch, but that time writes back
    // as 0.5.
    QTest::newRow("minus half a day") << -0.5 << QDateTime(epoch, QTime(12, 0));
    // Fractions are rounded to the nearest millisecond, so 0.6 ms becomes 1 ms.
    QTest::newRow("rounded to a millisecond") << 0.6 / 86400000.0 << QDateTime(epoch, QTime(0, 0, 0, 1));
    // A day less 0.4 ms rounds up to midnight at the start of the next day.
    QTest::newRow("rounded into the next day") << 1.0 - 0.4 / 86400000.0 << QDateTime(epoch.addDays(1), QTime(0, 0));
    // Just short of two days back is one whole day back plus a fraction that rounds up to a full
    // day, which lands on the epoch.
    QTest::newRow("negative, rounded into the next day") << -(2.0 - 0.4 / 86400000.0) << QDateTime(epoch, QTime(0, 0));
}

void RecordIoTest::oleDateReadOnly()
{
    QFETCH(double, days);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(fromOleDate(days), dateTime);
}

void RecordIoTest::notADate_data()
{
    QTest::addColumn<double>("days");

    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    // 2958466 is the day after 9999-12-31, and -657435 is the day before the first day of the year
    // 100.
    QTest::newRow("after the year 9999") << 2958466.0;
    QTest::newRow("before the year 100") << -657435.0;
    QTest::newRow("huge") << 1e300;
}

void RecordIoTest::notADate()
{
    QFETCH(double, days);

    QVERIFY(!fromOleDate(days).isValid());
    RecordWriter w;
    // readDate takes its value from the bytes of a double, so this feeds it a number that is no
    // date; it must give an invalid date and still leave the reader ok.
    w.writeDouble(days);
    RecordReader r(w.bytes());
    QVERIFY(!r.readDate().isValid());
    QVERIFY(r.ok());
}

QTEST_GUILESS_MAIN(RecordIoTest)
#include "recordio_test.moc"
