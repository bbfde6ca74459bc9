// The Books and auction genre catalogues and their REST genre operations.

#include "genrecatalogues.h"

#include "names.h"
#include "random.h"
#include "referencedata.h"
#include "server.h"
#include "services.h"
#include "xmlwriter.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// Rows are parent id, id and name separated by tabs under root "000"; a row with fewer than three
// fields, or whose parent is not yet in the tree, is dropped, so a child row must come after its
// parent's row.
GenreTree buildBooksGenres()
{
    GenreTree tree(u"000"_s);
    const QStringList lines = ReferenceData::booksGenreRows().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3) {
            continue;
        }
        const int parent = tree.find(fields[0]);
        if (parent >= 0) {
            tree.add(parent, fields[1], fields[2]);
        }
    }

    static const QStringList pool { u"文庫"_s, u"新書"_s, u"単行本"_s, u"ムック"_s, u"全集・選書"_s, u"入門"_s,
        u"シリーズ"_s, u"限定版"_s, u"通常版"_s, u"その他"_s };
    // Then made-up subgenres are added, drawn from a Random seeded from CatalogueSeed mixed with
    // this tree's own constant; tree.size() is read on each pass, so nodes added here are visited
    // too.
    Random random(mixSeed(CatalogueSeed, 0x626f6f6b73));
    for (int index = 1; index < tree.size(); ++index) {
        const QString id = tree.node(index).id;
        const int level = tree.node(index).level;
        // Level-2 nodes get subgenres half the time and level-3 nodes a quarter of the time; no
        // other level does.
        const bool deepen = (level == 2 && random.chance(0.5)) || (level == 3 && random.chance(0.25));
        if (!deepen) {
            continue;
        }
        const int count = random.between(2, 5);
        QList<QString> names = pool;
        for (int i = 1; i <= count && !names.isEmpty(); ++i) {
            const QString name = names.takeAt(random.between(0, int(names.size()) - 1));
            // Child ids are the parent id plus a three-digit suffix: node "001004" with count 3
            // gets "001004001" to "001004003", with names taken from the pool without repeats.
            tree.add(index, id + QString::number(i).rightJustified(3, u'0'), name, true);
        }
    }
    return tree;
}

// The named top genres are numbered 101 upward under root "0", then generated levels are grown
// below them.
GenreTree buildAuctionGenres()
{
    GenreTree tree(u"0"_s);
    Random random(mixSeed(CatalogueSeed, 0x61756374));
    // Generated ids come from a single counter starting at 20001 that every addGenerated call
    // shares.
    int nextId = 20001;
    const auto newId = [&nextId] { return QString::number(nextId++); };
    int topId = 101;
    for (const QString &name : Names::auctionTopGenres()) {
        tree.add(0, QString::number(topId++), name);
    }
    for (int index = 1; index < tree.size(); ++index) {
        const int level = tree.node(index).level;
        // Level-1 genres always get 3 to 6 children, level 2 half the time 2 to 4, level 3 30% of
        // the time 2 to 3, deeper levels none.
        int count = 0;
        if (level == 1) {
            count = random.between(3, 6);
        } else if (level == 2) {
            count = random.chance(0.5) ? random.between(2, 4) : 0;
        } else if (level == 3) {
            count = random.chance(0.3) ? random.between(2, 3) : 0;
        }
        if (count > 0) {
            tree.addGenerated(index, count, random, newId);
        }
    }
    return tree;
}

struct GenreElements
{
    const char16_t *id;
    const char16_t *name;
};

void writeGenre(XmlWriter &xml, const GenreNode &node, QStringView element, const GenreElements &names)
{
    xml.start(element);
    xml.element(QStringView(names.id), node.id);
    xml.element(QStringView(names.name), node.name);
    xml.element(u"genreLevel", node.level);
    xml.end();
}

