/*
 * Builds the main status bar: a stretching status text, then permanent widgets for the result
 * count, the search progress, the stop button and the busy lamp. The status text and the lamp
 * follow the shared Shell::StatusModel through its signals. The constructor copies the model's
 * current state once, so the bar is right before the first change; the count is set through
 * setCountText().
 */
#include "mainstatusbar.h"

#include "mainicons.h"
#include "shell/logging.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(u"SBar"_s);
    setSizeGripEnabled(true);

    m_status = new QLabel(this);
    m_status->setObjectName(u"ステータス"_s);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addWidget(m_status, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(u"件数"_s);
    m_count->setToolTip(u"検索結果の件数と、表示している範囲です。"_s);
    addPermanentWidget(m_count);
    // Hidden until setCountText() receives a non-empty text.
    m_count->setVisible(false);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PBar"_s);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    m_progress->setMaximumHeight(14);
    m_progress->setValue(0);
    addPermanentWidget(m_progress);
    m_progress->setVisible(false); // shown only while a search runs over its pages

    m_stop = new QToolButton(this);
    m_stop->setObjectName(u"CommandStop"_s);
    m_stop->setText(u"中止"_s);
    m_stop->setToolTip(u"実行中の検索を中止します。(Esc)"_s);
    m_stop->setAutoRaise(true);
    addPermanentWidget(m_stop);
    m_stop->setVisible(false); // shown only while a request runs

    auto *lamp = new QWidget(this);
    lamp->setObjectName(u"ビジー"_s);
    auto *lampLayout = new QHBoxLayout(lamp);
    lampLayout->setContentsMargins(4, 0, 4, 0);
    lampLayout->setSpacing(4);
    m_lampPicture = new QLabel(lamp);
    m_lampText = new QLabel(lamp);
    lampLayout->addWidget(m_lampPicture);
    lampLayout->addWidget(m_lampText);
    addPermanentWidget(lamp);

    Shell::StatusModel *model = Shell::StatusModel::instance();
    connect(model, &Shell::StatusModel::lampChanged, this, &MainStatusBar::showLamp);
    connect(model, &Shell::StatusModel::statusTextChanged, m_status, &QLabel::setText);
    // The signals report only changes, so the current state is copied once here.
    showLamp(model->busy());
    m_status->setText(model->statusText());
}

MainStatusBar::~MainStatusBar() = default;

QString MainStatusBar::statusText() const
{
    return m_status->text();
}

QString MainStatusBar::lampText() const
{
    return m_lampText->text();
}

void MainStatusBar::setCountText(const QString &text)
{
    m_count->setText(text);
    // An empty text hides the count, so it takes no room in the bar.
    m_count->setVisible(!text.isEmpty());
}

QString MainStatusBar::countText() const
{
    return m_count->text();
}

void MainStatusBar::showLamp(bool busy)
{
    // The key doubles as the tooltip. The lamp text is read back from the model rather than passed
    // with the signal.
    const QString key = busy ? u"LAMP_ON"_s : u"LAMP_OFF"_s;
    m_lampPicture->setPixmap(mainPixmap(key, { 14, 14 }));
    m_lampPicture->setToolTip(key);
    m_lampText->setText(Shell::StatusModel::instance()->lampText());
}

} // namespace Tomo::Ui
