#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Tomo::Shell {

// current + CR LF + line, cut to its last `limit` characters when it reaches the limit, and then
// starting after its first line break so that it begins at the start of a line.
QString appendBounded(const QString &current, const QString &line, qsizetype limit);

// Appends the line and CR LF to the file (created when missing). An empty file name means
// "ログ.Log" in the data folder. A file that cannot be opened is reported to the user by the
// file helper; the result is then false.
bool appendLogFile(const QString &fileName, const QString &line);
// Deletes the file, ignoring every failure. An empty file name means "ログ.Log" in the data folder.
void deleteLogFile(const QString &fileName);

// The program's diagnostics. Every line goes to the log console's text (bounded to
// ConsoleLimit characters) and to observers; in the Premium build also to "Debug.Log".
// Texts registered as secrets (the developer ID) never appear in a logged line. Lines logged on another
// thread are handed to the logger's thread (the main thread) and logged there in order.
class DebugLogger final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DebugLogger)

public:
    static constexpr qsizetype ConsoleLimit = 8192;

    static DebugLogger *instance();

    void log(const QString &line, bool toFile = true);
    QString consoleText() const { return m_consoleText; }

    // Writing to "Debug.Log" (on in the Premium build).
    void setFileLogging(bool enabled) { m_fileLogging = enabled; }
    bool fileLogging() const { return m_fileLogging; }
    // The debug file; empty means "Debug.Log" in the data folder.
    void setLogFileName(const QString &fileName) { m_logFileName = fileName; }

    // A secret is masked as a whole, in every form it takes in a text: as it is, percent-encoded as in a
    // URL's query (upper- or lower-case hex digits) and form-encoded (a space as "+"). A secret of fewer
    // than MinAnywhereSecretLength characters is masked only where it stands alone, not inside a longer
    // word or number, so that a short one does not eat up every word that contains it.
    static constexpr qsizetype MinAnywhereSecretLength = 8;
    void addSecret(const QString &secret);
    void clearSecrets();
    QString masked(QString text) const;

Q_SIGNALS:
    void lineLogged(const QString &line);

private:
    explicit DebugLogger(QObject *parent = nullptr);

    QString m_consoleText;
    QString m_logFileName;
    mutable QMutex m_secretsMutex;
    QStringList m_secrets;
    QStringList m_secretForms; // every form of every secret, the longest first
    bool m_fileLogging = false;
};

void debugLog(const QString &line, bool toFile = true);

// The status bar's busy lamp and Web Service status text. The lamp may be switched from any thread; the
// change is made on the model's thread (the main thread).
class StatusModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusModel)

public:
    static constexpr int IdleImage = 2;
    static constexpr int BusyImage = 3;

    static StatusModel *instance();

    void setStatusLamp(bool busy);
    bool busy() const { return m_busy; }
    int lampImage() const { return m_busy ? BusyImage : IdleImage; }
    QString lampText() const;

    // "Maintenance : message" or "ServerError : message"; empty for any other status.
    void showApiStatus(const QString &apiStatus, const QString &apiStatusMessage);
    void setStatusText(const QString &text);
    QString statusText() const { return m_statusText; }

Q_SIGNALS:
    void lampChanged(bool busy);
    void statusTextChanged(const QString &text);

private:
    explicit StatusModel(QObject *parent = nullptr);

    QString m_statusText;
    bool m_busy = false;
};

void setStatusLamp(bool busy);

} // namespace Tomo::Shell
