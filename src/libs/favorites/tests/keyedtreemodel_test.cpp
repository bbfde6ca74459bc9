#include "favorites/keyedtreemodel.h"

#include "util/sjis.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Tomo::Favorites;

namespace {

// A compact picture of the tree: every node in pre-order as key, "(" level ")".
QString shape(const KeyedTreeModel &tree)
{
    QStringList parts;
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
    tree.add({}, Relation::LastChild, u"Root"_qs, u"root"_qs, 1);
    tree.add(u"Root"_qs, Relation::LastChild, u"A"_qs, u"a"_qs, 2);
    tree.add(u"A"_qs, Relation::LastChild, u"A1"_qs, u"a1"_qs, 3);
    tree.add(u"A"_qs, Relation::LastChild, u"A2"_qs, u"a2"_qs, 3);
    tree.add(u"Root"_qs, Relation::LastChild, u"B"_qs, u"b"_qs, 2);
    tree.add(u"B"_qs, Relation::LastChild, u"B1"_qs, u"b1"_qs, 3);
}

QByteArray lines(const QStringList &texts)
{
    return Tomo::Util::joinSjisLines(texts);
}

// A tree file of one chain of nested nodes "N0" > "N1" > ... written line by line, not by the model; with
// `deepestFirst` the nodes are listed from the deepest one up, every child before its parent.
QByteArray chainFile(int depth, bool expanded = false, bool deepestFirst = false)
{
    const QString state = expanded ? u"True"_qs : u"False"_qs;
    QStringList texts;
    texts.reserve(qsizetype(depth) * 3 + 1);
    texts.append(QString::number(depth));
    for (int n = 0; n < depth; ++n) {
        const int i = deepestFirst ? depth - 1 - n : n;
        texts.append(u"t"_qs);
        texts.append(u"N"_qs + QString::number(i));
        texts.append((i == 0 ? u"×"_qs : u"N"_qs + QString::number(i - 1)) + u'\t' + state + u"\t1\t1\t1\t□"_qs);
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

void KeyedTreeModelTest::addRelations_data()
{
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first sibling") << int(Relation::FirstSibling) << u"Root(0) N(1) A(1) A1(2) A2(2) B(1) B1(2)"_qs;
    QTest::newRow("last sibling") << int(Relation::LastSibling) << u"Root(0) A(1) A1(2) A2(2) B(1) B1(2) N(1)"_qs;
    QTest::newRow("next sibling") << int(Relation::NextSibling) << u"Root(0) A(1) A1(2) A2(2) N(1) B(1) B1(2)"_qs;
    QTest::newRow("previous sibling") << int(Relation::PreviousSibling)
                                      << u"Root(0) N(1) A(1) A1(2) A2(2) B(1) B1(2)"_qs;
    QTest::newRow("last child") << int(Relation::LastChild) << u"Root(0) A(1) A1(2) A2(2) N(2) B(1) B1(2)"_qs;
}

void KeyedTreeModelTest::addRelations()
{
    QFETCH(int, relation);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
    buildSample(tree);
    QVERIFY(tree.add(u"A"_qs, Relation(relation), u"N"_qs, u"new"_qs, 4));
    QCOMPARE(shape(tree), expected);
}

void KeyedTreeModelTest::addRefusals()
{
    KeyedTreeModel tree;
    buildSample(tree);
    QVERIFY(!tree.add(u"Root"_qs, Relation::LastChild, u"A1"_qs, u"again"_qs, 1)); // key taken
    QVERIFY(!tree.add(u"Nowhere"_qs, Relation::LastChild, u"N"_qs, u"n"_qs, 1));
    QVERIFY(!tree.add(u"Root"_qs, Relation::LastChild, QString(), u"n"_qs, 1));
    QCOMPARE(tree.count(), 6);
    QCOMPARE(tree.node(u"A1"_qs)->text, u"a1"_qs);
    // Keys are case-sensitive.
    QVERIFY(tree.add(u"Root"_qs, Relation::LastChild, u"a1"_qs, u"lower"_qs, 1));
}

void KeyedTreeModelTest::imagesDefaultToTheFirst()
{
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"R"_qs, u"r"_qs, 7);
    tree.add(u"R"_qs, Relation::LastChild, u"F"_qs, u"f"_qs, 2, 3, 2, true);
    QCOMPARE(tree.node(u"R"_qs)->selectedImage, 7);
    QCOMPARE(tree.node(u"R"_qs)->expandedImage, 7);
    QCOMPARE(tree.node(u"F"_qs)->selectedImage, 3);
    // Scrolling the new node into view opened its parent.
    QVERIFY(tree.node(u"R"_qs)->expanded);
    QVERIFY(!tree.node(u"F"_qs)->expanded);
}

void KeyedTreeModelTest::removeTakesTheSubtree()
{
    KeyedTreeModel tree;
    buildSample(tree);
    QVERIFY(tree.remove(u"A"_qs));
    QCOMPARE(shape(tree), u"Root(0) B(1) B1(2)"_qs);
    QVERIFY(!tree.contains(u"A1"_qs));
    QVERIFY(!tree.remove(u"A"_qs));
    // The key is free again.
    QVERIFY(tree.add(u"Root"_qs, Relation::LastChild, u"A1"_qs, u"again"_qs, 1));
}

void KeyedTreeModelTest::move_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("relation");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("expected");
    const QString unchanged = u"Root(0) A(1) A1(2) A2(2) B(1) B1(2)"_qs;
    QTest::newRow("subtree into another")
        << u"A"_qs << u"B"_qs << int(Relation::LastChild) << true << u"Root(0) B(1) B1(2) A(2) A1(3) A2(3)"_qs;
    QTest::newRow("down among siblings") << u"A1"_qs << u"A2"_qs << int(Relation::NextSibling) << true
                                         << u"Root(0) A(1) A2(2) A1(2) B(1) B1(2)"_qs;
    QTest::newRow("up among siblings") << u"A2"_qs << u"A1"_qs << int(Relation::PreviousSibling) << true
                                       << u"Root(0) A(1) A2(2) A1(2) B(1) B1(2)"_qs;
    QTest::newRow("already there") << u"A2"_qs << u"A"_qs << int(Relation::LastChild) << true << unchanged;
    QTest::newRow("into itself") << u"A"_qs << u"A"_qs << int(Relation::LastChild) << false << unchanged;
    QTest::newRow("into its own child") << u"A"_qs << u"A1"_qs << int(Relation::LastChild) << false << unchanged;
    QTest::newRow("missing target") << u"A"_qs << u"X"_qs << int(Relation::LastChild) << false << unchanged;
}

void KeyedTreeModelTest::move()
{
    QFETCH(QString, key);
    QFETCH(QString, target);
    QFETCH(int, relation);
    QFETCH(bool, moved);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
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
    QTest::newRow("into children") << u"A"_qs << u"A1"_qs << u"B"_qs;
    QTest::newRow("to sibling") << u"A1"_qs << u"A2"_qs << u"A2"_qs;
    QTest::newRow("up to the parent's sibling") << u"A2"_qs << u"B"_qs << u"B"_qs;
    QTest::newRow("last node") << u"B1"_qs << QString() << QString();
    QTest::newRow("missing") << u"X"_qs << QString() << QString();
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
    QTest::newRow("free") << QStringList { u"Folder_1"_qs } << u"Folder_0"_qs << u"Folder_0"_qs;
    QTest::newRow("two taken") << QStringList { u"Folder_0"_qs, u"Folder_1"_qs } << u"Folder_0"_qs << u"Folder_2"_qs;
    QTest::newRow("counts on") << QStringList { u"Search_3"_qs } << u"Search_3"_qs << u"Search_4"_qs;
    QTest::newRow("leading zero") << QStringList { u"Folder_09"_qs } << u"Folder_09"_qs << u"Folder_10"_qs;
    QTest::newRow("carry") << QStringList { u"Search_99"_qs } << u"Search_99"_qs << u"Search_100"_qs;
    QTest::newRow("beyond 64 bits") << QStringList { u"S_99999999999999999999"_qs } << u"S_99999999999999999999"_qs
                                    << u"S_100000000000000000000"_qs;
    QTest::newRow("no digits") << QStringList { u"Root"_qs } << u"Root"_qs << u"Root1"_qs;
}

void KeyedTreeModelTest::uniqueKey()
{
    QFETCH(QStringList, present);
    QFETCH(QString, wanted);
    QFETCH(QString, expected);
    KeyedTreeModel tree;
    for (const QString &key : present) {
        tree.add({}, Relation::LastChild, key, key, 1);
    }
    QCOMPARE(tree.uniqueKey(wanted), expected);
}

void KeyedTreeModelTest::insertionOrder()
{
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"R"_qs, u"r"_qs, 1);
    tree.add(u"R"_qs, Relation::LastChild, u"X"_qs, u"x"_qs, 1);
    tree.add(u"X"_qs, Relation::PreviousSibling, u"Y"_qs, u"y"_qs, 1);
    QCOMPARE(tree.preorderKeys(), (QStringList { u"R"_qs, u"Y"_qs, u"X"_qs }));
    QCOMPARE(tree.insertionOrderKeys(), (QStringList { u"R"_qs, u"X"_qs, u"Y"_qs }));
    QCOMPARE(tree.firstNodeKey(), u"R"_qs);
    tree.remove(u"R"_qs);
    QCOMPARE(tree.firstNodeKey(), QString());
}

