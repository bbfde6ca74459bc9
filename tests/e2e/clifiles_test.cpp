#include "catalogue/genretable.h"
#include "e2e_support.h"
#include "favorites/keyedtreemodel.h"
#include "favorites/preset.h"
#include "maps/placemark.h"
#include "webservice/travel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Tomo;
using E2e::Run;

namespace {

// tomobrowse-cli with HOME and the XDG folders inside `home`, so that the per-user data folder is a
// test folder too.
Run run(const QStringList &arguments, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_qs, home);
    environment.insert(u"XDG_CONFIG_HOME"_qs, home + u"/config"_qs);
    environment.insert(u"XDG_DATA_HOME"_qs, home + u"/data"_qs);
    return E2e::runCli(arguments, environment);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three presets: a Travel vacancy search with every field set, a Books search, an Ichiba search.
Favorites::PresetList samplePresets()
{
    Favorites::SearchPreset travel;
    travel.caption = u"札幌 𠮷野家の近く"_qs;
    travel.reserved = u"r"_qs;
    travel.kind = Catalogue::Market::Travel;
    travel.keyword = u"温泉"_qs;
    travel.ngWord = u"相部屋"_qs;
    travel.shopCode = u"shop-1"_qs;
    travel.genreText = u"札幌"_qs;
    travel.genreNumber = 17;
    travel.sort = u"1"_qs;
    travel.minPrice = Util::Currency::fromYen(3000);
    travel.maxPrice = Util::Currency::fromYen(12000);
    travel.flags = 0x8001;
    travel.conditions = u"Market=3,Vacant=1"_qs;
    travel.subConditions = u"a=b"_qs;
    travel.key = u"Search_1"_qs;
    travel.checkIn = QDateTime(QDate(2030, 1, 10), QTime(0, 0));
    travel.checkOut = QDateTime(QDate(2030, 1, 12), QTime(0, 0));
    travel.rooms = 2;
    travel.members = { 2, 1, 0, 0, 0, 0, 1 };
    travel.facilities = Favorites::HotSpring | Favorites::Breakfast;
    travel.areaName = { u"日本"_qs, u"北海道"_qs, u"札幌"_qs, u"すすきの"_qs };
    travel.areaCode = { u"japan"_qs, u"hokkaido"_qs, u"sapporo"_qs, u"A"_qs };

    Favorites::SearchPreset books;
    books.caption = u"小説"_qs;
    books.kind = Catalogue::Market::Books;
    books.keyword = u"星"_qs;
    books.genreText = u"小説・エッセイ"_qs;
    books.genreNumber = 1004;
    books.conditions = u"Market=1"_qs;
    books.key = u"Search_2"_qs;

    Favorites::SearchPreset ichiba;
    ichiba.caption = u"バッグ & 財布"_qs;
    ichiba.keyword = u"バッグ"_qs;
    ichiba.genreText = u"楽天市場"_qs;
    ichiba.key = u"Search_3"_qs;
    return { travel, books, ichiba };
}

// The JSON the favorites command gives for the Travel preset, written out by hand.
QJsonObject travelPresetJson(const QJsonValue &path)
{
    return QJsonObject {
        { u"caption"_qs, u"札幌 𠮷野家の近く"_qs },
        { u"reserved"_qs, u"r"_qs },
        { u"kind"_qs, 7 },
        { u"keyword"_qs, u"温泉"_qs },
        { u"ngWord"_qs, u"相部屋"_qs },
        { u"shopCode"_qs, u"shop-1"_qs },
        { u"genreText"_qs, u"札幌"_qs },
        { u"genreNumber"_qs, 17 },
        { u"sort"_qs, u"1"_qs },
        { u"minPrice"_qs, 3000 },
        { u"maxPrice"_qs, 12000 },
        { u"flags"_qs, 0x8001 },
        { u"conditions"_qs, u"Market=3,Vacant=1"_qs },
        { u"subConditions"_qs, u"a=b"_qs },
        { u"key"_qs, u"Search_1"_qs },
        { u"checkIn"_qs, u"2030-01-10T00:00:00"_qs },
        { u"checkOut"_qs, u"2030-01-12T00:00:00"_qs },
        { u"rooms"_qs, 2 },
        { u"members"_qs, QJsonArray { 2, 1, 0, 0, 0, 0, 1 } },
        { u"facilities"_qs, 24 },
        { u"areaName"_qs, QJsonArray { u"日本"_qs, u"北海道"_qs, u"札幌"_qs, u"すすきの"_qs } },
        { u"areaCode"_qs, QJsonArray { u"japan"_qs, u"hokkaido"_qs, u"sapporo"_qs, u"A"_qs } },
        { u"path"_qs, path },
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

private:
    QTemporaryDir m_home;
};

void CliFilesTest::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(TOMO_CLI_PATH)));
    QVERIFY(m_home.isValid());
}

