/*
 * Tests the genre catalogue: first start and reset of the three market roots, the rules for
 * fetching a node's children when it is expanded, the breadth-first bulk fetch with its progress,
 * pacing and output files, and the listing and tree export formats. Each test runs a Rig whose
 * GenreTransport answers by genre ID and whose FakeClock adds up the milliseconds slept. The
 * helper rows prints each record as ID, name, parent, level, market number and the three fetched
 * flags, so whole tables compare as string lists. The helper chain builds one line of Ichiba
 * genres, each a level below the last.
 */
#include "catalogue/genrefetch.h"

#include "catalogue_testsupport.h"
#include "util/atomicfile.h"
#include "util/sjis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Catalogue;
using namespace Tomo::Catalogue::Testing;

Q_DECLARE_METATYPE(Market)

namespace {

// The Ichiba genre URL up to the genre ID. The tests append the ID, and for single fetches also
// "&genrePath=0", which the bulk fetch URLs lack.
const QString IchibaGenreUrl = u"https://app.rakuten.co.jp/services/api/IchibaGenre/Search/20120723?applicationId=devid"
                               "&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa&format=xml&genreId="_s;

// The first levels of the three markets.
void serveFirstLevels(GenreTransport &transport)
{
    // Two Ichiba, two Books and one auction child: with the three roots that makes the eight rows
    // the reset test expects.
    transport.answers.insert(u"genreId=0"_s, ichibaAnswer({ { "100", "家電" }, { "200", "食品" } }));
    transport.answers.insert(
        u"booksGenreId=000"_s, restGenreAnswer("BooksGenreSearch", "books", { { "001", "本" }, { "002", "CD" } }));
    transport.answers.insert(
        u"auctionGenreId=0"_s, restGenreAnswer("AuctionGenreSearch", "auction", { { "23000", "家電、AV" } }));
}

// A catalogue in which every answer also lists the genre's ancestors and the genre itself.
void serveCatalogue(GenreTransport &transport)
{
    // IDs 210 and 111 get no answer here and fall to the transport's fallback, which is empty
    // unless a test sets it.
    transport.answers.insert(u"genreId=0"_s, ichibaAnswer({ { "100", "家電" }, { "200", "食品" } }));
    transport.answers.insert(u"genreId=100"_s, ichibaAnswer({ { "110", "洗濯機" } }, {}, { "100", "家電" }));
    transport.answers.insert(u"genreId=200"_s, ichibaAnswer({ { "210", "米" } }, {}, { "200", "食品" }));
    // This answer lists 100 as an ancestor and 110 itself, so the bulk fetch test can check that
    // neither is appended again.
    transport.answers.insert(
        u"genreId=110"_s, ichibaAnswer({ { "111", "ドラム式" } }, { { "100", "家電" } }, { "110", "洗濯機" }));
}

QStringList rows(const GenreTable &table)
{
    QStringList out;
    for (const GenreRecord &r : table) {
        // The flags print as three digits: "f101" means fetched[0] and fetched[2] are set.
        out.append(r.genreId + u' ' + r.name + u" p" + QString::number(r.parent) + u" l" + QString::number(r.level)
            + u" m" + QString::number(int(r.market)) + u" f" + QString::number(int(r.fetched[0]))
            + QString::number(int(r.fetched[1])) + QString::number(int(r.fetched[2])));
    }
    return out;
}

GenreTable chain(int length)
{
    // Each appended row's parent is the row before it, so chain(3) gives rows 0 to 3 at levels 0
    // to 3.
    GenreTable t { GenreRecord { u"root"_s, u"0"_s, -1, -1, {}, 0, Market::Ichiba, {} } };
    for (int i = 0; i < length; ++i) {
        appendGenreRecord(
            t, t.size() - 1, { 0, QString::number(i + 1), u"g"_s + QString::number(i + 1), 0 }, Market::Ichiba);
    }
    return t;
}

} // namespace

