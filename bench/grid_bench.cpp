// The result grid of a 150-item Ichiba search (five pages from the simulator):
//  - BM_FillGrid: listing the store as the window does after the search (showList), with the thumbnail switch
//    on and every picture already in the image cache, then painting the grid once;
//  - BM_FillVacancyGrid: the same for the plans of a five-page vacancy search, whose hotel and access cells
//    merge over the plans of one hotel;
//  - BM_MainWindowSearchMemory: the resident memory (VmRSS of /proc/self/status) of the whole program after
//    such a search through the real main window, with its thumbnails all shown, and without a page view.
//    Runs once, after the other benchmarks of the run; the counters hold the figures in MB.
// The windows live offscreen:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_grid

#include "search/imagecache.h"
#include "shell/appshell.h"
#include "simulator/server.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/ichibapanel.h"
#include "ui/maintoolbar.h"
#include "ui/resources.h"
#include "ui/resultgrid.h"
#include "ui/services.h"
#include "util/messagebox.h"
#include "util/registry.h"
#include "util/taskthread.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"
#include "webservice/client.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

constexpr int Rows = 150;

Simulator::Server *server = nullptr;

// VmRSS of this process in MB; -1 when it cannot be read.
double residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts.at(1).toDouble() / 1024.0 : -1;
        }
    }
    return -1;
}

// The records of the five pages, with their thumbnails in the cache folder and marked as tried.
struct Store
{
    QTemporaryDir cache;
    QList<ItemRecord> items;
};

// A client of the benchmark's simulator, without pacing.
std::unique_ptr<Client> simulatorClient(Web::BlockingDownloader &transport)
{
    auto client = std::make_unique<Client>(&transport, Endpoints::local(server->baseUrl()));
    client->setDeveloperIds({ u"devid"_s });
    client->setMinRequestInterval(0);
    return client;
}

bool fillStore(Store &store)
{
    Web::BlockingDownloader transport;
    const std::unique_ptr<Client> client = simulatorClient(transport);
    IchibaSearchQuery query;
    query.keyword = u"セット"_s;
    query.hits = 30;
    runIchibaSearch(*client, query, 1, 5, store.items);
    for (ItemRecord &record : store.items) {
        const QString fileName = Search::itemImageFileName(store.cache.path(), Search::itemCacheKey(record), u"S"_s);
        if (!record.images[0].small.isEmpty()) {
            transport.download(record.images[0].small.toString(), fileName);
        }
        record.workFlags |= 1;
    }
    return store.items.size() == Rows;
}

void BM_FillGrid(benchmark::State &state)
{
    Store store;
    if (!fillStore(store)) {
        state.SkipWithError("the simulator did not give 150 items");
        return;
    }
    Ui::ResultGrid grid;
    grid.setCacheFolder(store.cache.path());
    grid.setStores({ &store.items });
    grid.setSwitches({}, true);
    grid.resize(1000, 700);
    grid.show();
    for (auto _ : state) {
        state.PauseTiming();
        grid.showSearching();
        state.ResumeTiming();
        grid.setFirstNumber(1);
        grid.showIchibaResults();
        grid.repaint();
    }
    int thumbnails = 0;
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        thumbnails += grid.pictureKey(row, 1) == Ui::ResultGrid::CachedThumbnail ? 1 : 0;
    }
    state.counters["rows"] = grid.gridRowCount() - 1;
    state.counters["thumbnails"] = thumbnails;
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

void BM_FillVacancyGrid(benchmark::State &state)
{
    Web::BlockingDownloader transport;
    const std::unique_ptr<Client> client = simulatorClient(transport);
    VacantHotelQuery query;
    query.areaCodes = u"japan,tokyo,tokyo,A"_s;
    query.checkinDate = QDate::currentDate().addDays(7);
    query.checkoutDate = query.checkinDate.addDays(1);
    query.adultNum = 2;
    QList<HotelInfo> hotels;
    QList<RoomPlan> plans;
    runVacantHotelSearch(*client, query, 1, 5, hotels, plans);
    if (plans.isEmpty()) {
        state.SkipWithError("the simulator gave no plans");
        return;
    }
    Ui::ResultGrid grid;
    Search::ResultStores stores;
    stores.vacancyHotels = &hotels;
    stores.vacancyPlans = &plans;
    grid.setStores(stores);
    grid.resize(1000, 700);
    grid.show();
    for (auto _ : state) {
        state.PauseTiming();
        grid.showSearching();
        state.ResumeTiming();
        grid.showList(Search::ResultType::Vacancy);
        grid.repaint();
    }
    state.counters["rows"] = grid.gridRowCount() - 1;
    state.counters["merged_blocks"] = double(grid.model()->blocks().size());
}
BENCHMARK(BM_FillVacancyGrid)->Unit(benchmark::kMillisecond);

void BM_MainWindowSearchMemory(benchmark::State &state)
{
    QTemporaryDir data;
    Shell::initialiseDataFolder(data.path());
    Util::registry().setFilePath(data.filePath(u"registry.ini"_s));
    Util::RecordingMessagePresenter messages;
    Util::setMessagePresenter(&messages);

    Web::RequestEngine engine;
    Web::DownloadPool thumbnails;
    Web::Downloader panelPictures;
    Util::TaskThread credentialThread { u"Credentials"_s };
    Ui::Services services;
    services.engine = &engine;
    services.credentialThread = &credentialThread;
    services.thumbnails = &thumbnails;
    services.panelPictures = &panelPictures;
    services.service = Web::ServiceSetup::demoAt(server->baseUrl());
    services.makerSite = server->baseUrl();
    services.openExternal = [](const QUrl &) { return true; };
    services.startProgram = [](const QString &, const QStringList &) { return true; };
    services.appPlaces = {};
    engine.setSetup({ services.service.endpoints, services.service.developerIds, 0, {} });

    for (auto _ : state) {
        Ui::FormLogo splash(QStringList { u"tomobrowse"_s }, services);
        splash.show();
        if (!QTest::qWaitFor([&] { return splash.mainWindow() && splash.mainWindow()->startupComplete(); }, 30000)) {
            state.SkipWithError("the main window did not start");
            break;
        }
        Ui::FormMain *main = splash.mainWindow();
        if (QDialog *options = main->optionDialog()) {
            options->reject();
        }
        const double started = residentMegabytes();
        main->setPagesPerSearch(5);
        if (!main->resultGrid()->thumbnails()) {
            main->toolBar()->button(Ui::ToolCommand::ItemImages)->trigger();
        }
        QLineEdit *box = main->ichibaPanel()->keywordBox();
        box->setText(u"セット"_s);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        const auto allShown = [main] {
            const QList<ItemRecord> &records = main->searchResults();
            return !main->requestRunning() && records.size() == Rows
                && std::all_of(records.cbegin(), records.cend(), [](const ItemRecord &r) { return r.workFlags & 1; });
        };
        if (!QTest::qWaitFor(allShown, 60000)) {
            state.SkipWithError("the search did not end with 150 items and their thumbnails");
            break;
        }
        state.counters["VmRSS_after_start_MB"] = started;
        state.counters["VmRSS_after_search_MB"] = residentMegabytes();
        state.counters["rows"] = main->resultGrid()->gridRowCount() - 1;
        main->close();
    }
    Util::setMessagePresenter(nullptr);
}
BENCHMARK(BM_MainWindowSearchMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    // Nothing of the user's settings is read or written.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Ui::initResources();
    Simulator::Server demo;
    if (!demo.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(demo.lastError()));
        return 1;
    }
    server = &demo;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