void CliFilesTest::favoritesWithTheirPaths_data()
{
    QTest::addColumn<QString>("tree"); // "folders" | "none" | "without ichiba"
    QTest::addColumn<QStringList>("paths"); // per preset; "null" for none

    QTest::newRow("folders") << "folders"
                             << QStringList { u"お気に入り / 旅行 / 北海道 / 札幌 𠮷野家の近く"_qs,
                                    u"お気に入り / 本"_qs, u"お気に入り / バッグ & 財布"_qs };
    // Without a tree file the program shows every preset under the root.
    QTest::newRow("no tree file") << "none"
                                  << QStringList { u"お気に入り / 札幌 𠮷野家の近く"_qs, u"お気に入り / 小説"_qs,
                                         u"お気に入り / バッグ & 財布"_qs };
    QTest::newRow("preset without node") << "without ichiba"
                                         << QStringList { u"お気に入り / 旅行 / 北海道 / 札幌 𠮷野家の近く"_qs,
                                                u"お気に入り / 本"_qs, u"null"_qs };
}

void CliFilesTest::favoritesWithTheirPaths()
{
    QFETCH(QString, tree);
    QFETCH(QStringList, paths);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Favorites::PresetList presets = samplePresets();
    QVERIFY(Favorites::writePresetFile(folder.filePath(u"TaskList.Dat"_qs), presets));
    if (tree != u"none") {
        // The node texts are the user's: the Books node was renamed after the preset was made.
        Favorites::KeyedTreeModel model;
        using Favorites::Relation;
        QVERIFY(model.add({}, Relation::LastChild, u"Root"_qs, u"お気に入り"_qs, 1));
        QVERIFY(model.add(u"Root"_qs, Relation::LastChild, u"Folder_01"_qs, u"旅行"_qs, 2));
        QVERIFY(model.add(u"Folder_01"_qs, Relation::LastChild, u"Folder_02"_qs, u"北海道"_qs, 2));
        QVERIFY(model.add(u"Folder_02"_qs, Relation::LastChild, u"Search_1"_qs, u"札幌 𠮷野家の近く"_qs, 14));
        QVERIFY(model.add(u"Root"_qs, Relation::LastChild, u"Search_2"_qs, u"本"_qs, 15));
        if (tree == u"folders") {
            QVERIFY(model.add(u"Root"_qs, Relation::LastChild, u"Search_3"_qs, u"バッグ & 財布"_qs, 11));
        }
        model.setFileName(folder.filePath(u"TaskTree.Dat"_qs));
        QVERIFY(model.save());
    }

    const Run result = run({ u"--data-dir"_qs, folder.path(), u"favorites"_qs }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.json().value(u"presetFile"_qs).toString(), folder.filePath(u"TaskList.Dat"_qs));
    const QJsonArray records = result.records();
    QCOMPARE(records.size(), presets.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QCOMPARE(record.value(u"key"_qs).toString(), presets.at(i).key);
        const QJsonValue expected = paths.at(i) == u"null" ? QJsonValue(QJsonValue::Null) : QJsonValue(paths.at(i));
        QCOMPARE(record.value(u"path"_qs), expected);
    }
    QCOMPARE(records.at(0).toObject(), travelPresetJson(paths.at(0)));
    // A preset without dates gives empty texts, not day 0 of the files.
    QCOMPARE(records.at(1).toObject().value(u"checkIn"_qs).toString(), QString());

    // The same as TSV: one line per preset, arrays as numbered columns.
    const Run tsv = run({ u"--data-dir"_qs, folder.path(), u"--format"_qs, u"tsv"_qs, u"favorites"_qs }, m_home.path());
    QCOMPARE(tsv.exitCode, 0);
    const QStringList lines = QString::fromUtf8(tsv.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), presets.size() + 1);
    const QStringList header = lines.first().split(u'\t');
    QCOMPARE(lines.at(1).split(u'\t').value(header.indexOf(u"areaCode.3"_qs)), u"A"_qs);
}

