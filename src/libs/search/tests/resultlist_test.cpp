/*
 * Tests the result list functions that turn stored shop items, books, auctions, keyword hotels and
 * vacancy plans into grid rows, filter those rows, map clicks and menu commands to addresses or
 * search-box text, give cell tooltips and dump records as labelled lines. Each test builds small
 * records by hand, often from the two helper factories, and compares the output with fixed strings
 * and icon lists. The click, menu, tooltip and dump tests gather the record lists into a
 * ResultStores of pointers, which those functions read by result type and store index. A fixed Now
 * keeps the time texts the same on every run.
 */
#include "search/resultlist.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Search;
using namespace Tomo::WebService;

// Registers these types with the meta-type system so QTest data columns and QFETCH can carry them;
// without it, addColumn for these types does not compile.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<CellIcon>)
Q_DECLARE_METATYPE(ListFilters)
Q_DECLARE_METATYPE(ItemRecord)
Q_DECLARE_METATYPE(RowCommand)
Q_DECLARE_METATYPE(QList<RowCommand>)

namespace {

// Fixed current time passed to every function that formats times against now, so expected texts
// such as the today form do not depend on when the tests run.
const QDateTime Now(QDate(2012, 3, 20), QTime(10, 15, 30));

// Builds a shop item whose fields feed expected texts in several tests: the name with angle
// brackets must show as is, the shop code's surrounding spaces are trimmed by the set-shop menu
// effect, and the end time falls on the same day as Now.
ItemRecord ichibaItem()
{
    ItemRecord r;
    r.name = u"ノート <B5>"_s;
    r.price = Util::Currency::fromYen(1980);
    r.shopName = u"文具店"_s;
    r.shopCode = u" bunguten "_s;
    r.affiliateUrl = u"http://hb.afl.rakuten.co.jp/item"_s;
    r.startTime = QDateTime(QDate(2012, 3, 5), QTime(8, 7));
    r.endTime = QDateTime(QDate(2012, 3, 20), QTime(23, 59));
    r.reviewAverage = 4.5f;
    r.nextDayArea = u"関東"_s;
    return r;
}

// Builds an auction item with current, minimum and buy-it-now prices, seven bids, seller kind 2
// and tax code 1; the row, menu, tooltip and dump tests expect texts derived from these values.
AuctionItem auctionItem()
{
    AuctionItem a;
    a.name = u"古いカメラ"_s;
    a.currentPrice = Util::Currency::fromYen(12500);
    a.minimumBidPrice = Util::Currency::fromYen(1);
    a.buyItNowPrice = Util::Currency::fromYen(30000);
    a.bidCount = 7;
    a.sellerName = u"出品者"_s;
    a.sellerKind = 2;
    a.tax = 1;
    a.affiliateUrl = u"http://hb.afl.rakuten.co.jp/auction"_s;
    return a;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data fills a table, and the slot of
// the same stem runs once for each row of it.
class ResultListTest : public QObject
{
    Q_OBJECT

private slots:
    void layouts();
    void listTime_data();
    void listTime();
    void ichibaRows_data();
    void ichibaRows();
    void booksRows_data();
    void booksRows();
    void auctionRows();
    void hotelRows();
    void vacancyRows_data();
    void vacancyRows();
    void filters_data();
    void filters();
    void filterButtons();
    void gridRows();
    void doubleClick();
    void rowMenus_data();
    void rowMenus();
    void rowMenuCommands_data();
    void rowMenuCommands();
    void commandCaptions_data();
    void commandCaptions();
    void menuEffects();
    void itemPageWithoutAffiliateLink();
    void tooltips_data();
    void tooltips();
    void dumps();
    void dumpForms();
    void everyKind();
};

// Checks column counts and layout details per type; the second argument turns thumbnails on, which
// for Books gives 64-pixel thumbnails and rows with word wrap, while off gives zeros and no wrap.
void ResultListTest::layouts()
{
    // Column counts indexed by ResultType value: Ichiba, Books, Auction, KeywordHotel, Vacancy,
    // the same order the loop casts from.
    const int columns[] = { 14, 10, 15, 5, 10 };
    for (int type = 0; type < 5; ++type) {
        QCOMPARE(listLayout(ResultType(type), true).columnCount, columns[type]);
    }
    // For Ichiba only the price column, index 3, is right-aligned.
    QCOMPARE(listLayout(ResultType::Ichiba, true).rightAligned, QList<int> { 3 });
    QCOMPARE(listLayout(ResultType::Auction, false).rightAligned, (QList<int> { 11, 12 }));
    QCOMPARE(listLayout(ResultType::KeywordHotel, false).mergedColumns, (QList<int> { 2, 3 }));
    QCOMPARE(listLayout(ResultType::Vacancy, false).mergedColumns, (QList<int> { 1, 2 }));
    // Vacancy wraps without thumbnails while KeywordHotel does not wrap with them, so the wrap
    // flag is not the thumbnail flag for every type.
    QVERIFY(listLayout(ResultType::Vacancy, false).wordWrap);
    QVERIFY(!listLayout(ResultType::KeywordHotel, true).wordWrap);

    const ListLayout on = listLayout(ResultType::Books, true);
    QCOMPARE(on.thumbnailWidth, 64);
    QCOMPARE(on.rowHeight, 64);
    QVERIFY(on.wordWrap);
    const ListLayout off = listLayout(ResultType::Books, false);
    QCOMPARE(off.thumbnailWidth, 0);
    QCOMPARE(off.rowHeight, 0);
    QVERIFY(!off.wordWrap);
}

// Each row gives a time, the now it is measured against and the expected text: empty for a null or
// zero time, the full year form for another year, month and day for another month, the day alone
// within the month, and the today word when the date matches.
void ResultListTest::listTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("no date") << QDateTime() << Now << QString();
    // The zero date stands for no time and gives an empty text, like a null one.
    QTest::newRow("zero date") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << Now << QString();
    // The other-year form has an unpadded month and day but a two-digit minute, as in 23:05.
    QTest::newRow("another year") << QDateTime(QDate(2011, 1, 2), QTime(23, 5)) << Now << u"2011/1/2 23:05"_s;
    // Now is moved one month on here, so the month appears in front of the day.
    QTest::newRow("another month") << QDateTime(QDate(2012, 3, 5), QTime(8, 7))
                                   << QDateTime(QDate(2012, 4, 1), QTime(0, 0)) << u"3/5日 08:07"_s;
    QTest::newRow("another day") << QDateTime(QDate(2012, 3, 5), QTime(8, 7)) << Now << u"5日 08:07"_s;
    // Seconds are dropped, not rounded: 08:07:59 shows as 08:07.
    QTest::newRow("today") << QDateTime(QDate(2012, 3, 20), QTime(8, 7, 59)) << Now << u"今日 08:07"_s;
    // The day number equals Now's but the month differs, and the month still shows, so whole dates
    // are compared, not the day alone.
    QTest::newRow("same day, another month") << QDateTime(QDate(2012, 2, 20), QTime(0, 0)) << Now << u"2/20日 00:00"_s;
}

void ResultListTest::listTime()
{
    QFETCH(QDateTime, time);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QCOMPARE(formatListTime(time, now), text);
}

// Expected texts for the 14 Ichiba columns: the position in column 0, the price with a yen sign
// and thousands separators, a range mark after the start time, the review average with two
// decimals, and empty text in the icon columns.
void ResultListTest::ichibaRows_data()
{
    QTest::addColumn<ItemRecord>("record");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<CellIcon>>("icons");
    ItemRecord plain = ichibaItem();
    QTest::newRow("plain") << plain
                           << QStringList { u"7"_s, {}, u"ノート <B5>"_s, u"¥1,980"_s, {}, u"文具店"_s,
                                  u"5日 08:07～"_s, u"今日 23:59"_s, {}, {}, {}, {}, {}, u"4.50"_s }
                           << QList<CellIcon> {};
    // Sets every flag that makes an icon; postage and availability of 255 give the PostageADD and
    // Availability icons, and a null start time leaves column 6 empty.
    ItemRecord marked = plain;
    marked.taxExtra = marked.nextDayDelivery = marked.shipsOverseas = marked.creditCard = true;
    marked.postage = 255;
    marked.availability = 255;
    marked.startTime = QDateTime();
    marked.price = Util::Currency::fromYen(1234567);
    // Icons are listed in column order as pairs of column index and icon name; next-day delivery
    // gives Asuraku in column 9.
    QTest::newRow("every icon, no start")
        << marked
        << QStringList { u"7"_s, {}, u"ノート <B5>"_s, u"¥1,234,567"_s, {}, u"文具店"_s, QString(), u"今日 23:59"_s, {},
               {}, {}, {}, {}, u"4.50"_s }
        << QList<CellIcon> { { 4, u"TaxADD"_s }, { 8, u"PostageADD"_s }, { 9, u"Asuraku"_s }, { 10, u"Overseas"_s },
               { 11, u"CreditCard"_s }, { 12, u"Availability"_s } };
}

void ResultListTest::ichibaRows()
{
    QFETCH(ItemRecord, record);
    QFETCH(QStringList, texts);
    QFETCH(QList<CellIcon>, icons);
    // Position 7 is written as the row's column 0 text.
    const ListRow row = ichibaRow(record, 7, Now);
    QCOMPARE(row.texts, texts);
    QCOMPARE(row.icons, icons);
}

// Rows vary the postage, availability and limited codes of a Books record: postage 0, 1 and 2 give
// the ADD, DELIVERY_FREE and FREE icons, availability 1, 5 and 6 give AVAILABLE, RESERVATION and
// the absent icon, and each limited code picks its text.
void ResultListTest::booksRows_data()
{
    QTest::addColumn<int>("postage");
    QTest::addColumn<int>("availability");
    QTest::addColumn<int>("limited");
    QTest::addColumn<QString>("limitedText");
    QTest::addColumn<QList<CellIcon>>("icons");
    QTest::newRow("postage extra, in stock")
        << 0 << 1 << 0 << u"通常"_s << QList<CellIcon> { { 5, u"PostageADD"_s }, { 8, u"AvailabilityAVAILABLE"_s } };
    QTest::newRow("delivery free, reservation")
        << 1 << 5 << 3 << u"予約限定"_s
        << QList<CellIcon> { { 5, u"PostageDELIVERY_FREE"_s }, { 8, u"AvailabilityRESERVATION"_s } };
    QTest::newRow("free, absent") << 2 << 6 << 4 << u"数量限定"_s
                                  << QList<CellIcon> { { 5, u"PostageFREE"_s }, { 8, u"AvailabilityABSENSE"_s } };
    // Codes outside the known sets, postage 3, availability 0 and limited 7, give neither icon nor
    // text.
    QTest::newRow("unknown codes") << 3 << 0 << 7 << QString() << QList<CellIcon> {};
    QTest::newRow("unknown availability 7") << 2 << 7 << 1 << u"限定"_s << QList<CellIcon> { { 5, u"PostageFREE"_s } };
}

// Builds one Books record; the sales date comes from the attributes string, the discount rate
// shows as a percentage and the review average keeps two decimals.
void ResultListTest::booksRows()
{
    QFETCH(int, postage);
    QFETCH(int, availability);
    QFETCH(int, limited);
    QFETCH(QString, limitedText);
    QFETCH(QList<CellIcon>, icons);
    ItemRecord r;
    r.name = u"吾輩は猫である"_s;
    r.price = Util::Currency::fromYen(2100);
    r.discountRate = 10;
    r.postage = quint8(postage);
    r.availability = quint8(availability);
    r.limited = quint8(limited);
    r.reviewAverage = 3.25f;
    // Attributes are comma-separated key=value pairs; of these only salesDate reaches the row, in
    // column 6.
    r.attributes = u"author=夏目漱石,salesDate=1905年10月,isbn=9784003101018"_s;
    const ListRow row = booksRow(r, 2);
    QCOMPARE(row.texts,
        (QStringList {
            u"2"_s, {}, u"吾輩は猫である"_s, u"¥2,100"_s, u"10%"_s, {}, u"1905年10月"_s, limitedText, {}, u"3.25"_s }));
    QCOMPARE(row.icons, icons);
}

// Checks the Auction row twice: first with the helper's values, then after turning on buy-it-now,
// ended, postage-extra and card flags and changing the tax and seller codes.
void ResultListTest::auctionRows()
{
    AuctionItem a = auctionItem();
    a.startTime = QDateTime(QDate(2011, 12, 1), QTime(9, 0));
    // Auction prices show without a yen sign; without buy-it-now column 5 is a dash, and the start
    // time from another year takes the full year form.
    ListRow row = auctionRow(a, 0, Now);
    QCOMPARE(row.texts,
        (QStringList { u"0"_s, {}, u"古いカメラ"_s, u"12,500"_s, u"1"_s, u"-"_s, {}, u"7"_s, {}, {}, {},
            u"2011/12/1 09:00"_s, QString(), u"出品者"_s, {} }));
    QCOMPARE(row.icons, (QList<CellIcon> { { 8, u"TaxInclude"_s }, { 14, u"ExhibitorShop"_s } }));

    // With buyItNow set, column 5 shows the buy-it-now price instead of the dash.
    a.buyItNow = a.ended = a.postageExtra = a.creditCard = true;
    // Tax 4 and seller kind 0 give no tax or seller icon, while the ended flag adds AuctionEnd in
    // column 6.
    a.tax = 4;
    a.sellerKind = 0;
    row = auctionRow(a, 0, Now);
    QCOMPARE(row.texts.at(5), u"30,000"_s);
    QCOMPARE(row.icons, (QList<CellIcon> { { 6, u"AuctionEnd"_s }, { 9, u"PostageADD"_s }, { 10, u"CreditCard"_s } }));
    // Tax 0 maps to TaxExclude and seller kind 1 to ExhibitorIndividual; AuctionEnd stays first
    // because icons are listed by column.
    a.tax = 0;
    a.sellerKind = 1;
    QCOMPARE(auctionRow(a, 0, Now).icons.first(), (CellIcon { 6, u"AuctionEnd"_s }));
    QVERIFY(auctionRow(a, 0, Now).icons.contains(CellIcon { 8, u"TaxExclude"_s }));
    QVERIFY(auctionRow(a, 0, Now).icons.contains(CellIcon { 14, u"ExhibitorIndividual"_s }));
}

// Keyword hotel rows look up the middle and small class codes in the area list and show the
// matching area names.
void ResultListTest::hotelRows()
{
    const QList<AreaRecord> areas = { { QString(), u"楽天トラベル"_s, 0 }, { u"japan"_s, u"日本"_s, 1 },
        { u"tokyo"_s, u"東京都"_s, 2 }, { u"shinjuku"_s, u"新宿"_s, 3 } };
    HotelInfo h;
    h.hotelName = u"ホテル"_s;
    h.middleClassCode = u"tokyo"_s;
    h.smallClassCode = u"shinjuku"_s;
    h.hotelSpecial = u"駅前"_s;
    // Codes tokyo and shinjuku give those areas' names in columns 2 and 3, with hotelSpecial in
    // column 4.
    QCOMPARE(
        keywordHotelRow(h, 3, areas).texts, (QStringList { u"3"_s, u"ホテル"_s, u"東京都"_s, u"新宿"_s, u"駅前"_s }));
    // A code no area has, and a missing code, show nothing (not the root's name).
    h.middleClassCode = u"hokkaido"_s;
    h.smallClassCode.clear();
    QCOMPARE(keywordHotelRow(h, 3, areas).texts, (QStringList { u"3"_s, u"ホテル"_s, {}, {}, u"駅前"_s }));
    // Keyword hotel rows carry no icons.
    QVERIFY(keywordHotelRow(h, 3, areas).icons.isEmpty());
}

// Rows vary the charge and the four meal flags: an empty charge shows four dashes, a number shows
// yen with separators, and meals give icons in columns 8 for dinner and 9 for breakfast.
void ResultListTest::vacancyRows_data()
{
    QTest::addColumn<QString>("charge");
    QTest::addColumn<bool>("dinner");
    QTest::addColumn<bool>("dinnerSelect");
    QTest::addColumn<bool>("breakfast");
    QTest::addColumn<bool>("breakfastSelect");
    QTest::addColumn<QString>("chargeText");
    QTest::addColumn<QList<CellIcon>>("icons");
    // Selectable flags alone, with no meal, give no icon.
    QTest::newRow("no charge, no meals") << QString() << false << true << false << true << u"----"_s
                                         << QList<CellIcon> {};
    // Dinner with dinnerSelectable set gives VacantMeal in column 8; in the next row dinner
    // without it gives VacantMealSelect, and breakfast with it gives VacantMeal in column 9.
    QTest::newRow("dinner to choose") << u"12000"_s << true << true << false << false << u"¥12,000"_s
                                      << QList<CellIcon> { { 8, u"VacantMeal"_s } };
    QTest::newRow("both meals") << u"8500"_s << true << false << true << true << u"¥8,500"_s
                                << QList<CellIcon> { { 8, u"VacantMealSelect"_s }, { 9, u"VacantMeal"_s } };
}

// Check-in and check-out times on the zero date show as hours and minutes only, point rate 1 shows
// as 1%, and the two icon columns have empty text.
void ResultListTest::vacancyRows()
{
    QFETCH(QString, charge);
    QFETCH(bool, dinner);
    QFETCH(bool, dinnerSelect);
    QFETCH(bool, breakfast);
    QFETCH(bool, breakfastSelect);
    QFETCH(QString, chargeText);
    QFETCH(QList<CellIcon>, icons);
    RoomPlan plan;
    plan.roomName = u"和室"_s;
    plan.rakutenCharge = charge;
    plan.pointRate = 1;
    plan.withDinner = dinner;
    plan.dinnerSelectable = dinnerSelect;
    plan.withBreakfast = breakfast;
    plan.breakfastSelectable = breakfastSelect;
    HotelInfo hotel;
    hotel.hotelName = u"旅館"_s;
    hotel.access = u"駅から5分"_s;
    hotel.checkinTime = QDateTime(QDate(1899, 12, 30), QTime(15, 0));
    hotel.checkoutTime = QDateTime(QDate(1899, 12, 30), QTime(9, 5));
    // Position 4 becomes column 0.
    const ListRow row = vacancyRow(plan, hotel, 4);
    QCOMPARE(row.texts,
        (QStringList {
            u"4"_s, u"旅館"_s, u"駅から5分"_s, u"和室"_s, chargeText, u"15:00"_s, u"09:05"_s, u"1%"_s, {}, {} }));
    QCOMPARE(row.icons, icons);
}

// Each row gives the three filter flags and, per list kind, the store positions expected to remain
// after filtering.
void ResultListTest::filters_data()
{
    QTest::addColumn<ListFilters>("filters");
    QTest::addColumn<QList<int>>("ichibaRows");
    QTest::addColumn<QList<int>>("booksRows");
    QTest::addColumn<QList<int>>("auctionRows");
    // Records 0..3: 0 tax extra; 1 postage extra; 2 with card; 3 plain (tax included, postage
    // included, no card). Books: postage numbers 0, 1, 2, 0. Auction tax numbers 1, 0, 0, 0.
    QTest::newRow("off") << ListFilters {} << QList<int> { 0, 1, 2, 3 } << QList<int> { 0, 1, 2, 3 }
                         << QList<int> { 0, 1, 2, 3 };
    // The first flag drops records with extra tax, Ichiba record 0 and the auction with tax code
    // 1; Books ignore it.
    QTest::newRow("tax included") << ListFilters { true, false, false } << QList<int> { 1, 2, 3 }
                                  << QList<int> { 0, 1, 2, 3 } << QList<int> { 1, 2, 3 };
    // The second flag drops postage-extra records; Books keep only postage codes 1 and 2, so
    // records 0 and 3 with code 0 go.
    QTest::newRow("postage included") << ListFilters { false, true, false } << QList<int> { 0, 2, 3 }
                                      << QList<int> { 1, 2 } << QList<int> { 0, 2, 3 };
    // The third flag keeps only records that take a card; Books ignore it as well.
    QTest::newRow("card") << ListFilters { false, false, true } << QList<int> { 2 } << QList<int> { 0, 1, 2, 3 }
                          << QList<int> { 2 };
    // A record must pass every flag that is on: Ichiba and auction record 2 remain, and Books
    // records 1 and 2.
    QTest::newRow("all three") << ListFilters { true, true, true } << QList<int> { 2 } << QList<int> { 1, 2 }
                               << QList<int> { 2 };
}

void ResultListTest::filters()
{
    QFETCH(ListFilters, filters);
    QFETCH(QList<int>, ichibaRows);
    QFETCH(QList<int>, booksRows);
    QFETCH(QList<int>, auctionRows);
    // Default records are plain; the lines below give each one a single trait, so the surviving
    // positions show which filter removed which record.
    QList<ItemRecord> items(4);
    items[0].taxExtra = true;
    items[1].postage = 255;
    items[2].creditCard = true;
    QList<ItemRecord> books(4);
    books[1].postage = 1;
    books[2].postage = 2;
    QList<AuctionItem> auctions(4);
    auctions[0].tax = 1;
    auctions[1].postageExtra = true;
    auctions[2].creditCard = true;

    // The positions in column 0 of the rows shown.
    const auto positions = [](const ListContent &content) {
        QList<int> result;
        for (const ListRow &row : content.rows) {
            result.append(row.texts.first().toInt());
        }
        return result;
    };
    // Column 0 holds each record's index in the input list, so filtering keeps the original
    // numbering.
    QCOMPARE(positions(ichibaList(items, filters, Now)), ichibaRows);
    QCOMPARE(positions(booksList(books, filters)), booksRows);
    QCOMPARE(positions(auctionList(auctions, filters, Now)), auctionRows);
}

// Checks the list state when filters hide every record or the store is empty, and which filter
// buttons and rebuilds each result type has.
void ResultListTest::filterButtons()
{
    // Every item filtered out shows the filter picture; released, the rows come back from the store.
    QList<ItemRecord> items(8);
    // Seven records with extra tax and one, index 7, with extra postage, so either single filter
    // leaves rows but both together leave none.
    for (ItemRecord &item : items) {
        item.taxExtra = true;
    }
    items[7].taxExtra = false;
    items[7].postage = 255;
    ListContent content = ichibaList(items, { true, true, false }, Now);
    // NotFoundFilter, not NotFound, tells that records exist but all are hidden.
    QCOMPARE(content.state, ListState::NotFoundFilter);
    QVERIFY(content.rows.isEmpty());
    content = ichibaList(items, { false, true, false }, Now);
    QCOMPARE(content.state, ListState::Rows);
    QCOMPARE(content.rows.size(), 7);
    content = ichibaList(items, { true, false, false }, Now);
    QCOMPARE(content.rows.size(), 1);
    // The one survivor keeps its store index 7 in column 0.
    QCOMPARE(content.rows.first().texts.first(), u"7"_s);

    // An empty store gives NotFound.
    QCOMPARE(ichibaList({}, {}, Now).state, ListState::NotFound);
    QCOMPARE(vacancyList({}, {}).state, ListState::NotFound);
    QCOMPARE(keywordHotelList({}, {}).state, ListState::NotFound);

    // Books offer only the postage button, matching the filters test where Books ignore the other
    // two flags; Vacancy offers none.
    QCOMPARE(filterButtonsFor(ResultType::Ichiba), (FilterButtons { true, true, true }));
    QCOMPARE(filterButtonsFor(ResultType::Books), (FilterButtons { false, true, false }));
    QCOMPARE(filterButtonsFor(ResultType::Auction), (FilterButtons { true, true, true }));
    QCOMPARE(filterButtonsFor(ResultType::Vacancy), FilterButtons {});
    QVERIFY(rebuildsOnFilterClick(ResultType::Books));
    QVERIFY(!rebuildsOnFilterClick(ResultType::KeywordHotel));
    // Books rebuilds with the first flag set, Auction with only the second, Ichiba not with only
    // the second, and Vacancy not even with both.
    QVERIFY(rebuildsOnThumbnailClick(ResultType::Books, true, false));
    QVERIFY(!rebuildsOnThumbnailClick(ResultType::Ichiba, false, true));
    QVERIFY(rebuildsOnThumbnailClick(ResultType::Auction, false, true));
    QVERIFY(!rebuildsOnThumbnailClick(ResultType::Vacancy, true, true));
}

// findGridRow searches column-zero texts for a position; selectedGridRow turns an index into a
// data row of the grid.
void ResultListTest::gridRows()
{
    // Index 0 holds the heading, so of the later 7s the first, at row 3, is returned.
    const QStringList columnZero = { u"7"_s, u"2"_s, u"x"_s, u"7"_s, u"7"_s };
    QCOMPARE(findGridRow(columnZero, 7), 3); // the heading row never counts
    QCOMPARE(findGridRow(columnZero, 2), 1);
    // No match and an empty list both give -1.
    QCOMPARE(findGridRow(columnZero, 5), -1);
    QCOMPARE(findGridRow({}, 0), -1);

    // selectedGridRow adds one for the heading and clamps to 1..count-1: with 5 rows 0 gives 1, 3
    // gives 4, 9 gives 4 and -2 gives 1.
    QCOMPARE(selectedGridRow(0, 5), 1);
    QCOMPARE(selectedGridRow(3, 5), 4);
    QCOMPARE(selectedGridRow(9, 5), 4);
    QCOMPARE(selectedGridRow(-2, 5), 1);
}

// Double-click maps a grid row and column to an address; for Vacancy, grid row r reads plan r-1,
// column 0 opens its reservation page and other columns the hotel information page.
void ResultListTest::doubleClick()
{
    QList<HotelInfo> hotels(3);
    hotels[0].hotelNo = 11;
    hotels[0].hotelInformationUrl = u"http://travel/11"_s;
    hotels[1].hotelNo = 22;
    hotels[2].hotelNo = 11; // a second plan of hotel 11, its own record without the address
    QList<RoomPlan> plans(3);
    plans[0].reserveUrl = u"http://reserve/0"_s;
    // ResultStores holds pointers to the lists, so the lists must outlive every call that reads
    // the stores.
    ResultStores stores;
    stores.vacancyHotels = &hotels;
    stores.vacancyPlans = &plans;

    // findVacancyHotelIndex returns the first record with the hotel number, and -1 when none has
    // it.
    QCOMPARE(findVacancyHotelIndex(hotels, 11), 0);
    QCOMPARE(findVacancyHotelIndex(hotels, 33), -1);
    QCOMPARE(findVacancyHotelIndex({}, 11), -1);

    // Grid row 1, column 0 opens the reservation page of plan 0, since grid rows are one above
    // store indexes.
    QCOMPARE(doubleClickAddress(ResultType::Vacancy, 1, 0, stores), std::optional<QString>(u"http://reserve/0"_s));
    // Row 3 is record 2, whose own address is empty; its hotel number 11 leads to record 0 and
    // that record's information page.
    QCOMPARE(doubleClickAddress(ResultType::Vacancy, 3, 2, stores), std::optional<QString>(u"http://travel/11"_s));
    // Hotel 22 has no address: an empty string rather than nullopt, so the caller can tell the
    // user.
    QCOMPARE(doubleClickAddress(ResultType::Vacancy, 2, 1, stores), std::optional<QString>(QString())); // message
    // Heading row 0 and row 4, past the three plans, give no action.
    QCOMPARE(doubleClickAddress(ResultType::Vacancy, 0, 0, stores), std::nullopt);
    QCOMPARE(doubleClickAddress(ResultType::Vacancy, 4, 0, stores), std::nullopt);

    // Books read the same items store as Ichiba.
    const QList<ItemRecord> items = { ichibaItem() };
    stores.items = &items;
    QCOMPARE(
        doubleClickAddress(ResultType::Books, 1, 0, stores), std::optional<QString>(items[0].affiliateUrl.toString()));
}

// Each row gives a type, a clicked column and row, and the menu captions, with - as separator;
// price columns add set-price entries, the shop column adds the set-shop entry, and other cells
// keep only the open entries.
void ResultListTest::rowMenus_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("entries");
    const QString sep = u"-"_s;
    QTest::newRow("Ichiba price") << 0 << 3 << 1
                                  << QStringList { u"検索条件の最低価格に設定"_s, u"検索条件の最高価格に設定"_s, sep,
                                         u"商品情報ページを開く"_s };
    QTest::newRow("Ichiba shop") << 0 << 5 << 2
                                 << QStringList { u"店舗を検索条件に設定"_s, sep, u"商品情報ページを開く"_s };
    QTest::newRow("Ichiba name") << 0 << 2 << 1 << QStringList { u"Belltrailで開く"_s, sep, u"商品情報ページを開く"_s };
    QTest::newRow("Books price") << 1 << 3 << 1 << QStringList { u"Belltrailで開く"_s, sep, u"商品情報ページを開く"_s };
    QTest::newRow("Auction minimum bid") << 2 << 4 << 1
                                         << QStringList { u"オークション検索条件の最低価格に設定"_s,
                                                u"オークション検索条件の最高価格に設定"_s, sep, u"Hammerlookで開く"_s,
                                                sep, u"オークションページを開く"_s };
    QTest::newRow("Auction buy-it-now price")
        << 2 << 5 << 1 << QStringList { u"Hammerlookで開く"_s, sep, u"オークションページを開く"_s };
    QTest::newRow("hotels") << 3 << 1 << 1
                            << QStringList { u"施設情報"_s, u"施設の宿泊プラン一覧"_s,
                                   u"施設の航空券付き宿泊プラン一覧"_s, u"お客様の声"_s };
    QTest::newRow("vacancies") << 4 << 9 << 1
                               << QStringList { u"予約ページへ"_s, sep, u"施設情報"_s, u"施設の宿泊プラン一覧"_s,
                                      u"施設の航空券付き宿泊プラン一覧"_s, u"お客様の声"_s };
    // A heading row (-1) or a click left of the columns gives no menu.
    QTest::newRow("heading row") << 0 << 3 << -1 << QStringList {};
    QTest::newRow("column 0") << 0 << -1 << 1 << QStringList {};
}

