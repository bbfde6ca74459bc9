/*
 * Finds the user's developer IDs, access key and affiliate ID, and keeps them per user. The init
 * functions try the environment variable first, then a file the caller names, then a
 * DeveloperIdStore. Every file goes through readIdFile, which accepts only a small, owner-only
 * regular file of ID characters. DeveloperIdStore uses the desktop secret store while a D-Bus
 * session bus is connected, and a private file under the config folder otherwise or when the store
 * fails. Each secret-store job runs to its end in a local event loop bounded by
 * keychainTimeLimitMs, so these calls block their caller.
 */
#include "credentials.h"

#include "shell/logging.h"
#include "webservice/client.h"

#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

// Every entry made here shares this service name and differs only by its key, the store's
// entryName, so two stores with the same entryName share one secret.
constexpr char16_t KeychainService[] = u"Tomobrowse";

// Runs a secret-store job to its end, waiting at most timeLimitMs, and answers its error. On a
// time-out the answer is nullopt and the job is handed over to delete itself whenever it ends.
template <typename JobType> std::optional<QKeychain::Error> runJob(std::unique_ptr<JobType> &job, int timeLimitMs)
{
    // The unique_ptr owns the job while it runs, so the job does not delete itself on finishing
    // while error() is still to be read.
    job->setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    // The loop is the connection's context, so once the loop is destroyed at return, a late
    // finished signal no longer reaches this lambda or its references to locals.
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    // The time limit quits the same loop; whichever comes first ends the wait, and finished tells
    // the two apart.
    QTimer::singleShot(std::chrono::milliseconds(timeLimitMs), &loop, &QEventLoop::quit);
    job->start();
    // If finished was already emitted during start(), entering the loop would only wait out the
    // whole time limit.
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        // On time-out the job is still running: ownership passes from the unique_ptr to the job
        // itself, which deletes itself when it ends.
        job.release()->setAutoDelete(true);
        return std::nullopt;
    }
    // Callers compare this with NoError, and nullopt compares unequal, so a time-out counts as a
    // failure.
    return job->error();
}

template <typename JobType> std::unique_ptr<JobType> makeJob(const QString &entryName)
{
    auto job = std::make_unique<JobType>(QString::fromUtf16(KeychainService));
    job->setKey(entryName);
    return job;
}

bool secretServiceReachable()
{
    // Only the bus connection is checked; when no secret service answers on it, the job fails or
    // times out, and load, save and clear go on to the file.
    return QDBusConnection::sessionBus().isConnected();
}

// The file's text when it may be used; a refused file is logged with the reason.
std::optional<QString> readTrimmed(const QString &fileName)
{
    // A refused file yields nullopt, just like a missing or blank one; only the logged problem
    // tells them apart.
    const IdFileText read = readIdFile(fileName);
    if (!read.problem.isEmpty()) {
        Shell::debugLog(u"x "_s + read.problem);
        qWarning("%s", qPrintable(read.problem));
    }
    return read.text;
}

bool isIdCharacter(QChar c)
{
    // Affiliate IDs have dots between their parts.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'_'
        || c == u'.';
}

} // namespace

bool isCredentialText(QStringView text)
{
    // An empty text passes, because all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), isIdCharacter);
}

IdFileText readIdFile(const QString &fileName)
{
    IdFileText result;
    const QByteArray path = QFile::encodeName(fileName);
    // Opened without blocking, then checked on the open file itself: a pipe never holds the reader up,
    // and nothing can be swapped in between the check and the read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return result; // missing or unreadable: no ID from here
    }
    // Every refusal after a successful open comes through here, which closes the descriptor and
    // leaves text unset.
    const auto refuse = [&](const QString &why) {
        ::close(fd);
        result.problem = fileName + u": "_s + why;
        return result;
    };
    struct stat status
    {
    };
    // fstat looks at what was actually opened, so a symbolic link to a regular file passes, while
    // a FIFO, socket or device is refused.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return refuse(u"not a regular file; a developer ID file must be a plain file"_s);
    }
    // Any group or other permission bit refuses the file: mode 0600 or 0400 passes, 0640 or 0604
    // does not.
    if (status.st_mode & (S_IRWXG | S_IRWXO)) {
        return refuse(u"other users can read or change it; make it private (chmod 600) and try again"_s);
    }
    if (status.st_size > MaxIdFileBytes) {
        return refuse(u"too large for a developer ID file"_s);
    }
    // One byte beyond the limit is read, so a file that grew after fstat is still caught: reading
    // 4097 bytes means too large.
    QByteArray bytes(MaxIdFileBytes + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        // An interrupted read is repeated; end of file or any other error ends the loop with the
        // bytes read so far.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += got;
    }
    if (total > MaxIdFileBytes) {
        return refuse(u"too large for a developer ID file"_s);
    }
    ::close(fd);
    bytes.truncate(total);
    // Invalid UTF-8 becomes U+FFFD, which is neither an ID character nor a space, so such a file
    // is refused below.
    const QString text = QString::fromUtf8(bytes).trimmed();
    for (const QChar c : text) {
        if (!isIdCharacter(c) && !c.isSpace() && c != u',') {
            result.problem = fileName + u": holds something that is not a developer ID"_s;
            return result;
        }
    }
    if (!text.isEmpty()) {
        result.text = text;
    }
    return result;
}

