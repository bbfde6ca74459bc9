#pragma once

#include "util/tick.h"
#include "webservice/endpointtable.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace Tomo::WebService {

// The program's affiliate ID: sent with every request and used for affiliate links unless the user gives
// one of their own (or none).
inline constexpr char16_t AffiliateId[] = u"7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa";

// Where the service lives. The defaults are the public hosts; the demo service and the tests
// point every base at a local simulator.
struct Endpoints
{
    QString restBase = QStringLiteral("http://api.rakuten.co.jp"); // REST form, plain HTTP
    QString applicationBase = QStringLiteral("https://app.rakuten.co.jp"); // application form, HTTPS
    QString affiliatePointBase = QStringLiteral("http://pt.afl.rakuten.co.jp");
    QString affiliateHybridBase = QStringLiteral("http://hb.afl.rakuten.co.jp");
    QString booksHost = QStringLiteral("books.rakuten.co.jp");
    QString marketplaceDomain = QStringLiteral("rakuten.co.jp");

    // The form the requests take, and for the current profile its endpoints. currentBase replaces the
    // table's host when set (the simulator).
    ApiProfile profile = ApiProfile::Classic;
    EndpointTable table = EndpointTable::builtIn();
    QString currentBase;
    // Today's credentials besides the application ID: the access key (a secret like the IDs, never logged)
    // and the web site address the application is registered for, sent as "Origin" and "Referer" when set.
    QString accessKey;
    QString allowedSite;
    // The affiliate ID sent with the requests and put into affiliate links; empty: none is sent, and the
    // marketplace's own addresses are used instead of affiliate links.
    QString affiliateId = QString::fromUtf16(AffiliateId);
    // In the current profile, auction requests go to the classic REST form at restBase (the demo service
    // still serves the auction there); otherwise today's service has nothing to send them to.
    bool classicAuction = false;

    // Every endpoint at one base address such as "http://127.0.0.1:8080".
    static Endpoints local(const QString &base, ApiProfile profile = ApiProfile::Classic);
    bool isLoopback() const;

    // The base of the current profile's requests: currentBase, else the table's host.
    QString currentHost() const;
    // The form the operation's requests take.
    ApiProfile profileFor(Operation operation) const;
    // Whether a request of the operation can be sent at all: false only for the auction against today's
    // service (see AuctionClosedMessage).
    bool serves(Operation operation) const;
    // Whether the sort choice (a display name of a sort list) can be sent with the operation: in the
    // current profile a choice whose key the service does not accept and that has no nearest accepted key
    // is not (its list entry is then disabled with SortUnavailableTip).
    bool acceptsSortChoice(Operation operation, QStringView displayName) const;
};

// The options bit set passed from the panels and presets to every request builder.
namespace SearchFlag {
enum : quint32 {
    Availability0 = 0x1,
    AvailableOnly = 0x2,
    Field0 = 0x4,
    FieldDefault = 0x8,
    CarrierPc = 0x10,
    CarrierMobile = 0x20,
    GenrePath = 0x40,
    GenreInformation = 0x80,
    ImageAny = 0x100,
    ImageOnly = 0x200,
    AndSearch = 0x400,
    OrSearch = 0x800,
    SumDisplay = 0x2000,
    BuyItNow = 0x8000,
    ItemType0 = 0x10000,
    ItemType1 = 0x20000,
    ItemType2 = 0x40000,
    ItemType3 = 0x80000,
    NewFlag1 = 0x200000, // "&newFlag=1": the condition button "中古"
    NewFlag2 = 0x400000, // "&newFlag=2": the condition button "新品"
    DatumDegrees = 0x800000,
    PurchaseAny = 0x2000000,
    PurchaseRegular = 0x4000000,
    PurchaseDistribution = 0x8000000,
    OutOfStock = 0x10000000,
    Preview = 0x20000000,
    Limited = 0x40000000,
};
} // namespace SearchFlag

// The paging header of a search answer.
struct PageInfo
{
    qint32 count = 0;
    qint32 page = 0;
    qint32 first = 0;
    qint32 last = 0;
    qint32 hits = 0;
    qint32 carrier = 0;
    qint32 pageCount = 0;

    friend bool operator==(const PageInfo &, const PageInfo &) = default;
};

// What an executor's run over a page range found: the total and the first and last hit shown.
struct ResultRange
{
    qint32 count = 0;
    qint32 first = -1;
    qint32 last = -1;
    qint32 pageCount = 0; // the service's number of pages for the search (0 when no page was read)
};

// Reports progress over the pages of one run (the window's progress bar).
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void start(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void finish() = 0;
};

