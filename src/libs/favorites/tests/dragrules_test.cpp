#include "favorites/dragrules.h"

#include "favorites/favorites.h"

#include <QTest>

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
    tree.add({}, Relation::LastChild, u"Root"_qs, u"お気に入り"_qs, 1);
    tree.add(u"Root"_qs, Relation::LastChild, u"Folder_0"_qs, u"f0"_qs, 2);
    tree.add(u"Folder_0"_qs, Relation::LastChild, u"Folder_1"_qs, u"f1"_qs, 2);
    tree.add(u"Folder_1"_qs, Relation::LastChild, u"Search_2"_qs, u"s2"_qs, 11);
    tree.add(u"Folder_0"_qs, Relation::LastChild, u"Search_1"_qs, u"s1"_qs, 11);
    tree.add(u"Root"_qs, Relation::LastChild, u"Search_0"_qs, u"s0"_qs, 11);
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
    QTest::newRow("prefix") << u"Search_12"_qs << u"Search_*"_qs << true;
    QTest::newRow("star matches nothing") << u"Search_"_qs << u"Search_*"_qs << true;
    QTest::newRow("other prefix") << u"Folder_1"_qs << u"Search_*"_qs << false;
    QTest::newRow("exact") << u"Root"_qs << u"Root"_qs << true;
    QTest::newRow("longer than exact") << u"Root2"_qs << u"Root"_qs << false;
    QTest::newRow("case matters") << u"root"_qs << u"Root"_qs << false;
    QTest::newRow("star in the middle") << u"Area_12_x"_qs << u"Area_*_x"_qs << true;
    QTest::newRow("star needs back-tracking") << u"a_b_b_c"_qs << u"a*_b_c"_qs << true;
    QTest::newRow("star only") << QString() << u"*"_qs << true;
    QTest::newRow("empty pattern") << u"x"_qs << QString() << false;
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
    QTest::newRow("preset onto folder") << u"Search_0"_qs << u"Folder_1"_qs << true << u"Folder_1"_qs;
    QTest::newRow("preset onto root") << u"Search_2"_qs << u"Root"_qs << true << u"Root"_qs;
    QTest::newRow("preset onto preset") << u"Search_0"_qs << u"Search_1"_qs << false << u"Root"_qs;
    QTest::newRow("folder onto folder") << u"Folder_1"_qs << u"Folder_0"_qs << true << u"Folder_0"_qs;
    QTest::newRow("folder onto root") << u"Folder_1"_qs << u"Root"_qs << false << u"Folder_0"_qs;
    QTest::newRow("folder onto preset") << u"Folder_1"_qs << u"Search_0"_qs << false << u"Folder_0"_qs;
    QTest::newRow("folder onto its own sub-folder") << u"Folder_0"_qs << u"Folder_1"_qs << false << u"Root"_qs;
    QTest::newRow("folder onto itself") << u"Folder_0"_qs << u"Folder_0"_qs << false << u"Root"_qs;
    QTest::newRow("root cannot be dragged") << u"Root"_qs << u"Folder_0"_qs << false << QString();
    QTest::newRow("missing target") << u"Search_0"_qs << u"Folder_9"_qs << false << u"Root"_qs;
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
    QTest::newRow("one up allowed") << -1 << 0 << u"Folder_1"_qs << true;
    QTest::newRow("two up refused") << -1 << 0 << u"Folder_0"_qs << false;
    QTest::newRow("two up at the limit") << -2 << -2 << u"Folder_0"_qs << true;
    QTest::newRow("same level only") << 0 << 0 << u"Folder_1"_qs << false;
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
    rules.add({ u"Search_*"_qs, u"Folder_*"_qs, Relation::LastChild, minLevel, maxLevel, 0 });
    // A later rule with wider limits does not count: the limits are those of the first rule for the source.
    rules.add({ u"Search_*"_qs, u"Folder_*"_qs, Relation::LastChild, -9999, 9999, 0 });
    QCOMPARE(rules.mayDrop(tree, u"Search_2"_qs, target), allowed);
}

void DragRulesTest::dragPicture()
{
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragRules rules;
    rules.add({ u"Search_*"_qs, u"Root"_qs, Relation::LastChild, -9999, 9999, 10 });
    rules.add({ u"Folder_*"_qs, u"Folder_*"_qs, Relation::LastChild, -9999, 9999, 0 });
    QCOMPARE(rules.dragPicture(tree, u"Search_1"_qs), 10);
    QCOMPARE(rules.dragPicture(tree, u"Folder_1"_qs), 2); // the node's own image
    QCOMPARE(rules.dragPicture(tree, u"Root"_qs), -1);
    QCOMPARE(rules.ruleFor(u"Root"_qs), -1);
}

void DragRulesTest::sessionMovesOnlyOntoHighlightedTargets()
{
    const FavoritesStore store;
    const DragRules &rules = store.dragRules();
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragSession drag;

    QVERIFY(!drag.press(rules, u"Root"_qs)); // no rule: nothing to drag
    QVERIFY(!drag.press(rules, QString()));
    QVERIFY(!drag.dragging());

    QVERIFY(drag.press(rules, u"Search_0"_qs));
    QCOMPARE(drag.hover(rules, tree, u"Search_1"_qs), QString());
    QCOMPARE(drag.hover(rules, tree, u"Folder_1"_qs), u"Folder_1"_qs);
    QCOMPARE(drag.hover(rules, tree, QString()), u"Folder_1"_qs); // off the nodes: unchanged
    QVERIFY(drag.drop(rules, tree));
    QCOMPARE(tree.parentKey(u"Search_0"_qs), u"Folder_1"_qs);
    QVERIFY(!drag.dragging());
    QCOMPARE(drag.highlight(), QString());

    // Dropped with the pointer last over a refused target: nothing moves.
    QVERIFY(drag.press(rules, u"Folder_0"_qs));
    QCOMPARE(drag.hover(rules, tree, u"Search_2"_qs), QString());
    QVERIFY(!drag.drop(rules, tree));
    QCOMPARE(tree.parentKey(u"Folder_0"_qs), u"Root"_qs);
}

void DragRulesTest::sessionKeepsTheLastTargetBetweenDrags()
{
    const FavoritesStore store;
    const DragRules &rules = store.dragRules();
    KeyedTreeModel tree;
    buildFavorites(tree);
    DragSession drag;
    drag.press(rules, u"Search_0"_qs);
    drag.hover(rules, tree, u"Folder_0"_qs);
    QVERIFY(drag.drop(rules, tree));

    // The next drag starts over the same node: it is not examined again until the pointer leaves it.
    drag.press(rules, u"Search_1"_qs);
    QCOMPARE(drag.hover(rules, tree, u"Folder_0"_qs), QString());
    QCOMPARE(drag.hover(rules, tree, u"Folder_1"_qs), u"Folder_1"_qs);
    QCOMPARE(drag.hover(rules, tree, u"Folder_0"_qs), u"Folder_0"_qs);
}

QTEST_GUILESS_MAIN(DragRulesTest)
#include "dragrules_test.moc"
