#include "search/imagecache.h"
#include "shell/logging.h"
#include "simulator/server.h"
#include "ui/resultgrid.h"
#include "ui/thumbnailloader.h"
#include "web/downloader.h"
#include "webservice/client.h"
#include "webservice/ichiba.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Tomo;
using namespace Tomo::Ui;
using namespace Tomo::WebService;

namespace {

// Requests for pictures among those the simulator received.
int pictureRequests(const Simulator::Server &server)
{
    int count = 0;
    for (const QString &target : server.requestLog()) {
        count += target.startsWith(u"/img/") ? 1 : 0;
    }
    return count;
}

} // namespace

class ThumbnailsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneDownloadPerTick();
    void cachedPicturesArePlacedAtOnce();
    void shortFilesAreNoPictures();
    void emptyAddressEndsTheTick();
    void nothingWithoutSwitchOrGrid();
    void filteredRecordsAreStillFetched();
    void sharedAndLongNames();
    void timerFetchesEverything();
    void searchDuringDownload();

private:
    QString fileOf(const ItemRecord &record) const;
    void list(bool thumbnails = true);

    Simulator::Server m_server;
    // Runs one tick and waits until the download it started (if any) has ended.
    void tickAndWait();

    Web::BlockingDownloader m_transport; // the search that makes the records
    Web::Downloader m_downloader;
    QList<ItemRecord> m_found;
    QList<ItemRecord> m_items;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<ResultGrid> m_grid;
    std::unique_ptr<ThumbnailLoader> m_loader;
};

void ThumbnailsTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    // A picture address whose answer is too short to be a picture.
    m_server.addPage(u"/img/short/"_qs, [](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/jpeg";
        response.body = QByteArray(100, 'x');
        return response;
    });
    Client client(&m_transport, Endpoints::local(m_server.baseUrl()));
    client.setDeveloperIds({ u"devid"_qs });
    client.setMinRequestInterval(0);
    IchibaSearchQuery query;
    query.keyword = u"ギフト"_qs;
    query.hits = 6;
    runIchibaSearch(client, query, 1, 1, m_found);
    QVERIFY(m_found.size() >= 6);
    for (const ItemRecord &record : std::as_const(m_found)) {
        QVERIFY(record.images[0].small.toString().startsWith(m_server.baseUrl() + u"/img/"));
    }
}

void ThumbnailsTest::init()
{
    m_items = m_found;
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_grid = std::make_unique<ResultGrid>();
    m_grid->setCacheFolder(m_cache->path());
    m_grid->setStores({ &m_items });
    m_loader = std::make_unique<ThumbnailLoader>(m_grid.get(), &m_downloader);
    m_loader->setCacheFolder(m_cache->path());
    m_loader->setItemStore(&m_items);
    m_server.clearRequestLog();
}

void ThumbnailsTest::cleanup()
{
    m_loader.reset();
    m_grid.reset();
    m_cache.reset();
}

QString ThumbnailsTest::fileOf(const ItemRecord &record) const
{
    return Search::itemImageFileName(m_cache->path(), Search::itemCacheKey(record), u"S"_qs);
}

void ThumbnailsTest::tickAndWait()
{
    m_loader->tick();
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
}

void ThumbnailsTest::list(bool thumbnails)
{
    m_grid->setSwitches({}, thumbnails);
    m_grid->showIchibaResults();
}

void ThumbnailsTest::oneDownloadPerTick()
{
    list();
    QCOMPARE(m_grid->pictureKey(1, 1), u"ImageNowLoading"_qs);
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);

    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 1);
    QVERIFY(Search::isPictureFile(fileOf(m_items[0])));
    QCOMPARE(m_items[0].workFlags & 1, 1);
    QCOMPARE(m_items[1].workFlags & 1, 0);
    QCOMPARE(m_grid->pictureKey(1, 1), ResultGrid::CachedThumbnail);
    QCOMPARE(m_grid->pictureKey(2, 1), u"ImageNowLoading"_qs);
    // The lamp was busy for the download and is idle again.
    QCOMPARE(lamp.size(), 2);
    QCOMPARE(lamp[0].first().toBool(), true);
    QCOMPARE(lamp[1].first().toBool(), false);

    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 2);
    QCOMPARE(m_items[1].workFlags & 1, 1);
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
    // The picture placed is the one of the file.
    QCOMPARE(m_grid->cellPicture(2, 1).toImage().convertToFormat(QImage::Format_RGB32),
             QImage(fileOf(m_items[1])).convertToFormat(QImage::Format_RGB32));
}

void ThumbnailsTest::cachedPicturesArePlacedAtOnce()
{
    // Records 0 to 2 are in the cache from an earlier search; record 4 as well.
    for (const int i : { 0, 1, 2, 4 }) {
        QVERIFY(QFile::copy(QFINDTESTDATA("tests/data/picture.png"), fileOf(m_items[i])));
    }
    list();
    tickAndWait();
    // One tick places the three cached ones and downloads record 3; record 4 waits.
    QCOMPARE(pictureRequests(m_server), 1);
    QCOMPARE(m_server.requestLog().first(), m_items[3].images[0].small.toString().mid(m_server.baseUrl().size()));
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(m_grid->pictureKey(row, 1), ResultGrid::CachedThumbnail);
    }
    QCOMPARE(m_items[4].workFlags & 1, 0);
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 2); // record 4 from the cache, record 5 downloaded
    QCOMPARE(m_items[5].workFlags & 1, 1);

    // Listing the store again shows the tried pictures at once, without a request.
    m_grid->setCardFilter(false);
    for (int row = 1; row <= 6; ++row) {
        QCOMPARE(m_grid->pictureKey(row, 1), ResultGrid::CachedThumbnail);
    }
    QCOMPARE(pictureRequests(m_server), 2);
}

