/*
 * Maps the registry-style API onto an INI file read and written through QSettings. keyGroup and
 * entryName turn a root, a backslash key path and a value name into one settings key. readValue
 * and writeValue open a fresh QSettings on the store's file for each call, so a read sees whatever
 * the last write synced, and the store keeps no state but the file path. writeNumber stores a
 * number as four raw bytes, which readNumber turns back into a decimal reading. The free functions
 * at the end forward to the one store that registry() returns.
 */
#include "util/registry.h"

#include "util/sjis.h"
#include "util/text.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace Tomo::Util {

namespace {

QString rootGroup(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    }
    Q_UNREACHABLE();
}

// "SOFTWARE\Kiridata\Tomobrowse" below the local machine is the group
// "HKEY_LOCAL_MACHINE/SOFTWARE/Kiridata/Tomobrowse".
QString keyGroup(RegistryRoot root, const QString &keyPath)
{
    QStringList names { rootGroup(root) };
    // Empty parts are skipped, so leading, trailing or doubled backslashes leave the group
    // unchanged: "\SOFTWARE\\X\" under the current user gives "HKEY_CURRENT_USER/SOFTWARE/X".
    names += keyPath.split(u'\\', Qt::SkipEmptyParts);
    return names.join(u'/');
}

QString entryName(const QString &valueName)
{
    return valueName.isEmpty() ? QStringLiteral("@") : valueName;
}

QVariant readValue(const QString &filePath, RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    const QSettings settings(filePath, QSettings::IniFormat);
    return settings.value(keyGroup(root, keyPath) + u'/' + entryName(valueName));
}

bool writeValue(
    const QString &filePath, RegistryRoot root, const QString &keyPath, const QString &valueName, const QVariant &value)
{
    QSettings settings(filePath, QSettings::IniFormat);
    settings.setValue(keyGroup(root, keyPath) + u'/' + entryName(valueName), value);
    // sync() writes the file at once, so status() can report a failed write to the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

RegistryStore::RegistryStore(const QString &filePath)
    : m_filePath(filePath)
{ }

QString RegistryStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tomobrowse/registry.ini");
}

QString RegistryStore::readString(RegistryRoot root, const QString &keyPath, const QString &valueName) const
{
    const QVariant value = readValue(m_filePath, root, keyPath, valueName);
    // Only a text value is returned; a missing value (an invalid QVariant) or one stored as bytes
    // gives the empty text.
    if (value.typeId() != QMetaType::QString) {
        return {};
    }
    return value.toString();
}

qint32 RegistryStore::readNumber(
    RegistryRoot root, const QString &keyPath, const QString &valueName, bool *failed) const
{
    // *failed starts as true, so the early return below reports failure; it is cleared only once
    // bytes were found.
    if (failed) {
        *failed = true;
    }
    const QVariant value = readValue(m_filePath, root, keyPath, valueName);
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray) {
        bytes = value.toByteArray();
    } else if (value.typeId() == QMetaType::QString) {
        // A text value is read through its CP932 bytes plus a NUL, so "A" gives the bytes 65 and 0
        // and reads as 65000000.
        bytes = encodeSjis(value.toString()) + '\0';
    } else {
        return 0;
    }

    QString digits;
    // Each of the first four bytes (0 past the end) is padded by padLeft to two digits: the bytes
    // 1, 0, 0, 0 that writeNumber stores for 1 give "01000000", which toInt reads as 1000000.
    for (qsizetype i = 0; i < 4; ++i) {
        const qint64 byte = i < bytes.size() ? static_cast<quint8>(bytes.at(i)) : 0;
        digits += padLeft(byte, u'0', 2);
    }
    if (failed) {
        *failed = false;
    }
    return digits.toInt();
}

std::optional<QStringList> RegistryStore::enumSubkeys(RegistryRoot root, const QString &keyPath) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QString group = keyGroup(root, keyPath);
    settings.beginGroup(group);
    QStringList subkeys = settings.childGroups();
    // The root group counts as existing even in an empty file; any other key exists only while
    // QSettings reports a child group or an entry below it.
    const bool exists = group == rootGroup(root) || !subkeys.isEmpty() || !settings.childKeys().isEmpty();
    if (!exists) {
        return std::nullopt;
    }
    subkeys.sort();
    return subkeys;
}

bool RegistryStore::writeString(
    RegistryRoot root, const QString &keyPath, const QString &valueName, const QString &value)
{
    return writeValue(m_filePath, root, keyPath, valueName, value);
}

bool RegistryStore::writeNumber(RegistryRoot root, const QString &keyPath, const QString &valueName, quint32 value)
{
    QByteArray bytes;
    // Least significant byte first: 0x01020304 is stored as the bytes 04 03 02 01, the layout
    // readNumber takes apart.
    for (int i = 0; i < 4; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return writeValue(m_filePath, root, keyPath, valueName, bytes);
}

RegistryStore &registry()
{
    // Built on first use with defaultFilePath(); every forwarding function below shares it, so
    // setFilePath() on it redirects all of them.
    static RegistryStore store;
    return store;
}

QString readRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    return registry().readString(root, keyPath, valueName);
}

qint32 readRegistryNumber(RegistryRoot root, const QString &keyPath, const QString &valueName, bool *failed)
{
    return registry().readNumber(root, keyPath, valueName, failed);
}

std::optional<QStringList> enumRegistrySubkeys(RegistryRoot root, const QString &keyPath)
{
    return registry().enumSubkeys(root, keyPath);
}

bool writeRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName, const QString &value)
{
    return registry().writeString(root, keyPath, valueName, value);
}

} // namespace Tomo::Util
