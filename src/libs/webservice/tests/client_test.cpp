/*
 * Tests the web service Client with fake transports and a fake clock, so no real network or real
 * time is used. FakeTransport hands out canned answer bodies and records the URL, time limit and
 * fake tick of each fetch. ScriptedTransport hands out whole FetchResults, which can be network
 * failures. FakeClock gives the Client a TickSource whose sleep moves its own time forward. The
 * tests cover developer ID rotation in URL prefixes, code encoding, retry counts for each kind of
 * answer or failure, spacing between requests, cancellation, status and page info parsing, page
 * runs, and masking of the ID in the log.
 */
#include "webservice/client.h"

#include "shell/logging.h"

#include <QSignalSpy>
#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// Builds a REST-style answer whose header carries the given Status and StatusMsg around an empty
// Body; requestXml reports these two texts as apiStatus() and apiStatusMessage().
QByteArray restAnswer(const char *status, const char *message = "")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\">"
                      "<header:Header><Args/><Status>")
        + status + "</Status><StatusMsg>" + message + "</StatusMsg></header:Header><Body/></Response>";
}

// Hands out canned answers in order (the last one again when they run out) and records the calls.
class FakeTransport final : public Transport
{
public:
    // Records the call before it answers, so failed attempts are counted too. The tick is read
    // through clock, which must point at a live value before the first fetch.
    FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &) override
    {
        urls.append(url);
        limits.append(timeLimitSeconds);
        fetchTicks.append(*clock);
        // With no answers left to give, a default FetchResult is returned.
        if (answers.isEmpty()) {
            return {};
        }
        // Pops answers while more than one remains and then repeats the last one, so a one-element
        // list answers every attempt alike, as in the "60 server errors" row.
        return answers.size() > 1 ? answers.takeFirst() : answers.first();
    }

    QList<QByteArray> answers;
    QStringList urls;
    QList<int> limits;
    QList<qint64> fetchTicks;
    // Pointed at FakeClock::now, so fetchTicks holds the fake time of each fetch.
    qint64 *clock = nullptr;
};

// Fake time in milliseconds, starting at 1000; it moves only when a test adds to now or the client
// sleeps.
struct FakeClock
{
    qint64 now = 1000;
    int pumps = 0;
    QList<qint64> sleeps;

    // The lambdas capture this, so the FakeClock must outlive any Client holding the returned
    // TickSource. pumpEvents only counts calls; sleep logs the wait and advances now by it, so the
    // time between fetches is exactly the sum of the waits.
    Util::TickSource source()
    {
        Util::TickSource ticks;
        ticks.now = [this] { return now; };
        ticks.pumpEvents = [this] { ++pumps; };
        ticks.sleep = [this](qint64 ms) {
            sleeps.append(ms);
            now += ms;
        };
        return ticks;
    }
};

// Hands out scripted results in order (the last one again when they run out).
class ScriptedTransport final : public Transport
{
public:
    FetchResult fetch(const QString &, int, const Headers &) override
    {
        ++attempts;
        // value(0) yields a default FetchResult when the script is empty; otherwise it behaves
        // like FakeTransport's answers.
        return script.size() > 1 ? script.takeFirst() : script.value(0);
    }

    QList<FetchResult> script;
    int attempts = 0;
};

class FlagCancellation final : public Cancellation
{
public:
    bool isCancelled() const override { return cancelled; }
    bool cancelled = false;
};

// The text is fixed because the tests only look at the outcome.
FetchResult failed(FetchOutcome outcome)
{
    return FetchResult::failure(outcome, u"test"_s);
}

} // namespace

class ClientTest final : public QObject
{
    Q_OBJECT

private slots:
    void restPrefixRotatesIds_data();
    void restPrefixRotatesIds();
    void applicationPrefix();
    void codesCannotAddParameters_data();
    void codesCannotAddParameters();
    void retries_data();
    void retries();
    void requestsAreSpaced();
    void unansweredRequests_data();
    void unansweredRequests();
    void cancellationEndsTheRequest();
    void status_data();
    void status();
    void pageInfo_data();
    void pageInfo();
    void runPagesStopsAtEmptyPage();
    void developerIdIsMaskedInTheLog();
};

