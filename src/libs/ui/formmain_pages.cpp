// The main window's pages: the page view and its toolbar, addresses opened from the lists and the
// information panel, the row menu of the result list, the external browser and the sibling programs, and
// addresses handed over by other programs.

#include "auctionpanel.h"
#include "bookspanel.h"
#include "formmain.h"
#include "ichibapanel.h"
#include "infopanel.h"
#include "mainarea.h"
#include "maintoolbar.h"
#include "maps/amazon.h"
#include "pageview.h"
#include "panelsupport.h"
#include "resultgrid.h"
#include "shell/appshell.h"
#include "shell/launcher.h"
#include "shell/logging.h"
#include "util/messagebox.h"
#include "webservice/affiliate.h"
#include "webservice/encoding.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// How a marketplace page of the 楽天トップ button and menu is reached.
enum class LinkRoute {
    Direct, // the address itself
    AffiliateRedirect, // through the marketplace's link service with the program's link code
};

// Ties a toolbar command to the page it opens and to how that page is reached. address points at a
// string literal, so the table holds no copies.
struct MarketplaceLink
{
    ToolCommand command;
    const char16_t *address;
    LinkRoute route;
};

// The marketplace's link service and the program's link code on it.
constexpr char16_t LinkService[] = u"https://hb.afl.rakuten.co.jp/hgc/";
// Used by marketplaceLinkAddress only when the configured affiliate ID is the program's own one.
constexpr char16_t LinkCode[] = u"0f3a6c21.7b9d14e8";

// A function-local static built on first use. setUpPageView wires each command in it, and
// marketplaceLinkAddress searches it in order.
const QList<MarketplaceLink> &marketplaceLinks()
{
    using C = ToolCommand;
    using R = LinkRoute;
    static const QList<MarketplaceLink> links = {
        { C::RakutenTop, u"https://my.rakuten.co.jp/", R::AffiliateRedirect },
        { C::PurchaseHistory, u"https://order.my.rakuten.co.jp/", R::AffiliateRedirect },
        { C::PointClub, u"https://point.rakuten.co.jp/Top/TopDisplay/", R::Direct },
        { C::MyAuction, u"https://auction.rakuten.co.jp/rms/mya", R::AffiliateRedirect },
        { C::TravelMyPage, u"https://travel.rakuten.co.jp/portal/my/prv_page.first", R::Direct },
        { C::FavoriteBookmarks, u"https://my.bookmark.rakuten.co.jp/", R::AffiliateRedirect },
        { C::InformationDesk, u"https://www.rakuten.co.jp/ri/sitemap.html", R::AffiliateRedirect },
        { C::IchibaTopJapanese, u"https://www.rakuten.co.jp/", R::AffiliateRedirect },
        { C::IchibaTopEnglish, u"https://www.rakuten.co.jp/en/", R::AffiliateRedirect },
        { C::TravelTop, u"https://travel.rakuten.co.jp/", R::AffiliateRedirect },
        { C::AuctionTop, u"https://auction.rakuten.co.jp/", R::AffiliateRedirect },
    };
    return links;
}

// The pages of the maker's site, below its address.
constexpr char16_t ReferencePage[] = u"/page04_Reference.htm";
// Each page path starts with a slash because it is appended directly to m_services.makerSite.
constexpr char16_t SupportSitePage[] = u"/";
constexpr char16_t SupportBoardPage[] = u"/bbs/patio.cgi";
constexpr char16_t BelltrailPage[] = u"/belltrail/";
constexpr char16_t HammerlookPage[] = u"/hammerlook/";

// The Premium build's help: the program's history of changes in the data folder.
constexpr char16_t HistoryFile[] = u"履歴.txt";

} // namespace

