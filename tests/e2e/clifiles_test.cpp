/*
 * Runs the command-line tool as a separate process against data files written into temporary
 * folders by the libraries' own calls, then checks its JSON, TSV, stderr and exit codes. Preset
 * files, tree files and genre files are built with writePresetFile, KeyedTreeModel::save,
 * saveGenreTable or encodeGenreTable, so the tool meets real file formats, sound and damaged.
 * run() points HOME and the XDG folders at the shared m_home folder, which keeps the per-user data
 * folder inside the test. The placemark cases first fetch a hotel from the demo service through
 * demoHotel(). They then have the tool write that hotel's placemark, including writes that must
 * fail and leave the old file untouched.
 */
#include "catalogue/genretable.h"
#include "e2e_support.h"
#include "favorites/keyedtreemodel.h"
#include "favorites/preset.h"
#include "maps/placemark.h"
#include "util/tests/writefailure_testsupport.h"
#include "webservice/travel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using E2e::Run;

namespace {

// tomobrowse-cli with HOME and the XDG folders inside `home`, so that the per-user data folder is a
// test folder too.
Run run(const QStringList &arguments, const QString &home)
{
    // Starting from the system environment keeps PATH and every other variable; only the home
    // folders are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    return E2e::runCli(arguments, environment);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file reads as empty. refusedFavorites relies on this to compare its
    // empty bytes in the no-file case.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three presets: a Travel vacancy search with every field set, a Books search, an Ichiba search.
Favorites::PresetList samplePresets()
{
    // The Travel preset sets every field so that travelPresetJson checks each member's JSON form.
    // The caption holds a character outside the Basic Multilingual Plane, which must survive the
    // preset file intact.
    Favorites::SearchPreset travel;
    travel.caption = u"札幌 𠮷野家の近く"_s;
    travel.reserved = u"r"_s;
    travel.kind = Catalogue::Market::Travel;
    travel.keyword = u"温泉"_s;
    travel.ngWord = u"相部屋"_s;
    travel.shopCode = u"shop-1"_s;
    travel.genreText = u"札幌"_s;
    travel.genreNumber = 17;
    travel.sort = u"1"_s;
    travel.minPrice = Util::Currency::fromYen(3000);
    travel.maxPrice = Util::Currency::fromYen(12000);
    travel.flags = 0x8001;
    travel.conditions = u"Market=3,Vacant=1"_s;
    travel.subConditions = u"a=b"_s;
    travel.key = u"Search_1"_s;
    // Midnight times, which the JSON must give back as ISO texts without a zone.
    travel.checkIn = QDateTime(QDate(2030, 1, 10), QTime(0, 0));
    travel.checkOut = QDateTime(QDate(2030, 1, 12), QTime(0, 0));
    travel.rooms = 2;
    travel.members = { 2, 1, 0, 0, 0, 0, 1 };
    travel.facilities = Favorites::HotSpring | Favorites::Breakfast;
    travel.areaName = { u"日本"_s, u"北海道"_s, u"札幌"_s, u"すすきの"_s };
    travel.areaCode = { u"japan"_s, u"hokkaido"_s, u"sapporo"_s, u"A"_s };

    // The Books preset sets no dates; the test uses it to check that missing dates come out as
    // empty texts.
    Favorites::SearchPreset books;
    books.caption = u"小説"_s;
    books.kind = Catalogue::Market::Books;
    books.keyword = u"星"_s;
    books.genreText = u"小説・エッセイ"_s;
    books.genreNumber = 1004;
    books.conditions = u"Market=1"_s;
    books.key = u"Search_2"_s;

    // The Ichiba preset has key Search_3, whose tree node the "without ichiba" row leaves out.
    Favorites::SearchPreset ichiba;
    ichiba.caption = u"バッグ & 財布"_s;
    ichiba.keyword = u"バッグ"_s;
    ichiba.genreText = u"楽天市場"_s;
    ichiba.key = u"Search_3"_s;
    return { travel, books, ichiba };
}

// The JSON the favorites command gives for the Travel preset, written out by hand.
QJsonObject travelPresetJson(const QJsonValue &path)
{
    // Must match samplePresets()'s Travel preset member for member, because the test compares
    // whole objects. Money comes out as plain yen numbers (3000, 12000) and dates as ISO texts.
    return QJsonObject {
        { u"caption"_s, u"札幌 𠮷野家の近く"_s },
        { u"reserved"_s, u"r"_s },
        { u"kind"_s, 7 },
        { u"keyword"_s, u"温泉"_s },
        { u"ngWord"_s, u"相部屋"_s },
        { u"shopCode"_s, u"shop-1"_s },
        { u"genreText"_s, u"札幌"_s },
        { u"genreNumber"_s, 17 },
        { u"sort"_s, u"1"_s },
        { u"minPrice"_s, 3000 },
        { u"maxPrice"_s, 12000 },
        { u"flags"_s, 0x8001 },
        { u"conditions"_s, u"Market=3,Vacant=1"_s },
        { u"subConditions"_s, u"a=b"_s },
        { u"key"_s, u"Search_1"_s },
        { u"checkIn"_s, u"2030-01-10T00:00:00"_s },
        { u"checkOut"_s, u"2030-01-12T00:00:00"_s },
        { u"rooms"_s, 2 },
        { u"members"_s, QJsonArray { 2, 1, 0, 0, 0, 0, 1 } },
        { u"facilities"_s, 24 },
        { u"areaName"_s, QJsonArray { u"日本"_s, u"北海道"_s, u"札幌"_s, u"すすきの"_s } },
        { u"areaCode"_s, QJsonArray { u"japan"_s, u"hokkaido"_s, u"sapporo"_s, u"A"_s } },
        { u"path"_s, path },
    };
}

} // namespace

// tomobrowse-cli reading the program's data files (favorites, genre file) written by the libraries,
// and writing the placemark file of a hotel of the demo service.
class CliFilesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void favoritesWithTheirPaths_data();
    void favoritesWithTheirPaths();
    void favoritesOfThePerUserFolder();
    void refusedFavorites_data();
    void refusedFavorites();
    void genreFileRoundTrip();
    void damagedGenreFile_data();
    void damagedGenreFile();
    void placemarkOfADemoHotel();
    void placemarkOfAMissingHotel();
    void unwritablePlacemark_data();
    void unwritablePlacemark();

private:
    // A hotel the demo service knows: its number and name.
    WebService::HotelInfo demoHotel() const;

