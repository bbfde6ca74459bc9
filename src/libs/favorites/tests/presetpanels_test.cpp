/*
 * Tests the conversions between the search panels and SearchPreset. presetFromPanel builds a
 * preset, together with its tree icon, from one panel's values. applyPreset writes a preset back
 * into PanelValues and the debug overrides and returns the preset's market. presetSearch turns a
 * preset into a ready query for the Ichiba, Books, Auction, Vacancy or KeywordHotel search.
 * FavoritesStore ties these to the favorites tree by key and selection. The shared fixtures are a
 * small travel area table, delivery-area lists written to a temporary folder, and changedPanels,
 * which moves every value that a preset keeps away from its default.
 */
#include "favorites/presetpanels.h"

#include "favorites/favorites.h"
#include "favorites/treeimages.h"
#include "util/sjis.h"
#include "util/text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;
using Tomo::Catalogue::Market;
using Tomo::Search::PanelValues;
using Tomo::Util::Currency;
namespace WS = Tomo::WebService;

Q_DECLARE_METATYPE(Market)

namespace {

// Each row holds a code, a name and a level from 0 to 4. Rows 1 to 4 form one chain from the
// country down to a lowest-level area, and area() uses that chain.
const QList<WS::AreaRecord> AreaTable = {
    { u""_s, u"楽天トラベル"_s, 0 },
    { u"japan"_s, u"日本"_s, 1 },
    { u"kanagawa"_s, u"神奈川県"_s, 2 },
    { u"hakone"_s, u"箱根"_s, 3 },
    { u"yumoto"_s, u"湯本"_s, 4 },
    { u"sengokuhara"_s, u"仙石原"_s, 4 },
    { u"okinawa"_s, u"沖縄県"_s, 2 },
    { u"naha"_s, u"那覇"_s, 3 },
};

// The delivery-area lists as the data folder ships them.
WS::DeliveryAreas deliveryAreas()
{
    // The temporary folder is deleted when this function returns, so the returned DeliveryAreas
    // must already hold what load read.
    QTemporaryDir dir;
    const auto write = [&dir](QStringView name, const QStringList &lines) {
        QFile file(dir.filePath(name.toString()));
        if (file.open(QIODevice::WriteOnly)) {
            // Each file is a Shift JIS list of name-tab-code lines, with lines starting with "//"
            // in between. For example, "東京都\t13" maps that name to code 13.
            file.write(Tomo::Util::joinSjisLines(lines));
        }
    };
    write(WS::DeliveryAreas::AsurakuFileName, { u"//北海道"_s, u"北海道\t1"_s, u"//関東"_s, u"東京都\t13"_s });
    write(WS::DeliveryAreas::OverseasFileName, { u"アメリカ\tUS"_s, u"//"_s, u"中国\tCN"_s });
    WS::DeliveryAreas areas;
    areas.load(dir.path());
    return areas;
}

// The genre selection is passed as a tree key, a display text and an id. Whether the preset takes
// it depends on the key's prefix matching the panel (see genreOfThePreset).
PresetContext context(const QString &key = {}, const QString &text = {}, const QString &genreId = {})
{
    PresetContext c;
    c.genre = { key, text, genreId };
    c.deliveryAreas = deliveryAreas();
    c.areaTable = AreaTable;
    return c;
}

// Fills the first level codes and names from table rows 1 onward, so area(2) selects 日本/神奈川県 and
// area(0) leaves everything empty.
Tomo::Search::TravelAreaSelection area(int level)
{
    Tomo::Search::TravelAreaSelection a;
    const int rows[] = { 1, 2, 3, 4 };
    for (int i = 0; i < level; ++i) {
        a.codes[size_t(i)] = AreaTable.at(rows[i]).code;
        a.names[size_t(i)] = AreaTable.at(rows[i]).name;
    }
    a.level = level;
    return a;
}

// Panel values that differ from the defaults wherever a preset keeps them.
PanelValues changedPanels()
{
    PanelValues v;
    auto &i = v.ichiba;
    i.keyword = u"任天堂 3DS"_s;
    i.anyWord = true;
    i.ngKeyword = u"中古"_s;
    i.shopCode = u"kyowa-genki"_s;
    i.sortText = u"価格が高い順"_s;
    i.minPriceText = u"\\1000"_s;
    i.maxPriceText = u"\\25000"_s;
    i.nameOnly = true;
    i.pointRateOnly = true;
    i.pointRateText = u"5"_s;
    i.availableOnly = true;
    i.imageOnly = true;
    i.postageFreeOnly = true;
    i.creditCardOnly = true;
    i.asurakuText = u"東京都"_s;
    i.overseasText = u"中国"_s;
    i.purchaseType = 2;

    auto &a = v.auction;
    a.keyword = u"DSiLL"_s;
    a.ngKeyword = u"ジャンク"_s;
    a.anyWord = true;
    a.sortText = u"入札件数が多い順"_s;
    a.minPriceText = u"\\100"_s;
    a.maxPriceText = u"\\9000"_s;
    a.minBuyItNowPriceText = u"\\500"_s;
    a.maxBuyItNowPriceText = u"\\8000"_s;
    a.itemTypes = { true, false, true };
    a.nameOnly = true;
    a.buyItNowOnly = true;
    a.imageOnly = true;
    a.anonymousOnly = true;
    a.oneYenStartOnly = true;
    a.postageFreeOnly = true;
    a.excludeClosed = true;
    a.bidOption = 2;
    a.conditionOption = 1;

    auto &t = v.travel;
    t.keyword = u"温泉"_s;
    t.facilityNameOnly = true;
    t.checkIn = QDateTime(QDate(2012, 8, 3), QTime(0, 0));
    t.checkOut = QDateTime(QDate(2012, 8, 5), QTime(0, 0));
    t.sortIndex = 2;
    t.breakfast = true;
    t.hotSpring = true;
    t.internet = true;
    t.rooms = 2;
    t.members = { 2, 1, 0, 0, 1, 0, 0 };
    t.minPriceText = u"\\5000"_s;
    t.maxPriceText = u"\\20000"_s;
    return v;
}

} // namespace

class PresetPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void ichibaPreset();
    void ichibaPrices_data();
    void ichibaPrices();
    void genreOfThePreset_data();
    void genreOfThePreset();
    void panelsComeBackUnchanged_data();
    void panelsComeBackUnchanged();
    void booksFieldsByCategory_data();
    void booksFieldsByCategory();
    void booksGenreIsRebuiltForTheSearch_data();
    void booksGenreIsRebuiltForTheSearch();
    void auctionConditions();
    void travelVacancyPreset();
    void travelArea_data();
    void travelArea();
    void applyRules();
    void applyKeepsListsOnUnknownValues();
    void searchesOfPresets();
    void builtInPresetsRun();
};

void PresetPanelsTest::ichibaPreset()
{
    // Each option box sets one of a pair of bits, one for checked and one for unchecked: here 2,
    // 8, 512 and 2048. Bit 16 marks a search that is not for mobile, and 0x8000000 is purchase
    // type 2. Keyword and market name form the caption, and the point rate, postage-free and
    // credit-card choices go into conditions.
    const FilledPreset filled = presetFromPanel(Market::Ichiba, changedPanels(), context());
    const SearchPreset &p = filled.preset;
    QCOMPARE(p.kind, Market::Ichiba);
    QCOMPARE(p.caption, u"任天堂 3DS[楽天市場]"_s);
    QCOMPARE(p.flags, 2u | 8u | 16u | 512u | 2048u | 0x8000000u);
    QCOMPARE(p.conditions, u"pointRateFlag=1,pointRate=5,postageFlag=1,creditCardFlag=1"_s);
    QCOMPARE(p.subConditions, u"Asuraku=13,ShipOverseas=CN"_s);
    QCOMPARE(p.sort, u"価格が高い順"_s);
    QCOMPARE(filled.icon, TreeImage::SearchIchiba);

    // Defaults: every unchecked box sets its own bit, no lists.
    const SearchPreset plain = presetFromPanel(Market::NoPanel, PanelValues(), context()).preset;
    QCOMPARE(plain.kind, Market::Ichiba);
    QCOMPARE(plain.flags, 1u | 4u | 16u | 256u | 1024u | 0x2000000u);
    QCOMPARE(plain.conditions, QString());
    QCOMPARE(plain.subConditions, QString());
    QCOMPARE(plain.caption, u"楽天市場"_s);

    PresetContext mobile = context();
    mobile.debug.mobile = true;
    // The carrier takes bits 16 and 32: mobile sets 32 and clears 16.
    QCOMPARE(presetFromPanel(Market::Ichiba, PanelValues(), mobile).preset.flags & 48u, 32u);
}

void PresetPanelsTest::ichibaPrices_data()
{
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<qint64>("minYen");
    QTest::addColumn<qint64>("maxYen");
    QTest::addColumn<QString>("minShown");
    QTest::addColumn<QString>("maxShown");
    // Both "\0" and "∞" mean no bound and are stored as 0 and -1 yen. Separators are stripped.
    // Text that does not parse, including empty text, is stored as -1 and shown back as "\0" for
    // the minimum and "∞" for the maximum.
    QTest::newRow("no bounds") << u"\\0"_s << u"∞"_s << qint64(0) << qint64(-1) << u"\\0"_s << u"∞"_s;
    QTest::newRow("separators") << u"\\1,000"_s << u"\\25,000"_s << qint64(1000) << qint64(25000) << u"\\1000"_s
                                << u"\\25000"_s;
    QTest::newRow("words") << u"安い"_s << u""_s << qint64(-1) << qint64(-1) << u"\\0"_s << u"∞"_s;
}