class GenreFetchTest final : public QObject
{
    Q_OBJECT

private slots:
    void firstStartFetchesAndSavesTheFirstLevels();
    void firstStartWithoutNetworkSavesTheFlags();
    void resetFetchesAgainWhateverTheFile();
    void expansionRules_data();
    void expansionRules();
    void expansionAddsChildNodes();
    void emptyAnswerIsNotAskedAgain();
    void bulkFetchWalksBreadthFirst();
    void bulkFetchPremiumWritesListings();
    void cancelledBulkFetchStillWritesItsFiles();
    void listingLines();
    void treeExport();
};

void GenreFetchTest::firstStartFetchesAndSavesTheFirstLevels()
{
    QTemporaryDir dir;
    Rig rig;
    serveFirstLevels(rig.transport);
    GenreTable table;
    QStringList splash;
    // Returns false because no genre file existed and the roots had to be fetched. The callback
    // gets one line per market in the order asked.
    QVERIFY(!initialiseGenreTree(table, *rig.client, dir.path(), [&](const QString &l) { splash.append(l); }));

    QCOMPARE(splash, (QStringList { u" >楽天市場"_s, u" >楽天ブックス"_s, u" >楽天オークション"_s }));
    QCOMPARE(rig.transport.urls.size(), 3);
    QCOMPARE(rig.transport.urls[0], IchibaGenreUrl + u"0&genrePath=0");
    QVERIFY(rig.transport.urls[1].endsWith(u"&operation=BooksGenreSearch&version=2009-03-26&booksGenreId=000"));
    QVERIFY(rig.transport.urls[2].endsWith(u"&operation=AuctionGenreSearch&version=2010-09-15&auctionGenreId=0"
                                           "&genrePath=0"));
    // The three roots come first, then each market's children in the order fetched, so the Ichiba
    // children start at row 3 and the Books children at row 5.
    QCOMPARE(rows(table),
        (QStringList { u"0 楽天市場 p-1 l0 m0 f101"_s, u"000 楽天ブックス p-1 l0 m1 f010"_s,
            u"0 楽天オークション p-1 l0 m2 f000"_s, u"100 家電 p0 l1 m0 f000"_s, u"200 食品 p0 l1 m0 f000"_s,
            u"001 本 p1 l1 m1 f000"_s, u"002 CD p1 l1 m1 f000"_s, u"23000 家電、AV p0 l1 m2 f000"_s }));
    QCOMPARE(table[0].firstChild, 3);
    QCOMPARE(table[1].firstChild, 5);

    // The saved file holds the same table; the next start reads it and asks for nothing.
    GenreTable next;
    // This time the file is read, so the result is true and no URL is added.
    QVERIFY(initialiseGenreTree(next, *rig.client, dir.path()));
    QCOMPARE(next, table);
    QCOMPARE(rig.transport.urls.size(), 3);
    const QList<TreeNodeSpec> nodes = buildGenreTree(next);
    // The auction child at row 7 keeps its table row in its key and hangs under the auction root,
    // Auction_0.
    QCOMPARE(nodes.last().key, u"Auction_7"_s);
    QCOMPARE(nodes.last().parentKey, u"Auction_0"_s);
}

void GenreFetchTest::firstStartWithoutNetworkSavesTheFlags()
{
    QTemporaryDir dir;
    Rig rig;
    GenreTable table;
    // With no answers at all, the roots are still saved with their flags.
    QVERIFY(!initialiseGenreTree(table, *rig.client, dir.path()));
    QCOMPARE(rows(table),
        (QStringList { u"0 楽天市場 p-1 l0 m0 f101"_s, u"000 楽天ブックス p-1 l0 m1 f010"_s,
            u"0 楽天オークション p-1 l0 m2 f000"_s }));
    GenreTable saved;
    QVERIFY(loadGenreTable(saved, genreFilePath(dir.path())));
    QCOMPARE(saved, table);
    // The roots are not asked for again while that file lives.
    serveFirstLevels(rig.transport);
    const qsizetype asked = rig.transport.urls.size();
    // The answers are now served, yet the file's flags stop any request.
    QVERIFY(initialiseGenreTree(table, *rig.client, dir.path()));
    QCOMPARE(rig.transport.urls.size(), asked);
}