// Also checks that the menu fits RowMenu::EntryCount and that every caption except the separator
// maps back to a command.
void ResultListTest::rowMenus()
{
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QStringList, entries);
    const QStringList shown = rowMenuEntries(ResultType(type), column, row);
    QCOMPARE(shown, entries);
    QVERIFY(shown.size() <= RowMenu::EntryCount);
    for (const QString &caption : shown) {
        QCOMPARE(rowCommandForCaption(caption) == RowCommand::None, caption == u"-");
    }
}

// The same menus as commands, with None for each separator; the clicked row is not an argument
// here.
void ResultListTest::rowMenuCommands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<RowCommand>>("commands");
    using enum RowCommand;
    QTest::newRow("Ichiba price") << 0 << 3
                                  << QList<RowCommand> { SetIchibaMinPrice, SetIchibaMaxPrice, None, OpenItemPage };
    QTest::newRow("Ichiba review") << 0 << 13 << QList<RowCommand> { OpenInBelltrail, None, OpenItemPage };
    QTest::newRow("Auction current price")
        << 2 << 3
        << QList<RowCommand> { SetAuctionMinPrice, SetAuctionMaxPrice, None, OpenInHammerlook, None, OpenAuctionPage };
    QTest::newRow("Auction seller") << 2 << 13 << QList<RowCommand> { OpenInHammerlook, None, OpenAuctionPage };
    // Keyword hotels give the four hotel commands even for column 0.
    QTest::newRow("hotels, column 0") << 3 << 0
                                      << QList<RowCommand> { OpenHotelInformation, OpenPlanList, OpenDpPlanList,
                                             OpenReviews };
    QTest::newRow("vacancies, left of the columns") << 4 << -1 << QList<RowCommand> {};
}

