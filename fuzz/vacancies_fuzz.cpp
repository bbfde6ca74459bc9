// The vacancy reader (hotels and their room plans) through the vacancy search's page run.
#include "fuzzsupport.h"
#include "webservice/travel.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::VacantHotelQuery query;
    query.hotelNo = 1;
    query.checkinDate = QDate(2026, 12, 24);
    query.checkoutDate = QDate(2026, 12, 25);
    QList<WebService::HotelInfo> hotels;
    QList<WebService::RoomPlan> plans;
    WebService::runVacantHotelSearch(service.client(), query, 1, 1, hotels, plans);
    return 0;
}
