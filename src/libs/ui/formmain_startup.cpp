// The main window's load: everything the program sets up before the user can work, in order.

#include "formmain.h"

#include "catalogue/catalogfiles.h"
#include "catalogue/genrefetch.h"
#include "genretreeview.h"
#include "ichibapanel.h"
#include "mainarea.h"
#include "maintoolbar.h"
#include "services.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/messagebox.h"
#include "util/text.h"
#include "web/servicesetup.h"
#include "webservice/affiliate.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace Tomo::Ui {

namespace {

// The folder of the delivery-area lists: "Data" beside the program, else the one of the source tree.
QString deliveryAreaFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + u"/Data"_qs;
    if (QDir(beside).exists()) {
        return beside;
    }
#ifdef TOMO_SOURCE_DATA_DIR
    return QStringLiteral(TOMO_SOURCE_DATA_DIR);
#else
    return beside;
#endif
}

// The host of the maker's web site, which serves the version page.
constexpr char16_t MakerSite[] = u"https://tomobrowse.example";

} // namespace

void FormMain::formLoad()
{
    // The data folder and its image cache come first: every file below lives there.
    QDir().mkpath(Shell::imageCacheFolder());
    Shell::registerProgramPath(QCoreApplication::applicationDirPath());
    const bool firstStart = !QFile::exists(Shell::systemIniPath());

    m_deliveryAreas.load(deliveryAreaFolder());
    loadSettings();

    initialiseGenreTree();
    m_favorites.loadFavorites();
    m_favoriteTree->expand(m_favorites.tree().indexOfKey(m_favorites.tree().firstNodeKey()));
    Shell::cleanImageCache(Shell::imageCacheFolder());
    loadSearchHistory();
    formResize();
    initialiseAreaTree();

    m_ichibaPanel->setDeliveryAreas(m_deliveryAreas.asurakuAreaNames(), m_deliveryAreas.overseasAreaNames());
    setWindowTitle(Shell::mainWindowCaption());
    if (const Web::ServiceSetup *services = m_services->setup(); services && services->isDemo()) {
        statusBar()->addPermanentWidget(new QLabel(QString::fromUtf16(Web::DemoServiceMessage), statusBar()));
    }

    if (firstStart) {
        Util::showMessage(u"初めて起動されました。初期設定を行ってください。"_qs, Util::MessageIcon::Information);
    }
    // The page view comes later; its address label already names the start page.
    m_area->labelUrl()->setText(startPageAddress());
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
    Q_EMIT progressLine(u"・楽天市場ツリー構築。"_qs);
    setRequestRunning(true);
    Catalogue::initialiseGenreTree(m_genres, m_services->client(), Catalogue::catalogueFolder(),
                                   [this](const QString &line) { Q_EMIT progressLine(line); });
    setRequestRunning(false);
    m_genreTree->setNodes(Catalogue::buildGenreTree(m_genres));
    m_genreTree->expandFirstNode();
}

void FormMain::initialiseAreaTree()
{
    setRequestRunning(true);
    Catalogue::initialiseAreaTree(m_areas, m_services->client(),
                                  [this](const QString &line) { Q_EMIT progressLine(line); });
    setRequestRunning(false);
    m_genreTree->addNodes(Catalogue::buildAreaTree(m_areas));
    m_genreTree->expandFirstNode();
}

void FormMain::loadSearchHistory()
{
    const Shell::SearchHistory history = Shell::loadSearchHistory(Shell::dataFilePath(u"Search.txt"_qs));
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
    Shell::saveSearchHistory(Shell::dataFilePath(u"Search.txt"_qs), history);
}

QString FormMain::startPageAddress() const
{
    const QString requested = Util::getCommandLineOption(m_arguments.mid(1), u"/url"_qs);
    const QString affiliate = requested.isEmpty()
                                  ? QString()
                                  : WebService::toAffiliateUrl(requested, m_services->client().endpoints());
    if (!affiliate.isEmpty()) {
        return affiliate;
    }
    return QString::fromUtf16(MakerSite) + Shell::versionPagePath();
}

} // namespace Tomo::Ui
