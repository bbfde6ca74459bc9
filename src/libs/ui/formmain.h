#pragma once

#include "shell/settings.h"

#include <QMainWindow>

namespace Tomo::Ui {

// The main window. Its load brings the program up in a fixed order; closing it writes the
// settings back.
class FormMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormMain)

public:
    explicit FormMain(const QStringList &arguments, const QString &systemFont, QWidget *parent = nullptr);
    ~FormMain() override;

    // Everything the window's load does before it is first shown.
    void formLoad();
    // The last steps, once the window is on screen.
    void formLoadComplete();

    bool startupComplete() const { return m_startupComplete; }
    const Shell::Settings &settings() const { return m_settings; }
    // The settings as they would be written now (geometry taken from the window).
    Shell::Settings currentSettings() const;

Q_SIGNALS:
    // A line for the splash window's progress text.
    void progressLine(const QString &line);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadSettings();
    void saveSettings();
    void rememberNormalGeometry();
    QSize desktopSize() const;

    QStringList m_arguments;
    QString m_systemFont;
    Shell::Settings m_settings;
    QRect m_normalGeometry;
    bool m_startupComplete = false;
    bool m_saved = false;
};

} // namespace Tomo::Ui
