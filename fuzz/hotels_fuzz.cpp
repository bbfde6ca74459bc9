// The hotel reader of the keyword and simple hotel searches, through the keyword search's page run.
#include "fuzzsupport.h"
#include "webservice/travel.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::KeywordHotelQuery query;
    query.keyword = u"fuzz"_s;
    QList<WebService::HotelInfo> hotels;
    WebService::runKeywordHotelSearch(service.client(), query, 1, 1, hotels);
    return 0;
}
