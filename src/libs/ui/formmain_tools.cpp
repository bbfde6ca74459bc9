// The main window's smaller companions: the notification-area icon, the debug window with its record dumps,
// debug search conditions and preset grid, and the bulk genre fetch with its progress window.

#include "catalogue/catalogfiles.h"
#include "catalogue/genrefetch.h"
#include "favorites/keyedtreemodel.h"
#include "favoritetreeview.h"
#include "formcons.h"
#include "formdebug.h"
#include "formdialog.h"
#include "formmain.h"
#include "genretreeview.h"
#include "mainstatusbar.h"
#include "maintoolbar.h"
#include "resultgrid.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "traycontroller.h"
#include "util/messagebox.h"
#include "web/requestengine.h"

#include <QStatusBar>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Index of the favorites page in m_tabs; runPresetOfDebugGrid switches to it before selecting the
// preset's node.
constexpr int FavoritesTab = 1;

} // namespace

FormDebug *FormMain::debugWindow() const
{
    return m_debugWindow;
}

FormDialog *FormMain::progressDialog() const
{
    return m_progressDialog;
}

void FormMain::setUpTray()
{
    // The tray icon comes from the services' factory when one is set, otherwise the controller is
    // given null.
    TrayIcon *icon = m_services.makeTrayIcon ? m_services.makeTrayIcon(this) : nullptr;
    m_tray = new TrayController(
        this, icon, [this](const QString &text) { m_statusBar->showMessage(text); }, this);
    // Coming back from the tray lays the window out again, just as after start-up.
    connect(m_tray, &TrayController::restored, this, &FormMain::formResize);
    m_toolBar->wire(ToolCommand::TaskTray);
}

void FormMain::setUpDebugWindow()
{
    // The debug search conditions count only in the Premium build.
    m_debug.premium = Shell::isPremium();
    m_debugWindow = new FormDebug(this);
    // The window starts from the current overrides; each edit comes back through overridesChanged
    // and replaces m_debug as a whole.
    m_debugWindow->setOverrides(m_debug);
    connect(m_debugWindow, &FormDebug::overridesChanged, this,
        [this](const Search::DebugOverrides &overrides) { m_debug = overrides; });
    connect(m_debugWindow, &FormDebug::treeExportRequested, this, &FormMain::exportGenreTreeFile);
    connect(m_debugWindow, &FormDebug::bulkFetchRequested, this, &FormMain::startBulkGenreFetch);
    connect(m_debugWindow, &FormDebug::presetActivated, this, &FormMain::runPresetOfDebugGrid);
    connect(this, &FormMain::pageCompleted, m_debugWindow, &FormDebug::setMainUrl);
    // The genre list reaches the debug window only once start-up emits loaded, after both trees
    // are built.
    connect(this, &FormMain::loaded, this, &FormMain::fillDebugWindow);
    connect(m_grid, &ResultGrid::rowClicked, this, &FormMain::dumpRecordToDebugWindow);
    // Adding and deleting presets lists them again, when the window is next seen (once for a run of changes).
    m_debugWindow->setPresetSource([this] { return m_favorites.presets(); });
    Favorites::KeyedTreeModel *tree = &m_favorites.tree();
    FormDebug *debug = m_debugWindow;
    // Only inserted, removed and reset rows mark the presets stale; renames and moves leave the
    // listed presets as they are.
    connect(tree, &Favorites::KeyedTreeModel::rowsInserted, debug, &FormDebug::markPresetsStale);
    connect(tree, &Favorites::KeyedTreeModel::rowsRemoved, debug, &FormDebug::markPresetsStale);
    connect(tree, &Favorites::KeyedTreeModel::modelReset, debug, &FormDebug::markPresetsStale);
}

void FormMain::fillDebugWindow()
{
    if (m_debugWindow) {
        m_debugWindow->setGenres(m_genres);
        m_debugWindow->markPresetsStale();
    }
}

void FormMain::syncDebugWindow()
{
    if (m_debugWindow) {
        m_debugWindow->setOverrides(m_debug);
    }
}

void FormMain::showPremiumWindows()
{
    if (m_debugWindow) {
        m_debugWindow->placeBeside(this);
        m_debugWindow->show();
    }
    FormCons *cons = console();
    cons->dockBelow(this);
    cons->show();
}

// position is the clicked grid row; m_resultType chooses which of the five stores it is read from,
// and an empty dump leaves the window unchanged.
void FormMain::dumpRecordToDebugWindow(int position)
{
    if (!Shell::isPremium() || !m_debugWindow) {
        return;
    }
    const Search::ResultStores stores { &m_searchResults, &m_auctionResults, &m_keywordHotels, &m_vacancyHotels,
        &m_vacancyPlans };
    const QStringList lines = Search::dumpListRecord(m_resultType, position, stores);
    if (!lines.isEmpty()) {
        m_debugWindow->showRecordDump(lines);
    }
}

void FormMain::runPresetOfDebugGrid(int index)
{
    // An index outside the presets list does nothing.
    if (index < 0 || index >= m_favorites.presets().size()) {
        return;
    }
    const QString key = m_favorites.presets()[index].key;
    m_tabs->setCurrentIndex(FavoritesTab);
    m_favoriteTree->selectKey(key);
    m_favoriteTree->scrollTo(m_favorites.tree().indexOfKey(key));
    // Handled as if the user had clicked the node, so the preset runs like any favorite.
    favoriteNodeClicked(key);
}

void FormMain::exportGenreTreeFile()
{
    // Only the number of entries in the returned list is shown, in the debug window's status bar.
    const QList<qsizetype> listed = Catalogue::exportGenreTree(m_genres, 0, Catalogue::catalogueFolder());
    if (m_debugWindow) {
        m_debugWindow->statusBar()->showMessage(
            QString::fromUtf16(Catalogue::TreeExportFileName) + u": " + QString::number(listed.size()));
    }
}

void FormMain::startBulkGenreFetch(int depth)
{
    // One bulk fetch at a time: while a progress window is held, further requests are ignored.
    if (m_progressDialog) {
        return;
    }
    auto *dialog = new FormDialog(m_services.engine, this);
    connect(dialog, &FormDialog::fetched, this, &FormMain::bulkGenreFetchEnded);
    // When start refuses, the dialog is deleted at once and m_progressDialog stays null, so a
    // later request can try again.
    if (!dialog->start(depth, Catalogue::catalogueFolder(), Shell::isPremium())) {
        delete dialog;
        Util::showMessage(u"実行中の取得が終わってから、もう一度選んでください。"_s, Util::MessageIcon::Information);
        return;
    }
    m_progressDialog = dialog;
}

void FormMain::bulkGenreFetchEnded(const BulkFetchOutcome &outcome)
{
    // The fetched table replaces the genres even after a cancel or a failed save, and the tree and
    // debug window are refreshed before any message.
    m_genres = outcome.table;
    showGenreTree();
    fillDebugWindow();
    // A failed save is reported first, so a cancelled fetch that could not be written shows only
    // the write failure.
    if (!outcome.saved) {
        Util::showMessage(u"ジャンル一覧のファイルを書き込めませんでした。"_s, Util::MessageIcon::Warning);
    } else if (outcome.cancelled) {
        Util::showMessage(
            u"ジャンル一覧の取得を中止しました。取得済みのジャンルを保存しました。"_s, Util::MessageIcon::Information);
    } else {
        Util::showMessage(u"指定のジャンルを全て取得しました。"_s, Util::MessageIcon::Information);
    }
}

} // namespace Tomo::Ui
