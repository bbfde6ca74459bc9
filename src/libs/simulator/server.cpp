#include "server.h"

#include "services.h"
#include "xmlwriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtEndian>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <httplib.h>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

constexpr char16_t HeaderNamespace[] = u"http://api.rakuten.co.jp/rws/rest/Header";

// The four ways a path is answered; handle picks one per request from the path alone, and answer
// and faultAnswer switch on it.
enum class Form { Rest, Application, Current, Page };

// What a path of the current profile is answered with: a REST operation or an application-form service,
// the sort keys it accepts (empty: any) and the parameters renamed from today's names to the classic ones.
struct CurrentRoute
{
    QStringView serviceOperation; // "BooksSoftware/Search"
    QStringView handler; // "BooksSoftwareSearch" (REST) or "IchibaItem/Search" (application form)
    bool application = false;
    QStringView sorts;
    QStringView renames; // "today=classic ..."
};

// Each list is split at spaces and compared word by word against the sort parameter in
// answerCurrent.
constexpr QStringView IchibaSorts
    = u"standard +affiliateRate -affiliateRate +reviewCount -reviewCount +reviewAverage -reviewAverage +itemPrice "
      u"-itemPrice +updateTimestamp -updateTimestamp";
constexpr QStringView BooksSorts
    = u"standard sales +releaseDate -releaseDate +itemPrice -itemPrice reviewCount reviewAverage";
constexpr QStringView HotelSorts = u"standard +roomCharge -roomCharge";

// Looked up linearly by the "<Service>/<Operation>" of the path; a renames entry lists
// "today=classic" pairs separated by spaces.
constexpr CurrentRoute CurrentRoutes[] = {
    { u"IchibaItem/Search", u"IchibaItem/Search", true, IchibaSorts, {} },
    { u"IchibaItem/Ranking", u"ItemRanking", false, {}, {} },
    { u"IchibaGenre/Search", u"IchibaGenre/Search", true, {}, {} },
    { u"BooksTotal/Search", u"BooksTotalSearch", false, BooksSorts, {} },
    { u"BooksBook/Search", u"BooksBookSearch", false, BooksSorts, {} },
    { u"BooksCD/Search", u"BooksCDSearch", false, BooksSorts, {} },
    { u"BooksDVD/Search", u"BooksDVDSearch", false, BooksSorts, {} },
    { u"BooksSoftware/Search", u"BooksSoftwareSearch", false, BooksSorts, u"makerCode=makercode" },
    { u"BooksForeignBook/Search", u"BooksForeignBookSearch", false, BooksSorts, u"publisherName=publisher" },
    { u"BooksGame/Search", u"BooksGameSearch", false, BooksSorts, u"makerCode=makercode" },
    { u"BooksMagazine/Search", u"BooksMagazineSearch", false, BooksSorts, u"publisherName=publisher" },
    { u"BooksGenre/Search", u"BooksGenreSearch", false, {}, {} },
    { u"Travel/SimpleHotelSearch", u"SimpleHotelSearch", false, {}, {} },
    { u"Travel/KeywordHotelSearch", u"KeywordHotelSearch", false, HotelSorts, {} },
    { u"Travel/VacantHotelSearch", u"VacantHotelSearch", false, HotelSorts, {} },
    { u"Travel/GetAreaClass", u"GetAreaClass", false, {}, {} },
};

// The route of a current-profile path "/<prefix>/api/<Service>/<Operation>/<version>"; null for any other.
const CurrentRoute *currentRoute(const QString &path)
{
    // Splitting at every '/' keeps empty segments, so a doubled or trailing slash changes the
    // count: "/x/api/BooksBook/Search/2" gives six parts, "/x/api/BooksBook/Search/2/" gives seven
    // and is no route.
    const QStringList parts = path.split(u'/');
    // "", prefix, "api", service, operation, version
    if (parts.size() != 6 || !parts.at(0).isEmpty() || parts.at(1).isEmpty() || parts.at(2) != u"api"
        || parts.at(5).isEmpty()) {
        return nullptr;
    }
    const QString serviceOperation = parts.at(3) + u'/' + parts.at(4);
    for (const CurrentRoute &route : CurrentRoutes) {
        if (route.serviceOperation == serviceOperation) {
            // The address points into the static table, so it stays valid for the whole run.
            return &route;
        }
    }
    return nullptr;
}

using Clock = std::chrono::steady_clock;

// Runs every connection on a thread of its own. The library's own pool has a fixed number of
// workers, so a few answers held back on purpose would keep every other request waiting for one.
// Connections are few (one request each, from local clients), and finished threads are joined as
// new connections come.
//
// The accept loop ends on stop(); before the threads are joined, `endReading` makes every connection still waiting
// for (the rest of) a request give up at once, instead of waiting out the library's read time-out.
class ThreadPerConnection final : public httplib::TaskQueue
{
public:
    explicit ThreadPerConnection(std::function<void()> endReading)
        : m_endReading(std::move(endReading))
    { }
    // A second shutdown finds the list empty, so it neither joins nor calls endReading.
    ~ThreadPerConnection() override { shutdown(); }
    Q_DISABLE_COPY_MOVE(ThreadPerConnection)

    // The library's queue returns whether it took the task from version 0.15 on, nothing before.
    using EnqueueResult = decltype(std::declval<httplib::TaskQueue &>().enqueue(std::function<void()>()));

    // Every task is started at once; there is no queue to fill, so the answer is always true.
    EnqueueResult enqueue(std::function<void()> task) override
    {
        start(std::move(task));
        return static_cast<EnqueueResult>(true); // every connection is taken (nothing is said before 0.15)
    }

