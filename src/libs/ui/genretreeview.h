#pragma once

#include "catalogue/genrefetch.h"
#include "catalogue/nodekey.h"
#include "catalogue/treenode.h"
#include "search/requests.h"

#include <QTreeView>

namespace Tomo::Favorites {
class KeyedTreeModel;
}

namespace Tomo::Ui {

// A tree view over a keyed tree model that draws the nodes' images from the tree image list (the
// expanded image for an expanded node, the selected image for the selected one). Used for the
// genre tree and the favorites tree.
class KeyedTreeView : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyedTreeView)

public:
    explicit KeyedTreeView(Favorites::KeyedTreeModel *model, QWidget *parent = nullptr);
    ~KeyedTreeView() override;

    Favorites::KeyedTreeModel *keyedModel() const { return m_model; }

    // The selected node's key; empty when none is selected.
    QString selectedKey() const;
    // Selects the node (nothing for an unknown key) without expanding or folding anything.
    void selectKey(const QString &key);
    // Expands or folds the node in the view and in the model.
    void setNodeExpanded(const QString &key, bool expanded);

    Search::ParentLookup parentLookup() const;

private:
    Favorites::KeyedTreeModel *m_model = nullptr;
};

// The genre tree "TreeGenre": the genres of the three markets and, below them, the Travel areas.
// A left click on a node reports nodeClicked; a right click selects the node without running the
// click and reports contextRequested with the screen position. Its nodes are told by their NodeKey;
// a node whose key text does not parse is reported nowhere.
class GenreTreeView final : public KeyedTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GenreTreeView)

public:
    explicit GenreTreeView(QWidget *parent = nullptr);
    ~GenreTreeView() override;

    // Rebuilds the whole tree from the node list (the view is hidden meanwhile); the first node is
    // expanded afterwards.
    void setNodes(const QList<Catalogue::TreeNodeSpec> &nodes);
    // Adds nodes below the existing ones (a parent always comes before its children).
    void addNodes(const QList<Catalogue::TreeNodeSpec> &nodes);
    // Applies an expansion: the new children under the node and the node's new images.
    void applyExpansion(const Catalogue::NodeKey &key, const Catalogue::GenreExpansion &expansion);
    // What the catalogue needs to know before expanding the node.
    Catalogue::GenreNodeState nodeState(const Catalogue::NodeKey &key) const;
    bool hasChildNodes(const QString &key) const;
    bool hasChildNodes(const Catalogue::NodeKey &key) const { return hasChildNodes(key.toString()); }
    // The selected node; nothing when none is selected.
    std::optional<Catalogue::NodeKey> selectedNode() const;
    void selectNode(const Catalogue::NodeKey &key) { selectKey(key.toString()); }
    // Expands node number 1 (the Ichiba root).
    void expandFirstNode();

Q_SIGNALS:
    void nodeClicked(const Tomo::Catalogue::NodeKey &key);
    void contextRequested(const Tomo::Catalogue::NodeKey &key, const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addNode(const Catalogue::TreeNodeSpec &node);
    QString m_pressedKey;
};

} // namespace Tomo::Ui
