#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace Tomo::WebService {

// The sort orders the search requests take, by index; the search panels choose them by display name.
inline constexpr std::array<QStringView, 21> SortKeys = {
    u"+affiliateRate",
    u"-affiliateRate",
    u"+reviewCount",
    u"-reviewCount",
    u"reviewCount",
    u"+reviewAverage",
    u"-reviewAverage",
    u"reviewAverage",
    u"+itemPrice",
    u"-itemPrice",
    u"+updateTimestamp",
    u"-updateTimestamp",
    u"+releaseDate",
    u"-releaseDate",
    u"+endTime",
    u"-endTime",
    u"+bidCount",
    u"-bidCount",
    u"sales",
    u"random",
    u"standard",
};

// The sort key of an index; an index outside the table gives the key of index 0, the key an unknown
// display name selects.
QString sortKey(int index);

// The index into SortKeys that a display name of the sort lists selects; 0 for any unknown name.
int sortKeyIndex(QStringView displayName);

// The next-day ("asuraku") and overseas delivery areas a search can be limited to, read from the two
// lists shipped in the program's data folder. Each list is a CP932 text file of "name<TAB>code" lines;
// a line beginning with "//" separates two regions and becomes an entry with an empty name (next-day
// code -1, overseas code empty). Names and codes of one list are parallel.
class DeliveryAreas
{
public:
    static constexpr QStringView AsurakuFileName = u"あす楽配送対象地域コード一覧.txt";
    static constexpr QStringView OverseasFileName = u"海外配送対象地域コード一覧.txt";

    // Rebuilds the four tables from the two files in the folder. Every table is emptied first; a
    // missing or unreadable file leaves its two tables empty.
    void load(const QString &folder);

    const QStringList &asurakuAreaNames() const { return m_asurakuNames; }
    const QList<qint16> &asurakuAreaCodes() const { return m_asurakuCodes; }
    const QStringList &overseasAreaNames() const { return m_overseasNames; }
    const QStringList &overseasAreaCodes() const { return m_overseasCodes; }

    // The code of the first next-day area of that name, as decimal text; empty when none matches.
    // Separator entries (and lines whose code is not a number) match no name.
    QString asurakuAreaCode(QStringView name) const;
    // The code of the first overseas area of that name; empty when none matches.
    QString overseasAreaCode(QStringView name) const;

private:
    QStringList m_asurakuNames;
    QList<qint16> m_asurakuCodes;
    QStringList m_overseasNames;
    QStringList m_overseasCodes;
};

} // namespace Tomo::WebService
