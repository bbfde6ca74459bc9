/*
 * Builds and drives the main search window. It has a left pane with the genre and favourites
 * trees, a market card and a stack of search panels, and a main area that holds the result grid
 * and the information panel. The constructor assembles the widgets, timers, tray and debug window.
 * wireCommands then connects the panels, trees, grid, toolbar and request engine to the window's
 * handlers. Layout work goes through formResize, which sizes the panel area, picks the search
 * panel from the tree selection and lays out the main area again. At close, settings, favourites
 * and search history are written back only for the parts whose load completed, as recorded in
 * m_loaded, and each failing file is reported once.
 */
#include "formmain.h"

#include "auctionpanel.h"
#include "bookspanel.h"
#include "favoritetreeview.h"
#include "formcons.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "infopanel.h"
#include "mainarea.h"
#include "mainicons.h"
#include "mainstatusbar.h"
#include "maintoolbar.h"
#include "pictures.h"
#include "resultgrid.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "thumbnailloader.h"
#include "travelpanel.h"
#include "util/messagebox.h"
#include "util/text.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/requestengine.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

constexpr int LeftPaneWidth = 292; // the widest panel and the panel area's scroll bar
// Height the tree keeps when placeSearchPanels shrinks the panel area in a low window.
constexpr int MinimumTreeHeight = 140;
constexpr int InfoPanelWidth = 280;

// The card shown above the search panels. key names a picture in the button image list; caption
// and colour are used only when that picture has no valid size.
struct MarketCard
{
    QString key;
    QString caption;
    QString tooltip;
    QString colour;
};

// Ichiba, TravelVacancy and any value the switch does not name fall through to the Ichiba card at
// the end.
MarketCard marketCard(Catalogue::Market market)
{
    using Catalogue::Market;
    switch (market) {
    case Market::Books:
        return { u"Card_RakutenBooks"_s, u"楽天ブックス"_s, u"楽天ブックスの検索が出来ます。"_s, u"#a05a00"_s };
    case Market::Auction:
        return { u"Card_RakutenAuction"_s, u"楽天オークション"_s, u"楽天オークションの検索が出来ます。"_s,
            u"#6a3aa0"_s };
    case Market::Travel:
        return { u"Card_RakutenTravel"_s, u"楽天トラベル"_s, u"楽天トラベルの検索が出来ます。"_s, u"#1f6fb2"_s };
    case Market::NoPanel:
        return { u"Card_Null"_s, {}, {}, u"#9aa0a6"_s };
    case Market::Ichiba:
    case Market::TravelVacancy:
        break;
    }
    return { u"Card_RakutenIchiba"_s, u"楽天市場"_s, u"楽天市場の検索が出来ます。"_s, u"#bf0000"_s };
}

// The page of the search panel stack that shows the market's panel; nothing for NoPanel.
std::optional<int> panelPage(Catalogue::Market market)
{
    using Catalogue::Market;
    // The pages follow the order in which buildLeftPane adds the panels. TravelVacancy has no page
    // of its own, so showSearchPanel leaves the current page as it is.
    switch (market) {
    case Market::Ichiba:
        return 0;
    case Market::Books:
        return 1;
    case Market::Auction:
        return 2;
    case Market::Travel:
        return 3;
    case Market::TravelVacancy:
    case Market::NoPanel:
        break;
    }
    return std::nullopt;
}

