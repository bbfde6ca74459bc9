// Pages from the window: what the result list's double click and row menu do, what the web toolbar and
// the marketplace menu open, which addresses are refused, and addresses handed over by other programs.
// The window has the blank page view here (it records what it was asked to show); the page view on the
// browser engine has tests of its own.

#include "catalogue/nodekey.h"
#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "search/resultlist.h"
#include "shell/logging.h"
#include "ui/auctionpanel.h"
#include "ui/bookspanel.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/infopanel.h"
#include "ui/mainarea.h"
#include "ui/maintoolbar.h"
#include "ui/pageview.h"
#include "ui/resultgrid.h"
#include "ui/thumbnailloader.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;
using Catalogue::Market;
using Search::ResultType;

namespace {

// A page view that loads at once and counts how often its body was given the focus.
class CountingPageView final : public Ui::PageView
{
public:
    using Ui::PageView::PageView;
    // Records the address and emits loadStarted and loadFinished(true) before returning, so
    // whatever the window does on a finished load has run when navigate returns.
    void navigate(const QUrl &address) override
    {
        m_url = address;
        Q_EMIT loadStarted();
        Q_EMIT loadFinished(true);
    }
    // History moves do nothing and both canGo queries answer false, so this view never has
    // anything to go back or forward to.
    void goBack() override { }
    void goForward() override { }
    void stop() override { }
    void refresh() override { }
    QUrl currentUrl() const override { return m_url; }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    // Counts each call; bodyTakesTheFocusOnceAfterLoading reads the count.
    void focusBody() override { ++focused; }

    int focused = 0;

private:
    QUrl m_url;
};

} // namespace

// Each test starts a new window against the fixture's demo simulator. The fixture records
// addresses handed to the desktop opener in opened and program starts in started, so a test can
// see where a page went.
class PagesTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickOpensTheRowPage();
    void rebuildingTheListBringsItForward_data();
    void rebuildingTheListBringsItForward();
    void rowMenuEntriesByColumn_data();
    void rowMenuEntriesByColumn();
    void noRowMenuOverHeadingOrNumbers();
    void rowMenuTakesValuesIntoTheSearch_data();
    void rowMenuTakesValuesIntoTheSearch();
    void auctionPriceFromTheRowMenu();
    void shiftClickOnThePictureUsesTheExternalBrowser();
    void onlyWebAddressesOpen_data();
    void onlyWebAddressesOpen();
    void webToolbar();
    void marketplaceMenu_data();
    void marketplaceMenu();
    void configuredBrowserGetsTheAddressAsOneArgument();
    void helpMenu();
    void siblingProgram_data();
    void siblingProgram();
    void handedOverAddresses_data();
    void handedOverAddresses();
    void amazonSearch_data();
    void amazonSearch();
    void bodyTakesTheFocusOnceAfterLoading();
    void pageStatusTextOnlyInPremium();
    void downloadsAreTold_data();
    void downloadsAreTold();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    QTableView *table() const { return main()->resultGrid()->table(); }
    // Polls the fixture's engine for up to twenty seconds. As a QTRY macro inside a helper, a
    // timeout records the failure and returns from this helper only.
    void waitForRequests() { QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000); }
    void searchIchiba(const QString &keyword);
    void searchAuction(const QString &keyword);
    // The centre of the cell of table row `row` (0 for the first data row) and column.
    QPoint cellCentre(int row, int column) const;
    // Press and release happen at the same cell centre; cellCentre scrolls the cell into view
    // first.
    void rightClick(int row, int column);
    QStringList rowMenuCaptions() const;
    QAction *rowMenuAction(const QString &caption) const;
    // Joins the simulator's base address and a path that begins with '/'.
    QString demoAddress(const QString &path) const { return m_fixture.server()->baseUrl() + path; }

    TestSupport::ProgramFixture m_fixture;
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void PagesTest::initTestCase()
{
    m_fixture.initTestCase();
}

void PagesTest::init()
{
    m_fixture.init();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    // Sized so the table has room for its cells. The request log and messages are cleared after
    // the start, so only what a test itself causes is checked.
    main()->resize(1280, 800);
    m_fixture.server()->clearRequestLog();
    m_fixture.messages.messages.clear();
}

void PagesTest::cleanup()
{
    if (m_splash && main()) {
        // An open row menu is closed before the window.
        if (QMenu *menu = main()->rowMenu()) {
            menu->close();
        }
        main()->close();
    }
    m_splash.reset();
}

void PagesTest::searchIchiba(const QString &keyword)
{
    main()->ichibaPanel()->keywordBox()->setText(keyword);
    main()->ichibaPanel()->searchButton()->click();
    waitForRequests();
    // Fails unless more than three rows came back.
    QVERIFY(table()->model()->rowCount() > 3);
}

