/*
 * Turns the values read from the search panels into Web Service queries, decides whether a search
 * may run, and formats the paging and position texts of the result list. Panel values pass through
 * small helpers into one query builder per market: price parsing, genre resolution, flag and
 * option-text builders, and ISBN normalization. Every builder takes its hit count and carrier bit
 * from the debug overrides. The Travel searches get their area codes by walking the genre tree
 * upward through a ParentLookup callback and reading the area table rows that area node keys name.
 * No state is kept between calls.
 */
#include "search/requests.h"

#include "search/resultlist.h"
#include "util/text.h"
#include "webservice/client.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace Tomo::Search {

namespace WS = WebService;
namespace Flag = WebService::SearchFlag;
using Catalogue::Market;
using Catalogue::NodeKey;

namespace {

// Caps both the ancestor count nodeLevel returns and the number of lookups it makes, so a lookup
// that cycles yields 64 instead of hanging.
constexpr qsizetype MaxTreeDepth = 64; // guards the walk against a parent lookup that loops

// The code of the area an area node key names; empty for any other key and for a row past the table.
QString areaCodeOfKey(QStringView key, const QList<WS::AreaRecord> &areaTable)
{
    const std::optional<qsizetype> row = areaRowOfKey(key);
    // The bound check keeps at() from reading past the table's end.
    return row && *row < areaTable.size() ? areaTable.at(*row).code : QString();
}

} // namespace

QString tooManyGuestsMessage(int excess)
{
    // The excess is shown as a plain number; validationMessage passes guests - 99, so 103 guests
    // give 4.
    return u"人数の合計は１００人未満にしてください。 あと、 " + QString::number(excess) + u" 人減らしてください。";
}

Util::Currency priceFromText(QStringView text)
{
    // -1 yen stands for no bound; priceRangeMessage ignores any bound whose raw value is negative.
    constexpr Util::Currency noBound = Util::Currency::fromYen(-1);
    QString digits = text.trimmed().toString();
    // Only one leading sign is stripped: a backslash, YenSign or U+FFE5. So "¥¥5" keeps its second
    // sign and falls to no bound at the next check.
    if (digits.startsWith(u'\\') || digits.startsWith(YenSign) || digits.startsWith(u'\uFFE5')) {
        digits.remove(0, 1);
    }
    // Every comma goes, wherever it stands, so "1,2,3" reads as 123.
    digits.remove(u',');
    if (digits.isEmpty() || !(digits.front().isDigit() || digits.front() == u'.')) {
        return noBound; // no sign: a price is never negative
    }
    // If Currency::fromString gives no value for the remaining text, the result is again no bound.
    return Util::Currency::fromString(digits).value_or(noBound);
}