void GenreFetchTest::resetFetchesAgainWhateverTheFile()
{
    QTemporaryDir dir;
    Rig rig;
    GenreTable table;
    initialiseGenreTree(table, *rig.client, dir.path());
    // The file kept under another spelling is the same file.
    QVERIFY(QFile::rename(genreFilePath(dir.path()), dir.filePath(u"genre.DAT"_s)));
    serveFirstLevels(rig.transport);
    QVERIFY(resetGenreTable(table, *rig.client, dir.path()));
    QCOMPARE(table.size(), 8);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"Genre.Dat"_s });
    GenreTable saved;
    QVERIFY(loadGenreTable(saved, genreFilePath(dir.path())));
    QCOMPARE(saved, table);
}

void GenreFetchTest::expansionRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Market>("market"); // of the rows added
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("hasChildren");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("fetchedBefore");
    QTest::addColumn<bool>("requested");

    // Books fetches children only at depth 1; Ichiba and Auction fetch up to depth 4 and stop at
    // depth 5.
    QTest::newRow("Books at depth 1") << u"Books_1"_s << Market::Books << true << false << 1 << false << true;
    QTest::newRow("Books at depth 2") << u"Books_1"_s << Market::Books << true << false << 2 << false << false;
    QTest::newRow("Ichiba at depth 4") << u"Genre_0"_s << Market::Ichiba << true << false << 4 << false << true;
    QTest::newRow("Ichiba at depth 5") << u"Genre_0"_s << Market::Ichiba << true << false << 5 << false << false;
    QTest::newRow("Auction at depth 4") << u"Auction_0"_s << Market::Auction << true << false << 4 << false << true;
    QTest::newRow("Auction at depth 5") << u"Auction_0"_s << Market::Auction << true << false << 5 << false << false;
    QTest::newRow("no such node") << u"Genre_0"_s << Market::Ichiba << false << false << 0 << false << false;
    QTest::newRow("node with children") << u"Genre_0"_s << Market::Ichiba << true << true << 0 << false << false;
    QTest::newRow("already fetched") << u"Genre_0"_s << Market::Ichiba << true << false << 0 << true << false;
    // Row 9 lies past the default table's three rows, so nothing is asked.
    QTest::newRow("row past the table") << u"Genre_9"_s << Market::Ichiba << true << false << 1 << false << false;
    QTest::newRow("area") << u"Area_0"_s << Market::Travel << true << false << 0 << false << false;
    QTest::newRow("favorites node") << u"Search_0"_s << Market::Ichiba << true << false << 1 << false << false;
}

void GenreFetchTest::expansionRules()
{
    QFETCH(QString, key);
    QFETCH(Market, market);
    QFETCH(bool, exists);
    QFETCH(bool, hasChildren);
    QFETCH(int, depth);
    QFETCH(bool, fetchedBefore);
    QFETCH(bool, requested);
    Rig rig;
    serveFirstLevels(rig.transport);
    GenreTable table = defaultGenreTable();
    const std::optional<NodeKey> node = NodeKey::parse(key);
    QVERIFY(node);
    const qsizetype row = node->index();
    if (fetchedBefore) {
        // Marking the row fetched beforehand makes the expansion skip the request.
        table[row].setFetched(market);
    }
    const GenreExpansion expansion
        = expandGenreNode(table, *rig.client, *node, GenreNodeState { exists, hasChildren, depth });
    QCOMPARE(expansion.requested, requested);
    QCOMPARE(rig.transport.urls.size(), requested ? 1 : 0);
    QCOMPARE(expansion.children.isEmpty(), !requested);
    if (requested) {
        QVERIFY(table[row].isFetched(market));
        // The default table has rows 0 to 2, so the children start at row 3 and children.size() +
        // 2 is the last new row. For example, the two Books children are rows 3 and 4.
        QCOMPARE(table[expansion.children.size() + 2].market, market);
        QCOMPARE(expansion.children[0].parentKey, key);
        // A depth-0 node is a market root, and it gets no new images.
        QCOMPARE(expansion.nodeImages.has_value(), depth > 0);
    } else {
        QCOMPARE(table.size(), 3);
    }
}

