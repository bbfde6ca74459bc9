/*
 * Checks the request tables: the lookup from a sort label to an index, the lookup from an index to
 * a sort key, and DeliveryAreas, which loads two tab-separated CP932 lists of area names and codes
 * from one folder. The sort cases are table-driven and expect exact matches. The area cases load
 * either the shipped data folder, found through QFINDTESTDATA, or a temporary folder that
 * writeList fills, then compare names, codes and lookups. Each test builds its own DeliveryAreas,
 * so the tests share no state; some tests load twice into one object to show that a load replaces
 * the tables rather than adding to them.
 */
#include "webservice/requesttables.h"

#include "util/sjis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;

namespace {

// Encodes each line with the project's SJIS encoder and ends it with CRLF, the byte shape
// shippedListsAreCp932WithCrLf checks in the real lists. If the file cannot be opened, QVERIFY
// returns from this helper only, not from the calling test.
void writeList(const QString &folder, QStringView fileName, const QStringList &lines)
{
    QFile file(QDir(folder).filePath(fileName.toString()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += Tomo::Util::encodeSjis(line) + "\r\n";
    }
    file.write(bytes);
}

QString shippedDataFolder()
{
    // Locates one shipped list by its path relative to the test source and returns that file's
    // folder, so both lists must sit in the same folder for load to find them.
    return QFileInfo(QFINDTESTDATA(u"../../../data/あす楽配送対象地域コード一覧.txt"_s)).absolutePath();
}

} // namespace

class RequestTablesTest final : public QObject
{
    Q_OBJECT

private slots:
    void sortKeyIndex_data();
    void sortKeyIndex();
    void sortKey_data();
    void sortKey();
    void shippedLists_data();
    void shippedLists();
    void shippedListsAreCp932WithCrLf();
    void listFormat();
    void loadingTwiceKeepsOneEntryPerLine();
    void missingFilesLeaveTablesEmpty();
};

void RequestTablesTest::sortKeyIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    // The lookup is many-to-one. Release date newest and update time newest both give 11, and
    // three different cheapest wordings all give 8.
    QTest::newRow("release date, newest first") << u"発売日(新しい順)"_s << 11;
    QTest::newRow("release date, oldest first") << u"発売日(古い順)"_s << 10;
    QTest::newRow("update time, newest first") << u"商品更新日時が新しい順"_s << 11;
    QTest::newRow("lowest affiliate rate") << u"アフィリエイト料率が低い順"_s << 0;
    QTest::newRow("highest affiliate rate") << u"アフィリエイト料率が高い順"_s << 1;
    QTest::newRow("review count (auction wording)") << u"レビューの件数が多い順"_s << 4;
    QTest::newRow("review rating (auction wording)") << u"レビューの評価が高い順"_s << 7;
    QTest::newRow("cheapest") << u"価格が安い順"_s << 8;
    QTest::newRow("cheapest, Books wording") << u"価格(安い順)"_s << 8;
    QTest::newRow("current price cheapest") << u"現在価格が安い順"_s << 8;
    QTest::newRow("dearest, Books wording") << u"価格(高い順)"_s << 9;
    QTest::newRow("ending soonest") << u"残り時間が短い順"_s << 14;
    QTest::newRow("most bids") << u"入札件数が多い順"_s << 17;
    QTest::newRow("best selling") << u"売れてる順"_s << 18;
    QTest::newRow("best selling, other wording") << u"売れている順"_s << 18;
    QTest::newRow("standard") << u"楽天標準"_s << 20;
    QTest::newRow("standard, short") << u"標準"_s << 20;
    // Matching is exact. Unknown text, an empty string, a trailing space, full-width parentheses
    // or a sort key passed as a label all give 0. That is also the index of the
    // lowest-affiliate-rate label, so 0 alone cannot tell a miss from that label.
    QTest::newRow("unknown text") << u"人気順"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("trailing space") << u"標準 "_s << 0;
    QTest::newRow("full-width parentheses") << u"価格（安い順）"_s << 0;
    QTest::newRow("sort key itself") << u"standard"_s << 0;
}

void RequestTablesTest::sortKeyIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(Tomo::WebService::sortKeyIndex(name), index);
}

