#pragma once

#include "genretree.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace Tomo::Simulator {

// A marketplace shop.
struct Shop
{
    QString code;
    QString name;
    bool shopOfTheYear = false;
    bool creditCard = true;
    int topGenre = 0; // node index of the first-level genre it sells in
};

// One marketplace item, kept compact; its texts are generated when asked for, from its index.
struct ItemData
{
    enum Flag : std::uint16_t {
        Available = 0x1,
        TaxExtra = 0x2,
        PostageExtra = 0x4,
        TimeSale = 0x8,
        PointPeriod = 0x10,
        RegularPurchase = 0x20,
        DistributionPurchase = 0x40,
    };

    std::int32_t genre = 0; // node index of its (leaf) genre
    std::uint16_t shop = 0;
    std::uint16_t flags = 0;
    std::uint32_t price = 0;
    std::uint32_t reviewCount = 0;
    std::uint32_t sales = 0; // popularity, for the standard order and the ranking
    std::uint32_t updateMinutes = 0; // last update, minutes after the catalogue's epoch
    std::uint16_t reviewAverage = 0; // hundredths
    std::uint16_t timeOffsetDays = 0;
    std::uint8_t pointRate = 1;
    std::uint8_t imageCount = 0;
    std::uint8_t affiliateRate = 10; // tenths of a percent
    std::uint8_t asurakuSet = 0; // 0 none, else an entry of the next-day area sets
    std::uint8_t overseasSet = 0; // 0 none, else an entry of the overseas area sets
    std::uint8_t asurakuClosingHour = 0;

    bool has(Flag flag) const { return (flags & flag) != 0; }
};

// The generated marketplace: the real genre tree extended to five levels in places, shops and
// tens of thousands of items. Built once per process from CatalogueSeed; read-only afterwards, so
// any thread may use it.
class IchibaCatalogue final
{
public:
    static constexpr std::uint32_t FirstItemNumber = 10000000;

    static const IchibaCatalogue &instance();

    const GenreTree &genres() const { return m_genres; }
    const QList<Shop> &shops() const { return m_shops; }
    int findShop(const QString &code) const;

    qint64 itemCount() const { return m_items.size(); }
    const ItemData &item(qint64 index) const { return m_items.at(index); }
    const Shop &shopOf(qint64 index) const { return m_shops.at(m_items.at(index).shop); }
    // The item's number in its shop (the part of the item code after ':').
    static QString itemNumber(qint64 index) { return QString::number(FirstItemNumber + index); }
    // The item of that shop and number, or -1.
    qint64 findItem(const QString &shopCode, const QString &number) const;

    QString itemName(qint64 index) const;
    QString catchcopy(qint64 index) const;
    QString caption(qint64 index) const;
    // Seed for the item's pictures.
    std::uint64_t pictureSeed(qint64 index, int picture) const;

    // "YYYY-MM-DD HH:MM" texts, empty when the item has no such period.
    QString timeSaleStart(qint64 index) const;
    QString timeSaleEnd(qint64 index) const;
    QString pointRateStart(qint64 index) const;
    QString pointRateEnd(qint64 index) const;

    // Next-day delivery: the prefecture names joined by '/', and whether the item reaches the
    // area of a request code (0 all, 1-47 a prefecture, 100-110 a region).
    QString asurakuAreaText(const ItemData &item) const;
    bool isAsurakuCode(int code) const;
    bool asurakuReaches(const ItemData &item, int code) const;
    QString overseasAreaText(const ItemData &item) const;
    bool isOverseasCode(const QString &code) const;
    bool shipsOverseasTo(const ItemData &item, const QString &code) const;

    // How long building the catalogue took, in milliseconds.
    qint64 buildMilliseconds() const { return m_buildMilliseconds; }

private:
    IchibaCatalogue();
    void buildGenres();
    void buildAreas();
    void buildShopsAndItems();

    GenreTree m_genres;
    QList<Shop> m_shops;
    QHash<QString, int> m_shopIndex;
    QList<ItemData> m_items;
    QStringList m_prefectureNames; // index = code 1..47
    QHash<int, std::uint64_t> m_asurakuAreaMasks; // request code -> prefecture bits
    QList<std::uint64_t> m_asurakuSets; // item set -> prefecture bits
    QStringList m_overseasNames; // parallel to m_overseasCodes
    QStringList m_overseasCodes;
    QList<QStringList> m_overseasSets; // item set -> codes
    qint64 m_buildMilliseconds = 0;
};

} // namespace Tomo::Simulator
