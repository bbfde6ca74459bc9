/*
 * Tests the pure functions that turn search panel values into service queries and turn results
 * back into screen text. They cover price parsing, page arithmetic, per-market flag words and
 * option strings, genre and area choice, input validation, travel dates in Japan's time and the
 * result position line. Every test builds plain value structs such as panel values, DebugOverrides
 * and GenreSource, then compares the returned query or text, so nothing touches the network. The
 * one URL test goes through a Client over NoTransport. The area cases share the Areas table and
 * the parent lookup that areaTree builds from it, where row numbers become keys such as Area_4.
 */
#include "search/requests.h"

#include <QHash>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Search;
using Catalogue::Market;
using WebService::AreaRecord;

using PanelEdit = std::function<void(PanelValues &)>;
// These declarations let QTest data columns and QFETCH hold a function, a Currency, optional
// values and Market.
Q_DECLARE_METATYPE(PanelEdit)
Q_DECLARE_METATYPE(Util::Currency)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(Market)
Q_DECLARE_METATYPE(std::optional<Market>)

namespace {

// Builds request addresses only; nothing is ever fetched.
class NoTransport final : public WebService::Transport
{
public:
    // Returns a default-built FetchResult for any arguments.
    WebService::FetchResult fetch(const QString &, int, const Headers &) override { return {}; }
};

// Root, the country, two prefectures, small and detail classes of Tokyo.
const QList<AreaRecord> Areas = {
    { QString(), u"楽天トラベル"_s, 0 },
    { u"japan"_s, u"日本"_s, 1 },
    { u"tokyo"_s, u"東京都"_s, 2 },
    { u"shinjuku"_s, u"新宿"_s, 3 },
    { u"nishi"_s, u"西新宿"_s, 4 },
    { u"ueno"_s, u"上野"_s, 3 },
    { u"osaka"_s, u"大阪府"_s, 2 },
};

// The area tree as the genre tree holds it: each row hangs from the nearest earlier row one level up.
ParentLookup areaTree()
{
    // parents maps each Area_<row> key to its parent key; the root row maps to an empty string.
    QHash<QString, QString> parents;
    // lastAtLevel[n] holds the latest key seen at level n; the five slots cover the levels 0 to 4
    // used in Areas.
    QList<QString> lastAtLevel(5);
    for (qsizetype i = 0; i < Areas.size(); ++i) {
        const QString key = u"Area_" + QString::number(i);
        const int level = Areas.at(i).level;
        // Example: row 5 (ueno, level 3) takes lastAtLevel[2], which is Area_2 (tokyo) even though
        // Area_4 came after it; row 6 (osaka, level 2) takes Area_1.
        parents.insert(key, level == 0 ? QString() : lastAtLevel.at(level - 1));
        lastAtLevel[level] = key;
    }
    // The lookup gives nullopt for keys not in the table, such as Area_9, and an empty string for
    // the root.
    return [parents](const QString &key) -> std::optional<QString> {
        const auto found = parents.constFind(key);
        return found == parents.cend() ? std::nullopt : std::optional<QString>(*found);
    };
}

} // namespace

class RequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void priceText_data();
    void priceText();
    void pageArithmetic_data();
    void pageArithmetic();
    void ichibaValues();
    void booksTexts_data();
    void booksTexts();
    void isbnAndJan_data();
    void isbnAndJan();
    void booksFlags_data();
    void booksFlags();
    void booksGenre_data();
    void booksGenre();
    void genreOfItemSearches();
    void auctionValues();
    void keywordHotelSearch_data();
    void keywordHotelSearch();
    void vacancyValues();
    void validation_data();
    void validation();
    void areaRules();
    void redispatch_data();
    void redispatch();
    void paging_data();
    void paging();
    void travelDates();
    void travelDatesAreJapansDates_data();
    void travelDatesAreJapansDates();
    void positionText_data();
    void positionText();
};

void RequestsTest::priceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Util::Currency>("expected");
    const auto none = Util::Currency::fromYen(-1);
    // One leading sign is accepted, whether backslash, yen sign or full-width yen sign, followed
    // by digits with optional comma grouping.
    QTest::newRow("stored form") << u"\\1,500"_s << Util::Currency::fromYen(1500);
    QTest::newRow("yen sign") << u"¥1,500"_s << Util::Currency::fromYen(1500);
    QTest::newRow("full-width yen sign") << u"￥1,500"_s << Util::Currency::fromYen(1500);
    QTest::newRow("spaces around") << u" ¥2,000 "_s << Util::Currency::fromYen(2000);
    // A second sign makes the text invalid; every rejected text gives Currency::fromYen(-1), the
    // same value the queries carry for no bound.
    QTest::newRow("two signs") << u"¥\\1,500"_s << none;
    QTest::newRow("zero") << u"\\0"_s << Util::Currency::fromYen(0);
    QTest::newRow("typed digits") << u"2980"_s << Util::Currency::fromYen(2980);
    QTest::newRow("grouping only") << u"100,000"_s << Util::Currency::fromYen(100000);
    // The test expects 12.5 to equal the raw value 125000, so fractions are kept rather than cut
    // off.
    QTest::newRow("fraction") << u"\\12.5"_s << Util::Currency::fromRaw(125000);
    QTest::newRow("infinity") << u"∞"_s << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("words") << u"安い"_s << none;
    QTest::newRow("sign alone") << u"\\"_s << none;
    QTest::newRow("negative") << u"-5"_s << none;
    // Trailing characters after the digits, such as 円, are rejected rather than ignored, just like
    // a minus sign.
    QTest::newRow("digits then words") << u"\\500円"_s << none;
}

void RequestsTest::priceText()
{
    QFETCH(QString, text);
    QFETCH(Util::Currency, expected);
    QCOMPARE(priceFromText(text), expected);
}

