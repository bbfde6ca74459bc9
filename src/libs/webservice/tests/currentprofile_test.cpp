/*
 * Checks how the web-service client behaves under the current API profile compared with the
 * classic one. It covers the URLs built for each operation, where the access key and site headers
 * go, which sort choices are accepted, how the endpoint table text is checked and loaded, and how
 * HTTP answers turn into an API status, a failure kind, an attempt count and a message. A scripted
 * transport stands in for the network: it replays canned FetchResults and records each URL, header
 * set and send time. A fake tick source moves a shared counter, so retry waits and pacing can be
 * measured without real sleeping.
 */
#include "shell/logging.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/client.h"
#include "webservice/endpointtable.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QFile>
#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// Hands out scripted results in order (the last one again when they run out), recording when each
// request was sent and the headers it carried.
class ScriptedTransport final : public Transport
{
public:
    // Records the URL, the send time and the headers before answering. The timeout argument is
    // ignored.
    FetchResult fetch(const QString &url, int, const Headers &sent) override
    {
        urls.append(url);
        // With no clock set, every send time is recorded as 0. The timing tests point clock at the
        // same counter that fakeTicks advances, so the recorded times show the client's waits.
        sentAt.append(clock ? *clock : 0);
        headers.append(sent);
        // While more than one result remains, the first is removed and returned. The last is
        // returned without removal, so a one-entry script gives the same answer to every retry. An
        // empty script yields a default-constructed FetchResult.
        return script.size() > 1 ? script.takeFirst() : script.value(0);
    }

    // Filled by each test before the client runs. The results are consumed from the front.
    QList<FetchResult> script;
    QStringList urls;
    // Send times, in step with urls and headers.
    QList<qint64> sentAt;
    QList<Headers> headers; // of each request
    // Not owned. The counter it points to must outlive every fetch.
    const qint64 *clock = nullptr;
};

// Time only moves when the client sleeps: sleep(ms) adds ms to the shared counter, now() reads it,
// and pumpEvents does nothing. A one-second wait therefore shows up as a jump of 1000 between
// recorded send times. The counter must outlive the returned TickSource.
Util::TickSource fakeTicks(qint64 *clock)
{
    Util::TickSource ticks;
    ticks.now = [clock] { return *clock; };
    ticks.pumpEvents = [] {};
    ticks.sleep = [clock](qint64 ms) { *clock += ms; };
    return ticks;
}

FetchResult answer(int status, const QByteArray &body)
{
    FetchResult result(body);
    result.httpStatus = status;
    return result;
}

// Wraps the error code and description in a root element. The status tests expect the description
// to come back as apiStatusMessage.
FetchResult errorAnswer(int status, const char *error, const char *description)
{
    return answer(status,
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><error>") + error + "</error><error_description>"
            + description + "</error_description></root>");
}

// A minimal well-formed answer, which statusFromHttp expects to read as Success.
const QByteArray OkBody = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><count>1</count></root>";

// A default Endpoints with only the profile switched to Current. Every other field keeps its
// default, including the affiliate ID and the access key.
Endpoints currentEndpoints()
{
    Endpoints endpoints;
    endpoints.profile = ApiProfile::Current;
    return endpoints;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows, and its namesake
// runs once per row.
class CurrentProfileTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operationUrls_data();
    void operationUrls();
    void affiliateIdInEveryForm_data();
    void affiliateIdInEveryForm();
    void buildersUseTodaysNames_data();
    void buildersUseTodaysNames();
    void accessKeyAsHeaderAndSiteHeaders();
    void auctionIsNotSentToTodaysService();
    void sortChoices_data();
    void sortChoices();
    void damagedTablesAreRefused_data();
    void damagedTablesAreRefused();
    void missingFileFallsBackToBuiltIn();
    void shippedFileIsTheBuiltInTable();
    void statusFromHttp_data();
    void statusFromHttp();
    void failuresSayWhatHappened_data();
    void failuresSayWhatHappened();
    void tooManyRequestsWaitsASecond();
    void pacingIsOneSecond();
    void vacancyHotelsWithAndWithoutWrapper_data();
    void vacancyHotelsWithAndWithoutWrapper();
    void accessKeyIsMaskedInTheLog();
};

