#pragma once

#include "catalogue/genretable.h"
#include "catalogue/treenode.h"
#include "util/tick.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Tomo::WebService {
class Client;
}

namespace Tomo::Catalogue {

// ---- Expanding a node on demand ----

// What the tree view knows about a node before it is expanded.
struct GenreNodeState
{
    bool exists = false; // the view has a node with the key
    bool hasChildren = false; // the node already has child nodes
    int depth = 0; // the number of its ancestors
};

// The state of a node in a list of nodes as buildGenreTree() gives them (for a view that holds just those).
GenreNodeState genreNodeState(const QList<TreeNodeSpec> &nodes, const QString &key);

// The changes an expansion makes to the view.
struct GenreExpansion
{
    bool requested = false; // the children were asked for
    QList<TreeNodeSpec> children; // new nodes under the node, in order (image 5, not scrolled into view)
    // When set, the expanded node takes these images (image 2, selected 2, expanded 3); roots keep theirs.
    std::optional<TreeNodeSpec> nodeImages;
};

// Fetches the children of one genre node ("Genre_", "Books_" or "Auction_": the key names the row and the
// market). Nothing happens for any other key, when the node is missing or already has children, at or below the
// depth limit (2 for Books, 5 otherwise), for a row past the table, or when the row's Fetched flag for the market
// is set. The flag is set before the request, so a request that fails or comes back empty is not repeated for
// this table. Books are asked for by their ID text, the other markets by the ID as a number, with option value 0.
GenreExpansion expandGenreNode(
    GenreTable &table, WebService::Client &client, const NodeKey &node, const GenreNodeState &state);

// ---- Start-up and reset ----

// Receives the lines the start-up shows in the splash window (" >楽天市場", ...).
using SplashLine = std::function<void(const QString &line)>;

// Start-up: loads the genre file of the folder; when there is none (or it is damaged), fetches the first level of
// the three roots and saves the file. True when the table came from the file. The caller builds the tree from the
// table (buildGenreTree) and expands its first node.
bool initialiseGenreTree(
    GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash = {});
// The fetch and save of a first start: the tree of the table, then the first level of "Genre_0", "Books_1" and
// "Auction_0" (each followed by its splash line), then the genre file is saved. False when the save failed.
bool fetchFirstGenreLevels(
    GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash = {});
// The requests of the first start without the save: the first level of the three roots into the table.
void requestFirstGenreLevels(GenreTable &table, WebService::Client &client, const SplashLine &splash = {});
// The genre reset of the options: deletes the genre file, loads (the default table) and fetches the first levels
// whatever the load returned. False when the save failed.
bool resetGenreTable(
    GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash = {});

// ---- Bulk fetch ----

struct BulkFetchHooks
{
    // The progress dialog: bar maximum and value, and the label ("12 / 345"; empty leaves the label).
    std::function<void(int maximum, int value, const QString &label)> progress;
    // The dialog's cancel flag.
    std::function<bool()> cancelled;
};

// The spacing of the bulk fetch's requests.
inline constexpr qint64 BulkFetchInterval = 1000;
inline constexpr qint64 BulkFetchIntervalPremium = 250;

// Walks the Ichiba catalogue breadth first down to `depth` (0 to 5), replacing the table by the root
// "全ての商品" and the genres found; requests start at least 1000 ms apart (250 ms in Premium), waiting on
// `ticks`, with pending events run between them. A cancel leaves the walk; the files are written either way:
// the Premium build writes both listings and "Genre/Genre_<depth>.DAT", other builds the genre file. The caller
// then builds the tree. False when a file could not be written.
bool fetchAllGenres(GenreTable &table, WebService::Client &client, int depth, const QString &folder,
    const BulkFetchHooks &hooks, const Util::TickSource &ticks, bool premium);

// The listings of the bulk fetch (one line per row, in index order):
// "index<TAB>level<TAB>parent<TAB>genreId<TAB>name<TAB>reserved".
QStringList genreTableLines(const GenreTable &table);
// "[" index right-aligned to 5 "]" level "/" parent right-aligned to 4 " " genreId ":" name; the numbers keep
// their rightmost digits when wider.
QStringList genreListLines(const GenreTable &table);
// "Genre/ジャンル一覧(表)_<depth>.TXT", "Genre/ジャンル一覧_<depth>.TXT", "Genre/Genre_<depth>.DAT".
QString genreTableFileName(int depth);
QString genreListFileName(int depth);
QString genreDepthFileName(int depth);

// ---- Tree export ----

inline constexpr char16_t TreeExportFileName[] = u"ツリー.TXT";

struct GenreTreeExport
{
    QList<qsizetype> indexes; // listed rows in output order
    QStringList lines; // depth tabs, "■", name
};

// The depth-first listing from row `start`: children (later rows whose parent is the row) in index order, depth
// counted from the start row's level, nothing deeper than 5; rows named "選択しない" are walked through but not
// listed.
GenreTreeExport genreTreeExport(const GenreTable &table, qsizetype start);
// Writes the listing to "ツリー.TXT" in the folder and returns the listed rows.
QList<qsizetype> exportGenreTree(const GenreTable &table, qsizetype start, const QString &folder);

} // namespace Tomo::Catalogue