void RequestsTest::pageArithmetic_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pagesPerSearch");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // pageSpan(p, n) runs from (p-1)*n+1 to p*n: nextPage(3) is 4, and with two pages per search
    // that gives 7 to 8.
    QTest::newRow("next from page 3, two per search") << nextPage(3) << 2 << 7 << 8;
    // previousPage does not go below page 1, so with three per search the span is 1 to 3.
    QTest::newRow("back from page 1") << previousPage(1) << 3 << 1 << 3;
    // previousPage(4) is 3, giving 3 to 3 with one page per search.
    QTest::newRow("back from page 4") << previousPage(4) << 1 << 3 << 3;
    QTest::newRow("page 3, one per search") << 3 << 1 << 3 << 3;
    QTest::newRow("page 3, two per search") << 3 << 2 << 5 << 6;
    // Page 2 with five per search runs from (2-1)*5+1 = 6 to 2*5 = 10.
    QTest::newRow("page 2, five per search") << 2 << 5 << 6 << 10;
}

void RequestsTest::pageArithmetic()
{
    QFETCH(int, page);
    QFETCH(int, pagesPerSearch);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(pageSpan(page, pagesPerSearch), (PageSpan { first, last }));
}

void RequestsTest::ichibaValues()
{
    IchibaPanelValues values;
    DebugOverrides debug;
    WebService::DeliveryAreas areas;

    // Defaults: all words, descriptions searched, any availability and picture, any purchase type, PC.
    auto query = ichibaQuery(values, areas, 0, debug);
    // The default word holds one bit for each option; checking an option replaces its bit with
    // another, as the second query shows.
    QCOMPARE(query.flags, 0x400u | 0x4u | 0x1u | 0x100u | 0x2000000u | 0x10u);
    QCOMPARE(query.optionText, QString());
    QCOMPARE(query.sortIndex, 20);
    QCOMPARE(query.minPrice, Util::Currency::fromYen(0));
    // A maximum of -1 yen stands for no upper bound, the same value priceFromText gives for an
    // empty box.
    QCOMPARE(query.maxPrice, Util::Currency::fromYen(-1));
    QCOMPARE(query.asurakuArea, QString());
    // Thirty hits per page unless a Premium debug override says otherwise.
    QCOMPARE(query.hits, qint16(30));

    values.anyWord = values.nameOnly = values.availableOnly = values.imageOnly = true;
    values.pointRateOnly = values.postageFreeOnly = values.creditCardOnly = true;
    // The point rate text is trimmed before it goes into the option string.
    values.pointRateText = u" 5 "_s;
    // purchaseType picks one of three bits: 0 gives 0x2000000, 1 gives 0x4000000 and 2 gives
    // 0x8000000.
    values.purchaseType = 2;
    values.sortText = u"価格が高い順"_s;
    values.asurakuText = u"どこにもない地域"_s;
    debug.mobile = true;
    query = ichibaQuery(values, areas, 0, debug);
    // Each default bit is swapped for the next one up: 0x400 to 0x800, 0x4 to 0x8, 0x1 to 0x2,
    // 0x100 to 0x200 and 0x10 to 0x20, while purchase type 2 brings 0x8000000.
    QCOMPARE(query.flags, 0x800u | 0x8u | 0x2u | 0x200u | 0x8000000u | 0x20u);
    // The option string lists only the checked options, in this order: point rate flag with its
    // value, postage, credit card.
    QCOMPARE(query.optionText, u"pointRateFlag=1,pointRate=5,postageFlag=1,creditCardFlag=1"_s);
    QCOMPARE(query.sortIndex, 9);
    QCOMPARE(query.asurakuArea, QString()); // a name not in the list: no code

    values.pointRateOnly = false;
    values.purchaseType = 1;
    // With point rate off, both point entries vanish even though the rate text is still set.
    QCOMPARE(ichibaOptionText(values), u"postageFlag=1,creditCardFlag=1"_s);
    QVERIFY(ichibaFlags(values) & 0x4000000u);

    // The debug hits count counts in the Premium build only.
    debug.hitsText = u"10"_s;
    // Ignored here because debug.premium is still false.
    QCOMPARE(ichibaQuery(values, areas, 0, debug).hits, qint16(30));
    debug.premium = true;
    QCOMPARE(ichibaQuery(values, areas, 0, debug).hits, qint16(10));
    debug.hitsText.clear();
    // An empty override falls back to 30 even in the Premium build.
    QCOMPARE(ichibaQuery(values, areas, 0, debug).hits, qint16(30));
}

void RequestsTest::booksTexts_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("texts"); // text1 .. text5
    // All Books puts the NG keyword second and the code box third, and leaves text4 and text5
    // empty.
    QTest::newRow("all Books") << 0 << QStringList { u"KW"_s, u"NG"_s, u"A3"_s, {}, {} };
    // The books category sends the size index as text, here 3, in text4 before the code box.
    QTest::newRow("books") << 1 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"3"_s, u"A3"_s };
    QTest::newRow("CD") << 2 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"A3"_s, {} };
    QTest::newRow("DVD") << 3 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"A3"_s, {} };
    // Software and games use all four added texts, while CD, DVD and foreign books skip A2.
    QTest::newRow("software") << 4 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s };
    QTest::newRow("foreign books") << 5 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"A3"_s, {} };
    QTest::newRow("games") << 6 << QStringList { u"KW"_s, u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s };
    // Magazines send only A1 and the code box after the keyword.
    QTest::newRow("magazines") << 7 << QStringList { u"KW"_s, u"A1"_s, u"A3"_s, {}, {} };
}

