#pragma once

#include "search/resultlist.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>

#include <optional>

namespace Tomo::Ui {

// One column of a list format string: "<", "^" or ">" at the start of a heading aligns the column left,
// centred or right (the marker is not shown); without a marker the column aligns numbers right and
// other texts left.
struct FormatColumn
{
    QString heading;
    Qt::Alignment alignment; // horizontal alignment; empty for the general rule
    friend bool operator==(const FormatColumn &, const FormatColumn &) = default;
};
QList<FormatColumn> parseListFormat(const QString &format);

// The rows of one result list: one row per listed record, the columns, headings, icons and merged
// blocks of the list's kind, and the thumbnails of the item lists. Every cell of a row carries the store
// position of its record (StoreIndexRole), so whatever cell an action starts from names that record.
class ResultListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultListModel)

public:
    // The key of the picture a cell shows ("TaxADD", "ImageNowLoading", "NoImageS", or "Thumbnail" for a
    // picture from the image cache).
    static constexpr int PictureKeyRole = Qt::UserRole + 1;
    // The store position of the row's record, in every column.
    static constexpr int StoreIndexRole = Qt::UserRole + 2;

    // A run of equal cells in a merging column, drawn as one cell.
    struct Block
    {
        int row = 0;
        int column = 0;
        int rows = 1;
        friend bool operator==(const Block &, const Block &) = default;
    };

    explicit ResultListModel(QObject *parent = nullptr);
    ~ResultListModel() override = default;

    // Replaces the rows (a model reset). The thumbnail column is filled when the list shows pictures;
    // firstNumber is the number column 0 shows for store position 0.
    void setList(Search::ResultType resultType, const Search::ListLayout &layout, QList<Search::ListRow> rows,
        bool thumbnails, int firstNumber);
    // Empties the list (a model reset).
    void clear();

    std::optional<Search::ResultType> resultType() const { return m_resultType; }
    const QList<FormatColumn> &columns() const { return m_columns; }
    // The merged blocks of the list, two rows or more each.
    const QList<Block> &blocks() const { return m_blocks; }

    // The store position of a row's record; -1 outside the rows.
    int positionOfRow(int row) const;
    // The first row that shows the record at the store position; -1 when none.
    int rowOfPosition(int position) const;
    QString text(int row, int column) const;
    // Places a picture into column 1 of the row.
    void setThumbnail(int row, const QPixmap &picture, const QString &key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Picture
    {
        QPixmap picture;
        QString key;
    };

    const Search::CellIcon *iconAt(int row, int column) const;
    QPixmap iconPicture(const QString &key) const;
    Qt::Alignment alignment(int row, int column) const;
    void findBlocks(const QList<int> &mergedColumns);

    std::optional<Search::ResultType> m_resultType;
    QList<FormatColumn> m_columns;
    QList<int> m_rightAligned;
    QList<Search::ListRow> m_rows;
    QList<Picture> m_thumbnails; // by row, while the list shows pictures
    QList<Block> m_blocks;
    int m_firstNumber = 1;
    mutable QHash<QString, QPixmap> m_icons; // the small icons by key, drawn once
};

} // namespace Tomo::Ui