// Each row gives the IDs set and the ID expected in each of three prefixes in a row: a single ID
// repeats, and two IDs alternate a, b, a.
void ClientTest::restPrefixRotatesIds_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("used");
    QTest::newRow("one id") << QStringList { u"a"_s } << QStringList { u"a"_s, u"a"_s, u"a"_s };
    QTest::newRow("in turn") << QStringList { u"a"_s, u"b"_s } << QStringList { u"a"_s, u"b"_s, u"a"_s };
}

void ClientTest::restPrefixRotatesIds()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, used);
    // No transport is given because only URL building is exercised.
    Client client(nullptr, Endpoints::local(u"http://127.0.0.1:9"_s));
    client.setDeveloperIds(ids);
    for (const QString &id : used) {
        QCOMPARE(client.buildRestPrefix(u"2.0"),
            u"http://127.0.0.1:9/rws/2.0/rest?developerId="_s + id
                + u"&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_s);
    }
}

// With the default endpoints, the application form puts service and version in the path, takes the
// first ID as applicationId and asks for XML.
void ClientTest::applicationPrefix()
{
    Client client(nullptr);
    client.setDeveloperIds({ u"first"_s, u"second"_s });
    client.buildRestPrefix(u"3.0"); // the rotation does not touch the application form
    QCOMPARE(client.buildApplicationPrefix(u"IchibaItem", u"20120723"),
        u"https://app.rakuten.co.jp/services/api/IchibaItem/Search/20120723?applicationId=first"
        "&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml"_s);
}

// Codes are percent-encoded, so &, =, / and : cannot open a new query parameter or path segment.
// Letters, digits and '-' stay as they are, and a non-ASCII character becomes its UTF-8 bytes,
// here three %XX groups.
void ClientTest::codesCannotAddParameters_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain shop code") << u"kyowa-genki"_s << u"kyowa-genki"_s;
    QTest::newRow("item code") << u"book:17798676"_s << u"book%3A17798676"_s;
    QTest::newRow("injection") << u"x&genreId=1"_s << u"x%26genreId%3D1"_s;
    QTest::newRow("japanese") << u"楽"_s << u"%E6%A5%BD"_s;
    QTest::newRow("area path") << u"japan/tokyo"_s << u"japan%2Ftokyo"_s;
}

void ClientTest::codesCannotAddParameters()
{
    QFETCH(QString, code);
    QFETCH(QString, encoded);
    QCOMPARE(encodeCode(code), encoded);
}

// attempts is the number of fetches made. ServerError answers and unreadable ones are retried
// until 60 fetches have been made, while NotFound and Maintenance end after the first fetch.
void ClientTest::retries_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("status");

    // Fifty-nine errors followed by a success: the 60th fetch succeeds, so the limit of 60
    // includes the last try.
    QList<QByteArray> serverErrors59(59, restAnswer("ServerError"));
    serverErrors59.append(restAnswer("Success"));
    QTest::newRow("59 server errors then success") << serverErrors59 << true << 60 << u"Success"_s;
    // The one answer repeats, so all 60 fetches fail and the status stays ServerError.
    QTest::newRow("60 server errors") << QList<QByteArray> { restAnswer("ServerError") } << false << 60
                                      << u"ServerError"_s;
    QTest::newRow("not found ends at once")
        << QList<QByteArray> { restAnswer("NotFound") } << false << 1 << u"NotFound"_s;
    QTest::newRow("maintenance ends at once")
        << QList<QByteArray> { restAnswer("Maintenance", "M") } << false << 1 << u"Maintenance"_s;
    // A broken document and an empty body each cost one attempt before the third fetch succeeds.
    QTest::newRow("malformed then success") << QList<QByteArray> { QByteArray("<Response><broken"), QByteArray(),
        restAnswer("Success") } << true << 3 << u"Success"_s;
}

