// The auction item search: a generated catalogue of auctions filed under the auction genres, the
// search operation over it, and the item pages and pictures its answers link to.

#include "auction.h"

#include "genrecatalogues.h"
#include "itemwriter.h"
#include "names.h"
#include "picture.h"
#include "random.h"
#include "server.h"
#include "xmlwriter.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// Seed of the catalogue's random stream. itemName, catchcopy, caption and the pictures mix in this
// value plus 1 to 4, so each draws separate numbers.
constexpr std::uint64_t AuctionSeed = 0x61756374696f6e73ULL;
// hits may be 1 to 30 and defaults to 30.
constexpr int MaxHits = 30;
// The highest page number a search accepts.
constexpr int MaxPage = 100;
constexpr int ItemCount = 9000;
// An item's number is this plus its index, so index 42 is item 20000042. findItem and
// auctionPicture subtract it again.
constexpr std::uint32_t FirstItemNumber = 20000000;

// The seller kinds as "shopStatusFlag" and "itemType" number them.
enum SellerKind : std::uint8_t { Private = 1, MarketShop = 2, Business = 3 };

// A seller. code is unique across the catalogue and appears in item URLs and item codes.
struct Seller
{
    QString code;
    QString name;
    // Written as shopStatusFlag and matched against the itemType parameter.
    std::uint8_t kind = Private;
    // Set only for market shops and business sellers.
    bool creditCard = false;
};

// One generated auction, kept in small fields because the catalogue holds 9000 of them. Its texts
// are rebuilt from the index on demand.
struct AuctionData
{
    enum Flag : std::uint16_t {
        BuyItNow = 0x1,
        New = 0x2, // otherwise used
        Anonymous = 0x4,
        PostageFree = 0x8,
        OneYen = 0x10,
    };

    // Always the node index of a leaf genre in the auction genre tree.
    std::int32_t genre = 0;
    // Index into the catalogue's seller list.
    std::uint16_t seller = 0;
    std::uint16_t flags = 0;
    std::uint32_t startPrice = 0;
    std::uint32_t price = 0; // the current bid, the start price while nobody has bid
    // The buy-it-now price, written out only when the BuyItNow flag is set.
    std::uint32_t blowPrice = 0;
    std::uint32_t bidCount = 0;
    std::int32_t endMinutes = 0; // minutes after the start of the current day (negative: before it)
    // Running time before endMinutes; the start time is endMinutes minus this.
    std::uint32_t durationMinutes = 0;
    // Either 0, or 5 to 100 in steps of 5.
    std::uint16_t searchWordCost = 0;
    // 0 to 3, written out as taxFlag.
    std::uint8_t tax = 0;
    std::uint8_t deliveryType = 0;
    std::uint8_t affiliateRate = 10; // tenths of a percent
    // 0 to 3; pictures are numbered from 1 up to this count.
    std::uint8_t imageCount = 0;

    bool has(Flag flag) const { return (flags & flag) != 0; }
};

// Goods nouns for item names, one list per first-level genre. itemName takes the list at the top
// genre's index minus one, wrapping around after twelve.
const QList<QStringList> &goodsByTopGenre()
{
    // In the order of the first-level auction genres.
    static const QList<QStringList> nouns {
        { u"ワンピース"_s, u"ジャケット"_s, u"スニーカー"_s, u"ハンドバッグ"_s },
        { u"デジタルカメラ"_s, u"液晶テレビ"_s, u"掃除機"_s, u"ヘッドホン"_s },
        { u"ノートパソコン"_s, u"モニター"_s, u"キーボード"_s, u"グラフィックボード"_s },
        { u"フィギュア"_s, u"ゲームソフト"_s, u"プラモデル"_s, u"トレーディングカード"_s },
        { u"コミック全巻セット"_s, u"文庫本まとめ売り"_s, u"雑誌"_s },
        { u"CD"_s, u"レコード"_s, u"エレキギター"_s },
        { u"ゴルフクラブ"_s, u"テント"_s, u"ロードバイク"_s },
        { u"古伊万里"_s, u"記念切手"_s, u"古銭"_s, u"掛け軸"_s },
        { u"アルミホイール"_s, u"カーナビ"_s, u"ヘルメット"_s },
        { u"鉄道模型"_s, u"カメラレンズ"_s, u"万年筆"_s },
        { u"香水"_s, u"美顔器"_s, u"化粧品セット"_s },
        { u"ソファ"_s, u"ペンダントライト"_s, u"食器セット"_s },
    };
    return nouns;
}