// What became of one fetch. An answer is whatever the server sent back, an HTTP error status
// included; everything else means no answer arrived.
enum class FetchOutcome {
    Answer,
    TimedOut, // no answer within the time limit
    ConnectionRefused, // nothing listens at the address
    HostNotFound, // the host name does not resolve
    ProxyFailed, // the proxy could not be reached or refused the request
    NetworkError, // any other failure before an answer (TLS, reset, unusable address, ...)
    Cancelled, // the request was stopped
    TooLarge, // the answer was longer than the downloader takes; it was stopped, not read to its end
};

struct FetchResult
{
    FetchOutcome outcome = FetchOutcome::Answer;
    int httpStatus = 0; // of an answer; 0 when not known
    QByteArray body;
    QString errorText; // what the network layer said about a failure
    QString redirectTarget; // of an answer with a redirect status (3xx) that was not followed: where it points

    FetchResult() = default;
    // An answer with these bytes (a transport that knows no more than the body).
    FetchResult(QByteArray bytes) // NOLINT(google-explicit-constructor)
        : body(std::move(bytes))
    { }
    static FetchResult failure(FetchOutcome outcome, QString errorText = {})
    {
        FetchResult result;
        result.outcome = outcome;
        result.errorText = std::move(errorText);
        return result;
    }
    bool answered() const { return outcome == FetchOutcome::Answer; }
};

// Fetches a URL and says what happened. The headers belong to this one request: a transport keeps nothing of
// them for later fetches, so clients sharing one transport never send each other's. A transport that sends
// none may ignore them.
class Transport
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    virtual ~Transport() = default;
    virtual FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &headers) = 0;
};

// Why the last request of a client did not end in "Success".
enum class RequestFailure {
    None, // it succeeded, or the service answered with a status of its own ("NotFound", ...)
    ServerErrors, // "ServerError" until the attempts ran out
    WrongParameter, // today's service refused a parameter (HTTP 400); apiStatusMessage() says which
    AccessRefused, // today's service refused the credentials or the site (HTTP 401/403)
    TooManyRequests, // HTTP 429 until the attempts ran out
    ServiceClosed, // nothing was sent: today's service no longer offers the operation (the auction)
    Unreadable, // answers that were no readable XML (or a web page, not an answer) until the attempts ran out
    TooLarge, // the answer was longer than the transport takes (see Web::Downloader::MaxAnswerBytes)
    Redirected, // the answer was a redirect (HTTP 3xx) the transport did not follow; nothing was read
    TimedOut,
    ConnectionRefused,
    HostNotFound,
    ProxyFailed,
    NetworkError,
    Cancelled,
};

// The text the window shows for a failure; empty for None and ServerErrors (the service's own status
// is shown for those). detail is added in brackets: the service's own description of the error for
// WrongParameter, AccessRefused and TooManyRequests, the HTTP status of an unreadable answer, the status
// and target of a redirect (see Client::lastFailureDetail()).
QString requestFailureMessage(RequestFailure failure, const QString &detail = {});

// Asks a running request to stop. The client looks at it before every attempt and wakes from its pacing
// wait when it is set; the transport's running download is stopped by whoever owns the transport.
class Cancellation
{
public:
    virtual ~Cancellation() = default;
    virtual bool isCancelled() const = 0;
};

// Percent-encodes every character outside A-Z a-z 0-9 - . _ ~ (UTF-8), so that a code taken from
// the user (a shop code, an ISBN, an area code) cannot add or change query parameters. Ordinary
// codes come out unchanged.
QString encodeCode(QStringView code);

// The request frame every Web Service call goes through: endpoint prefixes with the developer ID
// rotation, pacing, retries, the answer's status and its paging header.
class Client final
{
public:
    static constexpr int DefaultMinRequestInterval = 2000;
    // Today's service takes one request per second and application ID.
    static constexpr int CurrentMinRequestInterval = 1000;
    static constexpr int MaxAttempts = 60;
    // Today's service: attempts in all for server errors (HTTP 500 and the like) and unreadable answers,
    // and retries after "too many requests" (HTTP 429), each at least TooManyRequestsWait apart.
    static constexpr int MaxCurrentAttempts = 5;
    static constexpr int MaxTooManyRequestsRetries = 5;
    static constexpr int TooManyRequestsWait = 1000;
    // A time-out, a refused connection or an unreachable proxy is tried this often at most.
    static constexpr int MaxUnansweredAttempts = 3;
    static constexpr int TimeLimitSeconds = 30;

    explicit Client(
        Transport *transport, Endpoints endpoints = {}, Util::TickSource ticks = Util::TickSource::system());

    const Endpoints &endpoints() const { return m_endpoints; }
    void setEndpoints(const Endpoints &endpoints);
    Transport *transport() const { return m_transport; }
    // What every request of the client carries besides its address: in the current profile the allowed site
    // (Origin and Referer) and, where the endpoint file puts it there, the access key.
    const Transport::Headers &requestHeaders() const { return m_requestHeaders; }

