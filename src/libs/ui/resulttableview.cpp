/*
 * Builds the result table from three parts: a cell delegate, a shared view setup, and
 * ResultTableView with a second view that shows only column 0, laid over the table's left edge.
 * The two views share the model and the selection, keep column 0 at equal width and drive each
 * other's vertical scroll bars. placeFrozenColumn() re-places the overlay after each resize,
 * geometry update or column 0 resize. The overrides of selection, hit testing, scrolling and
 * cursor moves keep every action on a single row even where setSpan() merged cells.
 */
#include "ui/resulttableview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Paints a cell's picture centred, scaled down to fit the cell when it is larger. A merged block shows
// its text in a band of one row at the top of the part in view, so that a tall block does not look empty
// while its first row is scrolled away; it is never drawn as selected, since it stands for several rows.
class ListCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const QTableView *>(option.widget);
        // A cell takes the custom path below when it lies in a QTableView span or its decoration
        // is a pixmap.
        const bool merged = view && view->rowSpan(index.row(), index.column()) > 1;
        const QVariant decoration = index.data(Qt::DecorationRole);
        const bool picture = decoration.canConvert<QPixmap>();
        if (!merged && !picture) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The pixmap is painted by drawPicture() rather than as the style's icon.
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        cell.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        if (merged) {
            // Over whatever the view drew for a selected first row.
            painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
            cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            const QString text = cell.text;
            // The first pass draws only the background of the whole block, holding the text back.
            cell.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            QRect band = option.rect;
            // The rect is in viewport coordinates, so when the block's top is scrolled away the
            // band starts at 0. For a block from -50 to 149 with 20-pixel rows, the band covers 0
            // to 19, and near the block's end it shrinks to what is left.
            band.setTop(std::max(option.rect.top(), 0));
            band.setHeight(std::min(view->rowHeight(index.row()), option.rect.bottom() - band.top() + 1));
            cell.rect = band;
            cell.text = text;
            // The second pass draws only the text, in the band, over the background already drawn.
            cell.backgroundBrush = Qt::NoBrush;
        }
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (picture) {
            drawPicture(painter, cell.rect, decoration.value<QPixmap>());
        }
    }

private:
    static void drawPicture(QPainter *painter, const QRect &rect, const QPixmap &picture)
    {
        // One pixel of margin on each side, and a cell with no room left draws nothing.
        const QRect room = rect.adjusted(1, 1, -1, -1);
        if (picture.isNull() || room.width() <= 0 || room.height() <= 0) {
            return;
        }
        // The device-independent size keeps high-DPI pixmaps at their logical size. Pictures are
        // only scaled down: 64×48 in a 30×30 room becomes 30×22, while 16×16 stays as it is.
        QSize size = picture.deviceIndependentSize().toSize();
        if (size.width() > room.width() || size.height() > room.height()) {
            size.scale(room.size(), Qt::KeepAspectRatio);
        }
        QRect target(QPoint(), size);
        target.moveCenter(room.center());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, picture);
        painter->restore();
    }
};

void setUpView(QTableView *view)
{
    view->setItemDelegate(new ListCellDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTextElideMode(Qt::ElideRight);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    // Fixed sections with a minimum size of 0 leave every width and height to code rather than to
    // dragging.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setHighlightSections(false);
}

} // namespace

ResultTableView::ResultTableView(QWidget *parent)
    : QTableView(parent)
    , m_frozen(new QTableView(this))
{
    setUpView(this);
    horizontalHeader()->setStretchLastSection(true);
    // Kept so that setUniformRowHeight(0) can return to it.
    m_defaultRowHeight = verticalHeader()->defaultSectionSize();

    m_frozen->setObjectName(u"GridItemNumbers"_s);
    setUpView(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport goes under the overlay, so the frozen column is painted over the table's own
    // column 0.
    viewport()->stackUnder(m_frozen);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            m_frozen->setColumnWidth(0, size);
            placeFrozenColumn();
        }
    });
    // The scroll bars drive each other, and since valueChanged is only emitted when the value
    // actually changes, the pair does not loop.
    connect(
        m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(
        verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
}

void ResultTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // This must follow QTableView::setModel(), which creates the selection model that both views
    // then share.
    m_frozen->setSelectionModel(selectionModel());
    updateFrozenColumn();
}

void ResultTableView::setUniformRowHeight(int height)
{
    // A height of zero or less goes back to the one recorded at construction.
    const int rowHeight = height > 0 ? height : m_defaultRowHeight;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
}

void ResultTableView::clearMergedBlocks()
{
    clearSpans();
    m_merged = false;
}