class AuctionCatalogue final
{
public:
    // Built once on first use and then shared, unchanged, by every request.
    static const AuctionCatalogue &instance()
    {
        static const AuctionCatalogue catalogue;
        return catalogue;
    }

    const GenreTree &genres() const { return auctionGenreTree(); }
    qint64 itemCount() const { return m_items.size(); }
    const AuctionData &item(qint64 index) const { return m_items.at(index); }
    const Seller &sellerOf(qint64 index) const { return m_sellers.at(m_items.at(index).seller); }
    // The depth-first numbering gives each node's subtree the range [in, out). A genre lies under
    // node exactly when its in-number falls in that range, and a node counts as lying under
    // itself.
    bool inGenre(const AuctionData &item, int node) const
    {
        return m_dfsIn.at(item.genre) >= m_dfsIn.at(node) && m_dfsIn.at(item.genre) < m_dfsOut.at(node);
    }
    // Gives the child of node whose subtree holds the item, or -1 when the item's genre is node
    // itself or lies outside it.
    int childHolding(const AuctionData &item, int node) const
    {
        for (const int child : genres().node(node).children) {
            if (inGenre(item, child)) {
                return child;
            }
        }
        return -1;
    }

    static QString itemNumber(qint64 index) { return QString::number(FirstItemNumber + index); }
    // Maps "20000042" back to index 42, but only when sellerCode is that item's seller. Anything
    // else gives -1.
    qint64 findItem(const QString &sellerCode, const QString &number) const
    {
        bool ok = false;
        const qint64 index = number.toLongLong(&ok) - FirstItemNumber;
        if (!ok || index < 0 || index >= m_items.size() || sellerOf(index).code != sellerCode) {
            return -1;
        }
        return index;
    }

    // Built anew on every call from a seed of the index, so the search, the item record and the
    // page all show one name without storing it.
    QString itemName(qint64 index) const
    {
        const AuctionData &item = m_items.at(index);
        Random random = Random::forRecord(mixSeed(CatalogueSeed, AuctionSeed + 1, std::uint64_t(index)));
        const int top = genres().topLevel(item.genre);
        const QStringList &nouns = goodsByTopGenre().at((top - 1) % goodsByTopGenre().size());
        QString name = item.has(AuctionData::New) ? u"【新品・未使用】"_s : u"【中古】"_s;
        if (item.has(AuctionData::OneYen)) {
            name += u"1円スタート ";
        }
        return name + Names::itemName(random, random.pick(nouns), genres().node(item.genre).name);
    }
    // Has its own seed, so the catch copy doesn't depend on the name's draws.
    QString catchcopy(qint64 index) const
    {
        Random random = Random::forRecord(mixSeed(CatalogueSeed, AuctionSeed + 2, std::uint64_t(index)));
        return Names::catchcopy(random);
    }
    QString caption(qint64 index) const
    {
        const AuctionData &item = m_items.at(index);
        Random random = Random::forRecord(mixSeed(CatalogueSeed, AuctionSeed + 3, std::uint64_t(index)));
        // The caption starts from the item name, then adds sentences chosen by the flags.
        QString text = Names::caption(random, itemName(index));
        text += item.has(AuctionData::New) ? u"未開封の新品です。"_s : u"使用に伴う小傷があります。"_s;
        if (item.has(AuctionData::Anonymous)) {
            text += u"匿名取引に対応しています。";
        }
        text
            += item.has(AuctionData::PostageFree) ? u"送料は出品者が負担します。"_s : u"送料は落札者様のご負担です。"_s;
        return text;
    }

private:
    AuctionCatalogue();

    QList<Seller> m_sellers;
    QList<AuctionData> m_items;
    QList<int> m_dfsIn;
    QList<int> m_dfsOut;
};

