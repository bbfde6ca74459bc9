#pragma once

#include "webservice/client.h"

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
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

// One HTTP GET at a time with a time limit, directly or through the instance's proxy. Nothing waits:
// start() returns at once and finished() reports what happened. Each instance has a network access
// manager of its own, so instances never disturb one another.
class Downloader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Downloader)

public:
    static constexpr int DefaultTimeLimitSeconds = 30;
    // The longest body taken from a Web Service answer: 8 MB. The largest answers are a page of 30 items
    // or hotels at the most hits a page takes, and the whole Travel area tree: a few hundred KB at most
    // with long item captions, and about 70 KB (a page of 30 keyword hotels) at the demo service.
    static constexpr qint64 MaxAnswerBytes = 8 * 1024 * 1024;
    // The longest body taken for a picture (thumbnails, item, shop and hotel images). Shop pictures are
    // at most a few MB.
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // The longest body a download takes (MaxAnswerBytes unless set). A longer answer, announced by its
    // Content-Length or found while it arrives, is stopped at once without reading the rest and finishes
    // as FetchOutcome::TooLarge; no more than the limit is ever held. 0 or less: no limit.
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    // "address:port", or empty for a direct connection (see Shell::Settings::proxyText()).
    QString proxy() const { return m_proxy; }
    void setProxy(const QString &proxyText) { m_proxy = proxyText.trimmed(); }

    // True from start() until finished() has been emitted.
    bool isBusy() const { return m_busy; }

    // Starts fetching the URL (http or https only); finished() follows exactly once, also for an
    // address that cannot be fetched or an unusable proxy (then from the event loop, never from within
    // start()). False, with nothing started and the running download left alone, while busy.
    // timeLimitSeconds of 0 or less sets no limit. When fileName is not empty and an answer with a body
    // arrives, the body is written to exactly that file, replacing any file of that name, before
    // finished() is emitted. An HTTP error status is an answer with its body. Redirects are followed unless
    // they lead from https to plain http; such a redirect is an answer with its 3xx status and
    // FetchResult::redirectTarget. The headers go with this request only.
    bool start(const QString &url, const QString &fileName = {}, int timeLimitSeconds = DefaultTimeLimitSeconds,
        const WebService::Transport::Headers &headers = {});

    // Stops the running download, which then finishes as cancelled; nothing happens when none runs.
    void cancel();

Q_SIGNALS:
    void finished(const Tomo::WebService::FetchResult &result);

private:
    void replyFinished();
    static void storeBody(const QString &fileName, const QByteArray &body);
    void finish(WebService::FetchResult result);
    // Takes what has arrived of the body, and stops the reply once its announced or received length
    // passes the limit.
    void takeArrived();
    // What the network layer may hold of a body before it is taken out.
    static constexpr qint64 ReadBufferBytes = 1024 * 1024;

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QString m_proxy;
    QString m_fileName;
    bool m_busy = false;
    bool m_throughProxy = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
    bool m_tooLarge = false;
    qint64 m_maxBodyBytes = MaxAnswerBytes;
    QByteArray m_body; // what has been taken of the running download's body
};

// The download a thread that may wait uses: the Web Service requests on the request engine's thread,
// and the command-line tool. It waits for the answer in a local event loop, so it must never run on
// the window's thread.
class BlockingDownloader final : public QObject, public WebService::Transport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BlockingDownloader)

public:
    explicit BlockingDownloader(QObject *parent = nullptr);
    ~BlockingDownloader() override;

    QString proxy() const;
    void setProxy(const QString &proxyText);
    bool isBusy() const;
    // See Downloader::setMaxBodyBytes() (Downloader::MaxAnswerBytes unless set).
    qint64 maxBodyBytes() const;
    void setMaxBodyBytes(qint64 bytes);

    // Fetches the URL and says what happened (see Downloader::start()). While busy, a nested call
    // fails at once and leaves the running download alone.
    WebService::FetchResult get(const QString &url, const QString &fileName = {},
        int timeLimitSeconds = Downloader::DefaultTimeLimitSeconds, const Headers &headers = {});
    // The body of an answer; empty on any failure or without a body.
    QByteArray download(
        const QString &url, const QString &fileName = {}, int timeLimitSeconds = Downloader::DefaultTimeLimitSeconds);

    WebService::FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &headers) override;

    // Stops the running download, which then ends as cancelled. Safe to call from any thread.
    void cancel();

private:
    Downloader *m_downloader = nullptr;
    QEventLoop *m_loop = nullptr;
};

} // namespace Tomo::Web
