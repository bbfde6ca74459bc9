// Favorites from the window: saving searches of the four markets, running them after a restart,
// renaming, folders, moving nodes by dragging and deleting, each written to the files at once.

#include "favorites/favorites.h"

#include "favorites/keyedtreemodel.h"
#include "favorites/preset.h"
#include "mainwindow_testsupport.h"
#include "shell/logging.h"
#include "ui/auctionpanel.h"
#include "ui/bookspanel.h"
#include "ui/favoritetreeview.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/pictures.h"
#include "ui/travelpanel.h"
#include "util/sjis.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

// A request as a set of its parameters, so that two requests compare whatever their order.
QStringList parameters(const QUrlQuery &query)
{
    QStringList items;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        items.append(key + u'=' + value);
    }
    items.sort();
    return items;
}

int treeImage(const QString &key)
{
    return Ui::imageListIndexOfKey(Ui::ImageList::Tree, key);
}

} // namespace

class FavoritesTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtInPresetsOnce();
    void savedSearchesRunTheSameAfterARestart();
    void renameKeepsTheSearch();
    void foldersDraggingAndDeleting();
    void damagedTreeFileIsKeptAsideAndReadAsFarAsItCan();
    void failedSavesAreToldOncePerFile();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    Ui::FavoriteTreeView *favorites() const { return main()->favoriteTree(); }
    void restart();
    void waitForRequests();
    void clickGenreNode(const QString &key);
    void selectGenreNode(const QString &key);
    void clickFavorite(const QString &key);
    void drag(const QString &source, const QString &target);
    // The one request of the service whose path holds the text, since the log was cleared.
    QStringList onlyRequest(const QString &operation);
    QString presetFile() const { return m_fixture.dir->filePath(u"TaskList.Dat"_s); }
    QString treeFile() const { return m_fixture.dir->filePath(u"TaskTree.Dat"_s); }
    Favorites::PresetList presetsOnDisk() const;

    TestSupport::ProgramFixture m_fixture;
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void FavoritesTest::initTestCase()
{
    m_fixture.initTestCase();
}

void FavoritesTest::init()
{
    m_fixture.init();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    main()->resize(1280, 800);
    m_fixture.server()->clearRequestLog();
    m_fixture.messages.messages.clear();
}

void FavoritesTest::cleanup()
{
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

void FavoritesTest::restart()
{
    main()->close();
    m_splash.reset();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    main()->resize(1280, 800);
    m_fixture.server()->clearRequestLog();
}

void FavoritesTest::waitForRequests()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000);
}

void FavoritesTest::clickGenreNode(const QString &key)
{
    Ui::GenreTreeView *tree = main()->genreTree();
    const QModelIndex index = tree->keyedModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    waitForRequests();
}

void FavoritesTest::selectGenreNode(const QString &key)
{
    Ui::GenreTreeView *tree = main()->genreTree();
    const QModelIndex index = tree->keyedModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(index).center());
    if (main()->genrePopup()) {
        main()->genrePopup()->close();
    }
}

void FavoritesTest::clickFavorite(const QString &key)
{
    main()->tabs()->setCurrentIndex(1);
    const QModelIndex index = favorites()->keyedModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    favorites()->scrollTo(index);
    QTest::mouseClick(favorites()->viewport(), Qt::LeftButton, {}, favorites()->visualRect(index).center());
    waitForRequests();
}

void FavoritesTest::drag(const QString &source, const QString &target)
{
    Ui::FavoriteTreeView *tree = favorites();
    tree->scrollTo(tree->keyedModel()->indexOfKey(source));
    const QPoint from = tree->visualRect(tree->keyedModel()->indexOfKey(source)).center();
    const QPoint to = tree->visualRect(tree->keyedModel()->indexOfKey(target)).center();
    QVERIFY(!from.isNull() && !to.isNull());
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    // The drag begins over the dragged node itself (to the side, within its row), then reaches the target.
    QTest::mouseMove(tree->viewport(), from + QPoint(QApplication::startDragDistance() + 4, 0));
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
    waitForRequests();
}

QStringList FavoritesTest::onlyRequest(const QString &operation)
{
    const QList<QUrlQuery> sent = m_fixture.requests(operation);
    if (sent.size() != 1) {
        qWarning() << operation << "sent" << sent.size() << "times";
        return {};
    }
    return parameters(sent.first());
}

Favorites::PresetList FavoritesTest::presetsOnDisk() const
{
    Favorites::PresetList presets;
    Favorites::readPresetFile(presetFile(), presets);
    return presets;
}

