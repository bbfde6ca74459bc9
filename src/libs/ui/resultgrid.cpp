/*
 * Builds the result list widget, a stacked layout that shows either a table of result rows or a
 * single centred picture (searching, not found, everything filtered out). showList asks the search
 * layer for a result type's rows and layout under the current filters, loads them into the model,
 * sets column widths and merged blocks, and shows the table only at the end. The filter and
 * thumbnail slots store the new switch and rebuild through showList. Event filters on both table
 * viewports and on the table turn presses, double clicks, Return and tooltip requests into signals
 * that carry store positions. Grid rows are model rows plus one, with row 0 the heading, and
 * m_building and m_pressedRow keep list building and clicks from reporting currentRecordChanged.
 */
#include "ui/resultgrid.h"

#include "search/imagecache.h"
#include "shell/appshell.h"
#include "ui/pictures.h"
#include "ui/resulttableview.h"
#include "ui/thumbnailloader.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace S = Tomo::Search;

namespace {

// Padding added to every heading's text width, and to each cell text width in widenToContents.
constexpr int HeadingMargin = 8;
constexpr int MaxWidenedColumn = 180; // pixels a cell may widen a column with a narrower heading to

// Draws five stars across the strip, one per fifth of the width, filled gold when full and grey
// otherwise.
QPixmap starStrip(const QSize &size, bool full)
{
    QPixmap strip(size);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal step = size.width() / 5.0;
    // The -1 keeps each outline inside its fifth; a 100x20 strip gives step 20 and radius min(20,
    // 20) / 2 - 1 = 9.
    const qreal radius = std::min(step, qreal(size.height())) / 2.0 - 1;
    for (int star = 0; star < 5; ++star) {
        const QPointF centre(step * star + step / 2, size.height() / 2.0);
        QPainterPath path;
        for (int corner = 0; corner < 10; ++corner) {
            const qreal r = corner % 2 == 0 ? radius : radius * 0.45;
            // Corners start straight up (-π/2) and step 36°, so even corners are the five points
            // at full radius and odd ones the notches at 0.45 of it.
            const qreal angle = -M_PI / 2 + corner * M_PI / 5;
            const QPointF point = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
            corner == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        path.closeSubpath();
        painter.setPen(QColor(150, 110, 0));
        painter.setBrush(full ? QColor(255, 190, 0) : QColor(225, 225, 225));
        painter.drawPath(path);
    }
    return strip;
}

// Stand-in pictures for a key the program's picture set does not have: a tinted square with the
// key's first letters, and drawn star strips.
QPixmap fallbackPicture(const QString &key, const QSize &size)
{
    // The two rating keys are drawn as star strips, full for RATING_ON and grey for RATING_OFF.
    if (key == u"RATING_ON" || key == u"RATING_OFF") {
        return starStrip(size, key == u"RATING_ON");
    }
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The hue comes from the key's hash, so a key keeps one tint for as long as the process runs.
    const QColor tint = QColor::fromHsv(int(qHash(key) % 360), 90, 230);
    painter.setPen(tint.darker(160));
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont font = painter.font();
    // Letters are half the height or a third of the width, whichever is smaller, and never below 6
    // pixels; a 16x16 square gives min(8, 5) = 5, raised to 6.
    font.setPixelSize(std::max(6, std::min(size.height() / 2, size.width() / 3)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Pictures at least 64 pixels wide show up to 16 letters of the key, smaller ones only 2.
    painter.drawText(picture.rect(), Qt::AlignCenter, key.left(size.width() >= 64 ? 16 : 2));
    return picture;
}

} // namespace

// Tries the bundled picture first; only when it is missing is a fallback drawn, at the asked size,
// else the key's known size, else 240x160.
QPixmap listPicture(const QString &key, const QSize &size)
{
    // With no application object the ratio is 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QPixmap picture = picturePixmap(key, size, ratio);
    if (!picture.isNull()) {
        return picture;
    }
    const QSize known = pictureSize(key);
    return fallbackPicture(key, size.isEmpty() ? (known.isValid() ? known : QSize(240, 160)) : size);
}

QString plainToolTip(const QString &text)
{
    // Text Qt would take for rich text is turned into escaped HTML so the tooltip shows it
    // literally; other text passes unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

ResultGrid::ResultGrid(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_model(new ResultListModel(this))
    , m_table(new ResultTableView(this))
    , m_picture(new QLabel(this))
{
    setObjectName(u"GridItemArea"_s);
    m_table->setObjectName(u"GridItem"_s);
    m_picture->setObjectName(u"ImageInfo"_s);
    m_picture->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_picture);
    // The empty picture page stays up until the first list or picture is shown.
    m_stack->setCurrentWidget(m_picture);

    m_table->setModel(m_model);
    // Both views are wired the same way, because clicks on column 0 land on the frozen view, not
    // on the table.
    for (QTableView *view : { static_cast<QTableView *>(m_table), m_table->frozenColumn() }) {
        view->viewport()->installEventFilter(this);
        // A double click is on the row under the pointer, whichever cell of a merged block it hit.
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            // Model row r is grid row r + 1, which positionOfRow expects.
            const int position = positionOfRow(index.row() + 1);
            if (position >= 0) {
                Q_EMIT rowActivated(position);
            }
        });
    }
    // The table itself is filtered for the Return and Enter keys.
    m_table->installEventFilter(this);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current, const QModelIndex &previous) {
            const int row = current.row();
            // Skips changes made while a list is built, invalid indexes, moves within the same
            // row, and the row a press just made current, which is reported as rowClicked or a row
            // menu instead.
            if (m_building || !current.isValid() || row == previous.row() || row == m_pressedRow) {
                return;
            }
            const int position = positionOfRow(row + 1);
            if (position >= 0) {
                Q_EMIT currentRecordChanged(position);
            }
        });
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::setStores(const S::ResultStores &stores)
{
    m_stores = stores;
}

QString ResultGrid::cacheFolder() const
{
    // An empty folder falls back to the shell's image cache folder.
    return m_cacheFolder.isEmpty() ? Shell::imageCacheFolder() : m_cacheFolder;
}

QTableView *ResultGrid::table() const
{
    return m_table;
}

QTableView *ResultGrid::frozenColumn() const
{
    return m_table->frozenColumn();
}

bool ResultGrid::isGridShown() const
{
    return m_stack->currentWidget() == m_table;
}

bool ResultGrid::isListVisible() const
{
    if (!isGridShown()) {
        return false;
    }
    // A top-level grid that was never explicitly shown or hidden counts as visible; otherwise
    // isVisible decides, and it is false while any parent is hidden.
    return isVisible() || (isWindow() && !testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void ResultGrid::showSearching()
{
    showPicture(QString::fromUtf16(S::ImageNowSearching));
}

void ResultGrid::showPicture(const QString &key)
{
    // Recorded so shownPicture can report which picture replaces the grid.
    m_shownPicture = key;
    // An empty size renders the picture at its drawn size.
    m_picture->setPixmap(listPicture(key, QSize()));
    m_picture->setToolTip(QString());
    m_stack->setCurrentWidget(m_picture);
}

void ResultGrid::showList(S::ResultType resultType)
{
    m_resultType = resultType;
    // The filter buttons are announced before the list is built, even when it turns out empty.
    m_filterButtons = S::filterButtonsFor(resultType);
    Q_EMIT filterButtonsChanged(m_filterButtons);

    // The clock given to setClock, when set, replaces the current time for the time columns.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    S::ListContent content = S::listContent(resultType, m_stores, m_filters, now, m_areaTable);

    // The store has nothing for this type, so the model and merges are emptied and the not-found
    // picture replaces the grid.
    if (content.state == S::ListState::NotFound) {
        m_model->clear();
        m_table->clearMergedBlocks();
        showPicture(QString::fromUtf16(S::ImageNotFound));
        Q_EMIT listShown(resultType);
        return;
    }

    // The picture page stays up while the table is rebuilt with updates off; the table is shown
    // only once it is complete.
    m_stack->setCurrentWidget(m_picture);
    // m_building stays true until showList returns, so currentRowChanged from setList, the merges
    // or setCurrentIndex emits nothing.
    const QScopedValueRollback building(m_building, true);
    m_table->setUpdatesEnabled(false);
    const S::ListLayout layout = S::listLayout(resultType, m_thumbnails);
    // Item lists are those whose list kind has a thumbnail store; their column 1 holds the
    // thumbnails.
    const bool itemList = S::listKind(resultType).thumbnails != S::ThumbnailStore::None;
    m_model->setList(resultType, layout, content.rows, itemList && m_thumbnails, m_firstNumber);
    if (itemList && m_thumbnails) {
        placeCachedThumbnails(content.rows);
    }
    // Heading widths must be set before widenToContents, which reads them as each column's
    // minimum.
    applyLayout(layout);
    m_table->clearMergedBlocks();
    for (const ResultListModel::Block &block : m_model->blocks()) {
        m_table->mergeBlock(block.row, block.column, block.rows);
    }
    widenToContents();
    // Runs after the widths and merges are final, so the frozen column copies the finished column
    // 0.
    m_table->updateFrozenColumn();
    // A new list starts at its first row and column.
    m_table->horizontalScrollBar()->setValue(0);
    m_table->verticalScrollBar()->setValue(0);
    m_table->setUpdatesEnabled(true);

    // Rows left after filtering show the table, and an Ichiba list starts with column 1 of its
    // first row current; no rows left means every record was filtered out.
    if (m_model->rowCount() > 0) {
        if (resultType == S::ResultType::Ichiba) {
            m_table->setCurrentIndex(m_model->index(0, 1));
        }
        m_shownPicture.clear();
        m_stack->setCurrentWidget(m_table);
    } else {
        showPicture(QString::fromUtf16(S::ImageNotFoundFilter));
    }
    Q_EMIT listShown(resultType);
}

void ResultGrid::applyLayout(const S::ListLayout &layout)
{
    const QList<FormatColumn> &columns = m_model->columns();
    m_table->setWordWrap(layout.wordWrap);
    const QFontMetrics metrics(m_table->font());
    const bool itemList = S::listKind(*m_resultType).thumbnails != S::ThumbnailStore::None;
    for (int column = 0; column < columns.size(); ++column) {
        // Column 1 of an item list takes the layout's thumbnail width; each other column starts as
        // wide as its heading plus the margin.
        const int width = itemList && column == 1 ? layout.thumbnailWidth
                                                  : metrics.horizontalAdvance(columns[column].heading) + HeadingMargin;
        m_table->setColumnWidth(column, width);
    }
    // With thumbnails on, every row is ThumbnailSize (64) pixels high; otherwise 0 is passed.
    m_table->setUniformRowHeight(itemList && m_thumbnails ? ThumbnailSize : 0);
}

void ResultGrid::widenToContents()
{
    // Columns are as wide as their headings; a cell wider than its heading (a price in another font than
    // the one the headings were padded for, a room name) widens its column up to a limit, so that
    // numbers are never cut off and long texts stay readable.
    const QFontMetrics metrics(m_table->font());
    const bool itemList = S::listKind(*m_resultType).thumbnails != S::ThumbnailStore::None;
    const int rows = m_model->rowCount();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (itemList && column == 1) {
            continue; // the thumbnails
        }
        const int heading = m_table->columnWidth(column);
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(m_model->text(row, column)) + HeadingMargin);
        }
        // The heading width is the floor and 180 the cap, unless the heading is already wider:
        // heading 60 with widest cell 250 gives 180, with widest 40 gives 60, and heading 200
        // stays 200.
        m_table->setColumnWidth(column, std::clamp(widest, heading, std::max(heading, MaxWidenedColumn)));
    }
}