void PagesTest::searchAuction(const QString &keyword)
{
    main()->auctionPanel()->keywordBox()->setText(keyword);
    main()->auctionPanel()->searchButton()->click();
    waitForRequests();
    QVERIFY(table()->model()->rowCount() > 3);
}

QPoint PagesTest::cellCentre(int row, int column) const
{
    // Scrolled into view first, so the rectangle lies inside the viewport where the mouse events
    // go.
    table()->scrollTo(table()->model()->index(row, column));
    return table()->visualRect(table()->model()->index(row, column)).center();
}

void PagesTest::rightClick(int row, int column)
{
    QTest::mousePress(table()->viewport(), Qt::RightButton, {}, cellCentre(row, column));
    QTest::mouseRelease(table()->viewport(), Qt::RightButton, {}, cellCentre(row, column));
}

QStringList PagesTest::rowMenuCaptions() const
{
    QStringList captions;
    if (!main()->rowMenu()) {
        return captions;
    }
    for (const QAction *action : main()->rowMenu()->actions()) {
        // Separators are listed as "-", so a caption list can be compared whole; with no menu
        // built yet, the list is empty.
        captions.append(action->isSeparator() ? u"-"_s : action->text());
    }
    return captions;
}

QAction *PagesTest::rowMenuAction(const QString &caption) const
{
    // Returns the first action whose caption matches exactly, or null.
    for (QAction *action : main()->rowMenu()->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

void PagesTest::doubleClickOpensTheRowPage()
{
    // Two panes, the list shown: the page takes the list's place.
    main()->runToolCommand(Ui::ToolCommand::TwoPane);
    // Two panes, with the list in front before the double click.
    searchIchiba(u"セット"_s);
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::List);
    // positionOfRow takes the table row plus one. Table row 2, clicked below, is positionOfRow(3),
    // and that record's affiliate address is what must open.
    const int position = main()->resultGrid()->positionOfRow(3);
    const QString address = main()->searchResults().at(position).affiliateUrl.toString();
    QVERIFY(address.startsWith(demoAddress(u"/hb/"_s)));

    QSignalSpy opened(main(), &Ui::FormMain::urlOpened);
    // A single click comes before the double click. urlOpened fires once, with the address and
    // false; the page takes the list's place, and nothing goes to the desktop opener or a program.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), address);
    QCOMPARE(opened.at(0).at(1).toBool(), false);
    QCOMPARE(main()->pageView()->currentUrl().toString(), address);
    QCOMPARE(main()->mainArea()->labelUrl()->text(), address);
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::Page);
    QVERIFY(m_fixture.started.isEmpty());
    QVERIFY(m_fixture.opened.isEmpty());
}

void PagesTest::rebuildingTheListBringsItForward_data()
{
    QTest::addColumn<int>("command");
    // Each row's command is stored as an int and cast back to a ToolCommand in the test.
    QTest::newRow("絞込：税込") << int(Ui::ToolCommand::FilterTax);
    QTest::newRow("絞込：送料込") << int(Ui::ToolCommand::FilterPostage);
    QTest::newRow("絞込：カード") << int(Ui::ToolCommand::FilterCard);
    QTest::newRow("商品画像表示") << int(Ui::ToolCommand::ItemImages);
}