    // Waits for every connection still being served.
    void shutdown() override
    {
        // The list is taken out under the lock and joined outside it, so waiting for threads does
        // not hold the mutex start() needs; endReading runs only when there is a connection to
        // wait for.
        std::list<Worker> workers;
        {
            const std::lock_guard lock(m_mutex);
            workers.swap(m_workers);
        }
        if (!workers.empty() && m_endReading) {
            m_endReading();
        }
        for (Worker &worker : workers) {
            worker.thread.join();
        }
    }

private:
    void start(std::function<void()> task)
    {
        const std::lock_guard lock(m_mutex);
        // Finished workers are joined and dropped on each new connection, so the list holds the
        // running threads plus those that finished since the last accept.
        m_workers.remove_if([](Worker &worker) {
            if (!worker.finished) {
                return false;
            }
            worker.thread.join();
            return true;
        });
        Worker &worker = m_workers.emplace_back();
        try {
            // The thread refers to its Worker by address, which std::list keeps stable while other
            // elements come and go; finished is set after the task, so a worker is reaped only
            // once its task has returned.
            worker.thread = std::thread([&worker, task] {
                task();
                worker.finished = true;
            });
        } catch (const std::system_error &) {
            // No thread to be had: the connection is served here, holding up the next accept.
            m_workers.pop_back();
            task();
        }
    }

    // finished is atomic because the worker's thread writes it without the mutex while start()
    // reads it under the mutex.
    struct Worker
    {
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    std::function<void()> m_endReading;
    std::mutex m_mutex;
    std::list<Worker> m_workers; // a list, so that a worker stays where its thread finds it
};

// Shuts the reading side of every connection accepted on the port whose client port is not in `answering`: a
// connection waiting for a request, or for the rest of one, sees its end at once. Connections that brought their
// request are left alone (the library writes no answer to a socket it can no longer read), so their answers still
// go out. The library keeps its connections to itself; they are found among the process's open sockets by their
// local port.
void endReadingOnConnections(quint16 port, const QSet<int> &answering)
{
#ifdef Q_OS_UNIX
    // Port 0 means the server is not bound, so no connection can match.
    if (port == 0) {
        return;
    }
    // Lists this process's descriptors; where neither directory can be opened, no connection is
    // ended and reads wait out the library's time-out.
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir) {
        dir = ::opendir("/dev/fd");
    }
    if (!dir) {
        return;
    }
    std::vector<int> descriptors;
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        // Only names made wholly of digits are descriptors; "." and ".." fail the check.
        if (end != entry->d_name && *end == '\0') {
            descriptors.push_back(int(descriptor));
        }
    }
    ::closedir(dir);
    for (const int descriptor : descriptors) {
        sockaddr_storage local {};
        socklen_t size = sizeof local;
        // Descriptors that are not sockets, and sockets not bound to the server's IPv4 port, fail
        // getsockname or the comparison and are skipped.
        if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size) != 0 || local.ss_family != AF_INET
            || ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port) != port) {
            continue;
        }
        sockaddr_storage peer {};
        size = sizeof peer;
        if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &size) != 0 || peer.ss_family != AF_INET) {
            continue; // the listening socket
        }
        // Client ports in answering belong to connections whose request already reached handle;
        // their reading side is kept so the answer can still be written.
        if (answering.contains(ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port))) {
            continue;
        }
        ::shutdown(descriptor, SHUT_RD);
    }
#else
    Q_UNUSED(port);
    Q_UNUSED(answering);
#endif
}

// Bytes are collected first and read as UTF-8 at the end, so a character spread over several
// escapes decodes whole: "%E3%81%82" gives one character. A '%' not followed by two hex digits is
// kept as it is.
QString percentDecode(std::string_view text, bool plusIsSpace)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            bytes += char(QByteArray(text.data() + i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            bytes += ' ';
        } else {
            bytes += c;
        }
    }
    return QString::fromUtf8(bytes);
}

// The query of the raw target, decoded, in the order sent.
QList<QPair<QString, QString>> parseQuery(const std::string &target)
{
    QList<QPair<QString, QString>> parameters;
    // Works on the raw target rather than the library's parsed parameters, so order and repeated
    // keys survive: "?a=1&b&a=2" gives (a, 1), (b, ""), (a, 2).
    const std::size_t question = target.find('?');
    if (question == std::string::npos) {
        return parameters;
    }
    std::string_view query(target);
    query.remove_prefix(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Empty pieces from "&&" or a trailing '&' are skipped.
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            const std::string_view key = pair.substr(0, equals);
            const std::string_view value
                = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            parameters.append({ percentDecode(key, true), percentDecode(value, true) });
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return parameters;
}

QString lowerFirst(const QString &text)
{
    // "BooksBookSearch" becomes "booksBookSearch", the prefix of the operation element and its
    // namespace.
    return text.isEmpty() ? text : text.left(1).toLower() + text.mid(1);
}

// Writes the envelope of every REST answer: the header echoes each parameter as an Arg, adds
// apiVersion 20 for paths containing "/2.0/" and 30 otherwise, and carries status and message. The
// operation element with its own namespace appears only on success with a named operation;
// withBody false, used for client errors, leaves Body out entirely.
QByteArray restEnvelope(
    const Request &request, const QString &operation, const QString &version, const RestAnswer &answer, bool withBody)
{
    XmlWriter xml;
    xml.declaration();
    xml.start(u"Response");
    xml.attribute(u"xmlns:header", HeaderNamespace);
    const bool success = answer.status == u"Success";
    const QString prefix = lowerFirst(operation);
    if (success && !operation.isEmpty()) {
        xml.attribute(
            QString(u"xmlns:" + prefix), QString(u"http://api.rakuten.co.jp/rws/rest/" + operation + u'/' + version));
    }
    xml.start(u"header:Header");
    xml.start(u"Args");
    for (const auto &[key, value] : request.parameters) {
        // The developer ID is the caller's secret: the echo names it without its value.
        const bool secret = key == u"developerId";
        xml.start(u"Arg");
        xml.attribute(u"key", key);
        xml.attribute(u"value", secret ? QString() : value);
        xml.end();
    }
    xml.start(u"Arg");
    xml.attribute(u"key", u"apiVersion");
    xml.attribute(u"value", request.path.contains(u"/2.0/") ? u"20" : u"30");
    xml.end();
    xml.end(); // Args
    xml.element(u"Status", answer.status);
    xml.element(u"StatusMsg", answer.statusMessage);
    xml.end(); // header:Header
    if (withBody) {
        xml.start(u"Body");
        if (success && !operation.isEmpty()) {
            xml.start(QString(prefix + u':' + operation));
            xml.raw(answer.content);
            xml.end();
        }
        xml.end();
    }
    return xml.finish();
}

// Application-form answers have no envelope: the root holds either the handler's raw content or,
// when error is set, the error and its description.
QByteArray applicationBody(const ApplicationAnswer &answer)
{
    XmlWriter xml;
    xml.declaration();
    xml.start(u"root");
    if (answer.error.isEmpty()) {
        xml.raw(answer.content);
    } else {
        xml.element(u"error", answer.error);
        xml.element(u"error_description", answer.errorDescription);
    }
    return xml.finish();
}

Response xmlResponse(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.contentType = "text/xml; charset=UTF-8";
    response.body = body;
    return response;
}

} // namespace

