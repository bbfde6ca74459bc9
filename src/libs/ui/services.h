#pragma once

#include "web/downloader.h"
#include "webservice/client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Tomo::Simulator {
class Server;
}
namespace Tomo::Web {
class ServiceSetup;
}

namespace Tomo::Ui {

// The program's connections: the three downloaders (main, genre tree, information panel) and the
// Web Service client on the main one. The client follows the program's service setup: the user's
// developer IDs, or the built-in demo service when none is configured.
class Services final
{
public:
    Services();
    ~Services();
    Q_DISABLE_COPY_MOVE(Services)

    // Chooses the developer IDs and the service, and gives the main and panel downloaders the
    // proxy ("address:port", empty for direct).
    void setUp(const QString &proxyText);

    Web::Downloader &mainDownloader() { return *m_main; }
    Web::Downloader &genreDownloader() { return *m_genre; }
    Web::Downloader &panelDownloader() { return *m_panel; }
    WebService::Client &client() { return *m_client; }

    // The service setup in use (the program's, or one of this object's own when the program has none).
    const Web::ServiceSetup *setup() const { return m_setup; }
    bool demoMode() const;
    // The demo service while it runs; nullptr otherwise.
    Simulator::Server *demoServer() const;

    // Tests and tools replace the request spacing and may see the client before the first request.
    using ClientHook = std::function<void(Services &)>;
    static void setClientHook(ClientHook hook);

private:
    std::unique_ptr<Web::Downloader> m_main;
    std::unique_ptr<Web::Downloader> m_genre;
    std::unique_ptr<Web::Downloader> m_panel;
    std::unique_ptr<WebService::Client> m_client;
    std::unique_ptr<Web::ServiceSetup> m_ownSetup;
    Web::ServiceSetup *m_setup = nullptr;
};

} // namespace Tomo::Ui
