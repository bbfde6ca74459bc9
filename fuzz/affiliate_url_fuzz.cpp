// The affiliate link made of an address taken from a page or an answer.
#include "fuzzsupport.h"

#include "webservice/affiliate.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WebService::toAffiliateUrl(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