// Each row pairs the classic URL with the current URL for one operation, given "&x=1" as the
// caller's extra query. An empty current URL marks an operation the current profile does not
// serve.
void CurrentProfileTest::operationUrls_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("classic");
    QTest::addColumn<QString>("current");
    const QString rest = u"http://api.rakuten.co.jp/rws/"_s;
    // The classic REST form puts developerId, the affiliate ID of a default Endpoints and the
    // operation name in the query. The version follows the operation name.
    const QString ids = u"/rest?developerId=app-id&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&operation="_s;
    const QString host = u"https://openapi.rakuten.co.jp/"_s;
    // The current form sends applicationId, then the accessKey set on the client, then the
    // affiliate ID and format=xml. The caller's extra comes last.
    const QString tail
        = u"?applicationId=app-id&accessKey=pk_key&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml&x=1"_s;
    // Item search and Ichiba genres use a separate application URL in the classic profile, not the
    // REST form.
    QTest::newRow("item search")
        << Operation::IchibaItemSearch
        << u"https://app.rakuten.co.jp/services/api/IchibaItem/Search/20120723?applicationId=app-id&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml&x=1"_s
        << host + u"ichibams/api/IchibaItem/Search/20260701" + tail;
    QTest::newRow("ranking") << Operation::ItemRanking << rest + u"3.0" + ids + u"ItemRanking&version=2010-08-05&x=1"
                             << host + u"ichibaranking/api/IchibaItem/Ranking/20220601" + tail;
    QTest::newRow("ichiba genres")
        << Operation::IchibaGenreSearch
        << u"https://app.rakuten.co.jp/services/api/IchibaGenre/Search/20120723?applicationId=app-id&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml&x=1"_s
        << host + u"ichibagt/api/IchibaGenre/Search/20170711" + tail;
    // The eight Books searches differ only in their kind name. One loop therefore builds a row per
    // kind for both URL forms.
    const struct
    {
        Operation operation;
        const char16_t *kind;
    } books[] = {
        { Operation::BooksTotalSearch, u"Total" },
        { Operation::BooksBookSearch, u"Book" },
        { Operation::BooksCDSearch, u"CD" },
        { Operation::BooksDVDSearch, u"DVD" },
        { Operation::BooksSoftwareSearch, u"Software" },
        { Operation::BooksForeignBookSearch, u"ForeignBook" },
        { Operation::BooksGameSearch, u"Game" },
        { Operation::BooksMagazineSearch, u"Magazine" },
    };
    for (const auto &each : books) {
        const QString kind = QString::fromUtf16(each.kind);
        QTest::addRow("books %s", qPrintable(kind))
            << each.operation << rest + u"3.0" + ids + u"Books" + kind + u"Search&version=2011-07-07&x=1"
            << host + u"services/api/Books" + kind + u"/Search/20170404" + tail;
    }
    QTest::newRow("books genres") << Operation::BooksGenreSearch
                                  << rest + u"2.0" + ids + u"BooksGenreSearch&version=2009-03-26&x=1"
                                  << host + u"services/api/BooksGenre/Search/20121128" + tail;
    // The auction operations have no current URL.
    QTest::newRow("auction") << Operation::AuctionItemSearch
                             << rest + u"3.0" + ids + u"AuctionItemSearch&version=2012-02-02&x=1" << QString();
    QTest::newRow("auction genres") << Operation::AuctionGenreSearch
                                    << rest + u"3.0" + ids + u"AuctionGenreSearch&version=2010-09-15&x=1" << QString();
    QTest::newRow("simple hotels") << Operation::SimpleHotelSearch
                                   << rest + u"3.0" + ids + u"SimpleHotelSearch&version=2009-10-20&x=1"
                                   << host + u"engine/api/Travel/SimpleHotelSearch/20170426" + tail;
    // In this table, only keyword hotels adds a parameter after the caller's extra. The hits=20
    // default appears there.
    QTest::newRow("keyword hotels") << Operation::KeywordHotelSearch
                                    << rest + u"3.0" + ids + u"KeywordHotelSearch&version=2009-10-20&x=1"
                                    << host + u"engine/api/Travel/KeywordHotelSearch/20170426" + tail + u"&hits=20";
    QTest::newRow("vacancy") << Operation::VacantHotelSearch
                             << rest + u"3.0" + ids + u"VacantHotelSearch&version=2009-10-20&x=1"
                             << host + u"engine/api/Travel/VacantHotelSearch/20170426" + tail;
    QTest::newRow("areas") << Operation::GetAreaClass << rest + u"2.0" + ids + u"GetAreaClass&version=2009-03-26&x=1"
                           << host + u"engine/api/Travel/GetAreaClass/20140210" + tail;
}