void RequestsTest::booksTexts()
{
    QFETCH(int, category);
    QFETCH(QStringList, texts);
    BooksPanelValues values;
    values.keyword = u"KW"_s;
    values.ngKeyword = u"NG"_s;
    // addedTexts[3] is the ISBN/JAN box; in every row it fills the last used text slot.
    values.addedTexts = { u"A0"_s, u"A1"_s, u"A2"_s, u"A3"_s };
    values.bookSizeIndex = 3;
    values.availabilityIndex = 5;
    values.sortText = u"売れている順"_s;
    // The category in BooksGenre alone chooses the text layout; the genre id is passed through
    // unchanged.
    const auto query = booksQuery(values, { u"001004"_s, category }, DebugOverrides {});
    QCOMPARE(query.kind, category);
    QCOMPARE((QStringList { query.text1, query.text2, query.text3, query.text4, query.text5 }), texts);
    QCOMPARE(query.booksGenreId, u"001004"_s);
    QCOMPARE(query.availability, 5);
    // The sort name 売れている順 maps to index 18.
    QCOMPARE(query.sortIndex, 18);
}

void RequestsTest::isbnAndJan_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    // Expected codes worked out by hand (ISBN-10 weights 10..1 mod 11, EAN-13 weights 1, 3 mod 10).
    QTest::newRow("Japanese ISBN-10") << u"4-06-263427-9"_s << u"9784062634274"_s;
    // Worked: the ISBN-10 sum 0*10+3*9+0*8+6*7+4*6+0*5+6*4+1*3+5*2+2*1 = 132 is a multiple of 11,
    // and 978030640615 weighted 1,3,1,3… sums to 93, so the new check digit is 7.
    QTest::newRow("ISBN-10 without hyphens") << u"0306406152"_s << u"9780306406157"_s;
    // X stands for the check value 10 and is accepted in either case.
    QTest::newRow("check character X") << u"0-8044-2957-X"_s << u"9780804429573"_s;
    QTest::newRow("lower-case x") << u"080442957x"_s << u"9780804429573"_s;
    // The full-width hyphen U+FF0D and the ideographic space U+3000 are stripped like their ASCII
    // forms.
    QTest::newRow("full-width hyphens and spaces") << u"4\uFF0D06 263427\u30009"_s << u"9784062634274"_s;
    // A wrong ISBN-10 check digit stops the conversion, and the digits are sent without
    // separators.
    QTest::newRow("check character that does not fit") << u"4-06-263427-0"_s << u"4062634270"_s;
    // An X inside the code is not a check character, so the text is sent unchanged.
    QTest::newRow("X not at the end") << u"40626342X7"_s << u"40626342X7"_s;
    QTest::newRow("ISBN-13 with hyphens") << u"978-4-06-263427-4"_s << u"9784062634274"_s;
    QTest::newRow("JAN with spaces") << u"49 01234 567894"_s << u"4901234567894"_s;
    // A short code only loses its separators.
    QTest::newRow("short code") << u"49-01"_s << u"4901"_s;
    QTest::newRow("empty") << QString() << QString();
}

void RequestsTest::isbnAndJan()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(normalizedIsbnOrJan(typed), sent);
    // The query takes the box through the same rule, in the books and in the all-Books category.
    BooksPanelValues values;
    values.addedTexts[3] = typed;
    // In the books category the box ends up in text5, and in all Books in text3.
    QCOMPARE(booksQuery(values, { u"001"_s, 1 }, DebugOverrides {}).text5, sent);
    QCOMPARE(booksQuery(values, { u"000"_s, 0 }, DebugOverrides {}).text3, sent);
}

void RequestsTest::booksFlags_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<quint32>("flags");
    // Unchecked boxes: all words, descriptions searched; "購入不可商品も探す" starts checked.
    QTest::newRow("defaults") << 1 << false << (0x400u | 0x4u | 0x10000000u);
    // The preview bit 0x20000000 is added for all Books, books and magazines, and left out for CD.
    QTest::newRow("preview in all Books") << 0 << true << (0x400u | 0x4u | 0x10000000u | 0x20000000u);
    QTest::newRow("preview in books") << 1 << true << (0x400u | 0x4u | 0x10000000u | 0x20000000u);
    QTest::newRow("preview in magazines") << 7 << true << (0x400u | 0x4u | 0x10000000u | 0x20000000u);
    QTest::newRow("preview ignored for CD") << 2 << true << (0x400u | 0x4u | 0x10000000u);
}

void RequestsTest::booksFlags()
{
    QFETCH(int, category);
    QFETCH(bool, preview);
    QFETCH(quint32, flags);
    BooksPanelValues values;
    values.previewOnly = preview;
    QCOMPARE(Search::booksFlags(values, category), flags);

    values.anyWord = values.nameOnly = values.limitedOnly = true;
    values.includeUnavailable = false;
    // Checking any word, name only and limited only, and unchecking includeUnavailable, removes
    // 0x400, 0x4 and 0x10000000 and adds 0x800, 0x8 and 0x40000000; the preview bit stays as it
    // was.
    const quint32 toggled = (flags & ~(0x400u | 0x4u | 0x10000000u)) | 0x800u | 0x8u | 0x40000000u;
    QCOMPARE(Search::booksFlags(values, category), toggled);
}

void RequestsTest::booksGenre_data()
{
    QTest::addColumn<bool>("genreTab");
    QTest::addColumn<QString>("selected"); // "-" for no selection
    QTest::addColumn<int>("presetGenre");
    QTest::addColumn<QString>("debugGenre");
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<int>("category");
    // The genre tab with nothing selected sends id 0 in category 0.
    QTest::newRow("no selection") << true << u"-"_s << 0 << QString() << u"0"_s << 0;
    // The expected category matches the id's leading three digits: 002101 gives 2 and 007 gives 7.
    QTest::newRow("CD genre") << true << u"002101"_s << 0 << QString() << u"002101"_s << 2;
    QTest::newRow("magazines") << true << u"007"_s << 0 << QString() << u"007"_s << 7;
    // On the favorites tab the preset number is zero-padded, so 1 becomes 001, 1004 becomes 001004
    // and 0 becomes 000, each in category 0.
    QTest::newRow("favorite genre 1") << false << u"-"_s << 1 << QString() << u"001"_s << 0;
    QTest::newRow("favorite genre 1004") << false << u"-"_s << 1004 << QString() << u"001004"_s << 0;
    QTest::newRow("favorite without genre") << false << u"-"_s << 0 << QString() << u"000"_s << 0;
    // A debug genre replaces the preset, and 002 is sent as 2.
    QTest::newRow("debug genre") << false << u"-"_s << 1004 << u"002"_s << u"2"_s << 0;
}