void GenreFetchTest::expansionAddsChildNodes()
{
    Rig rig;
    rig.transport.answers.insert(u"genreId=204491"_s,
        ichibaAnswer(
            { { "550648", "ドラム式" }, { "211835", "縦型" } }, { { "204200", "生活家電" } }, { "204491", "洗濯機" }));
    GenreTable table = chain(3);
    // Gives row 3 a real ID, so the request asks for 204491. The ancestor and the genre itself in
    // the answer are ignored, and only the two children are appended.
    table[3].genreId = u"204491"_s;
    const QList<TreeNodeSpec> before = buildGenreTree(table);
    const GenreNodeState state = genreNodeState(before, u"Genre_3"_s);
    QCOMPARE(state.depth, 3);
    QVERIFY(state.exists && !state.hasChildren);
    const GenreExpansion expansion = expandGenreNode(table, *rig.client, NodeKey::genre(Market::Ichiba, 3), state);
    QCOMPARE(rig.transport.urls, QStringList { IchibaGenreUrl + u"204491&genrePath=0" });
    QCOMPARE(expansion.children,
        (QList<TreeNodeSpec> { { u"Genre_4"_s, u"Genre_3"_s, u"ドラム式"_s, 5, 5, 5 },
            { u"Genre_5"_s, u"Genre_3"_s, u"縦型"_s, 5, 5, 5 } }));
    QVERIFY(expansion.nodeImages);
    QCOMPARE(expansion.nodeImages->key, u"Genre_3"_s);
    // Once it has children, the node's images change to 2/2/3.
    QCOMPARE(expansion.nodeImages->image, 2);
    QCOMPARE(expansion.nodeImages->selectedImage, 2);
    QCOMPARE(expansion.nodeImages->expandedImage, 3);
    QCOMPARE(table[3].firstChild, 4);
    // The children take the parent's level plus one: row 3 is at level 3, so row 5 is at level 4.
    QCOMPARE(table[5].level, quint8(4));
    QCOMPARE(table[5].genreId, u"211835"_s);
}

void GenreFetchTest::emptyAnswerIsNotAskedAgain()
{
    Rig rig;
    // Every ID gets an answer with no children. The first expansion still marks the row fetched,
    // so the second one asks nothing.
    rig.transport.fallback = ichibaAnswer({});
    GenreTable table = chain(2);
    const GenreNodeState state { true, false, 2 };
    GenreExpansion first = expandGenreNode(table, *rig.client, NodeKey::genre(Market::Ichiba, 2), state);
    QVERIFY(first.requested);
    QVERIFY(first.children.isEmpty());
    QVERIFY(!first.nodeImages);
    GenreExpansion second = expandGenreNode(table, *rig.client, NodeKey::genre(Market::Ichiba, 2), state);
    QVERIFY(!second.requested);
    QCOMPARE(rig.transport.urls.size(), 1);
}

void GenreFetchTest::bulkFetchWalksBreadthFirst()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"Data"_s);
    QVERIFY(Util::writeFileAtomically(dir.filePath(u"Data/ジャンルログ.TXT"_s), QByteArray("old")));
    QVERIFY(saveGenreTable(defaultGenreTable(), dir.filePath(u"Genre.Dat"_s)));
    Rig rig;
    rig.client->setMinRequestInterval(0);
    serveCatalogue(rig.transport);
    QList<std::tuple<int, int, QString>> progress;
    BulkFetchHooks hooks;
    hooks.progress = [&](int maximum, int value, const QString &label) { progress.append({ maximum, value, label }); };
    GenreTable table = defaultGenreTable();
    // At depth 2 only rows at levels 0 and 1 are asked: the root, 100 and 200. The level-2 rows
    // 110 and 210 are appended without a request.
    QVERIFY(fetchAllGenres(table, *rig.client, 2, dir.path(), hooks, rig.clock.source(), false));

    // Only the children of each answer are appended, never the ancestors or the genre itself.
    QCOMPARE(rows(table),
        (QStringList { u"0 全ての商品 p-1 l0 m0 f110"_s, u"100 家電 p0 l1 m0 f000"_s, u"200 食品 p0 l1 m0 f000"_s,
            u"110 洗濯機 p1 l2 m0 f000"_s, u"210 米 p2 l2 m0 f000"_s }));
    QCOMPARE(
        rig.transport.urls, (QStringList { IchibaGenreUrl + u"0", IchibaGenreUrl + u"100", IchibaGenreUrl + u"200" }));
    // Each request waits until 1000 ms have passed since the previous one started; the rows without a request
    // do not wait.
    QCOMPARE(rig.clock.slept, 3000);
    QCOMPARE(progress.first(), std::make_tuple(100, 0, QString()));
    QCOMPARE(progress[1], std::make_tuple(3, 0, u"1 / 2"_s));
    QCOMPARE(progress.last(), std::make_tuple(5, 4, u"5 / 4"_s));
    QCOMPARE(progress.size(), 6);
    QVERIFY(rig.clock.pumps >= 5);

    // The bulk fetch removes the old genre log. It leaves Genre.Dat as the only file at the top of
    // the folder, since Data is a directory.
    QVERIFY(!QFile::exists(dir.filePath(u"Data/ジャンルログ.TXT"_s)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"Genre.Dat"_s });
    GenreTable saved;
    QVERIFY(loadGenreTable(saved, genreFilePath(dir.path())));
    QCOMPARE(saved, table);
    QCOMPARE(buildGenreTree(saved).size(), 5);
}