void PresetPanelsTest::ichibaPrices()
{
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(qint64, minYen);
    QFETCH(qint64, maxYen);
    QFETCH(QString, minShown);
    QFETCH(QString, maxShown);
    PanelValues values;
    values.ichiba.minPriceText = minText;
    values.ichiba.maxPriceText = maxText;
    const SearchPreset p = presetFromPanel(Market::Ichiba, values, context()).preset;
    QCOMPARE(p.minPrice, Currency::fromYen(minYen));
    QCOMPARE(p.maxPrice, Currency::fromYen(maxYen));
    PanelValues back;
    Tomo::Search::DebugOverrides debug;
    applyPreset(p, back, debug, deliveryAreas());
    QCOMPARE(back.ichiba.minPriceText, minShown);
    QCOMPARE(back.ichiba.maxPriceText, maxShown);
}

void PresetPanelsTest::genreOfThePreset_data()
{
    QTest::addColumn<Market>("panel");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("genreText");
    QTest::addColumn<int>("genreNumber");
    QTest::addColumn<QString>("caption");
    // A genre is taken only when the key prefix belongs to the panel's market: Genre_ for Ichiba
    // and Auction_ for Auction. Any other key, such as an Area_ key or another market's genre,
    // leaves the market name and number 0. With no keyword the caption is the genre text alone.
    QTest::newRow("ichiba, nothing selected")
        << Market::Ichiba << QString() << u"a"_s << u"楽天市場"_s << 0 << u"a[楽天市場]"_s;
    QTest::newRow("ichiba genre") << Market::Ichiba << u"Genre_12"_s << QString() << u"ゲーム"_s << 101205
                                  << u"ゲーム"_s;
    QTest::newRow("ichiba, an area selected")
        << Market::Ichiba << u"Area_3"_s << u"a"_s << u"楽天市場"_s << 0 << u"a[楽天市場]"_s;
    QTest::newRow("auction genre") << Market::Auction << u"Auction_4"_s << u"b"_s << u"ゲーム"_s << 101205
                                   << u"b[ゲーム]"_s;
    QTest::newRow("auction, a Books genre selected")
        << Market::Auction << u"Books_4"_s << u"b"_s << u"楽天オークション"_s << 0 << u"b[楽天オークション]"_s;
    QTest::newRow("books, an Ichiba genre selected")
        << Market::Books << u"Genre_4"_s << QString() << u"楽天ブックス"_s << 0 << u"楽天ブックス"_s;
}

void PresetPanelsTest::genreOfThePreset()
{
    QFETCH(Market, panel);
    QFETCH(QString, key);
    QFETCH(QString, keyword);
    QFETCH(QString, genreText);
    QFETCH(int, genreNumber);
    QFETCH(QString, caption);
    PanelValues values;
    values.ichiba.keyword = keyword;
    values.books.keyword = keyword;
    values.auction.keyword = keyword;
    const SearchPreset p = presetFromPanel(panel, values, context(key, u"ゲーム"_s, u"101205"_s)).preset;
    QCOMPARE(p.genreText, genreText);
    QCOMPARE(p.genreNumber, genreNumber);
    QCOMPARE(p.caption, caption);
    if (panel == Market::Books) {
        // A Books preset whose genre is not a Books genre still records category 0 in its
        // conditions.
        QCOMPARE(p.conditions, u"Market=0"_s);
    }
}

void PresetPanelsTest::panelsComeBackUnchanged_data()
{
    QTest::addColumn<Market>("panel");
    QTest::addColumn<bool>("mobile");
    QTest::newRow("ichiba") << Market::Ichiba << false;
    QTest::newRow("ichiba, mobile") << Market::Ichiba << true;
    QTest::newRow("auction") << Market::Auction << false;
    QTest::newRow("travel") << Market::Travel << false;
}

void PresetPanelsTest::panelsComeBackUnchanged()
{
    QFETCH(Market, panel);
    QFETCH(bool, mobile);
    PresetContext c = context(u"Area_4"_s);
    c.debug.mobile = mobile;
    PanelValues values = changedPanels();
    values.travel.area = area(4);
    const SearchPreset p = presetFromPanel(panel, values, c).preset;

    PanelValues back;
    back.travel.area = values.travel.area; // the tree selection is not the preset's to change
    Tomo::Search::DebugOverrides debug;
    // The preset must restore its own panel exactly, and applyPreset returns that panel's market.
    QCOMPARE(applyPreset(p, back, debug, c.deliveryAreas), panel);
    switch (panel) {
    case Market::Ichiba:
        QCOMPARE(back.ichiba, values.ichiba);
        QCOMPARE(debug.mobile, mobile);
        break;
    case Market::Auction:
        QCOMPARE(back.auction, values.auction);
        QCOMPARE(debug.mobile, false); // auction presets carry no carrier
        break;
    default:
        QCOMPARE(back.travel, values.travel);
        break;
    }
    // The other panels are untouched.
    if (panel != Market::Ichiba) {
        QCOMPARE(back.ichiba, PanelValues().ichiba);
    }
    QCOMPARE(back.books, PanelValues().books);
}

