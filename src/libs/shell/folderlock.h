#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace Tomo::Shell {

// Keeps other starts of the program off a data folder while this one runs: a lock file in the folder, held
// until the object goes. A lock left by a process that has ended (killed, crashed) is taken over.
class DataFolderLock final
{
public:
    enum class Result {
        Acquired,
        InUse, // another running program holds the folder
        Unavailable, // the lock file cannot be made (a read-only folder, ...); errorString() says why
    };

    static constexpr char16_t FileName[] = u"tomobrowse.lock";

    explicit DataFolderLock(const QString &dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    Result acquire();
    bool isLocked() const;
    // The process that holds the folder after InUse; 0 when it is not known.
    qint64 holderPid() const { return m_holderPid; }
    QString errorString() const { return m_errorString; }

private:
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_holderPid = 0;
    QString m_errorString;
};

} // namespace Tomo::Shell
