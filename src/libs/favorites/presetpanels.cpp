/*
 * Turns the values of a search panel into a saved search and back, and turns a saved search into a
 * web-service query. Market-specific functions do each job, and presetFromPanel, applyPreset and
 * presetSearch pick one by market. Travel and TravelVacancy both count as Travel; Ichiba, NoPanel
 * and any other kind fall to Ichiba. Settings without a field of their own are kept as "key=value"
 * items joined by commas in conditions and subConditions, and read back through Util::getKeyValue.
 * A price of NoBound means no bound, and priceListText shows it as "\0" or "∞".
 */
#include "presetpanels.h"

#include "catalogue/nodekey.h"
#include "favorites/treeimages.h"
#include "search/requests.h"
#include "util/text.h"
#include "webservice/client.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace Tomo::Favorites {

namespace WS = WebService;
namespace Flag = WebService::SearchFlag;
using Catalogue::Market;
using Search::PanelValues;
using Util::Currency;

namespace {

// Separator of the items in the conditions and subConditions lists, used both when joining and
// when looking a key up.
const QString Comma = QStringLiteral(",");
// The amount for "no bound". storedAmount yields it for an item that is not a number, and
// priceListText turns it into the list's open-end text.
constexpr Currency NoBound = Currency::fromYen(-1);
// The Travel flags every Travel preset carries: the per-area count display and PC answers.
constexpr quint32 TravelPresetFlags = 8208;

// The market a genre-tree key belongs to; nothing for no key or a key of no market.
std::optional<Market> marketOfKey(const QString &key)
{
    // A key that does not parse gives nothing, so the callers' comparisons with a market come out
    // unequal and the preset falls back to the market's root or the whole country.
    const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key);
    return node ? node->market() : std::nullopt;
}

// The genre text of a preset that holds a market's root; any market other than Books and Auction
// gets the Ichiba name.
QString marketName(Market market)
{
    switch (market) {
    case Market::Books:
        return QStringLiteral("楽天ブックス");
    case Market::Auction:
        return QStringLiteral("楽天オークション");
    default:
        return QStringLiteral("楽天市場");
    }
}

// The number a text starts with (after spaces), as the genre IDs are read: "001004" gives 1004; no digits give 0.
qint32 leadingNumber(const QString &text)
{
    // Surrounding spaces are dropped first, so " 12" gives 12.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    const bool negative = trimmed.startsWith(u'-');
    // A leading minus makes the result negative; "-" alone, or text with no digits, gives 0.
    if (negative) {
        end = 1;
    }
    qint64 value = 0;
    // Digits are read up to the first non-digit, so "12a3" gives 12. Each step is clamped to the
    // qint32 maximum, so a long run of digits gives 2147483647 rather than overflowing. "001004"
    // builds 0, 0, 1, 10, 100, 1004.
    for (; end < trimmed.size() && trimmed.at(end) >= u'0' && trimmed.at(end) <= u'9'; ++end) {
        value = std::min<qint64>(value * 10 + (trimmed.at(end).unicode() - u'0'), std::numeric_limits<qint32>::max());
    }
    return qint32(negative ? -value : value);
}