// Looks up the command's entry and builds the address to launch. A command not in the table gives
// an empty string, which runPageCommand reads as not handled.
QString marketplaceLinkAddress(ToolCommand command, const WebService::Endpoints &endpoints)
{
    for (const MarketplaceLink &link : marketplaceLinks()) {
        if (link.command == command) {
            const QString address = QString::fromUtf16(link.address);
            // Direct entries such as PointClub, or any entry when no affiliate ID is set, come
            // back as the plain page address.
            if (link.route == LinkRoute::Direct || endpoints.affiliateId.isEmpty()) {
                return address;
            }
            // A user's own ID puts the encoded ID in the path and passes the page as pc. The
            // program's own ID, below, uses the link code and passes the page as url. In both
            // cases the page address is URL-encoded.
            if (endpoints.affiliateId != QStringView(WebService::AffiliateId)) {
                // The user's own affiliate ID, in the link service's usual form.
                return QString::fromUtf16(LinkService) + WebService::encodeCode(endpoints.affiliateId) + u"/?pc="
                    + WebService::urlEncode(address);
            }
            return QString::fromUtf16(LinkService) + QStringView(LinkCode) + u"/?url=" + WebService::urlEncode(address);
        }
    }
    return {};
}

// ---- The page view ----

PageView *FormMain::pageView() const
{
    return m_area->pageView();
}

// Installs a page view from the factory if one is given, otherwise keeps the area's current one.
// It then wires the view's signals, the focus timer, the toolbar's web and marketplace commands,
// and drop acceptance.
void FormMain::setUpPageView()
{
    if (m_services.makePageView) {
        m_area->setPageView(m_services.makePageView(m_area));
    }
    PageView *view = m_area->pageView();
    connect(view, &PageView::loadStarted, this, [] { Shell::setStatusLamp(true); });
    // The load's success flag is ignored: the address label, the lamp and the focus request follow
    // every finished load.
    connect(view, &PageView::loadFinished, this, [this, view](bool) {
        m_area->labelUrl()->setText(view->currentUrl().toString());
        Shell::setStatusLamp(false);
        m_bodyFocusPending = true;
        Q_EMIT pageCompleted(view->currentUrl().toString());
    });
    connect(view, &PageView::statusTextChanged, this, [view](const QString &text) {
        // startsWith "http" covers both http and https pages; status text from other schemes, and
        // from builds other than Premium, is not shown.
        if (Shell::isPremium() && view->currentUrl().scheme().startsWith(u"http")) {
            Shell::StatusModel::instance()->setStatusText(text);
        }
    });
    connect(view, &PageView::historyChanged, this, &FormMain::followPageHistory);
    connect(view, &PageView::downloadFinished, this, [](const QString &path, bool ok, const QString &reason) {
        if (ok) {
            Util::showMessage(u"ダウンロードしました。\n"_s + path, Util::MessageIcon::Information);
        } else {
            Util::showMessage(
                u"ダウンロードできませんでした。\n"_s + path + u"\n"_s + reason, Util::MessageIcon::Warning);
        }
    });

    // The page that has just loaded takes the keyboard focus about a second later, once.
    m_timerWeb = new QTimer(this);
    m_timerWeb->setInterval(1000);
    // The timer runs all the time and checks a flag, so focus arrives within one tick after the
    // load, not exactly a second later. Clearing the flag first keeps it to a single focusBody per
    // load.
    connect(m_timerWeb, &QTimer::timeout, this, [this] {
        if (m_bodyFocusPending) {
            m_bodyFocusPending = false;
            pageView()->focusBody();
        }
    });
    m_timerWeb->start();

    for (const ToolCommand command : { ToolCommand::WebBack, ToolCommand::WebForward, ToolCommand::WebRefresh,
             ToolCommand::WebStop, ToolCommand::WebHome, ToolCommand::RakutenTop, ToolCommand::HelpSupportSite,
             ToolCommand::HelpSupportBoard }) {
        m_toolBar->wire(command);
    }
    for (const MarketplaceLink &link : marketplaceLinks()) {
        m_toolBar->wire(link.command);
    }
    // Sets Back and Forward once for the view's starting history.
    followPageHistory();

    // Addresses dropped on the window are handed over as another program would.
    setAcceptDrops(true);
}

