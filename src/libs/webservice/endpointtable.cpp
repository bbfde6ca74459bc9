/*
 * Reads the table of service endpoints and per-operation request rules, and applies those rules to
 * query strings. fromBytes parses tab-separated text line by line into a host, an access-key
 * placement, one endpoint entry per operation and one Rules record per operation, failing on the
 * first bad line. It also requires an endpoint for every operation except the two auction ones.
 * loadShipped finds the file through programPlaces, searchFolders and findFile; loadFile falls
 * back to the parsed BuiltInText whenever that file is missing, too large or invalid. adaptQuery
 * then drops, renames, remaps sort keys and adds parameters by the stored rules.
 */
#include "endpointtable.h"

#include "shell/logging.h"
#include "webservice/client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

// The shipped "service-endpoints.txt", kept here for a missing or damaged file.
constexpr char BuiltInText[]
    = R"~(# Endpoints of the Rakuten Web Service as it is served today (the "current" API profile).
# Read at start; a missing or damaged file gives the program's built-in copy of this table.
# Fields are separated by tabs. See README.md, "Changing the endpoints of the current profile".

host	https://openapi.rakuten.co.jp
# query: "&accessKey=<key>" in the address; header: an "accessKey" request header.
accessKey	query

# operation	name	prefix	service	operation	version
operation	IchibaItemSearch	ichibams	IchibaItem	Search	20260701
operation	ItemRanking	ichibaranking	IchibaItem	Ranking	20220601
operation	IchibaGenreSearch	ichibagt	IchibaGenre	Search	20170711
operation	BooksTotalSearch	services	BooksTotal	Search	20170404
operation	BooksBookSearch	services	BooksBook	Search	20170404
operation	BooksCDSearch	services	BooksCD	Search	20170404
operation	BooksDVDSearch	services	BooksDVD	Search	20170404
operation	BooksSoftwareSearch	services	BooksSoftware	Search	20170404
operation	BooksForeignBookSearch	services	BooksForeignBook	Search	20170404
operation	BooksGameSearch	services	BooksGame	Search	20170404
operation	BooksMagazineSearch	services	BooksMagazine	Search	20170404
operation	BooksGenreSearch	services	BooksGenre	Search	20121128
operation	SimpleHotelSearch	engine	Travel	SimpleHotelSearch	20170426
operation	KeywordHotelSearch	engine	Travel	KeywordHotelSearch	20170426
operation	VacantHotelSearch	engine	Travel	VacantHotelSearch	20170426
operation	GetAreaClass	engine	Travel	GetAreaClass	20140210

# rename	names	parameter as built	parameter sent
rename	BooksSoftwareSearch,BooksGameSearch	makercode	makerCode
rename	BooksForeignBookSearch,BooksMagazineSearch	publisher	publisherName

# drop	names	parameter
drop	IchibaItemSearch	catalogCode

# ensure	names	parameter	value (the keyword hotel search now lists 30 hotels when hits is left out)
ensure	KeywordHotelSearch	hits	20

# sorts	names	accepted keys
sorts	IchibaItemSearch	standard +affiliateRate -affiliateRate +reviewCount -reviewCount +reviewAverage -reviewAverage +itemPrice -itemPrice +updateTimestamp -updateTimestamp
sort	IchibaItemSearch	reviewCount	-reviewCount
sort	IchibaItemSearch	reviewAverage	-reviewAverage
sorts	BooksTotalSearch,BooksBookSearch,BooksCDSearch,BooksDVDSearch,BooksSoftwareSearch,BooksForeignBookSearch,BooksGameSearch,BooksMagazineSearch	standard sales +releaseDate -releaseDate +itemPrice -itemPrice reviewCount reviewAverage
sort	BooksTotalSearch,BooksBookSearch,BooksCDSearch,BooksDVDSearch,BooksSoftwareSearch,BooksForeignBookSearch,BooksGameSearch,BooksMagazineSearch	-reviewCount	reviewCount
sort	BooksTotalSearch,BooksBookSearch,BooksCDSearch,BooksDVDSearch,BooksSoftwareSearch,BooksForeignBookSearch,BooksGameSearch,BooksMagazineSearch	-reviewAverage	reviewAverage
sort	BooksTotalSearch,BooksBookSearch,BooksCDSearch,BooksDVDSearch,BooksSoftwareSearch,BooksForeignBookSearch,BooksGameSearch,BooksMagazineSearch	+updateTimestamp	+releaseDate
sort	BooksTotalSearch,BooksBookSearch,BooksCDSearch,BooksDVDSearch,BooksSoftwareSearch,BooksForeignBookSearch,BooksGameSearch,BooksMagazineSearch	-updateTimestamp	-releaseDate
sorts	KeywordHotelSearch,VacantHotelSearch	standard +roomCharge -roomCharge
)~";

