#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Tomo::Util {

// The per-user key/value store that stands in for the system registry: keys are paths of names
// separated by backslashes ("SOFTWARE\Kiridata\Tomobrowse") below one of two roots, and each key holds
// named values (the empty name is the key's default value) and subkeys. Values are texts or binary
// data; a 32-bit number is its four bytes, least significant first.
//
// The store is an INI file (QSettings): the root and the key path form the group, the value name the
// entry; the default value is the entry "@". A key exists while it holds a value or a subkey.
// Names are compared exactly, case included; names holding "/" are not supported.
enum class RegistryRoot {
    LocalMachine, // group HKEY_LOCAL_MACHINE
    CurrentUser, // group HKEY_CURRENT_USER
};

class RegistryStore
{
public:
    explicit RegistryStore(const QString &filePath = defaultFilePath());

    // <generic config folder>/Tomobrowse/registry.ini
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &filePath) { m_filePath = filePath; }

    // The text of a value; the empty text when the key or the value is missing or the value is not text.
    QString readString(RegistryRoot root, const QString &keyPath, const QString &valueName) const;

    // The first four bytes of a value (a text value counts as its CP932 bytes and a terminating NUL;
    // missing bytes count as 0), each written as two decimal digits (the last two for bytes of 100 and
    // above), read as one decimal number: a number value of 1 reads as 1000000 and 0 as 0.
    // When the key or the value is missing the result is 0 and *failed is set to true, else to false.
    qint32 readNumber(
        RegistryRoot root, const QString &keyPath, const QString &valueName, bool *failed = nullptr) const;

    // The names of the key's subkeys in name order; std::nullopt when the key does not exist.
    std::optional<QStringList> enumSubkeys(RegistryRoot root, const QString &keyPath) const;

    // Set a value, creating the key (and the store's file) when missing. False when the file cannot be written.
    bool writeString(RegistryRoot root, const QString &keyPath, const QString &valueName, const QString &value);
    bool writeNumber(RegistryRoot root, const QString &keyPath, const QString &valueName, quint32 value);

private:
    QString m_filePath;
};

// The store the program uses; tests may point it at a file of their own with setFilePath().
RegistryStore &registry();

QString readRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName);
qint32 readRegistryNumber(RegistryRoot root, const QString &keyPath, const QString &valueName, bool *failed);
std::optional<QStringList> enumRegistrySubkeys(RegistryRoot root, const QString &keyPath);
bool writeRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName, const QString &value);

} // namespace Tomo::Util
