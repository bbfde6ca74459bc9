/*
 * Carries out a checked command-line invocation and turns its outcome into stdout text, stderr
 * text and an exit status. runInvocation first sends the file commands (parse, favorites,
 * genre-file) to their own runners. For the other commands it sets up the endpoints, the demo
 * service, the developer IDs and the access key, checks them and the delivery areas, and then
 * either prints the request URLs or runs the command through a blocking client. requestUrls and
 * runServiceCommand switch on the same command and market, and they build their queries through
 * the same per-market helpers. After a run, takeOutcome copies the client's last status and
 * failure into a CommandResult, and finish picks the exit status and formats JSON or TSV. A
 * ReadErrorWatch lives through each run and collects the read errors the readers log, so that an
 * empty but unreadable answer counts as a service failure.
 */
#include "commands.h"

#include "catalogue/genretable.h"
#include "favorites/favorites.h"
#include "maps/placemark.h"
#include "search/requests.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "shell/settings.h"
#include "simulator/server.h"
#include "util/atomicfile.h"
#include "web/downloader.h"
#include "web/servicesetup.h"
#include "webservice/affiliate.h"
#include "webservice/books.h"
#include "webservice/credentials.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace Tomo::Cli {

namespace WS = WebService;

namespace {

// Serves the bytes of a saved answer for whatever URL the reader asks for.
class FileTransport final : public WS::Transport
{
public:
    // Keeps the whole saved answer, so every fetch, whatever the URL, headers or second argument,
    // returns the same bytes.
    explicit FileTransport(QByteArray bytes)
        : m_bytes(std::move(bytes))
    { }
    // The client's readers build URLs from empty queries in runParse; only the bytes returned here
    // matter, never the URL.
    WebService::FetchResult fetch(const QString &, int, const Headers &) override { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Collects the read errors the readers log while it lives.
class ReadErrorWatch final
{
public:
    ReadErrorWatch()
    {
        // m_context is the connection's context object, so Qt drops the connection when the watch
        // is destroyed and the lambda's captured this never outlives the watch.
        QObject::connect(
            Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged, &m_context, [this](const QString &line) {
                if (line.startsWith(u"x Read Error ")) {
                    // Strips the 13-character prefix "x Read Error " and keeps the rest of the
                    // line as the error text.
                    m_errors.append(line.mid(13));
                }
            });
    }
    QStringList errors() const { return m_errors; }

private:
    // A member QObject rather than the watch itself, because the watch is not a QObject;
    // destroying it ends the connection.
    QObject m_context;
    QStringList m_errors;
};

// Counts the pages a search run read through.
class PageCounter final : public WS::ProgressSink
{
public:
    // Resets the count at the start of each paged run, so a counter reused across runs starts
    // again at zero.
    void start(int) override { pagesRead = 0; }
    // Keeps the latest progress value; runServiceCommand takes it as the number of pages read
    // before a failure.
    void setValue(int value) override { pagesRead = value; }
    void finish() override { }

    int pagesRead = 0;
};

// Only the mobile flag is carried over from the invocation; every other override keeps its
// default.
Search::DebugOverrides overridesFor(const Invocation &invocation)
{
    Search::DebugOverrides overrides;
    overrides.mobile = invocation.mobile;
    return overrides;
}

qint32 genreNumber(const QString &genre)
{
    // Empty or non-numeric text gives 0, which the genre and search requests receive as the genre
    // number.
    return qint32(WS::toInteger(genre).value_or(0));
}

WS::IchibaSearchQuery ichibaQueryFor(const Invocation &invocation, const WS::DeliveryAreas &areas)
{
    WS::IchibaSearchQuery query
        = Search::ichibaQuery(invocation.ichiba, areas, genreNumber(invocation.genre), overridesFor(invocation));
    // Codes given directly replace whatever area the panel text resolved to through the
    // delivery-area lists.
    if (!invocation.asurakuCode.isEmpty()) {
        query.asurakuArea = invocation.asurakuCode;
    }
    if (!invocation.overseasCode.isEmpty()) {
        query.shipOverseasArea = invocation.overseasCode;
    }
    return query;
}

WS::BooksSearchQuery booksQueryFor(const Invocation &invocation)
{
    Search::BooksGenre genre;
    genre.category = invocation.books.category;
    // Precedence: an explicit genre ID first, then the category's top genre, then the root. For
    // example, category 3 with no genre gives "003".
    if (!invocation.genre.isEmpty()) {
        genre.genreId = invocation.genre;
    } else if (genre.category > 0) {
        genre.genreId = u"00"_s + QString::number(genre.category); // the kind's top genre
    } else {
        genre.genreId = u"000"_s; // the Books root
    }
    return Search::booksQuery(invocation.books, genre, overridesFor(invocation));
}

WS::AuctionQuery auctionQueryFor(const Invocation &invocation)
{
    return Search::auctionQuery(invocation.auction, genreNumber(invocation.genre), overridesFor(invocation));
}

WS::KeywordHotelQuery keywordHotelQueryFor(const Invocation &invocation)
{
    return Search::keywordHotelQuery(invocation.travel, invocation.areaCodes, overridesFor(invocation));
}

WS::VacantHotelQuery vacancyQueryFor(const Invocation &invocation)
{
    return Search::vacancyQuery(invocation.travel, invocation.areaCodes, overridesFor(invocation));
}

WS::ItemRankingQuery rankingQueryFor(const Invocation &invocation)
{
    // Ranking always asks for PC answers (CarrierPc), so --mobile has no effect here.
    WS::ItemRankingQuery query;
    query.genreId = genreNumber(invocation.genre);
    query.age = invocation.age;
    query.sex = invocation.sex;
    query.flags = WS::SearchFlag::CarrierPc;
    return query;
}

quint32 genreFlags(const Invocation &invocation)
{
    // Asks the genre request to include the path to the genre only when --genre-path was given;
    // otherwise no flags are sent.
    return invocation.genrePath ? quint32(WS::SearchFlag::GenrePath) : 0u;
}

QString booksGenreOf(const Invocation &invocation)
{
    // "000" is the Books root, the same default booksQueryFor uses when neither a genre nor a
    // category is given.
    return invocation.genre.isEmpty() ? u"000"_s : invocation.genre;
}

WS::SimpleHotelQuery hotelQueryFor(const Invocation &invocation)
{
    WS::SimpleHotelQuery query;
    query.hotelNo = invocation.hotelNo;
    // The carrier flag follows --mobile through the same overrides the searches use.
    query.flags = Search::carrierFlag(overridesFor(invocation));
    return query;
}

// The message that goes with an exit status, for stderr.
QString problemText(int exitStatus, const CommandResult &result)
{
    // Only "no results" and service failures carry a stderr message; success, usage and file
    // statuses return empty text here.
    if (exitStatus == ExitNoResults) {
        return u"no results"_s;
    }
    if (exitStatus != ExitService) {
        return {};
    }
    // Failures that came before any answer are told apart from answers that could not be used.
    if (result.unanswered) {
        return u"service error: no answer could be read ("_s + result.message + u")"_s;
    }
    if (result.status.isEmpty()) {
        // An answer without a status of its own (unreadable, too long, a redirect): the message says which.
        return u"service error: "_s + result.message;
    }
    // With status S, HTTP status 429 and message M, the text reads "service error: S (HTTP 429):
    // M"; an HTTP status of 0 is left out.
    const QString http
        = result.httpStatus == 0 ? QString() : u" (HTTP "_s + QString::number(result.httpStatus) + u")"_s;
    return u"service error: "_s + result.status + http
        + (result.message.isEmpty() ? QString() : u": "_s + result.message);
}

// The status and message of the client's last request: the service's own, or, after a failure, what
// happened. A request the service answered and refused (400, 403, 429) keeps the answer's status and HTTP
// status; the others have no status of their own to show, and the one of an earlier answer would mislead.
// Only the failures before any answer (no connection, time-out, proxy) are reported as no answer.
void takeOutcome(const WS::Client &client, CommandResult &result)
{
    // Starts from the service's own status and message, and keeps them as they are when the last
    // request did not fail.
    result.status = client.apiStatus();
    result.message = client.apiStatusMessage();
    const QString failure = client.lastFailureMessage();
    if (failure.isEmpty()) {
        return;
    }
    // The three refusals keep the answer's status and add its HTTP status. Unusable answers drop
    // the status. Every other failure also marks the result as unanswered.
    switch (client.lastFailure()) {
    case WS::RequestFailure::WrongParameter:
    case WS::RequestFailure::AccessRefused:
    case WS::RequestFailure::TooManyRequests:
        result.httpStatus = client.lastHttpStatus();
        break;
    case WS::RequestFailure::Unreadable:
    case WS::RequestFailure::TooLarge:
    case WS::RequestFailure::Redirected:
        result.status.clear();
        break;
    default:
        result.status.clear();
        result.unanswered = true;
        break;
    }
    // In every failed case the failure message replaces the service's own message.
    result.message = failure;
}

CommandOutput finish(const Invocation &invocation, CommandResult result, const QStringList &readErrors)
{
    CommandOutput output;
    // Starts from what the status and the record count imply, before read errors are taken into
    // account.
    output.exitStatus = exitStatusFor(result.status, result.records.size());
    // Read errors count only when nothing was read; records alongside read errors still leave the
    // status from the line above.
    if (result.records.isEmpty() && !readErrors.isEmpty()) {
        // The service answered, but the answer could not be read.
        output.exitStatus = ExitService;
        result.message = u"the answer could not be read: "_s + readErrors.join(u"; "_s);
    }
    // An empty status and an empty message leave the output something to show: "no answer".
    if (result.status.isEmpty() && result.message.isEmpty()) {
        result.message = u"no answer"_s;
    }
    // Passed through the logger's masking before it reaches either output stream.
    result.message = Shell::DebugLogger::instance()->masked(result.message);
    // TSV holds only the records; JSON holds the whole result, with its status, message and
    // paging.
    output.out = invocation.format == OutputFormat::Tsv ? formatTsv(result.records) : formatJson(result);
    output.err = problemText(output.exitStatus, result);
    return output;
}

// The data folder of the invocation: --data-dir, else the per-user one.
QString dataFolderFor(const Invocation &invocation)
{
    // A relative --data-dir is made absolute against the current directory and then cleaned.
    return invocation.dataFolder.isEmpty() ? Shell::defaultDataFolder()
                                           : QDir::cleanPath(QDir(invocation.dataFolder).absolutePath());
}

// The records of a file with the file names in front (JSON), or the records alone (TSV).
QByteArray formatFileRecords(const Invocation &invocation, QJsonObject head, const QJsonArray &records)
{
    // TSV has no place for the head, so the file names appear only in the JSON output.
    if (invocation.format == OutputFormat::Tsv) {
        return formatTsv(records);
    }
    head.insert(u"records"_s, records);
    return QJsonDocument(head).toJson(QJsonDocument::Indented);
}

// The texts of the nodes from the top of the tree down to the node, joined by " / "; null when the tree
// has no such node.
QJsonValue nodePath(const Favorites::KeyedTreeModel &tree, const QString &key)
{
    // Presets without a key, or whose key the tree lacks, get a JSON null path.
    if (key.isEmpty() || !tree.contains(key)) {
        return QJsonValue(QJsonValue::Null);
    }
    QStringList texts;
    // Walks up through parentKey until it returns an empty key, prepending each text so the top
    // comes first: nodes "Top" > "Shoes" > "Red" give "Top / Shoes / Red".
    for (QString each = key; !each.isEmpty(); each = tree.parentKey(each)) {
        texts.prepend(tree.node(each)->text);
    }
    return texts.join(u" / "_s);
}

// The folder with the shipped delivery-area lists: beside the program, or in the source tree's
// "data" folder when the program runs from the build tree.
QString deliveryAreaFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Candidates are tried in this order; the first folder that holds the next-day delivery list
    // wins.
    for (const QString &relative :
        { u"/Data"_s, u"/data"_s, u"/../data"_s, u"/../../data"_s, u"/../share/tomobrowse/data"_s }) {
        const QString folder = QDir::cleanPath(programFolder + relative);
        if (QFileInfo::exists(folder + u'/' + WS::DeliveryAreas::AsurakuFileName)) {
            return folder;
        }
    }
    // No candidate holds the list; the areas are then loaded from an empty folder name.
    return {};
}

// The site the application is registered for: --allowed-site, else the one the program keeps in the
// settings file of the data folder given (the SERVICE section's "ALLOWED SITE"), else none.
QString allowedSiteFor(const Invocation &invocation)
{
    // An explicit --allowed-site wins even when it is empty, which sends no site.
    if (invocation.allowedSite) {
        return *invocation.allowedSite;
    }
    // Without --data-dir the settings file is not read, so the site stays empty.
    if (invocation.dataFolder.isEmpty()) {
        return {};
    }
    // Reads the settings file path after runInvocation has set the data folder, and trims spaces
    // from the stored site.
    return Shell::loadSettings(Shell::settingsFilePath(), 0, 0).allowedSite.trimmed();
}

} // namespace

WS::Endpoints endpointsFor(const Invocation &invocation)
{
    WS::Endpoints endpoints;
    // The endpoint table and the current-profile host are loaded only for the Current profile; the
    // classic profiles leave them unset.
    endpoints.profile = invocation.api;
    if (invocation.api == WS::ApiProfile::Current) {
        endpoints.table = WS::EndpointTable::loadShipped();
        endpoints.currentBase = invocation.apiBase;
    }
    // --rest-base and --app-base replace their hosts whatever the profile is.
    if (!invocation.restBase.isEmpty()) {
        endpoints.restBase = invocation.restBase;
    }
    if (!invocation.applicationBase.isEmpty()) {
        endpoints.applicationBase = invocation.applicationBase;
    }
    return endpoints;
}

QStringList requestUrls(const Invocation &invocation, WS::Client &client, const WS::DeliveryAreas &areas)
{
    QStringList urls;
    switch (invocation.command) {
    case Command::Search:
        // One URL per page from pageFrom to pageTo inclusive; when pageFrom is greater than
        // pageTo, no search URL is built.
        for (int page = invocation.pageFrom; page <= invocation.pageTo; ++page) {
            switch (invocation.market) {
            case Market::Ichiba: {
                WS::IchibaSearchQuery query = ichibaQueryFor(invocation, areas);
                // The marketplace, Books and Auction queries hold their page as qint16; the Travel
                // queries take an int.
                query.page = qint16(page);
                urls.append(WS::buildIchibaSearchUrl(client, query));
                break;
            }
            case Market::Books: {
                WS::BooksSearchQuery query = booksQueryFor(invocation);
                query.page = qint16(page);
                urls.append(WS::buildBooksSearchUrl(client, query));
                break;
            }
            case Market::Auction: {
                WS::AuctionQuery query = auctionQueryFor(invocation);
                query.page = qint16(page);
                urls.append(WS::buildAuctionSearchUrl(client, query));
                break;
            }
            case Market::Travel: {
                WS::KeywordHotelQuery query = keywordHotelQueryFor(invocation);
                query.page = page;
                urls.append(WS::buildKeywordHotelSearchUrl(client, query));
                break;
            }
            case Market::TravelVacancy: {
                WS::VacantHotelQuery query = vacancyQueryFor(invocation);
                query.page = page;
                // The vacancy request takes its area codes separated by commas, so "japan/tokyo/x"
                // is sent as "japan,tokyo,x".
                query.areaCodes.replace(u'/', u',');
                urls.append(WS::buildVacantHotelSearchUrl(client, query));
                break;
            }
            case Market::NoPanel:
                break;
            }
        }
        break;
    case Command::Ranking:
        urls.append(WS::buildItemRankingUrl(client, rankingQueryFor(invocation)));
        break;
    // Any market other than Books or Auction, Travel included, lists marketplace genres.
    case Command::Genres:
        switch (invocation.market) {
        case Market::Books:
            urls.append(WS::buildBooksGenreUrl(client, booksGenreOf(invocation), genreFlags(invocation)));
            break;
        case Market::Auction:
            urls.append(WS::buildAuctionGenreUrl(client, genreNumber(invocation.genre), genreFlags(invocation)));
            break;
        default:
            urls.append(WS::buildIchibaGenreUrl(client, genreNumber(invocation.genre), genreFlags(invocation)));
            break;
        }
        break;
    case Command::Areas:
        urls.append(WS::buildAreaClassUrl(client));
        break;
    case Command::Hotel:
    // The placemark command sends the same single-hotel request as the hotel command.
    case Command::Kml:
        urls.append(WS::buildSimpleHotelSearchUrl(client, hotelQueryFor(invocation)));
        break;
    // The file and address commands send no request, so they print no URL.
    case Command::Affiliate:
    case Command::Parse:
    case Command::Favorites:
    case Command::GenreFile:
        break;
    }
    return urls;
}

CommandOutput runServiceCommand(const Invocation &invocation, WS::Client &client, const WS::DeliveryAreas &areas)
{
    // Constructed before the first request, so it catches the read errors of every page and
    // request in this run.
    const ReadErrorWatch watch;
    CommandResult result;
    // Given to the paged searches; its count dates the failure message below.
    PageCounter pages;
    switch (invocation.command) {
    case Command::Search:
        switch (invocation.market) {
        case Market::Ichiba: {
            QList<WS::ItemRecord> items;
            result.range = WS::runIchibaSearch(
                client, ichibaQueryFor(invocation, areas), invocation.pageFrom, invocation.pageTo, items, &pages);
            result.records = toJsonArray(items);
            break;
        }
        case Market::Books: {
            QList<WS::ItemRecord> items;
            result.range = WS::runBooksSearch(
                client, booksQueryFor(invocation), invocation.pageFrom, invocation.pageTo, items, &pages);
            result.records = toJsonArray(items);
            break;
        }
        case Market::Auction: {
            QList<WS::AuctionItem> items;
            result.range = WS::runAuctionSearch(
                client, auctionQueryFor(invocation), invocation.pageFrom, invocation.pageTo, items, &pages);
            result.records = toJsonArray(items);
            break;
        }
        case Market::Travel: {
            QList<WS::HotelInfo> hotels;
            result.range = WS::runKeywordHotelSearch(
                client, keywordHotelQueryFor(invocation), invocation.pageFrom, invocation.pageTo, hotels, &pages);
            result.records = toJsonArray(hotels);
            break;
        }
        case Market::TravelVacancy: {
            QList<WS::HotelInfo> hotels;
            QList<WS::RoomPlan> plans;
            result.range = WS::runVacantHotelSearch(
                client, vacancyQueryFor(invocation), invocation.pageFrom, invocation.pageTo, hotels, plans, &pages);
            // Joins the hotels and their room plans into one record list.
            result.records = vacancyRecords(hotels, plans);
            break;
        }
        case Market::NoPanel:
            break;
        }
        break;
    case Command::Ranking: {
        QList<WS::ItemRecord> items;
        const WS::ItemRankingQuery query = rankingQueryFor(invocation);
        // Only the genre, age and sex are passed on to the ranking request.
        WS::runItemRanking(client, query.genreId, query.age, query.sex, items);
        result.records = toJsonArray(items);
        break;
    }
    case Command::Genres: {
        QList<WS::GenreEntry> genres;
        if (invocation.market == Market::Books) {
            genres = WS::requestBooksGenres(client, booksGenreOf(invocation), genreFlags(invocation));
        } else if (invocation.market == Market::Auction) {
            genres = WS::requestAuctionGenres(client, genreNumber(invocation.genre), genreFlags(invocation));
        } else {
            genres = WS::requestIchibaGenres(client, genreNumber(invocation.genre), genreFlags(invocation));
        }
        result.records = toJsonArray(genres);
        break;
    }
    case Command::Areas:
        // Builds the area-class URL and reads it in one step; there is no query to fill in.
        result.records = toJsonArray(WS::readAreaClasses(client, WS::buildAreaClassUrl(client)));
        break;
    case Command::Hotel:
        result.records
            = toJsonArray(WS::readHotels(client, WS::buildSimpleHotelSearchUrl(client, hotelQueryFor(invocation))));
        break;
    case Command::Kml:
        // The placemark command writes a file instead of printing records, so it builds its own
        // output and skips takeOutcome and finish.
        return runKml(invocation, client);
    case Command::Affiliate:
    case Command::Parse:
    case Command::Favorites:
    case Command::GenreFile:
        break;
    }
    // Reports the status of the last request made, which after a paged search is the last page the
    // run tried.
    takeOutcome(client, result);
    result.paging = client.lastPageInfo();
    CommandOutput output = finish(invocation, result, watch.errors());
    // Records from the first pages, then a page the service failed on (a page past the last answers
    // "Success" or "NotFound"): what was read is printed, but the run did not cover its pages.
    if (invocation.command == Command::Search && !result.records.isEmpty()
        && exitStatusFor(result.status, 0) == ExitService) {
        // With pageFrom 3 and two pages read before the failure, the message names page 5.
        const int failedPage = invocation.pageFrom + pages.pagesRead;
        output.exitStatus = ExitService;
        output.err = u"service error on page "_s + QString::number(failedPage) + u" of "_s
            + QString::number(invocation.pageFrom) + u"-"_s + QString::number(invocation.pageTo)
            + u", the search stopped early with "_s + QString::number(result.records.size()) + u" records: "_s
            + (result.status.isEmpty() ? QString() : result.status + u": "_s)
            + Shell::DebugLogger::instance()->masked(result.message);
    }
    return output;
}

CommandOutput runKml(const Invocation &invocation, WS::Client &client)
{
    const ReadErrorWatch watch;
    // A hotel number can come back with more than one hotel; the loop below prefers the one asked
    // for.
    const QList<WS::HotelInfo> hotels
        = WS::readHotels(client, WS::buildSimpleHotelSearchUrl(client, hotelQueryFor(invocation)));
    // No hotel: finish supplies the exit status and the service message, as for any record
    // command.
    if (hotels.isEmpty()) {
        CommandResult result;
        takeOutcome(client, result);
        CommandOutput output = finish(invocation, result, watch.errors());
        // The JSON result is dropped because the command's stdout is only ever a file path.
        output.out.clear(); // the command prints a path, and there is none
        // "no results" is replaced with the hotel number that was asked for.
        if (output.exitStatus == ExitNoResults) {
            output.err = u"no hotel number "_s + QString::number(invocation.hotelNo);
        }
        return output;
    }
    // Falls back to the first hotel when none carries the requested number.
    WS::HotelInfo hotel = hotels.first();
    for (const WS::HotelInfo &each : hotels) {
        if (each.hotelNo == invocation.hotelNo) {
            hotel = each;
            break;
        }
    }

    CommandOutput output;
    const QString path = Maps::placemarkFilePath();
    // Makes the placemark file's folder first; a folder that cannot be made is reported as a file
    // error before any write is tried.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        output.exitStatus = ExitFile;
        output.err = u"the placemark file could not be written: "_s + path + u": its folder cannot be made"_s;
        return output;
    }
    if (const Util::WriteResult written = Maps::writePlacemarkFile(path, hotel); !written) {
        output.exitStatus = ExitFile;
        output.err = u"the placemark file could not be written: "_s + written.message();
        return output;
    }
    // Prints the path in the platform's native separators, followed by a newline.
    output.out = QDir::toNativeSeparators(path).toUtf8() + '\n';
    return output;
}