void RequestTablesTest::sortKey_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    // Index 20 is the last valid one and equals the index the standard label maps to. The
    // out-of-range indexes 21 and -1 fall back to the key at index 0, so sortKey returns a key for
    // any int.
    QTest::newRow("first") << 0 << u"+affiliateRate"_s;
    QTest::newRow("release date") << 12 << u"+releaseDate"_s;
    QTest::newRow("random") << 19 << u"random"_s;
    QTest::newRow("last") << 20 << u"standard"_s;
    QTest::newRow("past the end") << 21 << u"+affiliateRate"_s;
    QTest::newRow("negative") << -1 << u"+affiliateRate"_s;
}

void RequestTablesTest::sortKey()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QCOMPARE(Tomo::WebService::sortKey(index), key);
}

void RequestTablesTest::shippedLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("asurakuCode");
    QTest::addColumn<QString>("overseasCode");

    // Each name is looked up in both lists, and a name known to one list gives an empty code from
    // the other. Asuraku codes are compared as text even though that list stores numbers. The
    // panel's own entries and an empty name match neither list.
    QTest::newRow("all areas") << u"全地域"_s << u"0"_s << QString();
    QTest::newRow("prefecture") << u"神奈川県"_s << u"14"_s << QString();
    QTest::newRow("region") << u"関東エリアのすべて"_s << u"102"_s << QString();
    QTest::newRow("last prefecture") << u"沖縄県"_s << u"47"_s << QString();
    QTest::newRow("worldwide") << u"ワールドワイド"_s << QString() << u"ALL"_s;
    QTest::newRow("country") << u"アメリカ"_s << QString() << u"US"_s;
    QTest::newRow("last country") << u"ベトナム"_s << QString() << u"VN"_s;
    QTest::newRow("panel's first entry") << u"すべての商品"_s << QString() << QString();
    QTest::newRow("panel's separator") << u"-"_s << QString() << QString();
    QTest::newRow("empty name") << QString() << QString() << QString();
}

void RequestTablesTest::shippedLists()
{
    QFETCH(QString, name);
    QFETCH(QString, asurakuCode);
    QFETCH(QString, overseasCode);
    DeliveryAreas areas;
    areas.load(shippedDataFolder());
    // The sizes are lower bounds. They only catch a load that read little or nothing, so ordinary
    // edits to the shipped lists do not break this test.
    QVERIFY(areas.asurakuAreaNames().size() > 50);
    QVERIFY(areas.overseasAreaNames().size() > 30);
    QCOMPARE(areas.asurakuAreaCode(name), asurakuCode);
    QCOMPARE(areas.overseasAreaCode(name), overseasCode);
}

