#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace Tomo::Util {

// A price or charge: a 64-bit fixed-point amount with four decimal places (ten-thousandths of a yen), the form
// prices take in the data files. In request arguments the amount -1 yen means "no bound".
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // The amount must fit: |yen| below 922,337,203,685,477.
    static constexpr Currency fromYen(qint64 yen) { return fromRaw(yen * Scale); }

    // Plain decimal text: an optional sign, digits, optionally "." and at most four more digits ("1980", "-1",
    // "12.5"). Anything else, surrounding spaces included, and amounts out of range give nothing.
    static std::optional<Currency> fromString(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    // The whole yen, the fraction cut off towards zero.
    constexpr qint64 yen() const { return m_raw / Scale; }

    // The shortest plain decimal text: "1980", "-12.5", "0.0001".
    QString toString() const;

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    qint64 m_raw = 0;
};

} // namespace Tomo::Util