void FavoritesTest::builtInPresetsOnce()
{
    // The first start: the root with the seven built-in presets.
    Favorites::KeyedTreeModel *tree = favorites()->keyedModel();
    QCOMPARE(tree->childKeys(u"Root"_s),
        (QStringList {
            u"Search_0"_s, u"Search_1"_s, u"Search_2"_s, u"Search_3"_s, u"Search_4"_s, u"Search_5"_s, u"Search_6"_s }));
    QCOMPARE(tree->node(u"Search_0"_s)->text, u"任天堂 3DS[楽天市場]"_s);
    QCOMPARE(tree->node(u"Search_6"_s)->text, u"温泉[日本]"_s);
    restart();
    QCOMPARE(favorites()->keyedModel()->childKeys(u"Root"_s).size(), 7);
    QCOMPARE(main()->favorites().presets().size(), 7);
}

void FavoritesTest::savedSearchesRunTheSameAfterARestart()
{
    struct Saved
    {
        QString operation;
        QStringList request;
        QString key;
        QString caption;
        int icon;
    };
    QList<Saved> saved;
    // Each market's search from the genre tab, then "お気に入り追加": the new preset runs the same request.
    const auto save = [&](const QString &operation, const QString &caption, int icon) {
        const QStringList original = onlyRequest(operation);
        QVERIFY(!original.isEmpty());
        m_fixture.server()->clearRequestLog();
        QToolButton *add = main()->addFavoriteButton();
        QVERIFY(add->isEnabled());
        add->click();
        waitForRequests();
        QCOMPARE(main()->tabs()->currentIndex(), 1);
        const QString key = favorites()->selectedKey();
        QVERIFY(key.startsWith(u"Search_"_s));
        QCOMPARE(favorites()->keyedModel()->node(key)->text, caption);
        QCOMPARE(favorites()->keyedModel()->node(key)->image, icon);
        QCOMPARE(onlyRequest(operation), original);
        saved.append({ operation, original, key, caption, icon });
        main()->tabs()->setCurrentIndex(0);
        m_fixture.server()->clearRequestLog();
    };

    // Ichiba: a keyword in a genre.
    Ui::GenreTreeView *tree = main()->genreTree();
    const QString genre = tree->keyedModel()->childKeys(u"Genre_0"_s).value(0);
    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    clickGenreNode(genre);
    save(u"IchibaItem/Search"_s, u"セット["_s + tree->keyedModel()->node(genre)->text + u"]"_s,
        treeImage(u"Search_Ichiba"_s));

    // Books: an author among the books.
    QString books;
    for (const QString &key : tree->keyedModel()->childKeys(u"Books_1"_s)) {
        const auto node = Catalogue::NodeKey::parse(key);
        if (node && main()->genreTable()[node->index()].genreId == u"001") {
            books = key;
        }
    }
    QVERIFY(!books.isEmpty());
    clickGenreNode(books);
    main()->booksPanel()->addedBox(0)->setText(u"山田"_s);
    m_fixture.server()->clearRequestLog();
    main()->booksPanel()->searchButton()->click();
    waitForRequests();
    save(u"BooksBook"_s, tree->keyedModel()->node(books)->text, treeImage(u"Search_Books"_s) + 1);

    // Auction: the whole market by keyword, buy-it-now only.
    selectGenreNode(u"Auction_0"_s);
    Search::AuctionPanelValues auction = main()->auctionPanel()->values();
    auction.keyword = u"セット"_s;
    auction.buyItNowOnly = true;
    main()->auctionPanel()->setValues(auction);
    main()->auctionPanel()->searchButton()->click();
    waitForRequests();
    save(u"Auction"_s, u"セット[楽天オークション]"_s, treeImage(u"Search_Auction"_s));

    // Travel: the vacancies of a lowest-level area for two adults with breakfast.
    const Catalogue::AreaTable &areas = main()->areaTable();
    QString area;
    for (qsizetype row = 0; row < areas.size() && area.isEmpty(); ++row) {
        if (areas[row].level == 2) {
            area = u"Area_"_s + QString::number(row);
        }
    }
    while (tree->hasChildNodes(area)) {
        area = tree->keyedModel()->childKeys(area).value(0);
    }
    Search::TravelPanelValues travel = main()->travelPanel()->values();
    travel.members[0] = 2;
    travel.breakfast = true;
    main()->travelPanel()->setValues(travel);
    clickGenreNode(area);
    const QDate checkIn = main()->travelPanel()->values().checkIn.date();
    save(u"VacantHotelSearch"_s,
        tree->keyedModel()->node(area)->text + u"/"_s + QString::number(checkIn.month()) + u"月"_s
            + QString::number(checkIn.day()) + u"日～"_s,
        treeImage(u"Search_TravelVacant"_s));

    // They are on disk at once.
    QTRY_COMPARE_WITH_TIMEOUT(presetsOnDisk().size(), 11, 5000);

    // After a restart each comes back with its caption and icon, and a click runs the same request.
    restart();
    for (const Saved &preset : std::as_const(saved)) {
        const Favorites::TreeNodeData *node = favorites()->keyedModel()->node(preset.key);
        QVERIFY2(node, qPrintable(preset.key));
        QCOMPARE(node->text, preset.caption);
        QCOMPARE(node->image, preset.icon);
        m_fixture.server()->clearRequestLog();
        clickFavorite(preset.key);
        QCOMPARE(onlyRequest(preset.operation), preset.request);
    }
    // The Books preset put its category's fields back.
    clickFavorite(saved[1].key);
    QCOMPARE(main()->visiblePanel(), Catalogue::Market::Books);
    QCOMPARE(main()->booksPanel()->addedBox(0)->text(), u"山田"_s);
}

