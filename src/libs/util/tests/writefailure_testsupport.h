#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Tomo::Util::Testing {

// Makes this process's writes to regular files fail past `bytes` (EFBIG, "File too large") for the lifetime of
// the guard, as a full disk makes them fail: a real write error from the system, without privileges or a small
// file system. SIGXFSZ is ignored so that the failing write reports the error instead of ending the process.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_previous) == 0) {
            rlimit limit = m_previous;
            limit.rlim_cur = bytes;
            m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_active) {
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        }
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set (the test should then be skipped).
    bool isActive() const { return m_active; }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// Makes a folder read-only (r-x for everyone) for the lifetime of the guard, for the calling thread's file accesses:
// nothing can be created, written or removed in it. Root is not stopped by permissions, so as root the thread's
// file-system user becomes "nobody" meanwhile (the folders above must let others through).
class ReadOnlyFolder final
{
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(folder)
    {
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        if (!QFile::setPermissions(folder, readOnly)) {
            return;
        }
        if (::geteuid() == 0) {
            ::setfsuid(Nobody);
            // setfsuid answers the previous user; asking again tells whether the change took.
            m_userChanged = ::setfsuid(uid_t(-1)) == int(Nobody);
            m_active = m_userChanged;
        } else {
            m_active = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_userChanged) {
            ::setfsuid(0);
        }
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // False when the folder could not be made read-only here (the test should then be skipped).
    bool isActive() const { return m_active; }

private:
    static constexpr uid_t Nobody = 65534;
    QString m_folder;
    bool m_userChanged = false;
    bool m_active = false;
};

} // namespace Tomo::Util::Testing
