// The program's requests in the current profile, the way a user with today's credentials reaches the service:
// every market but the auction against the simulator over real HTTP, the service's error statuses and its
// limit of one request per second, and tomobrowse-cli printing the requests of both profiles.

#include "e2e_support.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// The real downloader, with the time each request was sent.
class TimedTransport final : public Transport
{
public:
    // The clock starts when the transport is built, so each entry in sentAt is milliseconds since
    // then; the tests compare only differences between entries.
    TimedTransport() { clock.start(); }
    FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &headers) override
    {
        // The time is taken before the download, so a gap measures the spacing of sends rather
        // than of answers.
        sentAt.append(clock.elapsed());
        // The call passes through unchanged, so every request still crosses real HTTP to whatever
        // base the client points at.
        return downloader.fetch(url, timeLimitSeconds, headers);
    }

    // The shortest time between two requests sent.
    qint64 shortestGap() const
    {
        // This starts at the largest qint64, so with fewer than two sends the result stays at that
        // maximum and any ">=" check passes. Example: sends at 0, 1005 and 2012 give gaps of 1005
        // and 1007, so the result is 1005.
        qint64 shortest = std::numeric_limits<qint64>::max();
        for (qsizetype i = 1; i < sentAt.size(); ++i) {
            // Only neighbouring entries are compared, because sentAt is filled in send order.
            shortest = std::min(shortest, sentAt.at(i) - sentAt.at(i - 1));
        }
        return shortest;
    }

    // Each TimedTransport owns its own downloader, separate from the one the shared service's
    // client uses.
    Web::BlockingDownloader downloader;
    QElapsedTimer clock;
    // fetch appends to this; burstIsPacedOnePerSecond clears it between its two phases.
    QList<qint64> sentAt;
};

const QString Keyword = u"バッグ"_s;

// The simulator at the base in today's form, with an access key.
Endpoints currentAt(const QString &base)
{
    // This gives the local simulator base in the current profile. The key is added after it
    // because ichibaPages checks that it arrives as the accessKey parameter.
    Endpoints endpoints = Endpoints::local(base, ApiProfile::Current);
    endpoints.accessKey = u"pk_demo"_s;
    return endpoints;
}

} // namespace

// initTestCase starts the simulator once and moves the shared client to the current profile. init
// returns the simulator to a plain state before each case. Most cases then assert on the paths and
// parameters in the simulator's request log. Cases that need timing or other endpoints build their
// own Client over a TimedTransport.
class CurrentProfileTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void ichibaPages();
    void ranking();
    void genreCatalogues_data();
    void genreCatalogues();
    void booksKinds_data();
    void booksKinds();
    void booksUseTodaysParameterNames();
    void keywordHotelPages();
    void vacanciesWithoutWrapperAndSimpleHotelSearch();
    void travelWithoutHitsIsNotFoundAtOnce();
    void areaClasses();
    void auctionSendsNothing();
    void errors_data();
    void errors();
    void tooManyRequestsIsRetriedAfterASecond();
    void burstIsPacedOnePerSecond();
    void allowedSiteIsSent();
    void unansweredRequestsEndInWords_data();
    void unansweredRequestsEndInWords();
    void cliPrintsBothProfiles_data();
    void cliPrintsBothProfiles();

private:
    // This is the client that LocalService::start created, so it is usable only after initTestCase
    // has succeeded.
    Client &client() { return *m_service.client; }
    QStringList paths() const;

    // One simulator and client serve every case; init clears what an earlier case left behind.
    E2e::LocalService m_service;
};

void CurrentProfileTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.server.lastError()));
    // start() configured the client with the default local endpoints; this switches it to today's
    // form with an access key, and cases that change the endpoints set this back.
    m_service.client->setEndpoints(currentAt(m_service.server.baseUrl()));
}

void CurrentProfileTest::init()
{
    // Faults, delays and the request log are cleared, so paths() and log sizes count only the
    // current case's requests.
    m_service.reset();
    // Only burstIsPacedOnePerSecond turns the limit on; without this reset, later cases on the
    // unpaced shared client would be refused.
    m_service.server.setRateLimit(false);
    // An empty required site means the simulator checks no site; allowedSiteIsSent sets one.
    m_service.server.setRequiredSite({});
}

