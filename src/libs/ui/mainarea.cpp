/*
 * Lays out the right part of the main window by hand. Each setter and mouse action stores its
 * state (pane mode, view mode, split height, whether a list with rows is shown) and then calls
 * layoutMainWindow(), which places, shows and hides every child from that state alone. Widgets
 * handed over later (the grid, the page view and the information panel) are reparented to the area
 * and placed on the next layout. The split height changes through setSplitY(), or through clicks
 * and drags on the strip and the split bar; eventFilter() catches these and splitChanged() reports
 * the result.
 */
#include "mainarea.h"

#include "mainicons.h"
#include "pageview.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

// Only 2 selects two panes; 0, 3 or any other stored number reads as three.
PaneMode paneModeFromSetting(int pane)
{
    return pane == 2 ? PaneMode::TwoPane : PaneMode::ThreePane;
}

int paneSetting(PaneMode mode)
{
    return mode == PaneMode::TwoPane ? 2 : 3;
}

MainArea::MainArea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"MainArea"_s);
    setMinimumSize(0, 0);

    m_strip = new QWidget(this);
    m_strip->setObjectName(u"PictureSplit"_s);
    m_strip->setAutoFillBackground(true);
    m_strip->setCursor(Qt::SplitVCursor);
    m_strip->setToolTip(u"クリックまたはドラッグで一覧の高さを変えます。"_s);
    m_strip->installEventFilter(this);
    // A 9 x 6 pixel notch (the strip less 2 pixels on each side) that layoutMainWindow() centres
    // on the split height: at y 157 for a split at 160.
    m_marker = new QWidget(m_strip);
    m_marker->setObjectName(u"ShapeSplit"_s);
    m_marker->setStyleSheet(u"background: palette(dark);"_s);
    m_marker->setGeometry(2, 0, StripWidth - 4, 6);

    m_shape = new QWidget(this);
    m_shape->setObjectName(u"ShapeItem"_s);
    m_shape->setStyleSheet(u"#ShapeItem { border: 1px solid palette(mid); background: palette(base); }"_s);

    m_splitBar = new QWidget(this);
    m_splitBar->setObjectName(u"PicSplitBar"_s);
    m_splitBar->setAutoFillBackground(true);
    m_splitBar->setCursor(Qt::SizeVerCursor);
    m_splitBar->installEventFilter(this);

    m_labelUrl = new QLabel(this);
    m_labelUrl->setObjectName(u"LabelURL"_s);
    m_labelUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labelUrl->setFixedHeight(fontMetrics().height() + 6);
    m_labelUrl->setStyleSheet(u"#LabelURL { background: palette(window); border-bottom: 1px solid palette(mid); "
                              u"padding-left: 4px; }"_s);

    m_pageView = new BlankPageView(this);

    m_next = new QToolButton(this);
    m_next->setObjectName(u"CommandSearchNext"_s);
    m_next->setIcon(mainIcon(u"SEARCH_NEXT"_s));
    m_next->setToolTip(u"つづきを検索します。"_s);
    m_back = new QToolButton(this);
    m_back->setObjectName(u"CommandSearchBack"_s);
    m_back->setIcon(mainIcon(u"SEARCH_BACK"_s));
    m_back->setToolTip(u"一つ前の検索結果に戻ります。"_s);
    m_checkInfo = new QToolButton(this);
    m_checkInfo->setObjectName(u"CheckInfo"_s);
    m_checkInfo->setCheckable(true);
    m_checkInfo->setIcon(mainIcon(u"INFO_PANEL"_s));
    m_checkInfo->setToolTip(u"情報パネルの表示を切り替えます。"_s);
    // The layout runs before the signal, so listeners already see the panel placed and the area
    // resized around it.
    connect(m_checkInfo, &QToolButton::toggled, this, [this](bool on) {
        layoutMainWindow();
        Q_EMIT infoToggled(on);
    });
    for (QToolButton *button : { m_next, m_back }) {
        button->setEnabled(false);
    }
}

MainArea::~MainArea() = default;

void MainArea::setGrid(QWidget *grid)
{
    m_grid = grid;
    m_grid->setParent(this);
    m_grid->hide();
    layoutMainWindow();
}

void MainArea::setPageView(PageView *view)
{
    // Deletes the view held before, which is the blank placeholder on the first call; lower()
    // keeps the new view under the raised split bar and toggle.
    delete m_pageView;
    m_pageView = view;
    m_pageView->setParent(this);
    m_pageView->setObjectName(u"WebMain"_s);
    m_pageView->lower();
    layoutMainWindow();
}

void MainArea::setInfoPanel(QWidget *panel)
{
    m_info = panel;
    m_info->setParent(this);
    m_info->hide();
    layoutMainWindow();
}

void MainArea::setPaneMode(PaneMode mode)
{
    m_paneMode = mode;
    layoutMainWindow();
}

void MainArea::setViewMode(RightPaneView view)
{
    m_viewMode = view;
    layoutMainWindow();
}

void MainArea::setSplitY(int y)
{
    // Only negative values are clamped here; the layout caps the list at the area's height.
    m_splitY = std::max(0, y);
    layoutMainWindow();
}

void MainArea::beginSearch()
{
    m_listShown = true;
    m_gridHasRows = false;
    if (m_paneMode == PaneMode::TwoPane) {
        m_viewMode = RightPaneView::List;
    }
    layoutMainWindow();
}

void MainArea::showList(bool gridHasRows)
{
    m_listShown = true;
    m_gridHasRows = gridHasRows;
    m_viewMode = RightPaneView::List;
    layoutMainWindow();
}

