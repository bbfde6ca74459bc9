#include "util/utf8text.h"

#include <QTest>

#include <array>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class Utf8TextTest final : public QObject
{
    Q_OBJECT

private slots:
    void poolHandsEveryTextItsOwnBytes();
    void textsOutliveThePoolAndItsNextRecord();
    void equalityIsByBytes();
};

// Texts of one record added one after another, empty ones and a non-BMP character among them.
void Utf8TextTest::poolHandsEveryTextItsOwnBytes()
{
    const std::array<QByteArray, 5> bytes
        = { QByteArray("itemName"), QByteArray(), QByteArray("楽天 𠮷田"), QByteArray("x"), QByteArray(5000, 'c') };
    std::array<Utf8Text, 5> texts;
    Utf8TextPool pool(16); // smaller than the texts: the buffer grows while texts are added
    for (size_t i = 0; i < texts.size(); ++i) {
        pool.add(texts[i], bytes[i]);
    }
    // Texts built piece by piece between them.
    Utf8Text pieces;
    Utf8Text nothing;
    pool.append("ab");
    pool.append("");
    pool.append("cd");
    pool.commit(pieces);
    pool.commit(nothing);
    // Written in place: more room asked for than used (and than the buffer has), after an appended piece.
    Utf8Text inPlace;
    pool.append("<");
    char *room = pool.appendRoom(6000);
    std::memcpy(room, "in place", 8);
    pool.appended(8);
    pool.commit(inPlace);
    Utf8Text last;
    pool.add(last, "z");
    QVERIFY(texts[0].isEmpty()); // nothing before finish()
    pool.finish();
    QCOMPARE(pieces, Utf8Text(u"abcd"));
    QVERIFY(nothing.isEmpty());
    QCOMPARE(inPlace, Utf8Text(u"<in place"));
    QCOMPARE(last, Utf8Text(u"z"));
    for (size_t i = 0; i < texts.size(); ++i) {
        QCOMPARE(texts[i].utf8(), QByteArrayView(bytes[i]));
        QCOMPARE(texts[i].isEmpty(), bytes[i].isEmpty());
    }
    QCOMPARE(texts[2].toString(), u"楽天 𠮷田"_s);
}

void Utf8TextTest::textsOutliveThePoolAndItsNextRecord()
{
    Utf8Text first;
    Utf8Text copy;
    {
        auto pool = std::make_unique<Utf8TextPool>(64);
        pool->add(first, "first record");
        pool->finish();
        copy = first;

        // The same pool reused for the next record leaves the texts already handed out alone.
        Utf8Text second;
        pool->add(second, "second record, longer than the room reserved for it");
        pool->finish();
        QCOMPARE(second.toString(), u"second record, longer than the room reserved for it"_s);
    }
    QCOMPARE(first.toString(), u"first record"_s);
    QCOMPARE(copy, first);
}

void Utf8TextTest::equalityIsByBytes()
{
    Utf8Text pooled;
    Utf8Text neighbour;
    Utf8TextPool pool;
    pool.add(neighbour, "abc");
    pool.add(pooled, "ab");
    pool.finish();

    QCOMPARE(pooled, Utf8Text(u"ab"));
    QVERIFY(!(pooled == neighbour));
    QVERIFY(!(pooled == Utf8Text(u"abc")));
    QCOMPARE(Utf8Text(), Utf8Text(QByteArray("")));
    QCOMPARE(Utf8Text(u"楽").utf8(), QByteArrayView("\xE6\xA5\xBD"));

    // With a QString: by characters, whatever the encoding.
    QVERIFY(pooled == u"ab"_s);
    QVERIFY(pooled != u"abc"_s);
    QVERIFY(pooled != u"a"_s);
    QVERIFY(Utf8Text(QByteArray("\xF0\xA0\xAE\xB7")) == u"\U00020BB7"_s);
    QVERIFY(Utf8Text(QByteArray("\xE6\xA5\xBD")) != u"\u697D\u697D"_s);
    QVERIFY(Utf8Text() == QString());
}

QTEST_GUILESS_MAIN(Utf8TextTest)
#include "utf8text_test.moc"
