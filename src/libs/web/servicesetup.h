#pragma once

#include "web/requestengine.h"
#include "webservice/client.h"

#include <QString>
#include <QStringList>

namespace Tomo::Web {

// The developer ID (and access key) the demo service is used with.
inline constexpr char16_t DemoDeveloperId[] = u"demo";
// The status bar text while the program talks to the demo service.
inline constexpr char16_t DemoServiceMessage[] = u"デモサービスに接続中（開発者IDが未設定です）";

// Where the program's Web Service requests go: the real service with the user's developer IDs (and, for
// today's service, the access key and allowed site), or the demo service (the local simulator, which the
// program starts itself when no developer ID is configured) with the ID "demo". The demo service is spoken
// to in the current profile, the way a user with today's credentials reaches the real one, except for the
// auction, which it still serves in the classic form.
struct ServiceSetup
{
    WebService::Endpoints endpoints;
    QStringList developerIds;
    bool demo = false;

    // The service at the endpoints with the user's IDs.
    static ServiceSetup configured(const QStringList &developerIds, const WebService::Endpoints &endpoints = {});
    // The real service in the profile: for the current one, the endpoints of the shipped endpoint file (or
    // the built-in ones), the application ID (the first ID), the access key and the allowed site.
    static ServiceSetup configured(WebService::ApiProfile profile, const QStringList &developerIds,
        const QString &accessKey, const QString &allowedSite);
    // The demo service listening at the base address ("http://127.0.0.1:PORT"): every endpoint there.
    static ServiceSetup demoAt(
        const QString &baseUrl, WebService::ApiProfile profile = WebService::ApiProfile::Current);

    WebService::ApiProfile profile() const { return endpoints.profile; }
    // The spacing of the requests: none for the demo service (it runs on this machine), else the profile's.
    int minRequestInterval() const;
    // Whether a search of the operation can be sent (false for the auction against today's service; the
    // window then shows WebService::AuctionClosedMessage and sends nothing).
    bool serves(WebService::Operation operation) const { return endpoints.serves(operation); }

    // Points the client at the endpoints (with the access key and the site) and gives it the developer IDs.
    void apply(WebService::Client &client) const;
    // The request engine's setup for this service (the proxy is the window's).
    EngineSetup engineSetup(const QString &proxy = {}) const;
};

} // namespace Tomo::Web
