/*
 * Turns the argument list of tomobrowse-cli into an Invocation or an error text. A
 * QCommandLineParser built from the Options table splits the arguments, and Reader pulls typed,
 * range-checked values from it while keeping only the first failure. parseArguments answers help
 * and version first, checks the command and its count of positional arguments, then runs
 * readServiceOptions and the per-command or per-market readers, which fill the same value
 * structures the search panels use; validationError then repeats the panels' own checks. helpText
 * lists the same Options table grouped by heading.
 */
#include "cli.h"

#include "search/requests.h"
#include "web/downloader.h"
#include "webservice/requesttables.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace Tomo::Cli {

namespace {

// One option of the command line with the heading it is listed under in the help text.
struct OptionSpec
{
    // Options of one group must stay next to each other in the table, because helpText starts a
    // new heading whenever the group changes.
    const char *group;
    const char *name;
    const char *valueName; // nullptr: a switch
    const char *description;
};

// Every option; the help text lists them in this order.
constexpr OptionSpec Options[] = {
    { "Service", "demo", nullptr,
        "Start the local demo service inside the program and send every request to it "
        "(developer ID \"demo\")." },
    { "Service", "rest-base", "URL", "Base address of the REST endpoint (default http://api.rakuten.co.jp)." },
    { "Service", "app-base", "URL", "Base address of the application endpoint (default https://app.rakuten.co.jp)." },
    { "Service", "api", "current|classic",
        "The form of the service: current (today's service, default) or classic "
        "(the REST and application forms; the default with --rest-base or "
        "--app-base)." },
    { "Service", "api-base", "URL",
        "Base address of the current form's endpoints (default from the endpoint file "
        "service-endpoints.txt, https://openapi.rakuten.co.jp)." },
    { "Service", "developer-id-file", "FILE",
        "Read the developer ID (the current form's application ID) from this "
        "file. Without it the ID comes from TOMOBROWSE_DEVELOPER_ID, then from "
        "the program's per-user store." },
    { "Service", "access-key-file", "FILE",
        "Read the access key of the current form from this file. Without it the "
        "key comes from TOMOBROWSE_ACCESS_KEY, then from the per-user store." },
    { "Service", "allowed-site", "URL",
        "The web site the current form's application is registered for (its ALLOWED SITE), sent as "
        "Origin and Referer as the program sends it. Without it the ALLOWED SITE of the settings file "
        "in --data-dir is used, when given." },
    { "Service", "proxy", "HOST:PORT", "Send the requests through this HTTP proxy (never used for loopback hosts)." },
    { "Service", "data-dir", "DIR",
        "The program's data folder (default the per-user folder, e.g. "
        "~/.local/share/Tomobrowse)." },
    { "Service", "fast", nullptr,
        "Do not wait between requests (1 second in the current form, 2 in the classic "
        "one); only allowed when every endpoint is on this machine." },
    { "Service", "print-url", nullptr,
        "Print the request URL(s), one per line, with the developer ID and the access "
        "key masked, and send nothing." },
    { "Service", "format", "json|tsv", "Output format (default json)." },
    { "Service", "verbose", nullptr, "Write the client's debug lines to stderr." },
    { "Service", "help", nullptr, "Show this text." },
    { "Service", "version", nullptr, "Show the version." },

    { "Searches", "keyword", "TEXT", "Keyword (Travel keyword search: required)." },
    { "Searches", "any-word", nullptr, "Match any of the words (OR) instead of all of them." },
    { "Searches", "ng-word", "TEXT", "Leave out items with this word." },
    { "Searches", "genre", "ID",
        "Genre: marketplace or auction genre number, or Books genre ID such as 001004. "
        "Without a genre a keyword is required." },
    { "Searches", "sort", "NAME",
        "Sort order by its display name, e.g. 楽天標準, 価格が安い順, 価格が高い順, "
        "売れてる順, 残り時間が短い順; Travel: おすすめ順, 料金が安い順, 料金が高い順." },
    { "Searches", "min-price", "YEN", "Lowest price (Travel: lowest charge)." },
    { "Searches", "max-price", "YEN", "Highest price (Travel: highest charge)." },
    { "Searches", "name-only", nullptr, "Search the item names only, not the captions." },
    { "Searches", "image-only", nullptr, "Only items with a picture." },
    { "Searches", "postage-free", nullptr, "Only items without postage." },
    { "Searches", "page", "N", "Result page (default 1); with --pages-per-search it selects the service pages." },
    { "Searches", "pages-per-search", "N", "Service pages fetched per result page, 1 to 5 (default 1)." },
    { "Searches", "pages", "FROM-TO", "The service pages to fetch, e.g. 2-4 (instead of --page)." },
    { "Searches", "mobile", nullptr, "Ask for the answers of mobile phones." },

    { "Ichiba", "shop", "CODE", "Shop code." },
    { "Ichiba", "available-only", nullptr, "Only items that can be bought now." },
    { "Ichiba", "credit-card", nullptr, "Only items payable by credit card." },
    { "Ichiba", "point-rate", "N", "Only items with at least N times the points (2 to 10)." },
    { "Ichiba", "asuraku", "AREA", "Next-day delivery to this area (name from the area list, or its code)." },
    { "Ichiba", "overseas", "AREA", "Delivery abroad to this area (name from the area list, or its code)." },
    { "Ichiba", "purchase-type", "TYPE", "normal (default), regular or distribution." },

    { "Books", "books-kind", "KIND",
        "total, book, cd, dvd, software, foreign, game or magazine (default: from the "
        "genre, else total)." },
    { "Books", "author", "TEXT", "Author (book, foreign)." },
    { "Books", "artist", "TEXT", "Artist (cd, dvd)." },
    { "Books", "publisher", "TEXT", "Publisher (book, foreign, magazine)." },
    { "Books", "label", "TEXT", "Label (cd, dvd, software, game)." },
    { "Books", "os", "TEXT", "Operating system (software)." },
    { "Books", "hardware", "TEXT", "Hardware (game)." },
    { "Books", "maker-code", "TEXT", "Maker code (software, game)." },
    { "Books", "isbn", "CODE", "ISBN (total, book, foreign); hyphens allowed, ISBN-10 is sent as ISBN-13." },
    { "Books", "jan", "CODE", "JAN code (total, cd, dvd, software, game, magazine); hyphens allowed." },
    { "Books", "size", "N", "Book size 0 (all) to 10." },
    { "Books", "availability", "N", "Availability 0 (all) to 6." },
    { "Books", "exclude-unavailable", nullptr, "Leave out items that cannot be bought." },
    { "Books", "preview", nullptr, "Only items with a preview (total, book, magazine)." },
    { "Books", "limited", nullptr, "Only limited editions." },

    { "Auction", "min-buy-it-now", "YEN", "Lowest buy-it-now price." },
    { "Auction", "max-buy-it-now", "YEN", "Highest buy-it-now price." },
    { "Auction", "seller", "KINDS", "Comma-separated seller kinds: private, shop, business (default all)." },
    { "Auction", "buy-it-now", nullptr, "Only items with a buy-it-now price." },
    { "Auction", "anonymous", nullptr, "Only anonymous trades." },
    { "Auction", "one-yen-start", nullptr, "Only auctions starting at 1 yen." },
    { "Auction", "exclude-closed", nullptr, "Leave out ended auctions." },
    { "Auction", "bids", "any|with|without", "Bids placed or not (default any)." },
    { "Auction", "condition", "any|used|new", "Item condition (default any)." },

    { "Travel", "area", "CODES",
        "Area class codes: for vacancies large/middle/small/detail such as "
        "japan/hokkaido/sapporo/A, for the keyword search a middle class code." },
    { "Travel", "facility-name-only", nullptr, "Keyword search: search the facility names only." },
    { "Travel", "checkin", "YYYY-MM-DD", "Check-in date (default today)." },
    { "Travel", "checkout", "YYYY-MM-DD", "Check-out date (default the day after check-in)." },
    { "Travel", "party", "N[,N...]",
        "Guests: adults, then upper- and lower-grade pupils, infants with meals and "
        "bedding, with meals, with bedding, with neither (default 1)." },
    { "Travel", "rooms", "N", "Rooms, 1 to 10 (default 1)." },
    { "Travel", "breakfast", nullptr, "With breakfast." },
    { "Travel", "dinner", nullptr, "With dinner." },
    { "Travel", "non-smoking", nullptr, "Non-smoking rooms." },
    { "Travel", "internet", nullptr, "Internet access." },
    { "Travel", "large-bath", nullptr, "Large bath." },
    { "Travel", "hot-spring", nullptr, "Hot spring." },

    { "Ranking and genres", "age", "N", "Ranking: age group 10, 20, 30, 40 or 50." },
    { "Ranking and genres", "sex", "male|female", "Ranking: sex." },
    { "Ranking and genres", "genre-path", nullptr, "Genres: list the ancestors and the genre itself too." },
};

// A name's position is the Books kind number 0 to 7 stored as the panel category; the switch in
// readBooks relies on 2 cd, 3 dvd, 4 software and 6 game.
const QStringList BooksKindNames = {
    u"total"_s,
    u"book"_s,
    u"cd"_s,
    u"dvd"_s,
    u"software"_s,
    u"foreign"_s,
    u"game"_s,
    u"magazine"_s,
};

// The position of the name becomes the Travel sortIndex.
const QStringList TravelSortNames = { u"おすすめ順"_s, u"料金が安い順"_s, u"料金が高い順"_s };

// Maps the KIND argument of the parse command to an AnswerKind; the names also make up the list in
// its error message.
struct AnswerKindName
{
    const char16_t *name;
    AnswerKind kind;
};
constexpr AnswerKindName AnswerKindNames[] = {
    { u"items", AnswerKind::Items },
    { u"books", AnswerKind::Books },
    { u"auction", AnswerKind::Auction },
    { u"hotels", AnswerKind::Hotels },
    { u"vacancy", AnswerKind::Vacancy },
    { u"areas", AnswerKind::Areas },
    { u"genres-ichiba", AnswerKind::GenresIchiba },
    { u"genres-books", AnswerKind::GenresBooks },
    { u"genres-auction", AnswerKind::GenresAuction },
};

// Value names and descriptions are read as UTF-8 because some hold Japanese text; an entry with a
// value name becomes an option taking a value, any other a switch.
QList<QCommandLineOption> commandLineOptions()
{
    QList<QCommandLineOption> options;
    for (const OptionSpec &option : Options) {
        const QString name = QString::fromLatin1(option.name);
        const QString description = QString::fromUtf8(option.description);
        if (option.valueName) {
            options.append(QCommandLineOption(name, description, QString::fromUtf8(option.valueName)));
        } else {
            options.append(QCommandLineOption(name, description));
        }
    }
    return options;
}

// Reads the option values one by one; the first bad value is kept as the error.
class Reader
{
public:
    // The parser is held by reference and must outlive the Reader.
    explicit Reader(const QCommandLineParser &parser)
        : m_parser(parser)
    { }

