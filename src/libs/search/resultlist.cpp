/*
 * Turns web service result records (market items, books, auctions, hotels found by keyword, and
 * vacant room plans) into grid rows, cell and heading tooltips, row menus, double-click addresses
 * and text dumps. A static table of ListKind descriptors holds each kind's column format, filter
 * buttons, menu rules, heading tooltips and function pointers, one per ResultType and indexed by
 * its number. listKind looks a descriptor up, and the public entry points such as listContent,
 * gridTooltip, rowMenuEffect and dumpListRecord dispatch through it. Records are read from
 * ResultStores by position, which is the index a record has in its store. Each row keeps that
 * position, so a later click still finds its record after filters have dropped rows.
 */
#include "search/resultlist.h"

#include "catalogue/areatable.h"
#include "util/text.h"
#include "webservice/auctionfields.h"
#include "webservice/client.h"
#include "webservice/itemfields.h"
#include "webservice/travelfields.h"

#include <array>
#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace Tomo::Search {

namespace WS = WebService;

namespace {

QString twoDigits(int value)
{
    return Util::padLeft(qint64(value), u'0', 2);
}

// An invalid time shows as "00:00" rather than as an empty cell, so the check-in and check-out
// columns always keep a clock shape.
QString hourMinute(const QDateTime &time)
{
    if (!time.isValid()) {
        return u"00:00"_s;
    }
    return twoDigits(time.time().hour()) + u':' + twoDigits(time.time().minute());
}

// A float in its plain number text, without the noise of its binary form.
QString plainNumber(double value)
{
    // Seven significant digits in 'g' form drop the float's binary tail: 0.1f widened to double is
    // 0.10000000149..., which prints as "0.1", and 5.0 prints as "5" with no trailing point.
    return QString::number(value, 'g', 7);
}

QString plainNumber(float value)
{
    return plainNumber(double(value));
}

// Always two decimals: 4.5 gives "4.50" and 0 gives "0.00".
QString reviewAverageText(float value)
{
    return QString::number(double(value), 'f', 2);
}

// The name of the area the hotel's class code stands for; empty when none is found. An empty code names
// no area (it would find the root row, whose code is empty).
QString areaName(const QString &code, const QList<WS::AreaRecord> &areaTable)
{
    if (code.isEmpty()) {
        return {};
    }
    const qsizetype index = Catalogue::findArea(areaTable, code);
    return index >= 0 ? areaTable.at(index).name : QString();
}

// Bounds-checked lookup shared by every position-based accessor below. A null store, a negative
// position, or a position at or past the end gives nullptr, so callers need only a null check.
template <typename T> const T *recordAt(const QList<T> *store, int position)
{
    return store && position >= 0 && position < store->size() ? &store->at(position) : nullptr;
}

QString yesNo(bool value, const char16_t *yes, const char16_t *no)
{
    return QString::fromUtf16(value ? yes : no);
}

QString line(const char16_t *label, const QString &value)
{
    return QString::fromUtf16(label) + value;
}

} // namespace

// ---- Rows ----

QString formatListTime(const QDateTime &time, const QDateTime &now)
{
    // Both an invalid time and the date 1899-12-30 give an empty cell. Otherwise less of the date
    // is shown as it nears now. Calendar fields are compared one by one, not elapsed time, so a
    // time late on the previous day already shows in the day-only form. Date parts are unpadded
    // and the clock is always hh:mm.
    if (!time.isValid() || time.date() == QDate(1899, 12, 30)) {
        return {};
    }
    const QDate date = time.date();
    const QDate today = now.date();
    const QString clock = hourMinute(time);
    if (date.year() != today.year()) {
        return QString::number(date.year()) + u'/' + QString::number(date.month()) + u'/' + QString::number(date.day())
            + u' ' + clock;
    }
    if (date.month() != today.month()) {
        return QString::number(date.month()) + u'/' + QString::number(date.day()) + u"日 " + clock;
    }
    if (date.day() != today.day()) {
        return QString::number(date.day()) + u"日 " + clock;
    }
    return u"今日 " + clock;
}

QString groupedNumber(qint64 value)
{
    // Groups the magnitude and puts the sign back afterwards, so a minus sign is never counted as
    // a digit.
    QString digits = QString::number(value < 0 ? -value : value);
    // Commas go in from the right every three digits: 1234567 gets inserts at 4 and then 1, giving
    // "1,234,567". For 999 the loop starts at 0 and inserts nothing.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u',');
    }
    return value < 0 ? u'-' + digits : digits;
}

QString groupedAmount(Util::Currency amount)
{
    const qint64 raw = amount.raw();
    const qint64 half = Util::Currency::Scale / 2;
    // Rounds the fixed-point raw value to whole units, half away from zero, for both signs. For a
    // Scale of 100, raw 12350 gives (12350 + 50) / 100 = 124, and raw -12350 gives -124 rather
    // than -123.
    const qint64 yen = raw >= 0 ? (raw + half) / Util::Currency::Scale : -((-raw + half) / Util::Currency::Scale);
    return groupedNumber(yen);
}

QString priceText(Util::Currency amount)
{
    // Used both for row cells and for the price that the min/max row-menu commands put into a
    // search box.
    return YenSign + groupedAmount(amount);
}

// texts holds one entry per column of the Ichiba format: 0 is the position, 1 is left for the
// thumbnail, and the empty entries at 4 and 8 to 12 are shown as icons. Each icon is a pair of
// column index and image name. The icon columns here must match the column cases in
// ichibaDataTooltip.
ListRow ichibaRow(const WS::ItemRecord &record, int position, const QDateTime &now)
{
    ListRow row;
    row.position = position;
    // Bit 0 of workFlags marks a record whose thumbnail has already been fetched.
    row.thumbnailFetched = record.workFlags & 1;
    QString start = formatListTime(record.startTime, now);
    // The wave dash is added only when there is a start time, so a sale period reads as start～end
    // and a missing start stays an empty cell.
    if (!start.isEmpty()) {
        start += u'～';
    }
    row.texts = { QString::number(position), QString(), record.name.toString(), priceText(record.price), QString(),
        record.shopName.toString(), start, formatListTime(record.endTime, now), QString(), QString(), QString(),
        QString(), QString(), reviewAverageText(record.reviewAverage) };
    // Each icon is added only when its flag is set, so a cell without an icon means the plain
    // state; its tooltip still explains both states.
    if (record.taxExtra) {
        row.icons.append({ 4, u"TaxADD"_s });
    }
    if (record.postage != 0) {
        row.icons.append({ 8, u"PostageADD"_s });
    }
    if (record.nextDayDelivery) {
        row.icons.append({ 9, u"Asuraku"_s });
    }
    if (record.shipsOverseas) {
        row.icons.append({ 10, u"Overseas"_s });
    }
    if (record.creditCard) {
        row.icons.append({ 11, u"CreditCard"_s });
    }
    if (record.availability != 0) {
        row.icons.append({ 12, u"Availability"_s });
    }
    return row;
}

