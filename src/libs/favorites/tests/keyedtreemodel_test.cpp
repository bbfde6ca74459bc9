/*
 * Tests for KeyedTreeModel, a tree of nodes addressed by string keys that also serves as a Qt item
 * model and reads and writes a line-based CP932 tree file. Most tests build the same six-node
 * sample with buildSample, change it with add, move or remove, and compare the result as a
 * one-line shape string. The file tests build bytes with lines and chainFile, feed them to
 * fromTreeFile or load, and check both the returned FileStatus and the tree left behind. Each
 * `_data` slot supplies rows to the slot of the same name through QFETCH.
 */
#include "favorites/keyedtreemodel.h"

#include "util/sjis.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;

namespace {

// A compact picture of the tree: every node in pre-order as key, "(" level ")".
QString shape(const KeyedTreeModel &tree)
{
    QStringList parts;
    // Pre-order means a parent always comes before its children. For the sample tree this yields
    // "Root(0) A(1) A1(2) A2(2) B(1) B1(2)".
    for (const QString &key : tree.preorderKeys()) {
        parts.append(key + u'(' + QString::number(tree.level(key)) + u')');
    }
    return parts.join(u' ');
}

// Root
//   A
//     A1
//     A2
//   B
//     B1
void buildSample(KeyedTreeModel &tree)
{
    // An empty parent key puts the node at the top level. The arguments after the key are the
    // node's text and its image number.
    tree.add({}, Relation::LastChild, u"Root"_s, u"root"_s, 1);
    tree.add(u"Root"_s, Relation::LastChild, u"A"_s, u"a"_s, 2);
    tree.add(u"A"_s, Relation::LastChild, u"A1"_s, u"a1"_s, 3);
    tree.add(u"A"_s, Relation::LastChild, u"A2"_s, u"a2"_s, 3);
    tree.add(u"Root"_s, Relation::LastChild, u"B"_s, u"b"_s, 2);
    tree.add(u"B"_s, Relation::LastChild, u"B1"_s, u"b1"_s, 3);
}

QByteArray lines(const QStringList &texts)
{
    // Every line ends in CRLF, the last one included: savesTheDocumentedLines checks that 10 lines
    // give 10 line ends.
    return Tomo::Util::joinSjisLines(texts);
}

// A tree file of one chain of nested nodes "N0" > "N1" > ... written line by line, not by the model; with
// `deepestFirst` the nodes are listed from the deepest one up, every child before its parent.
QByteArray chainFile(int depth, bool expanded = false, bool deepestFirst = false)
{
    // Each node takes three lines: its text ("t"), its key, and a tab-separated field line. That
    // line holds the parent key, the expanded state, three image numbers and the unchecked mark.
    const QString state = expanded ? u"True"_s : u"False"_s;
    QStringList texts;
    // One count line plus three lines per node.
    texts.reserve(qsizetype(depth) * 3 + 1);
    texts.append(QString::number(depth));
    for (int n = 0; n < depth; ++n) {
        // With deepestFirst and depth 3, the order is N2, N1, N0, so each child precedes its
        // parent.
        const int i = deepestFirst ? depth - 1 - n : n;
        texts.append(u"t"_s);
        texts.append(u"N"_s + QString::number(i));
        // "×" is the parent field of a top-level node, the same marker the model writes for Root
        // in savesTheDocumentedLines.
        texts.append((i == 0 ? u"×"_s : u"N"_s + QString::number(i - 1)) + u'\t' + state + u"\t1\t1\t1\t□"_s);
    }
    return lines(texts);
}

} // namespace

class KeyedTreeModelTest : public QObject
{
    Q_OBJECT

private slots:
    void addRelations_data();
    void addRelations();
    void addRefusals();
    void imagesDefaultToTheFirst();
    void removeTakesTheSubtree();
    void move_data();
    void move();
    void walks_data();
    void walks();
    void uniqueKey_data();
    void uniqueKey();
    void insertionOrder();
    void modelIndexesFollowChanges();

    void savesTheDocumentedLines();
    void treeFileRoundTrip();
    void loadOddFiles_data();
    void loadOddFiles();
    void loadTruncatedAtEveryOffset();
    void saveAndLoadThroughFiles();
    void loadOpensTheAncestorsOfExpandedNodes();
    void loadBoundsTheDepth_data();
    void loadBoundsTheDepth();
    void deepTreeIsRefusedThroughLoad();
    void deepTreeBuiltInCodeIsDestroyed();
};

