// A settings file that has grown to many sections (other programs' and old versions' sections pile up)
// is read at every start, and every setting is looked up in it. Two ways through it, over 1,000 to
// 200,000 sections of three keys each, the program's sixteen keys in two sections at the end:
//  - BM_ParseSettingsFile: IniDocument::fromBytes alone;
//  - BM_LoadSettings: the start-up read, the parse and the sixteen look-ups (settingsFromDocument).
// Google Benchmark fits the growth to the section count (the "BigO" line): it should be linear, N.

#include "shell/inifile.h"

#include "shell/settings.h"

#include <benchmark/benchmark.h>

using namespace Tomo;

namespace {

QByteArray makeFile(int sections)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(sections) * 48);
    for (int i = 0; i < sections; ++i) {
        bytes += "[Section " + QByteArray::number(i) + "]\r\nKey1=" + QByteArray::number(i)
            + "\r\nKey2=value\r\nKey3=\x83\x41\r\n";
    }
    bytes += "[FORM MAIN]\r\nLEFT=100\r\nTOP=200\r\nWIDTH=12000\r\nHEIGHT=9000\r\nWINDOW SHADE=1\r\nSTATE=0\r\n"
             "[OPTION]\r\nPAGES=1\r\nPANE=1\r\nINFORMATION PANEL=1\r\nIMAGE=1\r\nSPLIT=4000\r\n"
             "START ADDRESS=http://www.rakuten.co.jp/\r\nBROWSER=\r\nPROXY USE=False\r\nPROXY ADDRESS=\r\nPROXY "
             "PORT=8080\r\n";
    return bytes;
}

void BM_ParseSettingsFile(benchmark::State &state)
{
    const QByteArray bytes = makeFile(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Shell::IniDocument::fromBytes(bytes));
    }
    state.SetComplexityN(state.range(0));
}

void BM_LoadSettings(benchmark::State &state)
{
    const QByteArray bytes = makeFile(int(state.range(0)));
    for (auto _ : state) {
        Shell::Settings settings
            = Shell::settingsFromDocument(Shell::IniDocument::fromBytes(bytes), 1920 * 15, 1080 * 15);
        benchmark::DoNotOptimize(settings.left);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ParseSettingsFile)->RangeMultiplier(4)->Range(1000, 256000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadSettings)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
