/*
 * Builds request addresses for the eight Books searches and reads their XML answers into
 * ItemRecords. A constant table of kinds gives each kind its operation name, the parameters its
 * five query texts go into and the search flags it may send; buildBooksSearchUrl walks one row of
 * that table and hands the query string to Client::operationUrl. Reading goes through
 * Detail::readItemElements, which calls readBooksFields once per item with one BooksReading, so
 * the text pool and the ChildIndex order state last across the items of an answer. runBooksSearch
 * joins the two page by page through Client::runPages.
 */
#include "books.h"

#include "ichiba_p.h"
#include "requesttables.h"
#include "shell/logging.h"
#include "webservice/encoding.h"

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

// The Books service sorts by release date, not by update time: the panel's "発売日" entries select
// the update-time keys, which the service refuses, so they are sent as the release-date keys.
QString booksSortKey(int sortIndex)
{
    // Only the two update-time keys are rewritten. For example, an index whose key is
    // "-updateTimestamp" is sent as "-releaseDate", and every other key goes out as sortKey gives
    // it.
    const QString key = sortKey(sortIndex);
    if (key == u"+updateTimestamp") {
        return u"+releaseDate"_s;
    }
    if (key == u"-updateTimestamp") {
        return u"-releaseDate"_s;
    }
    return key;
}

using Util::trimSpaces;

// The name handed to readRecords for this reader.
constexpr QStringView ReaderName = u"Books";

// How a criterion's text goes into the request: free text encoded, codes trimmed.
enum class Criterion { None, Text, Code };

// One criterion slot of a kind. The parameter carries its own leading '&' and trailing '=', and a
// column of kind None takes no text.
struct CriterionColumn
{
    QStringView parameter;
    Criterion kind = Criterion::None;
};

// criteria[i] receives query text i+1. Flag lists shorter than seven leave zeros at the end, which
// buildBooksSearchUrl passes over.
struct KindRow
{
    QStringView operation;
    std::array<CriterionColumn, 5> criteria;
    // SearchFlag bits of the kind's flag parameters, in the order they are sent.
    std::array<quint32, 7> flags;
};

// Short names so that each row of Kinds fits on its lines.
constexpr quint32 Preview = SearchFlag::Preview;
constexpr quint32 Limited = SearchFlag::Limited;
constexpr quint32 OutOfStock = SearchFlag::OutOfStock;
constexpr quint32 Field0 = SearchFlag::Field0;
constexpr quint32 Mobile = SearchFlag::CarrierMobile;
constexpr quint32 Or = SearchFlag::OrSearch;
constexpr quint32 GenreInfo = SearchFlag::GenreInformation;

// T makes a column whose text is URL-encoded, C one whose text is trimmed and encoded as a code,
// and None an empty column that sends nothing.
constexpr CriterionColumn T(QStringView parameter)
{
    return { parameter, Criterion::Text };
}
constexpr CriterionColumn C(QStringView parameter)
{
    return { parameter, Criterion::Code };
}
constexpr CriterionColumn None {};

