/*
 * Runs the simulator's HTTP server end to end: each test builds a request path, fetches it from a
 * local port with fetch(), parses the XML body with pugixml and checks the search, ranking, genre,
 * picture, page and redirect answers against the IchibaCatalogue singleton. A single Server,
 * m_server, is started once in initTestCase() and shared by all slots, so init() clears its fault,
 * delays and rejected ID before every slot and data row. Fault and delay tests time each exchange
 * with QElapsedTimer and run held requests on std::async threads, so the main thread can query the
 * server while answers are held back. A few slots test Fault parsing, the PNG encoding and
 * XmlWriter without going through the server.
 */
#include "simulator/fault.h"
#include "simulator/genrecatalogues.h"
#include "simulator/ichibacatalogue.h"
#include "simulator/picture.h"
#include "simulator/request.h"
#include "simulator/server.h"
#include "simulator/xmlwriter.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtEndian>
#include <QtTest>

#include <future>
#include <pugixml.hpp>
#include <zlib.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Simulator;
using namespace Tomo::Simulator::Testing;

namespace {

// Returns the nodes that elements() finds under the tag "Item"; search and ranking tests use this
// list to count and inspect results.
QList<pugi::xml_node> items(const pugi::xml_document &document)
{
    return elements(document, "Item");
}

// Each base path already carries a query string, so tests append their own parameters starting
// with "&"; the version segment and version parameters are part of what the server matches, and
// the error tests rely on other versions being rejected.
const QString SearchPath
    = u"/services/api/IchibaItem/Search/20120723?applicationId=demo&affiliateId=aff.1&format=xml"_s;
const QString GenrePath = u"/services/api/IchibaGenre/Search/20120723?applicationId=demo&format=xml"_s;
const QString RankingPath
    = u"/rws/3.0/rest?developerId=demo&affiliateId=aff.1&operation=ItemRanking&version=2010-08-05"_s;
const QString BooksGenrePath = u"/rws/2.0/rest?developerId=demo&operation=BooksGenreSearch&version=2009-03-26"_s;
const QString AuctionGenrePath = u"/rws/3.0/rest?developerId=demo&operation=AuctionGenreSearch&version=2010-09-15"_s;

// A shop that sells food.
const Shop &foodShop()
{
    // Scans shops in catalogue order for the first whose top genre has id "100227", the genre the
    // search tests query; if none matches, the first shop is returned, so the shop filter row
    // still runs.
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    for (const Shop &shop : catalogue.shops()) {
        if (catalogue.genres().node(shop.topGenre).id == u"100227") {
            return shop;
        }
    }
    return catalogue.shops().first();
}

// Whether every item of an answer passes a check.
using ItemCheck = bool (*)(const pugi::xml_node &item);

// The delay of the delay cases: long enough to tell a held answer from a prompt one on a busy machine.
constexpr int HeldMilliseconds = 1500;

// An answer and how long it took to come.
struct TimedAnswer
{
    // The answer exactly as fetch() returned it, including whether anything was received.
    Answer answer;
    // Wall time from just before fetch() until it returned, including any time the server held the
    // answer back.
    qint64 milliseconds = 0;
};

// The timer starts before fetch() so that the measurement covers connecting, any server-side delay
// and the transfer; it passes fetch() 30 where get() passes 10.
TimedAnswer timedFetch(quint16 port, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    TimedAnswer timed;
    timed.answer = fetch(port, target, 30);
    timed.milliseconds = timer.elapsed();
    return timed;
}

// The first marketplace item with a picture, and the addresses of that picture and of its page.
qint64 itemWithPicture()
{
    // Walks indices from 0 while the item has no pictures; the bound stops at itemCount() - 1, so
    // without any pictured item the last index is returned instead of one past the end. Example:
    // if items 0 and 1 have imageCount 0 and item 2 has one, the result is 2.
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    qint64 index = 0;
    while (index + 1 < catalogue.itemCount() && catalogue.item(index).imageCount == 0) {
        ++index;
    }
    return index;
}

// Builds /img/<shop code>/<item number>_1.png?_ex=64x64, the first picture at the 64-pixel size;
// the path already has a query string, so callers add faults with "&_fault=".
QString picturePath()
{
    const qint64 index = itemWithPicture();
    return u"/img/"_s + IchibaCatalogue::instance().shopOf(index).code + u'/' + IchibaCatalogue::itemNumber(index)
        + u"_1.png?_ex=64x64";
}

// The page of the same item; the path ends in "/" without a query string, so callers add faults
// with "?_fault=".
QString itemPagePath()
{
    const qint64 index = itemWithPicture();
    return u"/item/"_s + IchibaCatalogue::instance().shopOf(index).code + u'/' + IchibaCatalogue::itemNumber(index)
        + u'/';
}

} // namespace

// Registers ItemCheck with the meta-type system, which QTest::addColumn<ItemCheck> and QFETCH
// need.
Q_DECLARE_METATYPE(ItemCheck)

class SimulatorTest final : public QObject
{
    Q_OBJECT

private:
    // Fetches a path from m_server; the answer carries received, status, content type, location
    // and body.
    Answer get(const QString &target);
    // Fetches and parses; returns false when nothing arrived, the status differs from
    // expectedStatus or the body is not XML.
    bool load(const QString &target, pugi::xml_document &document, int expectedStatus = 200);
    // Item count of a search built from SearchPath plus query, or -1 if the answer did not load.
    qint64 countOf(const QString &query);

    // Shared by every slot; its settings persist between slots unless init() resets them.
    Server m_server;

private slots:
    // Runs once before all slots and starts m_server.
    void initTestCase();
    // Runs before each slot and each data row, so a fault or delay set by one row cannot reach the
    // next.
    void init();

    void pagingHeader_data();
    void pagingHeader();
    void parameterErrors_data();
    void parameterErrors();
    void filters_data();
    void filters();
    void keywordModes();
    void sortOrder_data();
    void sortOrder();
    void genreIncludesDescendants();
    void itemCodeFindsOneItem();
    void ranking_data();
    void ranking();
    void rankingErrors_data();
    void rankingErrors();
    void genreOperations_data();
    void genreOperations();
    void genreTreeIsFiveLevelsDeep();
    void developerIds_data();
    void developerIds();
    void requestFaults_data();
    void requestFaults();
    void serverWideFaultCountsPerRequest();
    void faultParsing_data();
    void faultParsing();
    void pictures_data();
    void pictures();
    void pages();
    void delays_data();
    void delays();
    void pictureDelayWhileRunning();
    void stopCutsDelaysShort_data();
    void stopCutsDelaysShort();
    void affiliateRedirect_data();
    void affiliateRedirect();
    void answerTextsAreEscaped();
    void xmlWriterEscapes();
};

Answer SimulatorTest::get(const QString &target)
{
    // Every call goes to m_server; tests with their own Server call timedFetch() with that
    // server's port instead.
    return fetch(m_server.port(), target, 10);
}

bool SimulatorTest::load(const QString &target, pugi::xml_document &document, int expectedStatus)
{
    const Answer answer = get(target);
    // Logs the first 300 bytes of the body for diagnosis; the caller's QVERIFY then fails on the
    // false return.
    if (!answer.received || answer.status != expectedStatus) {
        qWarning() << "unexpected answer" << answer.status << target << answer.body.left(300);
        return false;
    }
    // A parse failure also returns false, so a 200 answer with broken XML fails the same way as a
    // wrong status.
    return bool(document.load_buffer(answer.body.constData(), std::size_t(answer.body.size())));
}

