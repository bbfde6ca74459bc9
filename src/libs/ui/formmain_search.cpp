// Searching from the main window: the dispatch of the search panels, paging, the ranking, and the
// genre tree's clicks and popup menus.

#include "formmain.h"

#include "catalogue/genrefetch.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "mainarea.h"
#include "mainstatusbar.h"
#include "maintoolbar.h"
#include "infopanel.h"
#include "resultgrid.h"
#include "web/requestengine.h"
#include "thumbnailloader.h"
#include "shell/logging.h"
#include "util/messagebox.h"

#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace Tomo::Ui {

namespace {

// What an item search or ranking job gives back.
struct ItemJobResult
{
    QList<WebService::ItemRecord> records;
    WebService::ResultRange range;
};

// What a genre expansion job gives back: the table with the new rows, and the nodes to add.
struct GenreJobResult
{
    Catalogue::GenreTable table;
    Catalogue::GenreExpansion expansion;
};

// The entries of the ranking menus: who is ranked (-1 everyone, 0 men, 1 women) and of what age (-1 every age).
struct RankingEntry
{
    QString caption;
    int value;
};

const QList<RankingEntry> &rankingSexes()
{
    static const QList<RankingEntry> entries = {{u"総合"_qs, -1}, {u"男性"_qs, 0}, {u"女性"_qs, 1}};
    return entries;
}

const QList<RankingEntry> &rankingAges()
{
    static const QList<RankingEntry> entries = {{u"10代"_qs, 10}, {u"20代"_qs, 20}, {u"30代"_qs, 30},
                                                {u"40代"_qs, 40}, {u"50代以上"_qs, 50}, {u"全年齢"_qs, -1}};
    return entries;
}

} // namespace

void FormMain::setRequestRunning(bool running)
{
    // While a request runs the window stays live, so everything that would start another one is
    // switched off until it ends; Stop is offered instead.
    m_genreTree->setEnabled(!running);
    m_favoriteTree->setEnabled(!running);
    m_ichibaPanel->searchButton()->setEnabled(!running);
    m_statusBar->stopButton()->setVisible(running);
    if (running) {
        m_area->nextButton()->setEnabled(false);
        m_area->backButton()->setEnabled(false);
    }
}

void FormMain::showJobStatus(const Web::JobReport &report)
{
    const QString failure = report.failureMessage();
    if (!failure.isEmpty()) {
        Shell::StatusModel::instance()->setStatusText(failure);
    } else {
        Shell::StatusModel::instance()->showApiStatus(report.apiStatus, report.apiStatusMessage);
    }
}

void FormMain::clickSearch(Catalogue::Market panel)
{
    if (requestRunning()) {
        return;
    }
    m_currentPage = 1;
    dispatchSearch(panel);
}

void FormMain::clickSearchNext()
{
    if (requestRunning()) {
        return;
    }
    m_currentPage = Search::nextPage(m_currentPage);
    if (const auto panel = Search::redispatchPanel(m_visiblePanel, m_resultType)) {
        dispatchSearch(*panel);
    }
}

void FormMain::clickSearchBack()
{
    if (requestRunning()) {
        return;
    }
    m_currentPage = Search::previousPage(m_currentPage);
    if (const auto panel = Search::redispatchPanel(m_visiblePanel, m_resultType)) {
        dispatchSearch(*panel);
    }
}

void FormMain::dispatchSearch(Catalogue::Market panel)
{
    if (!selectedMarket().market) {
        m_genreTree->selectKey(m_genreTree->keyedModel()->firstNodeKey());
    }
    Search::DispatchContext context;
    context.genreTab = m_tabs->currentIndex() == 0;
    context.selectedKey = m_genreTree->selectedKey();
    context.selectedHasChildren = m_genreTree->hasChildNodes(context.selectedKey);
    Search::PanelValues values;
    values.ichiba = m_ichibaPanel->values();
    const QString message = Search::validationMessage(panel, values, context, m_areas);
    if (!message.isEmpty()) {
        Util::showMessage(message, Util::MessageIcon::Warning);
        return;
    }
    if (panel == Catalogue::Market::Ichiba) {
        searchIchiba(false);
    }
}