// Two panes with a page in front of the list: no thumbnail is fetched for the hidden list, and a filter
// or the thumbnail switch lists the store again with the list in front, where the pictures go on.
void PagesTest::rebuildingTheListBringsItForward()
{
    QFETCH(int, command);
    // The list's thumbnails are the small pictures (the information panel asks for a larger one).
    const auto pictureRequests
        = [this] { return m_fixture.server()->requestLog().filter(u"/img/"_s).filter(u"_ex=64x64"_s).size(); };
    main()->runToolCommand(Ui::ToolCommand::TwoPane);
    Ui::MainToolBar *bar = main()->toolBar();
    // Thumbnails are switched on if they were off, so the list asks for pictures.
    if (!bar->isPressed(Ui::ToolCommand::ItemImages)) {
        bar->button(Ui::ToolCommand::ItemImages)->trigger();
    }
    // The first pictures are held on their way until the page is in front.
    m_fixture.server()->setPictureDelay(600000);
    searchIchiba(u"セット"_s);
    Ui::ThumbnailLoader *loader = main()->thumbnailLoader();
    // The pictures are on their way: downloads are running, and the simulator has logged as many
    // picture requests as there are downloads.
    QTRY_VERIFY_WITH_TIMEOUT(loader->runningDownloads() > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pictureRequests(), loader->runningDownloads(), 10000);
    // The row's page goes in front of the list and hides it.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::Page);
    QVERIFY(!main()->resultGrid()->isListVisible());

    // The log is cleared and the delay lifted. Once the held downloads finish, a tick of the
    // loader starts none for the hidden list.
    m_fixture.server()->clearRequestLog();
    m_fixture.server()->setPictureDelay(0);
    QTRY_COMPARE_WITH_TIMEOUT(loader->runningDownloads(), 0, 20000);
    loader->tick();
    QCOMPARE(loader->runningDownloads(), 0);
    QCOMPARE(pictureRequests(), 0);

    const QSignalSpy shown(main()->resultGrid(), &Ui::ResultGrid::listShown);
    // The filter or switch lists the store again, emitting listShown once and putting the list in
    // front.
    bar->button(Ui::ToolCommand(command))->trigger();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::List);
    QVERIFY(main()->mainArea()->grid()->isVisible());
    // ItemImages was pressed at the start of the test, so that row toggles thumbnails off; they
    // are switched on again before the test waits for pictures.
    if (!main()->resultGrid()->thumbnails()) {
        bar->button(Ui::ToolCommand::ItemImages)->trigger();
    }
    QVERIFY(main()->resultGrid()->isListVisible());
    QTRY_VERIFY_WITH_TIMEOUT(pictureRequests() > 0, 10000);
}

void PagesTest::rowMenuEntriesByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("entries");
    // Column 3 is the price, 5 the shop and 2 the name. Every menu ends with a separator and the
    // item page entry.
    QTest::newRow("price") << 3
                           << QStringList { u"検索条件の最低価格に設定"_s, u"検索条件の最高価格に設定"_s, u"-"_s,
                                  u"商品情報ページを開く"_s };
    QTest::newRow("shop") << 5 << QStringList { u"店舗を検索条件に設定"_s, u"-"_s, u"商品情報ページを開く"_s };
    QTest::newRow("name") << 2 << QStringList { u"Belltrailで開く"_s, u"-"_s, u"商品情報ページを開く"_s };
}

void PagesTest::rowMenuEntriesByColumn()
{
    QFETCH(int, column);
    QFETCH(QStringList, entries);
    searchIchiba(u"セット"_s);
    // The spy counts layoutRequested of the information panel and must stay at zero: a right click
    // makes the row current without laying the panel out.
    QSignalSpy shown(main()->infoPanel(), &Ui::InfoPanel::layoutRequested);
    rightClick(4, column);
    QCOMPARE(rowMenuCaptions(), entries);
    // The clicked row is the current one; the information panel was left as it was.
    QCOMPARE(table()->currentIndex().row(), 4);
    QCOMPARE(shown.count(), 0);
}

void PagesTest::noRowMenuOverHeadingOrNumbers()
{
    searchIchiba(u"セット"_s);
    // Column 0 holds the row numbers. The current row is set to 1 beforehand so the test can see
    // it does not move.
    table()->setCurrentIndex(table()->model()->index(1, 1));
    rightClick(5, 0);
    QVERIFY(!main()->rowMenu() || !main()->rowMenu()->isVisible());
    QCOMPARE(table()->currentIndex().row(), 1);
    // Below the last row.
    QTest::mousePress(table()->viewport(), Qt::RightButton, {}, QPoint(10, table()->viewport()->height() + 50));
    QVERIFY(!main()->rowMenu() || !main()->rowMenu()->isVisible());
    QCOMPARE(table()->currentIndex().row(), 1);
}

void PagesTest::rowMenuTakesValuesIntoTheSearch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<bool>("favoritesTab");
    QTest::newRow("minimum price") << 3 << u"検索条件の最低価格に設定"_s << u"minPrice"_s << false;
    QTest::newRow("maximum price") << 3 << u"検索条件の最高価格に設定"_s << u"maxPrice"_s << false;
    QTest::newRow("minimum price, favorites tab") << 3 << u"検索条件の最低価格に設定"_s << u"minPrice"_s << true;
    QTest::newRow("shop") << 5 << u"店舗を検索条件に設定"_s << u"shopCode"_s << false;
}

