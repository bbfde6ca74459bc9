// The genre file "Genre.Dat" and the genre tree built from what it holds.
#include "catalogue/genretable.h"
#include "fuzzsupport.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto table = Catalogue::decodeGenreTable(QByteArrayView(data, qsizetype(size)))) {
        Catalogue::buildGenreTree(*table);
        Catalogue::encodeGenreTable(*table);
    }
    return 0;
}
