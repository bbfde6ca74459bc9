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
    void noIdStartsTheDemoService();
    void currentSetupIsForgottenWithIt();
};

void ServiceSetupTest::configuredIdsUseTheGivenEndpoints()
{
    WebService::Endpoints endpoints;
    endpoints.restBase = u"http://rest.example"_qs;
    ServiceSetup setup;
    QVERIFY(setup.start({ u"id1"_qs, u"id2"_qs }, endpoints));
    QVERIFY(!setup.isDemo());
    QCOMPARE(setup.demoServer(), nullptr);
    QCOMPARE(setup.developerIds(), QStringList({ u"id1"_qs, u"id2"_qs }));
    QCOMPARE(setup.endpoints().restBase, u"http://rest.example"_qs);

    WebService::Client client(nullptr);
    setup.apply(client);
    QCOMPARE(client.endpoints().restBase, u"http://rest.example"_qs);
    QCOMPARE(client.developerIds(), setup.developerIds());
}

void ServiceSetupTest::noIdStartsTheDemoService()
{
    ServiceSetup setup;
    QVERIFY(setup.start({}));
    QVERIFY(setup.isDemo());
    QVERIFY(setup.demoServer());
    QVERIFY(setup.demoServer()->isListening());
    QCOMPARE(setup.developerIds(), QStringList{ u"demo"_qs });
    QCOMPARE(setup.endpoints().restBase, setup.demoServer()->baseUrl());
    QCOMPARE(setup.endpoints().applicationBase, setup.demoServer()->baseUrl());
    QVERIFY(setup.endpoints().isLoopback());

    // The demo service answers the program's own requests.
    Downloader downloader;
    WebService::Client client(&downloader);
    client.setMinRequestInterval(0);
    setup.apply(client);
    const QList<WebService::GenreEntry> genres = WebService::requestIchibaGenres(client, 0, 0);
    QVERIFY(!genres.isEmpty());
    QCOMPARE(client.apiStatus(), u"Success"_qs);
    QVERIFY(setup.demoServer()->requestLog().first().contains(u"applicationId=demo"));
}

void ServiceSetupTest::currentSetupIsForgottenWithIt()
{
    QCOMPARE(ServiceSetup::current(), nullptr);
    {
        ServiceSetup setup;
        ServiceSetup::setCurrent(&setup);
        QCOMPARE(ServiceSetup::current(), &setup);
    }
    QCOMPARE(ServiceSetup::current(), nullptr);
}

QTEST_GUILESS_MAIN(ServiceSetupTest)
#include "servicesetup_test.moc"