namespace {

// Codes 0 to 4 each map to a fixed label. Any other code gives an empty label, which shows as an
// empty cell in booksRow and leaves only the suffix in the column 7 tooltip.
const char16_t *limitedText(int limited)
{
    switch (limited) {
    case 0:
        return u"通常";
    case 1:
        return u"限定";
    case 2:
        return u"期間限定";
    case 3:
        return u"予約限定";
    case 4:
        return u"数量限定";
    default:
        return u"";
    }
}

} // namespace

// Ten columns to match the Books format: position, thumbnail, name, price, discount, postage icon
// (5), sales date, limited label, availability icon (8) and review average.
ListRow booksRow(const WS::ItemRecord &record, int position)
{
    ListRow row;
    row.position = position;
    row.thumbnailFetched = record.workFlags & 1;
    // The discount rate is rounded to the nearest whole percent, half away from zero (12.5 gives
    // "13%"). The sales date is read from the attributes text under the key salesDate.
    row.texts = { QString::number(position), QString(), record.name.toString(), priceText(record.price),
        groupedNumber(std::llround(double(record.discountRate))) + u'%', QString(),
        Util::getKeyValue(record.attributes, u"salesDate"_s, u","_s), QString::fromUtf16(limitedText(record.limited)),
        QString(), reviewAverageText(record.reviewAverage) };
    static constexpr const char16_t *postageIcons[] = { u"PostageADD", u"PostageDELIVERY_FREE", u"PostageFREE" };
    // Postage codes 0, 1 and 2 pick their icon in that order. Larger codes add no icon.
    if (record.postage <= 2) {
        row.icons.append({ 5, QString::fromUtf16(postageIcons[record.postage]) });
    }
    static constexpr const char16_t *availabilityIcons[] = { u"AvailabilityAVAILABLE", u"AvailabilityORDER_3_5",
        u"AvailabilityORDER_3_7", u"AvailabilityORDER_7_14", u"AvailabilityRESERVATION", u"AvailabilityABSENSE" };
    // Availability codes start at 1, hence the minus one: code 4 picks index 3. Codes outside 1 to
    // 6 add no icon.
    if (record.availability >= 1 && record.availability <= 6) {
        row.icons.append({ 8, QString::fromUtf16(availabilityIcons[record.availability - 1]) });
    }
    return row;
}

// Fifteen columns to match the Auction format. Prices are grouped without the currency sign.
// Column 5 shows "-" when there is no buy-it-now price. Columns 6, 8, 9, 10 and 14 stay empty in
// texts and carry icons.
ListRow auctionRow(const WS::AuctionItem &item, int position, const QDateTime &now)
{
    ListRow row;
    row.position = position;
    row.thumbnailFetched = item.workFlags & 1;
    row.texts = { QString::number(position), QString(), item.name, groupedAmount(item.currentPrice),
        groupedAmount(item.minimumBidPrice), item.buyItNow ? groupedAmount(item.buyItNowPrice) : u"-"_s, QString(),
        QString::number(item.bidCount), QString(), QString(), QString(), formatListTime(item.startTime, now),
        formatListTime(item.endTime, now), item.sellerName, QString() };
    if (item.ended) {
        row.icons.append({ 6, u"AuctionEnd"_s });
    }
    static constexpr const char16_t *taxIcons[] = { u"TaxExclude", u"TaxInclude", u"TaxNo", u"TaxExemption" };
    // Tax codes 0 to 3 index the icon table directly. Any other code adds no icon.
    if (item.tax >= 0 && item.tax <= 3) {
        row.icons.append({ 8, QString::fromUtf16(taxIcons[item.tax]) });
    }
    if (item.postageExtra) {
        row.icons.append({ 9, u"PostageADD"_s });
    }
    if (item.creditCard) {
        row.icons.append({ 10, u"CreditCard"_s });
    }
    static constexpr const char16_t *sellerIcons[]
        = { u"ExhibitorIndividual", u"ExhibitorShop", u"ExhibitorEnterprise" };
    // Seller kinds start at 1: kind 2 picks index 1. Kinds outside 1 to 3 add no icon.
    if (item.sellerKind >= 1 && item.sellerKind <= 3) {
        row.icons.append({ 14, QString::fromUtf16(sellerIcons[item.sellerKind - 1]) });
    }
    return row;
}

// Looks up the middle and small class codes in the area table for columns 2 and 3. Unknown or
// empty codes give empty cells. Hotel rows have no thumbnail and no icons.
ListRow keywordHotelRow(const WS::HotelInfo &hotel, int position, const QList<WS::AreaRecord> &areaTable)
{
    ListRow row;
    row.position = position;
    row.texts = { QString::number(position), hotel.hotelName, areaName(hotel.middleClassCode, areaTable),
        areaName(hotel.smallClassCode, areaTable), hotel.hotelSpecial };
    return row;
}

ListRow vacancyRow(const WS::RoomPlan &plan, const WS::HotelInfo &hotel, int position)
{
    ListRow row;
    row.position = position;
    // A plan with no charge text shows "----". A trimmed charge that parses as an amount is
    // rounded and grouped. A charge that does not parse is shown raw after the currency sign.
    QString charge = u"----"_s;
    if (!plan.rakutenCharge.isEmpty()) {
        const auto amount = Util::Currency::fromString(plan.rakutenCharge.trimmed());
        charge = YenSign + (amount ? groupedAmount(*amount) : plan.rakutenCharge);
    }
    row.texts = { QString::number(position), hotel.hotelName, hotel.access, plan.roomName, charge,
        hourMinute(hotel.checkinTime), hourMinute(hotel.checkoutTime), plainNumber(plan.pointRate) + u'%', QString(),
        QString() };
    // A meal icon is added only when the plan includes that meal; its selectability decides which
    // of the two images is used.
    if (plan.withDinner) {
        row.icons.append({ 8, plan.dinnerSelectable ? u"VacantMeal"_s : u"VacantMealSelect"_s });
    }
    if (plan.withBreakfast) {
        row.icons.append({ 9, plan.breakfastSelectable ? u"VacantMeal"_s : u"VacantMealSelect"_s });
    }
    return row;
}