// Runs an action for the Enter key of the widget it watches and keeps the key from it.
class EnterKeyFilter final : public QObject
{
public:
    EnterKeyFilter(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    { }

protected:
    // Returning true consumes the key press. Other events and other keys go to the base filter,
    // which lets them reach the widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

FormMain::FormMain(const QStringList &arguments, const QString &systemFont, const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_systemFont(systemFont)
    , m_services(services)
{
    setObjectName(u"FormMain"_s);
    if (!m_systemFont.isEmpty()) {
        QFont font = this->font();
        font.setFamily(m_systemFont);
        setFont(font);
    }

    m_toolBar = new MainToolBar(this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);

    auto *central = new QWidget(this);
    central->setObjectName(u"Client"_s);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildLeftPane());
    m_area = new MainArea(central);
    layout->addWidget(m_area, 1);
    setCentralWidget(central);
    // A window made very small squeezes its parts rather than refusing the size.
    central->setMinimumSize(1, 1);

    // The grid reads rows from the window's five result stores, and the thumbnail loader shares
    // the item and auction stores with it.
    m_grid = new ResultGrid;
    m_grid->setStores({ &m_searchResults, &m_auctionResults, &m_keywordHotels, &m_vacancyHotels, &m_vacancyPlans });
    m_area->setGrid(m_grid);
    m_infoPanel = new InfoPanel(m_services.panelPictures);
    // The panel is at least 280 pixels wide, or wider when its size hint asks for more.
    m_infoPanel->resize(std::max(InfoPanelWidth, m_infoPanel->sizeHint().width()), 100);
    m_area->setInfoPanel(m_infoPanel);
    m_thumbnails = new ThumbnailLoader(m_grid, m_services.thumbnails, this);
    m_thumbnails->setItemStore(&m_searchResults);
    m_thumbnails->setAuctionStore(&m_auctionResults);

    // A hotel row that stays current for a moment is fetched (the arrow keys pass over rows quickly).
    m_hotelTimer = new QTimer(this);
    m_hotelTimer->setSingleShot(true);
    m_hotelTimer->setInterval(250);
    connect(m_hotelTimer, &QTimer::timeout, this, &FormMain::fetchWantedHotel);

    // With a zero interval, starting the timer again while it is pending adds no second save, so
    // requests made within one event-loop pass end in one save. The save happens only after the
    // favourites have been loaded.
    m_favoritesSave = new QTimer(this);
    m_favoritesSave->setSingleShot(true);
    m_favoritesSave->setInterval(0);
    connect(m_favoritesSave, &QTimer::timeout, this, [this] {
        if (m_loaded.favorites) {
            reportSaveFailures(QString::fromUtf16(FavoritesNotSaved), m_favorites.saveFavorites());
        }
    });

    // Every half second the console, when it is visible, is docked below the window again, so it
    // follows the window's moves and resizes.
    m_timerForm = new QTimer(this);
    m_timerForm->setObjectName(u"TimerForm"_s);
    m_timerForm->setInterval(500);
    connect(m_timerForm, &QTimer::timeout, this, &FormMain::dockConsole);
    m_timerForm->start();

    wireCommands();
    setUpTray();
    setUpDebugWindow();
    resize(800, 600);
}

FormMain::~FormMain()
{
    // A request of the window's is of no use without it.
    if (m_services.engine) {
        // Only the user's and the panels' job kinds are stopped here; the engine is shared through
        // the services.
        m_services.engine->stop(Web::JobKind::User);
        m_services.engine->stop(Web::JobKind::Panel);
    }
}

QWidget *FormMain::buildLeftPane()
{
    auto *left = new QWidget(this);
    left->setObjectName(u"LeftPane"_s);
    // The fixed width keeps the left pane from growing with the window. The minimum height of 1
    // lets the window shrink below the pane's natural height.
    left->setFixedWidth(LeftPaneWidth);
    left->setMinimumHeight(1);
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 0, 4);
    layout->setSpacing(3);

    m_tabs = new QTabBar(left);
    m_tabs->setObjectName(u"TabS"_s);
    m_tabs->addTab(u"GENRE"_s);
    m_tabs->addTab(u"FAVORITE"_s);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    layout->addWidget(m_tabs);

    m_trees = new QStackedWidget(left);
    m_genreTree = new GenreTreeView(m_trees);
    m_favoriteTree = new FavoriteTreeView(&m_favorites, m_trees);
    m_trees->addWidget(m_genreTree);
    m_trees->addWidget(m_favoriteTree);
    layout->addWidget(m_trees, 1);

    auto *logoRow = new QHBoxLayout;
    logoRow->setSpacing(2);
    m_pictureLogo = new QLabel(left);
    m_pictureLogo->setObjectName(u"PictureLogo"_s);
    m_pictureLogo->setFixedHeight(28);
    m_pictureLogo->setAlignment(Qt::AlignCenter);
    logoRow->addWidget(m_pictureLogo, 1);
    m_tbarSearch = new QToolBar(left);
    m_tbarSearch->setObjectName(u"TBarSearch"_s);
    m_tbarSearch->setIconSize({ 16, 16 });
    // "お気に入り追加" saves the visible panel; its drop-down saves the Ichiba, Auction or Travel panel
    // whatever panel shows. "フォルダ作成" makes a folder.
    m_addFavorite = new QToolButton(m_tbarSearch);
    m_addFavorite->setObjectName(u"お気に入り追加"_s);
    m_addFavorite->setIcon(mainIcon(u"FAVORITE"_s));
    m_addFavorite->setToolTip(u"現在の条件でお気に入りを作成します。"_s);
    m_addFavorite->setPopupMode(QToolButton::MenuButtonPopup);
    m_addFavorite->setAutoRaise(true);
    auto *addMenu = new QMenu(m_addFavorite);
    const QList<QPair<QString, Catalogue::Market>> addEntries = { { u"楽天市場"_s, Catalogue::Market::Ichiba },
        { u"楽天オークション"_s, Catalogue::Market::Auction }, { u"楽天トラベル"_s, Catalogue::Market::Travel } };
    for (const auto &[caption, market] : addEntries) {
        // market = market gives the lambda its own named copy of each entry's market, taken from
        // the structured binding.
        addMenu->addAction(caption, this, [this, market = market] { addFavorite(market); });
    }
    m_addFavorite->setMenu(addMenu);
    // The button itself saves the market whose panel is visible, which is m_visiblePanel as last
    // set by showSearchPanel.
    connect(m_addFavorite, &QToolButton::clicked, this, [this] { addFavorite(m_visiblePanel); });
    m_tbarSearch->addWidget(m_addFavorite);
    m_makeFolder = m_tbarSearch->addAction(mainIcon(u"FOLDER"_s), u"フォルダ作成"_s);
    m_makeFolder->setObjectName(u"フォルダ作成"_s);
    m_makeFolder->setToolTip(u"新しいフォルダを作成します。"_s);
    connect(m_makeFolder, &QAction::triggered, this, &FormMain::makeFavoriteFolder);
    logoRow->addWidget(m_tbarSearch);
    layout->addLayout(logoRow);

    m_panels = new QStackedWidget(left);
    m_panels->setObjectName(u"FrameSearch"_s);
    m_ichibaPanel = new IchibaPanel(m_panels);
    m_panels->addWidget(m_ichibaPanel);
    m_booksPanel = new BooksPanel(m_panels);
    m_panels->addWidget(m_booksPanel);
    m_auctionPanel = new AuctionPanel(m_panels);
    m_panels->addWidget(m_auctionPanel);
    m_travelPanel = new TravelPanel(
        [] { return Search::japanWallClock(QDateTime::currentDateTime()); }, Shell::isPremium(), m_panels);
    m_panels->addWidget(m_travelPanel);
    // The panels share one height, the tallest one's, so that switching markets leaves the tree where it
    // is: a click after the switch lands on the node the user aimed at. In a window too low for it the
    // panel scrolls, and the tree keeps a few rows.
    int panelHeight = 0;
    // If the four panels' hints are 200, 260, 240 and 310 pixels high, every page gets 310.
    for (int i = 0; i < m_panels->count(); ++i) {
        panelHeight = std::max(panelHeight, m_panels->widget(i)->sizeHint().height());
    }
    m_panels->setMinimumHeight(panelHeight);
    for (int i = 0; i < m_panels->count(); ++i) {
        // A lower panel keeps its rows together at the top of the shared height.
        if (auto *grid = qobject_cast<QGridLayout *>(m_panels->widget(i)->layout())) {
            // Adds an empty stretching row below the last one, so any extra height goes below the
            // fields.
            grid->setRowStretch(grid->rowCount(), 1);
        }
    }
    m_panelArea = new QScrollArea(left);
    m_panelArea->setObjectName(u"SearchPanelArea"_s);
    m_panelArea->setFrameShape(QFrame::NoFrame);
    m_panelArea->setWidgetResizable(true);
    m_panelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelArea->setWidget(m_panels);
    // The area starts at the full height; placeSearchPanels lowers it when the window is too low.
    m_panelArea->setFixedHeight(panelHeight);
    layout->addWidget(m_panelArea);
    // Starts on the Ichiba panel, which also sets the card.
    showSearchPanel(Catalogue::Market::Ichiba);
    return left;
}

void FormMain::wireCommands()
{
    for (const ToolCommand command : { ToolCommand::WindowShade, ToolCommand::TwoPane, ToolCommand::ThreePane,
             ToolCommand::SwitchRightPane, ToolCommand::FilterTax, ToolCommand::FilterPostage, ToolCommand::FilterCard,
             ToolCommand::ItemImages, ToolCommand::Help, ToolCommand::ShowLog, ToolCommand::Options }) {
        m_toolBar->wire(command);
    }
    connect(m_toolBar, &MainToolBar::commandTriggered, this, &FormMain::runToolCommand);
    setUpPageView();
    connect(
        m_ichibaPanel, &IchibaPanel::amazonSearchRequested, this, [this] { searchAmazon(Catalogue::Market::Ichiba); });
    connect(m_booksPanel, &BooksPanel::amazonSearchRequested, this, [this] { searchAmazon(Catalogue::Market::Books); });
    connect(m_grid, &ResultGrid::rowActivated, this, &FormMain::openRowPage);
    connect(m_grid, &ResultGrid::rowMenuRequested, this, &FormMain::showRowMenu);
    if (QLineEdit *edit = m_toolBar->comboSearch()->lineEdit()) {
        // Enter finds the next hit once: the key is taken before the box, whose combo would hand it back
        // to the box and find a second time.
        edit->installEventFilter(new EnterKeyFilter([this] { findInResultList(+1); }, edit));
    }

    // The tab index is also the page of the tree stack (0 genre, 1 favourites). The layout is
    // redone only when the tab really changes.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_trees->setCurrentIndex(index);
        if (index != m_lastTab) {
            m_lastTab = index;
            formResize();
        }
    });
    connect(m_genreTree, &GenreTreeView::nodeClicked, this, &FormMain::genreNodeClicked);
    connect(m_genreTree, &GenreTreeView::contextRequested, this, &FormMain::showGenrePopup);
    connect(m_favoriteTree, &FavoriteTreeView::nodeClicked, this, &FormMain::favoriteNodeClicked);
    connect(m_favoriteTree, &FavoriteTreeView::nodeDropped, this, &FormMain::favoriteNodeClicked);
    connect(m_favoriteTree, &FavoriteTreeView::contextRequested, this, &FormMain::showFavoritePopup);
    // Keeps the favourites' selected key in step with the tree's current row; selectedMarket reads
    // that key.
    connect(m_favoriteTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &index) { m_favorites.setSelectedKey(m_favorites.tree().keyOf(index)); });
    connect(m_ichibaPanel, &IchibaPanel::searchRequested, this, [this] { clickSearch(Catalogue::Market::Ichiba); });
    connect(m_booksPanel, &BooksPanel::searchRequested, this, [this] { clickSearch(Catalogue::Market::Books); });
    connect(m_auctionPanel, &AuctionPanel::searchRequested, this, [this] { clickSearch(Catalogue::Market::Auction); });
    connect(
        m_travelPanel, &TravelPanel::hotelSearchRequested, this, [this] { clickSearch(Catalogue::Market::Travel); });
    connect(m_travelPanel, &TravelPanel::vacancySearchRequested, this,
        [this] { clickSearch(Catalogue::Market::TravelVacancy); });
    connect(m_area->nextButton(), &QToolButton::clicked, this, &FormMain::clickSearchNext);
    connect(m_area->backButton(), &QToolButton::clicked, this, &FormMain::clickSearchBack);
    // The splitter position goes straight into the settings.
    connect(m_area, &MainArea::splitChanged, this, [this](int y) { m_settings.split = y; });
    connect(m_area, &MainArea::infoToggled, this, [this] { formResize(); });
    connect(m_infoPanel, &InfoPanel::layoutRequested, this, [this] { m_area->layoutMainWindow(); });

    // The list: its filters and thumbnails follow the toolbar; a row shows its record in the panel.
    connect(m_grid, &ResultGrid::listShown, this, &FormMain::listShown);
    connect(m_grid, &ResultGrid::filterButtonsChanged, this, [this](const Search::FilterButtons &buttons) {
        m_toolBar->button(ToolCommand::FilterTax)->setEnabled(buttons.tax);
        m_toolBar->button(ToolCommand::FilterPostage)->setEnabled(buttons.postage);
        m_toolBar->button(ToolCommand::FilterCard)->setEnabled(buttons.card);
    });
    connect(m_grid, &ResultGrid::rowClicked, this, [this](int position) { showRecordInfo(position, true); });
    connect(m_grid, &ResultGrid::currentRecordChanged, this, [this](int position) { showRecordInfo(position, false); });

    // The information panel's buttons open the record's pages and the hotel's maps.
    connect(m_infoPanel, &InfoPanel::imageClicked, this,
        [this](int frame, bool) { openUrl(frameRecordAddress(frame), true); });
    connect(m_infoPanel, &InfoPanel::siblingClicked, this, [this](int frame) {
        openInSibling(frame == InfoPanel::AuctionFrame ? Shell::Sibling::Hammerlook : Shell::Sibling::Belltrail,
            frameRecordAddress(frame));
    });
    connect(m_infoPanel, &InfoPanel::hotelLinkClicked, this, [this](int link) {
        if (!m_infoPanel->hasHotel()) {
            return;
        }
        const WebService::HotelInfo &hotel = m_infoPanel->currentHotel();
        // Link 0 opens the plan list, 1 the other plan list and 2 the reviews; any other number is
        // ignored.
        const QString addresses[] = { hotel.planListUrl, hotel.dpPlanListUrl, hotel.reviewUrl };
        if (link >= 0 && link < 3) {
            openUrl(addresses[link], false);
        }
    });
    connect(m_infoPanel, &InfoPanel::hotelMapClicked, this, &FormMain::openHotelMap);
    connect(m_infoPanel, &InfoPanel::hotelRouteClicked, this, &FormMain::openHotelRoute);
    connect(m_infoPanel, &InfoPanel::hotelEarthClicked, this, &FormMain::openHotelPlacemark);

    // The request engine: its busy state, the lamp while the user's and the panels' requests run, the pages of
    // a search, the lines of the start-up fetches, and (in the Premium build) the answers it could not read.
    Web::RequestEngine *engine = m_services.engine;
    connect(engine, &Web::RequestEngine::busyChanged, this, &FormMain::setRequestRunning);
    connect(engine, &Web::RequestEngine::requestingChanged, this,
        [](bool requesting) { Shell::setStatusLamp(requesting); });
    connect(engine, &Web::RequestEngine::answerReadFailed, this, [](const QString &text) {
        if (Shell::isPremium()) {
            Util::showMessage(text, Util::MessageIcon::Error);
        }
    });
    connect(engine, &Web::RequestEngine::lineReported, this, &FormMain::progressLine);
    QProgressBar *bar = m_statusBar->progressBar();
    connect(engine, &Web::RequestEngine::progressStarted, bar, [bar](int maximum) {
        // A maximum of 0 or less becomes 1, so the bar shows a range rather than Qt's busy
        // indicator for an empty range.
        bar->setRange(0, std::max(1, maximum));
        bar->setValue(0);
        bar->setVisible(true);
    });
    connect(engine, &Web::RequestEngine::progressChanged, bar,
        [bar](int value) { bar->setValue(std::clamp(value, bar->minimum(), bar->maximum())); });
    connect(engine, &Web::RequestEngine::progressFinished, bar, [bar] { bar->setVisible(false); });
    connect(m_statusBar->stopButton(), &QAbstractButton::clicked, this, &FormMain::stopRequest);
}

