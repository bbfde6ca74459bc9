#include "util/tick.h"

#include <QDeadlineTimer>
#include <QThread>

namespace Tomo::Util {

qint64 tickCount()
{
    // The monotonic clock counts from system start, so it is far from 0 once a program runs.
    return QDeadlineTimer::current().deadline();
}

TickSource TickSource::system()
{
    return {
        tickCount,
        // Requests run on a thread of their own (or in a tool without windows): no window events wait there.
        [] {},
        [](qint64 ms) { QThread::msleep(static_cast<unsigned long>(ms)); },
    };
}

void waitUntilTick(qint64 start, qint64 duration, bool pumpFirst, bool useSleep, const TickSource &source)
{
    if (pumpFirst) {
        source.pumpEvents();
    }
    const qint64 due = start + duration;
    const qint64 now = source.now();
    if (now >= due) {
        return;
    }
    if (useSleep) {
        source.sleep(due - now);
        return;
    }
    while (source.now() < due) {
        source.pumpEvents();
    }
}

} // namespace Tomo::Util
