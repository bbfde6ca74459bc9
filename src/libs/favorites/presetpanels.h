#pragma once

#include "catalogue/market.h"
#include "favorites/preset.h"
#include "search/panelvalues.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/ichiba.h"
#include "webservice/requesttables.h"
#include "webservice/travel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Tomo::Favorites {

// The sort lists of the Ichiba, Books and Auction panels, in list order.
QStringList ichibaSortEntries();
QStringList booksSortEntries();
QStringList auctionSortEntries();

// The genre-tree node selected when a preset is made.
struct GenreTreeSelection
{
    QString key; // "Genre_n", "Books_n", "Auction_n", "Area_n" (a NodeKey text); empty when nothing is selected
    QString text; // the node's text
    QString genreId; // the GenreId text of the node's genre-table row (genre nodes only)
};

// What a preset is made from besides the panel's own values.
struct PresetContext
{
    GenreTreeSelection genre;
    Search::DebugOverrides debug; // the carrier options
    WebService::DeliveryAreas deliveryAreas; // next-day and overseas areas by name
    QList<WebService::AreaRecord> areaTable;
};

struct FilledPreset
{
    SearchPreset preset; // without its key
    int icon = 0; // the node's image
};

// A preset of the panel's content: Books, Auction or Travel; Ichiba for the Ichiba panel and when no panel shows.
// A genre of another market than the panel's gives the market's root: its name and genre 0 (Travel: "日本",
// "japan").
FilledPreset presetFromPanel(Catalogue::Market panel, const Search::PanelValues &values, const PresetContext &context);

// Puts a preset back into the panel of its kind (and the carrier options); returns that panel (Ichiba, Books,
// Auction or Travel). The genre-tree selection is not changed.
Catalogue::Market applyPreset(const SearchPreset &preset, Search::PanelValues &values, Search::DebugOverrides &debug,
    const WebService::DeliveryAreas &deliveryAreas);

// The text a price list shows for a bound: "\0" for no lower bound, "∞" for no upper bound, else "\" and the
// amount without separators.
QString priceListText(Util::Currency amount, bool upper);

// The search a preset runs, straight from the record: 30 items per page, the first result page.
struct PresetSearch
{
    enum Kind { Ichiba, Books, Auction, Vacancy, KeywordHotel };
    Kind kind = Ichiba;
    int pageFrom = 1;
    int pageTo = 1;
    WebService::IchibaSearchQuery ichiba;
    WebService::BooksSearchQuery books;
    WebService::AuctionQuery auction;
    WebService::VacantHotelQuery vacancy;
    WebService::KeywordHotelQuery keywordHotel;
};

// The Books genre text of a preset's genre number: three digits below 1000, else six ("000", "001004").
QString booksGenreText(qint32 genreNumber);

PresetSearch presetSearch(
    const SearchPreset &preset, const QList<WebService::AreaRecord> &areaTable, int pagesPerSearch);

} // namespace Tomo::Favorites
