/*
 * Builds the marketplace catalogue once, on the first call to instance(): genres from the
 * reference rows plus seeded generated levels, then delivery areas, then shops and items. The
 * order matters. Items draw their asuraku and overseas sets from the tables buildAreas() fills,
 * and they are laid out along the finished genre tree so that every genre's items form one
 * contiguous range. Items hold only compact numbers. Names, catch copy, captions, picture seeds
 * and sale periods are recomputed on request from seeds mixed with the item index, so the same
 * index always yields the same text.
 */
#include "ichibacatalogue.h"

#include "names.h"
#include "random.h"
#include "referencedata.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// Genres whose real lists of children are complete: nothing is generated next to them.
bool hasCompleteChildren(const QString &id)
{
    // Checked against a node's own ID in buildGenres(), so only these nodes are skipped by the
    // generation loop.
    return id == u"101240" || id == u"100316" || id == u"204491";
}

// How many items a first-level genre holds, relative to the others.
double popularity(int topGenreId)
{
    // The weight multiplies a genre's item total, at 1300 items per unit, and raises the upper end
    // of its shop count.
    switch (topGenreId) {
    case 100227: // food
    case 100371: // women's fashion
        return 3.0;
    case 551177:
    case 562637:
    case 100804:
    case 100939:
    case 551167:
        return 2.0;
    case 558944:
    case 510915:
    case 101070:
    case 215783:
    case 101164:
    case 100316:
        return 1.4;
    default:
        return 0.6;
    }
}

// Price range of a first-level genre, in yen.
std::pair<double, double> priceRange(int topGenreId)
{
    // Each item's price is drawn between these bounds with logBetween() and then rounded.
    switch (topGenreId) {
    case 562637:
    case 211742:
    case 100026:
    case 564500:
        return { 1500, 250000 };
    case 216129:
    case 558929:
    case 101114:
        return { 2000, 150000 };
    case 100227:
    case 551167:
    case 100316:
        return { 300, 12000 };
    default:
        return { 500, 30000 };
    }
}

// Below 1000 the value is cut to tens and, half the time, raised by 8, never going under 100; from
// 1000 it is cut to hundreds and, 60% of the time, lowered by 20. Example: 567 becomes 560 or 568,
// and 4567 becomes 4500 or 4480.
std::uint32_t roundPrice(double value, Random &random)
{
    if (value < 1000) {
        const auto tens = std::uint32_t(value / 10) * 10;
        return std::max<std::uint32_t>(100, random.chance(0.5) ? tens - 2 + 10 : tens);
    }
    const auto hundreds = std::uint32_t(value / 100) * 100;
    return random.chance(0.6) ? hundreds - 20 : hundreds;
}

QString formatTime(int dayOffset, int hour, int minute)
{
    static const QDate epoch(2026, 1, 1);
    // Day 0 is a fixed epoch; hours and minutes are padded to two digits, so hour 9 and minute 5
    // give 09:05.
    return epoch.addDays(dayOffset).toString(u"yyyy-MM-dd") + u' ' + QString::number(hour).rightJustified(2, u'0')
        + u':' + QString::number(minute).rightJustified(2, u'0');
}

} // namespace

const IchibaCatalogue &IchibaCatalogue::instance()
{
    // Built on the first call and shared afterwards, so the first request pays for the whole
    // build.
    static const IchibaCatalogue catalogue;
    return catalogue;
}

IchibaCatalogue::IchibaCatalogue()
{
    QElapsedTimer timer;
    timer.start();
    // Genres must exist before areas and items: items are laid out along the finished tree.
    buildGenres();
    buildAreas();
    buildShopsAndItems();
    m_buildMilliseconds = timer.elapsed();
}

