// The favorites of a heavy user: 2,000 presets of all four markets in 20 folders of 100, with Japanese captions
// and condition lists. Four ways of touching their two files ("TaskList.Dat" and "TaskTree.Dat"):
//  - BM_LoadFavorites: the start-up load (built-in presets, preset file with its checks, tree file, dropping
//    nodes without a preset);
//  - BM_DecodePresetFile, BM_TreeFromFile: the two halves of the load from bytes already in memory;
//  - BM_ReadFileBytes: reading the same two files' bytes from disk, the floor of any load;
//  - BM_SaveFavorites: the shutdown save, both files written completely and renamed into place;
//  - BM_WriteFileBytes: writing the same bytes the same safe way, the floor of any save.

#include "favorites/favorites.h"
#include "favorites/treeimages.h"
#include "util/atomicfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;

namespace {

constexpr int PresetCount = 2000;
constexpr int FolderCount = 20;

SearchPreset makePreset(int i)
{
    SearchPreset p;
    const QString n = QString::number(i);
    using Tomo::Catalogue::Market;
    p.kind = std::array<Market, 4> { Market::Ichiba, Market::Books, Market::Auction, Market::Travel }[size_t(i % 4)];
    p.keyword = u"任天堂 3DS 限定版 "_s + n;
    p.ngWord = u"中古 ジャンク"_s;
    p.shopCode = u"kyowa-genki"_s;
    p.genreText = u"テレビゲーム・周辺機器"_s;
    p.genreNumber = 101205 + i;
    p.caption = p.keyword + u'[' + p.genreText + u']';
    p.sort = u"価格が安い順"_s;
    p.minPrice = Tomo::Util::Currency::fromYen(1000);
    p.maxPrice = Tomo::Util::Currency::fromYen(-1);
    p.flags = 1306;
    p.conditions = u"pointRateFlag=1,pointRate=5,postageFlag=1,creditCardFlag=1"_s;
    p.subConditions = u"Asuraku=13,ShipOverseas=US"_s;
    p.key = u"Search_"_s + n;
    p.checkIn = QDateTime(QDate(2012, 8, 3), QTime(0, 0));
    p.checkOut = QDateTime(QDate(2012, 8, 4), QTime(0, 0));
    p.rooms = 1;
    p.members = { 2, 0, 0, 0, 0, 0, 0 };
    p.facilities = 0x49;
    p.areaName = { u"日本"_s, u"神奈川県"_s, u"箱根"_s, u"湯本"_s };
    p.areaCode = { u"japan"_s, u"kanagawa"_s, u"hakone"_s, u"yumoto"_s };
    return p;
}

// Writes the two files of 2,000 presets into the folder.
void writeFiles(const QDir &folder)
{
    PresetList presets;
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, TreeImage::FavoritesRoot);
    for (int f = 0; f < FolderCount; ++f) {
        tree.add(u"Root"_s, Relation::LastChild, u"Folder_"_s + QString::number(f), u"新規フォルダ"_s,
            TreeImage::ClosedFolder, TreeImage::OpenFolder, TreeImage::ClosedFolder, true);
    }
    for (int i = 0; i < PresetCount; ++i) {
        presets.append(makePreset(i));
        tree.add(u"Folder_"_s + QString::number(i % FolderCount), Relation::LastChild, presets.last().key,
            presets.last().caption, presetIcon(presets.last()));
    }
    writePresetFile(folder.filePath(u"TaskList.Dat"_s), presets);
    tree.setFileName(folder.filePath(u"TaskTree.Dat"_s));
    tree.save();
}

struct Files
{
    QTemporaryDir dir;
    QString presetFile;
    QString treeFile;

    Files()
    {
        writeFiles(QDir(dir.path()));
        presetFile = dir.filePath(u"TaskList.Dat"_s);
        treeFile = dir.filePath(u"TaskTree.Dat"_s);
    }
};

void BM_LoadFavorites(benchmark::State &state)
{
    const Files files;
    FavoritesStore store;
    for (auto _ : state) {
        store.loadFavorites(files.presetFile, files.treeFile);
        benchmark::DoNotOptimize(store.presets().size());
    }
    if (store.presets().size() != PresetCount || store.tree().count() != PresetCount + FolderCount + 1) {
        state.SkipWithError("the favorites did not load");
    }
}
BENCHMARK(BM_LoadFavorites)->Unit(benchmark::kMillisecond);

// The two parts of the load on their own: the preset file from its bytes, the tree from its bytes.
void BM_DecodePresetFile(benchmark::State &state)
{
    const Files files;
    const QByteArray bytes = Tomo::Util::readWholeFile(files.presetFile).value_or(QByteArray());
    PresetList presets;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodePresetFile(bytes, &presets));
    }
}
BENCHMARK(BM_DecodePresetFile)->Unit(benchmark::kMillisecond);

void BM_TreeFromFile(benchmark::State &state)
{
    const Files files;
    const QByteArray bytes = Tomo::Util::readWholeFile(files.treeFile).value_or(QByteArray());
    KeyedTreeModel tree;
    for (auto _ : state) {
        tree.fromTreeFile(bytes);
        benchmark::DoNotOptimize(tree.count());
    }
}
BENCHMARK(BM_TreeFromFile)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State &state)
{
    const Files files;
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = Tomo::Util::readWholeFile(files.presetFile).value_or(QByteArray()).size()
            + Tomo::Util::readWholeFile(files.treeFile).value_or(QByteArray()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_SaveFavorites(benchmark::State &state)
{
    const Files files;
    FavoritesStore store;
    store.loadFavorites(files.presetFile, files.treeFile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.saveFavorites(files.presetFile, files.treeFile));
    }
}
BENCHMARK(BM_SaveFavorites)->Unit(benchmark::kMillisecond);

void BM_WriteFileBytes(benchmark::State &state)
{
    const Files files;
    const QByteArray presets = Tomo::Util::readWholeFile(files.presetFile).value_or(QByteArray());
    const QByteArray tree = Tomo::Util::readWholeFile(files.treeFile).value_or(QByteArray());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tomo::Util::writeFileAtomically(files.presetFile, presets)
            && Tomo::Util::writeFileAtomically(files.treeFile, tree));
    }
}
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
