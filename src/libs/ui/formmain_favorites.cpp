// The favorites from the main window: saving the panel's search as a preset, running a preset, the
// favorites popup, folders, renaming, deleting and moving nodes. Every change is written at once.

#include "auctionpanel.h"
#include "bookspanel.h"
#include "favorites/keyedtreemodel.h"
#include "favorites/presetpanels.h"
#include "favoritetreeview.h"
#include "formmain.h"
#include "formmain_p.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "travelpanel.h"
#include "util/messagebox.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Index of the genre tree in m_tabs; updateFavoriteButtons compares the current tab with it to
// decide which favorites button is live.
constexpr int GenreTab = 0;
// Index of the favorites tree in m_tabs; addFavorite switches to it to show the preset it has just
// saved.
constexpr int FavoritesTab = 1;

// The entries of the favorites popup.
enum class FavoriteCommand { Search, Rename, MakeFolder, Delete, Close };

} // namespace

// Nothing is written once the load was abandoned, or before the load has read the favorites, so an
// unread favorites file is never replaced by an empty store. Restarting the timer while it runs
// pushes the write back, which is how several changes collapse into one write.
void FormMain::scheduleFavoritesSave()
{
    if (m_abandoned) {
        return;
    }
    if (m_loaded.favorites) {
        m_favoritesSave->start();
    }
}

void FormMain::updateFavoriteButtons()
{
    // The favorites toolbar may not exist yet, so there are no buttons to update.
    if (!m_addFavorite) {
        return;
    }
    // The genre tab saves searches (not for the Travel root or the country, which are no area to search);
    // the favorites tab makes folders.
    const bool genreTab = m_tabs->currentIndex() == GenreTab;
    const QString selected = m_genreTree->selectedKey();
    const auto node = Catalogue::NodeKey::parse(selected);
    // A selected key that does not parse leaves noArea false. Example: the genre tab with the
    // Travel root selected and no request running gives add disabled and make-folder disabled.
    const bool noArea
        = node && (*node == Catalogue::NodeKey::travelRoot() || *node == Catalogue::NodeKey::countryArea());
    m_addFavorite->setEnabled(genreTab && !noArea && !requestRunning());
    m_makeFolder->setEnabled(!genreTab && !requestRunning());
}

void FormMain::addFavorite(Catalogue::Market panel)
{
    // Refused while a request runs, and before the favorites are read, since the new preset would
    // then be lost at the next write.
    if (requestRunning() || !m_loaded.favorites) {
        return;
    }
    Favorites::PresetContext context;
    const QString selected = m_genreTree->selectedKey();
    if (!selected.isEmpty()) {
        context.genre.key = selected;
        // The node text stays empty when the genre tree's model holds no node for the selected
        // key.
        context.genre.text
            = m_genreTree->keyedModel()->node(selected) ? m_genreTree->keyedModel()->node(selected)->text : QString();
        const auto node = Catalogue::NodeKey::parse(selected);
        // The genre id is taken only for a genre key whose index lies inside the genre table; any
        // other selection saves the preset without one.
        if (node && node->isGenre() && node->index() < m_genres.size()) {
            context.genre.genreId = m_genres[node->index()].genreId;
        }
    }
    context.debug = m_debug;
    context.deliveryAreas = m_deliveryAreas;
    context.areaTable = m_areas;
    // An empty key means the store saved nothing, so the tabs and the selection stay as they are.
    const QString key = m_favorites.savePanelAsPreset(panel, panelValues(), context);
    if (key.isEmpty()) {
        return;
    }
    // The new preset is selected in the favorites tab, and its search runs as a click on it would.
    m_tabs->setCurrentIndex(FavoritesTab);
    m_favoriteTree->showExpandedStates();
    m_favoriteTree->selectKey(key);
    m_favoriteTree->scrollTo(m_favorites.tree().indexOfKey(key));
    // The write is scheduled before the click, because the click can start a search job.
    scheduleFavoritesSave();
    // requestRunning() was false on entry, so this click is not ignored. It selects the preset,
    // fills its panel and runs its search.
    favoriteNodeClicked(key);
}