void IchibaCatalogue::buildGenres()
{
    enum class Section { None, Top, Children } section = Section::None;
    // Top rows give an ID and a name; child rows give a parent ID, an ID and a name. A child whose
    // parent has not been read yet is dropped, so parents must come before their children.
    const QStringList lines = ReferenceData::ichibaGenreRows().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(u"## SECTION level1")) {
            section = Section::Top;
            continue;
        }
        if (line.startsWith(u"## SECTION children")) {
            section = Section::Children;
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (section == Section::Top && fields.size() >= 2) {
            m_genres.add(0, fields[0], fields[1]);
        } else if (section == Section::Children && fields.size() >= 3) {
            const int parent = m_genres.find(fields[0]);
            if (parent >= 0) {
                m_genres.add(parent, fields[1], fields[2]);
            }
        }
    }

    // Below the real genres, generated ones: every first-level genre gets children unless its
    // real list is complete, and some branches go down to the fifth level.
    Random random(mixSeed(CatalogueSeed, 0x67656e7265));
    // Generated IDs count up from 600001 in the order the nodes are created.
    int nextId = 600001;
    const auto newId = [&nextId] { return QString::number(nextId++); };
    // size() grows as nodes are added, so the loop also visits the generated nodes and can give
    // them children; nodes at level 5 are not grown further.
    for (int index = 1; index < m_genres.size(); ++index) {
        const GenreNode &node = m_genres.node(index);
        const int level = node.level;
        if (level >= 5 || hasCompleteChildren(node.id)) {
            continue;
        }
        int count = 0;
        if (level == 1) {
            // A first-level genre without real children gets more generated ones. A second-level
            // genre with real children always gets some.
            count = node.children.isEmpty() ? random.between(4, 7) : random.between(2, 4);
        } else if (level == 2) {
            count = random.chance(0.55) || !node.children.isEmpty() ? random.between(2, 5) : 0;
        } else if (level == 3) {
            count = random.chance(0.3) ? random.between(2, 4) : 0;
        } else if (level == 4) {
            count = random.chance(0.35) ? random.between(2, 3) : 0;
        }
        if (count > 0) {
            m_genres.addGenerated(index, count, random, newId);
        }
    }
    // The real fourth-level washing machine genres always go one level further.
    const int drum = m_genres.find(u"550648"_s);
    // Only when the loop left it without children.
    if (drum >= 0 && m_genres.node(drum).children.isEmpty()) {
        m_genres.addGenerated(drum, 3, random, newId);
    }
}

void IchibaCatalogue::buildAreas()
{
    // Indexed by prefecture code 1 to 47; slot 0 stays empty.
    m_prefectureNames = QStringList(48);
    std::uint64_t everywhere = 0;
    int region = -1;
    const QStringList lines = ReferenceData::asurakuAreaRows().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // A comment row ends the current region.
        if (line.startsWith(u"//")) {
            region = -1;
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2) {
            continue;
        }
        const int code = fields[1].trimmed().toInt();
        // Each prefecture gets its own bit, is added to the everywhere mask, and joins the open
        // region, if there is one.
        if (code >= 1 && code <= 47) {
            m_prefectureNames[code] = fields[0].trimmed();
            m_asurakuAreaMasks.insert(code, std::uint64_t(1) << code);
            everywhere |= std::uint64_t(1) << code;
            if (region >= 0) {
                m_asurakuAreaMasks[region] |= std::uint64_t(1) << code;
            }
        } else if (code >= 100) {
            region = code;
            m_asurakuAreaMasks.insert(code, 0);
        }
    }
    // Code 0 stands for every prefecture read.
    m_asurakuAreaMasks.insert(0, everywhere);

    const auto range = [](int from, int to) {
        std::uint64_t mask = 0;
        for (int code = from; code <= to; ++code) {
            mask |= std::uint64_t(1) << code;
        }
        return mask;
    };
    // Set 0 is empty and means no asuraku; items only draw sets 1 and up.
    m_asurakuSets = { 0, range(8, 14), range(8, 15) | range(19, 24), range(25, 30), range(2, 35), range(2, 46),
        range(40, 46), range(2, 14) };

    const QStringList overseas = ReferenceData::overseasAreaRows().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : overseas) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 2) {
            m_overseasNames.append(fields[0].trimmed());
            m_overseasCodes.append(fields[1].trimmed());
        }
    }
    // As with asuraku, set 0 means no overseas shipping and is never drawn for an item.
    m_overseasSets = { {}, { u"ALL"_s }, { u"US"_s, u"CA"_s }, { u"US"_s, u"AR"_s, u"BR"_s },
        { u"CN"_s, u"HK"_s, u"TW"_s, u"KR"_s }, { u"GB"_s, u"FR"_s, u"DE"_s, u"IT"_s, u"ES"_s }, { u"AU"_s, u"NZ"_s },
        { u"SG"_s, u"MY"_s, u"TH"_s, u"ID"_s, u"PH"_s, u"VN"_s } };
}