CommandOutput runFavorites(const Invocation &invocation)
{
    CommandOutput output;
    const QString folder = dataFolderFor(invocation);
    const QString presetFile = folder + u'/' + QStringView(Favorites::PresetFileName);
    const QString treeFile = folder + u'/' + QStringView(Favorites::TreeFileName);
    // The file names go at the head of the JSON output even when there are no records.
    const QJsonObject head { { u"presetFile"_s, presetFile }, { u"treeFile"_s, treeFile } };

    // A missing preset file means nothing was saved: this is "no results" with an empty record
    // list, not a file error.
    if (!QFileInfo(presetFile).isFile()) {
        output.exitStatus = ExitNoResults;
        output.err = u"no favorites saved: "_s + presetFile + u" does not exist"_s;
        output.out = formatFileRecords(invocation, head, {});
        return output;
    }
    // An existing file that cannot be read is a file error, and nothing is printed to stdout.
    const std::optional<QByteArray> bytes = Util::readWholeFile(presetFile);
    if (!bytes) {
        output.exitStatus = ExitFile;
        output.err = presetFile + u" cannot be read"_s;
        return output;
    }
    Favorites::PresetList decoded;
    // The file is decoded once here to pick the exit status; loadFavorites below reads it again.
    switch (Favorites::decodePresetFile(*bytes, &decoded)) {
    case Favorites::PresetFileStatus::Presets:
        break;
    case Favorites::PresetFileStatus::OldVersion:
        // The program accepts such a file but takes no presets over from it.
        output.exitStatus = ExitNoResults;
        output.err = presetFile + u" was written by an older version and holds no presets that are taken over"_s;
        output.out = formatFileRecords(invocation, head, {});
        return output;
    case Favorites::PresetFileStatus::TooOld:
        output.exitStatus = ExitFile;
        output.err = presetFile + u": "_s + Favorites::tooOldPresetFileMessage();
        return output;
    case Favorites::PresetFileStatus::Damaged:
        output.exitStatus = ExitFile;
        output.err = presetFile + u": "_s + Favorites::damagedPresetFileMessage();
        return output;
    }

    // The favorites as the program shows them: the tree file's nodes without those whose preset is gone,
    // or every preset under the root when there is no tree file.
    Favorites::FavoritesStore store;
    // Loads the presets and the tree together, with the damaged-tree choice set to LeaveAlone.
    const QString refused
        = store.loadFavorites(presetFile, treeFile, QDate::currentDate(), Favorites::DamagedTreeFile::LeaveAlone);
    if (!refused.isEmpty()) {
        // The file changed after the check above; its presets were not taken.
        output.exitStatus = ExitFile;
        output.err = presetFile + u": "_s + refused;
        return output;
    }
    QJsonArray records;
    // Each preset carries its place in the tree as "path", or null when the tree has no node for
    // it.
    for (const Favorites::SearchPreset &preset : store.presets()) {
        QJsonObject record = toJson(preset);
        record.insert(u"path"_s, nodePath(store.tree(), preset.key));
        records.append(record);
    }
    // Loaded favorites that hold no preset still count as "no results".
    output.exitStatus = records.isEmpty() ? ExitNoResults : ExitSuccess;
    if (records.isEmpty()) {
        output.err = u"no results"_s;
    }
    output.out = formatFileRecords(invocation, head, records);
    return output;
}