void PagesTest::rowMenuTakesValuesIntoTheSearch()
{
    QFETCH(int, column);
    QFETCH(QString, entry);
    QFETCH(QString, parameter);
    QFETCH(bool, favoritesTab);
    // Page 2 comes first, so the return to page 1 after a menu entry can be seen.
    searchIchiba(u"セット"_s);
    main()->clickSearchNext();
    waitForRequests();
    QCOMPARE(main()->currentPage(), 2);
    if (favoritesTab) {
        // On the favorites tab (index 1) the entry still reaches the search.
        main()->tabs()->setCurrentIndex(1);
    }
    // Table row 2 is positionOfRow(3), as in doubleClickOpensTheRowPage.
    const int position = main()->resultGrid()->positionOfRow(3);
    const WebService::ItemRecord record = main()->searchResults().at(position);
    rightClick(2, column);
    QAction *action = rowMenuAction(entry);
    QVERIFY(action);
    m_fixture.server()->clearRequestLog();
    action->trigger();
    waitForRequests();

    const QList<QUrlQuery> searches = m_fixture.requests(u"IchibaItem"_s);
    QVERIFY(!searches.isEmpty());
    // The shop code is compared trimmed, and a price as the plain number of yen: a price of 1980
    // yen is expected as "1980".
    const QString expected
        = parameter == u"shopCode" ? record.shopCode.toString().trimmed() : QString::number(record.price.yen());
    QCOMPARE(searches.first().queryItemValue(parameter), expected);
    // The first page is asked for without a page number.
    QCOMPARE(searches.first().queryItemValue(u"page"_s), QString());
    // After the entry the window is on page 1 again.
    QCOMPARE(main()->currentPage(), 1);
    if (parameter == u"minPrice") {
        // The panel's minimum price box holds a backslash before the number, with grouping commas
        // removed for the comparison: "\1,980" is compared as "\1980".
        QCOMPARE(main()->ichibaPanel()->values().minPriceText.remove(u','), u"\\"_s + expected);
    }
}

void PagesTest::auctionPriceFromTheRowMenu()
{
    searchAuction(u"セット"_s);
    // Table row 1 is positionOfRow(2). Over the price column the auction menu holds both price
    // entries, the sibling program entry and the auction page entry, with separators between them.
    const int position = main()->resultGrid()->positionOfRow(2);
    const WebService::AuctionItem item = main()->auctionResults().at(position);
    rightClick(1, 3);
    QCOMPARE(rowMenuCaptions(),
        (QStringList { u"オークション検索条件の最低価格に設定"_s, u"オークション検索条件の最高価格に設定"_s, u"-"_s,
            u"Hammerlookで開く"_s, u"-"_s, u"オークションページを開く"_s }));
    m_fixture.server()->clearRequestLog();
    rowMenuAction(u"オークション検索条件の最高価格に設定"_s)->trigger();
    waitForRequests();
    const QList<QUrlQuery> searches = m_fixture.requests(u"AuctionItem"_s);
    QVERIFY(!searches.isEmpty());
    // The maximum is the item's current price in yen, and the first page is requested without a
    // page number.
    QCOMPARE(searches.first().queryItemValue(u"maxItemPrice"_s), QString::number(item.currentPrice.yen()));
    QCOMPARE(searches.first().queryItemValue(u"page"_s), QString());
}

void PagesTest::shiftClickOnThePictureUsesTheExternalBrowser()
{
    searchIchiba(u"セット"_s);
    // Clicking the first row's name makes it the information panel's item, and the test waits for
    // the panel to take it.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
    QTRY_VERIFY(main()->infoPanel()->currentItemPosition() >= 0);
    const QString address
        = main()->searchResults().at(main()->infoPanel()->currentItemPosition()).affiliateUrl.toString();
    // The panel's first picture button.
    auto *image = main()->infoPanel()->findChild<QToolButton *>(u"CommandImage0"_s);
    QVERIFY(image);
    const QUrl before = main()->pageView()->currentUrl();

    // No browser is configured: the desktop's browser opens it, and the page view stays where it was.
    QTest::mouseClick(image, Qt::LeftButton, Qt::ShiftModifier);
    // A shift-click with no browser configured hands the affiliate address to the desktop opener,
    // and the page view keeps its address.
    QCOMPARE(m_fixture.opened, QList<QUrl> { QUrl(address) });
    QCOMPARE(main()->pageView()->currentUrl(), before);

    // Without Shift the page view opens it.
    QTest::mouseClick(image, Qt::LeftButton);
    // A plain click opens the address in the page view and adds nothing to opened.
    QCOMPARE(main()->pageView()->currentUrl().toString(), address);
    QCOMPARE(m_fixture.opened.size(), 1);
}

void PagesTest::onlyWebAddressesOpen_data()
{
    QTest::addColumn<QString>("address");
    // Every row is refused: other schemes, an http address without a host, and text that begins
    // like a command-line option.
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s;
    QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/item"_s;
    QTest::newRow("no host") << u"http:///item"_s;
    QTest::newRow("option-like") << u"--incognito"_s;
}