// A whole number stored in a list, or nothing.
std::optional<int> storedNumber(const QString &list, const QString &key)
{
    bool ok = false;
    // Text that is not a whole number gives nothing, so callers keep their own default or panel
    // value.
    const int value = Util::getKeyValue(list, key, Comma).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An amount stored in a list: a number, else no bound.
Currency storedAmount(const QString &list, const QString &key)
{
    // Text that Currency::fromString cannot read becomes NoBound instead of a zero amount.
    return Currency::fromString(Util::getKeyValue(list, key, Comma).trimmed()).value_or(NoBound);
}

QString caption(const QString &keyword, const QString &place)
{
    // A keyword "shoes" and place "Books" give "shoes[Books]"; an empty keyword gives just the
    // place.
    return keyword.isEmpty() ? place : keyword + u'[' + place + u']';
}

// The genre of a preset of the market: the selected node when it belongs to the market, else the market's root.
void fillGenre(SearchPreset &preset, Market market, const GenreTreeSelection &genre)
{
    // An empty optional never equals the market, so no selection, an unparsable key or another
    // market's node all store the market's root with genre number 0.
    if (marketOfKey(genre.key) != market) {
        preset.genreText = marketName(market);
        preset.genreNumber = 0;
    } else {
        preset.genreText = genre.text;
        // The stored number is the genre ID text read as a number; booksGenreText pads it back, so
        // "001004" returns as "001004".
        preset.genreNumber = leadingNumber(genre.genreId);
    }
}

QString joinItems(const QStringList &items)
{
    return items.join(Comma);
}

// ---- Filling ----

FilledPreset fromIchiba(const Search::IchibaPanelValues &v, const PresetContext &context)
{
    FilledPreset filled;
    SearchPreset &p = filled.preset;
    p.kind = Market::Ichiba;
    p.keyword = v.keyword;
    p.ngWord = v.ngKeyword;
    p.shopCode = v.shopCode;
    p.sort = v.sortText;
    p.minPrice = Search::priceFromText(v.minPriceText);
    p.maxPrice = Search::priceFromText(v.maxPriceText);
    // The carrier bit from the debug overrides joins the panel's flags; applyCarrier reads it back
    // into the overrides.
    p.flags = Search::ichibaFlags(v) | Search::carrierFlag(context.debug);
    p.conditions = Search::ichibaOptionText(v);
    QStringList sub;
    // The all-items entry means no area was chosen, so its item is left out; with neither item
    // chosen subConditions is empty.
    if (v.asurakuText != QStringView(Search::AllItemsEntry)) {
        sub.append(u"Asuraku=" + context.deliveryAreas.asurakuAreaCode(v.asurakuText));
    }
    if (v.overseasText != QStringView(Search::AllItemsEntry)) {
        sub.append(u"ShipOverseas=" + context.deliveryAreas.overseasAreaCode(v.overseasText));
    }
    p.subConditions = joinItems(sub);
    // The genre must be filled before the caption, which is built from genreText.
    fillGenre(p, Market::Ichiba, context.genre);
    p.caption = caption(p.keyword, p.genreText);
    // The icon is worked out from the finished preset, since presetIcon reads its kind.
    filled.icon = presetIcon(p);
    return filled;
}

FilledPreset fromBooks(const Search::BooksPanelValues &v, const PresetContext &context)
{
    FilledPreset filled;
    SearchPreset &p = filled.preset;
    p.kind = Market::Books;
    p.keyword = v.keyword;
    fillGenre(p, Market::Books, context.genre);
    // A category is taken only from a Books node; any other selection searches category 0.
    const bool ownGenre = marketOfKey(context.genre.key) == Market::Books;
    const int category = ownGenre ? Search::booksCategoryOf(context.genre.genreId) : 0;
    p.sort = v.sortText;
    p.flags = Search::booksFlags(v, category) | Search::carrierFlag(context.debug);
    // presetIcon and toBooks both read the category back from this "Market=n" item.
    p.conditions = u"Market=" + QString::number(category);

    const auto &added = v.addedTexts;
    std::array<QString, 4> keys;
    // Maps the panel's added texts to KeyB..KeyE by category, and toBooks reverses this mapping,
    // so the two must change together. For category 1: KeyB=added[0], KeyC=added[1], KeyD=book
    // size index, KeyE=added[3].
    switch (category) {
    case 0:
        keys = { v.ngKeyword, added[3], {}, {} };
        break;
    case 1:
        keys = { added[0], added[1], QString::number(v.bookSizeIndex), added[3] };
        break;
    case 2:
    case 3:
    case 5:
        keys = { added[0], added[1], added[3], {} };
        break;
    case 4:
    case 6:
        keys = { added[0], added[1], added[2], added[3] };
        break;
    case 7:
        keys = { added[1], added[3], {}, {} };
        break;
    default:
        break;
    }
    // An availability outside 1..6 is stored as 0; toBooks accepts 0..6 back.
    const int availability = v.availabilityIndex >= 1 && v.availabilityIndex <= 6 ? v.availabilityIndex : 0;
    // All five items are always written, even empty, so category 7 with added[1]="x" and
    // added[3]="" gives "KeyB=x,KeyC=,KeyD=,KeyE=,Availability=0".
    p.subConditions = joinItems({ u"KeyB=" + keys[0], u"KeyC=" + keys[1], u"KeyD=" + keys[2], u"KeyE=" + keys[3],
        u"Availability=" + QString::number(availability) });
    p.caption = caption(p.keyword, p.genreText);
    filled.icon = presetIcon(p);
    return filled;
}

FilledPreset fromAuction(const Search::AuctionPanelValues &v, const PresetContext &context)
{
    FilledPreset filled;
    SearchPreset &p = filled.preset;
    p.kind = Market::Auction;
    p.keyword = v.keyword;
    p.ngWord = v.ngKeyword;
    p.sort = v.sortText;
    p.minPrice = Search::priceFromText(v.minPriceText);
    p.maxPrice = Search::priceFromText(v.maxPriceText);
    p.flags = Search::auctionFlags(v);
    // Both buy-it-now bounds are stored as the text of their amounts; toAuction and presetSearch
    // read them back with storedAmount.
    QStringList items { u"BlowPriceMin=" + Search::priceFromText(v.minBuyItNowPriceText).toString(),
        u"BlowPriceMax=" + Search::priceFromText(v.maxBuyItNowPriceText).toString() };
    const QString options = Search::auctionOptionText(v);
    // Appending only non-empty options keeps the list free of an empty trailing item.
    if (!options.isEmpty()) {
        items.append(options);
    }
    p.conditions = joinItems(items);
    fillGenre(p, Market::Auction, context.genre);
    p.caption = caption(p.keyword, p.genreText);
    filled.icon = presetIcon(p);
    return filled;
}

FilledPreset fromTravel(const Search::TravelPanelValues &v, const PresetContext &context)
{
    FilledPreset filled;
    SearchPreset &p = filled.preset;
    p.kind = Market::Travel;
    // Travel presets start from the fixed flags above rather than from panel check boxes.
    p.flags = TravelPresetFlags;
    p.keyword = v.keyword;
    p.checkIn = v.checkIn;
    p.checkOut = v.checkOut;

    // The area classes of the selected area node; a node of another market, or none, stands for the whole country.
    int deepest = -1;
    // Area slots are copied only for a Travel node; deepest ends as the last slot holding a name
    // or code, even if an earlier slot is empty.
    if (marketOfKey(context.genre.key) == Market::Travel) {
        for (int slot = 0; slot < 4; ++slot) {
            p.areaName[size_t(slot)] = v.area.names[size_t(slot)];
            p.areaCode[size_t(slot)] = v.area.codes[size_t(slot)];
            if (!p.areaName[size_t(slot)].isEmpty() || !p.areaCode[size_t(slot)].isEmpty()) {
                deepest = slot;
            }
        }
    }
    // Without an area, every slot is cleared and slot 0 names the whole country, which
    // presetSearch then sends as a keyword hotel search.
    if (deepest < 0) {
        p.areaName = {};
        p.areaCode = {};
        p.areaName[0] = QStringLiteral("日本");
        p.areaCode[0] = QStringLiteral("japan");
        deepest = 0;
    }
    p.caption = caption(p.keyword, p.areaName[size_t(deepest)]);
    // A lowest-level area code makes this a vacancy preset: the caption gains the check-in day and
    // the icon is the vacant one. A check-in of 5 March gives "keyword[area]/3月5日～".
    const bool vacancy = Search::isLowestAreaCode(p.areaCode[size_t(deepest)], context.areaTable);
    if (vacancy) {
        const QDate day = p.checkIn.date();
        p.caption += u'/' + QString::number(day.month()) + u'月' + QString::number(day.day()) + u"日～";
    }
    // A negative index (no choice) is stored as "20"; toTravel ignores it and presetSearch maps it
    // to sort index 0.
    p.sort = QString::number(v.sortIndex >= 0 ? v.sortIndex : 20);
    p.minPrice = Search::priceFromText(v.minPriceText);
    p.maxPrice = Search::priceFromText(v.maxPriceText);
    p.rooms = qint16(v.rooms);
    for (size_t i = 0; i < p.members.size(); ++i) {
        p.members[i] = qint16(v.members[i]);
    }
    // Exactly one of the two field bits is set; toTravel treats a word with neither as checked.
    quint32 facilities = v.facilityNameOnly ? TravelFieldChecked : TravelFieldUnchecked;
    const std::pair<bool, FacilityBit> boxes[] = { { v.nonSmoking, NonSmokingRoom }, { v.internet, Internet },
        { v.largeBath, LargeBath }, { v.hotSpring, HotSpring }, { v.breakfast, Breakfast }, { v.dinner, Dinner } };
    for (const auto &[checked, bit] : boxes) {
        if (checked) {
            facilities |= bit;
        }
    }
    p.facilities = facilities;
    filled.icon = presetIcon(p, vacancy);
    return filled;
}

// ---- Applying ----

// A check box whose unchecked state has its own bit: checked unless that bit is set.
bool checkedUnless(quint32 flags, quint32 uncheckedBit)
{
    // For example, with Flag::AndSearch set, anyWord reads as unchecked; with it clear, as
    // checked.
    return (flags & uncheckedBit) == 0;
}

// The option of a group whose bits are set, the last one winning as when each option is set in turn; `none` when
// no bit is set.
int optionFromBits(quint32 flags, std::initializer_list<quint32> bits, int none)
{
    // With bits {A, B, C} and flags holding B and C, the result is 2; with none of them, `none`.
    int chosen = none;
    int index = 0;
    for (quint32 bit : bits) {
        if (flags & bit) {
            chosen = index;
        }
        ++index;
    }
    return chosen;
}

void setSort(QString &sortText, const QString &stored, const QStringList &entries)
{
    // A stored text that is not one of the list's entries leaves the panel's current choice.
    if (entries.contains(stored)) {
        sortText = stored;
    }
}

// Only the mobile bit is read; mobile is off for any preset without it.
void applyCarrier(quint32 flags, Search::DebugOverrides &debug)
{
    // Neither bit leaves both options unselected, which searches as PC.
    debug.mobile = (flags & Flag::CarrierMobile) != 0;
}

bool flagIsOne(const QString &list, const QString &key)
{
    // Only the exact text "1" counts as on; " 1", "true" or a missing item count as off.
    return Util::getKeyValue(list, key, Comma) == u"1";
}

void toIchiba(
    const SearchPreset &p, Search::IchibaPanelValues &v, Search::DebugOverrides &debug, const WS::DeliveryAreas &areas)
{
    v.keyword = p.keyword;
    v.ngKeyword = p.ngWord;
    v.shopCode = p.shopCode;
    v.anyWord = checkedUnless(p.flags, Flag::AndSearch);
    setSort(v.sortText, p.sort, ichibaSortEntries());
    v.minPriceText = priceListText(p.minPrice, false);
    v.maxPriceText = priceListText(p.maxPrice, true);

    const QString allItems = QString::fromUtf16(Search::AllItemsEntry);
    v.asurakuText = allItems;
    // The Asuraku code is looked up among the area codes as a 16-bit number, and its name is taken
    // at the same index; an empty name shows "-".
    if (const std::optional<int> code = storedNumber(p.subConditions, QStringLiteral("Asuraku"))) {
        const qsizetype at = areas.asurakuAreaCodes().indexOf(qint16(*code));
        // The range check keeps a number outside qint16 from wrapping onto a real code: 65537
        // would otherwise match code 1.
        if (at >= 0 && at < areas.asurakuAreaNames().size() && *code == qint16(*code)) {
            const QString name = areas.asurakuAreaNames().at(at);
            v.asurakuText = name.isEmpty() ? QStringLiteral("-") : name;
        }
    }
    v.overseasText = allItems;
    // The overseas code is matched as text; an unknown code keeps the all-items entry.
    const QString overseas = Util::getKeyValue(p.subConditions, QStringLiteral("ShipOverseas"), Comma);
    if (!overseas.isEmpty()) {
        const qsizetype at = areas.overseasAreaCodes().indexOf(overseas);
        if (at >= 0 && at < areas.overseasAreaNames().size()) {
            const QString name = areas.overseasAreaNames().at(at);
            v.overseasText = name.isEmpty() ? QStringLiteral("-") : name;
        }
    }

    v.availableOnly = checkedUnless(p.flags, Flag::Availability0);
    v.nameOnly = checkedUnless(p.flags, Flag::Field0);
    v.imageOnly = checkedUnless(p.flags, Flag::ImageAny);
    v.purchaseType
        = optionFromBits(p.flags, { Flag::PurchaseAny, Flag::PurchaseRegular, Flag::PurchaseDistribution }, 0);
    applyCarrier(p.flags, debug);
    v.pointRateOnly = flagIsOne(p.conditions, QStringLiteral("pointRateFlag"));
    // The rate text is read only when the rate flag is on, otherwise the panel keeps its own.
    if (v.pointRateOnly) {
        v.pointRateText = Util::getKeyValue(p.conditions, QStringLiteral("pointRate"), Comma);
    }
    v.postageFreeOnly = flagIsOne(p.conditions, QStringLiteral("postageFlag"));
    v.creditCardOnly = flagIsOne(p.conditions, QStringLiteral("creditCardFlag"));
}

void toBooks(const SearchPreset &p, Search::BooksPanelValues &v, Search::DebugOverrides &debug)
{
    // A missing, non-numeric or out-of-range category falls back to 0, as presetIcon does.
    const int category = storedNumber(p.conditions, QStringLiteral("Market")).value_or(0);
    v.category = category >= 0 && category < TreeImage::BooksCategories ? category : 0;
    v.keyword = p.keyword;
    auto stored
        = [&p](const char16_t *key) { return Util::getKeyValue(p.subConditions, QString::fromUtf16(key), Comma); };
    const QString b = stored(u"KeyB");
    const QString c = stored(u"KeyC");
    const QString d = stored(u"KeyD");
    const QString e = stored(u"KeyE");
    auto &added = v.addedTexts;
    // The reverse of the mapping in fromBooks; KeyD of category 1 is the book size index and is
    // checked against its list.
    switch (v.category) {
    case 0:
        v.ngKeyword = b;
        added[3] = c;
        break;
    case 1: {
        added[0] = b;
        added[1] = c;
        bool ok = false;
        const int size = d.trimmed().toInt(&ok);
        if (ok && size >= 0 && size <= 10) { // the book size list has eleven entries
            v.bookSizeIndex = size;
        }
        added[3] = e;
        break;
    }
    case 2:
    case 3:
    case 5:
        added[0] = b;
        added[1] = c;
        added[3] = d;
        break;
    case 4:
    case 6:
        added[0] = b;
        added[1] = c;
        added[2] = d;
        added[3] = e;
        break;
    case 7:
        added[1] = b;
        added[3] = c;
        break;
    default:
        break;
    }
    v.anyWord = checkedUnless(p.flags, Flag::AndSearch);
    setSort(v.sortText, p.sort, booksSortEntries());
    const std::optional<int> availability = storedNumber(p.subConditions, QStringLiteral("Availability"));
    // An availability outside 0..6 keeps the panel's current value.
    if (availability && *availability >= 0 && *availability <= 6) {
        v.availabilityIndex = *availability;
    }
    v.previewOnly = (p.flags & Flag::Preview) != 0;
    v.limitedOnly = (p.flags & Flag::Limited) != 0;
    v.includeUnavailable = (p.flags & Flag::OutOfStock) != 0;
    v.nameOnly = checkedUnless(p.flags, Flag::Field0);
    applyCarrier(p.flags, debug);
}

void toAuction(const SearchPreset &p, Search::AuctionPanelValues &v, Search::DebugOverrides &debug)
{
    v.keyword = p.keyword;
    v.ngKeyword = p.ngWord;
    v.anyWord = checkedUnless(p.flags, Flag::AndSearch);
    setSort(v.sortText, p.sort, auctionSortEntries());
    v.minPriceText = priceListText(p.minPrice, false);
    v.maxPriceText = priceListText(p.maxPrice, true);
    v.minBuyItNowPriceText = priceListText(storedAmount(p.conditions, QStringLiteral("BlowPriceMin")), false);
    v.maxBuyItNowPriceText = priceListText(storedAmount(p.conditions, QStringLiteral("BlowPriceMax")), true);
    v.buyItNowOnly = checkedUnless(p.flags, 0x4000u);
    v.nameOnly = checkedUnless(p.flags, Flag::Field0);
    v.imageOnly = checkedUnless(p.flags, Flag::ImageAny);
    v.itemTypes
        = { (p.flags & Flag::ItemType1) != 0, (p.flags & Flag::ItemType2) != 0, (p.flags & Flag::ItemType3) != 0 };
    v.conditionOption = optionFromBits(p.flags, { 0x100000u, Flag::NewFlag1, Flag::NewFlag2 }, 0);
    applyCarrier(p.flags, debug);
    v.oneYenStartOnly = flagIsOne(p.conditions, QStringLiteral("y1startFlag"));
    v.anonymousOnly = flagIsOne(p.conditions, QStringLiteral("anonymityFlag"));
    v.postageFreeOnly = flagIsOne(p.conditions, QStringLiteral("postageFlag"));
    v.excludeClosed = flagIsOne(p.conditions, QStringLiteral("closedFlag"));
    const QString bid = Util::getKeyValue(p.conditions, QStringLiteral("bidStatus"), Comma);
    // Only "1" or "2" select a bid option; anything else, including a missing item, selects 0.
    v.bidOption = bid == u"1" ? 1 : bid == u"2" ? 2 : 0;
}

void toTravel(const SearchPreset &p, Search::TravelPanelValues &v)
{
    v.keyword = p.keyword;
    v.checkIn = p.checkIn;
    v.checkOut = p.checkOut;
    bool ok = false;
    const int sort = p.sort.trimmed().toInt(&ok);
    if (ok && sort >= 0 && sort <= 2) { // the sort list has three entries; "20" (none chosen) keeps the choice
        v.sortIndex = sort;
    }
    v.minPriceText = priceListText(p.minPrice, false);
    v.maxPriceText = priceListText(p.maxPrice, true);
    v.rooms = p.rooms;
    for (size_t i = 0; i < v.members.size(); ++i) {
        v.members[i] = p.members[i];
    }
    v.nonSmoking = (p.facilities & NonSmokingRoom) != 0;
    v.internet = (p.facilities & Internet) != 0;
    v.largeBath = (p.facilities & LargeBath) != 0;
    v.hotSpring = (p.facilities & HotSpring) != 0;
    v.breakfast = (p.facilities & Breakfast) != 0;
    v.dinner = (p.facilities & Dinner) != 0;
    // The name-only box is checked unless the Unchecked bit is set, so a preset holding neither
    // field bit checks it.
    v.facilityNameOnly = checkedUnless(p.facilities, TravelFieldUnchecked);
}

} // namespace

