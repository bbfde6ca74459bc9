// The debug window's preset grid while a presets file without its tree file loads: the tree gets one row per
// preset, and each row marks the grid stale.
//  - BM_DebugGridLoadHidden: the changes of a load with the window hidden, as it is outside the Premium build;
//  - BM_DebugGridLoadThenShow: the same, then the window shown (the grid filled once).
// The window lives offscreen:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_debuggrid

#include "favorites/preset.h"
#include "ui/formdebug.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

Favorites::PresetList makePresets(int count)
{
    Favorites::PresetList presets;
    for (int i = 0; i < count; ++i) {
        Favorites::SearchPreset preset;
        preset.keyword = u"任天堂 3DS 限定版 "_s + QString::number(i);
        preset.caption = preset.keyword;
        preset.genreText = u"テレビゲーム・周辺機器"_s;
        preset.key = u"Search_"_s + QString::number(i + 1);
        presets.append(preset);
    }
    return presets;
}

void load(Ui::FormDebug &window, const Favorites::PresetList &presets)
{
    window.setPresetSource([&presets] { return presets; });
    for (qsizetype i = 0; i < presets.size(); ++i) {
        window.markPresetsStale();
    }
    QCoreApplication::processEvents();
}

void BM_DebugGridLoadHidden(benchmark::State &state)
{
    const Favorites::PresetList presets = makePresets(int(state.range(0)));
    for (auto _ : state) {
        Ui::FormDebug window;
        load(window, presets);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DebugGridLoadHidden)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DebugGridLoadThenShow(benchmark::State &state)
{
    const Favorites::PresetList presets = makePresets(int(state.range(0)));
    for (auto _ : state) {
        Ui::FormDebug window;
        load(window, presets);
        window.show();
        QCoreApplication::processEvents();
        if (window.presetFillCount() != 1) {
            state.SkipWithError("the grid was not filled exactly once");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DebugGridLoadThenShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