void ResultGrid::placeCachedThumbnails(const QList<S::ListRow> &rows)
{
    const QString loadingKey = QString::fromUtf16(S::ImageNowLoading);
    // One 60x60 loading picture, 4 pixels smaller than the cell, is drawn once and shared by every
    // row not fetched yet.
    const QPixmap loading = listPicture(loadingKey, QSize(ThumbnailSize - 4, ThumbnailSize - 4));
    for (int row = 0; row < rows.size(); ++row) {
        // Fetched rows take their picture from the disk cache; the others show ImageNowLoading
        // until setThumbnail replaces it.
        if (rows[row].thumbnailFetched) {
            const ItemPicture cached = cachedThumbnail(*m_resultType, rows[row].position);
            m_model->setThumbnail(row, cached.picture, cached.key);
        } else {
            m_model->setThumbnail(row, loading, loadingKey);
        }
    }
}

ItemPicture ResultGrid::cachedThumbnail(S::ResultType resultType, int position) const
{
    QString key;
    // Auction lists key the cache by the auction record and other lists by the item record; a
    // missing store or an out-of-range position gives an empty ItemPicture.
    if (S::listKind(resultType).thumbnails == S::ThumbnailStore::Auctions) {
        if (!m_stores.auctions || position < 0 || position >= m_stores.auctions->size()) {
            return {};
        }
        key = S::auctionCacheKey(m_stores.auctions->at(position));
    } else {
        if (!m_stores.items || position < 0 || position >= m_stores.items->size()) {
            return {};
        }
        key = S::itemCacheKey(m_stores.items->at(position));
    }
    // The small picture's file in the cache folder for that key.
    const QString fileName = S::itemImageFileName(cacheFolder(), key, QString::fromUtf16(S::SmallPicture));
    return cachedItemImage(fileName);
}

