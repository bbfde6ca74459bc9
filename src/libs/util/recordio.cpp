/*
 * Encodes and decodes the little-endian field forms of the binary data files. RecordWriter appends
 * each field through append(), which converts it to little-endian and adds nothing once the writer
 * has failed. RecordReader pulls each field through take(), which advances m_pos only when enough
 * bytes remain and otherwise latches the failed state. Dates go through toOleDate and fromOleDate,
 * and text through the CP932 codec. Floats travel as their bit patterns inside unsigned integers.
 */
#include "recordio.h"

#include "util/sjis.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

namespace Tomo::Util {

namespace {

constexpr qint64 MSecsPerDay = 86400000;
// 0100-01-01 and the first day after 9999-12-31, the limits of an OLE automation date.
constexpr double FirstOleDay = -657434.0;
constexpr double EndOleDay = 2958466.0;

QDate oleEpoch()
{
    // Day 0 of an OLE automation date.
    return QDate(1899, 12, 30);
}

} // namespace

double toOleDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        return 0.0;
    }
    // Stored day counts are local wall-clock time, so a UTC or offset date-time is shifted to
    // local time first.
    const QDateTime local = dateTime.toLocalTime();
    const qint64 day = oleEpoch().daysTo(local.date());
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    // 1899-12-29 06:00 gives day -1 and fraction 0.25, so the result is -1 - 0.25 = -1.25. For
    // negative days the fraction is subtracted, so it still counts forward within the day.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

QDateTime fromOleDate(double days)
{
    // Checked before trunc, so the conversion to qint64 and addDays stay in range; NaN and
    // infinities fail the isfinite test.
    if (!std::isfinite(days) || days < FirstOleDay || days >= EndOleDay) {
        return {};
    }
    const double whole = std::trunc(days);
    qint64 day = qint64(whole);
    // -1.25 gives whole -1 and 0.25 * 86400000 = 21600000 ms, which is 06:00 on 1899-12-29.
    qint64 msecs = std::llround(std::abs(days - whole) * double(MSecsPerDay));
    // Rounding can reach a full day, which QTime cannot hold (0.9999999999 rounds to 86400000 ms),
    // so it is carried into the next day's midnight.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        day += 1;
    }
    return QDateTime(oleEpoch().addDays(day), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// --- RecordWriter ---

template <typename T> void RecordWriter::append(T value)
{
    if (!m_ok) {
        return;
    }
    const T little = qToLittleEndian(value);
    m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

void RecordWriter::writeCount(qsizetype count)
{
    if (count < 0 || count > std::numeric_limits<qint32>::max()) {
        m_ok = false;
        return;
    }
    append(qint32(count));
}

void RecordWriter::writeUInt8(quint8 value)
{
    append(value);
}

void RecordWriter::writeInt16(qint16 value)
{
    append(value);
}

void RecordWriter::writeInt32(qint32 value)
{
    append(value);
}

void RecordWriter::writeInt64(qint64 value)
{
    append(value);
}

void RecordWriter::writeFloat(float value)
{
    append(std::bit_cast<quint32>(value));
}

void RecordWriter::writeDouble(double value)
{
    append(std::bit_cast<quint64>(value));
}

void RecordWriter::writeBool(bool value)
{
    append(qint16(value ? -1 : 0));
}

void RecordWriter::writeCurrency(Currency value)
{
    append(value.raw());
}

void RecordWriter::writeDate(const QDateTime &value)
{
    writeDouble(toOleDate(value));
}

void RecordWriter::writeText(QStringView text)
{
    if (!m_ok) {
        return;
    }
    const QByteArray encoded = encodeSjis(text);
    // 0xFFFF is the largest value the 16-bit length can hold.
    if (encoded.size() > MaxTextBytes) {
        // A cut length would make every later field of the file unreadable.
        m_ok = false;
        return;
    }
    append(quint16(encoded.size()));
    m_bytes.append(encoded);
}

void RecordWriter::writeRaw(QByteArrayView bytes)
{
    if (m_ok) {
        m_bytes.append(bytes);
    }
}

// --- RecordReader ---

bool RecordReader::take(qsizetype size, const char **data)
{
    // Comparing against size() - m_pos avoids the overflow that m_pos + size could cause; a
    // negative size also fails.
    if (!m_ok || size < 0 || size > m_bytes.size() - m_pos) {
        m_ok = false;
        return false;
    }
    *data = m_bytes.data() + m_pos;
    m_pos += size;
    return true;
}

template <typename T> T RecordReader::read()
{
    const char *data = nullptr;
    if (!take(sizeof(T), &data)) {
        return T {};
    }
    return qFromLittleEndian<T>(data);
}

qsizetype RecordReader::readCount(qsizetype minBytesPerRecord)
{
    const qint32 count = read<qint32>();
    if (!m_ok) {
        return 0;
    }
    // Clamped to 1 so the division is safe. With 100 bytes remaining and 8 bytes per record, at
    // most 12 records fit, so a count of 13 fails.
    const qsizetype perRecord = qMax<qsizetype>(minBytesPerRecord, 1);
    if (count < 0 || count > remaining() / perRecord) {
        m_ok = false;
        return 0;
    }
    return count;
}

quint8 RecordReader::readUInt8()
{
    return read<quint8>();
}

qint16 RecordReader::readInt16()
{
    return read<qint16>();
}

qint32 RecordReader::readInt32()
{
    return read<qint32>();
}

qint64 RecordReader::readInt64()
{
    return read<qint64>();
}

float RecordReader::readFloat()
{
    return std::bit_cast<float>(read<quint32>());
}

double RecordReader::readDouble()
{
    return std::bit_cast<double>(read<quint64>());
}

bool RecordReader::readBool()
{
    return read<qint16>() != 0;
}

Currency RecordReader::readCurrency()
{
    return Currency::fromRaw(read<qint64>());
}

QDateTime RecordReader::readDate()
{
    const double days = readDouble();
    // Only a shortfall fails the reader; an out-of-range day count still leaves it ok and returns
    // an invalid date-time.
    return m_ok ? fromOleDate(days) : QDateTime();
}

QString RecordReader::readText()
{
    const quint16 size = read<quint16>();
    const char *data = nullptr;
    // If the length read failed, size is 0, but take still fails because m_ok is already false.
    if (!take(size, &data)) {
        return {};
    }
    return decodeSjis(QByteArrayView(data, size));
}

QByteArray RecordReader::readRaw(qsizetype size)
{
    const char *data = nullptr;
    if (!take(size, &data)) {
        return {};
    }
    return QByteArray(data, size);
}

} // namespace Tomo::Util
