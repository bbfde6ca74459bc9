// Takes the pictures of the program for the documentation: starts it against the demo service in a
// fresh data folder, runs a search and saves the screen at each step as a PNG in the folder given.
//
//   tomobrowse-screenshots OUTPUT_FOLDER

#include "catalogue/genretable.h"
#include "catalogue/nodekey.h"
#include "favorites/keyedtreemodel.h"
#include "pageview/webpageview.h"
#include "search/resultlist.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "simulator/server.h"
#include "ui/auctionpanel.h"
#include "ui/bookspanel.h"
#include "ui/favoritetreeview.h"
#include "ui/formdebug.h"
#include "ui/formdialog.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/infopanel.h"
#include "ui/mainarea.h"
#include "ui/maintoolbar.h"
#include "ui/resources.h"
#include "ui/resultgrid.h"
#include "ui/services.h"
#include "ui/travelpanel.h"
#include "util/messagebox.h"
#include "util/taskthread.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString g_folder;

void shoot(const QString &name)
{
    QApplication::processEvents();
    QTest::qWait(300);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(g_folder).filePath(name);
    if (!screen.save(path)) {
        fprintf(stderr, "cannot write %s\n", qPrintable(path));
    } else {
        fprintf(stderr, "%s\n", qPrintable(path));
    }
}

void search(Tomo::Ui::FormMain *main, const QString &keyword)
{
    QLineEdit *box = main->ichibaPanel()->keywordBox();
    box->setText(keyword);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    // The search runs as a job; the pictures are taken once its list is shown.
    if (!QTest::qWaitFor([main] { return !main->requestRunning(); }, 30000)) {
        fprintf(stderr, "the search did not end\n");
    }
}

void waitForJobs(Tomo::Ui::FormMain *main)
{
    if (!QTest::qWaitFor([main] { return !main->requestRunning(); }, 30000)) {
        fprintf(stderr, "a request did not end\n");
    }
}

