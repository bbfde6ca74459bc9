/*
 * Tests the auction search against canned answers: the request URL built from an AuctionQuery,
 * items and page information read from XML answers, how an unreadable field is reported, and a
 * search run over a range of pages. FakeTransport records each requested URL and answers through a
 * settable function, and the helper functions build answers in the envelope the reader expects.
 * init connects the debug logger to collect its lines and cleanup disconnects it, so each test
 * sees only its own log lines. The client gets a fake clock through fakeTicks.
 */
#include "webservice/auction.h"

#include "shell/logging.h"
#include "testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;
using Tomo::WebService::Testing::fakeTicks;

namespace {

// Every URL built for developer ID devid with the default endpoints starts with this; the rows
// give only what follows it.
const QString Prefix = u"http://api.rakuten.co.jp/rws/3.0/rest?developerId=devid"
                       "&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"
                       "&operation=AuctionItemSearch&version=2012-02-02"_s;

// Answers every request through a function of its URL and records the URLs.
class FakeTransport final : public Transport
{
public:
    // The timeout and headers are ignored; with no answer function set, the reply is an empty byte
    // array.
    FetchResult fetch(const QString &url, int, const Headers &) override
    {
        urls.append(url);
        return answer ? answer(url) : QByteArray();
    }

    std::function<QByteArray(const QString &)> answer;
    QStringList urls;
};

// Wraps a status and a body in the namespaced header and the AuctionItemSearch body element, so
// each test varies only what it checks.
QByteArray restAnswer(const QByteArray &status, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\" "
           "xmlns:auctionItemSearch=\"http://api.rakuten.co.jp/rws/rest/AuctionItemSearch/2012-02-02\">"
           "<header:Header><Status>"
        + status + "</Status><StatusMsg/></header:Header><Body><auctionItemSearch:AuctionItemSearch>" + body
        + "</auctionItemSearch:AuctionItemSearch></Body></Response>";
}

// Hits, carrier and pageCount are fixed at 30, 0 and 4. That is why an answer built with
// pagingHeader(0, 1, 0, 0) reads as PageInfo { 0, 1, 0, 0, 30, 0, 4 }.
QByteArray pagingHeader(int count, int page, int first, int last)
{
    return "<count>" + QByteArray::number(count) + "</count><page>" + QByteArray::number(page) + "</page><first>"
        + QByteArray::number(first) + "</first><last>" + QByteArray::number(last)
        + "</last><hits>30</hits><carrier>0</carrier><pageCount>4</pageCount>";
}

// One readable item with the given code, and the given extra elements.
QByteArray itemElement(const QByteArray &code, const QByteArray &extra = {})
{
    // Extra elements go after taxFlag; tests that need a bad value in one of the fixed elements
    // replace its text in the result instead.
    return "<Item><itemName>n</itemName><itemCode>" + code
        + "</itemCode><itemPrice>100</itemPrice>"
          "<minPrice>1</minPrice><bidCount>0</bidCount><taxFlag>0</taxFlag>"
        + extra + "</Item>";
}

QByteArray itemsAnswer(const QByteArray &items)
{
    // A successful first page that claims 245 hits, with hits 1 to 3 on this page, wrapped around
    // the given items.
    return restAnswer("Success", pagingHeader(245, 1, 1, 3) + "<Items>" + items + "</Items>");
}

Util::Currency bound(const QString &text)
{
    // Empty text means no bound; any other text must parse, because the optional is dereferenced
    // directly.
    return text.isEmpty() ? AuctionQuery::NoBound : *Util::Currency::fromString(text);
}

QString dateText(const QDateTime &value)
{
    // An unset time is shown as a dash, so an unset time never compares equal to a set one.
    return value.isValid() ? value.toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"-"_s;
}

// Every field of an item as "name=value", so that a mismatch shows which field differs.
QStringList describe(const AuctionItem &item)
{
    // Comparing these lists rather than the items makes QCOMPARE print the differing name=value
    // line.
    return {
        u"fetchOrder="_s + QString::number(item.fetchOrder),
        u"name="_s + item.name,
        u"catchCopy="_s + item.catchCopy,
        u"itemCode="_s + item.itemCode,
        u"currentPrice="_s + item.currentPrice.toString(),
        u"minimumBidPrice="_s + item.minimumBidPrice.toString(),
        u"buyItNowPrice="_s + item.buyItNowPrice.toString(),
        u"caption="_s + item.caption,
        u"itemUrl="_s + item.itemUrl,
        u"affiliateUrl="_s + item.affiliateUrl,
        u"hasImage="_s + QString::number(item.hasImage),
        u"smallImageUrl="_s + item.smallImageUrl,
        u"mediumImageUrl="_s + item.mediumImageUrl,
        u"buyItNow="_s + QString::number(item.buyItNow),
        u"ended="_s + QString::number(item.ended),
        u"bidCount="_s + QString::number(item.bidCount),
        u"tax="_s + QString::number(item.tax),
        u"postageExtra="_s + QString::number(item.postageExtra),
        u"deliveryType="_s + QString::number(item.deliveryType),
        u"creditCard="_s + QString::number(item.creditCard),
        u"affiliateRate="_s + QString::number(item.affiliateRate),
        u"startTime="_s + dateText(item.startTime),
        u"endTime="_s + dateText(item.endTime),
        u"searchWordCost="_s + item.searchWordCost.toString(),
        u"sellerName="_s + item.sellerName,
        u"sellerKind="_s + QString::number(item.sellerKind),
        u"genreId="_s + QString::number(item.genreId),
        u"workFlags="_s + QString::number(item.workFlags),
    };
}

} // namespace

class AuctionTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchUrl_data();
    void searchUrl();
    void searchUrlTakesDeveloperIdsInTurn();

    void readsAnswer();
    void unreadableField_data();
    void unreadableField();
    void answersWithoutItems_data();
    void answersWithoutItems();

    void runOverPages_data();
    void runOverPages();

private:
    // The client is given pointers to the transport and the clock, which live as long as the test
    // object; the clock starts at 1000.
    Client makeClient() { return Client(&m_transport, Endpoints {}, fakeTicks(&m_clock)); }

    FakeTransport m_transport;
    qint64 m_clock = 1000;
    QStringList m_logLines;
};

void AuctionTest::init()
{
    // QTest runs every test function on one object, so the recorded URLs, the answer function and
    // the collected log lines are reset before each one.
    m_transport.urls.clear();
    m_transport.answer = nullptr;
    m_logLines.clear();
    // Each line the debug logger emits is collected for the assertions on the log.
    connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged, this,
        [this](const QString &line) { m_logLines.append(line); });
}

void AuctionTest::cleanup()
{
    // Drops every connection from the logger to this object; otherwise the next init would add a
    // second connection and each line would be collected twice.
    disconnect(Shell::DebugLogger::instance(), nullptr, this, nullptr);
}

void AuctionTest::searchUrl_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("ngKeyword");
    QTest::addColumn<int>("genreId");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<QStringList>("prices"); // min item, max item, min blow, max blow; empty: no bound
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("optionText");
    QTest::addColumn<QString>("tail");

    // Four empty texts mean no price bound, so no price parameter is written.
    const QStringList noBounds { {}, {}, {}, {} };
    // The defaults (no texts, genre 0, 30 hits, page 1) add nothing, so only the sort is written,
    // with its plus sign encoded as %2B.
    QTest::newRow("sort only") << QString() << QString() << 0 << 30 << 1 << u"+endTime"_s << noBounds << 0u << QString()
                               << u"&sort=%2BendTime"_s;
    // Shows the parameter order keyword, NGKeyword, auctionGenreId, hits, page, sort, and the
    // encoding: a space becomes +, a plus becomes %2B, and kanji and the ampersand are
    // percent-encoded.
    QTest::newRow("texts and paging in order")
        << u"a b+c"_s << u"楽&x"_s << 2084006890 << 20 << 3 << u"-bidCount"_s << noBounds << 0u << QString()
        << u"&keyword=a+b%2Bc&NGKeyword=%E6%A5%BD%26x&auctionGenreId=2084006890&hits=20&page=3&sort=-bidCount"_s;
    // The ampersand, equals sign and hash are encoded in both texts, so a keyword or sort key
    // cannot add or cut parameters.
    QTest::newRow("text that would add parameters")
        << u"x&sort=y#z"_s << QString() << 0 << 30 << 1 << u"a&b"_s << noBounds << 0u << QString()
        << u"&keyword=x%26sort%3Dy%23z&sort=a%26b"_s;
    // Zero is a bound, unlike NoBound, and the four prices are written in the order min item, max
    // item, min blow, max blow.
    QTest::newRow("zero prices are bounds") << QString() << QString() << 0 << 30 << 1 << u"+endTime"_s
                                            << QStringList { u"0"_s, u"0"_s, u"0"_s, u"0"_s } << 0u << QString()
                                            << u"&sort=%2BendTime&minItemPrice=0&maxItemPrice=0"
                                               "&minBlowPrice=0&maxBlowPrice=0"_s;
    // A decimal price is written as given, and the empty third price omits only minBlowPrice.
    QTest::newRow("some price bounds") << QString() << QString() << 0 << 30 << 1 << u"+endTime"_s
                                       << QStringList { u"100"_s, u"5000.5"_s, QString(), u"25000"_s } << 0u
                                       << QString()
                                       << u"&sort=%2BendTime&minItemPrice=100&maxItemPrice=5000.5"
                                          "&maxBlowPrice=25000"_s;

    // Each row pairs flag bits with the parameters they add. The item-type bits join into one
    // itemType list in ascending type order, and the used and new bits each add their own newFlag.
    // The bits in the ignored row add nothing.
    const struct
    {
        const char *name;
        uint flags;
        const char16_t *parameters;
    } flagRows[] = {
        { "item types 0 and 3", 0x10000 | 0x80000, u"&itemType=0,3" },
        { "item type 2", 0x40000, u"&itemType=2" },
        { "every item type", 0xF0000, u"&itemType=0,1,2,3" },
        { "buy-it-now only", 0x8000, u"&blowFlag=1" },
        { "used", 0x200000, u"&newFlag=1" },
        { "new", 0x400000, u"&newFlag=2" },
        { "descriptions too", 0x4, u"&field=0" },
        { "mobile carrier", 0x20, u"&carrier=1" },
        { "with image", 0x200, u"&imageFlag=1" },
        { "any word", 0x800, u"&orFlag=1" },
        { "genre information", 0x80, u"&genreInformationFlag=1" },
        { "bits the auction search ignores",
            0x1 | 0x2 | 0x8 | 0x10 | 0x40 | 0x100 | 0x400 | 0x2000 | 0x4000 | 0x100000 | 0x800000 | 0x2000000
                | 0x4000000 | 0x8000000 | 0x10000000 | 0x20000000 | 0x40000000,
            u"" },
        { "every bit", 0xFFFFFFFF,
            u"&itemType=0,1,2,3&blowFlag=1&newFlag=1&newFlag=2&field=0&carrier=1&imageFlag=1&orFlag=1"
            "&genreInformationFlag=1" },
    };
    // The other columns keep their defaults, so each expected tail is the sort followed by the
    // row's parameters.
    for (const auto &row : flagRows) {
        QTest::newRow(row.name) << QString() << QString() << 0 << 30 << 1 << u"+endTime"_s << noBounds << row.flags
                                << QString() << u"&sort=%2BendTime"_s + QString::fromUtf16(row.parameters);
    }

    // The option text is a comma-separated list of key=value items. Only the values in the first
    // two rows are written, in the order y1startFlag, anonymityFlag, postageFlag, closedFlag,
    // bidStatus whatever the input order. Other values and unknown keys add nothing.
    const struct
    {
        const char *name;
        const char16_t *optionText;
        const char16_t *parameters;
    } optionRows[] = {
        { "closed before bid status", u"bidStatus=2,closedFlag=1", u"&closedFlag=1&bidStatus=2" },
        { "every option in order", u"bidStatus=1,closedFlag=1,postageFlag=1,anonymityFlag=1,y1startFlag=1",
            u"&y1startFlag=1&anonymityFlag=1&postageFlag=1&closedFlag=1&bidStatus=1" },
        { "options with other values", u"y1startFlag=0,postageFlag=true,bidStatus=3,closedFlag=", u"" },
        { "unknown option", u"pointRateFlag=1", u"" },
    };
    for (const auto &row : optionRows) {
        QTest::newRow(row.name) << QString() << QString() << 0 << 30 << 1 << u"+endTime"_s << noBounds << 0u
                                << QString::fromUtf16(row.optionText)
                                << u"&sort=%2BendTime"_s + QString::fromUtf16(row.parameters);
    }

    // Every part at once, in the order texts, paging, sort, prices, flag parameters, then options;
    // the 0x20000 bit alone gives itemType=1.
    QTest::newRow("everything in order")
        << u"k"_s << u"n"_s << 1 << 10 << 2 << u"+bidCount"_s << QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }
        << uint(0x20000 | 0x8000 | 0x80) << u"bidStatus=1"_s
        << u"&keyword=k&NGKeyword=n&auctionGenreId=1&hits=10&page=2&sort=%2BbidCount&minItemPrice=1&maxItemPrice=2"
           "&minBlowPrice=3&maxBlowPrice=4&itemType=1&blowFlag=1&genreInformationFlag=1&bidStatus=1"_s;
}