void ResultTableView::mergeBlock(int row, int column, int rows)
{
    setSpan(row, column, rows, 1);
    // The flag turns on the single-row selection and the full repaint on vertical scrolling.
    m_merged = true;
}

void ResultTableView::updateFrozenColumn()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 1; column < columns; ++column) {
        m_frozen->setColumnHidden(column, true);
    }
    m_frozen->setColumnWidth(0, columnWidth(0));
    m_frozen->setWordWrap(wordWrap());
    // The overlay is hidden when there is no model or no column.
    m_frozen->setVisible(columns > 0);
    placeFrozenColumn();
}

void ResultTableView::placeFrozenColumn()
{
    // The headings as high as the table's, so that the rows of both views line up.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay sits just inside the frame, past the vertical header, and covers the viewport
    // plus the header height so that its own header lies over the table's.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
        viewport()->height() + horizontalHeader()->height());
    // Copies the table's vertical position so the rows of both views line up after placing.
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void ResultTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozenColumn();
}

void ResultTableView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenColumn();
}

void ResultTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The text of a merged block follows the top of the view: the block is drawn anew, not moved.
    if (dy != 0 && m_merged) {
        viewport()->update();
    }
}

void ResultTableView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // A press selects the row under the pointer; a merged cell does not widen it to the rows of its block.
    const int row = rowAt(rect.top());
    // Falls back to the base selection when nothing is merged, when the press is outside the rows,
    // or when the rectangle covers several rows, as in a drag.
    if (!m_merged || !model() || row < 0 || row != rowAt(rect.bottom())) {
        QTableView::setSelection(rect, command);
        return;
    }
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    // Selects each column of that one row directly, so a merged cell's span never enters the
    // selection.
    const QItemSelection selection(model()->index(row, 0, rootIndex()), model()->index(row, lastColumn, rootIndex()));
    selectionModel()->select(selection, command);
}

QModelIndex ResultTableView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    if (!model() || row < 0 || column < 0) {
        return {};
    }
    // The row and column come from the point alone, so spans play no part.
    return model()->index(row, column, rootIndex());
}

void ResultTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid()) {
        return;
    }
    // Column 0 stays in view through the overlay, so it scrolls only vertically, and merged cells
    // do the same.
    if (index.column() == 0 || rowSpan(index.row(), index.column()) > 1) {
        scrollToRow(index.row(), hint);
        return;
    }
    QTableView::scrollTo(index, hint);
    // After the base scroll, a cell that starts under the overlay is pulled clear of it: with
    // column 0 40 pixels wide and the cell at x 10, the view scrolls 30 pixels left.
    const int hidden = columnWidth(0) - columnViewportPosition(index.column());
    if (hidden > 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
}

void ResultTableView::scrollToRow(int row, ScrollHint hint)
{
    // Positions are relative to the viewport top, so each case adds an offset to the bar's value.
    // For example, centring a 20-pixel row at top 300 in a 100-pixel view adds 300 - 40 = 260.
    const int top = rowViewportPosition(row);
    const int height = rowHeight(row);
    const int room = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(bar->value() + top);
        break;
    case PositionAtBottom:
        bar->setValue(bar->value() + top + height - room);
        break;
    case PositionAtCenter:
        bar->setValue(bar->value() + top - (room - height) / 2);
        break;
    case EnsureVisible:
        if (top < 0) {
            bar->setValue(bar->value() + top);
        } else if (top + height > room) {
            // A row taller than the view scrolls only until its top reaches the view's top. For a
            // room of 100, a top of 90 and a height of 20, it scrolls 10.
            bar->setValue(bar->value() + std::min(top, top + height - room));
        }
        break;
    }
}

QModelIndex ResultTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The rows move one by one, or a view at a time, through merged blocks as through any other cells.
    const QModelIndex current = currentIndex();
    if (current.isValid() && model()) {
        const int last = model()->rowCount(rootIndex()) - 1;
        // A page holds as many rows of the current row's height as fit, at least one: 200 / 20
        // gives 10 rows.
        const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(current.row())));
        int row = current.row();
        switch (cursorAction) {
        case MoveUp:
            row = current.row() - 1;
            break;
        case MoveDown:
            row = current.row() + 1;
            break;
        case MovePageUp:
            row = current.row() - page;
            break;
        case MovePageDown:
            row = current.row() + page;
            break;
        default:
            break;
        }
        if (cursorAction == MoveUp || cursorAction == MoveDown || cursorAction == MovePageUp
            || cursorAction == MovePageDown) {
            // The row is clamped to the list and the column is kept, so moves step through blocks
            // row by row.
            return model()->index(std::clamp(row, 0, last), current.column(), rootIndex());
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace Tomo::Ui
