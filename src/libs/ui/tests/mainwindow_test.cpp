/*
 * Drives the whole main window against the demo service that runs inside the test process. Each
 * test gets a program started by the fixture, acts on real widgets with simulated keys and clicks,
 * and waits until the request engine has no jobs left. It then compares the requests the demo
 * server logged with what the grid, panels, toolbar, status bar and settings show. init clears the
 * message record and the server's request log after each start, so every check sees only the
 * traffic of its own test. cleanup closes the window and drops the splash that holds it.
 */
#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "search/requests.h"
#include "search/resultlist.h"
#include "shell/logging.h"
#include "ui/formcons.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/infopanel.h"
#include "ui/mainarea.h"
#include "ui/mainstatusbar.h"
#include "ui/maintoolbar.h"
#include "ui/resultgrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;
using Tomo::Ui::ToolCommand;

// These declarations let QTest::addColumn and QFETCH carry these enum values in data rows; without
// them the _data functions below would not compile.
Q_DECLARE_METATYPE(ToolCommand)
Q_DECLARE_METATYPE(Tomo::Ui::PaneMode)
Q_DECLARE_METATYPE(Tomo::Catalogue::Market)

class MainWindowTest final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole run: the fixture starts the demo server and wires the shared
    // services.
    void initTestCase();
    // Runs before every test: a fresh data folder and registry file, then a new program start.
    void init();
    // Runs after every test, including failed ones, so that the next test's start finds no window
    // left open.
    void cleanup();

    // Each test below with a _data twin runs once per row added there, reading the row with
    // QFETCH.
    void enterInKeywordSearchesAndFillsTheGrid();
    void pagingFetchesTheRightPages_data();
    void pagingFetchesTheRightPages();
    void wholeMarketWithoutKeywordShowsM1();
    void genreClickExpandsAndSearches();
    void rankingFromThePopup_data();
    void rankingFromThePopup();
    void selectionShowsItsMarketsPanel_data();
    void selectionShowsItsMarketsPanel();
    void toolbarButtons();
    void toolCommandsKeepTheirCaptions_data();
    void toolCommandsKeepTheirCaptions();
    void layoutAndSettingsSurviveARestart();
    void paneModeInTheSettingsFile_data();
    void paneModeInTheSettingsFile();

private:
    // Reaches the window through the splash, which holds it. m_splash is not checked here, so this
    // may only be called after init's QVERIFY has passed.
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    // The pages of the item searches logged since the last clear.
    QList<int> searchedPages() const;
    // Types the keyword, presses Return in the Ichiba keyword box and returns once the search and
    // its display have finished.
    void search(const QString &keyword);
    // Waits until the request the last action started has ended and its result is shown.
    void waitForRequests();

    // Lives for the whole run: the engine, the demo server and the services it holds outlive each
    // window, so init resets them rather than rebuilding them.
    TestSupport::ProgramFixture m_fixture;
    // Owns the running program; resetting it ends the program, and a restart within a test
    // replaces it.
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void MainWindowTest::initTestCase()
{
    // The fixture fails the run here if the demo server cannot start on a free port.
    m_fixture.initTestCase();
}

void MainWindowTest::init()
{
    m_fixture.init();
    // start returns nullptr when the window or its startup did not finish within the fixture's
    // timeouts.
    m_splash = m_fixture.start();
    // A failure here fails the test before its body runs.
    QVERIFY(m_splash);
    // The first start can record a message of its own; clearing after the start keeps the test's
    // message counts exact.
    m_fixture.messages.messages.clear();
    // The start itself asks the service for data, so the log is cleared to count only what the
    // test causes.
    m_fixture.server()->clearRequestLog();
}

void MainWindowTest::cleanup()
{
    // Either may be null when the start failed, so both are checked before closing.
    if (m_splash && main()) {
        main()->close();
    }
    // The window is closed first and the splash destroyed after, so nothing is left for the next
    // test.
    m_splash.reset();
}

QList<int> MainWindowTest::searchedPages() const
{
    // Reads the server's log through the fixture, keeping only item-search requests in the order
    // they came.
    QList<int> pages;
    for (const QUrlQuery &query : m_fixture.requests(u"IchibaItem/Search"_s)) {
        // The first page is asked for without a page number.
        pages.append(query.hasQueryItem(u"page"_s) ? query.queryItemValue(u"page"_s).toInt() : 1);
    }
    return pages;
}