void AuctionTest::searchUrl()
{
    QFETCH(QString, keyword);
    QFETCH(QString, ngKeyword);
    QFETCH(int, genreId);
    QFETCH(int, hits);
    QFETCH(int, page);
    QFETCH(QString, sortKey);
    QFETCH(QStringList, prices);
    QFETCH(uint, flags);
    QFETCH(QString, optionText);
    QFETCH(QString, tail);

    AuctionQuery query;
    query.keyword = keyword;
    query.ngKeyword = ngKeyword;
    query.auctionGenreId = genreId;
    // hits and page are narrowed to qint16, the width the query holds them in.
    query.hits = qint16(hits);
    query.page = qint16(page);
    query.sortKey = sortKey;
    query.minItemPrice = bound(prices.at(0));
    query.maxItemPrice = bound(prices.at(1));
    query.minBlowPrice = bound(prices.at(2));
    query.maxBlowPrice = bound(prices.at(3));
    query.flags = flags;
    query.optionText = optionText;

    Client client = makeClient();
    // A single developer ID keeps the prefix the same for every row.
    client.setDeveloperIds({ u"devid"_s });
    QCOMPARE(buildAuctionSearchUrl(client, query), Prefix + tail);
}

void AuctionTest::searchUrlTakesDeveloperIdsInTurn()
{
    Client client = makeClient();
    client.setDeveloperIds({ u"first"_s, u"second"_s });
    AuctionQuery query;
    query.sortKey = u"+endTime"_s;
    // Each build takes the next developer ID and wraps round: first, second, then first again.
    QVERIFY(buildAuctionSearchUrl(client, query).contains(u"developerId=first&"));
    QVERIFY(buildAuctionSearchUrl(client, query).contains(u"developerId=second&"));
    QVERIFY(buildAuctionSearchUrl(client, query).contains(u"developerId=first&"));
}

