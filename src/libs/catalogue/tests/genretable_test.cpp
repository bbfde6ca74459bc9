/*
 * Tests the genre table: its three default root rows, appending child rows, the byte layout of the
 * genre file, saving and loading it, how a damaged or missing file is replaced by defaults,
 * case-insensitive file lookup, the tree built from the rows, and the market a tree selection maps
 * to. The helpers build a sample table that exercises every field and encode it separately through
 * the plain record writer. They also compute byte offsets into that encoding, so the data rows can
 * patch single fields. Each file test works in its own temporary folder, so saves and set-aside
 * copies from different tests never meet.
 */
#include "catalogue/genretable.h"

#include "catalogue/catalogfiles.h"
#include "util/atomicfile.h"
#include "util/recordio.h"
#include "util/sjis.h"
#include "util/tests/writefailure_testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Catalogue;

using TableEdit = std::function<void(GenreTable &)>;
Q_DECLARE_METATYPE(TableEdit)
Q_DECLARE_METATYPE(TreeTab)
Q_DECLARE_METATYPE(std::optional<Tomo::Catalogue::Market>)

namespace {

// Sets only the identity and linking fields; every other field keeps what a default GenreRecord
// holds, and firstChild -1 marks a row with no child.
GenreRecord record(
    const QString &name, const QString &id, qint32 parent, quint8 level, Market market, qint32 firstChild = -1)
{
    GenreRecord r;
    r.name = name;
    r.genreId = id;
    r.parent = parent;
    r.firstChild = firstChild;
    r.level = level;
    r.market = market;
    return r;
}

// A table with every kind of row: the three roots, Ichiba genres down to level 5, Books IDs with leading zeros,
// Auction genres under row 0, texts CP932 cannot hold, a non-empty Reserved, mixed Fetched flags.
GenreTable sampleTable()
{
    // Rows 0 to 2 are the roots, so appended rows start at 3; the links below chain row 3 to 5, 5
    // to 6, 6 to 7 and 7 to 8.
    GenreTable t = defaultGenreTable();
    t[0].firstChild = 3;
    t[0].fetched = { true, false, true };
    t[1].firstChild = 4;
    t[1].fetched = { false, true, false };
    t.append(record(u"家電 &amp; 〜 📦"_s, u"562637"_s, 0, 1, Market::Ichiba, 5));
    t.append(record(u"本"_s, u"001"_s, 1, 1, Market::Books));
    // The Genre ID keeps its surrounding spaces, so the round trip proves the reader does not trim
    // them.
    t.append(record(u"生活家電"_s, u" 204200 "_s, 3, 2, Market::Ichiba, 6));
    t.append(record(u"洗濯機 𠮷"_s, u"204491"_s, 5, 3, Market::Ichiba, 7));
    t.append(record(u"ドラム式"_s, u"550648"_s, 6, 4, Market::Ichiba, 8));
    // Row 8 is at level 5; the tree test shows it is left out, and a damaged-file row uses it as a
    // hidden parent.
    t.append(record(u"深い"_s, u"999"_s, 7, 5, Market::Ichiba));
    // Row 9 is an Auction genre whose parent is row 0, the Ichiba root, yet the tree hangs it from
    // Auction_0.
    t.append(record(u"家電、AV、カメラ"_s, u"23000"_s, 0, 1, Market::Auction));
    // Reserved is written and read back like the other texts, so these control bytes must survive
    // the round trip unchanged.
    t[9].reserved = u"x\x1a\x1c\x7f\t"_s;
    t[8].fetched = { true, true, true };
    return t;
}

// The file as the plain record writer lays it out, field by field.
QByteArray referenceBytes(const GenreTable &table)
{
    // Written without encodeGenreTable, so the layout test compares two separate encoders. The
    // layout is a 4-byte count, then for each row: each text as a 2-byte length and its CP932
    // bytes, the two links as 4-byte integers, one byte each for level and market, and three
    // 2-byte Fetched flags.
    Util::RecordWriter w;
    w.writeCount(table.size());
    for (const GenreRecord &r : table) {
        w.writeText(r.name);
        w.writeText(r.genreId);
        w.writeInt32(r.parent);
        w.writeInt32(r.firstChild);
        w.writeText(r.reserved);
        w.writeUInt8(r.level);
        // The file numbers its markets 0 Ichiba, 1 Books, 2 Auction.
        w.writeUInt8(r.market == Market::Books ? 1 : r.market == Market::Auction ? 2 : 0);
        for (bool f : r.fetched) {
            w.writeBool(f);
        }
    }
    return w.bytes();
}

QByteArray withInt32At(QByteArray bytes, qsizetype offset, qint32 value)
{
    // Overwrites four bytes of the copy with value in little-endian order, the order of the count
    // and the links; offset + 4 must stay within the array.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Offset of a record's Parent field in the encoding of `table`.
qsizetype parentOffset(const GenreTable &table, qsizetype row)
{
    // The encoding of the first `row` rows starts with the same 4-byte count as the whole table,
    // so its size is exactly where `row` begins. Adding the name and the ID, each with its 2-byte
    // length, lands on Parent. For row 0 of the layout test that is 4 + 2 + 2 (本) + 2 + 3 (001) =
    // 13.
    GenreTable head = table.mid(0, row);
    qsizetype offset = referenceBytes(head).size();
    offset += 2 + Util::encodeSjis(table[row].name).size() + 2 + Util::encodeSjis(table[row].genreId).size();
    return offset;
}

QByteArray withByteAt(QByteArray bytes, qsizetype offset, quint8 value)
{
    // Replaces one byte of the copy; used for the one-byte Market field.
    bytes[offset] = char(value);
    return bytes;
}

// Offset of a record's Market byte in the encoding of `table`.
qsizetype marketOffset(const GenreTable &table, qsizetype row)
{
    // Skips Parent and First child (4 + 4), the Reserved text (2-byte length plus its bytes) and
    // the one Level byte.
    return parentOffset(table, row) + 4 + 4 + 2 + Util::encodeSjis(table[row].reserved).size() + 1;
}

// Flattens each node to "key<parentKey text image/selected/expanded", so a root shows an empty
// parent key and a whole tree compares as one list.
QStringList describe(const QList<TreeNodeSpec> &nodes)
{
    QStringList lines;
    for (const TreeNodeSpec &n : nodes) {
        lines.append(n.key + u'<' + n.parentKey + u' ' + n.text + u' ' + QString::number(n.image) + u'/'
            + QString::number(n.selectedImage) + u'/' + QString::number(n.expandedImage));
    }
    return lines;
}

} // namespace

class GenreTableTest final : public QObject
{
    Q_OBJECT

private slots:
    void defaultTableHasTheThreeRoots();
    void appendLinksTheFirstChildOnce();
    void fileLayoutMatchesTheRecordFormat();
    void rowOfNoGenreMarketIsNotWritten();
    void roundTripKeepsEveryField();
    void asciiTextsAreTheSameInCp932();
    void damagedFileIsSetAsideAndDefaultsUsed_data();
    void damagedFileIsSetAsideAndDefaultsUsed();
    void missingFileGivesDefaults();
    void fullDiskKeepsTheFile();
    void fileNameMatchesWithoutCase_data();
    void fileNameMatchesWithoutCase();
    void treeOfTheSampleTable();
    void selectedMarket_data();
    void selectedMarket();
};

void GenreTableTest::defaultTableHasTheThreeRoots()
{
    const GenreTable t = defaultGenreTable();
    QCOMPARE(t.size(), 3);
    QCOMPARE(t[0].name, u"楽天市場"_s);
    QCOMPARE(t[1].genreId, u"000"_s);
    QCOMPARE(t[2].market, Market::Auction);
    for (const GenreRecord &r : t) {
        QCOMPARE(r.parent, -1);
        QCOMPARE(r.firstChild, -1);
        QCOMPARE(r.level, quint8(0));
        QCOMPARE(r.fetched, (std::array<bool, 3> {}));
    }
    // Each root gets its own key and image numbers 6, 7 and 8; the Auction root's key is Auction_0
    // although it is row 2.
    QCOMPARE(describe(buildGenreTree(t)),
        (QStringList {
            u"Genre_0< 楽天市場 6/6/6"_s, u"Books_1< 楽天ブックス 7/7/7"_s, u"Auction_0< 楽天オークション 8/8/8"_s }));
}

void GenreTableTest::appendLinksTheFirstChildOnce()
{
    GenreTable t = defaultGenreTable();
    t[0].fetched = { true, true, true };
    // Each call returns the new row's index. Row 3 is the first child appended under row 0, so row
    // 0's firstChild becomes 3 and stays 3 after row 4 is also appended there. Row 5 then gives
    // row 4 its firstChild. The market comes from the argument: row 3 is Auction although its
    // parent is the Ichiba root.
    QCOMPARE(appendGenreRecord(t, 0, { 0, u"100"_s, u"A"_s, 1 }, Market::Auction), 3);
    QCOMPARE(appendGenreRecord(t, 0, { 0, u"200"_s, u"B"_s, 1 }, Market::Ichiba), 4);
    QCOMPARE(appendGenreRecord(t, 4, { 0, u"300"_s, u"C"_s, 2 }, Market::Ichiba), 5);
    QCOMPARE(t[0].firstChild, 3);
    QCOMPARE(t[4].firstChild, 5);
    QCOMPARE(t[3].market, Market::Auction);
    QCOMPARE(t[5].level, quint8(2));
    QCOMPARE(t[5].parent, 4);
    QCOMPARE(t[5].fetched, (std::array<bool, 3> {}));
    QCOMPARE(t[5].name, u"C"_s);
    QCOMPARE(t[5].genreId, u"300"_s);
    // A parent outside the table appends nothing.
    QCOMPARE(appendGenreRecord(t, 6, {}, Market::Ichiba), -1);
    QCOMPARE(appendGenreRecord(t, -1, {}, Market::Ichiba), -1);
    QCOMPARE(t.size(), 6);
}

void GenreTableTest::fileLayoutMatchesTheRecordFormat()
{
    GenreTable t { record(u"本"_s, u"001"_s, -1, 0, Market::Books, 1), record(u"A"_s, u"2"_s, 0, 1, Market::Books) };
    t[0].fetched = { false, true, false };
    // True is written as ffff and false as 0000. The second record's parent 0 and first child -1
    // place it under the first record, whose first child is 1.
    const QByteArray expected = QByteArray::fromHex("02000000" // count
                                                    "0200"
                                                    "967b" // 本 in CP932
                                                    "0300"
                                                    "303031" // 001
                                                    "ffffffff"
                                                    "01000000" // parent, first child
                                                    "0000"
                                                    "00"
                                                    "01" // reserved, level, market
                                                    "0000"
                                                    "ffff"
                                                    "0000" // fetched
                                                    "0100"
                                                    "41"
                                                    "0100"
                                                    "32"
                                                    "00000000"
                                                    "ffffffff"
                                                    "0000"
                                                    "01"
                                                    "01"
                                                    "0000"
                                                    "0000"
                                                    "0000");
    QCOMPARE(encodeGenreTable(t).toHex(), expected.toHex());
    // The sample table adds what the hand-written hex lacks: surrogate pairs, IDs with leading
    // zeros or spaces, control characters and deeper levels.
    QCOMPARE(encodeGenreTable(sampleTable()), referenceBytes(sampleTable()));
}

void GenreTableTest::rowOfNoGenreMarketIsNotWritten()
{
    // The file has numbers for the three genre markets only; a Travel row cannot be written and the old file stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Genre.Dat"_s);
    QVERIFY(saveGenreTable(defaultGenreTable(), path));
    GenreTable t = sampleTable();
    t[4].market = Market::Travel;
    // The encoding comes out empty and the save reports failure; loading afterwards gives back the
    // defaults saved first, so the old file was not replaced.
    QVERIFY(encodeGenreTable(t).isEmpty());
    QVERIFY(!saveGenreTable(t, path));
    GenreTable loaded;
    QVERIFY(loadGenreTable(loaded, path));
    QCOMPARE(loaded, defaultGenreTable());

    // Such a row has no Fetched flag either.
    t[4].setFetched(Market::Travel);
    QVERIFY(!t[4].isFetched(Market::Travel));
    QCOMPARE(t[4].fetched, (std::array<bool, 3> {}));
}

void GenreTableTest::roundTripKeepsEveryField()
{
    QTemporaryDir dir;
    const GenreTable saved = sampleTable();
    const QString path = dir.filePath(u"Genre.Dat"_s);
    QVERIFY(saveGenreTable(saved, path));
    GenreTable loaded;
    QVERIFY(loadGenreTable(loaded, path));
    QCOMPARE(loaded.size(), saved.size());
    // Compared field by field, so a failure names the row and the field that differ.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        QCOMPARE(loaded[i].name, saved[i].name);
        QCOMPARE(loaded[i].genreId, saved[i].genreId);
        QCOMPARE(loaded[i].parent, saved[i].parent);
        QCOMPARE(loaded[i].firstChild, saved[i].firstChild);
        QCOMPARE(loaded[i].reserved, saved[i].reserved);
        QCOMPARE(loaded[i].level, saved[i].level);
        QCOMPARE(loaded[i].market, saved[i].market);
        QCOMPARE(loaded[i].fetched, saved[i].fetched);
    }
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"Genre.Dat"_s });
}

