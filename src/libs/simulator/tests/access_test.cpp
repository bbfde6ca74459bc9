// Who the simulator answers and what it keeps of them: a bounded log of request targets, and only the
// requests of its own user.

#include "simulator/server.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Simulator;
using namespace Tomo::Simulator::Testing;

namespace {

// Each index gives its own item-page path, so log entries can be told apart and their order
// checked; i = 3 gives "/item/shop01/10003/".
QString pageTarget(int i)
{
    return u"/item/shop01/"_s + QString::number(10000 + i) + u'/';
}

} // namespace

class AccessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestLogKeepsTheLatest_data();
    void requestLogKeepsTheLatest();
    void loopbackClientUid_data();
    void loopbackClientUid();
    void otherUsersAreRefused();
};

void AccessTest::requestLogKeepsTheLatest_data()
{
    QTest::addColumn<int>("limit"); // -1: the default
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("kept");
    QTest::newRow("under the limit") << 5 << 3 << 3;
    QTest::newRow("over the limit") << 3 << 7 << 3;
    QTest::newRow("none kept") << 0 << 4 << 0;
    // 1004 requests overflow DefaultRequestLogLimit by four, so the four oldest must have been
    // dropped and exactly 1000 remain.
    QTest::newRow("default of 1000") << -1 << 1004 << 1000;
}

void AccessTest::requestLogKeepsTheLatest()
{
    QFETCH(int, limit);
    QFETCH(int, requests);
    QFETCH(int, kept);
    Server server;
    if (limit >= 0) {
        server.setRequestLogLimit(limit);
    }
    QVERIFY(server.start());
    for (int i = 0; i < requests; ++i) {
        // Every request is a plain page fetch, so it is logged without any developer ID or
        // credentials.
        const Answer answer = fetch(server.port(), pageTarget(i), 10);
        QVERIFY(answer.received);
    }
    const QStringList log = server.requestLog();
    QCOMPARE(log.size(), kept);
    if (kept > 0) {
        // The survivors are the newest ones: with limit 3 and 7 requests, pageTarget(4) to
        // pageTarget(6) remain, so the first entry is requests - kept and the last is requests -
        // 1.
        QCOMPARE(log.first(), pageTarget(requests - kept));
        QCOMPARE(log.last(), pageTarget(requests - 1));
    }

    // A lower limit drops the oldest at once.
    server.setRequestLogLimit(1);
    // In the "none kept" row the log is already empty, and raising the limit from 0 to 1 brings
    // nothing back, so the expected log stays empty.
    QCOMPARE(server.requestLog(), kept > 0 ? QStringList { pageTarget(requests - 1) } : QStringList());
}

void AccessTest::loopbackClientUid_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("expected"); // -1: none
    const QByteArray head
        = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
          "inode\n";
    // The server listens on 127.0.0.1:8080 (1F90); the client's port is 50000 (C350).
    const QByteArray listening
        = "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 11 1 0 100 0 0 "
          "10 0\n";
    // The server's end of the connection has the server's port as its local one, so it must not be
    // taken for the client even though its remote port is the client's.
    const QByteArray serverEnd
        = "   1: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 12 1 0 20 4 "
          "30 10 -1\n";
    const QByteArray clientOf1001
        = "   2: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 13 1 0 20 4 "
          "30 10 -1\n";
    // Right client port, but the remote port is one past the server's, so it belongs to a
    // connection to another server.
    const QByteArray otherServer
        = "   3: 0100007F:C350 0100007F:1F91 01 00000000:00000000 00:00000000 00000000  1002        0 14 1 0 20 4 "
          "30 10 -1\n";
    // Both ports match, but neither address is loopback, so the line must be passed over.
    const QByteArray notLoopback
        = "   4: 0A00000A:C350 0B00000A:1F90 01 00000000:00000000 00:00000000 00000000  1003        0 15 1 0 20 4 "
          "30 10 -1\n";
    QTest::newRow("client of another user") << head + listening + serverEnd + clientOf1001 << 1001;
    QTest::newRow("client port to another server") << head + listening + serverEnd + otherServer << -1;
    QTest::newRow("same ports off loopback") << head + listening + serverEnd + notLoopback << -1;
    QTest::newRow("client gone") << head + listening + serverEnd << -1;
    // Empty text and lines that do not parse must both yield nullopt rather than a wrong uid.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("garbage") << QByteArray("1: x:y z:w 01 a b c zz\n\n::::\n") << -1;
}

void AccessTest::loopbackClientUid()
{
    QFETCH(QByteArray, table);
    QFETCH(int, expected);
    // 50000 and 8080 are the ports written as C350 and 1F90 in the table rows.
    const std::optional<uint> uid = Tomo::Simulator::loopbackClientUid(table, 50000, 8080);
    // Nullopt is mapped to -1, so a single int column covers both outcomes.
    QCOMPARE(uid ? int(*uid) : -1, expected);
}

void AccessTest::otherUsersAreRefused()
{
    // Where this table cannot be read, the server answers every client, so a refusal could not be
    // observed.
    if (!QFile(u"/proc/net/tcp"_s).open(QIODevice::ReadOnly)) {
        QSKIP("the connections' users cannot be read here");
    }
    Server server;
    QVERIFY(server.start());
    // Serving another user, the server takes this test for a stranger.
    server.setServedUser(uint(::geteuid()) + 1);
    const Answer refused = fetch(server.port(), pageTarget(1), 10);
    QVERIFY(refused.received);
    QCOMPARE(refused.status, 403);
    // A refused request leaves no trace in the log.
    QVERIFY(server.requestLog().isEmpty());

    // With its own effective user served, the test's request is answered; the log then holds only
    // this second request, because the refused one never entered it.
    server.setServedUser(uint(::geteuid()));
    const Answer served = fetch(server.port(), pageTarget(2), 10);
    QVERIFY(served.received);
    QVERIFY(served.status != 403);
    QCOMPARE(server.requestLog(), QStringList { pageTarget(2) });
}

QTEST_GUILESS_MAIN(AccessTest)
#include "access_test.moc"
