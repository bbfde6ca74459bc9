/*
 * Tests the node keys that name tree rows as text: a prefix for the kind and, for all kinds but
 * the favorites root, an underscore and a decimal index. The data rows check that parsing yields
 * the kind, index, market and genre flag. They also check that the text rebuilt from a parse, or
 * from the key's parts, is identical and hashes the same. Other rows list texts that must be
 * refused. The last tests pin the fixed root keys, the prefix each genre market uses, and the
 * numbers markets map to and from.
 */
#include "catalogue/nodekey.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Catalogue;

Q_DECLARE_METATYPE(NodeKind)
Q_DECLARE_METATYPE(Market)
Q_DECLARE_METATYPE(std::optional<Market>)

class NodeKeyTest final : public QObject
{
    Q_OBJECT

private slots:
    void keyTextsRoundTrip_data();
    void keyTextsRoundTrip();
    void malformedTextsAreRefused_data();
    void malformedTextsAreRefused();
    void fixedKeys();
    void genreKeysFollowTheMarket_data();
    void genreKeysFollowTheMarket();
    void marketNumbers_data();
    void marketNumbers();
};

void NodeKeyTest::keyTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NodeKind>("kind");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<std::optional<Market>>("market");
    QTest::addColumn<bool>("genre");

    const std::optional<Market> none;
    // Genre, Books and Auction keys are genre keys tied to their market; Area keys belong to
    // Travel but are not genre keys; the favorites kinds have no market.
    QTest::newRow("Ichiba root") << u"Genre_0"_s << NodeKind::Genre << qsizetype(0) << std::optional(Market::Ichiba)
                                 << true;
    QTest::newRow("Ichiba genre") << u"Genre_12"_s << NodeKind::Genre << qsizetype(12) << std::optional(Market::Ichiba)
                                  << true;
    QTest::newRow("Books root") << u"Books_1"_s << NodeKind::Books << qsizetype(1) << std::optional(Market::Books)
                                << true;
    QTest::newRow("auction root") << u"Auction_0"_s << NodeKind::Auction << qsizetype(0)
                                  << std::optional(Market::Auction) << true;
    QTest::newRow("auction genre") << u"Auction_907"_s << NodeKind::Auction << qsizetype(907)
                                   << std::optional(Market::Auction) << true;
    QTest::newRow("Travel root") << u"Area_0"_s << NodeKind::Area << qsizetype(0) << std::optional(Market::Travel)
                                 << false;
    QTest::newRow("area") << u"Area_123456"_s << NodeKind::Area << qsizetype(123456) << std::optional(Market::Travel)
                          << false;
    // Root carries no number, so its index is 0.
    QTest::newRow("favorites root") << u"Root"_s << NodeKind::FavoritesRoot << qsizetype(0) << none << false;
    QTest::newRow("folder") << u"Folder_0"_s << NodeKind::Folder << qsizetype(0) << none << false;
    QTest::newRow("preset") << u"Search_7"_s << NodeKind::Preset << qsizetype(7) << none << false;
    // The largest qint32 is accepted; one more is refused below.
    QTest::newRow("largest number") << u"Genre_2147483647"_s << NodeKind::Genre << qsizetype(2147483647)
                                    << std::optional(Market::Ichiba) << true;
}

void NodeKeyTest::keyTextsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(NodeKind, kind);
    QFETCH(qsizetype, index);
    QFETCH(std::optional<Market>, market);
    QFETCH(bool, genre);

    const std::optional<NodeKey> parsed = NodeKey::parse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->kind(), kind);
    QCOMPARE(parsed->index(), index);
    QCOMPARE(parsed->market(), market);
    QCOMPARE(parsed->isGenre(), genre);
    QCOMPARE(parsed->toString(), text);

    // The key made from its parts is the same key with the same text.
    const NodeKey made(kind, index);
    QVERIFY(made == *parsed);
    QCOMPARE(made.toString(), text);
    QCOMPARE(qHash(made), qHash(*parsed));
}

