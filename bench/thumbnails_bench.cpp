// The thumbnails of one page of an Ichiba search (30 items with pictures) from the simulator, whose every
// picture answer is held back 100 ms as a distant picture server's would be: the time from the search
// answer (the list is built and the loader switched on, as the window does) to the 30th thumbnail placed in
// the grid.
//  - BM_Thumbnails/6: the loader with a pool of six slots, as the program runs it;
//  - BM_Thumbnails/1: the same loader with a single slot (the next download starts as soon as one ends);
//  - BM_ThumbnailsOneAtATime: the former pacing rebuilt beside it: one downloader, a 100 ms timer, and
//    a tick that places the cached pictures and starts the next download only when none runs.
// The grid lives in an offscreen window:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_thumbnails

#include "search/imagecache.h"
#include "simulator/server.h"
#include "ui/resources.h"
#include "ui/resultgrid.h"
#include "ui/thumbnailloader.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "webservice/client.h"
#include "webservice/ichiba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

constexpr int PictureDelayMs = 100;
constexpr int Pictures = 30;

struct Environment
{
    Simulator::Server server;
    QList<ItemRecord> records; // thirty records with picture addresses
};

Environment *environment = nullptr;

// Searches the simulator until it has thirty records with pictures.
bool prepare(Environment &env)
{
    if (!env.server.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(env.server.lastError()));
        return false;
    }
    Web::BlockingDownloader transport;
    Client client(&transport, Endpoints::local(env.server.baseUrl()));
    client.setDeveloperIds({ u"devid"_s });
    client.setMinRequestInterval(0);
    IchibaSearchQuery query;
    query.keyword = u"ギフト"_s;
    query.hits = 30;
    QList<ItemRecord> found;
    runIchibaSearch(client, query, 1, 2, found);
    for (const ItemRecord &record : std::as_const(found)) {
        if (!record.images[0].small.isEmpty() && env.records.size() < Pictures) {
            env.records.append(record);
        }
    }
    env.server.setPictureDelay(PictureDelayMs);
    return env.records.size() == Pictures;
}

// The grid of a fresh search answer, its store and an empty cache.
struct Listing
{
    QTemporaryDir cache;
    QList<ItemRecord> items = environment->records;
    Ui::ResultGrid grid;

    Listing()
    {
        grid.setCacheFolder(cache.path());
        grid.setStores({ &items });
        grid.setSwitches({}, true);
        grid.resize(900, 700);
        grid.show();
    }

    bool everyThumbnailShown() const
    {
        for (int row = 1; row <= Pictures; ++row) {
            if (grid.pictureKey(row, 1) != Ui::ResultGrid::CachedThumbnail) {
                return false;
            }
        }
        return grid.gridRowCount() == Pictures + 1;
    }
};

// Runs the event loop until the condition holds after an answer (or 60 s have passed); the seconds from start.
double runUntilShown(const Listing &listing, const std::function<void()> &start,
    const std::function<void(const std::function<void()> &)> &onAnswer)
{
    QEventLoop loop;
    onAnswer([&] {
        if (listing.everyThumbnailShown()) {
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    start();
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_Thumbnails(benchmark::State &state)
{
    for (auto _ : state) {
        Listing listing;
        Web::DownloadPool pool(int(state.range(0)));
        Ui::ThumbnailLoader loader(&listing.grid, &pool);
        loader.setCacheFolder(listing.cache.path());
        loader.setItemStore(&listing.items);
        // Connected after the loader: the picture of an answer is placed when this runs.
        const double seconds = runUntilShown(
            listing,
            [&] {
                loader.setEnabled(true);
                listing.grid.showIchibaResults();
            },
            [&](const std::function<void()> &check) {
                QObject::connect(&pool, &Web::DownloadPool::finished, &listing.grid, check);
            });
        if (!listing.everyThumbnailShown()) {
            state.SkipWithError("not every thumbnail came");
            break;
        }
        state.SetIterationTime(seconds);
        loader.setEnabled(false);
    }
    state.counters["pictures"] = Pictures;
    state.counters["slots"] = double(state.range(0));
}
BENCHMARK(BM_Thumbnails)->Arg(6)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The former loader: every 100 ms, unless its download still runs, the records not tried yet get their
// cached picture, and the first one without one is downloaded; the tick ends there.
class OneAtATime
{
public:
    explicit OneAtATime(Listing &listing)
        : m_listing(listing)
    {
        m_timer.setInterval(Ui::ThumbnailLoader::IntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &listing.grid, [this] { tick(); });
        QObject::connect(&m_downloader, &Web::Downloader::finished, &listing.grid, [this] { downloaded(); });
    }

    void start() { m_timer.start(); }
    Web::Downloader &downloader() { return m_downloader; }

private:
    void tick()
    {
        if (m_downloader.isBusy()) {
            return;
        }
        QList<ItemRecord> &items = m_listing.items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).workFlags & 1) {
                continue;
            }
            const QString fileName
                = Search::itemImageFileName(m_listing.cache.path(), Search::itemCacheKey(items.at(i)), u"S"_s);
            if (QFileInfo::exists(fileName)) {
                place(i, fileName);
                continue;
            }
            m_index = i;
            m_fileName = fileName;
            if (!m_downloader.start(items.at(i).images[0].small.toString(), fileName)) {
                place(i, fileName);
            }
            return;
        }
    }

    void downloaded() { place(m_index, m_fileName); }

    void place(qsizetype index, const QString &fileName)
    {
        const Ui::ItemPicture picture = Ui::cachedItemImage(fileName);
        m_listing.grid.setThumbnail(m_listing.grid.findGridRow(int(index)), picture.picture, picture.key);
        m_listing.items[index].workFlags |= 1;
    }

    Listing &m_listing;
    QTimer m_timer;
    Web::Downloader m_downloader;
    qsizetype m_index = -1;
    QString m_fileName;
};

void BM_ThumbnailsOneAtATime(benchmark::State &state)
{
    for (auto _ : state) {
        Listing listing;
        OneAtATime loader(listing);
        const double seconds = runUntilShown(
            listing,
            [&] {
                loader.start();
                listing.grid.showIchibaResults();
            },
            [&](const std::function<void()> &check) {
                QObject::connect(&loader.downloader(), &Web::Downloader::finished, &listing.grid, check);
            });
        if (!listing.everyThumbnailShown()) {
            state.SkipWithError("not every thumbnail came");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pictures"] = Pictures;
}
BENCHMARK(BM_ThumbnailsOneAtATime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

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
    QApplication app(argc, argv);
    Ui::initResources();
    Environment env;
    if (!prepare(env)) {
        std::fprintf(stderr, "no search answer with %d pictures from the simulator\n", Pictures);
        return 1;
    }
    environment = &env;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
