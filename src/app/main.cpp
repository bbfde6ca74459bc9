#include "commandline.h"
#include "pageview/webpageview.h"
#include "shell/appshell.h"
#include "shell/folderlock.h"
#include "shell/logging.h"
#include "signalwatcher.h"
#include "simulator/server.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/messagepresenter.h"
#include "ui/resources.h"
#include "ui/services.h"
#include "util/messagebox.h"
#include "util/taskthread.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/handover.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"
#include "webservice/endpointtable.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Everything the window works with, made here and handed down; it outlives the windows.
struct Program
{
    std::unique_ptr<Tomo::Simulator::Server> demoServer;
    Tomo::Web::RequestEngine engine;
    Tomo::Web::DownloadPool thumbnails;
    Tomo::Web::Downloader panelPictures;
    // The credentials store is read and written here: the secret service may take seconds to answer.
    Tomo::Util::TaskThread credentialThread { u"Credentials"_s };
    std::unique_ptr<Tomo::Ui::FormLogo> splash;
    // Addresses handed over by later starts of the program.
    Tomo::Web::HandOverServer handOver;
};

// The demo service, started the first time it is needed; empty when it cannot be started.
QString demoBase(Program &program)
{
    if (!program.demoServer) {
        auto server = std::make_unique<Tomo::Simulator::Server>();
        // Nobody reads what the demo was asked inside the window: it keeps no log of it. It answers this user only.
        server->setRequestLogLimit(0);
        server->setServedUser(uint(::geteuid()));
        if (!server->start(0)) {
            Tomo::Util::showMessage(
                u"デモサービスを開始できませんでした: "_s + server->lastError(), Tomo::Util::MessageIcon::Error);
            return {};
        }
        program.demoServer = std::move(server);
        Tomo::Shell::debugLog(u"Demo service: "_s + program.demoServer->baseUrl(), false);
    }
    return program.demoServer->baseUrl();
}

// The user's credentials for the service, read from the environment and the per-user store.
struct Credentials
{
    QStringList developerIds;
    QString accessKey;
    QString affiliateId;
};

// Where requests go: the configured service of the developer IDs (in the profile and with the access key and
// allowed site of the settings), or, without an ID, the demo service inside the process; either with the
// user's affiliate ID.
std::optional<Tomo::Web::ServiceSetup> serviceOf(
    Program &program, const Credentials &credentials, const Tomo::Shell::Settings &settings)
{
    std::optional<Tomo::Web::ServiceSetup> service;
    if (!credentials.developerIds.isEmpty()) {
        const Tomo::WebService::ApiProfile profile
            = Tomo::WebService::apiProfileFromName(settings.api).value_or(Tomo::WebService::ApiProfile::Current);
        service = Tomo::Web::ServiceSetup::configured(
            profile, credentials.developerIds, credentials.accessKey, settings.allowedSite);
    } else if (const QString base = demoBase(program); !base.isEmpty()) {
        service = Tomo::Web::ServiceSetup::demoAt(base);
    }
    if (service) {
        service->endpoints.affiliateId = credentials.affiliateId;
    }
    return service;
}

// Points the engine at the service, and gives the window what it works with. False when the demo service
// could not be started.
bool setUpService(Program &program, const Credentials &credentials, Tomo::Ui::Services &services)
{
    const Tomo::Shell::Settings settings = Tomo::Shell::loadSettings(Tomo::Shell::settingsFilePath(), 0, 0);
    const std::optional<Tomo::Web::ServiceSetup> service = serviceOf(program, credentials, settings);
    if (!service) {
        return false;
    }
    services.service = *service;
    program.engine.setSetup(services.service.engineSetup());
    if (program.demoServer) {
        // The demo serves the program's start page as well.
        services.makerSite = program.demoServer->baseUrl();
    }
    // The options dialog points the requests elsewhere when the user changes the credentials.
    services.serviceFor = [&program](const Tomo::Shell::Settings &edited, const Tomo::Ui::ServiceCredentials &given) {
        Credentials credentials;
        if (!given.applicationId.isEmpty()) {
            credentials.developerIds = QStringList { given.applicationId };
        }
        credentials.accessKey = given.accessKey;
        credentials.affiliateId = given.affiliateId;
        return serviceOf(program, credentials, edited).value_or(Tomo::Web::ServiceSetup());
    };
    services.engine = &program.engine;
    services.credentialThread = &program.credentialThread;
    services.thumbnails = &program.thumbnails;
    // The panel's downloader fetches pictures, which may be longer than any answer of the service.
    program.panelPictures.setMaxBodyBytes(Tomo::Web::Downloader::MaxPictureBytes);
    services.panelPictures = &program.panelPictures;
    services.pageEngine = Tomo::Pages::engineName();
    return true;
}

