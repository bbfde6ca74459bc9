#include "ui/resultgrid.h"

#include "search/imagecache.h"
#include "shell/appshell.h"
#include "ui/pictures.h"
#include "ui/thumbnailloader.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace S = Tomo::Search;

namespace {

constexpr int HeadingMargin = 8;
constexpr int MaxWidenedColumn = 180; // pixels a cell may widen a column with a narrower heading to

QPixmap starStrip(const QSize &size, bool full)
{
    QPixmap strip(size);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal step = size.width() / 5.0;
    const qreal radius = std::min(step, qreal(size.height())) / 2.0 - 1;
    for (int star = 0; star < 5; ++star) {
        const QPointF centre(step * star + step / 2, size.height() / 2.0);
        QPainterPath path;
        for (int corner = 0; corner < 10; ++corner) {
            const qreal r = corner % 2 == 0 ? radius : radius * 0.45;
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
    if (key == u"RATING_ON" || key == u"RATING_OFF") {
        return starStrip(size, key == u"RATING_ON");
    }
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QColor tint = QColor::fromHsv(int(qHash(key) % 360), 90, 230);
    painter.setPen(tint.darker(160));
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(std::max(6, std::min(size.height() / 2, size.width() / 3)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, key.left(size.width() >= 64 ? 16 : 2));
    return picture;
}

bool isNumberText(const QString &text)
{
    bool ok = false;
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

// Paints a cell's picture centred, scaled down to fit the cell when it is larger.
class PictureDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (!decoration.canConvert<QPixmap>()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.features &= ~QStyleOptionViewItem::HasDecoration;
        plain.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const QPixmap picture = decoration.value<QPixmap>();
        if (picture.isNull()) {
            return;
        }
        const QRect room = option.rect.adjusted(1, 1, -1, -1);
        if (room.width() <= 0 || room.height() <= 0) {
            return;
        }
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

} // namespace

QPixmap listPicture(const QString &key, const QSize &size)
{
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
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QList<FormatColumn> parseListFormat(const QString &format)
{
    QList<FormatColumn> columns;
    if (format.isEmpty()) {
        return columns;
    }
    for (const QString &text : format.split(u'|')) {
        FormatColumn column;
        column.heading = text;
        if (text.startsWith(u'<')) {
            column.alignment = Qt::AlignLeft;
        } else if (text.startsWith(u'^')) {
            column.alignment = Qt::AlignHCenter;
        } else if (text.startsWith(u'>')) {
            column.alignment = Qt::AlignRight;
        }
        if (column.alignment) {
            column.heading.remove(0, 1);
        }
        columns.append(column);
    }
    return columns;
}

ResultGrid::ResultGrid(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_table(new QTableWidget(this))
    , m_picture(new QLabel(this))
{
    setObjectName(u"GridItemArea"_s);
    m_table->setObjectName(u"GridItem"_s);
    m_picture->setObjectName(u"ImageInfo"_s);
    m_picture->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_picture);
    m_stack->setCurrentWidget(m_picture);

    m_table->setItemDelegate(new PictureDelegate(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);

    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (m_building || row == previousRow || row < 0 || row == m_pressedRow) {
            return;
        }
        const int position = positionOfRow(row + 1);
        if (position >= 0) {
            Q_EMIT currentRecordChanged(position);
        }
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const int position = positionOfRow(row + 1);
        if (position >= 0) {
            Q_EMIT rowActivated(position);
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
    return m_cacheFolder.isEmpty() ? Shell::imageCacheFolder() : m_cacheFolder;
}

bool ResultGrid::isGridShown() const
{
    return m_stack->currentWidget() == m_table;
}

void ResultGrid::showSearching()
{
    showPicture(QString::fromUtf16(S::ImageNowSearching));
}

void ResultGrid::showPicture(const QString &key)
{
    m_shownPicture = key;
    m_picture->setPixmap(listPicture(key, QSize()));
    m_picture->setToolTip(QString());
    m_stack->setCurrentWidget(m_picture);
}

void ResultGrid::showList(S::ResultType resultType)
{
    m_resultType = resultType;
    m_filterButtons = S::filterButtonsFor(resultType);
    Q_EMIT filterButtonsChanged(m_filterButtons);

    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const S::ListContent content = S::listContent(resultType, m_stores, m_filters, now, m_areaTable);

    if (content.state == S::ListState::NotFound) {
        showPicture(QString::fromUtf16(S::ImageNotFound));
        Q_EMIT listShown(resultType);
        return;
    }

    m_stack->setCurrentWidget(m_picture);
    const QScopedValueRollback building(m_building, true);
    m_table->setUpdatesEnabled(false);
    m_table->clearSpans();
    m_table->clear();
    m_table->setRowCount(0);
    const S::ListLayout layout = S::listLayout(resultType, m_thumbnails);
    applyLayout(layout);
    for (const S::ListRow &row : std::as_const(content.rows)) {
        addRow(row);
    }
    mergeRuns(layout.mergedColumns);
    widenToContents();
    m_table->setUpdatesEnabled(true);

    if (m_table->rowCount() > 0) {
        if (resultType == S::ResultType::Ichiba) {
            m_table->setCurrentCell(0, 1);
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
    const QList<FormatColumn> columns = parseListFormat(layout.format);
    m_columns = columns;
    m_rightAligned = layout.rightAligned;
    m_table->setColumnCount(int(columns.size()));
    m_table->setWordWrap(layout.wordWrap);
    const QFontMetrics metrics(m_table->font());
    const bool itemList = S::listKind(*m_resultType).thumbnails != S::ThumbnailStore::None;
    for (int column = 0; column < columns.size(); ++column) {
        auto *heading = new QTableWidgetItem(columns[column].heading);
        heading->setTextAlignment(Qt::AlignCenter);
        if (const auto tip = S::headingTooltip(*m_resultType, column)) {
            heading->setToolTip(plainToolTip(*tip));
        }
        m_table->setHorizontalHeaderItem(column, heading);
        const int width = itemList && column == 1 ? layout.thumbnailWidth
                                                  : metrics.horizontalAdvance(columns[column].heading) + HeadingMargin;
        m_table->setColumnWidth(column, width);
    }
}

void ResultGrid::widenToContents()
{
    // Columns are as wide as their headings; a cell wider than its heading (a price in another font than
    // the one the headings were padded for, a room name) widens its column up to a limit, so that
    // numbers are never cut off and long texts stay readable.
    const QFontMetrics metrics(m_table->font());
    const bool itemList = S::listKind(*m_resultType).thumbnails != S::ThumbnailStore::None;
    for (int column = 0; column < m_table->columnCount(); ++column) {
        if (itemList && column == 1) {
            continue; // the thumbnails
        }
        const int heading = m_table->columnWidth(column);
        int widest = 0;
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (const QTableWidgetItem *cell = m_table->item(row, column)) {
                widest = std::max(widest, metrics.horizontalAdvance(cell->text()) + HeadingMargin);
            }
        }
        m_table->setColumnWidth(column, std::clamp(widest, heading, std::max(heading, MaxWidenedColumn)));
    }
}

void ResultGrid::addRow(const S::ListRow &row)
{
    const int tableRow = m_table->rowCount();
    m_table->insertRow(tableRow);
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QString text = column == 0 ? QString::number(m_firstNumber + row.position) : row.texts.value(column);
        auto *cell = new QTableWidgetItem(text);
        if (column == 0) {
            cell->setData(StoreIndexRole, row.position);
        }
        Qt::Alignment alignment = column < m_columns.size() ? m_columns[column].alignment : Qt::Alignment();
        if (m_rightAligned.contains(column)) {
            alignment = Qt::AlignRight;
        } else if (!alignment) {
            alignment = isNumberText(text) ? Qt::AlignRight : Qt::AlignLeft;
        }
        cell->setTextAlignment(alignment | Qt::AlignVCenter);
        m_table->setItem(tableRow, column, cell);
    }
    const QSize iconSize(16, 16);
    for (const S::CellIcon &icon : row.icons) {
        if (QTableWidgetItem *cell = m_table->item(tableRow, icon.column)) {
            cell->setText(QString());
            cell->setData(Qt::DecorationRole, listPicture(icon.key, iconSize));
            cell->setData(PictureKeyRole, icon.key);
        }
    }
    const bool itemList = S::listKind(*m_resultType).thumbnails != S::ThumbnailStore::None;
    if (itemList && m_thumbnails) {
        if (row.thumbnailFetched) {
            const ItemPicture cached = cachedThumbnail(*m_resultType, row.position);
            setThumbnail(tableRow + 1, cached.picture, cached.key);
        } else {
            const QString key = QString::fromUtf16(S::ImageNowLoading);
            setThumbnail(tableRow + 1, listPicture(key, QSize(ThumbnailSize - 4, ThumbnailSize - 4)), key);
        }
        m_table->setRowHeight(tableRow, ThumbnailSize);
    }
}

ItemPicture ResultGrid::cachedThumbnail(S::ResultType resultType, int position) const
{
    QString key;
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
    const QString fileName = S::itemImageFileName(cacheFolder(), key, QString::fromUtf16(S::SmallPicture));
    return cachedItemImage(fileName);
}

void ResultGrid::mergeRuns(const QList<int> &columns)
{
    for (const int column : columns) {
        int start = 0;
        for (int row = 1; row <= m_table->rowCount(); ++row) {
            const bool same = row < m_table->rowCount()
                && m_table->item(row, column)->text() == m_table->item(start, column)->text();
            if (same) {
                continue;
            }
            if (row - start > 1) {
                m_table->setSpan(start, column, row - start, 1);
            }
            start = row;
        }
    }
}

int ResultGrid::gridRowCount() const
{
    return m_table->rowCount() + 1;
}

int ResultGrid::findGridRow(int position) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (positionOfRow(row + 1) == position) {
            return row + 1;
        }
    }
    return -1;
}

int ResultGrid::positionOfRow(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_table->rowCount() || !m_table->item(gridRow - 1, 0)) {
        return -1;
    }
    bool ok = false;
    const int position = m_table->item(gridRow - 1, 0)->data(StoreIndexRole).toInt(&ok);
    return ok ? position : -1;
}

QString ResultGrid::cellText(int gridRow, int column) const
{
    if (gridRow == 0) {
        const QTableWidgetItem *heading = m_table->horizontalHeaderItem(column);
        return heading ? heading->text() : QString();
    }
    const QTableWidgetItem *cell = m_table->item(gridRow - 1, column);
    return cell ? cell->text() : QString();
}

QString ResultGrid::pictureKey(int gridRow, int column) const
{
    const QTableWidgetItem *cell = m_table->item(gridRow - 1, column);
    return cell ? cell->data(PictureKeyRole).toString() : QString();
}

QPixmap ResultGrid::cellPicture(int gridRow, int column) const
{
    const QTableWidgetItem *cell = m_table->item(gridRow - 1, column);
    return cell ? cell->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
}

void ResultGrid::setThumbnail(int gridRow, const QPixmap &picture, const QString &key)
{
    // Setting a cell's data never moves the current cell or the selection.
    QTableWidgetItem *cell = m_table->item(gridRow - 1, 1);
    if (!cell || picture.isNull()) {
        return;
    }
    cell->setData(Qt::DecorationRole, picture);
    cell->setData(PictureKeyRole, key.isEmpty() ? CachedThumbnail : key);
}

void ResultGrid::setSwitches(const S::ListFilters &filters, bool thumbnails)
{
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
    const bool items = m_stores.items && !m_stores.items->isEmpty();
    const bool auctions = m_stores.auctions && !m_stores.auctions->isEmpty();
    if (S::rebuildsOnThumbnailClick(*m_resultType, items, auctions)) {
        showList(*m_resultType);
    }
}

QString ResultGrid::toolTipAt(const QPoint &viewportPos)
{
    int column = m_table->columnAt(viewportPos.x());
    int row = m_table->rowAt(viewportPos.y());
    column = viewportPos.x() < 0 || column < 0 ? -2 : column;
    row = row < 0 ? -2 : row + 1;
    const int position = row >= 1 ? positionOfRow(row) : -1;
    if (!m_resultType) {
        return m_lastToolTip; // no list yet
    }
    if (const auto tip = S::gridTooltip(*m_resultType, column, row, position, m_stores)) {
        m_lastToolTip = *tip;
    }
    return m_lastToolTip;
}

bool ResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::RightButton) {
                // The row under the pointer becomes the current one without showing its record, and the
                // window offers its row menu; the heading and column 0 offer none.
                const int row = m_table->rowAt(int(press->position().y()));
                const int column = m_table->columnAt(int(press->position().x()));
                const int position = row >= 0 ? positionOfRow(row + 1) : -1;
                if (position >= 0 && column >= 1) {
                    m_pressedRow = row;
                    m_table->setCurrentCell(row, 1);
                    m_pressedRow = -1;
                    m_table->setFocus();
                    Q_EMIT rowMenuRequested(position, column, press->globalPosition().toPoint());
                }
                return true;
            }
            if (press->button() == Qt::LeftButton) {
                const int row = m_table->rowAt(int(press->position().y()));
                const int position = row >= 0 ? positionOfRow(row + 1) : -1;
                if (position >= 0) {
                    // The row is reported once the table has taken the press (current cell, selection),
                    // as a click, not as a move of the current row.
                    m_pressedRow = row;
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
            }
        } else if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString text = toolTipAt(help->pos());
            if (text.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), plainToolTip(text), m_table->viewport());
            }
            return true;
        }
    } else if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_table->currentRow() >= 0) {
            const int position = positionOfRow(m_table->currentRow() + 1);
            if (position >= 0) {
                Q_EMIT rowActivated(position);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tomo::Ui