void PresetPanelsTest::booksFieldsByCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("subConditions");
    // The added texts and the NG keyword are packed into KeyB to KeyE according to the category.
    // Category 0 puts the NG keyword in KeyB, and category 1 puts the book size index 7 in KeyD.
    // Unused keys stay empty, and the availability is always written.
    QTest::newRow("0 all") << 0 << u"KeyB=NG,KeyC=A3,KeyD=,KeyE=,Availability=4"_s;
    QTest::newRow("1 books") << 1 << u"KeyB=A0,KeyC=A1,KeyD=7,KeyE=A3,Availability=4"_s;
    QTest::newRow("2 CD") << 2 << u"KeyB=A0,KeyC=A1,KeyD=A3,KeyE=,Availability=4"_s;
    QTest::newRow("3 DVD") << 3 << u"KeyB=A0,KeyC=A1,KeyD=A3,KeyE=,Availability=4"_s;
    QTest::newRow("4 PC software") << 4 << u"KeyB=A0,KeyC=A1,KeyD=A2,KeyE=A3,Availability=4"_s;
    QTest::newRow("5 foreign books") << 5 << u"KeyB=A0,KeyC=A1,KeyD=A3,KeyE=,Availability=4"_s;
    QTest::newRow("6 games") << 6 << u"KeyB=A0,KeyC=A1,KeyD=A2,KeyE=A3,Availability=4"_s;
    QTest::newRow("7 magazines") << 7 << u"KeyB=A1,KeyC=A3,KeyD=,KeyE=,Availability=4"_s;
}

void PresetPanelsTest::booksFieldsByCategory()
{
    QFETCH(int, category);
    QFETCH(QString, subConditions);
    PanelValues values;
    auto &b = values.books;
    b.keyword = u"Wiiリモコン"_s;
    b.ngKeyword = u"NG"_s;
    b.addedTexts = { u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s };
    b.bookSizeIndex = 7;
    b.availabilityIndex = 4;
    b.previewOnly = true;
    b.limitedOnly = true;
    b.includeUnavailable = false;
    b.sortText = u"売れている順"_s;
    b.category = category;
    // The genre id is the category padded to three digits followed by "104". Category 2, for
    // example, gives "002104", whose number is 2104.
    const QString genreId = Tomo::Util::padLeft(category, u'0', 3) + u"104"_s;
    const FilledPreset filled = presetFromPanel(Market::Books, values, context(u"Books_9"_s, u"ジャンル"_s, genreId));
    const SearchPreset &p = filled.preset;
    QCOMPARE(p.kind, Market::Books);
    QCOMPARE(p.conditions, u"Market="_s + QString::number(category));
    QCOMPARE(p.subConditions, subConditions);
    QCOMPARE(p.genreNumber, genreId.toInt());
    // The icons for Books categories are consecutive, starting at SearchBooks.
    QCOMPARE(filled.icon, TreeImage::SearchBooks + category);
    const bool preview = category == 0 || category == 1 || category == 7;
    // The preview bit is kept only in categories 0, 1 and 7, even though every row checks the
    // preview box.
    QCOMPARE(p.flags, 4u | 16u | 1024u | 0x40000000u | (preview ? 0x20000000u : 0u));

    // Applying puts each value back into its own control and nothing into the others.
    PanelValues back;
    Tomo::Search::DebugOverrides debug;
    QCOMPARE(applyPreset(p, back, debug, deliveryAreas()), Market::Books);
    PanelValues expected;
    auto &e = expected.books;
    e.keyword = b.keyword;
    e.category = category;
    e.sortText = b.sortText;
    e.availabilityIndex = 4;
    e.previewOnly = preview;
    e.limitedOnly = true;
    e.includeUnavailable = false;
    // Only the fields that the category packs into the sub-conditions come back. Every other field
    // keeps its default.
    switch (category) {
    case 0:
        e.ngKeyword = u"NG"_s;
        e.addedTexts[3] = u"A3"_s;
        break;
    case 1:
        e.addedTexts = { u"A0"_s, u"A1"_s, QString(), u"A3"_s };
        e.bookSizeIndex = 7;
        break;
    case 2:
    case 3:
    case 5:
        e.addedTexts = { u"A0"_s, u"A1"_s, QString(), u"A3"_s };
        break;
    case 4:
    case 6:
        e.addedTexts = b.addedTexts;
        break;
    case 7:
        e.addedTexts = { QString(), u"A1"_s, QString(), u"A3"_s };
        break;
    }
    QCOMPARE(back.books, e);
}

