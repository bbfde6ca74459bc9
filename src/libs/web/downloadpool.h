#pragma once

#include "downloader.h"
#include "webservice/client.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Tomo::Web {

// Several HTTP GETs at once, each in a slot of its own: a slot is a Downloader, so every request has
// the time limit, the file writing and the proxy rules of proxyFor() that a Downloader has. All slots
// share one proxy text and one set of request headers. Nothing waits: start() returns at once and
// finished() reports each request by the id start() gave it.
class DownloadPool final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadPool)

public:
    // Browsers open six connections to one host; the picture servers expect no more.
    static constexpr int DefaultSlotCount = 6;

    explicit DownloadPool(int slotCount = DefaultSlotCount, QObject *parent = nullptr);
    ~DownloadPool() override;

    int slotCount() const { return int(m_slots.size()); }
    // The requests started and not yet reported (cancelled ones are not counted).
    int runningCount() const;
    // True when start() would find a slot.
    bool hasFreeSlot() const;

    // "address:port", or empty for a direct connection; applies to the requests started from now on.
    QString proxy() const { return m_proxy; }
    void setProxy(const QString &proxyText);
    // The longest body a request takes (see Downloader::setMaxBodyBytes()); the pool fetches pictures, so
    // Downloader::MaxPictureBytes unless set.
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }
    void setMaxBodyBytes(qint64 bytes);

    // Starts fetching the URL in a free slot (see Downloader::start()) and returns the request's id
    // (never 0; ids are not reused). finished() follows exactly once for it unless it is cancelled.
    // 0, with nothing started, when every slot is busy.
    quint64 start(
        const QString &url, const QString &fileName = {}, int timeLimitSeconds = Downloader::DefaultTimeLimitSeconds);

    // Stops the request; it reports nothing any more. Nothing happens for an id that is not running.
    void cancel(quint64 id);
    // Stops every running request; none of them reports anything any more.
    void cancelAll();

Q_SIGNALS:
    void finished(quint64 id, const Tomo::WebService::FetchResult &result);

private:
    struct Slot
    {
        Downloader *downloader = nullptr;
        quint64 id = 0; // the request the slot reports; 0 when it reports nothing
    };

    void slotFinished(qsizetype index, const WebService::FetchResult &result);

    QList<Slot> m_slots;
    QString m_proxy;
    quint64 m_lastId = 0;
    qint64 m_maxBodyBytes = Downloader::MaxPictureBytes;
};

} // namespace Tomo::Web
