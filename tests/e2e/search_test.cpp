/*
 * Runs searches of each market against the local service, with a fresh service state before every
 * test through init, and checks both the records read back and the request targets in the server's
 * request log. initTestCase runs one single-page keyword search to learn m_bagCount, the total
 * number of hits. The page-range rows then derive from that count which pages must be requested
 * and which items must come back, at 30 items per page. Most other tests read the request log
 * starting from its first entry, so they depend on init running before each of them.
 */
#include "e2e_support.h"
#include "search/requests.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

// Searches of every market against the simulator over real HTTP, through the downloader and the
// client library's builders, request loop, readers and page-range runs.
class SearchTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void ichibaPageRanges_data();
    void ichibaPageRanges();
    void ichibaConditionsReachTheService();
    void ranking();
    void genreCatalogues_data();
    void genreCatalogues();
    void booksKinds_data();
    void booksKinds();
    void auctionPages();
    void keywordHotelPages();
    void vacanciesAndTheirHotels();
    void areaClasses();

private:
    E2e::LocalService m_service;
    // The number of hits for Keyword, set once in initTestCase; at 30 per page it fixes the last
    // page, e.g. 95 hits give 4 pages.
    qint32 m_bagCount = 0;
};

namespace {
const QString Keyword = u"バッグ"_s;
} // namespace

void SearchTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.server.lastError()));
    // How many items the keyword finds decides which pages exist.
    QList<ItemRecord> items;
    IchibaSearchQuery query;
    query.keyword = Keyword;
    // Asking for pages 1 to 1 is enough to read the total hit count from range.count.
    const ResultRange range = runIchibaSearch(*m_service.client, query, 1, 1, items);
    m_bagCount = range.count;
    // More than 60 and fewer than 300 hits, so there are at least three pages and the page-range
    // rows can reach past the last one.
    QVERIFY2(m_bagCount > 2 * 30 && m_bagCount < 10 * 30, "the keyword needs between three and nine pages");
}

void SearchTest::init()
{
    m_service.reset();
}

void SearchTest::ichibaPageRanges_data()
{
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<int>("pagesPerSearch");

    // Page 1 with one to five pages per search.
    for (int perSearch = 1; perSearch <= 5; ++perSearch) {
        QTest::addRow("page 1, %d per search", perSearch) << 1 << perSearch;
    }
    QTest::newRow("page 2, 2 per search") << 2 << 2;
    QTest::newRow("page 2, 5 per search: past the last page") << 2 << 5;
    QTest::newRow("far past the last page") << 20 << 1;
}

void SearchTest::ichibaPageRanges()
{
    QFETCH(int, currentPage);
    QFETCH(int, pagesPerSearch);
    const Search::PageSpan span = Search::pageSpan(currentPage, pagesPerSearch);
    // Divides the hit count by 30 and rounds up: 95 hits give (95 + 29) / 30 = 4 pages.
    const int pageCount = (m_bagCount + 29) / 30;

    IchibaSearchQuery query;
    query.keyword = Keyword;
    QList<ItemRecord> items;
    const ResultRange range = runIchibaSearch(*m_service.client, query, span.first, span.last, items);

    // Every page of the range up to the first empty one was asked for, in order.
    QStringList expectedPages;
    // Requests stop at the first empty page, one past the last page, but the range's first page is
    // always asked for. With 4 pages and a span of 1 to 5, pages 1 to 5 are expected; with a span
    // of 20 to 20, max(5, 20) = 20, so only page 20 is expected.
    for (int page = span.first; page <= std::min(span.last, std::max(pageCount + 1, span.first)); ++page) {
        // Page 1 is expected as "(none)", meaning it is sent with no page number.
        expectedPages.append(page == 1 ? u"(none)"_s : QString::number(page));
    }
    QStringList sentPages;
    for (const QString &target : m_service.server.requestLog()) {
        QVERIFY(target.startsWith(u"/services/api/IchibaItem/Search/20120723?"));
        QCOMPARE(E2e::targetParameter(target, u"keyword"_s), Keyword);
        sentPages.append(E2e::targetParameter(target, u"page"_s));
    }
    QCOMPARE(sentPages, expectedPages);

    // Item numbers are 1-based at 30 per page: a span starting at page 2 starts at item 31, and
    // with 95 hits a span ending at page 5 ends at min(150, 95) = 95.
    const int firstItem = (span.first - 1) * 30 + 1;
    const int lastItem = std::min(span.last * 30, m_bagCount);
    // A range that starts past the last hit returns no items and reports first as -1.
    if (firstItem > m_bagCount) {
        QVERIFY(items.isEmpty());
        QCOMPARE(range.first, -1);
        return;
    }
    QCOMPARE(items.size(), lastItem - firstItem + 1);
    QCOMPARE(range.count, m_bagCount);
    QCOMPARE(range.first, firstItem);
    QCOMPARE(range.last, lastItem);
    QSet<QString> codes;
    for (const ItemRecord &item : items) {
        QVERIFY(!item.name.isEmpty());
        QVERIFY(item.price.yen() > 0);
        codes.insert(item.itemCode.toString());
    }
    // A set the same size as the list means no item code appears twice.
    QCOMPARE(codes.size(), items.size()); // no item twice across the pages
}

