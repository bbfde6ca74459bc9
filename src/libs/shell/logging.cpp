#include "logging.h"

#include "shell/appshell.h"
#include "util/file.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

namespace {

QString resolveLogFileName(const QString &fileName)
{
    return fileName.isEmpty() ? dataFilePath(u"ログ.Log"_s) : fileName;
}

} // namespace

QString appendBounded(const QString &current, const QString &line, qsizetype limit)
{
    QString text = current + u"\r\n" + line;
    if (text.size() >= limit) {
        text = text.right(limit);
        const qsizetype lineBreak = text.indexOf(u"\r\n");
        if (lineBreak >= 0) {
            text.remove(0, lineBreak + 2);
        }
    }
    return text;
}

bool appendLogFile(const QString &fileName, const QString &line)
{
    Util::OpenFile file = Util::File().openAppend(resolveLogFileName(fileName));
    return file && file.writeLine(line) && file.close();
}

void deleteLogFile(const QString &fileName)
{
    QFile::remove(resolveLogFileName(fileName));
}

DebugLogger::DebugLogger(QObject *parent)
    : QObject(parent)
    , m_fileLogging(isPremium())
{ }

namespace {

// Requests run on a thread of their own: what they log and the lamp they switch are handed to the thread of
// the logger (the program's main thread), in the order they happened. True when the call was handed over.
template <typename Call> bool handedToOwnThread(QObject *object, Call call)
{
    if (QThread::currentThread() == object->thread()) {
        return false;
    }
    QMetaObject::invokeMethod(object, std::move(call), Qt::QueuedConnection);
    return true;
}

// The singletons belong to the main thread, wherever they are first asked for.
template <typename Object> Object *onMainThread(Object *object)
{
    if (QCoreApplication *app = QCoreApplication::instance(); app && object->thread() != app->thread()) {
        object->moveToThread(app->thread());
    }
    return object;
}

} // namespace

DebugLogger *DebugLogger::instance()
{
    static DebugLogger *logger = onMainThread(new DebugLogger);
    return logger;
}

void DebugLogger::log(const QString &rawLine, bool toFile)
{
    if (handedToOwnThread(this, [this, rawLine, toFile] { log(rawLine, toFile); })) {
        return;
    }
    const QString line = masked(rawLine);
    m_consoleText = appendBounded(m_consoleText, line, ConsoleLimit);
    if (m_fileLogging && toFile) {
        appendLogFile(m_logFileName.isEmpty() ? dataFilePath(u"Debug.Log"_s) : m_logFileName, line);
    }
    Q_EMIT lineLogged(line);
}

void DebugLogger::addSecret(const QString &secret)
{
    const QMutexLocker locker(&m_secretsMutex);
    if (!secret.isEmpty() && !m_secrets.contains(secret)) {
        m_secrets.append(secret);
    }
}

void DebugLogger::clearSecrets()
{
    const QMutexLocker locker(&m_secretsMutex);
    m_secrets.clear();
}

QString DebugLogger::masked(QString text) const
{
    const QMutexLocker locker(&m_secretsMutex);
    for (const QString &secret : m_secrets) {
        text.replace(secret, u"********"_s);
    }
    return text;
}

void debugLog(const QString &line, bool toFile)
{
    DebugLogger::instance()->log(line, toFile);
}

StatusModel::StatusModel(QObject *parent)
    : QObject(parent)
{ }

StatusModel *StatusModel::instance()
{
    static StatusModel *model = onMainThread(new StatusModel);
    return model;
}

void StatusModel::setStatusLamp(bool busy)
{
    if (handedToOwnThread(this, [this, busy] { setStatusLamp(busy); })) {
        return;
    }
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    Q_EMIT lampChanged(busy);
}

QString StatusModel::lampText() const
{
    return m_busy ? u"点灯"_s : u"消灯"_s;
}

void StatusModel::showApiStatus(const QString &apiStatus, const QString &apiStatusMessage)
{
    if (apiStatus == u"Maintenance" || apiStatus == u"ServerError") {
        setStatusText(apiStatus + u" : " + apiStatusMessage);
    } else {
        setStatusText({});
    }
}

void StatusModel::setStatusText(const QString &text)
{
    if (m_statusText == text) {
        return;
    }
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

void setStatusLamp(bool busy)
{
    StatusModel::instance()->setStatusLamp(busy);
}

} // namespace Tomo::Shell
