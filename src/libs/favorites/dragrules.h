#pragma once

#include "favorites/keyedtreemodel.h"

#include <QList>
#include <QString>

namespace Tomo::Favorites {

// True when the key matches the pattern, where "*" stands for any run of characters (also none) and every other
// character stands for itself (case-sensitive).
bool matchesKeyPattern(const QString &key, const QString &pattern);

// One rule of what may be dragged where: a node whose key matches `dragKey` may be dropped onto a node whose key
// matches `dropKey` when the target's level lies within [source level + minLevel, source level + maxLevel].
struct DragRule
{
    QString dragKey;
    QString dropKey;
    Relation relation = Relation::LastChild;
    int minLevel = -9999;
    int maxLevel = 9999;
    int picture = 0; // drag picture (image index); 0: the dragged node's own image

    friend bool operator==(const DragRule &, const DragRule &) = default;
};

// The drag-and-drop rules of a tree, in the order they were set; the first matching rule wins.
class DragRules
{
public:
    void clear() { m_rules.clear(); }
    void add(const DragRule &rule) { m_rules.append(rule); }
    const QList<DragRule> &rules() const { return m_rules; }

    // The first rule whose drag pattern matches the key, -1 when none: such a node cannot be dragged at all.
    int ruleFor(const QString &sourceKey) const;
    // The picture shown while dragging the node: the rule's, or the node's image when the rule has none; -1 when
    // the node cannot be dragged.
    int dragPicture(const KeyedTreeModel &tree, const QString &sourceKey) const;
    // Whether the target may take the dragged node: some rule lets the source's key drop onto the target's key,
    // the target is neither the source nor inside its subtree, and the target's level is within the limits of the
    // source's rule.
    bool mayDrop(const KeyedTreeModel &tree, const QString &sourceKey, const QString &targetKey) const;
    // Drops the node onto the target when mayDrop allows it: the node with its subtree becomes the target's last
    // child. True when it moved.
    bool drop(KeyedTreeModel &tree, const QString &sourceKey, const QString &targetKey) const;

private:
    QList<DragRule> m_rules;
};

// One drag as the tree view reports it: press on a node, hover over targets, drop. The drop highlight is only
// re-examined when the pointer reaches another node than the one examined last, and that node is remembered from
// one drag to the next.
class DragSession
{
public:
    // The press: the node under the pointer (empty: none) becomes the drag source when some rule lets it be
    // dragged; false otherwise.
    bool press(const DragRules &rules, const QString &nodeKey);
    bool dragging() const { return !m_source.isEmpty(); }
    QString source() const { return m_source; }
    // The pointer over a node (empty: none); answers the node that is highlighted as drop target (empty: none).
    QString hover(const DragRules &rules, const KeyedTreeModel &tree, const QString &nodeKey);
    QString highlight() const { return m_highlight; }
    // The drop: moves the source onto the highlighted node when a rule allows; then ends the drag. True when moved.
    bool drop(const DragRules &rules, KeyedTreeModel &tree);
    void cancel();

private:
    QString m_source;
    QString m_highlight;
    QString m_lastTarget;
};

} // namespace Tomo::Favorites