// The index of each name is its Operation value, used by operationName and operationFromName, so
// this order must match the enum; the static_assert below checks only the count.
constexpr const char16_t *OperationNames[] = {
    u"IchibaItemSearch",
    u"ItemRanking",
    u"IchibaGenreSearch",
    u"BooksTotalSearch",
    u"BooksBookSearch",
    u"BooksCDSearch",
    u"BooksDVDSearch",
    u"BooksSoftwareSearch",
    u"BooksForeignBookSearch",
    u"BooksGameSearch",
    u"BooksMagazineSearch",
    u"BooksGenreSearch",
    u"AuctionItemSearch",
    u"AuctionGenreSearch",
    u"SimpleHotelSearch",
    u"KeywordHotelSearch",
    u"VacantHotelSearch",
    u"GetAreaClass",
};
static_assert(std::size(OperationNames) == size_t(OperationCount));

// The tab-separated fields of a line, runs of tabs counting as one.
QStringList fieldsOf(const QString &line)
{
    // SkipEmptyParts makes a run of tabs count as one; trimming and removeAll then also drop
    // fields of only spaces: "rename\t  \tA" gives ["rename", "A"].
    QStringList fields = line.split(u'\t', Qt::SkipEmptyParts);
    for (QString &field : fields) {
        field = field.trimmed();
    }
    fields.removeAll(QString());
    return fields;
}

// The line without a comment that follows a space or tab ("accessKey<TAB>query  # or: header").
QString withoutComment(const QString &line)
{
    // The search starts at 1 because a line opening with "#" is a whole-line comment, skipped by
    // the caller; a "#" right after another character, as in "a#b", stays.
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line.at(i) == u'#' && (line.at(i - 1) == u' ' || line.at(i - 1) == u'\t')) {
            return line.left(i);
        }
    }
    return line;
}

// Whether the host of an address is this machine.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Only IP literals parse; any other name except localhost gives a null address and so false.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Why the text is no base address the requests and their credentials may go to; empty when it is one.
QString hostProblem(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || text.endsWith(u'/')) {
        return u"a host is an http or https address without a trailing \"/\""_s;
    }
    if (url.scheme() != u"https" && !(url.scheme() == u"http" && isLoopbackHost(url.host()))) {
        return u"a host is an https address (http only for this machine)"_s;
    }
    if (!url.userInfo().isEmpty() || text.contains(u'@')) {
        return u"a host carries no user name or password"_s;
    }
    if (url.hasQuery() || url.hasFragment() || text.contains(u'?') || text.contains(u'#')) {
        return u"a host has no query or fragment"_s;
    }
    return {};
}