// ---- Filters ----

bool skipIchibaRecord(const WS::ItemRecord &record, const ListFilters &filters)
{
    // A record is hidden when any checked filter excludes it. The tax filter drops records with
    // extra tax, the postage filter drops records with nonzero postage, and the card filter drops
    // records without credit card payment.
    return (filters.taxIncluded && record.taxExtra) || (filters.postageIncluded && record.postage != 0)
        || (filters.cardOnly && !record.creditCard);
}

bool skipBooksRecord(const WS::ItemRecord &record, const ListFilters &filters)
{
    // Only the postage filter applies to books. It drops code 0, the code that booksRow shows with
    // the PostageADD icon.
    return filters.postageIncluded && record.postage == 0;
}

bool skipAuctionItem(const WS::AuctionItem &item, const ListFilters &filters)
{
    // For auctions the tax filter drops every tax code other than 0.
    return (filters.taxIncluded && item.tax != 0) || (filters.postageIncluded && item.postageExtra)
        || (filters.cardOnly && !item.creditCard);
}

// ---- Lists ----

namespace {

// Shared by all five kinds. Each kept record's row is built with its store index, so positions
// have gaps after filtering and do not equal grid rows.
template <typename Record, typename Skip, typename MakeRow>
ListContent buildList(const QList<Record> &records, Skip skip, MakeRow makeRow)
{
    ListContent content;
    // Empty input returns the default ListContent state untouched. That keeps "no results at all"
    // apart from NotFoundFilter, which is set below only when records existed but the filter
    // dropped every one.
    if (records.isEmpty()) {
        return content;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!skip(records.at(i))) {
            content.rows.append(makeRow(records.at(i), int(i)));
        }
    }
    content.state = content.rows.isEmpty() ? ListState::NotFoundFilter : ListState::Rows;
    return content;
}

} // namespace

ListContent ichibaList(const QList<WS::ItemRecord> &records, const ListFilters &filters, const QDateTime &now)
{
    return buildList(
        records, [&](const WS::ItemRecord &r) { return skipIchibaRecord(r, filters); },
        [&](const WS::ItemRecord &r, int i) { return ichibaRow(r, i, now); });
}

ListContent booksList(const QList<WS::ItemRecord> &records, const ListFilters &filters)
{
    return buildList(
        records, [&](const WS::ItemRecord &r) { return skipBooksRecord(r, filters); },
        [](const WS::ItemRecord &r, int i) { return booksRow(r, i); });
}

ListContent auctionList(const QList<WS::AuctionItem> &items, const ListFilters &filters, const QDateTime &now)
{
    return buildList(
        items, [&](const WS::AuctionItem &r) { return skipAuctionItem(r, filters); },
        [&](const WS::AuctionItem &r, int i) { return auctionRow(r, i, now); });
}

ListContent keywordHotelList(const QList<WS::HotelInfo> &hotels, const QList<WS::AreaRecord> &areaTable)
{
    // Hotel search results have no filter buttons, so nothing is skipped.
    return buildList(
        hotels, [](const WS::HotelInfo &) { return false; },
        [&](const WS::HotelInfo &h, int i) { return keywordHotelRow(h, i, areaTable); });
}

ListContent vacancyList(const QList<WS::RoomPlan> &plans, const QList<WS::HotelInfo> &hotels)
{
    return buildList(
        plans, [](const WS::RoomPlan &) { return false; },
        [&](const WS::RoomPlan &p, int i) {
            // Plans and hotels are paired by index. A plan past the end of the hotel store gets a
            // default HotelInfo, so its hotel columns show empty texts and "00:00" clocks.
            return vacancyRow(p, i < hotels.size() ? hotels.at(i) : WS::HotelInfo(), i);
        });
}

// Maps a record position back to a grid row by reading the column-zero texts. The search starts at
// 1 because row 0 is the heading. It gives -1 when the position was filtered out; texts that are
// not numbers are passed over.
int findGridRow(const QStringList &columnZero, int position)
{
    for (qsizetype row = 1; row < columnZero.size(); ++row) {
        const auto number = WS::toInteger(columnZero.at(row));
        if (number && *number == position) {
            return int(row);
        }
    }
    return -1;
}

int selectedGridRow(int index, int rowCount)
{
    // Turns a zero-based index into a grid row below the heading. The upper bound is applied
    // first, then the lower bound of 0: with rowCount 5, index 10 becomes 3 and then row 4, and
    // index -2 becomes row 1. With only a heading row, the upper bound -1 is lifted back to 0,
    // giving row 1.
    return Util::clamp(Util::clamp(index, std::nullopt, rowCount - 2), 0) + 1;
}

// The first hotel with the number wins, and -1 means none. vacancyAddress relies on this to reach
// the earliest record of a repeated hotel.
int findVacancyHotelIndex(const QList<WS::HotelInfo> &hotels, qint32 hotelNo)
{
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        if (hotels.at(i).hotelNo == hotelNo) {
            return int(i);
        }
    }
    return -1;
}

// ---- Cell tooltips ----

