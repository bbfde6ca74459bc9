// The program's own share of a search, what the user waits for beyond the service: from Enter in the Ichiba
// keyword box, or a click on 検索 of the vacancy search, to the first 30 rows of the list painted, through the
// real main window against the simulator inside the process (no delay, no pacing), less the simulator's own
// time to answer the requests the window sent before that paint. The simulator's time is measured in the
// same run: each of those requests is sent again over a plain socket with the header lines of the program's
// downloads, and the median of five answers counts.
//  - BM_IchibaSearchShare: a keyword search of one page of 30 items;
//  - BM_VacancySearchShare: the vacancies of a lowest-level area with the panel's dates and party.
// The time of each iteration is the program's share; the counters hold the whole wait ("wait_ms"), the
// simulator's part ("simulator_ms") and the share ("program_ms") as averages over the iterations, and the
// median share ("program_median_ms").
// The windows live offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_searchshare

#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/resultgrid.h"
#include "ui/tests/mainwindow_testsupport.h"
#include "ui/travelpanel.h"
#include "web/downloader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

constexpr int WantedRows = 30;
constexpr int ShareIterations = 30;

// Notes when the grid is painted for the first time with the rows of a new list: after the grid said a list
// was shown, the first paint of its table with at least `rows` rows. The paint is done inside the filter, so
// the time taken is after it.
class PaintWatch final : public QObject
{
public:
    PaintWatch(Ui::ResultGrid *grid, Simulator::Server *server)
        : m_grid(grid)
        , m_server(server)
    {
        connect(grid, &Ui::ResultGrid::listShown, this, [this] { m_listShown = true; });
        grid->table()->viewport()->installEventFilter(this);
    }

    // Starts watching for the next list; the clock runs from now.
    void arm(int rows)
    {
        m_rows = rows;
        m_listShown = false;
        m_painted = false;
        m_clock.start();
    }

    bool painted() const { return m_painted; }
    qint64 elapsedNs() const { return m_elapsedNs; }
    // The requests the simulator had received when the rows were painted.
    const QStringList &requestsBeforePaint() const { return m_requests; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside || m_painted || !m_listShown
            || m_grid->gridRowCount() - 1 < m_rows) {
            return false;
        }
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_elapsedNs = m_clock.nsecsElapsed();
        m_painted = true;
        m_requests = m_server->requestLog();
        return true;
    }

private:
    Ui::ResultGrid *m_grid = nullptr;
    Simulator::Server *m_server = nullptr;
    QElapsedTimer m_clock;
    QStringList m_requests;
    qint64 m_elapsedNs = 0;
    int m_rows = WantedRows;
    bool m_listShown = false;
    bool m_painted = false;
    bool m_inside = false;
};

// Runs the event loop as the program's own does, until the condition holds (looked at every millisecond) or
// 30 seconds have passed. Unlike QTest::qWaitFor(), which sleeps between its rounds of events, it lets every
// event through as soon as it comes, so the clock sees no pause of its own.
bool runUntil(const std::function<bool()> &condition)
{
    if (condition()) {
        return true;
    }
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            loop.quit();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return condition();
}

// The header lines the program's downloads send besides Host and Connection (Qt's network access adds some by
// itself, such as the encodings it takes), caught by a listener of its own. The simulator's time to answer depends
// on them: it compresses its answers in an encoding the client offers.
QByteArray downloadHeaders()
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost)) {
        return {};
    }
    Web::Downloader downloader;
    downloader.start(u"http://127.0.0.1:"_s + QString::number(listener.serverPort()) + u"/"_s);
    QTcpSocket *socket = nullptr;
    QByteArray request;
    runUntil([&] {
        if (!socket) {
            socket = listener.nextPendingConnection();
        }
        if (socket) {
            request += socket->readAll();
        }
        return request.contains("\r\n\r\n");
    });
    QByteArray headers;
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QByteArray name = line.left(line.indexOf(':')).toLower();
        if (!line.isEmpty() && name != "host" && name != "connection") {
            headers += line + "\r\n";
        }
    }
    downloader.cancel();
    return headers;
}

// The time the simulator takes to answer the request target, sent with the headers, over a fresh loopback
// connection, up to the last byte of the answer; -1 when it did not answer.
qint64 answerTimeNs(quint16 port, const QString &target, const QByteArray &headers)
{
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(u"127.0.0.1"_s, port);
    if (!socket.waitForConnected(5000)) {
        return -1;
    }
    socket.write("GET " + target.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
        + headers + "Connection: close\r\n\r\n");
    qint64 received = 0;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
        received += socket.readAll().size();
    }
    received += socket.readAll().size();
    return received > 0 ? clock.nsecsElapsed() : -1;
}

// The simulator's time for the service requests among the targets (pictures and pages left out): for each, the
// median of five answers; -1 when one was not answered.
qint64 simulatorTimeNs(quint16 port, const QStringList &targets, const QByteArray &headers)
{
    qint64 total = 0;
    for (const QString &target : targets) {
        if (target.startsWith(u"/img/") || !target.contains(u'?')) {
            continue;
        }
        std::array<qint64, 5> times {};
        for (qint64 &each : times) {
            each = answerTimeNs(port, target, headers);
            if (each < 0) {
                return -1;
            }
        }
        std::nth_element(times.begin(), times.begin() + 2, times.end());
        total += times[2];
    }
    return total;
}