void NodeKeyTest::malformedTextsAreRefused_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("prefix alone") << u"Genre"_s;
    QTest::newRow("no number") << u"Genre_"_s;
    QTest::newRow("letters") << u"Genre_x"_s;
    QTest::newRow("digits then letters") << u"Genre_1x"_s;
    // Only plain ASCII digits with no sign, space or leading zero are accepted, so each index has
    // exactly one text and toString gives back the input.
    QTest::newRow("negative") << u"Genre_-1"_s;
    QTest::newRow("plus sign") << u"Genre_+1"_s;
    QTest::newRow("space before the number") << u"Genre_ 1"_s;
    QTest::newRow("space after the number") << u"Genre_1 "_s;
    QTest::newRow("space before the key") << u" Genre_1"_s;
    QTest::newRow("leading zero") << u"Genre_01"_s;
    QTest::newRow("two zeros") << u"Area_00"_s;
    QTest::newRow("two underscores") << u"Genre__1"_s;
    QTest::newRow("second part") << u"Genre_1_2"_s;
    QTest::newRow("full-width digit") << u"Area_１"_s;
    // Prefixes match case-sensitively and only from the known set.
    QTest::newRow("lower case prefix") << u"genre_1"_s;
    QTest::newRow("upper case prefix") << u"BOOKS_1"_s;
    QTest::newRow("unknown prefix") << u"Market_1"_s;
    QTest::newRow("no prefix") << u"_1"_s;
    QTest::newRow("one past the largest") << u"Genre_2147483648"_s;
    QTest::newRow("overflow") << u"Auction_99999999999999999999"_s;
    // Root takes no number, while Folder and Search need one like the other kinds.
    QTest::newRow("root with a number") << u"Root_1"_s;
    QTest::newRow("root in lower case") << u"root"_s;
    QTest::newRow("folder without number") << u"Folder_"_s;
    QTest::newRow("preset with letters") << u"Search_abc"_s;
}

void NodeKeyTest::malformedTextsAreRefused()
{
    QFETCH(QString, text);
    QVERIFY(!NodeKey::parse(text));
}

void NodeKeyTest::fixedKeys()
{
    QCOMPARE(NodeKey::ichibaRoot().toString(), u"Genre_0"_s);
    QCOMPARE(NodeKey::booksRoot().toString(), u"Books_1"_s);
    QCOMPARE(NodeKey::auctionRoot().toString(), u"Auction_0"_s);
    QCOMPARE(NodeKey::travelRoot().toString(), u"Area_0"_s);
    // Area_1 is the country area, next to the Travel root Area_0.
    QCOMPARE(NodeKey::countryArea().toString(), u"Area_1"_s);
    QCOMPARE(NodeKey::favoritesRoot().toString(), u"Root"_s);
    QCOMPARE(NodeKey::area(40).toString(), u"Area_40"_s);
    QVERIFY(!(NodeKey::ichibaRoot() == NodeKey::auctionRoot())); // same number, other kind
}

void NodeKeyTest::genreKeysFollowTheMarket_data()
{
    QTest::addColumn<Market>("market");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ichiba") << Market::Ichiba << u"Genre_5"_s;
    QTest::newRow("Books") << Market::Books << u"Books_5"_s;
    QTest::newRow("Auction") << Market::Auction << u"Auction_5"_s;
}

void NodeKeyTest::genreKeysFollowTheMarket()
{
    QFETCH(Market, market);
    QFETCH(QString, text);
    // The prefix follows the market while the index is kept, so the three keys with index 5 differ
    // only in their prefix.
    const NodeKey key = NodeKey::genre(market, 5);
    QCOMPARE(key.toString(), text);
    QCOMPARE(key.market(), std::optional(market));
}

void NodeKeyTest::marketNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<std::optional<Market>>("market");
    // Numbers 0 to 5 each map to one market; -1 and 6 give none.
    QTest::newRow("none") << -1 << std::optional<Market>();
    QTest::newRow("Ichiba") << 0 << std::optional(Market::Ichiba);
    QTest::newRow("Books") << 1 << std::optional(Market::Books);
    QTest::newRow("Auction") << 2 << std::optional(Market::Auction);
    QTest::newRow("Travel") << 3 << std::optional(Market::Travel);
    QTest::newRow("Travel vacancy search") << 4 << std::optional(Market::TravelVacancy);
    QTest::newRow("no panel") << 5 << std::optional(Market::NoPanel);
    QTest::newRow("past the last") << 6 << std::optional<Market>();
}

void NodeKeyTest::marketNumbers()
{
    QFETCH(int, number);
    QFETCH(std::optional<Market>, market);
    QCOMPARE(marketFromNumber(number), market);
    // The reverse map is checked only where a market exists, and it must give back the same
    // number.
    if (market) {
        QCOMPARE(marketNumber(*market), number);
    }
}

QTEST_GUILESS_MAIN(NodeKeyTest)
#include "nodekey_test.moc"