void CliFilesTest::favoritesOfThePerUserFolder()
{
    const QString folder = m_home.filePath(u"data/Tomobrowse"_qs);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(Favorites::writePresetFile(folder + u"/TaskList.Dat"_qs, samplePresets().mid(1, 1)));

    const Run result = run({ u"favorites"_qs }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.records().size(), 1);
    QCOMPARE(result.records().at(0).toObject().value(u"keyword"_qs).toString(), u"星"_qs);
    QVERIFY(QFile::remove(folder + u"/TaskList.Dat"_qs));
}

void CliFilesTest::refusedFavorites_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const Favorites::PresetList presets = samplePresets();
    const QByteArray current = Favorites::encodePresetFile(presets, Favorites::currentPresetFileVersion());
    QTest::newRow("not a preset file") << QByteArray("Tomobrox\x02\0\x02\0\0\0", 14) << 4 << "壊れています";
    QTest::newRow("ends inside a preset") << current.left(current.size() - 7) << 4 << "壊れています";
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
    const QString file = folder.filePath(u"TaskList.Dat"_qs);
    if (!bytes.isEmpty()) {
        QVERIFY(writeBytes(file, bytes));
    }
    const Run result = run({ u"--data-dir"_qs, folder.path(), u"favorites"_qs }, m_home.path());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Never the built-in presets in place of the file's.
    if (exitCode == 4) {
        QVERIFY(result.out.isEmpty());
    } else {
        QVERIFY(result.records().isEmpty());
    }
    QCOMPARE(readBytes(file), bytes); // the file is only read
}

void CliFilesTest::genreFileRoundTrip()
{
    Catalogue::GenreTable table = Catalogue::defaultGenreTable();
    const qsizetype ladies = Catalogue::appendGenreRecord(
        table, 0, { 0, u"100371"_qs, u"レディースファッション・靴"_qs, 1 }, Catalogue::Market::Ichiba);
    Catalogue::appendGenreRecord(table, ladies, { 0, u"555086"_qs, u"トップス & 𠮷"_qs, 2 }, Catalogue::Market::Ichiba);
    Catalogue::appendGenreRecord(table, 1, { 0, u"001004"_qs, u"小説・エッセイ"_qs, 1 }, Catalogue::Market::Books);
    table[0].setFetched(Catalogue::Market::Ichiba);
    table[0].setFetched(Catalogue::Market::Auction);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"Genre.Dat"_qs);
    QVERIFY(Catalogue::saveGenreTable(table, file));

    const Run result = run({ u"genre-file"_qs, file }, m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.json().value(u"file"_qs).toString(), file);
    const QJsonArray records = result.records();
    QCOMPARE(records.size(), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Catalogue::GenreRecord &row = table.at(i);
        const QJsonObject expected {
            { u"index"_qs, i },
            { u"name"_qs, row.name },
            { u"genreId"_qs, row.genreId },
            { u"parent"_qs, row.parent },
            { u"firstChild"_qs, row.firstChild },
            { u"reserved"_qs, row.reserved },
            { u"level"_qs, row.level },
            // The genre file's market numbers: 0 Ichiba, 1 Books, 2 Auction.
            { u"market"_qs,
                row.market == Catalogue::Market::Books         ? 1
                    : row.market == Catalogue::Market::Auction ? 2
                                                               : 0 },
            { u"fetched"_qs, QJsonArray { row.fetched[0], row.fetched[1], row.fetched[2] } },
        };
        QCOMPARE(records.at(i).toObject(), expected);
    }
    // Leading zeros of Books IDs stay.
    QCOMPARE(records.at(5).toObject().value(u"genreId"_qs).toString(), u"001004"_qs);
    QCOMPARE(records.at(0).toObject().value(u"fetched"_qs).toArray(), (QJsonArray { true, false, true }));
}

