#include "requestengine.h"

#include "web/downloader.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tomo::Web {

// The stop request of the running job: a flag the client looks at, and a wake-up for its pacing wait.
class StopFlag final : public WebService::Cancellation
{
public:
    bool isCancelled() const override { return m_cancelled.load(); }

    void reset() { m_cancelled = false; }
    void cancel()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_all();
    }
    // Sleeps for the time or until the flag is set.
    void sleep(qint64 ms)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancelled.load(); });
    }

private:
    std::atomic_bool m_cancelled = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// Lives on the engine's thread: the client and its transport are made, used and destroyed there.
class RequestWorker final : public QObject
{
public:
    RequestWorker(RequestEngine *engine, std::shared_ptr<StopFlag> stop)
        : m_engine(engine)
        , m_stop(std::move(stop))
    { }

    void initialise()
    {
        m_transport = new BlockingDownloader(this);
        Util::TickSource ticks = Util::TickSource::system();
        ticks.sleep = [stop = m_stop](qint64 ms) { stop->sleep(ms); };
        m_client = std::make_unique<WebService::Client>(m_transport, WebService::Endpoints {}, std::move(ticks));
        m_client->setCancellation(m_stop.get());
        m_client->setReadFailureHandler([engine = m_engine](const QString &text) {
            QMetaObject::invokeMethod(
                engine, [engine, text] { Q_EMIT engine->answerReadFailed(text); }, Qt::QueuedConnection);
        });
    }

    void abortDownload() { m_transport->cancel(); }

    // Runs one job, with the setup given (a changed one) or the one the last job had.
    void run(quint64 id, JobKind kind, const std::optional<EngineSetup> &setup,
        const std::function<void(JobContext &)> &work)
    {
        if (setup) {
            m_client->setEndpoints(setup->endpoints);
            m_client->setDeveloperIds(setup->developerIds);
            m_client->setMinRequestInterval(setup->minRequestInterval);
            m_transport->setProxy(setup->proxy);
        }
        Context context(this, kind == JobKind::User);
        work(context);
        JobReport report;
        report.apiStatus = m_client->apiStatus();
        report.apiStatusMessage = m_client->apiStatusMessage();
        report.failure = m_client->lastFailure();
        report.failureDetail = m_client->lastFailureDetail();
        report.cancelled = m_stop->isCancelled();
        QMetaObject::invokeMethod(
            m_engine, [engine = m_engine, id, report] { engine->jobDone(id, report); }, Qt::QueuedConnection);
    }

private:
    // Everything a job sends to the window goes through the engine's queue on the window's thread; only the
    // user's job is shown.
    class Context final : public JobContext, public WebService::ProgressSink
    {
    public:
        Context(RequestWorker *worker, bool shown)
            : m_worker(worker)
            , m_shown(shown)
        { }
        WebService::Client &client() override { return *m_worker->m_client; }
        WebService::ProgressSink *progress() override { return this; }
        bool isCancelled() const override { return m_worker->m_stop->isCancelled(); }
        void reportLine(const QString &line) override
        {
            post([line](RequestEngine *engine) { Q_EMIT engine->lineReported(line); });
        }
        void start(int maximum) override
        {
            post([maximum](RequestEngine *engine) { Q_EMIT engine->progressStarted(maximum); });
        }
        void setValue(int value) override
        {
            post([value](RequestEngine *engine) { Q_EMIT engine->progressChanged(value); });
        }
        void finish() override
        {
            post([](RequestEngine *engine) { Q_EMIT engine->progressFinished(); });
        }

    private:
        template <typename Send> void post(Send send)
        {
            if (!m_shown) {
                return;
            }
            RequestEngine *engine = m_worker->m_engine;
            QMetaObject::invokeMethod(
                engine, [engine, send] { send(engine); }, Qt::QueuedConnection);
        }
        RequestWorker *m_worker;
        bool m_shown;
    };

    RequestEngine *m_engine;
    std::shared_ptr<StopFlag> m_stop;
    BlockingDownloader *m_transport = nullptr;
    std::unique_ptr<WebService::Client> m_client;
};

QString JobReport::failureMessage() const
{
    if (preempted) {
        return {};
    }
    if (cancelled) {
        return WebService::requestFailureMessage(WebService::RequestFailure::Cancelled);
    }
    return WebService::requestFailureMessage(failure, failureDetail);
}