void IchibaCatalogue::buildShopsAndItems()
{
    // Every draw below comes from this one stream, so adding or reordering a draw changes every
    // shop and item after it.
    Random random(mixSeed(CatalogueSeed, 0x73686f70));
    constexpr double itemsPerPopularity = 1300;
    m_items.reserve(70000);

    // Leaf item counts first, then one depth-first walk gives every genre its item range.
    QList<int> leafCounts(m_genres.size(), 0);
    QList<QList<int>> shopsOfTop(m_genres.size());
    for (const int top : m_genres.node(0).children) {
        const int topId = m_genres.node(top).id.toInt();
        const double weight = popularity(topId);

        // Example: food, with weight 3.0, draws between 5 and 17 shops.
        const int shopCount = random.between(5, 8 + int(weight * 3));
        for (int i = 0; i < shopCount; ++i) {
            Names::ShopName names = Names::shopName(random);
            QString code = names.code;
            // A taken code gets a suffix counting up from 2 until it is free.
            for (int suffix = 2; m_shopIndex.contains(code); ++suffix) {
                code = names.code + QString::number(suffix);
            }
            Shop shop;
            shop.code = code;
            shop.name = names.name;
            shop.shopOfTheYear = random.chance(0.1);
            shop.creditCard = random.chance(0.8);
            shop.topGenre = top;
            m_shopIndex.insert(code, int(m_shops.size()));
            shopsOfTop[top].append(int(m_shops.size()));
            m_shops.append(shop);
        }

        QList<int> leaves;
        // Children are pushed in reverse, so leaves come out in tree order. A first-level genre
        // with no children is its own only leaf.
        QList<int> stack { top };
        while (!stack.isEmpty()) {
            const int at = stack.takeLast();
            const GenreNode &node = m_genres.node(at);
            if (node.children.isEmpty()) {
                leaves.append(at);
            }
            for (auto child = node.children.crbegin(); child != node.children.crend(); ++child) {
                stack.append(*child);
            }
        }
        QList<double> shares;
        double total = 0;
        for (qsizetype i = 0; i < leaves.size(); ++i) {
            // Each leaf's share is drawn between 0.3 and 1.7, then normalised by the total.
            shares.append(0.3 + random.unit() * 1.4);
            total += shares.last();
        }
        for (qsizetype i = 0; i < leaves.size(); ++i) {
            // Example: weight 2.0 and four leaves with equal shares give 650 items each. Every
            // leaf gets at least 3.
            leafCounts[leaves[i]] = std::max(3, int(weight * itemsPerPopularity * shares[i] / total));
        }
    }

    // A depth-first walk from the root. itemBegin is set on entry and itemEnd after all children,
    // so each genre's range holds exactly the items of its subtree. Items are appended only at
    // leaves.
    const std::function<void(int)> assign = [&](int index) {
        GenreNode &node = m_genres.node(index);
        node.itemBegin = m_items.size();
        // The root is skipped even if it has no children.
        if (node.children.isEmpty() && index > 0) {
            const int top = m_genres.topLevel(index);
            const auto [low, high] = priceRange(m_genres.node(top).id.toInt());
            const QList<int> &shops = shopsOfTop.at(top);
            for (int i = 0; i < leafCounts.at(index); ++i) {
                ItemData item;
                item.genre = index;
                // An item's shop always comes from the shops made for its first-level genre.
                item.shop = std::uint16_t(random.pick(shops));
                item.price = roundPrice(random.logBetween(low, high), random);
                if (!random.chance(0.3)) {
                    item.reviewCount = std::uint32_t(random.logBetween(1, 6000));
                    item.reviewAverage = std::uint16_t(300 + random.between(0, 200));
                }
                // Sales follow reviews: three per review plus a random base. An item left without
                // reviews keeps a count of 0.
                item.sales = item.reviewCount * 3 + std::uint32_t(random.logBetween(1, 4000));
                item.updateMinutes = std::uint32_t(random.between(0, 2 * 365 * 24 * 60));
                item.timeOffsetDays = std::uint16_t(random.between(0, 330));
                std::uint16_t flags = 0;
                if (random.chance(0.92)) {
                    flags |= ItemData::Available;
                }
                if (random.chance(0.1)) {
                    flags |= ItemData::TaxExtra;
                }
                if (random.chance(0.55)) {
                    flags |= ItemData::PostageExtra;
                }
                if (random.chance(0.06)) {
                    flags |= ItemData::TimeSale;
                }
                if (random.chance(0.25)) {
                    static constexpr std::uint8_t rates[] = { 2, 3, 5, 10 };
                    item.pointRate = rates[random.between(0, 3)];
                    flags |= ItemData::PointPeriod;
                }
                if (random.chance(0.05)) {
                    flags |= ItemData::RegularPurchase;
                }
                if (random.chance(0.02)) {
                    flags |= ItemData::DistributionPurchase;
                }
                item.flags = flags;
                item.imageCount = random.chance(0.05) ? 0 : std::uint8_t(random.between(1, 3));
                static constexpr std::uint8_t affiliateRates[] = { 10, 10, 20, 30, 40, 45, 50, 80, 100 };
                item.affiliateRate = affiliateRates[random.between(0, 8)];
                if (random.chance(0.25)) {
                    // A drawn set index never touches set 0, the empty set.
                    item.asurakuSet = std::uint8_t(random.between(1, int(m_asurakuSets.size()) - 1));
                    item.asurakuClosingHour = std::uint8_t(random.between(11, 16));
                }
                if (random.chance(0.08)) {
                    item.overseasSet = std::uint8_t(random.between(1, int(m_overseasSets.size()) - 1));
                }
                m_items.append(item);
            }
        }
        for (const int child : m_genres.node(index).children) {
            assign(child);
        }
        m_genres.node(index).itemEnd = m_items.size();
    };
    assign(0);
}

