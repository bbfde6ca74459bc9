// The area class file "Area.Dat" and the area tree built from what it holds.
#include "catalogue/areatable.h"
#include "fuzzsupport.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto table = Catalogue::decodeAreaTable(QByteArrayView(data, qsizetype(size)))) {
        Catalogue::buildAreaTree(*table);
        Catalogue::encodeAreaTable(*table);
    }
    return 0;
}
