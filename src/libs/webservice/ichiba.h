#pragma once

#include "util/currency.h"
#include "util/utf8text.h"
#include "webservice/client.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace pugi {
class xml_node;
} // namespace pugi

namespace Tomo::WebService {

// One picture of an item in its three sizes.
struct ItemImage
{
    Util::Utf8Text small;
    Util::Utf8Text medium;
    Util::Utf8Text large;

    friend bool operator==(const ItemImage &, const ItemImage &) = default;
};

// One item of an Ichiba search, the item ranking or a Books search. A field whose element was missing
// from the answer keeps its empty or zero value; the comments name the Books element where it differs.
struct ItemRecord
{
    qint16 fetchOrder = 0; // not filled by the readers
    Util::Utf8Text name; // "itemName" (Books "title"), decoded
    Util::Utf8Text catchCopy; // "catchcopy", decoded
    Util::Utf8Text itemCode; // "itemCode"
    Util::Currency price; // "itemPrice"
    float discountRate = 0; // Books "discountRate"
    Util::Utf8Text caption; // "itemCaption", decoded
    Util::Utf8Text itemUrl; // "itemUrl"
    Util::Utf8Text affiliateUrl; // "affiliateUrl"
    bool hasImage = false; // "imageFlag" not 0
    std::array<ItemImage, 3> images; // small and medium from the image lists (Books: entry 0, all three sizes)
    Util::Utf8Text previewUrl; // Books "chirayomiUrl"
    quint8 availability = 0; // "availability": 255 when not 0 (Books: the number)
    quint8 limited = 0; // Books "limitedFlag"
    bool taxExtra = false; // "taxFlag" not 0: tax is charged on top of the price
    quint8 postage = 0; // "postageFlag": 255 when not 0 (Books: the number)
    bool creditCard = false; // "creditCardFlag" not 0
    bool shopOfTheYear = false; // "shopOfTheYearFlag" not 0
    bool shipsOverseas = false; // "shipOverseasFlag" not 0
    Util::Utf8Text overseasArea; // "shipOverseasArea", decoded
    bool nextDayDelivery = false; // "asurakuFlag" not 0
    Util::Utf8Text nextDayArea; // "asurakuArea", decoded
    float affiliateRate = 0; // "affiliateRate"
    QDateTime startTime; // "startTime" when it is a date
    QDateTime endTime; // "endTime" when it is a date
    qint32 reviewCount = 0; // "reviewCount"
    float reviewAverage = 0; // "reviewAverage"
    qint16 pointRate = 0; // "pointRate" when numeric
    QDateTime pointRateStart; // "pointRateStartTime" when it is a date
    QDateTime pointRateEnd; // "pointRateEndTime" when it is a date
    Util::Utf8Text shopName; // "shopName", decoded
    Util::Utf8Text shopCode; // "shopCode"
    Util::Utf8Text shopUrl; // "shopUrl"
    QString genreId; // "genreId" as a plain decimal number (Books: the Books genre ID)
    QString attributes; // Books: "name=value" items joined by ","
    qint32 workFlags = 0; // bit 0: the small image has been fetched

    friend bool operator==(const ItemRecord &, const ItemRecord &) = default;
};

// The conditions of one Ichiba item search page.
struct IchibaSearchQuery
{
    QString keyword;
    QString ngKeyword;
    QString shopCode;
    qint32 genreId = 0; // 0: every genre
    QString catalogCode;
    qint16 hits = 30;
    qint16 page = 1;
    int sortIndex = 20; // into SortKeys
    Util::Currency minPrice = Util::Currency::fromYen(-1); // -1 yen: no bound
    Util::Currency maxPrice = Util::Currency::fromYen(-1);
    QString asurakuArea; // next-day delivery area code, empty for none
    QString shipOverseasArea; // overseas delivery area code, empty for none
    quint32 flags = 0; // SearchFlag bits
    QString optionText; // "key=value" items joined by ","
};

// The item ranking of a genre, an age group and a sex.
struct ItemRankingQuery
{
    qint32 genreId = 0; // 0: all genres
    qint16 age = -1; // -1: every age
    qint32 sex = -1; // -1: both
    qint16 page = 1;
    quint32 flags = 0;
};

inline constexpr char16_t IchibaItemService[] = u"IchibaItem";
inline constexpr char16_t IchibaItemVersion[] = u"20120723";
inline constexpr char16_t ItemRankingVersion[] = u"2010-08-05";

QString buildIchibaSearchUrl(const Client &client, const IchibaSearchQuery &query);
// Uses the next developer ID of the rotation.
QString buildItemRankingUrl(Client &client, const ItemRankingQuery &query);

// A date-time as the answers write them ("2012-06-01 10:00", with or without seconds, "/" or "-"
// between the date parts, or ISO 8601); nullopt when the text is not a date.
std::optional<QDateTime> toAnswerDateTime(QStringView text);

// The items of a parsed Ichiba search or ranking answer, in answer order. A field that must be a number
// and is not ends the reading: the result is empty and *error (when given) tells which field it was.
QList<ItemRecord> readItemsFromDocument(const pugi::xml_node &document, QString *error = nullptr);

// Requests the answer and reads its items (reader name "ItemSearch"); empty when the request failed.
QList<ItemRecord> readItems(Client &client, const QString &url);

// Runs an Ichiba item search over the pages [pageFrom, pageTo] (the query's page is set for each),
// replacing the store's content with the items found. Stops at the first empty page, keeping the items
// of the pages before it.
ResultRange runIchibaSearch(Client &client, IchibaSearchQuery query, int pageFrom, int pageTo, QList<ItemRecord> &store,
    ProgressSink *progress = nullptr);

// Reads the first ranking page of the genre, age and sex into the store (replacing its content). The range is
// always count 0, first 1, last 1.
ResultRange runItemRanking(Client &client, qint32 genreId, qint16 age, qint32 sex, QList<ItemRecord> &store);

} // namespace Tomo::WebService