void GenreTableTest::asciiTextsAreTheSameInCp932()
{
    // The genre file reads and writes printable ASCII without the converter; CP932 must agree for every such byte.
    // (Some control characters are not: 0x1A, 0x1C and 0x7F trade places in CP932; the sample table holds them.)
    for (int c = 0x20; c < 0x7f; ++c) {
        const QByteArray byte(1, char(c));
        QCOMPARE(Util::decodeSjis(byte), QString::fromLatin1(byte));
        QCOMPARE(Util::encodeSjis(QString::fromLatin1(byte)), byte);
    }
}

void GenreTableTest::damagedFileIsSetAsideAndDefaultsUsed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const GenreTable good = sampleTable();
    // Most rows patch this one encoding of the sample table, which loads cleanly in the round-trip
    // test, so each row breaks exactly one thing.
    const QByteArray bytes = referenceBytes(good);
    // Edits a fresh sample table and encodes it, for damage that keeps well-formed bytes but
    // breaks the table's rules.
    const auto edited = [](const TableEdit &edit) {
        GenreTable t = sampleTable();
        edit(t);
        return referenceBytes(t);
    };

    QTest::newRow("empty file") << QByteArray();
    // A well-formed table with no rows is still treated as damaged.
    QTest::newRow("count only, no records") << QByteArray::fromHex("00000000");
    QTest::newRow("short count") << QByteArray::fromHex("0100");
    QTest::newRow("negative count") << withInt32At(bytes, 0, -1);
    // Claims one more record than the bytes hold, so the reader runs off the end.
    QTest::newRow("count past the end") << withInt32At(bytes, 0, qint32(good.size() + 1));
    QTest::newRow("huge count") << withInt32At(bytes, 0, 0x7fffffff);
    QTest::newRow("truncated in the last record") << bytes.left(bytes.size() - 3);
    // Ends one byte before row 4's Parent, that is, inside its Genre ID text.
    QTest::newRow("truncated in a text") << bytes.left(parentOffset(good, 4) - 1);
    // Count 1, then a name claiming 0x7fff bytes with only one byte present.
    QTest::newRow("text length past the end") << QByteArray::fromHex("01000000ff7f41");
    // These rows patch row 5's Parent and then its First child. Together they show a Parent must
    // come before its row and a First child after it, both within the table, and that -2 and -7
    // fall below the lowest accepted value, -1.
    QTest::newRow("parent past the table") << withInt32At(bytes, parentOffset(good, 5), 99);
    QTest::newRow("parent is the row itself") << withInt32At(bytes, parentOffset(good, 5), 5);
    QTest::newRow("parent is a later row") << withInt32At(bytes, parentOffset(good, 5), 6);
    QTest::newRow("parent below -1") << withInt32At(bytes, parentOffset(good, 5), -2);
    QTest::newRow("first child past the table") << withInt32At(bytes, parentOffset(good, 5) + 4, 10);
    QTest::newRow("first child is an earlier row") << withInt32At(bytes, parentOffset(good, 5) + 4, 4);
    QTest::newRow("first child is the row itself") << withInt32At(bytes, parentOffset(good, 5) + 4, 5);
    QTest::newRow("first child below -1") << withInt32At(bytes, parentOffset(good, 5) + 4, -7);
    // Market bytes above 2 lie outside the file's three numbers; row 4 is the Books genre and row
    // 2 the Auction root.
    QTest::newRow("market 3") << withByteAt(bytes, marketOffset(good, 4), 3);
    QTest::newRow("market 255") << withByteAt(bytes, marketOffset(good, 2), 255);
    // Roots are checked by market: making row 0 Books and row 1 Auction still leaves three rows at
    // the top but no Ichiba root.
    QTest::newRow("no Ichiba root") << edited([](GenreTable &t) {
        t[0].market = Market::Books;
        t[1].market = Market::Auction;
    });
    QTest::newRow("no Books root") << edited([](GenreTable &t) { t[1].market = Market::Ichiba; });
    QTest::newRow("no Auction root") << edited([](GenreTable &t) { t[2].market = Market::Books; });
    // Row 8, at level 5, is not shown in the tree, so a row under it is refused.
    QTest::newRow("shown genre under a hidden row")
        << edited([](GenreTable &t) { t.append(record(u"x"_s, u"1"_s, 8, 3, Market::Ichiba)); });
    // Row 4 is a Books row, so an Ichiba row under it is refused.
    QTest::newRow("genre under a row of another market")
        << edited([](GenreTable &t) { t.append(record(u"x"_s, u"1"_s, 4, 2, Market::Ichiba)); });
}

