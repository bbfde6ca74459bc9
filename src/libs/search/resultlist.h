#pragma once

#include "search/requests.h"
#include "search/resulttype.h"
#include "util/currency.h"
#include "webservice/auction.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Tomo::Search {

// Images of the button image list the result area shows instead of the grid.
inline constexpr char16_t ImageNotFound[] = u"NotFound";
inline constexpr char16_t ImageNotFoundFilter[] = u"NotFoundFilter";
inline constexpr char16_t ImageNowSearching[] = u"NowSearching";
inline constexpr char16_t ImageNowLoading[] = u"ImageNowLoading";

// ---- Columns ----

// How the grid is set up for a list.
struct ListLayout
{
    QString format; // heading texts separated by "|", with alignment markers and padding
    int columnCount = 0;
    QList<int> rightAligned; // columns aligned right after the format is applied
    QList<int> mergedColumns; // columns whose runs of equal cells merge
    bool wordWrap = false;
    int thumbnailWidth = 0; // width of column 1 in pixels (item lists)
    int rowHeight = 0; // pixels; 0 keeps the grid's default height

    friend bool operator==(const ListLayout &, const ListLayout &) = default;
};
ListLayout listLayout(ResultType resultType, bool thumbnails);
QString listFormat(ResultType resultType);

// ---- Rows ----

struct CellIcon
{
    int column = 0;
    QString key; // an image of the item list's image list, placed centred

    friend bool operator==(const CellIcon &, const CellIcon &) = default;
};

// One grid row: the cell texts (column 0 first, the record's store position) and the icons.
struct ListRow
{
    int position = 0;
    QStringList texts;
    QList<CellIcon> icons;
    bool thumbnailFetched = false; // item lists: the small picture is in the cache (work flags bit 0)

    friend bool operator==(const ListRow &, const ListRow &) = default;
};

// The start and end time columns, relative to now: empty for no date, "yyyy/M/d hh:mm" in another
// year, "M/d日 hh:mm" in another month, "d日 hh:mm" on another day, "今日 hh:mm" today.
QString formatListTime(const QDateTime &time, const QDateTime &now);

// "#,##0" of a whole amount, digits grouped by three.
QString groupedNumber(qint64 value);
// "#,##0" of a money amount, rounded to the yen.
QString groupedAmount(Util::Currency amount);
// The sign shown before a price. Stored files keep the backslash of the old Japanese code page, which
// Japanese fonts drew as a yen sign; on screen the yen sign itself is shown.
inline constexpr char16_t YenSign = u'\u00A5';
// The yen sign followed by the grouped amount: the form of the price boxes and the price columns.
QString priceText(Util::Currency amount);

ListRow ichibaRow(const WebService::ItemRecord &record, int position, const QDateTime &now);
ListRow booksRow(const WebService::ItemRecord &record, int position);
ListRow auctionRow(const WebService::AuctionItem &item, int position, const QDateTime &now);
// The middle and small class of the hotel are shown by their names in the area table.
ListRow keywordHotelRow(
    const WebService::HotelInfo &hotel, int position, const QList<WebService::AreaRecord> &areaTable);
ListRow vacancyRow(const WebService::RoomPlan &plan, const WebService::HotelInfo &hotel, int position);

// ---- Toolbar filters ----

// The pressed state of the three filter buttons.
struct ListFilters
{
    bool taxIncluded = false; // "絞込：税込"
    bool postageIncluded = false; // "絞込：送料込"
    bool cardOnly = false; // "絞込：カード"
};

// Which filter buttons a list enables.
struct FilterButtons
{
    bool tax = false;
    bool postage = false;
    bool card = false;

    friend bool operator==(const FilterButtons &, const FilterButtons &) = default;
};
FilterButtons filterButtonsFor(ResultType resultType);

bool skipIchibaRecord(const WebService::ItemRecord &record, const ListFilters &filters);
bool skipBooksRecord(const WebService::ItemRecord &record, const ListFilters &filters);
bool skipAuctionItem(const WebService::AuctionItem &item, const ListFilters &filters);

// A filter button click lists the store again for these types.
bool rebuildsOnFilterClick(ResultType resultType);
// The thumbnail button lists again for Ichiba and Books when their store has items, for the auction
// list when its store has items.
bool rebuildsOnThumbnailClick(ResultType resultType, bool itemsHaveRecords, bool auctionsHaveRecords);

