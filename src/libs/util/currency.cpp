/*
 * Parses and prints Currency amounts as plain decimal text with up to four fraction digits.
 * fromString builds the raw ten-thousandths value digit by digit, checking for overflow at every
 * step; toString splits the raw value back into whole yen and a trimmed fraction.
 */
#include "currency.h"

#include <limits>

namespace Tomo::Util {

std::optional<Currency> Currency::fromString(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    // A leading sign is taken once; "-" or "+" alone has no digits and fails below.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Accumulate as a negative number so that the most negative amount fits as well.
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    int integerDigits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only the first dot is accepted; a second one falls to the digit check and fails.
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        if (inFraction && ++fractionDigits > 4) {
            return std::nullopt;
        }
        if (!inFraction) {
            ++integerDigits;
        }
        const int digit = c - u'0';
        // Guarantees value * 10 - digit stays at or above Min, so no step can overflow.
        if (value < (Min + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    // Rejects "." and the empty string; "5." and ".5" are accepted.
    if (integerDigits == 0 && fractionDigits == 0) {
        return std::nullopt;
    }
    // Scales the missing fraction places: "12.5" gives -125 after the loop, then -125000 after
    // three multiplications.
    for (int k = fractionDigits; k < 4; ++k) {
        if (value < Min / 10) {
            return std::nullopt;
        }
        value *= 10;
    }
    if (!negative) {
        // The positive form of Min does not fit in qint64, so only "-" may reach it.
        if (value == Min) {
            return std::nullopt;
        }
        value = -value;
    }
    return fromRaw(value);
}

QString Currency::toString() const
{
    // Work on the magnitude as unsigned so that the most negative amount is handled too.
    const bool negative = m_raw < 0;
    // Negating in unsigned arithmetic avoids overflow for Min.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString out = QString::number(magnitude / Scale);
    const quint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        // Padding keeps leading zeros of the fraction: raw 1 gives "0001", trimmed to "0.0001";
        // 125000 gives "12.5".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0')) {
            digits.chop(1);
        }
        out += u'.' + digits;
    }
    return negative ? u'-' + out : out;
}

} // namespace Tomo::Util
