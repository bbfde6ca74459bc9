/*
 * Tests the area table: how its rows become the Travel tree, how findArea looks up a code or a
 * name, its binary file layout, and how fetching and saving treat Area.Dat. The helper areas
 * builds a table from (name, level) pairs on top of the default table, and describe flattens tree
 * node specs into one line each, so whole trees compare as string lists. The fetch tests run
 * against a Rig whose transport serves a canned answer or a NotFound answer. The failure tests
 * check that the previous file survives byte for byte.
 */
#include "catalogue/areatable.h"

#include "catalogue_testsupport.h"
#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/messagebox.h"
#include "util/sjis.h"
#include "util/tests/writefailure_testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Catalogue;
using namespace Tomo::Catalogue::Testing;

using Rows = QList<std::pair<QString, int>>; // name, level
Q_DECLARE_METATYPE(Rows)

namespace {

// Rows are appended after the default table's Travel root, so the first pair becomes row 1. Each
// code is the lowercased name, so "Japan" gets the code "japan".
AreaTable areas(const Rows &rows)
{
    AreaTable table = defaultAreaTable();
    for (const auto &[name, level] : rows) {
        table.append({ name.toLower(), name, qint16(level) });
    }
    return table;
}

// Example line "Area_1<Area_0 日本 2/3/2": key, "<", parent key, the text, then the normal, selected
// and expanded images. The root has an empty parent key.
QStringList describe(const QList<TreeNodeSpec> &nodes)
{
    QStringList lines;
    for (const TreeNodeSpec &n : nodes) {
        lines.append(n.key + u'<' + n.parentKey + u' ' + n.text + u' ' + QString::number(n.image) + u'/'
            + QString::number(n.selectedImage) + u'/' + QString::number(n.expandedImage));
    }
    return lines;
}

// One large class with two middle classes, the first holding one small class. The small class name
// is escaped twice, and the fetch test expects it fully decoded to "&".
const QByteArray AreaAnswer
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\">"
      "<header:Header><Status>Success</Status><StatusMsg/></header:Header><Body><areaClasses:GetAreaClass "
      "xmlns:areaClasses=\"http://api.rakuten.co.jp/rws/rest/GetAreaClass/2009-03-26\"><areaClasses><largeClasses>"
      "<largeClass><largeClassCode>japan</largeClassCode><largeClassName>Japan</largeClassName><middleClasses>"
      "<middleClass><middleClassCode>hokkaido</middleClassCode><middleClassName>北海道</middleClassName><smallClasses>"
      "<smallClass><smallClassCode>sapporo</smallClassCode><smallClassName>札幌 &amp;amp; 周辺</smallClassName>"
      "</smallClass></smallClasses></middleClass><middleClass><middleClassCode>aomori</middleClassCode>"
      "<middleClassName>青森県</middleClassName></middleClass></middleClasses></largeClass></largeClasses>"
      "</areaClasses></areaClasses:GetAreaClass></Body></Response>\n";

} // namespace

class AreaTableTest final : public QObject
{
    Q_OBJECT

private slots:
    void treeShape_data();
    void treeShape();
    void findAreaTakesTheFirstRowOfEitherField_data();
    void findAreaTakesTheFirstRowOfEitherField();
    void fileLayout();
    void fetchWritesTheTableAndTheFile();
    void failedFetchKeepsTheFileAndAsksNobody();
    void fullDiskKeepsTheFile();
};

void AreaTableTest::treeShape_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("nodes");

    // The root shows 9/9/9, a row with children 2/3/2, and a row without children 5/5/5.
    QTest::newRow("country and two prefectures")
        << Rows { { u"日本"_s, 1 }, { u"北海道"_s, 2 }, { u"青森県"_s, 2 } }
        << QStringList { u"Area_0< 楽天トラベル 9/9/9"_s, u"Area_1<Area_0 日本 2/3/2"_s,
               u"Area_2<Area_1 北海道 5/5/5"_s, u"Area_3<Area_1 青森県 5/5/5"_s };
    // After D at level 4, S2 at level 3 goes back under P, and P2 at level 2 goes back under J.
    QTest::newRow("a shallower row closes the branch")
        << Rows { { u"J"_s, 1 }, { u"P"_s, 2 }, { u"S"_s, 3 }, { u"D"_s, 4 }, { u"S2"_s, 3 }, { u"P2"_s, 2 },
               { u"S3"_s, 3 } }
        << QStringList { u"Area_0< 楽天トラベル 9/9/9"_s, u"Area_1<Area_0 J 2/3/2"_s, u"Area_2<Area_1 P 2/3/2"_s,
               u"Area_3<Area_2 S 2/3/2"_s, u"Area_4<Area_3 D 5/5/5"_s, u"Area_5<Area_2 S2 5/5/5"_s,
               u"Area_6<Area_1 P2 2/3/2"_s, u"Area_7<Area_6 S3 5/5/5"_s };
    QTest::newRow("root alone after a failure") << Rows {} << QStringList { u"Area_0< 楽天トラベル 9/9/9"_s };
    // S at level 3 has no level-2 row above it, so it gets no node at all (Area_2 is absent),
    // while P still becomes a leaf under J.
    QTest::newRow("row without a row one level up")
        << Rows { { u"J"_s, 1 }, { u"S"_s, 3 }, { u"P"_s, 2 } }
        << QStringList { u"Area_0< 楽天トラベル 9/9/9"_s, u"Area_1<Area_0 J 2/3/2"_s, u"Area_3<Area_1 P 5/5/5"_s };
}