QStringList CurrentProfileTest::paths() const
{
    QStringList paths;
    for (const QString &target : m_service.server.requestLog()) {
        // The query is cut off: "/a/b?x=1" becomes "/a/b". With no '?', indexOf gives -1 and
        // left(-1) keeps the whole target.
        paths.append(target.left(target.indexOf(u'?')));
    }
    return paths;
}

void CurrentProfileTest::ichibaPages()
{
    IchibaSearchQuery query;
    query.keyword = Keyword;
    query.sortIndex = 4; // "レビューの件数が多い順", sent as today's "-reviewCount"
    QList<ItemRecord> items;
    // Pages 1 to 2 give 60 items over two requests, which is 30 items a page.
    const ResultRange range = runIchibaSearch(client(), query, 1, 2, items);
    QCOMPARE(items.size(), 60);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 60);
    QCOMPARE(paths(), QStringList(2, u"/ichibams/api/IchibaItem/Search/20260701"_s));
    // value(1) is the second request, the one for page 2.
    const QString target = m_service.server.requestLog().value(1);
    QCOMPARE(E2e::targetParameter(target, u"sort"_s), u"-reviewCount"_s);
    QCOMPARE(E2e::targetParameter(target, u"page"_s), u"2"_s);
    QCOMPARE(E2e::targetParameter(target, u"accessKey"_s), u"pk_demo"_s);
    // Distinct item codes across both pages show that page 2 did not repeat page 1.
    QSet<QString> codes;
    for (const ItemRecord &item : items) {
        codes.insert(item.itemCode.toString());
    }
    QCOMPARE(codes.size(), items.size());
}

void CurrentProfileTest::ranking()
{
    QList<ItemRecord> items;
    // The 20 passed here is checked below as the age parameter of the single request.
    runItemRanking(client(), 0, 20, 1, items);
    QVERIFY(!items.isEmpty());
    // apiStatus holds the status word of the last answer.
    QCOMPARE(client().apiStatus(), u"Success"_s);
    QCOMPARE(paths(), QStringList { u"/ichibaranking/api/IchibaItem/Ranking/20220601"_s });
    QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"age"_s), u"20"_s);
}

void CurrentProfileTest::genreCatalogues_data()
{
    // This column chooses which genre reader runs, and the path column gives the one path both of
    // its requests must use.
    QTest::addColumn<bool>("books");
    QTest::addColumn<QString>("path");
    QTest::newRow("ichiba") << false << u"/ichibagt/api/IchibaGenre/Search/20170711"_s;
    QTest::newRow("books") << true << u"/services/api/BooksGenre/Search/20121128"_s;
}

void CurrentProfileTest::genreCatalogues()
{
    QFETCH(bool, books);
    QFETCH(QString, path);
    // The roots are asked for with "000" for books and 0 for the marketplace, with no flags.
    const QList<GenreEntry> roots
        = books ? requestBooksGenres(client(), u"000"_s, 0) : requestIchibaGenres(client(), 0, 0);
    QVERIFY(!roots.isEmpty());
    for (const GenreEntry &entry : roots) {
        QCOMPARE(entry.level, qint16(1));
    }
    const GenreEntry &first = roots.first();
    // The children of the first root are asked for with GenrePath. The marketplace reader takes an
    // integer ID, so the string ID is converted.
    const QList<GenreEntry> below = books ? requestBooksGenres(client(), first.genreId, SearchFlag::GenrePath)
                                          : requestIchibaGenres(client(), first.genreId.toInt(), SearchFlag::GenrePath);
    // At least one level-2 entry shows that the second request went below the root.
    QVERIFY(std::any_of(below.begin(), below.end(), [&](const GenreEntry &e) { return e.level == 2; }));
    QCOMPARE(paths(), QStringList(2, path));
}

void CurrentProfileTest::booksKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    // The index in kinds equals the kind number sent, so the row "CD" has kind 2 and the path
    // "/services/api/BooksCD/Search/20170404".
    const char *kinds[] = { "Total", "Book", "CD", "DVD", "Software", "ForeignBook", "Game", "Magazine" };
    for (int kind = 0; kind <= 7; ++kind) {
        QTest::addRow("%s", kinds[kind]) << kind
                                         << u"/services/api/Books"_s + QLatin1StringView(kinds[kind])
                + u"/Search/20170404"_s;
    }
}