    // Shared by every case as the fake HOME. A case that writes into its per-user data folder
    // removes its file afterwards.
    QTemporaryDir m_home;
};

void CliFilesTest::initTestCase()
{
    // TOMO_CLI_PATH comes from the build; without the tool every later case would fail with a
    // process error instead of a clear check.
    QVERIFY(QFile::exists(QStringLiteral(TOMO_CLI_PATH)));
    QVERIFY(m_home.isValid());
}

void CliFilesTest::favoritesWithTheirPaths_data()
{
    QTest::addColumn<QString>("tree"); // "folders" | "none" | "without ichiba"
    QTest::addColumn<QStringList>("paths"); // per preset; "null" for none

    // The paths follow the tree file's node texts, not the preset captions: the Books preset shows
    // as 本 while its caption is 小説.
    QTest::newRow("folders") << "folders"
                             << QStringList { u"お気に入り / 旅行 / 北海道 / 札幌 𠮷野家の近く"_s, u"お気に入り / 本"_s,
                                    u"お気に入り / バッグ & 財布"_s };
    // Without a tree file the program shows every preset under the root.
    QTest::newRow("no tree file") << "none"
                                  << QStringList { u"お気に入り / 札幌 𠮷野家の近く"_s, u"お気に入り / 小説"_s,
                                         u"お気に入り / バッグ & 財布"_s };
    // The tree has no Search_3 node, so the Ichiba preset's path must be JSON null, not a place
    // under the root.
    QTest::newRow("preset without node") << "without ichiba"
                                         << QStringList { u"お気に入り / 旅行 / 北海道 / 札幌 𠮷野家の近く"_s,
                                                u"お気に入り / 本"_s, u"null"_s };
}

