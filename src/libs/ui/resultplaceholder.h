#pragma once

#include "search/resultlist.h"

#include <QTableWidget>

namespace Tomo::Ui {

// A plain stand-in for the result grid "GridItem": the heading texts of the list format, one row
// per list row, icons as their keys. Column 0 holds each row's position in its store.
class ResultPlaceholder final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultPlaceholder)

public:
    explicit ResultPlaceholder(QWidget *parent = nullptr);
    ~ResultPlaceholder() override;

    void showList(int resultType, const Search::ListContent &content, bool thumbnails);
    // Grid rows including the heading row, as the layout counts them.
    int gridRows() const { return rowCount() + 1; }
    // The store position of the data row (from 0), -1 when there is none.
    int positionOfRow(int row) const;

Q_SIGNALS:
    void rowChosen(int position);
};

} // namespace Tomo::Ui
