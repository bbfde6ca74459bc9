#include "search/imagecache.h"
#include "shell/logging.h"
#include "simulator/server.h"
#include "ui/resultgrid.h"
#include "ui/thumbnailloader.h"
#include "util/messagebox.h"
#include "util/tests/writefailure_testsupport.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "webservice/client.h"
#include "webservice/ichiba.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Ui;
using namespace Tomo::WebService;

namespace {

// The request target of a record's thumbnail, as the simulator logs it.
QString targetOf(const Simulator::Server &server, const ItemRecord &record)
{
    return record.images[0].small.toString().mid(server.baseUrl().size());
}

// How often the simulator was asked for each record's thumbnail, in the order of the records.
QList<int> requestsPerRecord(const Simulator::Server &server, const QList<ItemRecord> &records)
{
    const QStringList log = server.requestLog();
    QList<int> counts;
    for (const ItemRecord &record : records) {
        counts.append(int(log.count(targetOf(server, record))));
    }
    return counts;
}

// The mark added to the thumbnail addresses of a test (a parameter the picture server ignores).
QString pictureMark(int test)
{
    return u"&mark="_s + QString::number(test);
}

QList<ItemRecord> withMarkedPictures(QList<ItemRecord> records, int test)
{
    for (ItemRecord &record : records) {
        record.images[0].small = Util::Utf8Text(record.images[0].small.toString() + pictureMark(test));
    }
    return records;
}

bool allTried(const QList<ItemRecord> &records)
{
    return std::all_of(records.cbegin(), records.cend(), [](const ItemRecord &r) { return r.workFlags & 1; });
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// How the list changes while pictures are on their way.
enum class ListChange {
    SearchBegins,
    OtherStore,
    SameListAgain,
};

} // namespace

Q_DECLARE_METATYPE(ListChange)

class ThumbnailsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placesEachPictureAsItArrives();
    void thirtyPicturesSixAtATime();
    void cachedPicturesArePlacedAtOnce();
    void shortFilesAreNoPictures();
    void emptyAddressKeepsThePlaceholder();
    void nothingWithoutSwitchOrGrid();
    void filteredRecordsAreStillFetched();
    void sharedAndLongNames();
    void listChangeDuringDownloads_data();
    void listChangeDuringDownloads();
    void noLatePictureInTheNewList();
    void readOnlyCacheIsLoggedNeverAsked();

private:
    QString fileOf(const ItemRecord &record) const;
    // Requests for pictures among those the simulator received since init(), leaving out the pictures marked for
    // an earlier test (downloads cancelled there).
    int pictureRequests() const;
    void list(bool thumbnails = true);
    // Runs one tick and waits until the downloads it started (if any) have ended.
    void tickAndWait();
    // Holds every picture answer back until releasePictures().
    void holdPictures() { m_server.setPictureDelay(600000); }
    void releasePictures() { m_server.setPictureDelay(0); }

    Simulator::Server m_server;
    Web::BlockingDownloader m_transport; // the search that makes the records
    Web::DownloadPool m_pool;
    QList<ItemRecord> m_records; // as the search found them
    QList<ItemRecord> m_found; // the same, with the picture addresses of the running test
    int m_tests = 0;
    QList<ItemRecord> m_items;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<ResultGrid> m_grid;
    std::unique_ptr<ThumbnailLoader> m_loader;
};

void ThumbnailsTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    // A picture address whose answer is too short to be a picture.
    m_server.addPage(u"/img/short/"_s, [](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/jpeg";
        response.body = QByteArray(100, 'x');
        return response;
    });
    Client client(&m_transport, Endpoints::local(m_server.baseUrl()));
    client.setDeveloperIds({ u"devid"_s });
    client.setMinRequestInterval(0);
    IchibaSearchQuery query;
    query.keyword = u"ギフト"_s;
    query.hits = 30;
    // Thirty records with pictures; a few items of the service have none.
    QList<ItemRecord> found;
    runIchibaSearch(client, query, 1, 2, found);
    QSet<QString> addresses;
    for (const ItemRecord &record : std::as_const(found)) {
        const QString address = record.images[0].small.toString();
        if (!address.isEmpty() && m_records.size() < 30) {
            QVERIFY(address.startsWith(m_server.baseUrl() + u"/img/"));
            m_records.append(record);
            addresses.insert(address);
        }
    }
    QCOMPARE(m_records.size(), 30);
    QCOMPARE(addresses.size(), 30);
    QCOMPARE(m_pool.slotCount(), 6);
}

