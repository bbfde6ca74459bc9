/*
 * Builds marketplace item search and item ranking requests and reads item answers into ItemRecord
 * lists. readItems hands each answer to readItemsFromDocument, which keeps one ItemsReading for
 * the whole answer. That holds a date cache, a text pool and the child order, and it lets
 * readFields reuse work across the answer's items. readFields first collects each known child
 * element into a slot of the Field enum, then converts the slots one by one. runIchibaSearch
 * fetches pages through the client's runPages and appends every page to the store; runItemRanking
 * fetches a single page. toAnswerDateTime reads the answer's date texts, by hand for the common
 * forms and through Qt's ISO reader otherwise.
 */
#include "ichiba.h"

#include "ichiba_p.h"
#include "requesttables.h"
#include "shell/logging.h"
#include "util/text.h"
#include "webservice/encoding.h"

#include <QTimeZone>

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

using Detail::addDecodedElementText;
using Detail::addElementText;
using Util::trimSpaces;

constexpr QStringView ReaderName = u"ItemSearch";

// The room taken at once for the texts of an item: a description of a few kilobytes and the rest.
constexpr qsizetype ItemTextBytes = 4096;

// The fields of an Ichiba or ranking item, in the order the record keeps them.
enum Field : size_t {
    ItemName,
    Catchcopy,
    ItemCode,
    ItemPrice,
    ItemCaption,
    ItemUrl,
    AffiliateUrl,
    ImageFlag,
    SmallImageUrls,
    MediumImageUrls,
    SmallImageUrl,
    MediumImageUrl,
    Availability,
    TaxFlag,
    PostageFlag,
    CreditCardFlag,
    ShopOfTheYearFlag,
    ShipOverseasFlag,
    ShipOverseasArea,
    AsurakuFlag,
    AsurakuArea,
    AffiliateRate,
    StartTime,
    EndTime,
    ReviewCount,
    ReviewAverage,
    PointRate,
    PointRateStartTime,
    PointRateEndTime,
    ShopName,
    ShopCode,
    ShopUrl,
    GenreId,
    // Must stay last: it sizes FieldNames and the node array of each item.
    FieldCount,
};

// Each name is the element read into the slot of the Field value at the same position. A field
// added to the enum needs its name at the same place here.
constexpr std::array<const char *, FieldCount> FieldNames = {
    "itemName",
    "catchcopy",
    "itemCode",
    "itemPrice",
    "itemCaption",
    "itemUrl",
    "affiliateUrl",
    "imageFlag",
    "smallImageUrls",
    "mediumImageUrls",
    "smallImageUrl",
    "mediumImageUrl",
    "availability",
    "taxFlag",
    "postageFlag",
    "creditCardFlag",
    "shopOfTheYearFlag",
    "shipOverseasFlag",
    "shipOverseasArea",
    "asurakuFlag",
    "asurakuArea",
    "affiliateRate",
    "startTime",
    "endTime",
    "reviewCount",
    "reviewAverage",
    "pointRate",
    "pointRateStartTime",
    "pointRateEndTime",
    "shopName",
    "shopCode",
    "shopUrl",
    "genreId",
};

const Detail::ChildIndex<FieldCount> &fieldIndex()
{
    // Built once, on the first call, from FieldNames.
    static const Detail::ChildIndex<FieldCount> index(FieldNames);
    return index;
}

// The dates of one answer repeat (a point campaign's period is the same for many items, a time sale's
// for an item and its variations): each text is turned into a date once per answer. The texts are views
// into the answer's document, which outlives the cache.
class DateCache
{
public:
    // A missing node or an empty text leaves the field as it was. A failed conversion also keeps
    // the old value, through value_or.
    void read(const pugi::xml_node &node, QDateTime &field)
    {
        if (!node) {
            return;
        }
        // A node with children is converted from its full text every time, without the cache.
        if (node.first_child()) {
            field = toAnswerDateTime(nodeText(node)).value_or(field);
            return;
        }
        const std::string_view raw = Detail::ownText(node);
        if (raw.empty()) {
            return;
        }
        auto found = m_dates.find(raw);
        if (found == m_dates.end()) {
            // When 512 distinct texts are held, the whole cache is emptied rather than one entry.
            // This keeps it bounded on large answers.
            if (m_dates.size() >= MaxEntries) {
                m_dates.clear();
            }
            // Failed conversions are cached as nullopt too, so a bad text is converted only once
            // per answer.
            found = m_dates.emplace(raw, toAnswerDateTime(QString::fromUtf8(raw.data(), qsizetype(raw.size())))).first;
        }
        field = found->second.value_or(field);
    }

private:
    static constexpr size_t MaxEntries = 512;
    // The keys are views into the answer document, not copies.
    std::unordered_map<std::string_view, std::optional<QDateTime>> m_dates;
};