qint64 SimulatorTest::countOf(const QString &query)
{
    pugi::xml_document document;
    if (!load(SearchPath + query, document)) {
        return -1;
    }
    // as_llong(-1) turns a missing or non-numeric count element into -1, which no real search
    // count equals.
    return document.child("root").child("count").text().as_llong(-1);
}

void SimulatorTest::initTestCase()
{
    // start() must succeed and bind a non-zero port before any slot can fetch.
    QVERIFY(m_server.start());
    QVERIFY(m_server.port() != 0);
    // Tests turn absolute URLs from answers into paths by cutting baseUrl().size() characters off
    // the front, so the base URL must be exactly this host and port.
    QCOMPARE(m_server.baseUrl(), u"http://127.0.0.1:"_s + QString::number(m_server.port()));
    // Informational only: logs the catalogue's item count and build time.
    qInfo("marketplace catalogue: %lld items, built in %lld ms", IchibaCatalogue::instance().itemCount(),
        IchibaCatalogue::instance().buildMilliseconds());
}

void SimulatorTest::init()
{
    // An empty Fault clears any server-wide fault set by an earlier slot.
    m_server.setFault({});
    m_server.setPictureDelay(0);
    m_server.setPageDelay(0);
    // Clears the ID developerIds() rejects, so later slots can use any ID.
    m_server.setRejectedId({});
}

void SimulatorTest::pagingHeader_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("hits");

    // No hits or page parameter: the answer must report page 1 with 30 hits.
    QTest::newRow("defaults") << u"&genreId=100227"_s << 1 << 30;
    QTest::newRow("hits 10, page 3") << u"&genreId=100227&hits=10&page=3"_s << 3 << 10;
    // Page 100 is the highest page accepted; parameterErrors() checks that 101 is refused.
    QTest::newRow("one hit per page") << u"&genreId=100227&hits=1&page=100"_s << 100 << 1;
    // availability=0 includes sold-out items, so this small genre still has a second page of 7.
    QTest::newRow("small genre, last page") << u"&genreId=211859&availability=0&hits=7&page=2"_s << 2 << 7;
}

void SimulatorTest::pagingHeader()
{
    QFETCH(QString, query);
    QFETCH(int, page);
    QFETCH(int, hits);

    pugi::xml_document document;
    QVERIFY(load(SearchPath + query, document));
    const pugi::xml_node root = document.child("root");
    const qint64 count = number(root, "count");
    // Precondition for the arithmetic below: the requested page must start inside the results,
    // otherwise first would exceed last.
    QVERIFY(count > qint64(page - 1) * hits);
    // Worked example for hits 10, page 3 and a count of 25: first is 21, last is min(30, 25) = 25,
    // and five items are expected.
    const qint64 first = qint64(page - 1) * hits + 1;
    const qint64 last = std::min<qint64>(qint64(page) * hits, count);
    QCOMPARE(number(root, "page"), page);
    QCOMPARE(number(root, "hits"), hits);
    QCOMPARE(number(root, "first"), first);
    QCOMPARE(number(root, "last"), last);
    QCOMPARE(number(root, "carrier"), 0);
    // The page count rounds up and is capped at 100: a count of 250 with one hit per page reports
    // 100, not 250.
    QCOMPARE(number(root, "pageCount"), std::min<qint64>(100, (count + hits - 1) / hits));
    QCOMPARE(items(document).size(), last - first + 1);
}

void SimulatorTest::parameterErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("description");

    // hits must lie between 1 and 30 and page between 1 and 100; the rows test just outside each
    // bound.
    QTest::newRow("hits 0") << u"&genreId=100227&hits=0"_s << u"hits is not valid"_s;
    QTest::newRow("hits 31") << u"&genreId=100227&hits=31"_s << u"hits is not valid"_s;
    QTest::newRow("page 0") << u"&genreId=100227&page=0"_s << u"page is not valid"_s;
    QTest::newRow("page 101") << u"&genreId=100227&page=101"_s << u"page is not valid"_s;
    QTest::newRow("page text") << u"&genreId=100227&page=two"_s << u"page must be a number"_s;
    QTest::newRow("unknown sort") << u"&genreId=100227&sort=sales"_s << u"sort is not valid"_s;
    QTest::newRow("prices crossed") << u"&genreId=100227&minPrice=500&maxPrice=100"_s
                                    << u"maxPrice must be greater than minPrice"_s;
    // A sort alone is not a search: one of keyword, genreId, itemCode or shopCode must be given.
    QTest::newRow("nothing to search") << u"&sort=standard"_s
                                       << u"keyword, genreId, itemCode or shopCode is required"_s;
    // An area requires the matching flag, and an area or country code must be one the server
    // knows.
    QTest::newRow("area without flag") << u"&genreId=100227&asurakuArea=13"_s << u"asurakuArea needs asurakuFlag=1"_s;
    QTest::newRow("unknown area") << u"&genreId=100227&asurakuFlag=1&asurakuArea=99"_s << u"asurakuArea is not valid"_s;
    QTest::newRow("unknown country") << u"&genreId=100227&shipOverseasFlag=1&shipOverseasArea=XX"_s
                                     << u"shipOverseasArea is not valid"_s;
}

void SimulatorTest::parameterErrors()
{
    QFETCH(QString, query);
    QFETCH(QString, description);

    pugi::xml_document document;
    // Error answers come with HTTP 400; load() fails on any other status.
    QVERIFY(load(SearchPath + query, document, 400));
    QCOMPARE(text(document.child("root"), "error"), u"wrong_parameter"_s);
    QCOMPARE(text(document.child("root"), "error_description"), description);
    // An error answer carries no items.
    QVERIFY(items(document).isEmpty());
}