namespace {

// Column numbers match the texts and icons of ichibaRow. Icon columns explain both states, so a
// cell without an icon still gets a tooltip. Any other column gives an empty string.
QString ichibaDataTooltip(const WS::ItemRecord &r, int col)
{
    switch (col) {
    case 2:
        return r.name.toString();
    case 4:
        return yesNo(r.taxExtra, u"表示価格とは別に消費税がかかります。", u"表示価格は税込です。");
    case 5:
        return r.shopName.toString();
    case 8:
        return yesNo(r.postage != 0, u"送料が別にかかります。", u"送料込みの価格です。");
    case 9:
        return r.nextDayDelivery ? u"あす楽が利用できます。(対象地域:" + r.nextDayArea.toString() + u')'
                                 : u"あす楽は利用できません。"_s;
    case 10:
        return r.shipsOverseas ? u"海外配送可能です。(対象地域:" + r.overseasArea.toString() + u')'
                               : u"海外配送は出来ません。"_s;
    case 11:
        return yesNo(r.creditCard, u"クレジットカードが利用できます。", u"クレジットカードは使えません。");
    case 12:
        return yesNo(r.availability != 0, u"現在販売可能です。", u"現在販売不可能です。");
    default:
        return {};
    }
}

// Uses the same postage and availability ranges as the icons in booksRow. A code outside them
// gives an empty tooltip.
QString booksDataTooltip(const WS::ItemRecord &r, int col)
{
    switch (col) {
    case 2:
        return r.name.toString();
    case 5: {
        static constexpr const char16_t *texts[]
            = { u"送料が別にかかります。", u"宅配送料無料です。", u"送料無料です。" };
        return r.postage <= 2 ? QString::fromUtf16(texts[r.postage]) : QString();
    }
    case 7:
        return QString::fromUtf16(limitedText(r.limited)) + u"の商品です｡";
    case 8: {
        static constexpr const char16_t *texts[]
            = { u"在庫があります。", u"3～5営業日以内に発送予定です。", u"3～7営業日以内に発送予定です。",
                  u"7～14営業日以内に発送予定です。", u"予約受付中です。", u"品切れなどの理由で購入できません。" };
        return r.availability >= 1 && r.availability <= 6 ? QString::fromUtf16(texts[r.availability - 1]) : QString();
    }
    default:
        return {};
    }
}

// Columns follow auctionRow. Column 5 explains the buy-it-now kind instead of the price, and
// column 6 explains the ended flag behind the AuctionEnd icon.
QString auctionDataTooltip(const WS::AuctionItem &r, int col)
{
    switch (col) {
    case 2:
        return r.name;
    case 5:
        return yesNo(r.buyItNow, u"一定金額以上で入札する事によって即座に落札できる即落商品です。",
            u"オークション終了時刻に最も高値で入札していた者が落札できる通常商品です。");
    case 6:
        return yesNo(r.ended, u"取引は終了しました。", u"現在取引中で、入札可能です。");
    case 8: {
        static constexpr const char16_t *texts[] = { u"税込みです。", u"税別です。", u"税無しです。", u"非課税です。" };
        return r.tax >= 0 && r.tax <= 3 ? QString::fromUtf16(texts[r.tax]) : QString();
    }
    case 9:
        return yesNo(r.postageExtra, u"別途送料がかかります。", u"送料は落札価格に含まれます。");
    case 10:
        return yesNo(
            r.creditCard, u"支払いにクレジットカードが利用できるます。", u"支払いにクレジットカードは利用できません。");
    case 13:
        return r.sellerName;
    case 14: {
        static constexpr const char16_t *texts[]
            = { u"個人での出品です。", u"楽天市場店舗からの出品です。", u"楽オク事業者の出品です。" };
        return r.sellerKind >= 1 && r.sellerKind <= 3 ? QString::fromUtf16(texts[r.sellerKind - 1]) : QString();
    }
    default:
        return {};
    }
}

QString mealTooltip(bool with, bool selectable, const char16_t *none, const char16_t *plain, const char16_t *choice)
{
    // Three states: without the meal gives the none text, a selectable meal gives the choice text,
    // and a fixed meal gives the plain text.
    return QString::fromUtf16(!with ? none : selectable ? choice : plain);
}

// Columns follow vacancyRow. Only the name, access, room and meal columns have tooltips.
QString vacancyDataTooltip(const WS::RoomPlan &plan, const WS::HotelInfo &hotel, int col)
{
    switch (col) {
    case 1:
        return hotel.hotelName;
    case 2:
        return hotel.access;
    case 3:
        return plan.roomName;
    case 8:
        return mealTooltip(plan.withDinner, plan.dinnerSelectable, u"夕食は付きません。", u"夕食あり。",
            u"夕食のメニューが選べます。");
    case 9:
        return mealTooltip(plan.withBreakfast, plan.breakfastSelectable, u"朝食は付きません。", u"朝食あり。",
            u"朝食のメニューが選べます。");
    default:
        return {};
    }
}

} // namespace

// ---- Dumps ----

QString generalDateText(const QDateTime &time)
{
    // An invalid time gives empty text. The date 1899-12-30 gives only the clock, with the hour
    // unpadded (9:05:00). A time of exactly midnight gives only yyyy/MM/dd, so a real midnight
    // timestamp loses its clock. Anything else gives both.
    if (!time.isValid()) {
        return {};
    }
    const QString clock = QString::number(time.time().hour()) + u':' + twoDigits(time.time().minute()) + u':'
        + twoDigits(time.time().second());
    if (time.date() == QDate(1899, 12, 30)) {
        return clock;
    }
    const QString date = time.date().toString(u"yyyy/MM/dd");
    return time.time() == QTime(0, 0) ? date : date + u' ' + clock;
}

namespace {

// The text of a field's value in the dump.
QString dumpText(const QString &value, const WS::DumpForm &form)
{
    // An Attribute field stores key-value text, and the dump shows only the value under the key
    // named by form.word.
    if (form.style == WS::DumpStyle::Attribute) {
        return Util::getKeyValue(value, QString::fromUtf16(form.word), u","_s);
    }
    return value;
}

QString dumpText(const Util::Utf8Text &value, const WS::DumpForm &)
{
    return value.toString();
}

QString dumpText(bool value, const WS::DumpForm &form)
{
    return yesNo(value, form.word, form.otherWord);
}

// Every integer member is widened to qint64 and formatted by its dump style. YesNo counts only 255
// as yes, so 1 prints the other word. Plain and Attribute fall through to the decimal number.
QString integerDumpText(qint64 value, const WS::DumpForm &form)
{
    switch (form.style) {
    case WS::DumpStyle::YesNo:
        return yesNo(value == 255, form.word, form.otherWord);
    case WS::DumpStyle::Unit:
        return QString::number(value) + QStringView(form.word);
    case WS::DumpStyle::Names: {
        // Names are indexed from firstCode: with firstCode 1, value 3 picks names[2]. A value
        // outside the table gives empty text.
        const qint64 index = value - form.firstCode;
        return index >= 0 && index < qint64(form.names.size()) ? QString::fromUtf16(form.names[size_t(index)])
                                                               : QString();
    }
    case WS::DumpStyle::Hex:
        // The value is reinterpreted as 32-bit unsigned and printed in upper case, so -1 prints
        // FFFFFFFF.
        return QString::number(quint32(value), 16).toUpper();
    case WS::DumpStyle::Plain:
    case WS::DumpStyle::Attribute:
        break;
    }
    return QString::number(value);
}

QString dumpText(quint8 value, const WS::DumpForm &form)
{
    return integerDumpText(value, form);
}

QString dumpText(qint16 value, const WS::DumpForm &form)
{
    return integerDumpText(value, form);
}

QString dumpText(qint32 value, const WS::DumpForm &form)
{
    return integerDumpText(value, form);
}

QString dumpText(float value, const WS::DumpForm &form)
{
    // Floats use the plain 7-digit text. A Unit style appends the unit word just as the integer
    // form does.
    return form.style == WS::DumpStyle::Unit ? plainNumber(value) + QStringView(form.word) : plainNumber(value);
}

QString dumpText(Util::Currency value, const WS::DumpForm &)
{
    return value.toString();
}

QString dumpText(const QDateTime &value, const WS::DumpForm &)
{
    return generalDateText(value);
}

// The pictures are dumped one address at a time, each by a field of its own.
QString dumpText(const std::array<WS::ItemImage, 3> &, const WS::DumpForm &)
{
    return {};
}

// A line for every field of the table that has a label in the dump.
template <typename Field, typename Record> QStringList dumpFields(std::span<const Field> fields, const Record &record)
{
    QStringList lines;
    for (const Field &field : fields) {
        if (field.dump.label) {
            lines.append(line(field.dump.label, WS::withFieldValue(record, field.member, [&](const auto &value) {
                return dumpText(value, field.dump);
            })));
        }
    }
    return lines;
}

} // namespace

