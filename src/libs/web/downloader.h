#pragma once

#include "webservice/client.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

namespace Tomo::Web {

// True for the loopback addresses (127.0.0.0/8, ::1) and "localhost".
bool isLoopbackHost(const QString &host);

// The proxy a request for the URL goes through, given the proxy text "address:port" (empty for a
// direct connection). Loopback hosts are always reached directly, so the local demo service works
// behind any proxy setting. An IPv6 address may be written in brackets ("[2001:db8::1]:3128").
// A text whose port is not a number from 1 to 65535 gives a proxy with port 0, which the
// downloader refuses to use.
QNetworkProxy proxyFor(const QUrl &url, const QString &proxyText);

// Synchronous HTTP GET with a time limit, directly or through the instance's proxy. Each instance
// has a network access manager of its own, so instances never disturb one another. While a
// download waits, a local event loop keeps the windows painted and responsive.
class Downloader final : public QObject, public WebService::Transport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Downloader)

public:
    static constexpr int DefaultTimeLimitSeconds = 30;

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // "address:port", or empty for a direct connection (see Shell::Settings::proxyText()).
    QString proxy() const { return m_proxy; }
    void setProxy(const QString &proxyText) { m_proxy = proxyText.trimmed(); }

    // True while a download of this instance waits for its answer.
    bool isBusy() const { return m_busy; }

    // Fetches the URL (http or https) and returns the body: empty when the instance is busy (the
    // running download is left alone), on a connection failure, after timeLimitSeconds (0 or less:
    // no limit), after cancel() or when the answer has no body. An HTTP error status yields its
    // body. When fileName is not empty and the body is not, the body is also written to exactly
    // that file, replacing any file of that name.
    QByteArray download(const QString &url, const QString &fileName = {},
                        int timeLimitSeconds = DefaultTimeLimitSeconds);

    QByteArray fetch(const QString &url, int timeLimitSeconds) override;

    // Abandons the running download; the waiting download() returns empty.
    void cancel();

private:
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QEventLoop *m_loop = nullptr;
    QString m_proxy;
    bool m_busy = false;
    bool m_abandoned = false;
};

} // namespace Tomo::Web
