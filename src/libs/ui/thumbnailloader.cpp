#include "ui/thumbnailloader.h"

#include "search/imagecache.h"
#include "search/resultlist.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "ui/resultgrid.h"
#include "web/downloader.h"

#include <QFileInfo>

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

ThumbnailLoader::ThumbnailLoader(ResultGrid *grid, Web::Downloader *downloader, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_downloader(downloader)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ThumbnailLoader::tick);
    if (m_downloader) {
        connect(m_downloader, &Web::Downloader::finished, this, &ThumbnailLoader::downloadFinished);
    }
}

ThumbnailLoader::~ThumbnailLoader() = default;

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
        ++m_generation;
        m_timer.stop();
        // The list is about to change: its picture is no longer wanted.
        if (m_pending && m_downloader) {
            m_downloader->cancel();
        }
    }
}

void ThumbnailLoader::tick()
{
    if (!m_grid || !m_grid->thumbnails() || !m_grid->isGridShown()) {
        return;
    }
    // A download of the shared instance that is still running would make this one fail at once.
    if (m_downloader && m_downloader->isBusy()) {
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

template <typename Record, typename Key, typename Url>
void ThumbnailLoader::fetchStore(QList<Record> &store, Key key, Url url)
{
    const QString folder = cacheFolder();
    const QString size = QString::fromUtf16(S::SmallPicture);
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store.at(i).workFlags & 1) {
            continue;
        }
        const QString fileName = S::itemImageFileName(folder, key(store.at(i)), size);
        if (QFileInfo::exists(fileName)) {
            place(store, i, cachedItemImage(fileName));
            continue;
        }
        const QString address = url(store.at(i));
        if (address.isEmpty() || !m_downloader
            || !m_downloader->start(address, fileName, Web::Downloader::DefaultTimeLimitSeconds)) {
            // Nothing to fetch: the record keeps the placeholder, and the tick ends as after a download.
            place(store, i, cachedItemImage(fileName));
            return;
        }
        m_pending = Pending{m_grid->resultType().value_or(S::ResultType::Ichiba), i, fileName, m_generation};
        Shell::setStatusLamp(true);
        return;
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

void ThumbnailLoader::downloadFinished()
{
    if (!m_pending) {
        return;
    }
    const Pending pending = *m_pending;
    m_pending.reset();
    Shell::setStatusLamp(false);
    // A search began during the download: the store is no longer the one the picture was for.
    if (pending.generation != m_generation || !m_grid || m_grid->resultType() != pending.resultType) {
        return;
    }
    const ItemPicture picture = cachedItemImage(pending.fileName);
    if ((pending.resultType == S::ResultType::Ichiba || pending.resultType == S::ResultType::Books) && m_items
        && pending.index < m_items->size()) {
        place(*m_items, pending.index, picture);
    } else if (pending.resultType == S::ResultType::Auction && m_auctions && pending.index < m_auctions->size()) {
        place(*m_auctions, pending.index, picture);
    }
}

} // namespace Tomo::Ui