// The field tables from the web service layer decide which members of each record appear in the
// dump and in what order.
QStringList dumpItemRecord(const WS::ItemRecord &r)
{
    return dumpFields(WS::itemFields(), r);
}

QStringList dumpAuctionItem(const WS::AuctionItem &r)
{
    return dumpFields(WS::auctionFields(), r);
}

QStringList dumpHotelInfo(const WS::HotelInfo &h)
{
    return dumpFields(WS::hotelFields(), h);
}

// ---- The list kinds ----

namespace {

// A missing store lists as an empty one.
template <typename T> const QList<T> &storeOrEmpty(const QList<T> *store)
{
    // A single static empty list exists for each T, so the returned reference stays valid after
    // the call.
    static const QList<T> empty;
    return store ? *store : empty;
}

template <typename T> qsizetype sizeOf(const QList<T> *store)
{
    return store ? store->size() : qsizetype(0);
}

// The page of an item: its affiliate link, or the plain item page when the service sent none (as it does
// for requests without an affiliate ID).
QString itemPage(const WebService::ItemRecord &item)
{
    // Compared after conversion to QString, so an affiliate address that converts to empty text
    // falls back to the item page.
    const QString affiliate = item.affiliateUrl.toString();
    return affiliate.isEmpty() ? item.itemUrl.toString() : affiliate;
}

QString itemPage(const WebService::AuctionItem &item)
{
    return item.affiliateUrl.isEmpty() ? item.itemUrl : item.affiliateUrl;
}

// nullopt means there is no record at that position. A record whose addresses are all empty gives
// an empty string instead.
std::optional<QString> itemAddress(const ResultStores &stores, int position)
{
    if (const auto *record = recordAt(stores.items, position)) {
        return itemPage(*record);
    }
    return std::nullopt;
}

std::optional<QString> auctionAddress(const ResultStores &stores, int position)
{
    if (const auto *item = recordAt(stores.auctions, position)) {
        return itemPage(*item);
    }
    return std::nullopt;
}

std::optional<QString> keywordHotelAddress(const ResultStores &stores, int position)
{
    if (const auto *hotel = recordAt(stores.keywordHotels, position)) {
        return hotel->hotelInformationUrl;
    }
    return std::nullopt;
}

// The plan's reservation page; without one, the information page of the first hotel of the same number
// (a hotel listed again for another plan has its own record without the address).
std::optional<QString> vacancyAddress(const ResultStores &stores, int position)
{
    const auto *plan = recordAt(stores.vacancyPlans, position);
    if (!plan) {
        return std::nullopt;
    }
    // A reservation address on the plan takes precedence over any hotel page.
    if (!plan->reserveUrl.isEmpty()) {
        return plan->reserveUrl;
    }
    const auto *hotel = recordAt(stores.vacancyHotels, position);
    if (!hotel) {
        // A plan without a paired hotel gives an empty address, not nullopt, since the position
        // itself was valid.
        return QString();
    }
    // The search always finds at least this hotel itself, so first can only be an earlier record
    // with the same number or this one.
    const auto *first = recordAt(stores.vacancyHotels, findVacancyHotelIndex(*stores.vacancyHotels, hotel->hotelNo));
    return first ? first->hotelInformationUrl : QString();
}

QString ichibaCellTooltip(const ResultStores &stores, int col, int position)
{
    const auto *record = recordAt(stores.items, position);
    return record ? ichibaDataTooltip(*record, col) : QString();
}

QString booksCellTooltip(const ResultStores &stores, int col, int position)
{
    const auto *record = recordAt(stores.items, position);
    return record ? booksDataTooltip(*record, col) : QString();
}

QString auctionCellTooltip(const ResultStores &stores, int col, int position)
{
    const auto *item = recordAt(stores.auctions, position);
    return item ? auctionDataTooltip(*item, col) : QString();
}

QString keywordHotelCellTooltip(const ResultStores &stores, int col, int position)
{
    const auto *hotel = recordAt(stores.keywordHotels, position);
    if (!hotel) {
        return {};
    }
    // Only the name (column 1) and the special-feature text (column 4) have tooltips; the area
    // columns have none.
    return col == 1 ? hotel->hotelName : col == 4 ? hotel->hotelSpecial : QString();
}

QString vacancyCellTooltip(const ResultStores &stores, int col, int position)
{
    const auto *plan = recordAt(stores.vacancyPlans, position);
    if (!plan) {
        return {};
    }
    const auto *hotel = recordAt(stores.vacancyHotels, position);
    // A plan past the end of the hotel store still gets its plan tooltips, with the hotel columns
    // empty.
    return vacancyDataTooltip(*plan, hotel ? *hotel : WS::HotelInfo(), col);
}

QStringList itemDump(const ResultStores &stores, int position)
{
    const auto *record = recordAt(stores.items, position);
    return record ? dumpItemRecord(*record) : QStringList();
}

QStringList auctionDump(const ResultStores &stores, int position)
{
    const auto *item = recordAt(stores.auctions, position);
    return item ? dumpAuctionItem(*item) : QStringList();
}

QStringList keywordHotelDump(const ResultStores &stores, int position)
{
    const auto *hotel = recordAt(stores.keywordHotels, position);
    return hotel ? dumpHotelInfo(*hotel) : QStringList();
}

QStringList vacancyHotelDump(const ResultStores &stores, int position)
{
    const auto *hotel = recordAt(stores.vacancyHotels, position);
    return hotel ? dumpHotelInfo(*hotel) : QStringList();
}

using enum RowCommand;

// One descriptor per result type, in the order of their numbers.
std::span<const ListKind> listKinds()
{
    // Built once on first call. Each format splits on '|' into columns, and listLayout derives the
    // column count from it. In rowMenus, a rule with columns answers a right-click on those
    // columns, and the rule with none is the fallback. In headingTooltips, nullptr means no
    // tooltip and "" means an empty one. menuHotels names the hotel store that rowMenuEffect
    // reads. Descriptors must stay in ResultType order or listKind fails.
    static const ListKind kinds[] = {
        {
            .type = ResultType::Ichiba,
            .format = u"    ||<　　　　　　　　　　　商品名　　　　　　　　　　　|    価格    | 税 | ショップ "
                      u"|　　開始時間　　|"
                      u"　　終了時間　　|送料|あす|海外|Crd.|販売|評価",
            .rightAligned = { 3 },
            .mergedColumns = {},
            .thumbnails = ThumbnailStore::Items,
            .wordWrap = false,
            .filters = { true, true, true },
            .relistsOnFilter = true,
            .rowMenus = {
                { { 3 }, { SetIchibaMinPrice, SetIchibaMaxPrice, None, OpenItemPage } },
                { { 5 }, { SetShop, None, OpenItemPage } },
                { {}, { OpenInBelltrail, None, OpenItemPage } },
            },
            .menuHotels = &ResultStores::vacancyHotels,
            .headingTooltips = {
                u"",
                u"商品画像です。",
                u"商品名です。が、キャッチコピーも含まれています。",
                u"価格です。",
                u"表示価格とは別に消費税がかかる場合はマークされます。",
                u"取り扱っている店舗名です。",
                u"タイムセールが設定されている場合の開始時間です。",
                u"タイムセールが設定されている場合の終了時間です。",
                u"送料が別の商品ではマークされます。",
                nullptr,
                nullptr,
                u"クレジットカードが利用できる場合はマークされます。",
                u"現在販売可能な商品はマークされます。",
                u"レビューの平均値です。",
            },
            .clearsTooltipOutside = true,
            .storeSize = [](const ResultStores &stores) { return sizeOf(stores.items); },
            .list = [](const ResultStores &stores, const ListFilters &filters, const QDateTime &now,
                        const QList<WS::AreaRecord> &) { return ichibaList(storeOrEmpty(stores.items), filters, now); },
            .address = itemAddress,
            .cellTooltip = ichibaCellTooltip,
            .dump = itemDump,
        },
        {
            .type = ResultType::Books,
            .format = u"    ||<　　　　　　　　　　　商品名　　　　　　　　　　　|   価格   |割引率|送料| 発売日 "
                      u"|限定情報|在庫|評価",
            .rightAligned = { 3 },
            .mergedColumns = {},
            .thumbnails = ThumbnailStore::Items,
            .wordWrap = false,
            .filters = { false, true, false },
            .relistsOnFilter = true,
            .rowMenus = {
                { {}, { OpenInBelltrail, None, OpenItemPage } },
            },
            .menuHotels = &ResultStores::vacancyHotels,
            .headingTooltips = {
                u"",
                u"商品画像です。",
                u"商品名です。",
                u"税込み販売価格です。",
                u"定価からの割引率です。",
                u"別途についての情報です。",
                u"商品の発売日です。",
                u"限定商品についての情報です。",
                u"在庫状況です。",
                u"商品レビューの評価平均です。",
            },
            .clearsTooltipOutside = false,
            .storeSize = [](const ResultStores &stores) { return sizeOf(stores.items); },
            .list = [](const ResultStores &stores, const ListFilters &filters, const QDateTime &,
                        const QList<WS::AreaRecord> &) { return booksList(storeOrEmpty(stores.items), filters); },
            .address = itemAddress,
            .cellTooltip = booksCellTooltip,
            .dump = itemDump,
        },
        {
            .type = ResultType::Auction,
            .format = u"    ||<　　　　　　　　　　　商品名　　　　　　　　　　　|現在価格|最低価格|即落価格|結果|入札数| 税 "
                      u"|送料|"
                      u"Crd.|　　開始時間　　|　　終了時間　　|出品者名|種別",
            .rightAligned = { 11, 12 },
            .mergedColumns = {},
            .thumbnails = ThumbnailStore::Auctions,
            .wordWrap = false,
            .filters = { true, true, true },
            .relistsOnFilter = true,
            .rowMenus = {
                { { 3, 4 }, { SetAuctionMinPrice, SetAuctionMaxPrice, None, OpenInHammerlook, None, OpenAuctionPage } },
                { {}, { OpenInHammerlook, None, OpenAuctionPage } },
            },
            .menuHotels = &ResultStores::vacancyHotels,
            .headingTooltips = {
                u"",
                u"商品画像です。",
                u"出品された商品名です。",
                u"現在の価格です。これより高い金額で入札できます。",
                u"最低入札価格です。入札はこの金額から始まりました。",
                u"一定金額以上で入札する事によって即座に落札できるかどうかです。",
                u"取引結果です。",
                u"現在の入札件数の総数です。",
                u"税金の扱いについてです。",
                u"別途送料がかかる場合はマークされます。",
                u"クレジットカードが利用できる場合はマークされます。",
                u"オークション開始時刻です。",
                u"オークション終了予定時刻です。",
                u"出品者の名前です。",
                u"出品者の種別を表示します。",
            },
            .clearsTooltipOutside = false,
            .storeSize = [](const ResultStores &stores) { return sizeOf(stores.auctions); },
            .list = [](const ResultStores &stores, const ListFilters &filters, const QDateTime &now,
                        const QList<WS::AreaRecord> &) {
                // The now argument is passed on so start and end times can be shown relative to
                // the current date.
                return auctionList(storeOrEmpty(stores.auctions), filters, now);
            },
            .address = auctionAddress,
            .cellTooltip = auctionCellTooltip,
            .dump = auctionDump,
        },
        {
            .type = ResultType::KeywordHotel,
            .format = u"    |<　　　　　　　　　　　施設名　　　　　　　　　　　|都道府県|　　　　　地区　　　　　|特色",
            .rightAligned = {},
            .mergedColumns = { 2, 3 },
            .thumbnails = ThumbnailStore::None,
            .wordWrap = false,
            .filters = {},
            .relistsOnFilter = false,
            .rowMenus = {
                { {}, { OpenHotelInformation, OpenPlanList, OpenDpPlanList, OpenReviews } },
            },
            .menuHotels = &ResultStores::keywordHotels,
            .headingTooltips = {
                u"",
                u"施設名です。",
                u"所在地都道府県です。",
                u"所在地市町村です。",
                u"施設の特色です。",
            },
            .clearsTooltipOutside = false,
            .storeSize = [](const ResultStores &stores) { return sizeOf(stores.keywordHotels); },
            .list = [](const ResultStores &stores, const ListFilters &, const QDateTime &,
                        const QList<WS::AreaRecord> &areaTable) {
                // Keyword hotels are the only kind that uses the area table, for the prefecture
                // and district columns.
                return keywordHotelList(storeOrEmpty(stores.keywordHotels), areaTable);
            },
            .address = keywordHotelAddress,
            .cellTooltip = keywordHotelCellTooltip,
            .dump = keywordHotelDump,
        },
        {
            .type = ResultType::Vacancy,
            .format = u"    |<　　　　　　　　施設名称　　　　　　　　|　　　　　アクセス　　　　　|<部屋名称|>楽天料金| イン "
                      u"|アウト|"
                      u">Pts.|^夕食|^朝食",
            .rightAligned = {},
            .mergedColumns = { 1, 2 },
            .thumbnails = ThumbnailStore::None,
            .wordWrap = true,
            .filters = {},
            .relistsOnFilter = false,
            .rowMenus = {
                { {}, { OpenReservation, None, OpenHotelInformation, OpenPlanList, OpenDpPlanList, OpenReviews } },
            },
            .menuHotels = &ResultStores::vacancyHotels,
            .headingTooltips = {
                u"",
                u"施設名です。",
                u"施設へのアクセス方法です。",
                u"部屋の名称です。",
                u"楽天トラベルでの１泊の料金です。",
                u"チェックイン時刻です。",
                u"チェックアウト時刻です。",
                u"楽天ポイント付与率です。",
                u"夕食についてです。",
                u"朝食についてです。",
            },
            .clearsTooltipOutside = false,
            .storeSize = [](const ResultStores &stores) { return sizeOf(stores.vacancyPlans); },
            .list = [](const ResultStores &stores, const ListFilters &, const QDateTime &, const QList<WS::AreaRecord> &) {
                // The hotel store is passed alongside the plans so each plan row can show its
                // paired hotel.
                return vacancyList(storeOrEmpty(stores.vacancyPlans), storeOrEmpty(stores.vacancyHotels));
            },
            .address = vacancyAddress,
            .cellTooltip = vacancyCellTooltip,
            .dump = vacancyHotelDump,
        },
    };
    return kinds;
}

// The captions of the commands; the menus are built from the commands, the captions only shown.
struct CommandCaption
{
    RowCommand command;
    const char16_t *caption;
};

// rowCommandCaption and rowCommandForCaption scan this table linearly in both directions, so each
// caption must be unique. None is paired with the separator caption.
constexpr CommandCaption CommandCaptions[] = {
    { None, RowMenu::Separator },
    { SetIchibaMinPrice, RowMenu::SetIchibaMinPrice },
    { SetIchibaMaxPrice, RowMenu::SetIchibaMaxPrice },
    { SetShop, RowMenu::SetShop },
    { OpenItemPage, RowMenu::OpenItemPage },
    { OpenInBelltrail, RowMenu::OpenInBelltrail },
    { OpenInHammerlook, RowMenu::OpenInHammerlook },
    { SetAuctionMinPrice, RowMenu::SetAuctionMinPrice },
    { SetAuctionMaxPrice, RowMenu::SetAuctionMaxPrice },
    { OpenAuctionPage, RowMenu::OpenAuctionPage },
    { OpenReservation, RowMenu::OpenReservation },
    { OpenHotelInformation, RowMenu::OpenHotelInformation },
    { OpenPlanList, RowMenu::OpenPlanList },
    { OpenDpPlanList, RowMenu::OpenDpPlanList },
    { OpenReviews, RowMenu::OpenReviews },
};

} // namespace

