#pragma once

#include "catalogue/areatable.h"
#include "catalogue/genretable.h"
#include "catalogue/market.h"
#include "catalogue/nodekey.h"
#include "favorites/favorites.h"
#include "search/requests.h"
#include "search/resultlist.h"
#include "shell/launcher.h"
#include "shell/settings.h"
#include "ui/services.h"
#include "webservice/ichiba.h"
#include "webservice/requesttables.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QLabel;
class QAction;
class QDialog;
class QMenu;
class QToolButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;

namespace Tomo::Web {
class JobContext;
struct JobReport;
} // namespace Tomo::Web

namespace Tomo::Ui {

// Shown when an address other than an http or https one was to be opened.
inline constexpr char16_t MessageNotWebAddress[] = u"http または https のアドレスだけを開くことができます。";
// The first line of the message about a file that could not be written; the file and the reason follow.
inline constexpr char16_t SettingsNotSaved[] = u"設定を保存できませんでした。";
inline constexpr char16_t FavoritesNotSaved[] = u"お気に入りを保存できませんでした。";
inline constexpr char16_t SearchHistoryNotSaved[] = u"検索履歴を保存できませんでした。";
inline constexpr char16_t PlacemarkNotSaved[] = u"Google Earth 用のファイルを書き込めませんでした。";

enum class ToolCommand;
// The address a marketplace entry of the 楽天トップ button or menu opens; empty for other commands. The
// entries that go through the marketplace's link service use the program's link code while the program's
// own affiliate ID is in use, the user's own affiliate ID when one is set, and none (the page itself) without
// an affiliate ID.
QString marketplaceLinkAddress(ToolCommand command, const WebService::Endpoints &endpoints);

enum class ConnectionTestResult;
class AuctionPanel;
class BooksPanel;
class FormDebug;
class FormDialog;
class TrayController;
struct BulkFetchOutcome;
class FavoriteTreeView;
class FormCons;
class GenreTreeView;
class IchibaPanel;
class TravelPanel;
class KeyedTreeView;
class MainArea;
class MainStatusBar;
class MainToolBar;
class PageView;
class InfoPanel;
class ResultGrid;
class ThumbnailLoader;

// The main window. Its load brings the program up in a fixed order; closing it writes the
// settings, the favorites and the search history back (only what the load had read by then).
// Every Web Service request runs as a job of the request engine; while one runs, the window
// stays live, shows the busy state and offers Stop.
class FormMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormMain)

