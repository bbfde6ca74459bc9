// The main window's load: everything the program sets up before the user can work, in order.

#include "catalogue/areatable.h"
#include "catalogue/catalogfiles.h"
#include "catalogue/genrefetch.h"
#include "favorites/keyedtreemodel.h"
#include "favoritetreeview.h"
#include "formmain.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "mainarea.h"
#include "maintoolbar.h"
#include "resultgrid.h"
#include "services.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/messagebox.h"
#include "util/text.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"
#include "webservice/affiliate.h"
#include "webservice/travel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// The folder of the delivery-area lists: "Data" beside the program, else the installed one
// (share/tomobrowse/data beside the bin folder), else the one of the source tree.
QString deliveryAreaFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + u"/Data"_s;
    if (QDir(beside).exists()) {
        return beside;
    }
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../share/tomobrowse/data"_s);
    if (QDir(installed).exists()) {
        return installed;
    }
#ifdef TOMO_SOURCE_DATA_DIR
    return QStringLiteral(TOMO_SOURCE_DATA_DIR);
#else
    return beside;
#endif
}

} // namespace

void FormMain::formLoad()
{
    // The data folder and its image cache come first: every file below lives there.
    QDir().mkpath(Shell::imageCacheFolder());
    Shell::registerProgramPath(QCoreApplication::applicationDirPath());
    m_firstStart = !QFile::exists(Shell::systemIniPath());

    m_deliveryAreas.load(deliveryAreaFolder());
    loadSettings();
    m_loaded.settings = true;

    // The genre tree and the area tree may need the service; the load goes on when each has come.
    initialiseGenreTree();
}

void FormMain::requestTermination()
{
    if (m_startupComplete) {
        close();
        return;
    }
    Shell::debugLog(u"Start-up abandoned: the program was asked to end"_s, false);
    m_abandoned = true;
    m_saved = true; // nothing is written back
    if (m_services.engine) {
        m_services.engine->stop();
    }
}

void FormMain::startupAfterGenreTree()
{
    if (m_abandoned) {
        return;
    }
    if (const QString damaged = m_favorites.loadFavorites(); !damaged.isEmpty()) {
        // The program may be asked to end while the user reads this.
        Util::showMessage(damaged, Util::MessageIcon::Information);
    }
    if (m_abandoned) {
        return;
    }
    m_loaded.favorites = true;
    m_favoriteTree->expand(m_favorites.tree().indexOfKey(m_favorites.tree().firstNodeKey()));
    m_favoriteTree->showExpandedStates();
    // From now on every change of the favorites (a rename, a move, an opened folder) is written at once.
    Favorites::KeyedTreeModel *tree = &m_favorites.tree();
    for (const auto signal : { &Favorites::KeyedTreeModel::rowsInserted, &Favorites::KeyedTreeModel::rowsRemoved }) {
        connect(tree, signal, this, &FormMain::scheduleFavoritesSave);
    }
    connect(tree, &Favorites::KeyedTreeModel::rowsMoved, this, &FormMain::scheduleFavoritesSave);
    connect(tree, &Favorites::KeyedTreeModel::dataChanged, this, &FormMain::scheduleFavoritesSave);
    connect(tree, &Favorites::KeyedTreeModel::modelReset, this, &FormMain::scheduleFavoritesSave);
    Shell::cleanImageCache(Shell::imageCacheFolder());
    loadSearchHistory();
    m_loaded.searchHistory = true;
    formResize();
    initialiseAreaTree();
}

void FormMain::startupAfterAreaTree()
{
    if (m_abandoned) {
        return;
    }
    m_ichibaPanel->setDeliveryAreas(m_deliveryAreas.asurakuAreaNames(), m_deliveryAreas.overseasAreaNames());
    setWindowTitle(Shell::mainWindowCaption());
    showServiceStatus();

    if (m_firstStart) {
        Util::showMessage(u"初めて起動されました。初期設定を行ってください。"_s, Util::MessageIcon::Information);
        if (m_abandoned) {
            return;
        }
    }
    pageNavigate(startPageAddress());
    Q_EMIT loaded();
    if (m_firstStart) {
        // The initial settings, once the window is up, in the middle of the screen.
        showOptions(true);
    }
}