// Each row adds N next to or under A, the first child of Root.
void KeyedTreeModelTest::addRelations_data()
{
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("expected");
    // FirstSibling and PreviousSibling give the same shape here, because A is already Root's first
    // child.
    QTest::newRow("first sibling") << int(Relation::FirstSibling) << u"Root(0) N(1) A(1) A1(2) A2(2) B(1) B1(2)"_s;
    QTest::newRow("last sibling") << int(Relation::LastSibling) << u"Root(0) A(1) A1(2) A2(2) B(1) B1(2) N(1)"_s;
    QTest::newRow("next sibling") << int(Relation::NextSibling) << u"Root(0) A(1) A1(2) A2(2) N(1) B(1) B1(2)"_s;
    QTest::newRow("previous sibling") << int(Relation::PreviousSibling)
                                      << u"Root(0) N(1) A(1) A1(2) A2(2) B(1) B1(2)"_s;
    // LastChild places N under A after A2, one level deeper than A.
    QTest::newRow("last child") << int(Relation::LastChild) << u"Root(0) A(1) A1(2) A2(2) N(2) B(1) B1(2)"_s;
}

void KeyedTreeModelTest::addRelations()
{
    QFETCH(int, relation);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
    buildSample(tree);
    QVERIFY(tree.add(u"A"_s, Relation(relation), u"N"_s, u"new"_s, 4));
    QCOMPARE(shape(tree), expected);
}

void KeyedTreeModelTest::addRefusals()
{
    KeyedTreeModel tree;
    buildSample(tree);
    // The key A1 is already used elsewhere in the tree, so it is refused even under a different
    // parent.
    QVERIFY(!tree.add(u"Root"_s, Relation::LastChild, u"A1"_s, u"again"_s, 1)); // key taken
    QVERIFY(!tree.add(u"Nowhere"_s, Relation::LastChild, u"N"_s, u"n"_s, 1));
    QVERIFY(!tree.add(u"Root"_s, Relation::LastChild, QString(), u"n"_s, 1));
    // None of the three refused calls added a node or overwrote A1's text.
    QCOMPARE(tree.count(), 6);
    QCOMPARE(tree.node(u"A1"_s)->text, u"a1"_s);
    // Keys are case-sensitive.
    QVERIFY(tree.add(u"Root"_s, Relation::LastChild, u"a1"_s, u"lower"_s, 1));
}

void KeyedTreeModelTest::imagesDefaultToTheFirst()
{
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"R"_s, u"r"_s, 7);
    // The three numbers are the image, selected image and expanded image; the trailing true is the
    // flag the next comment refers to.
    tree.add(u"R"_s, Relation::LastChild, u"F"_s, u"f"_s, 2, 3, 2, true);
    // R was added with only one image, so its other two images take that value, 7.
    QCOMPARE(tree.node(u"R"_s)->selectedImage, 7);
    QCOMPARE(tree.node(u"R"_s)->expandedImage, 7);
    QCOMPARE(tree.node(u"F"_s)->selectedImage, 3);
    // Scrolling the new node into view opened its parent.
    QVERIFY(tree.node(u"R"_s)->expanded);
    QVERIFY(!tree.node(u"F"_s)->expanded);
}

void KeyedTreeModelTest::removeTakesTheSubtree()
{
    KeyedTreeModel tree;
    buildSample(tree);
    // The node is removed together with its descendants, so a second remove of A finds nothing and
    // returns false.
    QVERIFY(tree.remove(u"A"_s));
    QCOMPARE(shape(tree), u"Root(0) B(1) B1(2)"_s);
    QVERIFY(!tree.contains(u"A1"_s));
    QVERIFY(!tree.remove(u"A"_s));
    // The key is free again.
    QVERIFY(tree.add(u"Root"_s, Relation::LastChild, u"A1"_s, u"again"_s, 1));
}

