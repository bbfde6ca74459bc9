#pragma once

#include "ui/formmain.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QTimer;

namespace Tomo::Ui {

// The splash window: shows the welcome text, the version and the font in use, then brings up the
// main window, whose load appends its progress lines here.
class FormLogo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormLogo)

public:
    static constexpr qsizetype TextLimit = 1000;

    FormLogo(const QStringList &arguments, const Services &services, QWidget *parent = nullptr);
    ~FormLogo() override;

    void appendLine(const QString &line);
    QString text() const;
    FormMain *mainWindow() const { return m_main; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void timerLogoTimer();

    void mainWindowLoaded();

    QStringList m_arguments;
    Services m_services;
    QPlainTextEdit *m_textCons = nullptr;
    QTimer *m_timerLogo = nullptr;
    QPointer<FormMain> m_main;
};

} // namespace Tomo::Ui
