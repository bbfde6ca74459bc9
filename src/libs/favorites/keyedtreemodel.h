#pragma once

#include "util/atomicfile.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Tomo::Favorites {

// Where a node goes relative to another one (the numbers are those of the tree view's relationships).
enum class Relation : int {
    FirstSibling = 0,
    LastSibling = 1,
    NextSibling = 2,
    PreviousSibling = 3,
    LastChild = 4,
};

// What a node holds besides its place in the tree. Image indexes point into the tree's image list (from 1).
struct TreeNodeData
{
    QString key;
    QString text;
    int image = 0;
    int selectedImage = 0;
    int expandedImage = 0;
    bool expanded = false;
    bool checked = false;

    friend bool operator==(const TreeNodeData &, const TreeNodeData &) = default;
};

// A tree of nodes with unique text keys, as the genre tree and the favorites tree need it: nodes are added relative
// to a key, looked up, moved and removed by key, and the whole tree is saved to and rebuilt from a text file.
// Keys are compared exactly (case-sensitive). The model keeps no selection; views and callers own that.
//
// Nodes are also numbered in the order they were added ("node number 1" is the first node still present that was
// added), the order a tree view's node collection has.
class KeyedTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ImageRole,
        SelectedImageRole,
        ExpandedImageRole,
        ExpandedRole,
    };

    explicit KeyedTreeModel(QObject *parent = nullptr);
    ~KeyedTreeModel() override;

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Text (edit role), checked state, expanded state and the three images can be set; keys cannot.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // ---- Building and changing ----

    // Adds a node relative to the node `relativeKey` (an empty text adds a top-level node at the end, whatever the
    // relation). A selected or expanded image of -1 means the same as `image`. With `ensureVisible` every ancestor
    // of the new node is expanded. Fails (false) for an empty or existing key or a relative key that is not there.
    bool add(const QString &relativeKey, Relation relation, const QString &key, const QString &text, int image,
        int selectedImage = -1, int expandedImage = -1, bool ensureVisible = false);
    // Removes the node and everything under it; false when the key is not there.
    bool remove(const QString &key);
    // Moves the node with its subtree relative to `targetKey`. Fails for a missing node or target, or a target
    // that is the node itself or lies in its subtree.
    bool move(const QString &key, const QString &targetKey, Relation relation);
    void clear();

    bool setText(const QString &key, const QString &text);
    bool setExpanded(const QString &key, bool expanded);
    bool setChecked(const QString &key, bool checked);
    bool setImages(const QString &key, int image, int selectedImage, int expandedImage);
    // Expands every ancestor of the node (what scrolling a node into view does to the tree).
    void ensureVisible(const QString &key);

    // ---- Questions ----

    int count() const { return int(m_byKey.size()); }
    bool contains(const QString &key) const { return m_byKey.contains(key); }
    // The node's data; nullptr when the key is not there.
    const TreeNodeData *node(const QString &key) const;
    QModelIndex indexOfKey(const QString &key) const;
    QString keyOf(const QModelIndex &index) const;
    // The parent's key; empty for a top-level node or a missing key.
    QString parentKey(const QString &key) const;
    QStringList childKeys(const QString &key) const;
    QStringList topLevelKeys() const;
    // The number of ancestors (0 for a top-level node); -1 for a missing key.
    int level(const QString &key) const;
    // The pre-order successor: with `descend` the first child when there is one, otherwise the next sibling of the
    // node or of its nearest ancestor that has one. Empty when there is none.
    QString next(const QString &key, bool descend = true) const;
    // True when `a` is `b` or lies in b's subtree; false when either key is empty or missing.
    bool checkInclude(const QString &a, const QString &b) const;
    // `key`, or when a node has it, the key with its trailing decimal number counted up until no node has it
    // ("Folder_09" becomes "Folder_10"; a key without trailing digits is treated as ending in 0).
    QString uniqueKey(const QString &key) const;
    // Every key in pre-order, top-level nodes in order.
    QStringList preorderKeys() const;
    // Every key in the order the nodes were added (node number 1 first).
    QStringList insertionOrderKeys() const;
    // Node number 1: the earliest added node still present; empty for an empty tree.
    QString firstNodeKey() const;

    // ---- The tree file ----
    // CP932 text of CR LF lines: the node count, then per node in pre-order its text, its key and a line of six
    // TAB-separated fields: the parent's key or "×" for a top-level node, "True"/"False" for the expanded state,
    // the image, selected-image and expanded-image indexes, and "■" for a checked node, "□" otherwise.
    // A tree file may nest nodes at most MaxTreeFileDepth deep (a top-level node is depth 1). A deeper file is
    // taken for a damaged one and refused whole. Trees built in code have no such bound.

    static constexpr int MaxTreeFileDepth = 1000;

    // How a tree file was read.
    enum class FileStatus {
        Intact, // read as written (an empty file and a count of 0 without nodes included)
        Damaged, // read as far as it could be; some of it was wrong or missing
        Refused, // nested deeper than MaxTreeFileDepth: nothing read
        Unreadable, // load() only: the file could not be opened or read
    };

    QByteArray toTreeFile() const;
    // Replaces the whole tree by the file content, reading as much of a damaged file as can be read:
    // - a count line that is not a number, or that differs from the number of nodes found, marks the file damaged;
    //   every node found is read whatever the count says;
    // - lines that do not make up a node (a third line that is not six fields of the right kinds, stray lines) are
    //   skipped until the next text, key and field lines that do;
    // - a node with an empty key, or with a key an earlier node of the file has, is left out;
    // - a node listed before its parent goes under that parent all the same, in file order among its siblings;
    // - a node whose parent is not in the file (or only through a loop of parents) goes under the orphan parent
    //   (setOrphanParentKey()) when the file has that node, else to the top level.
    // Each of these makes the answer Damaged. An expanded node was on show, so its ancestors are expanded too.
    // Refused for a file nested deeper than MaxTreeFileDepth: the tree is then left empty.
    FileStatus fromTreeFile(QByteArrayView bytes);
    // The node that takes in nodes of a tree file whose parent is missing (for the favorites, the root).
    void setOrphanParentKey(const QString &key) { m_orphanParentKey = key; }

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // Writes the tree to the file name (replacing the file in one step). A failure leaves the old file and says
    // why.
    Util::WriteResult save() const;
    // Rebuilds the tree from `fileName`, or from the model's file name when it is empty, as fromTreeFile() does.
    // A file that cannot be read leaves the tree empty and answers Unreadable.
    FileStatus load(const QString &fileName = {});

private:
    struct Node;

    Node *find(const QString &key) const;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    int rowOf(const Node *node) const;
    void emitChanged(Node *node, const QList<int> &roles);
    void forget(Node *node);
    // Where a node goes: its parent and row, or false when the relative node is missing.
    bool placeFor(const QString &relativeKey, Relation relation, Node **parent, int *row) const;

    std::unique_ptr<Node> m_root; // invisible holder of the top-level nodes
    QHash<QString, Node *> m_byKey;
    quint64 m_nextSerial = 0;
    QString m_fileName;
    QString m_orphanParentKey;
};

} // namespace Tomo::Favorites
