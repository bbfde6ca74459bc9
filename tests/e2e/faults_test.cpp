/*
 * Drives the client's request loop against faults that the local simulator injects, counting each
 * attempt in the simulator's request log. Each case sets a fault text, either a bare name or
 * "name:count", before it makes a request, and init clears the fault and the log so every count
 * starts at zero. requestLoop checks the outcome, the final status, the number of attempts and
 * that every retry repeats the same target, for both URL forms that urlOf builds. Two cases run a
 * reader and a paged search through the retries. timeLimit calls a fresh downloader directly, with
 * a delay fault added to the URL.
 */
#include "e2e_support.h"
#include "webservice/auction.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"

#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

// The request loop against the faults the service shows: retries, statuses that end a request at
// once, and the downloader's time limit.
class FaultsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void requestLoop_data();
    void requestLoop();
    void readersRetryToTheAnswer();
    void pagesRetryToTheAnswer();
    void timeLimit_data();
    void timeLimit();

private:
    // The "rest" form gives the ranking URL; any other text gives the marketplace genre URL.
    QString urlOf(const QString &form);

    // One simulator and client serve every case; init clears faults and the log.
    E2e::LocalService m_service;
};

void FaultsTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.server.lastError()));
}

void FaultsTest::init()
{
    m_service.reset();
}

QString FaultsTest::urlOf(const QString &form)
{
    // The REST form (the ranking) or the application form (the marketplace genres).
    if (form == u"rest") {
        ItemRankingQuery query;
        query.flags = SearchFlag::CarrierPc;
        return buildItemRankingUrl(*m_service.client, query);
    }
    return buildIchibaGenreUrl(*m_service.client, 0, 0);
}

void FaultsTest::requestLoop_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("status");

    // Three failures and then an answer give 4 attempts, all with the same target.
    QTest::newRow("server error 3 times, rest") << "servererror:3"
                                                << "rest" << true << 4 << "Success";
    // The application form reports a server error with HTTP 500 and "system_error", which is not the
    // REST status the loop retries: the request ends at once.
    QTest::newRow("server error, application") << "servererror:3"
                                               << "app" << false << 1 << "system_error";
    // 59 failures still end in success on the 60th attempt, and a fault that never stops ends at
    // 60 attempts with ServerError, so 60 is the limit of the loop for this client.
    QTest::newRow("server error 59 times") << "servererror:59"
                                           << "rest" << true << 60 << "Success";
    QTest::newRow("server error every time") << "servererror"
                                             << "rest" << false << 60 << "ServerError";
    // A body that is not XML is retried like a server error.
    QTest::newRow("not XML twice") << "malformed:2"
                                   << "app" << true << 3 << "Success";
    QTest::newRow("cut off once") << "truncated:1"
                                  << "rest" << true << 2 << "Success";
    QTest::newRow("empty body twice") << "empty:2"
                                      << "rest" << true << 3 << "Success";
    QTest::newRow("connection closed twice") << "close:2"
                                             << "app" << true << 3 << "Success";
    // Maintenance ends at once in both forms; only the status word differs.
    QTest::newRow("maintenance, rest") << "maintenance:1"
                                       << "rest" << false << 1 << "Maintenance";
    QTest::newRow("maintenance, application") << "maintenance:1"
                                              << "app" << false << 1 << "service_unavailable";
    QTest::newRow("too many requests, application") << "http429"
                                                    << "app" << false << 1 << "too_many_requests";
    // An HTTP 503 on the REST form ends after one attempt and is reported as AccessForbidden.
    QTest::newRow("unavailable, rest") << "http503"
                                       << "rest" << false << 1 << "AccessForbidden";
}

void FaultsTest::requestLoop()
{
    QFETCH(QString, fault);
    QFETCH(QString, form);
    QFETCH(bool, success);
    QFETCH(int, attempts);
    QFETCH(QString, status);

    m_service.setFault(fault);
    const QString url = urlOf(form);
    pugi::xml_document document;
    QCOMPARE(m_service.client->requestXml(url, document), success);
    QCOMPARE(m_service.client->apiStatus(), status);
    const QStringList log = m_service.server.requestLog();
    QCOMPARE(log.size(), attempts);
    for (const QString &target : log) {
        QCOMPARE(target, log.first()); // every attempt asks the same
    }
}

void FaultsTest::readersRetryToTheAnswer()
{
    // A reader over a service that fails each request twice still reads the answer.
    m_service.setFault(u"servererror:2"_s);
    QList<ItemRecord> items;
    runItemRanking(*m_service.client, 0, -1, -1, items);
    QVERIFY(!items.isEmpty());
    QCOMPARE(m_service.client->apiStatus(), u"Success"_s);
    // Two failures plus the answer give 3 requests.
    QCOMPARE(m_service.server.requestLog().size(), 3);
}

void FaultsTest::pagesRetryToTheAnswer()
{
    // A search run over a service that fails each request twice still reads every page.
    m_service.setFault(u"servererror:2"_s);
    AuctionQuery query;
    query.keyword = u"カメラ"_s;
    query.sortKey = u"standard"_s;
    QList<AuctionItem> items;
    // Pages 1 to 2 of 30 items each.
    const ResultRange range = runAuctionSearch(*m_service.client, query, 1, 2, items);
    QCOMPARE(items.size(), 60);
    QCOMPARE(range.last, 60);
    // 2 pages with 3 attempts each give 6 requests.
    QCOMPARE(m_service.server.requestLog().size(), 6);
}

void FaultsTest::timeLimit_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("limitSeconds");
    QTest::addColumn<bool>("answered");

    QTest::newRow("answer within the limit") << 200 << 5 << true;
    // The 2500 ms delay exceeds the 1 s limit, while the 200 ms delay above stays well inside 5 s.
    QTest::newRow("answer after the limit") << 2500 << 1 << false;
}

void FaultsTest::timeLimit()
{
    QFETCH(int, delayMs);
    QFETCH(int, limitSeconds);
    QFETCH(bool, answered);

    // The delay rides in the URL's _fault parameter, appended with '&' after the existing query,
    // so only this request is slowed.
    const QString url = urlOf(u"app"_s) + u"&_fault=delay:"_s + QString::number(delayMs);
    // A fresh downloader is called directly, so the time limit is tested without the client's
    // retry loop.
    Web::BlockingDownloader downloader;
    const QByteArray body = downloader.download(url, {}, limitSeconds);
    // An empty body is what the download returns when no answer came within the limit.
    QCOMPARE(!body.isEmpty(), answered);
    QVERIFY(!downloader.isBusy());
    if (answered) {
        QVERIFY(body.contains("genreId"));
    }
    // The instance is usable again at once.
    QVERIFY(!downloader.download(urlOf(u"app"_s), {}, 5).isEmpty());
}

QTEST_GUILESS_MAIN(FaultsTest)
#include "faults_test.moc"
