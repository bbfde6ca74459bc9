/*
 * Extends KeyedTreeView with clicks, a context request, renaming and drag-to-move for the
 * favorites tree held by a FavoritesStore. A left press records the pressed key and position and
 * hands the key to a DragSession under the store's drag rules. A move past the start distance
 * makes the drag visible and updates the session's highlighted target. A release then either drops
 * through the session or, if no drag began, reports a click. m_dragging marks the visible drag and
 * is cleared with the session in endDrag, while drawRow paints the session's highlight as the drop
 * target.
 */
#include "ui/favoritetreeview.h"

#include "favorites/favorites.h"
#include "favorites/keyedtreemodel.h"
#include "ui/mainicons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

// store must not be null: its tree becomes the view's model before m_store is set, and the drag
// rules are read from it on each press and move.
FavoriteTreeView::FavoriteTreeView(Favorites::FavoritesStore *store, QWidget *parent)
    : KeyedTreeView(&store->tree(), parent)
    , m_store(store)
{
    setObjectName(u"TreeFavorite"_s);
    // Only F2 and the menu start editing; a click never does.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

FavoriteTreeView::~FavoriteTreeView() = default;

// Returns an empty key when the point is over no node, e.g. below the last row.
QString FavoriteTreeView::keyAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? keyedModel()->keyOf(index) : QString();
}

void FavoriteTreeView::renameSelected()
{
    // Does nothing when the selected key maps to no index, e.g. when nothing is selected.
    const QModelIndex index = keyedModel()->indexOfKey(selectedKey());
    if (index.isValid()) {
        scrollTo(index);
        edit(index);
    }
}

void FavoriteTreeView::showExpandedStates()
{
    // Walks every key in preorder; a key with no node data is folded.
    for (const QString &key : keyedModel()->preorderKeys()) {
        const Favorites::TreeNodeData *node = keyedModel()->node(key);
        setExpanded(keyedModel()->indexOfKey(key), node && node->expanded);
    }
}

void FavoriteTreeView::mousePressEvent(QMouseEvent *event)
{
    const QString key = keyAt(event->position().toPoint());
    // A right press never reaches the base class, so only selectKey changes the selection; a right
    // press beside the nodes is accepted and ignored.
    if (event->button() == Qt::RightButton) {
        if (!key.isEmpty()) {
            selectKey(key);
            Q_EMIT contextRequested(key, event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = event->position().toPoint();
        m_pressedKey = key;
        m_dragging = false;
        // The session gets the key even when it is empty; whether a drag can start is left to the
        // session and the rules.
        m_session.press(m_store->dragRules(), key);
    }
    KeyedTreeView::mousePressEvent(event);
}

void FavoriteTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // Without the left button held, or when the session has no drag, the base class handles the
    // move as usual.
    if (!(event->buttons() & Qt::LeftButton) || !m_session.dragging()) {
        KeyedTreeView::mouseMoveEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    if (!m_dragging) {
        // Manhattan length is |dx| + |dy|: with a start distance of 10, a move of (6, 3) gives 9
        // and is still a press.
        if ((position - m_pressPosition).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        // The drag begins: the dragged node is the selected one, and the pointer shows what is dragged.
        m_dragging = true;
        selectKey(m_session.source());
        const int picture = m_store->dragRules().dragPicture(*keyedModel(), m_session.source());
        const QIcon icon = treeIcon(picture);
        // The icon pixmap has its hotspot at its top-left corner; with no icon for the picture,
        // the standard move cursor is used.
        viewport()->setCursor(icon.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(icon.pixmap(16, 16), 0, 0));
    }
    const QString before = m_session.highlight();
    // The viewport is repainted only when the highlighted target changes, not on every move.
    m_session.hover(m_store->dragRules(), *keyedModel(), keyAt(position));
    if (m_session.highlight() != before) {
        viewport()->update();
    }
    event->accept();
}

void FavoriteTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        KeyedTreeView::mouseReleaseEvent(event);
        return;
    }
    if (m_dragging) {
        const QString source = m_session.source();
        // The drop happens before endDrag, because endDrag cancels the session and the drop needs
        // its source and target.
        const bool moved = m_session.drop(m_store->dragRules(), *keyedModel());
        endDrag();
        event->accept();
        if (moved) {
            // The moved node is revealed in the model first; showExpandedStates then brings the
            // view's folding in line with the model before the node is selected and scrolled to.
            keyedModel()->ensureVisible(source);
            showExpandedStates();
            selectKey(source);
            scrollTo(keyedModel()->indexOfKey(source));
            Q_EMIT nodeDropped(source);
        }
        return;
    }
    // Without a drag the session is cancelled before the base class sees the release, so a later
    // move starts fresh.
    m_session.cancel();
    KeyedTreeView::mouseReleaseEvent(event);
    const QString key = keyAt(event->position().toPoint());
    // A click on the node it began on; a click beside the nodes reports nothing.
    if (!key.isEmpty() && key == m_pressedKey) {
        Q_EMIT nodeClicked(key);
    }
}

void FavoriteTreeView::endDrag()
{
    m_session.cancel();
    m_dragging = false;
    viewport()->unsetCursor();
    viewport()->update();
}

void FavoriteTreeView::keyPressEvent(QKeyEvent *event)
{
    // F2 is left to the editor while a text is being edited.
    if (event->key() == Qt::Key_F2 && state() != QAbstractItemView::EditingState) {
        renameSelected();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_dragging) {
        endDrag();
        event->accept();
        return;
    }
    KeyedTreeView::keyPressEvent(event);
}

void FavoriteTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_dragging && !m_session.highlight().isEmpty() && keyedModel()->keyOf(index) == m_session.highlight()) {
        // The drop target, drawn as the selection is.
        QStyleOptionViewItem target = option;
        target.state |= QStyle::State_Selected;
        // A lighter highlight fill is painted first, and the base class then draws the row as if
        // selected on top of it.
        painter->fillRect(option.rect, palette().color(QPalette::Highlight).lighter(160));
        KeyedTreeView::drawRow(painter, target, index);
        return;
    }
    KeyedTreeView::drawRow(painter, option, index);
}

} // namespace Tomo::Ui