void FormMain::makeFavoriteFolder()
{
    if (!m_loaded.favorites) {
        return;
    }
    // An empty key means no folder was made, and nothing is selected or written.
    const QString key = m_favorites.makeFolder();
    if (key.isEmpty()) {
        return;
    }
    m_favoriteTree->showExpandedStates();
    m_favoriteTree->selectKey(key);
    m_favoriteTree->scrollTo(m_favorites.tree().indexOfKey(key));
    scheduleFavoritesSave();
}

void FormMain::deleteSelectedFavorite()
{
    using Deletion = Favorites::FavoritesStore::Deletion;
    bool agreed = true;
    // The store decides how the selected node may go. Nothing and AtOnce go ahead without a
    // question, the root is refused with a message, and a folder needs the user's OK.
    switch (m_favorites.selectedNodeDeletion()) {
    case Deletion::Nothing:
    case Deletion::AtOnce:
        break;
    case Deletion::Refused:
        Util::showMessage(Favorites::rootDeletionRefusedMessage(), Util::MessageIcon::Information);
        agreed = false;
        break;
    case Deletion::AfterQuestion:
        agreed = Util::showMessage(
                     Favorites::folderDeletionQuestion(), Util::MessageIcon::Question, Util::MessageButtons::OkCancel)
            != Util::MessageAnswer::Cancel;
        break;
    }
    // A write is scheduled only when a node was really removed.
    if (agreed && m_favorites.deleteSelectedNode()) {
        scheduleFavoritesSave();
    }
    // Whatever happened, the store's selection is taken back from what the tree now shows
    // selected.
    m_favorites.setSelectedKey(m_favoriteTree->selectedKey());
    formResize();
}

void FormMain::applySelectedPreset()
{
    // A negative index means the selected key names no preset, such as a folder or the root, and
    // the panels are left alone.
    const int index = m_favorites.findPreset(m_favorites.selectedKey());
    if (index < 0) {
        return;
    }
    Search::PanelValues values = panelValues();
    // applyPreset fills a copy of the current panel values and may also change m_debug and
    // m_deliveryAreas. For that reason the debug window is synced even when no panel comes back.
    const std::optional<Catalogue::Market> panel = m_favorites.applyPreset(index, values, m_debug, m_deliveryAreas);
    syncDebugWindow();
    if (!panel) {
        return;
    }
    // Only the panel the preset names receives its values. Travel and TravelVacancy share the
    // Travel panel.
    switch (*panel) {
    case Catalogue::Market::Ichiba:
        m_ichibaPanel->setValues(values.ichiba);
        break;
    case Catalogue::Market::Books:
        m_booksPanel->setValues(values.books);
        break;
    case Catalogue::Market::Auction:
        m_auctionPanel->setValues(values.auction);
        break;
    case Catalogue::Market::Travel:
    case Catalogue::Market::TravelVacancy:
        m_travelPanel->setValues(values.travel);
        break;
    case Catalogue::Market::NoPanel:
        break;
    }
}

void FormMain::favoriteNodeClicked(const QString &key)
{
    // Clicks are ignored while a request runs, so the selection and the panels cannot change under
    // a running search.
    if (requestRunning()) {
        return;
    }
    m_favorites.setSelectedKey(key);
    formResize();
    // Folders, the root and keys without a preset record stop after being selected.
    if (!Favorites::isPresetNodeKey(key) || m_favorites.findPreset(key) < 0) {
        return;
    }
    applySelectedPreset();
    // The layout is done again once the panel holds the preset's values.
    formResize();
    runSelectedPreset();
}

