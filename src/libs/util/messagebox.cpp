/*
 * Routes every message of the program through one presenter, which tests and the window can swap
 * out; when none is installed, a built-in presenter prints the title and text to stderr and
 * answers with the first button. showMessage fills in an empty title, then either asks the
 * presenter directly or, off the main thread, queues the message to the application's thread.
 * ScopedMessagePresenter saves and restores the single global pointer, so nested guards must end
 * in reverse order. endProgramNow lets an optional handler see the exit code before the process
 * ends.
 */
#include "messagebox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace Tomo::Util {

namespace {

// OK for Ok and OkCancel, Yes for YesNo: the answer given whenever nobody is actually asked.
MessageAnswer firstButton(MessageButtons buttons)
{
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

class StderrPresenter final : public MessagePresenter
{
public:
    MessageAnswer present(const Message &message) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(message.title), qUtf8Printable(message.text));
        return firstButton(message.buttons);
    }
};

StderrPresenter g_stderrPresenter;
// Not owned; null means the stderr presenter is used.
MessagePresenter *g_presenter = nullptr;
std::function<void(int)> g_endHandler;

} // namespace

MessagePresenter *messagePresenter()
{
    return g_presenter ? g_presenter : &g_stderrPresenter;
}

void setMessagePresenter(MessagePresenter *presenter)
{
    g_presenter = presenter;
}

MessageAnswer showMessage(const QString &text, MessageIcon icon, MessageButtons buttons)
{
    return showMessage(Message { text, QString(), icon, buttons });
}

MessageAnswer showMessage(const Message &shown)
{
    // A copy, so the title can be filled in without touching the caller's message. The queued
    // lambda captures this copy by value, because the caller's message may be gone by the time the
    // main thread runs it.
    Message message = shown;
    if (message.title.isEmpty()) {
        message.title = QCoreApplication::applicationName();
    }
    if (message.title.isEmpty()) {
        message.title = QStringLiteral(TOMO_APPLICATION_TITLE);
    }
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no main thread to queue to, so the presenter is asked
    // directly.
    if (app && QThread::currentThread() != app->thread()) {
        // A dialog belongs to the main thread, and a worker never waits for one: the message is shown
        // there when the main thread gets to it, and the worker goes on with the first button.
        QMetaObject::invokeMethod(
            app, [message] { messagePresenter()->present(message); }, Qt::QueuedConnection);
        return firstButton(message.buttons);
    }
    return messagePresenter()->present(message);
}

void endProgramNow(int exitCode)
{
    if (g_endHandler) {
        g_endHandler(exitCode);
    }
    // _Exit skips atexit handlers and static destructors; a handler that returns still ends the
    // process here.
    std::_Exit(exitCode);
}

void setEndProgramHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}

MessageAnswer RecordingMessagePresenter::present(const Message &message)
{
    messages.append(message);
    // Queued answers are used in order, one per message.
    if (!answers.isEmpty()) {
        return answers.takeFirst();
    }
    return firstButton(message.buttons);
}

ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter *presenter)
    : m_previous(g_presenter)
{
    g_presenter = presenter;
}

ScopedMessagePresenter::~ScopedMessagePresenter()
{
    g_presenter = m_previous;
}

} // namespace Tomo::Util
