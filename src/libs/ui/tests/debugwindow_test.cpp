// The debug window "DEBUG WINDOW" with the main window: its start in the Premium build, the address of the
// completed page, the record dumps, the debug search conditions, the preset grid, and the bulk genre fetch
// with its progress window.

#include "catalogue/catalogfiles.h"
#include "catalogue/genretable.h"
#include "favorites/preset.h"
#include "mainwindow_testsupport.h"
#include "ui/favoritetreeview.h"
#include "ui/formcons.h"
#include "ui/formdebug.h"
#include "ui/formdialog.h"
#include "ui/ichibapanel.h"
#include "ui/resultgrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;

class DebugWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void shownAtStartInThePremiumBuildOnly();
    void completedPageShowsItsAddress();
    void clickedRowIsDumpedInThePremiumBuild();
    void debugLineShowsAsTooltipAndCopies();
    void debugConditionsReachTheSearch();
    void presetGridListsAndRunsPresets();
    void manyPresetsFillTheGridOnceWhenShown();
    void genreListAndToolbar();
    void fetchDepthOfKey_data();
    void fetchDepthOfKey();
    void bulkFetchShowsProgressAndRebuildsTheTree();
    void bulkFetchAskedAndCancelledFetchesNothing();
    void cancelStopsTheFetchAndLeavesACatalogueThatLoads();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    Ui::FormDebug *debug() const { return main()->debugWindow(); }
    void waitForRequests() { QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000); }
    void searchIchiba(const QString &keyword);
    QAction *depthEntry(const QString &key) const;
    QStringList messageTexts() const;
    // The file the bulk fetch to that depth writes its table to: the genre file, in the Premium build its own.
    static QString bulkFetchFile(int depth);
    // The Ichiba top genres of the table: the rows of level 1 under an Ichiba root.
    static qsizetype topGenreCount(const Catalogue::GenreTable &table);

    TestSupport::ProgramFixture m_fixture;
    std::unique_ptr<Ui::FormLogo> m_splash;
    QRect m_startFrame; // the main window's frame as the start left it
};

void DebugWindowTest::initTestCase()
{
    m_fixture.initTestCase();
}

void DebugWindowTest::init()
{
    m_fixture.init();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    QVERIFY(debug());
    m_startFrame = main()->frameGeometry();
    main()->resize(1280, 800);
    m_fixture.server()->clearRequestLog();
    m_fixture.messages.messages.clear();
    m_fixture.messages.answers.clear();
}

void DebugWindowTest::cleanup()
{
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

void DebugWindowTest::searchIchiba(const QString &keyword)
{
    main()->ichibaPanel()->keywordBox()->setText(keyword);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
}

QAction *DebugWindowTest::depthEntry(const QString &key) const
{
    const QMenu *menu = debug()->action(Ui::DebugCommand::UpdateGenres)->menu();
    return menu ? menu->findChild<QAction *>(key) : nullptr;
}

QStringList DebugWindowTest::messageTexts() const
{
    QStringList texts;
    for (const Util::Message &message : m_fixture.messages.messages) {
        texts.append(message.text);
    }
    return texts;
}

QString DebugWindowTest::bulkFetchFile(int depth)
{
    const QString folder = Catalogue::catalogueFolder();
    return Shell::isPremium() ? Catalogue::resolveCatalogueFile(folder, Catalogue::genreDepthFileName(depth))
                              : Catalogue::genreFilePath(folder);
}

qsizetype DebugWindowTest::topGenreCount(const Catalogue::GenreTable &table)
{
    return std::count_if(table.cbegin(), table.cend(), [&table](const Catalogue::GenreRecord &record) {
        return record.market == Catalogue::Market::Ichiba && record.level == 1 && record.parent >= 0
            && table[record.parent].market == Catalogue::Market::Ichiba;
    });
}

void DebugWindowTest::shownAtStartInThePremiumBuildOnly()
{
    const bool premium = Shell::isPremium();
    QCOMPARE(debug()->isVisible(), premium);
    QCOMPARE(main()->console()->isVisible(), premium);
    QCOMPARE(debug()->windowTitle(), u"DEBUG WINDOW"_s);
    if (premium) {
        QCOMPARE(debug()->x(), m_startFrame.right() + 1);
        QCOMPARE(debug()->y(), m_startFrame.top());
    }
    // Closing only hides it: it stays for the whole run.
    debug()->show();
    debug()->close();
    QVERIFY(!debug()->isVisible());
    QVERIFY(main()->debugWindow());
}

void DebugWindowTest::completedPageShowsItsAddress()
{
    const QString address = m_fixture.server()->baseUrl() + u"/item/shop-a/10001/"_s;
    main()->pageNavigate(address);
    QTRY_COMPARE(debug()->mainUrl(), address);
}

void DebugWindowTest::clickedRowIsDumpedInThePremiumBuild()
{
    searchIchiba(u"ゲーム"_s);
    QTableView *table = main()->resultGrid()->table();
    QVERIFY(table->model()->rowCount() > 2);
    const auto clickRow = [table](int row) {
        table->scrollTo(table->model()->index(row, 1));
        const QPoint centre = table->visualRect(table->model()->index(row, 1)).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
    };
    const auto nameOfRow = [this](int row) {
        return main()->searchResults().at(main()->resultGrid()->positionOfRow(row + 1)).name.toString();
    };

    clickRow(1);
    // The grid reports the click once the table has taken it.
    if (!Shell::isPremium()) {
        QTest::qWait(100);
        QVERIFY(debug()->debugLines().isEmpty());
        return;
    }
    QTRY_VERIFY(debug()->debugLines().size() > 5);
    QStringList lines = debug()->debugLines();
    QVERIFY2(lines.join(u'\n').contains(nameOfRow(1)), qPrintable(lines.join(u'\n')));
    // Every line is a label ending in ":" followed by its value.
    QVERIFY(std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.contains(u':'); }));

    // The next click replaces the dump.
    clickRow(2);
    QTRY_VERIFY(debug()->debugLines().join(u'\n').contains(nameOfRow(2)));
    lines = debug()->debugLines();
    QVERIFY(lines.join(u'\n').contains(nameOfRow(2)));
    if (nameOfRow(1) != nameOfRow(2)) {
        QVERIFY(!lines.join(u'\n').contains(nameOfRow(1)));
    }
}

