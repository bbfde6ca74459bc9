#pragma once

#include "catalogue/market.h"
#include "search/panelvalues.h"
#include "webservice/client.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace Tomo::Cli {

// The exit statuses of tomobrowse-cli.
enum ExitStatus : int {
    ExitSuccess = 0, // records were found (or the command needs no answer)
    ExitNoResults = 1, // the service answered, but with nothing
    ExitUsage = 2, // the command line is wrong; nothing was sent
    ExitService = 3, // the service failed, refused the request or its answer could not be read (also on a
                     // later page of a search, with the records of the pages before it)
    ExitFile = 4, // a data file is damaged or too old, or a file could not be read or written
};

enum class Command { Search, Ranking, Genres, Areas, Hotel, Affiliate, Parse, Favorites, GenreFile, Kml };
// What a search or genre command works on: Ichiba, Books, Auction, Travel (the keyword hotel search "hotels") or
// TravelVacancy ("vacancy"), as the search panels' buttons.
using Market = Catalogue::Market;
// The answer kinds "parse" reads.
enum class AnswerKind { Items, Books, Auction, Hotels, Vacancy, Areas, GenresIchiba, GenresBooks, GenresAuction };
enum class OutputFormat { Json, Tsv };

// One command line, checked and turned into the values the search panels would hold.
struct Invocation
{
    Command command = Command::Search;
    Market market = Market::Ichiba;
    AnswerKind answerKind = AnswerKind::Items;
    QString file; // parse: the answer file; genre-file: the genre file
    QString address; // affiliate: the address to convert
    qint32 hotelNo = 0; // hotel, kml: the hotel number

    // Where the requests go and how.
    bool demo = false;
    QString restBase; // empty: the public host
    QString applicationBase; // empty: the public host
    QString developerIdFile; // empty: the environment, then the per-user store
    // The form of the service: today's (the default) or the classic forms (the default when --rest-base or
    // --app-base is given). apiBase replaces the current profile's host (empty: the endpoint file's).
    WebService::ApiProfile api = WebService::ApiProfile::Current;
    QString apiBase;
    QString accessKeyFile; // empty: the environment, then the per-user store
    // The web site the application is registered for, sent as "Origin" and "Referer" with today's
    // service's requests as the program sends it. nullopt: the SERVICE section's "ALLOWED SITE" of the
    // settings file when a data folder is given, else none.
    std::optional<QString> allowedSite;
    QString proxy; // "host:port", empty for a direct connection
    QString dataFolder; // empty: the default data folder
    bool fast = false; // no spacing between requests (only against a local service)
    bool printUrl = false; // print the requests instead of sending them
    bool verbose = false; // the client's debug lines go to stderr
    OutputFormat format = OutputFormat::Json;

    // The Web Service pages of a search.
    int pageFrom = 1;
    int pageTo = 1;
    bool mobile = false; // answers for mobile phones (carrier 1)

    // The search panels.
    Search::IchibaPanelValues ichiba;
    Search::BooksPanelValues books;
    Search::AuctionPanelValues auction;
    Search::TravelPanelValues travel;
    QString asurakuCode; // a next-day delivery area given by its code
    QString overseasCode; // an overseas delivery area given by its code

    // The genre: a marketplace or auction genre number, or the Books genre ID text.
    // The Books category searched is books.category (0 to 7).
    QString genre;
    QString areaCodes; // Travel: the area class codes ("japan/tokyo/..." or one middle class code)

    // Ranking and genre catalogue.
    qint16 age = -1;
    qint32 sex = -1;
    bool genrePath = false;
};

// The outcome of reading the command line: an invocation, a request for the help text or the version, or
// an error.
struct ParsedArguments
{
    std::optional<Invocation> invocation;
    bool help = false;
    bool version = false;
    QString error; // not empty: the usage error to report (exit status 2)
};

// Reads the arguments (without the program name). Today is the date a vacancy search starts from
// when no check-in date is given.
ParsedArguments parseArguments(const QStringList &arguments, const QDate &today = QDate::currentDate());

// The text of --help: the commands, every option and the exit statuses.
QString helpText();

// The Books category of a kind name ("book", "cd"...) or number; nullopt for neither.
std::optional<int> booksKindFromText(QStringView text);

// True when every endpoint the requests go to in the endpoints' profile is on this machine.
bool endpointsAreLocal(const WebService::Endpoints &endpoints);

// The URL with the value of every developer ID and access key parameter replaced by "********".
QString maskDeveloperIds(const QString &url);

// The exit status of a command that read records: ExitSuccess with records, ExitNoResults when the
// service answered without any, ExitService when it failed or reported an error.
int exitStatusFor(const QString &apiStatus, qsizetype recordCount);

} // namespace Tomo::Cli
