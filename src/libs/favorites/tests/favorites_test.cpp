/*
 * Checks FavoritesStore on its two files: the presets in TaskList.Dat and the folder tree in
 * TaskTree.Dat. It covers the seven built-in presets of a first start, saving and reloading, files
 * that are too old, damaged or too deep, which are renamed aside with ".damaged" names and
 * reported once, and where new presets and folders are placed relative to the selection. It also
 * covers deletion and the icon a preset gets from its kind. Fixture gives each test its own
 * temporary folder and a store. It records any message box so tests can check the store raises
 * none, and collects the messages the loads return in told.
 */
#include "favorites/favorites.h"

#include "favorites/treeimages.h"
#include "shell/appshell.h"
#include "util/messagebox.h"
#include "util/sjis.h"
#include "util/tests/writefailure_testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;
using Tomo::Catalogue::Market;
using Tomo::Util::RecordingMessagePresenter;
using Tomo::Util::ScopedMessagePresenter;

namespace {

// The date the loads run on. The built-in travel preset is expected to check in a week later
// (2012-08-03) and out the day after.
const QDate Today(2012, 7, 27);

// Flattens the tree in preorder to "key(level)" words, e.g. "Root(0) Search_0(1)", so a whole
// layout can be compared as one string.
QString shape(const KeyedTreeModel &tree)
{
    QStringList parts;
    for (const QString &key : tree.preorderKeys()) {
        parts.append(key + u'(' + QString::number(tree.level(key)) + u')');
    }
    return parts.join(u' ');
}

QStringList presetKeys(const FavoritesStore &store)
{
    QStringList keys;
    for (const SearchPreset &preset : store.presets()) {
        keys.append(preset.key);
    }
    return keys;
}

// The layout of a first start: the root and the seven built-in presets, all on level 1.
const QString BuiltInShape
    = u"Root(0) Search_0(1) Search_1(1) Search_2(1) Search_3(1) Search_4(1) Search_5(1) Search_6(1)"_s;

// A store holding the built-in presets, with its files in a folder of its own.
struct Fixture
{
    QTemporaryDir dir;
    FavoritesStore store;
    RecordingMessagePresenter presenter;
    // Declared after presenter, so presenter exists when scope is built and still exists when
    // scope is destroyed. Message boxes raised through it land in presenter.messages.
    ScopedMessagePresenter scope { &presenter };
    // The program's data folder is the test's own (the Premium build writes its log there).
    Fixture() { Tomo::Shell::initialiseDataFolder(dir.path()); }

    QString presetFile() const { return dir.filePath(u"TaskList.Dat"_s); }
    QString treeFile() const { return dir.filePath(u"TaskTree.Dat"_s); }
    // What the loads returned for the user to be told, in order.
    QStringList told;
    // Keeps only non-empty returns, so told holds one entry per load that had something to report.
    void load()
    {
        if (const QString message = store.loadFavorites(presetFile(), treeFile(), Today); !message.isEmpty()) {
            told.append(message);
        }
        // Telling is the window's: the store raises no box of its own.
        QVERIFY(presenter.messages.isEmpty());
    }
    // saveFavorites returns a list of write failures, one per file that failed, so an empty list
    // means both files were written.
    bool save() { return store.saveFavorites(presetFile(), treeFile()).isEmpty(); }
    // Truncate replaces whatever an earlier step left in the file.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

} // namespace

class FavoritesTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartShowsTheBuiltInPresets();
    void builtInPresetFields();
    void saveAndLoadKeepTheTreeAndPresets();
    void deletingEveryPresetRemovesThePresetFile();
    void fullDiskKeepsBothFiles();
    void oldPresetFileKeepsOnlyMatchingNodes();
    void storedFolderKeysKeepThePresetsInside();
    void refusedPresetFileLeavesTheBuiltIns_data();
    void refusedPresetFileLeavesTheBuiltIns();
    void missingTreeFileShowsEveryPreset();
    void refusedTreeFileIsKeptAside();
    void damagedTreeFileShowsWhatCouldBeRead_data();
    void damagedTreeFileShowsWhatCouldBeRead();
    void intactTreeFileIsReadAndWrittenBackAsItWas();
    void readerLeavesADamagedTreeFileAlone();
    void addPresetPlacement_data();
    void addPresetPlacement();
    void presetKeysAreUnique();
    void makeFolder_data();
    void makeFolder();
    void deleteFolderTakesEveryPresetInside();
    void deleteFolderCancelled();
    void deleteRootAndPresets();
    void deletePresetOutOfRange();
    void presetIcons_data();
    void presetIcons();
};

void FavoritesTest::firstStartShowsTheBuiltInPresets()
{
    Fixture f;
    f.load();
    QCOMPARE(shape(f.store.tree()), BuiltInShape);
    QCOMPARE(f.store.tree().node(u"Root"_s)->text, u"お気に入り"_s);
    QVERIFY(f.store.tree().node(u"Root"_s)->expanded);
    QCOMPARE(presetKeys(f.store),
        (QStringList {
            u"Search_0"_s, u"Search_1"_s, u"Search_2"_s, u"Search_3"_s, u"Search_4"_s, u"Search_5"_s, u"Search_6"_s }));
    QCOMPARE(f.store.selectedKey(), QString());
    QVERIFY(f.told.isEmpty());

    // Loading again starts over: one root, seven presets.
    f.load();
    QCOMPARE(shape(f.store.tree()), BuiltInShape);
    QCOMPARE(f.store.presets().size(), 7);
}

