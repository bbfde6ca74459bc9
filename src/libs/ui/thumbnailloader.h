#pragma once

#include "search/resultlist.h"
#include "webservice/auction.h"
#include "webservice/ichiba.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace Tomo::Web {
class DownloadPool;
} // namespace Tomo::Web

namespace Tomo::WebService {
struct FetchResult;
} // namespace Tomo::WebService

namespace Tomo::Ui {

class ResultGrid;

struct ItemPicture
{
    QPixmap picture;
    QString key; // "Thumbnail" for a picture of the cache, else the placeholder's key
};

// The picture of a cache file. A missing file, a file of 255 bytes or less, or one that is no picture,
// gives the placeholder "NoImageS".
ItemPicture cachedItemImage(const QString &fileName);

// The background fetch of the result list's thumbnails. While the thumbnail switch is on and the grid is
// on screen, each record of the listed store whose thumbnail was not tried yet gets its cached picture at
// once; the others are downloaded, as many at a time as the pool has slots, in the order of the store.
// Each picture is placed (and the record marked as tried) as it arrives, and a finished download makes
// room for the next one at once; the timer (every 100 ms while enabled, and right after a list is built)
// picks up whatever is left. The status lamp is busy while any download runs. Disabling the loader (a
// search begins) or building a list of another type cancels every running download, and nothing of it is
// placed any more.
class ThumbnailLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailLoader)

public:
    static constexpr int IntervalMs = 100;

    ThumbnailLoader(ResultGrid *grid, Web::DownloadPool *pool, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // The stores of the item lists; the thumbnail bit (bit 0 of the work flags) of their records is set
    // once a record's picture was tried.
    void setItemStore(QList<WebService::ItemRecord> *items) { m_items = items; }
    void setAuctionStore(QList<WebService::AuctionItem> *auctions) { m_auctions = auctions; }
    // The image cache folder; empty (the default) means the cache of this run.
    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }

    // Off while a search runs, on at its end.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isTimerActive() const { return m_timer.isActive(); }
    // The downloads started and neither finished nor cancelled.
    int runningDownloads() const { return int(m_pending.size()); }

public Q_SLOTS:
    // One tick of the timer: places the cached pictures and fills the free slots of the pool.
    void tick();

private:
    template <typename Record, typename Key, typename Url> void fetchStore(QList<Record> &store, Key key, Url url);
    template <typename Record> void place(QList<Record> &store, qsizetype index, const ItemPicture &picture);
    bool isPending(qsizetype index, const QString &fileName) const;
    void downloadFinished(quint64 id, const WebService::FetchResult &result);
    void listShown(Search::ResultType resultType);
    void cancelDownloads();
    QString cacheFolder() const;

    // A download under way: which record of which list it is for.
    struct Pending
    {
        Search::ResultType resultType = Search::ResultType::Ichiba;
        qsizetype index = -1;
        QString fileName;
    };

    QPointer<ResultGrid> m_grid;
    Web::DownloadPool *m_pool = nullptr;
    QList<WebService::ItemRecord> *m_items = nullptr;
    QList<WebService::AuctionItem> *m_auctions = nullptr;
    QString m_cacheFolder;
    QTimer m_timer;
    QHash<quint64, Pending> m_pending; // by the pool's request id
    bool m_enabled = false;
};

} // namespace Tomo::Ui
