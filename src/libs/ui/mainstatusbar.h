#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QToolButton;

namespace Tomo::Ui {

// The status bar "SBar": the Web Service status text ("ステータス"), where the list shown stands among
// the hits ("件数"), the progress bar of a running
// search ("PBar"), the Stop button of a running request ("CommandStop", shown while one runs) and the busy lamp
// ("ビジー") with its picture and "点灯"/"消灯". Both panels follow the program's status model.
class MainStatusBar final : public QStatusBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainStatusBar)

public:
    explicit MainStatusBar(QWidget *parent = nullptr);
    ~MainStatusBar() override;

    QString statusText() const;
    QString lampText() const;
    // "15,438件中 31～60件 (2/100ページ)"; empty hides the panel.
    void setCountText(const QString &text);
    QString countText() const;
    QProgressBar *progressBar() const { return m_progress; }
    QToolButton *stopButton() const { return m_stop; }

private:
    void showLamp(bool busy);

    QLabel *m_status = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_lampPicture = nullptr;
    QLabel *m_lampText = nullptr;
    QProgressBar *m_progress = nullptr;
    QToolButton *m_stop = nullptr;
};

} // namespace Tomo::Ui
