#include "servicesetup.h"

namespace Tomo::Web {

ServiceSetup ServiceSetup::configured(const QStringList &developerIds, const WebService::Endpoints &endpoints)
{
    return ServiceSetup{endpoints, developerIds, false};
}

ServiceSetup ServiceSetup::demoAt(const QString &baseUrl)
{
    return ServiceSetup{WebService::Endpoints::local(baseUrl), QStringList{QString::fromUtf16(DemoDeveloperId)},
                        true};
}

void ServiceSetup::apply(WebService::Client &client) const
{
    client.setEndpoints(endpoints);
    client.setDeveloperIds(developerIds);
}

} // namespace Tomo::Web
