#include "web/requestengine.h"

#include "simulator/server.h"
#include "web/servicesetup.h"
#include "webservice/genres.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Web;

// What a test job saw on the engine's thread.
struct Seen
{
    QThread *thread = nullptr;
    int genres = 0;
};

class RequestEngineTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void jobRunsOffTheCallersThread();
    void oneJobAtATime();
    void stopWakesThePacingWait();
    void goneReceiverGetsNothing();

private:
    // The engine pointed at the simulator with the given spacing of its requests.
    void setUp(RequestEngine &engine, int minRequestInterval);
    // A job that asks for the Ichiba genres `requests` times and counts what came.
    static std::function<Seen(JobContext &)> genreJob(int requests);

    Simulator::Server m_server;
};

void RequestEngineTest::initTestCase()
{
    QVERIFY2(m_server.start(0), qPrintable(m_server.lastError()));
}

void RequestEngineTest::setUp(RequestEngine &engine, int minRequestInterval)
{
    const ServiceSetup service = ServiceSetup::demoAt(m_server.baseUrl());
    engine.setSetup({ service.endpoints, service.developerIds, minRequestInterval, {} });
}

std::function<Seen(JobContext &)> RequestEngineTest::genreJob(int requests)
{
    return [requests](JobContext &job) {
        Seen seen;
        seen.thread = QThread::currentThread();
        for (int i = 0; i < requests && !job.isCancelled(); ++i) {
            seen.genres += int(WebService::requestIchibaGenres(job.client(), 0, 0).size());
        }
        return seen;
    };
}

void RequestEngineTest::jobRunsOffTheCallersThread()
{
    RequestEngine engine;
    setUp(engine, 0);
    QSignalSpy busy(&engine, &RequestEngine::busyChanged);
    std::optional<Seen> seen;
    QThread *doneThread = nullptr;
    JobReport report;
    QVERIFY(engine.start<Seen>(this, genreJob(1), [&](Seen result, const JobReport &each) {
        seen = result;
        report = each;
        doneThread = QThread::currentThread();
    }));
    QVERIFY(engine.isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(seen.has_value(), 10000);
    QVERIFY(seen->thread != QThread::currentThread());
    QCOMPARE(doneThread, QThread::currentThread());
    QVERIFY(seen->genres > 0);
    QCOMPARE(report.apiStatus, u"Success"_s);
    QCOMPARE(report.failure, WebService::RequestFailure::None);
    QVERIFY(!report.cancelled);
    QVERIFY(!engine.isBusy());
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy[0].first().toBool(), true);
    QCOMPARE(busy[1].first().toBool(), false);
}

void RequestEngineTest::oneJobAtATime()
{
    RequestEngine engine;
    setUp(engine, 0);
    int done = 0;
    QVERIFY(engine.start<Seen>(this, genreJob(1), [&done](Seen, const JobReport &) { ++done; }));
    QVERIFY(!engine.start<Seen>(this, genreJob(1), [&done](Seen, const JobReport &) { done += 100; }));
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isBusy(), 10000);
    QCOMPARE(done, 1);
    // Once it has ended, the next one runs.
    QVERIFY(engine.start<Seen>(this, genreJob(1), [&done](Seen, const JobReport &) { ++done; }));
    QTRY_COMPARE_WITH_TIMEOUT(done, 2, 10000);
}

void RequestEngineTest::stopWakesThePacingWait()
{
    // The second request would wait a minute for its turn.
    RequestEngine engine;
    setUp(engine, 60000);
    m_server.clearRequestLog();
    std::optional<JobReport> report;
    QVERIFY(engine.start<Seen>(this, genreJob(2), [&report](Seen, const JobReport &each) { report = each; }));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestLog().size(), 1, 10000);
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    engine.stop();
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(report->cancelled);
    QCOMPARE(report->failureMessage(), u"中止しました"_s);
    QCOMPARE(m_server.requestLog().size(), 1);
}

void RequestEngineTest::goneReceiverGetsNothing()
{
    RequestEngine engine;
    setUp(engine, 0);
    bool called = false;
    auto *receiver = new QObject;
    QVERIFY(engine.start<Seen>(receiver, genreJob(1), [&called](Seen, const JobReport &) { called = true; }));
    delete receiver;
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isBusy(), 10000);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(RequestEngineTest)
#include "requestengine_test.moc"
