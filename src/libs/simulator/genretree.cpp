/*
 * Stores a catalogue's genres as a flat list of nodes, each pointing to its parent and children by
 * list index, with a hash from genre ID to index. Node 0 is the root made by the constructor.
 * add() appends a node and links it both ways, addGenerated() builds on add(), and the queries
 * follow parent links upward.
 */
#include "genretree.h"

#include "names.h"
#include "random.h"

namespace Tomo::Simulator {

GenreTree::GenreTree(const QString &rootId)
{
    GenreNode root;
    root.id = rootId;
    m_nodes.append(root);
    m_index.insert(rootId, 0);
}

int GenreTree::add(int parent, const QString &id, const QString &name, bool generated)
{
    GenreNode node;
    node.id = id;
    node.name = name;
    node.level = m_nodes.at(parent).level + 1;
    node.parent = parent;
    node.generated = generated;
    // Taken before the append, so it is the new node's position in the list.
    const int index = int(m_nodes.size());
    m_nodes.append(node);
    m_nodes[parent].children.append(index);
    m_index.insert(id, index);
    return index;
}

QList<int> GenreTree::addGenerated(int parent, int count, Random &random, const std::function<QString()> &nextId)
{
    QStringList taken;
    for (const int child : m_nodes.at(parent).children) {
        taken.append(m_nodes.at(child).name);
    }
    QList<int> added;
    for (int i = 0; i < count; ++i) {
        const QString name = Names::genreName(random, m_nodes.at(parent).level + 1, taken);
        // The loop stops at the first repeated name, so fewer than count children may be added.
        if (taken.contains(name)) {
            break;
        }
        taken.append(name);
        added.append(add(parent, nextId(), name, true));
    }
    return added;
}

QList<int> GenreTree::ancestors(int index) const
{
    QList<int> chain;
    // The loop stops at index 0, so the root is left out and a first-level node returns an empty
    // list.
    for (int at = m_nodes.at(index).parent; at > 0; at = m_nodes.at(at).parent) {
        chain.prepend(at);
    }
    return chain;
}

int GenreTree::topLevel(int index) const
{
    if (index <= 0) {
        return -1;
    }
    // The root has level 0, so a first-level node returns itself.
    while (m_nodes.at(index).level > 1) {
        index = m_nodes.at(index).parent;
    }
    return index;
}

int GenreTree::depth() const
{
    int deepest = 0;
    for (const GenreNode &node : m_nodes) {
        deepest = std::max(deepest, node.level);
    }
    return deepest;
}

} // namespace Tomo::Simulator