void CliFilesTest::damagedGenreFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    Catalogue::GenreTable table = Catalogue::defaultGenreTable();
    Catalogue::appendGenreRecord(table, 0, { 0, u"100371"_qs, u"レディース"_qs, 1 }, Catalogue::Market::Ichiba);
    const QByteArray sound = Catalogue::encodeGenreTable(table);
    Catalogue::GenreTable orphan = table;
    orphan[3].parent = 5; // a parent after the row

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no records") << QByteArray(4, '\0');
    QTest::newRow("ends inside a record") << sound.left(sound.size() - 3);
    QTest::newRow("count beyond the records") << QByteArray("\x7f\0\0\0", 4) + sound.mid(4);
    QTest::newRow("parent after the row") << Catalogue::encodeGenreTable(orphan);
}

void CliFilesTest::damagedGenreFile()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"Genre.Dat"_qs);
    QVERIFY(writeBytes(file, bytes));

    const Run result = run({ u"genre-file"_qs, file }, m_home.path());
    QCOMPARE(result.exitCode, 4);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(u"Genre.Dat\" is damaged"), qPrintable(result.err));
    // The file stays where it is, unchanged; nothing is set aside.
    QCOMPARE(readBytes(file), bytes);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { u"Genre.Dat"_qs });
}

void CliFilesTest::placemarkOfADemoHotel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A hotel number the demo service knows.
    const Run hotels = run({ u"--demo"_qs, u"--fast"_qs, u"search"_qs, u"hotels"_qs, u"--keyword"_qs, u"ホテル"_qs,
                               u"--area"_qs, u"hokkaido"_qs },
        m_home.path());
    QVERIFY2(hotels.exitCode == 0, qPrintable(hotels.err));
    WebService::HotelInfo hotel;
    const QJsonObject first = hotels.records().at(0).toObject();
    hotel.hotelNo = qint32(first.value(u"hotelNo"_qs).toInteger());
    hotel.hotelName = first.value(u"hotelName"_qs).toString();
    QVERIFY(hotel.hotelNo > 0);

    const Run result = run(
        { u"--demo"_qs, u"--fast"_qs, u"--data-dir"_qs, folder.path(), u"kml"_qs, QString::number(hotel.hotelNo) },
        m_home.path());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString path = folder.filePath(Maps::kPlacemarkFileName);
    QCOMPARE(QString::fromUtf8(result.out), path + u'\n');
    const QString kml = QString::fromUtf8(readBytes(path));
    QVERIFY2(kml.contains(u"<name>"_qs + Maps::placemarkName(hotel) + u"</name>"_qs), qPrintable(kml));
}

void CliFilesTest::placemarkOfAMissingHotel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Run result = run(
        { u"--demo"_qs, u"--fast"_qs, u"--data-dir"_qs, folder.path(), u"kml"_qs, u"2147483647"_qs }, m_home.path());
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(u"no hotel number 2147483647"), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath(Maps::kPlacemarkFileName)));
}

QTEST_GUILESS_MAIN(CliFilesTest)
#include "clifiles_test.moc"