// The debug window over the main window with the dump of a clicked row (the Premium build shows the window at
// start and dumps the row itself; otherwise it is opened here and given the row's dump), then the progress
// window of a bulk genre fetch.
void shootDebugWindow(Tomo::Ui::FormMain *main)
{
    main->toolBar()->button(Tomo::Ui::ToolCommand::ThreePane)->trigger();
    QTableView *table = main->resultGrid()->table();
    if (table->model()->rowCount() > 1) {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 2)).center());
    }
    Tomo::Ui::FormDebug *debug = main->debugWindow();
    if (debug->debugLines().isEmpty() && table->model()->rowCount() > 1) {
        const Tomo::Search::ResultStores stores { &main->searchResults(), &main->auctionResults(),
            &main->keywordHotels(), &main->vacancyHotels(), &main->vacancyPlans() };
        debug->showRecordDump(
            Tomo::Search::dumpListRecord(main->resultType(), main->resultGrid()->positionOfRow(2), stores));
    }
    debug->setGeometry(340, 80, 920, 680);
    debug->show();
    debug->raise();
    shoot(u"16-debug-window.png"_s);

    debug->action(Tomo::Ui::DebugCommand::UpdateGenres)->menu()->findChild<QAction *>(u"１階層"_s)->trigger();
    if (QTest::qWaitFor(
            [main] {
                const Tomo::Ui::FormDialog *dialog = main->progressDialog();
                return dialog && !dialog->labelInfo()->text().isEmpty();
            },
            10000)) {
        shoot(u"17-progress-window.png"_s);
    }
    if (!QTest::qWaitFor([main] { return !main->progressDialog(); }, 30000)) {
        fprintf(stderr, "the bulk genre fetch did not end\n");
    }
    shoot(u"18-debug-window-after-fetch.png"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: tomobrowse-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    Tomo::Ui::initResources();
    QApplication::setApplicationName(Tomo::Shell::applicationTitle());

    QTemporaryDir data;
    Tomo::Shell::initialiseDataFolder(data.path());
    // The demo service, as the program runs it without a developer ID.
    Tomo::Simulator::Server demo;
    if (!demo.start(0)) {
        fprintf(stderr, "the demo service could not be started\n");
        return 1;
    }
    Tomo::Web::RequestEngine engine;
    Tomo::Web::DownloadPool thumbnails;
    Tomo::Web::Downloader panelPictures;
    Tomo::Util::TaskThread credentialThread { u"Credentials"_s };
    Tomo::Ui::Services services;
    services.engine = &engine;
    services.credentialThread = &credentialThread;
    services.thumbnails = &thumbnails;
    services.panelPictures = &panelPictures;
    services.service = Tomo::Web::ServiceSetup::demoAt(demo.baseUrl());
    services.makerSite = demo.baseUrl();
    services.makePageView = Tomo::Pages::webPageViewFactory(data.filePath(u"WebEngine"_s));
    services.pageEngine = Tomo::Pages::engineName();
    engine.setSetup({ services.service.endpoints, services.service.developerIds, 0, {} });
    // Pages and programs the program would hand to the desktop go nowhere.
    services.openExternal = [](const QUrl &) { return true; };
    services.startProgram = [](const QString &, const QStringList &) { return true; };
    // The first-start message is answered at once so that the pictures can go on.
    Tomo::Util::RecordingMessagePresenter messages;
    Tomo::Util::setMessagePresenter(&messages);

    Tomo::Ui::FormLogo splash(QApplication::arguments(), services);
    bool splashTaken = false;
    QObject::connect(Tomo::Shell::DebugLogger::instance(), &Tomo::Shell::DebugLogger::lineLogged, &splash, [&] {
        if (!splashTaken && splash.isVisible() && splash.text().contains(u"地域データ取得")) {
            splashTaken = true;
            shoot(u"01-first-start-splash.png"_s);
        }
    });
    splash.show();
    if (!QTest::qWaitFor([&] { return splash.mainWindow() && splash.mainWindow()->startupComplete(); }, 30000)) {
        fprintf(stderr, "the main window did not come up\n");
        return 1;
    }
    Tomo::Ui::FormMain *main = splash.mainWindow();
    const QSize defaultSize = main->size();

    // The first start opens the options for the initial settings: both tabs.
    if (!QTest::qWaitFor([main] { return main->optionDialog() || !main->optionsOpen(); }, 10000)) {
        fprintf(stderr, "the options dialog did not come up\n");
    }
    if (auto *options = qobject_cast<QDialog *>(main->optionDialog())) {
        options->raise();
        shoot(u"19-options-general.png"_s);
        if (auto *tabs = options->findChild<QTabWidget *>(u"TabS"_s)) {
            tabs->setCurrentIndex(1);
        }
        shoot(u"20-options-advanced.png"_s);
        options->reject();
    }

    // The window after a search, three panes, at the default size and at 1280x800.
    main->move(0, 0);
    search(main, u"セット"_s);
    shoot(u"02-search-three-pane-default-size.png"_s);
    main->resize(1280, 800 - 1);
    main->resize(1280, 800);
    shoot(u"03-search-three-pane-1280x800.png"_s);

    // Two panes.
    main->toolBar()->button(Tomo::Ui::ToolCommand::TwoPane)->trigger();
    shoot(u"04-search-two-pane-1280x800.png"_s);
    main->resize(defaultSize);
    shoot(u"05-search-two-pane-default-size.png"_s);

    // The information panel with a chosen row and the thumbnails.
    main->resize(1280, 800);
    main->toolBar()->button(Tomo::Ui::ToolCommand::ThreePane)->trigger();
    if (!main->mainArea()->checkInfo()->isChecked()) {
        main->mainArea()->checkInfo()->click();
    }
    if (!main->toolBar()->isPressed(Tomo::Ui::ToolCommand::ItemImages)) {
        main->toolBar()->button(Tomo::Ui::ToolCommand::ItemImages)->trigger();
    }
    QTableView *table = main->resultGrid()->table();
    if (table->model()->rowCount() > 1) {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 2)).center());
    }
    QTest::qWait(4000);
    shoot(u"06-information-panel-1280x800.png"_s);
    main->resize(defaultSize);
    shoot(u"07-information-panel-default-size.png"_s);

    // A search under way at the service's own pacing: the progress bar and the Stop button.
    engine.setSetup({ services.service.endpoints, services.service.developerIds,
        Tomo::WebService::Client::DefaultMinRequestInterval, {} });
    main->setPagesPerSearch(3);
    QLineEdit *box = main->ichibaPanel()->keywordBox();
    box->setText(u"ギフト"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(2500);
    shoot(u"08-search-under-way.png"_s);
    main->stopRequest();
    if (!QTest::qWaitFor([main] { return !main->requestRunning(); }, 30000)) {
        fprintf(stderr, "the search did not stop\n");
    }
    shoot(u"09-search-stopped.png"_s);
    engine.setSetup({ services.service.endpoints, services.service.developerIds, 0, {} });
    main->setPagesPerSearch(1);

    // Each of the other markets: its panel filled, its list and a row's information frame, at 1280x800
    // and at the default size.
    Tomo::Ui::GenreTreeView *tree = main->genreTree();
    const auto clickNode = [&](const QString &key) {
        const QModelIndex index = tree->keyedModel()->indexOfKey(key);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        waitForJobs(main);
    };
    const auto chooseRow = [&] {
        if (table->model()->rowCount() > 1) {
            QTest::mouseClick(
                table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 1)).center());
        }
        QTest::qWait(1500);
        waitForJobs(main);
    };
    // Each market's search is kept as a favorite too (the add button runs it, then the genre tab returns).
    const auto saveFavorite = [&] {
        main->addFavorite(main->visiblePanel());
        waitForJobs(main);
        main->tabs()->setCurrentIndex(0);
    };
    const auto shootBoth = [&](const QString &name) {
        main->resize(1280, 800);
        shoot(name + u"-1280x800.png"_s);
        main->resize(defaultSize);
        shoot(name + u"-default-size.png"_s);
    };

    // Books: a book genre, searched by author.
    for (const QString &key : tree->keyedModel()->childKeys(u"Books_1"_s)) {
        const auto node = Tomo::Catalogue::NodeKey::parse(key);
        if (node && main->genreTable()[node->index()].genreId.startsWith(u"001")) {
            clickNode(key);
            break;
        }
    }
    main->booksPanel()->addedBox(0)->setText(u"山田"_s);
    main->booksPanel()->searchButton()->click();
    waitForJobs(main);
    chooseRow();
    shootBoth(u"10-books"_s);
    saveFavorite();

    // Auction: the whole market by keyword, buy-it-now only.
    {
        const QModelIndex index = tree->keyedModel()->indexOfKey(u"Auction_0"_s);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(index).center());
        Tomo::Search::AuctionPanelValues values = main->auctionPanel()->values();
        values.keyword = u"セット"_s;
        values.buyItNowOnly = true;
        main->auctionPanel()->setValues(values);
        main->auctionPanel()->searchButton()->click();
        waitForJobs(main);
        chooseRow();
        shootBoth(u"11-auction"_s);
        // The wide list scrolled to its right end and down: the numbers stay beside their rows.
        QTableView *wide = main->resultGrid()->table();
        wide->horizontalScrollBar()->setValue(wide->horizontalScrollBar()->maximum());
        wide->verticalScrollBar()->setValue(wide->verticalScrollBar()->maximum() / 2);
        shoot(u"11-auction-scrolled-default-size.png"_s);
        saveFavorite();
    }

    // Travel: the vacancies of a lowest-level area for two adults, and a hotel.
    {
        const Tomo::Catalogue::AreaTable &areas = main->areaTable();
        QString key;
        for (qsizetype row = 0; row < areas.size() && key.isEmpty(); ++row) {
            if (areas[row].level == 2) {
                key = u"Area_"_s + QString::number(row);
            }
        }
        const QString prefecture = key;
        while (!key.isEmpty() && tree->hasChildNodes(key)) {
            key = tree->keyedModel()->childKeys(key).value(0);
        }
        Tomo::Search::TravelPanelValues values = main->travelPanel()->values();
        values.members[0] = 2;
        values.breakfast = true;
        main->travelPanel()->setValues(values);
        clickNode(key);
        chooseRow();
        shootBoth(u"12-travel"_s);
        saveFavorite();

        // The hotels of the prefecture by keyword: its prefecture and district cells merge.
        clickNode(prefecture);
        main->travelPanel()->keywordBox()->setText(u"ホテル"_s);
        main->travelPanel()->hotelSearchButton()->click();
        waitForJobs(main);
        chooseRow();
        main->resize(1280, 800);
        main->toolBar()->button(Tomo::Ui::ToolCommand::TwoPane)->trigger();
        shoot(u"12-travel-keyword-hotels-two-pane-1280x800.png"_s);
        main->toolBar()->button(Tomo::Ui::ToolCommand::ThreePane)->trigger();
        // The wide Ichiba list of the window's default size, scrolled to its right end and down.
        main->resize(defaultSize);
        main->toolBar()->button(Tomo::Ui::ToolCommand::TwoPane)->trigger();
        clickNode(tree->keyedModel()->childKeys(u"Genre_0"_s).value(0));
        QTest::qWait(1500); // the thumbnails
        QTableView *wide = main->resultGrid()->table();
        wide->horizontalScrollBar()->setValue(wide->horizontalScrollBar()->maximum());
        wide->verticalScrollBar()->setValue(wide->verticalScrollBar()->maximum() / 3);
        shoot(u"12-ichiba-scrolled-two-pane-default-size.png"_s);
        main->toolBar()->button(Tomo::Ui::ToolCommand::ThreePane)->trigger();
        main->tabs()->setCurrentIndex(0);
    }

    // The favorites: the built-in searches, the three saved above and a folder holding two of them.
    main->resize(1280, 800);
    main->tabs()->setCurrentIndex(1);
    Tomo::Ui::FavoriteTreeView *favorites = main->favoriteTree();
    favorites->selectKey(u"Root"_s);
    main->makeFavoriteFolder();
    Tomo::Favorites::KeyedTreeModel *model = favorites->keyedModel();
    const QString folder = favorites->selectedKey();
    model->setText(folder, u"旅行とゲーム"_s);
    for (const QString &key : { u"Search_6"_s, u"Search_5"_s }) {
        model->move(key, folder, Tomo::Favorites::Relation::LastChild);
    }
    model->setExpanded(folder, true);
    favorites->showExpandedStates();
    const QStringList saved = model->childKeys(u"Root"_s);
    favorites->selectKey(saved.value(saved.size() - 2));
    shoot(u"13-favorites-1280x800.png"_s);

    // An item page in the page view: three panes, then the page alone in two panes.
    main->tabs()->setCurrentIndex(0);
    main->toolBar()->button(Tomo::Ui::ToolCommand::ThreePane)->trigger();
    search(main, u"セット"_s);
    QTableView *itemTable = main->resultGrid()->table();
    if (itemTable->model()->rowCount() > 1) {
        const QPoint cell = itemTable->visualRect(itemTable->model()->index(1, 2)).center();
        QTest::mouseClick(itemTable->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(itemTable->viewport(), Qt::LeftButton, {}, cell);
    }
    if (!QTest::qWaitFor([main] { return main->mainArea()->labelUrl()->text().contains(u"/item/"); }, 30000)) {
        fprintf(stderr, "the item page did not load\n");
    }
    QTest::qWait(1500);
    shoot(u"14-item-page-three-pane-1280x800.png"_s);
    main->toolBar()->button(Tomo::Ui::ToolCommand::TwoPane)->trigger();
    main->mainArea()->setViewMode(Tomo::Ui::RightPaneView::Page);
    QTest::qWait(800);
    shoot(u"15-item-page-two-pane-1280x800.png"_s);

    shootDebugWindow(main);

    main->close();
    return 0;
}
