#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace Tomo::Ui {

// The log console "ログ": the last lines of the program's log (at most 8,192 characters), in a
// tool window that closing only hides.
class FormCons final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormCons)

public:
    explicit FormCons(QWidget *parent = nullptr);
    ~FormCons() override;

    QString text() const;
    // Places the console directly below the window, as wide as it; its own height is kept.
    void dockBelow(const QWidget *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();

    QPlainTextEdit *m_textCons = nullptr;
};

} // namespace Tomo::Ui
