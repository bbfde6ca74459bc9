#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace Tomo::Util {

// What came of writing a file: success, or which file could not be written and why.
class WriteResult final
{
public:
    WriteResult() = default; // success

    // A failure with the system's error number (errno); the reason is the system's text for it.
    static WriteResult failure(const QString &fileName, int systemError);
    // A failure the system did not report (content that cannot be written, ...), with its reason.
    static WriteResult failure(const QString &fileName, const QString &reason);

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }

    QString fileName() const { return m_fileName; }
    // The system's error number; 0 for success and for failures the system did not report.
    int systemError() const { return m_systemError; }
    // Why the file could not be written ("No space left on device"); empty for success.
    QString reason() const { return m_reason; }
    // "<file>: <reason>"; empty for success.
    QString message() const;

private:
    bool m_ok = true;
    QString m_fileName;
    int m_systemError = 0;
    QString m_reason;
};

// Whole-file writes that never leave a half-written file behind: the content goes to a new temporary file in the
// same folder, is flushed to the disk, and then replaces the old file in one rename. Every write, the flush and
// the close are checked; when anything fails the old file stays as it was, the temporary file is removed and the
// failure comes back. The file's name itself is replaced: a symbolic link there is replaced by the new file,
// never written through, so nothing is written outside the folder.
WriteResult writeFileAtomically(const QString &path, QByteArrayView bytes);

// The same with the content written by a callback; when it returns false the write is abandoned and the old file
// kept.
WriteResult writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write);

// Moves a file the program cannot use out of the way before anything overwrites it: it becomes
// "<path>.damaged", or "<path>.damaged.2", ".3", ... when earlier copies are there (they are never
// overwritten). The new name; empty when the file is not there or could not be moved.
QString setFileAside(const QString &path);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<QByteArray> readWholeFile(const QString &path);

} // namespace Tomo::Util