void RequestsTest::booksGenre()
{
    QFETCH(bool, genreTab);
    QFETCH(QString, selected);
    QFETCH(int, presetGenre);
    QFETCH(QString, debugGenre);
    QFETCH(QString, genreId);
    QFETCH(int, category);
    GenreSource source { genreTab, selected == u"-" ? std::nullopt : std::optional<QString>(selected), presetGenre };
    DebugOverrides debug;
    debug.genreIdText = debugGenre;
    QCOMPARE(booksGenreFor(source, debug), (BooksGenre { genreId, category }));
}

void RequestsTest::genreOfItemSearches()
{
    DebugOverrides debug;
    // genreIdFor gives 0 for the genre tab with nothing selected, the selected id when there is
    // one, and the preset on the favorites tab even when a genre is selected.
    QCOMPARE(genreIdFor({ true, std::nullopt, 5 }, debug), 0);
    QCOMPARE(genreIdFor({ true, u"100371"_s, 5 }, debug), 100371);
    QCOMPARE(genreIdFor({ false, u"100371"_s, 5 }, debug), 5);
    debug.genreIdText = u"2000"_s;
    // On the favorites tab the debug id wins over the preset.
    QCOMPARE(genreIdFor({ false, std::nullopt, 5 }, debug), 2000);
    QCOMPARE(genreIdFor({ true, u"100371"_s, 5 }, debug), 100371); // the override counts on the favorites tab only
}

void RequestsTest::auctionValues()
{
    AuctionPanelValues values;
    auto query = auctionQuery(values, 12, DebugOverrides {});
    // The default word holds all three item-type bits, 0x20000, 0x40000 and 0x80000, plus one bit
    // for each other option.
    QCOMPARE(query.flags, 0x400u | 0x20000u | 0x40000u | 0x80000u | 0x4u | 0x4000u | 0x100u | 0x100000u | 0x10u);
    // The default sort is ascending end time; sort keys start with + or -.
    QCOMPARE(query.sortKey, u"+endTime"_s);
    QCOMPARE(query.optionText, QString());
    // The genre number passed to auctionQuery goes straight into the query.
    QCOMPARE(query.auctionGenreId, 12);
    QCOMPARE(query.minBlowPrice, Util::Currency::fromYen(0));
    QCOMPARE(query.maxBlowPrice, Util::Currency::fromYen(-1));

    // Only the second item type stays on, so only 0x40000 of the three bits remains.
    values.itemTypes = { false, true, false };
    values.anyWord = values.nameOnly = values.buyItNowOnly = values.imageOnly = true;
    // conditionOption picks one of three bits: 0 gives 0x100000, 1 gives 0x200000 and 2 gives
    // 0x400000.
    values.conditionOption = 1;
    values.oneYenStartOnly = values.anonymousOnly = values.postageFreeOnly = values.excludeClosed = true;
    values.bidOption = 2;
    values.sortText = u"入札件数が多い順"_s;
    // The buy-it-now maximum text reaches maxBlowPrice through the same price parsing.
    values.maxBuyItNowPriceText = u"\\25,000"_s;
    query = auctionQuery(values, 0, DebugOverrides {});
    QCOMPARE(query.flags, 0x800u | 0x40000u | 0x8u | 0x8000u | 0x200u | 0x200000u | 0x10u);
    // bidStatus carries bidOption's number and comes last in the option list.
    QCOMPARE(query.optionText, u"y1startFlag=1,anonymityFlag=1,postageFlag=1,closedFlag=1,bidStatus=2"_s);
    QCOMPARE(query.sortKey, u"-bidCount"_s);
    QCOMPARE(query.maxBlowPrice, Util::Currency::fromYen(25000));

    // After a reset, bidStatus is written alone when no other option is set.
    values = {};
    values.bidOption = 1;
    values.conditionOption = 2;
    QCOMPARE(auctionOptionText(values), u"bidStatus=1"_s);
    QVERIFY(auctionFlags(values) & 0x400000u);
}

void RequestsTest::keywordHotelSearch_data()
{
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<bool>("nameOnly");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<QString>("tail"); // the URL after the keyword and the area
    // Sort index 0 sends standard, 1 ascending room charge and 2 descending room charge.
    QTest::newRow("recommended") << 0 << false << false << u"&hits=30&sort=standard&responseType=large"_s;
    QTest::newRow("cheapest, names only")
        << 1 << true << false << u"&hits=30&sort=+roomCharge&searchField=1&responseType=large"_s;
    QTest::newRow("dearest, mobile") << 2 << false << true
                                     << u"&hits=30&sort=-roomCharge&carrier=1&responseType=large"_s;
}

void RequestsTest::keywordHotelSearch()
{
    QFETCH(int, sortIndex);
    QFETCH(bool, nameOnly);
    QFETCH(bool, mobile);
    QFETCH(QString, tail);
    TravelPanelValues values;
    values.keyword = u"温泉"_s;
    values.sortIndex = sortIndex;
    values.facilityNameOnly = nameOnly;
    DebugOverrides debug;
    debug.mobile = mobile;
    const auto query = keywordHotelQuery(values, u"tokyo"_s, debug);
    // Name-only searching switches the field bits from 0x40 to 0x80.
    QCOMPARE(query.fieldFlags, nameOnly ? 0x80u : 0x40u);
    QCOMPARE(query.flags, mobile ? 0x20u : 0x10u); // never the per-area count bit

    NoTransport transport;
    WebService::Client client(&transport);
    client.setDeveloperIds({ u"devid"_s });
    // Building the URL needs only the client's developer ids; the transport is not asked for
    // anything.
    const QString url = WebService::buildKeywordHotelSearchUrl(client, query);
    QVERIFY2(!url.contains(u"sumDisplayFlag"), qPrintable(url));
    // The keyword is percent-encoded UTF-8, and the area code goes into middleClassCode.
    const QString start = u"&keyword=%E6%B8%A9%E6%B3%89&middleClassCode=tokyo"_s;
    QVERIFY2(url.endsWith(start + tail), qPrintable(url));
}

