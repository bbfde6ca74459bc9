/*
 * Checks waitUntilTick against a fake clock whose TickSource callbacks read the time, pump events
 * and sleep, advancing its own time and logging each pump and sleep, so each row can assert the
 * exact call sequence. The last test runs against the real tickCount.
 */
#include "util/tick.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

namespace {

// A clock that moves only when the code under test pumps events or sleeps, recording each call.
struct FakeClock
{
    qint64 time = 0;
    // Added on each pump, so a pump-only wait can still reach its deadline.
    qint64 pumpCost = 0;
    QStringList calls;

    TickSource source()
    {
        // Each callback captures this, so the source must not outlive the FakeClock.
        return {
            [this] { return time; },
            [this] {
                calls.append(u"pump"_s);
                time += pumpCost;
            },
            [this](qint64 ms) {
                calls.append(u"sleep "_s + QString::number(ms));
                time += ms;
            },
        };
    }
};

} // namespace

class TickTest final : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
    void systemClock();
};

void TickTest::waits_data()
{
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<qint64>("pumpCost");
    QTest::addColumn<bool>("pumpFirst");
    QTest::addColumn<bool>("useSleep");
    QTest::addColumn<QStringList>("calls");

    // Every row waits for start 1000 + duration 2000.
    QTest::newRow("already due") << qint64(3000) << qint64(10) << false << true << QStringList();
    QTest::newRow("already due, pump first") << qint64(3500) << qint64(10) << true << true << QStringList { u"pump"_s };
    // Due at 3000 and now 1300, so one sleep of 1700 finishes the wait.
    QTest::newRow("sleep the rest") << qint64(1300) << qint64(10) << false << true << QStringList { u"sleep 1700"_s };
    // The first pump costs 100, leaving 3000 - 1400 = 1600 to sleep.
    QTest::newRow("pump, then sleep what is left")
        << qint64(1300) << qint64(100) << true << true << QStringList { u"pump"_s, u"sleep 1600"_s };
    // The pump brings 2950 to 3000, so no sleep follows.
    QTest::newRow("pump makes it due") << qint64(2950) << qint64(50) << true << true << QStringList { u"pump"_s };
    // Without sleep it pumps until due: two pumps reach 2980, the third 3020.
    QTest::newRow("pump loop") << qint64(2900) << qint64(40) << false << false
                               << QStringList { u"pump"_s, u"pump"_s, u"pump"_s };
    QTest::newRow("pump first, then loop")
        << qint64(2900) << qint64(40) << true << false << QStringList { u"pump"_s, u"pump"_s, u"pump"_s };
}

void TickTest::waits()
{
    QFETCH(qint64, clock);
    QFETCH(qint64, pumpCost);
    QFETCH(bool, pumpFirst);
    QFETCH(bool, useSleep);
    QFETCH(QStringList, calls);

    FakeClock fake;
    fake.time = clock;
    fake.pumpCost = pumpCost;
    waitUntilTick(1000, 2000, pumpFirst, useSleep, fake.source());
    QCOMPARE(fake.calls, calls);
    // Every path must end at or past the deadline.
    QVERIFY(fake.time >= 3000);
}

void TickTest::systemClock()
{
    const qint64 first = tickCount();
    QVERIFY(first > 0);
    QVERIFY(tickCount() >= first);
    // A wait that is already due returns at once.
    waitUntilTick(first, 0, true, true);
}

QTEST_GUILESS_MAIN(TickTest)
#include "tick_test.moc"