void GenreTableTest::damagedFileIsSetAsideAndDefaultsUsed()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Genre.Dat"_s);
    const QString aside = dir.filePath(u"Genre.Dat.damaged"_s);
    // An earlier set-aside file is put in place first, to show that the new damaged file replaces
    // it.
    QVERIFY(Util::writeFileAtomically(aside, QByteArray("an older damaged file")));
    QVERIFY(Util::writeFileAtomically(path, bytes));

    // The table starts out non-default, so the comparison proves the failed load replaced it.
    GenreTable table = sampleTable();
    QVERIFY(!loadGenreTable(table, path));
    QCOMPARE(table, defaultGenreTable());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(Util::readWholeFile(aside).value_or("none"), bytes); // only the latest damaged file is kept
    // The damaged file was moved, not copied: only Genre.Dat.damaged remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Genres fetched on a full disk: the save fails with its reason and Genre.Dat keeps the genres it held.
void GenreTableTest::fullDiskKeepsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Genre.Dat"_s);
    GenreTable table = defaultGenreTable();
    QVERIFY(saveGenreTable(table, path));
    const std::optional<QByteArray> previous = Util::readWholeFile(path);
    QVERIFY(previous && !previous->isEmpty());
    WebService::GenreEntry entry;
    entry.genreId = u"100371"_s;
    entry.genreName = u"レディースファッション"_s;
    // Adds a row, so the failing save would change the file if any of its bytes got through.
    appendGenreRecord(table, 0, entry, Market::Ichiba);
    Util::WriteResult result;
    {
        // Limits file size to 0 bytes for this block only; where the limit cannot be set, the test
        // is skipped rather than passing without a full disk.
        const Util::Testing::FileSizeLimit full { 0 };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        result = saveGenreTable(table, path);
    }
    // The reason carries the path and the system's message, and the file still holds the bytes of
    // the first save.
    QCOMPARE(result.message(), path + u": File too large"_s);
    QCOMPARE(Util::readWholeFile(path), previous);
}

