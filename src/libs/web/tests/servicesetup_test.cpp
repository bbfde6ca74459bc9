#include "web/servicesetup.h"

#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/genres.h"

#include <QTest>

using namespace Tomo;
using namespace Tomo::Web;

class ServiceSetupTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configuredIdsUseTheGivenEndpoints();
    void demoSetupReachesTheDemoService();
};

void ServiceSetupTest::configuredIdsUseTheGivenEndpoints()
{
    WebService::Endpoints endpoints;
    endpoints.restBase = u"http://rest.example"_qs;
    const ServiceSetup setup = ServiceSetup::configured({u"id1"_qs, u"id2"_qs}, endpoints);
    QVERIFY(!setup.demo);
    QCOMPARE(setup.developerIds, QStringList({u"id1"_qs, u"id2"_qs}));
    QCOMPARE(setup.endpoints.restBase, u"http://rest.example"_qs);

    WebService::Client client(nullptr);
    setup.apply(client);
    QCOMPARE(client.endpoints().restBase, u"http://rest.example"_qs);
    QCOMPARE(client.developerIds(), setup.developerIds);
}

void ServiceSetupTest::demoSetupReachesTheDemoService()
{
    Simulator::Server server;
    QVERIFY2(server.start(0), qPrintable(server.lastError()));
    const ServiceSetup setup = ServiceSetup::demoAt(server.baseUrl());
    QVERIFY(setup.demo);
    QCOMPARE(setup.developerIds, QStringList{u"demo"_qs});
    QCOMPARE(setup.endpoints.restBase, server.baseUrl());
    QCOMPARE(setup.endpoints.applicationBase, server.baseUrl());
    QVERIFY(setup.endpoints.isLoopback());

    // The demo service answers the program's own requests.
    BlockingDownloader downloader;
    WebService::Client client(&downloader);
    client.setMinRequestInterval(0);
    setup.apply(client);
    const QList<WebService::GenreEntry> genres = WebService::requestIchibaGenres(client, 0, 0);
    QVERIFY(!genres.isEmpty());
    QCOMPARE(client.apiStatus(), u"Success"_qs);
    QVERIFY(server.requestLog().first().contains(u"applicationId=demo"));
}

QTEST_GUILESS_MAIN(ServiceSetupTest)
#include "servicesetup_test.moc"