int IchibaCatalogue::findShop(const QString &code) const
{
    return m_shopIndex.value(code, -1);
}

qint64 IchibaCatalogue::findItem(const QString &shopCode, const QString &number) const
{
    bool ok = false;
    // Item numbers start at FirstItemNumber, so number minus that base is the index. A shop code
    // that does not match the item's shop also gives -1.
    const qint64 index = number.toLongLong(&ok) - FirstItemNumber;
    if (!ok || index < 0 || index >= m_items.size() || m_shops.at(m_items.at(index).shop).code != shopCode) {
        return -1;
    }
    return index;
}

QString IchibaCatalogue::itemName(qint64 index) const
{
    // A record-local generator seeded from the index, so an item's name is the same on every call
    // without being stored.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, 0x6e616d65, std::uint64_t(index)));
    const ItemData &data = m_items.at(index);
    // The goods are named after the deepest real genre below the first level when there is one
    // (washing machines in the washing machine genres), else after the first-level genre's goods.
    const int top = m_genres.topLevel(data.genre);
    const QStringList nouns = Names::goodsNouns(m_genres.node(top).id.toInt());
    QString noun = random.pick(nouns);
    // Walks up from the item's genre to the second level and stops at the first real genre. A real
    // genre with the catch-all name keeps the noun drawn from the pool.
    for (int at = data.genre; at > 0 && m_genres.node(at).level >= 2; at = m_genres.node(at).parent) {
        const GenreNode &node = m_genres.node(at);
        if (!node.generated) {
            if (node.name != u"その他") {
                noun = node.name;
            }
            break;
        }
    }
    return Names::itemName(random, noun, m_genres.node(data.genre).name);
}

