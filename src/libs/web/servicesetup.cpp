/*
 * Builds the three kinds of service setup and passes their endpoints, developer IDs and request
 * spacing on to a Web Service client or to the request engine's setup. The factories fill the
 * struct once. apply() and engineSetup() only read from it, so a setup does not change after it is
 * built.
 */
#include "servicesetup.h"

namespace Tomo::Web {

ServiceSetup ServiceSetup::configured(const QStringList &developerIds, const WebService::Endpoints &endpoints)
{
    return ServiceSetup { endpoints, developerIds, false };
}

ServiceSetup ServiceSetup::configured(WebService::ApiProfile profile, const QStringList &developerIds,
    const QString &accessKey, const QString &allowedSite)
{
    WebService::Endpoints endpoints;
    endpoints.profile = profile;
    // Only the current profile loads the shipped endpoint table; every other profile keeps the
    // table of a default-constructed Endpoints.
    if (profile == WebService::ApiProfile::Current) {
        endpoints.table = WebService::EndpointTable::loadShipped();
    }
    endpoints.accessKey = accessKey;
    // The allowed site is trimmed and the access key is not, so surrounding spaces in a typed site
    // do not reach the request.
    endpoints.allowedSite = allowedSite.trimmed();
    return ServiceSetup { endpoints, developerIds, false };
}

ServiceSetup ServiceSetup::demoAt(const QString &baseUrl, WebService::ApiProfile profile)
{
    const QString demoId = QString::fromUtf16(DemoDeveloperId);
    WebService::Endpoints endpoints = WebService::Endpoints::local(baseUrl, profile);
    // The demo ID is also used as the access key, but only in the current profile; other profiles
    // get it only as the developer ID.
    if (profile == WebService::ApiProfile::Current) {
        endpoints.accessKey = demoId;
    }
    return ServiceSetup { endpoints, QStringList { demoId }, true };
}

int ServiceSetup::minRequestInterval() const
{
    return demo ? 0 : WebService::Client::defaultMinRequestInterval(endpoints.profile);
}

void ServiceSetup::apply(WebService::Client &client) const
{
    client.setEndpoints(endpoints);
    client.setDeveloperIds(developerIds);
}

EngineSetup ServiceSetup::engineSetup(const QString &proxy) const
{
    EngineSetup setup;
    setup.endpoints = endpoints;
    setup.developerIds = developerIds;
    setup.minRequestInterval = minRequestInterval();
    setup.proxy = proxy;
    return setup;
}

} // namespace Tomo::Web