bool FormMain::requestRunning() const
{
    return m_services.engine->isBusy();
}

void FormMain::stopRequest()
{
    // Unlike the destructor, this calls stop without naming a job kind.
    m_services.engine->stop();
}

FormCons *FormMain::console()
{
    // The console is made on first use, docked below the window and then kept.
    if (!m_console) {
        m_console = new FormCons(this);
        m_console->dockBelow(this);
    }
    return m_console;
}

void FormMain::dockConsole()
{
    if (m_console && m_console->isVisible()) {
        m_console->dockBelow(this);
    }
}

// ---- Layout ----

Catalogue::SelectionMarket FormMain::selectedMarket() const
{
    Catalogue::MarketSelection selection;
    // Tab 0 reads the genre tree. Any other tab reads the favourites, and adds the preset's kind
    // and conditions when the selected key names a preset.
    if (m_tabs->currentIndex() == 0) {
        selection.tab = Catalogue::TreeTab::Genre;
        selection.selectedKey = m_genreTree->selectedKey();
    } else {
        selection.tab = Catalogue::TreeTab::Favorites;
        selection.selectedKey = m_favorites.selectedKey();
        const int index = m_favorites.findPreset(selection.selectedKey);
        if (index >= 0) {
            selection.presetKind = m_favorites.presets()[index].kind;
            selection.presetConditions = m_favorites.presets()[index].conditions;
        }
    }
    return Catalogue::marketOfSelection(m_genres, selection);
}

