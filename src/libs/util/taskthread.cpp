#include "taskthread.h"

#include <QMetaObject>

namespace Tomo::Util {

TaskThread::TaskThread(const QString &name, QObject *parent)
    : QObject(parent)
    , m_context(new QObject)
{
    m_thread.setObjectName(name);
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

TaskThread::~TaskThread()
{
    // The waiting tasks find the flag set and do nothing.
    m_closing->store(true);
    m_thread.quit();
    m_thread.wait();
}

void TaskThread::post(QObject *receiver, std::function<void()> task, std::function<void()> done)
{
    ++m_pending;
    QMetaObject::invokeMethod(
        m_context,
        [self = this, closing = m_closing, receiver = QPointer<QObject>(receiver), task = std::move(task),
            done = std::move(done)] {
            if (closing->load()) {
                return;
            }
            task();
            // Back through this object, which lives on the caller's thread; the receiver is looked at there.
            QMetaObject::invokeMethod(
                self,
                [self, receiver, done] {
                    --self->m_pending;
                    if (receiver) {
                        done();
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace Tomo::Util
