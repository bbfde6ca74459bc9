/*
 * Reads, edits and writes INI profile documents kept in memory as an ordered list of sections.
 * Each section holds an ordered list of entries and a hash from case-folded name to list position.
 * fromBytes and setValue both go through sectionNamed and addEntry, which keep each list and its
 * index in step by recording the new element's position just before appending it. readIniString
 * and writeIniString load the whole file on every call, so each write reads, changes and rewrites
 * the entire file.
 */
#include "inifile.h"

#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/sjis.h"

namespace Tomo::Shell {

namespace {

// Section and key names are matched without regard to letter case: the index holds them case-folded.
QString nameKey(QStringView name)
{
    // Case folding makes "Main", "MAIN" and "main" share one index key.
    return name.toString().toCaseFolded();
}

QString resolveFileName(const QString &fileName)
{
    // An empty name always gives "SYSTEM.INI" in the data folder, whichever build is running.
    return fileName.isEmpty() ? systemIniPath() : fileName;
}

} // namespace

IniDocument IniDocument::fromBytes(QByteArrayView bytes)
{
    IniDocument document;
    Section *current = nullptr;
    const QStringList lines = Util::splitSjisLines(bytes);
    for (const QString &rawLine : lines) {
        // Lines are trimmed first, so indented section headers, comments and keys are recognised.
        const QStringView line = QStringView(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // Without a closing bracket, the rest of the line is the name: "[Main" gives "Main",
            // and "[ A ]x" gives "A".
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            // A repeated header returns the existing section, so its later keys merge into the
            // first one of that name.
            current = &document.sectionNamed(name);
            continue;
        }
        if (!current) {
            continue; // keys before the first section belong to no section and cannot be read
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line with no "=" or with "=" first, that is with an empty key, is skipped.
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed().toString();
        // Only the first "=" splits the line, so "a=b=c" gives key "a" with the value "b=c".
        const QString value = line.mid(equals + 1).trimmed().toString();
        addEntry(*current, key, value); // the first occurrence wins, as in the profile functions
    }
    return document;
}

IniDocument IniDocument::load(const QString &fileName)
{
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName);
    // With no bytes read, the document is empty, so a later save writes only what has been set
    // since.
    return bytes ? fromBytes(*bytes) : IniDocument();
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        // Every section is written, even an empty one. Comments and blank lines from the input are
        // not kept, because parsing dropped them.
        out += '[' + Util::encodeSjis(section.name, Util::LineBreaks::Escape) + "]\r\n";
        for (const Entry &entry : section.entries) {
            out += Util::encodeSjis(entry.key, Util::LineBreaks::Escape) + '='
                + Util::encodeSjis(entry.value, Util::LineBreaks::Escape) + "\r\n";
        }
    }
    return out;
}

Util::WriteResult IniDocument::save(const QString &fileName) const
{
    return Util::writeFileAtomically(fileName, toBytes());
}

QString IniDocument::value(QStringView section, QStringView key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Entry *entry = found ? findEntry(*found, key) : nullptr;
    if (!entry) {
        return defaultValue;
    }
    QString value = entry->value;
    // The value is cut at the first NUL and then capped. For example, a 2000-character value comes
    // back as its first 1023 characters.
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0) {
        value.truncate(nul);
    }
    value.truncate(MaxValueLength);
    return value;
}

bool IniDocument::contains(QStringView section, QStringView key) const
{
    const Section *found = findSection(section);
    return found && findEntry(*found, key);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &found = sectionNamed(section);
    if (!addEntry(found, key, value)) {
        // addEntry returning false means the key exists, so its recorded position is looked up and
        // only the value changes. The stored key keeps its first spelling.
        found.entries[found.keyIndex.value(nameKey(key))].value = value;
    }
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
    const auto found = m_sectionIndex.constFind(nameKey(name));
    // The pointer refers into m_sections and is valid only until that list changes size.
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

IniDocument::Section *IniDocument::findSection(QStringView name)
{
    // The non-const overload reuses the const lookup, so the two never diverge.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

IniDocument::Section &IniDocument::sectionNamed(const QString &name)
{
    const QString key = nameKey(name);
    if (const auto found = m_sectionIndex.constFind(key); found != m_sectionIndex.cend()) {
        return m_sections[*found];
    }
    // The index is recorded before the append, so it equals the new section's position. The
    // section keeps the spelling of its first occurrence.
    m_sectionIndex.insert(key, m_sections.size());
    m_sections.append(Section { name, {}, {} });
    return m_sections.last();
}

const IniDocument::Entry *IniDocument::findEntry(const Section &section, QStringView key)
{
    const auto found = section.keyIndex.constFind(nameKey(key));
    return found == section.keyIndex.cend() ? nullptr : &section.entries[*found];
}

bool IniDocument::addEntry(Section &section, const QString &key, const QString &value)
{
    const QString folded = nameKey(key);
    if (section.keyIndex.contains(folded)) {
        return false;
    }
    // The same ordering rule as in sectionNamed: the current size is the position of the entry
    // appended next.
    section.keyIndex.insert(folded, section.entries.size());
    section.entries.append(Entry { key, value });
    return true;
}

QString readIniString(const QString &section, const QString &key, const QString &defaultValue, const QString &fileName)
{
    return IniDocument::load(resolveFileName(fileName)).value(section, key, defaultValue);
}

bool writeIniString(const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    const QString path = resolveFileName(fileName);
    IniDocument document = IniDocument::load(path);
    document.setValue(section, key, value);
    // Returns false when the atomic write fails; the old file is then left in place.
    return document.save(path).ok();
}

} // namespace Tomo::Shell
