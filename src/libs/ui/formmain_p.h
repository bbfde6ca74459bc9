#pragma once

// What the main window's search files share.

#include "ui/formmain.h"
#include "web/requestengine.h"
#include "webservice/auction.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

namespace Tomo::Ui {

// What a search job read: the records of its list and where they stand among the hits.
struct FormMain::SearchJobResult
{
    QList<WebService::ItemRecord> items; // Ichiba, ranking and Books
    QList<WebService::AuctionItem> auctions;
    QList<WebService::HotelInfo> hotels; // keyword hotels, or the hotels of the vacancies
    QList<WebService::RoomPlan> plans; // vacancies: the plan of hotels[i]
    WebService::ResultRange range;
};

} // namespace Tomo::Ui
