#pragma once

#include "catalogue/market.h"
#include "catalogue/nodekey.h"
#include "search/panelvalues.h"
#include "search/resulttype.h"
#include "util/currency.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/ichiba.h"
#include "webservice/requesttables.h"
#include "webservice/travel.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Tomo::Search {

// The search panels and their search buttons are told by Catalogue::Market: Ichiba, Books, Auction, Travel (the
// keyword hotel search) and TravelVacancy (the Travel panel's second button).

// The same as numbers, for the result list that still passes panels as numbers.
enum Panel : int {
    IchibaPanel = Catalogue::marketNumber(Catalogue::Market::Ichiba),
    BooksPanel = Catalogue::marketNumber(Catalogue::Market::Books),
    AuctionPanel = Catalogue::marketNumber(Catalogue::Market::Auction),
    KeywordHotelPanel = Catalogue::marketNumber(Catalogue::Market::Travel),
    VacancyPanel = Catalogue::marketNumber(Catalogue::Market::TravelVacancy),
};

// ---- Validation messages ----

inline constexpr char16_t MessageWholeMarketNeedsKeyword[] = u"全体から検索する場合は、キーワードを設定して下さい。";
inline constexpr char16_t MessageTravelNeedsKeyword[] = u"楽天トラベル検索では、キーワードは必ず指定してください。";
inline constexpr char16_t MessageTravelNeedsPrefecture[]
    = u"楽天トラベル検索では、都道府県あるいは、それより下の地域を選択してください。";
inline constexpr char16_t MessageVacancyNeedsLowestArea[] = u"空室検索では、最下層の地域を選択してください。";
// The message for too many guests, n being how many must go.
QString tooManyGuestsMessage(int excess);
// A price range whose lower bound lies above its upper bound; the service would refuse it.
inline constexpr char16_t MessageMinPriceAboveMax[]
    = u"最低価格が最高価格を上回っています。価格の範囲を設定し直して下さい。";
// MessageMinPriceAboveMax when both texts are bounds (see priceFromText()) and the lower lies above the upper;
// empty otherwise.
QString priceRangeMessage(const QString &minText, const QString &maxText);
// A stay that does not end after it begins.
inline constexpr char16_t MessageCheckOutNotAfterCheckIn[]
    = u"チェックアウト日は、チェックイン日より後の日付を設定して下さい。";

// ---- Values read from the panels ----

// The price boxes' rule: apart from an optional leading yen sign (the backslash stored files write, "¥" or
// the full-width "￥") and "," separators the text must be a decimal number, which is the bound; anything
// else ("∞", empty, words) is no bound, -1 yen.
Util::Currency priceFromText(QStringView text);

// The Web Service pages fetched for one result page: first = (page - 1) * pagesPerSearch + 1,
// last = first + pagesPerSearch - 1.
struct PageSpan
{
    int first = 1;
    int last = 1;

    friend bool operator==(const PageSpan &, const PageSpan &) = default;
};
PageSpan pageSpan(int currentPage, int pagesPerSearch);

// The result page after a click of the next or the back button.
int nextPage(int currentPage);
int previousPage(int currentPage);

// 30 items per Web Service page, or, in the Premium build, the debug window's number when it has one.
qint16 hitsCount(const DebugOverrides &debug);
// The carrier bit every panel search adds: 16 for PC answers, 32 for mobile answers.
quint32 carrierFlag(const DebugOverrides &debug);

// The Travel sort codes of the sort list positions: 0 "おすすめ順" 20, 1 "料金が安い順" 8,
// 2 "料金が高い順" 9; any other position gives 20.
int travelSortCode(int sortIndex);

// ---- Where the genre comes from ----

// What the genre tree or the favorites tab says about the genre of a search.
struct GenreSource
{
    bool genreTab = true; // the "GENRE" tab is active; else the favorites tab
    std::optional<QString> selectedGenre; // genre tab: the GenreId text of the selected node; none selected: nullopt
    qint32 presetGenre = 0; // favorites tab: the genre number of the selected preset
};

// The genre of an Ichiba or Auction search (0: every genre).
qint32 genreIdFor(const GenreSource &source, const DebugOverrides &debug);

// The genre text and the Books category of a Books search.
struct BooksGenre
{
    QString genreId;
    int category = 0;

    friend bool operator==(const BooksGenre &, const BooksGenre &) = default;
};
BooksGenre booksGenreFor(const GenreSource &source, const DebugOverrides &debug);
// The Books category of a Books genre text: the number of its first three characters, 0 when they are none.
int booksCategoryOf(QStringView booksGenreId);

// ---- Requests ----

// Ichiba panel: SearchFlags and OptionText as the panel produces them (carrier not included).
quint32 ichibaFlags(const IchibaPanelValues &values);
QString ichibaOptionText(const IchibaPanelValues &values);
// The whole Ichiba query; the page is left at 1 for the executor to set.
WebService::IchibaSearchQuery ichibaQuery(const IchibaPanelValues &values, const WebService::DeliveryAreas &areas,
    qint32 genreId, const DebugOverrides &debug);