int ResultGrid::gridRowCount() const
{
    // One more than the model rows, for the heading row.
    return m_model->rowCount() + 1;
}

int ResultGrid::findGridRow(int position) const
{
    const int row = m_model->rowOfPosition(position);
    // A position with no row stays -1; otherwise the model row is shifted to a grid row.
    return row >= 0 ? row + 1 : -1;
}

int ResultGrid::positionOfRow(int gridRow) const
{
    return gridRow >= 1 ? m_model->positionOfRow(gridRow - 1) : -1;
}

QString ResultGrid::cellText(int gridRow, int column) const
{
    // Row 0 is read from the model's horizontal header.
    if (gridRow == 0) {
        return m_model->headerData(column, Qt::Horizontal).toString();
    }
    return m_model->text(gridRow - 1, column);
}

QString ResultGrid::pictureKey(int gridRow, int column) const
{
    return m_model->index(gridRow - 1, column).data(PictureKeyRole).toString();
}

QPixmap ResultGrid::cellPicture(int gridRow, int column) const
{
    return m_model->index(gridRow - 1, column).data(Qt::DecorationRole).value<QPixmap>();
}

// An empty key is stored as CachedThumbnail.
void ResultGrid::setThumbnail(int gridRow, const QPixmap &picture, const QString &key)
{
    // Setting a cell's data never moves the current cell or the selection.
    m_model->setThumbnail(gridRow - 1, picture, key.isEmpty() ? CachedThumbnail : key);
}