// The first three "imageUrl" children of an image list, into the small or medium URLs of the entries.
void readImageList(const pugi::xml_node &list, std::array<ItemImage, 3> &images, Util::Utf8Text ItemImage::*size,
    Util::Utf8TextPool &texts)
{
    // With five imageUrl children only images[0] to images[2] are filled. With one, only images[0]
    // changes and the others keep what they had.
    size_t entry = 0;
    for (pugi::xml_node url = list.child("imageUrl"); url && entry < images.size();
         url = url.next_sibling("imageUrl")) {
        addElementText(texts, images[entry++].*size, url);
    }
}

// What the reading of an answer keeps from one item to the next.
struct ItemsReading
{
    // Shared by all items of one answer, so each date text is converted once per answer.
    DateCache dates;
    Util::Utf8TextPool texts { ItemTextBytes };
    Detail::ChildIndex<FieldCount>::Order order;
};

// Reads the fields of one item; false when a field that must convert did not. The texts are added to the
// pool.
bool readFields(const pugi::xml_node &item, ItemRecord &record, Detail::FieldReader &reader, ItemsReading &reading)
{
    DateCache &dates = reading.dates;
    Util::Utf8TextPool &texts = reading.texts;
    // Slots of children that are not present stay null, and every step below checks its slot.
    std::array<pugi::xml_node, FieldCount> nodes;
    fieldIndex().collect(item, nodes, reading.order);

    if (nodes[ItemName]) {
        addDecodedElementText(texts, record.name, nodes[ItemName]);
    }
    if (nodes[Catchcopy]) {
        addDecodedElementText(texts, record.catchCopy, nodes[Catchcopy]);
    }
    if (nodes[ItemCode]) {
        addElementText(texts, record.itemCode, nodes[ItemCode]);
    }
    // Two readers are tried in turn. The fast whole-number reader comes first; the trimmed text
    // through Currency::fromString comes second. A price that neither reads fails the whole item.
    if (const std::optional<qint64> yen = Detail::plainWholeNumber(nodes[ItemPrice], 12)) {
        record.price = Util::Currency::fromYen(*yen);
    } else if (nodes[ItemPrice]) {
        const QString text = nodeText(nodes[ItemPrice]);
        const std::optional<Util::Currency> price = Util::Currency::fromString(QStringView(text).trimmed());
        if (!price) {
            reader.fail(nodes[ItemPrice], text);
            return false;
        }
        record.price = *price;
    }
    if (nodes[ItemCaption]) {
        addDecodedElementText(texts, record.caption, nodes[ItemCaption]);
    }
    if (nodes[ItemUrl]) {
        addElementText(texts, record.itemUrl, nodes[ItemUrl]);
    }
    if (nodes[AffiliateUrl]) {
        addElementText(texts, record.affiliateUrl, nodes[AffiliateUrl]);
    }
    if (nodes[ImageFlag]) {
        record.hasImage = reader.notZero(nodes[ImageFlag]);
    }
    // The image URLs are read only when the image flag was nonzero. The single-URL fields come
    // after the lists, so they overwrite the first entry's small and medium URLs.
    if (record.hasImage) {
        if (nodes[SmallImageUrls]) {
            readImageList(nodes[SmallImageUrls], record.images, &ItemImage::small, texts);
        }
        if (nodes[MediumImageUrls]) {
            readImageList(nodes[MediumImageUrls], record.images, &ItemImage::medium, texts);
        }
        if (nodes[SmallImageUrl]) {
            addElementText(texts, record.images[0].small, nodes[SmallImageUrl]);
        }
        if (nodes[MediumImageUrl]) {
            addElementText(texts, record.images[0].medium, nodes[MediumImageUrl]);
        }
    }
    if (nodes[Availability]) {
        // Availability and postage are stored as 255 or 0, not as a bool.
        record.availability = reader.notZero(nodes[Availability]) ? 255 : 0;
    }
    if (nodes[TaxFlag]) {
        record.taxExtra = reader.notZero(nodes[TaxFlag]);
    }
    if (nodes[PostageFlag]) {
        record.postage = reader.notZero(nodes[PostageFlag]) ? 255 : 0;
    }
    if (nodes[CreditCardFlag]) {
        record.creditCard = reader.notZero(nodes[CreditCardFlag]);
    }
    if (nodes[ShopOfTheYearFlag]) {
        record.shopOfTheYear = reader.notZero(nodes[ShopOfTheYearFlag]);
    }
    if (nodes[ShipOverseasFlag]) {
        record.shipsOverseas = reader.notZero(nodes[ShipOverseasFlag]);
    }
    if (nodes[ShipOverseasArea]) {
        addDecodedElementText(texts, record.overseasArea, nodes[ShipOverseasArea]);
    }
    if (nodes[AsurakuFlag]) {
        record.nextDayDelivery = reader.notZero(nodes[AsurakuFlag]);
    }
    if (nodes[AsurakuArea]) {
        addDecodedElementText(texts, record.nextDayArea, nodes[AsurakuArea]);
    }
    if (nodes[AffiliateRate]) {
        // A rate that cannot be read becomes 0.
        record.affiliateRate = float(reader.number(nodes[AffiliateRate]).value_or(0));
    }
    // Called without a check: DateCache::read ignores null nodes.
    dates.read(nodes[StartTime], record.startTime);
    dates.read(nodes[EndTime], record.endTime);
    if (nodes[ReviewCount]) {
        record.reviewCount = qint32(
            reader.integer(nodes[ReviewCount], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                .value_or(0));
    }
    if (nodes[ReviewAverage]) {
        record.reviewAverage = float(reader.number(nodes[ReviewAverage]).value_or(0));
    }
    if (nodes[PointRate]) {
        // The fast reader is tried first, then toInteger. A rate that reads in neither or falls
        // outside qint16 leaves pointRate unchanged and does not fail the item.
        std::optional<qint64> rate = Detail::plainWholeNumber(nodes[PointRate], 6);
        if (!rate) {
            rate = toInteger(nodeText(nodes[PointRate]));
        }
        if (rate && *rate >= std::numeric_limits<qint16>::min() && *rate <= std::numeric_limits<qint16>::max()) {
            record.pointRate = qint16(*rate);
        }
    }
    dates.read(nodes[PointRateStartTime], record.pointRateStart);
    dates.read(nodes[PointRateEndTime], record.pointRateEnd);
    if (nodes[ShopName]) {
        addDecodedElementText(texts, record.shopName, nodes[ShopName]);
    }
    if (nodes[ShopCode]) {
        addElementText(texts, record.shopCode, nodes[ShopCode]);
    }
    if (nodes[ShopUrl]) {
        addElementText(texts, record.shopUrl, nodes[ShopUrl]);
    }
    if (nodes[GenreId]) {
        // The stored id is the number as QString::number writes it, not the answer's own text. An
        // unreadable id leaves genreId unchanged.
        std::optional<qint64> genre = Detail::plainWholeNumber(nodes[GenreId], 18);
        if (!genre) {
            genre = toInteger(nodeText(nodes[GenreId]));
        }
        if (genre) {
            record.genreId = QString::number(*genre);
        }
    }
    // The item fails if any conversion along the way recorded a failure with the reader, not only
    // the price.
    return !reader.failed();
}

} // namespace

