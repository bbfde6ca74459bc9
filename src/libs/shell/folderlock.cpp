/*
 * Wraps a QLockFile named FileName inside the data folder. The constructor only names the file.
 * acquire() makes a single attempt without waiting and turns a failure into InUse or Unavailable
 * with a message and, when known, the holder's process id. The lock is released when the object
 * and its QLockFile are destroyed.
 */
#include "shell/folderlock.h"

#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

DataFolderLock::DataFolderLock(const QString &dataFolder)
    : m_lock(std::make_unique<QLockFile>(QDir(dataFolder).filePath(QString::fromUtf16(FileName))))
{
    // A lock is stale only when its process has ended, never because it is old: the program runs for days.
    m_lock->setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() = default;

DataFolderLock::Result DataFolderLock::acquire()
{
    // Calling acquire again while the lock is held returns Acquired and leaves the holder and the
    // error text as they were.
    if (m_lock->isLocked()) {
        return Result::Acquired;
    }
    // Reset here so that holderPid only ever describes the latest failed attempt.
    m_holderPid = 0;
    // A timeout of 0 means one attempt with no wait.
    if (m_lock->tryLock(0)) {
        m_errorString.clear();
        return Result::Acquired;
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError: {
        QString host;
        QString application;
        (void)m_lock->getLockInfo(&m_holderPid, &host, &application);
        m_errorString = u"the data folder is in use by another running program"_s
            + (m_holderPid > 0 ? u" (process "_s + QString::number(m_holderPid) + u")"_s : QString());
        return Result::InUse;
    }
    case QLockFile::PermissionError:
        m_errorString = u"the lock file cannot be created in the data folder (permission denied)"_s;
        return Result::Unavailable;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    m_errorString = u"the lock file cannot be created in the data folder"_s;
    return Result::Unavailable;
}

bool DataFolderLock::isLocked() const
{
    return m_lock->isLocked();
}

} // namespace Tomo::Shell
