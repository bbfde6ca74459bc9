#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace Tomo::Simulator {

class Random;

// One genre of a catalogue. Node 0 is the root (level 0), whose ID is the one the service uses
// for "the top" ("0" for the marketplace and auction, "000" for Books).
struct GenreNode
{
    QString id;
    QString name;
    int level = 0;
    int parent = -1;
    QList<int> children;
    bool generated = false;
    // The catalogue's items in this genre and every genre below it: [itemBegin, itemEnd).
    qint64 itemBegin = 0;
    qint64 itemEnd = 0;
};

// A genre tree addressed by node index and by genre ID. Built once, then only read.
class GenreTree final
{
public:
    explicit GenreTree(const QString &rootId = QStringLiteral("0"));

    // Adds a child below the parent node; its level is one more than the parent's. Returns its index.
    int add(int parent, const QString &id, const QString &name, bool generated = false);
    // Adds `count` generated children named from the shared pools, with IDs from nextId(). Returns them.
    QList<int> addGenerated(int parent, int count, Random &random, const std::function<QString()> &nextId);

    int size() const { return int(m_nodes.size()); }
    const GenreNode &node(int index) const { return m_nodes.at(index); }
    GenreNode &node(int index) { return m_nodes[index]; }
    // The node of that genre ID, or -1.
    int find(const QString &id) const { return m_index.value(id, -1); }
    // The ancestors of a node from the first level down to its parent (the root left out).
    QList<int> ancestors(int index) const;
    // The node's first-level ancestor (itself at level 1); -1 for the root.
    int topLevel(int index) const;
    int depth() const;

private:
    QList<GenreNode> m_nodes;
    QHash<QString, int> m_index;
};

} // namespace Tomo::Simulator
