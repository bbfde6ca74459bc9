#pragma once

#include "catalogue/genretable.h"
#include "favorites/preset.h"
#include "webservice/auction.h"
#include "webservice/client.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace Tomo::Cli {

// The records as JSON objects keyed by their field names. Prices are numbers in yen, dates
// "yyyy-MM-ddTHH:mm:ss" (a time of day alone "HH:mm:ss"), missing dates the empty text.
QJsonObject toJson(const WebService::ItemRecord &record);
QJsonObject toJson(const WebService::AuctionItem &record);
QJsonObject toJson(const WebService::HotelInfo &record);
QJsonObject toJson(const WebService::RoomPlan &record);
QJsonObject toJson(const WebService::AreaRecord &record);
QJsonObject toJson(const WebService::GenreEntry &record);
QJsonObject toJson(const WebService::PageInfo &paging);
QJsonObject toJson(const WebService::ResultRange &range);
// A saved search: every field in file order; a date the preset does not hold is the empty text, the
// members and the area names and codes are arrays.
QJsonObject toJson(const Favorites::SearchPreset &record);
// A row of the genre table; "market" is its number (0 Ichiba, 1 Books, 2 Auction), "fetched" the
// three flags in market order.
QJsonObject toJson(const Catalogue::GenreRecord &record);

template <typename Record> QJsonArray toJsonArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records) {
        array.append(toJson(record));
    }
    return array;
}

// The vacancies: one object per hotel with "hotel" and its "plan" (null when the answer gave the
// hotel no plan).
QJsonArray vacancyRecords(const QList<WebService::HotelInfo> &hotels, const QList<WebService::RoomPlan> &plans);

// What a command prints.
struct CommandResult
{
    QString status; // the answer's status ("Success", "NotFound", "ServerError"...)
    QString message; // the answer's status message
    // For the message on stderr (not printed): the HTTP status of an answer that refused the request, and
    // whether no answer arrived at all.
    int httpStatus = 0;
    bool unanswered = false;
    WebService::PageInfo paging;
    std::optional<WebService::ResultRange> range; // the pages a search run covered
    QJsonArray records;
};

// {"status", "message", "paging", ["range",] "records"}, indented, UTF-8, ending in a line break.
QByteArray formatJson(const CommandResult &result);

// One header line with the field names (nested fields as "hotel.hotelName", list entries as
// "images.0.small") and one line per record. Tabs, line breaks and backslashes in values are
// written as \t, \n, \r and \\.
QByteArray formatTsv(const QJsonArray &records);

} // namespace Tomo::Cli