    // The developer IDs in use; REST requests take them in turn, application requests the first. In the
    // current profile the first is the application ID.
    void setDeveloperIds(const QStringList &ids);
    QStringList developerIds() const { return m_developerIds; }
    // The access key and allowed site of the endpoints (see Endpoints).
    void setAccessKey(const QString &key);
    QString accessKey() const { return m_endpoints.accessKey; }
    void setAllowedSite(const QString &site);
    QString allowedSite() const { return m_endpoints.allowedSite; }
    // The default pacing of a profile: DefaultMinRequestInterval or CurrentMinRequestInterval.
    static int defaultMinRequestInterval(ApiProfile profile);

    // The time limit of one attempt (TimeLimitSeconds unless a tool sets another).
    int timeLimitSeconds() const { return m_timeLimitSeconds; }
    void setTimeLimitSeconds(int seconds) { m_timeLimitSeconds = seconds; }

    int minRequestInterval() const { return m_minRequestInterval; }
    void setMinRequestInterval(int milliseconds) { m_minRequestInterval = milliseconds; }

    // "<rest base>/rws/<version>/rest?developerId=<id>&affiliateId=<affiliate>"; advances the rotation.
    // Without an affiliate ID (Endpoints::affiliateId empty) the "affiliateId" parameter is left out, here
    // and in every other request.
    QString buildRestPrefix(QStringView apiVersion);
    // "<application base>/services/api/<service>/Search/<version>?applicationId=<id>&affiliateId=...&format=xml"
    QString buildApplicationPrefix(QStringView service, QStringView version) const;
    // "&affiliateId=<affiliate, encoded>", or nothing without an affiliate ID.
    QString affiliateParameter() const;

    // The request URL of the operation with the query its builder made ("&name=value..."): the classic
    // frame (advancing the developer-ID rotation for REST operations) or today's, where the query's names
    // and sort key are adapted by the endpoint table. Empty when the operation is not served (see
    // Endpoints::serves()).
    QString operationUrl(Operation operation, QStringView query);
    // The same for the operations that never take the rotation (the Ichiba item and genre searches).
    QString applicationOperationUrl(Operation operation, QStringView query) const;

    // Fetches the URL and parses the answer into the document, retrying on a parse failure or
    // "ServerError" up to MaxAttempts times, at least minRequestInterval() apart; a request that got
    // no answer at all (time-out, refused connection, proxy failure, ...) is tried MaxUnansweredAttempts
    // times in all. True exactly when the answer's status is "Success"; lastFailure() tells why not.
    // In the current profile the HTTP status tells the outcome (see readCurrentStatus()): 404 is
    // "NotFound", 400 and 403 end at once, 429 is retried after at least TooManyRequestsWait, and server
    // errors and unreadable answers are tried MaxCurrentAttempts times. An empty URL is never sent.
    bool requestXml(const QString &url, pugi::xml_document &document);

    // Why the last request failed (None after a success or a status of the service's own).
    RequestFailure lastFailure() const { return m_lastFailure; }
    // What the message of the last failure adds (see requestFailureMessage()): the service's description
    // ("specify valid applicationId"), "HTTP 403" for an error status whose answer could not be read, or
    // "HTTP 302 → https://host/path" for a redirect (the target without its query, which may echo the
    // credentials). Empty when there is nothing to add.
    QString lastFailureDetail() const { return m_lastFailureDetail; }
    // The HTTP status of the last answer of the last request; 0 when none arrived or it was not known.
    int lastHttpStatus() const { return m_lastHttpStatus; }
    // requestFailureMessage() of the last failure with its detail.
    QString lastFailureMessage() const { return requestFailureMessage(m_lastFailure, m_lastFailureDetail); }

    // The cancellation the requests look at (not owned; nullptr for none). A cancelled request ends at
    // once with RequestFailure::Cancelled, and so does every later one until the cancellation is reset.
    void setCancellation(const Cancellation *cancellation) { m_cancellation = cancellation; }
    const Cancellation *cancellation() const { return m_cancellation; }
    bool isCancelled() const { return m_cancellation && m_cancellation->isCancelled(); }

    QString apiStatus() const { return m_apiStatus; }
    QString apiStatusMessage() const { return m_apiStatusMessage; }
    // Reads the status of an answer into apiStatus() and apiStatusMessage(), and returns it.
    QString readApiStatus(const pugi::xml_document &document);
    // Reads the status of an answer of today's service from its HTTP status and its "error" and
    // "error_description" (when the body is readable): 200 "Success", 400 "ClientError", 401/403
    // "AccessForbidden", 404 "NotFound", 429 "TooManyRequests", 503 "Maintenance", any other 5xx
    // "ServerError", any other status "ClientError". The message is the service's description.
    QString readCurrentStatus(int httpStatus, const pugi::xml_document &document, bool parsed);

