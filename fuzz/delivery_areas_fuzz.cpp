// The two delivery area lists (next-day and overseas), both given the same bytes, and the name look-ups.
#include "fuzzsupport.h"
#include "webservice/requesttables.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    Fuzz::writeScratchFile(WebService::DeliveryAreas::AsurakuFileName.toString(), bytes);
    Fuzz::writeScratchFile(WebService::DeliveryAreas::OverseasFileName.toString(), bytes);
    WebService::DeliveryAreas areas;
    areas.load(Fuzz::scratchFolder());
    for (const QString &name : areas.asurakuAreaNames()) {
        areas.asurakuAreaCode(name);
    }
    for (const QString &name : areas.overseasAreaNames()) {
        areas.overseasAreaCode(name);
    }
    return 0;
}
