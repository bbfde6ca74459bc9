#pragma once

#include "shell/launcher.h"
#include "shell/settings.h"
#include "ui/pageview.h"
#include "ui/traycontroller.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"

#include <QDesktopServices>
#include <QUrl>

#include <functional>

namespace Tomo::Util {
class TaskThread;
} // namespace Tomo::Util

namespace Tomo::Web {
class DownloadPool;
class Downloader;
class RequestEngine;
} // namespace Tomo::Web

namespace Tomo::Ui {

// What the user keeps in the credentials store for the service (never in the settings file).
struct ServiceCredentials
{
    QString applicationId;
    QString accessKey;
    QString affiliateId;

    friend bool operator==(const ServiceCredentials &, const ServiceCredentials &) = default;
};

// What the store holds, and storing what the user applied (an empty value removes the entry); the names of the
// entries the store did not take. Both may wait for the desktop's secret store: they run on
// Services::credentialThread, never on the window's thread.
ServiceCredentials readStoredCredentials(const WebService::DeveloperIdStore::Options &store);
QStringList writeStoredCredentials(
    const WebService::DeveloperIdStore::Options &store, const ServiceCredentials &credentials);

// What the program hands its window: made in main() (or by a test) and living longer than the window.
struct Services
{
    // Every Web Service request runs as a job of the engine, off the window's thread.
    Web::RequestEngine *engine = nullptr;
    // The result list's thumbnails, several at a time.
    Web::DownloadPool *thumbnails = nullptr;
    // The information panel's large pictures.
    Web::Downloader *panelPictures = nullptr;
    // Where the engine's requests go (the window needs the endpoints for affiliate addresses).
    Web::ServiceSetup service;
    // Hands an address to the desktop's browser, or a local file to the desktop's program for its type;
    // false when nothing took it. Tests put a recorder here.
    std::function<bool(const QUrl &)> openExternal = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Starts a program with an argument list (browsers, the sibling programs). Tests put a recorder here.
    Shell::StartProgram startProgram = Shell::detachedStarter();
    // Where the programs of the table of external applications are looked for.
    Shell::AppSearchPlaces appPlaces = Shell::AppSearchPlaces::system();
    // The maker's web site: the start page, the help and the sibling programs' pages.
    QString makerSite = QStringLiteral("https://tomobrowse.example");
    // Where the requests go for the settings and credentials the user applied in the options: the configured
    // service, or the demo service (started when first needed) without an application ID. Without it the
    // window keeps the service it was given.
    std::function<Web::ServiceSetup(const Shell::Settings &, const ServiceCredentials &)> serviceFor;
    // Where the credentials are kept (tests keep them in a folder of their own, without the secret service).
    WebService::DeveloperIdStore::Options credentialStore;
    // Where the credentials store is read and written: the secret service may take seconds to answer.
    Util::TaskThread *credentialThread = nullptr;
    // The name and version of the page view's browser engine, for the debug sheet ("Qt WebEngine 6.4.2").
    QString pageEngine;
    // Makes the window's page view; without one the window shows a blank page view.
    PageViewFactory makePageView;
    // Makes the window's notification-area icon. Tests put a double here.
    TrayIconFactory makeTrayIcon = systemTrayIconFactory();
};

} // namespace Tomo::Ui
