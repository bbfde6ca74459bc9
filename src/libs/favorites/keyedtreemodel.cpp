/*
 * Keeps a tree of keyed Node objects behind a one-column QAbstractItemModel and saves or rebuilds
 * it as a line-based tree file. Each Node owns its children through unique_ptr and points back to
 * its parent. m_byKey maps every key in the tree to its node. Each call that adds or drops nodes
 * updates both the tree and the map between the matching begin/end model notifications. Model
 * indexes carry the Node pointer itself, and a node's row is found by scanning its parent's
 * children. The file reader builds all nodes first, then links them by parent key, then plants
 * each subtree with an explicit stack instead of recursion.
 */
#include "keyedtreemodel.h"

#include "favorites/sjisbatch.h"
#include "util/atomicfile.h"

#include <algorithm>
#include <optional>

namespace Tomo::Favorites {

namespace {

// Written in the parent field of a top-level node, and read back as "no parent" by fromTreeFile().
const QString TopLevelParent = QStringLiteral("×");
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");
// The sixth field of a field line: fromTreeFile() reads anything other than UncheckedMark as
// checked.
const QString CheckedMark = QStringLiteral("■");
const QString UncheckedMark = QStringLiteral("□");

// A number field of the tree file; anything that is not a number counts as 0.
int toIndex(const QString &text)
{
    // For example, " 12 " gives 12, and "x" or "" gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A node's third line in a tree file: six fields, the second "True" or "False", the next three numbers.
bool isFieldLine(const QStringList &fields)
{
    // Only fields 1 to 4 are tested here. The parent key (field 0) can be any text, and a wrong
    // check mark (field 5) is caught later while building the node. For example,
    // "×\tTrue\t1\t1\t1\t□" passes and "×\tyes\t1\t1\t1\t□" does not.
    if (fields.size() != 6 || (fields.at(1) != TrueText && fields.at(1) != FalseText)) {
        return false;
    }
    for (int i = 2; i <= 4; ++i) {
        bool ok = false;
        fields.at(i).trimmed().toInt(&ok);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Counts a run of decimal digits up by one ("09" gives "10", "99" gives "100", "" gives "1").
QString countUp(QString digits)
{
    // Walks from the last digit left, turning each 9 into 0 until a digit can take the carry.
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits.at(i) == u'9') {
        digits[i] = u'0';
        --i;
    }
    // Every digit was 9, or there were none: the carry becomes a new leading 1.
    if (i < 0) {
        digits.prepend(u'1');
    } else {
        digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    // Drops leading zeros that the increment left, so "009" gives "010" and then "10".
    while (digits.size() > 1 && digits.at(0) == u'0') {
        digits.remove(0, 1);
    }
    return digits;
}

} // namespace

// A tree node. The parent is null only for m_root. The serial is the number the node got when it
// was added or read, and it sets the "node number" order.
struct KeyedTreeModel::Node
{
    Node() = default;
    Q_DISABLE_COPY_MOVE(Node)
    ~Node();

    TreeNodeData data;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Taken from m_nextSerial, which clear() does not reset, so serials keep rising across
    // rebuilds.
    quint64 serial = 0;
};

// Takes the subtree apart from a list instead of letting each node destroy its children in turn, so that no depth
// of nesting runs out of stack: every node is emptied of its children before it is destroyed.
KeyedTreeModel::Node::~Node()
{
    // Only the root's direct children are taken here. Each one popped has its own children moved
    // to the list before it is destroyed at the end of the loop body.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children) {
            pending.push_back(std::move(child));
        }
        node->children.clear();
    }
}

KeyedTreeModel::KeyedTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
{ }

KeyedTreeModel::~KeyedTreeModel() = default;

// ---- QAbstractItemModel ----

QModelIndex KeyedTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid parent index stands for the invisible root, whose children are the top-level
    // rows.
    const Node *holder = parent.isValid() ? nodeOf(parent) : m_root.get();
    if (!holder || column != 0 || row < 0 || row >= int(holder->children.size())) {
        return {};
    }
    // The internal pointer is the Node itself, which nodeOf() casts back.
    return createIndex(row, column, holder->children[size_t(row)].get());
}

QModelIndex KeyedTreeModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    // Top-level nodes report an invalid parent, since m_root has no index of its own.
    if (!node || node->parent == m_root.get()) {
        return {};
    }
    return indexOf(node->parent);
}

int KeyedTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0) {
        return 0;
    }
    const Node *holder = parent.isValid() ? nodeOf(parent) : m_root.get();
    return holder ? int(holder->children.size()) : 0;
}

int KeyedTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant KeyedTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->data.text;
    case Qt::CheckStateRole:
        // Only two states are kept, so a partially checked item is never reported.
        return node->data.checked ? Qt::Checked : Qt::Unchecked;
    case KeyRole:
        return node->data.key;
    case ImageRole:
        return node->data.image;
    case SelectedImageRole:
        return node->data.selectedImage;
    case ExpandedImageRole:
        return node->data.expandedImage;
    case ExpandedRole:
        return node->data.expanded;
    default:
        return {};
    }
}

bool KeyedTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Node *node = nodeOf(index);
    if (!node) {
        return false;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        node->data.text = value.toString();
        break;
    case Qt::CheckStateRole:
        // Any value other than Qt::Unchecked counts as checked, so Qt::PartiallyChecked (1) sets
        // checked to true.
        node->data.checked = value.toInt() != Qt::Unchecked;
        break;
    case ImageRole:
        node->data.image = value.toInt();
        break;
    case SelectedImageRole:
        node->data.selectedImage = value.toInt();
        break;
    case ExpandedImageRole:
        node->data.expandedImage = value.toInt();
        break;
    case ExpandedRole:
        node->data.expanded = value.toBool();
        break;
    default:
        return false;
    }
    // Emitted even when the new value equals the old one.
    emitChanged(node, { role });
    return true;
}

Qt::ItemFlags KeyedTreeModel::flags(const QModelIndex &index) const
{
    if (!nodeOf(index)) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
}

QHash<int, QByteArray> KeyedTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(ImageRole, "image");
    names.insert(SelectedImageRole, "selectedImage");
    names.insert(ExpandedImageRole, "expandedImage");
    names.insert(ExpandedRole, "expanded");
    return names;
}

// ---- Building and changing ----

bool KeyedTreeModel::placeFor(const QString &relativeKey, Relation relation, Node **parent, int *row) const
{
    // An empty relative key ignores the relation and appends at the end of the top level.
    if (relativeKey.isEmpty()) {
        *parent = m_root.get();
        *row = int(m_root->children.size());
        return true;
    }
    // A relative's parent is m_root for a top-level node, so the sibling relations below also work
    // at the top level.
    Node *relative = find(relativeKey);
    if (!relative) {
        return false;
    }
    switch (relation) {
    case Relation::LastChild:
        *parent = relative;
        *row = int(relative->children.size());
        return true;
    case Relation::FirstSibling:
        *parent = relative->parent;
        *row = 0;
        return true;
    case Relation::LastSibling:
        *parent = relative->parent;
        *row = int(relative->parent->children.size());
        return true;
    // For a relative at row 2, NextSibling gives row 3 and PreviousSibling gives row 2. Inserting
    // at row 2 pushes the relative down to row 3.
    case Relation::NextSibling:
        *parent = relative->parent;
        *row = rowOf(relative) + 1;
        return true;
    case Relation::PreviousSibling:
        *parent = relative->parent;
        *row = rowOf(relative);
        return true;
    }
    return false;
}

