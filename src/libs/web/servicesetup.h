#pragma once

#include "webservice/client.h"

#include <QString>
#include <QStringList>

namespace Tomo::Web {

// The developer ID the demo service is used with.
inline constexpr char16_t DemoDeveloperId[] = u"demo";
// The status bar text while the program talks to the demo service.
inline constexpr char16_t DemoServiceMessage[] = u"デモサービスに接続中（開発者IDが未設定です）";

// Where the program's Web Service requests go: the real service with the user's developer IDs, or the
// demo service (the local simulator, which the program starts itself when no developer ID is configured)
// with the ID "demo".
struct ServiceSetup
{
    WebService::Endpoints endpoints;
    QStringList developerIds;
    bool demo = false;

    // The service at the endpoints with the user's IDs.
    static ServiceSetup configured(const QStringList &developerIds, const WebService::Endpoints &endpoints = {});
    // The demo service listening at the base address ("http://127.0.0.1:PORT"): every endpoint there.
    static ServiceSetup demoAt(const QString &baseUrl);

    // Points the client at the endpoints and gives it the developer IDs.
    void apply(WebService::Client &client) const;
};

} // namespace Tomo::Web