void FormMain::showSearchPanel(std::optional<Catalogue::Market> market, std::optional<qint16> booksCategory)
{
    // An empty market shows the Ichiba panel. NoPanel hides both the panel stack and its scroll
    // area, and gets no page.
    m_visiblePanel = market.value_or(Catalogue::Market::Ichiba);
    const std::optional<int> page = panelPage(m_visiblePanel);
    m_panels->setVisible(m_visiblePanel != Catalogue::Market::NoPanel);
    m_panelArea->setVisible(m_visiblePanel != Catalogue::Market::NoPanel);
    if (page) {
        m_panels->setCurrentIndex(*page);
    }
    MarketCard card = marketCard(m_visiblePanel);
    if (m_visiblePanel == Catalogue::Market::Books) {
        // The Books panel shows the fields of the selected category, and the card names it.
        const int category = booksCategory.value_or(0);
        m_booksPanel->setBooksPanelFields(category);
        // The Books category picks the card picture: the card key's index plus the category
        // clamped to 0..7. With the card at index 12 and category 3, the key at index 15 is used,
        // but only if it starts with the card key; otherwise the plain card stays.
        const int first = imageListIndexOfKey(ImageList::Button, card.key);
        const QString key = imageListKey(ImageList::Button, first + std::clamp(category, 0, 7));
        if (first > 0 && key.startsWith(card.key)) {
            card.key = key;
        }
    }
    const QSize cardSize = pictureSize(ImageList::Button, card.key);
    // With a picture, the caption text and style are cleared and the picture is scaled to fit
    // 292x28. Without one, the caption is drawn in white on the card colour.
    if (cardSize.isValid()) {
        m_pictureLogo->setText({});
        m_pictureLogo->setStyleSheet({});
        m_pictureLogo->setPixmap(picturePixmap(ImageList::Button, card.key,
            cardSize.scaled(QSize(LeftPaneWidth, 28), Qt::KeepAspectRatio), devicePixelRatioF()));
    } else {
        m_pictureLogo->setText(card.caption);
        m_pictureLogo->setStyleSheet(u"#PictureLogo { background: "_s + card.colour
            + u"; color: white; font-weight: bold; border-radius: 3px; }"_s);
    }
    // An empty tooltip, as with NoPanel, leaves the previous tooltip in place.
    if (!card.tooltip.isEmpty()) {
        m_pictureLogo->setToolTip(card.tooltip);
    }
    m_pictureLogo->setProperty("cardKey", card.key);
}

