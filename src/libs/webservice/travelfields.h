#pragma once

#include "webservice/recordfields.h"
#include "webservice/travel.h"

#include <span>

namespace Tomo::WebService {

// ---- Hotels ----

// The blocks of a hotel in the answers, each read by the element of that name.
enum class HotelBlock : quint8 {
    None, // the reader leaves the field alone
    Basic, // "hotelBasicInfo"
    Detail, // "hotelDetailInfo"
    Rating, // "hotelRatingInfo"
    Facilities, // "hotelFacilitiesInfo"
    Policy, // "hotelPolicyInfo"
    Other, // "hotelOtherInfo"
};

// How a hotel reader turns the element's text into the field.
enum class HotelRule : quint8 {
    Text, // as it stands
    Decoded, // through decodeHtmlEntities
    Trimmed, // spaces trimmed off both ends
    List, // the decoded texts of the repeated elements inside the element, joined by "," without repeats
    Value, // a number or a date, by the member's type; a text that is none leaves the field alone
    Key, // decoded, and a 32-bit number; a text that is none ends the reading of the answer
};

// How one reader fills a hotel field: from the element of the field's name inside the block.
struct HotelRead
{
    HotelBlock block = HotelBlock::None;
    HotelRule rule = HotelRule::Text;
    const char *list = nullptr; // HotelRule::List: the element that holds the repeated ones
    const char *item = nullptr; // HotelRule::List: the repeated element
    // The block read instead when the element is missing from the first one (the answers moved some
    // elements between blocks over time).
    HotelBlock fallback = HotelBlock::None;
};

struct HotelReading
{
    HotelRead keyword; // readHotels(): the keyword and simple hotel searches
    HotelRead vacancy; // readVacantHotels()
};

// The fields of HotelInfo, in the order of the debug dump. The JSON output writes the fields that a
// reader fills.
using HotelField = RecordField<HotelInfo, HotelReading>;
std::span<const HotelField> hotelFields();

// ---- Room plans ----

// The blocks of a vacancy answer's "roomInfo".
enum class PlanBlock : quint8 {
    Basic, // "roomBasicInfo"
    DailyCharge, // "dailyCharge"
};

enum class PlanRule : quint8 {
    Text, // as it stands
    Decoded, // through decodeHtmlEntities
    Value, // a number, by the member's type; a text that is none leaves the field alone
    Flag, // true when the number is not 0; false when it is missing or not a number
    // A date, a whole number or, for a text member, a number written as the shortest decimal text; a text
    // that is none leaves the field alone and ends the reading of the answer after this plan.
    Strict,
};

struct PlanRead
{
    PlanBlock block = PlanBlock::Basic;
    PlanRule rule = PlanRule::Text;
    const char *element = nullptr; // nullptr: the field's name
};

// The fields of RoomPlan that the vacancy reader fills and the JSON output writes, in reading order.
using PlanField = RecordField<RoomPlan, PlanRead>;
std::span<const PlanField> roomPlanFields();

} // namespace Tomo::WebService
