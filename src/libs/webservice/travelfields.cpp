/*
 * Builds, at compile time, the tables that tell the Travel hotel and room plan readers where each
 * field of HotelInfo and RoomPlan comes from, how its text is converted, and whether the debug
 * dump labels it. Small constexpr helpers turn a block and a rule into a HotelRead or PlanRead.
 * hotel() and plan() then wrap these, with the member pointer, into RecordField entries. The fits
 * checks run under static_assert and reject any entry whose rule cannot fill its member's type, so
 * a wrong table stops the build instead of failing at run time. hotelFields() and roomPlanFields()
 * hand the arrays out as spans.
 */
#include "webservice/travelfields.h"

namespace Tomo::WebService {

namespace {

// ---- Hotels ----

constexpr HotelRead notRead()
{
    // A default HotelRead has block None, which hotel() counts as unread and fits() accepts for
    // any member type.
    return {};
}

// These block helpers leave list, item and fallback at null and None; only other() and list() set
// them.
constexpr HotelRead basic(HotelRule rule)
{
    return { HotelBlock::Basic, rule };
}

constexpr HotelRead detail(HotelRule rule)
{
    return { HotelBlock::Detail, rule };
}

constexpr HotelRead rating(HotelRule rule)
{
    return { HotelBlock::Rating, rule };
}

constexpr HotelRead facilities(HotelRule rule)
{
    return { HotelBlock::Facilities, rule };
}

constexpr HotelRead policy(HotelRule rule)
{
    return { HotelBlock::Policy, rule };
}

// In "hotelOtherInfo", where the answers carry it, else in "hotelFacilitiesInfo", where older answers did.
constexpr HotelRead other(HotelRule rule)
{
    // The list and item names stay null and the fifth member sets the fallback. privilege and
    // otherInformation are the two entries that use this helper.
    return { HotelBlock::Other, rule, nullptr, nullptr, HotelBlock::Facilities };
}

constexpr HotelRead list(HotelBlock block, const char *list, const char *item)
{
    // The rule is always List, so fits() also demands both element names. For example,
    // breakfastPlace and dinnerPlace share the list element aboutMealPlace and differ only by
    // item.
    return { block, HotelRule::List, list, item };
}

// A field of both readers' tables; the JSON output writes it when a reader fills it.
constexpr HotelField hotel(
    const char *name, FieldMember<HotelInfo> member, const char16_t *label, HotelRead keyword, HotelRead vacancy)
{
    // A field counts as read when at least one reader takes it from some block. hotelClassCode,
    // unread by both, gets false; nearestStation, read by the vacancy reader alone, gets true.
    const bool read = keyword.block != HotelBlock::None || vacancy.block != HotelBlock::None;
    // A null label only keeps the field out of the debug dump and does not change whether it is
    // read. hotelMinCharge and bathQuality are read by the keyword reader yet carry no label.
    return { name, member, read, label ? dumped(label) : notDumped(), { keyword, vacancy } };
}

using enum HotelRule;
using enum HotelBlock;

// Each entry gives the name, member and label, then the keyword reader's HotelRead before the
// vacancy reader's. The two readers may convert the same field differently: parkingInformation is
// decoded by one and taken as it stands by the other, and hotelImageUrl is trimmed by one only.
constexpr HotelField HotelFields[] = {
    hotel("hotelNo", &HotelInfo::hotelNo, u"施設番号　　:", basic(Key), basic(Key)),
    hotel("hotelName", &HotelInfo::hotelName, u"施設名称　　:", basic(Decoded), basic(Decoded)),
    hotel("hotelKanaName", &HotelInfo::hotelKanaName, u"施設かな名称:", basic(Decoded), basic(Decoded)),
    hotel("hotelMinCharge", &HotelInfo::hotelMinCharge, nullptr, basic(Value), notRead()),
    hotel("areaSum", &HotelInfo::areaSum, u"要約(地区)　:", basic(Decoded), notRead()),
    hotel("hotelSpecial", &HotelInfo::hotelSpecial, u"　　(特色)　:", basic(Decoded), basic(Decoded)),
    hotel("checkinTime", &HotelInfo::checkinTime, u"ﾁｪｯｸイン時刻:", detail(Value), detail(Value)),
    hotel("checkoutTime", &HotelInfo::checkoutTime, u"ﾁｪｯｸｱウﾄ時刻:", detail(Value), detail(Value)),
    hotel("lastCheckinTime", &HotelInfo::lastCheckinTime, u"最終ﾁｪｯｸｱウﾄ:", detail(Value), notRead()),
    hotel("latitude", &HotelInfo::latitude, u"緯度　　　　:", basic(Value), notRead()),
    hotel("longitude", &HotelInfo::longitude, u"経度　　　　:", basic(Value), notRead()),
    hotel("postalCode", &HotelInfo::postalCode, u"郵便番号　　:", basic(Text), basic(Text)),
    hotel("address1", &HotelInfo::address1, u"住所１　　　:", basic(Decoded), basic(Decoded)),
    hotel("address2", &HotelInfo::address2, u"住所２　　　:", basic(Decoded), basic(Decoded)),
    hotel("telephoneNo", &HotelInfo::telephoneNo, u"施設電話番号:", basic(Text), basic(Text)),
    hotel("faxNo", &HotelInfo::faxNo, u"ファｯｸス番号:", basic(Text), basic(Text)),
    hotel("access", &HotelInfo::access, u"施設へのｱｸｾｽ:", basic(Decoded), basic(Decoded)),
    hotel("nearestStation", &HotelInfo::nearestStation, u"最寄り駅情報:", notRead(), basic(Text)),
    hotel("parkingInformation", &HotelInfo::parkingInformation, u"駐車場情報　:", basic(Decoded), basic(Text)),
    hotel("hotelRoomNum", &HotelInfo::hotelRoomNum, u"部屋数　　　:", facilities(Value), notRead()),
    hotel("roomFacilities", &HotelInfo::roomFacilities, u"部屋設備　　:", list(Facilities, "roomFacilities", "item"),
        notRead()),
    hotel("hotelFacilities", &HotelInfo::hotelFacilities, u"館内設備　　:", list(Facilities, "hotelFacilities", "item"),
        notRead()),
    hotel("privilege", &HotelInfo::privilege, u"特典　　　　:", other(Decoded), notRead()),
    hotel("aboutPointAdd", &HotelInfo::aboutPointAdd, u"ポイント加算:", policy(Decoded), notRead()),
    hotel("aboutMileageAdd", &HotelInfo::aboutMileageAdd, u"マｲレｰジ加算:", policy(Decoded), notRead()),
    hotel("breakfastPlace", &HotelInfo::breakfastPlace, u"食事場所：朝:",
        list(Facilities, "aboutMealPlace", "breakfastPlace"), notRead()),
    hotel("dinnerPlace", &HotelInfo::dinnerPlace, u"食事場所：夕:", list(Facilities, "aboutMealPlace", "dinnerPlace"),
        notRead()),
    hotel("bathType", &HotelInfo::bathType, u"風呂　　　　:", list(Facilities, "aboutBath", "bathType"), notRead()),
    hotel("bathQuality", &HotelInfo::bathQuality, nullptr, list(Facilities, "aboutBath", "bathQuality"), notRead()),
    hotel("bathBenefits", &HotelInfo::bathBenefits, u"風呂：効能　:", list(Facilities, "aboutBath", "bathBenefits"),
        notRead()),
    hotel("availableCreditCard", &HotelInfo::availableCreditCard, u"使用可能ｶｰド:",
        list(Policy, "availableCreditCard", "card"), notRead()),
    hotel("aboutCreditCardNote", &HotelInfo::aboutCreditCardNote, u"カード利用　:", policy(Decoded), notRead()),
    hotel("aboutLeisure", &HotelInfo::aboutLeisure, u"周辺のレジｬｰ:", facilities(Decoded), notRead()),
    hotel("note", &HotelInfo::note, u"注意事項等　:", policy(Decoded), notRead()),
    hotel("cancelPolicy", &HotelInfo::cancelPolicy, u"ｷｬﾝセルポﾘｼｰ:", policy(Decoded), notRead()),
    hotel("linguisticLevel", &HotelInfo::linguisticLevel, u"言語レベル　:", facilities(Decoded), notRead()),
    hotel("handicappedFacilities", &HotelInfo::handicappedFacilities, u"身障者設備　:",
        list(Facilities, "handicappedFacilities", "item"), notRead()),
    hotel("otherInformation", &HotelInfo::otherInformation, u"その他情報　:", other(Decoded), notRead()),
    hotel("hotelClassCode", &HotelInfo::hotelClassCode, u"ﾎﾃル種別ｺｰド:", notRead(), notRead()),
    hotel("recordCount", &HotelInfo::recordCount, u"レコード件数:", notRead(), basic(Value)),
    hotel("lowestCharge", &HotelInfo::lowestCharge, u"候補内最安値:", notRead(), basic(Value)),
    hotel("highestCharge", &HotelInfo::highestCharge, u"候補内最高値:", notRead(), basic(Value)),
    hotel("hotelImageUrl", &HotelInfo::hotelImageUrl, u"画像ﾍﾟｰｼﾞURL:", basic(Trimmed), basic(Text)),
    hotel("roomImageUrl", &HotelInfo::roomImageUrl, u"部屋画像URL :", basic(Trimmed), notRead()),
    hotel("hotelMapImageUrl", &HotelInfo::hotelMapImageUrl, u"地図画像URL :", basic(Trimmed), notRead()),
    hotel("reserveTelephoneNo", &HotelInfo::reserveTelephoneNo, u"予約電話番号:", detail(Trimmed), basic(Text)),
    hotel("middleClassCode", &HotelInfo::middleClassCode, u"中区分コード:", detail(Decoded), notRead()),
    hotel("smallClassCode", &HotelInfo::smallClassCode, u"小区分コード:", detail(Decoded), notRead()),
    hotel("hotelInformationUrl", &HotelInfo::hotelInformationUrl, u"情報ﾍﾟｰｼﾞURL:", basic(Text), basic(Text)),
    hotel("planListUrl", &HotelInfo::planListUrl, u"宿泊プﾗンURL:", basic(Text), basic(Text)),
    hotel("dpPlanListUrl", &HotelInfo::dpPlanListUrl, u"ﾀﾞｲﾅﾐｯｸ宿URL:", basic(Text), basic(Text)),
    hotel("reviewUrl", &HotelInfo::reviewUrl, u"レビュー URL:", basic(Text), basic(Text)),
    hotel("reviewCount", &HotelInfo::reviewCount, u"投稿件数　　:", basic(Value), notRead()),
    hotel("reviewAverage", &HotelInfo::reviewAverage, u"★の数(総合):", basic(Value), notRead()),
    hotel("serviceAverage", &HotelInfo::serviceAverage, u"　　サービス:", rating(Value), notRead()),
    hotel("locationAverage", &HotelInfo::locationAverage, u"　　立地　　:", rating(Value), notRead()),
    hotel("roomAverage", &HotelInfo::roomAverage, u"　　部屋　　:", rating(Value), notRead()),
    hotel("equipmentAverage", &HotelInfo::equipmentAverage, u"　　設備　　:", rating(Value), notRead()),
    hotel("bathAverage", &HotelInfo::bathAverage, u"　　風呂　　:", rating(Value), notRead()),
    hotel("mealAverage", &HotelInfo::mealAverage, u"　　食事　　:", rating(Value), notRead()),
};

// The rule of a read fits the member it fills.
constexpr bool fits(const HotelRead &read, const FieldMember<HotelInfo> &member)
{
    // An unread field puts no demand on the member's type.
    if (read.block == HotelBlock::None) {
        return true;
    }
    switch (read.rule) {
    case Text:
    case Decoded:
    case Trimmed:
        return holdsValue<QString>(member);
    case List:
        // Without both element names the reader would have nothing to search for, so a missing
        // name counts as not fitting.
        return holdsValue<QString>(member) && read.list && read.item;
    case Value:
        // Value accepts every numeric, time and currency member type of HotelInfo; a QString
        // member read by Value would fail the build.
        return holdsValue<qint16>(member) || holdsValue<qint32>(member) || holdsValue<float>(member)
            || holdsValue<QDateTime>(member) || holdsValue<Util::Currency>(member);
    case Key:
        // Key requires a qint32 member because the rule reads a 32-bit number.
        return holdsValue<qint32>(member);
    }
    // Reached only for a rule value outside the enumerators, which then counts as not fitting.
    return false;
}

constexpr bool hotelFieldsFit()
{
    // Both readings of every entry are checked, including those marked notRead().
    for (const HotelField &field : HotelFields) {
        if (!fits(field.read.keyword, field.member) || !fits(field.read.vacancy, field.member)) {
            return false;
        }
    }
    // The hotel number comes first: a hotel whose number is not one ends the reading before any other field.
    return HotelFields[0].read.keyword.rule == Key && HotelFields[0].read.vacancy.rule == Key;
}
// Evaluated by the compiler: a table entry that does not fit, or a hotel number moved from the
// front, makes the build fail.
static_assert(hotelFieldsFit());
// The build also needs dumpsFit from webservice/recordfields.h to accept this table.
static_assert(dumpsFit(HotelFields));

// ---- Room plans ----

constexpr PlanField plan(const char *name, FieldMember<RoomPlan> member, PlanRead read)
{
    // Every plan field counts as read and none gets a dump label. RoomPlan members missing from
    // the table (number1, text, number2) are never filled.
    return { name, member, true, notDumped(), read };
}

constexpr PlanRead basicInfo(PlanRule rule, const char *element = nullptr)
{
    // A null element means the element bears the field's name. The four flag entries give theirs
    // because the answer's element names differ from the member names.
    return { PlanBlock::Basic, rule, element };
}

constexpr PlanRead dailyCharge()
{
    // All four dailyCharge fields share Strict, so a stay date, charge or flag text that cannot be
    // read stops the reading of the answer after the current plan.
    return { PlanBlock::DailyCharge, PlanRule::Strict };
}

// Entries are read in this order, so the roomBasicInfo fields of a plan are filled before the
// dailyCharge fields, whose Strict failure ends the reading.
constexpr PlanField PlanFields[] = {
    plan("roomClass", &RoomPlan::roomClass, basicInfo(PlanRule::Decoded)),
    plan("roomName", &RoomPlan::roomName, basicInfo(PlanRule::Decoded)),
    plan("planId", &RoomPlan::planId, basicInfo(PlanRule::Text)),
    plan("planContents", &RoomPlan::planContents, basicInfo(PlanRule::Decoded)),
    plan("pointRate", &RoomPlan::pointRate, basicInfo(PlanRule::Value)),
    plan("withDinner", &RoomPlan::withDinner, basicInfo(PlanRule::Flag, "withDinnerFlag")),
    plan("dinnerSelectable", &RoomPlan::dinnerSelectable, basicInfo(PlanRule::Flag, "dinnerSelectFlag")),
    plan("withBreakfast", &RoomPlan::withBreakfast, basicInfo(PlanRule::Flag, "withBreakfastFlag")),
    plan("breakfastSelectable", &RoomPlan::breakfastSelectable, basicInfo(PlanRule::Flag, "breakfastSelectFlag")),
    plan("payment", &RoomPlan::payment, basicInfo(PlanRule::Decoded)),
    plan("reserveUrl", &RoomPlan::reserveUrl, basicInfo(PlanRule::Text)),
    plan("salesformFlag", &RoomPlan::salesformFlag, basicInfo(PlanRule::Value)),
    plan("stayDate", &RoomPlan::stayDate, dailyCharge()),
    plan("rakutenCharge", &RoomPlan::rakutenCharge, dailyCharge()),
    plan("total", &RoomPlan::total, dailyCharge()),
    plan("chargeFlag", &RoomPlan::chargeFlag, dailyCharge()),
};

constexpr bool fits(const PlanRead &read, const FieldMember<RoomPlan> &member)
{
    switch (read.rule) {
    case PlanRule::Text:
    case PlanRule::Decoded:
        return holdsValue<QString>(member);
    case PlanRule::Value:
        // Value accepts only the two member types that use it here: float for pointRate and qint16
        // for salesformFlag.
        return holdsValue<qint16>(member) || holdsValue<float>(member);
    case PlanRule::Flag:
        return holdsValue<bool>(member);
    case PlanRule::Strict:
        // Strict fits the three kinds of dailyCharge member: stayDate as a date, rakutenCharge and
        // total as decimal text, and chargeFlag as a whole number.
        return holdsValue<QDateTime>(member) || holdsValue<QString>(member) || holdsValue<qint16>(member);
    }
    return false;
}

constexpr bool planFieldsFit()
{
    // Unlike the hotel table, no entry here is required to come first.
    for (const PlanField &field : PlanFields) {
        if (!fits(field.read, field.member)) {
            return false;
        }
    }
    return true;
}
static_assert(planFieldsFit());

} // namespace

// The span views this file's constexpr array, which lives for the whole program, so callers may
// keep it.
std::span<const HotelField> hotelFields()
{
    return HotelFields;
}

std::span<const PlanField> roomPlanFields()
{
    return PlanFields;
}

} // namespace Tomo::WebService