void ThumbnailsTest::init()
{
    // Each test asks for the pictures at addresses of its own: a download cancelled by an earlier test may
    // reach the simulator only after the log was cleared for this one, and is then not taken for one of its own.
    m_found = withMarkedPictures(m_records, ++m_tests);
    // Six records unless a test needs more: one tick starts them all.
    m_items = m_found.mid(0, 6);
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_grid = std::make_unique<ResultGrid>();
    m_grid->setCacheFolder(m_cache->path());
    m_grid->setStores({ &m_items });
    m_loader = std::make_unique<ThumbnailLoader>(m_grid.get(), &m_pool);
    m_loader->setCacheFolder(m_cache->path());
    m_loader->setItemStore(&m_items);
    releasePictures();
    m_server.clearRequestLog();
}

void ThumbnailsTest::cleanup()
{
    releasePictures();
    m_loader.reset();
    m_grid.reset();
    m_cache.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_pool.hasFreeSlot(), true, 5000);
}

QString ThumbnailsTest::fileOf(const ItemRecord &record) const
{
    return Search::itemImageFileName(m_cache->path(), Search::itemCacheKey(record), u"S"_s);
}

int ThumbnailsTest::pictureRequests() const
{
    const QString ownMark = pictureMark(m_tests);
    int count = 0;
    for (const QString &target : m_server.requestLog()) {
        const qsizetype mark = target.indexOf(u"&mark=");
        count += target.startsWith(u"/img/") && (mark < 0 || QStringView(target).mid(mark) == ownMark) ? 1 : 0;
    }
    return count;
}

void ThumbnailsTest::tickAndWait()
{
    m_loader->tick();
    QTRY_COMPARE_WITH_TIMEOUT(m_loader->runningDownloads(), 0, 20000);
}

void ThumbnailsTest::list(bool thumbnails)
{
    m_grid->setSwitches({}, thumbnails);
    m_grid->showIchibaResults();
}

void ThumbnailsTest::placesEachPictureAsItArrives()
{
    list();
    QCOMPARE(m_grid->pictureKey(1, 1), u"ImageNowLoading"_s);
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);

    // One tick asks for all six pictures at once; none is placed before it has come.
    holdPictures();
    m_loader->tick();
    QCOMPARE(m_loader->runningDownloads(), 6);
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), 6, 10000);
    QCOMPARE(lamp.size(), 1);
    QCOMPARE(lamp[0].first().toBool(), true);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(m_items[i].workFlags & 1, 0);
        QCOMPARE(m_grid->pictureKey(i + 1, 1), u"ImageNowLoading"_s);
        QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[i])), 1);
    }

    releasePictures();
    QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 10000);
    QCOMPARE(m_loader->runningDownloads(), 0);
    QCOMPARE(pictureRequests(), 6);
    for (int i = 0; i < 6; ++i) {
        QVERIFY(Search::isPictureFile(fileOf(m_items[i])));
        QCOMPARE(m_grid->pictureKey(i + 1, 1), ResultGrid::CachedThumbnail);
        // The picture placed is the one of the record's own file.
        QCOMPARE(rgb(m_grid->cellPicture(i + 1, 1).toImage()), rgb(QImage(fileOf(m_items[i]))));
    }
    // The lamp was busy while pictures came, and went out with the last one.
    QCOMPARE(lamp.size(), 2);
    QCOMPARE(lamp[1].first().toBool(), false);
}

void ThumbnailsTest::thirtyPicturesSixAtATime()
{
    m_items = m_found;
    list();
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);
    holdPictures();
    m_loader->setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), 6, 10000);
    // Further ticks find every slot busy: no seventh request while the six are held back.
    QTest::qWait(3 * ThumbnailLoader::IntervalMs);
    QCOMPARE(pictureRequests(), 6);
    QCOMPARE(m_loader->runningDownloads(), 6);
    // The first six records of the store are the ones asked for.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[i])), 1);
    }

    releasePictures();
    QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 20000);
    QCOMPARE(pictureRequests(), 30);
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[i])), 1);
        QVERIFY(Search::isPictureFile(fileOf(m_items[i])));
        const int row = m_grid->findGridRow(i);
        QCOMPARE(m_grid->pictureKey(row, 1), ResultGrid::CachedThumbnail);
    }
    QCOMPARE(m_loader->runningDownloads(), 0);
    // Busy once, from the first request to the last answer.
    QCOMPARE(lamp.size(), 2);
    QCOMPARE(lamp[0].first().toBool(), true);
    QCOMPARE(lamp[1].first().toBool(), false);
    m_loader->setEnabled(false);
    QVERIFY(!m_loader->isTimerActive());
}

