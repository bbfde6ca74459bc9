// The affiliate link made of an address taken from a page or an answer, with the program's own affiliate ID,
// without one, and with one the user typed (the first input line).
#include "fuzzsupport.h"
#include "webservice/affiliate.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    WebService::Endpoints endpoints;
    WebService::toAffiliateUrl(text, endpoints);
    endpoints.affiliateId.clear();
    WebService::toAffiliateUrl(text, endpoints);
    const qsizetype lineEnd = text.indexOf(u'\n');
    if (lineEnd >= 0) {
        endpoints.affiliateId = text.left(lineEnd);
        WebService::toAffiliateUrl(text.mid(lineEnd + 1), endpoints);
    }
    return 0;
}