void RequestsTest::vacancyValues()
{
    TravelPanelValues values;
    // The times on these dates are dropped, and only the calendar days reach the query.
    values.checkIn = QDateTime(QDate(2012, 5, 1), QTime(15, 30));
    values.checkOut = QDateTime(QDate(2012, 5, 2), QTime(15, 30));
    // Of the seven counts, index 0 goes to adultNum, index 1 to upClassNum and index 6 to
    // infantWithoutMBNum.
    values.members = { 2, 1, 0, 0, 0, 0, 1 };
    values.rooms = 2;
    values.nonSmoking = values.hotSpring = values.dinner = true;
    values.sortIndex = 2;
    values.minPriceText = u"\\5,000"_s;
    // The area path is passed through as given.
    const auto query = vacancyQuery(values, u"japan/tokyo/shinjuku/"_s, DebugOverrides {});
    QCOMPARE(query.areaCodes, u"japan/tokyo/shinjuku/"_s);
    QCOMPARE(query.checkinDate, QDate(2012, 5, 1));
    QCOMPARE(query.checkoutDate, QDate(2012, 5, 2));
    QCOMPARE(query.adultNum, qint16(2));
    QCOMPARE(query.upClassNum, qint16(1));
    QCOMPARE(query.infantWithoutMBNum, qint16(1));
    QCOMPARE(query.roomNum, qint16(2));
    QCOMPARE(query.minCharge, Util::Currency::fromYen(5000));
    QCOMPARE(query.maxCharge, Util::Currency::fromYen(-1));
    // Sort index 2 on the panel becomes 9 in the vacancy query.
    QCOMPARE(query.sortIndex, 9);
    // The three checked extras yield bits 1, 8 and 32 in squeeze.
    QCOMPARE(query.squeeze, 1u | 8u | 32u);
    QCOMPARE(query.flags, 0x10u);
    QCOMPARE(query.hotelNo, 0);
    // A plain vacancy search carries no hotel number, no position and no radius.
    QVERIFY(!query.latitude && !query.longitude && !query.searchRadius);
}

