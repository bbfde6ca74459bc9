#pragma once

#include "search/resultlist.h"
#include "ui/resultlistmodel.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QTableView;

namespace Tomo::Ui {

class ResultTableView;
struct ItemPicture;

// The pictures of the result list and the information panel (cell icons, the result-area pictures,
// status pictures, rating stars) by key, at the size asked for.
QPixmap listPicture(const QString &key, const QSize &size);

// A tooltip that shows the text as it is: text that Qt would take for rich text is escaped.
QString plainToolTip(const QString &text);

// The result list: a grid with one heading row and one row per record of a result store, or a picture
// instead of the grid when nothing was found or every record was filtered out.
//
// Grid rows are counted as the list rules count them: row 0 is the heading, rows from 1 hold the
// records (model row r - 1). Column 0 shows the number of the record among the hits (from 1, going on
// across pages, or the rank of a ranking) and stays in view while the list scrolls sideways; the
// record's position in its store is the row's identity, kept in StoreIndexRole of every cell. Every
// action on the list (a click, a double click, Return, the row menu, the keys) is on the row under the
// pointer or the current row, merged cells included. Filters and the thumbnail switch list the store again
// into the same model and view.
class ResultGrid final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultGrid)

public:
    // The key of the picture a cell shows ("TaxADD", "ImageNowLoading", "NoImageS", or "Thumbnail" for a
    // picture from the image cache).
    static constexpr int PictureKeyRole = ResultListModel::PictureKeyRole;
    // The store position of the row's record.
    static constexpr int StoreIndexRole = ResultListModel::StoreIndexRole;
    static constexpr int ThumbnailSize = 64;
    static inline const QString CachedThumbnail = QStringLiteral("Thumbnail");

    explicit ResultGrid(QWidget *parent = nullptr);
    ~ResultGrid() override;

    // The stores the rows point into; they must outlive their use by the grid.
    void setStores(const Search::ResultStores &stores);
    const Search::ResultStores &stores() const { return m_stores; }
    // The area table that names the classes of the keyword hotel list.
    void setAreaTable(const QList<WebService::AreaRecord> &areaTable) { m_areaTable = areaTable; }
    // The image cache folder; empty (the default) means the cache of this run.
    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }
    QString cacheFolder() const;
    // The clock of the time columns (the current time by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The number column 0 shows for the first record of the store (the number of the first hit of the
    // page, 1 for a ranking); the others count on from it. Applies to the lists built after it.
    void setFirstNumber(int number) { m_firstNumber = std::max(1, number); }
    int firstNumber() const { return m_firstNumber; }

    // Lists the store of the result type with the current filters and thumbnail switch.
    void showList(Search::ResultType resultType);
    void showIchibaResults() { showList(Search::ResultType::Ichiba); }
    // Hides the grid and shows "NowSearching" while a search runs.
    void showSearching();

    // The type of the list built last; nullopt before the first list.
    std::optional<Search::ResultType> resultType() const { return m_resultType; }
    bool thumbnails() const { return m_thumbnails; }
    Search::ListFilters filters() const { return m_filters; }
    // The filter buttons the last list enabled.
    Search::FilterButtons filterButtons() const { return m_filterButtons; }
    // The picture shown instead of the grid ("NotFound", "NotFoundFilter", "NowSearching"); empty while
    // the grid is shown (and before the first list).
    QString shownPicture() const { return m_shownPicture; }
    bool isGridShown() const;
    // The grid is shown and on screen: neither it nor the widgets it sits in are hidden (a grid standing
    // on its own, never shown or hidden, counts as on screen while it shows the grid).
    bool isListVisible() const;

    // The table of the list, and the view that keeps column 0 in sight over it.
    QTableView *table() const;
    QTableView *frozenColumn() const;
    const ResultListModel *model() const { return m_model; }
    // The current cell: its grid row (from 1; 0 when there is none) and column (-1 when none).
    int currentGridRow() const;
    int currentColumn() const;
    // Makes the cell current and scrolls its row to the top of the view.
    void setCurrentCell(int gridRow, int column);
    // The number of grid rows, the heading row included.
    int gridRowCount() const;
    // The first grid row (from 1) whose column 0 holds the position; -1 when none.
    int findGridRow(int position) const;
    // The store position of a grid row; -1 for the heading and rows outside the grid.
    int positionOfRow(int gridRow) const;
    QString cellText(int gridRow, int column) const;
    QString pictureKey(int gridRow, int column) const;
    QPixmap cellPicture(int gridRow, int column) const;
    // Places a thumbnail into column 1 of the grid row without moving the current cell or the selection.
    void setThumbnail(int gridRow, const QPixmap &picture, const QString &key = CachedThumbnail);

public Q_SLOTS:
    // The toolbar's filter buttons: each lists the current store again, without a request.
    void setTaxFilter(bool on);
    void setPostageFilter(bool on);
    void setCardFilter(bool on);
    // The toolbar's thumbnail button: lists an item store again when it has records.
    void setThumbnails(bool on);
    // Sets the switches without listing again (for the settings read at start).
    void setSwitches(const Search::ListFilters &filters, bool thumbnails);

Q_SIGNALS:
    // The left button went down on the row of the record at that store position.
    void rowClicked(int storeIndex);
    // The current row moved to the record at that store position by the keyboard or a find (a click
    // reports rowClicked instead; building a list reports nothing).
    void currentRecordChanged(int storeIndex);
    // A row was double-clicked, or Return was pressed on it.
    void rowActivated(int storeIndex);
    // The right button went down on a data cell (column 1 or later) of the record at that store position;
    // the row became the current one.
    void rowMenuRequested(int storeIndex, int column, const QPoint &globalPosition);
    // A list was built (the information panel is reset and the window laid out again).
    void listShown(Search::ResultType resultType);
    // The filter buttons a list enables.
    void filterButtonsChanged(const Search::FilterButtons &buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout(const Search::ListLayout &layout);
    void widenToContents();
    void placeCachedThumbnails(const QList<Search::ListRow> &rows);
    void showPicture(const QString &key);
    void relistOnFilter();
    ItemPicture cachedThumbnail(Search::ResultType resultType, int position) const;
    QString toolTipAt(const QTableView *view, const QPoint &viewportPos);
    int positionAt(const QTableView *view, const QPoint &viewportPos) const;
    bool isListViewport(const QObject *watched) const;

    QStackedLayout *m_stack = nullptr;
    ResultListModel *m_model = nullptr;
    ResultTableView *m_table = nullptr;
    QLabel *m_picture = nullptr;
    Search::ResultStores m_stores;
    QList<WebService::AreaRecord> m_areaTable;
    QString m_cacheFolder;
    std::function<QDateTime()> m_clock;
    Search::ListFilters m_filters;
    Search::FilterButtons m_filterButtons;
    QString m_shownPicture;
    QString m_lastToolTip;
    std::optional<Search::ResultType> m_resultType;
    bool m_thumbnails = false;
    int m_firstNumber = 1;
    bool m_building = false; // a list is being built: current-row changes are not the user's
    int m_pressedRow = -1; // model row under a left press, until the press is reported
};

} // namespace Tomo::Ui