void KeyedTreeModelTest::move_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("relation");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("expected");
    // The sample's own shape, expected whenever a move is refused.
    const QString unchanged = u"Root(0) A(1) A1(2) A2(2) B(1) B1(2)"_s;
    QTest::newRow("subtree into another")
        << u"A"_s << u"B"_s << int(Relation::LastChild) << true << u"Root(0) B(1) B1(2) A(2) A1(3) A2(3)"_s;
    QTest::newRow("down among siblings") << u"A1"_s << u"A2"_s << int(Relation::NextSibling) << true
                                         << u"Root(0) A(1) A2(2) A1(2) B(1) B1(2)"_s;
    QTest::newRow("up among siblings") << u"A2"_s << u"A1"_s << int(Relation::PreviousSibling) << true
                                       << u"Root(0) A(1) A2(2) A1(2) B(1) B1(2)"_s;
    // A2 is already A's last child, so the move reports success while the shape stays the same.
    QTest::newRow("already there") << u"A2"_s << u"A"_s << int(Relation::LastChild) << true << unchanged;
    // Moving a node into itself or into one of its descendants would make a cycle, so both rows
    // expect false and no change.
    QTest::newRow("into itself") << u"A"_s << u"A"_s << int(Relation::LastChild) << false << unchanged;
    QTest::newRow("into its own child") << u"A"_s << u"A1"_s << int(Relation::LastChild) << false << unchanged;
    QTest::newRow("missing target") << u"A"_s << u"X"_s << int(Relation::LastChild) << false << unchanged;
}

void KeyedTreeModelTest::move()
{
    QFETCH(QString, key);
    QFETCH(QString, target);
    QFETCH(int, relation);
    QFETCH(bool, moved);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
    // The tester is attached before the tree is filled, so it checks every model signal sent by
    // the adds and the move.
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    buildSample(tree);
    QCOMPARE(tree.move(key, target, Relation(relation)), moved);
    QCOMPARE(shape(tree), expected);
}

void KeyedTreeModelTest::walks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("nextDescending");
    QTest::addColumn<QString>("nextAcross");
    // next(key, true) steps into the first child. next(key, false) skips the node's subtree, so
    // from A the two results are A1 and B.
    QTest::newRow("into children") << u"A"_s << u"A1"_s << u"B"_s;
    QTest::newRow("to sibling") << u"A1"_s << u"A2"_s << u"A2"_s;
    // A2 has no children and no next sibling, so both walks climb to A's next sibling, B.
    QTest::newRow("up to the parent's sibling") << u"A2"_s << u"B"_s << u"B"_s;
    // The end of the tree and an unknown key both give an empty string.
    QTest::newRow("last node") << u"B1"_s << QString() << QString();
    QTest::newRow("missing") << u"X"_s << QString() << QString();
}

void KeyedTreeModelTest::walks()
{
    QFETCH(QString, key);
    QFETCH(QString, nextDescending);
    QFETCH(QString, nextAcross);
    KeyedTreeModel tree;
    buildSample(tree);
    QCOMPARE(tree.next(key, true), nextDescending);
    QCOMPARE(tree.next(key, false), nextAcross);
}

void KeyedTreeModelTest::uniqueKey_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("expected");
    // A free key is returned unchanged, even when a neighbouring number is taken.
    QTest::newRow("free") << QStringList { u"Folder_1"_s } << u"Folder_0"_s << u"Folder_0"_s;
    // Folder_0 and Folder_1 are both taken, so counting goes on to Folder_2.
    QTest::newRow("two taken") << QStringList { u"Folder_0"_s, u"Folder_1"_s } << u"Folder_0"_s << u"Folder_2"_s;
    QTest::newRow("counts on") << QStringList { u"Search_3"_s } << u"Search_3"_s << u"Search_4"_s;
    // The trailing digits are counted up as a number: 09 becomes 10, and 99 becomes 100, gaining a
    // digit.
    QTest::newRow("leading zero") << QStringList { u"Folder_09"_s } << u"Folder_09"_s << u"Folder_10"_s;
    QTest::newRow("carry") << QStringList { u"Search_99"_s } << u"Search_99"_s << u"Search_100"_s;
    // Twenty nines plus one exceeds the range of a 64-bit integer; the expected key keeps every
    // digit.
    QTest::newRow("beyond 64 bits") << QStringList { u"S_99999999999999999999"_s } << u"S_99999999999999999999"_s
                                    << u"S_100000000000000000000"_s;
    // Without trailing digits, a 1 is appended.
    QTest::newRow("no digits") << QStringList { u"Root"_s } << u"Root"_s << u"Root1"_s;
}

void KeyedTreeModelTest::uniqueKey()
{
    QFETCH(QStringList, present);
    QFETCH(QString, wanted);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
    for (const QString &key : present) {
        // Each present key becomes a top-level node whose text is its key.
        tree.add({}, Relation::LastChild, key, key, 1);
    }
    QCOMPARE(tree.uniqueKey(wanted), expected);
}