void ResultListTest::rowMenuCommands()
{
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(QList<RowCommand>, commands);
    QCOMPARE(Search::rowMenuCommands(ResultType(type), column), commands);
}

// Pairs each caption with its command; the test checks the mapping in both directions.
void ResultListTest::commandCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<RowCommand>("command");
    // The separator caption maps to None, and None maps back to the separator.
    QTest::newRow("separator") << u"-"_s << RowCommand::None;
    QTest::newRow("Ichiba minimum") << u"検索条件の最低価格に設定"_s << RowCommand::SetIchibaMinPrice;
    QTest::newRow("Ichiba maximum") << u"検索条件の最高価格に設定"_s << RowCommand::SetIchibaMaxPrice;
    QTest::newRow("shop") << u"店舗を検索条件に設定"_s << RowCommand::SetShop;
    QTest::newRow("item page") << u"商品情報ページを開く"_s << RowCommand::OpenItemPage;
    QTest::newRow("Belltrail") << u"Belltrailで開く"_s << RowCommand::OpenInBelltrail;
    QTest::newRow("Hammerlook") << u"Hammerlookで開く"_s << RowCommand::OpenInHammerlook;
    QTest::newRow("auction minimum") << u"オークション検索条件の最低価格に設定"_s << RowCommand::SetAuctionMinPrice;
    QTest::newRow("auction maximum") << u"オークション検索条件の最高価格に設定"_s << RowCommand::SetAuctionMaxPrice;
    QTest::newRow("auction page") << u"オークションページを開く"_s << RowCommand::OpenAuctionPage;
    QTest::newRow("reservation") << u"予約ページへ"_s << RowCommand::OpenReservation;
    QTest::newRow("hotel information") << u"施設情報"_s << RowCommand::OpenHotelInformation;
    QTest::newRow("plans") << u"施設の宿泊プラン一覧"_s << RowCommand::OpenPlanList;
    QTest::newRow("plans with flights") << u"施設の航空券付き宿泊プラン一覧"_s << RowCommand::OpenDpPlanList;
    QTest::newRow("reviews") << u"お客様の声"_s << RowCommand::OpenReviews;
}

