/*
 * Builds the auction search request from an AuctionQuery, reads the answer's Item elements into
 * AuctionItem records, and pages through a search. Reading is driven by the field table from
 * auctionFields(): readField picks a typed reader of ItemFields for each entry by the member's
 * type and the entry's rule. ItemFields keeps the first conversion failure of a record, and that
 * failure discards the whole page with an error. runAuctionSearch reuses one copy of the query,
 * changes only its page, and lets Client::runPages decide when to stop.
 */
#include "auction.h"

#include "util/text.h"
#include "webservice/auctionfields.h"
#include "webservice/encoding.h"

#include <cmath>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

constexpr char16_t ReaderName[] = u"AuctionItemCodeSearch";

// The date-time forms the answers use ("2012-06-01 10:00"), with a few close relatives.
std::optional<QDateTime> toDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    static const char16_t *const formats[] = {
        u"yyyy-MM-dd HH:mm",
        u"yyyy-MM-dd HH:mm:ss",
        u"yyyy/MM/dd HH:mm",
        u"yyyy/MM/dd HH:mm:ss",
    };
    for (const char16_t *format : formats) {
        const QDateTime value = QDateTime::fromString(trimmed, QString::fromUtf16(format));
        if (value.isValid()) {
            return value;
        }
    }
    for (const char16_t *format : { u"yyyy-MM-dd", u"yyyy/MM/dd" }) {
        const QDate date = QDate::fromString(trimmed, QString::fromUtf16(format));
        if (date.isValid()) {
            return date.startOfDay();
        }
    }
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODate);
    if (iso.isValid()) {
        return iso;
    }
    return std::nullopt;
}

// Reads the fields of one record. The first field that must convert and does not is remembered,
// and every later read does nothing.
class ItemFields
{
public:
    // pugi::xml_node is a handle into the parsed document, so that document must outlive this
    // reader.
    explicit ItemFields(const pugi::xml_node &item)
        : m_item(item)
    { }

    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // A missing element leaves out unchanged. With decoded set, HTML entities are decoded.
    void text(const char *name, QString &out, bool decoded = false)
    {
        if (const auto value = present(name)) {
            out = decoded ? decodeHtmlEntities(*value) : *value;
        }
    }

    // Text that is not an amount records a failure, unlike currencyWhenNumeric.
    void currency(const char *name, Util::Currency &out)
    {
        if (const auto value = present(name)) {
            if (const auto amount = Util::Currency::fromString(value->trimmed())) {
                out = *amount;
            } else {
                fail(name, *value);
            }
        }
    }

    // Only when the text is a number; anything else leaves the field alone.
    void currencyWhenNumeric(const char *name, Util::Currency &out)
    {
        if (const auto value = present(name)) {
            if (const auto amount = Util::Currency::fromString(value->trimmed())) {
                out = *amount;
            }
        }
    }

    // Integer text is taken as it is. Otherwise a decimal is rounded, so "12.6" gives 13. A value
    // outside T's range fails, so "40000" fails for a qint16 field.
    template <typename T> void integer(const char *name, T &out)
    {
        if (const auto value = present(name)) {
            std::optional<qint64> number = toInteger(*value);
            if (!number) {
                // A decimal text counts as its nearest whole number.
                if (const std::optional<double> real = toNumber(*value);
                    real && std::isfinite(*real) && std::abs(*real) < 9.0e18) {
                    number = std::llround(*real);
                }
            }
            if (number && *number >= std::numeric_limits<T>::min() && *number <= std::numeric_limits<T>::max()) {
                out = T(*number);
            } else {
                fail(name, *value);
            }
        }
    }

    // NaN and infinities fail as well as non-numbers.
    void real(const char *name, float &out)
    {
        if (const auto value = present(name)) {
            if (const std::optional<double> number = toNumber(*value); number && std::isfinite(*number)) {
                out = float(*number);
            } else {
                fail(name, *value);
            }
        }
    }

