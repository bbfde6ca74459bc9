#include "servicesetup.h"

#include "shell/logging.h"
#include "simulator/server.h"

namespace Tomo::Web {

namespace {

ServiceSetup *currentSetup = nullptr;

} // namespace

ServiceSetup::ServiceSetup() = default;

ServiceSetup::~ServiceSetup()
{
    if (currentSetup == this) {
        currentSetup = nullptr;
    }
    if (m_server) {
        m_server->stop();
    }
}

bool ServiceSetup::start(const QStringList &developerIds, const WebService::Endpoints &endpoints)
{
    m_endpoints = endpoints;
    m_developerIds = developerIds;
    m_demo = false;
    m_error.clear();
    if (!developerIds.isEmpty()) {
        return true;
    }
    return startDemo();
}

bool ServiceSetup::startDemo()
{
    if (!m_server) {
        m_server = std::make_unique<Simulator::Server>();
    }
    if (!m_server->start(0)) {
        m_error = m_server->lastError();
        m_server.reset();
        m_demo = false;
        m_developerIds.clear();
        Shell::debugLog(u"x Demo service: "_qs + m_error);
        return false;
    }
    m_endpoints = WebService::Endpoints::local(m_server->baseUrl());
    m_developerIds = QStringList{ QString::fromUtf16(DemoDeveloperId) };
    m_demo = true;
    m_error.clear();
    Shell::debugLog(u"o Demo service at "_qs + m_server->baseUrl());
    return true;
}

void ServiceSetup::apply(WebService::Client &client) const
{
    client.setEndpoints(m_endpoints);
    client.setDeveloperIds(m_developerIds);
}

ServiceSetup *ServiceSetup::current()
{
    return currentSetup;
}

void ServiceSetup::setCurrent(ServiceSetup *setup)
{
    currentSetup = setup;
}

} // namespace Tomo::Web