void CurrentProfileTest::booksKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, path);
    BooksSearchQuery query;
    query.kind = kind;
    // Kind 0 gets a text condition and genre "000". Every other kind gets "00" plus its number,
    // for example kind 3 gives "003".
    if (kind == 0) {
        query.text1 = u"の"_s;
        query.booksGenreId = u"000"_s;
    } else {
        query.booksGenreId = u"00"_s + QString::number(kind);
    }
    query.flags = SearchFlag::OutOfStock;
    query.sortIndex = 11; // "発売日(新しい順)"
    QList<ItemRecord> items;
    // Two pages of 30 give 60 items, and both requests use the kind's path.
    const ResultRange range = runBooksSearch(client(), query, 1, 2, items);
    QCOMPARE(items.size(), 60);
    QCOMPARE(range.last, 60);
    QCOMPARE(paths(), QStringList(2, path));
    // sortIndex 11 goes out as "-releaseDate".
    QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"sort"_s), u"-releaseDate"_s);
}

void CurrentProfileTest::booksUseTodaysParameterNames()
{
    // A maker nobody has: the service reads the condition under today's name and finds nothing.
    BooksSearchQuery query;
    query.kind = 4; // software
    query.booksGenreId = u"004"_s;
    query.text3 = u"ZZZ-no-such-maker"_s;
    QList<ItemRecord> items;
    runBooksSearch(client(), query, 1, 1, items);
    QVERIFY(items.isEmpty());
    QCOMPARE(client().apiStatus(), u"NotFound"_s);
    const QString target = m_service.server.requestLog().value(0);
    // The condition is sent under today's camelCase name only; targetParameter reports "(none)"
    // for the lowercase name, which is the one the classic request in cliPrintsBothProfiles uses.
    QCOMPARE(E2e::targetParameter(target, u"makerCode"_s), u"ZZZ-no-such-maker"_s);
    // Because a genre and kind that do find software are kept, the NotFound above can come only
    // from the maker condition.
    QCOMPARE(E2e::targetParameter(target, u"makercode"_s), u"(none)"_s);

    // Without the condition the same search finds software.
    query.text3.clear();
    // Only text3 differs from the first run.
    runBooksSearch(client(), query, 1, 1, items);
    QVERIFY(!items.isEmpty());
}

void CurrentProfileTest::keywordHotelPages()
{
    KeywordHotelQuery query;
    query.keyword = u"ホテル"_s;
    query.middleClassCode = u"hokkaido"_s;
    QList<HotelInfo> hotels;
    const ResultRange range = runKeywordHotelSearch(client(), query, 1, 2, hotels);
    // More than 20 hits guarantees that a second page exists to be read.
    QVERIFY(range.count > 20);
    // Two pages of 20 hold at most 40 hotels; for example, a count of 35 gives 35 hotels and a
    // count of 90 gives 40.
    QCOMPARE(hotels.size(), std::min(range.count, 40));
    QCOMPARE(paths().value(0), u"/engine/api/Travel/KeywordHotelSearch/20170426"_s);
    // The panel's 20 hotels a page are asked for; today's service would give 30 without it.
    QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"hits"_s), u"20"_s);
}

void CurrentProfileTest::vacanciesWithoutWrapperAndSimpleHotelSearch()
{
    VacantHotelQuery query;
    query.areaCodes = u"japan/hokkaido/sapporo/A"_s;
    // Dates are set relative to today, so check-in is always a week ahead, for a two-night stay.
    query.checkinDate = QDate::currentDate().addDays(7);
    query.checkoutDate = query.checkinDate.addDays(2);
    query.adultNum = 2;
    QList<HotelInfo> hotels;
    QList<RoomPlan> plans;
    runVacantHotelSearch(client(), query, 1, 1, hotels, plans);
    QVERIFY(!hotels.isEmpty());
    // The search gives one plan entry for each hotel.
    QCOMPARE(plans.size(), hotels.size());
    QVERIFY(!hotels.first().hotelName.isEmpty());
    QCOMPARE(paths().value(0), u"/engine/api/Travel/VacantHotelSearch/20170426"_s);

    SimpleHotelQuery byNumber;
    byNumber.hotelNo = hotels.first().hotelNo;
    // The first vacancy hotel is looked up again by its number. The search must find exactly that
    // one hotel, with the same name, which ties both searches to the same record.
    const QList<HotelInfo> found = readHotels(client(), buildSimpleHotelSearchUrl(client(), byNumber));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().hotelName, hotels.first().hotelName);
    QCOMPARE(paths().value(1), u"/engine/api/Travel/SimpleHotelSearch/20170426"_s);
}

