#include "ui/thumbnailloader.h"

#include "search/imagecache.h"
#include "search/resultlist.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "ui/resultgrid.h"
#include "web/downloader.h"
#include "web/downloadpool.h"

#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

namespace Tomo::Ui {

namespace S = Tomo::Search;

namespace {

inline constexpr char16_t NoImageSmall[] = u"NoImageS";

} // namespace

ItemPicture cachedItemImage(const QString &fileName)
{
    ItemPicture result;
    if (S::isPictureFile(fileName)) {
        result.picture.load(fileName);
    }
    if (result.picture.isNull()) {
        result.key = QString::fromUtf16(NoImageSmall);
        const int side = ResultGrid::ThumbnailSize - 4;
        result.picture = listPicture(result.key, QSize(side, side));
    } else {
        result.key = ResultGrid::CachedThumbnail;
    }
    return result;
}

ThumbnailLoader::ThumbnailLoader(ResultGrid *grid, Web::DownloadPool *pool, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_pool(pool)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ThumbnailLoader::tick);
    if (m_pool) {
        connect(m_pool, &Web::DownloadPool::finished, this, &ThumbnailLoader::downloadFinished);
    }
    if (m_grid) {
        connect(m_grid, &ResultGrid::listShown, this, &ThumbnailLoader::listShown);
    }
}

ThumbnailLoader::~ThumbnailLoader()
{
    // The pool outlives the loader: nothing it still fetches for the list is wanted.
    if (m_pool) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            m_pool->cancel(it.key());
        }
    }
    if (!m_pending.isEmpty()) {
        Shell::setStatusLamp(false);
    }
}

QString ThumbnailLoader::cacheFolder() const
{
    return m_cacheFolder.isEmpty() ? Shell::imageCacheFolder() : m_cacheFolder;
}

void ThumbnailLoader::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled) {
        m_timer.start();
    } else {
        m_timer.stop();
        // The list is about to change: its pictures are no longer wanted.
        cancelDownloads();
    }
}

void ThumbnailLoader::cancelDownloads()
{
    if (m_pending.isEmpty()) {
        return;
    }
    // Forgotten first: an answer that comes anyway finds no record to go to.
    const QList<quint64> ids = m_pending.keys();
    m_pending.clear();
    if (m_pool) {
        for (const quint64 id : ids) {
            m_pool->cancel(id);
        }
    }
    Shell::setStatusLamp(false);
}

void ThumbnailLoader::listShown(S::ResultType resultType)
{
    // A list of another type points the rows into another store (or the same store, refilled).
    const bool otherList = std::any_of(m_pending.cbegin(), m_pending.cend(),
        [resultType](const Pending &each) { return each.resultType != resultType; });
    if (otherList) {
        cancelDownloads();
    }
    // The new rows get their cached pictures and the first downloads now rather than at the next tick.
    if (m_enabled) {
        QMetaObject::invokeMethod(this, &ThumbnailLoader::tick, Qt::QueuedConnection);
    }
}

void ThumbnailLoader::tick()
{
    // Nothing is fetched for a list that is not on screen (behind a page, or while a search runs).
    if (!m_grid || !m_grid->thumbnails() || !m_grid->isListVisible()) {
        return;
    }
    const std::optional<S::ResultType> resultType = m_grid->resultType();
    if (!resultType) {
        return;
    }
    switch (*resultType) {
    case S::ResultType::Ichiba:
    case S::ResultType::Books:
        if (m_items) {
            fetchStore(*m_items, S::itemCacheKey,
                [](const WebService::ItemRecord &record) { return record.images[0].small.toString(); });
        }
        break;
    case S::ResultType::Auction:
        if (m_auctions) {
            fetchStore(*m_auctions, S::auctionCacheKey,
                [](const WebService::AuctionItem &item) { return item.smallImageUrl; });
        }
        break;
    default:
        break;
    }
}

bool ThumbnailLoader::isPending(qsizetype index, const QString &fileName) const
{
    return std::any_of(m_pending.cbegin(), m_pending.cend(),
        [&](const Pending &each) { return each.index == index || each.fileName == fileName; });
}

template <typename Record, typename Key, typename Url>
void ThumbnailLoader::fetchStore(QList<Record> &store, Key key, Url url)
{
    const QString folder = cacheFolder();
    const QString size = QString::fromUtf16(S::SmallPicture);
    const S::ResultType resultType = m_grid->resultType().value_or(S::ResultType::Ichiba);
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store.at(i).workFlags & 1) {
            continue;
        }
        const QString fileName = S::itemImageFileName(folder, key(store.at(i)), size);
        // A record whose file is on its way (its own, or one it shares with another record by its key)
        // is placed when the file has come.
        if (isPending(i, fileName)) {
            continue;
        }
        if (QFileInfo::exists(fileName)) {
            place(store, i, cachedItemImage(fileName));
            continue;
        }
        const QString address = url(store.at(i));
        if (address.isEmpty() || !m_pool) {
            // Nothing to fetch: the record keeps the placeholder.
            place(store, i, cachedItemImage(fileName));
            continue;
        }
        // With every slot busy the records further on still get their cached pictures.
        if (!m_pool->hasFreeSlot()) {
            continue;
        }
        const quint64 id = m_pool->start(address, fileName, Web::Downloader::DefaultTimeLimitSeconds);
        if (id == 0) {
            continue;
        }
        if (m_pending.isEmpty()) {
            Shell::setStatusLamp(true);
        }
        m_pending.insert(id, Pending { resultType, i, fileName });
    }
}

template <typename Record>
void ThumbnailLoader::place(QList<Record> &store, qsizetype index, const ItemPicture &picture)
{
    const int row = m_grid->findGridRow(int(index));
    if (row > 0 && m_grid->isGridShown() && m_grid->thumbnails()) {
        m_grid->setThumbnail(row, picture.picture, picture.key);
    }
    store[index].workFlags |= 1;
}

void ThumbnailLoader::downloadFinished(quint64 id, const WebService::FetchResult &)
{
    // Not ours, or cancelled: the list it was for is gone.
    const auto found = m_pending.constFind(id);
    if (found == m_pending.cend()) {
        return;
    }
    const Pending pending = *found;
    m_pending.erase(found);
    if (m_pending.isEmpty()) {
        Shell::setStatusLamp(false);
    }
    if (!m_grid || m_grid->resultType() != pending.resultType) {
        return;
    }
    // Whatever came (or did not), the file decides: a picture, or the placeholder.
    const ItemPicture picture = cachedItemImage(pending.fileName);
    if ((pending.resultType == S::ResultType::Ichiba || pending.resultType == S::ResultType::Books) && m_items
        && pending.index < m_items->size()) {
        place(*m_items, pending.index, picture);
    } else if (pending.resultType == S::ResultType::Auction && m_auctions && pending.index < m_auctions->size()) {
        place(*m_auctions, pending.index, picture);
    }
    // The slot is free again: the next picture starts now rather than at the next tick.
    if (m_enabled) {
        tick();
    }
}

} // namespace Tomo::Ui