int ResultGrid::currentGridRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // With no current cell this gives 0, the heading row, which positionOfRow maps to -1.
    return current.isValid() ? current.row() + 1 : 0;
}

int ResultGrid::currentColumn() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void ResultGrid::setCurrentCell(int gridRow, int column)
{
    const QModelIndex cell = m_model->index(gridRow - 1, column);
    // Rows or columns outside the model are ignored, including grid row 0.
    if (!cell.isValid()) {
        return;
    }
    m_table->setCurrentIndex(cell);
    // The row is scrolled to the top of the view, not merely into view.
    m_table->scrollTo(cell, QAbstractItemView::PositionAtTop);
}

void ResultGrid::setSwitches(const S::ListFilters &filters, bool thumbnails)
{
    // Only stores the switches; the next showList uses them.
    m_filters = filters;
    m_thumbnails = thumbnails;
}

void ResultGrid::setTaxFilter(bool on)
{
    m_filters.taxIncluded = on;
    relistOnFilter();
}

void ResultGrid::setPostageFilter(bool on)
{
    m_filters.postageIncluded = on;
    relistOnFilter();
}

void ResultGrid::setCardFilter(bool on)
{
    m_filters.cardOnly = on;
    relistOnFilter();
}

void ResultGrid::relistOnFilter()
{
    // Only result types that rebuild on a filter click are listed again, and nothing happens
    // before the first list.
    if (m_resultType && S::rebuildsOnFilterClick(*m_resultType)) {
        showList(*m_resultType);
    }
}