void FavoritesTest::builtInPresetFields()
{
    Fixture f;
    f.load();
    const PresetList &p = f.store.presets();
    const QStringList captions { u"任天堂 3DS[楽天市場]"_s, u"Nintendo Wii[楽天市場]"_s,
        u"SONY PlayStation3[楽天市場]"_s, u"コラーゲン[楽天市場]"_s, u"Wiiリモコン[楽天ブックス]"_s,
        u"任天堂 DSiLL[楽天オークション]"_s, u"温泉[日本]"_s };
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(p.at(i).caption, captions.at(i));
        QCOMPARE(f.store.tree().node(p.at(i).key)->text, captions.at(i));
        // All seven built-ins share these flags and both price bounds; only the fields checked
        // after the loop differ.
        QCOMPARE(p.at(i).flags, 1306u);
        QCOMPARE(p.at(i).minPrice, Tomo::Util::Currency::fromYen(-1));
        QCOMPARE(p.at(i).maxPrice, Tomo::Util::Currency::fromYen(-1));
    }
    QCOMPARE(p.at(3).shopCode, u"kyowa-genki"_s);
    QCOMPARE(p.at(0).sort, u"価格が安い順"_s);
    QCOMPARE(p.at(4).kind, Market::Books);
    QCOMPARE(p.at(4).conditions, u"Market=0"_s);
    QCOMPARE(p.at(4).subConditions, u"Availability=0"_s);
    QCOMPARE(p.at(5).kind, Market::Auction);
    QCOMPARE(p.at(5).sort, u"残り時間が短い順"_s);
    const SearchPreset &travel = p.at(6);
    QCOMPARE(travel.kind, Market::Travel);
    QCOMPARE(travel.areaName[0], u"日本"_s);
    QCOMPARE(travel.areaCode[0], u"japan"_s);
    QCOMPARE(travel.rooms, qint16(1));
    QCOMPARE(travel.members[0], qint16(1));
    // Today plus seven days at midnight, and one night's stay.
    QCOMPARE(travel.checkIn, QDateTime(QDate(2012, 8, 3), QTime(0, 0)));
    QCOMPARE(travel.checkOut, QDateTime(QDate(2012, 8, 4), QTime(0, 0)));
    const KeyedTreeModel &tree = f.store.tree();
    QCOMPARE(tree.node(u"Search_0"_s)->image, TreeImage::SearchIchiba);
    QCOMPARE(tree.node(u"Search_4"_s)->image, TreeImage::SearchBooks);
    QCOMPARE(tree.node(u"Search_5"_s)->image, TreeImage::SearchAuction);
    QCOMPARE(tree.node(u"Search_6"_s)->image, TreeImage::SearchTravel);
}

void FavoritesTest::saveAndLoadKeepTheTreeAndPresets()
{
    Fixture f;
    f.load();
    // A folder made with a preset selected goes just above it and becomes selected. The preset
    // added next, with true, therefore lands in that folder and becomes selected itself.
    f.store.setSelectedKey(u"Search_2"_s);
    const QString folder = f.store.makeFolder();
    SearchPreset extra;
    extra.caption = u"自作"_s;
    f.store.addPreset(extra, TreeImage::SearchIchiba, true);
    f.store.tree().setText(u"Search_0"_s, u"名前を変えた"_s);
    QVERIFY(f.save());
    const QString savedShape = shape(f.store.tree());
    const PresetList savedPresets = f.store.presets();

    FavoritesStore other;
    // A later load date still gives equal presets and the same tree: what was saved is read back
    // unchanged.
    other.loadFavorites(f.presetFile(), f.treeFile(), Today.addDays(3));
    QCOMPARE(shape(other.tree()), savedShape);
    QCOMPARE(other.presets(), savedPresets);
    QCOMPARE(other.tree().node(u"Search_0"_s)->text, u"名前を変えた"_s);
    QCOMPARE(other.tree().node(folder)->text, u"新規フォルダ"_s);
    QVERIFY(f.told.isEmpty());
}

