// The genre file of a bulk fetch down to the deepest level holds about 50,000 genres. Three ways through it:
//  - BM_ReadGenreFileBytes: reading the file's bytes from disk, the floor of any load;
//  - BM_LoadGenreTable: the program's load (read, decode every record, check the structure);
//  - BM_SaveGenreTable: the program's save (encode, write to a temporary file, rename over the old one).

#include "catalogue/genretable.h"
#include "util/atomicfile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Catalogue;

namespace {

constexpr int RecordCount = 50000;

// A breadth-first table like a bulk fetch gives: the root, then every genre's children after it.
GenreTable makeTable()
{
    const QString names[]
        = { u"レディースファッション"_s, u"メンズファッション・靴"_s, u"インナー・下着・ナイトウエア"_s,
              u"バッグ・小物・ブランド雑貨"_s, u"食品・スイーツ・ドリンク"_s, u"パソコン・周辺機器 PC"_s };
    GenreTable table;
    GenreRecord root;
    root.name = u"全ての商品"_s;
    root.genreId = u"0"_s;
    table.append(root);
    qsizetype parent = 0;
    int children = 0;
    while (table.size() < RecordCount) {
        WebService::GenreEntry entry;
        entry.genreId = QString::number(100000 + table.size());
        entry.genreName = names[table.size() % 6] + u' ' + QString::number(table.size());
        appendGenreRecord(table, parent, entry, Market::Ichiba);
        if (++children == 12) {
            children = 0;
            ++parent;
        }
    }
    return table;
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    GenreTable table = makeTable();

    Fixture()
        : path(dir.filePath(u"Genre.Dat"_s))
    {
        saveGenreTable(table, path);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_ReadGenreFileBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto bytes = Util::readWholeFile(f.path);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * Util::readWholeFile(f.path)->size());
}
BENCHMARK(BM_ReadGenreFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadGenreTable(benchmark::State &state)
{
    Fixture &f = fixture();
    GenreTable table;
    for (auto _ : state) {
        bool loaded = loadGenreTable(table, f.path);
        benchmark::DoNotOptimize(loaded);
    }
    if (table != f.table) {
        state.SkipWithError("the loaded table differs from the saved one");
    }
}
BENCHMARK(BM_LoadGenreTable)->Unit(benchmark::kMillisecond);

void BM_SaveGenreTable(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        bool saved = saveGenreTable(f.table, f.path).ok();
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_SaveGenreTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