// The parent, current and child groups of a genre answer, as repeated elements. With genrePath 1
// the parents are every ancestor from the first level down, with 0 only the direct parent.
QByteArray genreGroups(const GenreTree &tree, int index, bool fullPath, bool currentForRoot, const GenreElements &names)
{
    QList<int> parents = tree.ancestors(index);
    // Ancestors run from the top level down, so last() is the direct parent; a root has none and
    // writes no parent group.
    if (!fullPath && parents.size() > 1) {
        parents = { parents.last() };
    }
    XmlWriter xml;
    for (const int parent : parents) {
        writeGenre(xml, tree.node(parent), u"parent", names);
    }
    // Only Books lists the root itself as current; the auction answer for genre 0 carries just its
    // children.
    if (index != 0 || currentForRoot) {
        writeGenre(xml, tree.node(index), u"current", names);
    }
    for (const int child : tree.node(index).children) {
        writeGenre(xml, tree.node(child), u"child", names);
    }
    return xml.finish();
}

// An absent genrePath gives the caller's default (Books 0, auction 1); any value other than
// exactly "0" or "1", such as "01", gives nullopt.
std::optional<bool> genrePath(const Request &request, bool fallback)
{
    if (!request.contains(u"genrePath"_s)) {
        return fallback;
    }
    const QString value = request.value(u"genrePath"_s);
    if (value != u"0" && value != u"1") {
        return std::nullopt;
    }
    return value == u"1";
}

const QString GenrePathError = u"genrePathパラメータは半角で0か1を指定してください。"_s;

RestAnswer booksGenreSearch(const Request &request)
{
    const GenreTree &tree = booksGenreTree();
    if (!request.contains(u"booksGenreId"_s)) {
        return RestAnswer::failure(u"ClientError"_s, u"booksGenreIdパラメータが指定されていません。"_s);
    }
    const QString id = request.value(u"booksGenreId"_s);
    // Checks run in order: missing id, then not 3 to 12 digits ("12" or "00a" fail), then a bad
    // genrePath, each ClientError; a well-formed but unknown id is NotFound with an empty message.
    static const QRegularExpression digits(u"^[0-9]{3,12}$"_s);
    if (!digits.match(id).hasMatch()) {
        return RestAnswer::failure(u"ClientError"_s, u"booksGenreIdパラメータが正しくありません。"_s);
    }
    const std::optional<bool> fullPath = genrePath(request, false);
    if (!fullPath) {
        return RestAnswer::failure(u"ClientError"_s, GenrePathError);
    }
    const int index = tree.find(id);
    if (index < 0) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    return RestAnswer::success(genreGroups(tree, index, *fullPath, true, { u"booksGenreId", u"booksGenreName" }));
}

RestAnswer auctionGenreSearch(const Request &request)
{
    const GenreTree &tree = auctionGenreTree();
    if (!request.contains(u"auctionGenreId"_s)) {
        return RestAnswer::failure(u"ClientError"_s, u"auctionGenreIdパラメータが指定されていません。"_s);
    }
    // Missing, non-numeric or negative ids are refused; the number is turned back into text for
    // the lookup, so it has to equal a tree id written that way.
    const std::optional<qint64> id = request.number(u"auctionGenreId"_s);
    if (!id || *id < 0) {
        return RestAnswer::failure(u"ClientError"_s, u"auctionGenreIdパラメータは数値を指定してください。"_s);
    }
    const std::optional<bool> fullPath = genrePath(request, true);
    if (!fullPath) {
        return RestAnswer::failure(u"ClientError"_s, GenrePathError);
    }
    const int index = tree.find(QString::number(*id));
    if (index < 0) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    return RestAnswer::success(genreGroups(tree, index, *fullPath, false, { u"auctionGenreId", u"auctionGenreName" }));
}

} // namespace

// Built once on first use and shared read-only afterwards; every call returns the same tree.
const GenreTree &booksGenreTree()
{
    static const GenreTree tree = buildBooksGenres();
    return tree;
}

const GenreTree &auctionGenreTree()
{
    static const GenreTree tree = buildAuctionGenres();
    return tree;
}

void registerGenreServices(Server &server)
{
    server.addRestOperation(u"BooksGenreSearch"_s, { u"2009-03-26"_s }, booksGenreSearch);
    server.addRestOperation(u"AuctionGenreSearch"_s, { u"2010-09-15"_s }, auctionGenreSearch);
}

} // namespace Tomo::Simulator
