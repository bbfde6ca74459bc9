/*
 * Shows a tree backed by a KeyedTreeModel, where nodes are addressed by string keys. KeyedTreeView
 * sets up single selection, selection by key, a parent lookup, and copies each expand or collapse
 * into the model's ExpandedRole. The delegate picks each node's icon from that state.
 * GenreTreeView owns its model, fills it from node specs, and turns input into signals carrying
 * parsed NodeKeys. A left click is tracked from press to release through m_pressedKey, so both
 * must land on the same node.
 */
#include "genretreeview.h"

#include "favorites/keyedtreemodel.h"
#include "mainicons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

using Favorites::KeyedTreeModel;

// Draws each node with the image its state asks for.
class NodeImageDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The trees show no check boxes, and a click never ticks one.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        // Returning false handles no editor events, so a click never toggles a check state.
        return false;
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        // Precedence: the expanded image beats the selected image, which beats the plain image. An
        // expanded, selected node shows its expanded image. If treeIcon gives a null icon, the
        // option keeps what the base class set.
        int image = index.data(KeyedTreeModel::ImageRole).toInt();
        if (index.data(KeyedTreeModel::ExpandedRole).toBool()) {
            image = index.data(KeyedTreeModel::ExpandedImageRole).toInt();
        } else if (option->state & QStyle::State_Selected) {
            image = index.data(KeyedTreeModel::SelectedImageRole).toInt();
        }
        const QIcon icon = treeIcon(image);
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(16, 16);
        }
    }
};

} // namespace

KeyedTreeView::KeyedTreeView(KeyedTreeModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(model);
    setHeaderHidden(true);
    setItemDelegate(new NodeImageDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    // The model remembers which nodes are open, so that its tree file and the images follow the view.
    connect(this, &QTreeView::expanded, this,
        [this](const QModelIndex &index) { m_model->setData(index, true, KeyedTreeModel::ExpandedRole); });
    connect(this, &QTreeView::collapsed, this,
        [this](const QModelIndex &index) { m_model->setData(index, false, KeyedTreeModel::ExpandedRole); });
}

KeyedTreeView::~KeyedTreeView() = default;

QString KeyedTreeView::selectedKey() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList {};
    // Selection is single, so the first selected index is the only one; an empty selection gives
    // an empty key.
    return selected.isEmpty() ? QString() : m_model->keyOf(selected.first());
}