void AuctionTest::readsAnswer()
{
    QFile fixture(QFINDTESTDATA("tests/data/auction_search.xml"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray answer = fixture.readAll();
    // The lambda captures the answer by reference; the answer stays valid because the client is
    // used only inside this function.
    m_transport.answer = [&answer](const QString &) { return answer; };

    Client client = makeClient();
    const QList<AuctionItem> items = readAuctionItems(client, u"http://api.example/auction"_s);

    // Exactly one fetch of the given URL, with no paging requests of its own.
    QCOMPARE(m_transport.urls, QStringList { u"http://api.example/auction"_s });
    // The first log line names the AuctionItemCodeSearch operation.
    QCOMPARE(m_logLines.value(0), u"RakutenAPI AuctionItemCodeSearch\t//----"_s);
    // The page information is taken from the fixture's paging elements.
    QCOMPARE(client.lastPageInfo(), (PageInfo { 245, 1, 1, 3, 3, 0, 82 }));
    QCOMPARE(items.size(), 3);

    // Fields not set here, among them fetchOrder and affiliateUrl, are expected at their defaults;
    // the second item, unlike this one, has an affiliate URL read.
    AuctionItem full;
    full.name = u"<新品> Tom&Jerry \uFF5E 箱 \U0001F4E6"_s;
    full.catchCopy = u"送料無料\"限定\""_s;
    full.itemCode = u"c155e2b4f0a1"_s;
    full.currentPrice = Util::Currency::fromYen(15800);
    full.minimumBidPrice = Util::Currency::fromYen(1000);
    full.buyItNowPrice = Util::Currency::fromYen(30000);
    full.caption = u"説明 文 <b>太字</b>"_s;
    full.itemUrl = u"http://page.auction.rakuten.co.jp/item/10/001234567/1"_s;
    full.hasImage = true;
    full.smallImageUrl = u"http://thumbnail.image.rakuten.co.jp/@0_mall/auction/a.jpg?_ex=64x64"_s;
    full.mediumImageUrl = u"http://thumbnail.image.rakuten.co.jp/@0_mall/auction/a.jpg?_ex=128x128"_s;
    full.buyItNow = true;
    full.bidCount = 12;
    full.tax = 2;
    full.postageExtra = true;
    full.deliveryType = 3;
    full.creditCard = true;
    full.affiliateRate = 1.5f;
    full.startTime = QDateTime(QDate(2012, 6, 1), QTime(10, 0));
    full.endTime = QDateTime(QDate(2012, 6, 8), QTime(22, 30));
    full.searchWordCost = Util::Currency::fromYen(10);
    full.sellerName = u"楽天(C)ショップ"_s;
    full.sellerKind = 2;
    full.genreId = 2084006890;
    QCOMPARE(describe(items.at(0)), describe(full));

    // An empty buy-it-now price reads as 0; an empty start time stays unset; an ended auction.
    AuctionItem ended;
    ended.name = u"中古 カメラ"_s;
    ended.itemCode = u"d00000000002"_s;
    ended.currentPrice = Util::Currency::fromYen(1);
    ended.minimumBidPrice = Util::Currency::fromYen(1);
    ended.itemUrl = u"http://page.auction.rakuten.co.jp/item/10/001234568/1"_s;
    ended.affiliateUrl = u"http://hb.afl.rakuten.co.jp/hgc/0a1b2c3d.4e5f6a7b.0a1b2c3e.8c9d0e1f/"
                         "?pc=http%3A%2F%2Fpage.auction.rakuten.co.jp%2Fitem%2F10%2F001234568%2F1"_s;
    ended.ended = true;
    ended.affiliateRate = 1.0f;
    ended.endTime = QDateTime(QDate(2012, 7, 1), QTime(9, 5, 30));
    ended.sellerName = u"個人"_s;
    ended.sellerKind = 1;
    QCOMPARE(describe(items.at(1)), describe(ended));

    // Missing elements leave their fields empty; a text that is no date leaves the time unset.
    AuctionItem minimal;
    // Only the name, the code and two prices are set for the third item; every other field is
    // expected at its default.
    minimal.name = u"最小限"_s;
    minimal.itemCode = u"e00000000003"_s;
    minimal.currentPrice = Util::Currency::fromYen(500);
    minimal.minimumBidPrice = Util::Currency::fromYen(500);
    QCOMPARE(describe(items.at(2)), describe(minimal));
}

void AuctionTest::unreadableField_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("field"); // empty: the page reads

    // Rows with a field name expect the whole page to fail. The causes are a price that is no
    // number, an empty minimum bid, a flag that is no number, a tax flag above 32767, a genre
    // above 2147483647 and an empty search word cost.
    QTest::newRow("price not a number") << itemElement("a").replace("<itemPrice>100", "<itemPrice>abc")
                                        << u"itemPrice"_s;
    QTest::newRow("empty minimum bid") << itemElement("a").replace("<minPrice>1</minPrice>", "<minPrice/>")
                                       << u"minPrice"_s;
    QTest::newRow("flag not a number") << itemElement("a", "<imageFlag>yes</imageFlag>") << u"imageFlag"_s;
    QTest::newRow("tax beyond 16 bits") << itemElement("a").replace("<taxFlag>0", "<taxFlag>70000") << u"taxFlag"_s;
    QTest::newRow("genre beyond 32 bits") << itemElement("a", "<genreId>3000000000</genreId>") << u"genreId"_s;
    QTest::newRow("empty search word cost")
        << itemElement("a", "<searchwordcost></searchwordcost>") << u"searchwordcost"_s;
    // The first item is readable, yet none is returned: one bad item loses the whole page.
    QTest::newRow("later item spoils the page")
        << itemElement("a") + itemElement("b", "<affiliateRate>-</affiliateRate>") << u"affiliateRate"_s;

    // These texts are accepted: a buy-it-now price or end time in words and a decimal bid count
    // leave the page readable.
    QTest::newRow("buy-it-now price in words") << itemElement("a", "<blowPrice>なし</blowPrice>") << QString();
    QTest::newRow("end time in words") << itemElement("a", "<endTime>未定</endTime>") << QString();
    QTest::newRow("decimal bid count") << itemElement("a").replace("<bidCount>0", "<bidCount>2.0") << QString();
}

void AuctionTest::unreadableField()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, field);

    const QByteArray answer = itemsAnswer(items);
    m_transport.answer = [&answer](const QString &) { return answer; };
    Client client = makeClient();
    QStringList handed; // what the window is handed to show
    client.setReadFailureHandler([&handed](const QString &text) { handed.append(text); });
    const QList<AuctionItem> read = readAuctionItems(client, u"u"_s);

    const QStringList errors = m_logLines.filter(u"x Read Error AuctionItemCodeSearch"_s);
    // A readable page gives its one item with nothing logged or handed. A failing page gives no
    // items, exactly one logged error and one handed text. Both name the element, and the handed
    // text starts with the operation name.
    if (field.isEmpty()) {
        QCOMPARE(read.size(), 1);
        QVERIFY(errors.isEmpty());
        QVERIFY(handed.isEmpty());
    } else {
        QVERIFY(read.isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(field), qPrintable(errors.first()));
        QCOMPARE(handed.size(), 1);
        QVERIFY2(handed.first().startsWith(u"AuctionItemCodeSearch: "_s), qPrintable(handed.first()));
        QVERIFY2(handed.first().contains(field), qPrintable(handed.first()));
    }
}

