/*
 * Names the page view and implements BlankPageView. BlankPageView keeps a list of addresses with a
 * current index and loads nothing: it shows the current address as text and emits the load and
 * history signals at once.
 */
#include "ui/pageview.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"WebMain"_s);
}

PageView::~PageView() = default;

BlankPageView::BlankPageView(QWidget *parent)
    : PageView(parent)
    , m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setAutoFillBackground(true);
    m_label->setBackgroundRole(QPalette::Base);
    m_label->setForegroundRole(QPalette::Mid);
    m_label->setText(u"ページビュー"_s);
}

BlankPageView::~BlankPageView() = default;

void BlankPageView::navigate(const QUrl &address)
{
    // Drops any forward history first. With [a, b, c] at index 0, resize gives [a], appending d
    // gives [a, d] and the index becomes 1. From the start value -1, resize leaves the list empty.
    m_history.resize(m_current + 1);
    m_history.append(address);
    show(m_current + 1);
}

void BlankPageView::goBack()
{
    if (canGoBack()) {
        show(m_current - 1);
    }
}

void BlankPageView::goForward()
{
    if (canGoForward()) {
        show(m_current + 1);
    }
}

// Loads finish inside show, so nothing is ever running to stop.
void BlankPageView::stop() { }

void BlankPageView::refresh()
{
    if (m_current >= 0) {
        show(m_current);
    }
}

QUrl BlankPageView::currentUrl() const
{
    return m_current >= 0 ? m_history.at(m_current) : QUrl();
}

void BlankPageView::show(int index)
{
    m_current = index;
    m_label->setText(m_history.at(index).toDisplayString());
    // All three signals fire synchronously in this order, so listeners see the start, the history
    // change and a successful finish within the same call.
    Q_EMIT loadStarted();
    Q_EMIT historyChanged();
    Q_EMIT loadFinished(true);
}

} // namespace Tomo::Ui