void ResultListTest::commandCaptions()
{
    QFETCH(QString, caption);
    QFETCH(RowCommand, command);
    QCOMPARE(rowCommandForCaption(caption), command);
    // The reverse lookup must give back the same caption, so captions and commands stay
    // one-to-one.
    QCOMPARE(rowCommandCaption(command), caption);
    // A caption no entry has names no command.
    QCOMPARE(rowCommandForCaption(caption + u' '), RowCommand::None);
}

// rowMenuEffect turns a command on a store index into either search-box text for a search panel or
// an address to open; searchPanel -1 means no panel is touched.
void ResultListTest::menuEffects()
{
    const QList<ItemRecord> items = { ItemRecord(), ichibaItem() };
    const QList<AuctionItem> auctions = { auctionItem() };
    QList<HotelInfo> keywordHotels(1);
    keywordHotels[0].planListUrl = u"http://travel/plans/keyword"_s;
    QList<HotelInfo> vacancyHotels(2);
    vacancyHotels[1].planListUrl = u"http://travel/plans/vacancy"_s;
    vacancyHotels[1].reviewUrl = u"http://travel/reviews"_s;
    QList<RoomPlan> plans(2);
    plans[1].reserveUrl = u"http://travel/reserve"_s;
    // Stores in order: items, auctions, keyword hotels, vacancy hotels, plans.
    const ResultStores stores { &items, &auctions, &keywordHotels, &vacancyHotels, &plans };

    // The index is a store index, not a grid row: 1 reads the helper item, not the default record
    // at 0.
    RowMenuEffect effect = rowMenuEffect(RowCommand::SetIchibaMinPrice, ResultType::Ichiba, 1, stores);
    QCOMPARE(effect.command, RowCommand::SetIchibaMinPrice);
    QCOMPARE(effect.boxText, u"¥1,980"_s);
    QCOMPARE(effect.searchPanel, 0);
    effect = rowMenuEffect(RowCommand::SetShop, ResultType::Ichiba, 1, stores);
    // The shop code's surrounding spaces are trimmed.
    QCOMPARE(effect.boxText, u"bunguten"_s);
    QCOMPARE(effect.searchPanel, 0);
    effect = rowMenuEffect(RowCommand::OpenInBelltrail, ResultType::Books, 1, stores);
    QCOMPARE(effect.address, items[1].affiliateUrl);
    QCOMPARE(effect.searchPanel, -1);
    // Auction prices go to the box with a yen sign, though the auction row shows none; auction
    // commands target panel 2.
    effect = rowMenuEffect(RowCommand::SetAuctionMaxPrice, ResultType::Auction, 0, stores);
    QCOMPARE(effect.command, RowCommand::SetAuctionMaxPrice);
    QCOMPARE(effect.boxText, u"¥12,500"_s);
    QCOMPARE(effect.searchPanel, 2);
    // Plan-list addresses come from the keyword or the vacancy hotel list according to the type.
    QCOMPARE(rowMenuEffect(RowCommand::OpenPlanList, ResultType::KeywordHotel, 0, stores).address,
        u"http://travel/plans/keyword"_s);
    QCOMPARE(rowMenuEffect(RowCommand::OpenPlanList, ResultType::Vacancy, 1, stores).address,
        u"http://travel/plans/vacancy"_s);
    QCOMPARE(
        rowMenuEffect(RowCommand::OpenReviews, ResultType::Vacancy, 1, stores).address, u"http://travel/reviews"_s);
    QCOMPARE(
        rowMenuEffect(RowCommand::OpenReservation, ResultType::Vacancy, 1, stores).address, u"http://travel/reserve"_s);
    // None changes nothing and targets no panel.
    effect = rowMenuEffect(RowCommand::None, ResultType::Ichiba, 1, stores);
    QCOMPARE(effect.command, RowCommand::None);
    QCOMPARE(effect.searchPanel, -1);
}