// Adding a favorite on a full disk: both files fail with their reasons and keep every preset they held.
void FavoritesTest::fullDiskKeepsBothFiles()
{
    Fixture f;
    f.load();
    QVERIFY(f.save());
    const std::optional<QByteArray> presets = Tomo::Util::readWholeFile(f.presetFile());
    const std::optional<QByteArray> tree = Tomo::Util::readWholeFile(f.treeFile());
    QVERIFY(presets && !presets->isEmpty() && tree && !tree->isEmpty());

    QList<Tomo::Util::WriteResult> failures;
    {
        // A file size limit of 0 makes every write fail with "File too large". Where the limit
        // cannot be set, the test is skipped.
        const Tomo::Util::Testing::FileSizeLimit full { 0 };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        failures = f.store.saveFavorites(f.presetFile(), f.treeFile());
    }
    // One failure per file, the preset file first. Both files still hold what the earlier save
    // wrote.
    QCOMPARE(failures.size(), 2);
    QCOMPARE(failures[0].message(), f.presetFile() + u": File too large"_s);
    QCOMPARE(failures[1].message(), f.treeFile() + u": File too large"_s);
    QCOMPARE(Tomo::Util::readWholeFile(f.presetFile()), presets);
    QCOMPARE(Tomo::Util::readWholeFile(f.treeFile()), tree);
}

void FavoritesTest::deletingEveryPresetRemovesThePresetFile()
{
    Fixture f;
    f.load();
    f.store.setSelectedKey(u"Search_0"_s);
    f.store.makeFolder();
    QVERIFY(f.save());
    QVERIFY(QFile::exists(f.presetFile()));
    // The tree's bytes are taken before the presets go, and the file must still equal them after
    // the next save.
    const QByteArray treeBefore = f.store.tree().toTreeFile();

    while (!f.store.presets().isEmpty()) {
        f.store.deletePreset(0);
    }
    QVERIFY(f.save());
    // With no presets left, saving removes the preset file. Loading then finds no file and starts
    // over with the built-ins.
    QVERIFY(!QFile::exists(f.presetFile()));
    QFile tree(f.treeFile());
    QVERIFY(tree.open(QIODevice::ReadOnly));
    QCOMPARE(tree.readAll(), treeBefore); // left as it was

    f.load();
    QCOMPARE(shape(f.store.tree()), BuiltInShape);
}

void FavoritesTest::oldPresetFileKeepsOnlyMatchingNodes()
{
    Fixture f;
    // A tree of an older version: a folder with presets, two of whose keys match built-in presets.
    KeyedTreeModel old;
    old.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    old.add(u"Root"_s, Relation::LastChild, u"Folder_0"_s, u"古い"_s, 2, 3, 2);
    old.add(u"Folder_0"_s, Relation::LastChild, u"Search_1"_s, u"old one"_s, 11);
    old.add(u"Folder_0"_s, Relation::LastChild, u"Search_9"_s, u"old nine"_s, 11);
    old.add(u"Root"_s, Relation::LastChild, u"Search_12"_s, u"old twelve"_s, 11);
    old.add(u"Root"_s, Relation::LastChild, u"Search_4"_s, u"old four"_s, 11);
    f.writeFile(f.treeFile(), old.toTreeFile());
    // A preset file holding only a header of an older version, which the program does not read.
    f.writeFile(f.presetFile(), QByteArray("Tomobrow\x01\x00\x5f\x00\x00\x00", 14)); // 1.95.0

    f.load();
    QVERIFY(f.told.isEmpty());
    // Nodes whose keys name a built-in preset are kept in place, including Search_1 inside
    // Folder_0. Search_9 and Search_12 match no preset and are dropped.
    QCOMPARE(shape(f.store.tree()), u"Root(0) Folder_0(1) Search_1(2) Search_4(1)"_s);
    QCOMPARE(f.store.presets().size(), 7);
    QCOMPARE(f.store.tree().node(u"Search_1"_s)->text, u"old one"_s);
    QVERIFY(f.store.tree().node(u"Root"_s)->expanded);
    // The old presets were not read: their file is kept aside from the next save.
    QVERIFY(!QFile::exists(f.presetFile()));
    QFile aside(f.presetFile() + u".damaged"_s);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray("Tomobrow\x01\x00\x5f\x00\x00\x00", 14));
}

void FavoritesTest::storedFolderKeysKeepThePresetsInside()
{
    // A folder is told by its "Folder_" prefix as the drag rules tell it, whatever follows: numbers with leading
    // zeros from older files and keys this program would not make keep their folders and the presets in them.
    Fixture f;
    KeyedTreeModel stored;
    stored.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    stored.add(u"Root"_s, Relation::LastChild, u"Folder_01"_s, u"旅行"_s, 2, 3, 2);
    stored.add(u"Folder_01"_s, Relation::LastChild, u"Folder_x"_s, u"北海道"_s, 2, 3, 2);
    stored.add(u"Folder_x"_s, Relation::LastChild, u"Search_1"_s, u"札幌"_s, 11);
    stored.add(u"Root"_s, Relation::LastChild, u"Search_0"_s, u"本"_s, 11);
    f.writeFile(f.treeFile(), stored.toTreeFile());
    PresetList presets(2);
    presets[0].key = u"Search_0"_s;
    presets[1].key = u"Search_1"_s;
    // Only keys are set; both presets must still be found under the nodes the tree file gives
    // them.
    QVERIFY(writePresetFile(f.presetFile(), presets));

    f.load();
    QCOMPARE(shape(f.store.tree()), u"Root(0) Folder_01(1) Folder_x(2) Search_1(3) Search_0(1)"_s);
    QVERIFY(isFolderKey(u"Folder_01"_s));
    QVERIFY(!isPresetNodeKey(u"Folder_x"_s));
    // A new folder and a new preset get keys of the plain form.
    f.store.setSelectedKey(u"Root"_s);
    // Neither "Folder_01" nor "Folder_x" takes up a plain number, so the first new folder is
    // Folder_0. The first new preset is Search_2, after the stored 0 and 1.
    QCOMPARE(f.store.makeFolder(), u"Folder_0"_s);
    QCOMPARE(f.store.addPreset(SearchPreset(), 11, false), u"Search_2"_s);
}