void SimulatorTest::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<ItemCheck>("check");

    // Each row pairs extra query parameters with a check that every returned item must pass.
    QTest::newRow("price range") << u"&minPrice=1000&maxPrice=2000"_s << ItemCheck([](const pugi::xml_node &item) {
        return number(item, "itemPrice") >= 1000 && number(item, "itemPrice") <= 2000;
    });
    // The row puts availability=0 in its query, and filters() then adds it to the baseline count
    // as well, so sold-out items are counted on both sides.
    QTest::newRow("with image") << u"&availability=0&imageFlag=1"_s
                                << ItemCheck([](const pugi::xml_node &item) { return number(item, "imageFlag") == 1; });
    // The request's postageFlag=1 is matched by items whose own postageFlag element is 0, so the
    // check tests for 0.
    QTest::newRow("postage included") << u"&postageFlag=1"_s << ItemCheck([](const pugi::xml_node &item) {
        return number(item, "postageFlag") == 0;
    });
    QTest::newRow("credit card") << u"&creditCardFlag=1"_s << ItemCheck([](const pugi::xml_node &item) {
        return number(item, "creditCardFlag") == 1;
    });
    QTest::newRow("point rate 5 and more")
        << u"&pointRateFlag=1&pointRate=5"_s << ItemCheck([](const pugi::xml_node &item) {
               // A point rate filter also needs an end time on each item, not just a rate of at
               // least 5.
               return number(item, "pointRate") >= 5 && !text(item, "pointRateEndTime").isEmpty();
           });
    QTest::newRow("next day to Tokyo") << u"&asurakuFlag=1&asurakuArea=13"_s
                                       << ItemCheck([](const pugi::xml_node &item) {
                                              return number(item, "asurakuFlag") == 1
                                                  && text(item, "asurakuArea").split(u'/').contains(u"東京都")
                                                  && !text(item, "asurakuClosingTime").isEmpty();
                                          });
    // Area 106 is met by an item listing any one of the three area names the check looks for.
    QTest::newRow("next day to the Kansai region")
        << u"&asurakuFlag=1&asurakuArea=106"_s << ItemCheck([](const pugi::xml_node &item) {
               const QStringList areas = text(item, "asurakuArea").split(u'/');
               return areas.contains(u"大阪府") || areas.contains(u"京都府") || areas.contains(u"兵庫県");
           });
    QTest::newRow("ships to the US") << u"&shipOverseasFlag=1&shipOverseasArea=US"_s
                                     << ItemCheck([](const pugi::xml_node &item) {
                                            // An item matches when its overseas list names the
                                            // country itself or the worldwide entry.
                                            const QStringList areas = text(item, "shipOverseasArea").split(u'/');
                                            return number(item, "shipOverseasFlag") == 1
                                                && (areas.contains(u"アメリカ") || areas.contains(u"ワールドワイド"));
                                        });
    // The check always passes; only the count comparison in filters() tests this filter.
    QTest::newRow("regular purchase") << u"&purchaseType=1"_s << ItemCheck([](const pugi::xml_node &) { return true; });
    // The lambda cannot capture, so it calls foodShop() again; it finds the same shop since the
    // catalogue is the same singleton.
    QTest::newRow("shop") << u"&shopCode="_s + foodShop().code << ItemCheck([](const pugi::xml_node &item) {
        return text(item, "shopCode") == foodShop().code;
    });
    // The excluded word is non-ASCII, so it is percent-encoded for the query string.
    QTest::newRow("NG keyword") << u"&NGKeyword="_s + percentEncode(u"国産")
                                << ItemCheck([](const pugi::xml_node &item) {
                                       return !text(item, "itemName").contains(u"国産");
                                   });
}

void SimulatorTest::filters()
{
    QFETCH(QString, query);
    QFETCH(ItemCheck, check);

    // Every filter keeps fewer items than the plain genre search and only items that pass it.
    const QString genre = u"&genreId=100227"_s;
    // The baseline uses the same availability setting as the row so that the counts are
    // comparable.
    const qint64 all = countOf(genre + (query.contains(u"availability=0") ? u"&availability=0"_s : QString()));
    pugi::xml_document document;
    QVERIFY(load(SearchPath + genre + query, document));
    const qint64 count = number(document.child("root"), "count");
    // Strictly less: the filter must remove some items of the genre but must not remove all of
    // them.
    QVERIFY2(count > 0 && count < all, qPrintable(QString::number(count) + u" of " + QString::number(all)));
    const QList<pugi::xml_node> found = items(document);
    QVERIFY(!found.isEmpty());
    for (const pugi::xml_node &item : found) {
        QVERIFY2(check(item), qPrintable(text(item, "itemCode")));
        // Without availability=0 each item must report availability 1; with it the item is
        // compared with itself, so any value passes.
        QCOMPARE(number(item, "availability"), query.contains(u"availability=0") ? number(item, "availability") : 1);
    }
}

void SimulatorTest::keywordModes()
{
    // The two words are joined by an ASCII space and percent-encoded together.
    const QString both = u"&keyword="_s + percentEncode(u"洗濯機 ホワイト");
    const qint64 first = countOf(u"&keyword="_s + percentEncode(u"洗濯機"));
    const qint64 second = countOf(u"&keyword="_s + percentEncode(u"ホワイト"));
    const qint64 allWords = countOf(both);
    const qint64 anyWord = countOf(both + u"&orFlag=1");
    QVERIFY(allWords > 0);
    // The words together match fewer items than either word alone.
    QVERIFY(allWords < first && allWords < second);
    // With orFlag=1 the count follows inclusion–exclusion: 40 and 25 matches with 10 in common
    // give 55.
    QCOMPARE(anyWord, first + second - allWords);

    // Full-width space separates words too, and the wide field also searches the captions.
    QCOMPARE(countOf(u"&keyword="_s + percentEncode(u"洗濯機\u3000ホワイト")), allWords);
    // A phrase that only appears in captions: the default field finds nothing, field=0 finds
    // items, and each of those contains the phrase in its caption.
    const QString inCaptions = u"&keyword="_s + percentEncode(u"即日発送");
    QCOMPARE(countOf(inCaptions), 0);
    pugi::xml_document document;
    QVERIFY(load(SearchPath + inCaptions + u"&field=0", document));
    QVERIFY(number(document.child("root"), "count") > 0);
    for (const pugi::xml_node &item : items(document)) {
        QVERIFY(text(item, "itemCaption").contains(u"即日発送"));
    }
}

void SimulatorTest::sortOrder_data()
{
    // element names the item child that holds the sort key; a "+" prefix means ascending.
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<bool>("ascending");

    QTest::newRow("+itemPrice") << u"+itemPrice"_s << QByteArray("itemPrice") << true;
    QTest::newRow("-itemPrice") << u"-itemPrice"_s << QByteArray("itemPrice") << false;
    QTest::newRow("+reviewCount") << u"+reviewCount"_s << QByteArray("reviewCount") << true;
    QTest::newRow("-reviewCount") << u"-reviewCount"_s << QByteArray("reviewCount") << false;
    QTest::newRow("+reviewAverage") << u"+reviewAverage"_s << QByteArray("reviewAverage") << true;
    QTest::newRow("-reviewAverage") << u"-reviewAverage"_s << QByteArray("reviewAverage") << false;
    QTest::newRow("+affiliateRate") << u"+affiliateRate"_s << QByteArray("affiliateRate") << true;
    QTest::newRow("-affiliateRate") << u"-affiliateRate"_s << QByteArray("affiliateRate") << false;
}

void SimulatorTest::sortOrder()
{
    QFETCH(QString, sort);
    QFETCH(QByteArray, element);
    QFETCH(bool, ascending);

    // Page 2 continues where page 1 ended.
    QList<double> values;
    // Two pages of the default 30 hits give 60 values, and the order is checked across the page
    // boundary too.
    for (const int page : { 1, 2 }) {
        pugi::xml_document document;
        QVERIFY(load(
            SearchPath + u"&genreId=100371&sort=" + percentEncode(sort) + u"&page=" + QString::number(page), document));
        for (const pugi::xml_node &item : items(document)) {
            values.append(item.child(element.constData()).text().as_double());
        }
    }
    // The genre must hold at least 60 items for both pages to be full.
    QCOMPARE(values.size(), 60);
    for (qsizetype i = 1; i < values.size(); ++i) {
        // Equal neighbours are allowed, so ties do not fail the check.
        QVERIFY2(ascending ? values[i - 1] <= values[i] : values[i - 1] >= values[i], qPrintable(QString::number(i)));
    }
}