void CurrentProfileTest::travelWithoutHitsIsNotFoundAtOnce()
{
    KeywordHotelQuery query;
    query.keyword = u"存在しない宿ぞなもし"_s;
    QList<HotelInfo> hotels;
    runKeywordHotelSearch(client(), query, 1, 1, hotels);
    QVERIFY(hotels.isEmpty());
    QCOMPARE(client().apiStatus(), u"NotFound"_s);
    // NotFound is an answer rather than a failure. The single logged request shows that it is not
    // retried.
    QCOMPARE(client().lastFailure(), RequestFailure::None);
    QCOMPARE(m_service.server.requestLog().size(), 1);
}

void CurrentProfileTest::areaClasses()
{
    const QList<AreaRecord> areas = readAreaClasses(client(), buildAreaClassUrl(client()));
    QVERIFY(!areas.isEmpty());
    // The area tree starts at "japan", the same prefix as the area codes used in the vacancy
    // search.
    QCOMPARE(areas.first().code, u"japan"_s);
    QCOMPARE(paths(), QStringList { u"/engine/api/Travel/GetAreaClass/20140210"_s });
}

void CurrentProfileTest::auctionSendsNothing()
{
    Endpoints endpoints = currentAt(m_service.server.baseUrl());
    // With classicAuction off, runAuctionSearch sends nothing and reports ServiceClosed; the empty
    // request log proves that no HTTP went out.
    endpoints.classicAuction = false; // a configured service, not the demo
    client().setEndpoints(endpoints);
    AuctionQuery query;
    query.keyword = u"カメラ"_s;
    query.sortKey = u"+itemPrice"_s;
    QList<AuctionItem> items;
    runAuctionSearch(client(), query, 1, 1, items);
    // The demo endpoints are restored before any check, so a failing check cannot leave the shared
    // client in the configured state.
    client().setEndpoints(currentAt(m_service.server.baseUrl()));
    QVERIFY(items.isEmpty());
    QCOMPARE(client().lastFailure(), RequestFailure::ServiceClosed);
    QVERIFY(m_service.server.requestLog().isEmpty());

    // The demo service still serves it, at its classic path.
    runAuctionSearch(client(), query, 1, 1, items);
    // The demo answers one page of 30 at the classic REST path.
    QCOMPARE(items.size(), 30);
    QCOMPARE(paths(), QStringList { u"/rws/3.0/rest"_s });
}

void CurrentProfileTest::errors_data()
{
    // fault is the simulator's fault text; requests is how many requests the log must hold once
    // the client gives up or succeeds.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("status");
    QTest::addColumn<RequestFailure>("failure");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<int>("requests");
    // A 400 is reported with the description the service sent, found through apiStatusMessage.
    QTest::newRow("400 shows the service's description")
        << u"http400"_s << false << u"ClientError"_s << RequestFailure::WrongParameter
        << u"keyword parameter is not valid"_s << 1;
    QTest::newRow("403 names the likely cause")
        << u"http403"_s << false << u"AccessForbidden"_s << RequestFailure::AccessRefused << u"アクセスキー"_s << 1;
    QTest::newRow("404 is NotFound") << u"http404"_s << false << u"NotFound"_s << RequestFailure::None << QString()
                                     << 1;
    // "servererror:2" fails twice and then answers, so the log holds 2 failures plus 1 answer,
    // which is 3 requests.
    QTest::newRow("500 retried to the answer")
        << u"servererror:2"_s << true << u"Success"_s << RequestFailure::None << QString() << 3;
    // With no count every attempt fails, so the loop stops after its full number of attempts.
    QTest::newRow("500 until the attempts run out")
        << u"servererror"_s << false << u"ServerError"_s << RequestFailure::ServerErrors << QString()
        << Client::MaxCurrentAttempts;
    // Maintenance ends the request at once, with a status word and no failure kind.
    QTest::newRow("503 is maintenance") << u"maintenance"_s << false << u"Maintenance"_s << RequestFailure::None
                                        << QString() << 1;
    // The first attempt plus each retry; for example, 3 retries would give 4 requests.
    QTest::newRow("429 until the retries run out")
        << u"http429"_s << false << u"TooManyRequests"_s << RequestFailure::TooManyRequests << u"多すぎる"_s
        << 1 + Client::MaxTooManyRequestsRetries;
}