void ResultListTest::itemPageWithoutAffiliateLink()
{
    // Without an affiliate ID the service sends no affiliate link: the plain item page is opened.
    QList<ItemRecord> items = { ichibaItem(), ichibaItem() };
    // Record 0 loses its affiliate link, so its item page is used; record 1 keeps its link, which
    // wins over its item page.
    items[0].affiliateUrl = Util::Utf8Text();
    items[0].itemUrl = u"https://item.rakuten.co.jp/bunguten/1/"_s;
    items[1].itemUrl = u"https://item.rakuten.co.jp/bunguten/2/"_s;
    QList<AuctionItem> auctions = { auctionItem() };
    auctions[0].affiliateUrl.clear();
    auctions[0].itemUrl = u"https://page.auction.rakuten.co.jp/item/1/"_s;
    ResultStores stores;
    stores.items = &items;
    stores.auctions = &auctions;

    using Address = std::optional<QString>;
    // Grid row 1 reads record 0 and falls back to its itemUrl.
    QCOMPARE(
        doubleClickAddress(ResultType::Ichiba, 1, 0, stores), Address(u"https://item.rakuten.co.jp/bunguten/1/"_s));
    QCOMPARE(doubleClickAddress(ResultType::Ichiba, 2, 1, stores), Address(u"http://hb.afl.rakuten.co.jp/item"_s));
    QCOMPARE(doubleClickAddress(ResultType::Auction, 1, 0, stores),
        Address(u"https://page.auction.rakuten.co.jp/item/1/"_s));
    // Menu commands use the same fallback, with store indexes.
    QCOMPARE(rowMenuEffect(RowCommand::OpenItemPage, ResultType::Ichiba, 0, stores).address,
        u"https://item.rakuten.co.jp/bunguten/1/"_s);
    QCOMPARE(rowMenuEffect(RowCommand::OpenInHammerlook, ResultType::Auction, 0, stores).address,
        u"https://page.auction.rakuten.co.jp/item/1/"_s);
    // Neither address: the caller says that no address is set.
    items[0].itemUrl = Util::Utf8Text();
    QCOMPARE(doubleClickAddress(ResultType::Ichiba, 1, 0, stores), Address(QString()));
}

