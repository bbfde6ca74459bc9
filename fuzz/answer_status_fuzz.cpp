// The parts every answer goes through: the XML parse, the status in both answer shapes the client
// accepts ("Status"/"StatusMsg" of the REST form, "error"/"error_description" of the application
// form) and the paging header.
#include "fuzzsupport.h"

#include <pugixml.hpp>

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pugi::xml_document document;
    if (!WebService::loadAnswer(Fuzz::bytesOf(data, size), document)) {
        return 0;
    }
    WebService::Client client(nullptr);
    client.readApiStatus(document);
    WebService::readPageInfo(document);
    return 0;
}