void GenreFetchTest::bulkFetchPremiumWritesListings()
{
    QTemporaryDir dir;
    Rig rig;
    rig.client->setMinRequestInterval(0);
    serveCatalogue(rig.transport);
    rig.transport.answers.insert(u"genreId=210"_s, ichibaAnswer({}));
    GenreTable table;
    // With the last argument true, each request waits 250 ms instead of 1000 ms. At depth 3 every
    // row at levels 0 to 2 is asked: 0, 100, 200, 110 and 210. Only 111 is new, making six rows.
    QVERIFY(fetchAllGenres(table, *rig.client, 3, dir.path(), {}, rig.clock.source(), true));
    QCOMPARE(table.size(), 6);
    QCOMPARE(rig.transport.urls.size(), 5); // every row above level 3
    QCOMPARE(rig.clock.slept, 5 * 250);
    // This run writes its table to Genre/Genre_3.DAT and the two listings, not to Genre.Dat.
    QVERIFY(!QFile::exists(genreFilePath(dir.path())));

    const QByteArray list = Util::readWholeFile(dir.filePath(u"Genre/ジャンル一覧_3.TXT"_s)).value_or("none");
    // Each line in Shift-JIS with CRLF: the row in a five-wide field in brackets, the level, "/",
    // the parent in a four-wide field, the ID, ":" and the name.
    QCOMPARE(list,
        Util::encodeSjis(u"[    0]0/  -1 0:全ての商品\r\n[    1]1/   0 100:家電\r\n[    2]1/   0 200:食品\r\n"
                         "[    3]2/   1 110:洗濯機\r\n[    4]2/   2 210:米\r\n[    5]3/   3 111:ドラム式\r\n"));
    const QByteArray grid = Util::readWholeFile(dir.filePath(u"Genre/ジャンル一覧(表)_3.TXT"_s)).value_or("none");
    // The grid form separates row, level, parent, ID and name with tabs and ends each line with a
    // tab.
    QVERIFY(grid.startsWith(Util::encodeSjis(u"0\t0\t-1\t0\t全ての商品\t\r\n1\t1\t0\t100\t家電\t\r\n")));
    GenreTable saved;
    QVERIFY(loadGenreTable(saved, dir.filePath(u"Genre/Genre_3.DAT"_s)));
    QCOMPARE(saved, table);
}

void GenreFetchTest::cancelledBulkFetchStillWritesItsFiles()
{
    QTemporaryDir dir;
    Rig rig;
    rig.client->setMinRequestInterval(0);
    serveCatalogue(rig.transport);
    BulkFetchHooks hooks;
    // Cancelled from the start, only the root request goes out, leaving the three rows 0, 100 and
    // 200. The depth-5 files are still written.
    hooks.cancelled = [] { return true; };
    GenreTable table;
    QVERIFY(fetchAllGenres(table, *rig.client, 5, dir.path(), hooks, rig.clock.source(), true));
    QCOMPARE(table.size(), 3);
    QCOMPARE(rig.transport.urls.size(), 1);
    GenreTable saved;
    QVERIFY(loadGenreTable(saved, dir.filePath(u"Genre/Genre_5.DAT"_s)));
    QCOMPARE(saved, table);
    QVERIFY(QFile::exists(dir.filePath(u"Genre/ジャンル一覧_5.TXT"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"Genre/ジャンル一覧(表)_5.TXT"_s)));
}