// First numbers the genre tree depth-first from node 0 and collects its leaves. Then it draws
// sellers and items from one random stream. Each draw feeds the next, so changing, adding or
// reordering a draw changes every later seller and item.
AuctionCatalogue::AuctionCatalogue()
{
    const GenreTree &tree = genres();
    m_dfsIn = QList<int>(tree.size(), 0);
    m_dfsOut = QList<int>(tree.size(), 0);
    int counter = 0;
    QList<int> leaves;
    // in is set before the children and out after them. A leaf numbered 5 gets out 6, and a
    // parent's range covers all its children's numbers.
    const std::function<void(int)> number = [&](int node) {
        m_dfsIn[node] = counter++;
        // Node 0 is never taken as a leaf, so no item is filed under the root.
        if (tree.node(node).children.isEmpty() && node != 0) {
            leaves.append(node);
        }
        for (const int child : tree.node(node).children) {
            number(child);
        }
        m_dfsOut[node] = counter;
    };
    number(0);

    Random random(mixSeed(CatalogueSeed, AuctionSeed));
    static const QStringList nicknames { u"sakura"_s, u"hikari"_s, u"kaze"_s, u"umi"_s, u"tanuki"_s, u"mame"_s,
        u"yuki"_s, u"sora"_s, u"momo"_s, u"taro"_s };
    QHash<QString, int> taken;
    // 320 sellers, which fits the 16-bit seller field.
    for (int i = 0; i < 320; ++i) {
        Seller seller;
        // Rolls 0 to 59 give a private seller, 60 to 84 a market shop and 85 to 99 a business: 60,
        // 25 and 15 percent.
        const int roll = random.between(0, 99);
        seller.kind = roll < 60 ? Private : roll < 85 ? MarketShop : Business;
        if (seller.kind == Private) {
            seller.name = random.pick(nicknames) + u'_' + QString::number(random.between(1, 9999));
            // A private code comes from the name: "sakura_42" gives "u-sakura-42".
            seller.code = u"u-"_s + seller.name.toLower().replace(u'_', u'-');
        } else {
            const Names::ShopName shop = Names::shopName(random);
            seller.name = seller.kind == Business ? shop.name + u" オークション館" : shop.name;
            seller.code = seller.kind == Business ? shop.code + u"-auction" : shop.code;
            seller.creditCard = true;
        }
        // Codes stay unique.
        const int seen = taken[seller.code]++;
        if (seen > 0) {
            seller.code += u'-' + QString::number(seen + 1);
        }
        m_sellers.append(seller);
    }

    m_items.reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        AuctionData item;
        // Items go only into leaf genres, chosen evenly among the leaves.
        item.genre = leaves.at(random.between(0, int(leaves.size()) - 1));
        item.seller = std::uint16_t(random.between(0, int(m_sellers.size()) - 1));
        const Seller &seller = m_sellers.at(item.seller);
        std::uint16_t flags = 0;
        // The odds for New and Anonymous depend on the seller kind.
        if (random.chance(seller.kind == Private ? 0.25 : 0.7)) {
            flags |= AuctionData::New;
        }
        if (random.chance(seller.kind == Private ? 0.35 : 0.1)) {
            flags |= AuctionData::Anonymous;
        }
        if (random.chance(0.3)) {
            flags |= AuctionData::PostageFree;
        }
        // One-yen auctions start at 1. Other start prices spread logarithmically from 100 to
        // 300000 and are rounded down: to tens below 1000 and to hundreds above. So 4567.8 becomes
        // 4500 and 345.6 becomes 340.
        if (random.chance(0.15)) {
            flags |= AuctionData::OneYen;
            item.startPrice = 1;
        } else {
            const double value = random.logBetween(100, 300000);
            item.startPrice = value < 1000 ? std::uint32_t(value / 10) * 10 : std::uint32_t(value / 100) * 100;
        }
        // 40 percent have no bids. Each bid adds 2 to 12 percent of the running price, at least
        // 10, so 1000 plus 5 percent gives 1050.
        item.bidCount = random.chance(0.4) ? 0 : std::uint32_t(random.logBetween(1, 180));
        double price = std::max(1.0, double(item.startPrice));
        for (std::uint32_t bid = 0; bid < item.bidCount; ++bid) {
            price += std::max(10.0, price * random.between(2, 12) / 100.0);
        }
        // With no bids the price is the start price; otherwise it is the bid total rounded down to
        // tens.
        item.price = item.bidCount == 0 ? item.startPrice : std::uint32_t(price / 10) * 10;
        if (random.chance(0.35)) {
            flags |= AuctionData::BuyItNow;
            // The larger of 1.5 times the price and three times the start plus 500, rounded down
            // to hundreds. A one-yen item still at 1 gets 503, hence 500.
            item.blowPrice = std::uint32_t(std::max<double>(item.price * 1.5, item.startPrice * 3.0 + 500) / 100) * 100;
        }
        item.flags = flags;
        // Between three days ago and ten days ahead; some have ended already.
        item.endMinutes = random.between(-3 * 1440, 10 * 1440);
        // One to ten days plus whole hours.
        item.durationMinutes = std::uint32_t(random.between(1, 10) * 1440 + random.between(0, 23) * 60);
        item.searchWordCost = std::uint16_t(random.chance(0.8) ? 0 : random.between(1, 20) * 5);
        const int taxRoll = random.between(0, 99);
        // Tax is 0 for 70 percent of items, 1 for 15, 2 for 10 and 3 for 5.
        item.tax = std::uint8_t(taxRoll < 70 ? 0 : taxRoll < 85 ? 1 : taxRoll < 95 ? 2 : 3);
        item.deliveryType = std::uint8_t(random.between(0, 2));
        item.affiliateRate = std::uint8_t(random.between(10, 100));
        // 88 percent of items get one to three pictures.
        item.imageCount = std::uint8_t(random.chance(0.88) ? random.between(1, 3) : 0);
        m_items.append(item);
    }
}

