// The marketplace operations: item search and genre search on the application form, the item
// ranking on the REST form.

#include "ichibacatalogue.h"
#include "itemwriter.h"
#include "random.h"
#include "server.h"
#include "services.h"
#include "xmlwriter.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// The cap on hits per page, and also the default when hits is absent.
constexpr int MaxHits = 30;
// The highest page a search may ask for, and the cap on the reported pageCount.
constexpr int MaxPage = 100;
// Ranking pages are a fixed 30 items, so 34 pages give at most 1020 ranks.
constexpr int RankingHits = 30;
constexpr int RankingPages = 34;

// A whole-number parameter within [low, high], its default when absent; the error text otherwise.
struct IntParameter
{
    int value = 0;
    QString error;
};

// An absent parameter gives the fallback with no error. One that is not a number, or lies outside
// [low, high], gives the fallback plus an error text. Example: hits=50 with high 30 yields 30 and
// "hits is not valid".
IntParameter intParameter(const Request &request, const QString &name, int fallback, int low, int high)
{
    if (!request.contains(name)) {
        return { fallback, {} };
    }
    const std::optional<qint64> number = request.number(name);
    if (!number) {
        return { fallback, name + u" must be a number" };
    }
    if (*number < low || *number > high) {
        return { fallback, name + u" is not valid" };
    }
    return { int(*number), {} };
}

// The filters of one item search, read from its parameters.
struct ItemQuery
{
    QStringList keywords;
    bool anyKeyword = false;
    QStringList ngKeywords;
    bool wideField = false; // field=0: captions and sales lines too
    // -1 means no shop filter; otherwise a shop index from findShop().
    int shop = -1;
    // The candidate items [itemFrom, itemTo). The genre and the item code narrow this range before
    // any item is matched.
    qint64 itemFrom = 0;
    qint64 itemTo = 0;
    std::optional<qint64> minPrice;
    std::optional<qint64> maxPrice;
    bool availableOnly = true;
    bool imageOnly = false;
    bool postageIncluded = false;
    bool creditCardOnly = false;
    int minPointRate = 0;
    // 0 when asurakuFlag=1 comes without an area; code 0 maps to the mask of every prefecture.
    std::optional<int> asurakuArea;
    std::optional<QString> overseasArea;
    // 0 accepts any item, 1 only regular-purchase items, 2 only distribution-purchase items.
    int purchaseType = 0;

    bool matches(const IchibaCatalogue &catalogue, qint64 index) const
    {
        const ItemData &item = catalogue.item(index);
        // The flag, price and area tests run before any text is built, so an item they reject
        // never has its name generated.
        if ((availableOnly && !item.has(ItemData::Available)) || (imageOnly && item.imageCount == 0)
            || (postageIncluded && item.has(ItemData::PostageExtra)) || (shop >= 0 && item.shop != shop)
            || (minPrice && item.price < *minPrice) || (maxPrice && item.price > *maxPrice)
            || (minPointRate > 0 && item.pointRate < minPointRate)
            || (creditCardOnly && !catalogue.shopOf(index).creditCard)
            || (purchaseType == 1 && !item.has(ItemData::RegularPurchase))
            || (purchaseType == 2 && !item.has(ItemData::DistributionPurchase))
            || (asurakuArea && !catalogue.asurakuReaches(item, *asurakuArea))
            || (overseasArea && !catalogue.shipsOverseasTo(item, *overseasArea))) {
            return false;
        }
        // With no keyword of either kind, the filters alone decide.
        if (keywords.isEmpty() && ngKeywords.isEmpty()) {
            return true;
        }
        QString text = catalogue.itemName(index);
        // field=0 also searches the catch copy and the caption, appended to the name with line
        // breaks between them.
        if (wideField) {
            text += u'\n' + catalogue.catchcopy(index) + u'\n' + catalogue.caption(index);
        }
        return matchesKeywords(text, keywords, ngKeywords, anyKeyword);
    }
};

using ItemOrder = std::function<bool(qint64, qint64)>;