void ClientTest::retries()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(bool, result);
    QFETCH(int, attempts);
    QFETCH(QString, status);

    FakeClock clock;
    FakeTransport transport;
    transport.clock = &clock.now;
    transport.answers = answers;
    Client client(&transport, {}, clock.source());
    // The spy proves the client emits no lamp change at all, not merely that the lamp ends off.
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);

    pugi::xml_document document;
    QCOMPARE(client.requestXml(u"http://host/x"_s, document), result);
    QCOMPARE(transport.urls.size(), attempts);
    QCOMPARE(client.apiStatus(), status);
    // The lamp is the window's: the client never switches it.
    QVERIFY(!Shell::StatusModel::instance()->busy());
    QCOMPARE(lamp.count(), 0);
    // The first fetch gets a 30-second time limit; every pair of fetches, retries included, lies
    // at least 2000 ms apart on the fake clock.
    QCOMPARE(transport.limits.value(0), 30);
    for (qsizetype i = 1; i < transport.fetchTicks.size(); ++i) {
        QVERIFY(transport.fetchTicks[i] - transport.fetchTicks[i - 1] >= 2000);
    }
}

// Requests are spaced 2000 ms apart, counted from the previous fetch. The first fetch is at tick
// 1000 with no wait.
void ClientTest::requestsAreSpaced()
{
    FakeClock clock;
    FakeTransport transport;
    transport.clock = &clock.now;
    transport.answers = { restAnswer("Success") };
    Client client(&transport, {}, clock.source());

    pugi::xml_document document;
    QVERIFY(client.requestXml(u"http://host/1"_s, document));
    QVERIFY(clock.sleeps.isEmpty()); // the first request does not wait
    // Now at 1500, only 500 of the 2000 ms have passed, so the client sleeps the remaining 1500
    // and fetches at 3000.
    clock.now += 500;
    QVERIFY(client.requestXml(u"http://host/2"_s, document));
    QCOMPARE(clock.sleeps, QList<qint64> { 1500 });
    QCOMPARE(transport.fetchTicks[1] - transport.fetchTicks[0], 2000);
    QCOMPARE(clock.pumps, 1); // events run once before the wait
    // At 8000, 5000 ms have passed since the fetch at 3000, so there is no sleep.
    clock.now += 5000;
    QVERIFY(client.requestXml(u"http://host/3"_s, document));
    QCOMPARE(clock.sleeps.size(), 1); // already due
}

// failure is the client's lastFailure() after requestXml. Network failures stop at three of their
// own, while service errors and unreadable answers run to 60 fetches.
void ClientTest::unansweredRequests_data()
{
    QTest::addColumn<QList<FetchResult>>("script");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<RequestFailure>("failure");

    const FetchResult success = restAnswer("Success");
    const FetchResult serverError = restAnswer("ServerError");
    const FetchResult unreadable = QByteArray("<unclosed");
    // A time-out is tried three times in all and then reported as TimedOut.
    QTest::newRow("time-outs") << QList<FetchResult> { failed(FetchOutcome::TimedOut) } << false << 3
                               << RequestFailure::TimedOut;
    QTest::newRow("refused, then an answer")
        << QList<FetchResult> { failed(FetchOutcome::ConnectionRefused), success } << true << 2 << RequestFailure::None;
    // Unreadable answers between proxy failures do not reset the count: the third proxy failure
    // ends the request at the fifth fetch, and the final success is never reached.
    QTest::newRow("proxy failures between unreadable answers")
        << QList<FetchResult> { failed(FetchOutcome::ProxyFailed), unreadable, failed(FetchOutcome::ProxyFailed),
               unreadable, failed(FetchOutcome::ProxyFailed), success }
        << false << 5 << RequestFailure::ProxyFailed;
    QTest::newRow("unknown host") << QList<FetchResult> { failed(FetchOutcome::HostNotFound) } << false << 3
                                  << RequestFailure::HostNotFound;
    // After one time-out, the server errors still stop at 60 fetches in all, and the last kind of
    // failure is the one reported.
    QTest::newRow("one time-out, then server errors") << QList<FetchResult> { failed(FetchOutcome::TimedOut),
        serverError } << false << 60 << RequestFailure::ServerErrors;
    QTest::newRow("unreadable answers") << QList<FetchResult> { unreadable } << false << 60
                                        << RequestFailure::Unreadable;
    // A cancelled download is not retried, even though a success would follow.
    QTest::newRow("a cancelled download")
        << QList<FetchResult> { failed(FetchOutcome::Cancelled), success } << false << 1 << RequestFailure::Cancelled;
    // A status that the service reports itself is not a request failure.
    QTest::newRow("a status of the service")
        << QList<FetchResult> { restAnswer("NotFound") } << false << 1 << RequestFailure::None;
}