// The same client is checked first with its default (classic) endpoints, then with the current
// ones.
void CurrentProfileTest::operationUrls()
{
    QFETCH(Operation, operation);
    QFETCH(QString, classic);
    QFETCH(QString, current);
    Client client(nullptr);
    client.setDeveloperIds({ u"app-id"_s });
    client.setAccessKey(u"pk_key"_s);
    QCOMPARE(client.operationUrl(operation, u"&x=1"), classic);
    client.setEndpoints(currentEndpoints());
    // Endpoints carry their own accessKey field, so replacing them can drop the key. The key is
    // set again so the tail's accessKey=pk_key appears.
    client.setAccessKey(u"pk_key"_s);
    QCOMPARE(client.operationUrl(operation, u"&x=1"), current);
    // serves() must agree with the table: an operation is served exactly when it has a current
    // URL.
    QCOMPARE(client.endpoints().serves(operation), !current.isEmpty());
}

// Three URL forms, each checked with three affiliate ID cases. The expected parameter includes the
// surrounding "&" so that only a whole parameter matches.
void CurrentProfileTest::affiliateIdInEveryForm_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("affiliateId");
    QTest::addColumn<QString>("parameter"); // empty: no affiliate parameter at all
    const struct
    {
        const char *name;
        Operation operation;
        bool current;
    } forms[] = {
        { "classic rest", Operation::ItemRanking, false },
        { "classic application", Operation::IchibaItemSearch, false },
        { "current", Operation::KeywordHotelSearch, true },
    };
    for (const auto &form : forms) {
        QTest::addRow("%s, own ID", form.name)
            << form.operation << form.current << u"0a1b2c3d.4e5f6a7b"_s << u"&affiliateId=0a1b2c3d.4e5f6a7b&"_s;
        // An ID is the user's text: it cannot add parameters of its own.
        QTest::addRow("%s, ID with query characters", form.name)
            << form.operation << form.current << u"a&operation=X #"_s << u"&affiliateId=a%26operation%3DX%20%23&"_s;
        // An empty ID must leave out the affiliateId parameter altogether, not send it empty.
        QTest::addRow("%s, none", form.name) << form.operation << form.current << QString() << QString();
    }
}

void CurrentProfileTest::affiliateIdInEveryForm()
{
    QFETCH(Operation, operation);
    QFETCH(bool, current);
    QFETCH(QString, affiliateId);
    QFETCH(QString, parameter);
    // The classic rows start from a default Endpoints and override only the affiliate ID.
    Endpoints endpoints = current ? currentEndpoints() : Endpoints {};
    endpoints.affiliateId = affiliateId;
    Client client(nullptr);
    client.setDeveloperIds({ u"app-id"_s });
    client.setEndpoints(endpoints);
    const QString url = client.operationUrl(operation, u"&x=1");
    // The classic REST form names the ID developerId, and the other two forms name it
    // applicationId.
    QVERIFY(url.contains(u"applicationId=app-id"_s) || url.contains(u"developerId=app-id"_s));
    if (parameter.isEmpty()) {
        QVERIFY2(!url.contains(u"affiliateId"_s), qPrintable(url));
    } else {
        QVERIFY2(url.contains(parameter), qPrintable(url));
        // Exactly one affiliateId: the given ID replaces the default one rather than being added
        // beside it.
        QCOMPARE(url.count(u"affiliateId"_s), 1);
    }
    // The caller's extra must stay intact, either last or followed by more parameters, such as the
    // hits=20 that keyword hotels adds.
    QVERIFY(url.endsWith(u"&x=1"_s) || url.contains(u"&x=1&"_s));
}