// The order of a sort key; an empty function for a key the search does not know.
ItemOrder itemOrder(const QString &sort)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    const auto by = [&catalogue](auto field, bool ascending) -> ItemOrder {
        // Ties fall back to the item index, so the order is total and the same items land on the
        // same page every time.
        return [&catalogue, field, ascending](qint64 a, qint64 b) {
            const auto va = field(catalogue.item(a));
            const auto vb = field(catalogue.item(b));
            if (va != vb) {
                return ascending ? va < vb : va > vb;
            }
            return a < b;
        };
    };
    // The first character gives the direction and the rest names the key. "-itemPrice" gives the
    // highest price first, while an unsigned "itemPrice" is rejected below.
    const bool ascending = sort.startsWith(u'+');
    const QString key = sort.mid(1);
    // The default order is by sales, highest first.
    if (sort == u"standard") {
        return by([](const ItemData &item) { return item.sales; }, false);
    }
    if (!sort.startsWith(u'+') && !sort.startsWith(u'-')) {
        return {};
    }
    if (key == u"itemPrice") {
        return by([](const ItemData &item) { return item.price; }, ascending);
    }
    if (key == u"reviewCount") {
        return by([](const ItemData &item) { return item.reviewCount; }, ascending);
    }
    if (key == u"reviewAverage") {
        return by([](const ItemData &item) { return item.reviewAverage; }, ascending);
    }
    if (key == u"affiliateRate") {
        return by([](const ItemData &item) { return item.affiliateRate; }, ascending);
    }
    if (key == u"updateTimestamp") {
        return by([](const ItemData &item) { return item.updateMinutes; }, ascending);
    }
    return {};
}

