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

ItemPicture getItemImage(const QString &fileName, const QString &url, bool allowDownload,
                         Web::Downloader *downloader)
{
    ItemPicture result;
    result.cached = !allowDownload || QFileInfo::exists(fileName);
    if (!result.cached && downloader && !url.isEmpty()) {
        Shell::setStatusLamp(true);
        downloader->download(url, fileName, Web::Downloader::DefaultTimeLimitSeconds);
        Shell::setStatusLamp(false);
    }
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
    if (store.isEmpty()) {
        return;
    }
    m_timer.stop();
    const quint64 generation = m_generation;
    const QString folder = cacheFolder();
    const QString size = QString::fromUtf16(S::SmallPicture);
    // The store is read again on every step: while a download waits, the window stays responsive and
    // a search may replace the store or a filter list it again.
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store.at(i).workFlags & 1) {
            continue;
        }
        const QString fileName = S::itemImageFileName(folder, key(store.at(i)), size);
        const ItemPicture picture = getItemImage(fileName, url(store.at(i)), true, m_downloader);
        if (generation != m_generation || !m_grid) {
            // A search began during the download: the store is no longer the one this tick was
            // working on, and the loader stays off until the search ends.
            return;
        }
        if (i >= store.size()) {
            break;
        }
        const int row = m_grid->findGridRow(int(i));
        if (row > 0 && m_grid->isGridShown() && m_grid->thumbnails()) {
            m_grid->setThumbnail(row, picture.picture, picture.key);
        }
        store[i].workFlags |= 1;
        if (!picture.cached) {
            break;
        }
    }
    if (m_enabled) {
        m_timer.start();
    }
}

} // namespace Tomo::Ui