void FavoritesTest::renameKeepsTheSearch()
{
    clickFavorite(u"Search_0"_s);
    const QStringList before = onlyRequest(u"IchibaItem/Search"_s);
    QVERIFY(!before.isEmpty());

    // F2 edits the node's text; the preset keeps its caption and its search.
    favorites()->setFocus();
    QTest::keyClick(favorites(), Qt::Key_F2);
    auto *editor = favorites()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"ゲーム機"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(favorites()->keyedModel()->node(u"Search_0"_s)->text, u"ゲーム機"_s, 5000);
    const int index = main()->favorites().findPreset(u"Search_0"_s);
    QCOMPARE(main()->favorites().presets()[index].caption, u"任天堂 3DS[楽天市場]"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(treeFile()), 5000);

    m_fixture.server()->clearRequestLog();
    clickFavorite(u"Search_0"_s);
    QCOMPARE(onlyRequest(u"IchibaItem/Search"_s), before);

    restart();
    QCOMPARE(favorites()->keyedModel()->node(u"Search_0"_s)->text, u"ゲーム機"_s);

    // The popup of a preset puts it into its panel at once and searches on "検索".
    main()->tabs()->setCurrentIndex(1);
    const QModelIndex auction = favorites()->keyedModel()->indexOfKey(u"Search_5"_s);
    favorites()->scrollTo(auction);
    QTest::mouseClick(favorites()->viewport(), Qt::RightButton, {}, favorites()->visualRect(auction).center());
    QMenu *menu = main()->favoritePopup();
    QVERIFY(menu);
    QCOMPARE(main()->visiblePanel(), Catalogue::Market::Auction);
    QCOMPARE(main()->auctionPanel()->values().keyword, u"任天堂 DSiLL"_s);
    QVERIFY(m_fixture.requests(u"Auction"_s).isEmpty());
    QCOMPARE(menu->defaultAction()->text(), u"検索"_s);
    menu->defaultAction()->trigger();
    menu->close();
    waitForRequests();
    QCOMPARE(m_fixture.requests(u"Auction"_s).size(), 1);
}