// Each row gives a type, column, grid row, store position and the expected tooltip: a string to
// show, an empty string to clear the tooltip, or nullopt to leave the current one.
void ResultListTest::tooltips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<std::optional<QString>>("text");
    using T = std::optional<QString>;
    // Row -1 is the heading: columns with an explanation give a fixed text, while Ichiba column 9
    // gives nullopt.
    QTest::newRow("Ichiba heading 8") << 0 << 8 << -1 << 0 << T(u"送料が別の商品ではマークされます。"_s);
    QTest::newRow("Ichiba heading 9 keeps the text") << 0 << 9 << -1 << 0 << T();
    // Column 0 clears; outside the columns Ichiba clears but Books keeps the old text.
    QTest::newRow("Ichiba heading 0 clears") << 0 << 0 << 0 << 0 << T(QString());
    QTest::newRow("Ichiba outside clears") << 0 << -1 << 1 << 0 << T(QString());
    QTest::newRow("Books outside keeps") << 1 << -1 << 1 << 0 << T();
    // Data tooltips read the store at the position argument, not the grid row: position 0 has
    // next-day delivery, and the helper's area is added to the text.
    QTest::newRow("Ichiba next-day") << 0 << 9 << 1 << 0 << T(u"あす楽が利用できます。(対象地域:関東)"_s);
    QTest::newRow("Ichiba no overseas") << 0 << 10 << 1 << 0 << T(u"海外配送は出来ません。"_s);
    QTest::newRow("Ichiba tax included") << 0 << 4 << 1 << 0 << T(u"表示価格は税込です。"_s);
    QTest::newRow("Ichiba price cell") << 0 << 3 << 1 << 0 << T(QString());
    // Position 1 has limited code 7, whose label is empty as in the Books row, so only the
    // sentence ending remains; code 2 gives the full text.
    QTest::newRow("Books limited 7") << 1 << 7 << 1 << 1 << T(u"の商品です｡"_s);
    QTest::newRow("Books limited 2") << 1 << 7 << 1 << 0 << T(u"期間限定の商品です｡"_s);
    // Availability code 0 gives an empty string, which clears the tooltip.
    QTest::newRow("Books availability 0") << 1 << 8 << 1 << 1 << T(QString());
    QTest::newRow("Books postage 2") << 1 << 5 << 1 << 0 << T(u"送料無料です。"_s);
    // Auction tooltips at position 1 read the helper item: seller kind 2 and tax 1 give their
    // texts, and column 2 shows the name.
    QTest::newRow("Auction seller kind 2") << 2 << 14 << 1 << 1 << T(u"楽天市場店舗からの出品です。"_s);
    QTest::newRow("Auction filtered row") << 2 << 2 << 1 << 1 << T(u"古いカメラ"_s);
    QTest::newRow("Auction tax 1") << 2 << 8 << 1 << 1 << T(u"税別です。"_s);
    // Position 0 is the default auction, which takes no card, so the no-card text shows.
    QTest::newRow("Auction card") << 2 << 10 << 2 << 0 << T(u"支払いにクレジットカードは利用できません。"_s);
    QTest::newRow("Auction heading 6") << 2 << 6 << -1 << 0 << T(u"取引結果です。"_s);
    // The special column shows the hotel's special text; the prefecture column clears.
    QTest::newRow("hotel special") << 3 << 4 << 1 << 0 << T(u"駅前"_s);
    QTest::newRow("hotel prefecture") << 3 << 2 << 1 << 0 << T(QString());
    QTest::newRow("hotel heading 3") << 3 << 3 << -1 << 0 << T(u"所在地市町村です。"_s);
    // Plan 0 has dinnerSelectable but no dinner, and the no-dinner text shows; breakfast with a
    // choice gives the menu text.
    QTest::newRow("no dinner, selectable") << 4 << 8 << 1 << 0 << T(u"夕食は付きません。"_s);
    QTest::newRow("breakfast to choose") << 4 << 9 << 1 << 0 << T(u"朝食のメニューが選べます。"_s);
    QTest::newRow("vacancy hotel name") << 4 << 1 << 1 << 0 << T(u"旅館"_s);
    QTest::newRow("vacancy heading 5") << 4 << 5 << -1 << 0 << T(u"チェックイン時刻です。"_s);
}