void ClientTest::unansweredRequests()
{
    QFETCH(QList<FetchResult>, script);
    QFETCH(bool, result);
    QFETCH(int, attempts);
    QFETCH(RequestFailure, failure);

    FakeClock clock;
    ScriptedTransport transport;
    transport.script = script;
    Client client(&transport, {}, clock.source());
    pugi::xml_document document;
    QCOMPARE(client.requestXml(u"http://host/x"_s, document), result);
    QCOMPARE(transport.attempts, attempts);
    QCOMPARE(client.lastFailure(), failure);
    QVERIFY(!Shell::StatusModel::instance()->busy());
    // Every failure but the service's own statuses has a text of its own.
    const QString message = requestFailureMessage(failure);
    QCOMPARE(message.isEmpty(), failure == RequestFailure::None || failure == RequestFailure::ServerErrors);
}

// The first fetch answers ServerError, so the client waits before retrying; the flag is raised
// during that wait and the second fetch never happens.
void ClientTest::cancellationEndsTheRequest()
{
    FakeClock clock;
    ScriptedTransport transport;
    transport.script = { restAnswer("ServerError") };
    FlagCancellation cancellation;
    Util::TickSource ticks = clock.source();
    // The stop comes while the client waits for its next turn (the first wait only).
    int waits = 0;
    ticks.sleep = [&clock, &cancellation, &waits](qint64 ms) {
        // The first call advances only half the asked wait and later calls the full wait. waits is
        // 1 after the first call, so the flag is raised there and then stays raised.
        clock.now += waits++ == 0 ? ms / 2 : ms;
        cancellation.cancelled = cancellation.cancelled || waits == 1;
    };
    Client client(&transport, {}, ticks);
    client.setCancellation(&cancellation);
    pugi::xml_document document;
    QVERIFY(!client.requestXml(u"http://host/x"_s, document));
    QCOMPARE(transport.attempts, 1);
    QCOMPARE(client.lastFailure(), RequestFailure::Cancelled);
    QCOMPARE(requestFailureMessage(client.lastFailure()), u"中止しました"_s);

    // Every later request ends at once until the cancellation is lifted.
    QVERIFY(!client.requestXml(u"http://host/y"_s, document));
    QCOMPARE(transport.attempts, 1);
    // Lowering the flag and giving a success lets the next request through and resets
    // lastFailure() to None.
    cancellation.cancelled = false;
    transport.script = { restAnswer("Success") };
    QVERIFY(client.requestXml(u"http://host/y"_s, document));
    QCOMPARE(client.lastFailure(), RequestFailure::None);
}

// Two answer forms are covered: REST's Status and StatusMsg, and the application form's error and
// error_description. An answer with neither counts as Success with an empty message, and when
// Status and error both appear, Status decides.
void ClientTest::status_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("rest") << restAnswer("Maintenance", "メンテナンス中") << u"Maintenance"_s << u"メンテナンス中"_s;
    QTest::newRow("application success") << QByteArray("<?xml version=\"1.0\"?><root><count>0</count></root>")
                                         << u"Success"_s << QString();
    QTest::newRow("application error") << QByteArray(
        "<?xml version=\"1.0\"?><root><error>wrong_parameter</error>"
        "<error_description>keyword is not valid</error_description></root>")
                                       << u"wrong_parameter"_s << u"keyword is not valid"_s;
    QTest::newRow("status wins over error")
        << QByteArray("<r><Status>Success</Status><error>x</error></r>") << u"Success"_s << QString();
}

void ClientTest::status()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, status);
    QFETCH(QString, message);

    FakeClock clock;
    FakeTransport transport;
    transport.clock = &clock.now;
    transport.answers = { answer };
    Client client(&transport, {}, clock.source());
    pugi::xml_document document;
    // requestXml returns true only when the status read is Success.
    QCOMPARE(client.requestXml(u"http://host/"_s, document), status == u"Success");
    QCOMPARE(client.apiStatus(), status);
    QCOMPARE(client.apiStatusMessage(), message);
}

