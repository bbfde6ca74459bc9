// The Books, auction and Travel operations of the simulator, checked over HTTP as a client sees them.

#include "simulator/genrecatalogues.h"
#include "simulator/server.h"
#include "testsupport.h"

#include <QDate>
#include <QDateTime>
#include <QtTest>

#include <cstring>
#include <functional>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo::Simulator;
using namespace Tomo::Simulator::Testing;

namespace {

// Depth-first search of the whole subtree for the first element with exactly this name; it returns
// a null node when there is none, whose text then reads as empty.
pugi::xml_node first(const pugi::xml_node &root, const char *name)
{
    return root.find_node([name](const pugi::xml_node &node) { return std::strcmp(node.name(), name) == 0; });
}

// Builds a classic REST target with a fixed developer ID and affiliate ID; further parameters are
// appended with "&" by each caller.
QString rest(const QString &apiVersion, const QString &operation, const QString &version)
{
    return u"/rws/"_s + apiVersion + u"/rest?developerId=demo&affiliateId=aff.1&operation=" + operation + u"&version="
        + version;
}

// The 3.0 REST path with each operation's tested version; every Books operation shares the version
// 2011-07-07 through booksPath().
const QString BookSearch = rest(u"3.0"_s, u"BooksBookSearch"_s, u"2011-07-07"_s);
const QString AuctionSearch = rest(u"3.0"_s, u"AuctionItemSearch"_s, u"2012-02-02"_s);
const QString VacantSearch = rest(u"3.0"_s, u"VacantHotelSearch"_s, u"2009-10-20"_s);
const QString SimpleSearch = rest(u"3.0"_s, u"SimpleHotelSearch"_s, u"2009-10-20"_s);
const QString KeywordSearch = rest(u"3.0"_s, u"KeywordHotelSearch"_s, u"2009-10-20"_s);

QString booksPath(const QString &operation)
{
    return rest(u"3.0"_s, operation, u"2011-07-07"_s);
}

// Check-in and check-out dates days from today in Japan, as the requests write them.
QString stay(int fromDays, int nights)
{
    // Adding nine hours to UTC gives the calendar date in Japan whatever the machine's time zone;
    // stay(5, 2) checks in five days after that date and checks out seven days after it.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(9 * 3600).date();
    return u"&checkinDate="_s + today.addDays(fromDays).toString(Qt::ISODate) + u"&checkoutDate="
        + today.addDays(fromDays + nights).toString(Qt::ISODate);
}

// A place with several hotels whose every small class is the lowest.
const QString Kyoto = u"&largeClassCode=japan&middleClassCode=kyoto&smallClassCode=shi&detailClassCode=D"_s;
// No detailClassCode, since hakone is not among the five small classes with detail classes (see
// areaClassesAreComplete).
const QString Hakone = u"&largeClassCode=japan&middleClassCode=kanagawa&smallClassCode=hakone"_s;

using NodeCheck = std::function<bool(const pugi::xml_node &)>;

// booksGenreId may list several IDs separated by '/'; child IDs extend their parent's by three
// digits (001 → 001001 → 001001001), so a prefix test finds descendants.
bool anyGenreUnder(const QString &genreIds, const QString &prefix)
{
    const QStringList ids = genreIds.split(u'/');
    return std::any_of(ids.cbegin(), ids.cend(), [&prefix](const QString &id) { return id.startsWith(prefix); });
}

// Whether the auction genre lies under (or is) the ancestor.
bool auctionGenreUnder(const QString &id, const QString &ancestor)
{
    // find() answers a negative index for an ID that is not in the tree, and the genre then counts
    // as under nothing.
    const GenreTree &tree = auctionGenreTree();
    const int node = tree.find(id);
    if (node < 0) {
        return false;
    }
    // A genre counts as lying under itself.
    if (tree.node(node).id == ancestor) {
        return true;
    }
    // ancestors() gives node indices, which are compared by their IDs.
    const QList<int> above = tree.ancestors(node);
    return std::any_of(above.cbegin(), above.cend(), [&](int index) { return tree.node(index).id == ancestor; });
}

} // namespace

// Registers the std::function type so that it can travel through a QTest data column.
Q_DECLARE_METATYPE(NodeCheck)

class MarketsTest final : public QObject
{
    Q_OBJECT

private:
    Answer get(const QString &target);
    // Loads a REST answer and returns its status ("Success", "ClientError", ...).
    QString load(const QString &target, pugi::xml_document &document);
    qint64 count(const QString &target, const char *element = "count");

    Server m_server;

private slots:
    void initTestCase();

    void booksFilters_data();
    void booksFilters();
    void booksCodesMatchWhole_data();
    void booksCodesMatchWhole();
    void booksFlagsWiden_data();
    void booksFlagsWiden();
    void booksSortOrder_data();
    void booksSortOrder();
    void booksErrors_data();
    void booksErrors();
    void booksPagingAndGenreInformation();

    void auctionFilters_data();
    void auctionFilters();
    void auctionSortOrder_data();
    void auctionSortOrder();
    void auctionErrors_data();
    void auctionErrors();
    void auctionEndedItems();

    void areaClassesAreComplete();
    void hotelBlocks_data();
    void hotelBlocks();
    void hotelAreas_data();
    void hotelAreas();
    void keywordHotelSearch_data();
    void keywordHotelSearch();
    void vacancyConditions_data();
    void vacancyConditions();
    void vacancyCharges_data();
    void vacancyCharges();
    void vacancySortOrder_data();
    void vacancySortOrder();
    void vacancyRecords();
    void vacancyErrors_data();
    void vacancyErrors();

    void linksLeadSomewhere_data();
    void linksLeadSomewhere();
};

// Every request of this test case goes to the shared server, with the same limit passed to fetch.
Answer MarketsTest::get(const QString &target)
{
    return fetch(m_server.port(), target, 20);
}

QString MarketsTest::load(const QString &target, pugi::xml_document &document)
{
    const Answer answer = get(target);
    // A non-200 answer or an unparsable body becomes "HTTP <status>", which matches no REST
    // status, so a QCOMPARE against "Success" fails with the HTTP status shown.
    if (answer.status != 200 || !document.load_buffer(answer.body.constData(), std::size_t(answer.body.size()))) {
        return u"HTTP "_s + QString::number(answer.status);
    }
    // Otherwise the status is the Status text inside the envelope's header.
    return text(first(document, "header:Header"), "Status");
}

qint64 MarketsTest::count(const QString &target, const char *element)
{
    pugi::xml_document document;
    const QString status = load(target, document);
    // NotFound counts as zero hits, so a narrow search that finds nothing still compares with a
    // wider one.
    if (status == u"NotFound") {
        return 0;
    }
    // Any other status, or a missing element (as_llong(-1)), gives -1; Books answers carry
    // "count", while the Travel callers pass "recordCount".
    return status == u"Success" ? first(document, element).text().as_llong(-1) : -1;
}

void MarketsTest::initTestCase()
{
    QVERIFY(m_server.start());
}

// ---- Books ----