void SimulatorTest::genreIncludesDescendants()
{
    // A genre's items are exactly its children's items together.
    const GenreTree &genres = IchibaCatalogue::instance().genres();
    const int appliances = genres.find(u"562637"_s);
    // find() returns a node index, and the genre must be found at a positive index.
    QVERIFY(appliances > 0);
    qint64 sum = 0;
    for (const int child : genres.node(appliances).children) {
        // availability=0 counts sold-out items too; the sum equals the parent's count only if
        // every item lies below exactly one child and none directly in the parent.
        sum += countOf(u"&availability=0&genreId="_s + genres.node(child).id);
    }
    QCOMPARE(countOf(u"&availability=0&genreId=562637"_s), sum);
    // A large sum keeps the equality from passing trivially on tiny numbers.
    QVERIFY(sum > 1000);
    // Without availability=0 the sold-out items are left out.
    QVERIFY(countOf(u"&genreId=562637"_s) < sum);

    // The items of a third-level genre come from it or the genres below it.
    pugi::xml_document document;
    QVERIFY(load(SearchPath + u"&genreId=204491&hits=30", document));
    const QList<pugi::xml_node> found = items(document);
    QVERIFY(!found.isEmpty());
    const int washers = genres.find(u"204491"_s);
    for (const pugi::xml_node &item : found) {
        // Each returned item's genre must be found and must have the washer genre among its
        // ancestors().
        const int genre = genres.find(text(item, "genreId"));
        QVERIFY(genre > 0);
        QVERIFY(genres.ancestors(genre).contains(washers));
        // The item name holds one of the two words unless its genre sits at level 4 or deeper.
        QVERIFY(text(item, "itemName").contains(u"洗濯機") || text(item, "itemName").contains(u"ドラム式")
            || genres.node(genre).level >= 4);
    }
}

void SimulatorTest::itemCodeFindsOneItem()
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // An item code is the shop code, a colon and the item number; index 1234 is simply an item.
    const QString code = catalogue.shopOf(1234).code + u':' + IchibaCatalogue::itemNumber(1234);
    pugi::xml_document document;
    // availability=0 keeps the item findable even if it is sold out.
    QVERIFY(load(SearchPath + u"&availability=0&itemCode=" + percentEncode(code), document));
    const QList<pugi::xml_node> found = items(document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(text(found.first(), "itemCode"), code);
    QCOMPARE(text(found.first(), "itemName"), catalogue.itemName(1234));
    // An unknown shop in the code gives zero results, not an error.
    QCOMPARE(countOf(u"&itemCode=nosuchshop:10000001"_s), 0);
}

void SimulatorTest::ranking_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<int>("firstRank");

    // Each row gives the expected title, the genre every item must lie under ("0" allows any
    // genre) and the rank of the first item.
    QTest::newRow("overall") << u"&carrier=0"_s << u"【楽天市場】ランキング市場 【総合】"_s << u"0"_s << 1;
    QTest::newRow("food") << u"&genreId=100227&carrier=0"_s << u"【楽天市場】ランキング市場 【食品】"_s << u"100227"_s
                          << 1;
    QTest::newRow("women in their thirties")
        << u"&age=30&sex=1&carrier=0"_s << u"【楽天市場】ランキング市場 【総合・30代女性】"_s << u"0"_s << 1;
    // Page 2 starts at rank 31 because a ranking page holds 30 items.
    QTest::newRow("men, page 2") << u"&sex=0&page=2"_s << u"【楽天市場】ランキング市場 【総合・男性】"_s << u"0"_s
                                 << 31;
}

void SimulatorTest::ranking()
{
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(QString, genreId);
    QFETCH(int, firstRank);

    pugi::xml_document document;
    QVERIFY(load(RankingPath + query, document));
    const pugi::xml_node response = document.child("Response");
    // REST answers use prefixed element names, with the status in the header.
    QCOMPARE(QString::fromUtf8(response.child("header:Header").child("Status").text().get()), u"Success"_s);
    const pugi::xml_node ranking = response.child("Body").child("itemRanking:ItemRanking");
    QVERIFY(ranking);
    QCOMPARE(text(ranking, "title"), title);
    // The build date is a fixed string, so answers do not depend on when the test runs.
    QCOMPARE(text(ranking, "lastBuildDate"), u"Thu, 01 Jan 2026 04:01:27 +0900"_s);
    const QList<pugi::xml_node> found = items(document);
    QCOMPARE(found.size(), 30);
    const GenreTree &genres = IchibaCatalogue::instance().genres();
    const int genre = genres.find(genreId);
    for (qsizetype i = 0; i < found.size(); ++i) {
        QCOMPARE(number(found[i], "rank"), firstRank + i);
        const int itemGenre = genres.find(text(found[i], "genreId"));
        // Index 0 stands for the whole catalogue here, so the ancestry check is skipped for it.
        QVERIFY(genre == 0 || genres.ancestors(itemGenre).contains(genre));
        // smallImageUrl is empty exactly when the item's imageFlag is 0.
        QVERIFY(text(found[i], "smallImageUrl").isEmpty() == (number(found[i], "imageFlag") == 0));
    }
}

void SimulatorTest::rankingErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("status");

    QTest::newRow("age 25") << u"&age=25"_s << u"ClientError"_s;
    QTest::newRow("sex 2") << u"&sex=2"_s << u"ClientError"_s;
    QTest::newRow("page 35") << u"&page=35"_s << u"ClientError"_s;
    // An unknown genre answers NotFound, while every other row answers ClientError.
    QTest::newRow("unknown genre") << u"&genreId=999999"_s << u"NotFound"_s;
    QTest::newRow("unknown version") << u"&version=2009-01-01"_s << u"ClientError"_s;
}

void SimulatorTest::rankingErrors()
{
    QFETCH(QString, query);
    QFETCH(QString, status);

    QString path = RankingPath + query;
    // Removes the valid version parameter, so only the version appended by the row reaches the
    // server.
    if (query.contains(u"version=")) {
        path.replace(u"&version=2010-08-05"_s, QString());
    }
    pugi::xml_document document;
    // REST errors still arrive with HTTP 200; the failure shows only in the header's Status.
    QVERIFY(load(path, document));
    const pugi::xml_node header = document.child("Response").child("header:Header");
    QCOMPARE(text(header, "Status"), status);
    QVERIFY(items(document).isEmpty());
}

void SimulatorTest::genreOperations_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("idElement");
    QTest::addColumn<QByteArray>("nameElement");
    QTest::addColumn<QStringList>("parents");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("firstChild");

    // Genre entries are compared as "id=name=level" strings; the id and name element names differ
    // between services.
    QTest::newRow("marketplace top") << GenrePath + u"&genreId=0" << QByteArray("genreId") << QByteArray("genreName")
                                     << QStringList() << QString() << u"101240=CD・DVD・楽器=1"_s;
    QTest::newRow("marketplace, whole path")
        << GenrePath + u"&genreId=204491" << QByteArray("genreId") << QByteArray("genreName")
        << QStringList { u"562637=家電=1"_s, u"204200=生活家電=2"_s } << u"204491=洗濯機=3"_s << u"550648=ドラム式=4"_s;
    // genrePath=0 limits the parents to the direct parent.
    QTest::newRow("marketplace, direct parent")
        << GenrePath + u"&genreId=204491&genrePath=0" << QByteArray("genreId") << QByteArray("genreName")
        << QStringList { u"204200=生活家電=2"_s } << u"204491=洗濯機=3"_s << u"550648=ドラム式=4"_s;
    // The books top has a current entry with an empty name at level 0.
    QTest::newRow("books top") << BooksGenrePath + u"&booksGenreId=000" << QByteArray("booksGenreId")
                               << QByteArray("booksGenreName") << QStringList() << u"000==0"_s << u"001=本=1"_s;
    // An empty firstChild means the test only requires at least two children.
    QTest::newRow("books, direct parent")
        << BooksGenrePath + u"&booksGenreId=001004" << QByteArray("booksGenreId") << QByteArray("booksGenreName")
        << QStringList { u"001=本=1"_s } << u"001004=小説・エッセイ=2"_s << QString();
    QTest::newRow("auction top") << AuctionGenrePath + u"&auctionGenreId=0" << QByteArray("auctionGenreId")
                                 << QByteArray("auctionGenreName") << QStringList() << QString()
                                 << u"101=ファッション=1"_s;
}