void GenreTableTest::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    GenreTable table = sampleTable();
    // A missing file also returns false and resets the table, but unlike a damaged file it leaves
    // nothing in the folder.
    QVERIFY(!loadGenreTable(table, dir.filePath(u"Genre.Dat"_s)));
    QCOMPARE(table, defaultGenreTable());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void GenreTableTest::fileNameMatchesWithoutCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Genre.Dat") << u"Genre.Dat"_s;
    QTest::newRow("GENRE.DAT") << u"GENRE.DAT"_s;
    QTest::newRow("genre.dat") << u"genre.dat"_s;
}

void GenreTableTest::fileNameMatchesWithoutCase()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(saveGenreTable(sampleTable(), dir.filePath(name)));
    // genreFilePath finds the saved file whatever case its name was written in, and returns that
    // spelling.
    QCOMPARE(genreFilePath(dir.path()), dir.filePath(name));
    GenreTable table;
    QVERIFY(loadGenreTable(table, genreFilePath(dir.path())));
    QCOMPARE(table, sampleTable());
    // A save under another spelling replaces the same file.
    QVERIFY(saveGenreTable(defaultGenreTable(), resolveCatalogueFile(dir.path(), u"Genre.DAT"_s)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { name });
    QVERIFY(loadGenreTable(table, genreFilePath(dir.path())));
    QCOMPARE(table, defaultGenreTable());
}