void CliFilesTest::favoritesWithTheirPaths()
{
    QFETCH(QString, tree);
    QFETCH(QStringList, paths);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Favorites::PresetList presets = samplePresets();
    // The preset and tree files use the names the tool looks for in the folder given by
    // --data-dir.
    QVERIFY(Favorites::writePresetFile(folder.filePath(u"TaskList.Dat"_s), presets));
    if (tree != u"none") {
        // The node texts are the user's: the Books node was renamed after the preset was made.
        Favorites::KeyedTreeModel model;
        using Favorites::Relation;
        // Each add names its parent key first, so parents must be added before their children.
        // Search_1 and Search_2 match the presets' key fields, which is how a preset finds its
        // node.
        QVERIFY(model.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1));
        QVERIFY(model.add(u"Root"_s, Relation::LastChild, u"Folder_01"_s, u"旅行"_s, 2));
        QVERIFY(model.add(u"Folder_01"_s, Relation::LastChild, u"Folder_02"_s, u"北海道"_s, 2));
        QVERIFY(model.add(u"Folder_02"_s, Relation::LastChild, u"Search_1"_s, u"札幌 𠮷野家の近く"_s, 14));
        QVERIFY(model.add(u"Root"_s, Relation::LastChild, u"Search_2"_s, u"本"_s, 15));
        if (tree == u"folders") {
            QVERIFY(model.add(u"Root"_s, Relation::LastChild, u"Search_3"_s, u"バッグ & 財布"_s, 11));
        }
        model.setFileName(folder.filePath(u"TaskTree.Dat"_s));
        QVERIFY(model.save());
    }

    // --data-dir sends the tool to the temporary folder instead of the per-user one under m_home.
    const Run result = run({ u"--data-dir"_s, folder.path(), u"favorites"_s }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.json().value(u"presetFile"_s).toString(), folder.filePath(u"TaskList.Dat"_s));
    const QJsonArray records = result.records();
    // Records come out in preset file order, which the loop relies on to pair record i with preset
    // i.
    QCOMPARE(records.size(), presets.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value(u"key"_s).toString(), presets.at(i).key);
        const QJsonValue expected = paths.at(i) == u"null" ? QJsonValue(QJsonValue::Null) : QJsonValue(paths.at(i));
        QCOMPARE(record.value(u"path"_s), expected);
    }
    QCOMPARE(records.at(0).toObject(), travelPresetJson(paths.at(0)));
    // A preset without dates gives empty texts, not day 0 of the files.
    QCOMPARE(records.at(1).toObject().value(u"checkIn"_s).toString(), QString());

    // The same as TSV: one line per preset, arrays as numbered columns.
    const Run tsv = run({ u"--data-dir"_s, folder.path(), u"--format"_s, u"tsv"_s, u"favorites"_s }, m_home.path());
    QCOMPARE(tsv.exitCode, 0);
    const QStringList lines = QString::fromUtf8(tsv.out).split(u'\n', Qt::SkipEmptyParts);
    // One header line plus one line per preset.
    QCOMPARE(lines.size(), presets.size() + 1);
    const QStringList header = lines.first().split(u'\t');
    // The column is found by its header name, so the check does not depend on column order.
    // areaCode.3 is the fourth area code of the Travel preset, on the first data line.
    QCOMPARE(lines.at(1).split(u'\t').value(header.indexOf(u"areaCode.3"_s)), u"A"_s);
}

void CliFilesTest::favoritesOfThePerUserFolder()
{
    // The per-user folder under XDG_DATA_HOME as run() sets it. The tool is started without
    // --data-dir, so it must find the file here.
    const QString folder = m_home.filePath(u"data/Tomobrowse"_s);
    QVERIFY(QDir().mkpath(folder));
    // Writes only the Books preset, so a single record with its keyword shows the tool read this
    // file.
    QVERIFY(Favorites::writePresetFile(folder + u"/TaskList.Dat"_s, samplePresets().mid(1, 1)));

    const Run result = run({ u"favorites"_s }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.records().size(), 1);
    QCOMPARE(result.records().at(0).toObject().value(u"keyword"_s).toString(), u"星"_s);
    // Removed so that later cases sharing m_home do not find it.
    QVERIFY(QFile::remove(folder + u"/TaskList.Dat"_s));
}

void CliFilesTest::refusedFavorites_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const Favorites::PresetList presets = samplePresets();
    // The current encoding, which one row below cuts short to end inside a preset.
    const QByteArray current = Favorites::encodePresetFile(presets, Favorites::currentPresetFileVersion());
    // Rows with exit code 4 are damaged or refused files and must print nothing on stdout. Rows
    // with exit code 1 are readable situations that yield no presets.
    QTest::newRow("not a preset file") << QByteArray("Tomobrox\x02\0\x02\0\0\0", 14) << 4 << "壊れています";
    QTest::newRow("ends inside a preset") << current.left(current.size() - 7) << 4 << "壊れています";
    // The two version rows pin a boundary: 1.9.9 is refused with exit 4, while 1.9.10 is accepted
    // with exit 1, an older-version message and no records.
    QTest::newRow("version 1.9.9") << Favorites::encodePresetFile(presets, { 1, 9, 9 }) << 4
                                   << "引き継ぐ事はできません";
    QTest::newRow("version 1.9.10: accepted, no presets")
        << Favorites::encodePresetFile(presets, { 1, 9, 10 }) << 1 << "older version";
    QTest::newRow("no preset file") << QByteArray() << 1 << "does not exist";
}