void RequestTablesTest::shippedListsAreCp932WithCrLf()
{
    // Checks the bytes of both shipped files: the last line ends in CRLF, there is no bare LF (the
    // CRLF and LF counts agree), and there is no UTF-8 byte order mark.
    for (const QStringView name : { DeliveryAreas::AsurakuFileName, DeliveryAreas::OverseasFileName }) {
        QFile file(QDir(shippedDataFolder()).filePath(name.toString()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QVERIFY(!bytes.contains("\xEF\xBB\xBF")); // no UTF-8 byte order mark
        // Every line reads back to itself through the CP932 codec: the file is not UTF-8.
        QCOMPARE(Tomo::Util::encodeSjis(Tomo::Util::decodeSjis(bytes)), bytes);
        // A UTF-8 decode must produce a replacement character, which shows the file holds bytes
        // that are not valid UTF-8. A file of plain ASCII would fail this check.
        QVERIFY(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
    }
}

void RequestTablesTest::listFormat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Among the asuraku lines are a comment line, fields padded with spaces, a code that is not a
    // number, 40000 (above the qint16 maximum of 32767), a bare comment marker and a double tab.
    writeList(dir.path(), DeliveryAreas::AsurakuFileName,
        { u"全地域\t0"_s, u"// 北海道"_s, u"  北海道エリアのすべて \t 100 "_s, u"北海道\t1"_s, u"壊れた行\tabc"_s,
            u"大きすぎる\t40000"_s, u"//"_s, u"東京都\t\t13"_s });
    writeList(dir.path(), DeliveryAreas::OverseasFileName,
        { u"ワールドワイド\tALL"_s, u"// 北米"_s, u"アメリカ\t US "_s, u"名前だけ"_s });
    DeliveryAreas areas;
    areas.load(dir.path());

    // Every input line keeps a slot, so names and codes stay parallel. Comment lines become an
    // empty name with code -1, and unreadable codes keep their name but get -1. Overseas codes
    // stay text, so a line with no tab gets an empty code.
    QCOMPARE(areas.asurakuAreaNames(),
        (QStringList { u"全地域"_s, QString(), u"北海道エリアのすべて"_s, u"北海道"_s, u"壊れた行"_s, u"大きすぎる"_s,
            QString(), u"東京都"_s }));
    QCOMPARE(areas.asurakuAreaCodes(), (QList<qint16> { 0, -1, 100, 1, -1, -1, -1, 13 }));
    QCOMPARE(areas.overseasAreaNames(), (QStringList { u"ワールドワイド"_s, QString(), u"アメリカ"_s, u"名前だけ"_s }));
    QCOMPARE(areas.overseasAreaCodes(), (QStringList { u"ALL"_s, QString(), u"US"_s, QString() }));

    QCOMPARE(areas.asurakuAreaCode(u"北海道エリアのすべて"), u"100"_s); // names and codes are trimmed
    QCOMPARE(areas.asurakuAreaCode(u"東京都"), u"13"_s); // a run of tabs is one separator
    QCOMPARE(areas.asurakuAreaCode(u"壊れた行"), QString()); // a code that is no number matches nothing
    QCOMPARE(areas.asurakuAreaCode(u"大きすぎる"), QString());
    QCOMPARE(areas.asurakuAreaCode(u""), QString()); // separators match nothing
    // A lookup needs the whole name; a prefix of an entry finds nothing.
    QCOMPARE(areas.asurakuAreaCode(u"北海"), QString());
    QCOMPARE(areas.overseasAreaCode(u"アメリカ"), u"US"_s);
    QCOMPARE(areas.overseasAreaCode(u"名前だけ"), QString());
}

void RequestTablesTest::loadingTwiceKeepsOneEntryPerLine()
{
    DeliveryAreas areas;
    areas.load(shippedDataFolder());
    const qsizetype asuraku = areas.asurakuAreaNames().size();
    const qsizetype overseas = areas.overseasAreaNames().size();
    // A second load of the same folder must leave all four lists at their first sizes, so load
    // clears the tables before reading.
    areas.load(shippedDataFolder());
    QCOMPARE(areas.asurakuAreaNames().size(), asuraku);
    QCOMPARE(areas.asurakuAreaCodes().size(), asuraku);
    QCOMPARE(areas.overseasAreaNames().size(), overseas);
    QCOMPARE(areas.overseasAreaCodes().size(), overseas);

    QFile file(QDir(shippedDataFolder()).filePath(DeliveryAreas::AsurakuFileName.toString()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The count of LF bytes in the shipped asuraku file must equal its entry count, because every
    // line, comments included, becomes one entry.
    QCOMPARE(asuraku, file.readAll().count('\n'));
}

void RequestTablesTest::missingFilesLeaveTablesEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeList(dir.path(), DeliveryAreas::OverseasFileName, { u"アメリカ\tUS"_s });

    DeliveryAreas areas;
    areas.load(shippedDataFolder());
    // The first load filled both tables, and this folder lacks the asuraku file. That table must
    // end up empty rather than keep the earlier entries.
    areas.load(dir.path()); // only the overseas list exists here
    QCOMPARE(areas.asurakuAreaNames().size(), 0);
    QCOMPARE(areas.asurakuAreaCodes().size(), 0);
    QCOMPARE(areas.asurakuAreaCode(u"全地域"), QString());
    QCOMPARE(areas.overseasAreaNames(), QStringList { u"アメリカ"_s });

    // With neither file present, the overseas table empties too.
    areas.load(dir.path() + u"/missing"_s);
    QCOMPARE(areas.overseasAreaNames().size(), 0);
    QCOMPARE(areas.overseasAreaCodes().size(), 0);
}

QTEST_GUILESS_MAIN(RequestTablesTest)
#include "requesttables_test.moc"