// URLs are built here with one current-profile client. Only the builder's own parameters are
// compared: the part after "&format=xml".
void CurrentProfileTest::buildersUseTodaysNames_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("query");

    Client client(nullptr);
    client.setDeveloperIds({ u"id"_s });
    client.setEndpoints(currentEndpoints());
    client.setAccessKey(u"key"_s);
    // 11 is the length of "&format=xml". For ".../Search/20170404?...&format=xml&makerCode=X&..."
    // the result starts at "&makerCode=X".
    const auto queryOf = [](const QString &url) { return url.mid(url.indexOf(u"&format=xml") + 11); };

    BooksSearchQuery software;
    software.kind = 4;
    software.text3 = u"X"_s;
    // text3 must be sent under the current name makerCode. The genre is sent empty, and the sort
    // is standard.
    QTest::newRow("software maker") << queryOf(buildBooksSearchUrl(client, software))
                                    << u"&makerCode=X&booksGenreId=&sort=standard"_s;
    BooksSearchQuery magazine;
    magazine.kind = 7;
    magazine.text2 = u"P"_s;
    magazine.sortIndex = 11; // "発売日(新しい順)"
    // Sort index 11 maps to -releaseDate, with the leading "-" on the key.
    QTest::newRow("magazine publisher") << queryOf(buildBooksSearchUrl(client, magazine))
                                        << u"&publisherName=P&booksGenreId=&sort=-releaseDate"_s;
    IchibaSearchQuery reviews;
    reviews.keyword = u"a"_s;
    reviews.sortIndex = 4; // "レビューの件数が多い順"
    reviews.catalogCode = u"123"_s;
    // The catalog code is left out of the current query, while the keyword and sort remain.
    QTest::newRow("unsigned review count, catalog code")
        << queryOf(buildIchibaSearchUrl(client, reviews)) << u"&keyword=a&sort=-reviewCount"_s;
    IchibaSearchQuery sales;
    sales.sortIndex = 18; // "売れてる順": no counterpart
    // With no sort counterpart and no keyword, nothing follows format=xml, so the expected query
    // is empty.
    QTest::newRow("sales left out") << queryOf(buildIchibaSearchUrl(client, sales)) << QString();
    IchibaSearchQuery price;
    price.sortIndex = 8;
    // The "+" of +itemPrice is sent as %2B, since a raw "+" in a query reads as a space.
    QTest::newRow("accepted key kept") << queryOf(buildIchibaSearchUrl(client, price)) << u"&sort=%2BitemPrice"_s;
    KeywordHotelQuery hotels;
    hotels.keyword = u"yu"_s;
    // Without hits of its own, the builder puts hits=20 after responseType.
    QTest::newRow("keyword hotels send hits 20")
        << queryOf(buildKeywordHotelSearchUrl(client, hotels)) << u"&keyword=yu&responseType=large&hits=20"_s;
    hotels.hits = 10;
    // A hits value the caller set is placed before responseType.
    QTest::newRow("keyword hotels own hits")
        << queryOf(buildKeywordHotelSearchUrl(client, hotels)) << u"&keyword=yu&hits=10&responseType=large"_s;
}

void CurrentProfileTest::buildersUseTodaysNames()
{
    QFETCH(QString, built);
    QFETCH(QString, query);
    QCOMPARE(built, query);
}

void CurrentProfileTest::accessKeyAsHeaderAndSiteHeaders()
{
    // The table is plain text with tab-separated fields. Switching the accessKey line from query
    // to header is the only change to the built-in table.
    const QByteArray file = EndpointTable::builtInText().replace("accessKey\tquery", "accessKey\theader");
    QString problem;
    // fromBytes returns an empty optional on failure and writes the reason to problem.
    const std::optional<EndpointTable> table = EndpointTable::fromBytes(file, &problem);
    QVERIFY2(table, qPrintable(problem));
    Endpoints endpoints = currentEndpoints();
    endpoints.table = *table;

    ScriptedTransport transport;
    transport.script = { FetchResult(QByteArray("<x/>")) };
    Client client(&transport);
    client.setEndpoints(endpoints);
    client.setDeveloperIds({ u"id"_s });
    client.setAccessKey(u"pk_secret"_s);
    // The allowed site yields two headers: Origin takes only the scheme and host, and Referer
    // takes the full address.
    client.setAllowedSite(u"https://example.com/app/page.html"_s);
    // The client has real ticks here, so pacing is turned off to avoid real waiting.
    client.setMinRequestInterval(0);
    requestIchibaGenres(client, 0, 0);
    QCOMPARE(transport.urls.size(), 1);
    QVERIFY(!transport.urls.constFirst().contains(u"accessKey"));
    const Transport::Headers expected = {
        { "accessKey", "pk_secret" },
        { "Origin", "https://example.com" },
        { "Referer", "https://example.com/app/page.html" },
    };
    // The header set must match in content and order: accessKey first, then Origin, then Referer.
    QCOMPARE(transport.headers.constLast(), expected);

    // Another client on the same transport (a connection test of other credentials) sends its own headers,
    // and the first one's next request still carries the first one's.
    Client probe(&transport, currentEndpoints());
    probe.setDeveloperIds({ u"other"_s });
    // The trailing slash is dropped for Origin and kept for Referer.
    probe.setAllowedSite(u"https://tested.example/"_s);
    probe.setMinRequestInterval(0);
    requestIchibaGenres(probe, 0, 0);
    requestIchibaGenres(client, 0, 0);
    QCOMPARE(transport.headers.size(), 3);
    // The probe has no access key, so it sends no accessKey header.
    const Transport::Headers tested = {
        { "Origin", "https://tested.example" },
        { "Referer", "https://tested.example/" },
    };
    // Headers belong to each client, not to the shared transport. The probe's set does not leak
    // into the first client's next request, and the reverse holds too.
    QCOMPARE(transport.headers.at(1), tested);
    QCOMPARE(transport.headers.at(2), expected);

    // The classic profile sends none of them.
    client.setEndpoints(Endpoints {});
    requestIchibaGenres(client, 0, 0);
    QCOMPARE(transport.headers.size(), 4);
    // Under the classic profile the header set is empty, even though the client still has an
    // allowed site.
    QVERIFY(transport.headers.constLast().isEmpty());
}