bool isParameterName(const QString &name)
{
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        // isLetterOrNumber alone would accept non-ASCII letters; the < 0x80 test keeps names to
        // ASCII letters, digits and "_".
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ApiProfile> apiProfileFromName(QStringView name)
{
    // Matching ignores case and surrounding blanks: " Current " gives Current.
    const QString text = name.trimmed().toString().toLower();
    if (text == u"classic") {
        return ApiProfile::Classic;
    }
    if (text == u"current") {
        return ApiProfile::Current;
    }
    return std::nullopt;
}

QString apiProfileName(ApiProfile profile)
{
    // Every profile other than Current is named "classic".
    return profile == ApiProfile::Current ? u"current"_s : u"classic"_s;
}

QString operationName(Operation operation)
{
    return QString::fromUtf16(OperationNames[int(operation)]);
}

std::optional<Operation> operationFromName(QStringView name)
{
    // An exact, case-sensitive match against the name table; an unknown name gives nullopt.
    for (int i = 0; i < OperationCount; ++i) {
        if (name == QStringView(OperationNames[i])) {
            return Operation(i);
        }
    }
    return std::nullopt;
}

bool isAuctionOperation(Operation operation)
{
    return operation == Operation::AuctionItemSearch || operation == Operation::AuctionGenreSearch;
}

const EndpointTable &EndpointTable::builtIn()
{
    // The table is parsed once, on first use. Its optional is dereferenced without a check, so
    // BuiltInText must always stay valid for fromBytes.
    static const EndpointTable table = *fromBytes(QByteArray(BuiltInText));
    return table;
}

QByteArray EndpointTable::builtInText()
{
    return QByteArray(BuiltInText);
}

std::optional<EndpointTable> EndpointTable::fromBytes(const QByteArray &bytes, QString *problem)
{
    EndpointTable table;
    // Only the text's own operation lines then count toward the completeness check at the end.
    table.m_entries.clear();
    // Line number 0 marks a problem with the whole text, reported without a "line N:" prefix.
    const auto fail = [problem](int lineNumber, const QString &what) -> std::optional<EndpointTable> {
        if (problem) {
            *problem = lineNumber > 0 ? u"line "_s + QString::number(lineNumber) + u": "_s + what : what;
        }
        return std::nullopt;
    };
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 turns invalid bytes into U+FFFD, so any such character, even one written literally,
    // refuses the text.
    if (text.contains(QChar::ReplacementCharacter)) {
        return fail(0, u"not UTF-8 text"_s);
    }
    const QStringList lines = text.split(u'\n');
    // The line of each operation's endpoint: a second one is a mistake that would silently win.
    QHash<int, int> endpointLines;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString line = lines.at(i);
        // Lines ending in CRLF are taken the same as LF.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        line = withoutComment(line);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) {
            continue;
        }
        const QStringList fields = fieldsOf(line);
        const QString &kind = fields.at(0);
        // A later host or accessKey line replaces an earlier one; only operation lines are checked
        // for duplicates.
        if (kind == u"host") {
            if (fields.size() != 2) {
                return fail(lineNumber, u"host takes 1 field"_s);
            }
            if (const QString problem = hostProblem(fields.at(1)); !problem.isEmpty()) {
                return fail(lineNumber, problem);
            }
            table.m_host = fields.at(1);
            continue;
        }
        if (kind == u"accessKey") {
            if (fields.size() == 2 && fields.at(1) == u"query") {
                table.m_accessKeyPlacement = AccessKeyPlacement::Query;
            } else if (fields.size() == 2 && fields.at(1) == u"header") {
                table.m_accessKeyPlacement = AccessKeyPlacement::Header;
            } else {
                return fail(lineNumber, u"accessKey is \"query\" or \"header\""_s);
            }
            continue;
        }
        // Each count includes the kind field itself, which the error message subtracts: "sort"
        // needs 4 fields, 3 after its kind.
        static const QHash<QString, int> FieldCounts = {
            { u"operation"_s, 6 },
            { u"rename"_s, 4 },
            { u"drop"_s, 3 },
            { u"ensure"_s, 4 },
            { u"sorts"_s, 3 },
            { u"sort"_s, 4 },
        };
        const auto count = FieldCounts.constFind(kind);
        if (count == FieldCounts.constEnd()) {
            return fail(lineNumber, u"unknown line \""_s + kind + u"\""_s);
        }
        if (fields.size() != *count) {
            return fail(lineNumber, kind + u" takes "_s + QString::number(*count - 1) + u" fields"_s);
        }
        QList<Operation> operations;
        // Rule lines may list several operations separated by commas, and auction operations are
        // allowed here, but not in operation lines.
        for (const QString &name : fields.at(1).split(u',')) {
            const std::optional<Operation> operation = operationFromName(name.trimmed());
            if (!operation) {
                return fail(lineNumber, u"unknown operation \""_s + name.trimmed() + u"\""_s);
            }
            operations.append(*operation);
        }
        if (kind == u"operation") {
            if (operations.size() != 1 || isAuctionOperation(operations.first())) {
                return fail(lineNumber, u"an endpoint belongs to one operation other than the auction's"_s);
            }
            const Entry entry { fields.at(2), fields.at(3), fields.at(4), fields.at(5) };
            for (const QString &part : { entry.prefix, entry.service, entry.operation, entry.version }) {
                if (!isParameterName(part)) {
                    return fail(lineNumber, u"a path part holds letters, digits and \"_\" only"_s);
                }
            }
            const int key = int(operations.first());
            // A second endpoint for the same operation is refused and named together with the line
            // of the first.
            if (const auto earlier = endpointLines.constFind(key); earlier != endpointLines.constEnd()) {
                return fail(lineNumber,
                    u"a second endpoint for "_s + fields.at(1) + u" (the first is on line "_s
                        + QString::number(*earlier) + u")"_s);
            }
            endpointLines.insert(key, lineNumber);
            table.m_entries.insert(key, entry);
            continue;
        }
        // Sort keys carry "+" or "-" and are space-separated lists, and an ensure value such as
        // "20" is data, so only the other fields must be parameter names.
        for (int f = 2; f < fields.size(); ++f) {
            if (kind == u"sorts" || kind == u"sort" || (kind == u"ensure" && f == 3)) {
                continue;
            }
            if (!isParameterName(fields.at(f))) {
                return fail(lineNumber, u"\""_s + fields.at(f) + u"\" is no parameter name"_s);
            }
        }
        for (const Operation operation : std::as_const(operations)) {
            // operator[] creates an empty Rules for an operation on its first rule line.
            Rules &rules = table.m_rules[int(operation)];
            if (kind == u"rename") {
                // A repeated rename of the same built name, or a repeated sort mapping, replaces
                // the earlier one; drops and ensures just add up; a later sorts line replaces the
                // accepted list.
                rules.renames.insert(fields.at(2), fields.at(3));
            } else if (kind == u"drop") {
                rules.drops.append(fields.at(2));
            } else if (kind == u"ensure") {
                rules.ensures.append({ fields.at(2), fields.at(3) });
            } else if (kind == u"sorts") {
                rules.acceptedSorts = fields.at(2).split(u' ', Qt::SkipEmptyParts);
            } else {
                rules.sortMap.insert(fields.at(2), fields.at(3));
            }
        }
    }
    // Every operation but the auction ones must have an endpoint, so a table missing one is
    // refused as a whole.
    for (int i = 0; i < OperationCount; ++i) {
        if (!isAuctionOperation(Operation(i)) && !table.m_entries.contains(i)) {
            return fail(0, u"no endpoint for "_s + operationName(Operation(i)));
        }
    }
    return table;
}

