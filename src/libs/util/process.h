#pragma once

#include <QString>

namespace Tomo::Util {

// The id of the first running process, in ascending id order, whose executable file name (without
// folder) equals `name` exactly, case included; -1 when none does. The name comes from the target of
// /proc/<id>/exe, or from /proc/<id>/comm when that link cannot be read (another user's process).
// `procRoot` lets tests hand in a tree of their own.
qint64 findProcessId(const QString &name, const QString &procRoot = QStringLiteral("/proc"));

// The file version ("major.minor.build.revision") from a Windows executable's version resource.
// Programs on this platform carry no such resource, so the result is always the empty text, which
// callers treat as "no version".
QString getFileVersion(const QString &path);

} // namespace Tomo::Util