// ---- Requests ----

// The current moment in Japan, as minutes after the start of its day, and that day's start.
struct Clock
{
    QDateTime dayStart;
    qint64 minutesIntoDay = 0;

    static Clock now()
    {
        const QDateTime japan = QDateTime::currentDateTimeUtc().toOffsetFromUtc(9 * 3600);
        Clock clock;
        clock.dayStart = QDateTime(japan.date(), QTime(0, 0), QTimeZone(9 * 3600));
        // Whole minutes since that midnight, so 13:45 gives 825.
        clock.minutesIntoDay = clock.dayStart.secsTo(japan) / 60;
        return clock;
    }
    // An auction ending in the current minute already counts as ended.
    bool ended(const AuctionData &item) const { return item.endMinutes <= minutesIntoDay; }
    // Minutes may be negative or lie past the day: -30 gives 23:30 on the previous day.
    QString text(qint64 minutes) const { return dayStart.addSecs(minutes * 60).toString(u"yyyy-MM-dd HH:mm"_s); }
};

using AuctionOrder = std::function<bool(qint64, qint64)>;

// Returns a comparator for sort, or an empty function that the caller reports as a bad sort.
AuctionOrder auctionOrder(const QString &sort)
{
    const AuctionCatalogue &catalogue = AuctionCatalogue::instance();
    // Equal keys fall back to the item index, so the order is total and the same on every request.
    const auto by = [&catalogue](auto key, bool ascending) -> AuctionOrder {
        return [&catalogue, key, ascending](qint64 a, qint64 b) {
            const auto ka = key(catalogue.item(a));
            const auto kb = key(catalogue.item(b));
            if (ka != kb) {
                return ascending ? ka < kb : ka > kb;
            }
            return a < b;
        };
    };
    const bool ascending = sort.startsWith(u'+');
    const QString key = sort.mid(1);
    if (sort == u"standard") {
        // standard ranks by bid count plus one, times 1.5 with buy-it-now, highest first. Three
        // bids with buy-it-now score 6 and come before four bids without at 5.
        return by(
            [](const AuctionData &item) {
                return double(item.bidCount + 1) * (item.has(AuctionData::BuyItNow) ? 1.5 : 1);
            },
            false);
    }
    // Every other sort needs a leading + or - followed by one of the four keys below.
    if (!sort.startsWith(u'+') && !sort.startsWith(u'-')) {
        return {};
    }
    if (key == u"itemPrice") {
        return by([](const AuctionData &item) { return item.price; }, ascending);
    }
    if (key == u"endTime") {
        return by([](const AuctionData &item) { return item.endMinutes; }, ascending);
    }
    if (key == u"bidCount") {
        return by([](const AuctionData &item) { return item.bidCount; }, ascending);
    }
    if (key == u"affiliateRate") {
        return by([](const AuctionData &item) { return item.affiliateRate; }, ascending);
    }
    return {};
}