void CurrentProfileTest::auctionIsNotSentToTodaysService()
{
    ScriptedTransport transport;
    transport.script = { answer(200, OkBody) };
    Client client(&transport);
    client.setEndpoints(currentEndpoints());
    client.setDeveloperIds({ u"id"_s });
    AuctionQuery query;
    query.keyword = u"a"_s;
    // The builder refuses auction under the current profile by returning an empty URL.
    const QString url = buildAuctionSearchUrl(client, query);
    QVERIFY(url.isEmpty());
    // Reading an empty URL gives no items and records ServiceClosed. The message then tells the
    // user the service has ended, and the transport is never called.
    QVERIFY(readAuctionItems(client, url).isEmpty());
    QCOMPARE(client.lastFailure(), RequestFailure::ServiceClosed);
    QCOMPARE(
        requestFailureMessage(client.lastFailure()), u"楽天オークションは2016年10月31日にサービスを終了しました。"_s);
    QVERIFY(transport.urls.isEmpty());

    // The demo service keeps the auction at its classic path.
    client.setEndpoints(Endpoints::local(u"http://127.0.0.1:9"_s, ApiProfile::Current));
    // Endpoints::local keeps the classic /rws/3.0 path for the auction even under the current
    // profile.
    QVERIFY(buildAuctionSearchUrl(client, query).startsWith(u"http://127.0.0.1:9/rws/3.0/rest?developerId=id"));
}

// Choices are the display labels of the sort menus. The current profile refuses those with no
// counterpart.
void CurrentProfileTest::sortChoices_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ichiba review count") << Operation::IchibaItemSearch << u"レビューの件数が多い順"_s << true;
    QTest::newRow("ichiba sales") << Operation::IchibaItemSearch << u"売れてる順"_s << false;
    QTest::newRow("ichiba standard") << Operation::IchibaItemSearch << u"楽天標準"_s << true;
    QTest::newRow("books release date") << Operation::BooksTotalSearch << u"発売日(新しい順)"_s << true;
    QTest::newRow("books affiliate rate") << Operation::BooksTotalSearch << u"アフィリエイト料率が高い順"_s << false;
    QTest::newRow("travel") << Operation::VacantHotelSearch << u"料金が安い順"_s << true;
}

void CurrentProfileTest::sortChoices()
{
    QFETCH(Operation, operation);
    QFETCH(QString, choice);
    QFETCH(bool, accepted);
    QCOMPARE(currentEndpoints().acceptsSortChoice(operation, choice), accepted);
    // The classic profile accepts every choice listed here.
    QVERIFY(Endpoints {}.acceptsSortChoice(operation, choice));
}

// Each row damages the built-in text in one way. The problem column is a fragment that the
// returned reason must contain.
void CurrentProfileTest::damagedTablesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QByteArray good = EndpointTable::builtInText();
    // Lines are appended after the good text, so every other line stays valid and only the added
    // line can be at fault.
    QTest::newRow("unknown line") << good + "port\t80\n" << u"unknown line \"port\""_s;
    QTest::newRow("missing operation") << QByteArray(good).replace(
        "operation\tGetAreaClass\tengine\tTravel\tGetAreaClass\t20140210\n", "")
                                       << u"no endpoint for GetAreaClass"_s;
    // A full operation line has five fields after the word "operation", and this one has three.
    QTest::newRow("short operation line") << good + "operation\tGetAreaClass\tengine\tTravel\n"
                                          << u"operation takes 5 fields"_s;
    // Path parts are limited to letters, digits and "_", so "../x" is refused.
    QTest::newRow("path injection") << good + "operation\tGetAreaClass\tengine\tTravel\t../x\t1\n"
                                    << u"a path part holds letters, digits and \"_\" only"_s;
    // The auction may not be given an endpoint.
    QTest::newRow("auction endpoint") << good + "operation\tAuctionItemSearch\ta\tb\tc\t1\n"
                                      << u"an endpoint belongs to one operation other than the auction's"_s;
    // A host must be a bare http or https address. A trailing "/" counts as a path.
    QTest::newRow("host with path") << good + "host\thttps://example.com/\n" << u"a host is an http or https address"_s;
    // Only the places the table names are accepted for the access key: "query" or "header".
    // "cookie" is refused.
    QTest::newRow("access key place") << good + "accessKey\tcookie\n" << u"accessKey is"_s;
    // Bytes that are not valid UTF-8 are refused before any line is read.
    QTest::newRow("not UTF-8") << QByteArray("host\t\xff\xfe\n") << u"not UTF-8 text"_s;
}