// Reads /proc/net/tcp text and returns the uid on the line whose local port is clientPort and
// whose remote end is a loopback address at serverPort, which is the client's side of the
// connection; nullopt when no line matches or the uid is not a number.
std::optional<uint> loopbackClientUid(const QByteArray &procNetTcp, quint16 clientPort, quint16 serverPort)
{
    // "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ..."
    // "   3: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000        0 4242 ..."
    // Addresses are hexadecimal in the kernel's byte order (127.0.0.1 is "0100007F" on little-endian machines),
    // ports hexadecimal numbers.
    const auto port = [](const QByteArray &endpoint) -> std::optional<quint16> {
        // The port follows the last ':'; a missing colon or a value over 0xffff gives nullopt,
        // which never equals a port.
        const qsizetype colon = endpoint.lastIndexOf(':');
        bool ok = false;
        const uint value = colon < 0 ? 0 : endpoint.sliced(colon + 1).toUInt(&ok, 16);
        return ok && value <= 0xffff ? std::optional<quint16>(quint16(value)) : std::nullopt;
    };
    // Anything but eight hex digits before the colon gives false; "0100007F" reads as 0x0100007F,
    // which qFromBigEndian turns into 0x7F000001 on a little-endian machine, whose top byte is
    // 127.
    const auto isLoopback = [](const QByteArray &endpoint) {
        const qsizetype colon = endpoint.indexOf(':');
        bool ok = false;
        const quint32 raw = colon == 8 ? endpoint.first(8).toUInt(&ok, 16) : 0;
        if (!ok) {
            return false;
        }
        // The number is the address's bytes in network order read as a number of the machine.
        return (qFromBigEndian(raw) >> 24) == 127;
    };
    for (const QByteArray &line : procNetTcp.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Skips the heading line, whose first field does not end in ':', and short or empty lines.
        if (fields.size() < 8 || !fields.at(0).endsWith(':')) {
            continue;
        }
        if (port(fields.at(1)) != clientPort || port(fields.at(2)) != serverPort || !isLoopback(fields.at(2))) {
            continue;
        }
        bool ok = false;
        // Field 7 is the uid column of the layout shown above.
        const uint uid = fields.at(7).toUInt(&ok);
        if (ok) {
            return uid;
        }
    }
    return std::nullopt;
}