    // text gives an empty string for an option not given, which the readers treat as no value.
    bool isSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    QString text(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }

    // A whole number within [low, high]; fallback when the option is not given.
    int number(const char *name, int low, int high, int fallback)
    {
        // A value out of range records the error and still returns the fallback, so reading goes
        // on; e.g. --rooms 11 against 1 to 10 records "--rooms needs a whole number from 1 to 10"
        // and returns 1.
        if (!isSet(name)) {
            return fallback;
        }
        const std::optional<qint64> value = WebService::toInteger(text(name));
        if (!value || *value < low || *value > high) {
            fail(u"--"_s + QString::fromLatin1(name) + u" needs a whole number from "_s + QString::number(low)
                + u" to "_s + QString::number(high));
            return fallback;
        }
        // The range check above keeps this narrowing to int exact.
        return int(*value);
    }

    // A price text as the price boxes take it ("1980", "\1,980"); the box's text when not given.
    QString price(const char *name, const QString &fallback)
    {
        if (!isSet(name)) {
            return fallback;
        }
        const QString value = text(name);
        // A result equal to fromYen(-1) is taken as unreadable text; otherwise the text itself,
        // not the amount, is returned so the panel value holds it as typed.
        if (Search::priceFromText(value) == Util::Currency::fromYen(-1)) {
            fail(u"--"_s + QString::fromLatin1(name) + u" needs an amount in yen"_s);
            return fallback;
        }
        return value;
    }

