/*
 * Checks the rules that decide where a node of the favorites tree may be dragged. It covers key
 * patterns with "*", the store's own rules for presets and folders, the level limits of a rule,
 * the picture shown while dragging, and DragSession, which carries one drag through press, hover
 * and drop. Each test builds the same small tree with buildFavorites, so keys and levels below
 * refer to it. Rules are checked both with mayDrop alone and with drop, which moves the node when
 * the rule allows it.
 */
#include "favorites/dragrules.h"

#include "favorites/favorites.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;

namespace {

// Root
//   Folder_0
//     Folder_1
//       Search_2
//     Search_1
//   Search_0
void buildFavorites(KeyedTreeModel &tree)
{
    // The root is added with an empty parent key, which gives these levels: Root 0, Folder_0 1,
    // Folder_1 2, Search_2 3. The last argument is the node's image, and dragPicture reads 2 back
    // for Folder_1.
    tree.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    tree.add(u"Root"_s, Relation::LastChild, u"Folder_0"_s, u"f0"_s, 2);
    tree.add(u"Folder_0"_s, Relation::LastChild, u"Folder_1"_s, u"f1"_s, 2);
    tree.add(u"Folder_1"_s, Relation::LastChild, u"Search_2"_s, u"s2"_s, 11);
    tree.add(u"Folder_0"_s, Relation::LastChild, u"Search_1"_s, u"s1"_s, 11);
    tree.add(u"Root"_s, Relation::LastChild, u"Search_0"_s, u"s0"_s, 11);
}

} // namespace

class DragRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void favoritesRules_data();
    void favoritesRules();
    void levelLimits_data();
    void levelLimits();
    void dragPicture();
    void sessionMovesOnlyOntoHighlightedTargets();
    void sessionKeepsTheLastTargetBetweenDrags();
};

void DragRulesTest::patterns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("prefix") << u"Search_12"_s << u"Search_*"_s << true;
    QTest::newRow("star matches nothing") << u"Search_"_s << u"Search_*"_s << true;
    QTest::newRow("other prefix") << u"Folder_1"_s << u"Search_*"_s << false;
    QTest::newRow("exact") << u"Root"_s << u"Root"_s << true;
    QTest::newRow("longer than exact") << u"Root2"_s << u"Root"_s << false;
    QTest::newRow("case matters") << u"root"_s << u"Root"_s << false;
    QTest::newRow("star in the middle") << u"Area_12_x"_s << u"Area_*_x"_s << true;
    // With "a*_b_c" the star cannot stop at the first "_b": the rest would then have to match
    // "_b_b_c" against "_b_c". It has to take "_b" so that "_b_c" is left to match.
    QTest::newRow("star needs back-tracking") << u"a_b_b_c"_s << u"a*_b_c"_s << true;
    // An empty key still matches a lone star, but an empty pattern matches nothing, not even a
    // non-empty key.
    QTest::newRow("star only") << QString() << u"*"_s << true;
    QTest::newRow("empty pattern") << u"x"_s << QString() << false;
}

void DragRulesTest::patterns()
{
    QFETCH(QString, key);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(matchesKeyPattern(key, pattern), matches);
}

void DragRulesTest::favoritesRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("parentAfter");
    // parentAfter is the source's parent after the drop attempt. Refused drops leave the source
    // where buildFavorites put it, and Root has no parent, so its value is empty.
    QTest::newRow("preset onto folder") << u"Search_0"_s << u"Folder_1"_s << true << u"Folder_1"_s;
    QTest::newRow("preset onto root") << u"Search_2"_s << u"Root"_s << true << u"Root"_s;
    QTest::newRow("preset onto preset") << u"Search_0"_s << u"Search_1"_s << false << u"Root"_s;
    QTest::newRow("folder onto folder") << u"Folder_1"_s << u"Folder_0"_s << true << u"Folder_0"_s;
    QTest::newRow("folder onto root") << u"Folder_1"_s << u"Root"_s << false << u"Folder_0"_s;
    QTest::newRow("folder onto preset") << u"Folder_1"_s << u"Search_0"_s << false << u"Folder_0"_s;
    // Folder_1 lies inside Folder_0, so this move would put a folder inside itself.
    QTest::newRow("folder onto its own sub-folder") << u"Folder_0"_s << u"Folder_1"_s << false << u"Root"_s;
    QTest::newRow("folder onto itself") << u"Folder_0"_s << u"Folder_0"_s << false << u"Root"_s;
    QTest::newRow("root cannot be dragged") << u"Root"_s << u"Folder_0"_s << false << QString();
    // A target key that is not in the tree is refused like any other disallowed target.
    QTest::newRow("missing target") << u"Search_0"_s << u"Folder_9"_s << false << u"Root"_s;
}

void DragRulesTest::favoritesRules()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    QFETCH(QString, parentAfter);
    const FavoritesStore store;
    KeyedTreeModel tree;
    buildFavorites(tree);
    // mayDrop and drop must agree. An allowed drop also moves the source to the target's last
    // child, as the rule's Relation::LastChild says.
    QCOMPARE(store.dragRules().mayDrop(tree, source, target), allowed);
    QCOMPARE(store.dragRules().drop(tree, source, target), allowed);
    QCOMPARE(tree.parentKey(source), parentAfter);
    if (allowed) {
        QCOMPARE(tree.childKeys(target).last(), source);
    }
}

