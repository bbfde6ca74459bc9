/*
 * Builds request URLs for the simple, vacancy and keyword hotel searches and the area class list,
 * and reads their XML answers into hotel records, room plans and area records. Each builder
 * appends "&name=value" pairs, leaving out values the code treats as implicit (such as page 1),
 * and hands the string to client.operationUrl. Each reader gives readRecords a callback that walks
 * the document. Hotel fields are filled by walking the table from hotelFields(), where the keyword
 * or vacancy reader's entry picks the block, rule and fallback. The run functions clear their
 * output lists, then page through client.runPages, keeping each plan at the same index as its
 * hotel.
 */
#include "travel.h"

#include "util/text.h"
#include "webservice/encoding.h"
#include "webservice/travelfields.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

// Reader names handed to readRecords together with each document callback below.
constexpr char16_t HotelsReaderName[] = u"KeywordHotelSearch";
constexpr char16_t VacantHotelSearchName[] = u"VacantHotelSearch";
constexpr char16_t AreaName[] = u"Area";

// ---- Request helpers ----

using Util::trimSpaces;

// "&name=" and the trimmed code, when the code is not empty.
void appendClassCode(QString &url, QStringView name, QStringView code)
{
    // A code made only of spaces trims to empty and adds nothing, so blank slots from a split area
    // list are skipped.
    const QString trimmed = trimSpaces(code);
    if (!trimmed.isEmpty()) {
        url += u'&' + name + u'=' + encodeCode(trimmed);
    }
}

// The shortest plain decimal text that reads back as the same single-precision value.
QString floatText(float value)
{
    char buffer[64];
    // Fixed format with no precision gives the shortest digits that round-trip, e.g. 35.6895f
    // gives "35.6895" with no exponent; 64 chars hold even the largest float written out in full.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        // Reached only when to_chars reports an error; max_digits10 (9 for float) still
        // round-trips.
        return QString::number(double(value), 'g', std::numeric_limits<float>::max_digits10);
    }
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString dateText(const QDate &date)
{
    // Month and day are zero-padded to two digits (month 3 becomes "03"); the year is written as
    // is.
    return QString::number(date.year()) + u'-' + Util::padLeft(date.month(), u'0', 2) + u'-'
        + Util::padLeft(date.day(), u'0', 2);
}

void appendSqueeze(QString &url, SqueezeFlags squeeze)
{
    // No bits set adds no parameter at all.
    if (squeeze == 0) {
        return;
    }
    static constexpr const char16_t *names[] = { u"kinen", u"internet", u"daiyoku", u"onsen", u"breakfast", u"dinner" };
    QString conditions;
    for (int bit = 0; bit < 6; ++bit) {
        // Bit n names names[n]: squeeze with bits 0 and 3 set gives "kinen,onsen". Bits from 6 up
        // are not looked at here.
        if (squeeze & (1u << bit)) {
            if (!conditions.isEmpty()) {
                conditions += u',';
            }
            conditions += QStringView(names[bit]);
        }
    }
    // Bits that name no condition (the all-return bit, the field choice a preset keeps there) send nothing:
    // an empty condition is not something the panel's own search ever asks for.
    if (!conditions.isEmpty()) {
        url += u"&squeezeCondition=" + conditions;
    }
}

void appendSort(QString &url, int sortIndex)
{
    // Only sort indices 8, 9 and 20 have a key; any other index adds no sort parameter.
    const QString key = travelSortKey(sortIndex);
    if (!key.isEmpty()) {
        url += u"&sort=" + key;
    }
}

// ---- Answer helpers ----

QString decoded(const QString &text)
{
    return decodeHtmlEntities(text);
}