    // The paging header of the last search answer read.
    PageInfo lastPageInfo() const { return m_lastPageInfo; }
    void setLastPageInfo(const PageInfo &info) { m_lastPageInfo = info; }

    // Runs one search over the pages [pageFrom, pageTo]: readPage(page) reads one page, appends its
    // records to the store and returns how many it appended. An empty page ends the run and logs
    // the empty-page lines.
    ResultRange runPages(int pageFrom, int pageTo, const std::function<int(int page)> &readPage,
        const QStringList &emptyPageLines, ProgressSink *progress = nullptr);

    // The answer reader frame: logs the reader's name, requests the URL and, for search readers,
    // stores the paging header. False when the request failed.
    bool beginRead(QStringView readerName, const QString &url, pugi::xml_document &document, bool searchAnswer);
    // A field that could not be read ends the reader's walk; it is logged and handed to the read-failure handler.
    void readFailed(QStringView readerName, const QString &detail);
    // Gets "reader: detail" for every answer a reader could not read, on the client's thread, after the log line.
    // The Premium build's window shows it. None by default.
    using ReadFailureHandler = std::function<void(const QString &text)>;
    void setReadFailureHandler(ReadFailureHandler handler) { m_readFailureHandler = std::move(handler); }
    // beginRead() followed by the walk over the answer: read(document, &error) fills the reader's
    // result and sets a non-empty error text when a field could not be read, which is then reported
    // through readFailed(). False when the request failed and read was not called.
    bool readDocument(QStringView readerName, const QString &url, bool searchAnswer,
        const std::function<void(const pugi::xml_node &document, QString *error)> &read);

private:
    Transport *m_transport = nullptr;
    Endpoints m_endpoints;
    Util::TickSource m_ticks;
    Transport::Headers m_requestHeaders;
    static Transport::Headers headersFor(const Endpoints &endpoints);

    QStringList m_developerIds;
    qsizetype m_developerIdIndex = 0;
    int m_minRequestInterval = DefaultMinRequestInterval;
    int m_timeLimitSeconds = TimeLimitSeconds;
    qint64 m_lastRequestTick = 0;
    const Cancellation *m_cancellation = nullptr;
    RequestFailure m_lastFailure = RequestFailure::None;
    QString m_lastFailureDetail;
    ReadFailureHandler m_readFailureHandler;
    int m_lastHttpStatus = 0;
    QString m_apiStatus;
    QString m_apiStatusMessage;
    PageInfo m_lastPageInfo;
};

// The answer reader frame around a document reader: fromDocument(document, &error) returns the
// records of the answer (none when it sets the error). An empty answer when the request failed.
template <typename Answer>
Answer readRecords(Client &client, QStringView readerName, const QString &url, bool searchAnswer,
    const std::function<std::type_identity_t<Answer>(const pugi::xml_node &document, QString *error)> &fromDocument)
{
    Answer answer;
    client.readDocument(readerName, url, searchAnswer,
        [&](const pugi::xml_node &document, QString *error) { answer = fromDocument(document, error); });
    return answer;
}

// The paging header of an answer: "count" (replaced by "recordCount" when present), "page",
// "first", "last", "hits", "carrier", "pageCount"; non-numeric texts leave a field at 0.
PageInfo readPageInfo(const pugi::xml_document &document);

// Parses answer bytes (UTF-8) into the document; false (and an empty document) when they are not
// well-formed XML, nest more than 1000 elements deep (far beyond any answer of the service) or are a web
// page (an "html" root element) instead of an answer.
bool loadAnswer(const QByteArray &bytes, pugi::xml_document &document);

// Element helpers for the readers: the first element of that name anywhere below the node (in
// document order), the first child element of that name, their texts.
pugi::xml_node findElement(const pugi::xml_node &node, const char *name);
// Every element of that name anywhere below the node, in document order.
QList<pugi::xml_node> findElements(const pugi::xml_node &node, const char *name);
// Like findElements(), but without looking inside the elements found: the records of an answer, whose
// fields are never records themselves.
QList<pugi::xml_node> findOutermostElements(const pugi::xml_node &node, const char *name);
// The text of the first child element of that name; nullopt when there is no such child.
std::optional<QString> childText(const pugi::xml_node &node, const char *name);
// The text of an element: its plain text and CDATA pieces joined (one piece is read without a copy).
QString nodeText(const pugi::xml_node &node);
// Whole-number and decimal conversions as the readers accept them (surrounding spaces allowed).
std::optional<qint64> toInteger(QStringView text);
std::optional<double> toNumber(QStringView text);

} // namespace Tomo::WebService