// setSort accepts a stored sort text only when it matches one of these entries exactly.
QStringList ichibaSortEntries()
{
    return { u"アフィリエイト料率が低い順"_s, u"アフィリエイト料率が高い順"_s, u"レビュー件数が少ない順"_s,
        u"レビュー件数が多い順"_s, u"レビュー平均が低い順"_s, u"レビュー平均が高い順"_s, u"価格が安い順"_s,
        u"価格が高い順"_s, u"商品更新日時が古い順"_s, u"商品更新日時が新しい順"_s, u"楽天標準"_s };
}

QStringList booksSortEntries()
{
    return { u"標準"_s, u"売れている順"_s, u"発売日(新しい順)"_s, u"発売日(古い順)"_s, u"価格が安い順"_s,
        u"価格が高い順"_s, u"レビューの件数が多い順"_s, u"レビューの評価が高い順"_s };
}

QStringList auctionSortEntries()
{
    return { u"残り時間が短い順"_s, u"残り時間が長い順"_s, u"現在価格が安い順"_s, u"現在価格が高い順"_s,
        u"入札件数が少ない順"_s, u"入札件数が多い順"_s, u"アフィリエイト料率が低い順"_s,
        u"アフィリエイト料率が高い順"_s };
}

// Travel and TravelVacancy panels both make a Travel preset; Ichiba, NoPanel and any other value
// make an Ichiba one.
FilledPreset presetFromPanel(Market panel, const PanelValues &values, const PresetContext &context)
{
    switch (panel) {
    case Market::Books:
        return fromBooks(values.books, context);
    case Market::Auction:
        return fromAuction(values.auction, context);
    case Market::Travel:
    case Market::TravelVacancy:
        return fromTravel(values.travel, context);
    case Market::Ichiba:
    case Market::NoPanel:
        break;
    }
    return fromIchiba(values.ichiba, context);
}

