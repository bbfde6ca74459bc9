#include "atomicfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Tomo::Util {

namespace {

QString systemErrorText(int error)
{
    char buffer[256] = {};
    // The GNU form answers a pointer to the text, which need not be the buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// A name for the temporary file beside the target: "<name>.<six letters>", never one that exists.
QByteArray temporaryName(const QByteArray &path)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = path + '.';
    for (int i = 0; i < 6; ++i) {
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    }
    return name;
}

// Writes everything, going on after short writes and interruptions. 0, or the error number of the failed write.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= written;
    }
    return 0;
}

// Makes the rename itself durable. File systems that cannot flush a folder are no failure: the file is written.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteResult WriteResult::failure(const QString &fileName, int systemError)
{
    WriteResult result;
    result.m_ok = false;
    result.m_fileName = fileName;
    result.m_systemError = systemError;
    result.m_reason = systemErrorText(systemError);
    return result;
}

WriteResult WriteResult::failure(const QString &fileName, const QString &reason)
{
    WriteResult result;
    result.m_ok = false;
    result.m_fileName = fileName;
    result.m_reason = reason;
    return result;
}

QString WriteResult::message() const
{
    return m_ok ? QString() : m_fileName + u": "_s + m_reason;
}

WriteResult writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty()) {
        return WriteResult::failure(path, EISDIR);
    }
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    // The file being replaced keeps its permissions; a link at the name is replaced, so its target's do not count.
    struct stat old
    {
    };
    const bool replacing = ::lstat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        return WriteResult::failure(path, EISDIR);
    }

    // A new file of its own: O_EXCL and O_NOFOLLOW never open anything already there, a link included.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) {
            return WriteResult::failure(path, errno);
        }
    }
    if (fd < 0) {
        return WriteResult::failure(path, EEXIST);
    }
    if (replacing && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }

    int error = writeAll(fd, bytes.data(), bytes.size());
    // A file system that cannot flush (EINVAL, EROFS for special files) has nothing more to write.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData()); // the old file is left as it was
        return WriteResult::failure(path, error);
    }
    syncFolder(folder);
    return {};
}

WriteResult writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        return WriteResult::failure(path, u"the content could not be prepared"_s);
    }
    buffer.close();
    return writeFileAtomically(path, QByteArrayView(bytes));
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

QString setFileAside(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        return {};
    }
    constexpr int MaxCopies = 999;
    for (int copy = 1; copy <= MaxCopies; ++copy) {
        const QString aside = path + u".damaged"_s + (copy == 1 ? QString() : u'.' + QString::number(copy));
        if (QFileInfo::exists(aside)) {
            continue;
        }
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
}

} // namespace Tomo::Util