void SimulatorTest::genreOperations()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, idElement);
    QFETCH(QByteArray, nameElement);
    QFETCH(QStringList, parents);
    QFETCH(QString, current);
    QFETCH(QString, firstChild);

    pugi::xml_document document;
    QVERIFY(load(path, document));
    // Builds the same "id=name=level" string from a parsed node.
    const auto entry = [&](const pugi::xml_node &node) -> QString {
        return text(node, idElement.constData()) + u'=' + text(node, nameElement.constData()) + u'='
            + text(node, "genreLevel");
    };
    QStringList foundParents;
    for (const pugi::xml_node &node : elements(document, "parent")) {
        foundParents.append(entry(node));
    }
    QCOMPARE(foundParents, parents);
    const QList<pugi::xml_node> currents = elements(document, "current");
    // A missing current entry becomes an empty string, matching the rows that expect none.
    QCOMPARE(currents.isEmpty() ? QString() : entry(currents.first()), current);
    const QList<pugi::xml_node> children = elements(document, "child");
    if (firstChild.isEmpty()) {
        QVERIFY(children.size() >= 2);
    } else {
        QCOMPARE(entry(children.first()), firstChild);
    }
    // The marketplace top must list exactly 37 children.
    if (path.contains(u"IchibaGenre") && path.endsWith(u"genreId=0")) {
        QCOMPARE(int(children.size()), 37);
    }
}

void SimulatorTest::genreTreeIsFiveLevelsDeep()
{
    const GenreTree &genres = IchibaCatalogue::instance().genres();
    QCOMPARE(genres.depth(), 5);
    int deepest = -1;
    // Finds the first level-5 node; the loop stops as soon as one is found.
    for (int index = 0; index < genres.size() && deepest < 0; ++index) {
        if (genres.node(index).level == 5) {
            deepest = index;
        }
    }
    pugi::xml_document document;
    QVERIFY(load(GenrePath + u"&genreId=" + genres.node(deepest).id, document));
    // A level-5 genre lists four parents, one for each level above it, since the whole path is the
    // default.
    QCOMPARE(elements(document, "parent").size(), 4);
    QVERIFY(elements(document, "child").isEmpty());
    // The deepest genre still holds items.
    QVERIFY(countOf(u"&availability=0&genreId="_s + genres.node(deepest).id) > 0);

    // The books and auction trees must reach at least three levels too.
    QVERIFY(booksGenreTree().depth() >= 3);
    QVERIFY(auctionGenreTree().depth() >= 3);
}

void SimulatorTest::developerIds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");

    // restTail lacks developerId and appTail lacks applicationId, so each row can add its own ID.
    const QString restTail = u"&operation=BooksGenreSearch&version=2009-03-26&booksGenreId=001"_s;
    const QString appTail = u"&format=xml&genreId=0"_s;
    const QString appBase = u"/services/api/IchibaGenre/Search/20120723?"_s;
    QTest::newRow("REST, no ID") << u"/rws/2.0/rest?affiliateId=a"_s + restTail << 200 << u"ClientError"_s
                                 << u"developerIdパラメータが指定されていません。"_s;
    // An empty ID gives the same message as a missing one.
    QTest::newRow("REST, empty ID") << u"/rws/2.0/rest?developerId="_s + restTail << 200 << u"ClientError"_s
                                    << u"developerIdパラメータが指定されていません。"_s;
    // "banned" is refused because developerIds() passes it to setRejectedId().
    QTest::newRow("REST, rejected ID") << u"/rws/2.0/rest?developerId=banned"_s + restTail << 200 << u"ClientError"_s
                                       << u"developerIdパラメータが正しくありません。"_s;
    QTest::newRow("REST, no operation") << u"/rws/2.0/rest?developerId=demo"_s << 200 << u"ClientError"_s
                                        << u"operationパラメータが指定されていません。"_s;
    QTest::newRow("REST, demo ID") << u"/rws/2.0/rest?developerId=demo"_s + restTail << 200 << u"Success"_s
                                   << QString();
    // mid(1) drops the leading "&", since this part follows "?" directly.
    QTest::newRow("application, no ID") << appBase + appTail.mid(1) << 400 << u"wrong_parameter"_s
                                        << u"specify valid applicationId"_s;
    QTest::newRow("application, empty ID")
        << appBase + u"applicationId=" + appTail << 400 << u"wrong_parameter"_s << u"specify valid applicationId"_s;
    QTest::newRow("application, rejected ID") << appBase + u"applicationId=banned" + appTail << 400
                                              << u"wrong_parameter"_s << u"specify valid applicationId"_s;
    // Any other non-empty ID that is not rejected succeeds; the error columns stay empty because a
    // success answer has no error element.
    QTest::newRow("application, other ID")
        << appBase + u"applicationId=1234567890" + appTail << 200 << QString() << QString();
    // An unknown version date in the path gives 404.
    QTest::newRow("application, unknown service")
        << u"/services/api/IchibaItem/Search/20010101?applicationId=demo"_s << 404 << u"not_found"_s << u"not found"_s;
}

void SimulatorTest::developerIds()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, message);

    // Set for every row; init() clears it before the next slot.
    m_server.setRejectedId(u"banned"_s);
    pugi::xml_document document;
    QVERIFY(load(path, document, status));
    // REST answers report errors in the header, and a Body exists only on Success.
    if (path.startsWith(u"/rws/")) {
        const pugi::xml_node header = document.child("Response").child("header:Header");
        QCOMPARE(text(header, "Status"), error);
        QCOMPARE(text(header, "StatusMsg"), message);
        QCOMPARE(bool(document.child("Response").child("Body")), error == u"Success");
    } else {
        // Application answers report errors in root's error and error_description.
        QCOMPARE(text(document.child("root"), "error"), error);
        QCOMPARE(text(document.child("root"), "error_description"), message);
    }
}

void SimulatorTest::requestFaults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status"); // -1: no answer at all
    QTest::addColumn<QString>("marker"); // the status or error the answer carries; "!" for no XML

    // The same faults are applied to both service families to show how each reports them.
    const QString rest = BooksGenrePath + u"&booksGenreId=001";
    const QString app = GenrePath + u"&genreId=0";
    // REST faults answer HTTP 200 with the status in the header, except the throttling codes,
    // which also set the HTTP status.
    QTest::newRow("REST server error") << rest << u"servererror"_s << 200 << u"ServerError"_s;
    QTest::newRow("REST maintenance") << rest << u"maintenance"_s << 200 << u"Maintenance"_s;
    QTest::newRow("REST 429") << rest << u"http429"_s << 429 << u"AccessForbidden"_s;
    QTest::newRow("REST 503") << rest << u"http503"_s << 503 << u"AccessForbidden"_s;
    // Application faults are reported through the HTTP status and the error element.
    QTest::newRow("application server error") << app << u"servererror"_s << 500 << u"system_error"_s;
    QTest::newRow("application maintenance") << app << u"maintenance"_s << 503 << u"service_unavailable"_s;
    QTest::newRow("application 429") << app << u"http429"_s << 429 << u"too_many_requests"_s;
    QTest::newRow("application 503") << app << u"http503"_s << 503 << u"service_unavailable"_s;
    // The "!" rows expect a body that pugixml cannot parse.
    QTest::newRow("malformed") << app << u"malformed"_s << 200 << u"!"_s;
    QTest::newRow("truncated") << rest << u"truncated"_s << 200 << u"!"_s;
    QTest::newRow("empty") << app << u"empty"_s << 200 << u"!"_s;
    // The connection is closed with no answer at all.
    QTest::newRow("closed") << app << u"close"_s << -1 << QString();
    // A short delay still ends in a normal success answer.
    QTest::newRow("delayed") << rest << u"delay:20"_s << 200 << u"Success"_s;
    // A picture path takes the close fault too.
    QTest::newRow("picture closed") << u"/img/x/1_1.png?_ex=64x64"_s << u"close"_s << -1 << QString();
}

