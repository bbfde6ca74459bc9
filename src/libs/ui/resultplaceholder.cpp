/*
 * Shows a result list in a plain QTableWidget. showList() rebuilds the headings, cells and icon
 * keys from a list's layout and content. Making a row current emits rowChosen() with the store
 * position read back from that row's column 0 text.
 */
#include "resultplaceholder.h"

#include <QHeaderView>

namespace Tomo::Ui {

namespace {

// The heading of a format column without its alignment marker and the padding spaces.
QString headingText(QString cell)
{
    if (!cell.isEmpty() && (cell.front() == u'<' || cell.front() == u'>' || cell.front() == u'^')) {
        cell.remove(0, 1);
    }
    // Full-width spaces become ordinary ones so that simplified() trims and collapses them along
    // with the rest.
    cell.replace(u'　', u' ');
    return cell.simplified();
}

} // namespace

ResultPlaceholder::ResultPlaceholder(QWidget *parent)
    : QTableWidget(parent)
{
    setObjectName(u"GridItem"_qs);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Only the new current row is used, and a row whose column 0 is not a number emits nothing.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        const int position = positionOfRow(row);
        if (position >= 0) {
            Q_EMIT rowChosen(position);
        }
    });
}

ResultPlaceholder::~ResultPlaceholder() = default;

void ResultPlaceholder::showList(int resultType, const Search::ListContent &content, bool thumbnails)
{
    const Search::ListLayout layout = Search::listLayout(resultType, thumbnails);
    // Blocks currentCellChanged while the table is rebuilt, so no rowChosen() fires for rows that
    // are being replaced.
    const QSignalBlocker blocker(this);
    clear();
    setColumnCount(layout.columnCount);
    QStringList headings;
    for (const QString &cell : layout.format.split(u'|')) {
        headings.append(headingText(cell));
    }
    setHorizontalHeaderLabels(headings);
    setRowCount(int(content.rows.size()));
    for (int r = 0; r < content.rows.size(); ++r) {
        const Search::ListRow &row = content.rows[r];
        // Texts past the layout's column count are dropped.
        for (int c = 0; c < row.texts.size() && c < layout.columnCount; ++c) {
            auto *item = new QTableWidgetItem(row.texts[c]);
            if (layout.rightAligned.contains(c)) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            setItem(r, c, item);
        }
        for (const Search::CellIcon &icon : row.icons) {
            if (icon.column < layout.columnCount) {
                // An icon replaces its cell's text with the icon's key, centred.
                auto *item = this->item(r, icon.column) ? this->item(r, icon.column) : new QTableWidgetItem;
                item->setText(icon.key);
                item->setTextAlignment(Qt::AlignCenter);
                setItem(r, icon.column, item);
            }
        }
    }
    resizeColumnsToContents();
    // Column 2, when there is one, takes the spare width.
    if (layout.columnCount > 2) {
        horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    }
}

int ResultPlaceholder::positionOfRow(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    bool ok = false;
    // A missing cell and a text that is not an integer both give -1.
    const int position = cell ? cell->text().trimmed().toInt(&ok) : -1;
    return ok ? position : -1;
}

} // namespace Tomo::Ui
