#include "logging.h"

#include "shell/appshell.h"
#include "util/file.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

namespace {

QString resolveLogFileName(const QString &fileName)
{
    return fileName.isEmpty() ? dataFilePath(u"ログ.Log"_s) : fileName;
}

// The forms a secret takes in the texts that are logged: as it is, percent-encoded (every byte outside
// A-Z a-z 0-9 - . _ ~, the way request URLs carry it) and form-encoded (a space as "+"), each with upper-
// and lower-case hex digits.
QStringList secretForms(const QString &secret)
{
    QStringList forms { secret };
    const auto add = [&forms](const QString &form) {
        if (!forms.contains(form)) {
            forms.append(form);
        }
    };
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
    const QString formEncoded = QString::fromLatin1(QUrl::toPercentEncoding(secret, " ")).replace(u' ', u'+');
    for (const QString &form : { encoded, formEncoded }) {
        add(form);
        QString lower = form;
        for (qsizetype i = 0; i + 2 < lower.size(); ++i) {
            if (lower.at(i) == u'%') {
                lower[i + 1] = lower.at(i + 1).toLower();
                lower[i + 2] = lower.at(i + 2).toLower();
                i += 2;
            }
        }
        add(lower);
    }
    return forms;
}

bool isWordCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the form found at [from, to) stands alone: no letter or digit joins it on a side where the form
// itself ends in one ("%2F" before it counts as a separator, as in an encoded query value).
bool standsAlone(const QString &text, qsizetype from, qsizetype to)
{
    if (from > 0 && isWordCharacter(text.at(from)) && isWordCharacter(text.at(from - 1))) {
        const bool afterEscape
            = from >= 3 && text.at(from - 3) == u'%' && isHexDigit(text.at(from - 2)) && isHexDigit(text.at(from - 1));
        if (!afterEscape) {
            return false;
        }
    }
    return to >= text.size() || !isWordCharacter(text.at(to - 1)) || !isWordCharacter(text.at(to));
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
        for (const QString &form : secretForms(secret)) {
            if (!m_secretForms.contains(form)) {
                m_secretForms.append(form);
            }
        }
        // A secret inside a longer one is masked after it, so the longer one never shows half.
        std::stable_sort(m_secretForms.begin(), m_secretForms.end(),
            [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }
}

void DebugLogger::clearSecrets()
{
    const QMutexLocker locker(&m_secretsMutex);
    m_secrets.clear();
    m_secretForms.clear();
}

QString DebugLogger::masked(QString text) const
{
    const QMutexLocker locker(&m_secretsMutex);
    static const QString mask = u"********"_s;
    for (const QString &form : m_secretForms) {
        const bool anywhere = form.size() >= MinAnywhereSecretLength;
        for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at)) {
            if (anywhere || standsAlone(text, at, at + form.size())) {
                text.replace(at, form.size(), mask);
                at += mask.size();
            } else {
                at += 1;
            }
        }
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