// fields are in the order count, page, first, last, hits, carrier, pageCount, as compared in
// pageInfo(). Absent or non-numeric fields read as 0.
void ClientTest::pageInfo_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("fields");

    QTest::newRow("search") << QByteArray("<r><count>1234</count><page>2</page><first>31</first><last>60</last>"
                                          "<hits>30</hits><carrier>0</carrier><pageCount>42</pageCount></r>")
                            << QList<int> { 1234, 2, 31, 60, 30, 0, 42 };
    // Here recordCount inside pagingInfo fills count, and hits and carrier are absent, so they
    // read 0.
    QTest::newRow("travel record count") << QByteArray(
        "<r><pagingInfo><recordCount>77</recordCount><pageCount>3</pageCount><page>1</page>"
        "<first>1</first><last>30</last></pagingInfo></r>")
                                         << QList<int> { 77, 1, 1, 30, 0, 0, 3 };
    QTest::newRow("non-numeric hits") << QByteArray("<r><count>5</count><hits>many</hits></r>")
                                      << QList<int> { 5, 0, 0, 0, 0, 0, 0 };
    // The first element of each name in document order is read even when it is nested, so page is
    // 3, not 9.
    QTest::newRow("first of each name") << QByteArray("<r><a><page>3</page></a><page>9</page></r>")
                                        << QList<int> { 0, 3, 0, 0, 0, 0, 0 };
}

void ClientTest::pageInfo()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, fields);
    pugi::xml_document document;
    // loadAnswer must parse the bytes into the document before readPageInfo can read it.
    QVERIFY(loadAnswer(answer, document));
    const PageInfo info = readPageInfo(document);
    QCOMPARE(
        (QList<int> { info.count, info.page, info.first, info.last, info.hits, info.carrier, info.pageCount }), fields);
}

// runPages is asked for pages 2 to 5. The callback returns 0 on page 4, which ends the run, so
// page 5 is never asked for. The range takes first from page 2 (31) and last and count from page 3
// (90 of 100). The empty page's line is logged before the summary.
void ClientTest::runPagesStopsAtEmptyPage()
{
    Client client(nullptr);
    QList<int> store;
    QSignalSpy log(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged);
    const ResultRange range = client.runPages(2, 5,
        [&](int page) {
            if (page == 4) {
                return 0;
            }
            // Page p covers items (p-1)*30+1 to p*30, so page 2 is 31–60 and page 3 is 61–90. The
            // info is set before returning 1 because the range is built from it.
            client.setLastPageInfo(PageInfo { 100, page, (page - 1) * 30 + 1, page * 30, 30, 0, 4 });
            store.append(page);
            return 1;
        },
        { u"x No Item"_s });
    QCOMPARE(store, (QList<int> { 2, 3 }));
    QCOMPARE(range.count, 100);
    QCOMPARE(range.first, 31);
    QCOMPARE(range.last, 90);
    QStringList lines;
    for (const QList<QVariant> &args : log) {
        lines.append(args.at(0).toString());
    }
    QCOMPARE(lines, (QStringList { u"x No Item"_s, u"o Success 31 - 90/100"_s }));
}

void ClientTest::developerIdIsMaskedInTheLog()
{
    FakeClock clock;
    FakeTransport transport;
    transport.clock = &clock.now;
    transport.answers = { restAnswer("Success") };
    Client client(&transport, {}, clock.source());
    client.setDeveloperIds({ u"0123456789secret"_s });
    QSignalSpy log(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged);
    // The built prefix contains the ID, so both the emitted line and the console text show that
    // debugLog masks it.
    Shell::debugLog(client.buildRestPrefix(u"2.0"));
    QCOMPARE(log.count(), 1);
    QVERIFY(!log.at(0).at(0).toString().contains(u"0123456789secret"));
    QVERIFY(!Shell::DebugLogger::instance()->consoleText().contains(u"0123456789secret"));
}

QTEST_GUILESS_MAIN(ClientTest)
#include "client_test.moc"