ApplicationAnswer itemSearch(const Request &request)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    QStringList errors;
    // Every bad parameter is recorded but reading goes on, and only the first error is answered.
    const auto readInt = [&](const QString &name, int fallback, int low, int high) {
        IntParameter parameter = intParameter(request, name, fallback, low, high);
        if (!parameter.error.isEmpty()) {
            errors.append(parameter.error);
        }
        return parameter.value;
    };

    const int hits = readInt(u"hits"_s, MaxHits, 1, MaxHits);
    const int page = readInt(u"page"_s, 1, 1, MaxPage);
    const int genreId = readInt(u"genreId"_s, 0, 0, 999999);
    const int carrier = readInt(u"carrier"_s, 0, 0, 2);
    ItemQuery query;
    query.anyKeyword = readInt(u"orFlag"_s, 0, 0, 1) == 1;
    // field defaults to 1, names only; 0 widens the text searched.
    query.wideField = readInt(u"field"_s, 1, 0, 1) == 0;
    query.availableOnly = readInt(u"availability"_s, 1, 0, 1) == 1;
    query.imageOnly = readInt(u"imageFlag"_s, 0, 0, 1) == 1;
    query.postageIncluded = readInt(u"postageFlag"_s, 0, 0, 1) == 1;
    query.creditCardOnly = readInt(u"creditCardFlag"_s, 0, 0, 1) == 1;
    query.purchaseType = readInt(u"purchaseType"_s, 0, 0, 2);
    const bool pointRateOnly = readInt(u"pointRateFlag"_s, 0, 0, 1) == 1;
    // The rate only filters when pointRateFlag=1, but a rate outside 2..10 is reported as an error
    // even without the flag.
    const int pointRate = readInt(u"pointRate"_s, 2, 2, 10);
    query.minPointRate = pointRateOnly ? pointRate : 0;
    // -1 stands for no limit. An out-of-range price also falls back to -1, but leaves an error
    // behind.
    const int minPrice = readInt(u"minPrice"_s, -1, 0, 999999999);
    const int maxPrice = readInt(u"maxPrice"_s, -1, 0, 999999999);
    if (minPrice >= 0) {
        query.minPrice = minPrice;
    }
    if (maxPrice >= 0) {
        query.maxPrice = maxPrice;
    }
    if (minPrice >= 0 && maxPrice >= 0 && minPrice > maxPrice) {
        errors.append(u"maxPrice must be greater than minPrice"_s);
    }

    const bool asuraku = readInt(u"asurakuFlag"_s, 0, 0, 1) == 1;
    // An area needs the flag, and its code must be one of the catalogue's area codes. The flag
    // alone falls through to area 0.
    if (request.contains(u"asurakuArea"_s)) {
        const std::optional<qint64> code = request.number(u"asurakuArea"_s);
        if (!asuraku) {
            errors.append(u"asurakuArea needs asurakuFlag=1"_s);
        } else if (!code || !catalogue.isAsurakuCode(int(*code))) {
            errors.append(u"asurakuArea is not valid"_s);
        } else {
            query.asurakuArea = int(*code);
        }
    } else if (asuraku) {
        query.asurakuArea = 0;
    }
    const bool overseas = readInt(u"shipOverseasFlag"_s, 0, 0, 1) == 1;
    // The same rule as for asuraku: an area needs the flag and a code from the catalogue's
    // overseas list.
    if (request.contains(u"shipOverseasArea"_s)) {
        const QString code = request.value(u"shipOverseasArea"_s);
        if (!overseas) {
            errors.append(u"shipOverseasArea needs shipOverseasFlag=1"_s);
        } else if (!catalogue.isOverseasCode(code)) {
            errors.append(u"shipOverseasArea is not valid"_s);
        } else {
            query.overseasArea = code;
        }
    } else if (overseas) {
        query.overseasArea = u"ALL"_s;
    }

    // An absent sort means the default sales order; an unknown key leaves order empty and fails
    // the request.
    const QString sort = request.contains(u"sort"_s) ? request.value(u"sort"_s) : u"standard"_s;
    const ItemOrder order = itemOrder(sort);
    if (!order) {
        errors.append(u"sort is not valid"_s);
    }

    query.keywords = searchWords(request.value(u"keyword"_s));
    query.ngKeywords = searchWords(request.value(u"NGKeyword"_s));
    const QString shopCode = request.value(u"shopCode"_s);
    const QString itemCode = request.value(u"itemCode"_s);
    // At least one of these four must narrow the search.
    if (query.keywords.isEmpty() && genreId == 0 && shopCode.isEmpty() && itemCode.isEmpty()) {
        errors.append(u"keyword, genreId, itemCode or shopCode is required"_s);
    }
    if (!errors.isEmpty()) {
        return ApplicationAnswer::wrongParameter(errors.first());
    }

    // The candidates: the genre's range (it covers every genre below it), or the one item.
    bool known = true;
    query.itemTo = catalogue.itemCount();
    if (genreId != 0) {
        const int node = catalogue.genres().find(QString::number(genreId));
        // An unknown genre is not an error: the search answers with zero items.
        known = node >= 0;
        if (known) {
            query.itemFrom = catalogue.genres().node(node).itemBegin;
            query.itemTo = catalogue.genres().node(node).itemEnd;
        }
    }
    if (!shopCode.isEmpty()) {
        query.shop = catalogue.findShop(shopCode);
        known = known && query.shop >= 0;
    }
    if (!itemCode.isEmpty()) {
        // The item code is a shop code and an item number split at the first colon; without a
        // colon nothing is found. The item must also lie in the genre range chosen above, so a
        // genre and an item code that disagree give zero hits.
        const qsizetype colon = itemCode.indexOf(u':');
        const qint64 index = colon < 0 ? -1 : catalogue.findItem(itemCode.left(colon), itemCode.mid(colon + 1));
        known = known && index >= query.itemFrom && index < query.itemTo;
        if (known) {
            query.itemFrom = index;
            query.itemTo = index + 1;
        }
    }

    QList<qint64> found;
    if (known) {
        // Every candidate in the range is tested in turn; found keeps them in index order until
        // sorted.
        for (qint64 index = query.itemFrom; index < query.itemTo; ++index) {
            if (query.matches(catalogue, index)) {
                found.append(index);
            }
        }
    }

    const qint64 count = found.size();
    // Example: page 3 with 30 hits gives first 60 and last min(90, count), reported as first 61.
    const qint64 first = qint64(page - 1) * hits;
    const qint64 last = std::min<qint64>(first + hits, count);
    XmlWriter xml;
    xml.element(u"count", count);
    xml.element(u"page", page);
    // An empty result still writes every count element, as zeros, and an empty Items element.
    if (count == 0) {
        for (const char16_t *name : { u"first", u"last", u"hits" }) {
            xml.element(QStringView(name), 0);
        }
        xml.element(u"carrier", carrier);
        xml.element(u"pageCount", 0);
        xml.element(u"Items", QString());
        return ApplicationAnswer::success(xml.finish());
    }
    // A page past the results reports first and last as 0 and writes no items.
    const bool onPage = first < count;
    xml.element(u"first", onPage ? first + 1 : 0);
    xml.element(u"last", onPage ? last : 0);
    xml.element(u"hits", hits);
    xml.element(u"carrier", carrier);
    // Example: 4000 hits at 30 per page rounds up to 134 pages, reported as 100.
    xml.element(u"pageCount", std::min<qint64>(MaxPage, (count + hits - 1) / hits));
    xml.start(u"Items");
    if (onPage) {
        // Only the first `last` positions need to be in order, so the rest of found is left
        // unsorted.
        std::partial_sort(found.begin(), found.begin() + last, found.end(), order);
        for (qint64 i = first; i < last; ++i) {
            writeItem(xml, request, found.at(i), ItemForm::Search);
        }
    }
    xml.end();
    return ApplicationAnswer::success(xml.finish());
}

