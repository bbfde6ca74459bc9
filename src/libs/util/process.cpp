/*
 * Finds a running process by its executable name by scanning a proc-style tree. Numeric folder
 * names are collected and sorted, so the lowest matching id wins. Each process is named from the
 * target of its exe link or, when that cannot be read, from its comm file. getFileVersion ignores
 * its path and returns an empty string.
 */
#include "util/process.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace Tomo::Util {

namespace {

QString executableName(const QString &processDir)
{
    const QByteArray link = QFile::encodeName(processDir + QStringLiteral("/exe"));
    char target[PATH_MAX];
    // readlink adds no terminating NUL, so the returned length bounds the text; a result of 0 or
    // -1 falls through to comm.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length > 0) {
        QString path = QFile::decodeName(QByteArray(target, length));
        // A program whose file was replaced while it runs still counts under its name.
        const QString deleted = QStringLiteral(" (deleted)");
        if (path.endsWith(deleted)) {
            path.chop(deleted.size());
        }
        // "/usr/bin/foo" gives "foo"; without a slash lastIndexOf is -1, so mid(0) keeps the whole
        // text.
        return path.mid(path.lastIndexOf(u'/') + 1);
    }

    QFile comm(processDir + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray name = comm.readAll();
    // The kernel ends comm with a newline, which would never match a name.
    if (name.endsWith('\n')) {
        name.chop(1);
    }
    return QFile::decodeName(name);
}

} // namespace

qint64 findProcessId(const QString &name, const QString &procRoot)
{
    if (name.isEmpty()) {
        return -1;
    }
    QList<qint64> ids;
    for (const QString &entry : QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        // Entries such as "self" fail the number conversion and are skipped.
        if (isNumber && id >= 0) {
            ids.append(id);
        }
    }
    std::sort(ids.begin(), ids.end());

    for (const qint64 id : ids) {
        if (executableName(procRoot + u'/' + QString::number(id)) == name) {
            return id;
        }
    }
    return -1;
}

QString getFileVersion(const QString &path)
{
    Q_UNUSED(path);
    return {};
}

} // namespace Tomo::Util