// Gives <base>/auction/item/u-sakura-42/20000042/, the path that auctionPage splits apart.
QString itemPageUrl(const Request &request, qint64 index)
{
    return request.baseUrl + u"/auction/item/" + AuctionCatalogue::instance().sellerOf(index).code + u'/'
        + AuctionCatalogue::itemNumber(index) + u'/';
}

// Gives <base>/img/auction/20000042_1.png?_ex=64x64 for the first picture at 64 pixels.
QString auctionPictureUrl(const Request &request, qint64 index, int picture, int size)
{
    return request.baseUrl + u"/img/auction/" + AuctionCatalogue::itemNumber(index) + u'_' + QString::number(picture)
        + u".png?_ex=" + QString::number(size) + u'x' + QString::number(size);
}

void writeAuctionItem(XmlWriter &xml, const Request &request, qint64 index, const Clock &clock)
{
    const AuctionCatalogue &catalogue = AuctionCatalogue::instance();
    const AuctionData &item = catalogue.item(index);
    const Seller &seller = catalogue.sellerOf(index);
    const QString url = itemPageUrl(request, index);
    const bool hasImage = item.imageCount > 0;
    // The lowest next bid: the start price until someone bids, then a step above the current bid.
    const std::uint32_t minimumBid
        = item.bidCount == 0 ? item.startPrice : item.price + std::max<std::uint32_t>(10, item.price / 20 / 10 * 10);

    // For the minimum bid, the step is a twentieth of the current bid rounded down to tens, at
    // least 10. A bid of 12345 gives 617, then 610, so 12955; a bid of 100 gives 0, so 110.
    xml.start(u"Item");
    xml.element(u"itemName", catalogue.itemName(index));
    xml.element(u"catchcopy", catalogue.catchcopy(index));
    // Written as "<seller code>:<item number>".
    xml.element(u"itemCode", QString(seller.code + u':' + AuctionCatalogue::itemNumber(index)));
    xml.element(u"itemPrice", item.price);
    xml.element(u"minPrice", minimumBid);
    // Empty when the item has no buy-it-now.
    xml.element(u"blowPrice", item.has(AuctionData::BuyItNow) ? QString::number(item.blowPrice) : QString());
    xml.element(u"bidCount", item.bidCount);
    xml.element(u"itemCaption", catalogue.caption(index));
    xml.element(u"itemUrl", url);
    xml.element(u"affiliateUrl", affiliateUrl(request.baseUrl, request.value(u"affiliateId"_s), url));
    xml.element(u"imageFlag", hasImage ? 1 : 0);
    // Both image URLs show picture 1, at 64 and at 128 pixels.
    xml.element(u"smallImageUrl", hasImage ? auctionPictureUrl(request, index, 1, 64) : QString());
    xml.element(u"mediumImageUrl", hasImage ? auctionPictureUrl(request, index, 1, 128) : QString());
    xml.element(u"blowFlag", item.has(AuctionData::BuyItNow) ? 1 : 0);
    xml.element(u"resultFlag", clock.ended(item) ? 1 : 0);
    xml.element(u"taxFlag", item.tax);
    // 0 when postage is free, 1 when the buyer pays.
    xml.element(u"postageFlag", item.has(AuctionData::PostageFree) ? 0 : 1);
    xml.element(u"deliveryType", item.deliveryType);
    xml.element(u"creditCardFlag", seller.creditCard ? 1 : 0);
    xml.element(u"affiliateRate", decimalText(item.affiliateRate, 10));
    // The start time is derived from the end time and the duration, both counted from today's day
    // start.
    xml.element(u"startTime", clock.text(qint64(item.endMinutes) - item.durationMinutes));
    xml.element(u"endTime", clock.text(item.endMinutes));
    xml.element(u"searchwordcost", item.searchWordCost);
    xml.element(u"shopName", seller.name);
    xml.element(u"shopStatusFlag", seller.kind);
    xml.element(u"genreId", catalogue.genres().node(item.genre).id);
    xml.end();
}