void ThumbnailsTest::cachedPicturesArePlacedAtOnce()
{
    m_items = m_found;
    // Some records are in the cache from an earlier search.
    const QList<int> cached { 0, 1, 2, 4, 20 };
    for (const int i : cached) {
        QVERIFY(QFile::copy(QFINDTESTDATA("tests/data/picture.png"), fileOf(m_items[i])));
    }
    list();
    holdPictures();
    m_loader->tick();
    // The cached ones are placed by the tick itself, also those past the busy slots; the six slots take
    // the first six others.
    for (const int i : cached) {
        QCOMPARE(m_grid->pictureKey(m_grid->findGridRow(i), 1), ResultGrid::CachedThumbnail);
        QCOMPARE(m_items[i].workFlags & 1, 1);
    }
    QCOMPARE(m_loader->runningDownloads(), 6);
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), 6, 10000);
    for (const int i : { 3, 5, 6, 7, 8, 9 }) {
        QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[i])), 1);
    }

    releasePictures();
    m_loader->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 20000);
    QCOMPARE(pictureRequests(), 25);
    for (const int i : cached) {
        QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[i])), 0);
    }

    // Listing the store again shows the tried pictures at once, without a request.
    m_loader->setEnabled(false);
    m_grid->setCardFilter(false);
    for (int row = 1; row <= 30; ++row) {
        QCOMPARE(m_grid->pictureKey(row, 1), ResultGrid::CachedThumbnail);
    }
    QCOMPARE(pictureRequests(), 25);
}

void ThumbnailsTest::shortFilesAreNoPictures()
{
    m_items[0].images[0].small = QString(m_server.baseUrl() + u"/img/short/a.jpg");
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(), 6);
    QCOMPARE(QFileInfo(fileOf(m_items[0])).size(), 100);
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_s);
    QCOMPARE(m_items[0].workFlags & 1, 1);

    // The next search of the same day keeps the file: no new download, still no picture.
    m_items = m_found.mid(0, 6);
    m_items[0].images[0].small = QString(m_server.baseUrl() + u"/img/short/a.jpg");
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(), 6);
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_s);
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
    QVERIFY(allTried(m_items));
}

void ThumbnailsTest::emptyAddressKeepsThePlaceholder()
{
    m_items[0].images[0].small = {};
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(), 5);
    QVERIFY(!QFileInfo::exists(fileOf(m_items[0])));
    QCOMPARE(m_grid->pictureKey(1, 1), u"NoImageS"_s);
    // The others are fetched in the same tick.
    QVERIFY(allTried(m_items));
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
}

void ThumbnailsTest::nothingWithoutSwitchOrGrid()
{
    list(false);
    tickAndWait();
    QCOMPARE(pictureRequests(), 0);
    QCOMPARE(m_items[0].workFlags, 0);

    // While a search runs the grid is hidden.
    m_grid->setThumbnails(true);
    m_grid->showSearching();
    tickAndWait();
    QCOMPARE(pictureRequests(), 0);

    // The thumbnail switch lists again, and the ticks go on where they stopped.
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(), 6);
    QVERIFY(allTried(m_items));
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
    QCOMPARE(m_grid->positionOfRow(1), 1);
    QCOMPARE(rgb(m_grid->cellPicture(1, 1).toImage()), rgb(QImage(fileOf(m_items[1]))));
}

void ThumbnailsTest::sharedAndLongNames()
{
    // Two items with one item code share the file; a long key is stored and found again.
    m_items[1].itemCode = m_items[0].itemCode;
    m_items[2].itemCode = QString(u"shop:"_s + QString(400, u'9'));
    list();
    holdPictures();
    m_loader->tick();
    // The shared file is fetched once: record 1 waits for the file of record 0.
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), 5, 10000);
    QCOMPARE(m_server.requestLog().count(targetOf(m_server, m_items[1])), 0);
    releasePictures();
    QTRY_COMPARE_WITH_TIMEOUT(m_loader->runningDownloads(), 0, 10000);
    QCOMPARE(m_items[1].workFlags & 1, 0);
    tickAndWait(); // record 1 from the shared file
    QCOMPARE(pictureRequests(), 5);
    QCOMPARE(m_grid->pictureKey(2, 1), ResultGrid::CachedThumbnail);
    QCOMPARE(m_grid->pictureKey(3, 1), ResultGrid::CachedThumbnail);
    QVERIFY(Search::isPictureFile(fileOf(m_items[2])));
    QCOMPARE(QFileInfo(fileOf(m_items[2])).absolutePath(), QFileInfo(m_cache->path()).absoluteFilePath());

    // The next search finds every tried picture in the cache.
    for (ItemRecord &record : m_items) {
        record.workFlags = 0;
    }
    list();
    tickAndWait();
    QCOMPARE(pictureRequests(), 5);
    QVERIFY(allTried(m_items));
}