    // True when the element's number is not 0.
    void flag(const char *name, bool &out)
    {
        // A non-number or NaN fails. "0.0" gives false and "2" gives true.
        if (const auto value = present(name)) {
            if (const std::optional<double> number = toNumber(*value); number && !std::isnan(*number)) {
                out = *number != 0;
            } else {
                fail(name, *value);
            }
        }
    }

    // A text that is not a date is ignored and records no failure.
    void dateWhenValid(const char *name, QDateTime &out)
    {
        if (const auto value = present(name)) {
            if (const auto date = toDateTime(*value)) {
                out = *date;
            }
        }
    }

private:
    // Once a failure is recorded, this returns nothing, so every later reader leaves its field
    // alone.
    std::optional<QString> present(const char *name) const
    {
        if (failed()) {
            return std::nullopt;
        }
        return childText(m_item, name);
    }

    // The failure reads as name = "value". This is reached only while nothing has failed yet, so
    // the first failure is the one kept.
    void fail(const char *name, const QString &value)
    {
        m_failure = QString::fromLatin1(name) + u" = \""_s + value + u'"';
    }

    pugi::xml_node m_item;
    QString m_failure;
};

} // namespace

// Each parameter starts with "&" and the whole string goes to operationUrl. Values equal to the
// query defaults are left out: an empty keyword, genre 0, 30 hits and page 1. The sort key is
// always sent, even when it is empty.
QString buildAuctionSearchUrl(Client &client, const AuctionQuery &query)
{
    QString url;
    if (!query.keyword.isEmpty()) {
        url += u"&keyword=" + urlEncode(query.keyword);
    }
    if (!query.ngKeyword.isEmpty()) {
        url += u"&NGKeyword=" + urlEncode(query.ngKeyword);
    }
    if (query.auctionGenreId != 0) {
        url += u"&auctionGenreId=" + QString::number(query.auctionGenreId);
    }
    if (query.hits != 30) {
        url += u"&hits=" + QString::number(query.hits);
    }
    if (query.page != 1) {
        url += u"&page=" + QString::number(query.page);
    }
    url += u"&sort=" + urlEncode(query.sortKey);

    const struct
    {
        const char16_t *parameter;
        Util::Currency value;
    } prices[] = {
        { u"&minItemPrice=", query.minItemPrice },
        { u"&maxItemPrice=", query.maxItemPrice },
        { u"&minBlowPrice=", query.minBlowPrice },
        { u"&maxBlowPrice=", query.maxBlowPrice },
    };
    for (const auto &price : prices) {
        // A bound equal to NoBound (-1 yen) is not sent.
        if (price.value != AuctionQuery::NoBound) {
            url += QStringView(price.parameter) + price.value.toString();
        }
    }

    // The set item-type bits become one list, so ItemType0 and ItemType2 give "&itemType=0,2".
    QStringList itemTypes;
    const quint32 itemTypeBits[]
        = { SearchFlag::ItemType0, SearchFlag::ItemType1, SearchFlag::ItemType2, SearchFlag::ItemType3 };
    for (int type = 0; type < 4; ++type) {
        if (query.flags & itemTypeBits[type]) {
            itemTypes.append(QString::number(type));
        }
    }
    if (!itemTypes.isEmpty()) {
        url += u"&itemType=" + itemTypes.join(u',');
    }

    const struct
    {
        quint32 bit;
        const char16_t *parameter;
    } flagParameters[] = {
        { SearchFlag::BuyItNow, u"&blowFlag=1" },
        { SearchFlag::NewFlag1, u"&newFlag=1" },
        { SearchFlag::NewFlag2, u"&newFlag=2" },
        { SearchFlag::Field0, u"&field=0" },
        { SearchFlag::CarrierMobile, u"&carrier=1" },
        { SearchFlag::ImageOnly, u"&imageFlag=1" },
        { SearchFlag::OrSearch, u"&orFlag=1" },
        { SearchFlag::GenreInformation, u"&genreInformationFlag=1" },
    };
    // Each set bit adds its fixed parameter in table order, so setting both NewFlag bits sends
    // newFlag twice.
    for (const auto &each : flagParameters) {
        if (query.flags & each.bit) {
            url += QStringView(each.parameter);
        }
    }

    const struct
    {
        const char16_t *key;
        const char16_t *value;
        const char16_t *parameter;
    } options[] = {
        { u"y1startFlag", u"1", u"&y1startFlag=1" },
        { u"anonymityFlag", u"1", u"&anonymityFlag=1" },
        { u"postageFlag", u"1", u"&postageFlag=1" },
        { u"closedFlag", u"1", u"&closedFlag=1" },
        { u"bidStatus", u"1", u"&bidStatus=1" },
        { u"bidStatus", u"2", u"&bidStatus=2" },
    };
    // An option is sent when the value found for its key in optionText equals the table's value.
    // Because both bidStatus rows test the same key, at most one of them is added.
    for (const auto &option : options) {
        if (Util::getKeyValue(query.optionText, QString::fromUtf16(option.key), u","_s) == QStringView(option.value)) {
            url += QStringView(option.parameter);
        }
    }
    return client.operationUrl(Operation::AuctionItemSearch, url);
}