CommandOutput runGenreFile(const Invocation &invocation)
{
    CommandOutput output;
    // A missing genre file is treated as a command-line mistake (usage status), unlike a file that
    // exists but cannot be read.
    if (!QFileInfo(invocation.file).isFile()) {
        output.exitStatus = ExitUsage;
        output.err = u"cannot read "_s + invocation.file + u": no such file"_s;
        return output;
    }
    const std::optional<QByteArray> bytes = Util::readWholeFile(invocation.file);
    if (!bytes) {
        output.exitStatus = ExitFile;
        output.err = u"cannot read "_s + invocation.file;
        return output;
    }
    // Only the decoder: the program's loader would move a damaged file aside.
    const std::optional<Catalogue::GenreTable> table = Catalogue::decodeGenreTable(*bytes);
    if (!table) {
        output.exitStatus = ExitFile;
        output.err = u"the genre file \""_s + invocation.file
            + u"\" is damaged: it is not a sound genre table (it is too short for its record count or a text, or "
              "a parent, first child or market is out of range, or its genres cannot be placed in the tree)"_s;
        return output;
    }
    QJsonArray records;
    // The index records each genre's position in the table, so records can be matched to table
    // entries.
    for (qsizetype i = 0; i < table->size(); ++i) {
        QJsonObject record = toJson(table->at(i));
        record.insert(u"index"_s, qint64(i));
        records.append(record);
    }
    output.out = formatFileRecords(invocation, { { u"file"_s, invocation.file } }, records);
    return output;
}

