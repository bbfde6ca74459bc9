#pragma once

#include <QTableView>

namespace Tomo::Ui {

// The table of the result list. Column 0 (the numbers) stays at the left edge while the other columns
// scroll sideways: a second view over the same model, sharing the selection, shows it on top of the
// table and scrolls down with it. Merged cells are drawn as one, with their text at the top of the part
// in view, but the pointer, the keys and scrolling treat every row on its own: a press, a double click
// or Up and Down on a merged cell are on the row under the pointer or the current row, never on the
// first row of the block.
class ResultTableView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultTableView)

public:
    explicit ResultTableView(QWidget *parent = nullptr);
    ~ResultTableView() override = default;

    void setModel(QAbstractItemModel *model) override;
    // The view that shows column 0 over the table.
    QTableView *frozenColumn() const { return m_frozen; }

    // The height of every row of both views; 0 goes back to the style's default.
    void setUniformRowHeight(int height);
    // The merged blocks: each draws rows of one column as one cell.
    void clearMergedBlocks();
    void mergeBlock(int row, int column, int rows);
    // Shows only column 0 in the frozen view and places it again (after the model was reset or the
    // columns were sized).
    void updateFrozenColumn();

    // The cell under the point, never the first cell of a merged block instead.
    QModelIndex indexAt(const QPoint &point) const override;
    // Column 0 and merged cells bring only their row into view: the list keeps its sideways position. A
    // cell of another column is not left under the frozen column.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void placeFrozenColumn();
    void scrollToRow(int row, ScrollHint hint);

    QTableView *m_frozen = nullptr;
    int m_defaultRowHeight = 0;
    bool m_merged = false; // some cells are merged
};

} // namespace Tomo::Ui
