/*
 * Tests DownloadPool against the program's simulator. The simulator holds back its picture pages
 * by a picture delay that init() sets to a minute, and each test drops the delay to zero when it
 * wants the answers. While answers are held, a test can count requests in flight, free slots and
 * ids, then release them and check which ids the finished signal reports and which files were
 * written. The large-picture page serves 300 KiB, so the pool's size limit can be tripped.
 */
#include "web/downloadpool.h"

#include "simulator/server.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Web;

namespace {

// Requests whose target contains the text among those the simulator received.
int requestsFor(const Simulator::Server &server, const QString &part)
{
    // Counts by substring, so "/img/pool/" matches every pool picture, while a full URL matches
    // only requests sent in proxy form.
    int count = 0;
    for (const QString &target : server.requestLog()) {
        count += target.contains(part) ? 1 : 0;
    }
    return count;
}

// The ids the spy saw, in the order they were reported.
QList<quint64> reportedIds(const QSignalSpy &spy)
{
    QList<quint64> ids;
    for (const QList<QVariant> &arguments : spy) {
        // The first argument of finished is the request id.
        ids.append(arguments.at(0).value<quint64>());
    }
    return ids;
}

} // namespace

class DownloadPoolTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void slotsBoundTheRequestsInFlight_data();
    void slotsBoundTheRequestsInFlight();
    void cancelledRequestsReportNothing_data();
    void cancelledRequestsReportNothing();
    void proxyReachesEverySlot();
    void picturesOverTheLimitAreNotKept();

private:
    // The address of a test picture; its answer is held back by the picture delay.
    QString pictureUrl(int number) const
    {
        return m_server.baseUrl() + u"/img/pool/"_s + QString::number(number) + u".png"_s;
    }

    Simulator::Server m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DownloadPoolTest::initTestCase()
{
    // Each pool picture's body names its own path, such as "picture /img/pool/3.png", so a file's
    // content shows which request wrote it.
    m_server.addPage(u"/img/pool/"_s, [](const Simulator::Request &request) {
        Simulator::Response response;
        response.contentType = "image/png";
        response.body = "picture " + request.path.toUtf8();
        return response;
    });
    // 300 KiB, above the 200 KiB limit that picturesOverTheLimitAreNotKept sets.
    m_server.addPage(u"/img/large/"_s, [](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/jpeg";
        response.body = QByteArray(300 * 1024, 'p');
        return response;
    });
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

void DownloadPoolTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The server lives for the whole test case, so its log is cleared before every test.
    m_server.clearRequestLog();
    // Long enough that nothing is answered before the test lets the pictures go.
    m_server.setPictureDelay(60000);
}

void DownloadPoolTest::cleanup()
{
    // Dropping the delay after each test keeps a held answer from carrying into the next test.
    m_server.setPictureDelay(0);
    m_dir.reset();
}

void DownloadPoolTest::slotsBoundTheRequestsInFlight_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::newRow("one slot") << 1;
    QTest::newRow("three slots") << 3;
    QTest::newRow("six slots") << 6;
}

void DownloadPoolTest::slotsBoundTheRequestsInFlight()
{
    QFETCH(int, slotCount);
    DownloadPool pool(slotCount);
    QSignalSpy spy(&pool, &DownloadPool::finished);
    QCOMPARE(pool.slotCount(), slotCount);

    QList<quint64> ids;
    for (int i = 0; i < slotCount; ++i) {
        QVERIFY(pool.hasFreeSlot());
        const quint64 id = pool.start(pictureUrl(i), m_dir->filePath(QString::number(i)));
        // Zero is the refusal value, so every accepted start must return a non-zero id not seen
        // before.
        QVERIFY(id != 0);
        QVERIFY(!ids.contains(id));
        ids.append(id);
    }
    // Every slot is taken: one more is refused and nothing more is sent.
    QVERIFY(!pool.hasFreeSlot());
    QCOMPARE(pool.start(pictureUrl(99)), quint64(0));
    QCOMPARE(pool.runningCount(), slotCount);
    // Waits until the slot count of requests has reached the server; the later check for 99.png
    // shows the refused start sent nothing.
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(m_server, u"/img/pool/"_s), slotCount, 10000);
    QVERIFY(spy.isEmpty());

    // Let the pictures go: each request reports once, by its id, with its own file written.
    m_server.setPictureDelay(0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), slotCount, 10000);
    QList<quint64> reported = reportedIds(spy);
    // Answers may arrive in any order, so the reported ids are sorted; the comparison passes only
    // if start() handed out ascending ids.
    std::sort(reported.begin(), reported.end());
    QCOMPARE(reported, ids);
    for (const QList<QVariant> &arguments : std::as_const(spy)) {
        QVERIFY(arguments.at(1).value<WebService::FetchResult>().answered());
    }
    for (int i = 0; i < slotCount; ++i) {
        QFile file(m_dir->filePath(QString::number(i)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "picture /img/pool/" + QByteArray::number(i) + ".png");
    }
    QCOMPARE(requestsFor(m_server, u"/img/pool/99.png"_s), 0);
    QCOMPARE(pool.runningCount(), 0);

    // The slots take new requests, with new ids.
    const quint64 next = pool.start(pictureUrl(7));
    QVERIFY(next != 0);
    QVERIFY(!ids.contains(next));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), slotCount + 1, 10000);
}

