#pragma once

#include <QtGlobal>

#include <functional>

namespace Tomo::Util {

// The millisecond tick count of the program: a monotonic clock that never reads 0 while running,
// so that 0 can stand for "no tick taken yet".
qint64 tickCount();

// What waiting needs from the outside world. Tests hand in a fake clock instead of real time.
struct TickSource
{
    std::function<qint64()> now; // the current tick count in milliseconds
    std::function<void()> pumpEvents; // lets pending window events run once
    std::function<void(qint64 ms)> sleep; // blocks the thread for at least `ms` milliseconds

    // tickCount(), no event pumping (the requests' own thread has no window events) and QThread::msleep().
    static TickSource system();
};

// Returns once the tick count has reached start + duration. With `pumpFirst`, pending window events
// run once before the clock is read. When time remains, `useSleep` sleeps for exactly the rest in one
// go; otherwise window events are processed in a loop until the time has come.
void waitUntilTick(
    qint64 start, qint64 duration, bool pumpFirst, bool useSleep, const TickSource &source = TickSource::system());

} // namespace Tomo::Util