void CurrentProfileTest::errors()
{
    QFETCH(QString, fault);
    QFETCH(bool, success);
    QFETCH(QString, status);
    QFETCH(RequestFailure, failure);
    QFETCH(QString, messagePart);
    QFETCH(int, requests);
    m_service.setFault(fault);
    pugi::xml_document document;
    QCOMPARE(client().requestXml(buildAreaClassUrl(client()), document), success);
    QCOMPARE(client().apiStatus(), status);
    QCOMPARE(client().lastFailure(), failure);
    QCOMPARE(m_service.server.requestLog().size(), requests);
    // Rows with a null messagePart pass this check trivially, since every string contains the
    // empty string.
    const QString message = requestFailureMessage(client().lastFailure(), client().apiStatusMessage());
    QVERIFY2(message.contains(messagePart), qPrintable(message));
}

void CurrentProfileTest::tooManyRequestsIsRetriedAfterASecond()
{
    TimedTransport transport;
    // A separate Client over the timed transport. Interval 0 removes the pacing, so only the wait
    // after a 429 separates the sends.
    Client paced(&transport, currentAt(m_service.server.baseUrl()));
    paced.setDeveloperIds({ u"demo"_s });
    paced.setMinRequestInterval(0);
    // Two 429s and then an answer give three sends.
    m_service.setFault(u"http429:2"_s);
    const QList<AreaRecord> areas = readAreaClasses(paced, buildAreaClassUrl(paced));
    QVERIFY(!areas.isEmpty());
    QCOMPARE(transport.sentAt.size(), 3);
    // Every gap, including the one between the two retries, must be at least the client's wait
    // after a 429.
    QVERIFY2(
        transport.shortestGap() >= Client::TooManyRequestsWait, qPrintable(QString::number(transport.shortestGap())));
}

void CurrentProfileTest::burstIsPacedOnePerSecond()
{
    m_service.server.setRateLimit(true);
    TimedTransport transport;
    Client paced(&transport, currentAt(m_service.server.baseUrl()));
    paced.setDeveloperIds({ u"burst"_s });
    // The profile's default interval is used; the check below expects it to space sends by at
    // least 1000 ms.
    paced.setMinRequestInterval(Client::defaultMinRequestInterval(ApiProfile::Current));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!readAreaClasses(paced, buildAreaClassUrl(paced)).isEmpty());
    }
    // Never refused: each request went out at least a second after the one before.
    QCOMPARE(transport.sentAt.size(), 3);
    QVERIFY2(transport.shortestGap() >= 1000, qPrintable(QString::number(transport.shortestGap())));

    // Without pacing the service refuses the second request at once, and the retry a second later gets through.
    transport.sentAt.clear();
    // Pacing is switched off, and the developer ID changes from the first phase.
    paced.setMinRequestInterval(0);
    paced.setDeveloperIds({ u"burst2"_s });
    QVERIFY(!readAreaClasses(paced, buildAreaClassUrl(paced)).isEmpty());
    QVERIFY(!readAreaClasses(paced, buildAreaClassUrl(paced)).isEmpty());
    // Two reads give three sends: index 1 is refused and index 2 is its retry.
    QCOMPARE(transport.sentAt.size(), 3);
    QVERIFY(transport.sentAt.at(2) - transport.sentAt.at(1) >= 1000);
}

void CurrentProfileTest::allowedSiteIsSent()
{
    m_service.server.setRequiredSite(u"https://shop.example"_s);
    pugi::xml_document document;
    // With no allowed site set, the simulator refuses the request and the client reports
    // AccessRefused.
    QVERIFY(!client().requestXml(buildAreaClassUrl(client()), document));
    QCOMPARE(client().lastFailure(), RequestFailure::AccessRefused);
    // The allowed site is a page under the required site, and with it the same request is sent and
    // accepted.
    client().setAllowedSite(u"https://shop.example/index.html"_s);
    const bool sent = client().requestXml(buildAreaClassUrl(client()), document);
    // The site is cleared before the check, so a failure does not leave it on the shared client.
    client().setAllowedSite({});
    QVERIFY(sent);
}

void CurrentProfileTest::unansweredRequestsEndInWords_data()
{
    // When silent is false, the port comes from freePort with no listener and the connection is
    // refused. When it is true, blackHole accepts and never writes, so the attempt runs into the
    // time limit.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<RequestFailure>("failure");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("nothing listening") << false << RequestFailure::ConnectionRefused << u"接続が拒否"_s;
    QTest::newRow("connects, never answers") << true << RequestFailure::TimedOut << u"タイムアウト"_s;
}