// What a list builder shows.
enum class ListState {
    NotFound, // the store is empty
    NotFoundFilter, // every record was filtered out
    Rows,
};

struct ListContent
{
    ListState state = ListState::NotFound;
    QList<ListRow> rows;
};

ListContent ichibaList(const QList<WebService::ItemRecord> &records, const ListFilters &filters, const QDateTime &now);
ListContent booksList(const QList<WebService::ItemRecord> &records, const ListFilters &filters);
ListContent auctionList(const QList<WebService::AuctionItem> &items, const ListFilters &filters, const QDateTime &now);
ListContent keywordHotelList(
    const QList<WebService::HotelInfo> &hotels, const QList<WebService::AreaRecord> &areaTable);
// One row per plan; the hotel of row i is hotels[i].
ListContent vacancyList(const QList<WebService::RoomPlan> &plans, const QList<WebService::HotelInfo> &hotels);

// The first grid row (from 1) whose column-0 text is a number equal to the position; -1 when none.
// columnZero holds the column-0 texts of every row, the heading row first.
int findGridRow(const QStringList &columnZero, int position);

// The row that SelectGridRow makes current for a data-row index: clamp(index, 0, rows - 2) + 1.
int selectedGridRow(int index, int rowCount);

// ---- The stores the rows point into ----

struct ResultStores
{
    const QList<WebService::ItemRecord> *items = nullptr; // Ichiba, ranking and Books
    const QList<WebService::AuctionItem> *auctions = nullptr;
    const QList<WebService::HotelInfo> *keywordHotels = nullptr;
    const QList<WebService::HotelInfo> *vacancyHotels = nullptr;
    const QList<WebService::RoomPlan> *vacancyPlans = nullptr;
};

// Number of records in the store of a result type (the plans for vacancies).
qsizetype storeSize(ResultType resultType, const ResultStores &stores);

// The list of a result type built from its store (a missing store lists as an empty one). The time
// columns count from now; the keyword hotel list names the classes by the area table.
ListContent listContent(ResultType resultType, const ResultStores &stores, const ListFilters &filters,
    const QDateTime &now, const QList<WebService::AreaRecord> &areaTable);

// ---- Double click and row menu ----

inline constexpr char16_t MessageNoUrl[] = u"ＵＲＬが設定されていません。";

// The first hotel of that number; -1 when none.
int findVacancyHotelIndex(const QList<WebService::HotelInfo> &hotels, qint32 hotelNo);

// The address a double click on grid row r (whose column 0 holds position) opens: nullopt when
// nothing happens, the empty text when the address is missing (MessageNoUrl is shown).
std::optional<QString> doubleClickAddress(ResultType resultType, int row, int position, const ResultStores &stores);

// The captions of the row-menu entries, as the menu shows them.
namespace RowMenu {
inline constexpr char16_t Separator[] = u"-";
inline constexpr char16_t SetIchibaMinPrice[] = u"検索条件の最低価格に設定";
inline constexpr char16_t SetIchibaMaxPrice[] = u"検索条件の最高価格に設定";
inline constexpr char16_t SetShop[] = u"店舗を検索条件に設定";
inline constexpr char16_t OpenItemPage[] = u"商品情報ページを開く";
inline constexpr char16_t OpenInBelltrail[] = u"Belltrailで開く";
inline constexpr char16_t OpenInHammerlook[] = u"Hammerlookで開く";
inline constexpr char16_t SetAuctionMinPrice[] = u"オークション検索条件の最低価格に設定";
inline constexpr char16_t SetAuctionMaxPrice[] = u"オークション検索条件の最高価格に設定";
inline constexpr char16_t OpenAuctionPage[] = u"オークションページを開く";
inline constexpr char16_t OpenReservation[] = u"予約ページへ";
inline constexpr char16_t OpenHotelInformation[] = u"施設情報";
inline constexpr char16_t OpenPlanList[] = u"施設の宿泊プラン一覧";
inline constexpr char16_t OpenDpPlanList[] = u"施設の航空券付き宿泊プラン一覧";
inline constexpr char16_t OpenReviews[] = u"お客様の声";
inline constexpr int EntryCount = 8;
} // namespace RowMenu

