// The Books item reader as a Books search reaches it.
#include "fuzzsupport.h"
#include "webservice/books.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::BooksSearchQuery query;
    query.text1 = u"fuzz"_s;
    QList<WebService::ItemRecord> items;
    WebService::runBooksSearch(service.client(), query, 1, 1, items);
    return 0;
}