void MarketsTest::booksFilters_data()
{
    // Each row pairs a target with a predicate that every returned Item must satisfy.
    QTest::addColumn<QString>("target");
    QTest::addColumn<NodeCheck>("check");

    // The element pointer is captured as it is; the callers pass string literals, which live for
    // the whole program.
    const auto contains = [](const char *element, const QString &part) -> NodeCheck {
        return [element, part](const pugi::xml_node &item) { return text(item, element).contains(part); };
    };
    // An empty booksGenreId leaves the genre out of the search, so each such row needs a criterion
    // of its own ("nothing to search" shows that an empty genre alone is refused).
    QTest::newRow("book author") << BookSearch + u"&author=%E5%B1%B1%E7%94%B0&booksGenreId="
                                 << contains("author", u"山田"_s);
    // Two words separated by a space must both appear in the title.
    QTest::newRow("book title, two words")
        << BookSearch + u"&title=%E6%98%9F%20%E7%89%A9%E8%AA%9E&booksGenreId="
        << NodeCheck([](const pugi::xml_node &item) {
               return text(item, "title").contains(u"星") && text(item, "title").contains(u"物語");
           });
    QTest::newRow("book publisher") << BookSearch + u"&publisherName=%E5%8C%97%E6%96%97%E8%88%8E&booksGenreId="
                                    << contains("publisherName", u"北斗舎"_s);
    // size=2 keeps only items whose size element contains 文庫.
    QTest::newRow("book size 2") << BookSearch + u"&size=2&booksGenreId=001" << contains("size", u"文庫"_s);
    // hits=30 takes a full page, so that many descendants are checked, not only the first few.
    QTest::newRow("book genre with descendants")
        << BookSearch + u"&booksGenreId=001001&hits=30"
        << NodeCheck([](const pugi::xml_node &item) { return anyGenreUnder(text(item, "booksGenreId"), u"001001"_s); });
    QTest::newRow("cd artist") << booksPath(u"BooksCDSearch"_s) + u"&artistName=KAZE&booksGenreId="
                               << contains("artistName", u"KAZE"_s);
    QTest::newRow("dvd label") << booksPath(u"BooksDVDSearch"_s) + u"&label=%E3%83%9D%E3%83%8B%E3%83%BC&booksGenreId="
                               << contains("label", u"ポニー"_s);
    QTest::newRow("software os") << booksPath(u"BooksSoftwareSearch"_s) + u"&os=Mac&booksGenreId="
                                 << contains("os", u"Mac"_s);
    // The parameter is spelled "makercode" while the answer element is "makerCode".
    QTest::newRow("software maker code") << booksPath(u"BooksSoftwareSearch"_s) + u"&makercode=SW-8&booksGenreId="
                                         << contains("makerCode", u"SW-8"_s);
    QTest::newRow("game hardware") << booksPath(u"BooksGameSearch"_s) + u"&hardware=PS4&booksGenreId="
                                   << contains("hardware", u"PS4"_s);
    QTest::newRow("foreign publisher") << booksPath(u"BooksForeignBookSearch"_s) + u"&publisher=Harbor&booksGenreId="
                                       << contains("publisherName", u"Harbor"_s);
    QTest::newRow("magazine publisher") << booksPath(u"BooksMagazineSearch"_s)
            + u"&publisher=%E6%98%A5%E7%A7%8B%E9%A4%A8&booksGenreId="
                                        << contains("publisherName", u"春秋館"_s);
    QTest::newRow("total keyword")
        << booksPath(u"BooksTotalSearch"_s) + u"&keyword=%E9%8A%80%E6%B2%B3&booksGenreId="
        << NodeCheck([](const pugi::xml_node &item) {
               return QString(text(item, "title") + text(item, "seriesName")).contains(u"銀河");
           });
    // The NG keyword drops any item whose title contains its word, although the keyword itself
    // still has to match.
    QTest::newRow("total NG keyword") << booksPath(u"BooksTotalSearch"_s)
            + u"&keyword=%E6%98%9F&NGKeyword=%E6%B5%B7&booksGenreId="
                                      << NodeCheck([](const pugi::xml_node &item) {
                                             return !text(item, "title").contains(u"海");
                                         });
    QTest::newRow("availability 3") << BookSearch + u"&availability=3&booksGenreId=001"
                                    << NodeCheck([](const pugi::xml_node &item) {
                                           return number(item, "availability") == 3;
                                       });
    // Without availability or outOfStockFlag, items with availability 6 never appear;
    // booksFlagsWiden shows that outOfStockFlag=1 brings more back.
    QTest::newRow("sold out hidden") << BookSearch + u"&booksGenreId=001" << NodeCheck([](const pugi::xml_node &item) {
        return number(item, "availability") != 6;
    });
    // chirayomiFlag=1 keeps only items that have a preview URL.
    QTest::newRow("chirayomi") << BookSearch + u"&chirayomiFlag=1&booksGenreId=001"
                               << NodeCheck(
                                      [](const pugi::xml_node &item) { return !text(item, "chirayomiUrl").isEmpty(); });
    QTest::newRow("limited") << booksPath(u"BooksCDSearch"_s) + u"&limitedFlag=1&booksGenreId=002"
                             << NodeCheck([](const pugi::xml_node &item) { return number(item, "limitedFlag") > 0; });
}

void MarketsTest::booksFilters()
{
    QFETCH(QString, target);
    QFETCH(NodeCheck, check);

    pugi::xml_document document;
    QCOMPARE(load(target, document), u"Success"_s);
    const QList<pugi::xml_node> items = elements(document, "Item");
    // An empty result would let the loop pass without checking anything, so at least one item is
    // required.
    QVERIFY(!items.isEmpty());
    for (const pugi::xml_node &item : items) {
        QVERIFY2(check(item), qPrintable(text(item, "title")));
    }
}

// Per row: the operation, a genre to take a sample item from, the element that holds its code, and
// the parameter to search by; "isbnjan" is searched through BooksTotalSearch (see the searched
// target).
void MarketsTest::booksCodesMatchWhole_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("parameter");

    QTest::newRow("isbn") << u"BooksBookSearch"_s << u"001"_s << u"isbn"_s << u"isbn"_s;
    QTest::newRow("jan") << u"BooksCDSearch"_s << u"002"_s << u"jan"_s << u"jan"_s;
    QTest::newRow("foreign isbn") << u"BooksForeignBookSearch"_s << u"005"_s << u"isbn"_s << u"isbn"_s;
    QTest::newRow("total isbnjan, a JAN") << u"BooksGameSearch"_s << u"006"_s << u"jan"_s << u"isbnjan"_s;
}

void MarketsTest::booksCodesMatchWhole()
{
    QFETCH(QString, operation);
    QFETCH(QString, genre);
    QFETCH(QString, element);
    QFETCH(QString, parameter);

    pugi::xml_document document;
    // The fourth item of page 2 serves as a sample from inside the list; value(3) yields a null
    // node if there are fewer items, and its empty code then fails the size check.
    QCOMPARE(load(booksPath(operation) + u"&booksGenreId=" + genre + u"&page=2", document), u"Success"_s);
    const pugi::xml_node item = elements(document, "Item").value(3);
    const QString code = text(item, element.toUtf8().constData());
    // A whole 13-character code, so that left(12) below is a true part of it.
    QCOMPARE(code.size(), 13);
    // The item lives in the document, which the next load replaces.
    const QString title = text(item, "title");

    const QString searched = parameter == u"isbnjan" ? booksPath(u"BooksTotalSearch"_s) : booksPath(operation);
    QCOMPARE(
        load(searched + u'&' + parameter + u'=' + code + u"&booksGenreId=&outOfStockFlag=1", document), u"Success"_s);
    const QList<pugi::xml_node> found = elements(document, "Item");
    QCOMPARE(found.size(), 1);
    QCOMPARE(text(found.first(), "title"), title);
    // A part of the code finds nothing.
    QCOMPARE(count(searched + u'&' + parameter + u'=' + code.left(12) + u"&booksGenreId=&outOfStockFlag=1"), 0);
}

