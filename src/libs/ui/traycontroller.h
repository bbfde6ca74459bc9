#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace Tomo::Ui {

// The desktop's notification area as the window uses it: one icon that can be shown and removed, and its
// double click. The program puts a QSystemTrayIcon behind it; tests put a double they can click.
class TrayIcon : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    explicit TrayIcon(QObject *parent = nullptr)
        : QObject(parent)
    { }
    ~TrayIcon() override = default;

    // Whether the desktop has a notification area at all.
    virtual bool isAvailable() const = 0;
    virtual void showIcon(const QIcon &icon, const QString &toolTip) = 0;
    virtual void hideIcon() = 0;
    virtual bool isIconVisible() const = 0;

Q_SIGNALS:
    void doubleClicked();
};

// Makes the tray icon of a window (owned by `parent`).
using TrayIconFactory = std::function<TrayIcon *(QObject *parent)>;
// The desktop's own notification area (QSystemTrayIcon).
TrayIconFactory systemTrayIconFactory();

// The tooltip of the icon.
inline constexpr char16_t TrayToolTip[] = u"zidaru Tomobrowse";
// Shown once in the status bar when the desktop has no notification area and the window was minimised instead.
inline constexpr char16_t NoTrayMessage[] = u"タスクトレイが使えないため、最小化しました。";

// Hides a window into the notification area and brings it back on a double click of the icon, at the
// place it had. Without a notification area the window is minimised instead, and `statusMessage` is told
// so the first time.
class TrayController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayController)

public:
    TrayController(
        QWidget *window, TrayIcon *icon, std::function<void(const QString &)> statusMessage, QObject *parent = nullptr);
    // Removes an icon that is still shown.
    ~TrayController() override;

    void hideToTray();
    // What a double click on the icon does: the icon goes, the window comes back where it was.
    void restore();
    bool isInTray() const { return m_icon && m_icon->isIconVisible(); }
    TrayIcon *icon() const { return m_icon; }

Q_SIGNALS:
    // The window is shown again (it lays itself out anew).
    void restored();

private:
    QPointer<QWidget> m_window;
    QPointer<TrayIcon> m_icon;
    std::function<void(const QString &)> m_statusMessage;
    QRect m_geometry;
    bool m_maximized = false;
    bool m_noTrayReported = false;
};

} // namespace Tomo::Ui