void PresetPanelsTest::booksGenreIsRebuiltForTheSearch_data()
{
    QTest::addColumn<int>("genreNumber");
    QTest::addColumn<QString>("genreText");
    QTest::addColumn<int>("category");
    // Genre numbers below 1000 are padded to three digits and are the category themselves. Larger
    // numbers are padded to six digits, and their leading three digits give the category: 2101
    // gives "002101" and category 2. A negative number gives "000" and category 0.
    QTest::newRow("root") << 0 << u"000"_s << 0;
    QTest::newRow("three digits") << 1 << u"001"_s << 1;
    QTest::newRow("999") << 999 << u"999"_s << 999;
    QTest::newRow("six digits") << 1004 << u"001004"_s << 1;
    QTest::newRow("1000") << 1000 << u"001000"_s << 1;
    QTest::newRow("CD genre") << 2101 << u"002101"_s << 2;
    QTest::newRow("negative") << -5 << u"000"_s << 0;
}

void PresetPanelsTest::booksGenreIsRebuiltForTheSearch()
{
    QFETCH(int, genreNumber);
    QFETCH(QString, genreText);
    QFETCH(int, category);
    QCOMPARE(booksGenreText(genreNumber), genreText);
    SearchPreset p;
    p.kind = Market::Books;
    p.genreNumber = genreNumber;
    const PresetSearch run = presetSearch(p, AreaTable, 2);
    QCOMPARE(run.kind, PresetSearch::Books);
    QCOMPARE(run.books.booksGenreId, genreText);
    QCOMPARE(run.books.kind, category);
}

void PresetPanelsTest::auctionConditions()
{
    const SearchPreset p = presetFromPanel(Market::Auction, changedPanels(), context()).preset;
    QCOMPARE(p.kind, Market::Auction);
    QCOMPARE(p.conditions,
        u"BlowPriceMin=500,BlowPriceMax=8000,y1startFlag=1,anonymityFlag=1,postageFlag=1,"
        u"closedFlag=1,bidStatus=2"_s);
    QCOMPARE(p.flags, 8u | 512u | 2048u | 32768u | 0x20000u | 0x80000u | 0x200000u);
    QCOMPARE(p.ngWord, u"ジャンク"_s);

    const SearchPreset plain = presetFromPanel(Market::Auction, PanelValues(), context()).preset;
    // With default panels the buy-it-now bounds still appear, as 0 and -1, meaning no bound.
    QCOMPARE(plain.conditions, u"BlowPriceMin=0,BlowPriceMax=-1"_s);
    QCOMPARE(plain.flags, 4u | 256u | 1024u | 16384u | 0x20000u | 0x40000u | 0x80000u | 0x100000u);
}

void PresetPanelsTest::travelVacancyPreset()
{
    PanelValues values = changedPanels();
    values.travel.area = area(4); // 湯本, a lowest-level area
    const FilledPreset filled = presetFromPanel(Market::Travel, values, context(u"Area_4"_s, u"湯本"_s));
    const SearchPreset &p = filled.preset;
    QCOMPARE(p.kind, Market::Travel);
    // A lowest-level area plus a check-in date makes a vacancy preset. Its caption is the keyword,
    // then the area name in brackets, then the month and day of check-in.
    QCOMPARE(p.caption, u"温泉[湯本]/8月3日～"_s);
    QCOMPARE(filled.icon, TreeImage::SearchTravelVacant);
    QCOMPARE(p.flags, 8208u);
    QCOMPARE(p.sort, u"2"_s);
    QCOMPARE(p.facilities, quint32(Internet | HotSpring | Breakfast | TravelFieldChecked));
    QCOMPARE(p.rooms, qint16(2));
    QCOMPARE(p.members, (std::array<qint16, 7> { 2, 1, 0, 0, 1, 0, 0 }));
    QCOMPARE(p.areaCode, (std::array<QString, 4> { u"japan"_s, u"kanagawa"_s, u"hakone"_s, u"yumoto"_s }));

    // For a vacancy search the page range runs from 1 to the page count passed in, here 3. The
    // members array is read by position: index 0 gives the adults, index 1 the upper-class
    // children and index 4 the infants with meals.
    const PresetSearch run = presetSearch(p, AreaTable, 3);
    QCOMPARE(run.kind, PresetSearch::Vacancy);
    QCOMPARE(run.pageFrom, 1);
    QCOMPARE(run.pageTo, 3);
    QCOMPARE(run.vacancy.areaCodes, u"japan/kanagawa/hakone/yumoto"_s);
    QCOMPARE(run.vacancy.checkinDate, QDate(2012, 8, 3));
    QCOMPARE(run.vacancy.checkoutDate, QDate(2012, 8, 5));
    QCOMPARE(run.vacancy.adultNum, qint16(2));
    QCOMPARE(run.vacancy.upClassNum, qint16(1));
    QCOMPARE(run.vacancy.infantWithMNum, qint16(1));
    QCOMPARE(run.vacancy.roomNum, qint16(2));
    QCOMPARE(run.vacancy.minCharge, Currency::fromYen(5000));
    QCOMPARE(run.vacancy.maxCharge, Currency::fromYen(20000));
    QCOMPARE(run.vacancy.sortIndex, 9);
    QCOMPARE(run.vacancy.squeeze, p.facilities);
    QCOMPARE(run.vacancy.hits, 30);

    // The store adds it selected, with the vacancy icon.
    FavoritesStore store;
    // The tree needs a Root node before a preset can be saved under it. The first preset saved
    // gets the key Search_0.
    store.tree().add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    const QString key = store.savePanelAsPreset(Market::Travel, values, context(u"Area_4"_s, u"湯本"_s));
    QCOMPARE(key, u"Search_0"_s);
    QCOMPARE(store.selectedKey(), key);
    QCOMPARE(store.tree().node(key)->image, TreeImage::SearchTravelVacant);
    QCOMPARE(store.tree().node(key)->text, u"温泉[湯本]/8月3日～"_s);
    QCOMPARE(store.selectedPresetSearch(AreaTable, 1)->kind, PresetSearch::Vacancy);
}