void ThumbnailsTest::shortFilesAreNoPictures()
{
    m_items[0].images[0].small = QString(m_server.baseUrl() + u"/img/short/a.jpg");
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 1);
    QCOMPARE(QFileInfo(fileOf(m_items[0])).size(), 100);
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_qs);
    QCOMPARE(m_items[0].workFlags & 1, 1);

    // The next search of the same day keeps the file: no new download, still no picture.
    m_items = m_found;
    m_items[0].images[0].small = QString(m_server.baseUrl() + u"/img/short/a.jpg");
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 2); // the short file stays, record 1 is downloaded
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_qs);
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
}

void ThumbnailsTest::emptyAddressEndsTheTick()
{
    m_items[0].images[0].small = {};
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 0);
    QVERIFY(!QFileInfo::exists(fileOf(m_items[0])));
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_qs);
    QCOMPARE(m_items[0].workFlags & 1, 1);
    QCOMPARE(m_items[1].workFlags & 1, 0);
}

void ThumbnailsTest::nothingWithoutSwitchOrGrid()
{
    list(false);
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 0);
    QCOMPARE(m_items[0].workFlags, 0);

    // While a search runs the grid is hidden.
    m_grid->setThumbnails(true);
    m_grid->showSearching();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 0);

    // The thumbnail switch lists again, and the ticks go on where they stopped.
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 1);
    QCOMPARE(m_items[0].workFlags & 1, 1);
}

void ThumbnailsTest::filteredRecordsAreStillFetched()
{
    for (ItemRecord &record : m_items) {
        record.creditCard = true;
    }
    m_items[0].creditCard = false;
    m_grid->setSwitches({ false, false, true }, true);
    m_grid->showIchibaResults();
    QCOMPARE(m_grid->findGridRow(0), -1);
    tickAndWait();
    QCOMPARE(m_items[0].workFlags & 1, 1);
    QVERIFY(Search::isPictureFile(fileOf(m_items[0])));
    QCOMPARE(m_grid->pictureKey(1, 1), u"ImageNowLoading"_qs); // the row of record 1
}

void ThumbnailsTest::sharedAndLongNames()
{
    // Two items with one item code share the file; a long key is stored and found again.
    m_items[1].itemCode = m_items[0].itemCode;
    m_items[2].itemCode = QString(u"shop:"_qs + QString(400, u'9'));
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 1);
    tickAndWait(); // record 1 from the shared file, record 2 downloaded
    QCOMPARE(pictureRequests(m_server), 2);
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
    QCOMPARE(m_grid->pictureKey(3, 1), ResultGrid::CachedThumbnail);
    QVERIFY(Search::isPictureFile(fileOf(m_items[2])));
    QCOMPARE(QFileInfo(fileOf(m_items[2])).absolutePath(), QFileInfo(m_cache->path()).absoluteFilePath());

    // The next search finds every tried picture in the cache.
    const QList<ItemRecord> tried = m_items;
    m_items = tried;
    for (ItemRecord &record : m_items) {
        record.workFlags = 0;
    }
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(m_server), 3); // records 0 to 2 from the cache, record 3 downloaded
    QCOMPARE(m_grid->pictureKey(3, 1), ResultGrid::CachedThumbnail);
}

void ThumbnailsTest::timerFetchesEverything()
{
    list();
    QVERIFY(!m_loader->isTimerActive());
    m_loader->setEnabled(true);
    QVERIFY(m_loader->isTimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(m_items.cbegin(), m_items.cend(),
                                         [](const ItemRecord &r) { return r.workFlags & 1; }),
                             20000);
    QCOMPARE(pictureRequests(m_server), int(m_items.size()));
    for (int row = 1; row < m_grid->gridRowCount(); ++row) {
        QCOMPARE(m_grid->pictureKey(row, 1), ResultGrid::CachedThumbnail);
    }
    m_loader->setEnabled(false);
    QVERIFY(!m_loader->isTimerActive());
}

void ThumbnailsTest::searchDuringDownload()
{
    list();
    m_loader->setEnabled(true);
    // While the first download waits, a search begins and replaces the store with a shorter one.
    m_loader->tick();
    const bool duringDownload = m_downloader.isBusy();
    m_loader->setEnabled(false);
    m_grid->showSearching();
    m_items = m_found.mid(3, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
    QVERIFY(duringDownload);
    QVERIFY(!m_loader->isTimerActive());
    QCOMPARE(m_items.size(), 1);
    QCOMPARE(m_items[0].workFlags, 0);
    QCOMPARE(m_grid->shownPicture(), u"NowSearching"_qs);

    // The search ends: the new store is fetched from its first record.
    m_grid->showIchibaResults();
    m_loader->setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_items[0].workFlags & 1, 1, 20000);
    QCOMPARE(m_grid->pictureKey(1, 1), ResultGrid::CachedThumbnail);
}

QTEST_MAIN(ThumbnailsTest)
#include "thumbnails_test.moc"