void SearchTest::ichibaConditionsReachTheService()
{
    // The panel's conditions as the search panel makes them, answered by the service.
    Search::IchibaPanelValues values;
    values.keyword = Keyword;
    values.sortText = u"価格が安い順"_s;
    values.minPriceText = u"\\1,000"_s;
    values.maxPriceText = u"20000"_s;
    const IchibaSearchQuery query = Search::ichibaQuery(values, {}, 0, {});
    QList<ItemRecord> items;
    // The checks below need the results of pages 1 and 2 to lie between 1,000 and 20,000 yen and
    // to be in ascending price order.
    runIchibaSearch(*m_service.client, query, 1, 2, items);
    QVERIFY(!items.isEmpty());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QVERIFY(items.at(i).price >= Util::Currency::fromYen(1000));
        QVERIFY(items.at(i).price <= Util::Currency::fromYen(20000));
        if (i > 0) {
            QVERIFY(items.at(i - 1).price <= items.at(i).price);
        }
    }
}

void SearchTest::ranking()
{
    QList<ItemRecord> items;
    // The second and third arguments come back below as the age 20 and sex 1 parameters of the
    // request.
    const ResultRange range = runItemRanking(*m_service.client, 0, 20, 1, items);
    QVERIFY(!items.isEmpty());
    QCOMPARE(m_service.client->apiStatus(), u"Success"_s);
    QCOMPARE(range.first, 1);
    const QString target = m_service.server.requestLog().value(0);
    QCOMPARE(E2e::targetParameter(target, u"operation"_s), u"ItemRanking"_s);
    QCOMPARE(E2e::targetParameter(target, u"age"_s), u"20"_s);
    QCOMPARE(E2e::targetParameter(target, u"sex"_s), u"1"_s);
    QCOMPARE(E2e::targetParameter(target, u"developerId"_s), u"demo"_s);
}

void SearchTest::genreCatalogues_data()
{
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("knownChild"); // a first-level genre every catalogue has

    // Auction has no known child, so the check at the end is skipped for it.
    QTest::newRow("ichiba") << "ichiba"
                            << "100371";
    QTest::newRow("books") << "books"
                           << "001";
    QTest::newRow("auction") << "auction"
                             << "";
}