void FavoritesTest::refusedPresetFileLeavesTheBuiltIns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // A file of a version too old gets its own message; the other two rows are reported as
    // damaged.
    QTest::newRow("1.9.9") << QByteArray("Tomobrow\x01\x00\x09\x00\x09\x00", 14) << tooOldPresetFileMessage();
    QTest::newRow("other signature") << QByteArray("XXXXXXXX\x02\x00\x02\x00\x00\x00\x00\x00\x00\x00", 18)
                                     << damagedPresetFileMessage();
    QTest::newRow("count past the end") << QByteArray("Tomobrow\x02\x00\x02\x00\x00\x00\x09\x00\x00\x00", 18)
                                        << damagedPresetFileMessage();
}

void FavoritesTest::refusedPresetFileLeavesTheBuiltIns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Fixture f;
    KeyedTreeModel other;
    // A tree whose root is "Elsewhere": if it were read, the shape would not be the built-in one,
    // which shows the tree file was skipped.
    other.add({}, Relation::LastChild, u"Elsewhere"_s, u"x"_s, 1);
    f.writeFile(f.treeFile(), other.toTreeFile());
    f.writeFile(f.presetFile(), bytes);
    const QByteArray treeBytes = other.toTreeFile();
    f.load();
    QCOMPARE(f.told.size(), 1);
    // The message says where the user's files were kept.
    QVERIFY(f.told.first().startsWith(message + u"\r\n\r\n元のファイルは「"_s));
    QVERIFY(f.told.first().contains(u"TaskList.Dat.damaged」"_s));
    QCOMPARE(shape(f.store.tree()), BuiltInShape); // the tree file was not read
    QCOMPARE(f.store.presets().size(), 7);

    // Both files were moved out of the way before the next save could overwrite them.
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // Saving after a refused load writes the built-ins. The originals survive only under their
    // ".damaged" names.
    QVERIFY(f.store.saveFavorites(f.presetFile(), f.treeFile()).isEmpty());
    QCOMPARE(bytesOf(f.presetFile() + u".damaged"_s), bytes);
    QCOMPARE(bytesOf(f.treeFile() + u".damaged"_s), treeBytes);

    // A second damaged start keeps the first copies and numbers the new ones.
    f.writeFile(f.presetFile(), bytes);
    f.told.clear();
    f.load();
    QCOMPARE(bytesOf(f.presetFile() + u".damaged"_s), bytes);
    // The first copy is not overwritten; the second gets ".damaged.2", and the message names that
    // one.
    QCOMPARE(bytesOf(f.presetFile() + u".damaged.2"_s), bytes);
    QVERIFY(f.told.first().contains(u"TaskList.Dat.damaged.2」"_s));
}

void FavoritesTest::missingTreeFileShowsEveryPreset()
{
    Fixture f;
    PresetList presets;
    for (int i : { 3, 8 }) {
        SearchPreset p;
        p.key = u"Search_"_s + QString::number(i);
        p.caption = u"p"_s + QString::number(i);
        p.kind = i == 3 ? Market::Auction : Market::Ichiba;
        presets.append(p);
    }
    QVERIFY(writePresetFile(f.presetFile(), presets));

    f.load(); // no tree file
    // Without a tree file, every preset goes under the root in preset-file order. Each takes its
    // icon from its kind and its text from its caption.
    QCOMPARE(shape(f.store.tree()), u"Root(0) Search_3(1) Search_8(1)"_s);
    QCOMPARE(f.store.tree().node(u"Search_3"_s)->image, TreeImage::SearchAuction);
    QCOMPARE(f.store.tree().node(u"Search_8"_s)->text, u"p8"_s);

    // A tree file declaring zero nodes is treated like a missing one.
    f.writeFile(f.treeFile(), QByteArray("0\r\n")); // a tree file without nodes
    f.load();
    QCOMPARE(shape(f.store.tree()), u"Root(0) Search_3(1) Search_8(1)"_s);
}

