#pragma once

#include "util/currency.h"
#include "webservice/client.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Tomo::WebService {

// Rakuten Travel: the simple hotel search (one hotel by number), the vacancy search, the keyword
// hotel search and the list of area classes, with the records their answers are read into.

// One hotel of a Travel answer. The keyword and simple hotel reader (readHotels) and the vacancy
// reader (readVacantHotels) fill different subsets; fields are named after the answer's elements.
// hotelFields() (webservice/travelfields.h) lists which reader fills each field and how.
struct HotelInfo
{
    qint32 hotelNo = 0;
    QString hotelName;
    QString hotelKanaName;
    qint32 hotelMinCharge = 0;
    QString areaSum; // area summary
    QString hotelSpecial; // special features
    QDateTime checkinTime; // a time of day alone lies on 1899-12-30
    QDateTime checkoutTime;
    QDateTime lastCheckinTime;
    float latitude = 0; // seconds of arc
    float longitude = 0; // seconds of arc
    QString postalCode;
    QString address1;
    QString address2;
    QString telephoneNo;
    QString faxNo;
    QString access;
    QString nearestStation;
    QString parkingInformation;
    qint16 hotelRoomNum = 0; // room count
    QString roomFacilities;
    QString hotelFacilities;
    QString privilege;
    QString aboutPointAdd;
    QString aboutMileageAdd;
    QString breakfastPlace;
    QString dinnerPlace;
    QString bathType;
    QString bathQuality;
    QString bathBenefits;
    QString availableCreditCard; // the cards
    QString aboutCreditCardNote;
    QString aboutLeisure;
    QString note;
    QString cancelPolicy;
    QString linguisticLevel;
    QString handicappedFacilities;
    QString otherInformation;
    QString hotelClassCode; // not filled by any reader
    qint16 recordCount = 0;
    Util::Currency lowestCharge;
    Util::Currency highestCharge;
    QString hotelImageUrl;
    QString roomImageUrl;
    QString hotelMapImageUrl;
    QString middleClassCode;
    QString smallClassCode;
    QString hotelInformationUrl;
    QString planListUrl;
    QString dpPlanListUrl; // dynamic package plans
    QString reviewUrl;
    QString reserveTelephoneNo;
    qint32 reviewCount = 0;
    float reviewAverage = 0;
    float serviceAverage = 0;
    float locationAverage = 0;
    float roomAverage = 0;
    float equipmentAverage = 0;
    float bathAverage = 0;
    float mealAverage = 0;

    friend bool operator==(const HotelInfo &, const HotelInfo &) = default;
};

// The room plan of one hotel of a vacancy answer, from its first "roomInfo"; roomPlanFields()
// (webservice/travelfields.h) lists how each field is read.
struct RoomPlan
{
    qint32 number1 = 0; // not filled by the reader
    QString roomClass;
    QString roomName;
    QString planId;
    QString text; // not filled by the reader
    QString planContents;
    float pointRate = 0;
    bool withDinner = false;
    bool dinnerSelectable = false;
    bool withBreakfast = false;
    bool breakfastSelectable = false;
    QString payment;
    QString reserveUrl;
    qint16 salesformFlag = 0;
    QDateTime stayDate; // from "dailyCharge"
    QString rakutenCharge; // from "dailyCharge", the number as decimal text
    QString total; // from "dailyCharge", the number as decimal text
    qint16 chargeFlag = 0; // from "dailyCharge"
    qint32 number2 = 0; // not filled by the reader

    friend bool operator==(const RoomPlan &, const RoomPlan &) = default;
};

// One Travel area class.
struct AreaRecord
{
    enum : qint16 { Large = 1, Middle = 2, Small = 3, Detail = 4 };

    QString code;
    QString name;
    qint16 level = 0;

    friend bool operator==(const AreaRecord &, const AreaRecord &) = default;
};

// The facility conditions of the hotel searches, sent as "squeezeCondition" names in bit order.
namespace SqueezeFlag {
enum : quint32 {
    Kinen = 0x1, // "kinen": no smoking
    Internet = 0x2, // "internet"
    Daiyoku = 0x4, // "daiyoku": large bath
    Onsen = 0x8, // "onsen": hot spring
    Breakfast = 0x10, // "breakfast"
    Dinner = 0x20, // "dinner"
    AllReturn = 0x100, // vacancy search only: "allReturnFlag=1"
};
} // namespace SqueezeFlag
using SqueezeFlags = quint32;