    // One of the choices, by position; fallback when the option is not given.
    int choice(const char *name, const QStringList &choices, int fallback)
    {
        if (!isSet(name)) {
            return fallback;
        }
        // Matching is exact and case-sensitive, so --format JSON fails where json passes.
        const qsizetype index = choices.indexOf(text(name));
        if (index < 0) {
            fail(u"--"_s + QString::fromLatin1(name) + u" must be one of: "_s + choices.join(u", "_s));
            return fallback;
        }
        return int(index);
    }

    // Absent and invalid both give nullopt, so the caller falls back to its default while the
    // error of an invalid date stays recorded.
    std::optional<QDate> date(const char *name)
    {
        if (!isSet(name)) {
            return std::nullopt;
        }
        // An impossible day such as the thirtieth of February gives an invalid QDate and is
        // rejected.
        const QDate value = QDate::fromString(text(name), Qt::ISODate);
        if (!value.isValid()) {
            fail(u"--"_s + QString::fromLatin1(name) + u" needs a date written YYYY-MM-DD"_s);
            return std::nullopt;
        }
        return value;
    }

    void fail(const QString &message)
    {
        // Later failures are dropped, so the message the user sees depends on the order in which
        // the options are read.
        if (m_error.isEmpty()) {
            m_error = message;
        }
    }
    QString error() const { return m_error; }

private:
    const QCommandLineParser &m_parser;
    QString m_error;
};

// Only ASCII digits count: empty text, signs, spaces and full-width digits all return false. No
// limit is put on the length.
bool isDecimalNumber(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// Only the host decides; scheme, port and path are ignored.
bool isLocalBase(const QString &base)
{
    return Web::isLoopbackHost(QUrl(base).host());
}

// Base addresses must be web addresses, so that a typing error is reported before anything is sent.
bool isWebBase(const QString &base)
{
    const QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https") && !url.hasQuery()
        && !url.hasFragment();
}

// Values are read first and cross-checked afterwards; as Reader keeps only the first failure, the
// order of the checks below decides which message the user gets.
void readServiceOptions(Reader &reader, Invocation &invocation)
{
    invocation.demo = reader.isSet("demo");
    invocation.restBase = reader.text("rest-base").trimmed();
    invocation.applicationBase = reader.text("app-base").trimmed();
    while (invocation.restBase.endsWith(u'/')) {
        invocation.restBase.chop(1);
    }
    while (invocation.applicationBase.endsWith(u'/')) {
        invocation.applicationBase.chop(1);
    }
    invocation.developerIdFile = reader.text("developer-id-file");
    invocation.accessKeyFile = reader.text("access-key-file");
    // -1 marks --api not given; the classic form is then chosen only when --rest-base or
    // --app-base is set.
    const int api = reader.choice("api", { u"current"_s, u"classic"_s }, -1);
    if (api < 0) {
        invocation.api = reader.isSet("rest-base") || reader.isSet("app-base") ? WebService::ApiProfile::Classic
                                                                               : WebService::ApiProfile::Current;
    } else {
        invocation.api = api == 0 ? WebService::ApiProfile::Current : WebService::ApiProfile::Classic;
    }
    invocation.apiBase = reader.text("api-base").trimmed();
    while (invocation.apiBase.endsWith(u'/')) {
        invocation.apiBase.chop(1);
    }
    // allowedSite stays unset when the option is absent; given but blank it becomes an empty
    // string, which passes the check below.
    if (reader.isSet("allowed-site")) {
        invocation.allowedSite = reader.text("allowed-site").trimmed();
        // Sent only as a web address with a host, the way the program sends it.
        const QUrl site = QUrl::fromUserInput(*invocation.allowedSite);
        if (!invocation.allowedSite->isEmpty() && (!site.isValid() || site.host().isEmpty())) {
            reader.fail(u"--allowed-site needs the address of a web site such as https://example.com"_s);
        }
    }
    invocation.proxy = reader.text("proxy").trimmed();
    invocation.dataFolder = reader.text("data-dir");
    invocation.fast = reader.isSet("fast");
    invocation.printUrl = reader.isSet("print-url");
    invocation.verbose = reader.isSet("verbose");
    // Anything but tsv, including a rejected value, yields Json; a rejected value still leaves its
    // error recorded.
    invocation.format
        = reader.choice("format", { u"json"_s, u"tsv"_s }, 0) == 1 ? OutputFormat::Tsv : OutputFormat::Json;

    if (invocation.demo && (reader.isSet("rest-base") || reader.isSet("app-base"))) {
        reader.fail(u"--demo sends every request to the demo service; leave out --rest-base and --app-base"_s);
    }
    if (reader.isSet("rest-base") && !isWebBase(invocation.restBase)) {
        reader.fail(u"--rest-base needs an http or https address such as http://127.0.0.1:8080"_s);
    }
    if (reader.isSet("app-base") && !isWebBase(invocation.applicationBase)) {
        reader.fail(u"--app-base needs an http or https address such as http://127.0.0.1:8080"_s);
    }
    if (reader.isSet("developer-id-file") && invocation.developerIdFile.isEmpty()) {
        reader.fail(u"--developer-id-file needs a file name"_s);
    }
    if (reader.isSet("access-key-file") && invocation.accessKeyFile.isEmpty()) {
        reader.fail(u"--access-key-file needs a file name"_s);
    }
    if (invocation.demo && reader.isSet("api-base")) {
        reader.fail(u"--demo sends every request to the demo service; leave out --api-base"_s);
    }
    if (reader.isSet("api-base") && !isWebBase(invocation.apiBase)) {
        reader.fail(u"--api-base needs an http or https address such as http://127.0.0.1:8080"_s);
    }
    if (reader.isSet("proxy")) {
        // The proxy text is resolved for a sample non-loopback address; an empty host name or port
        // 0 in the result means it could not be read.
        const QNetworkProxy proxy = Web::proxyFor(QUrl(u"http://example.com/"_s), invocation.proxy);
        if (proxy.hostName().isEmpty() || proxy.port() == 0) {
            reader.fail(u"--proxy needs HOST:PORT with a port from 1 to 65535"_s);
        }
    }
    // With --demo there is nothing to check. Otherwise the endpoints are built from the options,
    // keeping the Endpoints defaults for bases not given, so the classic form with only
    // --rest-base local still fails on the default application base.
    if (invocation.fast && !invocation.demo) {
        WebService::Endpoints endpoints;
        if (!invocation.restBase.isEmpty()) {
            endpoints.restBase = invocation.restBase;
        }
        if (!invocation.applicationBase.isEmpty()) {
            endpoints.applicationBase = invocation.applicationBase;
        }
        endpoints.profile = invocation.api;
        endpoints.currentBase = invocation.apiBase;
        if (!endpointsAreLocal(endpoints)) {
            reader.fail(u"--fast is only allowed when every endpoint is on this machine "
                        "(--demo, --api-base on a loopback address, or --api classic with --rest-base and "
                        "--app-base on a loopback address)"_s);
        }
    }
}

void readPaging(Reader &reader, Invocation &invocation)
{
    if (reader.isSet("pages")) {
        if (reader.isSet("page") || reader.isSet("pages-per-search")) {
            reader.fail(u"--pages replaces --page and --pages-per-search; give one or the other"_s);
            return;
        }
        // One to three digits, optionally a dash and a second number, spaces allowed around each:
        // "2-4" gives 2 to 4, "7" gives 7 to 7, "0-3" fails on FROM below 1 and "101" on TO above
        // 100.
        static const QRegularExpression range(u"^\\s*(\\d{1,3})\\s*(?:-\\s*(\\d{1,3})\\s*)?$"_s);
        const QRegularExpressionMatch match = range.match(reader.text("pages"));
        // A text that does not match gives from 0, which the range check rejects.
        const int from = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int to = match.hasMatch() && match.hasCaptured(2) ? match.captured(2).toInt() : from;
        if (from < 1 || to < from || to > 100) {
            reader.fail(u"--pages needs FROM-TO with 1 <= FROM <= TO <= 100"_s);
            return;
        }
        invocation.pageFrom = from;
        invocation.pageTo = to;
        return;
    }
    const int page = reader.number("page", 1, 100, 1);
    const int perSearch = reader.number("pages-per-search", 1, 5, 1);
    // page and perSearch are each in range already, but their span can still pass service page
    // 100, which is refused here.
    const Search::PageSpan span = Search::pageSpan(page, perSearch);
    if (span.last > 100) {
        reader.fail(u"--page and --pages-per-search reach past service page 100"_s);
        return;
    }
    invocation.pageFrom = span.first;
    invocation.pageTo = span.last;
}

void readIchiba(Reader &reader, Invocation &invocation)
{
    // The values start from the structure's own defaults; options not given leave them, e.g. the
    // price texts keep their current text.
    Search::IchibaPanelValues &values = invocation.ichiba;
    values.keyword = reader.text("keyword");
    values.anyWord = reader.isSet("any-word");
    values.ngKeyword = reader.text("ng-word");
    values.shopCode = reader.text("shop").trimmed();
    // sortText changes only when --sort is given; the name itself is checked later in
    // parseArguments.
    if (reader.isSet("sort")) {
        values.sortText = reader.text("sort");
    }
    values.minPriceText = reader.price("min-price", values.minPriceText);
    values.maxPriceText = reader.price("max-price", values.maxPriceText);
    values.nameOnly = reader.isSet("name-only");
    values.availableOnly = reader.isSet("available-only");
    values.imageOnly = reader.isSet("image-only");
    values.postageFreeOnly = reader.isSet("postage-free");
    values.creditCardOnly = reader.isSet("credit-card");
    // --point-rate both turns the filter on and sets the rate; a bad number stores the fallback 2
    // and records the error.
    if (reader.isSet("point-rate")) {
        values.pointRateOnly = true;
        values.pointRateText = QString::number(reader.number("point-rate", 2, 10, 2));
    }
    // purchaseType is the position in normal, regular, distribution.
    values.purchaseType = reader.choice("purchase-type", { u"normal"_s, u"regular"_s, u"distribution"_s }, 0);
    // An area is taken by its code when the text is one; names are looked up in the shipped lists.
    if (reader.isSet("asuraku")) {
        const QString area = reader.text("asuraku").trimmed();
        // All-digit text is taken as the area code and kept in the invocation; anything else goes
        // to the panel field to be matched by name.
        if (isDecimalNumber(area)) {
            invocation.asurakuCode = area;
        } else {
            values.asurakuText = area;
        }
    }
    if (reader.isSet("overseas")) {
        const QString area = reader.text("overseas").trimmed();
        // Two or three upper-case ASCII letters count as a code, e.g. US; lower case or a name
        // goes to overseasText.
        static const QRegularExpression code(u"^[A-Z]{2,3}$"_s);
        if (code.match(area).hasMatch()) {
            invocation.overseasCode = area;
        } else {
            values.overseasText = area;
        }
    }
}

void readBooks(Reader &reader, Invocation &invocation)
{
    Search::BooksPanelValues &values = invocation.books;
    values.keyword = reader.text("keyword");
    values.anyWord = reader.isSet("any-word");
    values.ngKeyword = reader.text("ng-word");
    if (reader.isSet("sort")) {
        values.sortText = reader.text("sort");
    }
    values.bookSizeIndex = reader.number("size", 0, 10, 0);
    values.availabilityIndex = reader.number("availability", 0, 6, 0);
    // The switch is inverted: without --exclude-unavailable items that cannot be bought are
    // included.
    values.includeUnavailable = !reader.isSet("exclude-unavailable");
    values.previewOnly = reader.isSet("preview");
    values.limitedOnly = reader.isSet("limited");
    values.nameOnly = reader.isSet("name-only");

    // The kind comes from --books-kind, else from the genre ("001..." is a book genre).
    int kind = 0;
    // A bad --books-kind returns at once, leaving the extra boxes empty; the recorded error ends
    // parsing anyway.
    if (reader.isSet("books-kind")) {
        const std::optional<int> named = booksKindFromText(reader.text("books-kind"));
        if (!named) {
            reader.fail(u"--books-kind must be one of: "_s + BooksKindNames.join(u", "_s));
            return;
        }
        kind = *named;
    } else if (!invocation.genre.isEmpty()) {
        // Whatever booksCategoryOf gives is kept only inside the eight known kinds; any value
        // outside 0 to 7 falls back to 0, total.
        kind = Search::booksCategoryOf(invocation.genre);
        if (kind < 0 || kind > 7) {
            kind = 0;
        }
    }
    values.category = kind;

    // The extra boxes of the panel hold different things per kind.
    const auto first = [&reader](std::initializer_list<const char *> names) {
        // Returns the first option given among names, in list order, or an empty string; e.g. with
        // both --author and --artist the author wins.
        for (const char *name : names) {
            if (reader.isSet(name)) {
                return reader.text(name);
            }
        }
        return QString();
    };
    auto &added = values.addedTexts;
    // Box 0 takes the person or platform field for every kind.
    added[0] = first({ "author", "artist", "os", "hardware" });
    // e.g. kind 2 (cd) with --label puts the label in box 1; kind 4 (software) puts --maker-code,
    // else --publisher, in box 1 and the label in box 2; other kinds put the publisher in box 1.
    switch (kind) {
    case 2:
    case 3:
        added[1] = first({ "label", "publisher" });
        break;
    case 4:
    case 6:
        added[1] = first({ "maker-code", "publisher" });
        added[2] = reader.text("label");
        break;
    default:
        added[1] = first({ "publisher" });
        break;
    }
    // Box 3 holds the code, the ISBN before the JAN when both are given.
    added[3] = first({ "isbn", "jan" });
}

void readAuction(Reader &reader, Invocation &invocation)
{
    Search::AuctionPanelValues &values = invocation.auction;
    values.keyword = reader.text("keyword");
    values.ngKeyword = reader.text("ng-word");
    values.anyWord = reader.isSet("any-word");
    if (reader.isSet("sort")) {
        values.sortText = reader.text("sort");
    }
    values.minPriceText = reader.price("min-price", values.minPriceText);
    values.maxPriceText = reader.price("max-price", values.maxPriceText);
    values.minBuyItNowPriceText = reader.price("min-buy-it-now", values.minBuyItNowPriceText);
    values.maxBuyItNowPriceText = reader.price("max-buy-it-now", values.maxBuyItNowPriceText);
    if (reader.isSet("seller")) {
        const QStringList kinds = { u"private"_s, u"shop"_s, u"business"_s };
        // Giving --seller clears all three kinds first, so only the listed ones end up set; e.g.
        // "shop,business" sets the second and third.
        values.itemTypes = { false, false, false };
        // Empty parts such as in "shop,,private" are skipped; a bad part records the error and
        // returns, so the switches below are then not read.
        for (const QString &part : reader.text("seller").split(u',', Qt::SkipEmptyParts)) {
            const qsizetype index = kinds.indexOf(part.trimmed());
            if (index < 0) {
                reader.fail(u"--seller takes a comma-separated list of: private, shop, business"_s);
                return;
            }
            values.itemTypes[size_t(index)] = true;
        }
    }
    values.nameOnly = reader.isSet("name-only");
    values.buyItNowOnly = reader.isSet("buy-it-now");
    values.imageOnly = reader.isSet("image-only");
    values.anonymousOnly = reader.isSet("anonymous");
    values.oneYenStartOnly = reader.isSet("one-yen-start");
    values.postageFreeOnly = reader.isSet("postage-free");
    values.excludeClosed = reader.isSet("exclude-closed");
    // bidOption and conditionOption are positions in their lists, 0 being any.
    values.bidOption = reader.choice("bids", { u"any"_s, u"with"_s, u"without"_s }, 0);
    values.conditionOption = reader.choice("condition", { u"any"_s, u"used"_s, u"new"_s }, 0);
}

void readTravel(Reader &reader, Invocation &invocation, const QDate &today)
{
    // Serves both the hotels and the vacancy search; today comes from the caller to fix the
    // default check-in.
    Search::TravelPanelValues &values = invocation.travel;
    values.keyword = reader.text("keyword");
    values.facilityNameOnly = reader.isSet("facility-name-only");
    // Unlike the other markets, the Travel sort name is checked here, by position in
    // TravelSortNames, and not later in parseArguments.
    values.sortIndex = reader.choice("sort", TravelSortNames, 0);
    values.breakfast = reader.isSet("breakfast");
    values.dinner = reader.isSet("dinner");
    values.nonSmoking = reader.isSet("non-smoking");
    values.internet = reader.isSet("internet");
    values.largeBath = reader.isSet("large-bath");
    values.hotSpring = reader.isSet("hot-spring");
    values.rooms = reader.number("rooms", 1, 10, 1);
    values.minPriceText = reader.price("min-price", values.minPriceText);
    values.maxPriceText = reader.price("max-price", values.maxPriceText);
    if (reader.isSet("party")) {
        const QStringList parts = reader.text("party").split(u',');
        // More than seven numbers records an error, but the first seven are still read.
        if (parts.size() > 7) {
            reader.fail(u"--party takes at most seven numbers"_s);
        }
        // All seven counts are reset first, so groups not listed become zero; e.g. "2,1" means two
        // adults and one upper-grade pupil.
        values.members = { 0, 0, 0, 0, 0, 0, 0 };
        for (qsizetype i = 0; i < parts.size() && i < 7; ++i) {
            const std::optional<qint64> count = WebService::toInteger(parts.at(i));
            // The first number, the adults, must be at least 1; the others may be 0.
            const int low = i == 0 ? 1 : 0;
            if (!count || *count < low || *count > 99) {
                reader.fail(u"--party: adults 1 to 99, the others 0 to 99"_s);
                break;
            }
            values.members[size_t(i)] = int(*count);
        }
    }
    // The check-out default follows the check-in actually used, so --checkin alone gives a stay of
    // one night.
    const QDate checkIn = reader.date("checkin").value_or(today);
    const QDate checkOut = reader.date("checkout").value_or(checkIn.addDays(1));
    // Equal dates fail as well as reversed ones.
    if (checkOut <= checkIn) {
        reader.fail(u"--checkout must be later than --checkin"_s);
    }
    // Both are stored as midnight date-times, the form the panel values hold.
    values.checkIn = QDateTime(checkIn, QTime(0, 0));
    values.checkOut = QDateTime(checkOut, QTime(0, 0));
    invocation.areaCodes = reader.text("area").trimmed();
}

// The checks the search panels make before they search.
QString validationError(const Invocation &invocation)
{
    // No genre means the whole market, which needs a keyword except in the cases below.
    const bool wholeMarket = invocation.genre.isEmpty();
    switch (invocation.market) {
    case Market::Ichiba:
        if (wholeMarket && invocation.ichiba.keyword.isEmpty()) {
            return QString::fromUtf16(Search::MessageWholeMarketNeedsKeyword);
        }
        return Search::priceRangeMessage(invocation.ichiba.minPriceText, invocation.ichiba.maxPriceText);
    case Market::Books:
        // Books asks for a keyword only with the whole market and kind 0, total; any other kind
        // passes without one.
        if (wholeMarket && invocation.books.category == 0 && invocation.books.keyword.isEmpty()) {
            return QString::fromUtf16(Search::MessageWholeMarketNeedsKeyword);
        }
        break;
    case Market::Auction:
        if (wholeMarket && invocation.auction.keyword.isEmpty()) {
            return QString::fromUtf16(Search::MessageWholeMarketNeedsKeyword);
        }
        // The normal price range is checked first, then the buy-it-now range, and the first
        // non-empty message is returned.
        if (const QString range
            = Search::priceRangeMessage(invocation.auction.minPriceText, invocation.auction.maxPriceText);
            !range.isEmpty()) {
            return range;
        }
        return Search::priceRangeMessage(
            invocation.auction.minBuyItNowPriceText, invocation.auction.maxBuyItNowPriceText);
    case Market::Travel:
        if (invocation.travel.keyword.isEmpty()) {
            return QString::fromUtf16(Search::MessageTravelNeedsKeyword);
        }
        // An area of "0" counts as no area for the keyword search.
        if (invocation.areaCodes.isEmpty() || invocation.areaCodes == u"0") {
            return QString::fromUtf16(Search::MessageTravelNeedsPrefecture);
        }
        break;
    case Market::TravelVacancy: {
        if (invocation.areaCodes.isEmpty()) {
            return QString::fromUtf16(Search::MessageVacancyNeedsLowestArea);
        }
        const int guests = Search::guestCount(invocation.travel);
        // Above 99 guests the message gets the excess; e.g. 105 guests gives
        // tooManyGuestsMessage(6).
        if (guests >= 100) {
            return Search::tooManyGuestsMessage(guests - 99);
        }
        return Search::priceRangeMessage(invocation.travel.minPriceText, invocation.travel.maxPriceText);
    }
    case Market::NoPanel:
        break;
    }
    // An empty string means the invocation passes.
    return {};
}

std::optional<Market> marketFromText(QStringView text, bool travel)
{
    // Names match exactly; with travel false, as the genres command passes it, hotels and vacancy
    // are unknown.
    if (text == u"ichiba") {
        return Market::Ichiba;
    }
    if (text == u"books") {
        return Market::Books;
    }
    if (text == u"auction") {
        return Market::Auction;
    }
    if (travel && text == u"hotels") {
        return Market::Travel;
    }
    if (travel && text == u"vacancy") {
        return Market::TravelVacancy;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> booksKindFromText(QStringView text)
{
    // Names are matched after trimming and lowering, so " CD " gives 2.
    const qsizetype index = BooksKindNames.indexOf(text.trimmed().toString().toLower());
    if (index >= 0) {
        return int(index);
    }
    // A number is also taken, but only 0 to 7; e.g. "7" gives 7 and "8" nullopt.
    if (const std::optional<qint64> number = WebService::toInteger(text); number && *number >= 0 && *number <= 7) {
        return int(*number);
    }
    return std::nullopt;
}

bool endpointsAreLocal(const WebService::Endpoints &endpoints)
{
    // The current form depends only on its own host; the classic form needs both the REST and the
    // application base on a loopback host.
    if (endpoints.profile == WebService::ApiProfile::Current) {
        return isLocalBase(endpoints.currentHost());
    }
    return isLocalBase(endpoints.restBase) && isLocalBase(endpoints.applicationBase);
}

QString maskDeveloperIds(const QString &url)
{
    // The value of each developerId, applicationId or accessKey parameter, up to the next & or #,
    // becomes eight asterisks while the name stays; e.g. ?applicationId=abc&x=1 becomes
    // ?applicationId=********&x=1. Parameter names are matched case-sensitively.
    static const QRegularExpression parameter(u"([?&](?:developerId|applicationId|accessKey)=)[^&#]*"_s);
    QString masked = url;
    masked.replace(parameter, u"\\1********"_s);
    return masked;
}

int exitStatusFor(const QString &apiStatus, qsizetype recordCount)
{
    // Any record counts as success, whatever the status text says.
    if (recordCount > 0) {
        return ExitSuccess;
    }
    // "Success" with nothing in it, or the REST form's "NotFound": the service found nothing.
    if (apiStatus == u"Success" || apiStatus == u"NotFound") {
        return ExitNoResults;
    }
    return ExitService;
}

ParsedArguments parseArguments(const QStringList &arguments, const QDate &today)
{
    // today comes from the caller, so the default Travel dates do not read the clock here.
    ParsedArguments parsed;
    QCommandLineParser parser;
    // A single dash before a whole word acts as two, so -demo works like --demo.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commandLineOptions());
    // A program name is put first because QCommandLineParser::parse skips the first element.
    if (!parser.parse(QStringList { u"tomobrowse-cli"_s } + arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    // Help and version end parsing at once, before the command is checked, so no command is needed
    // with them.
    if (parser.isSet(u"help"_s)) {
        parsed.help = true;
        return parsed;
    }
    if (parser.isSet(u"version"_s)) {
        parsed.version = true;
        return parsed;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        parsed.error = u"no command given (see --help)"_s;
        return parsed;
    }

    // The service options, --genre and --mobile are read for every command, so their errors are
    // reported even for a command that does not use them.
    Invocation invocation;
    Reader reader(parser);
    readServiceOptions(reader, invocation);
    invocation.genre = reader.text("genre").trimmed();
    invocation.mobile = reader.isSet("mobile");

    const QString command = positional.first();
    static const QStringList commands = { u"search"_s, u"ranking"_s, u"genres"_s, u"areas"_s, u"hotel"_s,
        u"affiliate"_s, u"parse"_s, u"favorites"_s, u"genre-file"_s, u"kml"_s };
    if (!commands.contains(command)) {
        parsed.error = u"unknown command \""_s + command + u"\" (see --help)"_s;
        return parsed;
    }
    // The count includes the command: ranking, areas and favorites take nothing after it, parse
    // takes KIND and FILE, every other command one argument. e.g. "search" alone gives "missing
    // argument", "search ichiba x" gives unexpected argument "x".
    const qsizetype expected
        = (command == u"ranking" || command == u"areas" || command == u"favorites") ? 1 : (command == u"parse" ? 3 : 2);
    if (positional.size() != expected) {
        parsed.error = command + u": "_s
            + (positional.size() < expected ? u"missing argument"_s
                                            : u"unexpected argument \""_s + positional.at(expected) + u"\""_s)
            + u" (see --help)"_s;
        return parsed;
    }

    if (command == u"search") {
        invocation.command = Command::Search;
        const std::optional<Market> market = marketFromText(positional.at(1), true);
        if (!market) {
            parsed.error = u"search: unknown market \""_s + positional.at(1)
                + u"\" (ichiba, books, auction, hotels or vacancy)"_s;
            return parsed;
        }
        invocation.market = *market;
        // Paging is read before the market options, so its error is the one reported when both
        // fail.
        readPaging(reader, invocation);
        switch (invocation.market) {
        case Market::Ichiba:
            readIchiba(reader, invocation);
            break;
        case Market::Books:
            readBooks(reader, invocation);
            break;
        case Market::Auction:
            readAuction(reader, invocation);
            break;
        case Market::Travel:
        case Market::TravelVacancy:
            readTravel(reader, invocation, today);
            break;
        case Market::NoPanel:
            break;
        }
        // Ichiba and auction genres are numbers, as are the Books genre IDs; the Travel markets
        // use --area and skip this check.
        if ((invocation.market == Market::Ichiba || invocation.market == Market::Auction) && !invocation.genre.isEmpty()
            && !isDecimalNumber(invocation.genre)) {
            reader.fail(u"--genre needs a genre number"_s);
        }
        if (invocation.market == Market::Books && !invocation.genre.isEmpty() && !isDecimalNumber(invocation.genre)) {
            reader.fail(u"--genre needs a Books genre ID such as 001004"_s);
        }
        const QString sort = invocation.market == Market::Ichiba ? invocation.ichiba.sortText
            : invocation.market == Market::Books                 ? invocation.books.sortText
            : invocation.market == Market::Auction               ? invocation.auction.sortText
                                                                 : QString();
        // An index of 0 from sortKeyIndex is taken as an unknown name, except for the one name
        // accepted here although its index is 0. Travel sorts are empty at this point and skipped.
        if (!sort.isEmpty() && WebService::sortKeyIndex(sort) == 0 && sort != u"アフィリエイト料率が低い順") {
            reader.fail(u"--sort: unknown sort order \""_s + sort + u"\""_s);
        }
        // The panel checks run only when every earlier read succeeded, so their messages never
        // hide a plain option error.
        if (reader.error().isEmpty()) {
            if (const QString message = validationError(invocation); !message.isEmpty()) {
                reader.fail(message);
            }
        }
    } else if (command == u"ranking") {
        invocation.command = Command::Ranking;
        if (!invocation.genre.isEmpty() && !isDecimalNumber(invocation.genre)) {
            reader.fail(u"--genre needs a genre number"_s);
        }
        if (reader.isSet("age")) {
            // number allows 10 to 50 and the multiple-of-ten test narrows that to the five groups;
            // e.g. 25 fails, and 60 fails in number with the fallback 10 stored.
            const int age = reader.number("age", 10, 50, 10);
            if (age % 10 != 0) {
                reader.fail(u"--age needs 10, 20, 30, 40 or 50"_s);
            }
            invocation.age = qint16(age);
        }
        if (reader.isSet("sex")) {
            // An unknown sex records the error and stores -1.
            invocation.sex = reader.choice("sex", { u"male"_s, u"female"_s }, -1);
        }
    } else if (command == u"genres") {
        invocation.command = Command::Genres;
        const std::optional<Market> market = marketFromText(positional.at(1), false);
        if (!market) {
            parsed.error = u"genres: unknown market \""_s + positional.at(1) + u"\" (ichiba, books or auction)"_s;
            return parsed;
        }
        invocation.market = *market;
        invocation.genrePath = reader.isSet("genre-path");
        if (!invocation.genre.isEmpty() && !isDecimalNumber(invocation.genre)) {
            reader.fail(u"--genre needs a genre number (Books: a genre ID such as 001004)"_s);
        }
    } else if (command == u"areas") {
        invocation.command = Command::Areas;
    } else if (command == u"hotel" || command == u"kml") {
        invocation.command = command == u"kml" ? Command::Kml : Command::Hotel;
        const std::optional<qint64> number = WebService::toInteger(positional.at(1));
        // The digit check keeps signs and spaces out, and the bound keeps the number within
        // qint32.
        if (!isDecimalNumber(positional.at(1)) || !number || *number < 1 || *number > 2147483647) {
            parsed.error = command + u": the hotel number must be a positive whole number"_s;
            return parsed;
        }
        invocation.hotelNo = qint32(*number);
    } else if (command == u"affiliate") {
        invocation.command = Command::Affiliate;
        invocation.address = positional.at(1);
    } else if (command == u"parse") {
        invocation.command = Command::Parse;
        bool known = false;
        // The loop does not stop at a match; the names in the table differ, so at most one sets
        // the kind.
        for (const AnswerKindName &each : AnswerKindNames) {
            if (positional.at(1) == QStringView(each.name)) {
                invocation.answerKind = each.kind;
                known = true;
            }
        }
        if (!known) {
            QStringList names;
            for (const AnswerKindName &each : AnswerKindNames) {
                names.append(QString::fromUtf16(each.name));
            }
            parsed.error
                = u"parse: unknown answer kind \""_s + positional.at(1) + u"\" ("_s + names.join(u", "_s) + u")"_s;
            return parsed;
        }
        invocation.file = positional.at(2);
        // The file commands refuse --print-url, since they send nothing.
        if (invocation.printUrl) {
            reader.fail(u"parse reads a file and sends no request; --print-url does not apply"_s);
        }
    } else if (command == u"favorites" || command == u"genre-file") {
        invocation.command = command == u"favorites" ? Command::Favorites : Command::GenreFile;
        if (invocation.command == Command::GenreFile) {
            invocation.file = positional.at(1);
            if (invocation.file.isEmpty()) {
                reader.fail(u"genre-file needs a file name"_s);
            }
        }
        if (invocation.printUrl) {
            reader.fail(command + u" reads a file and sends no request; --print-url does not apply"_s);
        }
    } else {
        parsed.error = u"unknown command \""_s + command + u"\" (see --help)"_s;
        return parsed;
    }

    // The invocation is assigned only when no reader error was recorded; otherwise only the error
    // goes back.
    if (!reader.error().isEmpty()) {
        parsed.error = reader.error();
        return parsed;
    }
    parsed.invocation = invocation;
    return parsed;
}

QString helpText()
{
    // The fixed part lists the commands; the option part below is generated from Options, so a new
    // option needs only a table entry.
    QString text
        = u"Usage: tomobrowse-cli [options] COMMAND [ARGUMENTS]\n"
          "\n"
          "Searches the Rakuten marketplace services through the Rakuten Web Service and prints what it\n"
          "finds as JSON (an object with status, message, paging and records) or as TSV.\n"
          "\n"
          "Commands:\n"
          "  search ichiba|books|auction|hotels|vacancy   search a market (hotels: Travel keyword search)\n"
          "  ranking                                      the marketplace item ranking\n"
          "  genres ichiba|books|auction                  the sub-genres of a genre (--genre, default the root)\n"
          "  areas                                        the Travel area classes\n"
          "  hotel NUMBER                                 one Travel hotel by its number\n"
          "  affiliate URL                                the program's affiliate link for a marketplace address\n"
          "  parse KIND FILE                              read a saved answer file; KIND is one of items, books,\n"
          "                                               auction, hotels, vacancy, areas, genres-ichiba,\n"
          "                                               genres-books, genres-auction\n"
          "  favorites                                    the saved searches of the data folder (TaskList.Dat)\n"
          "                                               with their places in the favorites tree (TaskTree.Dat)\n"
          "  genre-file FILE                              the records of a genre file (Genre.Dat)\n"
          "  kml NUMBER                                   write the placemark file of a Travel hotel into the\n"
          "                                               data folder and print its path\n"_s;
    const char *group = nullptr;
    for (const OptionSpec &option : Options) {
        // Groups are compared by content, so a new heading starts whenever the group differs from
        // the entry before.
        if (!group || qstrcmp(group, option.group) != 0) {
            group = option.group;
            text += u"\n"_s + QString::fromUtf8(group) + u" options:\n"_s;
        }
        QString head = u"  --"_s + QString::fromLatin1(option.name);
        if (option.valueName) {
            head += u" "_s + QString::fromUtf8(option.valueName);
        }
        // leftJustified pads the name column to 30 characters; a longer head is not cut and pushes
        // its description further right.
        text += head.leftJustified(30) + u" "_s + QString::fromUtf8(option.description) + u"\n"_s;
    }
    text += u"\n"
            "The developer ID is never given on the command line: it is read from --developer-id-file, from the\n"
            "environment variable TOMOBROWSE_DEVELOPER_ID or from the program's per-user store; --demo needs none.\n"
            "The current form also needs the access key, read likewise from --access-key-file, the environment\n"
            "variable TOMOBROWSE_ACCESS_KEY or the per-user store. Requests to the real service are at least\n"
            "1 second (current form) or 2 seconds (classic form) apart. The auction closed in 2016: the current\n"
            "form sends no auction request.\n"
            "\n"
            "Exit status: 0 records found, 1 no results, 2 usage error, 3 service error (also a search that\n"
            "stopped early because a later page failed; the records read before it are printed), 4 damaged or\n"
            "too old file, or a file that could not be read or written.\n"_s;
    return text;
}

} // namespace Tomo::Cli
