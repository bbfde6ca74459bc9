#pragma once

#include "catalogue/genretable.h"

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Tomo::Web {
class RequestEngine;
}

namespace Tomo::Ui {

// How a bulk genre fetch ended.
struct BulkFetchOutcome
{
    Catalogue::GenreTable table; // what was fetched (the whole walk, or the part before a cancel)
    bool saved = false; // its files were written
    bool cancelled = false;
};

// The progress window of the bulk genre fetch "ジャンル一覧取得中…": a modal dialog over the main window with
// the bar, the count and "キャンセル". The fetch runs as a job of the request engine; the dialog follows it by the
// engine's queued progress signals, its cancel stops the job through the engine, and it closes itself (and is
// deleted) when the job has ended.
class FormDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormDialog)

public:
    explicit FormDialog(Web::RequestEngine *engine, QWidget *parent = nullptr);
    ~FormDialog() override;

    // Shows the dialog centred on its parent and starts the walk to `depth`, writing the files into `folder`
    // (the Premium build writes its listings). False, with nothing shown or started, while another job runs.
    bool start(int depth, const QString &folder, bool premium);
    // "キャンセル": the walk stops after the request under way and writes what it has.
    void cancel();
    bool isRunning() const { return m_running; }

    QProgressBar *progressBar() const { return m_pbar; }
    QLabel *labelInfo() const { return m_labelInfo; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void fetched(const Tomo::Ui::BulkFetchOutcome &outcome);

public Q_SLOTS:
    // Closing the dialog while the walk runs cancels it; the dialog closes when the job has ended.
    void reject() override;

private:
    void progressStarted(int maximum);
    void progressChanged(int value);
    void jobEnded(BulkFetchOutcome outcome);

    Web::RequestEngine *m_engine = nullptr;
    QProgressBar *m_pbar = nullptr;
    QLabel *m_labelInfo = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QMetaObject::Connection> m_connections;
    bool m_running = false;
};

} // namespace Tomo::Ui