// Fills only the panel the preset belongs to and returns that panel; a Travel preset always
// returns Travel, never TravelVacancy.
Market applyPreset(const SearchPreset &preset, PanelValues &values, Search::DebugOverrides &debug,
    const WS::DeliveryAreas &deliveryAreas)
{
    switch (preset.kind) {
    case Market::Books:
        toBooks(preset, values.books, debug);
        return Market::Books;
    case Market::Auction:
        toAuction(preset, values.auction, debug);
        return Market::Auction;
    case Market::Travel:
    case Market::TravelVacancy:
        toTravel(preset, values.travel);
        return Market::Travel;
    case Market::Ichiba:
    case Market::NoPanel:
        break;
    }
    toIchiba(preset, values.ichiba, debug, deliveryAreas);
    return Market::Ichiba;
}

QString priceListText(Currency amount, bool upper)
{
    // NoBound reads as "∞" for an upper bound and "\0" for a lower one; any other amount is its
    // text after a backslash.
    if (amount == NoBound) {
        return upper ? QStringLiteral("∞") : QStringLiteral("\\0");
    }
    return u'\\' + amount.toString();
}

QString booksGenreText(qint32 genreNumber)
{
    // A negative number becomes 0. Numbers below 1000 are padded to three digits and others to at
    // least six: 5 gives "005", 1004 gives "001004", 1234567 gives "1234567".
    const qint32 number = std::max<qint32>(genreNumber, 0);
    return Util::padLeft(number, u'0', number < 1000 ? 3 : std::max<qsizetype>(6, QString::number(number).size()));
}