bool KeyedTreeModel::add(const QString &relativeKey, Relation relation, const QString &key, const QString &text,
    int image, int selectedImage, int expandedImage, bool ensureVisibleFlag)
{
    // Keys must be unique across the whole tree, not only among siblings.
    if (key.isEmpty() || m_byKey.contains(key)) {
        return false;
    }
    Node *holder = nullptr;
    int row = 0;
    if (!placeFor(relativeKey, relation, &holder, &row)) {
        return false;
    }
    auto node = std::make_unique<Node>();
    node->data.key = key;
    node->data.text = text;
    node->data.image = image;
    // For example, add(..., image 3) with both defaults stores 3, 3 and 3.
    node->data.selectedImage = selectedImage == -1 ? image : selectedImage;
    node->data.expandedImage = expandedImage == -1 ? image : expandedImage;
    node->parent = holder;
    node->serial = m_nextSerial++;

    // The notification is sent with the final row before the vector changes, and the key is
    // registered before endInsertRows(), so views that react already find it.
    beginInsertRows(holder == m_root.get() ? QModelIndex() : indexOf(holder), row, row);
    Node *raw = node.get();
    holder->children.insert(holder->children.begin() + row, std::move(node));
    m_byKey.insert(key, raw);
    endInsertRows();

    // Runs after the insert, so the ancestors that get expanded already hold the new node.
    if (ensureVisibleFlag) {
        ensureVisible(key);
    }
    return true;
}

// Drops the keys of the node and its whole subtree from m_byKey. It uses an explicit stack, like
// the destructor, so deep trees do not recurse.
void KeyedTreeModel::forget(Node *node)
{
    std::vector<const Node *> pending { node };
    while (!pending.empty()) {
        const Node *at = pending.back();
        pending.pop_back();
        m_byKey.remove(at->data.key);
        for (const auto &child : at->children) {
            pending.push_back(child.get());
        }
    }
}

bool KeyedTreeModel::remove(const QString &key)
{
    Node *node = find(key);
    if (!node) {
        return false;
    }
    Node *holder = node->parent;
    const int row = rowOf(node);
    beginRemoveRows(holder == m_root.get() ? QModelIndex() : indexOf(holder), row, row);
    // Keys are dropped before erase() destroys the subtree, so m_byKey never points at freed
    // nodes.
    forget(node);
    holder->children.erase(holder->children.begin() + row);
    endRemoveRows();
    return true;
}

bool KeyedTreeModel::move(const QString &key, const QString &targetKey, Relation relation)
{
    Node *node = find(key);
    // checkInclude(targetKey, key) is true when the target is the node or lies under it. Placing
    // the node there would make it its own ancestor.
    if (!node || !find(targetKey) || checkInclude(targetKey, key)) {
        return false;
    }
    Node *holder = nullptr;
    int row = 0;
    if (!placeFor(targetKey, relation, &holder, &row)) {
        return false;
    }
    Node *from = node->parent;
    const int fromRow = rowOf(node);
    const QModelIndex fromIndex = from == m_root.get() ? QModelIndex() : indexOf(from);
    const QModelIndex toIndex = holder == m_root.get() ? QModelIndex() : indexOf(holder);
    // Inserting at the node's own row or the row just after it leaves it where it is. Qt's
    // beginMoveRows() refuses such a move, so it is answered before any notification.
    if (from == holder && (row == fromRow || row == fromRow + 1)) {
        return true; // already there
    }
    // Qt counts the destination row before the removal. After erase() the vector is one shorter,
    // so a later row in the same parent shifts down by one. For example, fromRow 1 and row 4
    // insert at 3.
    beginMoveRows(fromIndex, fromRow, fromRow, toIndex, row);
    std::unique_ptr<Node> owned = std::move(from->children[size_t(fromRow)]);
    from->children.erase(from->children.begin() + fromRow);
    if (from == holder && row > fromRow) {
        --row;
    }
    owned->parent = holder;
    holder->children.insert(holder->children.begin() + row, std::move(owned));
    endMoveRows();
    return true;
}

void KeyedTreeModel::clear()
{
    beginResetModel();
    // Destroying the children frees every subtree; the serial counter is kept.
    m_root->children.clear();
    m_byKey.clear();
    endResetModel();
}

bool KeyedTreeModel::setText(const QString &key, const QString &text)
{
    return setData(indexOfKey(key), text, Qt::EditRole);
}

bool KeyedTreeModel::setExpanded(const QString &key, bool expanded)
{
    return setData(indexOfKey(key), expanded, ExpandedRole);
}