// Back and Forward follow the view's history only while Refresh is enabled; otherwise both are
// left as they are.
void FormMain::followPageHistory()
{
    if (!m_toolBar->button(ToolCommand::WebRefresh)->isEnabled()) {
        return;
    }
    m_toolBar->button(ToolCommand::WebBack)->setEnabled(pageView()->canGoBack());
    m_toolBar->button(ToolCommand::WebForward)->setEnabled(pageView()->canGoForward());
}

QString FormMain::versionPageAddress() const
{
    return m_services.makerSite + Shell::versionPagePath();
}

// Empty addresses are ignored and anything that is not a web address is refused with a message.
// The address is parsed in strict mode. The view mode is not changed here.
void FormMain::pageNavigate(const QString &address)
{
    if (address.isEmpty()) {
        return;
    }
    if (!Shell::isWebAddress(address)) {
        refuseAddress(address);
        return;
    }
    Shell::debugLog(u"Page: "_s + address, false);
    pageView()->navigate(QUrl(address, QUrl::StrictMode));
}

void FormMain::refuseAddress(const QString &address)
{
    Shell::debugLog(u"x Not a web address: "_s + address);
    Util::showMessage(QString::fromUtf16(MessageNotWebAddress), Util::MessageIcon::Warning);
}

void FormMain::showPageView()
{
    if (m_area->viewMode() != RightPaneView::Page) {
        m_area->setViewMode(RightPaneView::Page);
    }
}

// Emits urlOpened before choosing a route. With allowExternal set and Shift held at the moment of
// the call, the page goes to the external browser; otherwise it opens in the page view, which is
// brought to the front first.
void FormMain::openUrl(const QString &address, bool allowExternal)
{
    if (address.isEmpty()) {
        return;
    }
    if (!Shell::isWebAddress(address)) {
        refuseAddress(address);
        return;
    }
    const bool external = allowExternal && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    Q_EMIT urlOpened(address, external);
    if (external) {
        // The window takes no input while the launch call runs and is switched back on right after
        // it.
        setEnabled(false);
        launchBrowser(address);
        setEnabled(true);
        return;
    }
    showPageView();
    pageNavigate(address);
}

void FormMain::launchBrowser(const QString &address)
{
    // The configured browser setting decides what is started, and any message from the launcher is
    // shown through tellLaunch.
    tellLaunch(Shell::launchBrowser(m_services.startProgram, m_services.openExternal, m_settings.browser, address));
}

void FormMain::tellLaunch(const Shell::LaunchResult &result)
{
    // A launch result without a message is taken as success, and nothing is shown.
    if (result.message) {
        Util::showMessage(*result.message);
    }
}

void FormMain::openInDefaultBrowser(const QString &address)
{
    if (!m_services.openExternal(QUrl(address, QUrl::StrictMode))) {
        Util::showMessage(u"ブラウザを起動できませんでした。"_s + address, Util::MessageIcon::Warning);
    }
}

// Handles addresses from other programs and from drops. Text is trimmed, dropped while the options
// are open, and dropped when toAffiliateUrl gives no marketplace form for it. The view mode is
// left unchanged.
void FormMain::importAddress(const QString &text)
{
    const QString address = text.trimmed();
    if (address.isEmpty()) {
        return;
    }
    if (m_optionsOpen) {
        Shell::debugLog(u"Hand-over dropped while the options are open: "_s + address, false);
        return;
    }
    const QString affiliate = WebService::toAffiliateUrl(address, m_services.service.endpoints);
    if (affiliate.isEmpty()) {
        Shell::debugLog(u"Hand-over of an address outside the marketplace dropped: "_s + address, false);
        return;
    }
    pageNavigate(affiliate);
}

void FormMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Plain text and URL lists are both accepted; the address is checked only later, in
    // importAddress.
    if (event->mimeData()->hasText() || event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void FormMain::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // The first URL wins over the text. With plain text, only the first line reaches
    // importAddress, so a two-line text drop opens just its first line.
    const QString text
        = data->hasUrls() && !data->urls().isEmpty() ? data->urls().constFirst().toString() : data->text();
    event->acceptProposedAction();
    // The drop is taken first; the page opens once the drag has ended.
    QTimer::singleShot(0, this, [this, text] { importAddress(text.section(u'\n', 0, 0)); });
}