void PagesTest::onlyWebAddressesOpen()
{
    QFETCH(QString, address);
    const QUrl before = main()->pageView()->currentUrl();
    // Each address is tried for the page view and for the external browser. Both ways, the page
    // view keeps its address and exactly one not-a-web-address message is shown, and nothing
    // reaches the desktop opener or a program.
    for (const bool external : { false, true }) {
        m_fixture.messages.messages.clear();
        main()->openUrl(address, external);
        QCOMPARE(main()->pageView()->currentUrl(), before);
        QCOMPARE(m_fixture.messages.messages.size(), 1);
        QCOMPARE(m_fixture.messages.messages.first().text, QString::fromUtf16(Ui::MessageNotWebAddress));
    }
    QVERIFY(m_fixture.opened.isEmpty());
    QVERIFY(m_fixture.started.isEmpty());
}

void PagesTest::webToolbar()
{
    Ui::MainToolBar *bar = main()->toolBar();
    using C = Ui::ToolCommand;
    // The start page is the version page; nothing to go back to yet.
    const QString home = main()->versionPageAddress();
    // The home is the version page on the demo server. Refresh and stop are enabled from the
    // start; back and forward are not.
    QCOMPARE(home, demoAddress(u"/Version/TopPage_0220.htm"_s));
    QCOMPARE(main()->pageView()->currentUrl().toString(), home);
    QVERIFY(bar->button(C::WebRefresh)->isEnabled());
    QVERIFY(bar->button(C::WebStop)->isEnabled());
    QVERIFY(!bar->button(C::WebBack)->isEnabled());
    QVERIFY(!bar->button(C::WebForward)->isEnabled());

    const QString item = demoAddress(u"/item/a/1/"_s);
    // Opening a page enables back. Going back disables back and enables forward, and forward
    // returns to the item with its address in the label.
    main()->openUrl(item, false);
    QVERIFY(bar->button(C::WebBack)->isEnabled());
    bar->button(C::WebBack)->trigger();
    QCOMPARE(main()->pageView()->currentUrl().toString(), home);
    QVERIFY(bar->button(C::WebForward)->isEnabled());
    QVERIFY(!bar->button(C::WebBack)->isEnabled());
    bar->button(C::WebForward)->trigger();
    QCOMPARE(main()->pageView()->currentUrl().toString(), item);
    QCOMPARE(main()->mainArea()->labelUrl()->text(), item);

    // Refresh and stop bring the page view back in two panes.
    main()->runToolCommand(C::TwoPane);
    // With the list set in front, each of refresh and stop brings the page view back in front at
    // the current address.
    for (const C command : { C::WebRefresh, C::WebStop }) {
        main()->mainArea()->setViewMode(Ui::RightPaneView::List);
        bar->button(command)->trigger();
        QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::Page);
        QCOMPARE(main()->pageView()->currentUrl().toString(), item);
    }
    // Home returns to the version page, and nothing is given to the desktop opener along the way.
    bar->button(C::WebHome)->trigger();
    QCOMPARE(main()->pageView()->currentUrl().toString(), home);
    QVERIFY(m_fixture.opened.isEmpty());

    // While refresh is disabled, back and forward are left as they are.
    bar->button(C::WebRefresh)->setEnabled(false);
    bar->button(C::WebBack)->setEnabled(false);
    // With refresh and back disabled by hand, opening a page that has history leaves back
    // disabled.
    main()->openUrl(item, false);
    QVERIFY(main()->pageView()->canGoBack());
    QVERIFY(!bar->button(C::WebBack)->isEnabled());
}

void PagesTest::marketplaceMenu_data()
{
    QTest::addColumn<Ui::ToolCommand>("command");
    QTest::addColumn<QString>("address");
    // Redirected entries carry the target percent-encoded after url=; the others open their
    // address directly.
    const QString redirect = u"https://hb.afl.rakuten.co.jp/hgc/0f3a6c21.7b9d14e8/?url="_s;
    QTest::newRow("button: my page") << Ui::ToolCommand::RakutenTop
                                     << redirect + u"https%3A%2F%2Fmy.rakuten.co.jp%2F"_s;
    QTest::newRow("point club, direct") << Ui::ToolCommand::PointClub
                                        << u"https://point.rakuten.co.jp/Top/TopDisplay/"_s;
    QTest::newRow("English top") << Ui::ToolCommand::IchibaTopEnglish
                                 << redirect + u"https%3A%2F%2Fwww.rakuten.co.jp%2Fen%2F"_s;
    QTest::newRow("travel page, direct") << Ui::ToolCommand::TravelMyPage
                                         << u"https://travel.rakuten.co.jp/portal/my/prv_page.first"_s;
}