std::optional<QDateTime> toDateTime(QStringView text)
{
    // Trimming uses Qt's whitespace rules, not trimSpaces.
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // A time of day alone: on the day the answer dates count from.
    for (const QStringView format : { u"H:m", u"H:m:s" }) {
        // Each format must match the whole text, so "10:5" is taken as a time here, while a date
        // with a time fails both time formats and falls through.
        const QTime time = QTime::fromString(trimmed, format.toString());
        if (time.isValid()) {
            return QDateTime(QDate(1899, 12, 30), time);
        }
    }
    for (const QStringView format : { u"yyyy-M-d", u"yyyy/M/d" }) {
        const QDate date = QDate::fromString(trimmed, format.toString());
        if (date.isValid()) {
            return QDateTime(date, QTime(0, 0));
        }
    }
    for (const QStringView format : { u"yyyy-M-d H:m:s", u"yyyy-M-d H:m", u"yyyy/M/d H:m:s", u"yyyy/M/d H:m" }) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, format.toString());
        if (dateTime.isValid()) {
            return dateTime;
        }
    }
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid()) {
        return iso;
    }
    // Text no format accepts gives nullopt rather than an invalid QDateTime, so callers leave
    // their field alone.
    return std::nullopt;
}

template <typename Int> std::optional<Int> toBoundedInteger(QStringView text)
{
    const std::optional<qint64> value = toInteger(text);
    // The text is read as a 64-bit integer first, then range-checked: "40000" fits qint32 but
    // gives nullopt for qint16.
    if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max()) {
        return std::nullopt;
    }
    return Int(*value);
}

std::optional<Util::Currency> toCurrency(QStringView text)
{
    const std::optional<double> value = toNumber(text);
    // The amount must fit the fixed-point range with room to spare.
    if (!value || !std::isfinite(*value) || std::fabs(*value) >= 9.0e14) {
        return std::nullopt;
    }
    // llround rounds halves away from zero, so an amount halfway between two raw units goes to the
    // one of larger magnitude.
    return Util::Currency::fromRaw(std::llround(*value * double(Util::Currency::Scale)));
}

void readText(const pugi::xml_node &block, const char *name, QString &field)
{
    // Only a child that childText reports changes the field; an absent child keeps whatever the
    // field held before.
    if (const std::optional<QString> text = childText(block, name)) {
        field = *text;
    }
}

void readDecoded(const pugi::xml_node &block, const char *name, QString &field)
{
    if (const std::optional<QString> text = childText(block, name)) {
        field = decoded(*text);
    }
}

void readTrimmed(const pugi::xml_node &block, const char *name, QString &field)
{
    if (const std::optional<QString> text = childText(block, name)) {
        field = trimSpaces(*text);
    }
}

// The decoded texts of every `item` element below the block's child `list`, joined by "," without repeats.
void readList(const pugi::xml_node &block, const char *list, const char *item, QString &field)
{
    const pugi::xml_node listNode = block.child(list);
    // A missing list keeps the field unchanged, but a list with no items sets it to an empty
    // string.
    if (!listNode) {
        return;
    }
    QString joined;
    for (const pugi::xml_node &element : findElements(listNode, item)) {
        // addUniqueToken drops repeats, so items "A", "B", "A" give "A,B".
        joined = Util::addUniqueToken(joined, decoded(nodeText(element)), u","_s);
    }
    field = joined;
}

template <typename Int> void readIntegerWhenNumeric(const pugi::xml_node &block, const char *name, Int &field)
{
    // Text that is not a number or does not fit Int keeps the field's earlier value instead of
    // zeroing it.
    if (const std::optional<QString> text = childText(block, name)) {
        if (const std::optional<Int> value = toBoundedInteger<Int>(*text)) {
            field = *value;
        }
    }
}

void readFloatWhenNumeric(const pugi::xml_node &block, const char *name, float &field)
{
    if (const std::optional<QString> text = childText(block, name)) {
        if (const std::optional<double> value = toNumber(*text)) {
            // The number is parsed as double and narrowed to float.
            field = float(*value);
        }
    }
}

void readCurrencyWhenNumeric(const pugi::xml_node &block, const char *name, Util::Currency &field)
{
    if (const std::optional<QString> text = childText(block, name)) {
        if (const std::optional<Util::Currency> value = toCurrency(*text)) {
            field = *value;
        }
    }
}

void readDateWhenDate(const pugi::xml_node &block, const char *name, QDateTime &field)
{
    if (const std::optional<QString> text = childText(block, name)) {
        if (const std::optional<QDateTime> value = toDateTime(*text)) {
            field = *value;
        }
    }
}

