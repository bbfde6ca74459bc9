#include "downloader.h"

#include "util/file.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

Downloader::Downloader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

Downloader::~Downloader()
{
    // A download still waiting in its loop finds the instance gone and returns empty.
    if (m_loop) {
        m_loop->quit();
    }
}

QByteArray Downloader::fetch(const QString &url, int timeLimitSeconds)
{
    return download(url, {}, timeLimitSeconds);
}

void Downloader::cancel()
{
    if (m_reply && !m_reply->isFinished()) {
        m_abandoned = true;
        m_reply->abort();
    }
}

QByteArray Downloader::download(const QString &url, const QString &fileName, int timeLimitSeconds)
{
    if (m_busy) {
        return {};
    }

    // Addresses come from answers and pages, too: only web addresses are fetched, never local
    // files or other schemes the access manager would understand.
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        return {};
    }
    const QNetworkProxy proxy = proxyFor(target, m_proxy);
    if (proxy.type() == QNetworkProxy::HttpProxy && (proxy.hostName().isEmpty() || proxy.port() == 0)) {
        return {};
    }
    m_manager->setProxy(proxy);

    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    m_busy = true;
    m_abandoned = false;
    QPointer<Downloader> self(this);
    QPointer<QNetworkReply> reply = m_manager->get(request);
    m_reply = reply;

    bool timedOut = false;
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(&timer, &QTimer::timeout, &loop, [&loop, &timedOut] {
            timedOut = true;
            loop.quit();
        });
        if (timeLimitSeconds > 0) {
            timer.start(std::chrono::seconds(timeLimitSeconds));
        }
        m_loop = &loop;
        if (!reply->isFinished()) {
            loop.exec();
        }
        if (!self) {
            return {};
        }
        m_loop = nullptr;
    }

    QByteArray body;
    if (reply) {
        if (reply->isFinished() && !timedOut && !m_abandoned) {
            // An error status still carries the server's answer; the reader decides what it means.
            const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
            if (reply->error() == QNetworkReply::NoError || answered) {
                body = reply->readAll();
            }
        }
        if (!reply->isFinished()) {
            reply->abort();
        }
        delete reply.data();
    }
    m_reply = nullptr;
    m_busy = false;
    m_abandoned = false;

    if (body.isEmpty()) {
        return {};
    }
    if (!fileName.isEmpty()) {
        Util::File file;
        Util::OpenFile out = file.openWrite(fileName, Util::FileType::Binary, true);
        if (out) {
            out.writeBytes(body);
            out.close();
        }
    }
    return body;
}

} // namespace Tomo::Web
