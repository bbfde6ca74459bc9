#include "credentials.h"

#include "shell/logging.h"

#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace Tomo::WebService {

namespace {

constexpr char16_t KeychainService[] = u"Tomobrowse";
constexpr char16_t KeychainKey[] = u"developer-id";

// Runs a secret-store job to its end, waiting at most timeLimitMs, and answers its error. On a
// time-out the answer is nullopt and the job is handed over to delete itself whenever it ends.
template <typename JobType>
std::optional<QKeychain::Error> runJob(std::unique_ptr<JobType> &job, int timeLimitMs)
{
    job->setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(std::chrono::milliseconds(timeLimitMs), &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        job.release()->setAutoDelete(true);
        return std::nullopt;
    }
    return job->error();
}

template <typename JobType>
std::unique_ptr<JobType> makeJob()
{
    auto job = std::make_unique<JobType>(QString::fromUtf16(KeychainService));
    job->setKey(QString::fromUtf16(KeychainKey));
    return job;
}

bool secretServiceReachable()
{
    return QDBusConnection::sessionBus().isConnected();
}

std::optional<QString> readTrimmed(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QStringList parseDeveloperIds(QStringView text)
{
    QStringList ids;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || text.at(i).isSpace() || text.at(i) == u',';
        if (!separator && start < 0) {
            start = i;
        } else if (separator && start >= 0) {
            const QString id = text.mid(start, i - start).toString();
            if (!ids.contains(id)) {
                ids.append(id);
            }
            start = -1;
        }
    }
    return ids;
}

DeveloperIdStore::DeveloperIdStore()
    : DeveloperIdStore(Options{})
{ }

DeveloperIdStore::DeveloperIdStore(Options options)
    : m_options(std::move(options))
{
    if (m_options.configFolder.isEmpty()) {
        m_options.configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
}

QString DeveloperIdStore::fileName() const
{
    return m_options.configFolder + u"/Tomobrowse/developer-id"_qs;
}

std::optional<QString> DeveloperIdStore::load() const
{
    if (m_options.useKeychain && secretServiceReachable()) {
        auto job = makeJob<QKeychain::ReadPasswordJob>();
        if (runJob(job, m_options.keychainTimeLimitMs) == QKeychain::NoError) {
            const QString text = job->textData().trimmed();
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    return readTrimmed(fileName());
}

bool DeveloperIdStore::save(const QString &id) const
{
    const QString text = id.trimmed();
    if (text.isEmpty()) {
        return false;
    }
    if (m_options.useKeychain && secretServiceReachable()) {
        auto job = makeJob<QKeychain::WritePasswordJob>();
        job->setTextData(text);
        if (runJob(job, m_options.keychainTimeLimitMs) == QKeychain::NoError) {
            // The secret store holds it now; no copy stays behind in a file.
            QFile::remove(fileName());
            return true;
        }
        Shell::debugLog(u"The secret store could not take the developer ID; it is kept in "_qs + fileName());
    }

    if (!QDir().mkpath(m_options.configFolder + u"/Tomobrowse"_qs)) {
        return false;
    }
    QSaveFile file(fileName());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Only the user may read it, from before the first byte is written (an existing file's wider
    // permissions are not taken over).
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = text.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool DeveloperIdStore::clear() const
{
    if (m_options.useKeychain && secretServiceReachable()) {
        auto job = makeJob<QKeychain::DeletePasswordJob>();
        runJob(job, m_options.keychainTimeLimitMs);
    }
    if (QFile::exists(fileName()) && !QFile::remove(fileName())) {
        return false;
    }
    return !load().has_value();
}

QStringList initDeveloperIds(const QString &idFileName, const DeveloperIdStore &store)
{
    const QStringList fromEnvironment = parseDeveloperIds(qEnvironmentVariable(DeveloperIdVariable));
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    if (!idFileName.isEmpty()) {
        const QStringList fromFile = parseDeveloperIds(readTrimmed(idFileName).value_or(QString()));
        if (!fromFile.isEmpty()) {
            return fromFile;
        }
        Shell::debugLog(u"No developer ID could be read from "_qs + idFileName);
    }
    if (const auto stored = store.load()) {
        return parseDeveloperIds(*stored);
    }
    return {};
}

QStringList initDeveloperIds(const QString &idFileName)
{
    return initDeveloperIds(idFileName, DeveloperIdStore());
}

} // namespace Tomo::WebService
