#pragma once

#include "webservice/client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Tomo::Web {

class RequestWorker;
class StopFlag;

// What a job is for, which decides its turn. The user's own job (a search, and what the user started: a genre
// expansion, a bulk fetch, a connection test) goes first and is the only one the window shows as running
// (busy, progress, Stop). A panel job fetches a record for what the user looks at; a background job runs
// when nothing else waits. A job of a kind further up stops a running job further down and starts at once:
// a panel job that gave way ends (JobReport::preempted), a background job that gave way runs again from its
// start later. Priorities change the order of the requests, never their spacing: every job uses the one
// client, with its pacing.
enum class JobKind { User, Panel, Background };

// How a job ended, as the window shows it.
struct JobReport
{
    QString apiStatus; // the status of the job's last answer
    QString apiStatusMessage;
    WebService::RequestFailure failure = WebService::RequestFailure::None; // of the job's last request
    QString failureDetail; // what the failure's text adds (WebService::Client::lastFailureDetail())
    bool cancelled = false; // Stop was pressed (or the job's kind was stopped) while the job ran or waited
    bool preempted = false; // the job gave way to a job of the user's before it ended; nothing to show

    // The failure's own text ("中止しました" after a stop); empty when the service's status tells it, and
    // for a job that gave way.
    QString failureMessage() const;
};

// What a job gets on the engine's thread: the Web Service client (paced, with retries), a progress
// sink that reaches the window, a way to send lines to the window, and the stop request.
class JobContext
{
public:
    virtual ~JobContext() = default;
    virtual WebService::Client &client() = 0;
    // The pages of the job; only the user's job reaches the window's progress bar, the others' go nowhere.
    virtual WebService::ProgressSink *progress() = 0;
    // Sends a line to the window (the splash lines of the start-up fetches); only from the user's job.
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
// client, and runs one job at a time there, in the order of their kinds (see JobKind): the client's pacing
// waits and downloads block that thread, never the window's. A job is started with start(): its work runs
// on the engine's thread and returns a result, which comes back to the window's thread together with the
// job's report. stop() cancels the user's job: its download is aborted, no further attempt or page starts,
// and the job ends with what it had read. Progress and lines reach the window by queued signals.
class RequestEngine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RequestEngine)

public:
    explicit RequestEngine(QObject *parent = nullptr);
    // Stops every job and ends the thread; no job's done() is called any more.
    ~RequestEngine() override;

    // Where the requests go. A change is taken between jobs: the running job ends with the setup it started
    // with, and the next job starts with the new one.
    void setSetup(const EngineSetup &setup);
    void setProxy(const QString &proxyText);

    // Runs work(job) on the engine's thread, then done(result, report) on this object's thread, unless the
    // receiver has been destroyed by then. The work must not touch anything of the window: it gets what it
    // needs by value and gives everything back in its result. A job of the user's is refused (false, nothing
    // started) while another one of the user's runs or waits; jobs of the other kinds are always taken and
    // wait for their turn.
    template <typename Result>
    bool start(QObject *receiver, std::function<Result(JobContext &)> work,
        std::function<void(Result, const JobReport &)> done, JobKind kind = JobKind::User)
    {
        auto result = std::make_shared<std::optional<Result>>();
        return startJob(
            receiver, kind, [work = std::move(work), result](JobContext &job) { *result = work(job); },
            [done = std::move(done), result](
                const JobReport &report) { done(result->has_value() ? std::move(**result) : Result(), report); });
    }

    // Whether a job of the user's runs or waits (the window's busy state).
    bool isBusy() const { return m_userJobs > 0; }
    // Whether any job runs or waits.
    bool hasJobs() const { return m_running.has_value() || !m_waiting.empty(); }
    // Cancels the running job and drops the waiting ones of the kind (the user's unless said); each ends
    // cancelled. Nothing happens when there is none.
    void stop(JobKind kind = JobKind::User);

Q_SIGNALS:
    // A job of the user's started (true) or ended (false).
    void busyChanged(bool busy);
    // The pages of the user's running job: the bar's maximum, its value, and the end of the run.
    void progressStarted(int maximum);
    void progressChanged(int value);
    void progressFinished();
    void lineReported(const QString &line);
    // A job of the user's or of a panel began to run (true) or ended (false); the window's status lamp
    // follows it. Background jobs are not shown.
    void requestingChanged(bool requesting);
    // A reader could not read an answer of a job ("reader: detail"); the Premium build's window shows it.
    void answerReadFailed(const QString &text);

private:
    struct Job
    {
        quint64 id = 0;
        JobKind kind = JobKind::User;
        std::function<void(JobContext &)> work;
        std::function<void(const JobReport &)> done;
        QPointer<QObject> receiver;
    };

    bool startJob(QObject *receiver, JobKind kind, std::function<void(JobContext &)> work,
        std::function<void(const JobReport &)> done);
    // Hands the first waiting job to the worker when none runs.
    void runNext();
    // Asks the running job to end at once (its download aborted, its pacing wait woken).
    void cancelRunning();
    void jobDone(quint64 id, const JobReport &report);
    // Calls the job's done() with the report, when its receiver still lives; ends the user's busy state.
    void finishJob(Job job, const JobReport &report);
    friend class RequestWorker;

    QThread m_thread;
    std::shared_ptr<StopFlag> m_stopFlag;
    RequestWorker *m_worker = nullptr;
    std::optional<Job> m_running;
    bool m_runningPreempted = false; // the running job was asked to give way
    std::deque<Job> m_waiting; // by kind, then in the order they came
    int m_userJobs = 0; // running and waiting
    quint64 m_lastJobId = 0;
    EngineSetup m_setup;
    bool m_setupChanged = false; // since the last job was handed to the worker
};

} // namespace Tomo::Web