bool MainArea::gridShown() const
{
    // The grid shows once it is set and beginSearch() or showList() has run, except while the
    // two-pane arrangement shows the page view in its place.
    return m_grid && m_listShown && !(m_paneMode == PaneMode::TwoPane && m_viewMode == RightPaneView::Page);
}

void MainArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutMainWindow();
}

void MainArea::layoutMainWindow()
{
    const int sw = width();
    const int sh = height();
    const int pl = 0;
    const int pt = 0;
    const int pw = StripWidth;
    // The strip is hidden here and shown again only for three panes. Its geometry is set either
    // way, so splitAt() can clamp against its height.
    m_strip->hide();
    m_strip->setGeometry(pl, pt, pw, std::max(0, sh - pt));
    m_marker->move(2, std::clamp(m_splitY, 0, m_strip->height()) - m_marker->height() / 2);

    // The information panel at the right edge.
    int right = sw;
    if (m_info && m_checkInfo->isChecked()) {
        // The panel keeps its own width and takes the full height; everything else is placed left
        // of its edge.
        m_info->setGeometry(sw - m_info->width(), 0, m_info->width(), std::max(0, sh));
        m_info->show();
        right = sw - m_info->width();
    } else if (m_info) {
        m_info->hide();
    }

    // The column of the next, back and information buttons.
    const int x = right - ButtonSize;
    m_next->setGeometry(x, 0, ButtonSize, ButtonSize);
    m_back->setGeometry(x, ButtonSize, ButtonSize, ButtonSize);
    int checkTop = 2 * ButtonSize;
    const int content = right - ButtonSize;

    QRect list;
    const int urlHeight = m_labelUrl->height();
    if (m_paneMode == PaneMode::TwoPane) {
        // Two panes: the list fills the full height and the width left of the buttons, and the
        // page view, when shown, takes that same rectangle under the address label.
        list = QRect(pl, 0, std::max(0, content - pl), std::max(0, sh));
        m_shape->setGeometry(pl + 2, 2, std::max(0, content - pl - 4), std::max(0, sh - 4));
        m_splitBar->hide();
        if (m_viewMode == RightPaneView::Page) {
            m_labelUrl->setGeometry(pl, 0, std::max(0, content - pl), urlHeight);
            m_pageView->setGeometry(pl, urlHeight, std::max(0, content - pl), std::max(0, sh - urlHeight));
            m_labelUrl->show();
            m_pageView->show();
        } else {
            m_labelUrl->hide();
            m_pageView->hide();
        }
    } else {
        const int left = pl + pw;
        const int width = std::max(0, content - left);
        list = QRect(left, 0, width, std::max(0, std::min(m_splitY, sh)));
        m_shape->setGeometry(left + 2, 2, std::max(0, width - 4), std::max(0, list.height() - 4));
        m_splitBar->setGeometry(left, m_splitY + pt, width, SplitBarHeight);
        m_splitBar->show();
        m_splitBar->raise();
        // QRect::bottom() is the last row, so labelTop is the list height plus the bar. Example: a
        // split at 160 in a 600-pixel area puts the bar on rows 160–163 and the label at 164; with
        // a 20-pixel label the page view starts at 184 and is 416 high.
        const int labelTop = list.bottom() + 1 + SplitBarHeight;
        m_labelUrl->setGeometry(left, labelTop, width, urlHeight);
        m_pageView->setGeometry(left, labelTop + urlHeight, width, std::max(0, sh - labelTop - urlHeight));
        m_labelUrl->show();
        m_pageView->show();
        m_strip->show();
    }

    const bool showGrid = gridShown();
    if (m_grid) {
        m_grid->setGeometry(list);
        m_grid->setVisible(showGrid);
    }
    // The empty rectangle stands in for the grid wherever the list area is visible, which is every
    // case but the two-pane page view.
    m_shape->setVisible(!showGrid && !(m_paneMode == PaneMode::TwoPane && m_viewMode == RightPaneView::Page));
    if (showGrid && m_gridHasRows) {
        m_next->show();
        m_back->show();
    } else {
        // Without next and back the toggle starts at the top. In either case it runs down to the
        // bottom and is raised above the other children.
        checkTop = 0;
        m_next->hide();
        m_back->hide();
    }
    m_checkInfo->setGeometry(x, checkTop, ButtonSize, std::max(0, sh - checkTop));
    m_checkInfo->raise();
}

void MainArea::splitAt(int y)
{
    // The split is clamped to the strip's height, which is the area's height, and splitChanged()
    // reports the value kept.
    m_splitY = std::clamp(y, 0, m_strip->height());
    layoutMainWindow();
    Q_EMIT splitChanged(m_splitY);
}

bool MainArea::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == m_strip) {
        // A left-button press or drag on the strip moves the split to the pointer at once.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && (mouse->buttons() & Qt::LeftButton)) {
            splitAt(int(mouse->position().y()));
            return true;
        }
    } else if (watched == m_splitBar) {
        const int y = int(m_splitBar->mapTo(this, mouse->position().toPoint()).y());
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_splitBar->setBackgroundRole(QPalette::Dark);
            return true;
        }
        if (type == QEvent::MouseMove && m_dragging) {
            // The bar follows the pointer within the strip's height.
            const int top = std::clamp(y, 2, std::max(2, m_strip->height() + 6 - SplitBarHeight));
            m_splitBar->move(m_splitBar->x(), top);
            return true;
        }
        if (type == QEvent::MouseButtonRelease && m_dragging) {
            m_dragging = false;
            m_splitBar->setBackgroundRole(QPalette::Window);
            // Release commits the bar's top as the split height. splitAt() clamps it again, so a
            // bar at strip height + 2 yields the strip height.
            splitAt(m_splitBar->y() - m_strip->y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tomo::Ui