// The ISBN or JAN box of the Books panel as the service wants it: hyphens and spaces (also full-width
// ones) removed, and a 10-digit ISBN (its check character may be "X") turned into its 13-digit form,
// "978" and the first nine digits followed by the EAN-13 check digit. A 10-character code whose ISBN
// check character does not fit is no ISBN and is sent as typed, less the separators.
QString normalizedIsbnOrJan(QStringView text);

// Books panel. The ISBN or JAN box goes through normalizedIsbnOrJan().
quint32 booksFlags(const BooksPanelValues &values, int category);
WebService::BooksSearchQuery booksQuery(
    const BooksPanelValues &values, const BooksGenre &genre, const DebugOverrides &debug);

// Auction panel.
quint32 auctionFlags(const AuctionPanelValues &values);
QString auctionOptionText(const AuctionPanelValues &values);
WebService::AuctionQuery auctionQuery(const AuctionPanelValues &values, qint32 genreId, const DebugOverrides &debug);

// The keyword hotel search. The panel's own choices take effect: the sort is the Travel sort code of
// the sort list, the flags hold the carrier bit alone (so the per-area count answer is never asked
// for), and "施設名のみから検索" sends 0x80 as the field value (0x40 otherwise).
WebService::KeywordHotelQuery keywordHotelQuery(
    const TravelPanelValues &values, const QString &areaCode, const DebugOverrides &debug);

// Facility conditions of the Travel panel as SqueezeFlags.
WebService::SqueezeFlags travelConditions(const TravelPanelValues &values);
// Sum of the seven guest counts.
int guestCount(const TravelPanelValues &values);
// The vacancy search: the area classes joined by "/", the dates, guests, rooms, charges, sort,
// conditions and carrier.
WebService::VacantHotelQuery vacancyQuery(
    const TravelPanelValues &values, const QString &classCodes, const DebugOverrides &debug);

// ---- Tree rules ----

// The parent of a tree node: nullopt when there is no node of that key, the empty text for a
// top-level node.
using ParentLookup = std::function<std::optional<QString>(const QString &key)>;

// Number of ancestors of the node; -1 when the key is not in the tree.
int nodeLevel(const QString &key, const ParentLookup &parentOf);
// The ancestor (or the node itself) at the level: empty when the node is shallower than the level,
// not in the tree, or no node qualifies.
QString ancestorKeyAtLevel(const QString &nodeKey, int level, const ParentLookup &parentOf);

// The area table row of an area node key ("Area_12" gives 12); nothing for any other key or text.
std::optional<qsizetype> areaRowOfKey(QStringView key);

// True when the first area of that code has no sub-areas (the next row is not deeper, or it is
// the last row); false when no area has the code.
bool isLowestAreaCode(const QString &code, const QList<WebService::AreaRecord> &areaTable);

// The area class codes of a vacancy search for the selected node: the codes of the node's ancestors
// at levels 1 to 4, joined by "/" (levels the node does not have stay empty: "japan/tokyo/shinjuku/").
QString vacancyClassCodes(
    const QString &selectedKey, const ParentLookup &parentOf, const QList<WebService::AreaRecord> &areaTable);
// The area of a keyword hotel search taken from the tree: "0" with no selection or the country
// selected, else the code of the selected node's prefecture.
QString keywordHotelAreaCode(
    const QString &selectedKey, const ParentLookup &parentOf, const QList<WebService::AreaRecord> &areaTable);
// The selection as the Travel panel values keep it.
TravelAreaSelection travelAreaSelection(const QString &selectedKey, bool hasChildren, const ParentLookup &parentOf,
    const QList<WebService::AreaRecord> &areaTable);

// ---- Dispatch ----

// What the dispatcher knows of the left pane.
struct DispatchContext
{
    bool genreTab = true; // the "GENRE" tab is active
    QString selectedKey; // the genre tree's selected node, empty when none
    bool selectedHasChildren = false;
};

// The message that stops a search of the panel's button (Ichiba, Books, Auction, Travel, TravelVacancy), or the
// empty text when it may run (NoPanel never searches and has no message).
QString validationMessage(Catalogue::Market panel, const PanelValues &values, const DispatchContext &context,
    const QList<WebService::AreaRecord> &areaTable);

// The search a click of the next or back button runs again: the visible panel (Ichiba, Books, Auction) or, for
// Travel, the search of the list shown (keyword hotels the keyword hotel search, vacancies the vacancy search); nullopt
// when nothing runs again.
std::optional<Catalogue::Market> redispatchPanel(Catalogue::Market visiblePanel, ResultType resultType);

// ---- Paging buttons ----

struct PagingButtons
{
    bool next = false;
    bool back = false;

    friend bool operator==(const PagingButtons &, const PagingButtons &) = default;
};
// The buttons after a list was built from a non-empty store; an empty store leaves them (nullopt).
std::optional<PagingButtons> pagingButtons(bool storeHasItems, const WebService::ResultRange &range);

// ---- Where the user is ----

// The hits, the range shown and the result page among those the service offers, for the status bar:
// "15,438件中 31～60件 (2/100ページ)". The service's page count (when it gave one) limits the pages;
// without one they are counted from the hits. "0件" when nothing was found; empty when no page was read.
QString resultPositionText(const WebService::ResultRange &range, int currentPage, int pagesPerSearch, int hitsPerPage);
// A ranking has no further pages: "1～30位".
QString rankingPositionText(qsizetype records);

} // namespace Tomo::Search