void FormMain::placeSearchPanels()
{
    // The panel area takes the tallest panel's height, less what a low window cannot give while the
    // tree keeps its minimum; it depends on the window alone, never on the market shown.
    QWidget *left = m_panelArea->parentWidget();
    // others adds up the tab bar, the card row, four spacings and the top and bottom margins. With
    // others at 60 and a pane 500 high, room is 500 - 60 - 140 = 300, and the area takes the
    // smaller of that and the tallest panel's height.
    const int others = m_tabs->sizeHint().height() + m_pictureLogo->height() + 4 * left->layout()->spacing()
        + left->layout()->contentsMargins().top() + left->layout()->contentsMargins().bottom();
    const int room = std::max(0, left->height() - others - MinimumTreeHeight);
    m_panelArea->setFixedHeight(std::min(m_panels->minimumHeight(), room));
}

void FormMain::formResize()
{
    // Nothing is laid out while the window is minimized, so the minimized size is neither
    // remembered nor used.
    if (isMinimized()) {
        return;
    }
    rememberNormalGeometry();
    placeSearchPanels();
    const Catalogue::SelectionMarket selection = selectedMarket();
    showSearchPanel(selection.market, selection.booksCategory);
    updateFavoriteButtons();
    m_area->layoutMainWindow();
}