// Builds stores whose records differ only where a tooltip row reads them.
void ResultListTest::tooltips()
{
    QFETCH(int, type);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, position);
    QFETCH(std::optional<QString>, text);
    QList<ItemRecord> items = { ichibaItem(), ichibaItem() };
    // Item 0 gets next-day delivery, postage 2 and limited 2; item 1 gets limited 7 and
    // availability 0, matching the position column of the rows.
    items[0].nextDayDelivery = true;
    items[0].postage = 2;
    items[0].limited = 2;
    items[1].limited = 7;
    items[1].availability = 0;
    QList<AuctionItem> auctions = { AuctionItem(), auctionItem() }; // row 1 shows position 1 after filtering
    QList<HotelInfo> keywordHotels(1);
    keywordHotels[0].hotelSpecial = u"駅前"_s;
    QList<HotelInfo> vacancyHotels(1);
    vacancyHotels[0].hotelName = u"旅館"_s;
    QList<RoomPlan> plans(1);
    plans[0].dinnerSelectable = true;
    plans[0].withBreakfast = plans[0].breakfastSelectable = true;
    const ResultStores stores { &items, &auctions, &keywordHotels, &vacancyHotels, &plans };
    QCOMPARE(gridTooltip(ResultType(type), col, row, position, stores), text);
}