void KeyedTreeView::selectKey(const QString &key)
{
    const QModelIndex index = m_model->indexOfKey(key);
    if (!index.isValid()) {
        return;
    }
    // An unknown key leaves the selection as it was; ClearAndSelect replaces any earlier
    // selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void KeyedTreeView::setNodeExpanded(const QString &key, bool expanded)
{
    const QModelIndex index = m_model->indexOfKey(key);
    if (index.isValid()) {
        setExpanded(index, expanded);
        // The expanded state is also recorded in the model directly by key, besides the expanded
        // and collapsed signal handlers.
        m_model->setExpanded(key, expanded);
    }
}

Search::ParentLookup KeyedTreeView::parentLookup() const
{
    // The lambda keeps a raw model pointer, so it must not be called after the model is gone. An
    // unknown key gives nullopt, which is different from a known key's parentKey result.
    return [model = m_model](const QString &key) -> std::optional<QString> {
        if (!model->contains(key)) {
            return std::nullopt;
        }
        return model->parentKey(key);
    };
}

GenreTreeView::GenreTreeView(QWidget *parent)
    : KeyedTreeView(new KeyedTreeModel(parent), parent)
{
    setObjectName(u"TreeGenre"_s);
    keyedModel()->setParent(this);
}

GenreTreeView::~GenreTreeView() = default;

void GenreTreeView::addNode(const Catalogue::TreeNodeSpec &node)
{
    keyedModel()->add(node.parentKey, Favorites::Relation::LastChild, node.key, node.text, node.image,
        node.selectedImage, node.expandedImage);
}

void GenreTreeView::setNodes(const QList<Catalogue::TreeNodeSpec> &nodes)
{
    const bool wasVisible = isVisible();
    // Updates are off while the model is cleared and refilled, so the view repaints only once at
    // the end.
    setUpdatesEnabled(false);
    keyedModel()->clear();
    addNodes(nodes);
    expandFirstNode();
    setUpdatesEnabled(true);
    setVisible(wasVisible || !isHidden());
}

void GenreTreeView::addNodes(const QList<Catalogue::TreeNodeSpec> &nodes)
{
    for (const Catalogue::TreeNodeSpec &node : nodes) {
        addNode(node);
    }
}

void GenreTreeView::applyExpansion(const Catalogue::NodeKey &key, const Catalogue::GenreExpansion &expansion)
{
    // Children are appended as last children of their own parentKey, in list order. The expanded
    // node's images are replaced only when the expansion supplies them.
    for (const Catalogue::TreeNodeSpec &child : expansion.children) {
        addNode(child);
    }
    if (expansion.nodeImages) {
        keyedModel()->setImages(key.toString(), expansion.nodeImages->image, expansion.nodeImages->selectedImage,
            expansion.nodeImages->expandedImage);
    }
}

Catalogue::GenreNodeState GenreTreeView::nodeState(const Catalogue::NodeKey &key) const
{
    // hasChildren and depth are filled only for a node that exists; otherwise they keep
    // GenreNodeState's defaults.
    const QString text = key.toString();
    Catalogue::GenreNodeState state;
    state.exists = keyedModel()->contains(text);
    if (state.exists) {
        state.hasChildren = !keyedModel()->childKeys(text).isEmpty();
        state.depth = keyedModel()->level(text);
    }
    return state;
}

std::optional<Catalogue::NodeKey> GenreTreeView::selectedNode() const
{
    return Catalogue::NodeKey::parse(selectedKey());
}

bool GenreTreeView::hasChildNodes(const QString &key) const
{
    return !keyedModel()->childKeys(key).isEmpty();
}

void GenreTreeView::expandFirstNode()
{
    const QString first = keyedModel()->firstNodeKey();
    if (!first.isEmpty()) {
        setNodeExpanded(first, true);
    }
}

void GenreTreeView::mousePressEvent(QMouseEvent *event)
{
    // A right click selects the node and emits contextRequested with the global position. A key
    // that does not parse is still selected but emits nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // Selecting by the right button neither folds nor unfolds anything and runs no click.
        if (!index.isValid()) {
            return;
        }
        const QString key = keyedModel()->keyOf(index);
        selectKey(key);
        if (const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key)) {
            Q_EMIT contextRequested(*node, event->globalPosition().toPoint());
        }
        return;
    }
    // Remembers the pressed node for any button other than the right one; only a left release uses
    // it.
    m_pressedKey = index.isValid() ? keyedModel()->keyOf(index) : QString();
    QTreeView::mousePressEvent(event);
}

void GenreTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_pressedKey.isEmpty()) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString key = index.isValid() ? keyedModel()->keyOf(index) : QString();
    // std::exchange clears the pressed key on every path past the early return above.
    const QString pressed = std::exchange(m_pressedKey, QString());
    // A click on the expand arrow only opens or closes the node.
    const QRect itemRect = visualRect(index);
    // A click counts only when press and release are on the same node and the release is at or
    // right of the item's left edge. The expand arrow lies left of visualRect, so clicking it only
    // folds or unfolds. Dragging from one node to another emits nothing.
    if (key == pressed && event->position().toPoint().x() >= itemRect.left()) {
        if (const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key)) {
            Q_EMIT nodeClicked(*node);
        }
    }
}

void GenreTreeView::keyPressEvent(QKeyEvent *event)
{
    // The base class runs first, so Return, Enter and Space act on the selection after its own
    // handling.
    QTreeView::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (const std::optional<Catalogue::NodeKey> node = selectedNode()) {
            Q_EMIT nodeClicked(*node);
        }
    }
}

} // namespace Tomo::Ui
