/*
 * Fills and exports the genre table. A tree node is expanded on demand by requesting its children
 * from its market's genre service. At start-up the table is loaded from file or its first levels
 * are fetched for the three market roots. A rate-limited bulk fetch takes Ichiba genres level by
 * level down to a chosen depth and writes them to text and binary files. Tab-indented tree exports
 * are also produced. genreNodeState derives, from the current node list, the existence, child and
 * depth facts that expandGenreNode checks. requestFirstGenreLevels runs that pair once per root.
 */
#include "catalogue/genrefetch.h"

#include "catalogue/catalogfiles.h"
#include "shell/logging.h"
#include "util/atomicfile.h"
#include "util/sjis.h"
#include "util/text.h"
#include "webservice/client.h"
#include "webservice/genres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace Tomo::Catalogue {

namespace {

// Books genres are expanded two levels below their root at most. Other markets go five.
constexpr int BooksDepthLimit = 2;
constexpr int DepthLimit = 5;
constexpr int ExportDepthLimit = 5;

using Util::trimSpaces;

// Writes the lines in Shift JIS through a temporary file. On failure it logs the reason and
// returns false.
bool writeLines(const QString &path, const QStringList &lines)
{
    const Util::WriteResult written = Util::writeFileAtomically(path, Util::joinSjisLines(lines));
    if (!written) {
        Shell::debugLog(u"Could not write "_s + written.message());
    }
    return written.ok();
}

void exportRows(const GenreTable &table, const QHash<qsizetype, QList<qsizetype>> &children, qsizetype row, int depth,
    GenreTreeExport &out)
{
    // The depth bound stops the recursion.
    if (depth > ExportDepthLimit) {
        return;
    }
    const QString &name = table[row].name;
    // A "選択しない" row gets no line, but its children are still visited, one tab deeper.
    if (name != u"選択しない") {
        out.indexes.append(row);
        // One tab per level. qMax keeps a negative level from giving a negative count.
        out.lines.append(QString(qMax(depth, 0), u'\t') + u'■' + name);
    }
    for (qsizetype child : children.value(row)) {
        exportRows(table, children, child, depth + 1, out);
    }
}

} // namespace

// ---- Expanding a node on demand ----

GenreNodeState genreNodeState(const QList<TreeNodeSpec> &nodes, const QString &key)
{
    QHash<QString, QString> parents;
    GenreNodeState state;
    for (const TreeNodeSpec &node : nodes) {
        parents.insert(node.key, node.parentKey);
        state.exists = state.exists || node.key == key;
        state.hasChildren = state.hasChildren || node.parentKey == key;
    }
    if (!state.exists) {
        return {};
    }
    QString parent = parents.value(key);
    // Counts the ancestors up to a top-level node. The bound of the node count stops the walk if
    // parent keys form a cycle.
    while (!parent.isEmpty() && state.depth <= nodes.size()) {
        ++state.depth;
        parent = parents.value(parent);
    }
    return state;
}

GenreExpansion expandGenreNode(
    GenreTable &table, WebService::Client &client, const NodeKey &node, const GenreNodeState &state)
{
    GenreExpansion expansion;
    const std::optional<Market> market = node.market();
    // Only a genre key with a known market that exists and has no child nodes yet is expanded.
    if (!node.isGenre() || !market || !state.exists || state.hasChildren) {
        return expansion;
    }
    const int limit = *market == Market::Books ? BooksDepthLimit : DepthLimit;
    // The depth is counted from the root. A Books node at depth 2 is not expanded, while an Ichiba
    // node at depth 2 is.
    if (state.depth >= limit) {
        return expansion;
    }
    const qsizetype index = node.index();
    // A key that names no row (a view that does not belong to this table) has nothing to expand.
    if (index >= table.size()) {
        return expansion;
    }
    if (table[index].isFetched(*market)) {
        return expansion;
    }
    // Marked before the request, so a request that fails or returns nothing is not repeated for
    // this row.
    table[index].setFetched(*market);

    const QString genreId = table[index].genreId;
    expansion.requested = true;
    QList<WebService::GenreEntry> entries;
    switch (*market) {
    case Market::Books:
        entries = WebService::requestBooksGenres(client, genreId, 0);
        break;
    case Market::Auction:
        entries = WebService::requestAuctionGenres(client, genreIdNumber(genreId), 0);
        break;
    // Ichiba and any other market go to the Ichiba service.
    default:
        entries = WebService::requestIchibaGenres(client, genreIdNumber(genreId), 0);
        break;
    }
    if (entries.isEmpty()) {
        return expansion;
    }
    const QString key = node.toString();
    for (const WebService::GenreEntry &entry : entries) {
        // appendGenreRecord returns the new row's index, and that index forms the child's node
        // key.
        const qsizetype child = appendGenreRecord(table, index, entry, *market);
        expansion.children.append({ NodeKey::genre(*market, child).toString(), key, entry.genreName, TreeImage::Genre,
            TreeImage::Genre, TreeImage::Genre });
    }
    // A root, at depth 0, keeps its images. A deeper node that gained children switches to folder
    // images.
    if (state.depth > 0) {
        expansion.nodeImages
            = TreeNodeSpec { key, {}, {}, TreeImage::ClosedFolder, TreeImage::OpenFolder, TreeImage::ClosedFolder };
    }
    return expansion;
}