void MainWindowTest::search(const QString &keyword)
{
    // The box belongs to the Ichiba panel, so this helper always runs an Ichiba item search.
    QLineEdit *box = main()->ichibaPanel()->keywordBox();
    box->setText(keyword);
    // Focus goes to the box first, so that Return reaches it as it would from the user's keyboard.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    waitForRequests();
}

void MainWindowTest::waitForRequests()
{
    // Polls for up to 20 seconds. It waits only for the engine's jobs; thumbnails are waited for
    // separately where a test needs them.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000);
}

void MainWindowTest::enterInKeywordSearchesAndFillsTheGrid()
{
    // A pasted line break does not stay in the keyword.
    main()->ichibaPanel()->keywordBox()->setText(u"任天堂\r\n3DS"_s);
    // The carriage return and line feed are removed from the middle, so the two parts are joined
    // with nothing between them.
    QCOMPARE(main()->ichibaPanel()->keywordBox()->text(), u"任天堂3DS"_s);

    search(u"ゲーム"_s);
    // After the wait the window no longer counts a request as running.
    QVERIFY(!main()->requestRunning());
    const QList<QUrlQuery> sent = m_fixture.requests(u"IchibaItem/Search"_s);
    // One search sends exactly one request when one page is fetched per search.
    QCOMPARE(sent.size(), 1);
    // FullyDecoded is needed because the Japanese keyword travels percent-encoded in the query.
    QCOMPARE(sent[0].queryItemValue(u"keyword"_s, QUrl::FullyDecoded), u"ゲーム"_s);
    // The first page is asked for without a page number.
    QVERIFY(!sent[0].hasQueryItem(u"page"_s));

    // One grid row per record, in store order, with the row texts and icons of the list rules.
    const QList<WebService::ItemRecord> &records = main()->searchResults();
    QVERIFY(!records.isEmpty());
    Ui::ResultGrid *grid = main()->resultGrid();
    // Grid row r + 1 holds record r, so row numbers start at 1 for the first record and the count
    // is one more than the records.
    QCOMPARE(grid->gridRowCount(), records.size() + 1);
    QVERIFY(grid->isVisible() && grid->isGridShown());
    // Checks every seventh record only: with 30 records these are 0, 7, 14, 21 and 28.
    for (int r = 0; r < records.size(); r += 7) {
        // The expected row is built with the current time, because the list rules take a date and
        // the grid was filled a moment ago.
        const Search::ListRow expected = Search::ichibaRow(records[r], r, QDateTime::currentDateTime());
        QCOMPARE(grid->positionOfRow(r + 1), r);
        QCOMPARE(grid->cellText(r + 1, 2), expected.texts.value(2));
        for (const Search::CellIcon &icon : expected.icons) {
            // Every icon the rules give the row must be the picture key shown in that column.
            QCOMPARE(grid->pictureKey(r + 1, icon.column), icon.key);
        }
    }
    // A filled list shows the paging button.
    QVERIFY(main()->mainArea()->nextButton()->isVisible());

    // Clicking a row shows its item in the information panel.
    main()->mainArea()->checkInfo()->click();
    QTableView *table = grid->table();
    // Table row 2 is grid row 3, which is why the panel is compared with positionOfRow(3) below.
    const QRect cell = table->visualRect(table->model()->index(2, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    Ui::InfoPanel *info = main()->infoPanel();
    QVERIFY(info->isVisible());
    // The panel's item is compared by record position, which is how the grid maps rows to records.
    QTRY_COMPARE_WITH_TIMEOUT(info->currentItemPosition(), grid->positionOfRow(3), 5000);
    QCOMPARE(info->shownFrame(), info->frame(Ui::InfoPanel::IchibaFrame));
    // The lamp is out once the list's thumbnails have all come (slower in a sanitizer build).
    QTRY_COMPARE_WITH_TIMEOUT(main()->statusBarPanels()->lampText(), u"消灯"_s, 30000);
    // A finished search leaves the status text empty.
    QVERIFY(main()->statusBarPanels()->statusText().isEmpty());
}

void MainWindowTest::pagingFetchesTheRightPages_data()
{
    // A window page is pagesPerSearch service pages: window page n asks for pages (n - 1) * k + 1
    // to n * k.
    QTest::addColumn<int>("pagesPerSearch");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("afterNext");
    QTest::addColumn<QList<int>>("afterBack");
    QTest::newRow("one page per search") << 1 << QList<int> { 1 } << QList<int> { 2 } << QList<int> { 1 };
    // With k = 2, page 2 of the window asks for service pages 3 and 4, and going back asks for 1
    // and 2 again.
    QTest::newRow("two pages per search") << 2 << QList<int> { 1, 2 } << QList<int> { 3, 4 } << QList<int> { 1, 2 };
}

void MainWindowTest::pagingFetchesTheRightPages()
{
    QFETCH(int, pagesPerSearch);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, afterNext);
    QFETCH(QList<int>, afterBack);
    // Set before the search, since it decides how many service pages the first search fetches.
    main()->setPagesPerSearch(pagesPerSearch);
    Ui::MainArea *area = main()->mainArea();

    search(u"セット"_s);
    QCOMPARE(searchedPages(), first);
    // The demo service gives 30 records per service page, so two pages per search give 60.
    QCOMPARE(main()->searchResults().size(), 30 * pagesPerSearch);
    QVERIFY(area->nextButton()->isEnabled());
    // Back is disabled on the first window page.
    QVERIFY(!area->backButton()->isEnabled());

    // Cleared so that the next comparison sees only the pages fetched by the Next click.
    m_fixture.server()->clearRequestLog();
    QTest::mouseClick(area->nextButton(), Qt::LeftButton);
    waitForRequests();
    // currentPage counts window pages, so it is 2 whatever the number of service pages per search.
    QCOMPARE(main()->currentPage(), 2);
    QCOMPARE(searchedPages(), afterNext);
    QVERIFY(area->backButton()->isEnabled());

    m_fixture.server()->clearRequestLog();
    QTest::mouseClick(area->backButton(), Qt::LeftButton);
    waitForRequests();
    // Going back re-fetches page 1 rather than reusing the first results, as the logged pages
    // show.
    QCOMPARE(main()->currentPage(), 1);
    QCOMPARE(searchedPages(), afterBack);
    QVERIFY(!area->backButton()->isEnabled());
}

void MainWindowTest::wholeMarketWithoutKeywordShowsM1()
{
    // Genre_0 is the Ichiba root, so an empty keyword means a search of the whole market.
    main()->genreTree()->selectKey(u"Genre_0"_s);
    search(QString());
    // Exactly one warning is recorded and the message is compared with the text the search code
    // defines.
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text, QString::fromUtf16(Search::MessageWholeMarketNeedsKeyword));
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Warning);
    // The refusal happens before anything is sent.
    QVERIFY(m_fixture.requests(u"IchibaItem/Search"_s).isEmpty());
}