void ResultGrid::setThumbnails(bool on)
{
    m_thumbnails = on;
    if (!m_resultType) {
        return;
    }
    // Whether each store has records is passed so the search rules can decide whether the switch
    // needs a rebuild.
    const bool items = m_stores.items && !m_stores.items->isEmpty();
    const bool auctions = m_stores.auctions && !m_stores.auctions->isEmpty();
    if (S::rebuildsOnThumbnailClick(*m_resultType, items, auctions)) {
        showList(*m_resultType);
    }
}

int ResultGrid::positionAt(const QTableView *view, const QPoint &viewportPos) const
{
    const int row = view->rowAt(viewportPos.y());
    return row >= 0 ? positionOfRow(row + 1) : -1;
}

QString ResultGrid::toolTipAt(const QTableView *view, const QPoint &viewportPos)
{
    int column = view->columnAt(viewportPos.x());
    int row = view->rowAt(viewportPos.y());
    // A point left of the viewport or past the last column becomes column -2, a point below the
    // rows becomes row -2, and data rows become grid rows (model row + 1).
    column = viewportPos.x() < 0 || column < 0 ? -2 : column;
    row = row < 0 ? -2 : row + 1;
    const int position = row >= 1 ? positionOfRow(row) : -1;
    if (!m_resultType) {
        // Before any list is built the last tooltip, empty at start, is returned.
        return m_lastToolTip; // no list yet
    }
    // When gridTooltip gives no text, the previous tooltip is shown again.
    if (const auto tip = S::gridTooltip(*m_resultType, column, row, position, m_stores)) {
        m_lastToolTip = *tip;
    }
    return m_lastToolTip;
}

bool ResultGrid::isListViewport(const QObject *watched) const
{
    return watched == m_table->viewport() || watched == m_table->frozenColumn()->viewport();
}

bool ResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (isListViewport(watched)) {
        // The view the event came from decides which coordinates rowAt and columnAt use.
        const QTableView *view = watched == m_table->viewport() ? m_table : m_table->frozenColumn();
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            const QPoint point = press->position().toPoint();
            const int row = view->rowAt(point.y());
            const int position = positionAt(view, point);
            if (press->button() == Qt::RightButton) {
                // The row under the pointer becomes the current one without showing its record, and the
                // window offers its row menu; the heading and column 0 offer none.
                const int column = view->columnAt(point.x());
                if (position >= 0 && column >= 1) {
                    // m_pressedRow makes the currentRowChanged handler skip this row, so it
                    // becomes current without currentRecordChanged; it is reset as soon as
                    // setCurrentIndex returns.
                    m_pressedRow = row;
                    m_table->setCurrentIndex(m_model->index(row, 1));
                    m_pressedRow = -1;
                    m_table->setFocus();
                    Q_EMIT rowMenuRequested(position, column, press->globalPosition().toPoint());
                }
                // Right presses are always consumed, so the table never moves the current cell or
                // the selection for them.
                return true;
            }
            if (press->button() == Qt::LeftButton && position >= 0) {
                // The row is reported once the table has taken the press (current cell, selection),
                // as a click, not as a move of the current row.
                m_pressedRow = row;
                // The queued call runs after the table has handled the press; until then
                // m_pressedRow blocks the currentRowChanged that handling causes, and it is
                // cleared before rowClicked.
                QMetaObject::invokeMethod(
                    this,
                    [this, position] {
                        m_pressedRow = -1;
                        Q_EMIT rowClicked(position);
                        if (isGridShown()) {
                            m_table->setFocus();
                        }
                    },
                    Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString text = toolTipAt(view, help->pos());
            if (text.isEmpty()) {
                // An empty text hides any tooltip still showing.
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), plainToolTip(text), view->viewport());
            }
            // Tooltip events are consumed so the views never show their own tooltips.
            return true;
        }
    } else if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return or Enter activates the current row; with no current row the position is -1
            // and the key passes on to the table.
            const int position = positionOfRow(currentGridRow());
            if (position >= 0) {
                Q_EMIT rowActivated(position);
                return true;
            }
        }
    }
    // Every other event goes on to the base class.
    return QWidget::eventFilter(watched, event);
}

} // namespace Tomo::Ui