QString IchibaCatalogue::catchcopy(qint64 index) const
{
    Random random = Random::forRecord(mixSeed(CatalogueSeed, 0x63617463, std::uint64_t(index)));
    return Names::catchcopy(random);
}

QString IchibaCatalogue::caption(qint64 index) const
{
    Random random = Random::forRecord(mixSeed(CatalogueSeed, 0x63617074, std::uint64_t(index)));
    // The caption is built around the item's own name, so the two always agree.
    return Names::caption(random, itemName(index));
}

std::uint64_t IchibaCatalogue::pictureSeed(qint64 index, int picture) const
{
    return mixSeed(CatalogueSeed, std::uint64_t(index), std::uint64_t(picture));
}

QString IchibaCatalogue::timeSaleStart(qint64 index) const
{
    const ItemData &data = m_items.at(index);
    // The sale starts 40 days after the item's offset, wrapped at 360, and ends 2 to 6 days later.
    // Example: offset 330 gives day 10, ending between day 12 and day 16.
    return data.has(ItemData::TimeSale) ? formatTime((data.timeOffsetDays + 40) % 360, 10, 0) : QString();
}

QString IchibaCatalogue::timeSaleEnd(qint64 index) const
{
    const ItemData &data = m_items.at(index);
    return data.has(ItemData::TimeSale) ? formatTime((data.timeOffsetDays + 40) % 360 + 2 + int(index % 5), 23, 59)
                                        : QString();
}

QString IchibaCatalogue::pointRateStart(qint64 index) const
{
    const ItemData &data = m_items.at(index);
    return data.has(ItemData::PointPeriod) ? formatTime(data.timeOffsetDays, 10, 0) : QString();
}

QString IchibaCatalogue::pointRateEnd(qint64 index) const
{
    const ItemData &data = m_items.at(index);
    // The point period runs from the item's offset day for 6 to 29 more days, set by the index.
    return data.has(ItemData::PointPeriod) ? formatTime(data.timeOffsetDays + 6 + int(index % 24), 23, 59) : QString();
}

QString IchibaCatalogue::asurakuAreaText(const ItemData &item) const
{
    if (item.asurakuSet == 0) {
        return {};
    }
    QStringList names;
    const std::uint64_t mask = m_asurakuSets.at(item.asurakuSet);
    // The names come out in prefecture code order, joined by slashes.
    for (int code = 1; code <= 47; ++code) {
        if (mask & (std::uint64_t(1) << code)) {
            names.append(m_prefectureNames.at(code));
        }
    }
    return names.join(u'/');
}

bool IchibaCatalogue::isAsurakuCode(int code) const
{
    return m_asurakuAreaMasks.contains(code);
}

bool IchibaCatalogue::asurakuReaches(const ItemData &item, int code) const
{
    // A code missing from the masks gives an empty mask, so it reaches nothing; code 0 reaches
    // every item with a set.
    return item.asurakuSet != 0 && (m_asurakuSets.at(item.asurakuSet) & m_asurakuAreaMasks.value(code)) != 0;
}

QString IchibaCatalogue::overseasAreaText(const ItemData &item) const
{
    QStringList names;
    for (const QString &code : m_overseasSets.at(item.overseasSet)) {
        // A code missing from the overseas list yields an empty name.
        names.append(m_overseasNames.value(m_overseasCodes.indexOf(code)));
    }
    return names.join(u'/');
}

bool IchibaCatalogue::isOverseasCode(const QString &code) const
{
    return m_overseasCodes.contains(code);
}

bool IchibaCatalogue::shipsOverseasTo(const ItemData &item, const QString &code) const
{
    if (item.overseasSet == 0) {
        return false;
    }
    const QStringList &codes = m_overseasSets.at(item.overseasSet);
    // A set containing "ALL" ships to any code.
    return codes.contains(code) || codes.contains(u"ALL"_s);
}

} // namespace Tomo::Simulator