void RequestsTest::validation_data()
{
    QTest::addColumn<Market>("panel");
    QTest::addColumn<bool>("genreTab");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("hasChildren");
    QTest::addColumn<PanelEdit>("edit");
    QTest::addColumn<QString>("message");
    // none leaves the defaults, and keywords sets the same keyword on every panel.
    const PanelEdit none = [](PanelValues &) {};
    const PanelEdit keywords
        = [](PanelValues &v) { v.ichiba.keyword = v.books.keyword = v.auction.keyword = v.travel.keyword = u"本"_s; };
    const QString m1 = u"全体から検索する場合は、キーワードを設定して下さい。"_s;
    const QString m2 = u"楽天トラベル検索では、キーワードは必ず指定してください。"_s;
    const QString m3 = u"楽天トラベル検索では、都道府県あるいは、それより下の地域を選択してください。"_s;
    const QString m4 = u"空室検索では、最下層の地域を選択してください。"_s;

    // The root keys per market are Genre_0, Books_1 and Auction_0; searching from one of them on
    // the genre tab needs a keyword.
    QTest::newRow("Ichiba root without keyword") << Market::Ichiba << true << u"Genre_0"_s << true << none << m1;
    QTest::newRow("Books root without keyword") << Market::Books << true << u"Books_1"_s << true << none << m1;
    QTest::newRow("Auction root without keyword") << Market::Auction << true << u"Auction_0"_s << true << none << m1;
    QTest::newRow("Books root with keyword") << Market::Books << true << u"Books_1"_s << true << keywords << QString();
    QTest::newRow("Ichiba genre without keyword")
        << Market::Ichiba << true << u"Genre_4"_s << true << none << QString();
    // The root rule does not apply on the favorites tab.
    QTest::newRow("Ichiba root, favorites tab") << Market::Ichiba << false << u"Genre_0"_s << true << none << QString();
    // The root check fires only for the root key of the panel's own market.
    QTest::newRow("Books root key on the Ichiba panel")
        << Market::Ichiba << true << u"Books_1"_s << true << none << QString();
    // Keyword hotel searches check for a keyword first, then for an area at prefecture level or
    // below.
    QTest::newRow("hotels without keyword") << Market::Travel << true << u"Area_2"_s << true << none << m2;
    // Area_1 is the country and Area_0 the root, both above prefecture level.
    QTest::newRow("hotels in the country") << Market::Travel << true << u"Area_1"_s << true << keywords << m3;
    QTest::newRow("hotels at the root") << Market::Travel << true << u"Area_0"_s << true << keywords << m3;
    QTest::newRow("hotels in a prefecture") << Market::Travel << true << u"Area_2"_s << true << keywords << QString();
    QTest::newRow("hotels in a detail area") << Market::Travel << true << u"Area_4"_s << false << keywords << QString();
    // A key that is not an area counts as no area.
    QTest::newRow("hotels with a genre selected") << Market::Travel << true << u"Genre_4"_s << false << keywords << m3;
    // The favorites tab skips even the hotel keyword rule.
    QTest::newRow("hotels from favorites") << Market::Travel << false << u"Area_1"_s << true << none << QString();
    // Vacancy searches need an area without sub-areas, and this holds on the favorites tab too.
    QTest::newRow("vacancies in an area with sub-areas")
        << Market::TravelVacancy << true << u"Area_3"_s << true << none << m4;
    QTest::newRow("vacancies, from favorites too")
        << Market::TravelVacancy << false << u"Area_3"_s << true << none << m4;
    QTest::newRow("vacancies in a lowest area")
        << Market::TravelVacancy << true << u"Area_4"_s << false << none << QString();
    // 50+40+9 = 99 is the largest total allowed.
    QTest::newRow("99 guests") << Market::TravelVacancy << true << u"Area_4"_s << false
                               << PanelEdit([](PanelValues &v) {
                                      v.travel.members = { 50, 40, 9, 0, 0, 0, 0 };
                                  })
                               << QString();
    // 100 guests is one too many, so the message asks to remove 100-99 = 1.
    QTest::newRow("100 guests") << Market::TravelVacancy << true << u"Area_4"_s << false
                                << PanelEdit([](PanelValues &v) {
                                       v.travel.members = { 60, 40, 0, 0, 0, 0, 0 };
                                   })
                                << u"人数の合計は１００人未満にしてください。 あと、 1 人減らしてください。"_s;
    // The sub-area message comes before the guest count.
    QTest::newRow("sub-areas before guests")
        << Market::TravelVacancy << true << u"Area_3"_s << true << PanelEdit([](PanelValues &v) {
               v.travel.members[0] = 99;
               v.travel.members[6] = 20;
           })
        << m4;
    // 99+99+12 = 210, so 210-99 = 111 must be removed.
    QTest::newRow("too many guests") << Market::TravelVacancy << true << u"Area_4"_s << false
                                     << PanelEdit([](PanelValues &v) {
                                            v.travel.members = { 99, 99, 0, 0, 0, 0, 12 };
                                        })
                                     << u"人数の合計は１００人未満にしてください。 あと、 111 人減らしてください。"_s;
    // NoPanel gives no message whatever the selection.
    QTest::newRow("no panel") << Market::NoPanel << true << u"Genre_0"_s << true << none << QString();

    const QString minAboveMax = u"最低価格が最高価格を上回っています。価格の範囲を設定し直して下さい。"_s;
    const QString stay = u"チェックアウト日は、チェックイン日より後の日付を設定して下さい。"_s;
    QTest::newRow("Ichiba minimum above maximum")
        << Market::Ichiba << true << u"Genre_4"_s << false << PanelEdit([](PanelValues &v) {
               v.ichiba.minPriceText = u"\\5,000"_s;
               v.ichiba.maxPriceText = u"\\1,000"_s;
           })
        << minAboveMax;
    // Equal bounds pass, even when they are typed in different forms.
    QTest::newRow("Ichiba equal bounds") << Market::Ichiba << true << u"Genre_4"_s << false
                                         << PanelEdit([](PanelValues &v) {
                                                v.ichiba.minPriceText = u"\\1,000"_s;
                                                v.ichiba.maxPriceText = u"1000"_s;
                                            })
                                         << QString();
    // A minimum with no maximum passes, since -1 means no bound.
    QTest::newRow("Ichiba minimum above no bound")
        << Market::Ichiba << true << u"Genre_4"_s << false
        << PanelEdit([](PanelValues &v) { v.ichiba.minPriceText = u"\\100,000"_s; }) << QString();
    // The keyword message comes before the price check.
    QTest::newRow("keyword message first")
        << Market::Ichiba << true << u"Genre_0"_s << true << PanelEdit([](PanelValues &v) {
               v.ichiba.minPriceText = u"\\5,000"_s;
               v.ichiba.maxPriceText = u"\\1,000"_s;
           })
        << m1;
    // Both auction price pairs are checked, the buy-it-now pair and the plain price pair.
    QTest::newRow("auction buy-it-now above its maximum")
        << Market::Auction << true << u"Auction_3"_s << false << PanelEdit([](PanelValues &v) {
               v.auction.minBuyItNowPriceText = u"\\2,000"_s;
               v.auction.maxBuyItNowPriceText = u"\\500"_s;
           })
        << minAboveMax;
    QTest::newRow("auction price above its maximum")
        << Market::Auction << true << u"Auction_3"_s << false << PanelEdit([](PanelValues &v) {
               v.auction.minPriceText = u"3000"_s;
               v.auction.maxPriceText = u"\\2,500"_s;
           })
        << minAboveMax;
    QTest::newRow("vacancy charges above their maximum")
        << Market::TravelVacancy << true << u"Area_4"_s << false << PanelEdit([](PanelValues &v) {
               v.travel.minPriceText = u"\\20,000"_s;
               v.travel.maxPriceText = u"\\5,000"_s;
           })
        << minAboveMax;
    // stayOf sets check-in at 15:30 and check-out at 9:00 the given number of days later, so one
    // night is less than 24 hours.
    const auto stayOf = [](int nights) {
        return PanelEdit([nights](PanelValues &v) {
            v.travel.checkIn = QDateTime(QDate(2026, 12, 24), QTime(15, 30));
            v.travel.checkOut = QDateTime(QDate(2026, 12, 24).addDays(nights), QTime(9, 0));
        });
    };
    QTest::newRow("check-out on the check-in day")
        << Market::TravelVacancy << true << u"Area_4"_s << false << stayOf(0) << stay;
    QTest::newRow("check-out before check-in")
        << Market::TravelVacancy << true << u"Area_4"_s << false << stayOf(-2) << stay;
    // One night passes although check-out is earlier in the day, so the check compares dates, not
    // times.
    QTest::newRow("one night") << Market::TravelVacancy << true << u"Area_4"_s << false << stayOf(1) << QString();
    // Keyword hotel searches do not check the stay dates.
    QTest::newRow("keyword hotels ignore the dates")
        << Market::Travel << true << u"Area_2"_s << true << PanelEdit([](PanelValues &v) {
               v.travel.keyword = u"温泉"_s;
               v.travel.checkOut = v.travel.checkIn = QDateTime(QDate(2026, 12, 24), QTime(15, 30));
           })
        << QString();
}