QString rankingTitle(const QString &genreName, std::optional<int> age, std::optional<int> sex)
{
    QString who;
    if (age) {
        who += QString::number(*age) + u"代";
    }
    if (sex) {
        who += *sex == 0 ? u"男性" : u"女性";
    }
    // An empty genre name, as the root has, uses the catalogue-wide label; a group label from age
    // and sex is appended after a separator.
    QString title = u"【楽天市場】ランキング市場 【"_s + (genreName.isEmpty() ? u"総合"_s : genreName);
    if (!who.isEmpty()) {
        title += u'・' + who;
    }
    return title + u'】';
}

RestAnswer itemRanking(const Request &request)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // Unlike itemSearch, each bad parameter ends the request at once with its own message.
    const auto clientError = [](const QString &message) { return RestAnswer::failure(u"ClientError"_s, message); };

    std::optional<int> age;
    if (request.contains(u"age"_s)) {
        const std::optional<qint64> value = request.number(u"age"_s);
        // Only the decades 10, 20, 30, 40 and 50 pass.
        if (!value || *value < 10 || *value > 50 || *value % 10 != 0) {
            return clientError(u"ageパラメータは10,20,30,40,50のいずれかを指定してください。"_s);
        }
        age = int(*value);
    }
    std::optional<int> sex;
    if (request.contains(u"sex"_s)) {
        const std::optional<qint64> value = request.number(u"sex"_s);
        if (!value || (*value != 0 && *value != 1)) {
            return clientError(u"sexパラメータは半角で0か1を指定してください。"_s);
        }
        sex = int(*value);
    }
    const IntParameter carrier = intParameter(request, u"carrier"_s, 0, 0, 1);
    if (!carrier.error.isEmpty()) {
        return clientError(u"carrierパラメータは半角で0か1を指定してください。"_s);
    }
    const IntParameter page = intParameter(request, u"page"_s, 1, 1, RankingPages);
    if (!page.error.isEmpty()) {
        return clientError(u"pageパラメータは1から34の数値を指定してください。"_s);
    }
    const IntParameter genreId = intParameter(request, u"genreId"_s, 0, 0, 999999);
    if (!genreId.error.isEmpty()) {
        return clientError(u"genreIdパラメータは6桁以下の数値を指定してください。"_s);
    }
    // An absent genreId falls back to 0 and is looked up as the ID "0"; an ID the tree lacks
    // answers NotFound.
    const int node = catalogue.genres().find(QString::number(genreId.value));
    if (node < 0) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    const GenreNode &genre = catalogue.genres().node(node);

    // Sales decide the rank; an age or a sex weighs every item by how much that group likes it.
    QList<std::pair<double, qint64>> scored;
    // The genre's range already covers every genre below it, so this is the exact number of
    // candidates.
    scored.reserve(genre.itemEnd - genre.itemBegin);
    for (qint64 index = genre.itemBegin; index < genre.itemEnd; ++index) {
        double score = catalogue.item(index).sales;
        if (age || sex) {
            // Absent values use 0 for age and 2 for sex, which no given value can take, so each
            // group gets its own weights. The factor runs from 0.25 to just under 1.75. Example:
            // taste % 1000 = 500 gives 1.0, leaving sales as they are. The same item and group
            // always get the same factor.
            const std::uint64_t taste
                = mixSeed(std::uint64_t(index), std::uint64_t(age.value_or(0)), std::uint64_t(sex.value_or(2)));
            score *= 0.25 + double(taste % 1000) / 1000.0 * 1.5;
        }
        scored.append({ score, index });
    }
    // Example: a genre of 100 items asked for page 5 gives first 120 and last 100, so the answer
    // is NotFound.
    const qint64 first = qint64(page.value - 1) * RankingHits;
    const qint64 last = std::min<qint64>(first + RankingHits, scored.size());
    if (first >= last) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    std::partial_sort(scored.begin(), scored.begin() + last, scored.end(),
        [](const auto &a, const auto &b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });

    XmlWriter xml;
    xml.element(u"title", rankingTitle(genre.name, age, sex));
    xml.element(u"lastBuildDate", u"Thu, 01 Jan 2026 04:01:27 +0900");
    xml.start(u"Items");
    for (qint64 i = first; i < last; ++i) {
        // The rank is the 1-based position in the whole ranking, not in the page.
        writeItem(xml, request, scored.at(i).second, ItemForm::Ranking, int(i + 1));
    }
    xml.end();
    return RestAnswer::success(xml.finish());
}

