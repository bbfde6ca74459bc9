// The area class reader (nested large, middle, small and detail classes).
#include "fuzzsupport.h"
#include "webservice/travel.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StubbedService service(Fuzz::bytesOf(data, size));
    WebService::Client &client = service.client();
    WebService::readAreaClasses(client, WebService::buildAreaClassUrl(client));
    return 0;
}