void KeyedTreeModelTest::insertionOrder()
{
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"R"_s, u"r"_s, 1);
    tree.add(u"R"_s, Relation::LastChild, u"X"_s, u"x"_s, 1);
    // Y goes in before X, so the tree order and the order of the add calls differ.
    tree.add(u"X"_s, Relation::PreviousSibling, u"Y"_s, u"y"_s, 1);
    QCOMPARE(tree.preorderKeys(), (QStringList { u"R"_s, u"Y"_s, u"X"_s }));
    // insertionOrderKeys follows the order of the add calls, not the position in the tree.
    QCOMPARE(tree.insertionOrderKeys(), (QStringList { u"R"_s, u"X"_s, u"Y"_s }));
    QCOMPARE(tree.firstNodeKey(), u"R"_s);
    // Removing R also takes X and Y, leaving no first node.
    tree.remove(u"R"_s);
    QCOMPARE(tree.firstNodeKey(), QString());
}

void KeyedTreeModelTest::modelIndexesFollowChanges()
{
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    buildSample(tree);
    const QModelIndex b1 = tree.indexOfKey(u"B1"_s);
    QCOMPARE(tree.keyOf(b1), u"B1"_s);
    QCOMPARE(tree.keyOf(b1.parent()), u"B"_s);
    QCOMPARE(b1.data().toString(), u"b1"_s);
    // EditRole writes the node's text, and CheckStateRole writes its checked flag.
    QVERIFY(tree.setData(b1, u"renamed"_s, Qt::EditRole));
    QCOMPARE(tree.node(u"B1"_s)->text, u"renamed"_s);
    QVERIFY(tree.setData(b1, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(tree.node(u"B1"_s)->checked);
    // KeyRole can be read but not written, so a node's key cannot be changed through the model.
    QVERIFY(!tree.setData(b1, u"Other"_s, KeyedTreeModel::KeyRole)); // keys stay
    // B moves under A1, so B1's chain becomes B1, B, A1.
    tree.move(u"B"_s, u"A1"_s, Relation::LastChild);
    QCOMPARE(tree.keyOf(tree.indexOfKey(u"B1"_s).parent().parent()), u"A1"_s);
    // B now lies inside A's subtree, so removing A leaves Root with no children at all.
    tree.remove(u"A"_s);
    QCOMPARE(tree.rowCount(tree.indexOfKey(u"Root"_s)), 0);
    tree.clear();
    QCOMPARE(tree.rowCount(), 0);
}

void KeyedTreeModelTest::savesTheDocumentedLines()
{
    KeyedTreeModel tree;
    // The text is Japanese, so the saved bytes must be CP932.
    tree.add({}, Relation::LastChild, u"Root"_s, u"お気に入り"_s, 1);
    // Passing true here expands Root, which is why Root is saved with True.
    tree.add(u"Root"_s, Relation::LastChild, u"Folder_0"_s, u"新規フォルダ"_s, 2, 3, 2, true);
    tree.add(u"Folder_0"_s, Relation::LastChild, u"Search_0"_s, u"温泉[日本]"_s, 13);
    // Checked nodes are saved with the mark "■" and unchecked ones with "□".
    tree.setChecked(u"Search_0"_s, true);
    // The layout is a count line, then for each node its text, its key, and the fields parent,
    // expanded, image, selected image and expanded image, then the checked mark. Images left out
    // repeat the first, as in "13\t13\t13".
    const QByteArray expected = lines({
        u"3"_s,
        u"お気に入り"_s,
        u"Root"_s,
        u"×\tTrue\t1\t1\t1\t□"_s,
        u"新規フォルダ"_s,
        u"Folder_0"_s,
        u"Root\tFalse\t2\t3\t2\t□"_s,
        u"温泉[日本]"_s,
        u"Search_0"_s,
        u"Folder_0\tFalse\t13\t13\t13\t■"_s,
    });
    QCOMPARE(tree.toTreeFile(), expected);
    QCOMPARE(expected.count("\r\n"), 10);
    QVERIFY(expected.startsWith("3\r\n\x82\xa8")); // CP932, not UTF-8
    // An empty model writes no bytes at all, not even a count line.
    QCOMPARE(KeyedTreeModel().toTreeFile(), QByteArray());
}

void KeyedTreeModelTest::treeFileRoundTrip()
{
    KeyedTreeModel tree;
    buildSample(tree);
    // Second is a second top-level node whose text goes beyond plain ASCII.
    tree.add({}, Relation::LastChild, u"Second"_s, u"二つ目 \U0001F4E6 ～"_s, 9, 8, 7);
    tree.setExpanded(u"Root"_s, true);
    tree.setExpanded(u"A"_s, true);
    tree.setChecked(u"A2"_s, true);
    // The text has a line of its own, apart from the tab-separated field line, so a tab inside it
    // must survive the round trip.
    tree.setText(u"B1"_s, u"tab\tinside"_s);

    const QByteArray bytes = tree.toTreeFile();
    KeyedTreeModel back;
    back.setOrphanParentKey(u"Root"_s);
    // Reading the file back must give the same bytes, the same order and the same nodes, with each
    // parent kept.
    QCOMPARE(back.fromTreeFile(bytes), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(back.toTreeFile(), bytes);
    QCOMPARE(back.preorderKeys(), tree.preorderKeys());
    for (const QString &key : tree.preorderKeys()) {
        // Compares whole nodes (text, images, flags) through their equality operator.
        QCOMPARE(*back.node(key), *tree.node(key));
        QCOMPARE(back.parentKey(key), tree.parentKey(key));
    }
}

void KeyedTreeModelTest::loadOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("orphanParent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("damaged");
    // top is the field line of a top-level node; under(parent) is a field line naming that parent
    // with images 2, 3 and 2.
    const QString top = u"×\tFalse\t1\t1\t1\t□"_s;
    const auto under = [](const QString &parent) -> QString { return parent + u"\tFalse\t2\t3\t2\t□"_s; };
    const QString none;

    // The sample tree is built before each load, so an empty shape shows the load replaced it
    // rather than merging.
    QTest::newRow("empty file") << QByteArray() << none << QString() << false;
    QTest::newRow("count 0, nothing else") << lines({ u"0"_s }) << none << QString() << false;
    // Blank lines after the last node and bare LF line ends still read as intact.
    QTest::newRow("blank lines after the last node")
        << lines({ u"1"_s, u"t"_s, u"R"_s, top, QString(), QString() }) << none << u"R(0)"_s << false;
    // "×" and "□" in CP932.
    QTest::newRow("LF line ends") << QByteArray("1\nt\nR\n\x81\x7e\tFalse\t1\t1\t1\t\x81\xa0\n") << none << u"R(0)"_s
                                  << false;

    // The count line.
    QTest::newRow("count 0 before nodes") << lines({ u"0"_s, u"t"_s, u"R"_s, top }) << none << u"R(0)"_s << true;
    QTest::newRow("count not a number") << lines({ u"x"_s, u"t"_s, u"R"_s, top }) << none << u"R(0)"_s << true;
    QTest::newRow("count negative") << lines({ u"-1"_s, u"t"_s, u"R"_s, top }) << none << u"R(0)"_s << true;
    // The first line, "t", is not a number, so the text line is taken for a missing count line.
    QTest::newRow("count line missing") << lines({ u"t"_s, u"R"_s, top }) << none << u"R(0)"_s << true;
    QTest::newRow("count beyond the nodes")
        << lines({ u"5"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s, under(u"R"_s) }) << none << u"R(0) C(1)"_s << true;
    QTest::newRow("count below the nodes")
        << lines({ u"1"_s, u"t"_s, u"R"_s, top, u"t"_s, u"S"_s, top }) << none << u"R(0) S(0)"_s << true;

    // Lines that make up no node.
    QTest::newRow("stray line between nodes")
        << lines({ u"2"_s, u"t"_s, u"R"_s, top, u"???"_s, u"t"_s, u"C"_s, under(u"R"_s) }) << none << u"R(0) C(1)"_s
        << true;
    // R's field line is too short, so R is dropped, while the next three lines still form node S.
    QTest::newRow("field line with too few fields")
        << lines({ u"2"_s, u"t"_s, u"R"_s, u"×\tFalse\t1"_s, u"u"_s, u"S"_s, top }) << none << u"S(0)"_s << true;
    // A word where an image number belongs drops that node, C.
    QTest::newRow("field line with a word for an image")
        << lines({ u"2"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s, u"R\tFalse\tx\t1\t1\t□"_s }) << none << u"R(0)"_s
        << true;
    // An unknown checked mark keeps the node but marks the file as Damaged.
    QTest::newRow("checked mark neither of the two")
        << lines({ u"1"_s, u"t"_s, u"R"_s, u"×\tFalse\t1\t1\t1\t?"_s }) << none << u"R(0)"_s << true;
    // C has a key but no field line, so it is left out.
    QTest::newRow("last node cut short") << lines({ u"2"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s }) << none << u"R(0)"_s
                                         << true;

    // Keys.
    QTest::newRow("repeated key: the first one stays")
        << lines({ u"3"_s, u"t"_s, u"R"_s, top, u"u"_s, u"R"_s, top, u"t"_s, u"C"_s, under(u"R"_s) }) << none
        << u"R(0) C(1)"_s << true;
    QTest::newRow("empty key") << lines({ u"2"_s, u"t"_s, u"R"_s, top, u"t"_s, QString(), under(u"R"_s) }) << none
                               << u"R(0)"_s << true;

    // Parents.
    QTest::newRow("parent later in the file")
        << lines({ u"2"_s, u"t"_s, u"C"_s, under(u"R"_s), u"t"_s, u"R"_s, top }) << none << u"R(0) C(1)"_s << true;
    // Children land under parents that come later in the file, and siblings keep their file order.
    // S2 comes before F under R, and S1 before S3 under F.
    QTest::newRow("children listed before parents, siblings in file order")
        << lines({ u"5"_s, u"t"_s, u"S1"_s, under(u"F"_s), u"t"_s, u"S2"_s, under(u"R"_s), u"t"_s, u"S3"_s,
               under(u"F"_s), u"t"_s, u"F"_s, under(u"R"_s), u"t"_s, u"R"_s, top })
        << u"R"_s << u"R(0) S2(1) F(1) S1(2) S3(2)"_s << true;
    // C's parent Q does not exist, so C becomes a top-level node and keeps D under it.
    QTest::newRow("missing parent, no orphan parent: top level with its children")
        << lines({ u"3"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s, under(u"Q"_s), u"t"_s, u"D"_s, under(u"C"_s) }) << none
        << u"R(0) C(0) D(1)"_s << true;
    // With an orphan parent, C goes under R after E, R's own child, even though E comes later in
    // the file.
    QTest::newRow("missing parent: under the orphan parent with its children") << lines(
        { u"4"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s, under(u"Q"_s), u"t"_s, u"D"_s, under(u"C"_s), u"t"_s, u"E"_s,
            under(u"R"_s) }) << u"R"_s << u"R(0) E(1) C(1) D(2)"_s << true;
    // The orphan parent R is not in the file, so the orphan C stays at the top level.
    QTest::newRow("orphan parent not in the file")
        << lines({ u"2"_s, u"t"_s, u"A"_s, top, u"t"_s, u"C"_s, under(u"Q"_s) }) << u"R"_s << u"A(0) C(0)"_s << true;
    // A node naming itself as parent is handled like an orphan and goes under R.
    QTest::newRow("own parent") << lines({ u"2"_s, u"t"_s, u"R"_s, top, u"t"_s, u"C"_s, under(u"C"_s) }) << u"R"_s
                                << u"R(0) C(1)"_s << true;
    // A and B name each other. The loop is cut at A, the one earlier in the file, which goes under
    // R and keeps B.
    QTest::newRow("loop of parents: cut at the first of the file")
        << lines({ u"3"_s, u"t"_s, u"R"_s, top, u"t"_s, u"A"_s, under(u"B"_s), u"t"_s, u"B"_s, under(u"A"_s) })
        << u"R"_s << u"R(0) A(1) B(2)"_s << true;
}

void KeyedTreeModelTest::loadOddFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, orphanParent);
    QFETCH(QString, expected);
    QFETCH(bool, damaged);
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    buildSample(tree);
    // An empty string means no orphan parent.
    tree.setOrphanParentKey(orphanParent);
    QCOMPARE(
        tree.fromTreeFile(bytes), damaged ? KeyedTreeModel::FileStatus::Damaged : KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(tree), expected);
}

void KeyedTreeModelTest::loadTruncatedAtEveryOffset()
{
    KeyedTreeModel tree;
    buildSample(tree);
    // A checked node puts the "■" mark into the file as well.
    tree.setChecked(u"A1"_s, true);
    const QByteArray whole = tree.toTreeFile();
    const QStringList all = tree.preorderKeys();
    for (qsizetype size = 0; size <= whole.size(); ++size) {
        KeyedTreeModel part;
        // Only the whole file, without its last line end or none at all, and the empty file read as intact.
        const bool intact = size == 0 || size >= whole.size() - 2;
        QCOMPARE(part.fromTreeFile(QByteArrayView(whole).first(size)),
            intact ? KeyedTreeModel::FileStatus::Intact : KeyedTreeModel::FileStatus::Damaged);
        // What is read is always a leading part of the nodes, each with its own parent.
        const QStringList keys = part.preorderKeys();
        // The model writes nodes parent first, so any leading part of the file yields a leading
        // part of the pre-order keys.
        QCOMPARE(keys, all.first(keys.size()));
        for (const QString &key : keys) {
            QCOMPARE(part.parentKey(key), tree.parentKey(key));
        }
    }
}

void KeyedTreeModelTest::saveAndLoadThroughFiles()
{
    QTemporaryDir dir;
    KeyedTreeModel tree;
    buildSample(tree);
    tree.setFileName(dir.filePath(u"TaskTree.Dat"_s));
    // save writes to the file name set just above.
    QVERIFY(tree.save());

    KeyedTreeModel back;
    back.setFileName(tree.fileName());
    // load() with no argument reads the model's own file name, and load(path) reads the given one.
    QCOMPARE(back.load(), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(back), shape(tree));
    QCOMPARE(back.load(tree.fileName()), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(back), shape(tree));

    // A missing file reports Unreadable and leaves the tree empty.
    QCOMPARE(back.load(dir.filePath(u"missing.Dat"_s)), KeyedTreeModel::FileStatus::Unreadable);
    QCOMPARE(back.count(), 0);

    // An empty tree writes an empty file.
    QVERIFY(back.save());
    QFile saved(tree.fileName());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.size(), 0);
}

