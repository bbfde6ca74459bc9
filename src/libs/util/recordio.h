#pragma once

#include "util/currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace Tomo::Util {

// The program's binary data files are little-endian record dumps without padding: a 32-bit record count, then the
// fields of each record. Field forms:
// - integers of 8, 16, 32 and 64 bits; single and double precision IEEE floats;
// - text: a 16-bit unsigned byte count and that many CP932 bytes (characters CP932 has no code for are kept as
//   numeric character references, see sjis.h);
// - Boolean: 16 bits, true written as -1 (0xFFFF); any nonzero value reads as true;
// - currency: a 64-bit integer in ten-thousandths;
// - date: a 64-bit double counting days since 1899-12-30 in local time (an OLE automation date).

// OLE automation dates. The whole part counts days from 1899-12-30 and the fraction is the time of day; for
// negative values the fraction still counts forward from the start of the day (-1.25 is 1899-12-29 06:00).
// Times are rounded to the millisecond. An invalid date-time is written as 0 (1899-12-30 00:00); a value that is
// not a number or lies outside the years 100 to 9999 reads as an invalid date-time.
double toOleDate(const QDateTime &dateTime);
QDateTime fromOleDate(double days);

// Appends fields to a byte array. A field that cannot be written faithfully (a text whose CP932 form is longer than
// 65,535 bytes, a count outside the 32-bit range) puts the writer into the failed state: ok() turns false, the
// field and everything after it are left out, and the bytes must not be saved.
class RecordWriter
{
public:
    static constexpr qsizetype MaxTextBytes = 0xFFFF;

    bool ok() const { return m_ok; }
    const QByteArray &bytes() const { return m_bytes; }

    void writeCount(qsizetype count);
    void writeUInt8(quint8 value);
    void writeInt16(qint16 value);
    void writeInt32(qint32 value);
    void writeInt64(qint64 value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBool(bool value);
    void writeCurrency(Currency value);
    void writeDate(const QDateTime &value);
    void writeText(QStringView text);
    // Bytes as they are, without a length (a file signature).
    void writeRaw(QByteArrayView bytes);

private:
    template <typename T> void append(T value);

    QByteArray m_bytes;
    bool m_ok = true;
};

// Reads fields from bytes that may be truncated or hostile. Every read checks the bytes that remain; on any
// shortfall the reader enters the failed state: ok() turns false and this and every later read return the default
// value (0, false, an empty text, an invalid date-time) without touching the bytes. Counts and lengths are never
// trusted beyond the bytes present, so nothing large is allocated on their word.
// The reader keeps a view: the bytes must outlive it.
class RecordReader
{
public:
    explicit RecordReader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }
    // Marks the data as unusable, for checks the caller makes (a wrong signature, an impossible value).
    void fail() { m_ok = false; }

    // A 32-bit record count. A negative count, or one whose records cannot fit in the remaining bytes when each
    // takes at least minBytesPerRecord bytes (at least 1), fails and gives 0. A caller may reserve the result.
    qsizetype readCount(qsizetype minBytesPerRecord);
    quint8 readUInt8();
    qint16 readInt16();
    qint32 readInt32();
    qint64 readInt64();
    float readFloat();
    double readDouble();
    bool readBool();
    Currency readCurrency();
    // A date that is no date (see fromOleDate) reads as an invalid date-time; the reader stays ok.
    QDateTime readDate();
    QString readText();
    QByteArray readRaw(qsizetype size);

private:
    bool take(qsizetype size, const char **data);
    template <typename T> T read();

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace Tomo::Util