void MainWindowTest::genreClickExpandsAndSearches()
{
    Ui::GenreTreeView *tree = main()->genreTree();
    // Takes the first child of the Ichiba root; value(0) gives an empty key when there are no
    // children, which the next check catches.
    const QString key = tree->keyedModel()->childKeys(u"Genre_0"_s).value(0);
    QVERIFY(!key.isEmpty());
    // The node key encodes an index into the genre table, which gives the genre id the search must
    // send.
    const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key);
    QVERIFY(node);
    const QString genreId = main()->genreTable()[node->index()].genreId;
    // Clicks the middle of the node's rectangle, as the user would.
    const QRect rect = tree->visualRect(tree->keyedModel()->indexOfKey(key));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    waitForRequests();

    // The children came, the node opened, and the genre was searched from the first page.
    QCOMPARE(m_fixture.requests(u"IchibaGenre"_s).size(), 1);
    QVERIFY(!tree->keyedModel()->childKeys(key).isEmpty());
    // The node is opened as well as filled.
    QVERIFY(tree->keyedModel()->node(key)->expanded);
    const QList<QUrlQuery> searches = m_fixture.requests(u"IchibaItem/Search"_s);
    QCOMPARE(searches.size(), 1);
    // The search is made for the clicked genre's id.
    QCOMPARE(searches[0].queryItemValue(u"genreId"_s), genreId);
    QCOMPARE(main()->visiblePanel(), Catalogue::Market::Ichiba);

    // A second click asks for no children again but searches again.
    m_fixture.server()->clearRequestLog();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    waitForRequests();
    // The children are already known, so the second click asks for none.
    QVERIFY(m_fixture.requests(u"IchibaGenre"_s).isEmpty());
    QCOMPARE(m_fixture.requests(u"IchibaItem/Search"_s).size(), 1);
}

