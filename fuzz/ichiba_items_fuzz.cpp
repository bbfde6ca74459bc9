// The Ichiba item reader as the item search and the ranking request reach it.
#include "fuzzsupport.h"
#include "webservice/ichiba.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::IchibaSearchQuery query;
    query.keyword = u"fuzz"_s;
    QList<WebService::ItemRecord> items;
    WebService::runIchibaSearch(service.client(), query, 1, 1, items);
    WebService::runItemRanking(service.client(), 0, -1, -1, items);
    return 0;
}