EndpointTable EndpointTable::loadFile(const QString &fileName)
{
    QFile file(fileName);
    QString problem;
    // The file is a few kilobytes; anything far larger is not it.
    constexpr qint64 MaxFileBytes = 256 * 1024;
    // An empty name fails here too, and the log below then shows FileName in its place.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        problem = u"cannot be read"_s;
    } else if (file.size() > MaxFileBytes) {
        problem = u"is too large"_s;
    } else if (std::optional<EndpointTable> table = fromBytes(file.read(MaxFileBytes), &problem)) {
        return *table;
    }
    Shell::debugLog(u"x Endpoint file "_s + (fileName.isEmpty() ? QString::fromUtf16(FileName) : fileName) + u" "_s
        + problem + u": the built-in endpoints are used"_s);
    return builtIn();
}

EndpointTable::Places EndpointTable::programPlaces()
{
    Places places;
    // Without an application object the program folder stays empty, and searchFolders then skips
    // both the install folder and the build data.
    if (QCoreApplication::instance()) {
        places.programFolder = QCoreApplication::applicationDirPath();
    }
#ifdef TOMO_BUILD_DIR
    places.buildFolder = QStringLiteral(TOMO_BUILD_DIR);
    places.buildDataFolders.append(QStringLiteral(TOMO_BUILD_DIR "/bin/Data"));
#endif
#ifdef TOMO_SOURCE_DATA_DIR
    places.buildDataFolders.append(QStringLiteral(TOMO_SOURCE_DATA_DIR));
#endif
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty()) {
        places.userConfigFolder = config + u"/tomobrowse"_s;
    }
    return places;
}

