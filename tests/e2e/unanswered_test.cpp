// Requests that get no answer at all: a closed port, a server that never answers, a proxy that is not
// there. Each ends after three attempts with a message of its own, where a readable answer would be
// tried up to sixty times.

#include "e2e_support.h"
#include "shell/logging.h"
#include "web/downloader.h"
#include "webservice/client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// Counts the attempts and hands them to the real downloader.
class CountingTransport final : public Transport
{
public:
    FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &headers) override
    {
        ++attempts;
        return downloader.fetch(url, timeLimitSeconds, headers);
    }

    Web::BlockingDownloader downloader;
    int attempts = 0;
};

} // namespace

class UnansweredTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAfterThreeAttempts_data();
    void endsAfterThreeAttempts();
};

void UnansweredTest::endsAfterThreeAttempts_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("closed port") << u"closed"_s << int(RequestFailure::ConnectionRefused) << u"接続が拒否"_s;
    QTest::newRow("server that never answers") << u"blackhole"_s << int(RequestFailure::TimedOut) << u"タイムアウト"_s;
    QTest::newRow("closed proxy port") << u"proxy"_s << int(RequestFailure::ProxyFailed) << u"プロキシ"_s;
}

void UnansweredTest::endsAfterThreeAttempts()
{
    QFETCH(QString, situation);
    QFETCH(int, failure);
    QFETCH(QString, messagePart);

    // The black hole accepts connections and never says a word.
    QTcpServer blackHole;
    QList<QTcpSocket *> held;
    connect(&blackHole, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = blackHole.nextPendingConnection()) {
            held.append(socket);
        }
    });

    CountingTransport transport;
    QString base;
    const quint16 port = E2e::freePort();
    QVERIFY(port != 0);
    if (situation == u"closed") {
        base = u"http://127.0.0.1:"_s + QString::number(port);
    } else if (situation == u"blackhole") {
        QVERIFY(blackHole.listen(QHostAddress::LocalHost, 0));
        base = u"http://127.0.0.1:"_s + QString::number(blackHole.serverPort());
    } else {
        // Loopback hosts bypass the proxy, so the service is named by a host of the reserved test domain; the
        // request never gets further than the proxy port, where nothing listens.
        transport.downloader.setProxy(u"127.0.0.1:"_s + QString::number(port));
        base = u"http://service.invalid"_s;
    }

    Client client(&transport, Endpoints::local(base));
    client.setDeveloperIds({ u"demo"_s });
    client.setMinRequestInterval(0);
    client.setTimeLimitSeconds(1);
    pugi::xml_document document;
    QVERIFY(!client.requestXml(client.buildApplicationPrefix(u"IchibaGenre", u"20120723") + u"&genreId=0"_s, document));
    QCOMPARE(transport.attempts, Client::MaxUnansweredAttempts);
    QVERIFY2(
        int(client.lastFailure()) == failure, qPrintable(Shell::DebugLogger::instance()->consoleText().right(300)));
    const QString message = requestFailureMessage(client.lastFailure());
    QVERIFY2(message.contains(messagePart), qPrintable(message));
    qDeleteAll(held);
}

QTEST_GUILESS_MAIN(UnansweredTest)
#include "unanswered_test.moc"