void DebugWindowTest::debugLineShowsAsTooltipAndCopies()
{
    debug()->show();
    debug()->showRecordDump({ u"商品名　　　:ボードゲーム"_s, u"商品価格　　:1680"_s });
    QListWidget *list = debug()->listDebug();
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(list->toolTip(), u"商品価格　　:1680"_s);
    QApplication::clipboard()->clear();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(QApplication::clipboard()->text(), u"商品価格　　:1680"_s);
}

void DebugWindowTest::debugConditionsReachTheSearch()
{
    debug()->textNumber()->setText(u"5"_s);
    debug()->optionCarrier(1)->setChecked(true);
    QVERIFY(main()->debugOverrides().mobile);
    searchIchiba(u"ゲーム"_s);
    QList<QUrlQuery> searches = m_fixture.requests(u"IchibaItem/Search"_s);
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches[0].queryItemValue(u"carrier"_s), u"1"_s);
    // The hits count is the debug window's only in the Premium build.
    QCOMPARE(searches[0].queryItemValue(u"hits"_s), Shell::isPremium() ? u"5"_s : QString());

    m_fixture.server()->clearRequestLog();
    debug()->optionCarrier(0)->setChecked(true);
    searchIchiba(u"ゲーム"_s);
    searches = m_fixture.requests(u"IchibaItem/Search"_s);
    QCOMPARE(searches.size(), 1);
    // The PC answers are the service's default: the search names no carrier.
    QVERIFY(!searches[0].hasQueryItem(u"carrier"_s));
}