void CurrentProfileTest::damagedTablesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QString said;
    QVERIFY(!EndpointTable::fromBytes(bytes, &said));
    QVERIFY2(said.contains(problem), qPrintable(said));
}

// The debug logger's lines are collected to check the warning that accompanies the fallback.
void CurrentProfileTest::missingFileFallsBackToBuiltIn()
{
    QStringList lines;
    const QMetaObject::Connection connection = connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged,
        this, [&lines](const QString &line) { lines.append(line); });
    const EndpointTable table = EndpointTable::loadFile(u"/nonexistent/service-endpoints.txt"_s);
    // lines is a local captured by reference, so the connection is dropped before the function
    // returns.
    disconnect(connection);
    // The fallback is the built-in table: item search has the same version the URL test expects.
    QCOMPARE(table.entry(Operation::IchibaItemSearch)->version, u"20260701"_s);
    QVERIFY(lines.join(u'\n').contains(u"the built-in endpoints are used"));
}

void CurrentProfileTest::shippedFileIsTheBuiltInTable()
{
    // QFINDTESTDATA resolves the path relative to the test source. The shipped file must match
    // builtInText byte for byte, so changing one means changing the other.
    QFile file(QFINDTESTDATA(u"../../../data/service-endpoints.txt"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), EndpointTable::builtInText());
}

// The single scripted result answers every attempt, so the attempts column counts how often the
// client retried. An empty status means the status is not checked.
void CurrentProfileTest::statusFromHttp_data()
{
    QTest::addColumn<FetchResult>("first");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<RequestFailure>("failure");
    QTest::addColumn<int>("attempts");
    QTest::newRow("200") << answer(200, OkBody) << true << u"Success"_s << QString() << RequestFailure::None << 1;
    // A 404 is reported as NotFound without retrying, and no failure kind is recorded.
    QTest::newRow("404 no retry") << errorAnswer(404, "not_found", "not found") << false << u"NotFound"_s
                                  << u"not found"_s << RequestFailure::None << 1;
    QTest::newRow("400 description") << errorAnswer(400, "wrong_parameter", "keyword parameter is not valid") << false
                                     << u"ClientError"_s << u"keyword parameter is not valid"_s
                                     << RequestFailure::WrongParameter << 1;
    QTest::newRow("403") << errorAnswer(403, "forbidden", "specify valid accessKey") << false << u"AccessForbidden"_s
                         << u"specify valid accessKey"_s << RequestFailure::AccessRefused << 1;
    // Maintenance is also not retried and records no failure kind.
    QTest::newRow("503 maintenance") << errorAnswer(503, "service_unavailable", "X is under maintenance") << false
                                     << u"Maintenance"_s << u"X is under maintenance"_s << RequestFailure::None << 1;
    // Server errors are retried up to MaxCurrentAttempts in total.
    QTest::newRow("500 bounded retries") << errorAnswer(500, "system_error", "api logic error") << false
                                         << u"ServerError"_s << u"api logic error"_s << RequestFailure::ServerErrors
                                         << Client::MaxCurrentAttempts;
    // With no readable error body, the message falls back to "HTTP 502".
    QTest::newRow("502 without body") << answer(502, "<html>bad gateway") << false << u"ServerError"_s << u"HTTP 502"_s
                                      << RequestFailure::ServerErrors << Client::MaxCurrentAttempts;
    // A truncated document counts as unreadable and is retried like a server error. No API status
    // is checked.
    QTest::newRow("200 unreadable") << answer(200, "<root>") << false << QString() << QString()
                                    << RequestFailure::Unreadable << Client::MaxCurrentAttempts;
    // A 429 gets the first attempt plus MaxTooManyRequestsRetries more.
    QTest::newRow("429 until the retries run out")
        << errorAnswer(429, "too_many_requests", "please try again soon.") << false << u"TooManyRequests"_s
        << u"please try again soon."_s << RequestFailure::TooManyRequests << 1 + Client::MaxTooManyRequestsRetries;
}

void CurrentProfileTest::statusFromHttp()
{
    QFETCH(FetchResult, first);
    QFETCH(bool, success);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(RequestFailure, failure);
    QFETCH(int, attempts);
    qint64 clock = 1000;
    ScriptedTransport transport;
    transport.script = { first };
    // Fake ticks make the retry waits cost no real time.
    Client client(&transport, currentEndpoints(), fakeTicks(&clock));
    client.setDeveloperIds({ u"id"_s });
    pugi::xml_document document;
    QCOMPARE(client.requestXml(client.operationUrl(Operation::GetAreaClass, {}), document), success);
    if (!status.isEmpty()) {
        QCOMPARE(client.apiStatus(), status);
        QCOMPARE(client.apiStatusMessage(), message);
    }
    QCOMPARE(client.lastFailure(), failure);
    QCOMPARE(transport.urls.size(), attempts);
}