// Each row pairs a search with the same search widened by one setting; the wider one must count
// strictly more.
void MarketsTest::booksFlagsWiden_data()
{
    QTest::addColumn<QString>("narrow");
    QTest::addColumn<QString>("wide");

    const QString total = booksPath(u"BooksTotalSearch"_s);
    QTest::newRow("outOfStockFlag") << BookSearch + u"&booksGenreId=001"
                                    << BookSearch + u"&booksGenreId=001&outOfStockFlag=1";
    // orFlag=1 lets either of the two words match instead of both.
    QTest::newRow("orFlag") << total + u"&keyword=%E6%98%9F%20%E6%B5%B7&booksGenreId="
                            << total + u"&keyword=%E6%98%9F%20%E6%B5%B7&booksGenreId=&orFlag=1";
    QTest::newRow("field=0") << total + u"&keyword=%E6%9B%B8%E5%BA%97%E5%93%A1&booksGenreId="
                             << total + u"&keyword=%E6%9B%B8%E5%BA%97%E5%93%A1&booksGenreId=&field=0";
    // The parent genre's count includes the child's items and more.
    QTest::newRow("genre and its parent") << BookSearch + u"&booksGenreId=001001" << BookSearch + u"&booksGenreId=001";
    // BooksTotalSearch at genre 000 spans every kind of item, not only books.
    QTest::newRow("one kind and every kind") << BookSearch + u"&booksGenreId=001" << total + u"&booksGenreId=000";
}

void MarketsTest::booksFlagsWiden()
{
    QFETCH(QString, narrow);
    QFETCH(QString, wide);

    const qint64 few = count(narrow);
    const qint64 many = count(wide);
    // few >= 0 rules out -1 from a failed narrow request, which would make many > few true for any
    // answer.
    QVERIFY(few >= 0);
    QVERIFY2(many > few, qPrintable(QString::number(few) + u" / " + QString::number(many)));
}

void MarketsTest::booksSortOrder_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("ascending");

    // %2B is '+' percent-encoded; a raw '+' in a query string is commonly read as a space.
    QTest::newRow("+itemPrice") << u"%2BitemPrice"_s << u"itemPrice"_s << true;
    QTest::newRow("-itemPrice") << u"-itemPrice"_s << u"itemPrice"_s << false;
    // Sorting by releaseDate is checked against the salesDate element of each item.
    QTest::newRow("+releaseDate") << u"%2BreleaseDate"_s << u"salesDate"_s << true;
    QTest::newRow("-releaseDate") << u"-releaseDate"_s << u"salesDate"_s << false;
    // reviewCount and reviewAverage carry no sign and are expected to sort in descending order.
    QTest::newRow("reviewCount") << u"reviewCount"_s << u"reviewCount"_s << false;
    QTest::newRow("reviewAverage") << u"reviewAverage"_s << u"reviewAverage"_s << false;
}

void MarketsTest::booksSortOrder()
{
    QFETCH(QString, sort);
    QFETCH(QString, element);
    QFETCH(bool, ascending);

    pugi::xml_document document;
    // Genre 001004 is expected to fill a page of 30 items, so that the order is checked over many
    // pairs.
    QCOMPARE(load(BookSearch + u"&booksGenreId=001004&sort=" + sort, document), u"Success"_s);
    const QList<pugi::xml_node> items = elements(document, "Item");
    QCOMPARE(items.size(), 30);
    const auto key = [&element](const pugi::xml_node &item) {
        const QString value = text(item, element.toUtf8().constData());
        // Release dates compare by year and month ("2014年07月" and "2014年07月05日" alike).
        return element == u"salesDate" ? value.left(8)
                                       : QString::number(value.toDouble(), 'f', 2).rightJustified(12, u'0');
    };
    // Adjacent pairs are compared, and equal keys are allowed in either direction.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString before = key(items.at(i - 1));
        const QString after = key(items.at(i));
        QVERIFY2(ascending ? before <= after : before >= after, qPrintable(before + u" / " + after));
    }
}

void MarketsTest::booksErrors_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("status");

    // -updateTimestamp is not a Books sort key on the classic form.
    QTest::newRow("update time is no Books sort")
        << BookSearch + u"&booksGenreId=001&sort=-updateTimestamp" << u"ClientError"_s;
    // hits goes up to 30 and page up to 100; one more of either is a client error.
    QTest::newRow("hits 31") << BookSearch + u"&booksGenreId=001&hits=31" << u"ClientError"_s;
    QTest::newRow("page 101") << BookSearch + u"&booksGenreId=001&page=101" << u"ClientError"_s;
    QTest::newRow("availability 7") << BookSearch + u"&booksGenreId=001&availability=7" << u"ClientError"_s;
    QTest::newRow("size 11") << BookSearch + u"&booksGenreId=001&size=11" << u"ClientError"_s;
    QTest::newRow("genre not digits") << BookSearch + u"&booksGenreId=abc" << u"ClientError"_s;
    QTest::newRow("nothing to search") << BookSearch + u"&booksGenreId=" << u"ClientError"_s;
    QTest::newRow("total without keyword") << booksPath(u"BooksTotalSearch"_s) + u"&booksGenreId=" << u"ClientError"_s;
    // Well-formed genres that are unknown or belong to another kind give NotFound rather than
    // ClientError.
    QTest::newRow("unknown genre") << BookSearch + u"&booksGenreId=001999" << u"NotFound"_s;
    QTest::newRow("genre of another kind") << BookSearch + u"&booksGenreId=002" << u"NotFound"_s;
    // Page 100 is within range, but 001001001 has fewer pages, so the answer is NotFound.
    QTest::newRow("beyond the last page") << BookSearch + u"&booksGenreId=001001001&page=100" << u"NotFound"_s;
    // The operation is only answered for version 2011-07-07.
    QTest::newRow("other version") << rest(u"3.0"_s, u"BooksBookSearch"_s, u"2009-03-26"_s) + u"&booksGenreId=001"
                                   << u"ClientError"_s;
}

void MarketsTest::booksErrors()
{
    QFETCH(QString, target);
    QFETCH(QString, status);

    pugi::xml_document document;
    QCOMPARE(load(target, document), status);
    // Error answers carry no items at all.
    QVERIFY(elements(document, "Item").isEmpty());
}

void MarketsTest::booksPagingAndGenreInformation()
{
    pugi::xml_document document;
    // hits=7 and page=3 cover items 15 to 21, since (3 - 1) × 7 + 1 = 15 and 3 × 7 = 21; count >
    // 21 makes sure the page is full.
    QCOMPARE(load(BookSearch + u"&booksGenreId=001001&hits=7&page=3&genreInformationFlag=1", document), u"Success"_s);
    const pugi::xml_node body = first(document, "booksBookSearch:BooksBookSearch");
    const qint64 total = number(body, "count");
    QVERIFY(total > 21);
    QCOMPARE(number(body, "page"), 3);
    QCOMPARE(number(body, "first"), 15);
    QCOMPARE(number(body, "last"), 21);
    // The page count rounds up and is capped at 100: a count of 50 gives (50 + 6) / 7 = 8.
    QCOMPARE(number(body, "pageCount"), std::min<qint64>(100, (total + 6) / 7));
    QCOMPARE(elements(body, "Item").size(), 7);

    // The genre's children split its items among them; the parents lead to it.
    const pugi::xml_node information = body.child("GenreInformation");
    QCOMPARE(text(information.child("current"), "booksGenreId"), u"001001"_s);
    // The current genre's item count equals the search's count.
    QCOMPARE(number(information.child("current"), "itemCount"), total);
    QCOMPARE(text(information.child("parent"), "booksGenreId"), u"001"_s);
    qint64 children = 0;
    for (const pugi::xml_node &child : information.children("child")) {
        QVERIFY(text(child, "booksGenreId").startsWith(u"001001"));
        children += number(child, "itemCount");
    }
    QVERIFY(children >= total); // items filed under two genres may count twice
}

