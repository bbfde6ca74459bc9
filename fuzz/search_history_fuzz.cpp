// The search box history "Search.txt".
#include "fuzzsupport.h"
#include "shell/settings.h"

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The loader takes a file name, so the input is first written into the scratch folder under
    // that name.
    Shell::loadSearchHistory(Fuzz::writeScratchFile(u"Search.txt"_s, Fuzz::bytesOf(data, size)));
    return 0;
}