void KeyedTreeModelTest::modelIndexesFollowChanges()
{
    KeyedTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    buildSample(tree);
    const QModelIndex b1 = tree.indexOfKey(u"B1"_qs);
    QCOMPARE(tree.keyOf(b1), u"B1"_qs);
    QCOMPARE(tree.keyOf(b1.parent()), u"B"_qs);
    QCOMPARE(b1.data().toString(), u"b1"_qs);
    QVERIFY(tree.setData(b1, u"renamed"_qs, Qt::EditRole));
    QCOMPARE(tree.node(u"B1"_qs)->text, u"renamed"_qs);
    QVERIFY(tree.setData(b1, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(tree.node(u"B1"_qs)->checked);
    QVERIFY(!tree.setData(b1, u"Other"_qs, KeyedTreeModel::KeyRole)); // keys stay
    tree.move(u"B"_qs, u"A1"_qs, Relation::LastChild);
    QCOMPARE(tree.keyOf(tree.indexOfKey(u"B1"_qs).parent().parent()), u"A1"_qs);
    tree.remove(u"A"_qs);
    QCOMPARE(tree.rowCount(tree.indexOfKey(u"Root"_qs)), 0);
    tree.clear();
    QCOMPARE(tree.rowCount(), 0);
}

void KeyedTreeModelTest::savesTheDocumentedLines()
{
    KeyedTreeModel tree;
    tree.add({}, Relation::LastChild, u"Root"_qs, u"お気に入り"_qs, 1);
    tree.add(u"Root"_qs, Relation::LastChild, u"Folder_0"_qs, u"新規フォルダ"_qs, 2, 3, 2, true);
    tree.add(u"Folder_0"_qs, Relation::LastChild, u"Search_0"_qs, u"温泉[日本]"_qs, 13);
    tree.setChecked(u"Search_0"_qs, true);
    const QByteArray expected = lines({
        u"3"_qs,
        u"お気に入り"_qs,
        u"Root"_qs,
        u"×\tTrue\t1\t1\t1\t□"_qs,
        u"新規フォルダ"_qs,
        u"Folder_0"_qs,
        u"Root\tFalse\t2\t3\t2\t□"_qs,
        u"温泉[日本]"_qs,
        u"Search_0"_qs,
        u"Folder_0\tFalse\t13\t13\t13\t■"_qs,
    });
    QCOMPARE(tree.toTreeFile(), expected);
    QCOMPARE(expected.count("\r\n"), 10);
    QVERIFY(expected.startsWith("3\r\n\x82\xa8")); // CP932, not UTF-8
    QCOMPARE(KeyedTreeModel().toTreeFile(), QByteArray());
}

void KeyedTreeModelTest::treeFileRoundTrip()
{
    KeyedTreeModel tree;
    buildSample(tree);
    tree.add({}, Relation::LastChild, u"Second"_qs, u"二つ目 \U0001F4E6 ～"_qs, 9, 8, 7);
    tree.setExpanded(u"Root"_qs, true);
    tree.setExpanded(u"A"_qs, true);
    tree.setChecked(u"A2"_qs, true);
    tree.setText(u"B1"_qs, u"tab\tinside"_qs);

    const QByteArray bytes = tree.toTreeFile();
    KeyedTreeModel back;
    back.setOrphanParentKey(u"Root"_qs);
    QCOMPARE(back.fromTreeFile(bytes), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(back.toTreeFile(), bytes);
    QCOMPARE(back.preorderKeys(), tree.preorderKeys());
    for (const QString &key : tree.preorderKeys()) {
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
    const QString top = u"×\tFalse\t1\t1\t1\t□"_qs;
    const auto under = [](const QString &parent) -> QString { return parent + u"\tFalse\t2\t3\t2\t□"_qs; };
    const QString none;

    QTest::newRow("empty file") << QByteArray() << none << QString() << false;
    QTest::newRow("count 0, nothing else") << lines({ u"0"_qs }) << none << QString() << false;
    QTest::newRow("blank lines after the last node")
        << lines({ u"1"_qs, u"t"_qs, u"R"_qs, top, QString(), QString() }) << none << u"R(0)"_qs << false;
    // "×" and "□" in CP932.
    QTest::newRow("LF line ends") << QByteArray("1\nt\nR\n\x81\x7e\tFalse\t1\t1\t1\t\x81\xa0\n") << none << u"R(0)"_qs
                                  << false;

    // The count line.
    QTest::newRow("count 0 before nodes") << lines({ u"0"_qs, u"t"_qs, u"R"_qs, top }) << none << u"R(0)"_qs << true;
    QTest::newRow("count not a number") << lines({ u"x"_qs, u"t"_qs, u"R"_qs, top }) << none << u"R(0)"_qs << true;
    QTest::newRow("count negative") << lines({ u"-1"_qs, u"t"_qs, u"R"_qs, top }) << none << u"R(0)"_qs << true;
    QTest::newRow("count line missing") << lines({ u"t"_qs, u"R"_qs, top }) << none << u"R(0)"_qs << true;
    QTest::newRow("count beyond the nodes")
        << lines({ u"5"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, under(u"R"_qs) }) << none << u"R(0) C(1)"_qs
        << true;
    QTest::newRow("count below the nodes")
        << lines({ u"1"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"S"_qs, top }) << none << u"R(0) S(0)"_qs << true;

    // Lines that make up no node.
    QTest::newRow("stray line between nodes")
        << lines({ u"2"_qs, u"t"_qs, u"R"_qs, top, u"???"_qs, u"t"_qs, u"C"_qs, under(u"R"_qs) }) << none
        << u"R(0) C(1)"_qs << true;
    QTest::newRow("field line with too few fields")
        << lines({ u"2"_qs, u"t"_qs, u"R"_qs, u"×\tFalse\t1"_qs, u"u"_qs, u"S"_qs, top }) << none << u"S(0)"_qs << true;
    QTest::newRow("field line with a word for an image")
        << lines({ u"2"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, u"R\tFalse\tx\t1\t1\t□"_qs }) << none << u"R(0)"_qs
        << true;
    QTest::newRow("checked mark neither of the two")
        << lines({ u"1"_qs, u"t"_qs, u"R"_qs, u"×\tFalse\t1\t1\t1\t?"_qs }) << none << u"R(0)"_qs << true;
    QTest::newRow("last node cut short") << lines({ u"2"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs }) << none
                                         << u"R(0)"_qs << true;

    // Keys.
    QTest::newRow("repeated key: the first one stays")
        << lines({ u"3"_qs, u"t"_qs, u"R"_qs, top, u"u"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, under(u"R"_qs) }) << none
        << u"R(0) C(1)"_qs << true;
    QTest::newRow("empty key") << lines({ u"2"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, QString(), under(u"R"_qs) }) << none
                               << u"R(0)"_qs << true;

    // Parents.
    QTest::newRow("parent later in the file")
        << lines({ u"2"_qs, u"t"_qs, u"C"_qs, under(u"R"_qs), u"t"_qs, u"R"_qs, top }) << none << u"R(0) C(1)"_qs
        << true;
    QTest::newRow("children listed before parents, siblings in file order")
        << lines({ u"5"_qs, u"t"_qs, u"S1"_qs, under(u"F"_qs), u"t"_qs, u"S2"_qs, under(u"R"_qs), u"t"_qs, u"S3"_qs,
               under(u"F"_qs), u"t"_qs, u"F"_qs, under(u"R"_qs), u"t"_qs, u"R"_qs, top })
        << u"R"_qs << u"R(0) S2(1) F(1) S1(2) S3(2)"_qs << true;
    QTest::newRow("missing parent, no orphan parent: top level with its children")
        << lines({ u"3"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, under(u"Q"_qs), u"t"_qs, u"D"_qs, under(u"C"_qs) })
        << none << u"R(0) C(0) D(1)"_qs << true;
    QTest::newRow("missing parent: under the orphan parent with its children") << lines(
        { u"4"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, under(u"Q"_qs), u"t"_qs, u"D"_qs, under(u"C"_qs), u"t"_qs,
            u"E"_qs, under(u"R"_qs) }) << u"R"_qs << u"R(0) E(1) C(1) D(2)"_qs << true;
    QTest::newRow("orphan parent not in the file")
        << lines({ u"2"_qs, u"t"_qs, u"A"_qs, top, u"t"_qs, u"C"_qs, under(u"Q"_qs) }) << u"R"_qs << u"A(0) C(0)"_qs
        << true;
    QTest::newRow("own parent") << lines({ u"2"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"C"_qs, under(u"C"_qs) })
                                << u"R"_qs << u"R(0) C(1)"_qs << true;
    QTest::newRow("loop of parents: cut at the first of the file")
        << lines({ u"3"_qs, u"t"_qs, u"R"_qs, top, u"t"_qs, u"A"_qs, under(u"B"_qs), u"t"_qs, u"B"_qs, under(u"A"_qs) })
        << u"R"_qs << u"R(0) A(1) B(2)"_qs << true;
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
    tree.setOrphanParentKey(orphanParent);
    QCOMPARE(
        tree.fromTreeFile(bytes), damaged ? KeyedTreeModel::FileStatus::Damaged : KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(tree), expected);
}

void KeyedTreeModelTest::loadTruncatedAtEveryOffset()
{
    KeyedTreeModel tree;
    buildSample(tree);
    tree.setChecked(u"A1"_qs, true);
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
    tree.setFileName(dir.filePath(u"TaskTree.Dat"_qs));
    QVERIFY(tree.save());

    KeyedTreeModel back;
    back.setFileName(tree.fileName());
    QCOMPARE(back.load(), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(back), shape(tree));
    QCOMPARE(back.load(tree.fileName()), KeyedTreeModel::FileStatus::Intact);
    QCOMPARE(shape(back), shape(tree));

    QCOMPARE(back.load(dir.filePath(u"missing.Dat"_qs)), KeyedTreeModel::FileStatus::Unreadable);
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
    const QString closed = u"\tFalse\t1\t1\t1\t□"_qs;
    KeyedTreeModel tree;
    tree.fromTreeFile(lines(
        { u"5"_qs, u"t"_qs, u"Root"_qs, u"×"_qs + closed, u"t"_qs, u"A"_qs, u"Root"_qs + closed, u"t"_qs, u"A1"_qs,
            u"A"_qs + closed, u"t"_qs, u"A11"_qs, u"A1\tTrue\t1\t1\t1\t□"_qs, u"t"_qs, u"B"_qs, u"Root"_qs + closed }));
    QCOMPARE(tree.count(), 5);
    for (const QString &key : { u"Root"_qs, u"A"_qs, u"A1"_qs, u"A11"_qs }) {
        QVERIFY2(tree.node(key)->expanded, qPrintable(key));
    }
    QVERIFY(!tree.node(u"B"_qs)->expanded);
}

void KeyedTreeModelTest::loadBoundsTheDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("deepestFirst");
    QTest::addColumn<KeyedTreeModel::FileStatus>("status");
    using S = KeyedTreeModel::FileStatus;
    QTest::newRow("at the limit") << KeyedTreeModel::MaxTreeFileDepth << true << false << S::Intact;
    QTest::newRow("at the limit, deepest first") << KeyedTreeModel::MaxTreeFileDepth << true << true << S::Damaged;
    QTest::newRow("one level beyond") << KeyedTreeModel::MaxTreeFileDepth + 1 << false << false << S::Refused;
    QTest::newRow("one level beyond, deepest first")
        << KeyedTreeModel::MaxTreeFileDepth + 1 << false << true << S::Refused;
    QTest::newRow("400,000 levels") << 400000 << false << false << S::Refused;
    QTest::newRow("400,000 levels, deepest first") << 400000 << false << true << S::Refused;
}

void KeyedTreeModelTest::loadBoundsTheDepth()
{
    QFETCH(int, depth);
    QFETCH(bool, expanded);
    QFETCH(bool, deepestFirst);
    QFETCH(KeyedTreeModel::FileStatus, status);
    QCOMPARE(KeyedTreeModel::MaxTreeFileDepth, 1000);
    KeyedTreeModel tree;
    buildSample(tree);
    QCOMPARE(tree.fromTreeFile(chainFile(depth, expanded, deepestFirst)), status);
    if (status != KeyedTreeModel::FileStatus::Refused) {
        QCOMPARE(tree.count(), depth);
        const QString deepest = u"N"_qs + QString::number(depth - 1);
        QCOMPARE(tree.level(deepest), depth - 1);
        QCOMPARE(tree.parentKey(deepest), u"N"_qs + QString::number(depth - 2));
        QVERIFY(tree.node(u"N0"_qs)->expanded);
    } else {
        // Refused whole, as a damaged file: nothing of it and nothing of the tree before.
        QCOMPARE(tree.count(), 0);
        QCOMPARE(tree.rowCount(), 0);
    }
}

void KeyedTreeModelTest::deepTreeIsRefusedThroughLoad()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"TaskTree.Dat"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(chainFile(KeyedTreeModel::MaxTreeFileDepth + 1));
    file.close();
    KeyedTreeModel tree;
    buildSample(tree);
    QCOMPARE(tree.load(file.fileName()), KeyedTreeModel::FileStatus::Refused);
    QCOMPARE(tree.count(), 0);
}

void KeyedTreeModelTest::deepTreeBuiltInCodeIsDestroyed()
{
    // Built and taken apart on a thread with a small stack (1 MiB), where destroying 100,000 nested nodes one
    // inside the other would overflow it.
    constexpr int Depth = 100000;
    QStringList failures;
    int levelOfDeepest = -1;
    int countAfterRemove = -1;
    int countAfterClear = -1;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        auto tree = std::make_unique<KeyedTreeModel>();
        const auto buildChain = [&] {
            QString parent;
            for (int i = 0; i < Depth; ++i) {
                const QString key = u"N"_qs + QString::number(i);
                if (!tree->add(parent, Relation::LastChild, key, key, 1)) {
                    failures.append(key);
                }
                parent = key;
            }
        };
        buildChain();
        levelOfDeepest = tree->level(u"N99999"_qs);
        if (!tree->checkInclude(u"N99999"_qs, u"N0"_qs) || !tree->next(u"N99999"_qs).isEmpty()
            || tree->preorderKeys().size() != Depth) {
            failures.append(u"walks"_qs);
        }
        tree->remove(u"N50000"_qs);
        countAfterRemove = tree->count();
        tree->clear();
        countAfterClear = tree->count();
        buildChain();
        tree.reset();
    }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    QVERIFY(thread->wait(QDeadlineTimer(120000)));
    QCOMPARE(failures, QStringList());
    QCOMPARE(levelOfDeepest, Depth - 1);
    QCOMPARE(countAfterRemove, 50000);
    QCOMPARE(countAfterClear, 0);
}

QTEST_GUILESS_MAIN(KeyedTreeModelTest)
#include "keyedtreemodel_test.moc"