bool KeyedTreeModel::setChecked(const QString &key, bool checked)
{
    return setData(indexOfKey(key), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The three values are stored as given, with no -1 substitution as in add().
bool KeyedTreeModel::setImages(const QString &key, int image, int selectedImage, int expandedImage)
{
    Node *node = find(key);
    if (!node) {
        return false;
    }
    node->data.image = image;
    node->data.selectedImage = selectedImage;
    node->data.expandedImage = expandedImage;
    emitChanged(node, { ImageRole, SelectedImageRole, ExpandedImageRole });
    return true;
}

void KeyedTreeModel::ensureVisible(const QString &key)
{
    const Node *node = find(key);
    if (!node) {
        return;
    }
    // Walks up to, but not including, m_root, and only emits for ancestors whose state really
    // changes.
    for (Node *up = node->parent; up && up != m_root.get(); up = up->parent) {
        if (!up->data.expanded) {
            up->data.expanded = true;
            emitChanged(up, { ExpandedRole });
        }
    }
}

// ---- Questions ----

const TreeNodeData *KeyedTreeModel::node(const QString &key) const
{
    const Node *found = find(key);
    return found ? &found->data : nullptr;
}

QModelIndex KeyedTreeModel::indexOfKey(const QString &key) const
{
    const Node *found = find(key);
    return found ? indexOf(found) : QModelIndex();
}

QString KeyedTreeModel::keyOf(const QModelIndex &index) const
{
    const Node *found = nodeOf(index);
    return found ? found->data.key : QString();
}

QString KeyedTreeModel::parentKey(const QString &key) const
{
    const Node *found = find(key);
    if (!found || found->parent == m_root.get()) {
        return {};
    }
    return found->parent->data.key;
}

QStringList KeyedTreeModel::childKeys(const QString &key) const
{
    const Node *found = find(key);
    QStringList keys;
    if (found) {
        for (const auto &child : found->children) {
            keys.append(child->data.key);
        }
    }
    return keys;
}

QStringList KeyedTreeModel::topLevelKeys() const
{
    QStringList keys;
    for (const auto &child : m_root->children) {
        keys.append(child->data.key);
    }
    return keys;
}

int KeyedTreeModel::level(const QString &key) const
{
    const Node *found = find(key);
    if (!found) {
        return -1;
    }
    int depth = 0;
    // Counts the steps up to m_root, so a top-level node is 0 and its child is 1.
    for (const Node *up = found->parent; up != m_root.get(); up = up->parent) {
        ++depth;
    }
    return depth;
}

QString KeyedTreeModel::next(const QString &key, bool descend) const
{
    const Node *node = find(key);
    if (!node) {
        return {};
    }
    if (descend && !node->children.empty()) {
        return node->children.front()->data.key;
    }
    // Climbs while the current node is the last child. For a last child C of B, where B has a next
    // sibling D, the answer is D.
    for (const Node *at = node; at != m_root.get(); at = at->parent) {
        const Node *holder = at->parent;
        const int row = rowOf(at);
        if (row + 1 < int(holder->children.size())) {
            return holder->children[size_t(row + 1)]->data.key;
        }
    }
    return {};
}

bool KeyedTreeModel::checkInclude(const QString &a, const QString &b) const
{
    const Node *inner = find(a);
    const Node *outer = find(b);
    if (!inner || !outer) {
        return false;
    }
    // Starting at inner itself makes checkInclude(x, x) true. The walk ends past m_root, whose
    // parent is null.
    for (const Node *up = inner; up; up = up->parent) {
        if (up == outer) {
            return true;
        }
    }
    return false;
}

QString KeyedTreeModel::uniqueKey(const QString &key) const
{
    QString candidate = key;
    // Each round bumps the trailing number once. For example, "Folder_09" becomes "Folder_10", and
    // "Item" becomes "Item1", then "Item2" while those are taken.
    while (m_byKey.contains(candidate)) {
        qsizetype digitsFrom = candidate.size();
        while (digitsFrom > 0 && candidate.at(digitsFrom - 1) >= u'0' && candidate.at(digitsFrom - 1) <= u'9') {
            --digitsFrom;
        }
        candidate = candidate.left(digitsFrom) + countUp(candidate.mid(digitsFrom));
    }
    return candidate;
}

QStringList KeyedTreeModel::preorderKeys() const
{
    QStringList keys;
    keys.reserve(m_byKey.size());
    std::vector<const Node *> stack;
    // Children are pushed in reverse so the first child is popped, and listed, first.
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        const Node *node = stack.back();
        stack.pop_back();
        keys.append(node->data.key);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return keys;
}

QStringList KeyedTreeModel::insertionOrderKeys() const
{
    std::vector<const Node *> nodes;
    nodes.reserve(size_t(m_byKey.size()));
    for (const Node *node : m_byKey) {
        nodes.push_back(node);
    }
    // Serials are unique, so the order is total. m_byKey's own iteration order plays no part.
    std::sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) { return a->serial < b->serial; });
    QStringList keys;
    keys.reserve(qsizetype(nodes.size()));
    for (const Node *node : nodes) {
        keys.append(node->data.key);
    }
    return keys;
}