// The field's number, decoded and converted; false when it is present but not a 32-bit number.
bool readKey(const pugi::xml_node &block, const char *name, qint32 &field)
{
    const std::optional<QString> text = childText(block, name);
    // An absent element counts as success and leaves the field unchanged.
    if (!text) {
        return true;
    }
    // Unlike the plain integer readers, the text is entity-decoded before conversion, and a bad
    // value fails the whole hotel instead of being skipped.
    const std::optional<qint32> value = toBoundedInteger<qint32>(decoded(*text));
    if (!value) {
        return false;
    }
    field = *value;
    return true;
}

QString hotelNoError(const pugi::xml_node &basic)
{
    // The raw element text is quoted; a missing element gives empty quotes.
    return u"hotelNo \""_s + childText(basic, "hotelNo").value_or(QString()) + u"\" is not a number"_s;
}

// The blocks of a hotel by HotelBlock; the first, HotelBlock::None, is no element.
using HotelBlocks = std::array<pugi::xml_node, 7>;

HotelBlocks hotelBlocks(const pugi::xml_node &hotel)
{
    // readHotelField indexes this array by size_t(HotelBlock), so the element order here must
    // follow the enumerators' order, with the null node in slot 0.
    return { pugi::xml_node(), hotel.child("hotelBasicInfo"), hotel.child("hotelDetailInfo"),
        hotel.child("hotelRatingInfo"), hotel.child("hotelFacilitiesInfo"), hotel.child("hotelPolicyInfo"),
        hotel.child("hotelOtherInfo") };
}

// Fills one field as the reader's entry of the field table says; false on a hotel number that is not a
// number.
bool readHotelField(const HotelBlocks &blocks, const HotelField &field, const HotelRead &read, HotelInfo &info)
{
    // This reader does not read the field; it keeps its default.
    if (read.block == HotelBlock::None) {
        return true;
    }
    pugi::xml_node block = blocks[size_t(read.block)];
    // The fallback is also taken when the primary block itself is missing, since a null node has
    // no children.
    if (read.fallback != HotelBlock::None && !block.child(field.name)) {
        block = blocks[size_t(read.fallback)];
    }
    // The variant holds a pointer to a HotelInfo member; its type picks the reader. Member types
    // not listed do nothing, and only the Key rule on a qint32 can return false.
    return std::visit(
        [&](auto member) {
            auto &value = info.*member;
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>) {
                switch (read.rule) {
                case HotelRule::Text:
                    readText(block, field.name, value);
                    break;
                case HotelRule::Decoded:
                    readDecoded(block, field.name, value);
                    break;
                case HotelRule::Trimmed:
                    readTrimmed(block, field.name, value);
                    break;
                case HotelRule::List:
                    readList(block, read.list, read.item, value);
                    break;
                case HotelRule::Value:
                // These rules have no meaning for a text member, so it is left as is.
                case HotelRule::Key:
                    break;
                }
            } else if constexpr (std::is_same_v<Value, qint32>) {
                if (read.rule == HotelRule::Key) {
                    return readKey(block, field.name, value);
                }
                // Without the Key rule a bad number is ignored rather than failing the hotel.
                readIntegerWhenNumeric(block, field.name, value);
            } else if constexpr (std::is_same_v<Value, qint16>) {
                readIntegerWhenNumeric(block, field.name, value);
            } else if constexpr (std::is_same_v<Value, float>) {
                readFloatWhenNumeric(block, field.name, value);
            } else if constexpr (std::is_same_v<Value, QDateTime>) {
                readDateWhenDate(block, field.name, value);
            } else if constexpr (std::is_same_v<Value, Util::Currency>) {
                readCurrencyWhenNumeric(block, field.name, value);
            }
            return true;
        },
        field.member);
}

// The fields of a hotel as the reader's column of the field table says; false on a hotel number that is not
// a number. The keyword reader reads the hotel's blocks from the "hotel" element, the vacancy reader from
// its "hotelInfo".
bool readHotel(const pugi::xml_node &hotel, HotelRead HotelReading::*reader, HotelInfo &info)
{
    // Blocks are looked up once per hotel and shared by every field.
    const HotelBlocks blocks = hotelBlocks(hotel);
    for (const HotelField &field : hotelFields()) {
        if (!readHotelField(blocks, field, field.read.*reader, info)) {
            // Fields already read stay in info, but both callers throw the hotel away on false.
            return false;
        }
    }
    return true;
}