void PresetPanelsTest::travelArea_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("middleClass");
    // Areas above the lowest level give a keyword hotel search, using the level-2 code as the
    // middle class. With no area, the caption falls back to 日本 and a sort index of -1 is stored as
    // "20". A key from another market's genre ignores the area selection.
    QTest::newRow("prefecture: keyword hotel search")
        << u"Area_2"_s << 2 << 0 << u"温泉[神奈川県]"_s << u"0"_s << int(PresetSearch::KeywordHotel) << u"kanagawa"_s;
    QTest::newRow("small class with sub-areas")
        << u"Area_3"_s << 3 << 1 << u"温泉[箱根]"_s << u"1"_s << int(PresetSearch::KeywordHotel) << u"kanagawa"_s;
    QTest::newRow("no area") << QString() << 0 << -1 << u"温泉[日本]"_s << u"20"_s << int(PresetSearch::KeywordHotel)
                             << QString();
    QTest::newRow("a genre of another market")
        << u"Genre_3"_s << 3 << 0 << u"温泉[日本]"_s << u"0"_s << int(PresetSearch::KeywordHotel) << QString();
}

void PresetPanelsTest::travelArea()
{
    QFETCH(QString, key);
    QFETCH(int, level);
    QFETCH(int, sortIndex);
    QFETCH(QString, caption);
    QFETCH(QString, sort);
    QFETCH(int, kind);
    QFETCH(QString, middleClass);
    PanelValues values = changedPanels();
    values.travel.area = area(level);
    values.travel.sortIndex = sortIndex;
    const FilledPreset filled = presetFromPanel(Market::Travel, values, context(key));
    QCOMPARE(filled.preset.caption, caption);
    QCOMPARE(filled.preset.sort, sort);
    QCOMPARE(filled.icon, TreeImage::SearchTravel);
    const PresetSearch run = presetSearch(filled.preset, AreaTable, 3);
    QCOMPARE(int(run.kind), kind);
    QCOMPARE(run.keywordHotel.middleClassCode, middleClass);
    QCOMPARE(run.keywordHotel.keyword, u"温泉"_s);
    // Unlike a vacancy search, a keyword hotel search always ends at page 1, whatever page count
    // is passed.
    QCOMPARE(run.pageTo, 1);
    QCOMPARE(run.keywordHotel.fieldFlags, filled.preset.facilities); // 128: facility names only
    QCOMPARE(run.keywordHotel.flags, 16u); // without the per-area count display
    if (key.isEmpty()) {
        QCOMPARE(filled.preset.areaName[0], u"日本"_s);
        QCOMPARE(filled.preset.areaCode[0], u"japan"_s);
    }
}