void AuctionTest::answersWithoutItems_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<PageInfo>("pageInfo");

    // A successful answer without an Items block still yields its page information, while the
    // error statuses and the application error form leave it at its default. A ClientError answer
    // that carries an item still gives no items.
    QTest::newRow("success without items block")
        << restAnswer("Success", pagingHeader(0, 1, 0, 0)) << PageInfo { 0, 1, 0, 0, 30, 0, 4 };
    QTest::newRow("not found") << restAnswer("NotFound", {}) << PageInfo {};
    QTest::newRow("client error") << restAnswer("ClientError", pagingHeader(9, 1, 1, 9) + itemElement("a"))
                                  << PageInfo {};
    QTest::newRow("application error form")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><error>wrong_parameter</error>"
                      "<error_description>keyword parameter is not valid</error_description></root>")
        << PageInfo {};
}

void AuctionTest::answersWithoutItems()
{
    QFETCH(QByteArray, answer);
    QFETCH(PageInfo, pageInfo);

    m_transport.answer = [&answer](const QString &) { return answer; };
    Client client = makeClient();
    QVERIFY(readAuctionItems(client, u"u"_s).isEmpty());
    // Exactly one request is made: none of these answers makes the reader try again.
    QCOMPARE(m_transport.urls.size(), 1);
    QCOMPARE(client.lastPageInfo(), pageInfo);
}