void FormMain::searchIchiba(bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    Search::GenreSource source;
    source.genreTab = m_tabs->currentIndex() == 0;
    if (source.genreTab) {
        const std::optional<Catalogue::NodeKey> node = m_genreTree->selectedNode();
        if (node && node->isGenre() && node->index() < m_genres.size()) {
            source.selectedGenre = m_genres[node->index()].genreId;
        }
    } else {
        const int index = m_favorites.findPreset(m_favorites.selectedKey());
        source.presetGenre = index >= 0 ? m_favorites.presets()[index].genreNumber : 0;
    }
    const qint32 genreId = Search::genreIdFor(source, m_debug);
    const WebService::IchibaSearchQuery query
        = Search::ichibaQuery(m_ichibaPanel->values(), m_deliveryAreas, genreId, m_debug);
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);

    beginSearch();
    runItemJob(
        [query, span](Web::JobContext &job, WebService::ResultRange *range) {
            QList<WebService::ItemRecord> records;
            *range = WebService::runIchibaSearch(job.client(), query, span.first, span.last, records, job.progress());
            return records;
        },
        true);
}

void FormMain::searchRanking(const QString &genreId, int age, int sex)
{
    if (requestRunning()) {
        return;
    }
    beginSearch();
    const qint32 genre = Catalogue::genreIdNumber(genreId);
    runItemJob(
        [genre, age, sex](Web::JobContext &job, WebService::ResultRange *range) {
            QList<WebService::ItemRecord> records;
            *range = WebService::runItemRanking(job.client(), genre, qint16(age), sex, records);
            return records;
        },
        false);
}

// The work runs on the engine's thread with the engine's client; the records come back here.
void FormMain::runItemJob(
    std::function<QList<WebService::ItemRecord>(Web::JobContext &, WebService::ResultRange *)> work, bool paging)
{
    m_services.engine->start<ItemJobResult>(
        this,
        [work = std::move(work)](Web::JobContext &job) {
            ItemJobResult result;
            result.records = work(job, &result.range);
            return result;
        },
        [this, paging](ItemJobResult result, const Web::JobReport &report) {
            // A stopped search lists the pages it had read.
            m_searchResults = std::move(result.records);
            m_range = result.range;
            endSearch(report);
            m_resultType = Search::ResultType::Ichiba;
            showIchibaResults();
            if (!paging) {
                // A ranking has no further pages.
                m_area->nextButton()->setEnabled(false);
                m_area->backButton()->setEnabled(false);
            } else if (const auto buttons = Search::pagingButtons(!m_searchResults.isEmpty(), m_range)) {
                m_area->nextButton()->setEnabled(buttons->next);
                m_area->backButton()->setEnabled(buttons->back);
            }
        });
}

void FormMain::beginSearch()
{
    m_thumbnails->setEnabled(false);
    m_grid->showSearching();
    m_area->beginSearch();
    Shell::setStatusLamp(true);
}

void FormMain::endSearch(const Web::JobReport &report)
{
    showJobStatus(report);
    Shell::setStatusLamp(false);
    m_thumbnails->setEnabled(true);
}

void FormMain::showIchibaResults()
{
    m_resultType = Search::ResultType::Ichiba;
    m_grid->showList(Search::ResultType::Ichiba);
}

void FormMain::listShown()
{
    // A new list: the information panel goes back to its comment and the list area shows the grid.
    m_infoPanel->resetInfoPanel();
    m_area->setListState(true, m_grid->isGridShown());
}

// ---- The genre tree ----

void FormMain::genreNodeClicked(const Catalogue::NodeKey &key)
{
    if (requestRunning()) {
        return;
    }
    // A genre opens when it is first clicked; an area has all its children from the start.
    if (key.isGenre() && !m_genreTree->hasChildNodes(key)) {
        expandGenre(key);
        return;
    }
    afterGenreClick();
}

