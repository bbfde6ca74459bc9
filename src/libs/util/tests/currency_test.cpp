/*
 * Checks Currency's text parsing and formatting at the edges of its range. A Currency holds a
 * qint64 raw count of ten-thousandths, so "1980" is 19800000 and "-0.0001" is -1. Parsing takes an
 * optional sign, digits and at most four places after one point, and refuses anything outside
 * qint64. Formatting drops trailing zeros of the fraction and must parse back to the same raw
 * value.
 */
#include "util/currency.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class CurrencyTest final : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data();
    void fromString();
    void toString_data();
    void toString();
};

void CurrencyTest::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");

    // The raw limits, divided by 10000, give the largest and smallest texts, 922337203685477.5807
    // and -922337203685477.5808.
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    QTest::newRow("whole yen") << u"1980"_s << true << qint64(19800000);
    // No lower bound is applied: negative amounts parse.
    QTest::newRow("no bound") << u"-1"_s << true << qint64(-10000);
    QTest::newRow("plus sign") << u"+3"_s << true << qint64(30000);
    QTest::newRow("fraction") << u"12.5"_s << true << qint64(125000);
    QTest::newRow("four places") << u"-0.0001"_s << true << qint64(-1);
    QTest::newRow("leading point") << u".5"_s << true << qint64(5000);
    // Either side of the point may be empty, but not both, as the "point only" row shows.
    QTest::newRow("trailing point") << u"7."_s << true << qint64(70000);
    QTest::newRow("largest") << u"922337203685477.5807"_s << true << Max;
    QTest::newRow("smallest") << u"-922337203685477.5808"_s << true << Min;
    // One ten-thousandth past qint64's maximum must be refused, not wrapped round to a negative
    // value.
    QTest::newRow("above largest") << u"922337203685477.5808"_s << false << qint64(0);
    QTest::newRow("below smallest") << u"-922337203685477.5809"_s << false << qint64(0);
    // Twenty digits, far past qint64 even before scaling.
    QTest::newRow("too many digits") << u"99999999999999999999"_s << false << qint64(0);
    // A fifth decimal place is refused instead of rounded.
    QTest::newRow("five places") << u"1.00001"_s << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("sign only") << u"-"_s << false << qint64(0);
    QTest::newRow("point only") << u"."_s << false << qint64(0);
    QTest::newRow("two points") << u"1.2.3"_s << false << qint64(0);
    QTest::newRow("thousands separator") << u"1,980"_s << false << qint64(0);
    QTest::newRow("spaces") << u" 1"_s << false << qint64(0);
    // Only ASCII digits count; a full-width digit, a thousands separator or a space makes the text
    // invalid.
    QTest::newRow("full-width digit") << u"１"_s << false << qint64(0);
}

void CurrencyTest::fromString()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);

    const std::optional<Currency> value = Currency::fromString(text);
    QCOMPARE(value.has_value(), valid);
    if (valid) {
        QCOMPARE(value->raw(), raw);
    }
}

void CurrencyTest::toString_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("whole yen") << Currency::fromYen(1980).raw() << u"1980"_s;
    QTest::newRow("no bound") << Currency::fromYen(-1).raw() << u"-1"_s;
    // 125000 is 12.5000; the trailing zeros of the fraction are dropped, and the point with them
    // when the fraction is all zeros, as "1980" shows.
    QTest::newRow("trailing zeros dropped") << qint64(125000) << u"12.5"_s;
    // -1 is -0.0001: zeros between the point and the first non-zero digit stay.
    QTest::newRow("leading zeros kept") << qint64(-1) << u"-0.0001"_s;
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"922337203685477.5807"_s;
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << u"-922337203685477.5808"_s;
}

void CurrencyTest::toString()
{
    QFETCH(qint64, raw);
    QFETCH(QString, text);

    QCOMPARE(Currency::fromRaw(raw).toString(), text);
    // Parsing the formatted text gives back the same raw value for every row, the limits included.
    QCOMPARE(Currency::fromString(text), Currency::fromRaw(raw));
}

QTEST_GUILESS_MAIN(CurrencyTest)
#include "currency_test.moc"