// The profile is carried as an int and cast back to ApiProfile in the test.
void CurrentProfileTest::failuresSayWhatHappened_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<FetchResult>("first");
    QTest::addColumn<RequestFailure>("failure");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("message");

    const int current = int(ApiProfile::Current);
    const int classic = int(ApiProfile::Classic);
    const QString refused = u"Webサービスが利用を拒否しました（specify valid applicationId）。"_s;
    // The HTTP status decides the failure kind: a 403 is AccessRefused even when the error code
    // says wrong_parameter.
    QTest::newRow("403 with the service's description")
        << current << errorAnswer(403, "wrong_parameter", "specify valid applicationId")
        << RequestFailure::AccessRefused << 1 << refused;
    QTest::newRow("400 with the service's description")
        << current << errorAnswer(400, "wrong_parameter", "keyword is not valid") << RequestFailure::WrongParameter << 1
        << u"Webサービスが検索条件を受け付けませんでした（keyword is not valid）。"_s;
    QTest::newRow("429 with the service's description")
        << current << errorAnswer(429, "too_many_requests", "try again soon") << RequestFailure::TooManyRequests
        << 1 + Client::MaxTooManyRequestsRetries
        << u"Webサービスへのリクエストが多すぎるため、応答を得られませんでした（try again soon）。"_s;

    // A redirect the transport did not follow: where it leads, without the query that may carry the keys.
    FetchResult redirect = answer(302, {});
    redirect.redirectTarget = u"http://login.example/gate?accessKey=pk_key&x=1"_s;
    const QString redirected = u"（HTTP 302 → http://login.example/gate）"_s;
    // Redirects are reported the same way in both profiles and are not retried.
    QTest::newRow("302, current") << current << redirect << RequestFailure::Redirected << 1 << redirected;
    QTest::newRow("302, classic") << classic << redirect << RequestFailure::Redirected << 1 << redirected;

    // A web page with status 200 is no answer, even a well-formed one.
    const QByteArray page = "<html><head><title>Sign in</title></head><body><p>Sign in</p></body></html>";
    const QString unreadable = u"Webサービスの応答を読み取れませんでした。"_s;
    // A well-formed page is still no answer. It is retried MaxCurrentAttempts times under the
    // current profile and MaxAttempts times under the classic one.
    QTest::newRow("page, current") << current << answer(200, page) << RequestFailure::Unreadable
                                   << Client::MaxCurrentAttempts << unreadable;
    QTest::newRow("page, classic") << classic << answer(200, page) << RequestFailure::Unreadable << Client::MaxAttempts
                                   << unreadable;
    QTest::newRow("XHTML page, classic") << classic
                                         << answer(200, "<HTML xmlns=\"http://www.w3.org/1999/xhtml\"><body/></HTML>")
                                         << RequestFailure::Unreadable << Client::MaxAttempts << unreadable;
    // An error status whose answer cannot be read says which.
    QTest::newRow("403 page, classic") << classic << answer(403, page) << RequestFailure::Unreadable
                                       << Client::MaxAttempts
                                       << u"Webサービスの応答を読み取れませんでした（HTTP 403）。"_s;

    // A result the transport refused as too large is not retried in either profile.
    QTest::newRow("too long, current") << current << FetchResult::failure(FetchOutcome::TooLarge)
                                       << RequestFailure::TooLarge << 1 << u"大きすぎる"_s;
    QTest::newRow("too long, classic") << classic << FetchResult::failure(FetchOutcome::TooLarge)
                                       << RequestFailure::TooLarge << 1 << u"大きすぎる"_s;
}

void CurrentProfileTest::failuresSayWhatHappened()
{
    QFETCH(int, profile);
    QFETCH(FetchResult, first);
    QFETCH(RequestFailure, failure);
    QFETCH(int, attempts);
    QFETCH(QString, message);

    qint64 clock = 1000;
    ScriptedTransport transport;
    transport.script = { first };
    Endpoints endpoints;
    endpoints.profile = ApiProfile(profile);
    Client client(&transport, endpoints, fakeTicks(&clock));
    client.setDeveloperIds({ u"id"_s });
    pugi::xml_document document;
    QVERIFY(!client.requestXml(client.operationUrl(Operation::SimpleHotelSearch, {}), document));
    QCOMPARE(client.lastFailure(), failure);
    QCOMPARE(transport.urls.size(), attempts);
    const QString text = client.lastFailureMessage();
    QVERIFY2(text.contains(message), qPrintable(text));
    // The redirect target carries pk_key in its query, so the message must never repeat it.
    QVERIFY2(!text.contains(u"pk_key"_s), qPrintable(text));
}