void ThumbnailsTest::listChangeDuringDownloads_data()
{
    QTest::addColumn<ListChange>("change");
    QTest::addColumn<bool>("cancels");
    QTest::newRow("search begins") << ListChange::SearchBegins << true;
    QTest::newRow("list of another store") << ListChange::OtherStore << true;
    QTest::newRow("same list again") << ListChange::SameListAgain << false;
}

void ThumbnailsTest::listChangeDuringDownloads()
{
    QFETCH(ListChange, change);
    QFETCH(bool, cancels);
    list();
    m_loader->setEnabled(true);
    holdPictures();
    m_loader->tick();
    QCOMPARE(m_loader->runningDownloads(), 6);
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);
    switch (change) {
    case ListChange::SearchBegins:
        m_loader->setEnabled(false);
        m_grid->showSearching();
        break;
    case ListChange::OtherStore:
        m_grid->showList(Search::ResultType::Auction);
        break;
    case ListChange::SameListAgain:
        m_grid->showIchibaResults();
        break;
    }
    QCOMPARE(m_loader->runningDownloads(), cancels ? 0 : 6);
    QCOMPARE(lamp.size(), cancels ? 1 : 0);
    if (cancels) {
        QCOMPARE(lamp[0].first().toBool(), false);
    } else {
        // The pictures on their way land in the list built again.
        releasePictures();
        QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 10000);
        // Each record's picture was asked for once: the downloads went on rather than started again.
        QCOMPARE(requestsPerRecord(m_server, m_items), QList<int>(6, 1));
        QCOMPARE(m_grid->pictureKey(1, 1), ResultGrid::CachedThumbnail);
    }
    m_loader->setEnabled(false);
}

void ThumbnailsTest::noLatePictureInTheNewList()
{
    m_items = m_found.mid(0, 20);
    list();
    holdPictures();
    m_loader->setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), 6, 10000);

    // A search begins and brings a shorter store of other records; the held pictures are let go at once.
    m_loader->setEnabled(false);
    m_grid->showSearching();
    m_items = m_found.mid(20, 3);
    m_grid->showIchibaResults();
    releasePictures();
    QCOMPARE(m_grid->pictureKey(1, 1), u"ImageNowLoading"_s);

    // The new list is fetched from its first record, and each row gets its own record's picture.
    m_loader->setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_loader->runningDownloads(), 0, 10000);
    QCOMPARE(pictureRequests(), 9);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_grid->pictureKey(i + 1, 1), ResultGrid::CachedThumbnail);
        QCOMPARE(rgb(m_grid->cellPicture(i + 1, 1).toImage()), rgb(QImage(fileOf(m_items[i]))));
    }
    // The cancelled downloads wrote nothing into the cache.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(!QFileInfo::exists(fileOf(m_found[i])));
    }
    QCOMPARE(m_items.size(), 3);
}

// A cache folder the program may not write to: every picture is still tried once, each failure is a log line, and
// nobody is asked anything or ended.
void ThumbnailsTest::readOnlyCacheIsLoggedNeverAsked()
{
    bool ended = false;
    Util::setEndProgramHandler([&ended](int) { ended = true; });
    Util::RecordingMessagePresenter messages;
    messages.answers = { Util::MessageAnswer::Cancel };
    const Util::ScopedMessagePresenter scope(&messages);
    QSignalSpy logged(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged);
    QVERIFY(QFile::setPermissions(m_cache->path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    {
        const Util::Testing::ReadOnlyFolder readOnly { m_cache->path() };
        if (!readOnly.isActive()) {
            Util::setEndProgramHandler({});
            QSKIP("the cache folder cannot be made read-only here");
        }
        list();
        m_loader->tick();
        QTRY_VERIFY_WITH_TIMEOUT(allTried(m_items), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_loader->runningDownloads(), 0, 10000);
    }
    Util::setEndProgramHandler({});
    QCOMPARE(pictureRequests(), 6);
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(!ended);
    QStringList notStored;
    for (const QList<QVariant> &line : std::as_const(logged)) {
        if (line.first().toString().startsWith(u"Download not stored"_s)) {
            notStored.append(line.first().toString());
        }
    }
    QCOMPARE(notStored.size(), 6);
    for (const ItemRecord &record : std::as_const(m_items)) {
        QVERIFY(!QFile::exists(fileOf(record)));
    }
}

QTEST_MAIN(ThumbnailsTest)
#include "thumbnails_test.moc"