void SimulatorTest::requestFaults()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(QString, marker);

    // Every path here already has a query string, so the fault is appended with "&".
    const Answer answer = get(path + u"&_fault=" + fault);
    if (status < 0) {
        QVERIFY(!answer.received);
        return;
    }
    QVERIFY(answer.received);
    QCOMPARE(answer.status, status);
    pugi::xml_document document;
    const bool parsed = bool(document.load_buffer(answer.body.constData(), std::size_t(answer.body.size())));
    if (marker == u"!") {
        QVERIFY(!parsed);
        if (fault == u"truncated") {
            QVERIFY(answer.body.size() > 100);
            // The truncated body must be a prefix of the full answer, and longer than 100 bytes so
            // the cut is not at the very start.
            QVERIFY(get(path).body.startsWith(answer.body));
        }
        return;
    }
    QVERIFY(parsed);
    // REST answers carry the marker in the header's Status, application answers in root's error.
    const QString found = path.startsWith(u"/rws/") ? text(document.child("Response").child("header:Header"), "Status")
                                                    : text(document.child("root"), "error");
    QCOMPARE(found, marker);
}

void SimulatorTest::serverWideFaultCountsPerRequest()
{
    const QString first = BooksGenrePath + u"&booksGenreId=001";
    const QString second = BooksGenrePath + u"&booksGenreId=002";
    // Returns an empty string when the answer fails to load, so a wrong status or broken XML fails
    // the comparison.
    const auto statusOf = [this](const QString &path) {
        pugi::xml_document document;
        return load(path, document) ? text(document.child("Response").child("header:Header"), "Status") : QString();
    };

    // "servererror:2" fails the first two requests of each distinct path: two ServerError answers
    // for one path, then Success.
    m_server.setFault(*Fault::parse(u"servererror:2"));
    QCOMPARE(statusOf(first), u"ServerError"_s);
    QCOMPARE(statusOf(first), u"ServerError"_s);
    QCOMPARE(statusOf(first), u"Success"_s);
    QCOMPARE(statusOf(first), u"Success"_s);
    QCOMPARE(statusOf(second), u"ServerError"_s); // a different request counts on its own
    // Pages and pictures are not part of the service.
    QCOMPARE(get(u"/"_s).status, 200);

    // After a reset the count starts again, so the first path fails once more.
    m_server.resetFaultCounts();
    QCOMPARE(statusOf(first), u"ServerError"_s);

    // A request's own fault comes before the server's.
    QCOMPARE(statusOf(first + u"&_fault=maintenance"), u"Maintenance"_s);

    // Without a count the fault applies to every request until it is cleared.
    m_server.setFault(*Fault::parse(u"maintenance"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(statusOf(first), u"Maintenance"_s);
    }
    m_server.setFault({});
    QCOMPARE(statusOf(first), u"Success"_s);

    // The log is cleared first, so only the single request follows, recorded exactly as it was
    // sent.
    m_server.clearRequestLog();
    get(first);
    QCOMPARE(m_server.requestLog(), QStringList { first });
}

void SimulatorTest::faultParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("delay");

    // A count of 0 means none was given; kind is compared as an int.
    QTest::newRow("server error") << u"servererror"_s << true << int(Fault::Kind::ServerError) << 0 << 0;
    QTest::newRow("server error 3") << u"servererror:3"_s << true << int(Fault::Kind::ServerError) << 3 << 0;
    // Fault names are read case-insensitively.
    QTest::newRow("upper case") << u"HTTP503:1"_s << true << int(Fault::Kind::Http503) << 1 << 0;
    QTest::newRow("delay") << u"delay:250"_s << true << int(Fault::Kind::Delay) << 0 << 250;
    // A delay needs a time, and counts and delays must be positive.
    QTest::newRow("delay without time") << u"delay"_s << false << 0 << 0 << 0;
    QTest::newRow("zero count") << u"close:0"_s << false << 0 << 0 << 0;
    QTest::newRow("negative count") << u"empty:-2"_s << false << 0 << 0 << 0;
    QTest::newRow("unknown") << u"explode"_s << false << 0 << 0 << 0;
    // "none" is a valid fault of its own kind.
    QTest::newRow("none") << u"none"_s << true << int(Fault::Kind::None) << 0 << 0;
    QTest::newRow("picture delay") << u"picture-delay:300"_s << true << int(Fault::Kind::PictureDelay) << 0 << 300;
    QTest::newRow("page delay") << u"Page-Delay:40"_s << true << int(Fault::Kind::PageDelay) << 0 << 40;
    QTest::newRow("picture delay without time") << u"picture-delay"_s << false << 0 << 0 << 0;
    QTest::newRow("page delay of zero") << u"page-delay:0"_s << false << 0 << 0 << 0;
}

void SimulatorTest::faultParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, delay);

    const std::optional<Fault> fault = Fault::parse(text);
    QCOMPARE(fault.has_value(), valid);
    if (!valid) {
        return;
    }
    QCOMPARE(int(fault->kind), kind);
    QCOMPARE(fault->count, count);
    QCOMPARE(fault->delayMilliseconds, delay);
    // Formatting a fault and parsing it again must give an equal Fault.
    QCOMPARE(Fault::parse(fault->toString()), fault);
}

void SimulatorTest::pictures_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("size");

    // Each row names the URL list in an item and the square pixel size its pictures must have.
    QTest::newRow("small") << QByteArray("smallImageUrls") << 64;
    QTest::newRow("medium") << QByteArray("mediumImageUrls") << 128;
}

