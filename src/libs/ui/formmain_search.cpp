// Searching from the main window: the dispatch of the search panels, paging, the ranking, and the
// genre tree's clicks and popup menus.

#include "auctionpanel.h"
#include "bookspanel.h"
#include "catalogue/genrefetch.h"
#include "favoritetreeview.h"
#include "formmain.h"
#include "formmain_p.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "infopanel.h"
#include "mainarea.h"
#include "mainstatusbar.h"
#include "maintoolbar.h"
#include "maps/maps.h"
#include "maps/placemark.h"
#include "resultgrid.h"
#include "shell/logging.h"
#include "thumbnailloader.h"
#include "travelpanel.h"
#include "util/messagebox.h"
#include "web/requestengine.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/travel.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// What a genre expansion job gives back: the table with the new rows, and the nodes to add.
struct GenreJobResult
{
    // The worker's copy of m_genres with the fetched rows added. It replaces m_genres only when
    // the job was not cancelled.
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
    static const QList<RankingEntry> entries = { { u"総合"_s, -1 }, { u"男性"_s, 0 }, { u"女性"_s, 1 } };
    return entries;
}

const QList<RankingEntry> &rankingAges()
{
    // 50 stands for fifty and over, and -1 for every age; sex is -1 for everyone, 0 for men and 1
    // for women.
    static const QList<RankingEntry> entries = { { u"10代"_s, 10 }, { u"20代"_s, 20 }, { u"30代"_s, 30 },
        { u"40代"_s, 40 }, { u"50代以上"_s, 50 }, { u"全年齢"_s, -1 } };
    return entries;
}

} // namespace

// Called with true when a request starts and false when it ends. It switches off both trees and
// every search button and shows Stop instead.
void FormMain::setRequestRunning(bool running)
{
    // While a request runs the window stays live, so everything that would start another one is
    // switched off until it ends; Stop is offered instead.
    m_genreTree->setEnabled(!running);
    m_favoriteTree->setEnabled(!running);
    for (QPushButton *button :
        { m_ichibaPanel->searchButton(), m_booksPanel->searchButton(), m_auctionPanel->searchButton(),
            m_travelPanel->hotelSearchButton(), m_travelPanel->vacancySearchButton() }) {
        button->setEnabled(!running);
    }
    m_statusBar->stopButton()->setVisible(running);
    updateFavoriteButtons();
    // The paging buttons come back as the list left them (a search's own list sets them anew).
    m_area->nextButton()->setEnabled(!running && m_paging.next);
    m_area->backButton()->setEnabled(!running && m_paging.back);
}

// A failure message takes precedence; only a report without one shows the API status and its
// message.
void FormMain::showJobStatus(const Web::JobReport &report)
{
    const QString failure = report.failureMessage();
    if (!failure.isEmpty()) {
        Shell::StatusModel::instance()->setStatusText(failure);
    } else {
        Shell::StatusModel::instance()->showApiStatus(report.apiStatus, report.apiStatusMessage);
    }
}

// A new search from a panel always starts at page 1, and clicks made while a request runs are
// ignored.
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
    // redispatchPanel picks the panel from what is visible and what the list holds; when it gives
    // none, no search starts.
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

// Makes sure a market node is selected, selecting the tree's first node if needed, then runs the
// panel's search without resetting the page, so paging keeps m_currentPage.
void FormMain::dispatchSearch(Catalogue::Market panel)
{
    if (!selectedMarket().market) {
        m_genreTree->selectKey(m_genreTree->keyedModel()->firstNodeKey());
    }
    switch (panel) {
    case Catalogue::Market::Ichiba:
        searchIchiba(false);
        break;
    case Catalogue::Market::Books:
        searchBooks(false);
        break;
    case Catalogue::Market::Auction:
        searchAuction(false);
        break;
    case Catalogue::Market::Travel:
        // On the genre tab the selected area narrows the keyword search; on the other tab no area
        // is used.
        searchHotelsByKeyword(m_tabs->currentIndex() == 0, false);
        break;
    case Catalogue::Market::TravelVacancy:
        searchVacantHotels(false);
        break;
    case Catalogue::Market::NoPanel:
        break;
    }
}

