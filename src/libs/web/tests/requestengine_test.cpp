#include "web/requestengine.h"

#include "simulator/server.h"
#include "web/servicesetup.h"
#include "webservice/genres.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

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
    void setupChangesBetweenJobs();
    void userJobGoesFirst_data();
    void userJobGoesFirst();
    void progressOfTheUsersJobOnly_data();
    void progressOfTheUsersJobOnly();
    void lampOfTheUsersAndPanelJobs_data();
    void lampOfTheUsersAndPanelJobs();
    void unreadAnswersReachTheWindow();
    void destroyedDuringAJob_data();
    void destroyedDuringAJob();

private:
    // The engine pointed at the simulator with the given spacing of its requests.
    void setUp(RequestEngine &engine, int minRequestInterval);
    // A job that asks for the Ichiba genres (of the genre) `requests` times and counts what came.
    static std::function<Seen(JobContext &)> genreJob(int requests, qint32 genreId = 0);
    // The genre IDs of the requests in the log, in the order the simulator saw them.
    static QStringList requestedGenres(const Simulator::Server &server);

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

std::function<Seen(JobContext &)> RequestEngineTest::genreJob(int requests, qint32 genreId)
{
    return [requests, genreId](JobContext &job) {
        Seen seen;
        seen.thread = QThread::currentThread();
        for (int i = 0; i < requests && !job.isCancelled(); ++i) {
            seen.genres += int(WebService::requestIchibaGenres(job.client(), genreId, 0).size());
        }
        return seen;
    };
}

QStringList RequestEngineTest::requestedGenres(const Simulator::Server &server)
{
    QStringList genres;
    for (const QString &target : server.requestLog()) {
        genres.append(QUrlQuery(QUrl(target).query()).queryItemValue(u"genreId"_s));
    }
    return genres;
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

// Where the requests go, which IDs and which site they carry: changed while a job of two requests runs, the
// job sends both with what it started with, and the next job sends the new ones.
void RequestEngineTest::setupChangesBetweenJobs()
{
    Simulator::Server other;
    QVERIFY2(other.start(0), qPrintable(other.lastError()));
    m_server.clearRequestLog();
    // Without the applied site the simulator answers 403.
    m_server.setRequiredSite(u"https://applied.example"_s);
    const auto setupOf = [](const Simulator::Server &server, const QString &id, const QString &site) {
        ServiceSetup service = ServiceSetup::demoAt(server.baseUrl());
        service.endpoints.allowedSite = site;
        return EngineSetup { service.endpoints, { id }, 500, {} };
    };
    RequestEngine engine;
    engine.setSetup(setupOf(m_server, u"applied-id"_s, u"https://applied.example/app"_s));
    std::optional<JobReport> first;
    std::optional<Seen> firstSeen;
    QVERIFY(engine.start<Seen>(this, genreJob(2), [&](Seen seen, const JobReport &report) {
        firstSeen = seen;
        first = report;
    }));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestLog().size(), 1, 10000);
    engine.setSetup(setupOf(other, u"new-id"_s, u"https://other.example"_s));
    QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 10000);
    m_server.setRequiredSite({});
    QCOMPARE(first->failure, WebService::RequestFailure::None);
    QCOMPARE(first->apiStatus, u"Success"_s);
    const QStringList sent = m_server.requestLog();
    QCOMPARE(sent.size(), 2);
    for (const QString &target : sent) {
        QCOMPARE(QUrlQuery(QUrl(target).query()).queryItemValue(u"applicationId"_s), u"applied-id"_s);
    }
    QVERIFY(other.requestLog().isEmpty());

    std::optional<JobReport> next;
    QVERIFY(engine.start<Seen>(this, genreJob(1), [&next](Seen, const JobReport &report) { next = report; }));
    QTRY_VERIFY_WITH_TIMEOUT(next.has_value(), 10000);
    QCOMPARE(next->apiStatus, u"Success"_s);
    QCOMPARE(m_server.requestLog().size(), 2);
    QCOMPARE(other.requestLog().size(), 1);
    QCOMPARE(QUrlQuery(QUrl(other.requestLog().constFirst()).query()).queryItemValue(u"applicationId"_s), u"new-id"_s);
}