// The preset's search runs from its record (not from the panel), from the first result page.
void FormMain::runSelectedPreset()
{
    // No search means there is no preset to run, and no search begins.
    const std::optional<Favorites::PresetSearch> search = m_favorites.selectedPresetSearch(m_areas, m_settings.pages);
    if (!search) {
        return;
    }
    // The page counter goes back to 1 before beginSearch, since a preset always starts from its
    // first result page.
    m_currentPage = 1;
    beginSearch();
    // Each lambda captures its own copy of run by value, so the job does not refer to this
    // method's locals after it returns.
    const Favorites::PresetSearch run = *search;
    switch (run.kind) {
    case Favorites::PresetSearch::Ichiba:
        runSearchJob(Search::ResultType::Ichiba, [run](Web::JobContext &job, SearchJobResult &result) {
            result.range = WebService::runIchibaSearch(
                job.client(), run.ichiba, run.pageFrom, run.pageTo, result.items, job.progress());
        });
        break;
    case Favorites::PresetSearch::Books:
        runSearchJob(Search::ResultType::Books, [run](Web::JobContext &job, SearchJobResult &result) {
            result.range = WebService::runBooksSearch(
                job.client(), run.books, run.pageFrom, run.pageTo, result.items, job.progress());
        });
        break;
    case Favorites::PresetSearch::Auction:
        runSearchJob(Search::ResultType::Auction, [run](Web::JobContext &job, SearchJobResult &result) {
            result.range = WebService::runAuctionSearch(
                job.client(), run.auction, run.pageFrom, run.pageTo, result.auctions, job.progress());
        });
        break;
    case Favorites::PresetSearch::Vacancy:
        runSearchJob(Search::ResultType::Vacancy, [run](Web::JobContext &job, SearchJobResult &result) {
            // A vacancy search fills both the hotels and their room plans.
            result.range = WebService::runVacantHotelSearch(
                job.client(), run.vacancy, run.pageFrom, run.pageTo, result.hotels, result.plans, job.progress());
        });
        break;
    case Favorites::PresetSearch::KeywordHotel:
        runSearchJob(Search::ResultType::KeywordHotel, [run](Web::JobContext &job, SearchJobResult &result) {
            result.range = WebService::runKeywordHotelSearch(
                job.client(), run.keywordHotel, run.pageFrom, run.pageTo, result.hotels, job.progress());
        });
        break;
    }
}

void FormMain::showFavoritePopup(const QString &key, const QPoint &globalPosition)
{
    if (requestRunning()) {
        return;
    }
    // The old popup is deleted first, so favoritePopup() returns null when no new one is built.
    delete m_favoritePopup;
    m_favoritePopup = nullptr;
    m_favorites.setSelectedKey(key);
    // With no preset at all there is nothing to offer.
    if (m_favorites.presets().isEmpty()) {
        formResize();
        return;
    }
    // A right click on a preset fills its panel without searching.
    applySelectedPreset();
    formResize();
    const bool preset = Favorites::isPresetNodeKey(key);
    auto *menu = new QMenu(this);
    m_favoritePopup = menu;
    menu->setObjectName(u"Menu_Favorite"_s);
    menu->setTitle(u"お気に入りポップアップ"_s);
    // Returns the QAction, so 検索 can be made the menu's default action.
    const auto add = [this, menu](const QString &caption, FavoriteCommand command) {
        return menu->addAction(caption, this, [this, command] {
            switch (command) {
            case FavoriteCommand::Search:
                // The selection is checked again when the entry is chosen, because it can change
                // between the popup opening and the click.
                if (Favorites::isPresetNodeKey(m_favorites.selectedKey())) {
                    runSelectedPreset();
                }
                break;
            case FavoriteCommand::Rename:
                m_favoriteTree->renameSelected();
                break;
            case FavoriteCommand::MakeFolder:
                makeFavoriteFolder();
                break;
            case FavoriteCommand::Delete:
                deleteSelectedFavorite();
                break;
            // Nothing needs to be done here, because the menu closes itself when any entry is
            // triggered.
            case FavoriteCommand::Close:
                break;
            }
        });
    };
    // The root and the folders are neither searched nor renamed from the menu.
    if (preset) {
        menu->setDefaultAction(add(u"検索"_s, FavoriteCommand::Search));
        menu->addSeparator();
        add(u"名前の変更"_s, FavoriteCommand::Rename);
    }
    add(u"フォルダ作成"_s, FavoriteCommand::MakeFolder);
    menu->addSeparator();
    add(u"これを削除"_s, FavoriteCommand::Delete);
    menu->addSeparator();
    add(u"メニューを閉じる"_s, FavoriteCommand::Close);
    menu->popup(globalPosition);
}

} // namespace Tomo::Ui