// Collects every panel's values for validation. The travel area is taken from the genre tree's
// selection, whether the node has children, and m_areas.
Search::PanelValues FormMain::panelValues() const
{
    Search::PanelValues values;
    values.ichiba = m_ichibaPanel->values();
    values.books = m_booksPanel->values();
    values.auction = m_auctionPanel->values();
    values.travel = m_travelPanel->values();
    const QString selected = m_genreTree->selectedKey();
    values.travel.area = Search::travelAreaSelection(
        selected, m_genreTree->hasChildNodes(selected), m_genreTree->parentLookup(), m_areas);
    return values;
}

Search::DispatchContext FormMain::dispatchContext() const
{
    Search::DispatchContext context;
    context.genreTab = m_tabs->currentIndex() == 0;
    context.selectedKey = m_genreTree->selectedKey();
    context.selectedHasChildren = m_genreTree->hasChildNodes(context.selectedKey);
    return context;
}

// Returns true after showing the warning when the panel's values fail validation. Only the travel
// keyword message also moves focus to the keyword box.
bool FormMain::refuseSearch(Catalogue::Market panel)
{
    const QString message = Search::validationMessage(panel, panelValues(), dispatchContext(), m_areas);
    if (message.isEmpty()) {
        return false;
    }
    Util::showMessage(message, Util::MessageIcon::Warning);
    if (message == QString::fromUtf16(Search::MessageTravelNeedsKeyword)) {
        m_travelPanel->keywordBox()->setFocus();
    }
    return true;
}

// On the genre tab the genre comes from the selected node, but only when that node is of the
// requested kind and its index is inside m_genres. On the favorites tab it is the selected
// preset's genre number, or 0 when no preset is selected.
Search::GenreSource FormMain::genreSource(Catalogue::NodeKind kind) const
{
    Search::GenreSource source;
    source.genreTab = m_tabs->currentIndex() == 0;
    if (source.genreTab) {
        const std::optional<Catalogue::NodeKey> node = m_genreTree->selectedNode();
        if (node && node->kind() == kind && node->index() < m_genres.size()) {
            source.selectedGenre = m_genres[node->index()].genreId;
        }
    } else {
        const int index = m_favorites.findPreset(m_favorites.selectedKey());
        source.presetGenre = index >= 0 ? m_favorites.presets()[index].genreNumber : 0;
    }
    return source;
}

// Each panel search follows the same order: the running check, the optional reset to page 1,
// validation, building the query, the page span, beginSearch, and then the job. Validation comes
// after the page reset, so a refused search still leaves the page at 1.
void FormMain::searchIchiba(bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    if (refuseSearch(Catalogue::Market::Ichiba)) {
        return;
    }
    const qint32 genreId = Search::genreIdFor(genreSource(Catalogue::NodeKind::Genre), m_debug);
    const WebService::IchibaSearchQuery query
        = Search::ichibaQuery(m_ichibaPanel->values(), m_deliveryAreas, genreId, m_debug);
    // The span of service pages read for this screen comes from the current page and the
    // pages-per-search setting.
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);
    beginSearch();
    // The query and span are captured by value because the work runs on the engine's thread;
    // runIchibaSearch fills result.items and returns the range the read covers.
    runSearchJob(Search::ResultType::Ichiba, [query, span](Web::JobContext &job, SearchJobResult &result) {
        result.range
            = WebService::runIchibaSearch(job.client(), query, span.first, span.last, result.items, job.progress());
    });
}

void FormMain::searchBooks(bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    if (refuseSearch(Catalogue::Market::Books)) {
        return;
    }
    const Search::BooksGenre genre = Search::booksGenreFor(genreSource(Catalogue::NodeKind::Books), m_debug);
    Search::BooksPanelValues values = m_booksPanel->values();
    // The Books category chosen by the genre source replaces the one in the panel before the query
    // is built.
    values.category = genre.category;
    const WebService::BooksSearchQuery query = Search::booksQuery(values, genre, m_debug);
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);
    beginSearch();
    runSearchJob(Search::ResultType::Books, [query, span](Web::JobContext &job, SearchJobResult &result) {
        result.range
            = WebService::runBooksSearch(job.client(), query, span.first, span.last, result.items, job.progress());
    });
}