// One genre element with id, name, count and level; element says whether it is a parent, current
// or child entry.
void writeGenreEntry(XmlWriter &xml, QStringView element, const GenreNode &node, qint64 count)
{
    xml.start(element);
    xml.element(u"auctionGenreId", node.id);
    xml.element(u"auctionGenreName", node.name);
    xml.element(u"itemCount", count);
    xml.element(u"genreLevel", node.level);
    xml.end();
}

// Checks every parameter first. It then scans all items in index order, keeps those that pass
// every filter and the keywords, and hands them to writeSearchPage to sort and cut into a page.
RestAnswer auctionItemSearch(const Request &request)
{
    const AuctionCatalogue &catalogue = AuctionCatalogue::instance();
    const GenreTree &tree = catalogue.genres();
    const auto clientError = [](const QString &message) { return RestAnswer::failure(u"ClientError"_s, message); };

    ParameterReader parameters { request, {} };
    const int hits = int(parameters.integer(u"hits"_s, MaxHits, 1, MaxHits));
    const int page = int(parameters.integer(u"page"_s, 1, 1, MaxPage));
    const qint64 genreId = parameters.integer(u"auctionGenreId"_s, 0, 0, 999999999);
    const int carrier = int(parameters.integer(u"carrier"_s, 0, 0, 1));
    const bool anyKeyword = parameters.flag(u"orFlag"_s);
    // field 0 widens the keyword search to the catch copy and caption; the default 1 searches the
    // name only.
    const bool wideField = parameters.integer(u"field"_s, 1, 0, 1) == 0;
    const bool buyItNowOnly = parameters.flag(u"blowFlag"_s);
    const bool imageOnly = parameters.flag(u"imageFlag"_s);
    const bool oneYenOnly = parameters.flag(u"y1startFlag"_s);
    const bool anonymousOnly = parameters.flag(u"anonymityFlag"_s);
    const bool postageFreeOnly = parameters.flag(u"postageFlag"_s);
    const bool runningOnly = parameters.flag(u"closedFlag"_s);
    const bool genreInformation = parameters.flag(u"genreInformationFlag"_s);
    // newFlag 1 keeps only used items and 2 only new ones. bidStatus 1 keeps items with bids and 2
    // those without.
    const int newFlag = int(parameters.integer(u"newFlag"_s, 0, 0, 2));
    const int bidStatus = int(parameters.integer(u"bidStatus"_s, 0, 0, 2));
    // -1 means the bound wasn't given.
    const qint64 minItemPrice = parameters.integer(u"minItemPrice"_s, -1, 0, 999999999);
    const qint64 maxItemPrice = parameters.integer(u"maxItemPrice"_s, -1, 0, 999999999);
    const qint64 minBlowPrice = parameters.integer(u"minBlowPrice"_s, -1, 0, 999999999);
    const qint64 maxBlowPrice = parameters.integer(u"maxBlowPrice"_s, -1, 0, 999999999);
    // Any error the parameter reader recorded is answered as a ClientError before the other checks
    // run.
    if (!parameters.error.isEmpty()) {
        return clientError(parameters.error);
    }
    if ((minItemPrice >= 0 && maxItemPrice >= 0 && minItemPrice > maxItemPrice)
        || (minBlowPrice >= 0 && maxBlowPrice >= 0 && minBlowPrice > maxBlowPrice)) {
        return clientError(u"価格の上限は下限以上の値を指定してください。"_s);
    }
    // "itemType": seller kinds joined by ","; 0 stands for every kind.
    QList<int> itemTypes;
    // "1,3" keeps those two seller kinds. Any 0 clears the list, meaning every kind. An empty,
    // non-numeric or out-of-range part is a ClientError.
    if (request.contains(u"itemType"_s)) {
        for (const QString &part : request.value(u"itemType"_s).split(u',')) {
            bool ok = false;
            const int type = part.toInt(&ok);
            if (!ok || type < 0 || type > 3) {
                return clientError(u"itemTypeパラメータは0から3の数値をカンマ区切りで指定してください。"_s);
            }
            itemTypes.append(type);
        }
        if (itemTypes.contains(0)) {
            itemTypes.clear();
        }
    }
    const QString sort = request.contains(u"sort"_s) ? request.value(u"sort"_s) : u"standard"_s;
    const AuctionOrder order = auctionOrder(sort);
    // An unknown sort is rejected before the scan.
    if (!order) {
        return clientError(u"sortパラメータが正しくありません。"_s);
    }
    const QStringList keywords = searchWords(request.value(u"keyword"_s));
    const QStringList ngKeywords = searchWords(request.value(u"NGKeyword"_s));
    // A search needs keywords or a genre. A genre id that names no node gives NotFound.
    if (keywords.isEmpty() && genreId == 0) {
        return clientError(u"keywordパラメータ、もしくはauctionGenreIdパラメータを指定してください。"_s);
    }
    int genre = 0;
    if (genreId != 0) {
        genre = tree.find(QString::number(genreId));
        if (genre < 0) {
            return RestAnswer::failure(u"NotFound"_s, {});
        }
    }

    const Clock clock = Clock::now();
    QList<qint64> found;
    for (qint64 index = 0; index < catalogue.itemCount(); ++index) {
        const AuctionData &item = catalogue.item(index);
        const bool hasBlow = item.has(AuctionData::BuyItNow);
        // Flag and price tests come first. Any blow price bound drops items without buy-it-now.
        if ((genre > 0 && !catalogue.inGenre(item, genre)) || (buyItNowOnly && !hasBlow)
            || (imageOnly && item.imageCount == 0) || (oneYenOnly && !item.has(AuctionData::OneYen))
            || (anonymousOnly && !item.has(AuctionData::Anonymous))
            || (postageFreeOnly && !item.has(AuctionData::PostageFree)) || (runningOnly && clock.ended(item))
            || (newFlag == 1 && item.has(AuctionData::New)) || (newFlag == 2 && !item.has(AuctionData::New))
            || (bidStatus == 1 && item.bidCount == 0) || (bidStatus == 2 && item.bidCount != 0)
            || (minItemPrice >= 0 && item.price < minItemPrice) || (maxItemPrice >= 0 && item.price > maxItemPrice)
            || ((minBlowPrice >= 0 || maxBlowPrice >= 0) && !hasBlow)
            || (minBlowPrice >= 0 && item.blowPrice < minBlowPrice)
            || (maxBlowPrice >= 0 && item.blowPrice > maxBlowPrice)
            || (!itemTypes.isEmpty() && !itemTypes.contains(catalogue.sellerOf(index).kind))) {
            continue;
        }
        // Item texts are generated only when keywords or NG keywords are given, since each is
        // built on every call.
        if (!keywords.isEmpty() || !ngKeywords.isEmpty()) {
            QString text = catalogue.itemName(index);
            if (wideField) {
                text += u'\n' + catalogue.catchcopy(index) + u'\n' + catalogue.caption(index);
            }
            if (!matchesKeywords(text, keywords, ngKeywords, anyKeyword)) {
                continue;
            }
        }
        found.append(index);
    }

    // All matches before paging; the current genre entry reports this count.
    const qint64 count = found.size();
    XmlWriter xml;
    const auto writeRecord = [&](qint64 index) { writeAuctionItem(xml, request, index, clock); };
    // When writeSearchPage returns false, the answer is NotFound.
    if (!writeSearchPage(xml, found, page, hits, carrier, MaxPage, order, writeRecord)) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    if (genreInformation) {
        // Counts matches per child of the searched genre, over every match and not only this page.
        // With no genre given, the counts are over the root's children.
        QHash<int, qint64> perChild;
        for (const qint64 index : std::as_const(found)) {
            const int child = catalogue.childHolding(catalogue.item(index), genre);
            if (child >= 0) {
                ++perChild[child];
            }
        }
        xml.start(u"genreInformation");
        // Ancestors are written with count 0. When no genre was given, the root gets no current
        // entry.
        for (const int parent : tree.ancestors(genre)) {
            writeGenreEntry(xml, u"parent", tree.node(parent), 0);
        }
        if (genre != 0) {
            writeGenreEntry(xml, u"current", tree.node(genre), count);
        }
        for (const int child : tree.node(genre).children) {
            writeGenreEntry(xml, u"child", tree.node(child), perChild.value(child));
        }
        xml.end();
    }
    return RestAnswer::success(xml.finish());
}