// ---- Auction ----

void MarketsTest::auctionFilters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<NodeCheck>("check");

    // Builds a check that a numeric element equals a given value.
    const auto equals = [](const char *element, qint64 value) -> NodeCheck {
        return [element, value](const pugi::xml_node &item) { return number(item, element) == value; };
    };
    // The third child of node 0 of the auction tree, read from the catalogue so the rows follow
    // it.
    const QString genre = auctionGenreTree().node(auctionGenreTree().node(0).children.at(2)).id;
    QTest::newRow("genre with descendants")
        << u"&auctionGenreId="_s + genre
        << NodeCheck([genre](const pugi::xml_node &item) { return auctionGenreUnder(text(item, "genreId"), genre); });
    // A keyword alone, with no genre, is enough for a search.
    QTest::newRow("keyword") << u"&keyword=%E5%8F%A4%E9%8A%AD"_s << NodeCheck([](const pugi::xml_node &item) {
        return text(item, "itemName").contains(u"古銭");
    });
    QTest::newRow("buy-it-now") << u"&auctionGenreId="_s + genre + u"&blowFlag=1"
                                << NodeCheck([](const pugi::xml_node &item) {
                                       return number(item, "blowFlag") == 1 && number(item, "blowPrice") > 0;
                                   });
    // itemType=1 keeps shopStatusFlag 1; "2,3" is a comma list that keeps flags 2 and above.
    QTest::newRow("private sellers") << u"&auctionGenreId="_s + genre + u"&itemType=1" << equals("shopStatusFlag", 1);
    QTest::newRow("shops and businesses")
        << u"&auctionGenreId="_s + genre + u"&itemType=2,3"
        << NodeCheck([](const pugi::xml_node &item) { return number(item, "shopStatusFlag") >= 2; });
    // newFlag=1 keeps names that start with 【中古】 and newFlag=2 keeps names that start with 【新品.
    QTest::newRow("used") << u"&auctionGenreId="_s + genre + u"&newFlag=1" << NodeCheck([](const pugi::xml_node &item) {
        return text(item, "itemName").startsWith(u"【中古】");
    });
    QTest::newRow("new") << u"&auctionGenreId="_s + genre + u"&newFlag=2" << NodeCheck([](const pugi::xml_node &item) {
        return text(item, "itemName").startsWith(u"【新品");
    });
    QTest::newRow("with bids") << u"&auctionGenreId="_s + genre + u"&bidStatus=1"
                               << NodeCheck([](const pugi::xml_node &item) { return number(item, "bidCount") > 0; });
    QTest::newRow("without bids") << u"&auctionGenreId="_s + genre + u"&bidStatus=2" << equals("bidCount", 0);
    // closedFlag=1 drops ended auctions, so every item left has resultFlag 0.
    QTest::newRow("running only") << u"&auctionGenreId="_s + genre + u"&closedFlag=1&sort=%2BendTime"
                                  << equals("resultFlag", 0);
    // postageFlag=1 in the query keeps items whose postageFlag element is 0.
    QTest::newRow("postage free") << u"&auctionGenreId="_s + genre + u"&postageFlag=1" << equals("postageFlag", 0);
    QTest::newRow("image") << u"&auctionGenreId="_s + genre + u"&imageFlag=1" << equals("imageFlag", 1);
    QTest::newRow("one-yen start") << u"&auctionGenreId="_s + genre + u"&y1startFlag=1"
                                   << NodeCheck([](const pugi::xml_node &item) {
                                          return text(item, "itemName").contains(u"1円スタート");
                                      });
    QTest::newRow("anonymous") << u"&auctionGenreId="_s + genre + u"&anonymityFlag=1"
                               << NodeCheck([](const pugi::xml_node &item) {
                                      return text(item, "itemCaption").contains(u"匿名取引");
                                  });
    QTest::newRow("item price bounds") << u"&auctionGenreId="_s + genre + u"&minItemPrice=1000&maxItemPrice=5000"
                                       << NodeCheck([](const pugi::xml_node &item) {
                                              return number(item, "itemPrice") >= 1000
                                                  && number(item, "itemPrice") <= 5000;
                                          });
    // Blow-price bounds keep only buy-it-now items, even with a minimum of 0.
    QTest::newRow("buy-it-now price bounds")
        << u"&auctionGenreId="_s + genre + u"&minBlowPrice=0&maxBlowPrice=20000"
        << NodeCheck([](const pugi::xml_node &item) {
               return number(item, "blowFlag") == 1 && number(item, "blowPrice") <= 20000;
           });
}

void MarketsTest::auctionFilters()
{
    QFETCH(QString, query);
    QFETCH(NodeCheck, check);

    pugi::xml_document document;
    // sort=standard is added to every query before the checks run.
    QCOMPARE(load(AuctionSearch + query + u"&sort=standard", document), u"Success"_s);
    const QList<pugi::xml_node> items = elements(document, "Item");
    QVERIFY(!items.isEmpty());
    for (const pugi::xml_node &item : items) {
        QVERIFY2(check(item), qPrintable(text(item, "itemCode")));
    }
    const QString genre = auctionGenreTree().node(auctionGenreTree().node(0).children.at(2)).id;
    // For rows that narrow the genre with a filter (the genre is followed by '&'), the filter must
    // drop some of the genre's items; the genre-only row ends with the ID and is skipped.
    if (query.contains(u"&auctionGenreId=" + genre + u'&')) {
        QVERIFY(count(AuctionSearch + query + u"&sort=standard") < count(AuctionSearch + u"&auctionGenreId=" + genre));
    }
}

void MarketsTest::auctionSortOrder_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("ascending");

    QTest::newRow("+itemPrice") << u"%2BitemPrice"_s << u"itemPrice"_s << true;
    QTest::newRow("-itemPrice") << u"-itemPrice"_s << u"itemPrice"_s << false;
    QTest::newRow("+endTime") << u"%2BendTime"_s << u"endTime"_s << true;
    QTest::newRow("-endTime") << u"-endTime"_s << u"endTime"_s << false;
    QTest::newRow("+bidCount") << u"%2BbidCount"_s << u"bidCount"_s << true;
    QTest::newRow("-bidCount") << u"-bidCount"_s << u"bidCount"_s << false;
    QTest::newRow("+affiliateRate") << u"%2BaffiliateRate"_s << u"affiliateRate"_s << true;
}