void FavoritesTest::refusedTreeFileIsKeptAside()
{
    // A tree deeper than any the program reads: the presets show under the root, and the file the user had is
    // kept aside from the next save.
    Fixture f;
    PresetList presets(1);
    presets[0].key = u"Search_0"_s;
    presets[0].caption = u"靴"_s;
    QVERIFY(writePresetFile(f.presetFile(), presets));
    KeyedTreeModel deep;
    deep.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    QString parent = u"Root"_s;
    // The deepest folder ends up on level MaxTreeFileDepth.
    for (int level = 1; level <= KeyedTreeModel::MaxTreeFileDepth; ++level) {
        const QString key = u"Folder_"_s + QString::number(level);
        deep.add(parent, Relation::LastChild, key, u"f"_s, 2, 3, 2);
        parent = key;
    }
    const QByteArray bytes = deep.toTreeFile();
    f.writeFile(f.treeFile(), bytes);

    f.load();
    // The preset cannot be placed in the refused tree, so it shows under a fresh root; the user is
    // told once where the file went.
    QCOMPARE(shape(f.store.tree()), u"Root(0) Search_0(1)"_s);
    QCOMPARE(f.told.size(), 1);
    QVERIFY(f.told.first().contains(u"TaskTree.Dat.damaged」"_s));
    QVERIFY(f.store.saveFavorites(f.presetFile(), f.treeFile()).isEmpty());
    QFile aside(f.treeFile() + u".damaged"_s);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), bytes);
}

namespace {

// Three presets, and a tree file of their nodes written line by line: "Root" > "Folder_0" > "Search_0", and
// "Search_1", "Search_2" under the root. Each node is its text, its key and the fields after its parent.
QString presetFields(const QString &parent)
{
    // The parent key, then the same fixed fields for every preset node.
    return parent + u"\tFalse\t4\t4\t4\t□"_s;
}

QByteArray treeLines(const QStringList &lines)
{
    // Encodes the lines as CP932 CR LF text, the form the tree file is read in.
    return Tomo::Util::joinSjisLines(lines);
}

// Each node takes three lines: its text, its key, and a tab-separated line whose first field is
// the parent key. For the root that field holds "×" in place of a key.
const QStringList RootLines { u"お気に入り"_s, u"Root"_s, u"×\tTrue\t1\t1\t1\t□"_s };
const QStringList FolderLines { u"靴"_s, u"Folder_0"_s, u"Root\tFalse\t2\t3\t2\t□"_s };
const QStringList Search0Lines { u"s0"_s, u"Search_0"_s, presetFields(u"Folder_0"_s) };
const QStringList Search1Lines { u"s1"_s, u"Search_1"_s, presetFields(u"Root"_s) };
const QStringList Search2Lines { u"s2"_s, u"Search_2"_s, presetFields(u"Root"_s) };
// The layout the five nodes describe when read correctly: the folder under the root, Search_0 in
// it, Search_1 and Search_2 under the root.
const QString StoredShape = u"Root(0) Folder_0(1) Search_0(2) Search_1(1) Search_2(1)"_s;

// Writes presets whose keys and captions match the three preset nodes of the tree lines.
void writeThreePresets(const QString &fileName)
{
    PresetList presets(3);
    for (int i = 0; i < 3; ++i) {
        presets[i].key = u"Search_"_s + QString::number(i);
        presets[i].caption = u"s"_s + QString::number(i);
    }
    QVERIFY(writePresetFile(fileName, presets));
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

void FavoritesTest::damagedTreeFileShowsWhatCouldBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The first line's node count is wrong here, yet all five nodes are still read.
    QTest::newRow("count line not a number")
        << treeLines(QStringList { u"five"_s } + RootLines + FolderLines + Search0Lines + Search1Lines + Search2Lines)
        << StoredShape;
    QTest::newRow("count line too small")
        << treeLines(QStringList { u"2"_s } + RootLines + FolderLines + Search0Lines + Search1Lines + Search2Lines)
        << StoredShape;
    // The nodes come out of order; each is still attached to the parent its line names.
    QTest::newRow("children before parents")
        << treeLines(QStringList { u"5"_s } + Search0Lines + FolderLines + RootLines + Search1Lines + Search2Lines)
        << StoredShape;
    // Folder_7 does not exist, so Folder_0 is attached to the root after the nodes already there,
    // and Search_0 stays inside it.
    QTest::newRow("missing parent: the folder goes under the root with its preset") << treeLines(QStringList { u"5"_s }
        + RootLines + QStringList { u"靴"_s, u"Folder_0"_s, u"Folder_7\tFalse\t2\t3\t2\t□"_s } + Search0Lines
        + Search1Lines + Search2Lines) << u"Root(0) Search_1(1) Search_2(1) Folder_0(1) Search_0(2)"_s;
    // The second node with key Folder_0 is dropped; the check at the test's end reads back the
    // first one's text.
    QTest::newRow("repeated key") << treeLines(QStringList { u"6"_s } + RootLines + FolderLines + Search0Lines
        + Search1Lines + QStringList { u"again"_s, u"Folder_0"_s, u"Root\tFalse\t2\t3\t2\t□"_s } + Search2Lines)
                                  << StoredShape;
    // A line that is no part of a node is skipped without disturbing the nodes after it.
    QTest::newRow("stray line") << treeLines(QStringList { u"5"_s } + RootLines + FolderLines + QStringList { u"#&%"_s }
        + Search0Lines + Search1Lines + Search2Lines)
                                << StoredShape;
    // Search_1's third line lacks fields, so it loses its parent and is attached last under the
    // root.
    QTest::newRow("a preset's lines garbled: it goes under the root") << treeLines(QStringList { u"5"_s } + RootLines
        + FolderLines + Search0Lines + QStringList { u"s1"_s, u"Search_1"_s, u"Root\tFalse"_s }
        + Search2Lines) << u"Root(0) Folder_0(1) Search_0(2) Search_2(1) Search_1(1)"_s;
}

void FavoritesTest::damagedTreeFileShowsWhatCouldBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    Fixture f;
    writeThreePresets(f.presetFile());
    f.writeFile(f.treeFile(), bytes);

