#include "e2e_support.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// initTestCase skips the whole test when nothing executable is found at this fixed path.
const QString TinyproxyPath = u"/usr/bin/tinyproxy"_s;

// Returns true once something listens on the port; each try waits at most 200 ms, and abort drops
// the connection without a graceful close.
bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}

} // namespace

// Requests through a real HTTP proxy (tinyproxy) on the loopback interface. The downloader never
// proxies loopback hosts, so the simulator is addressed by the machine's own name, which leads to
// 127.0.0.1 where the simulator listens.
class ProxyTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void requestsGoThroughTheProxy();
    void loopbackAddressesGoDirect();

private:
    QString proxyLog();
    bool waitForProxyLog(const QString &text);

    E2e::LocalService m_service;
    QTemporaryDir m_folder;
    QProcess m_proxy;
    quint16 m_proxyPort = 0;
    QString m_hostName;
    QString m_proxyOutput;
};

void ProxyTest::initTestCase()
{
    if (!QFileInfo(TinyproxyPath).isExecutable()) {
        QSKIP("tinyproxy is not installed (Debian package tinyproxy-bin; scripts/install-deps.sh installs it)");
    }
    // The machine's name must lead to 127.0.0.1: the simulator listens there only, and no test
    // traffic may leave the loopback interface.
    m_hostName = QHostInfo::localHostName();
    // A name that is itself a loopback host would make the downloader go direct, so the proxy path
    // would never be exercised.
    if (m_hostName.isEmpty() || Web::isLoopbackHost(m_hostName)) {
        QSKIP("the machine has no name of its own besides localhost to reach the simulator through the proxy");
    }
    const QHostInfo lookup = QHostInfo::fromName(m_hostName);
    const QList<QHostAddress> addresses = lookup.addresses();
    const bool leadsToLoopback = std::any_of(addresses.begin(), addresses.end(),
        [](const QHostAddress &address) { return address == QHostAddress(QHostAddress::LocalHost); });
    if (!leadsToLoopback) {
        QSKIP("the machine's name does not lead to 127.0.0.1, where the simulator listens; reaching it through the "
              "proxy would need traffic off the loopback interface");
    }

    QVERIFY2(m_service.start(), qPrintable(m_service.server.lastError()));
    QVERIFY(m_folder.isValid());
    // The config below needs the number, so the port is chosen before the file is written; 0 means
    // no port was found.
    m_proxyPort = E2e::freePort(); // tinyproxy cannot pick a port itself
    QVERIFY(m_proxyPort != 0);
    QFile config(m_folder.filePath(u"tinyproxy.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("Port " + QByteArray::number(m_proxyPort)
        + "\n"
          "Listen 127.0.0.1\n"
          "Timeout 30\n"
          "LogFile \""
        + m_folder.filePath(u"tinyproxy.log"_s).toUtf8()
        + "\"\n"
          "LogLevel Info\n"
          "MaxClients 10\n"
          "Allow 127.0.0.1\n");
    config.close();

    m_proxy.setProcessChannelMode(QProcess::MergedChannels);
    // With -d tinyproxy stays in the foreground, so this QProcess owns it and can stop it; merged
    // channels let one readAll collect both of its outputs.
    m_proxy.start(TinyproxyPath, { u"-d"_s, u"-c"_s, config.fileName() });
    QVERIFY2(m_proxy.waitForStarted(5000), qPrintable(m_proxy.errorString()));
    const QDeadlineTimer deadline(10000);
    // Polls every 50 ms for up to 10 s; if the proxy has already exited, the check fails at once
    // and shows its output.
    while (!acceptsConnections(m_proxyPort)) {
        QVERIFY2(!deadline.hasExpired(), "tinyproxy did not start listening");
        QVERIFY2(m_proxy.state() == QProcess::Running, m_proxy.readAll().constData());
        QThread::msleep(50);
    }

    // From here on the downloader sends its requests to the proxy as host:port.
    m_service.downloader.setProxy(u"127.0.0.1:"_s + QString::number(m_proxyPort));
    // Addressing the service by the machine's name rather than a loopback address is what routes
    // the client's requests through the proxy.
    m_service.client->setEndpoints(
        Endpoints::local(u"http://"_s + m_hostName + u':' + QString::number(m_service.server.port())));
}

void ProxyTest::cleanupTestCase()
{
    // Asks the proxy to stop, and kills it if it has not ended within 3 s.
    if (m_proxy.state() != QProcess::NotRunning) {
        m_proxy.terminate();
        if (!m_proxy.waitForFinished(3000)) {
            m_proxy.kill();
            m_proxy.waitForFinished(3000);
        }
    }
}

// readAll consumes the process output, so it is appended to m_proxyOutput; each call returns the
// whole log file followed by everything the process has printed so far.
QString ProxyTest::proxyLog()
{
    // The log file, and what tinyproxy wrote to its terminal in the foreground.
    m_proxyOutput += QString::fromUtf8(m_proxy.readAll());
    QFile file(m_folder.filePath(u"tinyproxy.log"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        return m_proxyOutput;
    }
    return QString::fromUtf8(file.readAll()) + m_proxyOutput;
}

bool ProxyTest::waitForProxyLog(const QString &text)
{
    // Waits up to 5 s for the text, rereading the log every 50 ms.
    const QDeadlineTimer deadline(5000);
    while (!proxyLog().contains(text)) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void ProxyTest::requestsGoThroughTheProxy()
{
    Client &client = *m_service.client;
    // Two requests are made, genres and then a ranking, so the service should see exactly two.
    const QList<GenreEntry> genres = requestIchibaGenres(client, 0, 0);
    QVERIFY(!genres.isEmpty());

    QList<ItemRecord> items;
    runItemRanking(client, 0, -1, -1, items);
    QVERIFY(!items.isEmpty());

    // Each request reached the service and shows in the proxy's log, addressed by the machine's name.
    const QString prefix = u"http://"_s + m_hostName + u':' + QString::number(m_service.server.port());
    QVERIFY2(
        waitForProxyLog(u"GET "_s + prefix + u"/services/api/IchibaGenre/Search/20120723?"_s), qPrintable(proxyLog()));
    QVERIFY2(waitForProxyLog(u"operation=ItemRanking"_s), qPrintable(proxyLog()));
    // Two entries show that each request reached the service exactly once through the proxy.
    QCOMPARE(m_service.server.requestLog().size(), 2);
}

void ProxyTest::loopbackAddressesGoDirect()
{
    // The previous test's two requests are removed so the count below covers only this test.
    m_service.server.clearRequestLog();
    const QString path = u"/services/api/IchibaGenre/Search/20120723?applicationId=demo&format=xml&genreId=0"_s;
    // The service's base address goes direct; the direct=1 marker lets the proxy's log be searched
    // for it.
    QVERIFY(!m_service.downloader.download(m_service.server.baseUrl() + path + u"&direct=1"_s).isEmpty());
    // A request by name afterwards goes through the proxy; once it shows, the direct one would have.
    const QString byName = u"http://"_s + m_hostName + u':' + QString::number(m_service.server.port());
    QVERIFY(!m_service.downloader.download(byName + path + u"&proxied=1"_s).isEmpty());
    QVERIFY2(waitForProxyLog(u"proxied=1"_s), qPrintable(proxyLog()));
    QVERIFY(!proxyLog().contains(u"direct=1"_s));
    // Both the direct and the proxied request reached the service.
    QCOMPARE(m_service.server.requestLog().size(), 2);
}

QTEST_GUILESS_MAIN(ProxyTest)
#include "proxy_test.moc"
