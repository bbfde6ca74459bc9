#pragma once

#include "catalogue/market.h"
#include "catalogue/nodekey.h"
#include "catalogue/treenode.h"
#include "util/atomicfile.h"
#include "webservice/genres.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Tomo::Catalogue {

// The market numbers of the genre file (0 Ichiba, 1 Books, 2 Auction); nothing for the markets without genres.
std::optional<quint8> genreFileMarketNumber(Market market);
std::optional<Market> genreFileMarket(quint8 number);

// One row of the genre table. Children are always appended after their parent, so a record's children follow it.
struct GenreRecord
{
    QString name;
    QString genreId; // as delivered; Books IDs keep their leading zeros
    qint32 parent = -1; // index of the parent row, -1 for a root
    qint32 firstChild = -1; // index of the first row ever appended under this one, -1 while none
    QString reserved; // always empty, still stored
    quint8 level = 0; // depth below the root
    Market market = Market::Ichiba; // Ichiba, Books or Auction
    std::array<bool, 3> fetched {}; // children already requested, per genre market (Ichiba, Books, Auction)

    // The flag of a genre market; other markets have none: never fetched, and setting changes nothing.
    bool isFetched(Market m) const
    {
        const std::optional<quint8> slot = genreFileMarketNumber(m);
        return slot && fetched[*slot];
    }
    void setFetched(Market m, bool value = true)
    {
        if (const std::optional<quint8> slot = genreFileMarketNumber(m)) {
            fetched[*slot] = value;
        }
    }

    friend bool operator==(const GenreRecord &, const GenreRecord &) = default;
};

// The genre table; row indexes are the numbers of the tree's node keys.
using GenreTable = QList<GenreRecord>;

inline constexpr char16_t GenreFileName[] = u"Genre.Dat";
// Where a damaged genre file is kept aside (one copy; a newer damaged file replaces it).
inline constexpr char16_t DamagedGenreFileName[] = u"Genre.Dat.damaged";

// The three roots: "楽天市場" (ID "0", Ichiba), "楽天ブックス" ("000", Books), "楽天オークション" ("0", Auction).
// The Auction top genres hang from row 0 (both top genre IDs are 0); row 2 only gives the Auction root node.
GenreTable defaultGenreTable();

// Appends one child of row `parentIndex` from a genre answer entry and returns its index; sets the parent's
// firstChild when it had none. A parent outside the table appends nothing and gives -1.
qsizetype appendGenreRecord(
    GenreTable &table, qsizetype parentIndex, const WebService::GenreEntry &entry, Market market);

// The genre ID as the marketplace and auction requests take it: its leading whole number, 0 when it has none.
qint32 genreIdNumber(QStringView genreId);

// ---- The genre file ----

// The genre file in binary form: a 32-bit count, then per record Name, GenreId, Parent, FirstChild, Reserved,
// Level, Market (genreFileMarketNumber) and the three Fetched flags.
QByteArray encodeGenreTable(const GenreTable &table);
// Decodes and checks a genre file. Nothing (std::nullopt) when the bytes are not a sound table: no records, too
// short for the count or a text length, a Parent that is not -1 or an earlier row, a FirstChild that is not -1 or
// a later row, a Market number above 2, or rows whose tree node could not be placed (a market's genres without
// that market's root, two roots of one market, a shown genre whose parent node is not shown). Bytes after the
// last record are ignored.
std::optional<GenreTable> decodeGenreTable(QByteArrayView bytes);

// The genre file of a folder: "Genre.Dat" matched without regard to case.
QString genreFilePath(const QString &folder);

// Reads the table from the file. True when the file was there and sound. A missing or unreadable file gives the
// default table and false; so does a damaged one, which is first renamed to "Genre.Dat.damaged" beside it so the
// next save cannot destroy it and it stays for inspection. An empty path means the genre file of the catalogue
// folder.
bool loadGenreTable(GenreTable &table, const QString &path = {});
// Writes the table to a temporary file beside the target and renames it over the old file, so an interrupted
// save leaves the old or the new table, never a mix. An empty path means the genre file of the catalogue folder.
// A failure (logged) says which file and why; the old file is then unchanged.
Util::WriteResult saveGenreTable(const GenreTable &table, const QString &path = {});

// ---- Node keys and tree building ----

// The fixed key, text and images of a genre market's root node ("Genre_0", "Books_1", "Auction_0").
TreeNodeSpec genreRootNode(Market market, const QString &name);

// The nodes of the genre tree for the table: three passes (Ichiba, Books, Auction rows) in index order; roots
// at top level, genres of level 4 or less under their market's node of their parent, deeper rows left out. A
// genre with a first child and a level of 3 or less shows folder images, any other genre image 5.
QList<TreeNodeSpec> buildGenreTree(const GenreTable &table);

// ---- Market of the selection ----

// The tab of the left pane that is showing.
enum class TreeTab { Genre, Favorites, Other };

// What the selection of the left pane tells; plain values so that the window can fill it from its controls.
struct MarketSelection
{
    TreeTab tab = TreeTab::Genre;
    QString selectedKey; // a node key text; empty when no node is selected
    std::optional<Market> presetKind; // favorites tab: the selected preset's market; nullopt when no preset
    QString presetConditions; // the preset's condition text ("Market=3,...")
};

// The market of the selection and what it tells of the Books category.
struct SelectionMarket
{
    // The genre tab: the market of the selected genre or area node. The favorites tab: the selected preset's
    // market, NoPanel when no preset is selected. Nothing for no selection on the genre tab, a key of no market
    // and any other tab.
    std::optional<Market> market;
    std::optional<qint16> booksCategory; // set when the selection tells the Books category

    friend bool operator==(const SelectionMarket &, const SelectionMarket &) = default;
};

SelectionMarket marketOfSelection(const GenreTable &table, const MarketSelection &selection);

} // namespace Tomo::Catalogue