void AuctionTest::runOverPages_data()
{
    QTest::addColumn<int>("pageFrom");
    QTest::addColumn<int>("pageTo");
    QTest::addColumn<QList<int>>("itemsOnPage"); // index: page - 1; -1: the request fails
    QTest::addColumn<QList<int>>("pagesFetched");
    QTest::addColumn<int>("itemsRead");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("endedEmpty");

    // Three pages of 2, 2 and 1 items. first is the first hit of page 1, and last is the last hit
    // of page 3: (3-1)*30+1 = 61.
    QTest::newRow("every page read") << 1 << 3 << QList<int> { 2, 2, 1 } << QList<int> { 1, 2, 3 } << 5 << 1 << 61
                                     << false;
    // The empty second page ends the run, so pages 3 and 4 are never fetched, and last is the last
    // hit of page 1.
    QTest::newRow("stops at the first empty page")
        << 1 << 4 << QList<int> { 2, 0, 2, 2 } << QList<int> { 1, 2 } << 2 << 1 << 2 << true;
    // No item at all gives -1 for both first and last and a count of 0.
    QTest::newRow("first page empty") << 1 << 2 << QList<int> { 0, 2 } << QList<int> { 1 } << 0 << -1 << -1 << true;
    // The run starts at page 3, so first is (3-1)*30+1 = 61 and last is (4-1)*30+1+2-1 = 92.
    QTest::newRow("later result page") << 3 << 4 << QList<int> { 2, 2, 2, 2 } << QList<int> { 3, 4 } << 4 << 61 << 92
                                       << false;
    // The NotFound answer on page 2 ends the run like an empty page and also logs No Item.
    QTest::newRow("failed request ends the run")
        << 1 << 3 << QList<int> { 1, -1, 1 } << QList<int> { 1, 2 } << 1 << 1 << 1 << true;
}

