#pragma once

// What the end-to-end tests share: the simulator on a free loopback port and a client that reaches
// it over real HTTP through the program's downloader.

#include "simulator/fault.h"
#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/client.h"

#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace Tomo::E2e {

struct LocalService
{
    Simulator::Server server;
    Web::Downloader downloader;
    std::unique_ptr<WebService::Client> client;

    bool start()
    {
        if (!server.start(0)) {
            return false;
        }
        client = std::make_unique<WebService::Client>(&downloader, WebService::Endpoints::local(server.baseUrl()));
        client->setDeveloperIds({ u"demo"_qs });
        client->setMinRequestInterval(0); // no spacing against the local service
        return true;
    }

    // Forgets the requests and faults of earlier cases.
    void reset()
    {
        server.setFault({});
        server.resetFaultCounts();
        server.clearRequestLog();
    }

    void setFault(const QString &text)
    {
        const std::optional<Simulator::Fault> fault = Simulator::Fault::parse(text);
        server.setFault(fault.value_or(Simulator::Fault{}));
    }
};

// A query parameter of a request target ("/path?a=1"); "(none)" when it is missing.
inline QString targetParameter(const QString &target, const QString &name)
{
    const QUrlQuery query(QUrl(u"http://host"_qs + target).query(QUrl::FullyEncoded));
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : u"(none)"_qs;
}

} // namespace Tomo::E2e
