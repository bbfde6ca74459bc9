/*
 * Tests ServiceSetup, which holds developer IDs, endpoints and an API profile and copies them onto
 * a WebService::Client through apply() or into an EngineSetup. One case checks a configured setup,
 * one points a demo setup at a running Simulator::Server and sends a real genre request through
 * it, and a data-driven case compares the two API profiles on pacing, auction support and
 * credentials. Each case builds its setup first and calls apply() before reading anything back
 * from the client.
 */
#include "web/servicesetup.h"

#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/genres.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Web;

class ServiceSetupTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configuredIdsUseTheGivenEndpoints();
    void demoSetupReachesTheDemoService();
    void profilesGiveTheirPacingAndCredentials_data();
    void profilesGiveTheirPacingAndCredentials();
};

// apply() must carry the endpoints and the full developer ID list onto the client unchanged.
void ServiceSetupTest::configuredIdsUseTheGivenEndpoints()
{
    WebService::Endpoints endpoints;
    endpoints.restBase = u"http://rest.example"_s;
    const ServiceSetup setup = ServiceSetup::configured({ u"id1"_s, u"id2"_s }, endpoints);
    QVERIFY(!setup.demo);
    QCOMPARE(setup.developerIds, QStringList({ u"id1"_s, u"id2"_s }));
    QCOMPARE(setup.endpoints.restBase, u"http://rest.example"_s);

    // A client without a downloader is enough here, because only its configuration is read and no
    // request is sent.
    WebService::Client client(nullptr);
    setup.apply(client);
    QCOMPARE(client.endpoints().restBase, u"http://rest.example"_s);
    QCOMPARE(client.developerIds(), setup.developerIds);
}

void ServiceSetupTest::demoSetupReachesTheDemoService()
{
    Simulator::Server server;
    // If the simulator cannot start, its last error becomes the failure message.
    QVERIFY2(server.start(0), qPrintable(server.lastError()));
    const ServiceSetup setup = ServiceSetup::demoAt(server.baseUrl());
    QVERIFY(setup.demo);
    QCOMPARE(setup.developerIds, QStringList { u"demo"_s });
    // The demo is spoken to as today's service, the auction aside.
    QCOMPARE(setup.profile(), WebService::ApiProfile::Current);
    QCOMPARE(setup.endpoints.accessKey, u"demo"_s);
    // The demo profile still serves the auction search, unlike a configured Current profile (see
    // the data rows below).
    QVERIFY(setup.serves(WebService::Operation::AuctionItemSearch));
    QCOMPARE(setup.endpoints.restBase, server.baseUrl());
    QCOMPARE(setup.endpoints.applicationBase, server.baseUrl());
    // Both bases equal the simulator's address, so the endpoints count as loopback.
    QVERIFY(setup.endpoints.isLoopback());

    // The demo service answers the program's own requests.
    BlockingDownloader downloader;
    WebService::Client client(&downloader);
    client.setMinRequestInterval(0);
    setup.apply(client);
    // This sends a real request through the downloader to the simulator, so the answer must be
    // non-empty and report success.
    const QList<WebService::GenreEntry> genres = WebService::requestIchibaGenres(client, 0, 0);
    QVERIFY(!genres.isEmpty());
    QCOMPARE(client.apiStatus(), u"Success"_s);
    // The simulator's first logged request shows that the request went to the genre search path
    // and that the demo developer ID was sent as applicationId.
    QVERIFY(server.requestLog().first().startsWith(u"/ichibagt/api/IchibaGenre/Search/"));
    QVERIFY(server.requestLog().first().contains(u"applicationId=demo"));
}

void ServiceSetupTest::profilesGiveTheirPacingAndCredentials_data()
{
    // Each row gives the profile, the expected minimum interval between requests, and whether the
    // auction search is served.
    QTest::addColumn<bool>("current");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("servesAuction");
    // Current gives a 1000 interval with no auction search; Classic gives a 2000 interval and
    // serves it.
    QTest::newRow("current") << true << 1000 << false;
    QTest::newRow("classic") << false << 2000 << true;
}

void ServiceSetupTest::profilesGiveTheirPacingAndCredentials()
{
    QFETCH(bool, current);
    QFETCH(int, interval);
    QFETCH(bool, servesAuction);
    const ServiceSetup setup
        = ServiceSetup::configured(current ? WebService::ApiProfile::Current : WebService::ApiProfile::Classic,
            { u"app"_s }, u"pk_key"_s, u"https://example.com"_s);
    QCOMPARE(setup.minRequestInterval(), interval);
    QCOMPARE(setup.serves(WebService::Operation::AuctionItemSearch), servesAuction);
    // The engine setup copies the interval, endpoints and profile from the service setup and takes
    // the proxy text as given.
    const EngineSetup engine = setup.engineSetup(u"proxy:8080"_s);
    QCOMPARE(engine.minRequestInterval, interval);
    QCOMPARE(engine.endpoints.accessKey, u"pk_key"_s);
    QCOMPARE(engine.endpoints.allowedSite, u"https://example.com"_s);
    QCOMPARE(engine.proxy, u"proxy:8080"_s);
    QCOMPARE(engine.endpoints.profile, setup.profile());

    WebService::Client client(nullptr);
    setup.apply(client);
    QCOMPARE(client.accessKey(), u"pk_key"_s);
    QCOMPARE(client.allowedSite(), u"https://example.com"_s);
}

QTEST_GUILESS_MAIN(ServiceSetupTest)
#include "servicesetup_test.moc"