void SearchTest::genreCatalogues()
{
    QFETCH(QString, market);
    QFETCH(QString, knownChild);
    Client &client = *m_service.client;
    QList<GenreEntry> roots;
    if (market == u"ichiba") {
        roots = requestIchibaGenres(client, 0, 0);
    } else if (market == u"books") {
        // Books genre ids are strings, with "000" as the root; the other markets take a numeric
        // genre id.
        roots = requestBooksGenres(client, u"000"_s, 0);
    } else {
        roots = requestAuctionGenres(client, 0, 0);
    }
    QVERIFY(!roots.isEmpty());
    QCOMPARE(client.apiStatus(), u"Success"_s);
    for (const GenreEntry &entry : roots) {
        QCOMPARE(entry.level, qint16(1));
        QVERIFY(!entry.genreName.isEmpty());
    }
    if (!knownChild.isEmpty()) {
        QVERIFY(std::any_of(roots.begin(), roots.end(), [&](const GenreEntry &e) { return e.genreId == knownChild; }));
    }

    // One level down, with the path: the parent comes first, then the genre itself, then its children.
    const GenreEntry &first = roots.first();
    QList<GenreEntry> below;
    if (market == u"ichiba") {
        below = requestIchibaGenres(client, first.genreId.toInt(), SearchFlag::GenrePath);
    } else if (market == u"books") {
        below = requestBooksGenres(client, first.genreId, SearchFlag::GenrePath);
    } else {
        below = requestAuctionGenres(client, first.genreId.toInt(), SearchFlag::GenrePath);
    }
    QVERIFY(!below.isEmpty());
    // Entries before the genre itself form its path and are not checked; every entry after it must
    // be one level down, at level 2.
    const auto current
        = std::find_if(below.begin(), below.end(), [&](const GenreEntry &e) { return e.genreId == first.genreId; });
    QVERIFY(current != below.end());
    QCOMPARE(current->genreName, first.genreName);
    for (auto it = current + 1; it != below.end(); ++it) {
        QCOMPARE(it->level, qint16(2));
    }
}

void SearchTest::booksKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("operation");

    // One row per kind from 0 to 7, named after that kind's operation.
    for (int kind = 0; kind <= 7; ++kind) {
        QTest::addRow("%s", qPrintable(booksOperation(kind))) << kind << booksOperation(kind);
    }
}

void SearchTest::booksKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, operation);

    BooksSearchQuery query;
    query.kind = kind;
    if (kind == int(BooksKind::Total)) {
        query.text1 = u"の"_s; // the whole of Books needs a keyword
        query.booksGenreId = u"000"_s;
    } else {
        // The genre id is the kind's number padded to three digits, e.g. kind 3 searches genre
        // "003".
        query.booksGenreId = u"00"_s + QString::number(kind); // the kind's top genre
    }
    query.flags = SearchFlag::OutOfStock;
    QList<ItemRecord> items;
    const ResultRange range = runBooksSearch(*m_service.client, query, 1, 2, items);
    // Two pages of 30 give 60 items, and a count above 60 shows both pages were full.
    QCOMPARE(items.size(), 60);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 60);
    QVERIFY(range.count > 60);
    for (const ItemRecord &item : items) {
        QVERIFY(!item.name.isEmpty());
        // The item's genre lies below the genre searched (an item of several genres keeps none).
        QVERIFY2(item.genreId.isEmpty() || kind == int(BooksKind::Total) || item.genreId.startsWith(query.booksGenreId),
            qPrintable(item.genreId));
    }
    const QStringList log = m_service.server.requestLog();
    // One request per page, both sent with the kind's operation.
    QCOMPARE(log.size(), 2);
    for (const QString &target : log) {
        QCOMPARE(E2e::targetParameter(target, u"operation"_s), operation);
    }
}

void SearchTest::auctionPages()
{
    AuctionQuery query;
    query.keyword = u"カメラ"_s;
    query.sortKey = u"+itemPrice"_s;
    QList<AuctionItem> items;
    // Pages 2 to 3 at 30 per page give items 31 to 90; the +itemPrice sort key is checked as
    // ascending current price.
    const ResultRange range = runAuctionSearch(*m_service.client, query, 2, 3, items);
    QCOMPARE(items.size(), 60);
    QCOMPARE(range.first, 31);
    QCOMPARE(range.last, 90);
    QSet<QString> codes;
    for (qsizetype i = 0; i < items.size(); ++i) {
        codes.insert(items.at(i).itemCode);
        if (i > 0) {
            QVERIFY(items.at(i - 1).currentPrice <= items.at(i).currentPrice);
        }
    }
    QCOMPARE(codes.size(), items.size());
    // The run's first request is for page 2, not page 1.
    QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"page"_s), u"2"_s);
}