const ListKind &listKind(ResultType resultType)
{
    const std::span<const ListKind> kinds = listKinds();
    const auto index = size_t(resultType);
    // The assert checks in debug builds only. resultType must be one of the five kinds in the
    // table.
    Q_ASSERT(index < kinds.size() && kinds[index].type == resultType);
    return kinds[index];
}

// ---- Columns ----

QString listFormat(ResultType resultType)
{
    return QString::fromUtf16(listKind(resultType).format);
}

ListLayout listLayout(ResultType resultType, bool thumbnails)
{
    const ListKind &kind = listKind(resultType);
    ListLayout layout;
    layout.format = listFormat(resultType);
    // One more column than there are separators: the Books format has nine '|' and so ten columns,
    // which matches the ten texts booksRow builds.
    layout.columnCount = layout.format.isEmpty() ? 0 : int(layout.format.count(u'|')) + 1;
    layout.rightAligned = kind.rightAligned;
    layout.mergedColumns = kind.mergedColumns;
    // Kinds without thumbnails keep their fixed word wrap. Thumbnail kinds wrap only while
    // thumbnails are shown, and set the thumbnail width and row height to 64 only then.
    if (kind.thumbnails == ThumbnailStore::None) {
        layout.wordWrap = kind.wordWrap;
        return layout;
    }
    layout.wordWrap = thumbnails;
    layout.thumbnailWidth = thumbnails ? 64 : 0;
    layout.rowHeight = thumbnails ? 64 : 0;
    return layout;
}