    f.load();
    QCOMPARE(shape(f.store.tree()), expected);
    QCOMPARE(f.store.tree().node(u"Folder_0"_s)->text, u"靴"_s); // the first node with a key keeps it
    QCOMPARE(presetKeys(f.store), QStringList({ u"Search_0"_s, u"Search_1"_s, u"Search_2"_s }));
    // The file the user had is set aside with its bytes before anything could write over it, and the user is told
    // once where it is.
    QVERIFY(!QFile::exists(f.treeFile()));
    QCOMPARE(bytesOf(f.treeFile() + u".damaged"_s), bytes);
    QCOMPARE(f.told.size(), 1);
    // The exact message names the copy with the platform's separators.
    QCOMPARE(f.told.first(),
        u"お気に入りのフォルダ構成データが壊れていたため、読み取れた分だけを表示し、元のファイルは「"_s
            + QDir::toNativeSeparators(f.treeFile() + u".damaged"_s) + u"」として残してあります。"_s);

    // Saving writes what is shown and leaves the copy alone; that file reads back without a word.
    QVERIFY(f.save());
    QCOMPARE(bytesOf(f.treeFile() + u".damaged"_s), bytes);
    f.told.clear();
    f.load();
    QCOMPARE(shape(f.store.tree()), expected);
    QVERIFY(f.told.isEmpty());

    // A second damaged start numbers its copy and keeps the first.
    f.writeFile(f.treeFile(), bytes);
    f.load();
    QCOMPARE(bytesOf(f.treeFile() + u".damaged"_s), bytes);
    QCOMPARE(bytesOf(f.treeFile() + u".damaged.2"_s), bytes);
    QCOMPARE(f.told.size(), 1);
    QVERIFY(f.told.first().contains(u"TaskTree.Dat.damaged.2」"_s));
}

// A well-formed file reads silently, gets no copy, and saves back with the same bytes.
void FavoritesTest::intactTreeFileIsReadAndWrittenBackAsItWas()
{
    Fixture f;
    writeThreePresets(f.presetFile());
    const QByteArray bytes
        = treeLines(QStringList { u"5"_s } + RootLines + FolderLines + Search0Lines + Search1Lines + Search2Lines);
    f.writeFile(f.treeFile(), bytes);

    f.load();
    QCOMPARE(shape(f.store.tree()), StoredShape);
    QVERIFY(f.told.isEmpty());
    QVERIFY(!QFile::exists(f.treeFile() + u".damaged"_s));
    QVERIFY(f.save());
    QCOMPARE(bytesOf(f.treeFile()), bytes);
}

void FavoritesTest::readerLeavesADamagedTreeFileAlone()
{
    Fixture f;
    writeThreePresets(f.presetFile());
    const QByteArray bytes
        = treeLines(QStringList { u"5"_s } + Search0Lines + FolderLines + RootLines + Search1Lines + Search2Lines);
    f.writeFile(f.treeFile(), bytes);

    // With LeaveAlone the store still shows what it could read, but returns no message, moves
    // nothing and writes no copy.
    QCOMPARE(f.store.loadFavorites(f.presetFile(), f.treeFile(), Today, DamagedTreeFile::LeaveAlone), QString());
    QCOMPARE(shape(f.store.tree()), StoredShape);
    QVERIFY(f.presenter.messages.isEmpty());
    QCOMPARE(bytesOf(f.treeFile()), bytes);
    QVERIFY(!QFile::exists(f.treeFile() + u".damaged"_s));
}

// Placement follows the selection. With nothing selected, or a key no longer in the tree, the
// preset goes last under the root. On the root it goes last there, on a folder last inside it, and
// on a preset right after it in that preset's parent.
void FavoritesTest::addPresetPlacement_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing selected: under the root")
        << QString() << u"Root(0) Folder_0(1) Search_1(2) Search_0(1) Search_2(1)"_s;
    QTest::newRow("root") << u"Root"_s << u"Root(0) Folder_0(1) Search_1(2) Search_0(1) Search_2(1)"_s;
    QTest::newRow("folder: last child") << u"Folder_0"_s
                                        << u"Root(0) Folder_0(1) Search_1(2) Search_2(2) Search_0(1)"_s;
    QTest::newRow("preset: right after it")
        << u"Search_1"_s << u"Root(0) Folder_0(1) Search_1(2) Search_2(2) Search_0(1)"_s;
    QTest::newRow("a node no longer there")
        << u"Search_7"_s << u"Root(0) Folder_0(1) Search_1(2) Search_0(1) Search_2(1)"_s;
}

