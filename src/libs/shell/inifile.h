#pragma once

#include "util/atomicfile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Tomo::Shell {

// A profile file in the Windows INI format: "[section]" lines followed by "key=value" lines,
// section and key names matched without regard to letter case, text in CP932 with CR LF line ends.
// Values keep a line break or a character CP932 cannot hold as a numeric character reference.
// A section named again adds to the first one of that name, and of a key named twice in a section the
// first value counts. The file is read once: sections and keys are found through an index, so reading
// and looking up take time in proportion to the file's size however many sections it holds.
class IniDocument final
{
public:
    static constexpr qsizetype MaxValueLength = 1023;

    IniDocument() = default;
    static IniDocument fromBytes(QByteArrayView bytes);
    // An unreadable or missing file gives an empty document.
    static IniDocument load(const QString &fileName);

    QByteArray toBytes() const;
    // Writes the whole file to a temporary file beside it and renames it over the old one; a failure leaves
    // the old file and says why.
    Util::WriteResult save(const QString &fileName) const;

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
        QHash<QString, qsizetype> keyIndex; // case-folded key -> index into entries
    };

    const Section *findSection(QStringView name) const;
    Section *findSection(QStringView name);
    // The section of that name, added at the end when there is none.
    Section &sectionNamed(const QString &name);
    static const Entry *findEntry(const Section &section, QStringView key);
    // Adds the key with its value unless the section has it already; true when added.
    static bool addEntry(Section &section, const QString &key, const QString &value);

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // case-folded section name -> index into m_sections
};

// The classic one-value access. An empty file name means the settings file of the data folder.
QString readIniString(const QString &section, const QString &key, const QString &defaultValue, const QString &fileName);
bool writeIniString(const QString &section, const QString &key, const QString &value, const QString &fileName);

} // namespace Tomo::Shell