QStringList EndpointTable::searchFolders(const Places &places)
{
    QStringList folders;
    // canonicalFilePath resolves links but is empty for a missing folder, which then falls back to
    // the cleaned path.
    const auto canonical = [](const QString &folder) {
        const QString path = QFileInfo(folder).canonicalFilePath();
        return path.isEmpty() ? QDir::cleanPath(folder) : path;
    };
    if (!places.programFolder.isEmpty()) {
        // The data folder is found relative to the program: "<prefix>/bin" gives
        // "<prefix>/share/tomobrowse/data".
        folders.append(QDir::cleanPath(places.programFolder + u"/../share/tomobrowse/data"_s));
        // A program of the build tree (or a test inside it) reads the build's data; an installed copy never
        // does, even when the tree it was built in is still there.
        const QString build = places.buildFolder.isEmpty() ? QString() : canonical(places.buildFolder);
        const QString program = canonical(places.programFolder);
        // Adding "/" before startsWith keeps a sibling folder such as "/a/build2" from counting as
        // inside "/a/build".
        if (!build.isEmpty() && (program == build || program.startsWith(build + u'/'))) {
            for (const QString &folder : places.buildDataFolders) {
                folders.append(QDir::cleanPath(folder));
            }
        }
    }
    if (!places.userConfigFolder.isEmpty()) {
        folders.append(QDir::cleanPath(places.userConfigFolder));
    }
    // removeDuplicates keeps each first occurrence, so the order stays the search priority:
    // install data, build data, then the user's config folder.
    folders.removeDuplicates();
    return folders;
}

QString EndpointTable::findFile(const Places &places)
{
    // The first folder holding a regular file of that name wins; none gives an empty name, which
    // loadFile answers with the built-in table.
    for (const QString &folder : searchFolders(places)) {
        const QString candidate = folder + u'/' + QString::fromUtf16(FileName);
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return {};
}

QString EndpointTable::shippedFileName()
{
    return findFile(programPlaces());
}

EndpointTable EndpointTable::loadShipped()
{
    return loadFile(shippedFileName());
}

std::optional<EndpointTable::Entry> EndpointTable::entry(Operation operation) const
{
    const auto found = m_entries.constFind(int(operation));
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<QString> EndpointTable::sortKeySent(Operation operation, const QString &key) const
{
    const auto rules = m_rules.constFind(int(operation));
    // With no rules or no sorts line, every key passes unchanged. Otherwise an accepted key
    // passes, a mapped key is replaced, and any other gives nullopt: for IchibaItemSearch
    // "reviewCount" becomes "-reviewCount", while "foo" is dropped.
    if (rules == m_rules.constEnd() || !rules->acceptedSorts || rules->acceptedSorts->contains(key)) {
        return key;
    }
    const auto mapped = rules->sortMap.constFind(key);
    if (mapped != rules->sortMap.constEnd()) {
        return *mapped;
    }
    return std::nullopt;
}

QString EndpointTable::adaptQuery(Operation operation, QStringView query) const
{
    const auto found = m_rules.constFind(int(operation));
    if (found == m_rules.constEnd()) {
        return query.toString();
    }
    const Rules &rules = *found;
    QString out;
    QStringList names;
    // Each kept pair is written with a leading "&", so the result starts with "&" unless it is
    // empty; a pair without "=" stays bare.
    for (const QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        QString name = (equals < 0 ? pair : pair.left(equals)).toString();
        QString value = equals < 0 ? QString() : pair.mid(equals + 1).toString();
        // Drops are matched against the name as built, before any rename.
        if (rules.drops.contains(name)) {
            continue;
        }
        if (name == u"sort") {
            // The value is percent-decoded before lookup, because keys arrive encoded:
            // "%2BitemPrice" is looked up as "+itemPrice".
            const std::optional<QString> sent = sortKeySent(operation, QUrl::fromPercentEncoding(value.toUtf8()));
            if (!sent) {
                continue;
            }
            value = encodeCode(*sent);
        }
        // A rename happens after the drop and sort checks, and names records the sent name, which
        // the ensures below compare against.
        name = rules.renames.value(name, name);
        names.append(name);
        out += u'&' + name + (equals < 0 ? QString() : u'=' + value);
    }
    for (const auto &[name, value] : rules.ensures) {
        // An ensured parameter is added only when the query lacks it: a KeywordHotelSearch without
        // hits gets "&hits=" and the encoded "20".
        if (!names.contains(name)) {
            out += u'&' + name + u'=' + encodeCode(value);
        }
    }
    return out;
}

} // namespace Tomo::WebService