// query.kind indexes this array directly, so the row order must follow the numbers of BooksKind.
// For example, kind 1 (Book) sends text4 as "&size=" and text5 as "&isbn=", both trimmed and
// code-encoded.
constexpr KindRow Kinds[] = {
    { u"BooksTotalSearch", { T(u"&keyword="), T(u"&NGKeyword="), C(u"&isbnjan="), None, None },
        { Preview, Limited, OutOfStock, Field0, Mobile, Or, GenreInfo } },
    { u"BooksBookSearch", { T(u"&title="), T(u"&author="), T(u"&publisherName="), C(u"&size="), C(u"&isbn=") },
        { Preview, Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksCDSearch", { T(u"&title="), T(u"&artistName="), T(u"&label="), C(u"&jan="), None },
        { Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksDVDSearch", { T(u"&title="), T(u"&artistName="), T(u"&label="), C(u"&jan="), None },
        { Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksSoftwareSearch", { T(u"&title="), T(u"&os="), T(u"&makercode="), T(u"&label="), C(u"&jan=") },
        { Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksForeignBookSearch", { T(u"&title="), T(u"&author="), T(u"&publisher="), C(u"&isbn="), None },
        { Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksGameSearch", { T(u"&title="), T(u"&hardware="), T(u"&makercode="), T(u"&label="), C(u"&jan=") },
        { Limited, OutOfStock, Mobile, GenreInfo } },
    { u"BooksMagazineSearch", { T(u"&title="), T(u"&publisher="), C(u"&jan="), None, None },
        { Preview, Limited, OutOfStock, Mobile, GenreInfo } },
};

// Takes exactly one SearchFlag bit. A value holding several bits, or zero, falls to the default
// and gives an empty view, so nothing is appended.
QStringView flagParameter(quint32 bit)
{
    switch (bit) {
    case SearchFlag::Preview:
        return u"&chirayomiFlag=1";
    case SearchFlag::Limited:
        return u"&limitedFlag=1";
    case SearchFlag::OutOfStock:
        return u"&outOfStockFlag=1";
    case SearchFlag::Field0:
        return u"&field=0";
    case SearchFlag::CarrierMobile:
        return u"&carrier=1";
    case SearchFlag::OrSearch:
        return u"&orFlag=1";
    case SearchFlag::GenreInformation:
        return u"&genreInformationFlag=1";
    default:
        return {};
    }
}

// The fields of a Books item.
enum Field : size_t {
    // The values index both the collected nodes and FieldNames, so the two lists must keep the
    // same order.
    Title,
    ItemPrice,
    DiscountRate,
    ItemCaption,
    ItemUrl,
    AffiliateUrl,
    ImageFlag,
    SmallImageUrl,
    MediumImageUrl,
    LargeImageUrl,
    ChirayomiUrl,
    Availability,
    LimitedFlag,
    PostageFlag,
    ReviewCount,
    ReviewAverage,
    BooksGenreId,
    BooksGenreIdUpper,
    FirstAttribute,
    // FirstAttribute is 18, and the 23 attribute names after it in FieldNames bring FieldCount to
    // 41. A new attribute needs this count raised and its name appended at the end of FieldNames.
    FieldCount = FirstAttribute + 23,
};

// The room taken at once for the texts of a book: a description of a few kilobytes and the addresses.
constexpr qsizetype BookTextBytes = 2048;

// Element names in Field order. The attribute names also serve as the keys in record.attributes.
constexpr std::array<const char *, FieldCount> FieldNames = {
    "title",
    "itemPrice",
    "discountRate",
    "itemCaption",
    "itemUrl",
    "affiliateUrl",
    "imageFlag",
    "smallImageUrl",
    "mediumImageUrl",
    "largeImageUrl",
    "chirayomiUrl",
    "availability",
    "limitedFlag",
    "postageFlag",
    "reviewCount",
    "reviewAverage",
    "booksGenreId",
    "booksGenreID",
    // The attributes, in the order they are joined.
    "titleKana",
    "subTitle",
    "subTitleKana",
    "seriesName",
    "seriesNameKana",
    "contents",
    "contentsKana",
    "author",
    "authorKana",
    "publisherName",
    "size",
    "salesDate",
    "listPrice",
    "artistName",
    "artistNameKana",
    "label",
    "isbn",
    "jan",
    "makerCode",
    "playList",
    "cycle",
    "hardware",
    "os",
};

// A function-local static, so it is built on first use and then shared by every reading.
const Detail::ChildIndex<FieldCount> &fieldIndex()
{
    static const Detail::ChildIndex<FieldCount> index(FieldNames);
    return index;
}

quint8 byteField(const pugi::xml_node &node, Detail::FieldReader &reader)
{
    // When reader.integer gives no value, for example for text that is not a number or lies
    // outside 0..255, the field is set to 0.
    return quint8(reader.integer(node, 0, 255).value_or(0));
}

// What the reading of an answer keeps from one book to the next.
struct BooksReading
{
    Util::Utf8TextPool texts { BookTextBytes };
    Detail::ChildIndex<FieldCount>::Order order;
};

bool readBooksFields(const pugi::xml_node &item, ItemRecord &record, Detail::FieldReader &reader, BooksReading &reading)
{
    Util::Utf8TextPool &texts = reading.texts;
    std::array<pugi::xml_node, FieldCount> nodes;
    // Fills nodes with the item's children under each name. A name that is absent leaves a null
    // node, and the record field for it is left untouched.
    fieldIndex().collect(item, nodes, reading.order);

    if (nodes[Title]) {
        Detail::addDecodedElementText(texts, record.name, nodes[Title]);
    }
    if (nodes[ItemPrice]) {
        // The price is trimmed before it is parsed. A price that cannot be read leaves
        // record.price as it was and does not mark the reader as failed.
        if (const std::optional<Util::Currency> price
            = Util::Currency::fromString(QStringView(nodeText(nodes[ItemPrice])).trimmed())) {
            record.price = *price;
        }
    }
    if (nodes[DiscountRate]) {
        // The rate goes through toNumber and not through the reader, so a bad rate is skipped
        // without making the item fail.
        if (const std::optional<double> rate = toNumber(nodeText(nodes[DiscountRate]))) {
            record.discountRate = float(*rate);
        }
    }
    if (nodes[ItemCaption]) {
        Detail::addDecodedElementText(texts, record.caption, nodes[ItemCaption]);
    }
    if (nodes[ItemUrl]) {
        Detail::addElementText(texts, record.itemUrl, nodes[ItemUrl]);
    }
    if (nodes[AffiliateUrl]) {
        Detail::addElementText(texts, record.affiliateUrl, nodes[AffiliateUrl]);
    }
    if (nodes[ImageFlag]) {
        record.hasImage = reader.notZero(nodes[ImageFlag]);
    }
    if (nodes[SmallImageUrl]) {
        Detail::addElementText(texts, record.images[0].small, nodes[SmallImageUrl]);
    }
    if (nodes[MediumImageUrl]) {
        Detail::addElementText(texts, record.images[0].medium, nodes[MediumImageUrl]);
    }
    if (nodes[LargeImageUrl]) {
        Detail::addElementText(texts, record.images[0].large, nodes[LargeImageUrl]);
    }
    if (nodes[ChirayomiUrl]) {
        Detail::addElementText(texts, record.previewUrl, nodes[ChirayomiUrl]);
    }
    if (nodes[Availability]) {
        record.availability = byteField(nodes[Availability], reader);
    }
    if (nodes[LimitedFlag]) {
        record.limited = byteField(nodes[LimitedFlag], reader);
    }
    if (nodes[PostageFlag]) {
        record.postage = byteField(nodes[PostageFlag], reader);
    }
    if (nodes[ReviewCount]) {
        // The full qint32 range is accepted, and a missing value becomes 0.
        record.reviewCount = qint32(
            reader.integer(nodes[ReviewCount], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                .value_or(0));
    }
    if (nodes[ReviewAverage]) {
        record.reviewAverage = float(reader.number(nodes[ReviewAverage]).value_or(0));
    }
    // The item answers carry "booksGenreId"; the other spelling is taken when that one is missing.
    const pugi::xml_node genre = nodes[BooksGenreId] ? nodes[BooksGenreId] : nodes[BooksGenreIdUpper];
    if (genre) {
        // The genre is kept as the trimmed text only when that text parses as an integer. Leading
        // zeros therefore stay as they were sent.
        const QString text = trimSpaces(nodeText(genre));
        if (toInteger(text)) {
            record.genreId = text;
        }
    }
    QString attributes;
    // Present attributes are joined in FieldNames order as name=value pairs separated by commas.
    // For example, author "A" and jan "49" give "author=A,jan=49". An element with empty text
    // still adds "name=".
    for (size_t i = FirstAttribute; i < FieldCount; ++i) {
        if (nodes[i]) {
            if (!attributes.isEmpty()) {
                attributes += u',';
            }
            attributes += QLatin1StringView(FieldNames[i]) + u'=' + trimSpaces(nodeText(nodes[i]));
        }
    }
    record.attributes = attributes;
    // The item counts as read unless one of the reader's number reads failed.
    return !reader.failed();
}

} // namespace

QString booksOperation(int kind)
{
    // Any number outside 0..7 gives an empty result.
    if (kind < 0 || kind >= int(std::size(Kinds))) {
        return {};
    }
    return Kinds[kind].operation.toString();
}

QString buildBooksSearchUrl(Client &client, const BooksSearchQuery &query)
{
    if (query.kind < 0 || query.kind >= int(std::size(Kinds))) {
        return {};
    }
    const KindRow &row = Kinds[query.kind];
    QString url;
    // Pairs each text with the criterion column of the same position.
    const QString *texts[] = { &query.text1, &query.text2, &query.text3, &query.text4, &query.text5 };
    for (size_t i = 0; i < row.criteria.size(); ++i) {
        const CriterionColumn &column = row.criteria[i];
        const QString &text = *texts[i];
        // A slot the kind does not use, or an empty text, sends no parameter at all.
        if (column.kind == Criterion::None || text.isEmpty()) {
            continue;
        }
        url += column.parameter;
        url += column.kind == Criterion::Text ? urlEncode(text) : encodeCode(trimSpaces(text));
    }
    // The genre is always sent, so an empty ID adds a bare "&booksGenreId=".
    url += u"&booksGenreId=" + encodeCode(query.booksGenreId);
    // The defaults of 30 hits and page 1 are left out of the request.
    if (query.hits != 30) {
        url += u"&hits=" + QString::number(query.hits);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    if (query.availability >= 0) {
        url += u"&availability=" + QString::number(query.availability);
    }
    url += u"&sort=" + urlEncode(booksSortKey(query.sortIndex));
    // Flags go out in the row's order. A query bit that the kind does not list is dropped; for
    // example, OrSearch is sent only for the total search.
    for (const quint32 bit : row.flags) {
        if (bit != 0 && (query.flags & bit)) {
            url += flagParameter(bit);
        }
    }
    // Every row's operation name must be one that operationFromName knows, because its result is
    // dereferenced without a check.
    return client.operationUrl(*operationFromName(row.operation), url);
}

QList<ItemRecord> readBooksItemsFromDocument(const pugi::xml_node &document, QString *error)
{
    // The pool and order state live for one document only.
    BooksReading reading;
    return Detail::readItemElements<ItemRecord>(document, error, reading.texts,
        [&reading](const pugi::xml_node &item, ItemRecord &record, Detail::FieldReader &reader) {
            return readBooksFields(item, record, reader, reading);
        });
}

QList<ItemRecord> readBooksItems(Client &client, const QString &url)
{
    return readRecords<QList<ItemRecord>>(client, ReaderName, url, true, readBooksItemsFromDocument);
}

ResultRange runBooksSearch(
    Client &client, BooksSearchQuery query, int pageFrom, int pageTo, QList<ItemRecord> &store, ProgressSink *progress)
{
    store.clear();
    if (query.kind < 0 || query.kind >= int(std::size(Kinds))) {
        // No request exists for such a kind: an empty result without asking the service.
        Shell::debugLog(u"x No Item"_s);
        Shell::debugLog(u"o Success -1 - -1/0"_s);
        return {};
    }
    const auto readPage = [&](int page) {
        query.page = qint16(page);
        const QList<ItemRecord> items = readBooksItems(client, buildBooksSearchUrl(client, query));
        store.append(items);
        // runPages stops at the first page for which this returns 0.
        return int(items.size());
    };
    return client.runPages(pageFrom, pageTo, readPage, { u"x No Item"_s }, progress);
}

} // namespace Tomo::WebService
