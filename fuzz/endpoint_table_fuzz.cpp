// The endpoint file of today's service ("service-endpoints.txt"), which a user may edit.
#include "fuzzsupport.h"
#include "webservice/endpointtable.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString problem;
    WebService::EndpointTable::fromBytes(Fuzz::bytesOf(data, size), &problem);
    return 0;
}