void KeyedTreeModelTest::loadOpensTheAncestorsOfExpandedNodes()
{
    // Root > A > A1 > A11 (expanded) and Root > B, all but A11 saved closed.
    const QString closed = u"\tFalse\t1\t1\t1\t□"_s;
    KeyedTreeModel tree;
    // A11 is the only node saved as True.
    tree.fromTreeFile(lines({ u"5"_s, u"t"_s, u"Root"_s, u"×"_s + closed, u"t"_s, u"A"_s, u"Root"_s + closed, u"t"_s,
        u"A1"_s, u"A"_s + closed, u"t"_s, u"A11"_s, u"A1\tTrue\t1\t1\t1\t□"_s, u"t"_s, u"B"_s, u"Root"_s + closed }));
    QCOMPARE(tree.count(), 5);
    // Loading opens every ancestor of an expanded node, so Root, A and A1 open while B, off that
    // path, stays closed.
    for (const QString &key : { u"Root"_s, u"A"_s, u"A1"_s, u"A11"_s }) {
        QVERIFY2(tree.node(key)->expanded, qPrintable(key));
    }
    QVERIFY(!tree.node(u"B"_s)->expanded);
}

void KeyedTreeModelTest::loadBoundsTheDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("deepestFirst");
    QTest::addColumn<KeyedTreeModel::FileStatus>("status");
    using S = KeyedTreeModel::FileStatus;
    // A chain exactly MaxTreeFileDepth deep loads whole. Listed deepest first, it loads the same
    // nodes but counts as Damaged, like any child that comes before its parent.
    QTest::newRow("at the limit") << KeyedTreeModel::MaxTreeFileDepth << true << false << S::Intact;
    QTest::newRow("at the limit, deepest first") << KeyedTreeModel::MaxTreeFileDepth << true << true << S::Damaged;
    // One level past the limit is Refused, whatever the order of the lines.
    QTest::newRow("one level beyond") << KeyedTreeModel::MaxTreeFileDepth + 1 << false << false << S::Refused;
    QTest::newRow("one level beyond, deepest first")
        << KeyedTreeModel::MaxTreeFileDepth + 1 << false << true << S::Refused;
    // Far deeper chains must be refused the same way.
    QTest::newRow("400,000 levels") << 400000 << false << false << S::Refused;
    QTest::newRow("400,000 levels, deepest first") << 400000 << false << true << S::Refused;
}