void GenreTableTest::treeOfTheSampleTable()
{
    // Folders for rows with a first child up to level 3; the level 4 row keeps image 5 and its level 5 child is
    // not shown; the Auction top genre hangs from "Auction_0".
    QCOMPARE(describe(buildGenreTree(sampleTable())),
        (QStringList { u"Genre_0< 楽天市場 6/6/6"_s, u"Genre_3<Genre_0 家電 &amp; 〜 📦 2/3/2"_s,
            u"Genre_5<Genre_3 生活家電 2/3/2"_s, u"Genre_6<Genre_5 洗濯機 𠮷 2/3/2"_s,
            u"Genre_7<Genre_6 ドラム式 5/5/5"_s, u"Books_1< 楽天ブックス 7/7/7"_s, u"Books_4<Books_1 本 5/5/5"_s,
            u"Auction_0< 楽天オークション 8/8/8"_s, u"Auction_9<Auction_0 家電、AV、カメラ 5/5/5"_s }));
}

void GenreTableTest::selectedMarket_data()
{
    QTest::addColumn<TreeTab>("tab");
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<Market>>("presetKind"); // nullopt: no preset
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<std::optional<Market>>("market");
    QTest::addColumn<int>("category"); // -1: not set

    const std::optional<Market> none;
    const auto m = [](Market market) { return std::optional<Market>(market); };
    QTest::newRow("genre tab, nothing selected") << TreeTab::Genre << QString() << none << QString() << none << -1;
    QTest::newRow("Ichiba genre") << TreeTab::Genre << u"Genre_3"_s << none << QString() << m(Market::Ichiba) << -1;
    // A Books key gives a Books category: the root gives 0, row 4 (Genre ID 001) gives 1, and a
    // key past the table gives none.
    QTest::newRow("Books root") << TreeTab::Genre << u"Books_1"_s << none << QString() << m(Market::Books) << 0;
    QTest::newRow("Books genre 001") << TreeTab::Genre << u"Books_4"_s << none << QString() << m(Market::Books) << 1;
    QTest::newRow("Books key past the table")
        << TreeTab::Genre << u"Books_40"_s << none << QString() << m(Market::Books) << -1;
    QTest::newRow("Auction genre") << TreeTab::Genre << u"Auction_9"_s << none << QString() << m(Market::Auction) << -1;
    // Area keys belong to Travel even though the genre table has no Travel rows.
    QTest::newRow("area") << TreeTab::Genre << u"Area_12"_s << none << QString() << m(Market::Travel) << -1;
    // On the Genre tab a Search key gives no market; presets only count on the Favorites tab.
    QTest::newRow("other key") << TreeTab::Genre << u"Search_1"_s << none << QString() << none << -1;
    QTest::newRow("malformed key") << TreeTab::Genre << u"Genre_x"_s << none << QString() << none << -1;
    // The Favorites tab gives NoPanel unless a preset is selected.
    QTest::newRow("favorites, nothing selected")
        << TreeTab::Favorites << QString() << none << QString() << m(Market::NoPanel) << -1;
    QTest::newRow("favorites folder") << TreeTab::Favorites << u"Folder_2"_s << none << QString() << m(Market::NoPanel)
                                      << -1;
    // A preset's Books category comes from its conditions text, here Market=3.
    QTest::newRow("Books preset") << TreeTab::Favorites << u"Search_1"_s << m(Market::Books) << u"Market=3"_s
                                  << m(Market::Books) << 3;
    QTest::newRow("Auction preset") << TreeTab::Favorites << u"Search_1"_s << m(Market::Auction) << QString()
                                    << m(Market::Auction) << -1;
    QTest::newRow("Travel preset") << TreeTab::Favorites << u"Search_1"_s << m(Market::Travel) << QString()
                                   << m(Market::Travel) << -1;
    QTest::newRow("Ichiba preset") << TreeTab::Favorites << u"Search_1"_s << m(Market::Ichiba) << QString()
                                   << m(Market::Ichiba) << -1;
    // A preset of no market falls back to Ichiba.
    QTest::newRow("preset of no market") << TreeTab::Favorites << u"Search_1"_s << m(Market::NoPanel) << QString()
                                         << m(Market::Ichiba) << -1;
    // Any other tab gives no market, even for a valid genre key.
    QTest::newRow("other tab") << TreeTab::Other << u"Genre_3"_s << none << QString() << none << -1;
}

void GenreTableTest::selectedMarket()
{
    QFETCH(TreeTab, tab);
    QFETCH(QString, key);
    QFETCH(std::optional<Market>, presetKind);
    QFETCH(QString, conditions);
    QFETCH(std::optional<Market>, market);
    QFETCH(int, category);
    MarketSelection selection;
    selection.tab = tab;
    selection.selectedKey = key;
    selection.presetKind = presetKind;
    selection.presetConditions = conditions;
    const SelectionMarket result = marketOfSelection(sampleTable(), selection);
    QCOMPARE(result.market, market);
    QCOMPARE(result.booksCategory.value_or(-1), category);
}

QTEST_GUILESS_MAIN(GenreTableTest)
#include "genretable_test.moc"
