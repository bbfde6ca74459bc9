#pragma once

#include "webservice/client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace Tomo::Web {

class RequestWorker;
class StopFlag;

// How a job ended, as the window shows it.
struct JobReport
{
    QString apiStatus; // the status of the job's last answer
    QString apiStatusMessage;
    WebService::RequestFailure failure = WebService::RequestFailure::None; // of the job's last request
    QString failureDetail; // what the failure's text adds (WebService::Client::lastFailureDetail())
    bool cancelled = false; // Stop was pressed while the job ran

    // The failure's own text ("中止しました" after a stop); empty when the service's status tells it.
    QString failureMessage() const;
};

// What a job gets on the engine's thread: the Web Service client (paced, with retries), a progress
// sink that reaches the window, a way to send lines to the window, and the stop request.
class JobContext
{
public:
    virtual ~JobContext() = default;
    virtual WebService::Client &client() = 0;
    virtual WebService::ProgressSink *progress() = 0;
    // Sends a line to the window (the splash lines of the start-up fetches).
    virtual void reportLine(const QString &line) = 0;
    virtual bool isCancelled() const = 0;
};

// Where the engine's requests go.
struct EngineSetup
{
    WebService::Endpoints endpoints;
    QStringList developerIds;
    int minRequestInterval = WebService::Client::DefaultMinRequestInterval;
    QString proxy; // "address:port", empty for a direct connection
};

// The one request engine of the window. It owns a thread with its own network access and Web Service
// client, and runs one job at a time there: the client's pacing waits and downloads block that thread,
// never the window's. A job is started with start(): its work runs on the engine's thread and returns a
// result, which comes back to the window's thread together with the job's report. stop() cancels the
// running job: its download is aborted, no further attempt or page starts, and the job ends with what it
// had read. Progress and lines reach the window by queued signals.
class RequestEngine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RequestEngine)

public:
    explicit RequestEngine(QObject *parent = nullptr);
    // Stops the running job and ends the thread.
    ~RequestEngine() override;

    // Applies to the jobs started after it (the running one keeps what it has).
    void setSetup(const EngineSetup &setup);
    void setProxy(const QString &proxyText);

    // Runs work(job) on the engine's thread, then done(result, report) on this object's thread, unless the
    // receiver has been destroyed by then. The work must not touch anything of the window: it gets what it
    // needs by value and gives everything back in its result. False, with nothing started, while another
    // job runs.
    template <typename Result>
    bool start(QObject *receiver, std::function<Result(JobContext &)> work,
        std::function<void(Result, const JobReport &)> done)
    {
        auto result = std::make_shared<std::optional<Result>>();
        return startJob(
            receiver, [work = std::move(work), result](JobContext &job) { *result = work(job); },
            [done = std::move(done), result](
                const JobReport &report) { done(result->has_value() ? std::move(**result) : Result(), report); });
    }

    bool isBusy() const { return m_busy; }
    // Cancels the running job; nothing happens when none runs.
    void stop();

Q_SIGNALS:
    void busyChanged(bool busy);
    // The pages of the running job: the bar's maximum, its value, and the end of the run.
    void progressStarted(int maximum);
    void progressChanged(int value);
    void progressFinished();
    void lineReported(const QString &line);

private:
    bool startJob(
        QObject *receiver, std::function<void(JobContext &)> work, std::function<void(const JobReport &)> done);
    void jobDone(quint64 id, const JobReport &report);
    friend class RequestWorker;

    QThread m_thread;
    std::shared_ptr<StopFlag> m_stopFlag;
    RequestWorker *m_worker = nullptr;
    std::function<void(const JobReport &)> m_done;
    QPointer<QObject> m_receiver;
    quint64 m_jobId = 0;
    bool m_busy = false;
};

} // namespace Tomo::Web
