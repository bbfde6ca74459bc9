#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace Tomo::Util {

// Whole-file writes that never leave a half-written file behind: the content goes to a temporary file in the same
// folder, which then replaces the old file in one rename. When anything fails the old file stays as it was and
// false comes back.
bool writeFileAtomically(const QString &path, QByteArrayView bytes);

// The same with the content written by a callback; when it returns false the write is abandoned and the old file
// kept.
bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write);

// Moves a file the program cannot use out of the way before anything overwrites it: it becomes
// "<path>.damaged", or "<path>.damaged.2", ".3", ... when earlier copies are there (they are never
// overwritten). The new name; empty when the file is not there or could not be moved.
QString setFileAside(const QString &path);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<QByteArray> readWholeFile(const QString &path);

} // namespace Tomo::Util