// ---- Filters and stores ----

FilterButtons filterButtonsFor(ResultType resultType)
{
    return listKind(resultType).filters;
}

bool rebuildsOnFilterClick(ResultType resultType)
{
    return listKind(resultType).relistsOnFilter;
}

bool rebuildsOnThumbnailClick(ResultType resultType, bool itemsHaveRecords, bool auctionsHaveRecords)
{
    // A thumbnail toggle rebuilds the list only for a kind that shows thumbnails and whose own
    // store has records.
    switch (listKind(resultType).thumbnails) {
    case ThumbnailStore::Items:
        return itemsHaveRecords;
    case ThumbnailStore::Auctions:
        return auctionsHaveRecords;
    case ThumbnailStore::None:
        break;
    }
    return false;
}

qsizetype storeSize(ResultType resultType, const ResultStores &stores)
{
    return listKind(resultType).storeSize(stores);
}

ListContent listContent(ResultType resultType, const ResultStores &stores, const ListFilters &filters,
    const QDateTime &now, const QList<WS::AreaRecord> &areaTable)
{
    return listKind(resultType).list(stores, filters, now, areaTable);
}

// ---- Double click and row menu ----

std::optional<QString> doubleClickAddress(ResultType resultType, int row, int position, const ResultStores &stores)
{
    // row is a grid row with the heading at 0, checked against the store size rather than the
    // filtered row count. position then picks the record.
    if (row < 1 || row > storeSize(resultType, stores)) {
        return std::nullopt;
    }
    return listKind(resultType).address(stores, position);
}