void PagesTest::marketplaceMenu()
{
    QFETCH(Ui::ToolCommand, command);
    QFETCH(QString, address);
    // The command must be on the toolbar and enabled.
    QAction *action = main()->toolBar()->button(command);
    QVERIFY(action && action->isEnabled());
    const QUrl before = main()->pageView()->currentUrl();
    action->trigger();
    // No browser configured: the desktop's browser opens it; the page view stays.
    QCOMPARE(m_fixture.opened, QList<QUrl> { QUrl(address) });
    QCOMPARE(main()->pageView()->currentUrl(), before);
}

void PagesTest::configuredBrowserGetsTheAddressAsOneArgument()
{
    // An address with characters a command line would act on reaches the browser as one argument.
    QTemporaryDir folder;
    // An empty file with owner execute permission, at a path that holds a space, is set as the
    // browser.
    const QString browser = folder.filePath(u"my browser"_s);
    Shell::Settings settings = main()->settings();
    QFile file(browser);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The window is closed before the settings are saved, and a new start reads them.
    main()->close();
    m_splash.reset();

    settings.browser = browser;
    QVERIFY(Shell::saveSettings(Shell::settingsFilePath(), settings));
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    m_fixture.messages.messages.clear(); // the Premium build greets a start without SYSTEM.INI
    QCOMPARE(main()->settings().browser, browser);
    main()->toolBar()->button(Ui::ToolCommand::PointClub)->trigger();
    // The program gets the address as a single argument of its own, after its path, and the
    // desktop opener gets nothing.
    QCOMPARE(m_fixture.started,
        QList<QStringList> { (QStringList { browser, u"https://point.rakuten.co.jp/Top/TopDisplay/"_s }) });
    QVERIFY(m_fixture.opened.isEmpty());

    // A browser that does not start is reported.
    m_fixture.programsStart = false;
    // With program starts failing, the same entry shows one message that begins with the
    // could-not-start text.
    main()->toolBar()->button(Ui::ToolCommand::PointClub)->trigger();
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QVERIFY(m_fixture.messages.messages.first().text.startsWith(u"外部ブラウザを起動できませんでした。"_s));
}

void PagesTest::helpMenu()
{
    using C = Ui::ToolCommand;
    // The two support entries open their demo addresses in the desktop opener, in this order.
    main()->toolBar()->menuEntry(C::HelpSupportBoard)->trigger();
    main()->toolBar()->menuEntry(C::HelpSupportSite)->trigger();
    QCOMPARE(m_fixture.opened, (QList<QUrl> { QUrl(demoAddress(u"/bbs/patio.cgi"_s)), QUrl(demoAddress(u"/"_s)) }));
    m_fixture.opened.clear();
    main()->toolBar()->button(C::Help)->trigger();
    // Which help the button opens depends on the build.
    if (Shell::isPremium()) {
        // The program's history of changes in the data folder, with the desktop's text handler; a missing one
        // is reported.
        QVERIFY(m_fixture.opened.isEmpty());
        QCOMPARE(m_fixture.messages.messages.size(), 1);
        QCOMPARE(m_fixture.messages.messages.first().text, u"ファイルが見つかりません。"_s);
        // An empty history file is enough for the button to hand its local address to the desktop
        // opener.
        QFile history(Shell::dataFilePath(u"履歴.txt"_s));
        QVERIFY(history.open(QIODevice::WriteOnly));
        history.close();
        main()->toolBar()->button(C::Help)->trigger();
        QCOMPARE(m_fixture.opened, QList<QUrl> { QUrl::fromLocalFile(Shell::dataFilePath(u"履歴.txt"_s)) });
    } else {
        // In other builds it opens the reference page on the demo server.
        QCOMPARE(m_fixture.opened, QList<QUrl> { QUrl(demoAddress(u"/page04_Reference.htm"_s)) });
    }
}

void PagesTest::siblingProgram_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<Util::MessageAnswer>("answer");
    QTest::newRow("installed") << true << Util::MessageAnswer::Yes;
    QTest::newRow("not installed, information wanted") << false << Util::MessageAnswer::Yes;
    QTest::newRow("not installed, declined") << false << Util::MessageAnswer::No;
}