void FavoritesTest::addPresetPlacement()
{
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    FavoritesStore store;
    KeyedTreeModel &tree = store.tree();
    tree.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    tree.add(u"Root"_s, Relation::LastChild, u"Folder_0"_s, u"f"_s, 2, 3, 2);
    // No load: the tree is built by hand, and the first preset goes under the root because nothing
    // is selected yet.
    store.addPreset(SearchPreset(), 11, false); // Search_0 under the root
    store.setSelectedKey(u"Folder_0"_s);
    store.addPreset(SearchPreset(), 11, false); // Search_1 in the folder
    // Moving Search_0 to the end puts Folder_0 before it, so a preset added last under the root
    // follows Search_0.
    store.tree().move(u"Search_0"_s, u"Root"_s, Relation::LastChild);

    store.setSelectedKey(selected);
    SearchPreset p;
    p.caption = u"new"_s;
    // The third argument true makes the new preset the selection; its image is stored as given.
    const QString key = store.addPreset(p, 12, true);
    QCOMPARE(key, u"Search_2"_s);
    QCOMPARE(shape(tree), expected);
    QCOMPARE(store.selectedKey(), key);
    QCOMPARE(tree.node(key)->text, u"new"_s);
    QCOMPARE(tree.node(key)->image, 12);
    QCOMPARE(store.presets().last().key, key);
}

void FavoritesTest::presetKeysAreUnique()
{
    Fixture f;
    f.load();
    // A record without a node and a node taking the next number: the new key passes both.
    f.store.presets()[2].key = u"Search_7"_s;
    f.store.tree().add(u"Root"_s, Relation::LastChild, u"Search_8"_s, u"x"_s, 1);
    // Search_7 is taken by a record and Search_8 by a node, so the new key is Search_9. Its record
    // is appended at index 7.
    QCOMPARE(f.store.addPreset(SearchPreset(), 11, false), u"Search_9"_s);
    QCOMPARE(f.store.findPreset(u"Search_9"_s), 7);
}

void FavoritesTest::makeFolder_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    // With nothing selected and with the root selected, the folder ends up last under the root.
    // With a preset selected, it goes just above that preset.
    QTest::newRow("nothing selected: under node number 1")
        << QString() << u"Root(0) Search_0(1) Search_1(1) Folder_0(1)"_s;
    QTest::newRow("preset selected: just above it")
        << u"Search_1"_s << u"Root(0) Search_0(1) Folder_0(1) Search_1(1)"_s;
    QTest::newRow("root selected") << u"Root"_s << u"Root(0) Search_0(1) Search_1(1) Folder_0(1)"_s;
}

void FavoritesTest::makeFolder()
{
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    FavoritesStore store;
    store.tree().add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    store.addPreset(SearchPreset(), 11, false);
    store.addPreset(SearchPreset(), 11, false);
    store.setSelectedKey(selected);
    QCOMPARE(store.makeFolder(), u"Folder_0"_s);
    QCOMPARE(shape(store.tree()), expected);
    const TreeNodeData *folder = store.tree().node(u"Folder_0"_s);
    QCOMPARE(folder->text, u"新規フォルダ"_s);
    QCOMPARE(folder->image, TreeImage::ClosedFolder);
    QCOMPARE(folder->selectedImage, TreeImage::OpenFolder);
    QCOMPARE(folder->expandedImage, TreeImage::ClosedFolder);
    QCOMPARE(store.selectedKey(), u"Folder_0"_s);

    // A second folder made while the first is selected goes into it.
    QCOMPARE(store.makeFolder(), u"Folder_1"_s);
    QCOMPARE(store.tree().parentKey(u"Folder_1"_s), u"Folder_0"_s);
    QVERIFY(store.tree().node(u"Folder_0"_s)->expanded);

    FavoritesStore empty;
    // A store with no tree at all makes no folder and returns an empty key.
    QCOMPARE(empty.makeFolder(), QString());
}

void FavoritesTest::deleteFolderTakesEveryPresetInside()
{
    Fixture f;
    f.load();
    FavoritesStore &store = f.store;
    store.setSelectedKey(u"Root"_s);
    const QString outer = store.makeFolder();
    store.addPreset(SearchPreset(), 11, false);
    store.addPreset(SearchPreset(), 11, false);
    const QString inner = store.makeFolder();
    const QString deep = store.addPreset(SearchPreset(), 11, false);
    QCOMPARE(store.tree().parentKey(deep), inner);
    // Seven built-ins plus the three added.
    QCOMPARE(store.presets().size(), 10);
    const int nodesBefore = store.tree().count();

    store.setSelectedKey(outer);
    // A folder goes only after the window has asked the user.
    QCOMPARE(store.selectedNodeDeletion(), FavoritesStore::Deletion::AfterQuestion);
    QCOMPARE(
        folderDeletionQuestion(), u"フォルダを削除すると、配下の検索プリセットも全て削除されますが、構いませんか？"_s);
    QVERIFY(store.deleteSelectedNode());
    QVERIFY(f.presenter.messages.isEmpty());
    QCOMPARE(store.presets().size(), 7);
    // Five nodes go: the outer folder, its two presets, the inner folder and the preset inside it.
    // The presets drop from 10 to 7.
    QCOMPARE(store.tree().count(), nodesBefore - 5);
    QCOMPARE(shape(store.tree()), BuiltInShape);
    QCOMPARE(store.selectedKey(), QString());
}

