#pragma once

#include "fault.h"
#include "request.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Tomo::Simulator {

// The local Rakuten Web Service: an HTTP server on 127.0.0.1 that answers the REST form
// ("/rws/2.0/rest", "/rws/3.0/rest" with "operation" and "version") and the application form
// ("/services/api/<service>/<version>") with the service's XML answers, serves item pictures
// ("/img/...") and simple item, shop and affiliate-redirect pages.
//
// The current profile's form, "/<prefix>/api/<Service>/<Operation>/<version>" (any prefix and version, but
// "/services/api/" paths of the application form's own services stay with that form; the
// service and operation one of today's, such as "Books" + "Software/Search" or "Travel/VacantHotelSearch"),
// is answered by the same operations in today's shape: no header envelope, HTTP 200 for an answer and the
// HTTP status with "error" and "error_description" for an error (404 "not_found" also for a search without
// hits), today's parameter names ("makerCode", "publisherName") and sort keys (any other key is a 400),
// vacancy hotels without the "hotelInfo" wrapper. It needs "applicationId" and an access key ("accessKey"
// as a parameter, an "accessKey" header or "Authorization: Bearer <key>"). Auction has no such path.
//
// Every request needs a developer ID ("developerId" on the REST form, "applicationId" on the
// application form): a missing or empty one, or the one set with setRejectedId(), gets the
// service's error answer. Any other non-empty ID is accepted.
//
// Faults (see Fault): a request's own "_fault" parameter works on every path; setFault() applies
// to every REST and application request that has no "_fault" of its own. Fault counts are kept per
// request, so a client that retries the same URL sees "servererror:3" three times and then the answer.
// Pictures and pages have delays of their own (setPictureDelay(), setPageDelay()) that leave the
// service's answers alone.
//
// Operations and services are registered before start(); the server runs in a background thread
// and answers every connection on a thread of its own, so an answer held back never keeps another
// one waiting. stop() cuts every delay short and ends connections still waiting for a request, so it never waits
// for a delay or a client. The catalogues it reads are built once and never change.
class Server final
{
public:
    using RestHandler = std::function<RestAnswer(const Request &)>;
    using ApplicationHandler = std::function<ApplicationAnswer(const Request &)>;
    using PageHandler = std::function<Response(const Request &)>;

    // A server with every built-in operation, service and page registered.
    Server();
    ~Server();
    Q_DISABLE_COPY_MOVE(Server)

    // Listens on 127.0.0.1 at the port (0: a free port chosen by the system). False when the port
    // cannot be bound; lastError() tells why.
    bool start(quint16 port = 0);
    void stop();
    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;
    QString lastError() const;

    // A REST operation, answered for the listed operation versions (all versions when empty).
    void addRestOperation(const QString &operation, const QStringList &versions, RestHandler handler);
    // An application-form service at "/services/api/" + service + "/" + version, such as
    // ("IchibaItem/Search", "20120723").
    void addApplicationService(const QString &service, const QString &version, ApplicationHandler handler);
    // Pages whose path starts with the prefix ("/item/"); the longest matching prefix wins.
    void addPage(const QString &pathPrefix, PageHandler handler);

    // The fault for requests to the service without a "_fault" of their own; Fault{} for none.
    // A "picture-delay" or "page-delay" fault sets pictureDelay() or pageDelay() instead and leaves
    // the service's fault as it is.
    void setFault(const Fault &fault);
    Fault fault() const;
    // How long every picture answer ("/img/..." and any other image) is held back, in milliseconds;
    // 0 (or less) for none. Applies to picture requests without a "_fault" of their own, and may be
    // changed at any time: pictures already held back then wait until the new delay has passed
    // since they were asked for, so setPictureDelay(0) lets them all go at once.
    void setPictureDelay(int milliseconds);
    int pictureDelay() const;
    // The same for the HTML pages and affiliate redirects (every path that is neither the service
    // nor a picture).
    void setPageDelay(int milliseconds);
    int pageDelay() const;
    // Forgets how often each request has met its fault.
    void resetFaultCounts();

    // A developer ID the service refuses as invalid (empty: none); in the current profile with HTTP 403.
    void setRejectedId(const QString &id);
    // An access key the current profile refuses with HTTP 403 (empty: none).
    void setRejectedAccessKey(const QString &key);
    // The site the application is registered for ("https://example.com"): current-profile requests whose
    // "Origin" and "Referer" both do not start with it get HTTP 403. Empty (the default): no check.
    void setRequiredSite(const QString &site);
    // Today's limit of one request per second and application ID: with it on, a current-profile request
    // that comes less than 1000 ms after the previous one with the same application ID gets HTTP 429.
    void setRateLimit(bool enabled);

    // The targets (path and query as sent) of the requests received so far, oldest first: the latest
    // requestLogLimit() of them (DefaultRequestLogLimit unless set; 0 keeps none). Requests refused as another
    // user's are not kept.
    QStringList requestLog() const;
    void clearRequestLog();
    static constexpr int DefaultRequestLogLimit = 1000;
    void setRequestLogLimit(int entries);
    int requestLogLimit() const;

    // Answers only the requests of that user (every local client until it is set; the program's demo sets its own
    // user). On Linux the user of the client's end of each loopback connection is looked up in /proc/net/tcp, and
    // another user's request gets HTTP 403 and is not kept in the log.
    // Where that table cannot be read (another system, or /proc hidden), or the client's socket is not in it
    // (gone already, or missed by a read while sockets change), the request is answered.
    void setServedUser(uint uid);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The user of a loopback TCP connection's client end, from the text of /proc/net/tcp: the socket whose local port
// is the client's and whose remote end is 127.0.0.1 at the server's port. Nullopt when there is no such socket.
std::optional<uint> loopbackClientUid(const QByteArray &procNetTcp, quint16 clientPort, quint16 serverPort);

// Percent-encodes every byte of the UTF-8 text outside A-Z a-z 0-9 - . _ ~, for query values.
QString percentEncode(QStringView text);

} // namespace Tomo::Simulator