// What a row-menu entry does; the caption is only what the menu shows of it.
enum class RowCommand {
    None, // no command: a separator, or a caption no entry has
    SetIchibaMinPrice,
    SetIchibaMaxPrice,
    SetShop,
    OpenItemPage,
    OpenInBelltrail,
    OpenInHammerlook,
    SetAuctionMinPrice,
    SetAuctionMaxPrice,
    OpenAuctionPage,
    OpenReservation,
    OpenHotelInformation,
    OpenPlanList,
    OpenDpPlanList,
    OpenReviews,
};

// The entries of the row menu for a right click on the column, separators as RowCommand::None. Empty
// when the click shows no menu (column or row below 0).
QList<RowCommand> rowMenuCommands(ResultType resultType, int column, int row = 1);
// The captions of the same entries; "-" is a separator.
QStringList rowMenuEntries(ResultType resultType, int column, int row = 1);

// The caption of a command ("-" for None).
QString rowCommandCaption(RowCommand command);
// The command of a caption that comes from outside (a menu built elsewhere); None when no entry has it.
RowCommand rowCommandForCaption(const QString &caption);

// What a menu command needs from the record at the menu's position.
struct RowMenuEffect
{
    RowCommand command = RowCommand::None;
    QString address; // the page to open or hand over (may be empty: nothing opens)
    QString boxText; // the new text of the price box or shop code box
    int searchPanel = -1; // the panel whose search button is clicked afterwards, -1 for none
};
RowMenuEffect rowMenuEffect(RowCommand command, ResultType resultType, int position, const ResultStores &stores);

// ---- Tooltips ----

// The grid's tooltip for the pointer over column col and grid row row (from GetCursorX/Y; rows of 1 or
// more are data rows and position is the number in their column 0). nullopt leaves the tooltip as it is.
std::optional<QString> gridTooltip(ResultType resultType, int col, int row, int position, const ResultStores &stores);
// The heading text of a column; nullopt when the column has none.
std::optional<QString> headingTooltip(ResultType resultType, int col);

// ---- Record dumps for the debug window ----

// "yyyy/MM/dd H:mm:ss", the date alone at midnight, the time alone on 1899-12-30; empty for no date.
QString generalDateText(const QDateTime &time);

QStringList dumpItemRecord(const WebService::ItemRecord &record);
QStringList dumpAuctionItem(const WebService::AuctionItem &item);
QStringList dumpHotelInfo(const WebService::HotelInfo &hotel);

// The dump of the record at the store position of a list (the hotel for a vacancy); empty when there
// is none.
QStringList dumpListRecord(ResultType resultType, int position, const ResultStores &stores);

// ---- The list kinds ----

// The pictures a list shows in column 1, and the store they belong to.
enum class ThumbnailStore {
    None, // no picture column
    Items,
    Auctions,
};

// One entry set of the row menu: the commands for a right click on one of the columns.
struct RowMenuRule
{
    QList<int> columns; // empty: every column no other rule names
    QList<RowCommand> commands; // RowCommand::None for a separator
};

// Everything that sets one kind of result list apart. The functions above read it instead of telling
// the kinds apart themselves.
struct ListKind
{
    ResultType type;
    const char16_t *format; // heading texts separated by "|", with alignment markers and padding
    QList<int> rightAligned;
    QList<int> mergedColumns;
    ThumbnailStore thumbnails; // lists with pictures wrap their cells while the pictures are shown
    bool wordWrap; // lists without pictures: whether their cells wrap
    FilterButtons filters;
    bool relistsOnFilter; // a filter button click lists the store again
    QList<RowMenuRule> rowMenus;
    // The hotel store of the hotel pages of the row menu.
    const QList<WebService::HotelInfo> *ResultStores::*menuHotels;
    QList<const char16_t *> headingTooltips; // by column; nullptr: the column has none
    bool clearsTooltipOutside; // a pointer outside the columns clears the tooltip (else it stays)

    qsizetype (*storeSize)(const ResultStores &stores);
    ListContent (*list)(const ResultStores &stores, const ListFilters &filters, const QDateTime &now,
        const QList<WebService::AreaRecord> &areaTable);
    // The double-click address of the record at the position; nullopt when there is no record.
    std::optional<QString> (*address)(const ResultStores &stores, int position);
    // The tooltip of a data cell; empty when there is no record.
    QString (*cellTooltip)(const ResultStores &stores, int col, int position);
    // The debug dump of the record at the position; empty when there is none.
    QStringList (*dump)(const ResultStores &stores, int position);
};

const ListKind &listKind(ResultType resultType);

} // namespace Tomo::Search
