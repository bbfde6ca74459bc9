#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Tomo::Util {

// A thread of its own for work that may wait, such as the desktop's secret store: tasks run there one after
// another, in the order they were given, and each task's result comes back to the thread the TaskThread was
// made on, unless the receiver has gone by then. Between tasks the thread runs its event loop, so a task may
// wait on an API that answers through events. Nothing of the caller's thread ever waits for a task.
class TaskThread final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskThread)

public:
    explicit TaskThread(const QString &name, QObject *parent = nullptr);
    // Lets the running task end and drops the waiting ones; no done() is called any more.
    ~TaskThread() override;

    // Runs task() on the thread, then done(result) on this object's thread while the receiver lives. The task
    // must not touch anything of the caller's: it gets what it needs by value.
    template <typename Result>
    void run(QObject *receiver, std::function<Result()> task, std::function<void(Result)> done)
    {
        auto result = std::make_shared<std::optional<Result>>();
        post(
            receiver, [task = std::move(task), result] { *result = task(); },
            [done = std::move(done), result] { done(result->has_value() ? std::move(**result) : Result()); });
    }

    // Whether a task runs or waits, or its done() has still to be called.
    bool isBusy() const { return m_pending > 0; }

private:
    void post(QObject *receiver, std::function<void()> task, std::function<void()> done);

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    std::shared_ptr<std::atomic_bool> m_closing = std::make_shared<std::atomic_bool>(false);
    int m_pending = 0;
};

} // namespace Tomo::Util