void CliFilesTest::refusedFavorites()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"TaskList.Dat"_s);
    // An empty row means no file at all, so the tool meets a missing file.
    if (!bytes.isEmpty()) {
        QVERIFY(writeBytes(file, bytes));
    }
    const Run result = run({ u"--data-dir"_s, folder.path(), u"favorites"_s }, m_home.path());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Never the built-in presets in place of the file's.
    if (exitCode == 4) {
        QVERIFY(result.out.isEmpty());
    } else {
        QVERIFY(result.records().isEmpty());
    }
    // For the missing file both sides are empty, since readBytes gives an empty array when nothing
    // exists; so this also checks that no file was created.
    QCOMPARE(readBytes(file), bytes); // the file is only read
}

void CliFilesTest::genreFileRoundTrip()
{
    Catalogue::GenreTable table = Catalogue::defaultGenreTable();
    // appendGenreRecord returns the new row's index so that a child row can name it as its parent.
    const qsizetype ladies = Catalogue::appendGenreRecord(
        table, 0, { 0, u"100371"_s, u"レディースファッション・靴"_s, 1 }, Catalogue::Market::Ichiba);
    Catalogue::appendGenreRecord(table, ladies, { 0, u"555086"_s, u"トップス & 𠮷"_s, 2 }, Catalogue::Market::Ichiba);
    Catalogue::appendGenreRecord(table, 1, { 0, u"001004"_s, u"小説・エッセイ"_s, 1 }, Catalogue::Market::Books);
    // Marks two of the three markets fetched on row 0; the fetched array checked below must show
    // them in the file's market order.
    table[0].setFetched(Catalogue::Market::Ichiba);
    table[0].setFetched(Catalogue::Market::Auction);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"Genre.Dat"_s);
    QVERIFY(Catalogue::saveGenreTable(table, file));

    const Run result = run({ u"genre-file"_s, file }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.json().value(u"file"_s).toString(), file);
    const QJsonArray records = result.records();
    QCOMPARE(records.size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Catalogue::GenreRecord &row = table.at(i);
        const QJsonObject expected {
            { u"index"_s, i },
            { u"name"_s, row.name },
            { u"genreId"_s, row.genreId },
            { u"parent"_s, row.parent },
            { u"firstChild"_s, row.firstChild },
            { u"reserved"_s, row.reserved },
            { u"level"_s, row.level },
            // The genre file's market numbers: 0 Ichiba, 1 Books, 2 Auction.
            { u"market"_s,
                row.market == Catalogue::Market::Books         ? 1
                    : row.market == Catalogue::Market::Auction ? 2
                                                               : 0 },
            { u"fetched"_s, QJsonArray { row.fetched[0], row.fetched[1], row.fetched[2] } },
        };
        QCOMPARE(records.at(i).toObject(), expected);
    }
    // Leading zeros of Books IDs stay.
    QCOMPARE(records.at(5).toObject().value(u"genreId"_s).toString(), u"001004"_s);
    // Ichiba and Auction were marked fetched, Books was not.
    QCOMPARE(records.at(0).toObject().value(u"fetched"_s).toArray(), (QJsonArray { true, false, true }));
}

void CliFilesTest::damagedGenreFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    Catalogue::GenreTable table = Catalogue::defaultGenreTable();
    Catalogue::appendGenreRecord(table, 0, { 0, u"100371"_s, u"レディース"_s, 1 }, Catalogue::Market::Ichiba);
    const QByteArray sound = Catalogue::encodeGenreTable(table);
    Catalogue::GenreTable orphan = table;
    // Every byte stays well formed, but row 3 names a later row as its parent, which the reader
    // must still refuse.
    orphan[3].parent = 5; // a parent after the row

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no records") << QByteArray(4, '\0');
    QTest::newRow("ends inside a record") << sound.left(sound.size() - 3);
    // The first four bytes are replaced by a count larger than the records that follow, while the
    // records stay.
    QTest::newRow("count beyond the records") << QByteArray("\x7f\0\0\0", 4) + sound.mid(4);
    QTest::newRow("parent after the row") << Catalogue::encodeGenreTable(orphan);
}

void CliFilesTest::damagedGenreFile()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"Genre.Dat"_s);
    QVERIFY(writeBytes(file, bytes));

    const Run result = run({ u"genre-file"_s, file }, m_home.path());
    QCOMPARE(result.exitCode, 4);
    // A damaged file gives no partial output on stdout.
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(u"Genre.Dat\" is damaged"), qPrintable(result.err));
    // The file stays where it is, unchanged; nothing is set aside.
    QCOMPARE(readBytes(file), bytes);
    // Only the file itself is in the folder: no backup or renamed copy.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { u"Genre.Dat"_s });
}

