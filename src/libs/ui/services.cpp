/*
 * Builds the program's downloaders and a web-service client that sends through the main
 * downloader, then wires them to a service setup. setUp gives the main and panel downloaders the
 * proxy, uses the process-wide setup if there is one or else its own, applies that setup to the
 * client, and finally runs the shared client hook.
 */
#include "services.h"

#include "shell/logging.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"

namespace Tomo::Ui {

namespace {

// One hook for the whole process, shared by every Services: setClientHook replaces it and each
// setUp calls it.
Services::ClientHook &clientHook()
{
    static Services::ClientHook hook;
    return hook;
}

} // namespace

Services::Services()
    : m_main(std::make_unique<Web::Downloader>())
    , m_genre(std::make_unique<Web::Downloader>())
    , m_panel(std::make_unique<Web::Downloader>())
    , m_client(std::make_unique<WebService::Client>(m_main.get()))
{
    m_main->setObjectName(u"InetMain"_qs);
    m_genre->setObjectName(u"InetGenre"_qs);
    m_panel->setObjectName(u"InetOrder"_qs);
}

Services::~Services() = default;

void Services::setClientHook(ClientHook hook)
{
    clientHook() = std::move(hook);
}

bool Services::demoMode() const
{
    return m_setup && m_setup->isDemo();
}

Simulator::Server *Services::demoServer() const
{
    return m_setup ? m_setup->demoServer() : nullptr;
}

void Services::setUp(const QString &proxyText)
{
    m_main->setProxy(proxyText);
    m_panel->setProxy(proxyText);

    m_setup = Web::ServiceSetup::current();
    if (!m_setup) {
        // Created and started on the first fallback only; later setUp calls reuse it.
        if (!m_ownSetup) {
            m_ownSetup = std::make_unique<Web::ServiceSetup>();
            m_ownSetup->start(WebService::initDeveloperIds());
        }
        m_setup = m_ownSetup.get();
    }
    m_setup->apply(*m_client);
    if (m_setup->isDemo()) {
        // The demo service runs inside the process; its requests need no spacing.
        m_client->setMinRequestInterval(0);
    }
    // Runs last, so the hook sees the client with the setup and interval already applied.
    if (clientHook()) {
        clientHook()(*this);
    }
}

} // namespace Tomo::Ui