void RequestsTest::validation()
{
    QFETCH(Market, panel);
    QFETCH(bool, genreTab);
    QFETCH(QString, selected);
    QFETCH(bool, hasChildren);
    QFETCH(PanelEdit, edit);
    QFETCH(QString, message);
    PanelValues values;
    // edit changes fresh default values; the selection struct then carries the tab, the key and
    // whether the node has children.
    edit(values);
    QCOMPARE(validationMessage(panel, values, { genreTab, selected, hasChildren }, Areas), message);
}

void RequestsTest::areaRules()
{
    const ParentLookup tree = areaTree();
    // nodeLevel counts the steps up to the root, so Area_4 is four steps down; an unknown key
    // gives -1.
    QCOMPARE(nodeLevel(u"Area_4"_s, tree), 4);
    QCOMPARE(nodeLevel(u"Area_9"_s, tree), -1);
    // ancestorKeyAtLevel walks up to the given level and returns the node itself when it already
    // sits at that level.
    QCOMPARE(ancestorKeyAtLevel(u"Area_4"_s, 2, tree), u"Area_2"_s);
    QCOMPARE(ancestorKeyAtLevel(u"Area_4"_s, 4, tree), u"Area_4"_s);
    QCOMPARE(ancestorKeyAtLevel(u"Area_5"_s, 2, tree), u"Area_2"_s);
    // An empty string comes back when the node is shallower than asked, is unknown, or the level
    // is negative.
    QCOMPARE(ancestorKeyAtLevel(u"Area_6"_s, 3, tree), QString()); // shallower than the level
    QCOMPARE(ancestorKeyAtLevel(u"Area_9"_s, 1, tree), QString());
    QCOMPARE(ancestorKeyAtLevel(u"Area_3"_s, -1, tree), QString());

    // The codes of levels 1 to 4 are joined with slashes, leaving out the root.
    QCOMPARE(vacancyClassCodes(u"Area_4"_s, tree, Areas), u"japan/tokyo/shinjuku/nishi"_s);
    // Missing deeper levels become empty parts, giving japan/tokyo/ueno/ and japan/osaka//.
    QCOMPARE(vacancyClassCodes(u"Area_5"_s, tree, Areas), u"japan/tokyo/ueno/"_s);
    QCOMPARE(vacancyClassCodes(u"Area_6"_s, tree, Areas), u"japan/osaka//"_s);

    // Keyword hotel searches use the code of the level-2 ancestor; an empty key or the country
    // gives 0.
    QCOMPARE(keywordHotelAreaCode(QString(), tree, Areas), u"0"_s);
    QCOMPARE(keywordHotelAreaCode(u"Area_1"_s, tree, Areas), u"0"_s);
    QCOMPARE(keywordHotelAreaCode(u"Area_4"_s, tree, Areas), u"tokyo"_s);
    QCOMPARE(keywordHotelAreaCode(u"Area_6"_s, tree, Areas), u"osaka"_s);

    // A code is lowest when the row after it is not deeper or no row follows; unknown codes are
    // never lowest.
    QVERIFY(!isLowestAreaCode(u"tokyo"_s, Areas));
    QVERIFY(!isLowestAreaCode(u"shinjuku"_s, Areas));
    QVERIFY(isLowestAreaCode(u"nishi"_s, Areas));
    QVERIFY(isLowestAreaCode(u"ueno"_s, Areas)); // the next row is shallower
    QVERIFY(isLowestAreaCode(u"osaka"_s, Areas)); // the last row
    QVERIFY(!isLowestAreaCode(u"kyoto"_s, Areas));

    // areaRowOfKey reads the number after Area_; other prefixes and non-numbers give nullopt.
    QCOMPARE(areaRowOfKey(u"Area_12"), std::optional<qsizetype>(12));
    QCOMPARE(areaRowOfKey(u"Root"), std::nullopt);
    QCOMPARE(areaRowOfKey(u"Area_x"), std::nullopt);
    QCOMPARE(areaRowOfKey(u"Genre_3"), std::nullopt);

    // The selection fills codes and names down to ueno's level 3 and leaves level 4 empty; ueno
    // has no sub-areas in Areas.
    const TravelAreaSelection selection = travelAreaSelection(u"Area_5"_s, false, tree, Areas);
    QCOMPARE(selection.level, 3);
    QCOMPARE(selection.codes, (std::array<QString, 4> { u"japan"_s, u"tokyo"_s, u"ueno"_s, QString() }));
    QCOMPARE(selection.names, (std::array<QString, 4> { u"日本"_s, u"東京都"_s, u"上野"_s, QString() }));
    QVERIFY(!selection.hasSubAreas);
}

void RequestsTest::redispatch_data()
{
    QTest::addColumn<Market>("visiblePanel");
    QTest::addColumn<int>("resultType");
    QTest::addColumn<std::optional<Market>>("panel");
    // The row names tie result type 0 to item lists, 2 to auction lists, 3 to hotel lists and 4 to
    // vacancy lists.
    QTest::newRow("Ichiba") << Market::Ichiba << 0 << std::optional(Market::Ichiba);
    // Panels other than Travel give back themselves whatever the last result type.
    QTest::newRow("Books after an auction list") << Market::Books << 2 << std::optional(Market::Books);
    QTest::newRow("Auction") << Market::Auction << 2 << std::optional(Market::Auction);
    QTest::newRow("Travel, hotel list") << Market::Travel << 3 << std::optional(Market::Travel);
    // On the Travel panel the result type decides between the hotel and vacancy searches, and an
    // item list gives no panel.
    QTest::newRow("Travel, vacancy list") << Market::Travel << 4 << std::optional(Market::TravelVacancy);
    QTest::newRow("Travel, item list") << Market::Travel << 0 << std::optional<Market>();
    QTest::newRow("no panel") << Market::NoPanel << 0 << std::optional<Market>();
}