void RequestEngineTest::userJobGoesFirst_data()
{
    QTest::addColumn<JobKind>("kind");
    QTest::newRow("during a panel request") << JobKind::Panel;
    QTest::newRow("during a background job") << JobKind::Background;
}

// A job of the user's stops a running panel or background job: the user's request is the next one the
// simulator sees. A panel job that gave way ends without a message; a background job runs again afterwards.
void RequestEngineTest::userJobGoesFirst()
{
    QFETCH(JobKind, kind);
    RequestEngine engine;
    setUp(engine, 0);
    m_server.clearRequestLog();
    // Every answer comes late, so the other job is inside its download when the user's comes.
    m_server.setFault(*Simulator::Fault::parse(u"delay:700"));
    QSignalSpy busy(&engine, &RequestEngine::busyChanged);
    std::optional<Seen> otherSeen;
    std::optional<JobReport> otherReport;
    QVERIFY(engine.start<Seen>(
        this, genreJob(2, 100371),
        [&](Seen seen, const JobReport &report) {
            otherSeen = seen;
            otherReport = report;
        },
        kind));
    QVERIFY(!engine.isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestLog().size(), 1, 10000);

    std::optional<Seen> userSeen;
    std::optional<JobReport> userReport;
    QVERIFY(engine.start<Seen>(this, genreJob(1, 0), [&](Seen seen, const JobReport &report) {
        userSeen = seen;
        userReport = report;
    }));
    QVERIFY(engine.isBusy());
    // Another of the user's waits for this one to end.
    QVERIFY(!engine.start<Seen>(this, genreJob(1), [](Seen, const JobReport &) {}));
    QTRY_VERIFY_WITH_TIMEOUT(userSeen.has_value(), 10000);
    QCOMPARE(userReport->failure, WebService::RequestFailure::None);
    QVERIFY(userSeen->genres > 0);
    QCOMPARE(requestedGenres(m_server).mid(0, 2), QStringList({ u"100371"_s, u"0"_s }));

    if (kind == JobKind::Panel) {
        QTRY_VERIFY_WITH_TIMEOUT(otherReport.has_value(), 10000);
        QVERIFY(otherReport->preempted);
        QVERIFY(!otherReport->cancelled);
        QCOMPARE(otherReport->failureMessage(), QString());
        QVERIFY(!engine.hasJobs());
        QCOMPARE(m_server.requestLog().size(), 2);
    } else {
        QVERIFY(!otherReport.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(otherReport.has_value(), 15000);
        QVERIFY(!otherReport->preempted);
        QCOMPARE(otherReport->failure, WebService::RequestFailure::None);
        QVERIFY(otherSeen->genres > 0);
        // From its start again: both of its requests after the user's.
        QCOMPARE(requestedGenres(m_server), QStringList({ u"100371"_s, u"0"_s, u"100371"_s, u"100371"_s }));
    }
    m_server.setFault({});
    // Only the user's job was shown as running.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy[0].first().toBool(), true);
    QCOMPARE(busy[1].first().toBool(), false);
}

void RequestEngineTest::progressOfTheUsersJobOnly_data()
{
    QTest::addColumn<JobKind>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("the user's") << JobKind::User << true;
    QTest::newRow("panel") << JobKind::Panel << false;
    QTest::newRow("background") << JobKind::Background << false;
}

// The pages and lines of the user's job reach the window in order; the other jobs' go nowhere.
void RequestEngineTest::progressOfTheUsersJobOnly()
{
    QFETCH(JobKind, kind);
    QFETCH(bool, shown);
    RequestEngine engine;
    setUp(engine, 0);
    QStringList seen;
    connect(&engine, &RequestEngine::progressStarted, this,
        [&seen](int maximum) { seen.append(u"start "_s + QString::number(maximum)); });
    connect(&engine, &RequestEngine::progressChanged, this,
        [&seen](int value) { seen.append(u"value "_s + QString::number(value)); });
    connect(&engine, &RequestEngine::progressFinished, this, [&seen] { seen.append(u"finish"_s); });
    connect(&engine, &RequestEngine::lineReported, this, [&seen](const QString &line) { seen.append(line); });
    bool done = false;
    QVERIFY(engine.start<int>(
        this,
        [](JobContext &job) {
            job.progress()->start(3);
            for (int page = 1; page <= 3; ++page) {
                WebService::requestIchibaGenres(job.client(), 0, 0);
                job.progress()->setValue(page);
            }
            job.reportLine(u"line"_s);
            job.progress()->finish();
            return 0;
        },
        [&done](int, const JobReport &) { done = true; }, kind));
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    const QStringList expected = shown
        ? QStringList { u"start 3"_s, u"value 1"_s, u"value 2"_s, u"value 3"_s, u"line"_s, u"finish"_s }
        : QStringList();
    QCOMPARE(seen, expected);
}

void RequestEngineTest::lampOfTheUsersAndPanelJobs_data()
{
    QTest::addColumn<JobKind>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("the user's") << JobKind::User << true;
    QTest::newRow("panel") << JobKind::Panel << true;
    QTest::newRow("background") << JobKind::Background << false;
}

// The window's lamp is lit while a job of the user's or of a panel runs, and out again before its done() runs.
void RequestEngineTest::lampOfTheUsersAndPanelJobs()
{
    QFETCH(JobKind, kind);
    QFETCH(bool, shown);
    RequestEngine engine;
    setUp(engine, 0);
    QStringList seen;
    connect(&engine, &RequestEngine::requestingChanged, this,
        [&seen](bool requesting) { seen.append(requesting ? u"on"_s : u"off"_s); });
    bool done = false;
    QVERIFY(engine.start<int>(
        this,
        [](JobContext &job) {
            WebService::requestIchibaGenres(job.client(), 0, 0);
            return 0;
        },
        [&done, &seen](int, const JobReport &) {
            seen.append(u"done"_s);
            done = true;
        },
        kind));
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    const QStringList expected = shown ? QStringList { u"on"_s, u"off"_s, u"done"_s } : QStringList { u"done"_s };
    QCOMPARE(seen, expected);
}

// A reader's failure on the engine's thread reaches the window's thread as a signal; nothing is shown there.
void RequestEngineTest::unreadAnswersReachTheWindow()
{
    RequestEngine engine;
    setUp(engine, 0);
    QSignalSpy failed(&engine, &RequestEngine::answerReadFailed);
    QThread *signalThread = nullptr;
    connect(&engine, &RequestEngine::answerReadFailed, this,
        [&signalThread](const QString &) { signalThread = QThread::currentThread(); });
    bool done = false;
    QVERIFY(engine.start<int>(
        this,
        [](JobContext &job) {
            job.client().readFailed(u"GenreSearch", u"genreLevel"_s);
            return 0;
        },
        [&done](int, const JobReport &) { done = true; }, JobKind::Background));
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    QCOMPARE(failed.first().first().toString(), u"GenreSearch: genreLevel"_s);
    QCOMPARE(signalThread, QThread::currentThread());
}

void RequestEngineTest::destroyedDuringAJob_data()
{
    QTest::addColumn<bool>("inDownload"); // else in the pacing wait before the second request
    QTest::newRow("in the pacing wait") << false;
    QTest::newRow("in a download") << true;
}

// Closing the engine during a job ends the job at once (its download aborted or its wait woken) and tells
// nobody; the waiting jobs never run.
void RequestEngineTest::destroyedDuringAJob()
{
    QFETCH(bool, inDownload);
    auto engine = std::make_unique<RequestEngine>();
    setUp(*engine, inDownload ? 0 : 60000);
    m_server.clearRequestLog();
    if (inDownload) {
        m_server.setFault(*Simulator::Fault::parse(u"delay:60000"));
    }
    int told = 0;
    QVERIFY(engine->start<Seen>(this, genreJob(2), [&told](Seen, const JobReport &) { ++told; }));
    QVERIFY(engine->start<Seen>(
        this, genreJob(1), [&told](Seen, const JobReport &) { ++told; }, JobKind::Panel));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestLog().size(), 1, 10000);
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    engine.reset();
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    m_server.setFault({});
    QTest::qWait(100);
    QCOMPARE(told, 0);
    QCOMPARE(m_server.requestLog().size(), 1);
}

QTEST_GUILESS_MAIN(RequestEngineTest)
#include "requestengine_test.moc"