void FormMain::searchAuction(bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    if (refuseSearch(Catalogue::Market::Auction)) {
        return;
    }
    const qint32 genreId = Search::genreIdFor(genreSource(Catalogue::NodeKind::Auction), m_debug);
    const WebService::AuctionQuery query = Search::auctionQuery(m_auctionPanel->values(), genreId, m_debug);
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);
    beginSearch();
    runSearchJob(Search::ResultType::Auction, [query, span](Web::JobContext &job, SearchJobResult &result) {
        result.range
            = WebService::runAuctionSearch(job.client(), query, span.first, span.last, result.auctions, job.progress());
    });
}

void FormMain::searchHotelsByKeyword(bool useTreeArea, bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    if (refuseSearch(Catalogue::Market::Travel)) {
        return;
    }
    // Without the tree area the keyword search runs with an empty area code.
    const QString areaCode = useTreeArea
        ? Search::keywordHotelAreaCode(m_genreTree->selectedKey(), m_genreTree->parentLookup(), m_areas)
        : QString();
    const WebService::KeywordHotelQuery query = Search::keywordHotelQuery(m_travelPanel->values(), areaCode, m_debug);
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);
    beginSearch();
    runSearchJob(Search::ResultType::KeywordHotel, [query, span](Web::JobContext &job, SearchJobResult &result) {
        result.range = WebService::runKeywordHotelSearch(
            job.client(), query, span.first, span.last, result.hotels, job.progress());
    });
}

void FormMain::searchVacantHotels(bool fromFirstPage)
{
    if (requestRunning()) {
        return;
    }
    // The page goes back to the first before the checks.
    if (fromFirstPage) {
        m_currentPage = 1;
    }
    if (refuseSearch(Catalogue::Market::TravelVacancy)) {
        return;
    }
    // The vacancy search takes its class codes from the selected area and its parents.
    const QString classCodes
        = Search::vacancyClassCodes(m_genreTree->selectedKey(), m_genreTree->parentLookup(), m_areas);
    const WebService::VacantHotelQuery query = Search::vacancyQuery(m_travelPanel->values(), classCodes, m_debug);
    const Search::PageSpan span = Search::pageSpan(m_currentPage, m_settings.pages);
    beginSearch();
    runSearchJob(Search::ResultType::Vacancy, [query, span](Web::JobContext &job, SearchJobResult &result) {
        result.range = WebService::runVacantHotelSearch(
            job.client(), query, span.first, span.last, result.hotels, result.plans, job.progress());
    });
}

// Runs a ranking for a genre ID string, an age (-1 any) and a sex (-1 everyone). There is no
// validation and no page reset, and the list shows as an Ichiba list without paging.
void FormMain::searchRanking(const QString &genreId, int age, int sex)
{
    if (requestRunning()) {
        return;
    }
    beginSearch();
    const qint32 genre = Catalogue::genreIdNumber(genreId);
    runSearchJob(
        Search::ResultType::Ichiba,
        [genre, age, sex](Web::JobContext &job, SearchJobResult &result) {
            result.range = WebService::runItemRanking(job.client(), genre, qint16(age), sex, result.items);
        },
        false);
}

// The work runs on the engine's thread with the engine's client; what it read comes back here.
void FormMain::runSearchJob(
    Search::ResultType type, std::function<void(Web::JobContext &, SearchJobResult &)> work, bool paging)
{
    // Wraps the work in a job that returns a SearchJobResult. The second lambda stores the list
    // for its type in the window, keeps the range, and only then ends the search and shows the
    // list.
    m_services.engine->start<SearchJobResult>(
        this,
        [work = std::move(work)](Web::JobContext &job) {
            SearchJobResult result;
            work(job, result);
            return result;
        },
        [this, type, paging](SearchJobResult result, const Web::JobReport &report) {
            // A stopped search lists the pages it had read.
            switch (type) {
            case Search::ResultType::Ichiba:
            case Search::ResultType::Books:
                m_searchResults = std::move(result.items);
                break;
            case Search::ResultType::Auction:
                m_auctionResults = std::move(result.auctions);
                break;
            case Search::ResultType::KeywordHotel:
                m_keywordHotels = std::move(result.hotels);
                break;
            case Search::ResultType::Vacancy:
                m_vacancyHotels = std::move(result.hotels);
                m_vacancyPlans = std::move(result.plans);
                break;
            }
            // endSearch runs before showResults, so the status line and the lamp are updated
            // before the list and its paging buttons.
            m_range = result.range;
            endSearch(report);
            showResults(type, paging);
        });
}