// ---- Start-up and reset ----

bool fetchFirstGenreLevels(
    GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash)
{
    // Only the save result is returned; an expansion that fetched nothing still counts as success
    // if the file is written.
    requestFirstGenreLevels(table, client, splash);
    return saveGenreTable(table, genreFilePath(folder)).ok();
}

void requestFirstGenreLevels(GenreTable &table, WebService::Client &client, const SplashLine &splash)
{
    // The node list is built once. Each root's new children are added to it, so it stays current
    // for the next root.
    QList<TreeNodeSpec> nodes = buildGenreTree(table);
    const struct
    {
        NodeKey root;
        const char16_t *line;
    } roots[] = {
        { NodeKey::ichibaRoot(), u" >楽天市場" },
        { NodeKey::booksRoot(), u" >楽天ブックス" },
        { NodeKey::auctionRoot(), u" >楽天オークション" },
    };
    for (const auto &root : roots) {
        const GenreNodeState state = genreNodeState(nodes, root.root.toString());
        nodes += expandGenreNode(table, client, root.root, state).children;
        if (splash) {
            splash(QString::fromUtf16(root.line));
        }
    }
}

bool initialiseGenreTree(GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash)
{
    // A loaded file means no network request. Otherwise false comes back whatever the fetch and
    // save did.
    if (loadGenreTable(table, genreFilePath(folder))) {
        return true;
    }
    fetchFirstGenreLevels(table, client, folder, splash);
    return false;
}

bool resetGenreTable(GenreTable &table, WebService::Client &client, const QString &folder, const SplashLine &splash)
{
    // Every spelling of the name is the same file; remove them all.
    for (int guard = 0; guard < 64; ++guard) {
        // The path is looked up again on each pass, and removal repeats until no file is found or
        // a removal fails. The guard caps this at 64 passes.
        const QString path = genreFilePath(folder);
        if (!QFileInfo(path).isFile() || !QFile::remove(path)) {
            break;
        }
    }
    loadGenreTable(table, genreFilePath(folder));
    return fetchFirstGenreLevels(table, client, folder, splash);
}

// ---- Bulk fetch ----

QString genreTableFileName(int depth)
{
    return u"Genre/ジャンル一覧(表)_"_s + QString::number(depth) + u".TXT";
}

QString genreListFileName(int depth)
{
    return u"Genre/ジャンル一覧_"_s + QString::number(depth) + u".TXT";
}

QString genreDepthFileName(int depth)
{
    return u"Genre/Genre_"_s + QString::number(depth) + u".DAT";
}

QStringList genreTableLines(const GenreTable &table)
{
    QStringList lines;
    lines.reserve(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const GenreRecord &record = table[i];
        // Columns: row index, level, parent index, genre id without spaces, name, reserved text,
        // tab-separated.
        lines.append(QString::number(i) + u'\t' + QString::number(record.level) + u'\t' + QString::number(record.parent)
            + u'\t' + trimSpaces(record.genreId) + u'\t' + record.name + u'\t' + record.reserved);
    }
    return lines;
}

QStringList genreListLines(const GenreTable &table)
{
    QStringList lines;
    lines.reserve(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const GenreRecord &record = table[i];
        // Row 12 at level 2 under row 3 with id 100371 and name X gives "[   12]2/   3 100371:X".
        lines.append(u'[' + Util::padLeft(qint64(i), u' ', 5) + u']' + QString::number(record.level) + u'/'
            + Util::padLeft(qint64(record.parent), u' ', 4) + u' ' + record.genreId + u':' + record.name);
    }
    return lines;
}

