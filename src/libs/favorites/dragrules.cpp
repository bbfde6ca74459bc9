/*
 * Answers drag-and-drop questions for a keyed tree from an ordered rule list. ruleFor picks the
 * source's first matching rule; mayDrop checks the pattern pairs, the subtree and the level
 * window; drop moves the node. DragSession keeps one drag's state between press, hover and drop,
 * and asks the rules at each step.
 */
#include "dragrules.h"

namespace Tomo::Favorites {

bool matchesKeyPattern(const QString &key, const QString &pattern)
{
    // Greedy wildcard matching with one back-track point, the usual linear form.
    qsizetype k = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (k < key.size()) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            // A star records where it was seen and where the key stood, and p moves past it, so
            // the star first matches nothing.
            starAt = p++;
            resumeAt = k;
        } else if (p < pattern.size() && pattern.at(p) == key.at(k)) {
            ++p;
            ++k;
        } else if (starAt >= 0) {
            // On a mismatch after a star, the star takes one more key character and matching
            // restarts after it. For example, with key "Folder_3" and pattern "Folder_*" this is
            // reached at k=7 and leaves k=8, p=8, which then matches.
            p = starAt + 1;
            k = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "*" also matches an empty key.
    while (p < pattern.size() && pattern.at(p) == u'*') {
        ++p;
    }
    return p == pattern.size();
}

int DragRules::ruleFor(const QString &sourceKey) const
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (matchesKeyPattern(sourceKey, m_rules.at(i).dragKey)) {
            return int(i);
        }
    }
    return -1;
}

int DragRules::dragPicture(const KeyedTreeModel &tree, const QString &sourceKey) const
{
    const int rule = ruleFor(sourceKey);
    const TreeNodeData *node = tree.node(sourceKey);
    if (rule < 0 || !node) {
        return -1;
    }
    return m_rules.at(rule).picture > 0 ? m_rules.at(rule).picture : node->image;
}

bool DragRules::mayDrop(const KeyedTreeModel &tree, const QString &sourceKey, const QString &targetKey) const
{
    const int chosen = ruleFor(sourceKey);
    if (chosen < 0 || !tree.contains(sourceKey) || !tree.contains(targetKey)) {
        return false;
    }
    bool allowed = false;
    for (const DragRule &rule : m_rules) {
        if (matchesKeyPattern(sourceKey, rule.dragKey) && matchesKeyPattern(targetKey, rule.dropKey)) {
            allowed = true;
            break;
        }
    }
    if (!allowed || tree.checkInclude(targetKey, sourceKey)) {
        return false;
    }
    const int sourceLevel = tree.level(sourceKey);
    const int targetLevel = tree.level(targetKey);
    // The level window comes from the source's first matching rule, which need not be the rule
    // that allowed this pair.
    const DragRule &limits = m_rules.at(chosen);
    return sourceLevel + limits.minLevel <= targetLevel && targetLevel <= sourceLevel + limits.maxLevel;
}

bool DragRules::drop(KeyedTreeModel &tree, const QString &sourceKey, const QString &targetKey) const
{
    // mayDrop is checked again here because the tree may have changed since the hover.
    if (!mayDrop(tree, sourceKey, targetKey)) {
        return false;
    }
    return tree.move(sourceKey, targetKey, Relation::LastChild);
}

bool DragSession::press(const DragRules &rules, const QString &nodeKey)
{
    // Both fields are cleared first, so a refused press leaves no drag behind.
    m_source.clear();
    m_highlight.clear();
    if (nodeKey.isEmpty() || rules.ruleFor(nodeKey) < 0) {
        return false;
    }
    m_source = nodeKey;
    return true;
}

QString DragSession::hover(const DragRules &rules, const KeyedTreeModel &tree, const QString &nodeKey)
{
    // m_lastTarget survives cancel and press, so hovering first over the node examined last
    // returns the current highlight without checking it again.
    if (nodeKey.isEmpty() || nodeKey == m_lastTarget) {
        return m_highlight;
    }
    m_lastTarget = nodeKey;
    m_highlight = !m_source.isEmpty() && rules.mayDrop(tree, m_source, nodeKey) ? nodeKey : QString();
    return m_highlight;
}

bool DragSession::drop(const DragRules &rules, KeyedTreeModel &tree)
{
    bool moved = false;
    if (!m_source.isEmpty() && !m_highlight.isEmpty()) {
        moved = rules.drop(tree, m_source, m_highlight);
    }
    // The drag ends whether or not the move succeeded.
    cancel();
    return moved;
}

void DragSession::cancel()
{
    m_source.clear();
    m_highlight.clear();
}

} // namespace Tomo::Favorites
