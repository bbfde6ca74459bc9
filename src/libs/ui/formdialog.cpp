/*
 * Runs the bulk genre fetch as a request-engine job and shows its progress in a modal dialog that
 * deletes itself once closed. start connects the engine's progress signals to the bar. It then
 * hands the engine a worker that calls fetchAllGenres with hooks for progress and cancellation,
 * and a completion handler that passes the outcome to jobEnded. While the job runs, cancel and
 * reject only ask the engine to stop. jobEnded drops the connections, emits fetched and accepts
 * the dialog, which then deletes it.
 */
#include "formdialog.h"

#include "catalogue/genrefetch.h"
#include "util/tick.h"
#include "web/requestengine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// The bar's range until the engine reports a real maximum through progressStarted.
constexpr int InitialMaximum = 100;

} // namespace

FormDialog::FormDialog(Web::RequestEngine *engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
{
    setObjectName(u"FormDialog"_s);
    setWindowTitle(u"プログレスバー"_s);
    setModal(true);
    // done() in jobEnded closes the dialog, and this attribute then deletes it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_labelInfo = new QLabel(this);
    m_labelInfo->setObjectName(u"LabelInfo"_s);
    layout->addWidget(m_labelInfo);
    m_pbar = new QProgressBar(this);
    m_pbar->setObjectName(u"PBar"_s);
    m_pbar->setRange(0, InitialMaximum);
    m_pbar->setValue(0);
    layout->addWidget(m_pbar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(u"キャンセル"_s, this);
    m_cancel->setObjectName(u"CommandCancel"_s);
    connect(m_cancel, &QPushButton::clicked, this, &FormDialog::cancel);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
}

FormDialog::~FormDialog()
{
    // Disconnects any engine connections still held when the dialog is destroyed.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
}

bool FormDialog::start(int depth, const QString &folder, bool premium)
{
    // One job at a time: with no engine or while running, nothing is started.
    if (!m_engine || m_running) {
        return false;
    }
    setWindowTitle(u"ジャンル一覧取得中…"_s);
    // The job's requests run on the engine's thread; the bar follows the engine's progress signals, which reach
    // this thread queued.
    m_connections = {
        connect(m_engine, &Web::RequestEngine::progressStarted, this, &FormDialog::progressStarted),
        connect(m_engine, &Web::RequestEngine::progressChanged, this, &FormDialog::progressChanged),
    };
    const bool started = m_engine->start<BulkFetchOutcome>(
        this,
        [depth, folder, premium](Web::JobContext &job) {
            BulkFetchOutcome outcome;
            Catalogue::BulkFetchHooks hooks;
            // Runs on the engine's thread. job is captured by reference and is used only while the
            // worker lambda runs.
            hooks.progress = [&job](int maximum, int value, const QString &label) {
                // The first report only resets the bar, which the dialog starts with.
                if (!label.isEmpty()) {
                    job.progress()->start(maximum);
                    job.progress()->setValue(value);
                }
            };
            // fetchAllGenres polls this hook to stop after the request under way.
            hooks.cancelled = [&job] { return job.isCancelled(); };
            outcome.saved = Catalogue::fetchAllGenres(
                outcome.table, job.client(), depth, folder, hooks, Util::TickSource::system(), premium);
            job.progress()->finish();
            return outcome;
        },
        [this](BulkFetchOutcome outcome, const Web::JobReport &report) {
            // The cancelled state comes from the engine's report, not from the worker.
            outcome.cancelled = report.cancelled;
            jobEnded(std::move(outcome));
        });
    // The engine refused the job, so the connections are undone and the dialog stays hidden.
    if (!started) {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
            disconnect(connection);
        }
        m_connections.clear();
        return false;
    }
    m_running = true;
    if (const QWidget *main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        // Centres the dialog on the parent's frame. For example, a parent at left 100 and width
        // 800 with a dialog width of 360 gives x = 100 + 220 = 320.
        move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
    }
    show();
    return true;
}

void FormDialog::cancel()
{
    if (m_running && m_engine) {
        // Disabled until the job ends, so only one stop request is sent.
        m_cancel->setEnabled(false);
        m_engine->stop();
    }
}

void FormDialog::reject()
{
    // While running, Esc or the close button only cancels; the dialog closes when the job reports
    // its end.
    if (m_running) {
        cancel();
        return;
    }
    QDialog::reject();
}

void FormDialog::progressStarted(int maximum)
{
    m_pbar->setMaximum(maximum);
}

void FormDialog::progressChanged(int value)
{
    m_pbar->setValue(value);
    // The row being walked among the rows known so far.
    m_labelInfo->setText(QString::number(value + 1) + u" / " + QString::number(m_pbar->maximum() - 1));
}

void FormDialog::jobEnded(BulkFetchOutcome outcome)
{
    m_running = false;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    Q_EMIT fetched(outcome);
    // Accepting closes the dialog, and WA_DeleteOnClose then deletes it.
    done(QDialog::Accepted);
}

} // namespace Tomo::Ui