// The running program, started once for every benchmark.
struct Program
{
    TestSupport::ProgramFixture fixture;
    std::unique_ptr<Ui::FormLogo> splash;

    Ui::FormMain *main() const { return splash ? splash->mainWindow() : nullptr; }
};

Program *program = nullptr;

bool waitUntilIdle(Ui::FormMain *main)
{
    return runUntil([main] { return !main->requestRunning(); });
}

// Runs the searches `startSearch` begins and times each to its painted rows.
void measureSearches(benchmark::State &state, int rows, const std::function<void(int)> &startSearch)
{
    Ui::FormMain *main = program->main();
    Simulator::Server *server = program->fixture.server();
    PaintWatch watch(main->resultGrid(), server);
    const QByteArray headers = downloadHeaders();
    double waitMs = 0;
    double simulatorMs = 0;
    std::vector<double> shares;
    int round = 0;
    for (auto _ : state) {
        server->clearRequestLog();
        watch.arm(rows);
        startSearch(round++);
        if (!runUntil([&watch] { return watch.painted(); }) || !waitUntilIdle(main)) {
            state.SkipWithError("the rows were not painted");
            return;
        }
        const qint64 simulator = simulatorTimeNs(server->port(), watch.requestsBeforePaint(), headers);
        if (simulator < 0) {
            state.SkipWithError("the simulator did not answer again");
            return;
        }
        const double wait = double(watch.elapsedNs()) / 1e9;
        const double answers = double(simulator) / 1e9;
        // A share below 0 is the noise of the two measurements; the median counter keeps its sign.
        state.SetIterationTime(std::max(0.0, wait - answers));
        shares.push_back((wait - answers) * 1000);
        waitMs += wait * 1000;
        simulatorMs += answers * 1000;
    }
    const auto iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["wait_ms"] = waitMs / iterations;
    state.counters["simulator_ms"] = simulatorMs / iterations;
    state.counters["program_ms"] = (waitMs - simulatorMs) / iterations;
    if (!shares.empty()) {
        std::nth_element(shares.begin(), shares.begin() + qsizetype(shares.size() / 2), shares.end());
        state.counters["program_median_ms"] = shares[shares.size() / 2];
    }
    state.counters["rows"] = main->resultGrid()->gridRowCount() - 1;
}

void BM_IchibaSearchShare(benchmark::State &state)
{
    Ui::FormMain *main = program->main();
    QLineEdit *box = main->ichibaPanel()->keywordBox();
    // Keywords of the simulator's catalogue that each find far more than a page.
    const QStringList keywords { u"セット"_s, u"ギフト"_s, u"ゲーム"_s };
    measureSearches(state, WantedRows, [&](int round) {
        box->setText(keywords.at(round % keywords.size()));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    });
}
BENCHMARK(BM_IchibaSearchShare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(ShareIterations);

// A lowest-level area of the area tree (the first one below the first prefecture); empty when there is none.
QString lowestAreaNode(Ui::FormMain *main)
{
    const Catalogue::AreaTable &areas = main->areaTable();
    QString key;
    for (qsizetype row = 0; row < areas.size() && key.isEmpty(); ++row) {
        if (areas[row].level == 2) {
            key = u"Area_"_s + QString::number(row);
        }
    }
    Ui::GenreTreeView *tree = main->genreTree();
    while (!key.isEmpty() && tree->hasChildNodes(key)) {
        key = tree->keyedModel()->childKeys(key).value(0);
    }
    return key;
}

void BM_VacancySearchShare(benchmark::State &state)
{
    Ui::FormMain *main = program->main();
    // A click on the area searches its vacancies once and leaves it chosen for 検索.
    const QString area = lowestAreaNode(main);
    Ui::GenreTreeView *tree = main->genreTree();
    const QModelIndex index = tree->keyedModel()->indexOfKey(area);
    if (!index.isValid()) {
        state.SkipWithError("no lowest-level area");
        return;
    }
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    if (!waitUntilIdle(main) || main->resultType() != Search::ResultType::Vacancy) {
        state.SkipWithError("the area gave no vacancy list");
        return;
    }
    const int rows = std::min(WantedRows, main->resultGrid()->gridRowCount() - 1);
    if (rows < 1) {
        state.SkipWithError("the vacancy list is empty");
        return;
    }
    QPushButton *search = main->travelPanel()->vacancySearchButton();
    measureSearches(state, rows, [search](int) { search->click(); });
}
BENCHMARK(BM_VacancySearchShare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(ShareIterations);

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
    Program running;
    running.fixture.initTestCase();
    running.fixture.init();
    running.splash = running.fixture.start();
    if (!running.main()) {
        fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    running.main()->resize(1280, 800);
    program = &running;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    running.main()->close();
    program = nullptr;
    return 0;
}