void PagesTest::siblingProgram()
{
    QFETCH(bool, installed);
    QFETCH(Util::MessageAnswer, answer);
    QTemporaryDir bin;
    const QString program = bin.filePath(u"belltrail"_s);
    // An empty executable in a temporary folder is given as the only folder to look for programs
    // in. The window is started again so it looks there, and the folders are reset so later starts
    // do not.
    if (installed) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_fixture.services.appPlaces.pathFolders = { bin.path() };
        main()->close();
        // The assignment destroys the old splash, whose window was closed just before.
        m_splash = m_fixture.start();
        QVERIFY(m_splash);
        m_fixture.services.appPlaces = {};
        m_fixture.messages.messages.clear(); // the Premium build greets a start without SYSTEM.INI
    }
    searchIchiba(u"セット"_s);
    // Table row 0 is positionOfRow(1).
    const WebService::ItemRecord record = main()->searchResults().at(main()->resultGrid()->positionOfRow(1));
    rightClick(0, 2);
    // The queued answer is what the fixture's message stub returns to the question.
    m_fixture.messages.answers = { answer };
    rowMenuAction(u"Belltrailで開く"_s)->trigger();
    if (installed) {
        // When found, the program is started with "/url" and the row's affiliate address as its
        // arguments, and no message is shown.
        QCOMPARE(m_fixture.started,
            QList<QStringList> { (QStringList { program, u"/url"_s, record.affiliateUrl.toString() }) });
        QVERIFY(m_fixture.messages.messages.isEmpty());
        return;
    }
    QVERIFY(m_fixture.started.isEmpty());
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages.first().text,
        u"Belltrailがインストールされていません。Belltrailの情報を表示しますか？"_s);
    // When not found, the question is shown. Answered Yes, the information page on the demo server
    // opens in the desktop opener; answered No, nothing opens.
    QCOMPARE(m_fixture.opened,
        answer == Util::MessageAnswer::Yes ? QList<QUrl> { QUrl(demoAddress(u"/belltrail/"_s)) } : QList<QUrl> {});
}

void PagesTest::handedOverAddresses_data()
{
    QTest::addColumn<QString>("path"); // below the demo service; a full address when it has a scheme
    QTest::addColumn<bool>("optionsOpen");
    QTest::addColumn<bool>("opens");
    // Only a marketplace item address, with the options dialog closed, is opened.
    QTest::newRow("item page") << u"/item/shop/1/"_s << false << true;
    QTest::newRow("while the options are open") << u"/item/shop/1/"_s << true << false;
    QTest::newRow("outside the marketplace") << u"https://example.org/item/"_s << false << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false << false;
}

void PagesTest::handedOverAddresses()
{
    QFETCH(QString, path);
    QFETCH(bool, optionsOpen);
    QFETCH(bool, opens);
    // A path is made into a full demo address; a value with a scheme is used as it is.
    const QString address = path.startsWith(u'/') ? demoAddress(path) : path;
    const QUrl before = main()->pageView()->currentUrl();
    // Sets whether the window counts the options as open; while they are, a handed-over address is
    // not opened.
    main()->setOptionsOpen(optionsOpen);
    main()->importAddress(address);
    if (opens) {
        const QString shown = main()->pageView()->currentUrl().toString();
        // An accepted address is opened through the demo server's redirect, with the whole address
        // percent-encoded in it.
        QVERIFY2(shown.startsWith(demoAddress(u"/hb/hgc/"_s)), qPrintable(shown));
        QVERIFY(shown.contains(QString::fromLatin1(QUrl::toPercentEncoding(address))));
    } else {
        QCOMPARE(main()->pageView()->currentUrl(), before);
    }
    // Whether the address is refused or opened, there is no message and nothing goes to the
    // desktop opener or a program.
    QVERIFY(m_fixture.messages.messages.isEmpty());
    QVERIFY(m_fixture.opened.isEmpty());
    QVERIFY(m_fixture.started.isEmpty());
}

void PagesTest::amazonSearch_data()
{
    QTest::addColumn<Market>("panel");
    QTest::addColumn<int>("booksCategory"); // the Books genre selected first; 0 for none
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("address");
    // Expected addresses are compared as encoded bytes. Each is built from a search prefix, the
    // category part, the encoded keyword and a fixed tail.
    const QByteArray search = "https://www.amazon.co.jp/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url=";
    const QByteArray associate = "&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211";
    QTest::newRow("Ichiba: all departments")
        << Market::Ichiba << 0 << u"本"_s << search + "search-alias%3Daps&field-keywords=%96%7B" + associate;
    QTest::newRow("Books, a DVD genre") << Market::Books << 3 << u"本"_s
                                        << search + "&search-alias=dvd&field-keywords=%96%7B" + associate;
    QTest::newRow("no keyword: the store's home page")
        << Market::Ichiba << 0 << QString()
        << QByteArray("https://www.amazon.co.jp/gp/redirect.html?ie=UTF8&location=https%3A%2F%2Fwww.amazon.co.jp%2F")
            + associate;
}