// Toolbar commands of the page view and the marketplace; false for any other command.
bool FormMain::runPageCommand(ToolCommand command)
{
    // Web commands act on the page view. Help opens the history file in an editor on Premium and
    // the reference page elsewhere. The support commands open pages below the maker's site.
    switch (command) {
    case ToolCommand::WebBack:
        pageView()->goBack();
        return true;
    case ToolCommand::WebForward:
        pageView()->goForward();
        return true;
    case ToolCommand::WebRefresh:
        pageView()->refresh();
        showPageView();
        return true;
    case ToolCommand::WebStop:
        pageView()->stop();
        showPageView();
        return true;
    case ToolCommand::WebHome:
        openUrl(versionPageAddress(), false);
        return true;
    case ToolCommand::Help:
        if (Shell::isPremium()) {
            tellLaunch(
                Shell::openInEditor(m_services.openExternal, Shell::dataFilePath(QString::fromUtf16(HistoryFile))));
        } else {
            openInDefaultBrowser(m_services.makerSite + QStringView(ReferencePage));
        }
        return true;
    case ToolCommand::HelpSupportSite:
        openInDefaultBrowser(m_services.makerSite + QStringView(SupportSitePage));
        return true;
    case ToolCommand::HelpSupportBoard:
        openInDefaultBrowser(m_services.makerSite + QStringView(SupportBoardPage));
        return true;
    default:
        break;
    }
    // Any other command is looked up in the marketplace table; a command not found there gives
    // false so the caller can handle it.
    const QString link = marketplaceLinkAddress(command, m_services.service.endpoints);
    if (link.isEmpty()) {
        return false;
    }
    launchBrowser(link);
    return true;
}

// Books searches use the Books keyword and the selected market's Books category, with 0 when none
// is set; every other panel uses the Ichiba keyword with category 0.
void FormMain::searchAmazon(Catalogue::Market panel)
{
    const bool books = panel == Catalogue::Market::Books;
    const QString keyword = books ? m_booksPanel->keywordBox()->text() : m_ichibaPanel->keywordBox()->text();
    const int category = books ? selectedMarket().booksCategory.value_or(0) : 0;
    launchBrowser(Maps::amazonSearchAddress(keyword, category));
}

// ---- The result list ----

void FormMain::openRowPage(int position)
{
    // No value means the double-click does nothing; an empty string means the row has no page,
    // which is reported to the user.
    const std::optional<QString> address = Search::doubleClickAddress(m_resultType, 1, position, m_grid->stores());
    if (!address) {
        return;
    }
    if (address->isEmpty()) {
        Util::showMessage(QString::fromUtf16(Search::MessageNoUrl), Util::MessageIcon::Information);
        return;
    }
    openUrl(*address, false);
}

// Rebuilds the menu for each call from the commands for this result type and column. The row
// position is kept in m_rowMenuPosition because each action captures only its command. None
// entries become separators.
void FormMain::showRowMenu(int position, int column, const QPoint &globalPosition)
{
    const QList<Search::RowCommand> commands = Search::rowMenuCommands(m_resultType, column);
    if (commands.isEmpty()) {
        return;
    }
    m_rowMenuPosition = position;
    if (!m_rowMenu) {
        m_rowMenu = new QMenu(this);
        m_rowMenu->setObjectName(u"Menu_ItemList"_s);
        m_rowMenu->setTitle(u"商品リストポップアップ"_s);
    }
    // clear deletes the actions the menu created, and their connections go with them, so old
    // commands do not fire twice.
    m_rowMenu->clear();
    for (const Search::RowCommand command : commands) {
        if (command == Search::RowCommand::None) {
            m_rowMenu->addSeparator();
            continue;
        }
        QAction *action = m_rowMenu->addAction(Search::rowCommandCaption(command));
        connect(action, &QAction::triggered, this, [this, command] { runRowCommand(command); });
    }
    m_rowMenu->popup(globalPosition);
}

