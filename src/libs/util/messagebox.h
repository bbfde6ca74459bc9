#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Tomo::Util {

// Every message box of the program goes through one presenter. The window installs one that shows
// a real dialog; tests install a RecordingMessagePresenter that answers at once and keeps the texts.
enum class MessageIcon { Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual MessageAnswer present(const Message &message) = 0;
};

// The presenter in use. Without one installed, messages are written to stderr and answered with
// the first button (OK or Yes), so tools without a display never block.
MessagePresenter *messagePresenter();
// Installs a presenter (not owned); nullptr restores the default.
void setMessagePresenter(MessagePresenter *presenter);

// Shows a message with the application's title. Called on another thread than the main one, the message is
// shown on the main thread later and the call returns the first button (OK or Yes) at once.
MessageAnswer showMessage(const QString &text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
// The same for a message a library handed back; an empty title stands for the application's title.
MessageAnswer showMessage(const Message &message);

// Ends the process at once, without any shutdown steps (the answer "Cancel" to a file error).
// Tests replace the handler to observe the request instead of ending.
[[noreturn]] void endProgramNow(int exitCode = 1);
void setEndProgramHandler(std::function<void(int)> handler);

// A presenter for tests and tools: records every message and answers from a queue
// (the first button when the queue is empty).
class RecordingMessagePresenter final : public MessagePresenter
{
public:
    MessageAnswer present(const Message &message) override;

    QList<Message> messages;
    QList<MessageAnswer> answers;
};

// Installs a presenter for the lifetime of the guard and restores the previous one afterwards.
class ScopedMessagePresenter final
{
public:
    explicit ScopedMessagePresenter(MessagePresenter *presenter);
    ~ScopedMessagePresenter();
    ScopedMessagePresenter(const ScopedMessagePresenter &) = delete;
    ScopedMessagePresenter &operator=(const ScopedMessagePresenter &) = delete;

private:
    MessagePresenter *m_previous = nullptr;
};

} // namespace Tomo::Util