RequestEngine::RequestEngine(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(u"RequestEngine"_s);
    m_stopFlag = std::make_shared<StopFlag>();
    m_worker = new RequestWorker(this, m_stopFlag);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->initialise(); }, Qt::QueuedConnection);
}

RequestEngine::~RequestEngine()
{
    m_waiting.clear();
    if (m_running) {
        cancelRunning();
    }
    m_thread.quit();
    m_thread.wait();
}

void RequestEngine::setSetup(const EngineSetup &setup)
{
    m_setup = setup;
    m_setupChanged = true;
}

void RequestEngine::setProxy(const QString &proxyText)
{
    m_setup.proxy = proxyText;
    m_setupChanged = true;
}

bool RequestEngine::startJob(QObject *receiver, JobKind kind, std::function<void(JobContext &)> work,
    std::function<void(const JobReport &)> done)
{
    if (kind == JobKind::User && m_userJobs > 0) {
        return false;
    }
    Job job { ++m_lastJobId, kind, std::move(work), std::move(done), receiver };
    // Behind the waiting jobs of its kind and those further up, before those further down.
    const auto place
        = std::find_if(m_waiting.begin(), m_waiting.end(), [kind](const Job &waiting) { return waiting.kind > kind; });
    m_waiting.insert(place, std::move(job));
    if (kind == JobKind::User && ++m_userJobs == 1) {
        Q_EMIT busyChanged(true);
    }
    if (m_running && m_running->kind > kind && !m_runningPreempted) {
        m_runningPreempted = true;
        cancelRunning();
    }
    runNext();
    return true;
}

void RequestEngine::runNext()
{
    if (m_running || m_waiting.empty()) {
        return;
    }
    m_running = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_runningPreempted = false;
    if (m_running->kind != JobKind::Background) {
        Q_EMIT requestingChanged(true);
    }
    // The worker is idle: the flag can be reset here, so that a stop right after the start is not lost.
    m_stopFlag->reset();
    std::optional<EngineSetup> setup;
    if (m_setupChanged) {
        setup = m_setup;
        m_setupChanged = false;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, id = m_running->id, kind = m_running->kind, setup = std::move(setup),
            work = m_running->work] { worker->run(id, kind, setup, work); },
        Qt::QueuedConnection);
}

void RequestEngine::cancelRunning()
{
    m_stopFlag->cancel();
    // The worker runs this inside the event loop of its waiting download, or right after the job.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->abortDownload(); }, Qt::QueuedConnection);
}

void RequestEngine::stop(JobKind kind)
{
    std::deque<Job> dropped;
    for (auto each = m_waiting.begin(); each != m_waiting.end();) {
        if (each->kind == kind) {
            dropped.push_back(std::move(*each));
            each = m_waiting.erase(each);
        } else {
            ++each;
        }
    }
    if (m_running && m_running->kind == kind) {
        // Also a job that was giving way: it ends stopped, and a background job is not run again.
        m_runningPreempted = false;
        cancelRunning();
    }
    JobReport report;
    report.cancelled = true;
    report.failure = WebService::RequestFailure::Cancelled;
    for (Job &job : dropped) {
        // Told from the event loop, as a running job is, never from within stop().
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job), report]() mutable { finishJob(std::move(job), report); },
            Qt::QueuedConnection);
    }
}

void RequestEngine::jobDone(quint64 id, const JobReport &report)
{
    if (!m_running || m_running->id != id) {
        return;
    }
    Job job = std::move(*m_running);
    m_running.reset();
    if (job.kind != JobKind::Background) {
        Q_EMIT requestingChanged(false);
    }
    const bool preempted = std::exchange(m_runningPreempted, false);
    if (preempted && job.kind == JobKind::Background) {
        // It runs again from its start once the jobs before it have ended.
        const auto place = std::find_if(
            m_waiting.begin(), m_waiting.end(), [](const Job &waiting) { return waiting.kind > JobKind::Background; });
        m_waiting.insert(place, std::move(job));
        runNext();
        return;
    }
    JobReport ended = report;
    if (preempted) {
        ended.preempted = true;
        ended.cancelled = false;
    }
    // The next job is on its way before this one's done() runs, which may start another.
    runNext();
    finishJob(std::move(job), ended);
}

void RequestEngine::finishJob(Job job, const JobReport &report)
{
    if (job.kind == JobKind::User && --m_userJobs == 0) {
        Q_EMIT busyChanged(false);
    }
    if (job.done && !job.receiver.isNull()) {
        job.done(report);
    }
}

} // namespace Tomo::Web