void FormMain::windowShade()
{
    // A maximized window is never shaded.
    if (isMaximized()) {
        return;
    }
    const int shade = m_toolBar->height() + m_statusBar->height();
    const int client = height();
    // The shade height is the toolbar's plus the status bar's. A window of any other height folds:
    // its height is kept and the central widget hidden. A window at exactly that height unfolds to
    // the kept height, or to the stored settings height when no kept height exceeds the shade.
    if (client != shade) {
        m_shadeHeightPixels = client;
        centralWidget()->hide();
        setMinimumHeight(0);
        resize(width(), shade);
    } else {
        centralWidget()->show();
        resize(width(), m_shadeHeightPixels > shade ? m_shadeHeightPixels : twipsToPixels(m_settings.height));
    }
    // The kept height is written to the settings in twips on both folding and unfolding.
    m_settings.windowShade = pixelsToTwips(m_shadeHeightPixels);
}

// ---- Commands ----

void FormMain::runToolCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::WindowShade:
        windowShade();
        break;
    case ToolCommand::TwoPane:
    case ToolCommand::ThreePane: {
        const PaneMode mode = command == ToolCommand::TwoPane ? PaneMode::TwoPane : PaneMode::ThreePane;
        m_settings.pane = paneSetting(mode);
        // Switching the right pane is enabled only in two-pane mode.
        m_toolBar->button(ToolCommand::SwitchRightPane)->setEnabled(mode == PaneMode::TwoPane);
        m_area->setPaneMode(mode);
        break;
    }
    case ToolCommand::SwitchRightPane:
        m_area->setViewMode(m_area->viewMode() == RightPaneView::Page ? RightPaneView::List : RightPaneView::Page);
        break;
    case ToolCommand::FilterTax:
        m_grid->setTaxFilter(m_toolBar->isPressed(command));
        break;
    case ToolCommand::FilterPostage:
        m_grid->setPostageFilter(m_toolBar->isPressed(command));
        break;
    case ToolCommand::FilterCard:
        m_grid->setCardFilter(m_toolBar->isPressed(command));
        break;
    case ToolCommand::ItemImages:
        // The thumbnail switch is stored in the settings as 1 or 0, as well as applied to the
        // grid.
        m_settings.image = m_toolBar->isPressed(command) ? 1 : 0;
        m_grid->setThumbnails(m_toolBar->isPressed(command));
        break;
    case ToolCommand::ShowLog: {
        FormCons *cons = console();
        cons->dockBelow(this);
        cons->show();
        break;
    }
    case ToolCommand::Options:
        showOptions();
        break;
    case ToolCommand::TaskTray:
        m_tray->hideToTray();
        break;
    // The search box entry does nothing.
    case ToolCommand::SearchBoxPlaceholder:
        break;
    default:
        // Any command not handled above goes to runPageCommand.
        runPageCommand(command);
        break;
    }
}

