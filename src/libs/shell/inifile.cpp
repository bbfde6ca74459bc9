#include "inifile.h"

#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/sjis.h"


namespace Tomo::Shell {

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString resolveFileName(const QString &fileName)
{
    return fileName.isEmpty() ? systemIniPath() : fileName;
}

} // namespace

IniDocument IniDocument::fromBytes(QByteArrayView bytes)
{
    IniDocument document;
    Section *current = nullptr;
    const QStringList lines = Util::splitSjisLines(bytes);
    for (const QString &rawLine : lines) {
        const QStringView line = QStringView(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            current = document.findSection(name);
            if (!current) {
                document.m_sections.append(Section{name, {}});
                current = &document.m_sections.last();
            }
            continue;
        }
        if (!current) {
            continue; // keys before the first section belong to no section and cannot be read
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed().toString();
        const QString value = line.mid(equals + 1).trimmed().toString();
        bool found = false;
        for (const Entry &entry : std::as_const(current->entries)) {
            if (sameName(entry.key, key)) {
                found = true; // the first occurrence wins, as in the profile functions
                break;
            }
        }
        if (!found) {
            current->entries.append(Entry{key, value});
        }
    }
    return document;
}

IniDocument IniDocument::load(const QString &fileName)
{
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName);
    return bytes ? fromBytes(*bytes) : IniDocument();
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        out += '[' + Util::encodeSjis(section.name, Util::LineBreaks::Escape) + "]\r\n";
        for (const Entry &entry : section.entries) {
            out += Util::encodeSjis(entry.key, Util::LineBreaks::Escape) + '='
                + Util::encodeSjis(entry.value, Util::LineBreaks::Escape) + "\r\n";
        }
    }
    return out;
}

bool IniDocument::save(const QString &fileName) const
{
    return Util::writeFileAtomically(fileName, toBytes());
}

QString IniDocument::value(QStringView section, QStringView key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    if (!found) {
        return defaultValue;
    }
    for (const Entry &entry : found->entries) {
        if (sameName(entry.key, key)) {
            QString value = entry.value;
            const qsizetype nul = value.indexOf(QChar(0));
            if (nul >= 0) {
                value.truncate(nul);
            }
            value.truncate(MaxValueLength);
            return value;
        }
    }
    return defaultValue;
}

bool IniDocument::contains(QStringView section, QStringView key) const
{
    const Section *found = findSection(section);
    if (!found) {
        return false;
    }
    return std::any_of(found->entries.cbegin(), found->entries.cend(),
                       [key](const Entry &entry) { return sameName(entry.key, key); });
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *found = findSection(section);
    if (!found) {
        m_sections.append(Section{section, {}});
        found = &m_sections.last();
    }
    for (Entry &entry : found->entries) {
        if (sameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    found->entries.append(Entry{key, value});
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Section &section : m_sections) {
        names.append(section.name);
    }
    return names;
}

QStringList IniDocument::keys(QStringView section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Entry &entry : found->entries) {
            names.append(entry.key);
        }
    }
    return names;
}

const IniDocument::Section *IniDocument::findSection(QStringView name) const
{
    for (const Section &section : m_sections) {
        if (sameName(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

IniDocument::Section *IniDocument::findSection(QStringView name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

QString readIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName)
{
    return IniDocument::load(resolveFileName(fileName)).value(section, key, defaultValue);
}

bool writeIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    const QString path = resolveFileName(fileName);
    IniDocument document = IniDocument::load(path);
    document.setValue(section, key, value);
    return document.save(path);
}

} // namespace Tomo::Shell
