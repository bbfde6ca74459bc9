#include "formmain.h"

#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/messagebox.h"
#include "web/servicesetup.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace Tomo::Ui {

FormMain::FormMain(const QStringList &arguments, const QString &systemFont, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_systemFont(systemFont)
{
    setObjectName(u"FormMain"_qs);
    if (!m_systemFont.isEmpty()) {
        QFont font = this->font();
        font.setFamily(m_systemFont);
        setFont(font);
    }
    auto *placeholder = new QLabel(this);
    placeholder->setObjectName(u"PictureLogo"_qs);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    statusBar()->setObjectName(u"SBar"_qs);
}

FormMain::~FormMain() = default;

void FormMain::formLoad()
{
    // The data folder and its image cache come first: every file below lives there.
    QDir().mkpath(Shell::imageCacheFolder());
    Shell::registerProgramPath(QCoreApplication::applicationDirPath());
    const bool firstStart = !QFile::exists(Shell::systemIniPath());

    loadSettings();
    Shell::cleanImageCache(Shell::imageCacheFolder());

    setWindowTitle(Shell::mainWindowCaption());
    if (const Web::ServiceSetup *services = Web::ServiceSetup::current(); services && services->isDemo()) {
        statusBar()->addPermanentWidget(new QLabel(QString::fromUtf16(Web::DemoServiceMessage), statusBar()));
    }

    if (firstStart) {
        Util::showMessage(u"初めて起動されました。初期設定を行ってください。"_qs, Util::MessageIcon::Information);
    }
}

void FormMain::formLoadComplete()
{
    m_startupComplete = true;
}

QSize FormMain::desktopSize() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return {1024, 768};
    }
    // Several monitors form one desktop reaching to the largest right and bottom edges.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        return screen->geometry().size();
    }
    int right = 0;
    int bottom = 0;
    for (const QScreen *each : screens) {
        right = std::max(right, each->geometry().right() + 1);
        bottom = std::max(bottom, each->geometry().bottom() + 1);
    }
    return {right, bottom};
}

void FormMain::loadSettings()
{
    const QSize desktop = desktopSize();
    m_settings = Shell::loadSettings(Shell::settingsFilePath(), pixelsToTwips(desktop.width()),
                                     pixelsToTwips(desktop.height()));
    const QRect wanted(twipsToPixels(m_settings.left), twipsToPixels(m_settings.top),
                       twipsToPixels(m_settings.width), twipsToPixels(m_settings.height));
    const Placement placement = placeWindow(wanted, desktop);
    resize(placement.rect.size());
    move(placement.rect.topLeft());
    m_normalGeometry = placement.rect;
    if (placement.maximize || m_settings.state == 2) {
        setWindowState(Qt::WindowMaximized);
    }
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
    settings.state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    return settings;
}

void FormMain::saveSettings()
{
    m_settings = currentSettings();
    Shell::saveSettings(Shell::settingsFilePath(), m_settings);
}

void FormMain::rememberNormalGeometry()
{
    if (!isMinimized() && !isMaximized() && isVisible()) {
        m_normalGeometry = QRect(pos(), size());
    }
}

void FormMain::closeEvent(QCloseEvent *event)
{
    if (!m_saved) {
        m_saved = true;
        saveSettings();
    }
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
    rememberNormalGeometry();
}

} // namespace Tomo::Ui