void KeyedTreeModelTest::loadBoundsTheDepth()
{
    QFETCH(int, depth);
    QFETCH(bool, expanded);
    QFETCH(bool, deepestFirst);
    QFETCH(KeyedTreeModel::FileStatus, status);
    // The rows above assume the limit is 1000.
    QCOMPARE(KeyedTreeModel::MaxTreeFileDepth, 1000);
    KeyedTreeModel tree;
    buildSample(tree);
    QCOMPARE(tree.fromTreeFile(chainFile(depth, expanded, deepestFirst)), status);
    if (status != KeyedTreeModel::FileStatus::Refused) {
        // Every node of the chain is present, and the deepest one, N(depth-1), sits at level
        // depth-1 under N(depth-2).
        QCOMPARE(tree.count(), depth);
        const QString deepest = u"N"_s + QString::number(depth - 1);
        QCOMPARE(tree.level(deepest), depth - 1);
        QCOMPARE(tree.parentKey(deepest), u"N"_s + QString::number(depth - 2));
        // Only rows that are not Refused reach this check, and all of them were written expanded.
        QVERIFY(tree.node(u"N0"_s)->expanded);
    } else {
        // Refused whole, as a damaged file: nothing of it and nothing of the tree before.
        QCOMPARE(tree.count(), 0);
        QCOMPARE(tree.rowCount(), 0);
    }
}

