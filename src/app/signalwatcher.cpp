/*
 * A signal handler writes one byte into one end of a process-wide socket pair, and a
 * QSocketNotifier on the other end wakes the main thread, which reads the byte and emits
 * terminationRequested. Handlers are installed only after the pair and the notifier exist, and the
 * destructor puts back the default actions.
 */
#include "signalwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalSockets[2] = { -1, -1 };

void handleSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: wake the main thread through the socket pair.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSockets) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readSignal);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        sigaction(signalNumber, &action, nullptr);
    }
}

SignalWatcher::~SignalWatcher()
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        std::signal(signalNumber, SIG_DFL);
    }
}

void SignalWatcher::readSignal()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(g_signalSockets[1], &byte, 1);
    Q_EMIT terminationRequested();
}