void FavoritesTest::foldersDraggingAndDeleting()
{
    main()->tabs()->setCurrentIndex(1);
    QVERIFY(main()->makeFolderAction()->isEnabled());
    QVERIFY(!main()->addFavoriteButton()->isEnabled());
    Favorites::KeyedTreeModel *tree = favorites()->keyedModel();

    // A folder under the root, and two presets dragged into it; no search runs for a folder.
    favorites()->selectKey(u"Root"_s);
    main()->makeFolderAction()->trigger();
    QCOMPARE(favorites()->selectedKey(), u"Folder_0"_s);
    QCOMPARE(tree->node(u"Folder_0"_s)->text, u"新規フォルダ"_s);
    QCOMPARE(tree->parentKey(u"Folder_0"_s), u"Root"_s);
    drag(u"Search_1"_s, u"Folder_0"_s);
    drag(u"Search_2"_s, u"Folder_0"_s);
    QCOMPARE(tree->childKeys(u"Folder_0"_s), (QStringList { u"Search_1"_s, u"Search_2"_s }));
    // A dropped preset is selected and its search runs.
    QCOMPARE(favorites()->selectedKey(), u"Search_2"_s);
    QCOMPARE(m_fixture.requests(u"IchibaItem/Search"_s).size(), 2);

    // A second folder under the root, dragged into the first.
    favorites()->selectKey(u"Root"_s);
    main()->makeFolderAction()->trigger();
    QCOMPARE(favorites()->selectedKey(), u"Folder_1"_s);
    drag(u"Folder_1"_s, u"Folder_0"_s);
    QCOMPARE(tree->parentKey(u"Folder_1"_s), u"Folder_0"_s);

    // Refused: a folder into its own child, a preset onto a preset, a folder onto the root.
    const QStringList shape = tree->preorderKeys();
    QStringList parents;
    for (const QString &key : shape) {
        parents.append(tree->parentKey(key));
    }
    drag(u"Folder_0"_s, u"Folder_1"_s);
    drag(u"Search_3"_s, u"Search_4"_s);
    drag(u"Folder_1"_s, u"Root"_s);
    QCOMPARE(tree->preorderKeys(), shape);
    for (int i = 0; i < shape.size(); ++i) {
        QCOMPARE(tree->parentKey(shape[i]), parents[i]);
    }

    // The files follow every change.
    const auto parentOnDisk = [this](const QString &key) {
        Favorites::KeyedTreeModel onDisk;
        QFile file(treeFile());
        if (file.open(QIODevice::ReadOnly)) {
            onDisk.fromTreeFile(file.readAll());
        }
        return onDisk.parentKey(key);
    };
    QTRY_COMPARE_WITH_TIMEOUT(parentOnDisk(u"Folder_1"_s), u"Folder_0"_s, 5000);
    QCOMPARE(parentOnDisk(u"Search_2"_s), u"Folder_0"_s);

    // Deleting the folder asks first, then takes its presets with it.
    favorites()->selectKey(u"Folder_0"_s);
    m_fixture.messages.messages.clear();
    m_fixture.messages.answers = { Util::MessageAnswer::Cancel };
    const QModelIndex folder = tree->indexOfKey(u"Folder_0"_s);
    QTest::mouseClick(favorites()->viewport(), Qt::RightButton, {}, favorites()->visualRect(folder).center());
    QMenu *menu = main()->favoritePopup();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"Menu_Favorite"_s);
    QVERIFY(!menu->defaultAction());
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        QVERIFY(action->text() != u"検索"_s);
        remove = action->text() == u"これを削除" ? action : remove;
    }
    QVERIFY(remove);
    remove->trigger();
    menu->close();
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text,
        u"フォルダを削除すると、配下の検索プリセットも全て削除されますが、構いませんか？"_s);
    QVERIFY(tree->contains(u"Folder_0"_s));

    m_fixture.messages.answers = { Util::MessageAnswer::Ok };
    favorites()->selectKey(u"Folder_0"_s);
    main()->deleteSelectedFavorite();
    QVERIFY(!tree->contains(u"Folder_0"_s));
    QVERIFY(!tree->contains(u"Folder_1"_s));
    QVERIFY(!tree->contains(u"Search_1"_s));
    QTRY_COMPARE_WITH_TIMEOUT(presetsOnDisk().size(), 5, 5000);
    for (const Favorites::SearchPreset &preset : presetsOnDisk()) {
        QVERIFY(preset.key != u"Search_1" && preset.key != u"Search_2");
    }

    // The root itself cannot go; the user is told so.
    m_fixture.messages.messages.clear();
    favorites()->selectKey(u"Root"_s);
    main()->deleteSelectedFavorite();
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text, u"お気に入り自体は、削除できません。"_s);
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Information);
    QVERIFY(tree->contains(u"Root"_s));
    QCOMPARE(tree->childKeys(u"Root"_s).size(), 5);
}