void FormMain::formLoadComplete()
{
    if (!m_startupComplete) {
        m_startupComplete = true;
        formResize();
    }
}

void FormMain::initialiseGenreTree()
{
    if (m_abandoned) {
        return;
    }
    Q_EMIT progressLine(u"・楽天市場ツリー構築。"_s);
    if (Catalogue::loadGenreTable(m_genres, Catalogue::genreFilePath(Catalogue::catalogueFolder()))) {
        showGenreTree();
        startupAfterGenreTree();
        return;
    }
    // A first start (or a damaged file): the first level of each market comes from the service.
    fetchFirstGenreLevels([this] { startupAfterGenreTree(); });
}

void FormMain::fetchFirstGenreLevels(std::function<void()> then)
{
    const QString folder = Catalogue::catalogueFolder();
    m_services.engine->start<Catalogue::GenreTable>(
        this,
        [table = m_genres](Web::JobContext &job) mutable {
            Catalogue::requestFirstGenreLevels(
                table, job.client(), [&job](const QString &line) { job.reportLine(line); });
            return table;
        },
        [this, folder, then = std::move(then)](Catalogue::GenreTable table, const Web::JobReport &) {
            m_genres = std::move(table);
            Catalogue::saveGenreTable(m_genres, Catalogue::genreFilePath(folder));
            showGenreTree();
            then();
        });
}

void FormMain::showGenreTree()
{
    m_genreTree->setNodes(Catalogue::buildGenreTree(m_genres));
    m_genreTree->expandFirstNode();
}

void FormMain::initialiseAreaTree()
{
    if (m_abandoned) {
        return;
    }
    Q_EMIT progressLine(u"・楽天トラベル地域データ取得。"_s);
    fetchAreaTree([this] { startupAfterAreaTree(); });
}

void FormMain::fetchAreaTree(std::function<void()> then)
{
    m_services.engine->start<QList<WebService::AreaRecord>>(
        this,
        [](Web::JobContext &job) {
            return WebService::readAreaClasses(job.client(), WebService::buildAreaClassUrl(job.client()));
        },
        [this, then = std::move(then)](const QList<WebService::AreaRecord> &areas, const Web::JobReport &) {
            if (!Catalogue::setAreaClasses(m_areas, areas)) {
                Util::showMessage(QString::fromUtf16(Catalogue::AreaNetworkErrorMessage), Util::MessageIcon::Warning);
            }
            m_grid->setAreaTable(m_areas);
            m_genreTree->addNodes(Catalogue::buildAreaTree(m_areas));
            m_genreTree->expandFirstNode();
            then();
        });
}

void FormMain::loadSearchHistory()
{
    const Shell::SearchHistory history = Shell::loadSearchHistory(Shell::dataFilePath(u"Search.txt"_s));
    QComboBox *combo = m_toolBar->comboSearch();
    combo->clear();
    combo->addItems(history.entries.mid(0, 99));
    const int match = combo->findText(history.text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0) {
        combo->setCurrentIndex(match);
    }
    combo->setEditText(history.text);
}

void FormMain::saveSearchHistory()
{
    const QComboBox *combo = m_toolBar->comboSearch();
    Shell::SearchHistory history;
    history.text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) {
        history.entries.append(combo->itemText(i));
    }
    reportSaveFailure(QString::fromUtf16(SearchHistoryNotSaved),
        Shell::saveSearchHistory(Shell::dataFilePath(u"Search.txt"_s), history));
}

QString FormMain::startPageAddress() const
{
    const QString requested = Shell::addressFromArguments(m_arguments);
    const QString affiliate
        = requested.isEmpty() ? QString() : WebService::toAffiliateUrl(requested, m_services.service.endpoints);
    if (!affiliate.isEmpty()) {
        return affiliate;
    }
    return versionPageAddress();
}

} // namespace Tomo::Ui