void MarketsTest::auctionSortOrder()
{
    QFETCH(QString, sort);
    QFETCH(QString, element);
    QFETCH(bool, ascending);

    pugi::xml_document document;
    // The keyword is expected to find a full page of 30 items for every sort key.
    QCOMPARE(load(AuctionSearch + u"&keyword=%E4%B8%AD%E5%8F%A4&sort=" + sort, document), u"Success"_s);
    const QList<pugi::xml_node> items = elements(document, "Item");
    QCOMPARE(items.size(), 30);
    const QByteArray name = element.toUtf8();
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString before = text(items.at(i - 1), name.constData());
        const QString after = text(items.at(i), name.constData());
        // End times are written "yyyy-MM-dd HH:mm", so comparing them as text gives their time
        // order; the other keys compare as numbers.
        const bool ordered = element == u"endTime"
            ? (ascending ? before <= after : before >= after)
            : (ascending ? before.toDouble() <= after.toDouble() : before.toDouble() >= after.toDouble());
        QVERIFY2(ordered, qPrintable(before + u" / " + after));
    }
}

void MarketsTest::auctionErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("status");

    // A search needs either a keyword or a genre.
    QTest::newRow("neither keyword nor genre") << u"&sort=standard"_s << u"ClientError"_s;
    QTest::newRow("unknown sort") << u"&keyword=a&sort=-releaseDate"_s << u"ClientError"_s;
    // Item types run from 1 to 3, so a list containing 4 is refused.
    QTest::newRow("item type 4") << u"&keyword=a&itemType=1,4"_s << u"ClientError"_s;
    QTest::newRow("prices crossed") << u"&keyword=a&minItemPrice=500&maxItemPrice=100"_s << u"ClientError"_s;
    QTest::newRow("newFlag 3") << u"&keyword=a&newFlag=3"_s << u"ClientError"_s;
    // A well-formed genre that is not in the tree gives NotFound, like a keyword with no match.
    QTest::newRow("unknown genre") << u"&auctionGenreId=99"_s << u"NotFound"_s;
    QTest::newRow("nothing matches") << u"&keyword=%E5%AD%98%E5%9C%A8%E3%81%97%E3%81%AA%E3%81%84"_s << u"NotFound"_s;
}

void MarketsTest::auctionErrors()
{
    QFETCH(QString, query);
    QFETCH(QString, status);

    pugi::xml_document document;
    QCOMPARE(load(AuctionSearch + query, document), status);
}

void MarketsTest::auctionEndedItems()
{
    // Without closedFlag the ended auctions are found too, marked and with end times in the past.
    pugi::xml_document document;
    // Ascending end time puts the earliest-ending item first, and without closedFlag that item is
    // an ended auction.
    QCOMPARE(load(AuctionSearch + u"&keyword=%E4%B8%AD%E5%8F%A4&sort=%2BendTime", document), u"Success"_s);
    const pugi::xml_node item = elements(document, "Item").first();
    QCOMPARE(number(item, "resultFlag"), 1);
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(9 * 3600);
    const QDateTime end = QDateTime::fromString(text(item, "endTime"), u"yyyy-MM-dd HH:mm"_s);
    const QDateTime start = QDateTime::fromString(text(item, "startTime"), u"yyyy-MM-dd HH:mm"_s);
    QVERIFY(end.isValid() && start.isValid());
    QVERIFY(start < end);
    // Only dates are compared, so an auction that ended earlier today still passes.
    QVERIFY(end.date() <= now.date());
}

// ---- Travel ----

void MarketsTest::areaClassesAreComplete()
{
    pugi::xml_document document;
    // The area tree is asked through the 2.0 REST path with operation version 2009-03-26.
    QCOMPARE(load(rest(u"2.0"_s, u"GetAreaClass"_s, u"2009-03-26"_s), document), u"Success"_s);
    const QList<pugi::xml_node> large = elements(document, "largeClass");
    QCOMPARE(large.size(), 1);
    QCOMPARE(text(large.first(), "largeClassCode"), u"japan"_s);
    const QList<pugi::xml_node> middle = elements(large.first(), "middleClass");
    QCOMPARE(middle.size(), 47);
    QCOMPARE(text(middle.first(), "middleClassCode"), u"hokkaido"_s);
    QCOMPARE(text(middle.last(), "middleClassName"), u"沖縄県"_s);
    QCOMPARE(elements(document, "smallClass").size(), 305);
    QCOMPARE(elements(document, "detailClass").size(), 26);
    // Exactly these five middle/small pairs have detail classes; the loop checks it in both
    // directions.
    const QStringList withDetails { u"hokkaido/sapporo"_s, u"tokyo/tokyo"_s, u"aichi/nagoyashi"_s, u"kyoto/shi"_s,
        u"osaka/shi"_s };
    for (const pugi::xml_node &small : elements(document, "smallClass")) {
        // Paths join middle and small codes because small codes repeat across prefectures ("shi"
        // in kyoto and osaka).
        const QString path = text(small.parent(), "middleClassCode") + u'/' + text(small, "smallClassCode");
        QCOMPARE(!elements(small, "detailClass").isEmpty(), withDetails.contains(path));
    }
}

void MarketsTest::hotelBlocks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QStringList all { u"hotelBasicInfo"_s, u"hotelRatingInfo"_s, u"hotelDetailInfo"_s, u"hotelFacilitiesInfo"_s,
        u"hotelPolicyInfo"_s, u"hotelOtherInfo"_s };
    // The response type chooses the blocks: large gives all six, middle the first three and small
    // only the basic one; a simple search never has rooms.
    QTest::newRow("simple, large") << SimpleSearch + Hakone + u"&responseType=large" << all
                                   << QStringList { u"roomInfo"_s };
    QTest::newRow("simple, middle") << SimpleSearch + Hakone + u"&responseType=middle" << all.mid(0, 3)
                                    << QStringList { u"hotelFacilitiesInfo"_s, u"hotelOtherInfo"_s, u"roomInfo"_s };
    QTest::newRow("simple, small") << SimpleSearch + Hakone + u"&responseType=small" << all.mid(0, 1)
                                   << QStringList { u"hotelRatingInfo"_s, u"roomInfo"_s };
    // Keyword answers put the blocks straight under hotel, without the hotelInfo wrapper.
    QTest::newRow("keyword") << KeywordSearch + u"&keyword=%E3%83%9B%E3%83%86%E3%83%AB&responseType=large" << all
                             << QStringList { u"roomInfo"_s, u"hotelInfo"_s };
    // A vacancy answer keeps hotelInfo and adds rooms with their daily charges; nothing is
    // required to be absent.
    QTest::newRow("vacancy") << VacantSearch + Hakone + stay(20, 1) + u"&responseType=large"
                             << QStringList { u"hotelInfo"_s, u"hotelBasicInfo"_s, u"hotelDetailInfo"_s, u"roomInfo"_s,
                                    u"roomBasicInfo"_s, u"dailyCharge"_s }
                             << QStringList {};
}

void MarketsTest::hotelBlocks()
{
    QFETCH(QString, target);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    pugi::xml_document document;
    QCOMPARE(load(target, document), u"Success"_s);
    const QList<pugi::xml_node> hotels = elements(document, "hotel");
    QVERIFY(!hotels.isEmpty());
    for (const pugi::xml_node &hotel : hotels) {
        for (const QString &name : present) {
            QVERIFY2(!elements(hotel, name.toUtf8().constData()).isEmpty(), qPrintable(name));
        }
        for (const QString &name : absent) {
            QVERIFY2(elements(hotel, name.toUtf8().constData()).isEmpty(), qPrintable(name));
        }
    }
    // Coordinates are seconds of arc; check-in times are times of day.
    const pugi::xml_node basic = first(document, "hotelBasicInfo");
    // In seconds of arc the latitude must lie between 24 × 3600 = 86400 and 46 × 3600 = 165600,
    // and the longitude between 122° and 146°, a band that holds Japan.
    QVERIFY(text(basic, "latitude").toDouble() > 24 * 3600 && text(basic, "latitude").toDouble() < 46 * 3600);
    QVERIFY(text(basic, "longitude").toDouble() > 122 * 3600 && text(basic, "longitude").toDouble() < 146 * 3600);
    // Small answers have no detail block, so the check-in time is only read when one is present.
    if (const pugi::xml_node detail = first(document, "hotelDetailInfo")) {
        QVERIFY(QTime::fromString(text(detail, "checkinTime"), u"H:mm"_s).isValid());
    }
    const pugi::xml_node paging = first(document, "pagingInfo");
    QCOMPARE(number(paging, "first"), 1);
    // The first page starts at record 1 and ends at the number of hotels it holds.
    QCOMPARE(number(paging, "last"), hotels.size());
    QVERIFY(number(paging, "recordCount") >= hotels.size());
}