// Ends this start with a message: on the standard error output and in a box (which a termination request
// closes as well).
int refuseStart(const QString &text)
{
    fputs(qPrintable(u"tomobrowse: "_s + QString(text).replace(u'\n', u' ') + u'\n'), stderr);
    fflush(stderr);
    Tomo::Util::showMessage(text, Tomo::Util::MessageIcon::Error);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // --version, --help and a missing display are answered before any window or file is touched.
    if (const std::optional<int> status = Tomo::App::handleCommandLineBeforeStart(argc, argv)) {
        return *status;
    }
    // The page view's browser engine shares its graphics contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Tomo::Ui::initResources();
    QApplication::setApplicationName(Tomo::Shell::applicationTitle());
    QApplication::setApplicationVersion(Tomo::Shell::versionText());
    QApplication::setQuitOnLastWindowClosed(true);

    const QString dataFolder = Tomo::Shell::dataFolderFromArguments(QApplication::arguments());
    const QString handOverPath = Tomo::Web::handOverSocketPath(dataFolder);

    Tomo::Ui::DialogMessagePresenter presenter;
    Tomo::Util::ScopedMessagePresenter installed(&presenter);

    // Until the windows are up, a termination request just ends the start (and a refusal's box).
    SignalWatcher watcher;
    QMetaObject::Connection earlyTermination
        = QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [] { QApplication::exit(1); });

    // Started with an address while the program runs for this data folder: the running one opens it.
    const QString address = Tomo::Shell::addressFromArguments(QApplication::arguments());
    if (!address.isEmpty()) {
        switch (Tomo::Web::handOverAddress(handOverPath, address)) {
        case Tomo::Web::HandOverResult::Delivered:
            return 0;
        case Tomo::Web::HandOverResult::NoServer:
            break;
        case Tomo::Web::HandOverResult::TooLong:
            return refuseStart(u"渡されたアドレスが長すぎるため、起動中のTomobrowseに渡せませんでした（"_s
                + QString::number(address.toUtf8().size()) + u"バイト）。"_s);
        case Tomo::Web::HandOverResult::Failed:
            fputs("tomobrowse: the running program did not take the address\n", stderr);
            break;
        }
    }

    // "--verbose": the program's log lines go to the standard error output as well.
    if (QApplication::arguments().contains(u"--verbose"_s)) {
        QObject::connect(
            Tomo::Shell::DebugLogger::instance(), &Tomo::Shell::DebugLogger::lineLogged, &app, [](const QString &line) {
                fputs(qPrintable(line + u'\n'), stderr);
                fflush(stderr);
            });
    }

    Tomo::Shell::initialiseDataFolder(dataFolder);

    // One program per data folder, whether or not the hand-over works: two would overwrite each other's files.
    Tomo::Shell::DataFolderLock folderLock(dataFolder);
    switch (folderLock.acquire()) {
    case Tomo::Shell::DataFolderLock::Result::Acquired:
        break;
    case Tomo::Shell::DataFolderLock::Result::InUse:
        return refuseStart(u"このデータフォルダは、起動中の別のTomobrowseが使用しています。\n"_s
            + QDir::toNativeSeparators(dataFolder)
            + u"\n同じデータフォルダでTomobrowseを二つ同時に起動することはできません。"_s);
    case Tomo::Shell::DataFolderLock::Result::Unavailable:
        // A folder that takes no lock file takes no other file either: nothing can be lost to a second start.
        Tomo::Shell::debugLog(u"x Data folder not locked: "_s + folderLock.errorString());
        break;
    }

    Program program;

    // The developer ID may sit in the desktop's secret store, which can take a while to answer: it is read on a
    // thread of its own, and the windows come up when it has answered.
    Credentials credentials;
    QThread *reader = QThread::create([&credentials] {
        credentials.developerIds = Tomo::WebService::initDeveloperIds();
        credentials.accessKey = Tomo::WebService::initAccessKey();
        credentials.affiliateId = Tomo::WebService::affiliateIdFromStore(Tomo::WebService::affiliateIdStore());
    });
    QObject::connect(reader, &QThread::finished, &app, [&] {
        reader->deleteLater();
        Tomo::Ui::Services services;
        if (!setUpService(program, credentials, services)) {
            QApplication::exit(1);
            return;
        }
        services.makePageView = Tomo::Pages::webPageViewFactory(Tomo::Shell::dataFilePath(u"WebEngine"_s));
        program.splash = std::make_unique<Tomo::Ui::FormLogo>(QApplication::arguments(), services);
        program.splash->show();
        if (!program.handOver.listen(handOverPath)) {
            Tomo::Shell::debugLog(
                u"x Addresses from other starts cannot be received: "_s + program.handOver.errorString());
        }
    });
    const QPointer<QThread> readerAlive(reader);
    reader->start();

    QObject::connect(
        &program.handOver, &Tomo::Web::HandOverServer::addressReceived, &app, [&program](const QString &handed) {
            Tomo::Ui::FormMain *main = program.splash ? program.splash->mainWindow() : nullptr;
            if (!main || !main->startupComplete()) {
                Tomo::Shell::debugLog(u"x Address handed over before the window was up: "_s + handed);
                return;
            }
            main->importAddress(handed);
        });

    // A termination request closes the main window as the user would, so its shutdown runs; during the
    // window's load, the load is abandoned and nothing is written. Quitting also ends a message box the
    // load may be showing.
    QObject::disconnect(earlyTermination);
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [&program] {
        if (program.splash) {
            if (Tomo::Ui::FormMain *main = program.splash->mainWindow()) {
                main->requestTermination();
            }
        }
        QApplication::quit();
    });
    const int status = QApplication::exec();
    if (readerAlive && readerAlive->isRunning()) {
        readerAlive->wait();
    }
    return status;
}