void SearchTest::keywordHotelPages()
{
    KeywordHotelQuery query;
    query.keyword = u"ホテル"_s;
    query.middleClassCode = u"hokkaido"_s;
    query.hits = 30;
    QList<HotelInfo> hotels;
    const ResultRange range = runKeywordHotelSearch(*m_service.client, query, 1, 3, hotels);
    // With 30 hits per page, a count from 31 to 60 means exactly two pages, so the requested third
    // page lies past the end.
    QVERIFY(range.count > 30 && range.count <= 60);
    QCOMPARE(hotels.size(), range.count);
    QCOMPARE(range.last, range.count);
    // The third page is past the last one: asked for, answered "NotFound", and the run ends.
    QCOMPARE(m_service.server.requestLog().size(), 3);
    QCOMPARE(m_service.client->apiStatus(), u"NotFound"_s);
    QSet<qint32> numbers;
    for (const HotelInfo &hotel : hotels) {
        QVERIFY(hotel.hotelName.contains(u"ホテル"));
        QCOMPARE(hotel.middleClassCode, u"hokkaido"_s);
        numbers.insert(hotel.hotelNo);
    }
    QCOMPARE(numbers.size(), hotels.size());
}

void SearchTest::vacanciesAndTheirHotels()
{
    VacantHotelQuery query;
    query.areaCodes = u"japan/hokkaido/sapporo/A"_s;
    // The dates are taken relative to today so that check-in is always in the future; the stay is
    // two nights.
    query.checkinDate = QDate::currentDate().addDays(7);
    query.checkoutDate = query.checkinDate.addDays(2);
    query.adultNum = 2;
    query.squeeze = SqueezeFlag::Breakfast;
    QList<HotelInfo> hotels;
    QList<RoomPlan> plans;
    const ResultRange range = runVacantHotelSearch(*m_service.client, query, 1, 1, hotels, plans);
    QVERIFY(!hotels.isEmpty());
    QCOMPARE(range.first, 1);
    // One room plan per hotel, each showing the breakfast condition and the check-in date.
    QCOMPARE(plans.size(), hotels.size());
    for (const RoomPlan &plan : plans) {
        QVERIFY(!plan.planId.isEmpty());
        QVERIFY(plan.withBreakfast);
        QCOMPARE(plan.stayDate.date(), query.checkinDate);
    }
    const QString target = m_service.server.requestLog().value(0);
    // The last part of the area path, "A", is sent as the detail class code.
    QCOMPARE(E2e::targetParameter(target, u"detailClassCode"_s), u"A"_s);
    QCOMPARE(E2e::targetParameter(target, u"adultNum"_s), u"2"_s);

    // The first hotel by its number, with the simple hotel search.
    SimpleHotelQuery byNumber;
    byNumber.hotelNo = hotels.first().hotelNo;
    // Builds the simple hotel search for that one number and reads its answer.
    const QList<HotelInfo> found
        = readHotels(*m_service.client, buildSimpleHotelSearchUrl(*m_service.client, byNumber));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().hotelNo, hotels.first().hotelNo);
    QCOMPARE(found.first().hotelName, hotels.first().hotelName);
}

void SearchTest::areaClasses()
{
    const QList<AreaRecord> areas = readAreaClasses(*m_service.client, buildAreaClassUrl(*m_service.client));
    QVERIFY(!areas.isEmpty());
    QCOMPARE(areas.first().code, u"japan"_s);
    // The list opens with the country at the Large level; every later class is at the Middle level
    // or deeper.
    QCOMPARE(areas.first().level, qint16(AreaRecord::Large));
    int prefectures = 0;
    for (qsizetype i = 1; i < areas.size(); ++i) {
        // Depth first: a class is followed by its sub-classes before its next sibling.
        QVERIFY(areas.at(i).level >= AreaRecord::Middle);
        // A level may go at most one step deeper than the one before it, but may go back up by any
        // number of steps.
        QVERIFY(areas.at(i).level <= areas.at(i - 1).level + 1);
        QVERIFY(!areas.at(i).name.isEmpty());
        prefectures += areas.at(i).level == AreaRecord::Middle ? 1 : 0;
    }
    // Every Middle-level class is counted; exactly 47 are expected.
    QCOMPARE(prefectures, 47);
}

QTEST_GUILESS_MAIN(SearchTest)
#include "search_test.moc"