// Dump functions list each field as a padded label, a colon and a value; the tests check line
// counts and chosen lines.
void ResultListTest::dumps()
{
    const QStringList auction = dumpAuctionItem(auctionItem());
    // An auction dump has 24 lines, the first carrying position 0.
    QCOMPARE(auction.size(), 24);
    QVERIFY(auction.contains(u"出品者種別　:楽天市場店舗"_s));
    QVERIFY(auction.contains(u"入札件数　　:7 件"_s));
    QVERIFY(auction.contains(u"税込　　　　:税別"_s));
    QCOMPARE(auction.first(), u"取得順　　　:0"_s);

    ItemRecord item = ichibaItem();
    // Availability 255 shows as the yes text, the price as plain 1980 without sign or separators,
    // workFlags 0x1f as uppercase hex without prefix, and the start time with zero-padded month
    // and day but an unpadded hour.
    item.availability = 255;
    item.workFlags = 0x1f;
    item.attributes = u"author=夏目漱石,salesDate=1905年"_s;
    const QStringList lines = dumpItemRecord(item);
    // Attribute lines follow the record lines, and keys missing from the attributes still get a
    // line with an empty value, the last one here.
    QCOMPARE(lines.size(), 35 + 22);
    QVERIFY(lines.contains(u"販売可能ﾌﾗグ:可能"_s));
    QVERIFY(lines.contains(u"商品価格　　:1980"_s));
    QVERIFY(lines.contains(u"ワークフラグ:1F"_s));
    QVERIFY(lines.contains(u"販売開始時間:2012/03/05 8:07:00"_s));
    QVERIFY(lines.contains(u"著者名　　　:夏目漱石"_s));
    QCOMPARE(lines.last(), u"発行サイクル:"_s);

    HotelInfo hotel;
    hotel.hotelMapImageUrl = u"map"_s;
    hotel.reserveTelephoneNo = u"03-0000"_s;
    hotel.checkinTime = QDateTime(QDate(1899, 12, 30), QTime(15, 0));
    const QStringList hotelLines = dumpHotelInfo(hotel);
    // The hotel dump has 58 lines; the map image line is directly followed by the reservation
    // telephone line, and check-in shows hours, minutes and seconds.
    QCOMPARE(hotelLines.size(), 58);
    const qsizetype map = hotelLines.indexOf(u"地図画像URL :map"_s);
    QVERIFY(map > 0);
    QCOMPARE(hotelLines.at(map + 1), u"予約電話番号:03-0000"_s);
    QVERIFY(hotelLines.contains(u"ﾁｪｯｸイン時刻:15:00:00"_s));
    QCOMPARE(hotelLines.last(), u"　　食事　　:0"_s);
}

// Checks value forms: a kana line under the name, image slots of two sizes, availability 1 as the
// no text, the rate with one decimal and a percent sign, and workFlags -1 as eight hex digits.
void ResultListTest::dumpForms()
{
    ItemRecord item;
    item.name = u"本"_s;
    // Image slots are numbered from 0, and an empty slot still gets its line.
    item.images[1].small = u"http://img/s1.jpg"_s;
    item.images[2].medium = u"http://img/m2.jpg"_s;
    item.availability = 1; // a Books code, not the Ichiba flag
    item.affiliateRate = 1.5f;
    item.workFlags = -1;
    item.attributes = u"titleKana=ほん,isbn=9784003101018"_s;
    const QStringList lines = dumpItemRecord(item);
    QCOMPARE(lines.mid(1, 2), (QStringList { u"商品名　　　:本"_s, u"        カナ:ほん"_s }));
    QVERIFY(lines.contains(u"ｲﾒｰジURL(小1:http://img/s1.jpg"_s));
    QVERIFY(lines.contains(u"ｲﾒｰジURL(大2:http://img/m2.jpg"_s));
    QVERIFY(lines.contains(u"ｲﾒｰジURL(小0:"_s));
    QVERIFY(lines.contains(u"販売可能ﾌﾗグ:不可"_s));
    QVERIFY(lines.contains(u"ｱﾌｨﾘｴｲﾄ利率 :1.5 %"_s));
    QVERIFY(lines.contains(u"ワークフラグ:FFFFFFFF"_s));
    QVERIFY(lines.contains(u"ISBN　　　　:9784003101018"_s));

    AuctionItem auction = auctionItem();
    // Tax 4 and seller kind 0 give empty values, ended shows its text, and with buyItNow off its
    // flag shows a cross.
    auction.tax = 4;
    auction.sellerKind = 0;
    auction.ended = true;
    const QStringList auctionLines = dumpAuctionItem(auction);
    QVERIFY(auctionLines.contains(u"税込　　　　:"_s));
    QVERIFY(auctionLines.contains(u"出品者種別　:"_s));
    QVERIFY(auctionLines.contains(u"結果フラグ　:終了"_s));
    QVERIFY(auctionLines.contains(u"即落フラグ　:×"_s));
}

// Runs listContent and dumpListRecord for every result type over the same stores.
void ResultListTest::everyKind()
{
    const QList<ItemRecord> items = { ichibaItem() };
    const QList<AuctionItem> auctions = { auctionItem() };
    QList<HotelInfo> keywordHotels(1);
    keywordHotels[0].hotelName = u"キーワード"_s;
    QList<HotelInfo> vacancyHotels(1);
    vacancyHotels[0].hotelName = u"空室"_s;
    const QList<RoomPlan> plans(1);
    const ResultStores stores { &items, &auctions, &keywordHotels, &vacancyHotels, &plans };
    const int columns[] = { 14, 10, 15, 5, 10 };
    // Column counts are looked up by enum value, in the same order as the layouts test.
    for (const ResultType type : AllResultTypes) {
        QCOMPARE(listKind(type).type, type);
        // Missing stores list as empty ones; a record gives a row with a text for every column.
        QCOMPARE(listContent(type, {}, {}, Now, {}).state, ListState::NotFound);
        const ListContent content = listContent(type, stores, {}, Now, {});
        QCOMPARE(content.state, ListState::Rows);
        QCOMPARE(content.rows.size(), 1);
        QCOMPARE(content.rows.first().texts.size(), columns[int(type)]);
        // A dump exists only for a store index in range with the store present: index 1 and empty
        // stores give none.
        QVERIFY(!dumpListRecord(type, 0, stores).isEmpty());
        QVERIFY(dumpListRecord(type, 1, stores).isEmpty());
        QVERIFY(dumpListRecord(type, 0, {}).isEmpty());
    }
    QCOMPARE(dumpListRecord(ResultType::Books, 0, stores).at(1), u"商品名　　　:ノート <B5>"_s);
    QCOMPARE(dumpListRecord(ResultType::Auction, 0, stores).at(1), u"商品名　　　:古いカメラ"_s);
    QCOMPARE(dumpListRecord(ResultType::KeywordHotel, 0, stores).at(1), u"施設名称　　:キーワード"_s);
    QCOMPARE(dumpListRecord(ResultType::Vacancy, 0, stores).at(1), u"施設名称　　:空室"_s);
}

// QTEST_GUILESS_MAIN runs the tests with a core application and no GUI; the moc include supplies
// the Q_OBJECT code for a class defined in this .cpp file.
QTEST_GUILESS_MAIN(ResultListTest)
#include "resultlist_test.moc"