void AuctionTest::runOverPages()
{
    QFETCH(int, pageFrom);
    QFETCH(int, pageTo);
    QFETCH(QList<int>, itemsOnPage);
    QFETCH(QList<int>, pagesFetched);
    QFETCH(int, itemsRead);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, endedEmpty);

    // A URL without a page parameter counts as page 1, because the first page is requested without
    // one.
    static const QRegularExpression pagePattern(u"&page=(\\d+)"_s);
    const auto pageOf = [](const QString &url) {
        const QRegularExpressionMatch match = pagePattern.match(url);
        return match.hasMatch() ? match.captured(1).toInt() : 1;
    };
    // Beyond the list, value() gives 0 items, and -1 answers NotFound.
    m_transport.answer = [&](const QString &url) -> QByteArray {
        const int page = pageOf(url);
        const int count = itemsOnPage.value(page - 1);
        if (count < 0) {
            return restAnswer("NotFound", {});
        }
        QByteArray items;
        for (int i = 0; i < count; ++i) {
            items += itemElement("p" + QByteArray::number(page) + "-" + QByteArray::number(i));
        }
        // Hits run 30 to a page, so page 3 starts at hit 61; an empty page reports first and last
        // as 0 and has no Items block.
        const int firstHit = (page - 1) * 30 + 1;
        return restAnswer("Success",
            pagingHeader(100, page, count ? firstHit : 0, count ? firstHit + count - 1 : 0)
                + (count ? "<Items>" + items + "</Items>" : QByteArray()));
    };

    Client client = makeClient();
    client.setDeveloperIds({ u"devid"_s });
    AuctionQuery query;
    query.keyword = u"箱"_s;
    query.sortKey = u"+endTime"_s;
    // The run sets the page of each request itself, so this value never reaches a URL.
    query.page = 9; // replaced by every page of the run
    // A placeholder item that must not survive: the size and code checks below show the run
    // replaces the list rather than appending to it.
    QList<AuctionItem> results { AuctionItem {} };
    const ResultRange range = runAuctionSearch(client, query, pageFrom, pageTo, results);

    QList<int> fetched;
    for (const QString &url : std::as_const(m_transport.urls)) {
        QVERIFY2(url.startsWith(Prefix + u"&keyword=%E7%AE%B1"), qPrintable(url));
        fetched.append(pageOf(url));
    }
    QCOMPARE(fetched, pagesFetched);
    // The page parameter appears only when the first page fetched is not page 1.
    QCOMPARE(m_transport.urls.first().contains(u"&page="), pageFrom != 1);

    QCOMPARE(results.size(), itemsRead);
    for (qsizetype i = 0; i < results.size(); ++i) {
        QVERIFY(results.at(i).itemCode.startsWith(u'p'));
    }
    if (itemsRead > 0) {
        QCOMPARE(results.first().itemCode, u"p"_s + QString::number(pageFrom) + u"-0"_s);
    }
    // The total count is the answer's 100 once any item is read, and 0 otherwise.
    QCOMPARE(range.count, itemsRead > 0 ? 100 : 0);
    QCOMPARE(range.first, first);
    QCOMPARE(range.last, last);
    // A run that stopped on an empty or failed page logs No Item.
    QCOMPARE(m_logLines.contains(u"x No Item"_s), endedEmpty);
    // The summary line gives first - last/count, for example 1 - 61/100 when every page is read,
    // or -1 - -1/0 when the first page is empty.
    QVERIFY(m_logLines.contains(u"o Success "_s + QString::number(first) + u" - "_s + QString::number(last) + u"/"_s
        + QString::number(range.count)));
}

QTEST_GUILESS_MAIN(AuctionTest)
#include "auction_test.moc"