void writeGenre(XmlWriter &xml, const GenreNode &node, QStringView element)
{
    xml.start(element);
    xml.element(u"genreId", node.id);
    xml.element(u"genreName", node.name);
    xml.element(u"genreLevel", node.level);
    xml.end();
}

ApplicationAnswer genreSearch(const Request &request)
{
    const GenreTree &genres = IchibaCatalogue::instance().genres();
    // genreId is required here and must read as a number from 0 to 999999.
    const std::optional<qint64> genreId = request.number(u"genreId"_s);
    if (!genreId || *genreId < 0 || *genreId > 999999) {
        return ApplicationAnswer::wrongParameter(u"genreId is not valid"_s);
    }
    const IntParameter genrePath = intParameter(request, u"genrePath"_s, 1, 0, 1);
    if (!genrePath.error.isEmpty()) {
        return ApplicationAnswer::wrongParameter(genrePath.error);
    }
    const int index = genres.find(QString::number(*genreId));
    if (index < 0) {
        return ApplicationAnswer::notFound();
    }
    const GenreNode &node = genres.node(index);
    QList<int> parents = genres.ancestors(index);
    // genrePath=0 keeps only the direct parent; a first-level genre has no parents either way.
    if (genrePath.value == 0 && parents.size() > 1) {
        parents = { parents.last() };
    }

    XmlWriter xml;
    xml.start(u"parents");
    for (const int parent : parents) {
        writeGenre(xml, genres.node(parent), u"parent");
    }
    xml.end();
    // The root is described only through its children, with no current element.
    if (index != 0) {
        writeGenre(xml, node, u"current");
    }
    xml.start(u"children");
    for (const int child : node.children) {
        writeGenre(xml, genres.node(child), u"child");
    }
    xml.end();
    return ApplicationAnswer::success(xml.finish());
}

} // namespace

void registerIchibaServices(Server &server)
{
    // Registers the two searches on the application form and the ranking on the REST form, each
    // under its version label.
    server.addApplicationService(u"IchibaItem/Search"_s, u"20120723"_s, itemSearch);
    server.addApplicationService(u"IchibaGenre/Search"_s, u"20120723"_s, genreSearch);
    server.addRestOperation(u"ItemRanking"_s, { u"2010-08-05"_s }, itemRanking);
}

} // namespace Tomo::Simulator