void DownloadPoolTest::cancelledRequestsReportNothing_data()
{
    QTest::addColumn<QList<int>>("cancelled"); // positions among the three started requests; -1: cancelAll()
    QTest::addColumn<QList<int>>("reporting");
    QTest::newRow("none") << QList<int> {} << QList<int> { 0, 1, 2 };
    QTest::newRow("the middle one") << QList<int> { 1 } << QList<int> { 0, 2 };
    // Cancelling the same id twice leaves the other two reporting, so a repeated cancel does
    // nothing more.
    QTest::newRow("twice the same") << QList<int> { 0, 0 } << QList<int> { 1, 2 };
    QTest::newRow("all") << QList<int> { -1 } << QList<int> {};
}

void DownloadPoolTest::cancelledRequestsReportNothing()
{
    QFETCH(QList<int>, cancelled);
    QFETCH(QList<int>, reporting);
    DownloadPool pool(3);
    QSignalSpy spy(&pool, &DownloadPool::finished);
    QList<quint64> ids;
    for (int i = 0; i < 3; ++i) {
        ids.append(pool.start(pictureUrl(i)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(m_server, u"/img/pool/"_s), 3, 10000);
    for (const int position : std::as_const(cancelled)) {
        if (position < 0) {
            pool.cancelAll();
        } else {
            pool.cancel(ids.at(position));
        }
    }
    pool.cancel(0); // no request has id 0
    // Cancelled requests leave the running count at once, before any answer is released.
    QCOMPARE(pool.runningCount(), int(reporting.size()));

    // A request started after the others and answered last shows that everything has come that would come.
    m_server.setPictureDelay(0);
    QList<quint64> expected;
    for (const int position : std::as_const(reporting)) {
        expected.append(ids.at(position));
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), int(reporting.size()), 10000);
    // This last request's report comes after any late report from a cancelled request would, so
    // the count check cannot end early.
    const quint64 last = pool.start(pictureUrl(10));
    QVERIFY(last != 0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), int(reporting.size()) + 1, 10000);
    QCOMPARE(reportedIds(spy).last(), last);
    // Only the reports before the last request are compared with the expected ids, sorted because
    // their order is not fixed.
    QList<quint64> reported = reportedIds(spy).mid(0, reporting.size());
    std::sort(reported.begin(), reported.end());
    QCOMPARE(reported, expected);
}

void DownloadPoolTest::proxyReachesEverySlot()
{
    // The simulator stands in for the proxy: requests through it arrive in proxy form.
    DownloadPool pool(3);
    // The spaces around the text are trimmed, as the next comparison shows.
    pool.setProxy(u" 127.0.0.1:"_s + QString::number(m_server.port()) + u' ');
    QCOMPARE(pool.proxy(), u"127.0.0.1:"_s + QString::number(m_server.port()));
    QSignalSpy spy(&pool, &DownloadPool::finished);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pool.start(u"http://pictures.tomobrowse.test/img/pool/"_s + QString::number(i) + u".png"_s) != 0);
    }
    QVERIFY(!pool.hasFreeSlot()); // one request in each slot
    m_server.setPictureDelay(0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 10000);
    // Counting the full URL shows that every slot sent its request through the proxy.
    QCOMPARE(requestsFor(m_server, u"http://pictures.tomobrowse.test/img/pool/"_s), 3);

    // The loopback service is still reached directly from every slot.
    m_server.clearRequestLog();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pool.start(pictureUrl(i)) != 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 6, 10000);
    QCOMPARE(requestsFor(m_server, u"/img/pool/"_s), 3);
    // Every loopback target is a bare path and none is a full URL, so no slot used the proxy for
    // the loopback service.
    for (const QString &target : m_server.requestLog()) {
        QVERIFY2(target.startsWith(u"/img/pool/"), qPrintable(target));
    }

    // An unusable proxy text fails the other hosts in every slot, and never falls back to a direct connection.
    pool.setProxy(u"127.0.0.1:port"_s);
    m_server.clearRequestLog();
    spy.clear();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pool.start(u"http://pictures.tomobrowse.test/img/pool/"_s + QString::number(i) + u".png"_s) != 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 10000);
    for (const QList<QVariant> &arguments : std::as_const(spy)) {
        // Each slot reports ProxyFailed and the server sees no request at all, so nothing went out
        // directly.
        QCOMPARE(arguments.at(1).value<WebService::FetchResult>().outcome, WebService::FetchOutcome::ProxyFailed);
    }
    QVERIFY(m_server.requestLog().isEmpty());
}

void DownloadPoolTest::picturesOverTheLimitAreNotKept()
{
    m_server.setPictureDelay(0);
    DownloadPool pool(2);
    // With a 200 KiB limit the 300 KiB large picture ends as TooLarge, while the small one passes.
    pool.setMaxBodyBytes(200 * 1024);
    QSignalSpy spy(&pool, &DownloadPool::finished);
    const QString large = m_dir->filePath(u"large.jpg"_s);
    const QString small = m_dir->filePath(u"small.png"_s);
    const quint64 largeId = pool.start(m_server.baseUrl() + u"/img/large/1.jpg"_s, large);
    const quint64 smallId = pool.start(pictureUrl(1), small);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);

    for (const QList<QVariant> &arguments : std::as_const(spy)) {
        const auto result = arguments.at(1).value<WebService::FetchResult>();
        if (arguments.at(0).value<quint64>() == largeId) {
            QCOMPARE(result.outcome, WebService::FetchOutcome::TooLarge);
        } else {
            QCOMPARE(arguments.at(0).value<quint64>(), smallId);
            QVERIFY(result.answered());
        }
    }
    // The oversized picture leaves no file, and the small one is written.
    QVERIFY(!QFile::exists(large));
    QVERIFY(QFile::exists(small));
}

QTEST_GUILESS_MAIN(DownloadPoolTest)
#include "downloadpool_test.moc"