void KeyedTreeModelTest::deepTreeIsRefusedThroughLoad()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"TaskTree.Dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Uses the default expanded and order arguments, so every node is closed and listed parent
    // first.
    file.write(chainFile(KeyedTreeModel::MaxTreeFileDepth + 1));
    file.close();
    KeyedTreeModel tree;
    buildSample(tree);
    // The same refusal as loadBoundsTheDepth, this time through the file path, and again the
    // sample tree does not survive.
    QCOMPARE(tree.load(file.fileName()), KeyedTreeModel::FileStatus::Refused);
    QCOMPARE(tree.count(), 0);
}

void KeyedTreeModelTest::deepTreeBuiltInCodeIsDestroyed()
{
    // Built and taken apart on a thread with a small stack (1 MiB), where destroying 100,000 nested nodes one
    // inside the other would overflow it.
    constexpr int Depth = 100000;
    QStringList failures;
    // Written on the worker thread and read here only after wait returns, when the thread has
    // finished.
    int levelOfDeepest = -1;
    int countAfterRemove = -1;
    int countAfterClear = -1;
    // The QThread is owned by unique_ptr. The lambda captures the locals above by reference, which
    // stay alive because of the wait below.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        auto tree = std::make_unique<KeyedTreeModel>();
        // Each key is the last child of the one before, so N0 to N99999 form one chain 100,000
        // levels deep.
        const auto buildChain = [&] {
            QString parent;
            for (int i = 0; i < Depth; ++i) {
                const QString key = u"N"_s + QString::number(i);
                if (!tree->add(parent, Relation::LastChild, key, key, 1)) {
                    // Failed adds are gathered in a list and compared on the test thread
                    // afterwards.
                    failures.append(key);
                }
                parent = key;
            }
        };
        buildChain();
        levelOfDeepest = tree->level(u"N99999"_s);
        // The deepest node ends the walk, so next gives an empty string, and pre-order must still
        // reach every node.
        if (!tree->checkInclude(u"N99999"_s, u"N0"_s) || !tree->next(u"N99999"_s).isEmpty()
            || tree->preorderKeys().size() != Depth) {
            failures.append(u"walks"_s);
        }
        // Removing N50000 takes it and everything below it, leaving N0 to N49999: 50,000 nodes.
        tree->remove(u"N50000"_s);
        countAfterRemove = tree->count();
        tree->clear();
        countAfterClear = tree->count();
        // The chain is rebuilt so that reset, which destroys the model, tears down a full
        // 100,000-level tree.
        buildChain();
        tree.reset();
    }));
    // The stack size must be set before start, as it applies to the new thread.
    thread->setStackSize(1024 * 1024);
    thread->start();
    // Waits up to 120 seconds. If the thread does not finish in time, the test fails before
    // reading the results.
    QVERIFY(thread->wait(QDeadlineTimer(120000)));
    QCOMPARE(failures, QStringList());
    QCOMPARE(levelOfDeepest, Depth - 1);
    QCOMPARE(countAfterRemove, 50000);
    QCOMPARE(countAfterClear, 0);
}

// Runs the tests with a QCoreApplication, no GUI needed. The included moc file provides the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(KeyedTreeModelTest)
#include "keyedtreemodel_test.moc"