void MarketsTest::hotelAreas_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("small");
    QTest::addColumn<QString>("detail");

    // Per row: the middle, small and detail codes every hotel must carry; an empty small code is
    // not checked, and an empty detail code must come back empty.
    QTest::newRow("small class") << SimpleSearch + Hakone << u"kanagawa"_s << u"hakone"_s << QString();
    QTest::newRow("detail class") << SimpleSearch + Kyoto << u"kyoto"_s << u"shi"_s << u"D"_s;
    // The same small code "shi" under osaka must not bring in the kyoto hotels.
    QTest::newRow("same small code elsewhere")
        << SimpleSearch + u"&largeClassCode=japan&middleClassCode=osaka&smallClassCode=shi&detailClassCode=A"
        << u"osaka"_s << u"shi"_s << u"A"_s;
    QTest::newRow("keyword in a prefecture")
        << KeywordSearch + u"&keyword=%E3%83%9B%E3%83%86%E3%83%AB&middleClassCode=okinawa" << u"okinawa"_s << QString()
        << QString();
    // datumType=1 switches the coordinates from seconds of arc to degrees.
    QTest::newRow("datum degrees") << SimpleSearch + Hakone + u"&datumType=1" << u"kanagawa"_s << u"hakone"_s
                                   << QString();
}

void MarketsTest::hotelAreas()
{
    QFETCH(QString, target);
    QFETCH(QString, middle);
    QFETCH(QString, small);
    QFETCH(QString, detail);

    pugi::xml_document document;
    // responseType=middle is needed for hotelDetailInfo, which holds the area codes.
    QCOMPARE(load(target + u"&responseType=middle", document), u"Success"_s);
    const QList<pugi::xml_node> details = elements(document, "hotelDetailInfo");
    QVERIFY(!details.isEmpty());
    for (const pugi::xml_node &node : details) {
        QCOMPARE(text(node, "middleClassCode"), middle);
        if (!small.isEmpty()) {
            QCOMPARE(text(node, "smallClassCode"), small);
        }
        QCOMPARE(text(node, "detailClassCode"), detail);
    }
    const bool degrees = target.contains(u"datumType=1");
    const double latitude = text(first(document, "hotelBasicInfo"), "latitude").toDouble();
    QVERIFY(degrees ? latitude > 24 && latitude < 46 : latitude > 24 * 3600 && latitude < 46 * 3600);

    // Every hotel found by number is found again by it, and the circle around it finds it.
    const pugi::xml_node basic = first(document, "hotelBasicInfo");
    const QString hotelNo = text(basic, "hotelNo");
    // hotelNo and the circle are read into strings before the next load replaces the document they
    // come from; the circle keeps the datumType so that its coordinates are read in the same
    // units.
    const QString circle = u"&latitude="_s + text(basic, "latitude") + u"&longitude=" + text(basic, "longitude")
        + u"&searchRadius=0.1" + (degrees ? u"&datumType=1"_s : QString());
    QCOMPARE(load(SimpleSearch + u"&hotelNo=" + hotelNo, document), u"Success"_s);
    QCOMPARE(elements(document, "hotel").size(), 1);
    QCOMPARE(text(first(document, "hotelBasicInfo"), "hotelNo"), hotelNo);
    QCOMPARE(load(SimpleSearch + circle, document), u"Success"_s);
    // Every hotelNo in the circle's answer is gathered, and one of them must be the hotel's own.
    const QList<pugi::xml_node> near = elements(document, "hotelNo");
    QVERIFY(std::any_of(near.cbegin(), near.cend(),
        [&](const pugi::xml_node &node) { return QString::fromUtf8(node.text().get()) == hotelNo; }));
}

void MarketsTest::keywordHotelSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("inName");

    // searchField=1 limits the keyword to hotel names, so the name must contain it.
    QTest::newRow("word in the name") << u"&keyword=%E6%97%85%E9%A4%A8&searchField=1"_s << u"Success"_s << u"旅館"_s;
    // With two words, only the first one is checked against the name.
    QTest::newRow("two words") << u"&keyword=%E3%81%95%E3%81%8F%E3%82%89%20%E3%83%9B%E3%83%86%E3%83%AB&searchField=1"_s
                               << u"Success"_s << u"さくら"_s;
    QTest::newRow("empty keyword") << u"&keyword="_s << u"ClientError"_s << QString();
    // A single-character keyword is refused like an empty one.
    QTest::newRow("one letter") << u"&keyword=a"_s << u"ClientError"_s << QString();
    // An unknown prefecture is a client error, not NotFound.
    QTest::newRow("unknown prefecture") << u"&keyword=%E6%97%85%E9%A4%A8&middleClassCode=mars"_s << u"ClientError"_s
                                        << QString();
    QTest::newRow("nothing found") << u"&keyword=%E5%AD%98%E5%9C%A8%E3%81%97%E3%81%AA%E3%81%84"_s << u"NotFound"_s
                                   << QString();
}

void MarketsTest::keywordHotelSearch()
{
    QFETCH(QString, query);
    QFETCH(QString, status);
    QFETCH(QString, inName);

    pugi::xml_document document;
    QCOMPARE(load(KeywordSearch + query + u"&responseType=large", document), status);
    // Error rows have no hotelBasicInfo, so this loop checks nothing for them.
    for (const pugi::xml_node &basic : elements(document, "hotelBasicInfo")) {
        QVERIFY(text(basic, "hotelName").contains(inName));
    }
    if (query.contains(u"searchField=1")) {
        // The wider search looks at addresses and areas too.
        QString wide = query;
        wide.remove(u"&searchField=1"_s);
        // Dropping searchField=1 widens the search, so it finds at least as many records.
        QVERIFY(count(KeywordSearch + wide, "recordCount") >= count(KeywordSearch + query, "recordCount"));
    }
}

