#include "downloader.h"

#include "shell/logging.h"
#include "util/file.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tomo::Web {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) {
        return true;
    }
    QString address = host;
    if (address.startsWith(u'[') && address.endsWith(u']')) {
        address = address.mid(1, address.size() - 2);
    }
    const QHostAddress parsed(address);
    return !parsed.isNull() && parsed.isLoopback();
}

QNetworkProxy proxyFor(const QUrl &url, const QString &proxyText)
{
    const QString text = proxyText.trimmed();
    if (text.isEmpty() || isLoopbackHost(url.host())) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    const qsizetype colon = text.lastIndexOf(u':');
    QString host = colon < 0 ? text : text.left(colon).trimmed();
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint port = colon < 0 ? 0 : text.mid(colon + 1).trimmed().toUInt(&ok);
    const quint16 usablePort = (ok && port >= 1 && port <= 65535) ? quint16(port) : quint16(0);
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, usablePort);
}

namespace {

using WebService::FetchOutcome;
using WebService::FetchResult;

FetchOutcome outcomeOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return FetchOutcome::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return FetchOutcome::HostNotFound;
    case QNetworkReply::TimeoutError:
        return FetchOutcome::TimedOut;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return FetchOutcome::ProxyFailed;
    default:
        return FetchOutcome::NetworkError;
    }
}

} // namespace

Downloader::Downloader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply && !m_reply->isFinished()) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
}

Downloader::~Downloader()
{
    // Nobody is told about a download the instance takes with it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool Downloader::start(
    const QString &url, const QString &fileName, int timeLimitSeconds, const WebService::Transport::Headers &headers)
{
    if (m_busy) {
        return false;
    }
    m_busy = true;
    m_timedOut = false;
    m_cancelled = false;
    m_tooLarge = false;
    m_body = QByteArray();
    m_fileName = fileName;

    const auto failLater = [this](FetchOutcome outcome, const QString &text) {
        QTimer::singleShot(0, this, [this, outcome, text] { finish(FetchResult::failure(outcome, text)); });
        return true;
    };
    // Addresses come from answers and pages, too: only web addresses are fetched, never local
    // files or other schemes the access manager would understand.
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        return failLater(FetchOutcome::NetworkError, u"not a web address: "_s + url);
    }
    const QNetworkProxy proxy = proxyFor(target, m_proxy);
    if (proxy.type() == QNetworkProxy::HttpProxy && (proxy.hostName().isEmpty() || proxy.port() == 0)) {
        return failLater(FetchOutcome::ProxyFailed, u"unusable proxy: "_s + m_proxy);
    }
    m_manager->setProxy(proxy);
    m_throughProxy = proxy.type() == QNetworkProxy::HttpProxy;

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }
    m_reply = m_manager->get(request);
    if (m_maxBodyBytes > 0) {
        // The body is taken from the reply as it arrives and counted; the reply itself holds at most
        // ReadBufferBytes, so no more than the limit and one buffer are ever kept.
        m_reply->setReadBufferSize(std::min(m_maxBodyBytes + 1, ReadBufferBytes));
        connect(m_reply.data(), &QNetworkReply::metaDataChanged, this, &Downloader::takeArrived);
        connect(m_reply.data(), &QNetworkReply::readyRead, this, &Downloader::takeArrived);
    }
    connect(m_reply.data(), &QNetworkReply::finished, this, &Downloader::replyFinished);
    if (timeLimitSeconds > 0) {
        m_timer.start(std::chrono::seconds(timeLimitSeconds));
    }
    return true;
}

void Downloader::cancel()
{
    if (m_reply && !m_reply->isFinished()) {
        m_cancelled = true;
        m_reply->abort();
    }
}

void Downloader::takeArrived()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply || m_tooLarge || m_maxBodyBytes <= 0) {
        return;
    }
    // A redirect's own body is never read; the answer it leads to announces its own length.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool redirect = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 3;
    const bool tooLong = !redirect && announced.isValid() && announced.toLongLong() > m_maxBodyBytes;
    if (!tooLong) {
        // Taken out as it arrives, so that the reply's small buffer never fills and holds the download up.
        m_body += reply->readAll();
        if (m_body.size() <= m_maxBodyBytes) {
            return;
        }
    }
    m_tooLarge = true;
    m_body = QByteArray();
    reply->abort();
}

