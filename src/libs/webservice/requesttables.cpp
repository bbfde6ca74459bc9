/*
 * Turns the sort lists' display names into indexes of SortKeys and indexes into sort keys. Both
 * sort lookups fall back to index 0. It also loads the two delivery-area lists into parallel name
 * and code tables that are searched by name. The area lookups find nothing until load has read the
 * files, and load clears the tables before refilling them.
 */
#include "requesttables.h"

#include "util/sjis.h"
#include "util/text.h"

#include <QDir>
#include <QFile>

namespace Tomo::WebService {

namespace {

// Several display names map to one index; for example, three different names all select 8, the key
// +itemPrice.
struct SortName
{
    QStringView name;
    int index;
};

// Display names of the sort lists of every market; keys 12, 13 and 19 have none.
constexpr SortName SortNames[] = {
    { u"アフィリエイト料率が低い順", 0 },
    { u"アフィリエイト料率が高い順", 1 },
    { u"レビュー件数が少ない順", 2 },
    { u"レビュー件数が多い順", 3 },
    { u"レビューの件数が多い順", 4 },
    { u"レビュー平均が低い順", 5 },
    { u"レビュー平均が高い順", 6 },
    { u"レビューの評価が高い順", 7 },
    { u"価格が安い順", 8 },
    { u"価格(安い順)", 8 },
    { u"現在価格が安い順", 8 },
    { u"価格が高い順", 9 },
    { u"価格(高い順)", 9 },
    { u"現在価格が高い順", 9 },
    { u"商品更新日時が古い順", 10 },
    { u"発売日(古い順)", 10 },
    { u"商品更新日時が新しい順", 11 },
    { u"発売日(新しい順)", 11 },
    { u"残り時間が短い順", 14 },
    { u"残り時間が長い順", 15 },
    { u"入札件数が少ない順", 16 },
    { u"入札件数が多い順", 17 },
    { u"売れてる順", 18 },
    { u"売れている順", 18 },
    { u"楽天標準", 20 },
    { u"標準", 20 },
};

using Util::trimSpaces;

// The lines of a list file; nullopt when it cannot be read.
std::optional<QStringList> readListFile(const QString &folder, QStringView fileName)
{
    QFile file(QDir(folder).filePath(fileName.toString()));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return Util::splitSjisLines(file.readAll());
}

// Only a line whose very first characters are two slashes counts; a line with leading spaces is
// read as an ordinary entry.
bool isSeparator(const QString &line)
{
    return line.startsWith(u"//");
}

} // namespace

// For example, index 8 gives +itemPrice, while -1 or 21 gives +affiliateRate, the key at index 0.
QString sortKey(int index)
{
    if (index < 0 || index >= int(SortKeys.size())) {
        index = 0;
    }
    return SortKeys[size_t(index)].toString();
}

// A linear scan with exact comparison, where the first entry wins. Because 0 is also the first
// entry's own index, an unknown name gives the same result as that name.
int sortKeyIndex(QStringView displayName)
{
    for (const SortName &entry : SortNames) {
        if (entry.name == displayName) {
            return entry.index;
        }
    }
    return 0;
}

// Emptying every table first keeps a failed read from leaving the previous folder's entries
// behind.
void DeliveryAreas::load(const QString &folder)
{
    m_asurakuNames.clear();
    m_asurakuCodes.clear();
    m_overseasNames.clear();
    m_overseasCodes.clear();

    if (const std::optional<QStringList> lines = readListFile(folder, AsurakuFileName)) {
        for (const QString &line : *lines) {
            if (isSeparator(line)) {
                m_asurakuNames.append(QString());
                m_asurakuCodes.append(-1);
                continue;
            }
            const QStringList fields = Util::splitFields(line, u'\t');
            bool ok = false;
            // A line without a tab gives an empty second field, so toInt fails and the code
            // becomes -1; a code of 70000 also becomes -1 because it exceeds 32767.
            const int code = fields.value(1).toInt(&ok);
            m_asurakuNames.append(fields.value(0));
            // A code that is not a 16-bit number makes the entry match nothing, like a separator.
            m_asurakuCodes.append(ok && code >= 0 && code <= std::numeric_limits<qint16>::max() ? qint16(code) : -1);
        }
    }

    if (const std::optional<QStringList> lines = readListFile(folder, OverseasFileName)) {
        for (const QString &line : *lines) {
            if (isSeparator(line)) {
                m_overseasNames.append(QString());
                m_overseasCodes.append(QString());
                continue;
            }
            const QStringList fields = Util::splitFields(line, u'\t');
            m_overseasNames.append(fields.value(0));
            // Overseas codes are kept as trimmed text with no check, so a line without a tab gets
            // an empty code.
            m_overseasCodes.append(trimSpaces(fields.value(1)));
        }
    }
}

QString DeliveryAreas::asurakuAreaCode(QStringView name) const
{
    for (qsizetype i = 0; i < m_asurakuNames.size(); ++i) {
        // An entry with an empty name never matches, even when its code is valid.
        if (m_asurakuCodes.at(i) >= 0 && !m_asurakuNames.at(i).isEmpty() && m_asurakuNames.at(i) == name) {
            return QString::number(m_asurakuCodes.at(i));
        }
    }
    return {};
}

QString DeliveryAreas::overseasAreaCode(QStringView name) const
{
    for (qsizetype i = 0; i < m_overseasNames.size(); ++i) {
        // A matched entry with an empty code returns empty text, the same as no match.
        if (!m_overseasNames.at(i).isEmpty() && m_overseasNames.at(i) == name) {
            return m_overseasCodes.at(i);
        }
    }
    return {};
}

} // namespace Tomo::WebService