QString KeyedTreeModel::firstNodeKey() const
{
    const Node *first = nullptr;
    // A linear scan for the smallest serial, which avoids sorting every node.
    for (const Node *node : m_byKey) {
        if (!first || node->serial < first->serial) {
            first = node;
        }
    }
    return first ? first->data.key : QString();
}

// ---- The tree file ----

QByteArray KeyedTreeModel::toTreeFile() const
{
    const QStringList keys = preorderKeys();
    // An empty tree writes no bytes at all, not even a count line of 0.
    if (keys.isEmpty()) {
        return {};
    }
    QStringList lines;
    lines.reserve(keys.size() * 3 + 1);
    lines.append(QString::number(keys.size()));
    for (const QString &key : keys) {
        const Node *node = find(key);
        // Pre-order lists each parent before its children, so a file written here reads back
        // without the "parent later in the file" damage.
        const QString parent = node->parent == m_root.get() ? TopLevelParent : node->parent->data.key;
        lines.append(node->data.text);
        lines.append(node->data.key);
        lines.append(parent + u'\t' + (node->data.expanded ? TrueText : FalseText) + u'\t'
            + QString::number(node->data.image) + u'\t' + QString::number(node->data.selectedImage) + u'\t'
            + QString::number(node->data.expandedImage) + u'\t' + (node->data.checked ? CheckedMark : UncheckedMark));
    }
    return joinSjisFileLines(lines);
}