void MainWindowTest::rankingFromThePopup_data()
{
    // Each row gives the captions of the sex and age submenus and the query values expected for
    // them; an empty expected value means the parameter must be absent.
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("sentSex");
    QTest::addColumn<QString>("sentAge");
    QTest::newRow("women of every age") << u"女性"_s << u"全年齢"_s << u"1"_s << QString();
    QTest::newRow("men in their 30s") << u"男性"_s << u"30代"_s << u"0"_s << u"30"_s;
    // The three rows expect sex 1 with no age, sex 0 with age 30, and no sex with age 50.
    QTest::newRow("everyone over 50") << u"総合"_s << u"50代以上"_s << QString() << u"50"_s;
}

void MainWindowTest::rankingFromThePopup()
{
    QFETCH(QString, sex);
    QFETCH(QString, age);
    QFETCH(QString, sentSex);
    QFETCH(QString, sentAge);
    // A search first, so that paging is on before the ranking.
    search(u"セット"_s);
    // Paging is on after the search, so the ranking's disabling of it below can be seen.
    QVERIFY(main()->mainArea()->nextButton()->isEnabled());
    m_fixture.server()->clearRequestLog();

    Ui::GenreTreeView *tree = main()->genreTree();
    const QRect rect = tree->visualRect(tree->keyedModel()->indexOfKey(u"Genre_0"_s));
    // A right click both selects the node and opens the genre popup.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, rect.center());
    QCOMPARE(tree->selectedKey(), u"Genre_0"_s);
    QMenu *popup = main()->genrePopup();
    QVERIFY(popup);
    // The popup for the Ichiba root is looked up by its object name and default entry.
    QCOMPARE(popup->objectName(), u"Menu_GenreIchibaAll"_s);
    QCOMPARE(popup->defaultAction()->text(), u"全体から検索"_s);
    QAction *ageEntry = nullptr;
    // Walks the popup, then the ranking submenu, then the submenu of the wanted sex, down to the
    // age entry.
    for (QAction *entry : popup->actions()) {
        if (entry->text() == u"ランキング" && entry->menu()) {
            for (QAction *sexEntry : entry->menu()->actions()) {
                if (sexEntry->text() == sex) {
                    for (QAction *each : sexEntry->menu()->actions()) {
                        // A non-matching entry keeps the earlier match, so the last entry with the
                        // age caption is the one kept.
                        ageEntry = each->text() == age ? each : ageEntry;
                    }
                }
            }
        }
    }
    // Fails when any level of the menu lacks the caption.
    QVERIFY(ageEntry);
    // The popup is closed and the entry triggered directly, as choosing it would.
    popup->close();
    ageEntry->trigger();
    waitForRequests();

    const QList<QUrlQuery> sent = m_fixture.requests(u"IchibaItem/Ranking"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].queryItemValue(u"sex"_s), sentSex);
    // queryItemValue gives an empty string both for a missing and for an empty parameter, so
    // presence is checked on its own.
    QCOMPARE(sent[0].hasQueryItem(u"sex"_s), !sentSex.isEmpty());
    QCOMPARE(sent[0].queryItemValue(u"age"_s), sentAge);
    QCOMPARE(sent[0].hasQueryItem(u"age"_s), !sentAge.isEmpty());
    QVERIFY(!main()->searchResults().isEmpty());
    // The ranking fills the grid the same way a search does: one row per record plus one.
    QCOMPARE(main()->resultGrid()->gridRowCount(), main()->searchResults().size() + 1);
    // A ranking has no pages, so both paging buttons are disabled.
    QVERIFY(!main()->mainArea()->nextButton()->isEnabled());
    QVERIFY(!main()->mainArea()->backButton()->isEnabled());
}