void RequestsTest::redispatch()
{
    QFETCH(Market, visiblePanel);
    QFETCH(int, resultType);
    QFETCH(std::optional<Market>, panel);
    QCOMPARE(redispatchPanel(visiblePanel, ResultType(resultType)), panel);
}

void RequestsTest::paging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("back");
    // At thirty hits a page, next is on while last is below count, and back is on while first is
    // above 1.
    QTest::newRow("first page of many") << 100 << 1 << 30 << true << false;
    QTest::newRow("last page") << 100 << 91 << 100 << false << true;
    QTest::newRow("middle page") << 100 << 31 << 60 << true << true;
    QTest::newRow("one page only") << 12 << 1 << 12 << false << false;
}

void RequestsTest::paging()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, next);
    QFETCH(bool, back);
    QCOMPARE(pagingButtons(true, { count, first, last }), std::optional<PagingButtons>(PagingButtons { next, back }));
    // An empty answer leaves the buttons as they were.
    QCOMPARE(pagingButtons(false, { count, first, last }), std::nullopt);
}

void RequestsTest::travelDates()
{
    const QDateTime now(QDate(2012, 3, 20), QTime(10, 15));
    // A check-in in the past moves to now, while now and later dates stay.
    QCOMPARE(adjustedCheckIn(now.addDays(-1), now), now);
    QCOMPARE(adjustedCheckIn(now, now), now);
    QCOMPARE(adjustedCheckIn(now.addDays(3), now), now.addDays(3));
    // Check-out defaults to one day after check-in, with the time kept.
    QCOMPARE(checkOutFor(now.addDays(3)), now.addDays(4));
    QCOMPARE(initialCheckIn(now, false), now);
    QCOMPARE(initialCheckIn(now, true), now);
    const QDateTime longAgo(QDate(2009, 6, 1), QTime(9, 0));
    // With the second argument true, this date from far back becomes 2010-01-30 at midnight, while
    // a current date is kept.
    QCOMPARE(initialCheckIn(longAgo, true), QDateTime(QDate(2010, 1, 30), QTime(0, 0)));
}

void RequestsTest::travelDatesAreJapansDates_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDateTime>("inJapan"); // the wall clock there, as a local date and time
    const QDate day(2026, 12, 13);
    // Japan is UTC+9 in every row here, so 06:00 UTC is 15:00 there.
    QTest::newRow("UTC morning") << QDateTime(day, QTime(6, 0), QTimeZone::utc()) << QDateTime(day, QTime(15, 0));
    QTest::newRow("UTC, last minute of Japan's day")
        << QDateTime(day, QTime(14, 59), QTimeZone::utc()) << QDateTime(day, QTime(23, 59));
    // 15:30 UTC is past midnight in Japan, so the date moves to the next day.
    QTest::newRow("UTC evening: already the next day in Japan")
        << QDateTime(day, QTime(15, 30), QTimeZone::utc()) << QDateTime(day.addDays(1), QTime(0, 30));
    // 20:00 at UTC-5 is 01:00 UTC the next day, which is 10:00 in Japan.
    QTest::newRow("New York evening (UTC-5)")
        << QDateTime(day, QTime(20, 0), QTimeZone(-5 * 3600)) << QDateTime(day.addDays(1), QTime(10, 0));
    QTest::newRow("Japan itself") << QDateTime(day, QTime(8, 0), QTimeZone(9 * 3600)) << QDateTime(day, QTime(8, 0));
    QTest::newRow("year's end") << QDateTime(QDate(2026, 12, 31), QTime(20, 0), QTimeZone::utc())
                                << QDateTime(QDate(2027, 1, 1), QTime(5, 0));
}

void RequestsTest::travelDatesAreJapansDates()
{
    QFETCH(QDateTime, moment);
    QFETCH(QDateTime, inJapan);
    const QDateTime clock = japanWallClock(moment);
    QCOMPARE(clock.date(), inJapan.date());
    QCOMPARE(clock.time(), inJapan.time());
    // The result is a local date-time, so date() and time() read Japan's wall clock whatever the
    // machine's zone.
    QCOMPARE(clock.timeSpec(), Qt::LocalTime);
    // The panel starts on Japan's day.
    QCOMPARE(initialCheckIn(clock, false).date(), inJapan.date());
}

void RequestsTest::positionText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<int>("pagesPerSearch");
    QTest::addColumn<QString>("expected");
    QTest::newRow("second page of a capped search")
        << 15438 << 31 << 60 << 100 << 2 << 1 << u"15,438件中 31～60件 (2/100ページ)"_s;
    QTest::newRow("two service pages per result page")
        << 15438 << 61 << 120 << 100 << 2 << 2 << u"15,438件中 61～120件 (2/50ページ)"_s;
    // Without a page count, pages come from the hits at 30 a page, so 45 hits give 2.
    QTest::newRow("pages from the hits") << 45 << 1 << 30 << 0 << 1 << 1 << u"45件中 1～30件 (1/2ページ)"_s;
    // 4 service pages at 2 per screen page give 2.
    QTest::newRow("odd page count") << 95 << 1 << 60 << 4 << 1 << 2 << u"95件中 1～60件 (1/2ページ)"_s;
    // No hits shows only 0件, while a count with no page read shows nothing.
    QTest::newRow("nothing found") << 0 << -1 << -1 << 0 << 1 << 1 << u"0件"_s;
    QTest::newRow("no page read") << 12 << -1 << -1 << 0 << 1 << 1 << QString();
}

void RequestsTest::positionText()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pageCount);
    QFETCH(int, currentPage);
    QFETCH(int, pagesPerSearch);
    QFETCH(QString, expected);
    const WebService::ResultRange range { count, first, last, pageCount };
    // The last argument is the hits per page, used when pageCount is 0.
    QCOMPARE(resultPositionText(range, currentPage, pagesPerSearch, 30), expected);
}

// QTEST_GUILESS_MAIN creates a core application without widgets before running the slots.
QTEST_GUILESS_MAIN(RequestsTest)
#include "requests_test.moc"
