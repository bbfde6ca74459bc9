#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace Tomo::Util {

bool writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    return writeFileAtomically(
        path, [bytes](QIODevice &device) { return device.write(bytes.data(), bytes.size()) == bytes.size(); });
}

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (!write(file)) {
        file.cancelWriting(); // the temporary file is removed, the old file left alone
        return false;
    }
    return file.commit();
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