void PresetPanelsTest::applyRules()
{
    const WS::DeliveryAreas areas = deliveryAreas();
    PanelValues values = changedPanels();
    Tomo::Search::DebugOverrides debug;

    SearchPreset ichiba;
    // Bits 1, 4, 256 and 1024 are the unchecked bits, so those four boxes are cleared. Both the
    // 0x4000000 and 0x8000000 purchase bits are set.
    ichiba.flags = 1u | 4u | 256u | 1024u | 0x4000000u | 0x8000000u | 16u;
    ichiba.subConditions = u"Asuraku=1,ShipOverseas=ZZ"_s;
    ichiba.conditions = u"pointRateFlag=0,pointRate=9,postageFlag=1"_s;
    applyPreset(ichiba, values, debug, areas);
    const auto &i = values.ichiba;
    QVERIFY(!i.anyWord);
    QVERIFY(!i.availableOnly);
    QVERIFY(!i.nameOnly);
    QVERIFY(!i.imageOnly);
    QCOMPARE(i.purchaseType, 2); // the last option whose bit is set
    // Asuraku code 1 maps back to its name through the delivery-area list.
    QCOMPARE(i.asurakuText, u"北海道"_s);
    QCOMPARE(i.overseasText, u"すべての商品"_s); // no such code
    QVERIFY(!i.pointRateOnly); // cleared like the other boxes
    // The text stays 5 rather than taking the 9 in the conditions.
    QCOMPARE(i.pointRateText, u"5"_s);
    QVERIFY(i.postageFreeOnly);
    QVERIFY(!i.creditCardOnly);
    // Bit 16 marks the preset as not mobile, so the override is turned off.
    QVERIFY(!debug.mobile);

    ichiba.flags = 0;
    ichiba.subConditions = u"Asuraku=-1,ShipOverseas=CN"_s;
    applyPreset(ichiba, values, debug, areas);
    // With no bits at all, none of the unchecked bits is set, so all four boxes come back checked
    // and the purchase type falls to 0.
    QVERIFY(i.anyWord && i.availableOnly && i.nameOnly && i.imageOnly);
    QCOMPARE(i.purchaseType, 0);
    QCOMPARE(i.asurakuText, u"-"_s); // the separator entry's code
    QCOMPARE(i.overseasText, u"中国"_s);
    ichiba.subConditions = u"Asuraku=,ShipOverseas="_s;
    applyPreset(ichiba, values, debug, areas);
    QCOMPARE(i.asurakuText, u"すべての商品"_s);
    QCOMPARE(i.overseasText, u"すべての商品"_s);

    SearchPreset auction;
    auction.kind = Market::Auction;
    // Bit 32 turns mobile on for an auction preset. bidStatus=3 gives bid option 0.
    auction.flags = 16384u | 0x40000u | 0x100000u | 0x400000u | 32u;
    auction.conditions = u"BlowPriceMin=abc,bidStatus=3"_s;
    debug.mobile = false;
    applyPreset(auction, values, debug, areas);
    const auto &a = values.auction;
    QVERIFY(!a.buyItNowOnly);
    QCOMPARE(a.itemTypes, (std::array<bool, 3> { false, true, false }));
    QCOMPARE(a.conditionOption, 2);
    // A buy-it-now minimum that does not parse and a maximum that is absent come back as no
    // bounds.
    QCOMPARE(a.minBuyItNowPriceText, u"\\0"_s);
    QCOMPARE(a.maxBuyItNowPriceText, u"∞"_s);
    QCOMPARE(a.bidOption, 0);
    QVERIFY(!a.oneYenStartOnly);
    QVERIFY(debug.mobile);

    SearchPreset travel;
    travel.kind = Market::Travel;
    // The unchecked field bit clears the facility-name box. Only the facilities named in the flags
    // come back checked; the others are cleared.
    travel.facilities = TravelFieldUnchecked | Dinner | NonSmokingRoom;
    travel.rooms = 3;
    applyPreset(travel, values, debug, areas);
    const auto &t = values.travel;
    QVERIFY(!t.facilityNameOnly);
    QVERIFY(t.dinner && t.nonSmoking && !t.breakfast && !t.hotSpring && !t.internet && !t.largeBath);
    QCOMPARE(t.rooms, 3);
}

void PresetPanelsTest::applyKeepsListsOnUnknownValues()
{
    PanelValues values = changedPanels();
    values.books.bookSizeIndex = 3;
    values.books.availabilityIndex = 5;
    Tomo::Search::DebugOverrides debug;

    SearchPreset ichiba;
    // A sort text that is not in the list leaves the panel's current choice in place. The same
    // holds for the Books size and availability indexes below.
    ichiba.sort = u"人気順"_s;
    applyPreset(ichiba, values, debug, deliveryAreas());
    QCOMPARE(values.ichiba.sortText, u"価格が高い順"_s);

    SearchPreset books;
    books.kind = Market::Books;
    books.sort = u"価格が安い順"_s;
    books.conditions = u"Market=1"_s;
    books.subConditions = u"KeyB=,KeyC=,KeyD=11,KeyE=,Availability=7"_s;
    applyPreset(books, values, debug, deliveryAreas());
    QCOMPARE(values.books.sortText, u"価格が安い順"_s);
    QCOMPARE(values.books.bookSizeIndex, 3);
    QCOMPARE(values.books.availabilityIndex, 5);

    SearchPreset travel;
    travel.kind = Market::Travel;
    // Stored sort "20" leaves the travel sort index untouched at 2, while "1" selects index 1.
    travel.sort = u"20"_s; // nothing was chosen
    applyPreset(travel, values, debug, deliveryAreas());
    QCOMPARE(values.travel.sortIndex, 2);
    travel.sort = u"1"_s;
    applyPreset(travel, values, debug, deliveryAreas());
    QCOMPARE(values.travel.sortIndex, 1);

    FavoritesStore store;
    // An index outside the list applies nothing, and with no selection the store returns no
    // search.
    QVERIFY(!store.applyPreset(-1, values, debug, deliveryAreas()));
    QVERIFY(!store.selectedPresetSearch(AreaTable, 1));
}