bool fetchAllGenres(GenreTable &table, WebService::Client &client, int depth, const QString &folder,
    const BulkFetchHooks &hooks, const Util::TickSource &ticks, bool premium)
{
    QFile::remove(resolveCatalogueFile(folder, u"Data/ジャンルログ.TXT"_s));
    if (hooks.progress) {
        // Shows an empty bar of 100 before the first request.
        hooks.progress(100, 0, {});
    }

    GenreRecord root;
    root.name = u"全ての商品"_s;
    root.genreId = u"0"_s;
    // The root counts as already fetched, so on-demand expansion of the new table does not request
    // it again.
    root.setFetched(Market::Ichiba);
    root.setFetched(Market::Books);
    table = { root };

    const qint64 interval = premium ? BulkFetchIntervalPremium : BulkFetchInterval;
    std::optional<qint64> lastRequest;
    // The table grows while this loop runs. Rows appended here are visited later, which makes the
    // fetch level by level. Rows at level depth or deeper are not requested.
    for (qsizetype j = 0; j < table.size(); ++j) {
        if (table[j].level < depth) {
            // Set only when a request is made, so the wait below paces requests and not rows that
            // need none.
            lastRequest = ticks.now();
            // The request leaves out "&genrePath=0"; its answer then also lists the ancestors and the genre itself,
            // so only the children are read.
            const QString url = WebService::buildIchibaGenreUrl(
                client, genreIdNumber(table[j].genreId), WebService::SearchFlag::GenrePath);
            const QList<WebService::GenreEntry> entries
                = WebService::readGenres(client, url, WebService::GenreGroup::Child);
            for (const WebService::GenreEntry &entry : entries) {
                appendGenreRecord(table, j, entry, Market::Ichiba);
            }
        }
        if (hooks.progress) {
            const qsizetype highest = table.size() - 1;
            // The label shows j + 1 over the highest index, size − 1.
            hooks.progress(int(table.size()), int(j), QString::number(j + 1) + u" / " + QString::number(highest));
        }
        if (ticks.pumpEvents) {
            ticks.pumpEvents();
        }
        if (lastRequest) {
            Util::waitUntilTick(*lastRequest, interval, false, true, ticks);
        }
        // Cancelling stops the walk but keeps the partial table, which is still saved below.
        if (hooks.cancelled && hooks.cancelled()) {
            break;
        }
    }

    // A non-premium run writes only Genre.DAT. A premium run makes the Genre folder and writes
    // three files named after the depth.
    if (!premium) {
        return saveGenreTable(table, resolveCatalogueFile(folder, u"Genre.DAT"_s)).ok();
    }
    const QString genreFolder = resolveCatalogueFile(folder, u"Genre"_s);
    QDir().mkpath(genreFolder);
    bool ok = writeLines(resolveCatalogueFile(folder, genreTableFileName(depth)), genreTableLines(table));
    // The write comes before && ok, so each file is attempted even when an earlier one failed.
    ok = writeLines(resolveCatalogueFile(folder, genreListFileName(depth)), genreListLines(table)) && ok;
    ok = saveGenreTable(table, resolveCatalogueFile(folder, genreDepthFileName(depth))) && ok;
    return ok;
}

// ---- Tree export ----

GenreTreeExport genreTreeExport(const GenreTable &table, qsizetype start)
{
    GenreTreeExport out;
    if (start < 0 || start >= table.size()) {
        return out;
    }
    QHash<qsizetype, QList<qsizetype>> children;
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Only a parent earlier in the table is linked, so a row cannot be its own descendant and
        // the recursion ends.
        if (table[i].parent >= 0 && table[i].parent < i) {
            children[table[i].parent].append(i);
        }
    }
    // Starting from the start row's own level keeps the indentation at the absolute level, not
    // relative to start.
    exportRows(table, children, start, table[start].level, out);
    return out;
}

QList<qsizetype> exportGenreTree(const GenreTable &table, qsizetype start, const QString &folder)
{
    const GenreTreeExport out = genreTreeExport(table, start);
    // The write result is ignored; the exported row indexes come back either way.
    writeLines(resolveCatalogueFile(folder, QString::fromUtf16(TreeExportFileName)), out.lines);
    return out.indexes;
}

} // namespace Tomo::Catalogue