void MainWindowTest::selectionShowsItsMarketsPanel_data()
{
    // Each row names a tree root, the market it belongs to, the stacked page shown for it and the
    // logo's card key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<Catalogue::Market>("market");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("card");
    QTest::newRow("Ichiba root") << u"Genre_0"_s << Catalogue::Market::Ichiba << u"FrameSearch_0"_s
                                 << u"Card_RakutenIchiba"_s;
    QTest::newRow("Books root") << u"Books_1"_s << Catalogue::Market::Books << u"FrameSearch_1"_s
                                << u"Card_RakutenBooks"_s;
    QTest::newRow("Auction root") << u"Auction_0"_s << Catalogue::Market::Auction << u"FrameSearch_2"_s
                                  << u"Card_RakutenAuction"_s;
    QTest::newRow("Travel root") << u"Area_0"_s << Catalogue::Market::Travel << u"FrameSearch_3"_s
                                 << u"Card_RakutenTravel"_s;
}

void MainWindowTest::selectionShowsItsMarketsPanel()
{
    // A right click selects the node; the left pane shows that market's panel and card.
    QFETCH(QString, key);
    // QFETCH of Market relies on the metatype declared at the top of the file.
    QFETCH(Catalogue::Market, market);
    QFETCH(QString, panel);
    QFETCH(QString, card);
    Ui::GenreTreeView *tree = main()->genreTree();
    const QModelIndex index = tree->keyedModel()->indexOfKey(key);
    QVERIFY(index.isValid());
    // Scrolled into view first, so that the node's rectangle lies inside the viewport.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(index).center());
    // Some roots open a popup on a right click and some do not; any popup is closed so it does not
    // take the later input.
    if (main()->genrePopup()) {
        main()->genrePopup()->close();
    }
    QCOMPARE(tree->selectedKey(), key);
    QCOMPARE(main()->visiblePanel(), market);
    // The market panels are pages of one stacked widget found by its object name.
    auto *panels = main()->findChild<QStackedWidget *>(u"FrameSearch"_s);
    QVERIFY(panels);
    QVERIFY(!panels->isHidden());
    QCOMPARE(panels->currentWidget()->objectName(), panel);
    // The logo shows the card through the cardKey property set on the label.
    auto *logo = main()->findChild<QLabel *>(u"PictureLogo"_s);
    QVERIFY(logo);
    QCOMPARE(logo->property("cardKey").toString(), card);

    // The favorites tab without a saved search selected shows no panel at all.
    main()->tabs()->setCurrentIndex(1);
    QCOMPARE(main()->visiblePanel(), Catalogue::Market::NoPanel);
    QVERIFY(panels->isHidden());
    // With no panel the logo carries the empty card.
    QCOMPARE(logo->property("cardKey").toString(), u"Card_Null"_s);
}

void MainWindowTest::toolbarButtons()
{
    // Every button of the table in its order, separators included; unwired commands are disabled.
    Ui::MainToolBar *bar = main()->toolBar();
    QStringList keys;
    for (QAction *action : bar->actions()) {
        // Separators are recorded as "-", other actions by their object name.
        keys.append(action->isSeparator() ? u"-"_s : action->objectName());
    }
    // Only the search box's action has an empty name, so dropping empty names leaves buttons and
    // separators.
    keys.removeAll(QString()); // the search box
    // 24 entries, separators included, from the window shade button to the placeholder.
    QCOMPARE(keys.size(), 24);
    QCOMPARE(keys.first(), u"ウィンドウシェード"_s);
    QCOMPARE(keys.last(), u"PH"_s);
    QVERIFY(bar->button(ToolCommand::TwoPane)->isEnabled());
    QVERIFY(bar->button(ToolCommand::TaskTray)->isEnabled());
    QVERIFY(bar->button(ToolCommand::Options)->isEnabled());
    // The tooltip is checked on one button to show tooltips are set from the table.
    QCOMPARE(bar->button(ToolCommand::ItemImages)->toolTip(), u"商品画像の表示を切り替えます。"_s);

    // "ログ表示" shows the console below the window with the log's last characters.
    Shell::debugLog(u"コンソール行"_s);
    // The log command is a menu entry, not a button, hence menuEntry.
    bar->menuEntry(ToolCommand::ShowLog)->trigger();
    QVERIFY(main()->console()->isVisible());
    QVERIFY(main()->console()->text().endsWith(u"コンソール行"_s));
    QCOMPARE(main()->console()->windowTitle(), u"ログ"_s);

    // The window shade rolls the window up to its bars and back.
    main()->showNormal();
    const int height = main()->height();
    bar->button(ToolCommand::WindowShade)->trigger();
    // The roll-up is polled for up to 5 seconds, so that it may happen after the click.
    QTRY_VERIFY_WITH_TIMEOUT(main()->height() < height, 5000);
    bar->button(ToolCommand::WindowShade)->trigger();
    // A second trigger must give back exactly the height recorded before.
    QTRY_COMPARE_WITH_TIMEOUT(main()->height(), height, 5000);
}

