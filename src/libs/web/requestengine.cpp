#include "requestengine.h"

#include "web/downloader.h"

#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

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
    }

    void applySetup(const EngineSetup &setup)
    {
        m_client->setEndpoints(setup.endpoints);
        m_client->setDeveloperIds(setup.developerIds);
        m_client->setMinRequestInterval(setup.minRequestInterval);
        m_transport->setProxy(setup.proxy);
    }

    void setProxy(const QString &proxyText) { m_transport->setProxy(proxyText); }
    void abortDownload() { m_transport->cancel(); }

    void run(quint64 id, const std::function<void(JobContext &)> &work)
    {
        Context context(this);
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
    // Everything a job sends to the window goes through the engine's queue on the window's thread.
    class Context final : public JobContext, public WebService::ProgressSink
    {
    public:
        explicit Context(RequestWorker *worker)
            : m_worker(worker)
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
            RequestEngine *engine = m_worker->m_engine;
            QMetaObject::invokeMethod(
                engine, [engine, send] { send(engine); }, Qt::QueuedConnection);
        }
        RequestWorker *m_worker;
    };

    RequestEngine *m_engine;
    std::shared_ptr<StopFlag> m_stop;
    BlockingDownloader *m_transport = nullptr;
    std::unique_ptr<WebService::Client> m_client;
};

QString JobReport::failureMessage() const
{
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
    stop();
    m_thread.quit();
    m_thread.wait();
}

void RequestEngine::setSetup(const EngineSetup &setup)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, setup] { worker->applySetup(setup); }, Qt::QueuedConnection);
}

void RequestEngine::setProxy(const QString &proxyText)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, proxyText] { worker->setProxy(proxyText); }, Qt::QueuedConnection);
}

bool RequestEngine::startJob(
    QObject *receiver, std::function<void(JobContext &)> work, std::function<void(const JobReport &)> done)
{
    if (m_busy) {
        return false;
    }
    // The worker is idle: the flag can be reset here, so that a stop right after the start is not lost.
    m_stopFlag->reset();
    m_busy = true;
    m_done = std::move(done);
    m_receiver = receiver;
    const quint64 id = ++m_jobId;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, work = std::move(work)] { worker->run(id, work); }, Qt::QueuedConnection);
    Q_EMIT busyChanged(true);
    return true;
}

void RequestEngine::stop()
{
    if (!m_busy) {
        return;
    }
    m_stopFlag->cancel();
    // The worker runs this inside the event loop of its waiting download, or right after the job.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->abortDownload(); }, Qt::QueuedConnection);
}

void RequestEngine::jobDone(quint64 id, const JobReport &report)
{
    if (id != m_jobId || !m_busy) {
        return;
    }
    m_busy = false;
    const std::function<void(const JobReport &)> done = std::move(m_done);
    m_done = nullptr;
    const bool receiverAlive = !m_receiver.isNull();
    m_receiver = nullptr;
    Q_EMIT busyChanged(false);
    if (done && receiverAlive) {
        done(report);
    }
}

} // namespace Tomo::Web
