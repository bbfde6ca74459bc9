#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tomo::Shell {

// A profile file in the Windows INI format: "[section]" lines followed by "key=value" lines,
// section and key names matched without regard to letter case, text in CP932 with CR LF line ends.
// Values keep a line break or a character CP932 cannot hold as a numeric character reference.
class IniDocument final
{
public:
    static constexpr qsizetype MaxValueLength = 1023;

    IniDocument() = default;
    static IniDocument fromBytes(QByteArrayView bytes);
    // An unreadable or missing file gives an empty document.
    static IniDocument load(const QString &fileName);

    QByteArray toBytes() const;
    // Writes the whole file to a temporary file beside it and renames it over the old one.
    bool save(const QString &fileName) const;

    // The stored value (cut at its first NUL, at most MaxValueLength characters) or the default.
    QString value(QStringView section, QStringView key, const QString &defaultValue = {}) const;
    bool contains(QStringView section, QStringView key) const;
    // Replaces the key's value in place, or adds the key at the end of its section,
    // or adds the section at the end of the document.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Section and key names in file order, for inspection.
    QStringList sections() const;
    QStringList keys(QStringView section) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(QStringView name) const;
    Section *findSection(QStringView name);

    QList<Section> m_sections;
};

// The classic one-value access. An empty file name means the settings file of the data folder.
QString readIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName);
bool writeIniString(const QString &section, const QString &key, const QString &value, const QString &fileName);

} // namespace Tomo::Shell