// Works out the command's effect for the row saved by showRowMenu. Price and shop commands write
// the value into their panel and search again from the first page; the sibling commands hand the
// address over; the rest open the address.
void FormMain::runRowCommand(Search::RowCommand command)
{
    using C = Search::RowCommand;
    const Search::RowMenuEffect effect
        = Search::rowMenuEffect(command, m_resultType, m_rowMenuPosition, m_grid->stores());
    switch (command) {
    case C::SetIchibaMinPrice:
    case C::SetIchibaMaxPrice:
    case C::SetShop: {
        // A negative searchPanel means the row gives nothing to fill in, so the panel and the
        // search are both left alone.
        if (effect.searchPanel < 0) {
            return;
        }
        Search::IchibaPanelValues values = m_ichibaPanel->values();
        if (command == C::SetShop) {
            values.shopCode = effect.boxText;
        } else if (command == C::SetIchibaMinPrice) {
            values.minPriceText = storedPriceText(effect.boxText);
        } else {
            values.maxPriceText = storedPriceText(effect.boxText);
        }
        m_ichibaPanel->setValues(values);
        clickSearch(Catalogue::Market::Ichiba);
        return;
    }
    case C::SetAuctionMinPrice:
    case C::SetAuctionMaxPrice: {
        if (effect.searchPanel < 0) {
            return;
        }
        Search::AuctionPanelValues values = m_auctionPanel->values();
        (command == C::SetAuctionMinPrice ? values.minPriceText : values.maxPriceText)
            = storedPriceText(effect.boxText);
        m_auctionPanel->setValues(values);
        clickSearch(Catalogue::Market::Auction);
        return;
    }
    case C::OpenInBelltrail:
        openInSibling(Shell::Sibling::Belltrail, effect.address);
        return;
    case C::OpenInHammerlook:
        openInSibling(Shell::Sibling::Hammerlook, effect.address);
        return;
    case C::None:
        return;
    default:
        openUrl(effect.address, false);
        return;
    }
}

// Gives the page of the record a frame shows. Item frames use the list rules for their result type
// at the panel's current position; the hotel frame uses the hotel's information page. Any other
// frame, or a record without an address, gives an empty string.
QString FormMain::frameRecordAddress(int frame) const
{
    // The record the frame shows, by the list rules' address of its kind.
    const auto recordAddress = [this](Search::ResultType type, int position) {
        return Search::listKind(type).address(m_grid->stores(), position).value_or(QString());
    };
    switch (frame) {
    case InfoPanel::IchibaFrame:
        return recordAddress(Search::ResultType::Ichiba, m_infoPanel->currentItemPosition());
    case InfoPanel::BooksFrame:
        return recordAddress(Search::ResultType::Books, m_infoPanel->currentItemPosition());
    case InfoPanel::AuctionFrame:
        return recordAddress(Search::ResultType::Auction, m_infoPanel->currentAuctionPosition());
    case InfoPanel::HotelFrame:
        return m_infoPanel->hasHotel() ? m_infoPanel->currentHotel().hotelInformationUrl : QString();
    default:
        return {};
    }
}

void FormMain::openInSibling(Shell::Sibling sibling, const QString &address)
{
    // An empty address passes this check and goes to the sibling unchanged; only a non-empty
    // address that is not a web address is refused.
    if (!address.isEmpty() && !Shell::isWebAddress(address)) {
        refuseAddress(address);
        return;
    }
    const QString information
        = m_services.makerSite + QStringView(sibling == Shell::Sibling::Belltrail ? BelltrailPage : HammerlookPage);
    const Shell::SiblingLaunch launch
        = Shell::openInSibling(sibling, address, m_services.startProgram, m_services.appPlaces);
    if (launch.installed) {
        tellLaunch(launch.launch);
        return;
    }
    // Any answer other than No, not just Yes, opens the sibling's information page on the maker's
    // site.
    if (Util::showMessage(launch.question) != Util::MessageAnswer::No) {
        tellLaunch(Shell::openSiblingInformation(m_services.openExternal, information));
    }
}

} // namespace Tomo::Ui