namespace {

// Fills one field as its entry of the field table says.
void readField(ItemFields &fields, const AuctionField &field, AuctionItem &item)
{
    // An entry with rule None is skipped, so members such as fetchOrder and workFlags keep their
    // values.
    const AuctionRead &read = field.read;
    if (read.rule == AuctionRule::None) {
        return;
    }
    // The member pointer in the variant selects the reader by the member's type.
    std::visit(
        [&](auto member) {
            auto &value = item.*member;
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>) {
                fields.text(read.element, value, read.rule == AuctionRule::Decoded);
            } else if constexpr (std::is_same_v<Value, Util::Currency>) {
                if (read.rule == AuctionRule::ValueWhenValid) {
                    fields.currencyWhenNumeric(read.element, value);
                } else {
                    fields.currency(read.element, value);
                }
            } else if constexpr (std::is_same_v<Value, bool>) {
                // bool is tested before the integral branch, because std::is_integral_v is also
                // true for bool.
                fields.flag(read.element, value);
            } else if constexpr (std::is_integral_v<Value>) {
                fields.integer(read.element, value);
            } else if constexpr (std::is_same_v<Value, float>) {
                fields.real(read.element, value);
            } else if constexpr (std::is_same_v<Value, QDateTime>) {
                fields.dateWhenValid(read.element, value);
            }
        },
        field.member);
}

// Records are read in document order. error must not be null whenever an item fails, because it is
// written through without a check.
QList<AuctionItem> readAuctionItemsFromDocument(const pugi::xml_node &document, QString *error)
{
    QList<AuctionItem> items;
    for (const pugi::xml_node &node : findElements(document, "Item")) {
        AuctionItem item;
        ItemFields fields(node);
        for (const AuctionField &field : auctionFields()) {
            readField(fields, field, item);
        }
        if (fields.failed()) {
            *error = u"Item "_s + QString::number(items.size()) + u": "_s + fields.failure();
            // One bad field discards the whole page, including items already read.
            return {};
        }
        items.append(item);
    }
    return items;
}

} // namespace

QList<AuctionItem> readAuctionItems(Client &client, const QString &url)
{
    return readRecords<QList<AuctionItem>>(client, ReaderName, url, true, readAuctionItemsFromDocument);
}

ResultRange runAuctionSearch(Client &client, const AuctionQuery &query, int pageFrom, int pageTo,
    QList<AuctionItem> &results, ProgressSink *progress)
{
    // results is cleared once, then every page appends to it. runPages gets the item count of each
    // page.
    results.clear();
    AuctionQuery pageQuery = query;
    const auto readPage = [&](int page) {
        // The page is narrowed to qint16 to fit the page field of the query.
        pageQuery.page = qint16(page);
        const QList<AuctionItem> items = readAuctionItems(client, buildAuctionSearchUrl(client, pageQuery));
        results.append(items);
        return int(items.size());
    };
    return client.runPages(pageFrom, pageTo, readPage, { u"x No Item"_s }, progress);
}

} // namespace Tomo::WebService