void DebugWindowTest::presetGridListsAndRunsPresets()
{
    // The grid is filled when the window is seen.
    debug()->show();
    QTableWidget *grid = debug()->gridFavo();
    QCOMPARE(grid->columnCount(), 21);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), u"市場"_s);
    QCOMPARE(grid->horizontalHeaderItem(19)->text(), u"　　　フラグ　　　"_s.trimmed());
    // The seven built-in presets.
    QCOMPARE(grid->rowCount(), 7);
    const QStringList markets = { u"市場"_s, u"市場"_s, u"市場"_s, u"市場"_s, u"BOOK"_s, u"オク"_s, u"トラ"_s };
    for (int row = 0; row < 7; ++row) {
        QCOMPARE(grid->item(row, 0)->text(), QString::number(row + 1));
        QCOMPARE(grid->item(row, 1)->text(), markets[row]);
    }
    QCOMPARE(grid->item(3, 2)->text(), u"kyowa-genki"_s);
    QCOMPARE(grid->item(3, 3)->text(), u"コラーゲン"_s);

    // A double click on the fourth preset's row runs it from the favorites tab.
    emit grid->cellDoubleClicked(3, 2);
    QCOMPARE(main()->tabs()->currentIndex(), 1);
    QCOMPARE(main()->favoriteTree()->selectedKey(), main()->favorites().presets()[3].key);
    waitForRequests();
    const QList<QUrlQuery> searches = m_fixture.requests(u"IchibaItem/Search"_s);
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches[0].queryItemValue(u"shopCode"_s), u"kyowa-genki"_s);

    // A new preset is listed too.
    main()->tabs()->setCurrentIndex(0);
    main()->ichibaPanel()->keywordBox()->setText(u"新しい検索"_s);
    main()->addFavorite(Catalogue::Market::Ichiba);
    waitForRequests();
    QTRY_COMPARE(grid->rowCount(), 8);
    QCOMPARE(grid->item(7, 3)->text(), u"新しい検索"_s);
}

void DebugWindowTest::manyPresetsFillTheGridOnceWhenShown()
{
    // A presets file of many presets and no tree file: the tree is built from the presets, one row at a time.
    main()->close();
    m_splash.reset();
    constexpr int Count = 500;
    Favorites::PresetList presets;
    for (int i = 0; i < Count; ++i) {
        Favorites::SearchPreset preset;
        preset.keyword = u"検索"_s + QString::number(i);
        preset.caption = preset.keyword;
        preset.genreText = u"楽天市場"_s;
        preset.key = u"Search_"_s + QString::number(i + 1);
        presets.append(preset);
    }
    QVERIFY(Favorites::writePresetFile(Shell::dataFilePath(u"TaskList.Dat"_s), presets));
    QVERIFY(QFile::remove(Shell::dataFilePath(u"TaskTree.Dat"_s))
        || !QFile::exists(Shell::dataFilePath(u"TaskTree.Dat"_s)));
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    QCOMPARE(main()->favorites().presets().size(), qsizetype(Count));
    QCoreApplication::processEvents();

    // Hidden, the grid was never filled; shown (or shown at start in the Premium build), once.
    QCOMPARE(debug()->presetFillCount(), Shell::isPremium() ? 1 : 0);
    debug()->show();
    QCoreApplication::processEvents();
    QCOMPARE(debug()->presetFillCount(), 1);
    QTableWidget *grid = debug()->gridFavo();
    QCOMPARE(grid->rowCount(), Count);
    QCOMPARE(grid->item(0, 3)->text(), u"検索0"_s);
    QCOMPARE(grid->item(Count - 1, 0)->text(), QString::number(Count));
    QCOMPARE(grid->item(Count - 1, 3)->text(), u"検索"_s + QString::number(Count - 1));

    // Shown again without a change: not filled again.
    debug()->hide();
    debug()->show();
    QCoreApplication::processEvents();
    QCOMPARE(debug()->presetFillCount(), 1);
}

void DebugWindowTest::genreListAndToolbar()
{
    QListWidget *list = debug()->listGenre();
    const qsizetype topGenres = topGenreCount(main()->genreTable());
    QVERIFY(topGenres > 0);
    QCOMPARE(list->count(), int(topGenres));
    const auto first = std::find_if(main()->genreTable().cbegin(), main()->genreTable().cend(),
        [](const Catalogue::GenreRecord &r) { return r.level == 1; });
    QCOMPARE(list->item(0)->text(), first->name + u'(' + first->genreId + u')');

    // "全選択" selects every genre, and a second time none.
    debug()->action(Ui::DebugCommand::SelectAll)->trigger();
    QCOMPARE(list->selectedItems().size(), list->count());
    debug()->action(Ui::DebugCommand::SelectAll)->trigger();
    QVERIFY(list->selectedItems().isEmpty());

    // "ツリー構築" writes the tree export.
    const QString exportFile = Catalogue::resolveCatalogueFile(Catalogue::catalogueFolder(), u"ツリー.TXT"_s);
    QVERIFY(!QFile::exists(exportFile));
    debug()->action(Ui::DebugCommand::BuildTree)->trigger();
    QVERIFY(QFile::exists(exportFile));

    // The button itself only explains its drop-down.
    debug()->action(Ui::DebugCommand::UpdateGenres)->trigger();
    QCOMPARE(messageTexts(),
        QStringList { u"ジャンル一覧を更新する場合は、ドロップダウンメニューから階層を選んでください。"_s });
    QVERIFY(m_fixture.requests(u"IchibaGenre"_s).isEmpty());
    QVERIFY(!main()->progressDialog());
}