void FormMain::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+F focuses the search box and selects its text. Ctrl+Q switches the right pane, in
    // two-pane mode only. F3 finds forward and Shift+F3 backward. Escape stops a running request.
    // Any other key, Ctrl+F3 included, goes to QMainWindow.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_F) {
            m_toolBar->comboSearch()->setFocus();
            m_toolBar->comboSearch()->lineEdit()->selectAll();
            return;
        }
        if (event->key() == Qt::Key_Q && m_area->paneMode() == PaneMode::TwoPane) {
            runToolCommand(ToolCommand::SwitchRightPane);
            return;
        }
    } else if (event->key() == Qt::Key_F3) {
        findInResultList(event->modifiers() & Qt::ShiftModifier ? -1 : +1);
        return;
    } else if (event->key() == Qt::Key_Escape && requestRunning()) {
        stopRequest();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FormMain::addComboHistory(bool removeDuplicate)
{
    QComboBox *combo = m_toolBar->comboSearch();
    const QString text = combo->currentText();
    if (text.isEmpty()) {
        return;
    }
    // With removeDuplicate, an exact, case-sensitive match moves to the top instead of appearing
    // twice.
    if (removeDuplicate) {
        const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) {
            combo->removeItem(found);
        }
    }
    combo->insertItem(0, text);
    // The list is trimmed from its end while it holds 100 or more entries, so at most 99 remain.
    while (combo->count() >= 100) {
        combo->removeItem(combo->count() - 1);
    }
    // Restores the typed text, which the insert and removals may have changed.
    combo->setEditText(text);
}

void FormMain::findInResultList(int step)
{
    QString words = m_toolBar->comboSearch()->currentText();
    words.replace(u' ', u',');
    const int columns = m_grid->model()->columnCount();
    const int rows = m_grid->gridRowCount(); // the heading row counts
    bool found = false;
    if (columns > 0 && m_grid->isGridShown()) {
        const int currentRow = m_grid->currentGridRow();
        const int currentColumn = std::max(0, m_grid->currentColumn());
        // Cells are walked as one index, k = row * columns + column, in reading order and by step,
        // starting one past the current cell. With 5 columns and current cell (2,3), k starts at
        // 14, and a step of +1 visits (2,4) and then (3,0). The walk stops at either end without
        // wrapping.
        for (int k = currentRow * columns + currentColumn + step; k >= 0 && k < rows * columns; k += step) {
            const int row = k / columns;
            const int column = k % columns;
            const QString cell = m_grid->cellText(row, column);
            // A non-zero position counts as a hit. A hit in the heading row 0 ends the search
            // without moving the current cell.
            if (Util::findFirstOfWords(1, cell, words).position != 0) {
                if (row > 0) {
                    m_grid->setCurrentCell(row, column);
                }
                found = true;
                break;
            }
        }
    }
    if (!found) {
        QApplication::beep();
    }
    // The history is updated whether or not a hit was found.
    addComboHistory(true);
}

// ---- Settings ----

QSize FormMain::desktopSize() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        // Without any screen, a 1024x768 desktop is assumed.
        return { 1024, 768 };
    }
    // Several monitors form one desktop reaching to the largest right and bottom edges.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        return screen->geometry().size();
    }
    int right = 0;
    int bottom = 0;
    for (const QScreen *each : screens) {
        // QRect's right and bottom are inclusive, hence the + 1. A 1920-wide screen at x 0 and a
        // 1280-wide one at x 1920 give a width of 3200.
        right = std::max(right, each->geometry().right() + 1);
        bottom = std::max(bottom, each->geometry().bottom() + 1);
    }
    return { right, bottom };
}

void FormMain::loadSettings()
{
    const QSize desktop = desktopSize();
    // The loader is given the desktop size in twips, the unit the settings use.
    m_settings = Shell::loadSettings(
        Shell::settingsFilePath(), pixelsToTwips(desktop.width()), pixelsToTwips(desktop.height()));
    const QRect wanted(twipsToPixels(m_settings.left), twipsToPixels(m_settings.top), twipsToPixels(m_settings.width),
        twipsToPixels(m_settings.height));
    const Placement placement = placeWindow(wanted, desktop);
    resize(placement.rect.size());
    move(placement.rect.topLeft());
    m_normalGeometry = placement.rect;
    // A state of 2 means maximized, the same code that currentSettings writes.
    if (placement.maximize || m_settings.state == 2) {
        setWindowState(Qt::WindowMaximized);
    }
    // The pages setting is kept within 1 to 5.
    m_settings.pages = std::clamp(m_settings.pages, 1, 5);
    m_shadeHeightPixels = twipsToPixels(m_settings.windowShade);
    applyLayoutSettings();
    // Every download goes through the configured proxy; the demo service is reached directly.
    const QString proxy = m_settings.proxyText();
    m_services.engine->setProxy(proxy);
    m_services.thumbnails->setProxy(proxy);
    m_services.panelPictures->setProxy(proxy);
}