void MainWindowTest::toolCommandsKeepTheirCaptions_data()
{
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<QString>("caption");
    // The filter rows use -1, so their enabled state is left unchecked.
    QTest::addColumn<int>("enabled"); // 1 wired, 0 not wired yet, -1 following the list shown
    QTest::addColumn<bool>("inMenu");
    // The two helpers differ only in the last column: false for a toolbar button, true for a menu
    // entry.
    const auto button = [](const char *name, ToolCommand command, const QString &caption, int enabled) {
        QTest::newRow(name) << command << caption << enabled << false;
    };
    const auto entry = [](const char *name, ToolCommand command, const QString &caption, int enabled) {
        QTest::newRow(name) << command << caption << enabled << true;
    };
    button("window shade", ToolCommand::WindowShade, u"ウィンドウシェード"_s, 1);
    button("task tray", ToolCommand::TaskTray, u"タスクトレイ"_s, 1);
    button("two panes", ToolCommand::TwoPane, u"２ペイン"_s, 1);
    button("three panes", ToolCommand::ThreePane, u"３ペイン"_s, 1);
    button("tax filter", ToolCommand::FilterTax, u"絞込：税込"_s, -1);
    button("postage filter", ToolCommand::FilterPostage, u"絞込：送料込"_s, -1);
    button("card filter", ToolCommand::FilterCard, u"絞込：カード"_s, -1);
    button("item images", ToolCommand::ItemImages, u"商品画像表示"_s, 1);
    // Rows with 0 expect the action to be disabled at start.
    button("web back", ToolCommand::WebBack, u"ＷＥＢ：戻る"_s, 0); // nothing to go back to yet
    button("web forward", ToolCommand::WebForward, u"ＷＥＢ：進む"_s, 0); // nor forward
    button("web refresh", ToolCommand::WebRefresh, u"ＷＥＢ：更新"_s, 1);
    button("web stop", ToolCommand::WebStop, u"ＷＥＢ：中止"_s, 1);
    button("web home", ToolCommand::WebHome, u"ＷＥＢ：ホーム"_s, 1);
    button("rakuten top", ToolCommand::RakutenTop, u"楽天トップ"_s, 1);
    button("help", ToolCommand::Help, u"ヘルプ"_s, 1);
    button("options", ToolCommand::Options, u"環境設定"_s, 1);
    // The placeholder caption matches the last toolbar name checked in toolbarButtons.
    button("placeholder", ToolCommand::SearchBoxPlaceholder, u"PH"_s, 0);
    entry("purchase history", ToolCommand::PurchaseHistory, u"購入履歴"_s, 1);
    entry("point club", ToolCommand::PointClub, u"楽天ポイントクラブ"_s, 1);
    entry("my auction", ToolCommand::MyAuction, u"マイオークション"_s, 1);
    entry("travel page", ToolCommand::TravelMyPage, u"楽天トラベル個人ページ(予約の確認・変更・取消)"_s, 1);
    entry("bookmarks", ToolCommand::FavoriteBookmarks, u"お気に入りブックマーク"_s, 1);
    entry("information desk", ToolCommand::InformationDesk, u"総合案内所"_s, 1);
    entry("ichiba top", ToolCommand::IchibaTopJapanese, u"楽天市場トップ：日本語版"_s, 1);
    entry("ichiba top english", ToolCommand::IchibaTopEnglish, u"楽天市場トップ：英語版"_s, 1);
    entry("travel top", ToolCommand::TravelTop, u"楽天トラベルトップ"_s, 1);
    entry("auction top", ToolCommand::AuctionTop, u"楽天オークショントップ"_s, 1);
    entry("support site", ToolCommand::HelpSupportSite, u"Tomobrowse サポートサイト"_s, 1);
    entry("support board", ToolCommand::HelpSupportBoard, u"Tomobrowse サポート掲示板"_s, 1);
    entry("log", ToolCommand::ShowLog, u"ログ表示"_s, 1);
}