PresetSearch presetSearch(const SearchPreset &preset, const QList<WS::AreaRecord> &areaTable, int pagesPerSearch)
{
    PresetSearch run;
    run.pageFrom = 1;
    // A page count below 1 still searches one page.
    run.pageTo = std::max(1, pagesPerSearch);
    // Read once before the switch; only the Ichiba query uses it.
    const QString asuraku = Util::getKeyValue(preset.subConditions, QStringLiteral("Asuraku"), Comma);
    switch (preset.kind) {
    case Market::Books: {
        run.kind = PresetSearch::Books;
        WS::BooksSearchQuery &q = run.books;
        q.booksGenreId = booksGenreText(preset.genreNumber);
        // The Books category is derived from the padded genre text, not from the "Market=" item of
        // the conditions.
        q.kind = Search::booksCategoryOf(q.booksGenreId);
        q.text1 = preset.keyword;
        auto stored = [&preset](const char16_t *key) {
            return Util::getKeyValue(preset.subConditions, QString::fromUtf16(key), Comma);
        };
        q.text2 = stored(u"KeyB");
        q.text3 = stored(u"KeyC");
        q.text4 = stored(u"KeyD");
        q.text5 = stored(u"KeyE");
        q.hits = 30;
        q.sortIndex = WS::sortKeyIndex(preset.sort);
        q.availability = storedNumber(preset.subConditions, QStringLiteral("Availability")).value_or(0);
        q.flags = preset.flags;
        return run;
    }
    case Market::Auction: {
        run.kind = PresetSearch::Auction;
        WS::AuctionQuery &q = run.auction;
        q.keyword = preset.keyword;
        q.ngKeyword = preset.ngWord;
        q.auctionGenreId = std::max<qint32>(preset.genreNumber, 0);
        q.hits = 30;
        q.sortKey = WS::sortKey(WS::sortKeyIndex(preset.sort));
        q.minItemPrice = preset.minPrice;
        q.maxItemPrice = preset.maxPrice;
        q.minBlowPrice = storedAmount(preset.conditions, QStringLiteral("BlowPriceMin"));
        q.maxBlowPrice = storedAmount(preset.conditions, QStringLiteral("BlowPriceMax"));
        q.flags = preset.flags;
        q.optionText = preset.conditions;
        return run;
    }
    case Market::Travel:
    case Market::TravelVacancy: {
        QStringList codes;
        // Codes are taken up to the first empty slot, so a whole-country preset gives just
        // ["japan"].
        for (const QString &code : preset.areaCode) {
            if (code.isEmpty()) {
                break;
            }
            codes.append(code);
        }
        // A lowest-level last code makes a vacancy search, as fromTravel decided when the preset
        // was made; otherwise a keyword hotel search runs on the middle class code.
        if (!codes.isEmpty() && Search::isLowestAreaCode(codes.last(), areaTable)) {
            run.kind = PresetSearch::Vacancy;
            WS::VacantHotelQuery &q = run.vacancy;
            q.areaCodes = codes.join(u'/');
            q.checkinDate = preset.checkIn.date();
            q.checkoutDate = preset.checkOut.date();
            // The seven member counts go to the query in their array order: adults first, then the
            // two child classes and the four infant classes.
            q.adultNum = preset.members[0];
            q.upClassNum = preset.members[1];
            q.lowClassNum = preset.members[2];
            q.infantWithMBNum = preset.members[3];
            q.infantWithMNum = preset.members[4];
            q.infantWithBNum = preset.members[5];
            q.infantWithoutMBNum = preset.members[6];
            q.roomNum = preset.rooms;
            q.minCharge = preset.minPrice;
            q.maxCharge = preset.maxPrice;
            q.hits = 30;
            const QString sort = preset.sort.trimmed();
            // The Travel sort list index maps to the query's sort index: 0 gives 20, 1 gives 8, 2
            // gives 9, and "20" or anything else gives 0.
            q.sortIndex = sort == u"0" ? 20 : sort == u"1" ? 8 : sort == u"2" ? 9 : 0;
            q.flags = preset.flags;
            q.squeeze = preset.facilities;
            return run;
        }
        run.kind = PresetSearch::KeywordHotel;
        // The keyword hotel search always runs on a single page, whatever pagesPerSearch says.
        run.pageTo = 1;
        WS::KeywordHotelQuery &q = run.keywordHotel;
        q.keyword = preset.keyword;
        // Only the middle class code is sent, so a whole-country preset sends an empty code.
        q.middleClassCode = preset.areaCode[1];
        q.hits = 30;
        // Travel presets carry the per-area count display bit; with it the answer would hold counts instead of
        // hotels, so the hotel search leaves it out.
        q.flags = preset.flags & ~quint32(Flag::SumDisplay);
        q.fieldFlags = preset.facilities;
        return run;
    }
    default: {
        run.kind = PresetSearch::Ichiba;
        WS::IchibaSearchQuery &q = run.ichiba;
        q.keyword = preset.keyword;
        q.ngKeyword = preset.ngWord;
        q.shopCode = preset.shopCode;
        q.genreId = std::max<qint32>(preset.genreNumber, 0);
        q.hits = 30;
        q.sortIndex = WS::sortKeyIndex(preset.sort);
        q.minPrice = preset.minPrice;
        q.maxPrice = preset.maxPrice;
        q.asurakuArea = asuraku;
        q.shipOverseasArea = Util::getKeyValue(preset.subConditions, QStringLiteral("ShipOverseas"), Comma);
        q.flags = preset.flags;
        q.optionText = preset.conditions;
        return run;
    }
    }
}

} // namespace Tomo::Favorites
