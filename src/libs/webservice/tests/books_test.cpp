/*
 * Tests the Books search in three parts: building request URLs from a BooksSearchQuery, reading
 * item records out of XML answers, and running paged searches through a TestClient. That client's
 * transport records each requested URL and replays queued answers. Data-driven slots pair a query
 * with its expected URL, and the anonymous-namespace helpers build queries, URL prefixes, fixture
 * bytes and minimal one-item documents. The read tests parse with loadAnswer and then call
 * readBooksItemsFromDocument. The run tests check three things: the store, the returned
 * ResultRange and the lines caught by LogCapture.
 */
#include "webservice/books.h"

#include "testsupport.h"
#include "util/text.h"

#include <QFile>
#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;
using namespace Tomo::WebService::Testing;
using Tomo::Util::Currency;

// Lets QTest::addColumn<BooksSearchQuery> and QFETCH carry the query struct through a data column.
Q_DECLARE_METATYPE(BooksSearchQuery)

namespace {

// Builds a query of the given kind, stored as an int, and lets the optional callback set only the
// fields a row cares about. Every other field keeps the struct's default, so each expected URL
// shows just what that row changed.
BooksSearchQuery books(BooksKind kind, const std::function<void(BooksSearchQuery &)> &set = {})
{
    BooksSearchQuery query;
    query.kind = int(kind);
    if (set) {
        set(query);
    }
    return query;
}

// Fills all five text slots so each kind's row shows which slots that kind turns into parameters
// and which it drops. text2 holds a space so the rows also show that free text is form-encoded, "t
// 2" becoming "t+2".
BooksSearchQuery allTexts(BooksKind kind, quint32 flags = 0)
{
    return books(kind, [flags](BooksSearchQuery &q) {
        q.text1 = u"t1"_s;
        q.text2 = u"t 2"_s;
        q.text3 = u"t3"_s;
        q.text4 = u"t4"_s;
        q.text5 = u"t5"_s;
        q.flags = flags;
    });
}

// Expected start of every search URL: RestPrefix, then the operation name, then the fixed version
// parameter. For example, prefix(u"BooksCDSearch") gives RestPrefix followed by
// "&operation=BooksCDSearch&version=…".
QString prefix(const char16_t *operation)
{
    return RestPrefix + u"&operation="_s + QString::fromUtf16(operation) + u"&version=2011-07-07"_s;
}

QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA resolves the path against the test's source and build directories. A file that
    // cannot be opened yields an empty array, so the failure shows up in the read checks rather
    // than here.
    QFile file(QFINDTESTDATA(u"tests/data/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<ItemRecord> readText(const QByteArray &xml, QString *error = nullptr)
{
    pugi::xml_document document;
    // If loadAnswer refuses the bytes, an empty list comes back and error is left exactly as the
    // caller set it.
    if (!loadAnswer(xml, document)) {
        return {};
    }
    return readBooksItemsFromDocument(document, error);
}

QByteArray oneItem(const QByteArray &children)
{
    // Wraps the given children in a single Item that already has a title, so a data row only
    // supplies the element under test.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Body><Items><Item><title>x</title>" + children
        + "</Item></Items></Body></Response>";
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class BooksTest final : public QObject
{
    Q_OBJECT

private slots:
    void searchUrl_data();
    void searchUrl();
    void unknownKindMakesNoRequest();
    void readsBooksFields();
    void genreIdElement_data();
    void genreIdElement();
    void unreadableFieldEndsTheRead_data();
    void unreadableFieldEndsTheRead();
    void runBooksSearchOverPages();
    void runBooksSearchStopsAtEmptyPage();
};

void BooksTest::searchUrl_data()
{
    QTest::addColumn<BooksSearchQuery>("query");
    QTest::addColumn<QString>("expected");

    // A query with no genre and the default sort ends with an empty booksGenreId and
    // sort=standard. The flag rows further down append their parameters after this tail, so flag
    // parameters follow sort.
    const QString tail = u"&booksGenreId=&sort=standard"_s;
    // Every kind with all five texts: only the kind's criteria, free text encoded, codes as they are.
    QTest::newRow("total texts") << allTexts(BooksKind::Total)
                                 << prefix(u"BooksTotalSearch") + u"&keyword=t1&NGKeyword=t+2&isbnjan=t3" + tail;
    QTest::newRow("book texts") << allTexts(BooksKind::Book)
                                << prefix(u"BooksBookSearch") + u"&title=t1&author=t+2&publisherName=t3&size=t4&isbn=t5"
            + tail;
    QTest::newRow("CD texts") << allTexts(BooksKind::Cd)
                              << prefix(u"BooksCDSearch") + u"&title=t1&artistName=t+2&label=t3&jan=t4" + tail;
    QTest::newRow("DVD texts") << allTexts(BooksKind::Dvd)
                               << prefix(u"BooksDVDSearch") + u"&title=t1&artistName=t+2&label=t3&jan=t4" + tail;
    QTest::newRow("software texts") << allTexts(BooksKind::Software)
                                    << prefix(u"BooksSoftwareSearch") + u"&title=t1&os=t+2&makercode=t3&label=t4&jan=t5"
            + tail;
    QTest::newRow("foreign book texts") << allTexts(BooksKind::ForeignBook)
                                        << prefix(u"BooksForeignBookSearch")
            + u"&title=t1&author=t+2&publisher=t3&isbn=t4" + tail;
    QTest::newRow("game texts") << allTexts(
        BooksKind::Game) << prefix(u"BooksGameSearch") + u"&title=t1&hardware=t+2&makercode=t3&label=t4&jan=t5" + tail;
    QTest::newRow("magazine texts") << allTexts(BooksKind::Magazine)
                                    << prefix(u"BooksMagazineSearch") + u"&title=t1&publisher=t+2&jan=t3" + tail;

    // Non-ASCII text is percent-encoded as UTF-8 and the space becomes '+'. The empty booksGenreId
    // is still sent even though only the author slot is set.
    QTest::newRow("author only, genre still sent")
        << books(BooksKind::Book, [](auto &q) { q.text2 = u"村上 春樹"_s; })
        << prefix(u"BooksBookSearch") + u"&author=%E6%9D%91%E4%B8%8A+%E6%98%A5%E6%A8%B9" + tail;
    QTest::newRow("foreign book title and author") << books(BooksKind::ForeignBook, [](auto &q) {
        q.text1 = u"Norwegian Wood"_s;
        q.text2 = u"Murakami"_s;
    }) << prefix(u"BooksForeignBookSearch") + u"&title=Norwegian+Wood&author=Murakami" + tail;
    // Code slots such as ISBN are trimmed of surrounding spaces and left unencoded when they hold
    // only safe characters.
    QTest::newRow("ISBN trimmed, not encoded")
        << books(BooksKind::Book, [](auto &q) { q.text5 = u"  9784915512377 "_s; })
        << prefix(u"BooksBookSearch") + u"&isbn=9784915512377" + tail;
    // A code is still percent-encoded, so '&' and '=' inside it cannot start new query parameters.
    QTest::newRow("JAN with & and = encoded") << books(BooksKind::Cd, [](auto &q) { q.text4 = u"4988&hits=1"_s; })
                                              << prefix(u"BooksCDSearch") + u"&jan=4988%26hits%3D1" + tail;
    QTest::newRow("ISBN-or-JAN of the total search")
        << books(BooksKind::Total, [](auto &q) { q.text3 = u" 4988013123456"_s; })
        << prefix(u"BooksTotalSearch") + u"&isbnjan=4988013123456" + tail;
    QTest::newRow("size is a code") << books(BooksKind::Book, [](auto &q) { q.text4 = u"1"_s; })
                                    << prefix(u"BooksBookSearch") + u"&size=1" + tail;
    QTest::newRow("maker code is free text") << books(BooksKind::Game, [](auto &q) { q.text3 = u"HAC-P"_s; })
                                             << prefix(u"BooksGameSearch") + u"&makercode=HAC-P" + tail;
    // Trimming a spaces-only code leaves an empty value, yet the parameter is still sent as
    // "jan=".
    QTest::newRow("spaces-only code is sent empty") << books(BooksKind::Magazine, [](auto &q) { q.text3 = u"  "_s; })
                                                    << prefix(u"BooksMagazineSearch") + u"&jan=" + tail;
    QTest::newRow("genre ID as passed") << books(BooksKind::Total, [](auto &q) { q.booksGenreId = u"001004"_s; })
                                        << prefix(u"BooksTotalSearch") + u"&booksGenreId=001004&sort=standard";
    // The genre ID is sent as given but encoded, so "001&sort=x" stays one value and the real sort
    // parameter still follows.
    QTest::newRow("genre ID cannot add parameters")
        << books(BooksKind::Total, [](auto &q) { q.booksGenreId = u"001&sort=x"_s; })
        << prefix(u"BooksTotalSearch") + u"&booksGenreId=001%26sort%3Dx&sort=standard";
    // Parameters appear in the order booksGenreId, hits, page, availability, sort. Availability 0
    // is sent, while the next rows show -1 is left out and 5 is sent.
    QTest::newRow("hits, page, availability 0") << books(BooksKind::Total, [](auto &q) {
        q.hits = 20;
        q.page = 4;
        q.availability = 0;
    }) << prefix(u"BooksTotalSearch") + u"&booksGenreId=&hits=20&page=4&availability=0&sort=standard";
    QTest::newRow("availability -1 is not sent")
        << books(BooksKind::Total, [](auto &q) { q.availability = -1; }) << prefix(u"BooksTotalSearch") + tail;
    QTest::newRow("availability 5") << books(BooksKind::Dvd, [](auto &q) { q.availability = 5; })
                                    << prefix(u"BooksDVDSearch") + u"&booksGenreId=&availability=5&sort=standard";
    // sortIndex picks the sort value: 18 gives sales, 8 gives +itemPrice, 11 gives -releaseDate
    // and 10 gives +releaseDate. A leading '+' is encoded as %2B, while '-' stays literal.
    QTest::newRow("sort by sales") << books(BooksKind::Total, [](auto &q) { q.sortIndex = 18; })
                                   << prefix(u"BooksTotalSearch") + u"&booksGenreId=&sort=sales";
    QTest::newRow("sort by price") << books(BooksKind::Total, [](auto &q) { q.sortIndex = 8; })
                                   << prefix(u"BooksTotalSearch") + u"&booksGenreId=&sort=%2BitemPrice";
    QTest::newRow("newest release first") << books(BooksKind::Book, [](auto &q) { q.sortIndex = 11; })
                                          << prefix(u"BooksBookSearch") + u"&booksGenreId=&sort=-releaseDate";
    QTest::newRow("oldest release first") << books(BooksKind::Cd, [](auto &q) { q.sortIndex = 10; })
                                          << prefix(u"BooksCDSearch") + u"&booksGenreId=&sort=%2BreleaseDate";

    // The flag parameters of each kind, all bits set.
    const QString allFlags = u"&chirayomiFlag=1&limitedFlag=1&outOfStockFlag=1"_s;
    // With every bit set, the Total kind emits every flag parameter it reads. The field flag is
    // sent as 0, not 1.
    QTest::newRow("total flags") << books(BooksKind::Total, [](auto &q) {
        q.flags = 0xFFFFFFFF;
    }) << prefix(u"BooksTotalSearch") + tail + allFlags + u"&field=0&carrier=1&orFlag=1&genreInformationFlag=1";
    QTest::newRow("book flags") << books(BooksKind::Book, [](auto &q) { q.flags = 0xFFFFFFFF; })
                                << prefix(u"BooksBookSearch") + tail + allFlags + u"&carrier=1&genreInformationFlag=1";
    QTest::newRow("magazine flags") << books(BooksKind::Magazine, [](auto &q) {
        q.flags = 0xFFFFFFFF;
    }) << prefix(u"BooksMagazineSearch") + tail + allFlags + u"&carrier=1&genreInformationFlag=1";
    // These five kinds never send chirayomiFlag even with all bits set. The loop adds one row per
    // kind, named after its operation.
    const struct
    {
        BooksKind kind;
        const char16_t *operation;
    } noPreview[] = { { BooksKind::Cd, u"BooksCDSearch" }, { BooksKind::Dvd, u"BooksDVDSearch" },
        { BooksKind::Software, u"BooksSoftwareSearch" }, { BooksKind::ForeignBook, u"BooksForeignBookSearch" },
        { BooksKind::Game, u"BooksGameSearch" } };
    for (const auto &row : noPreview) {
        QTest::newRow(qPrintable(QString::fromUtf16(row.operation) + u" flags"))
            << books(row.kind, [](auto &q) { q.flags = 0xFFFFFFFF; })
            << prefix(row.operation) + tail + u"&limitedFlag=1&outOfStockFlag=1&carrier=1&genreInformationFlag=1";
    }
    // Each row sets a single bit on the Total kind and expects exactly one parameter after the
    // tail. The last row sets only bits the Books searches ignore and expects nothing after the
    // tail.
    const struct
    {
        const char *name;
        quint32 flags;
        const char16_t *parameters;
    } flagRows[] = {
        { "flag 0x20000000", 0x20000000, u"&chirayomiFlag=1" },
        { "flag 0x40000000", 0x40000000, u"&limitedFlag=1" },
        { "flag 0x10000000", 0x10000000, u"&outOfStockFlag=1" },
        { "flag 0x4", 0x4, u"&field=0" },
        { "flag 0x20", 0x20, u"&carrier=1" },
        { "flag 0x800", 0x800, u"&orFlag=1" },
        { "flag 0x80", 0x80, u"&genreInformationFlag=1" },
        { "bits the Books searches do not read", 0x1 | 0x2 | 0x8 | 0x10 | 0x200 | 0x8000 | 0x200000 | 0x4000000, u"" },
    };
    for (const auto &row : flagRows) {
        // Capturing row by reference is enough because books() runs the callback at once, before
        // the loop moves to the next row.
        QTest::newRow(row.name) << books(BooksKind::Total, [&](auto &q) { q.flags = row.flags; })
                                << prefix(u"BooksTotalSearch") + tail + QString::fromUtf16(row.parameters);
    }
    // The chirayomi bit alone on a CD query adds nothing, leaving the bare tail.
    QTest::newRow("CD never sends chirayomiFlag")
        << books(BooksKind::Cd, [](auto &q) { q.flags = 0x20000000; }) << prefix(u"BooksCDSearch") + tail;
}

void BooksTest::searchUrl()
{
    QFETCH(BooksSearchQuery, query);
    QFETCH(QString, expected);
    // A fresh TestClient per row keeps recorded URLs and state from leaking between rows.
    TestClient test;
    QCOMPARE(buildBooksSearchUrl(*test.client, query), expected);
}

void BooksTest::unknownKindMakesNoRequest()
{
    TestClient test;
    // Kinds -1 and 8 fall outside the known kinds, so both the URL builder and the runner must
    // reject them.
    for (const int kind : { -1, 8 }) {
        QCOMPARE(buildBooksSearchUrl(*test.client, books(BooksKind(kind))), QString());
        // The store starts with one record so the check shows the run empties it rather than
        // merely not filling it.
        QList<ItemRecord> store = { ItemRecord {} };
        LogCapture log;
        // With an unknown kind the run reports failure as first == -1 and logs "x No Item".
        const ResultRange range = runBooksSearch(*test.client, books(BooksKind(kind)), 1, 2, store);
        QCOMPARE(store.size(), 0);
        QCOMPARE(range.first, -1);
        QVERIFY(log.lines.contains(u"x No Item"_s));
    }
    // No URL reached the transport, which proves that neither unknown kind sent a request.
    QCOMPARE(test.transport.urls.size(), 0);
}

void BooksTest::readsBooksFields()
{
    QString error;
    // The fixture holds two items: a book with every field filled and a CD whose price and images
    // cannot be used.
    const QList<ItemRecord> items = readText(fixture(u"books_items.xml"_s), &error);
    QCOMPARE(error, QString());
    QCOMPARE(items.size(), 2);

    const ItemRecord &book = items.at(0);
    QCOMPARE(book.name, u"ハリー・ポッターと賢者の石 & 秘密の部屋"_s);
    QCOMPARE(book.caption.toString(), u"魔法学校での\"一年\""_s);
    QCOMPARE(book.price, Currency::fromYen(1995));
    QCOMPARE(book.discountRate, 0.0f);
    QCOMPARE(book.itemUrl, u"http://books.rakuten.co.jp/rb/1234567/"_s);
    // Only the end of the affiliate URL is checked, an encoded slash followed by an empty m
    // parameter.
    QVERIFY(book.affiliateUrl.toString().endsWith(u"%2F&m="_s));
    // Image entry 0 holds all three sizes whatever the image flag says.
    QCOMPARE(book.hasImage, false);
    const QString image = u"http://thumbnail.image.rakuten.co.jp/@0_mall/book/cabinet/2377/9784915512377.jpg?_ex="_s;
    QCOMPARE(book.images[0],
        (ItemImage { QString(image + u"64x64"), QString(image + u"120x120"), QString(image + u"200x200") }));
    QCOMPARE(book.images[1], ItemImage());
    QCOMPARE(book.previewUrl, u"http://books.rakuten.co.jp/chirayomi/1234567/"_s);
    QCOMPARE(book.availability, quint8(5));
    QCOMPARE(book.postage, quint8(2));
    QCOMPARE(book.limited, quint8(1));
    QCOMPARE(book.reviewCount, 987);
    QCOMPARE(book.reviewAverage, 4.5f);
    QCOMPARE(book.genreId, u"001004008001"_s); // leading zeros kept
    // Attributes are joined as key=value pairs separated by commas, but values are not escaped, so
    // a value may itself contain commas, as contents and authorKana do here.
    QCOMPARE(book.attributes,
        u"titleKana=ハリー ポッター ト ケンジャ ノ イシ,subTitle=,seriesName=ハリー・ポッター,contents=第1巻,第2巻,"
        "author=J.K.ローリング/松岡佑子,authorKana=ローリング,J.K./マツオカ,ユウコ,publisherName=静山社,size=単行本,"
        "salesDate=1999年12月,listPrice=0,isbn=9784915512377"_s);
    // A comma inside a value cuts it on lookup.
    QCOMPARE(Tomo::Util::getKeyValue(book.attributes, u"contents"_s, u","_s), u"第1巻"_s);
    QCOMPARE(Tomo::Util::getKeyValue(book.attributes, u"publisherName"_s, u","_s), u"静山社"_s);
    // Ichiba-only fields stay empty.
    QCOMPARE(book.catchCopy, QString());
    QCOMPARE(book.itemCode, QString());
    QCOMPARE(book.shopName, QString());

    const ItemRecord &cd = items.at(1);
    // The name includes a character outside the Basic Multilingual Plane and full-width letters,
    // checking that surrogate pairs survive the read.
    QCOMPARE(cd.name, u"ＣＤ \U00020BB7野家ソング"_s);
    QCOMPARE(cd.price, Currency()); // not numeric: left at 0
    QCOMPARE(cd.discountRate, 0.0f);
    // The image flag is read on its own, so it can be true while image entry 0 stays empty.
    QCOMPARE(cd.hasImage, true);
    QCOMPARE(cd.images[0], ItemImage());
    QCOMPARE(cd.attributes, u"artistName=吉野,label=ポニー,jan=4988013123456,playList=曲1/曲2"_s);
}

void BooksTest::genreIdElement_data()
{
    // Rows cover both element spellings, the case where both appear, and values that must leave
    // genreId empty: several IDs joined by '/', non-digits, or no element at all.
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("genreId");
    QTest::newRow("booksGenreId") << QByteArray("<booksGenreId>001004</booksGenreId>") << u"001004"_s;
    QTest::newRow("booksGenreID") << QByteArray("<booksGenreID>002101</booksGenreID>") << u"002101"_s;
    // When both spellings are present, booksGenreId wins regardless of document order.
    QTest::newRow("both: booksGenreId wins")
        << QByteArray("<booksGenreID>1</booksGenreID><booksGenreId>2</booksGenreId>") << u"2"_s;
    QTest::newRow("several genres") << QByteArray("<booksGenreId>003203002/003205003</booksGenreId>") << QString();
    QTest::newRow("not numeric") << QByteArray("<booksGenreId>abc</booksGenreId>") << QString();
    QTest::newRow("missing") << QByteArray() << QString();
}

void BooksTest::genreIdElement()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, genreId);
    const QList<ItemRecord> items = readText(oneItem(children));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).genreId, genreId);
}

