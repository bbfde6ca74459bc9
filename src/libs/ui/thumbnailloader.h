#pragma once

#include "search/resultlist.h"
#include "webservice/auction.h"
#include "webservice/ichiba.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

namespace Tomo::Web {
class Downloader;
} // namespace Tomo::Web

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

// The background fetch of the result list's thumbnails: every 100 ms, while the thumbnail switch is on
// and the grid is shown, each record of the listed store whose thumbnail was not tried yet gets its
// cached picture at once; the first one that is not in the cache is downloaded (status lamp busy
// meanwhile), and the tick ends. The download runs without blocking; its picture is placed when it
// arrives, unless a search began in the meantime. No tick starts another download while one runs.
class ThumbnailLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailLoader)

public:
    static constexpr int IntervalMs = 100;

    ThumbnailLoader(ResultGrid *grid, Web::Downloader *downloader, QObject *parent = nullptr);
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

public Q_SLOTS:
    // One tick of the timer.
    void tick();

private:
    template <typename Record, typename Key, typename Url>
    void fetchStore(QList<Record> &store, Key key, Url url);
    template <typename Record>
    void place(QList<Record> &store, qsizetype index, const ItemPicture &picture);
    void downloadFinished();
    QString cacheFolder() const;

    // The download under way: which record of which list it is for.
    struct Pending
    {
        Search::ResultType resultType = Search::ResultType::Ichiba;
        qsizetype index = -1;
        QString fileName;
        quint64 generation = 0;
    };

    QPointer<ResultGrid> m_grid;
    Web::Downloader *m_downloader = nullptr;
    QList<WebService::ItemRecord> *m_items = nullptr;
    QList<WebService::AuctionItem> *m_auctions = nullptr;
    QString m_cacheFolder;
    QTimer m_timer;
    quint64 m_generation = 0; // counts the stops, so that a picture of an earlier list is dropped
    std::optional<Pending> m_pending;
    bool m_enabled = false;
};

} // namespace Tomo::Ui
