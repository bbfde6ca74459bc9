// The auction item reader as an auction search reaches it.
#include "fuzzsupport.h"
#include "webservice/auction.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::AuctionQuery query;
    query.keyword = u"fuzz"_s;
    QList<WebService::AuctionItem> items;
    WebService::runAuctionSearch(service.client(), query, 1, 1, items);
    return 0;
}
