// The favorites tree file "TaskTree.Dat".
#include "fuzzsupport.h"

#include "favorites/keyedtreemodel.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Favorites::KeyedTreeModel tree;
    if (tree.fromTreeFile(QByteArrayView(data, qsizetype(size)))) {
        tree.preorderKeys();
        tree.toTreeFile();
    }
    return 0;
}