// Pauses the thumbnails and shows the searching state. Clearing m_wantedHotel makes a pending
// hotel timer find nothing to fetch.
void FormMain::beginSearch()
{
    m_thumbnails->setEnabled(false);
    m_wantedHotel = 0;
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

// Numbers the list from the range's first record when paging, and from 1 for a ranking. When
// pagingButtons gives no value, the previous m_paging is kept; either way the buttons stay off
// while a request runs.
void FormMain::showResults(Search::ResultType type, bool paging)
{
    m_resultType = type;
    m_grid->setFirstNumber(paging ? m_range.first : 1);
    m_grid->showList(type);
    const qsizetype records = Search::storeSize(type, m_grid->stores());
    if (!paging) {
        // A ranking has no further pages.
        m_paging = {};
        m_statusBar->setCountText(Search::rankingPositionText(records));
    } else {
        if (const auto buttons = Search::pagingButtons(records > 0, m_range)) {
            m_paging = *buttons;
        }
        m_statusBar->setCountText(
            Search::resultPositionText(m_range, m_currentPage, m_settings.pages, Search::hitsCount(m_debug)));
    }
    m_area->nextButton()->setEnabled(m_paging.next && !requestRunning());
    m_area->backButton()->setEnabled(m_paging.back && !requestRunning());
}

void FormMain::listShown()
{
    // A new list, or the same store listed again for a filter or the picture switch: the information
    // panel goes back to its comment and the list comes to the front.
    m_infoPanel->resetInfoPanel();
    m_area->showList(m_grid->isGridShown());
}

// ---- The information panel ----

void FormMain::showRecordInfo(int position, bool atOnce)
{
    // Negative positions and positions past the end of the current list are ignored, so a stale
    // row index shows nothing.
    if (position < 0) {
        return;
    }
    // Each frame gets its own copy: the list may be replaced while its picture is fetched.
    switch (m_resultType) {
    case Search::ResultType::Ichiba:
        if (position < m_searchResults.size()) {
            m_infoPanel->showIchibaInfo(m_searchResults.at(position), position);
        }
        break;
    case Search::ResultType::Books:
        if (position < m_searchResults.size()) {
            m_infoPanel->showBooksInfo(m_searchResults.at(position), position);
        }
        break;
    case Search::ResultType::Auction:
        if (position < m_auctionResults.size()) {
            m_infoPanel->showAuctionInfo(m_auctionResults.at(position), position);
        }
        break;
    case Search::ResultType::KeywordHotel:
    case Search::ResultType::Vacancy: {
        const QList<WebService::HotelInfo> &hotels
            = m_resultType == Search::ResultType::KeywordHotel ? m_keywordHotels : m_vacancyHotels;
        if (position >= hotels.size()) {
            return;
        }
        // The hotel is fetched once the row stays current: moving over rows with the keys fetches only
        // the last one, and a fetch for a row left behind is stopped.
        m_wantedHotel = hotels.at(position).hotelNo;
        if (atOnce) {
            m_hotelTimer->stop();
            fetchWantedHotel();
        } else {
            m_hotelTimer->start();
        }
        break;
    }
    }
}

// Fetches the hotel of m_wantedHotel for the information panel as a Panel job. At most one such
// fetch runs, tracked by m_hotelFetchRunning; a second request stops the running one instead of
// starting another.
void FormMain::fetchWantedHotel()
{
    if (m_wantedHotel <= 0) {
        return;
    }
    if (m_hotelFetchRunning) {
        // The running fetch is for another row; when it has stopped, the wanted one starts.
        m_services.engine->stop(Web::JobKind::Panel);
        return;
    }
    // While a search runs nothing is fetched, but m_wantedHotel stays set.
    if (requestRunning()) {
        return;
    }
    // The wanted number is copied so the finished handler can tell whether the user has moved to
    // another row meanwhile.
    const qint32 hotelNo = m_wantedHotel;
    m_hotelFetchRunning = true;
    Shell::setStatusLamp(true);
    const bool started = m_services.engine->start<QList<WebService::HotelInfo>>(
        this,
        [hotelNo](Web::JobContext &job) {
            WebService::SimpleHotelQuery query;
            query.hotelNo = hotelNo;
            query.flags = 0x1000010;
            return WebService::readHotels(job.client(), WebService::buildSimpleHotelSearchUrl(job.client(), query));
        },
        [this, hotelNo](const QList<WebService::HotelInfo> &hotels, const Web::JobReport &report) {
            m_hotelFetchRunning = false;
            Shell::setStatusLamp(false);
            if (report.preempted) {
                // A search of the user's went first; the row fetches its hotel again when it is clicked again.
                m_wantedHotel = 0;
                return;
            }
            if (m_wantedHotel != hotelNo) {
                // The user moved on while this one was fetched.
                fetchWantedHotel();
                return;
            }
            m_wantedHotel = 0;
            if (!report.failureMessage().isEmpty()) {
                showJobStatus(report);
            }
            // No record: the frame keeps what it showed.
            if (!hotels.isEmpty()) {
                m_infoPanel->showHotelInfo(hotels.first());
            }
        },
        Web::JobKind::Panel);
    // A job the engine did not take clears the running flag and the lamp; m_wantedHotel keeps its
    // value.
    if (!started) {
        m_hotelFetchRunning = false;
        Shell::setStatusLamp(false);
    }
}

// ---- Pages and maps ----

void FormMain::openHotelMap(bool externalBrowser)
{
    Q_UNUSED(externalBrowser); // openUrl reads Shift itself
    if (m_infoPanel->hasHotel()) {
        openUrl(Maps::mapSearchAddress(m_infoPanel->currentHotel()), true);
    }
}

void FormMain::openHotelRoute(bool externalBrowser)
{
    Q_UNUSED(externalBrowser);
    if (!m_infoPanel->hasHotel()) {
        return;
    }
    // The route starts from the configured start address and uses the current time; no value means
    // no start address is set.
    const std::optional<QString> address
        = Maps::transitRouteAddress(m_settings.startAddress, m_infoPanel->currentHotel(), QDateTime::currentDateTime());
    if (!address) {
        Util::showMessage(Maps::kNoStartAddressMessage, Util::MessageIcon::Information);
        return;
    }
    openUrl(*address, true);
}

void FormMain::openHotelPlacemark()
{
    if (!m_infoPanel->hasHotel()) {
        return;
    }
    const QString path = Maps::placemarkFilePath();
    // The hotel is written to a placemark file first; a failed write is reported and nothing is
    // opened.
    if (const Util::WriteResult written = Maps::writePlacemarkFile(path, m_infoPanel->currentHotel()); !written) {
        reportSaveFailure(QString::fromUtf16(PlacemarkNotSaved), written);
        return;
    }
    // When no program opens the file, the user is asked, and only Yes opens the download site in
    // the browser.
    if (!m_services.openExternal(QUrl::fromLocalFile(path))
        && Util::showMessage(Maps::kEarthMissingQuestion, Util::MessageIcon::Warning, Util::MessageButtons::YesNo)
            == Util::MessageAnswer::Yes) {
        const QString site = Maps::MapSites().earthDownloadAddress;
        if (!m_services.openExternal(QUrl(site))) {
            Util::showMessage(u"ブラウザを起動できませんでした。"_s + site, Util::MessageIcon::Warning);
        }
    }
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
    // The node's state is read on the UI thread before the job starts, and the worker gets its own
    // copy of m_genres to add rows to.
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
            // On cancel the fetched table is thrown away, m_genres and the tree are left as they
            // were, and no search follows.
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

// Resizes the form and makes sure a market is selected, then starts the search the selected node
// calls for.
void FormMain::afterGenreClick()
{
    formResize();
    if (!selectedMarket().market) {
        m_genreTree->selectKey(m_genreTree->keyedModel()->firstNodeKey());
    }
    // A genre below a market's root searches at once; a root would search the whole market and waits for
    // a keyword. A lowest-level area looks for vacancies; the Travel root, the country and areas with
    // sub-areas start nothing.
    const std::optional<Catalogue::NodeKey> selected = m_genreTree->selectedNode();
    if (!selected) {
        return;
    }
    using Catalogue::NodeKey;
    using Catalogue::NodeKind;
    switch (selected->kind()) {
    case NodeKind::Genre:
        if (*selected != NodeKey::ichibaRoot()) {
            searchIchiba(true);
        }
        break;
    case NodeKind::Books:
        if (*selected != NodeKey::booksRoot()) {
            searchBooks(true);
        }
        break;
    case NodeKind::Auction:
        if (*selected != NodeKey::auctionRoot()) {
            searchAuction(true);
        }
        break;
    case NodeKind::Area:
        if (*selected != NodeKey::travelRoot() && *selected != NodeKey::countryArea()
            && !m_genreTree->hasChildNodes(selected->toString())) {
            searchVacantHotels(true);
        }
        break;
    default:
        break;
    }
}

// Deletes the previous popup before building a new one, so at most one lives at a time. Books and
// Auction nodes, the Travel root and the country get no menu.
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
    // Menus for the Ichiba genres and the areas below the country; Books and Auction nodes have none.
    const bool hasMenu = key.kind() == NodeKind::Genre
        || (key.kind() == NodeKind::Area && key != NodeKey::travelRoot() && key != NodeKey::countryArea());
    if (!hasMenu) {
        return;
    }
    auto *menu = new QMenu(this);
    m_genrePopup = menu;
    // The Ichiba root offers a search of the whole market and a ranking submenu for each of the 3
    // sexes × 6 ages, 18 ranking actions in all, each with genre "0".
    if (key == NodeKey::ichibaRoot()) {
        menu->setObjectName(u"Menu_GenreIchibaAll"_s);
        menu->setTitle(u"楽天市場ポップアップ：全体"_s);
        QAction *search = menu->addAction(u"全体から検索"_s, this, [this] { clickSearch(Catalogue::Market::Ichiba); });
        menu->setDefaultAction(search);
        QMenu *ranking = menu->addMenu(u"ランキング"_s);
        for (const RankingEntry &sex : rankingSexes()) {
            QMenu *ages = ranking->addMenu(sex.caption);
            for (const RankingEntry &age : rankingAges()) {
                ages->addAction(
                    age.caption, this, [this, age = age.value, sex = sex.value] { searchRanking(u"0"_s, age, sex); });
            }
        }
    } else if (key.kind() == NodeKind::Genre) {
        menu->setObjectName(u"Menu_GenreIchiba"_s);
        menu->setTitle(u"楽天市場ポップアップ"_s);
        QAction *search = menu->addAction(u"検索"_s, this, [this] { clickSearch(Catalogue::Market::Ichiba); });
        menu->setDefaultAction(search);
        const qsizetype row = key.index();
        // A genre index outside the table falls back to "0", the same ID the root's ranking uses.
        const QString genreId = row < m_genres.size() ? m_genres[row].genreId : u"0"_s;
        menu->addAction(u"ランキング"_s, this, [this, genreId] { searchRanking(genreId, -1, -1); });
    } else {
        menu->setObjectName(u"Menu_GenreTravell"_s);
        menu->setTitle(u"楽天トラベルポップアップ"_s);
        QAction *hotels = menu->addAction(u"トラベル検索"_s, this, [this] { clickSearch(Catalogue::Market::Travel); });
        QAction *vacancy
            = menu->addAction(u"空室検索"_s, this, [this] { clickSearch(Catalogue::Market::TravelVacancy); });
        // An area with sub-areas cannot search vacancies, so its vacancy action is off and the
        // hotel search becomes the default action.
        const bool subAreas = m_genreTree->hasChildNodes(key);
        vacancy->setEnabled(!subAreas);
        menu->setDefaultAction(subAreas ? hotels : vacancy);
    }
    menu->addSeparator();
    // The action has no slot; choosing it only closes the menu.
    menu->addAction(u"メニューを閉じる"_s);
    menu->popup(globalPosition);
}

} // namespace Tomo::Ui
