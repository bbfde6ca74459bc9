/*
 * Hides a window into the desktop's notification area and brings it back. SystemTrayIcon wraps a
 * QSystemTrayIcon and turns only its double click into doubleClicked, which TrayController
 * connects to restore. hideToTray saves the window's maximized state and geometry, shows the icon
 * and hides the window; restore reverses this in that order. Whether the window is in the tray is
 * read from the icon's visibility, not kept by the controller.
 */
#include "traycontroller.h"

#include "pictures.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace Tomo::Ui {

namespace {

class SystemTrayIcon final : public TrayIcon
{
public:
    explicit SystemTrayIcon(QObject *parent)
        : TrayIcon(parent)
        , m_tray(new QSystemTrayIcon(this))
    {
        // Only a double click is forwarded; single clicks and context requests do nothing here.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
                Q_EMIT doubleClicked();
            }
        });
    }

    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void showIcon(const QIcon &icon, const QString &toolTip) override
    {
        m_tray->setIcon(icon);
        m_tray->setToolTip(toolTip);
        m_tray->show();
    }

    void hideIcon() override { m_tray->hide(); }
    bool isIconVisible() const override { return m_tray->isVisible(); }

private:
    QSystemTrayIcon *m_tray;
};

} // namespace

TrayIconFactory systemTrayIconFactory()
{
    return [](QObject *parent) -> TrayIcon * { return new SystemTrayIcon(parent); };
}

TrayController::TrayController(
    QWidget *window, TrayIcon *icon, std::function<void(const QString &)> statusMessage, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_icon(icon)
    , m_statusMessage(std::move(statusMessage))
{
    // A null icon leaves nothing to connect; hideToTray then falls back to minimising.
    if (m_icon) {
        connect(m_icon, &TrayIcon::doubleClicked, this, &TrayController::restore);
    }
}

TrayController::~TrayController()
{
    // An icon still shown at destruction is removed so it does not stay in the notification area.
    if (isInTray()) {
        m_icon->hideIcon();
    }
}

void TrayController::hideToTray()
{
    // A second call while already in the tray would overwrite the saved geometry with the hidden
    // window's, so it is ignored.
    if (!m_window || isInTray()) {
        return;
    }
    if (!m_icon || !m_icon->isAvailable()) {
        m_window->showMinimized();
        // The flag makes the message appear only for the first fallback, however often hideToTray
        // is called.
        if (!m_noTrayReported && m_statusMessage) {
            m_noTrayReported = true;
            m_statusMessage(QString::fromUtf16(NoTrayMessage));
        }
        return;
    }
    // Saved before hide(), while the window still reports its real state; restore uses both.
    m_maximized = m_window->isMaximized();
    m_geometry = m_window->geometry();
    const QString first = imageListKey(ImageList::Tray, 1);
    // An empty key skips the lookup; a null picture, from either path, falls back to the window's
    // own icon.
    QIcon picture = first.isEmpty() ? QIcon() : pictureIcon(ImageList::Tray, first);
    if (picture.isNull()) {
        picture = m_window->windowIcon();
    }
    m_icon->showIcon(picture, QString::fromUtf16(TrayToolTip));
    m_window->hide();
}

void TrayController::restore()
{
    if (!m_window || !isInTray()) {
        return;
    }
    // Hiding the icon first makes isInTray false, so a repeated double click returns early.
    m_icon->hideIcon();
    if (m_maximized) {
        m_window->showMaximized();
    } else {
        // Geometry is only reapplied for a normal window; a maximized one takes the desktop's
        // size.
        m_window->setGeometry(m_geometry);
        m_window->show();
    }
    // Raised and activated after showing, since a hidden window cannot take focus.
    m_window->raise();
    m_window->activateWindow();
    Q_EMIT restored();
}

} // namespace Tomo::Ui