// Keeps letters, digits, '-', '.', '_' and '~' and writes every other UTF-8 byte as %XX with
// upper-case digits: "a b" gives "a%20b", "あ" gives "%E3%81%82".
QString percentEncode(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += QChar(c);
        } else {
            out += u'%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

// Everything the server keeps; the members from mutex down are shared with the connection threads
// and changed through the Server setters, and every access to them takes the mutex.
struct Server::Private
{
    struct RestOperation
    {
        // The versions the operation accepts; an empty list accepts any version.
        QStringList versions;
        RestHandler handler;
    };

    httplib::Server http;
    std::thread thread;
    quint16 port = 0;
    QString lastError;

    QHash<QString, RestOperation> restOperations;
    QHash<QString, ApplicationHandler> applicationServices;
    // Path prefixes in registration order; answerPage picks the longest that matches.
    QList<QPair<QString, PageHandler>> pages;

    mutable QMutex mutex; // guards the members below
    QWaitCondition wake; // wakes answers held back when a delay changes or the server stops
    bool stopping = false;
    QSet<int> answering; // client ports of the connections whose request has come (one request per connection)
    Fault fault;
    int pictureDelay = 0;
    int pageDelay = 0;
    QString rejectedId;
    QString rejectedAccessKey;
    QString requiredSite;
    bool rateLimit = false;
    QHash<QString, Clock::time_point> lastArrival; // per application ID, for the rate limit
    // How often a counted fault has been applied, keyed by the fault's text and the request's path
    // and parameters; cleared whenever the fault changes.
    QHash<QString, int> faultCounts;
    QStringList requestLog;
    // The sum of the logged targets' lengths, kept in step with requestLog for the size cap in
    // logRequest.
    qsizetype requestLogChars = 0;
    int requestLogLimit = DefaultRequestLogLimit;
    // Unset means requests of any user are served.
    std::optional<uint> servedUser;

    void logRequest(const std::string &target); // with the mutex held
    bool isOtherUser(const httplib::Request &raw) const;

    void handle(const httplib::Request &raw, httplib::Response &out);
    void holdBack(Clock::time_point arrived, const int *serverDelay, int ownDelay);
    Response answer(const Request &request, Form form);
    Response answerRest(const Request &request);
    Response answerApplication(const Request &request);
    Response answerCurrent(const Request &request);
    bool overRateLimit(const Request &request, Clock::time_point arrived);
    Response answerPage(const Request &request);
    Response faultAnswer(const Request &request, Form form, const Fault &fault);
    QString serviceName(const Request &request) const;
    bool isClassicApplicationService(const QString &path) const;
};

Server::Server()
    : d(std::make_unique<Private>())
{
    // One request per connection ("Connection: close"): no idle connection can hold stop() up.
    d->http.set_keep_alive_max_count(1);
    // The library asks for a task queue when it starts listening and shuts it down when the accept
    // loop ends; the callback copies answering under the mutex and lets endReadingOnConnections
    // run without it.
    d->http.new_task_queue = [this] {
        return new ThreadPerConnection([this] {
            QSet<int> answering;
            {
                const QMutexLocker locker(&d->mutex);
                answering = d->answering;
            }
            endReadingOnConnections(d->port, answering);
        });
    };
    // Every GET path goes to handle; no other method is registered.
    d->http.Get(".*", [this](const httplib::Request &raw, httplib::Response &out) { d->handle(raw, out); });
    registerBuiltInServices(*this);
}

Server::~Server()
{
    stop();
}

bool Server::start(quint16 port)
{
    // A second start while listening keeps the current port and reports success.
    if (isListening()) {
        return true;
    }
    const std::string host = "127.0.0.1";
    if (port == 0) {
        // Port 0 lets the system pick a free port, which is kept in port for baseUrl and for
        // matching connections.
        const int bound = d->http.bind_to_any_port(host);
        if (bound <= 0) {
            d->lastError = u"no free port on 127.0.0.1"_s;
            return false;
        }
        d->port = quint16(bound);
    } else {
        if (!d->http.bind_to_port(host, port)) {
            d->lastError = u"cannot listen on 127.0.0.1:"_s + QString::number(port);
            return false;
        }
        d->port = port;
    }
    // listen_after_bind blocks until stop(), so it gets a thread of its own.
    d->thread = std::thread([this] { d->http.listen_after_bind(); });
    // Wait until the accept loop runs, so that stop() always finds it running.
    while (!d->http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d->lastError.clear();
    return true;
}

void Server::stop()
{
    // Nothing to stop when start() never succeeded or stop() already ran, so the destructor may
    // call it after an explicit stop.
    if (!d->thread.joinable()) {
        return;
    }
    {
        // Answers held back go out at once, so that stopping never waits for a delay; connections that have not
        // sent a whole request are ended (see ThreadPerConnection).
        const QMutexLocker locker(&d->mutex);
        d->stopping = true;
        d->wake.wakeAll();
    }
    // http.stop() makes the accept loop leave, and on its way out the queue's shutdown ends reads
    // still waiting for a request.
    d->http.stop();
    d->thread.join(); // the accept loop ends after every connection has been served
    d->port = 0;
    const QMutexLocker locker(&d->mutex);
    // Reset afterwards, so a later start() serves normally and no stale client port survives.
    d->stopping = false;
    d->answering.clear();
}

bool Server::isListening() const
{
    // True only between a successful start() and stop().
    return d->thread.joinable() && d->http.is_running();
}

quint16 Server::port() const
{
    return d->port;
}

QString Server::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(d->port);
}

QString Server::lastError() const
{
    return d->lastError;
}

void Server::addRestOperation(const QString &operation, const QStringList &versions, RestHandler handler)
{
    // A second registration of the same operation replaces the first.
    d->restOperations.insert(operation, { versions, std::move(handler) });
}

void Server::addApplicationService(const QString &service, const QString &version, ApplicationHandler handler)
{
    // Keyed "<service>/<version>", the part of the path after "/services/api/" that
    // answerApplication looks up.
    d->applicationServices.insert(service + u'/' + version, std::move(handler));
}

void Server::addPage(const QString &pathPrefix, PageHandler handler)
{
    // Prefixes may overlap; the longest match wins regardless of order.
    d->pages.append({ pathPrefix, std::move(handler) });
}

void Server::setFault(const Fault &fault)
{
    // The two delay kinds only set the server-wide delays and leave the current fault as it was;
    // any other kind replaces the fault and restarts its counts.
    if (fault.kind == Fault::Kind::PictureDelay) {
        setPictureDelay(fault.delayMilliseconds);
        return;
    }
    if (fault.kind == Fault::Kind::PageDelay) {
        setPageDelay(fault.delayMilliseconds);
        return;
    }
    const QMutexLocker locker(&d->mutex);
    d->fault = fault;
    d->faultCounts.clear();
}

Fault Server::fault() const
{
    const QMutexLocker locker(&d->mutex);
    return d->fault;
}

void Server::setPictureDelay(int milliseconds)
{
    const QMutexLocker locker(&d->mutex);
    // Negative values count as no delay; waking the held answers makes them recompute their
    // deadline with the new value at once.
    d->pictureDelay = std::max(0, milliseconds);
    d->wake.wakeAll();
}

int Server::pictureDelay() const
{
    const QMutexLocker locker(&d->mutex);
    return d->pictureDelay;
}

void Server::setPageDelay(int milliseconds)
{
    const QMutexLocker locker(&d->mutex);
    d->pageDelay = std::max(0, milliseconds);
    d->wake.wakeAll();
}

int Server::pageDelay() const
{
    const QMutexLocker locker(&d->mutex);
    return d->pageDelay;
}

void Server::resetFaultCounts()
{
    const QMutexLocker locker(&d->mutex);
    d->faultCounts.clear();
}

void Server::setRejectedId(const QString &id)
{
    const QMutexLocker locker(&d->mutex);
    d->rejectedId = id;
}

void Server::setRejectedAccessKey(const QString &key)
{
    const QMutexLocker locker(&d->mutex);
    d->rejectedAccessKey = key;
}

void Server::setRequiredSite(const QString &site)
{
    const QMutexLocker locker(&d->mutex);
    d->requiredSite = site;
}

void Server::setRateLimit(bool enabled)
{
    const QMutexLocker locker(&d->mutex);
    d->rateLimit = enabled;
    // Forgetting the arrivals means the first request after a change is never over the limit.
    d->lastArrival.clear();
}

QStringList Server::requestLog() const
{
    const QMutexLocker locker(&d->mutex);
    return d->requestLog;
}

void Server::clearRequestLog()
{
    const QMutexLocker locker(&d->mutex);
    d->requestLog.clear();
    d->requestLogChars = 0;
}

void Server::setRequestLogLimit(int entries)
{
    const QMutexLocker locker(&d->mutex);
    d->requestLogLimit = std::max(0, entries);
    // Lowering the limit drops the oldest entries at once; 0 empties the log and stops logging.
    while (d->requestLog.size() > d->requestLogLimit) {
        d->requestLogChars -= d->requestLog.takeFirst().size();
    }
}

int Server::requestLogLimit() const
{
    const QMutexLocker locker(&d->mutex);
    return d->requestLogLimit;
}

void Server::setServedUser(uint uid)
{
    const QMutexLocker locker(&d->mutex);
    d->servedUser = uid;
}

void Server::Private::logRequest(const std::string &target)
{
    // Besides the number of entries, their size: a few megabytes at most, however long the targets.
    constexpr qsizetype MaxChars = 4 * 1024 * 1024;
    // Oldest entries go first, past the entry limit or past MaxChars while more than one entry is
    // left, so a single target longer than the cap is still kept.
    if (requestLogLimit <= 0) {
        return;
    }
    requestLog.append(QString::fromUtf8(target));
    requestLogChars += requestLog.last().size();
    while (requestLog.size() > requestLogLimit || (requestLogChars > MaxChars && requestLog.size() > 1)) {
        requestLogChars -= requestLog.takeFirst().size();
    }
}

bool Server::Private::isOtherUser(const httplib::Request &raw) const
{
#ifdef Q_OS_LINUX
    uint served = 0;
    {
        const QMutexLocker locker(&mutex);
        if (!servedUser) {
            return false;
        }
        served = *servedUser;
    }
    // The table is generated as it is read, a page at a time, and a read while sockets come and go can miss a
    // line: a client not found is looked for again, and served when it stays unseen (so a stranger may be
    // served by such a miss, but this user is never refused by one).
    for (int attempt = 0; attempt < 3; ++attempt) {
        QFile table(u"/proc/net/tcp"_s);
        if (!table.open(QIODevice::ReadOnly)) {
            return false; // nothing to tell the users apart by
        }
        // The first matching line decides: a different uid refuses the request, the served uid
        // lets it through.
        if (const std::optional<uint> uid = loopbackClientUid(table.readAll(), quint16(raw.remote_port), port)) {
            return *uid != served;
        }
    }
    return false;
#else
    Q_UNUSED(raw);
    return false;
#endif
}

void Server::Private::handle(const httplib::Request &raw, httplib::Response &out)
{
    const Clock::time_point arrived = Clock::now();
    {
        // Logged as it comes, before the slower look at its user, so the log's order is the order of arrival.
        const QMutexLocker locker(&mutex);
        logRequest(raw.target);
    }
    if (isOtherUser(raw)) {
        const QMutexLocker locker(&mutex);
        // The refused request is taken back out of the log; the last entry with this target is
        // removed, since later arrivals may already follow it.
        const qsizetype logged = requestLog.lastIndexOf(QString::fromUtf8(raw.target));
        if (logged >= 0) {
            requestLogChars -= requestLog.takeAt(logged).size();
        }
        out.status = 403;
        out.set_content("This service answers only the user that started it.\n", "text/plain; charset=UTF-8");
        return;
    }
    {
        const QMutexLocker locker(&mutex);
        // From here the connection counts as answering, so endReadingOnConnections leaves its
        // socket readable; entries stay until stop() clears them.
        answering.insert(raw.remote_port);
    }
    Request request;
    request.path = QString::fromUtf8(raw.path);
    // Built from the bound port rather than the Host header, so links always point at 127.0.0.1.
    request.baseUrl = u"http://127.0.0.1:"_s + QString::number(port);
    request.parameters = parseQuery(raw.target);
    for (const auto &[name, value] : raw.headers) {
        // Names are lowered here so that Request::header can compare exactly.
        request.headers.append({ QString::fromUtf8(name).toLower(), QString::fromUtf8(value) });
    }

    Form form = Form::Page;
    // The order matters: a "/services/api/" path whose service is registered is taken as classic
    // before the current-profile table is consulted, and only an unmatched one falls back to the
    // application form, where answerApplication answers 404.
    if (request.path.startsWith(u"/rws/")) {
        form = Form::Rest;
    } else if (request.path.startsWith(u"/services/api/") && isClassicApplicationService(request.path)) {
        // The classic application form keeps its services at every version ("/services/api/IchibaItem/Search/...").
        form = Form::Application;
    } else if (currentRoute(request.path)) {
        form = Form::Current;
        request.current = true;
    } else if (request.path.startsWith(u"/services/api/")) {
        form = Form::Application;
    }
    // The rate limit applies to the current form only and comes before faults, so a limited
    // request neither counts toward a fault nor reaches a handler.
    if (form == Form::Current && overRateLimit(request, arrived)) {
        const QByteArray body = applicationBody(ApplicationAnswer::failure(429, u"too_many_requests"_s,
            u"number of allowed requests has been exceeded for this API. please try again soon."_s));
        out.status = 429;
        out.set_content(body.constData(), std::size_t(body.size()), "text/xml; charset=UTF-8");
        return;
    }

    // The request's own fault, else the server-wide one for the service; each counted per
    // request without the "_fault" parameter.
    QString key = request.path;
    // key is the path plus every other parameter in order, e.g.
    // "/rws/3.0/rest&operation=X&version=Y", so counts are kept per distinct request.
    QString faultText;
    for (const auto &[name, value] : std::as_const(request.parameters)) {
        if (name == u"_fault") {
            faultText = value;
        } else {
            key += u'&' + name + u'=' + value;
        }
    }
    Fault fault;
    {
        const QMutexLocker locker(&mutex);
        if (!faultText.isEmpty()) {
            // A "_fault" that does not parse gives no fault rather than the server-wide one; pages
            // never get the server-wide fault, only their own.
            fault = Fault::parse(faultText).value_or(Fault {});
        } else if (form != Form::Page) {
            fault = this->fault;
        }
        // With count n the fault applies to the first n identical requests and later ones are
        // answered normally; count 0 applies it every time.
        if (!fault.isNone() && fault.count > 0) {
            int &met = faultCounts[fault.toString() + u'|' + key];
            if (met >= fault.count) {
                fault = Fault {};
            } else {
                ++met;
            }
        }
    }
    // Removed before the handlers see the request, so it is neither echoed in a REST header nor
    // read as a parameter.
    request.parameters.removeIf([](const QPair<QString, QString> &p) { return p.first == u"_fault"; });

    Response response;
    switch (fault.kind) {
    case Fault::Kind::None:
        response = answer(request, form);
        break;
    case Fault::Kind::Delay:
        holdBack(arrived, nullptr, fault.delayMilliseconds);
        response = answer(request, form);
        break;
    case Fault::Kind::PictureDelay:
    case Fault::Kind::PageDelay:
        // Held back below when the answer is of the delay's kind; the service is never held.
        response = answer(request, form);
        break;
    case Fault::Kind::Truncated:
        response = answer(request, form);
        // Half the body is cut, e.g. 1001 bytes leave 500, while status and content type stay.
        response.body.truncate(response.body.size() / 2);
        break;
    case Fault::Kind::Close: {
        // The headers go out, then the connection closes before the body.
        out.status = 200;
        // 1024 is the announced length, which the body never reaches.
        out.set_content_provider(
            1024, "text/xml; charset=UTF-8", [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
        return;
    }
    default:
        // Every other kind becomes a made-up error answer in the request's form.
        response = faultAnswer(request, form, fault);
        break;
    }

    if (form == Form::Page) {
        // A picture is either under "/img/" or answered with an image type; other page answers use
        // the page delay.
        const bool picture = request.path.startsWith(u"/img/") || response.contentType.startsWith("image/");
        // With no "_fault" of its own, a page waits out the server-wide delay for its kind; with
        // one, only a matching delay fault holds it, for the fault's own milliseconds.
        if (faultText.isEmpty()) {
            holdBack(arrived, picture ? &pictureDelay : &pageDelay, 0);
        } else if (fault.kind == (picture ? Fault::Kind::PictureDelay : Fault::Kind::PageDelay)) {
            holdBack(arrived, nullptr, fault.delayMilliseconds);
        }
    }

    out.status = response.status;
    if (!response.location.isEmpty()) {
        out.set_header("Location", response.location.toStdString());
    }
    out.set_content(response.body.constData(), std::size_t(response.body.size()), response.contentType.toStdString());
}

// Waits until the delay has passed since the request came, or the server stops. The server-wide
// delay (under the mutex) is read again on every wake-up, so a changed one applies to the answers
// already waiting; a request's own delay stays as it was asked for.
void Server::Private::holdBack(Clock::time_point arrived, const int *serverDelay, int ownDelay)
{
    QMutexLocker locker(&mutex);
    while (!stopping) {
        const int milliseconds = serverDelay ? *serverDelay : ownDelay;
        // E.g. a 500 ms delay for a request that came 200 ms ago waits 300 ms more; one that came
        // 600 ms ago returns at once.
        const Clock::duration remaining = arrived + std::chrono::milliseconds(milliseconds) - Clock::now();
        if (remaining <= Clock::duration::zero()) {
            return;
        }
        // A wake from a delay change or stop() loops back: the delay is read again, and stopping
        // ends the wait.
        wake.wait(&mutex, QDeadlineTimer(remaining, Qt::PreciseTimer));
    }
}

Response Server::Private::answer(const Request &request, Form form)
{
    switch (form) {
    case Form::Rest:
        return answerRest(request);
    case Form::Application:
        return answerApplication(request);
    case Form::Current:
        return answerCurrent(request);
    case Form::Page:
        break;
    }
    return answerPage(request);
}

Response Server::Private::answerRest(const Request &request)
{
    // Only the two REST endpoints are answered; any other "/rws/" path gets a plain 404 page.
    if (request.path != u"/rws/2.0/rest" && request.path != u"/rws/3.0/rest") {
        return Response::html(u"<html><body><h1>404 Not Found</h1></body></html>"_s, 404);
    }
    // Client errors keep HTTP 200 and an envelope with the status but no Body.
    const auto clientError = [&request](const QString &message) {
        return xmlResponse(200, restEnvelope(request, {}, {}, RestAnswer::failure(u"ClientError"_s, message), false));
    };
    // Checks run in a fixed order and the first failing one answers: developer ID present and not
    // rejected, operation present and known, version present and accepted.
    const QString developerId = request.value(u"developerId"_s);
    if (developerId.isEmpty()) {
        return clientError(u"developerIdパラメータが指定されていません。"_s);
    }
    {
        const QMutexLocker locker(&mutex);
        // rejectedId is compared only once it has been set.
        if (!rejectedId.isEmpty() && developerId == rejectedId) {
            return clientError(u"developerIdパラメータが正しくありません。"_s);
        }
    }
    const QString operation = request.value(u"operation"_s);
    if (operation.isEmpty()) {
        return clientError(u"operationパラメータが指定されていません。"_s);
    }
    const auto found = restOperations.constFind(operation);
    if (found == restOperations.constEnd()) {
        return clientError(u"operationパラメータが正しくありません。"_s);
    }
    const QString version = request.value(u"version"_s);
    if (version.isEmpty()) {
        return clientError(u"versionパラメータが指定されていません。"_s);
    }
    if (!found->versions.isEmpty() && !found->versions.contains(version)) {
        return clientError(u"versionパラメータが正しくありません。"_s);
    }
    const RestAnswer answer = found->handler(request);
    // The handler's httpStatus becomes the response status, and the envelope echoes the request's
    // parameters.
    return xmlResponse(answer.httpStatus, restEnvelope(request, operation, version, answer, true));
}

QString Server::Private::serviceName(const Request &request) const
{
    // "/services/api/IchibaItem/Search/20120723" -> "IchibaItem/Search"
    QString rest = request.path.mid(int(std::char_traits<char16_t>::length(u"/services/api/")));
    return rest.left(rest.lastIndexOf(u'/'));
}

bool Server::Private::isClassicApplicationService(const QString &path) const
{
    // "/services/api/IchibaItem/Search/20120723" -> "IchibaItem/Search/"
    const QString rest = path.mid(int(std::char_traits<char16_t>::length(u"/services/api/")));
    // With no '/' after the prefix, left(0) gives an empty service, which is never classic; the
    // trailing '/' keeps a service from matching another whose name merely starts with it.
    const QString service = rest.left(rest.lastIndexOf(u'/') + 1);
    if (service.isEmpty()) {
        return false;
    }
    // Any registered version counts, so the path's own version need not be registered for the
    // classic form to be chosen.
    for (auto it = applicationServices.constKeyValueBegin(); it != applicationServices.constKeyValueEnd(); ++it) {
        if (it->first.startsWith(service)) {
            return true;
        }
    }
    return false;
}

Response Server::Private::answerApplication(const Request &request)
{
    // The key includes the version, so only registered versions are served.
    const QString key = request.path.mid(int(std::char_traits<char16_t>::length(u"/services/api/")));
    const auto found = applicationServices.constFind(key);
    if (found == applicationServices.constEnd()) {
        return xmlResponse(404, applicationBody(ApplicationAnswer::notFound()));
    }
    const QString applicationId = request.value(u"applicationId"_s);
    // A missing applicationId is refused like a rejected one, with 400 and wrong_parameter.
    bool rejected = applicationId.isEmpty();
    {
        const QMutexLocker locker(&mutex);
        rejected = rejected || (!rejectedId.isEmpty() && applicationId == rejectedId);
    }
    if (rejected) {
        return xmlResponse(400, applicationBody(ApplicationAnswer::wrongParameter(u"specify valid applicationId"_s)));
    }
    const ApplicationAnswer answer = (*found)(request);
    return xmlResponse(answer.httpStatus, applicationBody(answer));
}

bool Server::Private::overRateLimit(const Request &request, Clock::time_point arrived)
{
    const QMutexLocker locker(&mutex);
    if (!rateLimit) {
        return false;
    }
    const QString id = request.value(u"applicationId"_s);
    const auto last = lastArrival.constFind(id);
    // Per applicationId, a request less than a second after the previous one is over; every
    // request, refused or not, becomes the new last arrival, so a client retrying every 500 ms
    // stays refused.
    const bool over = last != lastArrival.constEnd() && arrived - *last < std::chrono::milliseconds(1000);
    lastArrival.insert(id, arrived);
    return over;
}

Response Server::Private::answerCurrent(const Request &received)
{
    const auto error = [](int status, const QString &name, const QString &description) {
        return xmlResponse(status, applicationBody(ApplicationAnswer::failure(status, name, description)));
    };
    // Never null here: handle chose the current form only after currentRoute matched this path.
    const CurrentRoute *route = currentRoute(received.path);
    const QString applicationId = received.value(u"applicationId"_s);
    if (applicationId.isEmpty()) {
        return error(400, u"wrong_parameter"_s, u"specify valid applicationId"_s);
    }
    // The access key comes from the accessKey parameter, then an accessKey header, then a "Bearer
    // " authorization header; the first non-empty one wins.
    QString accessKey = received.value(u"accessKey"_s);
    if (accessKey.isEmpty()) {
        accessKey = received.header(u"accessKey"_s);
    }
    if (accessKey.isEmpty() && received.header(u"authorization"_s).startsWith(u"Bearer "_s)) {
        accessKey = received.header(u"authorization"_s).mid(7).trimmed();
    }
    if (accessKey.isEmpty()) {
        return error(400, u"wrong_parameter"_s, u"specify valid accessKey"_s);
    }
    {
        const QMutexLocker locker(&mutex);
        if (!rejectedId.isEmpty() && applicationId == rejectedId) {
            return error(403, u"forbidden"_s, u"specify valid applicationId"_s);
        }
        if (!rejectedAccessKey.isEmpty() && accessKey == rejectedAccessKey) {
            return error(403, u"forbidden"_s, u"specify valid accessKey"_s);
        }
        // With a required site, either Origin or Referer must start with it.
        if (!requiredSite.isEmpty() && !received.header(u"origin"_s).startsWith(requiredSite)
            && !received.header(u"referer"_s).startsWith(requiredSite)) {
            return error(403, u"forbidden"_s, u"REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING"_s);
        }
    }

    // Today's names become the classic ones the operations read; a classic name today's service does not
    // know is not passed on.
    Request request = received;
    // For "makerCode=makercode", any incoming makercode parameter is dropped and each makerCode is
    // renamed to makercode.
    for (const QStringView rename : route->renames.split(u' ', Qt::SkipEmptyParts)) {
        const QString today = rename.left(rename.indexOf(u'=')).toString();
        const QString classic = rename.mid(rename.indexOf(u'=') + 1).toString();
        request.parameters.removeIf([&classic](const QPair<QString, QString> &p) { return p.first == classic; });
        for (auto &parameter : request.parameters) {
            if (parameter.first == today) {
                parameter.first = classic;
            }
        }
    }
    if (!route->sorts.isEmpty() && request.contains(u"sort"_s)) {
        const QString sort = request.value(u"sort"_s);
        // Sorts are compared whole against the listed words, so "-itemPrice" passes IchibaSorts
        // while "itemPrice" is refused.
        if (!route->sorts.split(u' ').contains(QStringView(sort))) {
            return error(400, u"wrong_parameter"_s, u"sort parameter is not valid"_s);
        }
    }
    // KeywordHotelSearch gets hits=30 when the request names none.
    if (route->serviceOperation == u"Travel/KeywordHotelSearch" && !request.contains(u"hits"_s)) {
        request.parameters.append({ u"hits"_s, u"30"_s });
    }
    // The classic handlers read developerId, so the application ID is passed first under that name
    // and the current-form credentials are removed.
    request.parameters.removeIf(
        [](const QPair<QString, QString> &p) { return p.first == u"accessKey" || p.first == u"applicationId"; });
    request.parameters.prepend({ u"developerId"_s, applicationId });

    if (route->application) {
        // The application service is found by its name prefix among the registered keys, so any
        // registered version serves it.
        const auto found
            = std::find_if(applicationServices.constKeyValueBegin(), applicationServices.constKeyValueEnd(),
                [route](const auto &entry) { return entry.first.startsWith(route->handler.toString() + u'/'); });
        if (found == applicationServices.constKeyValueEnd()) {
            return error(404, u"not_found"_s, u"not found"_s);
        }
        const ApplicationAnswer answer = found->second(request);
        return xmlResponse(answer.httpStatus, applicationBody(answer));
    }
    const auto found = restOperations.constFind(route->handler.toString());
    if (found == restOperations.constEnd()) {
        return error(404, u"not_found"_s, u"not found"_s);
    }
    const RestAnswer answer = found->handler(request);
    // A REST status maps to an application answer: Success puts the content under root, NotFound
    // gives 404, ServerError 500, Maintenance 503, AccessForbidden 403, and anything else 400 with
    // the handler's message.
    if (answer.status == u"Success") {
        ApplicationAnswer success = ApplicationAnswer::success(answer.content);
        return xmlResponse(200, applicationBody(success));
    }
    if (answer.status == u"NotFound") {
        return error(404, u"not_found"_s, u"not found"_s);
    }
    if (answer.status == u"ServerError") {
        return error(500, u"system_error"_s, u"api logic error"_s);
    }
    if (answer.status == u"Maintenance") {
        return error(503, u"service_unavailable"_s, route->serviceOperation.toString() + u" is under maintenance");
    }
    if (answer.status == u"AccessForbidden") {
        return error(403, u"forbidden"_s, answer.statusMessage);
    }
    return error(400, u"wrong_parameter"_s, answer.statusMessage);
}

Response Server::Private::answerPage(const Request &request)
{
    const PageHandler *best = nullptr;
    qsizetype bestLength = -1;
    for (const auto &[prefix, handler] : std::as_const(pages)) {
        // The longest matching prefix wins; with equal lengths the first registered stays, since
        // only a strictly longer one replaces it.
        if (request.path.startsWith(prefix) && prefix.size() > bestLength) {
            best = &handler;
            bestLength = prefix.size();
        }
    }
    if (!best) {
        return Response::html(u"<html><body><h1>404 Not Found</h1></body></html>"_s, 404);
    }
    return (*best)(request);
}

Response Server::Private::faultAnswer(const Request &request, Form form, const Fault &fault)
{
    switch (fault.kind) {
    case Fault::Kind::Malformed: {
        // The body is cut-off HTML under an XML content type, whatever the form.
        Response response = xmlResponse(200, "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway");
        return response;
    }
    case Fault::Kind::Empty:
        return xmlResponse(200, {});
    default:
        break;
    }

    // REST faults keep HTTP 200 except the two rate faults, and come in an envelope with the
    // request's own operation and version but an empty Body.
    if (form == Form::Rest) {
        RestAnswer answer;
        switch (fault.kind) {
        case Fault::Kind::ServerError:
            answer = RestAnswer::failure(u"ServerError"_s,
                u"APIサーバー内部でのエラーのため、レスポンスを返せません。エラーコード=20120701040127123-42"_s);
            break;
        case Fault::Kind::Maintenance:
            answer = RestAnswer::failure(u"Maintenance"_s, u"ただいまメンテナンス中です。しばらくお待ちください。"_s);
            break;
        case Fault::Kind::Http429:
        case Fault::Kind::Http503:
            answer = RestAnswer::failure(u"AccessForbidden"_s, u"リクエスト数が上限を超えました。"_s,
                fault.kind == Fault::Kind::Http429 ? 429 : 503);
            break;
        case Fault::Kind::Http400:
            answer = RestAnswer::failure(u"ClientError"_s, u"keywordパラメータが正しくありません。"_s);
            break;
        case Fault::Kind::Http403:
            answer = RestAnswer::failure(u"AccessForbidden"_s, u"developerIdパラメータが正しくありません。"_s);
            break;
        case Fault::Kind::Http404:
            answer = RestAnswer::failure(u"NotFound"_s, {});
            break;
        default:
            break;
        }
        return xmlResponse(answer.httpStatus,
            restEnvelope(request, request.value(u"operation"_s), request.value(u"version"_s), answer, true));
    }

    ApplicationAnswer answer;
    switch (fault.kind) {
    case Fault::Kind::ServerError:
        answer = ApplicationAnswer::failure(500, u"system_error"_s, u"api logic error"_s);
        break;
    case Fault::Kind::Maintenance:
    case Fault::Kind::Http503:
        // The text names the service: from the classic path, from segments 3 and 4 of a current
        // path ("/p/api/S/O/v" gives "S/O"), otherwise just "service".
        answer = ApplicationAnswer::failure(503, u"service_unavailable"_s,
            (form == Form::Application      ? serviceName(request)
                    : form == Form::Current ? request.path.section(u'/', 3, 4)
                                            : u"service"_s)
                + u" is under maintenance");
        break;
    case Fault::Kind::Http429:
        answer = ApplicationAnswer::failure(429, u"too_many_requests"_s,
            u"number of allowed requests has been exceeded for this API. please try again soon."_s);
        break;
    case Fault::Kind::Http400:
        answer = ApplicationAnswer::wrongParameter(u"keyword parameter is not valid"_s);
        break;
    case Fault::Kind::Http403:
        answer = ApplicationAnswer::failure(403, u"forbidden"_s, u"specify valid accessKey"_s);
        break;
    case Fault::Kind::Http404:
        answer = ApplicationAnswer::notFound();
        break;
    default:
        break;
    }
    // Pages show the fault as a one-line HTML heading with its status instead of XML.
    if (form == Form::Page) {
        return Response::html(u"<html><body><h1>"_s + QString::number(answer.httpStatus) + u" "
                + escapeXml(answer.errorDescription) + u"</h1></body></html>",
            answer.httpStatus);
    }
    return xmlResponse(answer.httpStatus, applicationBody(answer));
}

} // namespace Tomo::Simulator