void SimulatorTest::pictures()
{
    QFETCH(QByteArray, list);
    QFETCH(int, size);

    pugi::xml_document document;
    // hits=3 keeps the test short, and imageFlag=1 gives each item a picture URL.
    QVERIFY(load(SearchPath + u"&genreId=100227&imageFlag=1&hits=3", document));
    for (const pugi::xml_node &item : items(document)) {
        const QString url = QString::fromUtf8(item.child(list.constData()).child("imageUrl").text().get());
        QVERIFY(url.startsWith(m_server.baseUrl() + u"/img/"));
        QVERIFY(url.endsWith(u".png?_ex="_s + QString::number(size) + u'x' + QString::number(size)));
        // Cuts the base URL off to get the path for get().
        const Answer answer = get(url.mid(m_server.baseUrl().size()));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("image/png"));
        QVERIFY(answer.body.size() > 255);
        // A second fetch returns the same bytes, so pictures are generated deterministically.
        QCOMPARE(get(url.mid(m_server.baseUrl().size())).body, answer.body);

        // A valid PNG: signature, chunks with their CRCs, IHDR of the requested size and an IDAT
        // zlib stream that inflates to one filter byte and the RGB bytes per row.
        const QByteArray &png = answer.body;
        QCOMPARE(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // Each chunk is a 4-byte length, a 4-byte type, length data bytes and a 4-byte CRC
        // computed over the type and data, which typed holds.
        qsizetype at = 8;
        QByteArray idat;
        QStringList chunkTypes;
        // 12 bytes is the smallest chunk, one with no data.
        while (at + 12 <= png.size()) {
            const auto length = qFromBigEndian<quint32>(png.constData() + at);
            const QByteArray typed = png.mid(at + 4, 4 + length);
            const auto crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
            QCOMPARE(crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
            chunkTypes.append(QString::fromLatin1(typed.left(4)));
            if (typed.startsWith("IHDR")) {
                // IHDR data starts with the width and then the height, both big-endian.
                QCOMPARE(qFromBigEndian<quint32>(typed.constData() + 4), quint32(size));
                QCOMPARE(qFromBigEndian<quint32>(typed.constData() + 8), quint32(size));
            } else if (typed.startsWith("IDAT")) {
                // IDAT data is appended, since the stream may span several chunks.
                idat += typed.mid(4);
            }
            at += 12 + length;
        }
        QCOMPARE(chunkTypes, (QStringList { u"IHDR"_s, u"IDAT"_s, u"IEND"_s }));
        // qUncompress expects a 4-byte big-endian size before the zlib stream; each row is one
        // filter byte plus three bytes per pixel, so size 64 gives 64 × 193 = 12352 bytes.
        QByteArray sized(4, 0);
        qToBigEndian(quint32(size * (size * 3 + 1)), sized.data());
        QCOMPARE(qUncompress(sized + idat).size(), size * (size * 3 + 1));
    }
    // A picture of an unknown shop answers 404.
    QCOMPARE(get(u"/img/nosuchshop/10000001_1.png"_s).status, 404);
}

void SimulatorTest::pages()
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // Index 4321 is simply an item with a shop.
    const qint64 index = 4321;
    const Shop &shop = catalogue.shopOf(index);
    const Answer item = get(u"/item/"_s + shop.code + u'/' + IchibaCatalogue::itemNumber(index) + u'/');
    QCOMPARE(item.status, 200);
    QVERIFY(item.contentType.contains("UTF-8"));
    // The page is markup, so the item name appears escaped.
    QVERIFY(item.body.contains(escapeXml(catalogue.itemName(index)).toUtf8()));
    // The item page links to its shop's page, and the shop page links back to items.
    QVERIFY(item.body.contains(QString(u"/shop/" + shop.code + u"/").toUtf8()));

    const Answer shopPage = get(u"/shop/"_s + shop.code + u'/');
    QCOMPARE(shopPage.status, 200);
    QVERIFY(shopPage.body.contains(escapeXml(shop.name).toUtf8()));
    QVERIFY(shopPage.body.contains(QByteArray("/item/" + shop.code.toUtf8() + "/")));

    // Unknown item numbers, unknown shops and unknown paths all answer 404.
    QCOMPARE(get(u"/item/"_s + shop.code + u"/99999999/").status, 404);
    QCOMPARE(get(u"/shop/nosuchshop/"_s).status, 404);
    QCOMPARE(get(u"/nothing/here"_s).status, 404);
}

void SimulatorTest::delays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pictureDelay"); // the server's
    QTest::addColumn<int>("pageDelay");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("status");

    const QString picture = picturePath();
    const QString page = itemPagePath();
    // The redirect carries the absolute item page URL, percent-encoded, as its pc parameter.
    const QString redirect = u"/hb/hgc/aff.1/?pc="_s + percentEncode(QString(m_server.baseUrl() + page));
    const QString service = GenrePath + u"&genreId=0";
    const QString own = QString::number(HeldMilliseconds);
    const int held = HeldMilliseconds;

    // The picture delay holds any picture answer, even a 404 for a missing one.
    QTest::newRow("picture, picture delay") << picture << held << 0 << true << 200;
    QTest::newRow("missing picture, picture delay") << u"/img/nosuchshop/10000001_1.png"_s << held << 0 << true << 404;
    // The page delay does not affect pictures, and the picture delay does not affect pages.
    QTest::newRow("picture, page delay") << picture << 0 << held << false << 200;
    QTest::newRow("item page, page delay") << page << 0 << held << true << 200;
    // An affiliate redirect counts as a page and is held by the page delay.
    QTest::newRow("affiliate redirect, page delay") << redirect << 0 << held << true << 302;
    QTest::newRow("item page, picture delay") << page << held << 0 << false << 200;
    // Neither delay holds the service, whether application or REST.
    QTest::newRow("service, picture delay") << service << held << 0 << false << 200;
    QTest::newRow("REST service, page delay") << RankingPath << 0 << held << false << 200;
    // A request's own delay works like the server's: pictures add it with "&", pages with "?".
    QTest::newRow("picture, own delay") << picture + u"&_fault=picture-delay:" + own << 0 << 0 << true << 200;
    QTest::newRow("item page, own delay") << page + u"?_fault=page-delay:" + own << 0 << 0 << true << 200;
    // An own delay of the other kind is ignored.
    QTest::newRow("picture, own page delay") << picture + u"&_fault=page-delay:" + own << 0 << 0 << false << 200;
    QTest::newRow("service, own picture delay") << service + u"&_fault=picture-delay:" + own << 0 << 0 << false << 200;
    // A request's own fault comes before the server's, as it does for the service.
    QTest::newRow("picture, own 'none' over the server's delay")
        << picture + u"&_fault=none" << held << 0 << false << 200;
}

void SimulatorTest::delays()
{
    QFETCH(QString, path);
    QFETCH(int, pictureDelay);
    QFETCH(int, pageDelay);
    QFETCH(bool, held);
    QFETCH(int, status);

    // Both delays are set for each row; init() resets them before the next one.
    m_server.setPictureDelay(pictureDelay);
    m_server.setPageDelay(pageDelay);
    const TimedAnswer timed = timedFetch(m_server.port(), path);
    QVERIFY(timed.answer.received);
    QCOMPARE(timed.answer.status, status);
    if (status == 200) {
        // A 200 answer must carry a body even when held.
        QVERIFY(!timed.answer.body.isEmpty());
    }
    if (held) {
        // Held answers must take at least the full delay, while prompt ones must take under half
        // of it.
        QVERIFY2(timed.milliseconds >= HeldMilliseconds, qPrintable(QString::number(timed.milliseconds)));
    } else {
        QVERIFY2(timed.milliseconds < HeldMilliseconds / 2, qPrintable(QString::number(timed.milliseconds)));
    }
}