QStringList parseDeveloperIds(QStringView text)
{
    QStringList ids;
    qsizetype start = -1;
    // The index runs one past the end and counts that as a separator, so the last ID is flushed
    // too: "a, b a" gives ["a", "b"].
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
    : DeveloperIdStore(Options {})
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
    // save creates exactly this subfolder with mkpath, so the two paths must change together.
    return m_options.configFolder + u"/Tomobrowse/"_s + m_options.entryName;
}

std::optional<QString> DeveloperIdStore::load() const
{
    // A missing, blank, failing or timed-out secret-store entry falls through to the file.
    if (m_options.useKeychain && secretServiceReachable()) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(m_options.entryName);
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
        auto job = makeJob<QKeychain::WritePasswordJob>(m_options.entryName);
        job->setTextData(text);
        if (runJob(job, m_options.keychainTimeLimitMs) == QKeychain::NoError) {
            // The secret store holds it now; no copy stays behind in a file.
            QFile::remove(fileName());
            return true;
        }
        Shell::debugLog(u"The secret store could not take the developer ID; it is kept in "_s + fileName());
    }

    if (!QDir().mkpath(m_options.configFolder + u"/Tomobrowse"_s)) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file whole.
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
    // The trailing newline is trimmed away again by readIdFile.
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
        auto job = makeJob<QKeychain::DeletePasswordJob>(m_options.entryName);
        // The delete's result is not checked; the load at the end decides the answer.
        runJob(job, m_options.keychainTimeLimitMs);
    }
    if (QFile::exists(fileName()) && !QFile::remove(fileName())) {
        return false;
    }
    // load asks the secret store again, so if the delete failed or timed out and the entry is
    // still there, clear answers false.
    return !load().has_value();
}

QStringList initDeveloperIds(const QString &idFileName, const DeveloperIdStore &store)
{
    // A variable holding only separators gives an empty list and falls through to the file.
    const QStringList fromEnvironment = parseDeveloperIds(qEnvironmentVariable(DeveloperIdVariable));
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    if (!idFileName.isEmpty()) {
        const QStringList fromFile = parseDeveloperIds(readTrimmed(idFileName).value_or(QString()));
        if (!fromFile.isEmpty()) {
            return fromFile;
        }
        Shell::debugLog(u"No developer ID could be read from "_s + idFileName);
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

QString initAccessKey(const QString &keyFileName, const DeveloperIdStore &store)
{
    // A key is one word: the first of the text (the same characters an ID file may hold).
    const auto firstWord = [](const QString &text) { return parseDeveloperIds(text).value(0); };
    // value(0) gives an empty string when there is no word: "k1 k2" gives "k1", while a blank
    // variable falls through to the next source.
    if (const QString fromEnvironment = firstWord(qEnvironmentVariable(AccessKeyVariable));
        !fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    if (!keyFileName.isEmpty()) {
        // readIdFile is called directly, unlike in initDeveloperIds, so its refusal reason goes
        // into the single debug line below.
        const IdFileText read = readIdFile(keyFileName);
        if (const QString fromFile = firstWord(read.text.value_or(QString())); !fromFile.isEmpty()) {
            return fromFile;
        }
        Shell::debugLog(u"No access key could be read from "_s + keyFileName
            + (read.problem.isEmpty() ? QString() : u": "_s + read.problem));
    }
    if (const auto stored = store.load()) {
        return firstWord(*stored);
    }
    return {};
}

QString initAccessKey(const QString &keyFileName)
{
    // Only the entry name changes, so the key shares the default folder and secret-store service
    // with the developer ID.
    DeveloperIdStore::Options options;
    options.entryName = QString::fromUtf16(AccessKeyEntryName);
    return initAccessKey(keyFileName, DeveloperIdStore(options));
}

QString affiliateIdFromStore(const DeveloperIdStore &store)
{
    const std::optional<QString> stored = store.load();
    if (!stored) {
        // Nothing stored means the program's own AffiliateId, not an empty one.
        return QString::fromUtf16(AffiliateId);
    }
    return *stored == QStringView(NoAffiliateIdMark) ? QString() : *stored;
}

bool storeAffiliateId(const DeveloperIdStore &store, const QString &id)
{
    const QString trimmed = id.trimmed();
    // The program's own ID removes the entry instead of storing it, and an empty one stores the
    // mark "-": storing "" makes affiliateIdFromStore answer "".
    if (trimmed == QStringView(AffiliateId)) {
        return store.clear();
    }
    return store.save(trimmed.isEmpty() ? QString::fromUtf16(NoAffiliateIdMark) : trimmed);
}

DeveloperIdStore affiliateIdStore(DeveloperIdStore::Options options)
{
    // Any entryName the caller set is replaced; the folder, useKeychain and time limit are kept.
    options.entryName = QString::fromUtf16(AffiliateIdEntryName);
    return DeveloperIdStore(options);
}

} // namespace Tomo::WebService