void MarketsTest::vacancyConditions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<NodeCheck>("check");

    // Checks only the first room of each hotel; with searchPattern=1 each record holds one plan
    // (see vacancyRecords).
    const auto roomFlag = [](const char *element) -> NodeCheck {
        return [element](const pugi::xml_node &hotel) {
            return number(hotel.child("roomInfo").child("roomBasicInfo"), element) == 1;
        };
    };
    QTest::newRow("breakfast") << u"&squeezeCondition=breakfast"_s << roomFlag("withBreakfastFlag");
    QTest::newRow("dinner") << u"&squeezeCondition=dinner"_s << roomFlag("withDinnerFlag");
    // A comma list requires both conditions at once.
    QTest::newRow("breakfast and dinner")
        << u"&squeezeCondition=breakfast,dinner"_s << NodeCheck([roomFlag](const pugi::xml_node &hotel) {
               return roomFlag("withDinnerFlag")(hotel) && roomFlag("withBreakfastFlag")(hotel);
           });
    QTest::newRow("non-smoking") << u"&squeezeCondition=kinen"_s << NodeCheck([](const pugi::xml_node &hotel) {
        return text(hotel.child("roomInfo").child("roomBasicInfo"), "roomName").contains(u"禁煙");
    });
    // Three adults only fit rooms of class trp, the wa classes or sweet.
    QTest::newRow("three adults") << u"&adultNum=3"_s << NodeCheck([](const pugi::xml_node &hotel) {
        const QString room = text(hotel.child("roomInfo").child("roomBasicInfo"), "roomClass");
        return room == u"trp" || room.startsWith(u"wa") || room == u"sweet";
    });
    // With no adultNum, trp and wa rooms are not offered.
    QTest::newRow("one adult") << QString() << NodeCheck([](const pugi::xml_node &hotel) {
        const QString room = text(hotel.child("roomInfo").child("roomBasicInfo"), "roomClass");
        return room != u"trp" && !room.startsWith(u"wa");
    });
    // Two adults in two rooms put one adult in each room, so the same rooms as for one adult are
    // offered.
    QTest::newRow("two adults, two rooms") << u"&adultNum=2&roomNum=2"_s << NodeCheck([](const pugi::xml_node &hotel) {
        const QString room = text(hotel.child("roomInfo").child("roomBasicInfo"), "roomClass");
        return room != u"trp" && !room.startsWith(u"wa");
    });
}

void MarketsTest::vacancyConditions()
{
    QFETCH(QString, query);
    QFETCH(NodeCheck, check);

    pugi::xml_document document;
    // The stay starts 30 days ahead and lasts two nights; searchPattern=1 gives one plan per
    // record.
    QCOMPARE(load(VacantSearch + Hakone + stay(30, 2) + query + u"&searchPattern=1", document), u"Success"_s);
    const QList<pugi::xml_node> hotels = elements(document, "hotel");
    QVERIFY(!hotels.isEmpty());
    for (const pugi::xml_node &hotel : hotels) {
        QVERIFY2(check(hotel), qPrintable(text(first(hotel, "roomBasicInfo"), "planId")));
    }
    // Adding a condition never finds more records than the plain one-adult search that also
    // returns hotels without vacancies.
    QVERIFY(count(VacantSearch + Hakone + stay(30, 2) + query + u"&searchPattern=1", "recordCount")
        <= count(VacantSearch + Hakone + stay(30, 2) + u"&adultNum=1&searchPattern=1&allReturnFlag=1", "recordCount"));
}

void MarketsTest::vacancyCharges_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("nights");
    QTest::addColumn<int>("rooms");

    QTest::newRow("one night") << u"&adultNum=2"_s << 1 << 1;
    QTest::newRow("three nights") << u"&adultNum=2"_s << 3 << 1;
    QTest::newRow("two rooms") << u"&adultNum=2&roomNum=2"_s << 1 << 2;
    QTest::newRow("children") << u"&adultNum=2&upClassNum=1&lowClassNum=1&infantWithoutMBNum=1"_s << 1 << 1;
    QTest::newRow("charge bounds") << u"&adultNum=2&minCharge=8000&maxCharge=20000"_s << 1 << 1;
}

void MarketsTest::vacancyCharges()
{
    QFETCH(QString, query);
    QFETCH(int, nights);
    QFETCH(int, rooms);

    // The catalogue's vacancies differ from day to day, and the days count from today: the first stay from 40
    // days on that has any.
    pugi::xml_document document;
    int fromDays = 40;
    QString status;
    // Tries check-in days 40 to 69; if none of them has vacancies, status stays NotFound and the
    // comparison below fails.
    for (; fromDays < 70; ++fromDays) {
        status = load(VacantSearch + Kyoto + stay(fromDays, nights) + query + u"&searchPattern=1", document);
        if (status != u"NotFound") {
            break;
        }
    }
    QCOMPARE(status, u"Success"_s);
    const QList<pugi::xml_node> charges = elements(document, "dailyCharge");
    QVERIFY(!charges.isEmpty());
    // fromDays is kept from the loop, so the expected check-in date is the day that was found.
    const QDate checkin = QDateTime::currentDateTimeUtc().addSecs(9 * 3600).date().addDays(fromDays);
    for (const pugi::xml_node &charge : charges) {
        // Every dailyCharge in the answer is dated the check-in day.
        QCOMPARE(QDate::fromString(text(charge, "stayDate"), Qt::ISODate), checkin);
        const qint64 perRoom = number(charge, "rakutenCharge");
        const qint64 total = number(charge, "total");
        QVERIFY(perRoom > 0);
        if (nights == 1) {
            // One night: the total is the per-room charge times the rooms, within 10 per room; a
            // charge of 12000 for 2 rooms allows a total from 23980 to 24020.
            QVERIFY2(std::abs(total - perRoom * rooms) <= 10 * rooms, qPrintable(QString::number(total)));
        } else {
            // Several nights add up to more than nights - 1 times the first night: three nights of
            // 10000 in one room must total more than 20000.
            QVERIFY(total > perRoom * rooms * (nights - 1));
        }
        if (query.contains(u"maxCharge")) {
            // The charge bounds apply to the per-room charge, not to the total.
            QVERIFY(perRoom >= 8000 && perRoom <= 20000);
        }
        QVERIFY(number(charge, "chargeFlag") == 0 || number(charge, "chargeFlag") == 1);
    }
}

void MarketsTest::vacancySortOrder_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("ascending");

    // Both a raw '+' and its encoded form must sort ascending.
    QTest::newRow("+roomCharge as sent") << u"+roomCharge"_s << true;
    QTest::newRow("+roomCharge encoded") << u"%2BroomCharge"_s << true;
    QTest::newRow("-roomCharge") << u"-roomCharge"_s << false;
}

void MarketsTest::vacancySortOrder()
{
    QFETCH(QString, sort);
    QFETCH(bool, ascending);

    pugi::xml_document document;
    // Tokyo detail class A, ten days ahead, is expected to yield enough plans to show an order.
    QCOMPARE(load(VacantSearch + u"&largeClassCode=japan&middleClassCode=tokyo&smallClassCode=tokyo&detailClassCode=A"
                     + stay(10, 1) + u"&adultNum=2&searchPattern=1&sort=" + sort,
                 document),
        u"Success"_s);
    const QList<pugi::xml_node> charges = elements(document, "dailyCharge");
    // More than five charges, so the order is checked over several pairs.
    QVERIFY(charges.size() > 5);
    for (qsizetype i = 1; i < charges.size(); ++i) {
        const qint64 before = number(charges.at(i - 1), "total");
        const qint64 after = number(charges.at(i), "total");
        QVERIFY(ascending ? before <= after : before >= after);
    }
}