WebService::HotelInfo CliFilesTest::demoHotel() const
{
    const Run hotels = run(
        { u"--demo"_s, u"--fast"_s, u"search"_s, u"hotels"_s, u"--keyword"_s, u"ホテル"_s, u"--area"_s, u"hokkaido"_s },
        m_home.path());
    WebService::HotelInfo hotel;
    // Any failure leaves hotelNo at 0, which the callers' hotelNo > 0 check turns into a test
    // failure.
    if (hotels.exitCode == 0) {
        const QJsonObject first = hotels.records().at(0).toObject();
        // toInteger gives a 64-bit value, narrowed here to the 32-bit field of HotelInfo.
        hotel.hotelNo = qint32(first.value(u"hotelNo"_s).toInteger());
        hotel.hotelName = first.value(u"hotelName"_s).toString();
    }
    return hotel;
}

void CliFilesTest::placemarkOfADemoHotel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const WebService::HotelInfo hotel = demoHotel();
    QVERIFY(hotel.hotelNo > 0);

    const Run result
        = run({ u"--demo"_s, u"--fast"_s, u"--data-dir"_s, folder.path(), u"kml"_s, QString::number(hotel.hotelNo) },
            m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // On success the tool prints only the path of the file it wrote, followed by a newline.
    const QString path = folder.filePath(Maps::kPlacemarkFileName);
    QCOMPARE(QString::fromUtf8(result.out), path + u'\n');
    const QString kml = QString::fromUtf8(readBytes(path));
    // The expected name comes from Maps::placemarkName applied to the hotel taken from the search,
    // so the test follows that function's format.
    QVERIFY2(kml.contains(u"<name>"_s + Maps::placemarkName(hotel) + u"</name>"_s), qPrintable(kml));
}

void CliFilesTest::placemarkOfAMissingHotel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The largest 32-bit number, which the demo service does not know: exit 1, nothing on stdout,
    // and no file created.
    const Run result
        = run({ u"--demo"_s, u"--fast"_s, u"--data-dir"_s, folder.path(), u"kml"_s, u"2147483647"_s }, m_home.path());
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(u"no hotel number 2147483647"), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath(Maps::kPlacemarkFileName)));
}

void CliFilesTest::unwritablePlacemark_data()
{
    QTest::addColumn<bool>("fullDisk"); // else a folder stands where the file goes
    QTest::addColumn<QString>("reason");
    // Each reason is the system's error text for that failure: a write beyond the file size limit
    // gives "File too large", and opening a folder as a file gives "Is a directory".
    QTest::newRow("full disk") << true << u"File too large"_s;
    QTest::newRow("folder in the way") << false << u"Is a directory"_s;
}

// A placemark that cannot be written is an error (exit 4, which file and why on stderr), never a success with an
// emptied file: the old placemark stays as it was.
void CliFilesTest::unwritablePlacemark()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const WebService::HotelInfo hotel = demoHotel();
    QVERIFY(hotel.hotelNo > 0);
    const QString path = folder.filePath(Maps::kPlacemarkFileName);
    const QByteArray old = "<kml>the placemark written before</kml>\r\n";
    if (fullDisk) {
        // An old placemark that the failed write must neither truncate nor replace.
        QVERIFY(writeBytes(path, old));
    } else {
        QVERIFY(QDir(folder.path()).mkdir(Maps::kPlacemarkFileName));
    }

    Run result;
    {
        // The tool inherits the limit: every write to a file fails as on a full disk.
        const Util::Testing::FileSizeLimit full { fullDisk ? 0 : RLIM_INFINITY };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        // Run inside the block so that the limit covers the child process and is lifted before the
        // checks below read any files.
        result = run(
            { u"--demo"_s, u"--fast"_s, u"--data-dir"_s, folder.path(), u"kml"_s, QString::number(hotel.hotelNo) },
            m_home.path());
    }
    QCOMPARE(result.exitCode, 4);
    QVERIFY(result.out.isEmpty());
    // stderr must name both the file and the system's reason.
    QVERIFY2(result.err.contains(path + u": "_s + reason), qPrintable(result.err));
    // No part-written copy is left beside it; the Premium build's debug log may be (empty on a full disk).
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.removeAll(u"Debug.Log"_s);
    if (fullDisk) {
        // The old bytes survive unchanged and no temporary copy remains beside them.
        QCOMPARE(readBytes(path), old);
        QCOMPARE(files, QStringList { Maps::kPlacemarkFileName });
    } else {
        // The folder still stands where the file would go, and no file was created next to it.
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(files, QStringList());
    }
}

QTEST_GUILESS_MAIN(CliFilesTest)
#include "clifiles_test.moc"