void DebugWindowTest::fetchDepthOfKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("depth"); // -1: no entry

    QTest::newRow("root only") << u"０階層"_s << 0;
    QTest::newRow("third") << u"３階層"_s << 3;
    QTest::newRow("all") << u"５階層"_s << 5;
    QTest::newRow("ordinary digit") << u"3階層"_s << -1;
    QTest::newRow("beyond") << u"６階層"_s << -1;
    QTest::newRow("caption") << u"第１階層まで取得"_s << -1;
}

void DebugWindowTest::fetchDepthOfKey()
{
    QFETCH(QString, key);
    QFETCH(int, depth);
    QCOMPARE(Ui::fetchDepthOfKey(key).value_or(-1), depth);
    // The drop-down holds exactly the entries that have a depth.
    QCOMPARE(depthEntry(key) != nullptr, depth >= 0);
}

void DebugWindowTest::bulkFetchShowsProgressAndRebuildsTheTree()
{
    const qsizetype topGenres = topGenreCount(main()->genreTable());
    depthEntry(u"１階層"_s)->trigger();
    QCOMPARE(messageTexts(), QStringList { u"ジャンル一覧を第 1 階層まで取得します。本当に実行しますか？"_s });
    QCOMPARE(m_fixture.messages.messages[0].buttons, Util::MessageButtons::OkCancel);

    // The window's thread goes on while the dialog shows the walk.
    QPointer<Ui::FormDialog> dialog = main()->progressDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"ジャンル一覧取得中…"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->labelInfo()->text().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 20000);
    QVERIFY(!main()->progressDialog());

    QCOMPARE(messageTexts().last(), u"指定のジャンルを全て取得しました。"_s);
    QCOMPARE(m_fixture.requests(u"IchibaGenre"_s).size(), 1);
    const Catalogue::GenreTable &table = main()->genreTable();
    QCOMPARE(table[0].name, u"全ての商品"_s);
    QCOMPARE(table.size(), topGenres + 1);
    QCOMPARE(debug()->listGenre()->count(), int(topGenres));
    // The genre file holds what the window shows.
    Catalogue::GenreTable saved;
    QVERIFY(Catalogue::loadGenreTable(saved, bulkFetchFile(1)));
    QCOMPARE(saved, table);
}

void DebugWindowTest::bulkFetchAskedAndCancelledFetchesNothing()
{
    const Catalogue::GenreTable before = main()->genreTable();
    m_fixture.messages.answers = { Util::MessageAnswer::Cancel };
    depthEntry(u"２階層"_s)->trigger();
    QCOMPARE(messageTexts(), QStringList { u"ジャンル一覧を第 2 階層まで取得します。本当に実行しますか？"_s });
    QVERIFY(!main()->progressDialog());
    QTest::qWait(50);
    QVERIFY(m_fixture.requests(u"IchibaGenre"_s).isEmpty());
    QCOMPARE(main()->genreTable(), before);
}

void DebugWindowTest::cancelStopsTheFetchAndLeavesACatalogueThatLoads()
{
    depthEntry(u"５階層"_s)->trigger();
    QPointer<Ui::FormDialog> dialog = main()->progressDialog();
    QVERIFY(dialog);
    // After the first request, while the walk waits for the next one.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->labelInfo()->text().isEmpty(), 10000);
    dialog->cancelButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);

    QVERIFY(!main()->requestRunning());
    QCOMPARE(messageTexts().last(), u"ジャンル一覧の取得を中止しました。取得済みのジャンルを保存しました。"_s);
    // The whole walk would ask for every genre down to the fifth level.
    QVERIFY(m_fixture.requests(u"IchibaGenre"_s).size() <= 2);
    const Catalogue::GenreTable &table = main()->genreTable();
    QCOMPARE(table[0].name, u"全ての商品"_s);
    Catalogue::GenreTable saved;
    QVERIFY(Catalogue::loadGenreTable(saved, bulkFetchFile(5)));
    QCOMPARE(saved, table);

    // The engine takes the next job.
    searchIchiba(u"ゲーム"_s);
    QCOMPARE(m_fixture.requests(u"IchibaItem/Search"_s).size(), 1);
}

QTEST_MAIN(DebugWindowTest)
#include "debugwindow_test.moc"
