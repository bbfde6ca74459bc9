#pragma once

#include "webservice/client.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Tomo::Simulator {
class Server;
} // namespace Tomo::Simulator

namespace Tomo::Web {

// The developer ID the demo service is used with.
inline constexpr char16_t DemoDeveloperId[] = u"demo";
// The status bar text while the program talks to the demo service.
inline constexpr char16_t DemoServiceMessage[] = u"デモサービスに接続中（開発者IDが未設定です）";

// Where the program's Web Service requests go: the real service with the user's developer IDs, or,
// when no developer ID is configured, the local simulator started inside the process (the demo
// service) with the ID "demo". The simulator runs as long as the setup object lives.
class ServiceSetup final
{
public:
    ServiceSetup();
    ~ServiceSetup();
    Q_DISABLE_COPY_MOVE(ServiceSetup)

    // Uses the endpoints with the IDs when there is at least one; otherwise starts the demo service.
    // False only when the demo service was needed and could not be started (errorString() tells
    // why); the endpoints are then the given ones and there is no developer ID.
    bool start(const QStringList &developerIds, const WebService::Endpoints &endpoints = {});
    // Starts the in-process simulator on a free loopback port and points every endpoint at it.
    bool startDemo();

    bool isDemo() const { return m_demo; }
    const WebService::Endpoints &endpoints() const { return m_endpoints; }
    QStringList developerIds() const { return m_developerIds; }
    QString errorString() const { return m_error; }
    // The demo service; nullptr unless isDemo().
    Simulator::Server *demoServer() const { return m_server.get(); }

    // Points the client at the endpoints and gives it the developer IDs.
    void apply(WebService::Client &client) const;

    // The setup the program runs with, registered at start-up (nullptr before; not owned).
    static ServiceSetup *current();
    static void setCurrent(ServiceSetup *setup);

private:
    std::unique_ptr<Simulator::Server> m_server;
    WebService::Endpoints m_endpoints;
    QStringList m_developerIds;
    QString m_error;
    bool m_demo = false;
};

} // namespace Tomo::Web
