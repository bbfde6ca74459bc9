#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Tomo::WebService {

// Which form of the service the requests take. Classic: the REST form ("/rws/<ver>/rest?developerId=...")
// and the application form ("/services/api/<Service>/Search/<version>"), as a compatible service or the
// simulator still serves them. Current: the service as it is served today, every operation at
// "<host>/<prefix>/api/<Service>/<Operation>/<version>" with an application ID and an access key.
enum class ApiProfile {
    Classic,
    Current,
};

// "classic" / "current"; nullopt for any other text (case and surrounding spaces ignored).
std::optional<ApiProfile> apiProfileFromName(QStringView name);
QString apiProfileName(ApiProfile profile);

// Every operation the program sends.
enum class Operation {
    IchibaItemSearch,
    ItemRanking,
    IchibaGenreSearch,
    BooksTotalSearch,
    BooksBookSearch,
    BooksCDSearch,
    BooksDVDSearch,
    BooksSoftwareSearch,
    BooksForeignBookSearch,
    BooksGameSearch,
    BooksMagazineSearch,
    BooksGenreSearch,
    AuctionItemSearch,
    AuctionGenreSearch,
    SimpleHotelSearch,
    KeywordHotelSearch,
    VacantHotelSearch,
    GetAreaClass,
};
inline constexpr int OperationCount = int(Operation::GetAreaClass) + 1;

// The operation's name in the endpoint file ("IchibaItemSearch", "BooksSoftwareSearch", ...); the classic
// operation names where there is one.
QString operationName(Operation operation);
std::optional<Operation> operationFromName(QStringView name);
// Whether the operation belongs to the auction market, which closed on 2016-10-31.
bool isAuctionOperation(Operation operation);

// What the window shows instead of sending an auction request to today's service.
inline constexpr char16_t AuctionClosedMessage[] = u"楽天オークションは2016年10月31日にサービスを終了しました。";
// The tooltip of a sort choice that today's service has no key for.
inline constexpr char16_t SortUnavailableTip[]
    = u"この並び順は現在の楽天ウェブサービスでは指定できないため、選べません。";

// How the access key travels with a request of today's service.
enum class AccessKeyPlacement {
    Query, // "&accessKey=<key>" after the application ID
    Header, // an "accessKey: <key>" request header
};

// Today's endpoints, kept in a data file shipped with the program so that a change of the service needs no
// rebuild. The file is UTF-8 text; "#" starts a comment line; fields are separated by tabs (runs of tabs
// count as one); a "#" after a space or tab starts a comment to the end of the line:
//   host        <base address>                      "https://openapi.rakuten.co.jp"; https only (http for a
//                                                   loopback host), no user, query or fragment
//   accessKey   query | header
//   operation   <name> <prefix> <service> <operation> <version>   one line per operation
//   rename      <names> <parameter as built> <parameter sent>
//   drop        <names> <parameter>                 never sent
//   ensure      <names> <parameter> <value>         sent with the value when the request has none
//   sorts       <names> <key> <key> ...             the sort keys the service accepts (spaces between keys)
//   sort        <names> <key as built> <key sent>   the nearest accepted key of one it refuses
// <names> is one operation name or several joined by ",". A sort key outside the accepted list and without
// a "sort" line is left out of the request (the service then sorts in its standard order).
class EndpointTable
{
public:
    static constexpr char16_t FileName[] = u"service-endpoints.txt";

    struct Entry
    {
        QString prefix; // "ichibams"
        QString service; // "IchibaItem"
        QString operation; // "Search"
        QString version; // "20260701"
    };

    // The table as the program ships it, for a missing or damaged file.
    static const EndpointTable &builtIn();
    // The text of the built-in table (the shipped file as it was built into the program).
    static QByteArray builtInText();
    // The table in the bytes of an endpoint file; nullopt, with the line and what is wrong with it in
    // problem, when a line cannot be read or an operation other than an auction one has no endpoint.
    static std::optional<EndpointTable> fromBytes(const QByteArray &bytes, QString *problem = nullptr);
    // The file's table, or the built-in one (with a log line saying why) when the file is missing or damaged.
    static EndpointTable loadFile(const QString &fileName);
    // loadFile() of the first file of searchFolders() that exists.
    static EndpointTable loadShipped();
    // Where the endpoint file is; empty when it is nowhere to be found.
    static QString shippedFileName();

    // The places the endpoint file may come from: the installation, the build tree the program runs from,
    // and the user's configuration.
    struct Places
    {
        QString programFolder; // the folder of the executable
        QString buildFolder; // the build tree the program was built in; empty for none
        QStringList buildDataFolders; // the data folders of that build tree, in order
        QString userConfigFolder; // the user's own folder for the file
    };
    // The places of this program: the folder of the running executable, the build tree it was built in and
    // "tomobrowse" in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    static Places programPlaces();
    // The folders looked in, in order: the installation's "share/tomobrowse/data" beside the program's "bin"
    // folder; the build's own data folders, only when the program runs from inside that build tree; the
    // user's configuration folder. Nothing else above or beside the program folder is looked in.
    static QStringList searchFolders(const Places &places);
    // The first endpoint file found in those folders; empty when there is none.
    static QString findFile(const Places &places);

    QString host() const { return m_host; }
    AccessKeyPlacement accessKeyPlacement() const { return m_accessKeyPlacement; }
    // The endpoint of the operation; nullopt when today's service has none (the auction).
    std::optional<Entry> entry(Operation operation) const;

    // The query as built for the classic form ("&name=value..."), with the parameter renames, drops,
    // additions and sort-key mapping of today's service applied.
    QString adaptQuery(Operation operation, QStringView query) const;
    // The key sent for a sort key as built: the key itself when accepted, its nearest accepted key, or
    // nullopt when the service has no counterpart (the sort is then left out). Operations without an
    // accepted list take every key.
    std::optional<QString> sortKeySent(Operation operation, const QString &key) const;

private:
    struct Rules
    {
        QHash<QString, QString> renames;
        QStringList drops;
        QList<QPair<QString, QString>> ensures;
        std::optional<QStringList> acceptedSorts;
        QHash<QString, QString> sortMap;
    };

    QString m_host = QStringLiteral("https://openapi.rakuten.co.jp");
    AccessKeyPlacement m_accessKeyPlacement = AccessKeyPlacement::Query;
    QHash<int, Entry> m_entries;
    QHash<int, Rules> m_rules;
};

} // namespace Tomo::WebService