void FormMain::applyLayoutSettings()
{
    const PaneMode mode = paneModeFromSetting(m_settings.pane);
    m_toolBar->setPressed(mode == PaneMode::TwoPane ? ToolCommand::TwoPane : ToolCommand::ThreePane, true);
    m_toolBar->button(ToolCommand::SwitchRightPane)->setEnabled(mode == PaneMode::TwoPane);
    m_toolBar->setPressed(ToolCommand::ItemImages, m_settings.image != 0);
    // The thumbnails are switched on in the grid from the stored image setting, alongside the
    // toolbar button.
    m_grid->setSwitches({}, m_settings.image != 0);
    m_area->checkInfo()->setChecked(m_settings.informationPanel != 0);
    m_area->setSplitY(m_settings.split);
    m_area->setPaneMode(mode);
}

Shell::Settings FormMain::currentSettings() const
{
    Shell::Settings settings = m_settings;
    // A minimized or maximized window stores the rectangle it had while normal.
    const QRect rect = (isMinimized() || isMaximized()) ? m_normalGeometry : QRect(pos(), size());
    settings.left = pixelsToTwips(rect.x());
    settings.top = pixelsToTwips(rect.y());
    settings.width = pixelsToTwips(rect.width());
    settings.height = pixelsToTwips(rect.height());
    // 0 is normal, 1 minimized and 2 maximized.
    settings.state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    settings.pane = paneSetting(m_area->paneMode());
    settings.split = m_area->splitY();
    settings.informationPanel = m_area->checkInfo()->isChecked() ? 1 : 0;
    settings.image = m_toolBar->isPressed(ToolCommand::ItemImages) ? 1 : 0;
    return settings;
}

void FormMain::saveSettings()
{
    // A shutdown during the load writes back only what the load had read: never the built-in state
    // over the user's files.
    if (m_loaded.settings) {
        // The window's current state replaces m_settings before the file is written.
        m_settings = currentSettings();
        reportSaveFailure(
            QString::fromUtf16(SettingsNotSaved), Shell::saveSettings(Shell::settingsFilePath(), m_settings));
    }
    if (m_loaded.favorites) {
        reportSaveFailures(QString::fromUtf16(FavoritesNotSaved), m_favorites.saveFavorites());
    }
    if (m_loaded.searchHistory) {
        saveSearchHistory();
    }
}

void FormMain::reportSaveFailure(const QString &what, const Util::WriteResult &result)
{
    // Only a failed result is reported.
    if (!result) {
        reportSaveFailures(what, { result });
    }
}

void FormMain::reportSaveFailures(const QString &what, const QList<Util::WriteResult> &failures)
{
    QString details;
    for (const Util::WriteResult &failure : failures) {
        Shell::debugLog(u"Not saved: "_s + failure.message());
        // Each file name is reported once per window; later failures of the same file are only
        // logged.
        if (m_reportedSaveFailures.contains(failure.fileName())) {
            continue;
        }
        m_reportedSaveFailures.insert(failure.fileName());
        details += u"\n"_s + QDir::toNativeSeparators(failure.fileName()) + u"\n（"_s + failure.reason() + u"）"_s;
    }
    if (details.isEmpty()) {
        return;
    }
    // At shutdown the window is going away and nothing can be done about it any more: the desktop session's
    // log (stderr) keeps the message. Otherwise a box tells the user once per file, without waiting for an answer.
    if (m_saved) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
            qUtf8Printable(QString(what + details).replace(u'\n', u' ')));
        return;
    }
    auto *box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::applicationName(), what + details, QMessageBox::Ok, this);
    box->setObjectName(u"SaveFailureBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void FormMain::rememberNormalGeometry()
{
    // Only a normal, visible, unshaded window updates the remembered rectangle. A shaded window
    // has its central widget hidden, so its folded height is never kept.
    if (!isMinimized() && !isMaximized() && isVisible() && centralWidget()->isVisible()) {
        m_normalGeometry = QRect(pos(), size());
    }
}

void FormMain::closeEvent(QCloseEvent *event)
{
    // m_saved makes the save run once, even if close events repeat. It also sends any later save
    // report to stderr instead of a box.
    if (!m_saved) {
        m_saved = true;
        saveSettings();
        if (m_console) {
            m_console->hide();
        }
    }
    // The close is always accepted, whether or not a save failed.
    event->accept();
}

void FormMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberNormalGeometry();
}

void FormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize redoes the whole layout through formResize.
    formResize();
}

} // namespace Tomo::Ui