void PagesTest::amazonSearch()
{
    QFETCH(Market, panel);
    QFETCH(int, booksCategory);
    QFETCH(QString, keyword);
    QFETCH(QByteArray, address);
    if (booksCategory > 0) {
        Ui::GenreTreeView *tree = main()->genreTree();
        QString books;
        // Searches the children of the Books root for the genre whose table entry's ID, read from
        // its first three characters, equals the category; an ID beginning "003" reads as 3. When
        // several match, the last one wins.
        for (const QString &key : tree->keyedModel()->childKeys(u"Books_1"_s)) {
            const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key);
            if (node && main()->genreTable()[node->index()].genreId.left(3).toInt() == booksCategory) {
                books = key;
            }
        }
        QVERIFY(!books.isEmpty());
        const QModelIndex index = tree->keyedModel()->indexOfKey(books);
        tree->scrollTo(index);
        // A right click on the genre selects it, which the test checks before searching.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(index).center());
        QCOMPARE(tree->selectedKey(), books);
    }
    QPushButton *button = nullptr;
    if (panel == Market::Books) {
        main()->booksPanel()->keywordBox()->setText(keyword);
        // Each panel has its own button for the external store search.
        button = main()->booksPanel()->findChild<QPushButton *>(u"CommandSearchByAmazon_1"_s);
    } else {
        main()->ichibaPanel()->keywordBox()->setText(keyword);
        button = main()->ichibaPanel()->findChild<QPushButton *>(u"CommandSearchByAmazon_0"_s);
    }
    QVERIFY(button);
    m_fixture.server()->clearRequestLog();
    button->click();
    // One address goes to the desktop opener, compared in its encoded form, and the demo server is
    // asked nothing.
    QCOMPARE(m_fixture.opened.size(), 1);
    QCOMPARE(m_fixture.opened.first().toEncoded(), address);
    // Nothing was searched on the marketplace.
    QVERIFY(m_fixture.server()->requestLog().isEmpty());
}

void PagesTest::bodyTakesTheFocusOnceAfterLoading()
{
    // The window's page view is made by makePageView, so the factory is set before the start and
    // cleared after it. view is filled in when the window asks for its page view.
    CountingPageView *view = nullptr;
    main()->close();
    m_splash.reset();
    m_fixture.services.makePageView = [&view](QWidget *parent) {
        view = new CountingPageView(parent);
        return view;
    };
    m_splash = m_fixture.start();
    m_fixture.services.makePageView = {};
    QVERIFY(m_splash && view);
    // The start page took it once; a page opened later takes it about a second after it completed.
    QTRY_COMPARE_WITH_TIMEOUT(view->focused, 1, 3000);
    main()->openUrl(demoAddress(u"/item/a/1/"_s), false);
    // After the start page took the focus once, opening a page does not give it at once. The count
    // rises to 2 within three seconds and then stays at 2 for a further second and a half.
    QCOMPARE(view->focused, 1);
    QTRY_COMPARE_WITH_TIMEOUT(view->focused, 2, 3000);
    QTest::qWait(1500);
    QCOMPARE(view->focused, 2);
}

void PagesTest::pageStatusTextOnlyInPremium()
{
    main()->openUrl(demoAddress(u"/item/a/1/"_s), false);
    // A status text is set first, so the test can see whether the page view's link text replaced
    // it; only the Premium build shows the link text.
    Shell::StatusModel::instance()->setStatusText(u"前の表示"_s);
    Q_EMIT main()->pageView()->statusTextChanged(u"http://127.0.0.1/link"_s);
    QCOMPARE(
        Shell::StatusModel::instance()->statusText(), Shell::isPremium() ? u"http://127.0.0.1/link"_s : u"前の表示"_s);
}

void PagesTest::downloadsAreTold_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Util::MessageIcon>("icon");

    // A saved download names the path. A failed one adds the reason on a third line and uses the
    // warning icon.
    QTest::newRow("saved") << true << QString() << u"ダウンロードしました。\n/home/u/Downloads/a.pdf"_s
                           << Util::MessageIcon::Information;
    QTest::newRow("failed") << false << u"Network error"_s
                            << u"ダウンロードできませんでした。\n/home/u/Downloads/a.pdf\nNetwork error"_s
                            << Util::MessageIcon::Warning;
}

// The page view reports a finished download; the window tells the user.
void PagesTest::downloadsAreTold()
{
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QFETCH(Util::MessageIcon, icon);

    // The signal is emitted directly on the window's page view. Exactly one message follows, with
    // the expected text and icon.
    Q_EMIT main()->pageView()->downloadFinished(u"/home/u/Downloads/a.pdf"_s, ok, reason);
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text, text);
    QCOMPARE(m_fixture.messages.messages[0].icon, icon);
}

QTEST_MAIN(PagesTest)
#include "pages_test.moc"
