// rws-sim run as a process and asked to end while a client is connected: it stops at once, whatever the client
// is waiting for. Every server here holds the service's answers back for a minute.

#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int HeldBackMilliseconds = 60000;
// Far below the delay, and below the 5 s the HTTP library waits for a slow client: a server that waited for
// either would still be running.
constexpr int StopBoundMilliseconds = 3000;

const QByteArray ServiceRequestLine
    = "GET /services/api/IchibaItem/Search/20170706?applicationId=1&keyword=shoes HTTP/1.1\r\n";

} // namespace

class TerminationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAtOnceWhileAClientWaits_data();
    void endsAtOnceWhileAClientWaits();
};

void TerminationTest::endsAtOnceWhileAClientWaits_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("answer held back, SIGTERM") << ServiceRequestLine + "Host: 127.0.0.1\r\n\r\n" << SIGTERM;
    QTest::newRow("answer held back, SIGINT") << ServiceRequestLine + "Host: 127.0.0.1\r\n\r\n" << SIGINT;
    QTest::newRow("half a request") << ServiceRequestLine + "Host: 127.0.0.1\r\n" << SIGTERM;
    QTest::newRow("no request yet") << QByteArray() << SIGTERM;
}

void TerminationTest::endsAtOnceWhileAClientWaits()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, signalNumber);

    QProcess process;
    process.start(
        QStringLiteral(TOMO_SIMULATOR_PATH), { u"--fault"_s, u"delay:"_s + QString::number(HeldBackMilliseconds) });
    QVERIFY(process.waitForStarted(10000));
    // The catalogue is built before the server listens: the first line comes when it does.
    QVERIFY(QTest::qWaitFor([&] { return process.canReadLine(); }, 60000));
    const QByteArray line = process.readLine().trimmed();
    QVERIFY2(line.startsWith("listening on "), line.constData());
    const QUrl base(QString::fromLatin1(line.mid(int(qstrlen("listening on ")))));

    QTcpSocket client;
    client.connectToHost(base.host(), quint16(base.port()));
    QVERIFY(client.waitForConnected(10000));
    if (!sent.isEmpty()) {
        client.write(sent);
        QVERIFY(client.waitForBytesWritten(10000));
    }
    // The server has the connection (and the request, held back): nothing comes back meanwhile.
    QVERIFY(!client.waitForReadyRead(500));
    QCOMPARE(process.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY2(process.waitForFinished(StopBoundMilliseconds), "still running after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TerminationTest)
#include "termination_test.moc"