void FormMain::expandGenre(const Catalogue::NodeKey &key)
{
    const Catalogue::GenreNodeState state = m_genreTree->nodeState(key);
    Shell::setStatusLamp(true);
    m_services.engine->start<GenreJobResult>(
        this,
        [table = m_genres, key, state](Web::JobContext &job) mutable {
            GenreJobResult result;
            result.expansion = Catalogue::expandGenreNode(table, job.client(), key, state);
            result.table = std::move(table);
            return result;
        },
        [this, key](GenreJobResult result, const Web::JobReport &report) {
            Shell::setStatusLamp(false);
            if (report.cancelled) {
                // The node stays as it was and may be opened again.
                showJobStatus(report);
                return;
            }
            m_genres = std::move(result.table);
            m_genreTree->applyExpansion(key, result.expansion);
            m_genreTree->setNodeExpanded(key.toString(), true);
            if (!report.failureMessage().isEmpty()) {
                showJobStatus(report);
            }
            afterGenreClick();
        });
}

void FormMain::afterGenreClick()
{
    formResize();
    if (!selectedMarket().market) {
        m_genreTree->selectKey(m_genreTree->keyedModel()->firstNodeKey());
    }
    // An Ichiba genre searches at once; the root would search the whole market and waits for a keyword.
    const std::optional<Catalogue::NodeKey> selected = m_genreTree->selectedNode();
    if (selected && selected->kind() == Catalogue::NodeKind::Genre && *selected != Catalogue::NodeKey::ichibaRoot()) {
        searchIchiba(true);
    }
}

void FormMain::showGenrePopup(const Catalogue::NodeKey &key, const QPoint &globalPosition)
{
    if (requestRunning()) {
        return;
    }
    formResize();
    delete m_genrePopup;
    m_genrePopup = nullptr;
    using Catalogue::NodeKey;
    using Catalogue::NodeKind;
    // Menus for the Ichiba genres and the areas below the country; Books and Auction have none yet.
    const bool hasMenu = key.kind() == NodeKind::Genre
                         || (key.kind() == NodeKind::Area && key != NodeKey::travelRoot()
                             && key != NodeKey::countryArea());
    if (!hasMenu) {
        return;
    }
    auto *menu = new QMenu(this);
    m_genrePopup = menu;
    if (key == NodeKey::ichibaRoot()) {
        menu->setObjectName(u"Menu_GenreIchibaAll"_qs);
        menu->setTitle(u"楽天市場ポップアップ：全体"_qs);
        QAction *search
            = menu->addAction(u"全体から検索"_qs, this, [this] { clickSearch(Catalogue::Market::Ichiba); });
        menu->setDefaultAction(search);
        QMenu *ranking = menu->addMenu(u"ランキング"_qs);
        for (const RankingEntry &sex : rankingSexes()) {
            QMenu *ages = ranking->addMenu(sex.caption);
            for (const RankingEntry &age : rankingAges()) {
                ages->addAction(age.caption, this,
                                [this, age = age.value, sex = sex.value] { searchRanking(u"0"_qs, age, sex); });
            }
        }
    } else if (key.kind() == NodeKind::Genre) {
        menu->setObjectName(u"Menu_GenreIchiba"_qs);
        menu->setTitle(u"楽天市場ポップアップ"_qs);
        QAction *search = menu->addAction(u"検索"_qs, this, [this] { clickSearch(Catalogue::Market::Ichiba); });
        menu->setDefaultAction(search);
        const qsizetype row = key.index();
        const QString genreId = row < m_genres.size() ? m_genres[row].genreId : u"0"_qs;
        menu->addAction(u"ランキング"_qs, this, [this, genreId] { searchRanking(genreId, -1, -1); });
    } else {
        // An area: the Travel searches come with the Travel panel.
        menu->setObjectName(u"Menu_GenreTravell"_qs);
        menu->setTitle(u"楽天トラベルポップアップ"_qs);
        QAction *hotels = menu->addAction(u"トラベル検索"_qs);
        QAction *vacancy = menu->addAction(u"空室検索"_qs);
        hotels->setEnabled(false);
        vacancy->setEnabled(false);
        menu->setDefaultAction(m_genreTree->hasChildNodes(key) ? hotels : vacancy);
    }
    menu->addSeparator();
    menu->addAction(u"メニューを閉じる"_qs);
    menu->popup(globalPosition);
}

} // namespace Tomo::Ui