// ---- Pages and pictures ----

// "/auction/item/<seller>/<number>/"
Response auctionPage(const Request &request)
{
    // /auction/item/u-sakura-42/20000042/ splits into four parts.
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    const AuctionCatalogue &catalogue = AuctionCatalogue::instance();
    // The seller code must be the item's own, otherwise the page isn't found.
    const qint64 index = parts.size() == 4 && parts[1] == u"item" ? catalogue.findItem(parts[2], parts[3]) : -1;
    if (index < 0) {
        return notFoundPage();
    }
    const AuctionData &item = catalogue.item(index);
    const Clock clock = Clock::now();
    const QString name = catalogue.itemName(index);
    QString page = pageHead(u"楽天オークション: "_s + name);
    page += u"<h1 class=\"item-name\">" + escapeXml(name) + u"</h1>\n";
    // One img for each stored picture, numbered from 1.
    for (int picture = 1; picture <= item.imageCount; ++picture) {
        page += u"<img src=\"" + escapeXml(auctionPictureUrl(request, index, picture, 128), true)
            + u"\" width=\"128\" height=\"128\" alt=\"\">\n";
    }
    page += u"<p class=\"price\">現在価格 " + QString::number(item.price) + u"円 (入札 "
        + QString::number(item.bidCount) + u"件)</p>\n";
    page += u"<p class=\"status\">" + (clock.ended(item) ? u"終了しました"_s : u"出品中"_s) + u" 終了日時 "
        + clock.text(item.endMinutes) + u"</p>\n";
    page += u"<p class=\"seller\">出品者: " + escapeXml(catalogue.sellerOf(index).name) + u"</p>\n";
    page += u"<div class=\"caption\">" + catalogue.caption(index) + u"</div>\n</body></html>\n";
    return Response::html(page);
}