void SimulatorTest::pictureDelayWhileRunning()
{
    // Set through setFault(), a picture delay leaves the service's fault as it is, and the other way round.
    m_server.setFault(*Fault::parse(u"servererror"_s));
    m_server.setFault(*Fault::parse(u"picture-delay:60000"_s));
    QCOMPARE(m_server.pictureDelay(), 60000);
    QCOMPARE(m_server.pageDelay(), 0);
    QCOMPARE(m_server.fault(), *Fault::parse(u"servererror"_s));
    m_server.setFault({});
    QCOMPARE(m_server.pictureDelay(), 60000);

    // More pictures held at once than a fixed pool of workers would have.
    constexpr int HeldCount = 12;
    m_server.clearRequestLog();
    std::vector<std::future<TimedAnswer>> pictures;
    // Futures from std::async wait in their destructor until the task ends; the guard is declared
    // after the vector, so it runs first and releases the held pictures if a check returns early.
    const auto release = qScopeGuard([this] { m_server.setPictureDelay(0); }); // before the futures wait
    for (int i = 0; i < HeldCount; ++i) {
        pictures.push_back(std::async(
            std::launch::async, [port = m_server.port(), path = picturePath()] { return timedFetch(port, path); }));
    }
    // Polls for up to 20 s until the server has logged all twelve requests, so they are known to
    // be held.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestLog().size(), HeldCount, 20000);

    // Meanwhile the service, pages and unheld pictures answer at once.
    for (const QString &path :
        { QString(GenrePath + u"&genreId=0"), itemPagePath(), QString(picturePath() + u"&_fault=none") }) {
        const TimedAnswer other = timedFetch(m_server.port(), path);
        QVERIFY2(other.answer.received, qPrintable(path));
        QCOMPARE(other.answer.status, 200);
        QVERIFY2(other.milliseconds < 20000, qPrintable(QString::number(other.milliseconds)));
    }
    for (std::future<TimedAnswer> &picture : pictures) {
        // The held pictures must still be waiting.
        QCOMPARE(picture.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    }

    // No delay any more: every picture held goes out now, not when its minute is up.
    m_server.setPictureDelay(0);
    for (std::future<TimedAnswer> &picture : pictures) {
        const TimedAnswer timed = picture.get();
        QVERIFY(timed.answer.received);
        QCOMPARE(timed.answer.status, 200);
        QCOMPARE(timed.answer.contentType, QByteArray("image/png"));
        QVERIFY2(timed.milliseconds < 30000, qPrintable(QString::number(timed.milliseconds)));
    }
}

void SimulatorTest::stopCutsDelaysShort_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("pictureDelay"); // the server's
    QTest::addColumn<QByteArray>("contentType");

    // The service delays through its own fault; the picture row uses the server's picture delay
    // instead.
    QTest::newRow("service, own delay") << QString(GenrePath + u"&genreId=0&_fault=delay:60000") << 0
                                        << QByteArray("text/xml; charset=UTF-8");
    // A picture outside "/img/" is held as a picture too.
    QTest::newRow("picture, server's delay") << u"/banner.png"_s << 60000 << QByteArray("image/png");
}

void SimulatorTest::stopCutsDelaysShort()
{
    QFETCH(QString, target);
    QFETCH(int, pictureDelay);
    QFETCH(QByteArray, contentType);

    // A separate server, so that stop() leaves m_server running for the other slots.
    Server server;
    // Registers a 1×1 PNG page whose three zero bytes form one RGB pixel.
    server.addPage(u"/banner.png"_s, [](const Request &) { return pngResponse(encodePng(1, 1, QByteArray(3, '\0'))); });
    // The delay is set before start(), so the first request is held.
    server.setPictureDelay(pictureDelay);
    QVERIFY(server.start());
    std::future<TimedAnswer> held
        = std::async(std::launch::async, [port = server.port(), target] { return timedFetch(port, target); });
    // Waits until the request is logged, then checks that it is still held after 500 ms.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestLog().size(), 1, 20000);
    QCOMPARE(held.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);

    // The answer held back goes out at once, well before its minute is up.
    QElapsedTimer stopping;
    stopping.start();
    // stop() must return promptly and release the held answer with its real content type.
    server.stop();
    QVERIFY2(stopping.elapsed() < 20000, qPrintable(QString::number(stopping.elapsed())));
    const TimedAnswer served = held.get();
    QVERIFY(served.answer.received);
    QCOMPARE(served.answer.contentType, contentType);

    // Started again, the server holds answers back as before.
    QVERIFY(server.start());
    const TimedAnswer again = timedFetch(server.port(), GenrePath + u"&genreId=0&_fault=delay:300");
    QVERIFY(again.answer.received);
    QVERIFY2(again.milliseconds >= 300, qPrintable(QString::number(again.milliseconds)));
}

void SimulatorTest::affiliateRedirect_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("redirected");

    // "/item/" is only a marker; the test replaces it with the item's own URL.
    QTest::newRow("item on this server") << u"/item/"_s << true;
    // A target outside the server, containing markup.
    QTest::newRow("elsewhere") << u"http://example.com/<b>"_s << false;
}

void SimulatorTest::affiliateRedirect()
{
    QFETCH(QString, target);
    QFETCH(bool, redirected);

    // The affiliate link of an answer leads to the item's own address.
    pugi::xml_document document;
    QVERIFY(load(SearchPath + u"&genreId=100227&hits=1", document));
    const pugi::xml_node item = items(document).first();
    QString link = text(item, "affiliateUrl");
    if (!redirected) {
        // Builds the affiliate link by hand for the outside target.
        link = m_server.baseUrl() + u"/hb/hgc/aff.1/?pc=" + percentEncode(target);
    } else {
        target = text(item, "itemUrl");
    }
    QVERIFY(link.startsWith(m_server.baseUrl() + u"/hb/hgc/aff.1/?pc="));
    const Answer answer = get(link.mid(m_server.baseUrl().size()));
    if (redirected) {
        // A target on the server answers 302, Location is the item URL, and that URL serves 200.
        QCOMPARE(answer.status, 302);
        QCOMPARE(QString::fromUtf8(answer.location), target);
        QCOMPARE(get(target.mid(m_server.baseUrl().size())).status, 200);
    } else {
        // An outside target is not redirected: a 200 page shows the target escaped.
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.location.isEmpty());
        QVERIFY(answer.body.contains("http://example.com/&lt;b&gt;"));
    }
}

void SimulatorTest::answerTextsAreEscaped()
{
    // Over a genre's items the answers carry "&", markup and entity texts escaped, and emoji
    // outside the Basic Multilingual Plane as they are.
    pugi::xml_document document;
    // availability=0 widens the set of captions looked at.
    QVERIFY(load(SearchPath + u"&genreId=100227&availability=0", document));
    bool markup = false;
    bool entityText = false;
    bool emoji = false;
    for (const pugi::xml_node &item : items(document)) {
        const QString caption = text(item, "itemCaption");
        // After parsing, a literal "<b>" or "&#9733;" in the caption shows that the XML carried it
        // escaped.
        markup = markup || caption.contains(u"<b>");
        entityText = entityText || caption.contains(u"&#9733;");
        for (const QChar c : caption) {
            // A high surrogate in the UTF-16 text marks a character outside the Basic Multilingual
            // Plane.
            emoji = emoji || c.isHighSurrogate();
        }
    }
    // Each of the three kinds must appear in at least one caption on the first page.
    QVERIFY(markup);
    QVERIFY(entityText);
    QVERIFY(emoji);
}

void SimulatorTest::xmlWriterEscapes()
{
    XmlWriter xml;
    xml.declaration();
    xml.start(u"root");
    // Attributes escape both quote kinds, <, & and >, and write a newline as &#10;.
    xml.attribute(u"a", u"x\"y'<&>\n");
    // Text escapes only &, < and >; quotes stay, U+0001 is dropped, and the emoji is written as
    // its four UTF-8 bytes.
    xml.element(u"text", u"A&B <b>\"q\" 'a' \u0001 🎁");
    // An empty value becomes a self-closing element, and numbers are written in decimal.
    xml.element(u"empty", QString());
    xml.element(u"number", -42);
    QCOMPARE(xml.finish(),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root a=\"x&quot;y&apos;&lt;&amp;&gt;&#10;\">"
                   "<text>A&amp;B &lt;b&gt;\"q\" 'a'  \xf0\x9f\x8e\x81</text><empty/><number>-42</number></root>"));
}

// Generates main() with a QCoreApplication and no GUI, then runs every slot.
QTEST_GUILESS_MAIN(SimulatorTest)

#include "simulator_test.moc"