public:
    FormMain(
        const QStringList &arguments, const QString &systemFont, const Services &services, QWidget *parent = nullptr);
    ~FormMain() override;

    // Shows what a start or an open of the shell had to say, if anything.
    static void tellLaunch(const Shell::LaunchResult &result);

    // Everything the window's load does before it is first shown. It ends with loaded(), after the
    // start-up fetches of the genre and area trees have come back.
    void formLoad();
    // The last steps, once the window is on screen.
    void formLoadComplete();

    bool startupComplete() const { return m_startupComplete; }
    // A request from outside to end the program (a termination signal). Once the window is up it closes as
    // the user would close it, writing everything back. During the load the user cannot have changed
    // anything yet: the load is abandoned where it stands and nothing is written, so a file the load found
    // damaged (and asked about) is never replaced.
    void requestTermination();
    bool startupAbandoned() const { return m_abandoned; }
    const Shell::Settings &settings() const { return m_settings; }
    // The settings as they would be written now (geometry taken from the window).
    Shell::Settings currentSettings() const;

    // ---- Parts the tests and tools look at ----
    const Services &services() const { return m_services; }
    MainToolBar *toolBar() const { return m_toolBar; }
    MainStatusBar *statusBarPanels() const { return m_statusBar; }
    GenreTreeView *genreTree() const { return m_genreTree; }
    FavoriteTreeView *favoriteTree() const { return m_favoriteTree; }
    // The favorites toolbar's buttons: "お気に入り追加" (with its drop-down of markets) and "フォルダ作成".
    QToolButton *addFavoriteButton() const { return m_addFavorite; }
    QAction *makeFolderAction() const { return m_makeFolder; }
    // The favorites popup as it was last built (for a right click).
    QMenu *favoritePopup() const { return m_favoritePopup; }
    QTabBar *tabs() const { return m_tabs; }
    IchibaPanel *ichibaPanel() const { return m_ichibaPanel; }
    BooksPanel *booksPanel() const { return m_booksPanel; }
    AuctionPanel *auctionPanel() const { return m_auctionPanel; }
    TravelPanel *travelPanel() const { return m_travelPanel; }
    MainArea *mainArea() const { return m_area; }
    ResultGrid *resultGrid() const { return m_grid; }
    ThumbnailLoader *thumbnailLoader() const { return m_thumbnails; }
    InfoPanel *infoPanel() const { return m_infoPanel; }
    FormCons *console();
    const Catalogue::GenreTable &genreTable() const { return m_genres; }
    const Catalogue::AreaTable &areaTable() const { return m_areas; }
    const Favorites::FavoritesStore &favorites() const { return m_favorites; }
    const QList<WebService::ItemRecord> &searchResults() const { return m_searchResults; }
    const QList<WebService::AuctionItem> &auctionResults() const { return m_auctionResults; }
    const QList<WebService::HotelInfo> &keywordHotels() const { return m_keywordHotels; }
    const QList<WebService::HotelInfo> &vacancyHotels() const { return m_vacancyHotels; }
    const QList<WebService::RoomPlan> &vacancyPlans() const { return m_vacancyPlans; }
    Search::ResultType resultType() const { return m_resultType; }
    int currentPage() const { return m_currentPage; }
    int pagesPerSearch() const { return m_settings.pages; }
    void setPagesPerSearch(int pages) { m_settings.pages = std::clamp(pages, 1, 5); }
    // The market whose search panel shows (NoPanel when none does).
    Catalogue::Market visiblePanel() const { return m_visiblePanel; }
    bool requestRunning() const;
    // Stops the running request (the Stop button and Esc).
    void stopRequest();
    // The genre tree's popup menus as they were last built (for a right click).
    QMenu *genrePopup() const { return m_genrePopup; }

    // ---- Commands ----
    // A search button: Ichiba, Books, Auction, Travel (keyword hotels) or TravelVacancy.
    void clickSearch(Catalogue::Market panel);
    void clickSearchNext();
    void clickSearchBack();
    void searchRanking(const QString &genreId, int age, int sex);
    void searchBooks(bool fromFirstPage);
    void searchAuction(bool fromFirstPage);
    void searchHotelsByKeyword(bool useTreeArea, bool fromFirstPage);
    void searchVacantHotels(bool fromFirstPage);
    // Opens an address of the marketplace: the page view, or the external browser when that is allowed and
    // Shift is held. Only http and https addresses open.
    void openUrl(const QString &address, bool allowExternal);
    // The page view loads the address (nothing for an empty one).
    void pageNavigate(const QString &address);
    PageView *pageView() const;
    // An address another program handed over (or text dropped on the window): opened in its affiliate form
    // when it is a marketplace address, dropped otherwise and while the options dialog is open.
    void importAddress(const QString &text);
    // Whether the options dialog is open (addresses handed over meanwhile are dropped).
    void setOptionsOpen(bool open) { m_optionsOpen = open; }
    // Whether the options dialog is open or on its way (the credentials store is being read for it).
    bool optionsOpen() const { return m_optionsOpen; }
    QString versionPageAddress() const;
    // The result list's double click and row menu on the record at that store position.
    void openRowPage(int position);
    void showRowMenu(int position, int column, const QPoint &globalPosition);
    void runRowCommand(Search::RowCommand command);
    // The row menu as it was last built.
    QMenu *rowMenu() const { return m_rowMenu; }
    void genreNodeClicked(const Catalogue::NodeKey &key);
    void showGenrePopup(const Catalogue::NodeKey &key, const QPoint &globalPosition);
    // A button or drop-down menu entry of the main toolbar.
    void runToolCommand(ToolCommand command);

    // ---- Options ----
    // The options dialog "環境設定" (modal; the window goes on meanwhile). It opens once the credentials store
    // has been read on its own thread.
    void showOptions(bool centreOnScreen = false);
    QDialog *optionDialog() const { return m_optionDialog; }
    // The dialog's 適用: stores the settings (the whole settings file) and the credentials (their store only),
    // points the requests at the service they name and starts paging again.
    // credentialsChanged: they differ from what the store holds (the dialog knows; the store is not read again).
    void applyOptions(const Shell::Settings &edited, const ServiceCredentials &credentials, bool credentialsChanged);
    // ジャンルデータ初期化: Genre.Dat goes, the first levels of the three markets and the areas are fetched again
    // as jobs; done() runs when both came back.
    void resetGenreData(std::function<void()> done);
    // One small request with the settings' service and the credentials, not yet applied.
    void testConnection(const Shell::Settings &settings, const ServiceCredentials &credentials,
        std::function<void(ConnectionTestResult, QString)> done);

    // ---- Tray, debug window and bulk genre fetch ----
    TrayController *tray() const { return m_tray; }
    // The debug window "DEBUG WINDOW" (made with the main window, shown at start in the Premium build only).
    FormDebug *debugWindow() const;
    // The progress window of a bulk genre fetch while one runs.
    FormDialog *progressDialog() const;
    const Search::DebugOverrides &debugOverrides() const { return m_debug; }
    // The Premium build's start: the debug window beside the main window, and the log console.
    void showPremiumWindows();
    // The bulk fetch of the Ichiba genres to that depth, with its progress window; the genre tree is rebuilt
    // from what it fetched.
    void startBulkGenreFetch(int depth);

    // ---- Favorites ----
    // Saves the search of the panel (Ichiba, Books, Auction, Travel; NoPanel makes an Ichiba preset) as a preset
    // next to the selected favorite, shows the favorites tab and runs it.
    void addFavorite(Catalogue::Market panel);
    void makeFavoriteFolder();
    // A left click on a favorites node (also after a drop): a preset is put into its panel and searched.
    void favoriteNodeClicked(const QString &key);
    void showFavoritePopup(const QString &key, const QPoint &globalPosition);
    void deleteSelectedFavorite();

