#pragma once

#include "favorites/dragrules.h"
#include "ui/genretreeview.h"

#include <QPoint>

namespace Tomo::Favorites {
class FavoritesStore;
} // namespace Tomo::Favorites

namespace Tomo::Ui {

// The favorites tree "TreeFavorite": the root, the folders and the saved searches. A left click on a node
// reports nodeClicked; a right click selects the node (folding or unfolding nothing) and reports
// contextRequested. F2 edits the selected node's text, which stays a text of the tree alone.
//
// Nodes are moved by dragging them with the left button, as the store's drag rules allow: while the
// pointer is over a node that may take the dragged one, that node is shown as the drop target; a drop
// there makes the dragged node its last child and reports nodeDropped.
class FavoriteTreeView final : public KeyedTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FavoriteTreeView)

public:
    explicit FavoriteTreeView(Favorites::FavoritesStore *store, QWidget *parent = nullptr);
    ~FavoriteTreeView() override;

    // Starts editing the selected node's text.
    void renameSelected();
    // The node shown as drop target while a drag is under way; empty otherwise.
    QString dropTarget() const { return m_session.highlight(); }
    bool dragging() const { return m_dragging; }
    // Expands and folds the view's nodes as the model remembers them (after a load or a move).
    void showExpandedStates();

Q_SIGNALS:
    void nodeClicked(const QString &key);
    void contextRequested(const QString &key, const QPoint &globalPosition);
    // A node was dropped onto another and moved there; it is the selected node.
    void nodeDropped(const QString &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString keyAt(const QPoint &position) const;
    void endDrag();

    Favorites::FavoritesStore *m_store = nullptr;
    Favorites::DragSession m_session;
    QPoint m_pressPosition;
    QString m_pressedKey;
    bool m_dragging = false;
};

} // namespace Tomo::Ui