void CurrentProfileTest::unansweredRequestsEndInWords()
{
    QFETCH(bool, silent);
    QFETCH(RequestFailure, failure);
    QFETCH(QString, messagePart);
    QTcpServer blackHole;
    QList<QTcpSocket *> held;
    // Accepted sockets are kept open, so the client keeps waiting for an answer instead of seeing
    // the connection close; they are deleted at the end.
    connect(&blackHole, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = blackHole.nextPendingConnection()) {
            held.append(socket);
        }
    });
    // freePort closes its probe before returning, so nothing listens on this port unless blackHole
    // takes one below.
    quint16 port = E2e::freePort();
    if (silent) {
        QVERIFY(blackHole.listen(QHostAddress::LocalHost, 0));
        port = blackHole.serverPort();
    }
    // A port of 0 means no loopback port could be had.
    QVERIFY(port != 0);
    TimedTransport transport;
    Endpoints endpoints;
    // The endpoints are built by hand rather than with local(), with only the profile and a base
    // that points at the chosen port.
    endpoints.profile = ApiProfile::Current;
    endpoints.currentBase = u"http://127.0.0.1:"_s + QString::number(port);
    Client configured(&transport, endpoints);
    configured.setDeveloperIds({ u"app-id"_s });
    configured.setAccessKey(u"pk_key"_s);
    configured.setMinRequestInterval(0);
    // A one-second limit keeps the timed-out row short, since each attempt waits at most about
    // that long.
    configured.setTimeLimitSeconds(1);
    QList<HotelInfo> hotels;
    KeywordHotelQuery query;
    query.keyword = u"宿"_s;
    runKeywordHotelSearch(configured, query, 1, 1, hotels);
    QVERIFY(hotels.isEmpty());
    QCOMPARE(configured.lastFailure(), failure);
    // Every attempt reached the transport before the client gave up.
    QCOMPARE(transport.sentAt.size(), Client::MaxUnansweredAttempts);
    QVERIFY(requestFailureMessage(configured.lastFailure()).contains(messagePart));

    // Usable again: the next request reaches a service that answers.
    configured.setEndpoints(currentAt(m_service.server.baseUrl()));
    QVERIFY(!readAreaClasses(configured, buildAreaClassUrl(configured)).isEmpty());
    // The held sockets are deleted here; blackHole itself goes at the end of the scope.
    qDeleteAll(held);
}

void CurrentProfileTest::cliPrintsBothProfiles_data()
{
    // api picks the profile; url is the exact standard output expected, credentials masked as
    // ********.
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("url");
    // In today's form the maker condition is sent as makerCode, with an access key alongside the
    // application ID.
    QTest::newRow("current") << u"current"_s
                             << u"https://openapi.rakuten.co.jp/services/api/BooksSoftware/Search/20170404"
                                u"?applicationId=********&accessKey=********"
                                u"&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml&makerCode=X"
                                u"&booksGenreId=004&availability=0&sort=standard&outOfStockFlag=1\n"_s;
    // In the classic form the same search is an operation on the REST path, with makercode and a
    // version.
    QTest::newRow("classic")
        << u"classic"_s
        << u"http://api.rakuten.co.jp/rws/3.0/rest?developerId=********"
           u"&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&operation=BooksSoftwareSearch"
           u"&version=2011-07-07&makercode=X&booksGenreId=004&availability=0&sort=standard&outOfStockFlag=1\n"_s;
}

void CurrentProfileTest::cliPrintsBothProfiles()
{
    QFETCH(QString, api);
    QFETCH(QString, url);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both values contain "secret". The output is compared exactly with the masked URL and the
    // error output is searched, so neither value can appear.
    environment.insert(u"TOMOBROWSE_DEVELOPER_ID"_s, u"secret-app-id"_s);
    environment.insert(u"TOMOBROWSE_ACCESS_KEY"_s, u"pk_secretkey"_s);
    const E2e::Run run = E2e::runCli({ u"--api"_s, api, u"--print-url"_s, u"search"_s, u"books"_s, u"--books-kind"_s,
                                         u"software"_s, u"--maker-code"_s, u"X"_s },
        environment);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), url);
    QVERIFY(!run.err.contains(u"secret"));
}

QTEST_GUILESS_MAIN(CurrentProfileTest)
#include "currentprofile_test.moc"