void MarketsTest::vacancyRecords()
{
    // Pattern 1: one plan per record; pattern 0: one record per hotel with its plans.
    pugi::xml_document plans;
    QCOMPARE(load(VacantSearch + Hakone + stay(50, 1) + u"&adultNum=2&searchPattern=1", plans), u"Success"_s);
    const qint64 planCount = number(first(plans, "pagingInfo"), "recordCount");
    for (const pugi::xml_node &hotel : elements(plans, "hotel")) {
        // With searchPattern=1 each hotel record holds exactly one roomInfo.
        QCOMPARE(elements(hotel, "roomInfo").size(), 1);
    }
    pugi::xml_document hotels;
    QCOMPARE(load(VacantSearch + Hakone + stay(50, 1) + u"&adultNum=2", hotels), u"Success"_s);
    const qint64 hotelCount = number(first(hotels, "pagingInfo"), "recordCount");
    // Grouped by hotel, the same stay gives fewer records than plans.
    QVERIFY(hotelCount < planCount);
    QStringList numbers;
    qsizetype roomInfos = 0;
    for (const pugi::xml_node &hotel : elements(hotels, "hotel")) {
        numbers.append(text(first(hotel, "hotelBasicInfo"), "hotelNo"));
        roomInfos += elements(hotel, "roomInfo").size();
    }
    numbers.removeDuplicates();
    // The hotel numbers are distinct and number recordCount, so all hotels fit on this first page.
    QCOMPARE(numbers.size(), hotelCount);
    // Grouped records hold all the plans between them: their roomInfo count equals the plan count.
    QCOMPARE(roomInfos, planCount);

    // With allReturnFlag the hotels without a free plan come too, without a room.
    pugi::xml_document all;
    // Ten adults find no free plan, so allReturnFlag alone brings the hotels back, without rooms.
    QCOMPARE(
        load(VacantSearch + Hakone + stay(50, 1) + u"&adultNum=10&searchPattern=1&allReturnFlag=1", all), u"Success"_s);
    const QList<pugi::xml_node> records = elements(all, "hotel");
    QVERIFY(std::any_of(
        records.cbegin(), records.cend(), [](const pugi::xml_node &hotel) { return !hotel.child("roomInfo"); }));
    // Without allReturnFlag the same search gives NotFound, which count() turns into 0.
    QCOMPARE(count(VacantSearch + Hakone + stay(50, 1) + u"&adultNum=10&searchPattern=1", "recordCount"), 0);

    // Paging over the records.
    QCOMPARE(
        load(VacantSearch + Hakone + stay(50, 1) + u"&adultNum=2&searchPattern=1&hits=4&page=2", plans), u"Success"_s);
    const pugi::xml_node paging = first(plans, "pagingInfo");
    QCOMPARE(number(paging, "page"), 2);
    QCOMPARE(number(paging, "first"), 5);
    QCOMPARE(number(paging, "last"), std::min<qint64>(8, planCount));
    QCOMPARE(number(paging, "pageCount"), (planCount + 3) / 4);
}

void MarketsTest::vacancyErrors_data()
{
    QTest::addColumn<QString>("query");

    // Every row must be refused as a client error and return no hotels.
    QTest::newRow("no dates") << Hakone;
    QTest::newRow("check-in yesterday") << Hakone + stay(-1, 2);
    // stay(5, 0) checks out on the check-in day.
    QTest::newRow("check-out before check-in") << Hakone + stay(5, 0);
    // Sixteen nights exceed the allowed stay.
    QTest::newRow("sixteen nights") << Hakone + stay(5, 16);
    QTest::newRow("no area") << stay(5, 1);
    // kanagawa needs a small class, and kyoto/shi also needs a detail class.
    QTest::newRow("small class missing") << u"&largeClassCode=japan&middleClassCode=kanagawa"_s + stay(5, 1);
    QTest::newRow("detail class missing")
        << u"&largeClassCode=japan&middleClassCode=kyoto&smallClassCode=shi"_s + stay(5, 1);
    // hakone is not a small class of tokyo.
    QTest::newRow("small class of another prefecture")
        << u"&middleClassCode=tokyo&smallClassCode=hakone"_s + stay(5, 1);
    QTest::newRow("eleven adults") << Hakone + stay(5, 1) + u"&adultNum=11";
    QTest::newRow("no rooms") << Hakone + stay(5, 1) + u"&roomNum=0";
    QTest::newRow("charges crossed") << Hakone + stay(5, 1) + u"&minCharge=9000&maxCharge=5000";
    QTest::newRow("unknown condition") << Hakone + stay(5, 1) + u"&squeezeCondition=pool";
    QTest::newRow("unknown sort") << Hakone + stay(5, 1) + u"&sort=%2BhotelName";
    QTest::newRow("hits 31") << Hakone + stay(5, 1) + u"&hits=31";
}

void MarketsTest::vacancyErrors()
{
    QFETCH(QString, query);

    pugi::xml_document document;
    QCOMPARE(load(VacantSearch + query, document), u"ClientError"_s);
    QVERIFY(elements(document, "hotel").isEmpty());
}

// ---- Pages and pictures ----

void MarketsTest::linksLeadSomewhere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("element");

    // Each row names an element whose URL must lead to a page or picture on this same server.
    QTest::newRow("book page") << BookSearch + u"&booksGenreId=001" << u"itemUrl"_s;
    QTest::newRow("book affiliate link") << BookSearch + u"&booksGenreId=001" << u"affiliateUrl"_s;
    QTest::newRow("book picture") << BookSearch + u"&booksGenreId=001" << u"largeImageUrl"_s;
    QTest::newRow("book preview") << BookSearch + u"&booksGenreId=001&chirayomiFlag=1" << u"chirayomiUrl"_s;
    QTest::newRow("auction page") << AuctionSearch + u"&keyword=%E4%B8%AD%E5%8F%A4" << u"itemUrl"_s;
    QTest::newRow("auction picture") << AuctionSearch + u"&keyword=%E4%B8%AD%E5%8F%A4&imageFlag=1"
                                     << u"mediumImageUrl"_s;
    QTest::newRow("hotel page") << SimpleSearch + Hakone << u"hotelInformationUrl"_s;
    QTest::newRow("plan list") << SimpleSearch + Hakone << u"planListUrl"_s;
    QTest::newRow("reviews") << SimpleSearch + Hakone << u"reviewUrl"_s;
    QTest::newRow("hotel picture") << SimpleSearch + Hakone << u"hotelImageUrl"_s;
    QTest::newRow("reservation") << VacantSearch + Hakone + stay(7, 1) << u"reserveUrl"_s;
}

void MarketsTest::linksLeadSomewhere()
{
    QFETCH(QString, target);
    QFETCH(QString, element);

    pugi::xml_document document;
    QCOMPARE(load(target, document), u"Success"_s);
    // Takes the first element of that name; its URL is absolute and starts with the server's base
    // URL.
    QString url = QString::fromUtf8(first(document, element.toUtf8().constData()).text().get());
    QVERIFY(url.startsWith(m_server.baseUrl() + u'/'));
    // Cutting off the base URL leaves the target that the request sends.
    Answer answer = get(url.mid(m_server.baseUrl().size()));
    // At most one redirect, as affiliate links give, is followed, and it must point back at this
    // server.
    if (answer.status == 302) {
        QVERIFY(QString::fromUtf8(answer.location).startsWith(m_server.baseUrl() + u'/'));
        answer = get(QString::fromUtf8(answer.location).mid(m_server.baseUrl().size()));
    }
    QCOMPARE(answer.status, 200);
    if (element.contains(u"Image")) {
        // Pictures must start with the PNG file signature.
        QVERIFY(answer.body.startsWith("\x89PNG\r\n\x1a\n"));
    } else {
        // Pages must contain an h1 heading.
        QVERIFY(answer.body.contains("<h1"));
    }
}

QTEST_GUILESS_MAIN(MarketsTest)
#include "markets_test.moc"