// Asking about a folder changes nothing: the folder and its presets stay until the deletion itself.
void FavoritesTest::deleteFolderCancelled()
{
    Fixture f;
    f.load();
    f.store.setSelectedKey(u"Root"_s);
    const QString folder = f.store.makeFolder();
    f.store.addPreset(SearchPreset(), 11, false);
    f.store.setSelectedKey(folder);
    QCOMPARE(f.store.selectedNodeDeletion(), FavoritesStore::Deletion::AfterQuestion);
    QCOMPARE(f.store.presets().size(), 8);
    QVERIFY(f.store.tree().contains(folder));
    QCOMPARE(f.store.selectedKey(), folder);
    QVERIFY(f.presenter.messages.isEmpty());
}

void FavoritesTest::deleteRootAndPresets()
{
    Fixture f;
    f.load();
    // Nothing is selected after a load, so there is nothing to delete.
    QCOMPARE(f.store.selectedNodeDeletion(), FavoritesStore::Deletion::Nothing);
    QVERIFY(!f.store.deleteSelectedNode()); // nothing selected

    f.store.setSelectedKey(u"Root"_s);
    // The root is refused. rootDeletionRefusedMessage is the text for the window to show.
    QCOMPARE(f.store.selectedNodeDeletion(), FavoritesStore::Deletion::Refused);
    QCOMPARE(rootDeletionRefusedMessage(), u"お気に入り自体は、削除できません。"_s);
    QVERIFY(!f.store.deleteSelectedNode());
    QCOMPARE(shape(f.store.tree()), BuiltInShape);

    f.store.setSelectedKey(u"Search_3"_s);
    QCOMPARE(f.store.selectedNodeDeletion(), FavoritesStore::Deletion::AtOnce); // no question for a preset
    QVERIFY(f.store.deleteSelectedNode());
    QVERIFY(f.presenter.messages.isEmpty());
    QVERIFY(!f.store.tree().contains(u"Search_3"_s));
    QCOMPARE(f.store.findPreset(u"Search_3"_s), -1);
    // Search_4 was at index 4 and moves to 3 when Search_3 is removed.
    QCOMPARE(f.store.findPreset(u"Search_4"_s), 3); // later presets move down
}

void FavoritesTest::deletePresetOutOfRange()
{
    Fixture f;
    f.load();
    // Indices outside 0..6 are ignored, and so is index 0 on a store with no presets.
    for (int index : { -1, 7, 100 }) {
        f.store.deletePreset(index);
    }
    QCOMPARE(f.store.presets().size(), 7);
    QCOMPARE(shape(f.store.tree()), BuiltInShape);
    FavoritesStore empty;
    empty.deletePreset(0);
}

void FavoritesTest::presetIcons_data()
{
    QTest::addColumn<int>("kind"); // the number the preset file keeps
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<bool>("vacancy");
    QTest::addColumn<int>("icon");
    // Kind 3 matches no market and falls back to the Ichiba icon.
    QTest::newRow("ichiba") << int(IchibaPreset) << QString() << false << TreeImage::SearchIchiba;
    QTest::newRow("unknown kind") << 3 << QString() << false << TreeImage::SearchIchiba;
    QTest::newRow("auction") << int(AuctionPreset) << QString() << false << TreeImage::SearchAuction;
    QTest::newRow("travel") << int(TravelPreset) << QString() << false << TreeImage::SearchTravel;
    // The vacancy argument picks the vacancy icon for a travel preset.
    QTest::newRow("travel vacancy") << int(TravelPreset) << QString() << true << TreeImage::SearchTravelVacant;
    QTest::newRow("books all") << int(BooksPreset) << u"Market=0"_s << false << TreeImage::SearchBooks;
    // A Books preset's "Market=n" moves the icon n places past SearchBooks for 2 and 7. "Market=9"
    // keeps the base icon.
    QTest::newRow("books CD") << int(BooksPreset) << u"Market=2"_s << false << TreeImage::SearchBooks + 2;
    QTest::newRow("books magazines") << int(BooksPreset) << u"Market=7"_s << false << TreeImage::SearchBooks + 7;
    QTest::newRow("books out of range") << int(BooksPreset) << u"Market=9"_s << false << TreeImage::SearchBooks;
}

void FavoritesTest::presetIcons()
{
    QFETCH(int, kind);
    QFETCH(QString, conditions);
    QFETCH(bool, vacancy);
    QFETCH(int, icon);
    SearchPreset p;
    // presetKindMarket turns the number kept in the preset file into a Market.
    p.kind = presetKindMarket(qint16(kind));
    p.conditions = conditions;
    QCOMPARE(presetIcon(p, vacancy), icon);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(FavoritesTest)
#include "favorites_test.moc"