bool readFlag(const pugi::xml_node &block, const char *name)
{
    const std::optional<QString> text = childText(block, name);
    // Absent, non-numeric and zero text all give false; "2" or "0.5" give true.
    if (!text) {
        return false;
    }
    const std::optional<double> value = toNumber(*text);
    return value && *value != 0;
}

// A daily charge value: a date, a whole number, or a number kept as its shortest decimal text; false (the
// field left alone) when the text is none.
bool readStrict(const QString &text, QDateTime &field)
{
    const std::optional<QDateTime> value = toDateTime(text);
    if (value) {
        field = *value;
    }
    return value.has_value();
}

bool readStrict(const QString &text, qint16 &field)
{
    const std::optional<qint16> value = toBoundedInteger<qint16>(text);
    if (value) {
        field = *value;
    }
    return value.has_value();
}

bool readStrict(const QString &text, QString &field)
{
    const std::optional<double> value = toNumber(text);
    if (value) {
        // The number is rewritten, not copied: "12000.0" becomes "12000" and "1.50" becomes "1.5".
        field = QString::number(*value, 'f', QLocale::FloatingPointShortest);
    }
    return value.has_value();
}

template <typename Value> bool readStrict(const QString &, Value &)
{
    // Other member types under the strict rule are neither read nor counted as invalid.
    return true;
}

// The plan of a "roomInfo"; false when its daily charge holds a value that is not a date or a number,
// which ends the reading of the answer after this plan.
bool readRoomPlan(const pugi::xml_node &roomInfo, RoomPlan &plan)
{
    // Plan field block values index this two-element array, roomBasicInfo at 0 and dailyCharge at
    // 1.
    const pugi::xml_node blocks[] = { roomInfo.child("roomBasicInfo"), roomInfo.child("dailyCharge") };
    bool valid = true;
    for (const PlanField &field : roomPlanFields()) {
        const pugi::xml_node &block = blocks[size_t(field.read.block)];
        // A field may name a different element than its own name.
        const char *name = field.read.element ? field.read.element : field.name;
        const PlanRule rule = field.read.rule;
        std::visit(
            [&](auto member) {
                auto &value = plan.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                if (rule == PlanRule::Text) {
                    if constexpr (std::is_same_v<Value, QString>) {
                        readText(block, name, value);
                    }
                } else if (rule == PlanRule::Decoded) {
                    if constexpr (std::is_same_v<Value, QString>) {
                        readDecoded(block, name, value);
                    }
                } else if (rule == PlanRule::Flag) {
                    if constexpr (std::is_same_v<Value, bool>) {
                        // The flag is always written, so a missing element resets it to false.
                        value = readFlag(block, name);
                    }
                } else if (rule == PlanRule::Value) {
                    if constexpr (std::is_same_v<Value, float>) {
                        readFloatWhenNumeric(block, name, value);
                    } else if constexpr (std::is_same_v<Value, qint16>) {
                        readIntegerWhenNumeric(block, name, value);
                    }
                } else if (const std::optional<QString> text = childText(block, name)) {
                    // valid is put second so readStrict still runs after an earlier failure; later
                    // fields keep filling even when the result will be false.
                    valid = readStrict(*text, value) && valid;
                }
            },
            field.member);
    }
    return valid;
}

void appendAreaRecord(
    QList<AreaRecord> &records, const pugi::xml_node &node, const char *codeName, const char *nameName, qint16 level)
{
    // The record is appended even when code or name is missing; those fields then keep the
    // AreaRecord defaults.
    AreaRecord record;
    record.level = level;
    readDecoded(node, codeName, record.code);
    readDecoded(node, nameName, record.name);
    records.append(record);
}

} // namespace

QString travelSortKey(int sortIndex)
{
    switch (sortIndex) {
    case 8:
        return u"+roomCharge"_s;
    case 9:
        return u"-roomCharge"_s;
    case 20:
        return u"standard"_s;
    default:
        return {};
    }
}