QString buildIchibaSearchUrl(const Client &client, const IchibaSearchQuery &query)
{
    QString url;
    // Only the keyword turns the '+' signs from urlEncode into "%20"; NGKeyword keeps them.
    if (!query.keyword.isEmpty()) {
        url += u"&keyword=" + urlEncode(query.keyword).replace(u'+', u"%20"_s);
    }
    if (!query.ngKeyword.isEmpty()) {
        url += u"&NGKeyword=" + urlEncode(query.ngKeyword);
    }
    if (!query.shopCode.isEmpty()) {
        url += u"&shopCode=" + encodeCode(query.shopCode);
    }
    if (query.genreId != 0) {
        url += u"&genreId=" + QString::number(query.genreId);
    }
    if (!query.catalogCode.isEmpty()) {
        url += u"&catalogCode=" + encodeCode(query.catalogCode);
    }
    // Values equal to the service's defaults are left out: 30 hits and page 1.
    if (query.hits != 30) {
        url += u"&hits=" + QString::number(query.hits);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    // The sort is always sent, whatever the index.
    url += u"&sort=" + urlEncode(sortKey(query.sortIndex));
    // A bound of -1 yen stands for no limit; that side is left out of the query.
    const Util::Currency noBound = Util::Currency::fromYen(-1);
    if (query.minPrice != noBound) {
        url += u"&minPrice=" + query.minPrice.toString();
    }
    if (query.maxPrice != noBound) {
        url += u"&maxPrice=" + query.maxPrice.toString();
    }
    if (!query.asurakuArea.isEmpty()) {
        // Giving an area also sends the matching flag, so an area never travels without it.
        url += u"&asurakuFlag=1&asurakuArea=" + encodeCode(query.asurakuArea);
    }
    if (!query.shipOverseasArea.isEmpty()) {
        url += u"&shipOverseasFlag=1&shipOverseasArea=" + encodeCode(query.shipOverseasArea);
    }
    const struct
    {
        quint32 bit;
        QStringView parameter;
    } flagParameters[] = {
        { SearchFlag::Availability0, u"&availability=0" },
        { SearchFlag::Field0, u"&field=0" },
        { SearchFlag::CarrierMobile, u"&carrier=1" },
        { SearchFlag::ImageOnly, u"&imageFlag=1" },
        { SearchFlag::OrSearch, u"&orFlag=1" },
        { SearchFlag::PurchaseRegular, u"&purchaseType=1" },
        { SearchFlag::PurchaseDistribution, u"&purchaseType=2" },
    };
    // Each set bit appends its own parameter. With both purchase bits set, two purchaseType
    // parameters are sent.
    for (const auto &flag : flagParameters) {
        if (query.flags & flag.bit) {
            url += flag.parameter;
        }
    }
    const QString delimiter = u","_s;
    // The option text holds key/value pairs separated by ",". The flags are sent only for a value
    // of exactly "1". The point rate is sent, trimmed and encoded, whenever it is not empty.
    if (Util::getKeyValue(query.optionText, u"pointRateFlag"_s, delimiter) == u"1") {
        url += u"&pointRateFlag=1";
    }
    if (const QString pointRate = trimSpaces(Util::getKeyValue(query.optionText, u"pointRate"_s, delimiter));
        !pointRate.isEmpty()) {
        url += u"&pointRate=" + encodeCode(pointRate);
    }
    if (Util::getKeyValue(query.optionText, u"postageFlag"_s, delimiter) == u"1") {
        url += u"&postageFlag=1";
    }
    if (Util::getKeyValue(query.optionText, u"creditCardFlag"_s, delimiter) == u"1") {
        url += u"&creditCardFlag=1";
    }
    return client.applicationOperationUrl(Operation::IchibaItemSearch, url);
}

QString buildItemRankingUrl(Client &client, const ItemRankingQuery &query)
{
    QString url;
    if (query.genreId != 0) {
        url += u"&genreId=" + QString::number(query.genreId);
    }
    // An age or sex of -1 is not sent. With both carrier bits set, both carrier parameters are
    // sent.
    if (query.age != -1) {
        url += u"&age=" + QString::number(query.age);
    }
    if (query.sex != -1) {
        url += u"&sex=" + QString::number(query.sex);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    if (query.flags & SearchFlag::CarrierPc) {
        url += u"&carrier=0";
    }
    if (query.flags & SearchFlag::CarrierMobile) {
        url += u"&carrier=1";
    }
    return client.operationUrl(Operation::ItemRanking, url);
}

std::optional<QDateTime> toAnswerDateTime(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // "yyyy-MM-dd", optionally followed by " HH:mm" and ":ss"; "/" may stand for "-". Read by hand: the
    // answers carry several dates per item.
    const auto digits = [&](qsizetype at, qsizetype count) -> int {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') {
                return -1;
            }
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const qsizetype size = text.size();
    // The fast path takes only 10, 16 or 19 characters, with the same separator at positions 4 and
    // 7. A text like "yyyy-MM/dd" is refused there.
    if ((size == 10 || size == 16 || size == 19) && (text[4] == u'-' || text[4] == u'/') && text[7] == text[4]) {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        QTime time(0, 0);
        if (size >= 16) {
            // The time part needs a space at 10 and a colon at 13. Otherwise the time is invalid
            // and no date comes of the fast path.
            time = text[10] == u' ' && text[13] == u':' ? QTime(digits(11, 2), digits(14, 2)) : QTime();
            if (size == 19) {
                // The seconds are added only when the hour and minute were valid, so a bad minute
                // still rejects the whole text.
                time = text[16] == u':' && time.isValid() ? QTime(time.hour(), time.minute(), digits(17, 2)) : QTime();
            }
        }
        if (date.isValid() && time.isValid()) {
            return Detail::localDateTime(date, time);
        }
    }
    // A 'T' after the date sends the text to Qt's ISO reader. Any other text that the fast path
    // refused gives nullopt.
    if (size > 10 && text[10] == u'T') {
        const QDateTime iso = QDateTime::fromString(text.toString(), Qt::ISODate);
        if (iso.isValid()) {
            return iso;
        }
    }
    return std::nullopt;
}

QList<ItemRecord> readItemsFromDocument(const pugi::xml_node &document, QString *error)
{
    // One reading per answer. Its pool also goes to readItemElements, which holds the texts that
    // the records refer to.
    ItemsReading reading;
    return Detail::readItemElements<ItemRecord>(document, error, reading.texts,
        [&reading](const pugi::xml_node &item, ItemRecord &record, Detail::FieldReader &reader) {
            return readFields(item, record, reader, reading);
        });
}

QList<ItemRecord> readItems(Client &client, const QString &url)
{
    return readRecords<QList<ItemRecord>>(client, ReaderName, url, true, readItemsFromDocument);
}

ResultRange runIchibaSearch(
    Client &client, IchibaSearchQuery query, int pageFrom, int pageTo, QList<ItemRecord> &store, ProgressSink *progress)
{
    // Cleared first, so a run that gets no items leaves no results from an earlier run.
    store.clear();
    const auto readPage = [&](int page) {
        // Changes only this call's copy of the query, which was taken by value, before each page's
        // URL is built.
        query.page = qint16(page);
        const QList<ItemRecord> items = readItems(client, buildIchibaSearchUrl(client, query));
        if (items.isEmpty()) {
            // The status is known only now, after the request.
            Shell::debugLog(u"x No Item"_s);
            Shell::debugLog(u"x "_s + client.apiStatus());
            // An empty page counts as zero items; the items read so far stay in the store.
            return 0;
        }
        store.append(items);
        return int(items.size());
    };
    return client.runPages(pageFrom, pageTo, readPage, {}, progress);
}

ResultRange runItemRanking(Client &client, qint32 genreId, qint16 age, qint32 sex, QList<ItemRecord> &store)
{
    // The same range is returned whether or not items came back; only the store tells the two
    // apart.
    const ResultRange range { 0, 1, 1 };
    store.clear();
    ItemRankingQuery query;
    query.genreId = genreId;
    query.age = age;
    query.sex = sex;
    query.page = 1;
    // Always the PC carrier, so every ranking request sends carrier=0.
    query.flags = SearchFlag::CarrierPc;
    const QList<ItemRecord> items = readItems(client, buildItemRankingUrl(client, query));
    if (items.isEmpty()) {
        Shell::debugLog(u"x No Item Ranking Code"_s);
        return range;
    }
    store = items;
    Shell::debugLog(u"o Success 1 - 1/0"_s);
    return range;
}

} // namespace Tomo::WebService