void Downloader::replyFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply) {
        return;
    }
    m_timer.stop();
    FetchResult result;
    // An error status still carries the server's answer; the reader decides what it means.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_cancelled) {
        result = FetchResult::failure(FetchOutcome::Cancelled, u"cancelled"_s);
    } else if (m_timedOut) {
        result = FetchResult::failure(FetchOutcome::TimedOut, u"no answer in time from "_s + reply->url().host());
    } else if (m_tooLarge || (m_maxBodyBytes > 0 && m_body.size() + reply->bytesAvailable() > m_maxBodyBytes)) {
        result = FetchResult::failure(FetchOutcome::TooLarge,
            u"the answer from "_s + reply->url().host() + u" is longer than "_s + QString::number(m_maxBodyBytes)
                + u" bytes"_s);
    } else if (reply->error() == QNetworkReply::NoError || status.isValid()) {
        result.body = std::exchange(m_body, QByteArray()) + reply->readAll();
        result.httpStatus = status.toInt();
        if (result.httpStatus / 100 == 3) {
            // A redirect that was not followed (from https to plain http): where it points.
            QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (target.isEmpty()) {
                target = QUrl::fromEncoded(reply->rawHeader("Location"));
            }
            result.redirectTarget = target.isEmpty() ? QString() : reply->url().resolved(target).toString();
        }
    } else {
        FetchOutcome outcome = outcomeOf(reply->error());
        // Through a proxy the only connection made is the one to the proxy: a refused or unresolved
        // connection is the proxy's.
        if (m_throughProxy && (outcome == FetchOutcome::ConnectionRefused || outcome == FetchOutcome::HostNotFound)) {
            outcome = FetchOutcome::ProxyFailed;
        }
        result = FetchResult::failure(outcome, reply->errorString());
    }
    m_reply = nullptr;
    reply->deleteLater();

    if (!m_fileName.isEmpty() && result.answered() && !result.body.isEmpty()) {
        storeBody(m_fileName, result.body);
    }
    finish(std::move(result));
}

// The file is a cache (pictures): when it cannot be written the body is simply not kept, and a part of it is
// never left behind as a picture.
void Downloader::storeBody(const QString &fileName, const QByteArray &body)
{
    Util::OpenFile out = Util::File().openWrite(fileName, Util::FileType::Binary, true);
    if (!out) {
        Shell::debugLog(u"Download not stored: "_s + out.errorMessage());
        return;
    }
    const bool written = out.writeBytes(body);
    if (!out.close() || !written) {
        QFile::remove(fileName);
        Shell::debugLog(u"Download not stored, the file could not be written: "_s + fileName);
    }
}

void Downloader::finish(FetchResult result)
{
    m_busy = false;
    m_timedOut = false;
    m_cancelled = false;
    m_tooLarge = false;
    m_body = QByteArray();
    m_fileName.clear();
    Q_EMIT finished(result);
}

BlockingDownloader::BlockingDownloader(QObject *parent)
    : QObject(parent)
    , m_downloader(new Downloader(this))
{ }

BlockingDownloader::~BlockingDownloader()
{
    // A download still waiting in its loop finds the instance gone and returns empty.
    if (m_loop) {
        m_loop->quit();
    }
}

QString BlockingDownloader::proxy() const
{
    return m_downloader->proxy();
}

void BlockingDownloader::setProxy(const QString &proxyText)
{
    m_downloader->setProxy(proxyText);
}

bool BlockingDownloader::isBusy() const
{
    return m_downloader->isBusy();
}

qint64 BlockingDownloader::maxBodyBytes() const
{
    return m_downloader->maxBodyBytes();
}

void BlockingDownloader::setMaxBodyBytes(qint64 bytes)
{
    m_downloader->setMaxBodyBytes(bytes);
}

void BlockingDownloader::cancel()
{
    // From another thread the call waits in this instance's event queue, which the waiting loop runs.
    QMetaObject::invokeMethod(m_downloader, &Downloader::cancel, Qt::AutoConnection);
}

FetchResult BlockingDownloader::get(
    const QString &url, const QString &fileName, int timeLimitSeconds, const Headers &headers)
{
    QPointer<BlockingDownloader> self(this);
    std::optional<FetchResult> result;
    QEventLoop loop;
    const QMetaObject::Connection connection
        = connect(m_downloader, &Downloader::finished, &loop, [&result, &loop](const FetchResult &each) {
              result = each;
              loop.quit();
          });
    if (!m_downloader->start(url, fileName, timeLimitSeconds, headers)) {
        disconnect(connection);
        return FetchResult::failure(FetchOutcome::NetworkError, u"a download is already running"_s);
    }
    m_loop = &loop;
    loop.exec();
    if (!self) {
        return FetchResult::failure(FetchOutcome::Cancelled, u"the downloader was closed"_s);
    }
    m_loop = nullptr;
    disconnect(connection);
    return result.value_or(FetchResult::failure(FetchOutcome::Cancelled));
}

QByteArray BlockingDownloader::download(const QString &url, const QString &fileName, int timeLimitSeconds)
{
    const FetchResult result = get(url, fileName, timeLimitSeconds);
    return result.answered() ? result.body : QByteArray();
}

FetchResult BlockingDownloader::fetch(const QString &url, int timeLimitSeconds, const Headers &headers)
{
    return get(url, {}, timeLimitSeconds, headers);
}

} // namespace Tomo::Web