// The Travel sort keys chosen by the sort index: 8 "+roomCharge", 9 "-roomCharge", 20 "standard";
// any other index sends no sort.
QString travelSortKey(int sortIndex);

// ---- Requests ----

struct SimpleHotelQuery
{
    QString largeClassCode;
    QString middleClassCode;
    QString smallClassCode;
    QString detailClassCode;
    qint32 hotelNo = 0;
    std::optional<float> latitude;
    std::optional<float> longitude;
    std::optional<float> searchRadius;
    SqueezeFlags squeeze = 0;
    int hits = 30;
    int page = 1;
    quint32 flags = 0;
};

struct VacantHotelQuery
{
    // The large, middle, small and detail class codes joined by ","; the executor also takes them
    // joined by "/" as the search panel builds them.
    QString areaCodes;
    qint32 hotelNo = 0;
    QDate checkinDate;
    QDate checkoutDate;
    qint16 adultNum = 1;
    qint16 upClassNum = 0;
    qint16 lowClassNum = 0;
    qint16 infantWithMBNum = 0;
    qint16 infantWithMNum = 0;
    qint16 infantWithBNum = 0;
    qint16 infantWithoutMBNum = 0;
    qint16 roomNum = 1;
    Util::Currency maxCharge = Util::Currency::fromYen(-1); // negative: no bound
    Util::Currency minCharge = Util::Currency::fromYen(-1);
    // Sent as passed (as codes, so they cannot add parameters).
    std::optional<QString> latitude;
    std::optional<QString> longitude;
    std::optional<QString> searchRadius;
    int hits = 30;
    int page = 1;
    int sortIndex = 0;
    SqueezeFlags squeeze = 0;
    quint32 flags = 0;
};

struct KeywordHotelQuery
{
    QString keyword;
    QString middleClassCode;
    int hits = 20;
    int page = 1;
    int sortIndex = 0;
    quint32 flags = 0;
    quint32 fieldFlags = 0; // 0x80: search the facility names only
};

// The hotel search by number or area: "SimpleHotelSearch".
QString buildSimpleHotelSearchUrl(Client &client, const SimpleHotelQuery &query);
// "VacantHotelSearch".
QString buildVacantHotelSearchUrl(Client &client, const VacantHotelQuery &query);
// "KeywordHotelSearch".
QString buildKeywordHotelSearchUrl(Client &client, const KeywordHotelQuery &query);
// "GetAreaClass".
QString buildAreaClassUrl(Client &client);

// ---- Answers ----

// The hotels of a keyword or simple hotel search answer (reader "KeywordHotelSearch").
QList<HotelInfo> readHotels(Client &client, const QString &url);

// A vacancy answer: the hotels and, at the same positions, their plans. A hotel without a
// "roomInfo" gets an empty plan when a later hotel has one; hotels after the last "roomInfo" get
// none, so plans may be shorter than hotels.
struct VacancyAnswer
{
    QList<HotelInfo> hotels;
    QList<RoomPlan> plans;
};
// Reader "VacantHotelSearch".
VacancyAnswer readVacantHotels(Client &client, const QString &url);

// The area classes, depth first: each class is followed by its sub-classes before its next sibling
// (reader "Area").
QList<AreaRecord> readAreaClasses(Client &client, const QString &url);

// ---- Searches over page ranges ----

// Runs the vacancy search for the pages [pageFrom, pageTo] (query.page is ignored) into the stores,
// which are emptied first; the plan of hotels[i] is plans[i]. An empty page ends the run ("x No Room").
ResultRange runVacantHotelSearch(Client &client, const VacantHotelQuery &query, int pageFrom, int pageTo,
    QList<HotelInfo> &hotels, QList<RoomPlan> &plans, ProgressSink *progress = nullptr);

// Runs the keyword hotel search for the pages [pageFrom, pageTo] (query.page is ignored) into the
// store, which is emptied first. An empty page ends the run ("x No Hotel").
ResultRange runKeywordHotelSearch(Client &client, const KeywordHotelQuery &query, int pageFrom, int pageTo,
    QList<HotelInfo> &hotels, ProgressSink *progress = nullptr);

} // namespace Tomo::WebService