Q_SIGNALS:
    // An address was opened: in the page view, or in the external browser.
    void urlOpened(const QString &address, bool externalBrowser);
    // The page view completed a top-level page.
    void pageCompleted(const QString &address);
    // A line for the splash window's progress text.
    void progressLine(const QString &line);
    // The window's load is done: it can be shown.
    void loaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Construction
    QWidget *buildLeftPane();
    void wireCommands();

    // Start-up and shutdown
    void loadSettings();
    void applyLayoutSettings();
    void saveSettings();
    void initialiseGenreTree();
    // The first level of the three markets from the service into the table, saved and shown; then().
    void fetchFirstGenreLevels(std::function<void()> then);
    void showGenreTree();
    void startupAfterGenreTree();
    void initialiseAreaTree();
    // The Travel areas from the service into the tree; then().
    void fetchAreaTree(std::function<void()> then);
    void showServiceStatus();
    void startupAfterAreaTree();
    void loadSearchHistory();
    void saveSearchHistory();
    // A file that could not be written is logged each time; the user hears of it once per file (which file and
    // why). `what` says which of the program's data it held.
    void reportSaveFailure(const QString &what, const Util::WriteResult &result);
    void reportSaveFailures(const QString &what, const QList<Util::WriteResult> &failures);
    QString startPageAddress() const;
    void rememberNormalGeometry();
    QSize desktopSize() const;

    // Layout
    void formResize();
    void placeSearchPanels();
    Catalogue::SelectionMarket selectedMarket() const;
    // Shows the market's search panel and card; nothing selected shows Ichiba's.
    void showSearchPanel(std::optional<Catalogue::Market> market, std::optional<qint16> booksCategory = {});
    void windowShade();
    void dockConsole();

    // Searching
    void dispatchSearch(Catalogue::Market panel);
    void searchIchiba(bool fromFirstPage);
    void applySelectedPreset();
    void runSelectedPreset();
    void updateFavoriteButtons();
    // The favorites are written whenever they change, a moment after the change (several changes of one
    // action make one write).
    void scheduleFavoritesSave();
    struct SearchJobResult;
    // Runs a search of the result type as a job and lists what it read when it ends; a ranking has no
    // further pages.
    void runSearchJob(
        Search::ResultType type, std::function<void(Web::JobContext &, SearchJobResult &)> work, bool paging = true);
    Search::GenreSource genreSource(Catalogue::NodeKind kind) const;
    Search::PanelValues panelValues() const;
    Search::DispatchContext dispatchContext() const;
    bool refuseSearch(Catalogue::Market panel);
    // The information panel shows the record at that store position of the list shown.
    void showRecordInfo(int position, bool atOnce);
    void fetchWantedHotel();
    void openHotelMap(bool externalBrowser);
    void openHotelRoute(bool externalBrowser);
    void openHotelPlacemark();
    void expandGenre(const Catalogue::NodeKey &key);

    // Pages
    void setUpPageView();
    void followPageHistory();
    void showPageView();
    void refuseAddress(const QString &address);
    void launchBrowser(const QString &address);
    void openInDefaultBrowser(const QString &address);
    void openInSibling(Shell::Sibling sibling, const QString &address);
    // The page of the record an information frame shows (empty when it shows none).
    QString frameRecordAddress(int frame) const;
    bool runPageCommand(ToolCommand command);
    // The Amazon button of the Ichiba or Books panel.
    void searchAmazon(Catalogue::Market panel);
    void afterGenreClick();
    void beginSearch();
    void endSearch(const Web::JobReport &report);
    void showResults(Search::ResultType type, bool paging);
    void listShown();
    void setRequestRunning(bool running);
    void showJobStatus(const Web::JobReport &report);
    void addComboHistory(bool removeDuplicate);
    void findInResultList(int step);

    // Tray, debug window and bulk genre fetch
    void setUpTray();
    void setUpDebugWindow();
    void fillDebugWindow();
    void syncDebugWindow();
    void dumpRecordToDebugWindow(int position);
    void runPresetOfDebugGrid(int index);
    void exportGenreTreeFile();
    void bulkGenreFetchEnded(const BulkFetchOutcome &outcome);

    QStringList m_arguments;
    QString m_systemFont;
    Shell::Settings m_settings;
    QRect m_normalGeometry;
    bool m_startupComplete = false;
    bool m_firstStart = false;
    bool m_saved = false;
    QSet<QString> m_reportedSaveFailures; // files the user has been told could not be written
    bool m_abandoned = false;
    // What the load has read so far: a shutdown during the load writes back only these.
    struct
    {
        bool settings = false;
        bool favorites = false;
        bool searchHistory = false;
    } m_loaded;
    int m_lastTab = 0;
    Catalogue::Market m_visiblePanel = Catalogue::Market::Ichiba;
    int m_currentPage = 1;
    Search::ResultType m_resultType = Search::ResultType::Ichiba;
    int m_shadeHeightPixels = 0;

    Services m_services;
    Catalogue::GenreTable m_genres;
    Catalogue::AreaTable m_areas;
    Favorites::FavoritesStore m_favorites;
    WebService::DeliveryAreas m_deliveryAreas;
    Search::DebugOverrides m_debug;
    QList<WebService::ItemRecord> m_searchResults;
    QList<WebService::AuctionItem> m_auctionResults;
    QList<WebService::HotelInfo> m_keywordHotels;
    QList<WebService::HotelInfo> m_vacancyHotels;
    QList<WebService::RoomPlan> m_vacancyPlans;
    WebService::ResultRange m_range;
    Search::PagingButtons m_paging; // the paging buttons as the last list left them
    // The hotel the information panel should show, and whether its fetch runs.
    qint32 m_wantedHotel = 0;
    bool m_hotelFetchRunning = false;
    QTimer *m_hotelTimer = nullptr;

    MainToolBar *m_toolBar = nullptr;
    MainStatusBar *m_statusBar = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_trees = nullptr;
    GenreTreeView *m_genreTree = nullptr;
    FavoriteTreeView *m_favoriteTree = nullptr;
    QToolButton *m_addFavorite = nullptr;
    QAction *m_makeFolder = nullptr;
    QMenu *m_favoritePopup = nullptr;
    QTimer *m_favoritesSave = nullptr;
    QLabel *m_pictureLogo = nullptr;
    QToolBar *m_tbarSearch = nullptr;
    QStackedWidget *m_panels = nullptr;
    QScrollArea *m_panelArea = nullptr;
    IchibaPanel *m_ichibaPanel = nullptr;
    BooksPanel *m_booksPanel = nullptr;
    AuctionPanel *m_auctionPanel = nullptr;
    TravelPanel *m_travelPanel = nullptr;
    MainArea *m_area = nullptr;
    ResultGrid *m_grid = nullptr;
    InfoPanel *m_infoPanel = nullptr;
    ThumbnailLoader *m_thumbnails = nullptr;
    QMenu *m_genrePopup = nullptr;
    QPointer<FormCons> m_console;
    QTimer *m_timerForm = nullptr;
    QTimer *m_timerWeb = nullptr;
    bool m_bodyFocusPending = false;
    bool m_optionsOpen = false;
    bool m_optionsLoading = false; // the credentials store is read for the dialog
    QMenu *m_rowMenu = nullptr;
    QPointer<QDialog> m_optionDialog;
    QLabel *m_serviceLabel = nullptr;
    int m_rowMenuPosition = -1;
    TrayController *m_tray = nullptr;
    QPointer<FormDebug> m_debugWindow;
    QPointer<FormDialog> m_progressDialog;
};

} // namespace Tomo::Ui