KeyedTreeModel::FileStatus KeyedTreeModel::fromTreeFile(QByteArrayView bytes)
{
    // The old tree is dropped first, so any return path leaves only what this file holds.
    clear();
    const QStringList lines = splitSjisFileLines(bytes.toByteArray());
    bool damaged = false;

    // The count line. Without one (a number of nodes) the nodes are looked for from the first line on.
    qsizetype first = 0;
    std::optional<qint64> count;
    if (!lines.isEmpty()) {
        bool ok = false;
        const qint64 value = lines.first().trimmed().toLongLong(&ok);
        if (ok && value >= 0) {
            count = value;
            first = 1;
        } else {
            damaged = true;
        }
    }
    // Blank lines after the last node are left over from an editor, not damage.
    qsizetype end = lines.size();
    // Trailing blank lines are trimmed here so they are not taken for stray lines.
    while (end > first && lines.at(end - 1).isEmpty()) {
        --end;
    }

    // First pass: every node as listed. A node is a text line, a key line and a field line; lines that do not
    // make one up are skipped one by one until three that do.
    struct Listed
    {
        QString text;
        QString key;
        QStringList fields;
    };
    std::vector<Listed> listed;
    // The window slides one line at a time. With lines [count, junk, text, key, fields], the
    // window at junk sees "key" as its third line and fails. The next window starts at text and
    // takes the node.
    for (qsizetype i = first; i < end;) {
        if (i + 2 < end) {
            QStringList fields = lines.at(i + 2).split(u'\t');
            if (isFieldLine(fields)) {
                listed.push_back({ lines.at(i), lines.at(i + 1), std::move(fields) });
                i += 3;
                continue;
            }
        }
        damaged = true;
        ++i;
    }
    // A count that does not match only marks damage; every node found is still read.
    if (count && *count != qint64(listed.size())) {
        damaged = true;
    }

    // The nodes, in file order (so node number 1 is the first node of the file). Empty and repeated keys are left
    // out; the first node with a key keeps it.
    const auto size = qsizetype(listed.size());
    std::vector<std::unique_ptr<Node>> made(listed.size());
    std::vector<Node *> nodes(listed.size(), nullptr);
    // Maps each kept key to the node's position in the file. The second pass resolves parents
    // through this map.
    QHash<QString, qsizetype> byKey;
    byKey.reserve(size);
    for (qsizetype j = 0; j < size; ++j) {
        const Listed &entry = listed[size_t(j)];
        if (entry.key.isEmpty() || byKey.contains(entry.key)) {
            damaged = true;
            continue;
        }
        auto node = std::make_unique<Node>();
        node->data.key = entry.key;
        node->data.text = entry.text;
        node->data.image = toIndex(entry.fields.at(2));
        node->data.selectedImage = toIndex(entry.fields.at(3));
        node->data.expandedImage = toIndex(entry.fields.at(4));
        node->data.expanded = entry.fields.at(1) == TrueText;
        node->data.checked = entry.fields.at(5) != UncheckedMark;
        // A check mark that is neither symbol is still read as checked, but marks the file
        // damaged.
        if (entry.fields.at(5) != UncheckedMark && entry.fields.at(5) != CheckedMark) {
            damaged = true;
        }
        node->serial = m_nextSerial++;
        nodes[size_t(j)] = node.get();
        made[size_t(j)] = std::move(node);
        byKey.insert(entry.key, j);
    }

    // Second pass: who goes where. A parent may come later in the file than its child; a node whose parent is
    // not in the file goes under the orphan parent, or to the top level when the file does not have that node.
    const qsizetype orphanParent = m_orphanParentKey.isEmpty() ? -1 : byKey.value(m_orphanParentKey, -1);
    std::vector<qsizetype> parentOf(listed.size(), -1);
    std::vector<std::vector<qsizetype>> childrenOf(listed.size());
    std::vector<qsizetype> topLevel;
    std::vector<qsizetype> orphans;
    for (qsizetype j = 0; j < size; ++j) {
        if (!nodes[size_t(j)]) {
            continue;
        }
        const QString &parentKey = listed[size_t(j)].fields.at(0);
        if (parentKey == TopLevelParent) {
            topLevel.push_back(j);
            continue;
        }
        const qsizetype parent = byKey.value(parentKey, -1);
        // A node naming itself as its parent is treated like one whose parent is missing.
        if (parent < 0 || parent == j) {
            damaged = true;
            (j == orphanParent || orphanParent < 0 ? topLevel : orphans).push_back(j);
            continue;
        }
        // Such a node is still linked under its parent. Only the answer becomes Damaged.
        if (parent > j) {
            damaged = true;
        }
        parentOf[size_t(j)] = parent;
        childrenOf[size_t(parent)].push_back(j);
    }
    std::sort(topLevel.begin(), topLevel.end());
    if (orphanParent >= 0) {
        // Orphans are appended after the orphan parent's own children, whatever their place in the
        // file.
        for (const qsizetype j : orphans) {
            parentOf[size_t(j)] = orphanParent;
            childrenOf[size_t(orphanParent)].push_back(j);
        }
    }

    beginResetModel();
    // Every node placed, in pre-order, and the depth of each (a top-level node is 1).
    std::vector<Node *> placed;
    placed.reserve(listed.size());
    std::vector<int> depthOf(listed.size(), 0);
    // Moves a node from made into its holder and then, with a stack, each child into its parent,
    // in pre-order. An entry still owned by made afterwards was never reached. A top-level start
    // gets depth 1 and each child one more.
    const auto plant = [&](qsizetype start, qsizetype under) {
        Node *holder = under < 0 ? m_root.get() : nodes[size_t(under)];
        depthOf[size_t(start)] = under < 0 ? 1 : depthOf[size_t(under)] + 1;
        nodes[size_t(start)]->parent = holder;
        holder->children.push_back(std::move(made[size_t(start)]));
        std::vector<qsizetype> stack { start };
        while (!stack.empty()) {
            const qsizetype j = stack.back();
            stack.pop_back();
            // The depth is tested when a node is popped, so a node at depth 1001 stops the whole
            // plant before it is recorded in placed.
            if (depthOf[size_t(j)] > MaxTreeFileDepth) {
                return false;
            }
            Node *node = nodes[size_t(j)];
            placed.push_back(node);
            const auto &children = childrenOf[size_t(j)];
            for (const qsizetype child : children) {
                nodes[size_t(child)]->parent = node;
                node->children.push_back(std::move(made[size_t(child)]));
                depthOf[size_t(child)] = depthOf[size_t(j)] + 1;
            }
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return true;
    };
    bool deepEnough = true;
    for (const qsizetype j : topLevel) {
        // After the first refusal, && stops any further planting.
        deepEnough = deepEnough && plant(j, -1);
    }
    // What is still unplaced hangs on a loop of parents: the loop is cut at its first node in the file, which goes
    // where an orphan goes.
    for (qsizetype j = 0; deepEnough && j < size; ++j) {
        if (!made[size_t(j)]) {
            continue;
        }
        damaged = true;
        auto &siblings = childrenOf[size_t(parentOf[size_t(j)])];
        siblings.erase(std::find(siblings.begin(), siblings.end(), j));
        // A placed orphan parent no longer owns its entry in made and has a depth set; otherwise
        // the node goes to the top level.
        const bool adopted = orphanParent >= 0 && !made[size_t(orphanParent)] && depthOf[size_t(orphanParent)] > 0;
        deepEnough = plant(j, adopted ? orphanParent : -1);
    }
    if (!deepEnough) {
        // Frees the planted nodes; made.clear() frees the rest. The model is left empty and
        // consistent before endResetModel().
        m_root->children.clear();
        made.clear();
        m_byKey.clear();
        endResetModel();
        return FileStatus::Refused;
    }
    // Keys are registered only once all nodes are placed, so a refused file leaves none behind.
    for (Node *node : placed) {
        m_byKey.insert(node->data.key, node);
    }
    // An expanded node was on show, so its ancestors were open too. Going backwards through the pre-order hands
    // the state up to each parent before the parent's own turn comes.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const Node *node = *it;
        if (node->data.expanded && node->parent != m_root.get()) {
            node->parent->data.expanded = true;
        }
    }
    endResetModel();
    return damaged ? FileStatus::Damaged : FileStatus::Intact;
}