void BooksTest::unreadableFieldEndsTheRead_data()
{
    // Each row carries one field whose text cannot be converted: not a number, empty, negative
    // where unsigned, or above 255 for a byte field.
    QTest::addColumn<QByteArray>("children");
    QTest::newRow("availability in words") << QByteArray("<availability>在庫あり</availability>");
    QTest::newRow("availability past a byte") << QByteArray("<availability>300</availability>");
    QTest::newRow("negative postage") << QByteArray("<postageFlag>-1</postageFlag>");
    QTest::newRow("empty limited flag") << QByteArray("<limitedFlag/>");
    QTest::newRow("image flag") << QByteArray("<imageFlag>?</imageFlag>");
    QTest::newRow("review count") << QByteArray("<reviewCount>-</reviewCount>");
    QTest::newRow("review average") << QByteArray("<reviewAverage></reviewAverage>");
}

void BooksTest::unreadableFieldEndsTheRead()
{
    QFETCH(QByteArray, children);
    QString error;
    // One unreadable field discards the whole result, not just the one item, and must leave a
    // non-empty error.
    QCOMPARE(readText(oneItem(children), &error).size(), 0);
    QVERIFY(!error.isEmpty());
}

void BooksTest::runBooksSearchOverPages()
{
    TestClient test;
    // Two queued pages: the first holds items 1 to 30 of 40, the second holds items 31 to 40.
    test.transport.answers = { searchPage(1, 30, 40, -1, true), searchPage(31, 10, 40, -1, true) };
    QList<ItemRecord> store;
    LogCapture log;
    // The run is asked for pages 1 through 2; the store ends with all 40 records in order.
    const ResultRange range = runBooksSearch(*test.client, allTexts(BooksKind::Total), 1, 2, store);
    QCOMPARE(store.size(), 40);
    QCOMPARE(store.at(39).name, u"40番 商品 & 付属品"_s);
    QCOMPARE(range.count, 40);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 40);
    const QString url = prefix(u"BooksTotalSearch") + u"&keyword=t1&NGKeyword=t+2&isbnjan=t3&booksGenreId="_s;
    // The first request carries no page parameter, and the second adds page=2 just before sort.
    QCOMPARE(test.transport.urls, (QStringList { url + u"&sort=standard", url + u"&page=2&sort=standard" }));
    QVERIFY(log.lines.contains(u"RakutenAPI Books\t//----"_s));
    // The closing log line has the form first - last/count, here "1 - 40/40".
    QCOMPARE(log.lines.last(), u"o Success 1 - 40/40"_s);
}

void BooksTest::runBooksSearchStopsAtEmptyPage()
{
    TestClient test;
    // The second answer is a NotFound status, and a third page is queued behind it to show it is
    // never fetched.
    test.transport.answers
        = { searchPage(1, 30, 90, -1, true), restStatusAnswer("NotFound"), searchPage(61, 30, 90, -1, true) };
    QList<ItemRecord> store;
    LogCapture log;
    // Pages 1 through 3 are requested, but the run stops at the empty page, so only two URLs go
    // out.
    const ResultRange range = runBooksSearch(*test.client, books(BooksKind::Cd), 1, 3, store);
    QCOMPARE(test.transport.urls.size(), 2);
    QCOMPARE(store.size(), 30);
    // count keeps the total of 90 reported by the first page, while last stops at 30, the last
    // record actually stored.
    QCOMPARE(range.count, 90);
    QCOMPARE(range.last, 30);
    QVERIFY(log.lines.contains(u"x No Item"_s));
    QCOMPARE(log.lines.last(), u"o Success 1 - 30/90"_s);
}

QTEST_GUILESS_MAIN(BooksTest)
#include "books_test.moc"