void FavoritesTest::damagedTreeFileIsKeptAsideAndReadAsFarAsItCan()
{
    // The first start wrote the seven presets. The tree file is replaced by one that lists a preset before its
    // folder and the folder before the root, gives a preset a parent that is not there and leaves five out.
    main()->close();
    m_splash.reset();
    QVERIFY(QFile::exists(presetFile()));
    const QByteArray damaged = Util::joinSjisLines({
        u"4"_s,
        u"s0"_s,
        u"Search_0"_s,
        u"Folder_0\tFalse\t4\t4\t4\t□"_s,
        u"靴"_s,
        u"Folder_0"_s,
        u"Root\tTrue\t2\t3\t2\t□"_s,
        u"お気に入り"_s,
        u"Root"_s,
        u"×\tTrue\t1\t1\t1\t□"_s,
        u"s1"_s,
        u"Search_1"_s,
        u"Folder_9\tFalse\t4\t4\t4\t□"_s,
    });
    {
        QFile file(treeFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(damaged), damaged.size());
    }
    m_fixture.messages.messages.clear();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);

    // The window's tree shows what could be read; every preset can be reached from the root.
    Favorites::KeyedTreeModel *tree = favorites()->keyedModel();
    QCOMPARE(tree->childKeys(u"Root"_s),
        (QStringList {
            u"Folder_0"_s, u"Search_1"_s, u"Search_2"_s, u"Search_3"_s, u"Search_4"_s, u"Search_5"_s, u"Search_6"_s }));
    QCOMPARE(tree->childKeys(u"Folder_0"_s), QStringList { u"Search_0"_s });
    QCOMPARE(tree->node(u"Folder_0"_s)->text, u"靴"_s);
    QVERIFY(favorites()->isExpanded(tree->indexOfKey(u"Folder_0"_s)));

    // The file was set aside untouched, and the user was told once where it is (the Premium build greets every
    // start without its settings file with a message of its own).
    const QString aside = treeFile() + u".damaged"_s;
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    const auto damageMessages = [this] {
        QStringList texts;
        for (const auto &message : std::as_const(m_fixture.messages.messages)) {
            if (message.text.contains(u"フォルダ構成データが壊れていた"_s)) {
                texts.append(message.text);
            }
        }
        return texts;
    };
    QCOMPARE(damageMessages().size(), 1);
    QVERIFY(damageMessages().first().contains(u"「"_s + QDir::toNativeSeparators(aside) + u"」"_s));

    // What the window writes back reads without a word next time.
    restart();
    QCOMPARE(damageMessages().size(), 1);
    QVERIFY(!QFile::exists(treeFile() + u".damaged.2"_s));
    QCOMPARE(favorites()->keyedModel()->childKeys(u"Folder_0"_s), QStringList { u"Search_0"_s });
    QCOMPARE(favorites()->keyedModel()->childKeys(u"Root"_s).size(), 7);
}

// A favorites file that cannot be written (here a folder stands at its name) is told once, with the file and the
// reason, in a box that waits for nobody; later saves only log. At shutdown nothing more is shown.
void FavoritesTest::failedSavesAreToldOncePerFile()
{
    QFile::remove(presetFile());
    QVERIFY(QDir(m_fixture.dir->path()).mkdir(u"TaskList.Dat"_s));
    QSignalSpy logged(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged);
    const auto notSavedLines = [&] {
        qsizetype count = 0;
        for (const QList<QVariant> &line : std::as_const(logged)) {
            count += line.first().toString().contains(presetFile()) ? 1 : 0;
        }
        return count;
    };
    const auto rename = [this](const QString &text) {
        favorites()->setCurrentIndex(favorites()->keyedModel()->indexOfKey(u"Search_0"_s));
        favorites()->setFocus();
        QTest::keyClick(favorites(), Qt::Key_F2);
        auto *editor = favorites()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    };

    rename(u"一回目"_s);
    QTRY_COMPARE_WITH_TIMEOUT(notSavedLines(), 1, 5000);
    const QList<QMessageBox *> boxes = main()->findChildren<QMessageBox *>(u"SaveFailureBox"_s);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    QCOMPARE(boxes.first()->windowModality(), Qt::NonModal);
    QCOMPARE(boxes.first()->text(),
        u"お気に入りを保存できませんでした。\n"_s + QDir::toNativeSeparators(presetFile()) + u"\n（Is a directory）"_s);
    QVERIFY(m_fixture.messages.messages.isEmpty());

    rename(u"二回目"_s);
    QTRY_COMPARE_WITH_TIMEOUT(notSavedLines(), 2, 5000);
    QCOMPARE(main()->findChildren<QMessageBox *>(u"SaveFailureBox"_s).size(), 1);

    // At shutdown the failure is logged (and printed), never shown.
    QPointer<Ui::FormMain> window = main();
    main()->close();
    QCOMPARE(notSavedLines(), 3);
    QVERIFY(!window || window->findChildren<QMessageBox *>(u"SaveFailureBox"_s).size() == 1);
    QVERIFY(m_fixture.messages.messages.isEmpty());
    QVERIFY(QFileInfo(presetFile()).isDir());
}

QTEST_MAIN(FavoritesTest)
#include "favorites_test.moc"