Util::WriteResult KeyedTreeModel::save() const
{
    // Writes m_fileName as set by setFileName(). An empty tree writes an empty file.
    return Util::writeFileAtomically(m_fileName, toTreeFile());
}

KeyedTreeModel::FileStatus KeyedTreeModel::load(const QString &fileName)
{
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName.isEmpty() ? m_fileName : fileName);
    if (!bytes) {
        // The tree is emptied here too, so every outcome of load() replaces the previous tree.
        clear();
        return FileStatus::Unreadable;
    }
    return fromTreeFile(*bytes);
}

// ---- Helpers ----

KeyedTreeModel::Node *KeyedTreeModel::find(const QString &key) const
{
    // Yields nullptr for a key not in the map, including an empty key, because add() never stores
    // one.
    return m_byKey.value(key, nullptr);
}

KeyedTreeModel::Node *KeyedTreeModel::nodeOf(const QModelIndex &index) const
{
    // Rejects indexes of other models before the internal pointer is cast to a Node.
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    return static_cast<Node *>(index.internalPointer());
}

int KeyedTreeModel::rowOf(const Node *node) const
{
    // The node must have a parent, so this is never called for m_root. The scan costs linear time
    // in the number of siblings, and -1 means the node was not found.
    const auto &siblings = node->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == node) {
            return int(i);
        }
    }
    return -1;
}

QModelIndex KeyedTreeModel::indexOf(const Node *node) const
{
    // m_root maps to the invalid index, Qt's convention for the root.
    if (!node || node == m_root.get()) {
        return {};
    }
    return createIndex(rowOf(node), 0, const_cast<Node *>(node));
}

void KeyedTreeModel::emitChanged(Node *node, const QList<int> &roles)
{
    // The change covers one cell: the node's row, column 0.
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at, roles);
}

} // namespace Tomo::Favorites
