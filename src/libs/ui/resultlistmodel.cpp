/*
 * Turns the rows of a search result list into a Qt table model. setList() does four things: it
 * parses the list format into columns, takes the rows, makes room for thumbnails and finds the
 * runs of equal cells that a view merges. clear() drops the rows, thumbnails and blocks but keeps
 * the columns and result type. Column 0 shows numbers counted from firstNumber. data() serves
 * text, alignment, store position and pictures, and for column 1 it prefers a row's thumbnail,
 * which arrives later through setThumbnail(), over the row's icons.
 */
#include "ui/resultlistmodel.h"

#include "ui/resultgrid.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace S = Tomo::Search;

namespace {

constexpr QSize IconSize(16, 16);

bool isNumberText(const QString &text)
{
    bool ok = false;
    // The C locale keeps the result independent of the user's settings, and surrounding spaces are
    // ignored, so " 42 " counts as a number and "abc" does not.
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

QList<FormatColumn> parseListFormat(const QString &format)
{
    QList<FormatColumn> columns;
    // An empty format gives no columns rather than the one empty column that split() would give.
    if (format.isEmpty()) {
        return columns;
    }
    // For "<Name|^Date|Price", Name aligns left and Date is centred, while Price gets no alignment
    // and is left to the per-cell rule in alignment().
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

ResultListModel::ResultListModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void ResultListModel::setList(
    S::ResultType resultType, const S::ListLayout &layout, QList<S::ListRow> rows, bool thumbnails, int firstNumber)
{
    beginResetModel();
    m_resultType = resultType;
    m_columns = parseListFormat(layout.format);
    m_rightAligned = layout.rightAligned;
    m_rows = std::move(rows);
    m_firstNumber = firstNumber;
    m_thumbnails.clear();
    // Thumbnail slots exist only when pictures were asked for and the list kind has a thumbnail
    // store; otherwise the list stays empty and setThumbnail() ignores every call.
    if (thumbnails && S::listKind(resultType).thumbnails != S::ThumbnailStore::None) {
        m_thumbnails.resize(m_rows.size());
    }
    // This runs after the rows and columns are replaced, since text() reads both.
    findBlocks(layout.mergedColumns);
    endResetModel();
}

void ResultListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_thumbnails.clear();
    m_blocks.clear();
    endResetModel();
}

void ResultListModel::findBlocks(const QList<int> &mergedColumns)
{
    m_blocks.clear();
    const int rows = int(m_rows.size());
    for (const int column : mergedColumns) {
        int start = 0;
        // The loop goes one past the last row so that the final run is closed too. With column 2
        // reading A, A, B, row 2 ends the run at 0 with length 2 and gives block {0, 2, 2}, while
        // B's run of one is not kept. Icon cells compare as empty text.
        for (int row = 1; row <= rows; ++row) {
            if (row < rows && text(row, column) == text(start, column)) {
                continue;
            }
            if (row - start > 1) {
                m_blocks.append({ start, column, row - start });
            }
            start = row;
        }
    }
}

int ResultListModel::positionOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].position : -1;
}

int ResultListModel::rowOfPosition(int position) const
{
    // A linear scan, where the first matching row wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].position == position) {
            return row;
        }
    }
    return -1;
}

const S::CellIcon *ResultListModel::iconAt(int row, int column) const
{
    for (const S::CellIcon &icon : m_rows[row].icons) {
        if (icon.column == column) {
            return &icon;
        }
    }
    return nullptr;
}

QString ResultListModel::text(int row, int column) const
{
    // Out-of-range cells give an empty string, so findBlocks() and alignment() may ask about any
    // cell.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) {
        return {};
    }
    if (column == 0) {
        // With firstNumber 1, store position 0 shows as 1.
        return QString::number(m_firstNumber + m_rows[row].position);
    }
    // A cell with an icon shows no text.
    return iconAt(row, column) ? QString() : m_rows[row].texts.value(column);
}

QPixmap ResultListModel::iconPicture(const QString &key) const
{
    auto found = m_icons.constFind(key);
    if (found == m_icons.cend()) {
        // Each key is drawn once and kept in the mutable cache, which is why a const call can fill
        // it.
        found = m_icons.insert(key, listPicture(key, IconSize));
    }
    return *found;
}

Qt::Alignment ResultListModel::alignment(int row, int column) const
{
    // Precondition: column lies within m_columns. The layout's right-aligned columns override a
    // format marker, and with neither the cell's text decides.
    Qt::Alignment alignment = m_columns[column].alignment;
    if (m_rightAligned.contains(column)) {
        alignment = Qt::AlignRight;
    } else if (!alignment) {
        alignment = isNumberText(text(row, column)) ? Qt::AlignRight : Qt::AlignLeft;
    }
    return alignment | Qt::AlignVCenter;
}

void ResultListModel::setThumbnail(int row, const QPixmap &picture, const QString &key)
{
    // A row without a slot, or a null picture, changes nothing.
    if (row < 0 || row >= m_thumbnails.size() || picture.isNull()) {
        return;
    }
    m_thumbnails[row] = { picture, key };
    const QModelIndex cell = index(row, 1);
    Q_EMIT dataChanged(cell, cell, { Qt::DecorationRole, PictureKeyRole });
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case StoreIndexRole:
        return m_rows[row].position;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(row, column));
    case Qt::DecorationRole:
    case PictureKeyRole:
        // While thumbnails are on, column 1 answers only with its thumbnail, so until one is set
        // the cell shows nothing, not even its icon.
        if (column == 1 && row < m_thumbnails.size()) {
            const Picture &thumbnail = m_thumbnails[row];
            if (thumbnail.picture.isNull()) {
                return {};
            }
            return role == PictureKeyRole ? QVariant(thumbnail.key) : QVariant(thumbnail.picture);
        }
        if (const S::CellIcon *icon = iconAt(row, column)) {
            return role == PictureKeyRole ? QVariant(icon->key) : QVariant(iconPicture(icon->key));
        }
        return {};
    default:
        return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].heading;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ToolTipRole:
        // Tooltips need a result type, which a new model does not have until setList().
        if (m_resultType) {
            if (const auto tip = S::headingTooltip(*m_resultType, section)) {
                return plainToolTip(*tip);
            }
        }
        return {};
    default:
        return {};
    }
}

} // namespace Tomo::Ui