CommandOutput runAffiliate(const Invocation &invocation, const WS::Endpoints &endpoints)
{
    CommandOutput output;
    // Surrounding spaces are trimmed before conversion; an empty link means the address was not
    // recognised.
    const QString link = WS::toAffiliateUrl(invocation.address.trimmed(), endpoints);
    if (link.isEmpty()) {
        output.exitStatus = ExitNoResults;
        output.err = u"not a marketplace address: "_s + invocation.address;
        return output;
    }
    output.out = link.toUtf8() + '\n';
    return output;
}

CommandOutput runParse(const Invocation &invocation)
{
    CommandOutput output;
    QFile file(invocation.file);
    // A parse file that cannot be opened is reported as a usage error, with Qt's reason.
    if (!file.open(QIODevice::ReadOnly)) {
        output.exitStatus = ExitUsage;
        output.err = u"cannot read "_s + invocation.file + u": "_s + file.errorString();
        return output;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    pugi::xml_document document;
    // The bytes must parse as an XML answer before any reader is tried; otherwise the command
    // fails as a service error.
    if (!WS::loadAnswer(bytes, document)) {
        output.exitStatus = ExitService;
        output.err = invocation.file + u" is not an XML answer"_s;
        return output;
    }

    FileTransport transport(bytes);
    // The client fetches every request from the saved bytes, with no spacing between requests and
    // one developer ID, the text "file".
    WS::Client client(&transport);
    client.setMinRequestInterval(0);
    client.setDeveloperIds({ u"file"_s });

    const ReadErrorWatch watch;
    QStringList readErrors;
    CommandResult result;
    switch (invocation.answerKind) {
    case AnswerKind::Items:
    case AnswerKind::Books: {
        // The item readers read a parsed document directly.
        result.status = client.readApiStatus(document);
        result.message = client.apiStatusMessage();
        result.paging = WS::readPageInfo(document);
        // Items are read only from a "Success" answer; any other status leaves the records empty
        // and finish decides the exit status.
        if (result.status == u"Success") {
            QString error;
            const QList<WS::ItemRecord> items = invocation.answerKind == AnswerKind::Items
                ? WS::readItemsFromDocument(document, &error)
                : WS::readBooksItemsFromDocument(document, &error);
            // A reader's error is passed to finish as a read error, so an answer that yielded no
            // items fails as a service error.
            if (!error.isEmpty()) {
                readErrors.append(error);
            }
            result.records = toJsonArray(items);
        }
        return finish(invocation, result, readErrors);
    }
    case AnswerKind::Auction:
        // The other kinds go through the client with empty queries; the URL only drives the
        // client, and the transport answers every URL with the file.
        result.records = toJsonArray(WS::readAuctionItems(client, WS::buildAuctionSearchUrl(client, {})));
        break;
    case AnswerKind::Hotels:
        result.records = toJsonArray(WS::readHotels(client, WS::buildKeywordHotelSearchUrl(client, {})));
        break;
    case AnswerKind::Vacancy: {
        const WS::VacancyAnswer answer = WS::readVacantHotels(client, WS::buildVacantHotelSearchUrl(client, {}));
        result.records = vacancyRecords(answer.hotels, answer.plans);
        break;
    }
    case AnswerKind::Areas:
        result.records = toJsonArray(WS::readAreaClasses(client, WS::buildAreaClassUrl(client)));
        break;
    case AnswerKind::GenresIchiba:
        result.records = toJsonArray(WS::readGenres(
            client, WS::buildIchibaGenreUrl(client, 0, WS::SearchFlag::GenrePath), WS::GenreGroup::Parent));
        break;
    case AnswerKind::GenresBooks:
        result.records = toJsonArray(WS::readBooksGenres(
            client, WS::buildBooksGenreUrl(client, u"000"_s, WS::SearchFlag::GenrePath), WS::GenreGroup::Parent));
        break;
    case AnswerKind::GenresAuction:
        result.records = toJsonArray(WS::readGenres(
            client, WS::buildAuctionGenreUrl(client, 0, WS::SearchFlag::GenrePath), WS::GenreGroup::Parent));
        break;
    }
    // Picks up the status and any failure the reader met while it read the saved answer.
    takeOutcome(client, result);
    result.paging = client.lastPageInfo();
    return finish(invocation, result, watch.errors());
}

CommandOutput runInvocation(const Invocation &invocation)
{
    // The file commands run before any data folder, endpoint or credential setup, because they
    // send no requests.
    if (invocation.command == Command::Parse) {
        return runParse(invocation);
    }
    if (invocation.command == Command::Favorites) {
        return runFavorites(invocation);
    }
    if (invocation.command == Command::GenreFile) {
        return runGenreFile(invocation);
    }
    if (!invocation.dataFolder.isEmpty()) {
        // Set for the whole process before the settings file is read; allowedSiteFor reads that
        // file only when --data-dir was given.
        Shell::setDataFolder(QDir::cleanPath(QDir(invocation.dataFolder).absolutePath()));
    }

    CommandOutput output;
    // The demo service runs inside the tool for as long as the command does.
    Simulator::Server demoServer;
    WS::Endpoints endpoints = endpointsFor(invocation);
    QStringList developerIds;
    QString accessKey;
    if (invocation.demo) {
        // On failure nothing else is set up; the server's last error goes to stderr.
        if (!demoServer.start(0)) {
            output.exitStatus = ExitService;
            output.err = u"the demo service could not be started: "_s + demoServer.lastError();
            return output;
        }
        // The demo's endpoints, developer IDs and access key replace the ones endpointsFor gave,
        // and the checks below are skipped.
        const Web::ServiceSetup demo = Web::ServiceSetup::demoAt(demoServer.baseUrl(), invocation.api);
        endpoints = demo.endpoints;
        developerIds = demo.developerIds;
        accessKey = demo.endpoints.accessKey;
    }
    // Conversion needs the endpoints but no developer ID, so it returns before the credentials are
    // required.
    if (invocation.command == Command::Affiliate) {
        return runAffiliate(invocation, endpoints);
    }

    if (!invocation.demo) {
        if (!invocation.developerIdFile.isEmpty()) {
            const WS::IdFileText read = WS::readIdFile(invocation.developerIdFile);
            // A file that yields no ID fails here even with --print-url, using the reader's own
            // problem text when there is one.
            developerIds = WS::parseDeveloperIds(read.text.value_or(QString()));
            if (developerIds.isEmpty()) {
                output.exitStatus = ExitUsage;
                output.err = read.problem.isEmpty()
                    ? u"no developer ID could be read from "_s + invocation.developerIdFile
                    : read.problem;
                return output;
            }
        } else {
            developerIds = WS::initDeveloperIds();
        }
        // --print-url may run without an ID, since it sends nothing.
        if (developerIds.isEmpty() && !invocation.printUrl) {
            output.exitStatus = ExitUsage;
            output.err = u"no developer ID is configured: set "_s + QString::fromLatin1(WS::DeveloperIdVariable)
                + u", use --developer-id-file FILE, store one in the program's options, or try --demo"_s;
            return output;
        }
        // Only the current profile uses an access key; the classic profiles leave it empty.
        if (endpoints.profile == WS::ApiProfile::Current) {
            if (!invocation.accessKeyFile.isEmpty()) {
                const WS::IdFileText read = WS::readIdFile(invocation.accessKeyFile);
                accessKey = WS::parseDeveloperIds(read.text.value_or(QString())).value(0);
                if (accessKey.isEmpty()) {
                    output.exitStatus = ExitUsage;
                    output.err = read.problem.isEmpty()
                        ? u"no access key could be read from "_s + invocation.accessKeyFile
                        : read.problem;
                    return output;
                }
            } else {
                accessKey = WS::initAccessKey();
            }
            if (accessKey.isEmpty() && !invocation.printUrl) {
                output.exitStatus = ExitUsage;
                output.err = u"no access key is configured for the current service: set "_s
                    + QString::fromLatin1(WS::AccessKeyVariable)
                    + u", use --access-key-file FILE, store one in the program's options, or use --api classic"_s;
                return output;
            }
        }
    }

    // What the service does not take would only be sent percent-encoded, and come back so in its messages.
    const bool badId = std::any_of(
        developerIds.cbegin(), developerIds.cend(), [](const QString &id) { return !WS::isCredentialText(id); });
    // This check covers the demo's credentials as well as the configured ones.
    if (badId || !WS::isCredentialText(accessKey)) {
        output.exitStatus = ExitUsage;
        output.err = (badId ? u"the developer ID"_s : u"the access key"_s)
            + u" holds characters the service does not use (only letters, digits, \"-\", \"_\" and \".\"); "
              "nothing was sent"_s;
        return output;
    }
    if (!invocation.demo) {
        // The demo service gets no allowed site; any other run takes --allowed-site or the
        // settings value.
        endpoints.allowedSite = allowedSiteFor(invocation);
    }

    WS::DeliveryAreas areas;
    areas.load(deliveryAreaFolder());
    // A marketplace search checks its delivery-area names before anything is sent, by resolving
    // them as the query would.
    if (invocation.command == Command::Search && invocation.market == Market::Ichiba) {
        const WS::IchibaSearchQuery query = ichibaQueryFor(invocation, areas);
        const QString asuraku = invocation.ichiba.asurakuText;
        // Text other than the all-items entry that resolved to no area code is an unknown name. An
        // --asuraku code given directly fills asurakuArea and so passes this check.
        if (asuraku != QStringView(Search::AllItemsEntry) && query.asurakuArea.isEmpty()) {
            output.exitStatus = ExitUsage;
            output.err = u"--asuraku: unknown next-day delivery area \""_s + asuraku + u"\""_s;
            return output;
        }
        const QString overseas = invocation.ichiba.overseasText;
        if (overseas != QStringView(Search::AllItemsEntry) && query.shipOverseasArea.isEmpty()) {
            output.exitStatus = ExitUsage;
            output.err = u"--overseas: unknown delivery area \""_s + overseas + u"\""_s;
            return output;
        }
    }

    Web::BlockingDownloader downloader;
    downloader.setProxy(invocation.proxy);
    WS::Client client(&downloader, endpoints);
    client.setDeveloperIds(developerIds);
    client.setAccessKey(accessKey);
    // The profile's default spacing applies unless --fast removes it, as the next lines do.
    client.setMinRequestInterval(WS::Client::defaultMinRequestInterval(endpoints.profile));
    if (invocation.fast) {
        client.setMinRequestInterval(0);
    }

    if (invocation.printUrl) {
        QByteArray text;
        // The URLs are built with the same client settings a real run would use, then masked
        // before they are printed.
        for (const QString &url : requestUrls(invocation, client, areas)) {
            if (url.isEmpty()) {
                // Today's service has nothing to send the request to.
                output.exitStatus = ExitService;
                output.err = WS::requestFailureMessage(WS::RequestFailure::ServiceClosed);
                // Keeps going, so every other page's URL is still printed; the exit status stays
                // ExitService.
                continue;
            }
            text += maskDeveloperIds(url).toUtf8() + '\n';
        }
        output.out = text;
        return output;
    }
    // Every check has passed; the requests are now sent through the blocking downloader.
    return runServiceCommand(invocation, client, areas);
}

} // namespace Tomo::Cli