void DragRulesTest::levelLimits_data()
{
    QTest::addColumn<int>("minLevel");
    QTest::addColumn<int>("maxLevel");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("allowed");
    // Search_2 is at level 3; Folder_0 at 1, Folder_1 at 2.
    QTest::newRow("one up allowed") << -1 << 0 << u"Folder_1"_s << true;
    QTest::newRow("two up refused") << -1 << 0 << u"Folder_0"_s << false;
    QTest::newRow("two up at the limit") << -2 << -2 << u"Folder_0"_s << true;
    QTest::newRow("same level only") << 0 << 0 << u"Folder_1"_s << false;
}

void DragRulesTest::levelLimits()
{
    QFETCH(int, minLevel);
    QFETCH(int, maxLevel);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragRules rules;
    // The fields are source pattern, target pattern, relation, lowest and highest level
    // difference, and drag picture.
    rules.add({ u"Search_*"_s, u"Folder_*"_s, Relation::LastChild, minLevel, maxLevel, 0 });
    // A later rule with wider limits does not count: the limits are those of the first rule for the source.
    rules.add({ u"Search_*"_s, u"Folder_*"_s, Relation::LastChild, -9999, 9999, 0 });
    QCOMPARE(rules.mayDrop(tree, u"Search_2"_s, target), allowed);
}

void DragRulesTest::dragPicture()
{
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragRules rules;
    rules.add({ u"Search_*"_s, u"Root"_s, Relation::LastChild, -9999, 9999, 10 });
    rules.add({ u"Folder_*"_s, u"Folder_*"_s, Relation::LastChild, -9999, 9999, 0 });
    // The Search rule's picture 10 is used. The Folder rule's picture 0 gives way to the node's
    // own image on the next line.
    QCOMPARE(rules.dragPicture(tree, u"Search_1"_s), 10);
    QCOMPARE(rules.dragPicture(tree, u"Folder_1"_s), 2); // the node's own image
    // Root matches no rule, so both the picture and the rule index are −1.
    QCOMPARE(rules.dragPicture(tree, u"Root"_s), -1);
    QCOMPARE(rules.ruleFor(u"Root"_s), -1);
}

void DragRulesTest::sessionMovesOnlyOntoHighlightedTargets()
{
    const FavoritesStore store;
    const DragRules &rules = store.dragRules();
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragSession drag;

    // press starts a drag only when some rule matches the source key. An empty key never starts
    // one.
    QVERIFY(!drag.press(rules, u"Root"_s)); // no rule: nothing to drag
    QVERIFY(!drag.press(rules, QString()));
    QVERIFY(!drag.dragging());

    QVERIFY(drag.press(rules, u"Search_0"_s));
    // hover returns the highlighted target: empty over a refused node, the key over an allowed
    // one.
    QCOMPARE(drag.hover(rules, tree, u"Search_1"_s), QString());
    QCOMPARE(drag.hover(rules, tree, u"Folder_1"_s), u"Folder_1"_s);
    QCOMPARE(drag.hover(rules, tree, QString()), u"Folder_1"_s); // off the nodes: unchanged
    // drop moves the source onto the last highlighted target, then ends the drag and clears the
    // highlight.
    QVERIFY(drag.drop(rules, tree));
    QCOMPARE(tree.parentKey(u"Search_0"_s), u"Folder_1"_s);
    QVERIFY(!drag.dragging());
    QCOMPARE(drag.highlight(), QString());

    // Dropped with the pointer last over a refused target: nothing moves.
    QVERIFY(drag.press(rules, u"Folder_0"_s));
    // Search_2 is not a folder, so it gets no highlight and drop returns false.
    QCOMPARE(drag.hover(rules, tree, u"Search_2"_s), QString());
    QVERIFY(!drag.drop(rules, tree));
    QCOMPARE(tree.parentKey(u"Folder_0"_s), u"Root"_s);
}

void DragRulesTest::sessionKeepsTheLastTargetBetweenDrags()
{
    const FavoritesStore store;
    const DragRules &rules = store.dragRules();
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragSession drag;
    drag.press(rules, u"Search_0"_s);
    drag.hover(rules, tree, u"Folder_0"_s);
    QVERIFY(drag.drop(rules, tree));

    // The next drag starts over the same node: it is not examined again until the pointer leaves it.
    drag.press(rules, u"Search_1"_s);
    // This is the node the previous drop landed on, so it gives no highlight until the pointer has
    // been over another node.
    QCOMPARE(drag.hover(rules, tree, u"Folder_0"_s), QString());
    QCOMPARE(drag.hover(rules, tree, u"Folder_1"_s), u"Folder_1"_s);
    // Returning after Folder_1 examines Folder_0 again, and a preset may go into it.
    QCOMPARE(drag.hover(rules, tree, u"Folder_0"_s), u"Folder_0"_s);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(DragRulesTest)
#include "dragrules_test.moc"
