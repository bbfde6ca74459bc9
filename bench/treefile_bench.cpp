// Loading a "TaskTree.Dat" of 50,000 expanded nodes nested in chains of 1 to 1,000 levels (the deepest a tree file
// may be). Restoring the expanded state must not walk every node's ancestors: the time should stay flat as the
// chains deepen, where a walk per node grows with the depth (50,000 x 500 steps at 1,000 levels).

#include "favorites/keyedtreemodel.h"
#include "util/sjis.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;

namespace {

constexpr int NodeCount = 50000;

// The tree file written line by line: chains "C<c>_0" > "C<c>_1" > ... of `depth` expanded nodes each.
QByteArray chainsFile(int depth)
{
    QStringList lines;
    lines.reserve(NodeCount * 3 + 1);
    lines.append(QString::number(NodeCount));
    for (int i = 0; i < NodeCount; ++i) {
        const QString chain = u"C"_s + QString::number(i / depth) + u'_';
        const int level = i % depth;
        lines.append(u"フォルダ"_s);
        lines.append(chain + QString::number(level));
        const QString parent = level == 0 ? u"×"_s : chain + QString::number(level - 1);
        lines.append(parent + u"\tTrue\t2\t3\t2\t□"_s);
    }
    return Tomo::Util::joinSjisLines(lines);
}

void BM_LoadExpandedChains(benchmark::State &state)
{
    const int depth = int(state.range(0));
    const QByteArray bytes = chainsFile(depth);
    KeyedTreeModel tree;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.fromTreeFile(bytes));
    }
    if (tree.count() != NodeCount || tree.level(u"C0_"_s + QString::number(depth - 1)) != depth - 1) {
        state.SkipWithError("the tree did not load");
    }
    state.counters["depth"] = depth;
}
BENCHMARK(BM_LoadExpandedChains)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(KeyedTreeModel::MaxTreeFileDepth)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