void PresetPanelsTest::searchesOfPresets()
{
    SearchPreset ichiba
        = presetFromPanel(Market::Ichiba, changedPanels(), context(u"Genre_3"_s, u"g"_s, u"-7"_s)).preset;
    // The genre id text "-7" is stored as it parses, but the Ichiba query receives genre 0 in its
    // place.
    QCOMPARE(ichiba.genreNumber, -7);
    PresetSearch run = presetSearch(ichiba, AreaTable, 2);
    QCOMPARE(run.kind, PresetSearch::Ichiba);
    const WS::IchibaSearchQuery &q = run.ichiba;
    QCOMPARE(q.genreId, 0);
    QCOMPARE(q.keyword, u"任天堂 3DS"_s);
    QCOMPARE(q.ngKeyword, u"中古"_s);
    QCOMPARE(q.shopCode, u"kyowa-genki"_s);
    QCOMPARE(q.sortIndex, WS::sortKeyIndex(u"価格が高い順"));
    QCOMPARE(q.minPrice, Currency::fromYen(1000));
    QCOMPARE(q.maxPrice, Currency::fromYen(25000));
    QCOMPARE(q.asurakuArea, u"13"_s);
    QCOMPARE(q.shipOverseasArea, u"CN"_s);
    QCOMPARE(q.flags, ichiba.flags);
    QCOMPARE(q.optionText, ichiba.conditions);
    // Ichiba queries ask for 30 hits, and the page range ends at the page count passed in, here 2.
    QCOMPARE(q.hits, qint16(30));
    QCOMPARE(run.pageTo, 2);

    const SearchPreset auction
        = presetFromPanel(Market::Auction, changedPanels(), context(u"Auction_2"_s, u"g"_s, u"2000"_s)).preset;
    run = presetSearch(auction, AreaTable, 1);
    QCOMPARE(run.kind, PresetSearch::Auction);
    QCOMPARE(run.auction.auctionGenreId, 2000);
    QCOMPARE(run.auction.sortKey, WS::sortKey(WS::sortKeyIndex(u"入札件数が多い順")));
    QCOMPARE(run.auction.minBlowPrice, Currency::fromYen(500));
    QCOMPARE(run.auction.maxBlowPrice, Currency::fromYen(8000));
    QCOMPARE(run.auction.minItemPrice, Currency::fromYen(100));
    QCOMPARE(run.auction.optionText, auction.conditions);

    PanelValues books;
    books.books.keyword = u"本"_s;
    books.books.addedTexts = { u"著者"_s, u"出版社"_s, QString(), u"978"_s };
    books.books.bookSizeIndex = 2;
    books.books.availabilityIndex = 3;
    const SearchPreset book
        = presetFromPanel(Market::Books, books, context(u"Books_5"_s, u"小説"_s, u"001004"_s)).preset;
    QCOMPARE(book.genreNumber, 1004);
    QCOMPARE(book.conditions, u"Market=1"_s);
    run = presetSearch(book, AreaTable, 1);
    QCOMPARE(run.books.booksGenreId, u"001004"_s);
    QCOMPARE(run.books.kind, 1);
    QCOMPARE(run.books.text1, u"本"_s);
    QCOMPARE(run.books.text2, u"著者"_s);
    QCOMPARE(run.books.text3, u"出版社"_s);
    // The Books query carries the book size index as text in text4, between the added texts.
    QCOMPARE(run.books.text4, u"2"_s);
    QCOMPARE(run.books.text5, u"978"_s);
    QCOMPARE(run.books.availability, 3);
    QCOMPARE(run.books.flags, book.flags);
}

void PresetPanelsTest::builtInPresetsRun()
{
    QTemporaryDir dir;
    FavoritesStore store;
    store.loadFavorites(dir.filePath(u"TaskList.Dat"_s), dir.filePath(u"TaskTree.Dat"_s), QDate(2012, 7, 27));
    const PresetSearch::Kind kinds[] = { PresetSearch::Ichiba, PresetSearch::Ichiba, PresetSearch::Ichiba,
        PresetSearch::Ichiba, PresetSearch::Books, PresetSearch::Auction, PresetSearch::KeywordHotel };
    for (int i = 0; i < 7; ++i) {
        store.setSelectedKey(u"Search_"_s + QString::number(i));
        QCOMPARE(store.selectedPresetSearch(AreaTable, 1)->kind, kinds[i]);
    }
    // The built-in Travel preset covers the whole country: the keyword search without an area.
    QCOMPARE(store.selectedPresetSearch(AreaTable, 1)->keywordHotel.middleClassCode, QString());
    store.setSelectedKey(u"Root"_s);
    // The Root node is not a preset, so selecting it gives no search.
    QVERIFY(!store.selectedPresetSearch(AreaTable, 1));

    PanelValues values;
    Tomo::Search::DebugOverrides debug;
    QCOMPARE(store.applyPreset(4, values, debug, deliveryAreas()), Market::Books);
    QCOMPARE(values.books.keyword, u"Wiiリモコン"_s);
    QCOMPARE(values.books.sortText, u"価格が安い順"_s);
    QCOMPARE(store.applyPreset(6, values, debug, deliveryAreas()), Market::Travel);
    QCOMPARE(values.travel.checkIn, QDateTime(QDate(2012, 8, 3), QTime(0, 0)));
}

QTEST_GUILESS_MAIN(PresetPanelsTest)
#include "presetpanels_test.moc"