void AreaTableTest::treeShape()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, nodes);
    QCOMPARE(describe(buildAreaTree(areas(rows))), nodes);
}

void AreaTableTest::findAreaTakesTheFirstRowOfEitherField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");
    // With row 5's name set to "tokyo", this text matches row 3's code and row 5's name; the
    // earlier row wins.
    QTest::newRow("code of row 3, name of row 5") << u"tokyo"_s << qsizetype(3);
    QTest::newRow("name") << u"Osaka"_s << qsizetype(4);
    QTest::newRow("root name") << u"楽天トラベル"_s << qsizetype(0);
    // "OSAKA" matches neither the code "osaka" nor the name "Osaka".
    QTest::newRow("codes are case-sensitive") << u"OSAKA"_s << qsizetype(-1);
    QTest::newRow("nothing") << u"nowhere"_s << qsizetype(-1);
}

void AreaTableTest::findAreaTakesTheFirstRowOfEitherField()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, index);
    AreaTable table
        = areas({ { u"Japan"_s, 1 }, { u"Kanto"_s, 2 }, { u"Tokyo"_s, 3 }, { u"Osaka"_s, 3 }, { u"X"_s, 3 } });
    // Row 5 is the row named "X"; renaming it makes one text hit two rows through different
    // fields.
    table[5].name = u"tokyo"_s;
    QCOMPARE(findArea(table, text), index);
}

void AreaTableTest::fileLayout()
{
    const AreaTable table = areas({ { u"Japan"_s, 1 } });
    // The layout is a 32-bit little-endian row count, then for each row a 16-bit byte length and
    // the code, a 16-bit byte length and the Shift-JIS name, and a 16-bit level. The root's name
    // takes 12 bytes, hence "0c00".
    QCOMPARE(encodeAreaTable(table).toHex(),
        QByteArray("02000000"
                   "0000"
                   "0c00"
            + Util::encodeSjis(u"楽天トラベル").toHex()
            + "0000"
              "0500"
              "6a6170616e"
              "0500"
              "4a6170616e"
              "0100"));
    QCOMPARE(decodeAreaTable(encodeAreaTable(table)), table);
    // A table cut short by one byte fails to decode, and so does a row count of zero.
    QVERIFY(!decodeAreaTable(encodeAreaTable(table).chopped(1)));
    QVERIFY(!decodeAreaTable(QByteArray::fromHex("00000000")));
}

void AreaTableTest::fetchWritesTheTableAndTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Area.Dat"_s);
    Rig rig;
    rig.transport.fallback = AreaAnswer;
    AreaTable table;
    // The nested classes become rows in document order at levels 1 to 3 under the root at level 0.
    // The file then holds exactly the encoded table.
    QVERIFY(fetchAreaTable(table, *rig.client, path));
    QVERIFY(rig.transport.urls.first().contains(u"&operation=GetAreaClass&version=2009-03-26"));
    QCOMPARE(table,
        (AreaTable { { {}, u"楽天トラベル"_s, 0 }, { u"japan"_s, u"日本"_s, 1 }, { u"hokkaido"_s, u"北海道"_s, 2 },
            { u"sapporo"_s, u"札幌 & 周辺"_s, 3 }, { u"aomori"_s, u"青森県"_s, 2 } }));
    QCOMPARE(Util::readWholeFile(path).value_or("none"), encodeAreaTable(table));
}

// Areas fetched on a full disk: the save fails with its reason and Area.Dat keeps the areas it held.
void AreaTableTest::fullDiskKeepsTheFile()
{
    QTemporaryDir dir;
    Shell::setDataFolder(dir.path());
    const QString path = dir.filePath(u"Area.Dat"_s);
    const QByteArray previous = encodeAreaTable(areas({ { u"Japan"_s, 1 } }));
    QVERIFY(Util::writeFileAtomically(path, previous));
    Util::WriteResult result;
    {
        // While this object lives, the save's write fails with "File too large". The braces end it
        // before the file is read back.
        const Util::Testing::FileSizeLimit full { 0 };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        result = saveAreaTable(areas({ { u"Japan"_s, 1 }, { u"Hokkaido"_s, 2 } }), path);
    }
    QCOMPARE(result.message(), path + u": File too large"_s);
    QCOMPARE(Util::readWholeFile(path), std::optional<QByteArray>(previous));
}

void AreaTableTest::failedFetchKeepsTheFileAndAsksNobody()
{
    QTemporaryDir dir;
    Shell::setDataFolder(dir.path()); // the Premium build logs to a file in the data folder
    const QString path = dir.filePath(u"Area.Dat"_s);
    const QByteArray previous = encodeAreaTable(areas({ { u"Japan"_s, 1 } }));
    QVERIFY(Util::writeFileAtomically(path, previous));
    Rig rig;
    // Requests are not spaced out, so the failing request goes out at once.
    rig.client->setMinRequestInterval(0);
    rig.transport.fallback = notFoundAnswer();
    Util::RecordingMessagePresenter presenter;
    Util::ScopedMessagePresenter scope(&presenter);
    AreaTable table = areas({ { u"Old"_s, 1 } });
    QVERIFY(!fetchAreaTable(table, *rig.client, path));
    // The failed fetch leaves the table as the default root alone, not the "Old" rows it held
    // before.
    QCOMPARE(table, defaultAreaTable());
    QCOMPARE(Util::readWholeFile(path).value_or("none"), previous);
    // The window tells the user; the library only reports.
    QVERIFY(presenter.messages.isEmpty());
}

QTEST_GUILESS_MAIN(AreaTableTest)
#include "areatable_test.moc"