void MainWindowTest::toolCommandsKeepTheirCaptions()
{
    // Each command reaches the action people see under its caption; the buttons are also named by it.
    QFETCH(ToolCommand, command);
    QFETCH(QString, caption);
    QFETCH(int, enabled);
    QFETCH(bool, inMenu);
    Ui::MainToolBar *bar = main()->toolBar();
    // Menu entries and toolbar buttons are looked up separately, since a command may be one or the
    // other.
    QAction *action = inMenu ? bar->menuEntry(command) : bar->button(command);
    QVERIFY(action);
    // An action with no text is compared by its object name instead, so the caption may live in
    // either.
    QCOMPARE(action->text().isEmpty() ? action->objectName() : action->text(), caption);
    if (!inMenu) {
        // Toolbar buttons must carry the caption as their object name too, which toolbarButtons
        // relies on when listing them.
        QCOMPARE(action->objectName(), caption);
    }
    // Rows with -1 skip the check; 1 expects enabled and 0 disabled.
    if (enabled >= 0) {
        QCOMPARE(action->isEnabled(), enabled == 1);
    }
}

void MainWindowTest::layoutAndSettingsSurviveARestart()
{
    Ui::MainToolBar *bar = main()->toolBar();
    Ui::MainArea *area = main()->mainArea();
    // Two-pane mode is set through the button, as the user would.
    bar->button(ToolCommand::TwoPane)->trigger();
    QCOMPARE(area->paneMode(), Ui::PaneMode::TwoPane);
    // The right-pane switch is enabled in two-pane mode.
    QVERIFY(bar->button(ToolCommand::SwitchRightPane)->isEnabled());
    area->checkInfo()->click();
    QVERIFY(area->infoPanel()->isVisible());
    // 222 is an arbitrary split position that must come back after the restart.
    area->setSplitY(222);
    bar->button(ToolCommand::ItemImages)->trigger();
    // The state after the toggle is recorded rather than assumed, so the test does not depend on
    // the default.
    const bool thumbnails = bar->isPressed(ToolCommand::ItemImages);
    main()->toolBar()->comboSearch()->setEditText(u"探す言葉"_s);
    // The window is closed before the second start; everything compared after the restart must
    // come back from this session.
    main()->close();

    // init is not run again, so the new start reads the same data folder and registry file.
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    bar = main()->toolBar();
    area = main()->mainArea();
    // The stored number for two panes is 2, as the pane mode tests below also show.
    QCOMPARE(main()->settings().pane, 2);
    QCOMPARE(area->paneMode(), Ui::PaneMode::TwoPane);
    QVERIFY(bar->isPressed(ToolCommand::TwoPane));
    QVERIFY(!bar->isPressed(ToolCommand::ThreePane));
    QVERIFY(area->checkInfo()->isChecked());
    QCOMPARE(area->splitY(), 222);
    QCOMPARE(bar->isPressed(ToolCommand::ItemImages), thumbnails);
    QCOMPARE(bar->comboSearch()->currentText(), u"探す言葉"_s);
    // The filters are off at every start.
    QVERIFY(!bar->isPressed(ToolCommand::FilterTax));
}

void MainWindowTest::paneModeInTheSettingsFile_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<Ui::PaneMode>("mode");
    QTest::addColumn<int>("written");
    // Each row gives a stored number, the mode read from it and the number written back for that
    // mode.
    QTest::newRow("two panes") << 2 << Ui::PaneMode::TwoPane << 2;
    QTest::newRow("three panes") << 3 << Ui::PaneMode::ThreePane << 3;
    // An unknown number such as 5, or 0, reads as three panes and is written back as 3.
    QTest::newRow("unknown number") << 5 << Ui::PaneMode::ThreePane << 3;
    QTest::newRow("zero") << 0 << Ui::PaneMode::ThreePane << 3;
}

void MainWindowTest::paneModeInTheSettingsFile()
{
    QFETCH(int, stored);
    QFETCH(Ui::PaneMode, mode);
    QFETCH(int, written);
    // Checks the read and the write separately, so that a stored 5 becomes 3 after one round trip.
    QCOMPARE(Ui::paneModeFromSetting(stored), mode);
    QCOMPARE(Ui::paneSetting(mode), written);
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot, each
// between init and cleanup.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