void GenreFetchTest::listingLines()
{
    GenreTable table = chain(1);
    table[0].name = u"全ての商品"_s;
    // The table grows to 123457 rows, so the last index, 123456, has six digits. The listing keeps
    // only its last five, "23456".
    while (table.size() < 123457) {
        appendGenreRecord(table, 0, { 0, u" 7 "_s, u"x"_s, 1 }, Market::Ichiba);
    }
    const QStringList list = genreListLines(table);
    QCOMPARE(list[0], u"[    0]0/  -1 0:全ての商品"_s);
    // The ID " 7 " is written with its spaces in the listing, but appears as "7" in the grid
    // below.
    QCOMPARE(list[7], u"[    7]1/   0  7 :x"_s);
    QCOMPARE(list[123456], u"[23456]1/   0  7 :x"_s);
    const QStringList grid = genreTableLines(table);
    QCOMPARE(grid[7], u"7\t1\t0\t7\tx\t"_s);
    QCOMPARE(genreTableFileName(2), u"Genre/ジャンル一覧(表)_2.TXT"_s);
    QCOMPARE(genreListFileName(2), u"Genre/ジャンル一覧_2.TXT"_s);
    QCOMPARE(genreDepthFileName(2), u"Genre/Genre_2.DAT"_s);
}

void GenreFetchTest::treeExport()
{
    GenreTable table = chain(7); // rows 0..7, levels 0..7
    // Row 8 is a child of the root with the name "選択しない"; rows 9 and 10 hang under rows 8 and 1.
    appendGenreRecord(table, 0, { 0, u"9"_s, u"選択しない"_s, 1 }, Market::Ichiba); // row 8
    appendGenreRecord(table, 8, { 0, u"10"_s, u"下"_s, 2 }, Market::Ichiba); // row 9
    appendGenreRecord(table, 1, { 0, u"11"_s, u"後"_s, 2 }, Market::Ichiba); // row 10

    const GenreTreeExport all = genreTreeExport(table, 0);
    // Rows 6 and 7 lie below level 5 and are left out. Row 8 is skipped, but its child 9 is kept
    // at its own depth of two tabs, after row 1's subtree, which ends with row 10.
    QCOMPARE(all.indexes, (QList<qsizetype> { 0, 1, 2, 3, 4, 5, 10, 9 }));
    QCOMPARE(all.lines,
        (QStringList { u"■root"_s, u"\t■g1"_s, u"\t\t■g2"_s, u"\t\t\t■g3"_s, u"\t\t\t\t■g4"_s, u"\t\t\t\t\t■g5"_s,
            u"\t\t■後"_s, u"\t\t■下"_s }));
    // From a deeper row the depth starts at its own level.
    QCOMPARE(genreTreeExport(table, 4).indexes, (QList<qsizetype> { 4, 5 }));
    // Row 6 is below level 5 and row 99 does not exist; both give nothing.
    QVERIFY(genreTreeExport(table, 6).indexes.isEmpty());
    QVERIFY(genreTreeExport(table, 99).indexes.isEmpty());

    QTemporaryDir dir;
    // Exporting from row 8 yields only its child 9, written to ツリー.TXT in Shift-JIS with CRLF and
    // indented by its level.
    QCOMPARE(exportGenreTree(table, 8, dir.path()), (QList<qsizetype> { 9 }));
    QCOMPARE(Util::readWholeFile(dir.filePath(u"ツリー.TXT"_s)).value_or("none"), Util::encodeSjis(u"\t\t■下\r\n"));
}

QTEST_GUILESS_MAIN(GenreFetchTest)
#include "genrefetch_test.moc"
