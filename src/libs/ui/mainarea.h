#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace Tomo::Ui {

// The right part of the main window: the split strip "PictureSplit", the result list "GridItem"
// (or the empty rectangle "ShapeItem" with its picture), the split bar "PicSplitBar", the address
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
    QWidget *pageView() const { return m_pageView; }
    QLabel *labelUrl() const { return m_labelUrl; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *checkInfo() const { return m_checkInfo; }
    QWidget *pictureSplit() const { return m_strip; }
    QWidget *splitBar() const { return m_splitBar; }
    QWidget *shapeItem() const { return m_shape; }

    int paneMode() const { return m_paneMode; }
    void setPaneMode(int mode);
    int viewMode() const { return m_viewMode; }
    void setViewMode(int mode);
    int splitY() const { return m_splitY; }
    void setSplitY(int y);

    // What the list shows: whether the store of the list's kind holds results, and whether the
    // grid has data rows. While a search runs the grid is hidden and the picture says so.
    void setListState(bool hasResults, bool gridHasRows);
    void setSearching(bool searching);
    // The picture of the empty area: "NowSearching", "NotFound", "NotFoundFilter" or empty.
    void setPicture(const QString &key);
    QString pictureKey() const { return m_pictureKey; }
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
    QLabel *m_picture = nullptr;
    QWidget *m_splitBar = nullptr;
    QLabel *m_labelUrl = nullptr;
    QWidget *m_pageView = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_checkInfo = nullptr;
    QWidget *m_info = nullptr;
    QString m_pictureKey;
    int m_paneMode = 3;
    int m_viewMode = 0;
    int m_splitY = 160;
    bool m_hasResults = false;
    bool m_gridHasRows = false;
    bool m_searching = false;
    bool m_dragging = false;
};

} // namespace Tomo::Ui