QString normalizedIsbnOrJan(QStringView text)
{
    QString code;
    // The output is never longer than the input, since characters are only dropped.
    code.reserve(text.size());
    // Each separator listed below is dropped; every other character, digit or not, is kept.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'-':
        case 0x2010: // hyphen
        case 0x2011: // non-breaking hyphen
        case 0x2012: // figure dash
        case 0x2013: // en dash
        case 0x2014: // em dash
        case 0x2212: // minus sign
        case 0x3000: // ideographic space
        case 0xFF0D: // full-width hyphen-minus
            break;
        default:
            code += c;
        }
    }
    // Only a 10-character result can be an ISBN-10. Any other length, including a 13-digit JAN or
    // empty text, goes back with only its separators removed.
    if (code.size() != 10) {
        return code;
    }
    // ISBN-10: the digits weighted 10 down to 1 (the check character "X" is 10) add up to a multiple of 11.
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = code[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c.unicode() - u'0';
        } else if (i == 9 && (c == u'X' || c == u'x')) {
            digit = 10;
        }
        if (digit < 0) {
            return code;
        }
        // Example: "0306406152" sums 0+27+0+42+24+0+24+3+10+2 = 132 = 11 × 12, so it is an ISBN.
        sum += digit * (10 - i);
    }
    if (sum % 11 != 0) {
        return code;
    }
    // EAN-13: the first twelve digits weighted 1, 3, 1, 3, ...; the check digit fills the sum up to a
    // multiple of 10.
    QString ean = u"978"_s + code.left(9);
    int eanSum = 0;
    for (int i = 0; i < 12; ++i) {
        // All twelve characters are digits here: "978" and the nine positions that passed the
        // digit check.
        eanSum += (ean[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    // Example: "978030640615" sums 93, so the check digit is (10 - 3) % 10 = 7, giving
    // "9780306406157". The outer % 10 turns a remainder of 0 into digit 0 instead of 10.
    ean += QChar(u'0' + (10 - eanSum % 10) % 10);
    return ean;
}

PageSpan pageSpan(int currentPage, int pagesPerSearch)
{
    // Example: result page 3 with 2 pages per search fetches service pages 5 and 6.
    const int first = (currentPage - 1) * pagesPerSearch + 1;
    return { first, first + pagesPerSearch - 1 };
}

int nextPage(int currentPage)
{
    // No upper limit is applied here.
    return currentPage + 1;
}

int previousPage(int currentPage)
{
    // Never goes below page 1, so back on page 1 stays on page 1.
    return Util::maxOf(1, currentPage - 1);
}

qint16 hitsCount(const DebugOverrides &debug)
{
    // The debug text counts only in the Premium build; otherwise the default applies.
    if (debug.premium && !debug.hitsText.isEmpty()) {
        // Zero, negative, non-numeric or too-large texts fall back to 30 rather than being clamped
        // into range.
        if (const auto number = WS::toInteger(debug.hitsText); number && *number > 0 && *number <= 32767) {
            return qint16(*number);
        }
    }
    return 30;
}

quint32 carrierFlag(const DebugOverrides &debug)
{
    return debug.mobile ? Flag::CarrierMobile : Flag::CarrierPc;
}

int travelSortCode(int sortIndex)
{
    switch (sortIndex) {
    case 1:
        return 8;
    case 2:
        return 9;
    default:
        return 20;
    }
}

qint32 genreIdFor(const GenreSource &source, const DebugOverrides &debug)
{
    // On the genre tab the tree selection wins and the debug text is ignored. With no selection,
    // or a GenreId text that is not a number, the genre is 0.
    if (source.genreTab) {
        if (!source.selectedGenre) {
            return 0;
        }
        return qint32(WS::toInteger(*source.selectedGenre).value_or(0));
    }
    // Favorites tab: a non-empty debug genre text overrides the preset, and text without a number
    // gives 0.
    if (!debug.genreIdText.isEmpty()) {
        return qint32(WS::toInteger(debug.genreIdText).value_or(0));
    }
    return source.presetGenre;
}

int booksCategoryOf(QStringView booksGenreId)
{
    // Example: "001004" gives 1. A text shorter than three characters is read whole, and one
    // WS::toInteger finds no number in gives 0.
    return int(WS::toInteger(booksGenreId.left(3)).value_or(0));
}

BooksGenre booksGenreFor(const GenreSource &source, const DebugOverrides &debug)
{
    if (source.genreTab) {
        if (!source.selectedGenre) {
            // No selected genre on the tab sends genre "0" in category 0.
            return { u"0"_s, 0 };
        }
        // The selected text goes out as it is, leading zeros kept, and also yields the category.
        return { *source.selectedGenre, booksCategoryOf(*source.selectedGenre) };
    }
    if (!debug.genreIdText.isEmpty()) {
        // The debug override is renumbered, which drops any leading zeros; the category is 0.
        return { QString::number(WS::toInteger(debug.genreIdText).value_or(0)), 0 };
    }
    // A preset keeps the Books genre as a number; the leading zeros of its levels come back here.
    QString text = QString(u"00000" + QString::number(source.presetGenre)).right(6);
    // A zero first level leaves only the last three characters: "000005" becomes "005".
    if (text.startsWith(u"000")) {
        text = text.right(3);
    }
    // Unlike the genre tab, the favorites path always reports category 0.
    return { text, 0 };
}

quint32 ichibaFlags(const IchibaPanelValues &values)
{
    quint32 flags = 0;
    // Each of these options sets one bit of a pair, so each group is present whether the box is
    // ticked or not.
    flags |= values.anyWord ? Flag::OrSearch : Flag::AndSearch;
    flags |= values.nameOnly ? Flag::FieldDefault : Flag::Field0;
    flags |= values.availableOnly ? Flag::AvailableOnly : Flag::Availability0;
    flags |= values.imageOnly ? Flag::ImageOnly : Flag::ImageAny;
    // Purchase types 1 and 2 pick their own bits; 0 and any other value send PurchaseAny.
    switch (values.purchaseType) {
    case 1:
        flags |= Flag::PurchaseRegular;
        break;
    case 2:
        flags |= Flag::PurchaseDistribution;
        break;
    default:
        flags |= Flag::PurchaseAny;
        break;
    }
    return flags;
}

QString ichibaOptionText(const IchibaPanelValues &values)
{
    QStringList items;
    if (values.pointRateOnly) {
        // The point rate goes out trimmed, as typed, after its flag item.
        items << u"pointRateFlag=1"_s << u"pointRate=" + values.pointRateText.trimmed();
    }
    if (values.postageFreeOnly) {
        items << u"postageFlag=1"_s;
    }
    if (values.creditCardOnly) {
        items << u"creditCardFlag=1"_s;
    }
    // Items are joined by commas in a fixed order; nothing ticked gives the empty text.
    return items.join(u',');
}

WS::IchibaSearchQuery ichibaQuery(
    const IchibaPanelValues &values, const WS::DeliveryAreas &areas, qint32 genreId, const DebugOverrides &debug)
{
    WS::IchibaSearchQuery query;
    query.keyword = values.keyword;
    query.ngKeyword = values.ngKeyword;
    query.shopCode = values.shopCode;
    query.genreId = genreId;
    query.hits = hitsCount(debug);
    query.sortIndex = WS::sortKeyIndex(values.sortText);
    query.minPrice = priceFromText(values.minPriceText);
    query.maxPrice = priceFromText(values.maxPriceText);
    // The all-items entry sets no area, leaving the query field at its default; any other entry is
    // looked up in the delivery areas.
    if (values.asurakuText != QStringView(AllItemsEntry)) {
        query.asurakuArea = areas.asurakuAreaCode(values.asurakuText);
    }
    if (values.overseasText != QStringView(AllItemsEntry)) {
        query.shipOverseasArea = areas.overseasAreaCode(values.overseasText);
    }
    // The carrier bit is added here, since ichibaFlags leaves it out.
    query.flags = ichibaFlags(values) | carrierFlag(debug);
    query.optionText = ichibaOptionText(values);
    return query;
}

quint32 booksFlags(const BooksPanelValues &values, int category)
{
    quint32 flags = 0;
    // The preview box counts only in categories 0, 1 and 7; elsewhere it is ignored.
    if (values.previewOnly && (category == 0 || category == 1 || category == 7)) {
        flags |= Flag::Preview;
    }
    flags |= values.anyWord ? Flag::OrSearch : Flag::AndSearch;
    // Limited and OutOfStock are single bits with no counterpart when the box is off.
    if (values.limitedOnly) {
        flags |= Flag::Limited;
    }
    flags |= values.nameOnly ? Flag::FieldDefault : Flag::Field0;
    if (values.includeUnavailable) {
        flags |= Flag::OutOfStock;
    }
    return flags;
}

WS::BooksSearchQuery booksQuery(const BooksPanelValues &values, const BooksGenre &genre, const DebugOverrides &debug)
{
    WS::BooksSearchQuery query;
    query.kind = genre.category;
    query.text1 = values.keyword;
    // The last added box holds the ISBN or JAN in every category.
    std::array<QString, 4> added = values.addedTexts;
    added[3] = normalizedIsbnOrJan(added[3]);
    // The size list position goes out as its index text, and only category 1 sends it.
    const QString size = QString::number(values.bookSizeIndex);
    // The category decides which boxes fill which text fields; fields a category does not use keep
    // their defaults. Box 2 goes only with categories 4 and 6, and the NG keyword only with
    // category 0.
    switch (genre.category) {
    case 0:
        query.text2 = values.ngKeyword;
        query.text3 = added[3];
        break;
    case 1:
        query.text2 = added[0];
        query.text3 = added[1];
        query.text4 = size;
        query.text5 = added[3];
        break;
    case 2:
    case 3:
        query.text2 = added[0];
        query.text3 = added[1];
        query.text4 = added[3];
        break;
    case 4:
    case 6:
        query.text2 = added[0];
        query.text3 = added[1];
        query.text4 = added[2];
        query.text5 = added[3];
        break;
    case 5:
        query.text2 = added[0];
        query.text3 = added[1];
        query.text4 = added[3];
        break;
    case 7:
        query.text2 = added[1];
        query.text3 = added[3];
        break;
    // An unknown category sends the keyword alone, besides the common fields set below.
    default:
        break;
    }
    query.booksGenreId = genre.genreId;
    query.hits = hitsCount(debug);
    query.availability = values.availabilityIndex;
    query.sortIndex = WS::sortKeyIndex(values.sortText);
    query.flags = booksFlags(values, genre.category) | carrierFlag(debug);
    return query;
}

quint32 auctionFlags(const AuctionPanelValues &values)
{
    quint32 flags = 0;
    flags |= values.anyWord ? Flag::OrSearch : Flag::AndSearch;
    if (values.itemTypes[0]) {
        flags |= Flag::ItemType1;
    }
    if (values.itemTypes[1]) {
        flags |= Flag::ItemType2;
    }
    if (values.itemTypes[2]) {
        flags |= Flag::ItemType3;
    }
    flags |= values.nameOnly ? Flag::FieldDefault : Flag::Field0;
    flags |= values.buyItNowOnly ? Flag::BuyItNow : 0x4000u;
    flags |= values.imageOnly ? Flag::ImageOnly : Flag::ImageAny;
    static constexpr quint32 conditionBits[] = { 0x100000u, 0x200000u, 0x400000u };
    // An out-of-range condition option uses the first bit, so exactly one condition bit is always
    // set.
    flags |= conditionBits[values.conditionOption >= 0 && values.conditionOption <= 2 ? values.conditionOption : 0];
    return flags;
}

QString auctionOptionText(const AuctionPanelValues &values)
{
    QStringList items;
    if (values.oneYenStartOnly) {
        items << u"y1startFlag=1"_s;
    }
    if (values.anonymousOnly) {
        items << u"anonymityFlag=1"_s;
    }
    if (values.postageFreeOnly) {
        items << u"postageFlag=1"_s;
    }
    if (values.excludeClosed) {
        items << u"closedFlag=1"_s;
    }
    // Bid option 0, and any value other than 1 or 2, adds no bid status item.
    if (values.bidOption == 1) {
        items << u"bidStatus=1"_s;
    } else if (values.bidOption == 2) {
        items << u"bidStatus=2"_s;
    }
    return items.join(u',');
}

WS::AuctionQuery auctionQuery(const AuctionPanelValues &values, qint32 genreId, const DebugOverrides &debug)
{
    WS::AuctionQuery query;
    query.keyword = values.keyword;
    query.ngKeyword = values.ngKeyword;
    query.auctionGenreId = genreId;
    query.hits = hitsCount(debug);
    // The Ichiba and Books queries send the sort index itself; this query gets the key that
    // WS::sortKey gives for the index.
    query.sortKey = WS::sortKey(WS::sortKeyIndex(values.sortText));
    query.minItemPrice = priceFromText(values.minPriceText);
    query.maxItemPrice = priceFromText(values.maxPriceText);
    // The buy-it-now boxes fill the blow price fields and parse like the item prices, so an empty
    // box is no bound.
    query.minBlowPrice = priceFromText(values.minBuyItNowPriceText);
    query.maxBlowPrice = priceFromText(values.maxBuyItNowPriceText);
    query.flags = auctionFlags(values) | carrierFlag(debug);
    query.optionText = auctionOptionText(values);
    return query;
}

WS::KeywordHotelQuery keywordHotelQuery(
    const TravelPanelValues &values, const QString &areaCode, const DebugOverrides &debug)
{
    WS::KeywordHotelQuery query;
    query.keyword = values.keyword;
    query.middleClassCode = areaCode;
    query.hits = hitsCount(debug);
    query.sortIndex = travelSortCode(values.sortIndex);
    query.flags = carrierFlag(debug);
    query.fieldFlags = values.facilityNameOnly ? 0x80u : 0x40u;
    return query;
}

WS::SqueezeFlags travelConditions(const TravelPanelValues &values)
{
    WS::SqueezeFlags flags = 0;
    if (values.nonSmoking) {
        flags |= WS::SqueezeFlag::Kinen;
    }
    if (values.internet) {
        flags |= WS::SqueezeFlag::Internet;
    }
    if (values.largeBath) {
        flags |= WS::SqueezeFlag::Daiyoku;
    }
    if (values.hotSpring) {
        flags |= WS::SqueezeFlag::Onsen;
    }
    if (values.breakfast) {
        flags |= WS::SqueezeFlag::Breakfast;
    }
    if (values.dinner) {
        flags |= WS::SqueezeFlag::Dinner;
    }
    return flags;
}

int guestCount(const TravelPanelValues &values)
{
    int sum = 0;
    // This sum feeds the 100-guest check in validationMessage.
    for (const int count : values.members) {
        sum += count;
    }
    return sum;
}

WS::VacantHotelQuery vacancyQuery(
    const TravelPanelValues &values, const QString &classCodes, const DebugOverrides &debug)
{
    WS::VacantHotelQuery query;
    query.areaCodes = classCodes;
    // Only the dates go out; any time part of check-in and check-out is dropped.
    query.checkinDate = values.checkIn.date();
    query.checkoutDate = values.checkOut.date();
    // The seven member positions map in order onto the query's seven guest fields, each narrowed
    // to qint16.
    query.adultNum = qint16(values.members[0]);
    query.upClassNum = qint16(values.members[1]);
    query.lowClassNum = qint16(values.members[2]);
    query.infantWithMBNum = qint16(values.members[3]);
    query.infantWithMNum = qint16(values.members[4]);
    query.infantWithBNum = qint16(values.members[5]);
    query.infantWithoutMBNum = qint16(values.members[6]);
    query.roomNum = qint16(values.rooms);
    query.minCharge = priceFromText(values.minPriceText);
    query.maxCharge = priceFromText(values.maxPriceText);
    query.hits = hitsCount(debug);
    query.sortIndex = travelSortCode(values.sortIndex);
    query.squeeze = travelConditions(values);
    query.flags = carrierFlag(debug);
    return query;
}

int nodeLevel(const QString &key, const ParentLookup &parentOf)
{
    // The first lookup tells presence: a key not in the tree gives -1 before any counting.
    std::optional<QString> parent = parentOf(key);
    if (!parent) {
        return -1;
    }
    int level = 0;
    // Each non-empty parent counts one level and is looked up in turn. The walk stops at a
    // top-level node's empty parent, at a parent not in the tree, or after MaxTreeDepth steps.
    // Example: a top-level node has level 0 and its child level 1.
    while (!parent->isEmpty() && level < MaxTreeDepth) {
        ++level;
        parent = parentOf(*parent);
        // A parent missing from the tree keeps the levels counted so far instead of giving -1.
        if (!parent) {
            break;
        }
    }
    return level;
}

QString ancestorKeyAtLevel(const QString &nodeKey, int level, const ParentLookup &parentOf)
{
    int nodeDepth = nodeLevel(nodeKey, parentOf);
    // Asking for a level deeper than the node gives empty text at once.
    if (nodeDepth < 0 || nodeDepth < level) {
        return {};
    }
    QString key = nodeKey;
    // Goes up one parent per step, lowering the depth, until the wanted level is reached. Example:
    // a node at depth 3 asked for level 1 takes two steps up.
    while (!key.isEmpty()) {
        if (nodeDepth <= level) {
            return key;
        }
        // A missing parent becomes empty text, which ends the loop with the empty result.
        key = parentOf(key).value_or(QString());
        --nodeDepth;
    }
    return {};
}

std::optional<qsizetype> areaRowOfKey(QStringView key)
{
    const std::optional<NodeKey> node = NodeKey::parse(key);
    if (!node || node->kind() != Catalogue::NodeKind::Area) {
        return std::nullopt;
    }
    return node->index();
}

bool isLowestAreaCode(const QString &code, const QList<WS::AreaRecord> &areaTable)
{
    // Only the first row of the code is judged; its sub-areas are the deeper rows right after it.
    for (qsizetype i = 0; i < areaTable.size(); ++i) {
        if (areaTable.at(i).code == code) {
            // Example: rows at levels 1, 2 and 2. The first has sub-areas (2 > 1), the second has
            // none (2 >= 2), and the last is lowest because it is last.
            return i + 1 >= areaTable.size() || areaTable.at(i).level >= areaTable.at(i + 1).level;
        }
    }
    return false;
}

QString vacancyClassCodes(
    const QString &selectedKey, const ParentLookup &parentOf, const QList<WS::AreaRecord> &areaTable)
{
    // Four empty slots, so the joined text always has three slashes, even when every level is
    // missing.
    QStringList codes(4);
    for (int level = 1; level <= 4; ++level) {
        // Level 1 is a child of a top-level node, since nodeLevel counts ancestors. The first
        // level the node lacks ends the loop, leaving that slot and the deeper ones empty.
        const QString key = ancestorKeyAtLevel(selectedKey, level, parentOf);
        if (key.isEmpty()) {
            break;
        }
        // An ancestor that is no area key, or names a row past the table, leaves its slot empty
        // while the loop goes on.
        codes[level - 1] = areaCodeOfKey(key, areaTable);
    }
    return codes.join(u'/');
}

QString keywordHotelAreaCode(
    const QString &selectedKey, const ParentLookup &parentOf, const QList<WS::AreaRecord> &areaTable)
{
    // No selection and the country node both mean every area, sent as "0".
    if (selectedKey.isEmpty() || NodeKey::parse(selectedKey) == NodeKey::countryArea()) {
        return u"0"_s;
    }
    // Level 2 is taken as the prefecture. A node shallower than that, or one not in the tree,
    // gives the empty code rather than "0".
    const QString prefecture = ancestorKeyAtLevel(selectedKey, 2, parentOf);
    return prefecture.isEmpty() ? QString() : areaCodeOfKey(prefecture, areaTable);
}

TravelAreaSelection travelAreaSelection(
    const QString &selectedKey, bool hasChildren, const ParentLookup &parentOf, const QList<WS::AreaRecord> &areaTable)
{
    TravelAreaSelection selection;
    // A key not in the tree gives level 0 rather than -1.
    selection.level = Util::maxOf(0, nodeLevel(selectedKey, parentOf));
    selection.hasSubAreas = hasChildren;
    // The same walk as vacancyClassCodes, but names are kept next to codes, and a row past the
    // table leaves both empty.
    for (int level = 1; level <= 4; ++level) {
        const QString key = ancestorKeyAtLevel(selectedKey, level, parentOf);
        if (key.isEmpty()) {
            break;
        }
        const std::optional<qsizetype> row = areaRowOfKey(key);
        if (row && *row < areaTable.size()) {
            selection.codes[level - 1] = areaTable.at(*row).code;
            selection.names[level - 1] = areaTable.at(*row).name;
        }
    }
    return selection;
}

// A lower bound above the upper bound finds nothing: the service refuses the request.
QString priceRangeMessage(const QString &minText, const QString &maxText)
{
    const Util::Currency min = priceFromText(minText);
    const Util::Currency max = priceFromText(maxText);
    // Both bounds must be set, with a non-negative raw value, before they are compared. Example:
    // "5,000" and "3000" give the message; "5000" and "" do not.
    return min.raw() >= 0 && max.raw() >= 0 && min > max ? QString::fromUtf16(MessageMinPriceAboveMax) : QString();
}

QString validationMessage(
    Market panel, const PanelValues &values, const DispatchContext &context, const QList<WS::AreaRecord> &areaTable)
{
    // Parsed once for every rule; a key that does not parse compares unequal to every root.
    const std::optional<NodeKey> selected = NodeKey::parse(context.selectedKey);
    // A search of a whole market needs a keyword.
    const auto wholeMarketMessage = [&](const NodeKey &root, const QString &keyword) {
        // Applies only on the genre tab with the market's root node itself selected; a deeper node
        // or the favorites tab passes.
        return context.genreTab && selected == root && keyword.isEmpty()
            ? QString::fromUtf16(MessageWholeMarketNeedsKeyword)
            : QString();
    };
    // Every message is computed first and the first non-empty one wins, so the keyword rule is
    // reported before the price ranges.
    const auto firstOf = [](std::initializer_list<QString> messages) {
        for (const QString &message : messages) {
            if (!message.isEmpty()) {
                return message;
            }
        }
        return QString();
    };
    switch (panel) {
    case Market::Ichiba:
        return firstOf({ wholeMarketMessage(NodeKey::ichibaRoot(), values.ichiba.keyword),
            priceRangeMessage(values.ichiba.minPriceText, values.ichiba.maxPriceText) });
    case Market::Books:
        // Books has no price check, so only the keyword rule applies.
        return wholeMarketMessage(NodeKey::booksRoot(), values.books.keyword);
    case Market::Auction:
        return firstOf({ wholeMarketMessage(NodeKey::auctionRoot(), values.auction.keyword),
            priceRangeMessage(values.auction.minPriceText, values.auction.maxPriceText),
            priceRangeMessage(values.auction.minBuyItNowPriceText, values.auction.maxBuyItNowPriceText) });
    case Market::Travel: {
        // On the favorites tab the keyword hotel search is not checked at all.
        if (!context.genreTab) {
            return {};
        }
        if (values.travel.keyword.isEmpty()) {
            return QString::fromUtf16(MessageTravelNeedsKeyword);
        }
        // Only an area below the country names a prefecture; any other node stands for no area.
        const std::optional<qsizetype> row = areaRowOfKey(context.selectedKey);
        // The level comes from the table row, not from the tree depth; a non-area node or a row
        // past the table counts as level 0.
        const int level = row && *row < areaTable.size() ? areaTable.at(*row).level : 0;
        if (level <= 1) {
            return QString::fromUtf16(MessageTravelNeedsPrefecture);
        }
        return {};
    }
    case Market::TravelVacancy: {
        // The vacancy checks ignore the tab, and a node with children is refused before anything
        // else.
        if (context.selectedHasChildren) {
            return QString::fromUtf16(MessageVacancyNeedsLowestArea);
        }
        const int guests = guestCount(values.travel);
        // At most 99 guests pass; 100 gives an excess of 1.
        if (guests >= 100) {
            return tooManyGuestsMessage(guests - 99);
        }
        // Dates are compared only when both are valid; a check-out on the check-in day is refused.
        if (values.travel.checkIn.isValid() && values.travel.checkOut.isValid()
            && values.travel.checkOut.date() <= values.travel.checkIn.date()) {
            return QString::fromUtf16(MessageCheckOutNotAfterCheckIn);
        }
        return priceRangeMessage(values.travel.minPriceText, values.travel.maxPriceText);
    }
    // NoPanel has no rules and falls through to the empty text.
    case Market::NoPanel:
        break;
    }
    return {};
}

std::optional<Market> redispatchPanel(Market visiblePanel, ResultType resultType)
{
    switch (visiblePanel) {
    case Market::Ichiba:
    case Market::Books:
    case Market::Auction:
        return visiblePanel;
    case Market::Travel:
        // On the Travel panel the type of the list shown picks which of the two searches runs
        // again; any other list type runs none.
        if (resultType == ResultType::KeywordHotel) {
            return Market::Travel;
        }
        if (resultType == ResultType::Vacancy) {
            return Market::TravelVacancy;
        }
        return std::nullopt;
    // TravelVacancy and NoPanel as the visible panel run nothing.
    case Market::TravelVacancy:
    case Market::NoPanel:
        break;
    }
    return std::nullopt;
}

std::optional<PagingButtons> pagingButtons(bool storeHasItems, const WS::ResultRange &range)
{
    if (!storeHasItems) {
        return std::nullopt;
    }
    // Next stays enabled while the last hit shown is below the total, and back whenever the range
    // does not start at hit 1.
    return PagingButtons { range.last < range.count, range.first != 1 };
}

QString resultPositionText(const WS::ResultRange &range, int currentPage, int pagesPerSearch, int hitsPerPage)
{
    // Zero hits read as "0件" before the range is checked.
    if (range.count == 0) {
        return u"0件"_s;
    }
    // A range starting below 1, or ending before it starts, gives the empty text.
    if (range.first < 1 || range.last < range.first) {
        return {};
    }
    // pagesPerSearch and hitsPerPage below 1 count as 1, so no division by zero can occur.
    const int perResultPage = std::max(1, pagesPerSearch) * std::max(1, hitsPerPage);
    // A positive service page count becomes result pages by rounding up; otherwise the hits are
    // divided by hits per result page, also rounding up. Example: 15,438 hits with 1 page per
    // search and 30 hits give 515 pages.
    qint64 pages = range.pageCount > 0
        ? (qint64(range.pageCount) + std::max(1, pagesPerSearch) - 1) / std::max(1, pagesPerSearch)
        : (qint64(range.count) + perResultPage - 1) / perResultPage;
    // The page total shown is never below the current page.
    pages = std::max<qint64>(pages, currentPage);
    return groupedNumber(range.count) + u"件中 "_s + groupedNumber(range.first) + u"～"_s + groupedNumber(range.last)
        + u"件 ("_s + QString::number(currentPage) + u"/"_s + QString::number(pages) + u"ページ)"_s;
}

QString rankingPositionText(qsizetype records)
{
    // Zero or negative record counts read as "0件".
    return records > 0 ? u"1～"_s + QString::number(records) + u"位"_s : u"0件"_s;
}

} // namespace Tomo::Search
