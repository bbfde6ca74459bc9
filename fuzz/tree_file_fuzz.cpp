// The favorites tree file "TaskTree.Dat": whatever is read of it (whole or damaged) is written back as a file
// that reads as intact and writes the same bytes again.
#include "favorites/keyedtreemodel.h"
#include "fuzzsupport.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Status = Favorites::KeyedTreeModel::FileStatus;
    Favorites::KeyedTreeModel tree;
    const Status status = tree.fromTreeFile(QByteArrayView(data, qsizetype(size)));
    if (status != Status::Intact && status != Status::Damaged) {
        return 0;
    }
    tree.preorderKeys();
    const QByteArray written = tree.toTreeFile();
    Favorites::KeyedTreeModel again;
    if (again.fromTreeFile(written) != Status::Intact || again.toTreeFile() != written) {
        __builtin_trap();
    }
    return 0;
}