QString buildSimpleHotelSearchUrl(Client &client, const SimpleHotelQuery &query)
{
    QString url;
    appendClassCode(url, u"largeClassCode", query.largeClassCode);
    appendClassCode(url, u"middleClassCode", query.middleClassCode);
    appendClassCode(url, u"smallClassCode", query.smallClassCode);
    appendClassCode(url, u"detailClassCode", query.detailClassCode);
    // Hotel number 0 means no hotel number is sent; hits 30 and page 1 are likewise left out.
    if (query.hotelNo != 0) {
        url += u"&hotelNo=" + encodeCode(QString::number(query.hotelNo));
    }
    if (query.latitude) {
        url += u"&latitude=" + floatText(*query.latitude);
    }
    if (query.longitude) {
        url += u"&longitude=" + floatText(*query.longitude);
    }
    if (query.searchRadius) {
        url += u"&searchRadius=" + floatText(*query.searchRadius);
    }
    if (query.hits != 30) {
        url += u"&hits=" + QString::number(query.hits);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    appendSqueeze(url, query.squeeze);
    if (query.flags & SearchFlag::CarrierMobile) {
        url += u"&carrier=1";
    }
    if (query.flags & SearchFlag::DatumDegrees) {
        url += u"&datumType=1";
    }
    // The large response type is always asked for.
    url += u"&responseType=large";
    return client.operationUrl(Operation::SimpleHotelSearch, url);
}

QString buildVacantHotelSearchUrl(Client &client, const VacantHotelQuery &query)
{
    QString url;
    // Up to four comma-separated codes fill the large, middle, small and detail levels in order:
    // "a,b" sends only largeClassCode=a and middleClassCode=b. Codes past the fourth are ignored.
    const QStringList codes = query.areaCodes.split(u',');
    static constexpr const char16_t *classNames[]
        = { u"largeClassCode", u"middleClassCode", u"smallClassCode", u"detailClassCode" };
    for (int level = 0; level < 4 && level < codes.size(); ++level) {
        appendClassCode(url, classNames[level], codes.at(level));
    }
    if (query.hotelNo != 0) {
        url += u"&hotelNo=" + encodeCode(QString::number(query.hotelNo));
    }
    // Both dates are always sent, whatever their values.
    url += u"&checkinDate=" + dateText(query.checkinDate) + u"&checkoutDate=" + dateText(query.checkoutDate);
    if (query.adultNum != 1) {
        url += u"&adultNum=" + QString::number(query.adultNum);
    }
    const struct
    {
        const char16_t *name;
        qint16 value;
    } children[] = {
        { u"upClassNum", query.upClassNum },
        { u"lowClassNum", query.lowClassNum },
        { u"infantWithMBNum", query.infantWithMBNum },
        { u"infantWithMNum", query.infantWithMNum },
        { u"infantWithBNum", query.infantWithBNum },
        { u"infantWithoutMBNum", query.infantWithoutMBNum },
    };
    for (const auto &child : children) {
        if (child.value != 0) {
            url += u'&' + QStringView(child.name) + u'=' + QString::number(child.value);
        }
    }
    if (query.roomNum != 1) {
        url += u"&roomNum=" + QString::number(query.roomNum);
    }
    // A charge below a default-constructed Currency is left out of the URL.
    if (query.maxCharge >= Util::Currency()) {
        url += u"&maxCharge=" + query.maxCharge.toString();
    }
    if (query.minCharge >= Util::Currency()) {
        url += u"&minCharge=" + query.minCharge.toString();
    }
    if (query.latitude) {
        // Coordinates here are already text and are encoded as given, unlike the simple search's
        // float values.
        url += u"&latitude=" + encodeCode(*query.latitude);
    }
    if (query.longitude) {
        url += u"&longitude=" + encodeCode(*query.longitude);
    }
    if (query.searchRadius) {
        url += u"&searchRadius=" + encodeCode(*query.searchRadius);
    }
    // Hits and page are always sent here, even at their usual values.
    url += u"&hits=" + QString::number(query.hits) + u"&page=" + QString::number(query.page);
    appendSort(url, query.sortIndex);
    appendSqueeze(url, query.squeeze);
    if (query.flags & SearchFlag::CarrierMobile) {
        url += u"&carrier=1";
    }
    if (query.flags & SearchFlag::DatumDegrees) {
        url += u"&datumType=1";
    }
    // The all-return bit becomes its own parameter; appendSqueeze sends nothing for it.
    if (query.squeeze & SqueezeFlag::AllReturn) {
        url += u"&allReturnFlag=1";
    }
    url += u"&responseType=large&hotelThumbnailSize=3&searchPattern=1";
    return client.operationUrl(Operation::VacantHotelSearch, url);
}

QString buildKeywordHotelSearchUrl(Client &client, const KeywordHotelQuery &query)
{
    QString url;
    // The keyword is always sent, even when empty, and goes through urlEncode rather than
    // encodeCode.
    url += u"&keyword=" + urlEncode(query.keyword);
    appendClassCode(url, u"middleClassCode", query.middleClassCode);
    if (query.hits != 20) {
        url += u"&hits=" + QString::number(query.hits);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    appendSort(url, query.sortIndex);
    // The search panel never sets this bit: with it the answer holds hotel counts per area instead of
    // hotels, and the result list would stay empty. Callers that want the counts may still ask for them.
    if (query.flags & SearchFlag::SumDisplay) {
        url += u"&sumDisplayFlag=1";
    }
    if (query.flags & SearchFlag::CarrierMobile) {
        url += u"&carrier=1";
    }
    // Only the 0x80 bit of fieldFlags is looked at here.
    if (query.fieldFlags & 0x80) {
        url += u"&searchField=1";
    }
    url += u"&responseType=large";
    return client.operationUrl(Operation::KeywordHotelSearch, url);
}

QString buildAreaClassUrl(Client &client)
{
    // The area class list takes no parameters.
    return client.operationUrl(Operation::GetAreaClass, {});
}

QList<HotelInfo> readHotels(Client &client, const QString &url)
{
    const auto fromDocument = [](const pugi::xml_node &document, QString *error) -> QList<HotelInfo> {
        QList<HotelInfo> hotels;
        for (const pugi::xml_node &hotel : findElements(document, "hotel")) {
            HotelInfo info;
            // One hotel with a bad number drops the whole page: the error is set and hotels read
            // earlier are discarded.
            if (!readHotel(hotel, &HotelReading::keyword, info)) {
                *error = hotelNoError(hotel.child("hotelBasicInfo"));
                return {};
            }
            hotels.append(info);
        }
        return hotels;
    };
    // The document callback sees every "hotel" element, read through the keyword column of the
    // field table.
    return readRecords<QList<HotelInfo>>(client, HotelsReaderName, url, true, fromDocument);
}

namespace {

VacancyAnswer readVacantHotelsFromDocument(const pugi::xml_node &document, QString *error)
{
    VacancyAnswer answer;
    for (const pugi::xml_node &hotel : findElements(document, "hotel")) {
        // Today's service puts the hotel's blocks straight under "hotel"; the classic answer wraps them in
        // "hotelInfo".
        pugi::xml_node hotelInfo = hotel.child("hotelInfo");
        if (!hotelInfo && hotel.child("hotelBasicInfo")) {
            hotelInfo = hotel;
        }
        if (!hotelInfo) {
            // A hotel with neither layout ends the reading; hotels read before it are kept.
            break;
        }
        HotelInfo info;
        if (!readHotel(hotelInfo, &HotelReading::vacancy, info)) {
            *error = hotelNoError(hotelInfo.child("hotelBasicInfo"));
            // A bad hotel number discards the whole answer, plans included.
            return {};
        }
        const qsizetype index = answer.hotels.size();
        answer.hotels.append(info);

        const pugi::xml_node roomInfo = hotel.child("roomInfo");
        if (!roomInfo) {
            continue;
        }
        RoomPlan plan;
        const bool goOn = readRoomPlan(roomInfo, plan);
        // Pads with empty plans for earlier hotels that had no roomInfo, so the plan lands at its
        // hotel's index: hotels 0 and 1 without plans and hotel 2 with one give plans size 2, then
        // 3. Hotels at the end without plans leave the plan list shorter.
        answer.plans.resize(index);
        answer.plans.append(plan);
        // The bad plan is still stored before reading stops.
        if (!goOn) {
            break;
        }
    }
    return answer;
}

} // namespace

VacancyAnswer readVacantHotels(Client &client, const QString &url)
{
    return readRecords<VacancyAnswer>(client, VacantHotelSearchName, url, true, readVacantHotelsFromDocument);
}

namespace {

// No error is ever reported through the second argument.
QList<AreaRecord> readAreaClassesFromDocument(const pugi::xml_node &document, QString *)
{
    QList<AreaRecord> records;
    for (const pugi::xml_node &large : findElements(document, "largeClass")) {
        AreaRecord record;
        record.level = AreaRecord::Large;
        readDecoded(large, "largeClassCode", record.code);
        // The answer's name for the country is not used.
        if (large.child("largeClassName")) {
            // The fixed name is set only when the answer has a largeClassName element.
            record.name = u"日本"_s;
        }
        records.append(record);
        // Records come out depth first: a large class, then each middle followed by its smalls,
        // and each small followed by its details, e.g. L, M1, S1, D1, S2, M2.
        for (const pugi::xml_node &middle : findElements(large, "middleClass")) {
            appendAreaRecord(records, middle, "middleClassCode", "middleClassName", AreaRecord::Middle);
            for (const pugi::xml_node &small : findElements(middle, "smallClass")) {
                appendAreaRecord(records, small, "smallClassCode", "smallClassName", AreaRecord::Small);
                for (const pugi::xml_node &detail : findElements(small, "detailClass")) {
                    appendAreaRecord(records, detail, "detailClassCode", "detailClassName", AreaRecord::Detail);
                }
            }
        }
    }
    return records;
}

} // namespace

QList<AreaRecord> readAreaClasses(Client &client, const QString &url)
{
    // The area answer is read with false where both hotel readers pass true.
    return readRecords<QList<AreaRecord>>(client, AreaName, url, false, readAreaClassesFromDocument);
}

ResultRange runVacantHotelSearch(Client &client, const VacantHotelQuery &query, int pageFrom, int pageTo,
    QList<HotelInfo> &hotels, QList<RoomPlan> &plans, ProgressSink *progress)
{
    hotels.clear();
    plans.clear();
    VacantHotelQuery pageQuery = query;
    // Slashes become commas so a slash-separated area path splits into levels in
    // buildVacantHotelSearchUrl.
    pageQuery.areaCodes.replace(u'/', u',');
    const auto readPage = [&](int page) {
        pageQuery.page = page;
        const VacancyAnswer answer = readVacantHotels(client, buildVacantHotelSearchUrl(client, pageQuery));
        // A page with hotels but no plans adds nothing and counts as 0, so its hotels are dropped.
        if (answer.plans.isEmpty()) {
            return 0;
        }
        // A page may end with hotels that have no plan; give them empty plans before the next page's
        // plans so that every plan stays beside its own hotel.
        while (plans.size() < hotels.size()) {
            plans.append(RoomPlan());
        }
        hotels += answer.hotels;
        plans += answer.plans;
        // The page's count is its number of plans, not of hotels.
        return int(answer.plans.size());
    };
    return client.runPages(pageFrom, pageTo, readPage, { u"x No Room"_s }, progress);
}

ResultRange runKeywordHotelSearch(Client &client, const KeywordHotelQuery &query, int pageFrom, int pageTo,
    QList<HotelInfo> &hotels, ProgressSink *progress)
{
    hotels.clear();
    KeywordHotelQuery pageQuery = query;
    const auto readPage = [&](int page) {
        pageQuery.page = page;
        // A page that fails to read yields an empty list and counts as 0.
        const QList<HotelInfo> found = readHotels(client, buildKeywordHotelSearchUrl(client, pageQuery));
        hotels += found;
        return int(found.size());
    };
    return client.runPages(pageFrom, pageTo, readPage, { u"x No Hotel"_s }, progress);
}

} // namespace Tomo::WebService