// Two 429 answers and then a success. Each 429 waits one second through the tick source, even with
// pacing off, so the sends land at 1000, 2000 and 3000.
void CurrentProfileTest::tooManyRequestsWaitsASecond()
{
    qint64 clock = 1000;
    ScriptedTransport transport;
    transport.clock = &clock;
    transport.script = { errorAnswer(429, "too_many_requests", "x"), errorAnswer(429, "too_many_requests", "x"),
        answer(200, OkBody) };
    Client client(&transport, currentEndpoints(), fakeTicks(&clock));
    client.setMinRequestInterval(0); // even without pacing of its own
    client.setDeveloperIds({ u"id"_s });
    pugi::xml_document document;
    QVERIFY(client.requestXml(client.operationUrl(Operation::GetAreaClass, {}), document));
    QCOMPARE(transport.sentAt, (QList<qint64> { 1000, 2000, 3000 }));
    // A later success clears the failure the 429s recorded.
    QCOMPARE(client.lastFailure(), RequestFailure::None);
}

void CurrentProfileTest::pacingIsOneSecond()
{
    // The current profile paces requests one second apart, and the classic profile two seconds
    // apart.
    QCOMPARE(Client::defaultMinRequestInterval(ApiProfile::Current), 1000);
    QCOMPARE(Client::defaultMinRequestInterval(ApiProfile::Classic), 2000);
    qint64 clock = 1000;
    ScriptedTransport transport;
    transport.clock = &clock;
    transport.script = { answer(200, OkBody) };
    Client client(&transport, currentEndpoints(), fakeTicks(&clock));
    client.setMinRequestInterval(Client::defaultMinRequestInterval(ApiProfile::Current));
    client.setDeveloperIds({ u"id"_s });
    pugi::xml_document document;
    // The one scripted answer serves all three requests. The first is sent at once, and each later
    // one waits out the rest of the interval.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(client.requestXml(client.operationUrl(Operation::GetAreaClass, {}), document));
    }
    QCOMPARE(transport.sentAt, (QList<qint64> { 1000, 2000, 3000 }));
}

// The basic hotel info may sit inside a hotelInfo wrapper or directly under hotel. Both forms must
// give the same hotel and one plan.
void CurrentProfileTest::vacancyHotelsWithAndWithoutWrapper_data()
{
    QTest::addColumn<QByteArray>("body");
    const QByteArray basic = "<hotelBasicInfo><hotelNo>42</hotelNo><hotelName>Inn</hotelName></hotelBasicInfo>";
    const QByteArray room = "<roomInfo><roomBasicInfo><planName>Plan</planName></roomBasicInfo></roomInfo>";
    QTest::newRow("classic wrapper") << "<root><hotels><hotel><hotelInfo>" + basic + "</hotelInfo>" + room
            + "</hotel></hotels></root>";
    QTest::newRow("today, no wrapper") << "<root><hotels><hotel>" + basic + room + "</hotel></hotels></root>";
}

void CurrentProfileTest::vacancyHotelsWithAndWithoutWrapper()
{
    QFETCH(QByteArray, body);
    qint64 clock = 1000;
    ScriptedTransport transport;
    transport.script = { answer(200, body) };
    Client client(&transport, currentEndpoints(), fakeTicks(&clock));
    client.setDeveloperIds({ u"id"_s });
    const VacancyAnswer vacancy = readVacantHotels(client, client.operationUrl(Operation::VacantHotelSearch, {}));
    // The hotel number, the name and the room plan are read from both forms.
    QCOMPARE(vacancy.hotels.size(), 1);
    QCOMPARE(vacancy.hotels.first().hotelNo, 42);
    QCOMPARE(vacancy.hotels.first().hotelName, u"Inn"_s);
    QCOMPARE(vacancy.plans.size(), 1);
}

// The client is never used. The test expects the key to be masked in logged text once a client
// holds it in its endpoints.
void CurrentProfileTest::accessKeyIsMaskedInTheLog()
{
    // Given with the endpoints from the start, as the request engine and the tool do.
    Endpoints endpoints = currentEndpoints();
    endpoints.accessKey = u"pk_0123456789abcdef"_s;
    const Client client(nullptr, endpoints);
    const QString masked = Shell::DebugLogger::instance()->masked(u"GET /x?accessKey=pk_0123456789abcdef&y=1"_s);
    QVERIFY(!masked.contains(u"pk_0123456789abcdef"));
}

// Runs the tests under a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CurrentProfileTest)
#include "currentprofile_test.moc"