QList<RowCommand> rowMenuCommands(ResultType resultType, int column, int row)
{
    // A negative column or row gives no menu. Row 0 is not excluded here.
    if (column < 0 || row < 0) {
        return {};
    }
    // The first rule naming the column wins. Otherwise the first rule with no columns applies: an
    // Ichiba click in column 3 gets the price commands, and one in column 7 gets the general
    // commands.
    const QList<RowMenuRule> &rules = listKind(resultType).rowMenus;
    for (const RowMenuRule &rule : rules) {
        if (rule.columns.contains(column)) {
            return rule.commands;
        }
    }
    for (const RowMenuRule &rule : rules) {
        if (rule.columns.isEmpty()) {
            return rule.commands;
        }
    }
    return {};
}

QStringList rowMenuEntries(ResultType resultType, int column, int row)
{
    QStringList entries;
    // Separators come through as None and become separator captions, so the entry list matches the
    // command list one to one.
    for (const RowCommand command : rowMenuCommands(resultType, column, row)) {
        entries.append(rowCommandCaption(command));
    }
    return entries;
}

QString rowCommandCaption(RowCommand command)
{
    for (const CommandCaption &entry : CommandCaptions) {
        if (entry.command == command) {
            return QString::fromUtf16(entry.caption);
        }
    }
    // A command missing from the table is shown as a separator.
    return QString::fromUtf16(RowMenu::Separator);
}

RowCommand rowCommandForCaption(const QString &caption)
{
    for (const CommandCaption &entry : CommandCaptions) {
        if (caption == QStringView(entry.caption)) {
            return entry.command;
        }
    }
    // Both the separator caption and any unknown caption map back to None.
    return None;
}

RowMenuEffect rowMenuEffect(RowCommand command, ResultType resultType, int position, const ResultStores &stores)
{
    RowMenuEffect effect;
    effect.command = command;
    // All three candidate records are looked up at the same position before the switch. Only the
    // one the command needs is used, so position must index the store the command works on.
    const WS::ItemRecord *item = recordAt(stores.items, position);
    const WS::AuctionItem *auction = recordAt(stores.auctions, position);
    // menuHotels selects the keyword hotel store for KeywordHotel and the vacancy hotel store for
    // the other kinds.
    const WS::HotelInfo *hotel = recordAt(stores.*listKind(resultType).menuHotels, position);
    switch (command) {
    case None:
        break;
    case SetIchibaMinPrice:
    case SetIchibaMaxPrice:
        // Without a record the effect keeps only its command, with no box text and no panel.
        if (item) {
            effect.boxText = priceText(item->price);
            effect.searchPanel = IchibaPanel;
        }
        break;
    case SetShop:
        if (item) {
            // The shop code is trimmed before it goes into the search box.
            effect.boxText = item->shopCode.toString().trimmed();
            effect.searchPanel = IchibaPanel;
        }
        break;
    case OpenItemPage:
    case OpenInBelltrail:
        // Address commands set an empty address when the record is missing. OpenReservation
        // instead leaves the address at its default.
        effect.address = item ? itemPage(*item) : QString();
        break;
    case SetAuctionMinPrice:
    case SetAuctionMaxPrice:
        if (auction) {
            effect.boxText = priceText(auction->currentPrice);
            effect.searchPanel = AuctionPanel;
        }
        break;
    case OpenInHammerlook:
    case OpenAuctionPage:
        effect.address = auction ? itemPage(*auction) : QString();
        break;
    case OpenReservation:
        if (const auto *plan = recordAt(stores.vacancyPlans, position)) {
            effect.address = plan->reserveUrl;
        }
        break;
    case OpenHotelInformation:
        effect.address = hotel ? hotel->hotelInformationUrl : QString();
        break;
    case OpenPlanList:
        effect.address = hotel ? hotel->planListUrl : QString();
        break;
    case OpenDpPlanList:
        effect.address = hotel ? hotel->dpPlanListUrl : QString();
        break;
    case OpenReviews:
        effect.address = hotel ? hotel->reviewUrl : QString();
        break;
    }
    return effect;
}

// ---- Tooltips ----

std::optional<QString> headingTooltip(ResultType resultType, int col)
{
    const QList<const char16_t *> &tooltips = listKind(resultType).headingTooltips;
    // An out-of-range column and a nullptr entry both give nullopt, while an "" entry such as
    // column 0 gives an empty string.
    if (col < 0 || col >= tooltips.size() || !tooltips.at(col)) {
        return std::nullopt;
    }
    return QString::fromUtf16(tooltips.at(col));
}

std::optional<QString> gridTooltip(ResultType resultType, int col, int row, int position, const ResultStores &stores)
{
    const ListKind &kind = listKind(resultType);
    if (col < 0) {
        // Outside the cells, only a kind with clearsTooltipOutside returns an empty tooltip
        // (Ichiba in the table); the rest return nullopt.
        return kind.clearsTooltipOutside ? std::optional<QString>(QString()) : std::nullopt;
    }
    // Row 0 is the heading row, so it uses the heading tooltips instead of a record.
    if (row < 1) {
        return headingTooltip(resultType, col);
    }
    return kind.cellTooltip(stores, col, position);
}

// ---- Dumps ----

QStringList dumpListRecord(ResultType resultType, int position, const ResultStores &stores)
{
    // For Vacancy the dump shows the hotel paired with the plan at that position, not the plan
    // itself.
    return listKind(resultType).dump(stores, position);
}

} // namespace Tomo::Search
