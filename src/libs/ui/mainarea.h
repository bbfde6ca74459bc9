#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace Tomo::Ui {

class PageView;

// The arrangement of the right part: two panes (the list, or the page view in its place) or three (the list
// above the page view).
enum class PaneMode { TwoPane, ThreePane };
// What the two-pane arrangement shows: the list or the page view.
enum class RightPaneView { List, Page };

// The settings file stores the arrangement as 2 or 3; any other number reads as three panes.
PaneMode paneModeFromSetting(int pane);
int paneSetting(PaneMode mode);

// The right part of the main window: the split strip "PictureSplit", the result list "GridItem"
// (or the empty rectangle "ShapeItem" while there is no list), the split bar "PicSplitBar", the address
// label "LabelURL" over the page view, the next and back buttons and the information toggle
// "CheckInfo" at the right, and the information panel at the right edge. It lays them out in the
// two-pane or three-pane arrangement; sizes that would become negative are 0.
class MainArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainArea)

public:
    static constexpr int StripWidth = 13;
    static constexpr int SplitBarHeight = 4;
    static constexpr int ButtonSize = 24;

    explicit MainArea(QWidget *parent = nullptr);
    ~MainArea() override;

    // The result list and the information panel (owned by the area from then on).
    void setGrid(QWidget *grid);
    QWidget *grid() const { return m_grid; }
    void setInfoPanel(QWidget *panel);
    QWidget *infoPanel() const { return m_info; }
    // The page view "WebMain" (a blank one until the window hands over its own).
    PageView *pageView() const { return m_pageView; }
    void setPageView(PageView *view);
    QLabel *labelUrl() const { return m_labelUrl; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *checkInfo() const { return m_checkInfo; }
    QWidget *pictureSplit() const { return m_strip; }
    QWidget *splitBar() const { return m_splitBar; }
    QWidget *shapeItem() const { return m_shape; }

    PaneMode paneMode() const { return m_paneMode; }
    void setPaneMode(PaneMode mode);
    RightPaneView viewMode() const { return m_viewMode; }
    void setViewMode(RightPaneView view);
    int splitY() const { return m_splitY; }
    void setSplitY(int y);

    // A search starts: the list area shows its picture; in the two-pane arrangement the page view
    // gives way to it.
    void beginSearch();
    // A list was built: the list area comes to the front (the page view gives way to it in the two-pane
    // arrangement) and shows the grid, or its picture when the grid has no data rows (the next and back
    // buttons show only with rows).
    void showList(bool gridHasRows);
    bool gridShown() const;

    // LayoutMainWindow: places everything for the current state.
    void layoutMainWindow();

Q_SIGNALS:
    void splitChanged(int splitY);
    void infoToggled(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void splitAt(int y);

    QWidget *m_strip = nullptr;
    QWidget *m_marker = nullptr;
    QWidget *m_grid = nullptr;
    QWidget *m_shape = nullptr;
    QWidget *m_splitBar = nullptr;
    QLabel *m_labelUrl = nullptr;
    PageView *m_pageView = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_checkInfo = nullptr;
    QWidget *m_info = nullptr;
    PaneMode m_paneMode = PaneMode::ThreePane;
    RightPaneView m_viewMode = RightPaneView::List;
    int m_splitY = 160;
    bool m_listShown = false;
    bool m_gridHasRows = false;
    bool m_dragging = false;
};

} // namespace Tomo::Ui