// "/img/auction/<number>_<n>.png?_ex=<w>x<h>"
Response auctionPicture(const Request &request)
{
    const std::optional<PictureFile> picturePath = pictureFile(request);
    if (!picturePath) {
        return notFoundPage();
    }
    const QString &file = picturePath->name;
    // The name is "<item number>_<picture>", so 20000042_2 is picture 2 of index 42.
    const qsizetype underscore = file.indexOf(u'_');
    bool ok = false;
    const qint64 index = file.left(underscore).toLongLong(&ok) - FirstItemNumber;
    const AuctionCatalogue &catalogue = AuctionCatalogue::instance();
    // left(-1) returns the whole name, so a missing '_' must be rejected here as well.
    if (!ok || underscore < 0 || index < 0 || index >= catalogue.itemCount()) {
        return notFoundPage();
    }
    const int picture = file.mid(underscore + 1).toInt(&ok);
    // Only pictures 1 to imageCount exist.
    if (!ok || picture < 1 || picture > catalogue.item(index).imageCount) {
        return notFoundPage();
    }
    const int size = requestedPictureSize(request, 128);
    // index * 4 + picture differs for each item and picture, since picture is at most 3. Index 2
    // with picture 3 gives 11, and index 3 with picture 1 gives 13.
    return pngResponse(
        generatedPicture(mixSeed(CatalogueSeed, AuctionSeed + 4, std::uint64_t(index * 4 + picture)), size));
}

} // namespace

// Registers the search operation and the two handlers, on the path prefixes that auctionPage and
// auctionPicture parse.
void registerAuctionServices(Server &server)
{
    server.addRestOperation(u"AuctionItemSearch"_s, { u"2012-02-02"_s }, auctionItemSearch);
    server.addPage(u"/auction/"_s, auctionPage);
    server.addPage(u"/img/auction/"_s, auctionPicture);
}

} // namespace Tomo::Simulator
