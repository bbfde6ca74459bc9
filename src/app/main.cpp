#include "commandline.h"
#include "pageview/webpageview.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "signalwatcher.h"
#include "simulator/server.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/messagepresenter.h"
#include "ui/resources.h"
#include "ui/services.h"
#include "util/messagebox.h"
#include "web/downloader.h"
#include "web/handover.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Everything the window works with, made here and handed down; it outlives the windows.
struct Program
{
    std::unique_ptr<Tomo::Simulator::Server> demoServer;
    Tomo::Web::RequestEngine engine;
    Tomo::Web::Downloader thumbnails;
    Tomo::Web::Downloader panelPictures;
    std::unique_ptr<Tomo::Ui::FormLogo> splash;
    // Addresses handed over by later starts of the program.
    Tomo::Web::HandOverServer handOver;
};

// Points the engine at the service of the developer IDs, or at the demo service started here when there are
// none. False when the demo service could not be started.
bool setUpService(Program &program, const QStringList &developerIds, Tomo::Ui::Services &services)
{
    Tomo::Web::EngineSetup setup;
    if (!developerIds.isEmpty()) {
        services.service = Tomo::Web::ServiceSetup::configured(developerIds);
    } else {
        // Without a developer ID the program talks to the demo service, which runs inside the process.
        program.demoServer = std::make_unique<Tomo::Simulator::Server>();
        if (!program.demoServer->start(0)) {
            Tomo::Util::showMessage(u"デモサービスを開始できませんでした: "_qs + program.demoServer->lastError(),
                                    Tomo::Util::MessageIcon::Error);
            return false;
        }
        services.service = Tomo::Web::ServiceSetup::demoAt(program.demoServer->baseUrl());
        // The demo serves the program's start page as well.
        services.makerSite = program.demoServer->baseUrl();
        Tomo::Shell::debugLog(u"Demo service: "_qs + program.demoServer->baseUrl(), false);
        // The demo service runs on this machine; its requests need no spacing.
        setup.minRequestInterval = 0;
    }
    setup.endpoints = services.service.endpoints;
    setup.developerIds = services.service.developerIds;
    program.engine.setSetup(setup);
    services.engine = &program.engine;
    services.thumbnails = &program.thumbnails;
    services.panelPictures = &program.panelPictures;
    return true;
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

    // Started with an address while the program runs for this data folder: the running one opens it.
    const QString address = Tomo::Shell::addressFromArguments(QApplication::arguments());
    if (!address.isEmpty()) {
        switch (Tomo::Web::handOverAddress(handOverPath, address)) {
        case Tomo::Web::HandOverResult::Delivered:
            return 0;
        case Tomo::Web::HandOverResult::NoServer:
            break;
        case Tomo::Web::HandOverResult::Failed:
            fputs("tomobrowse: the running program did not take the address; starting another one\n", stderr);
            break;
        }
    }

    // "--verbose": the program's log lines go to the standard error output as well.
    if (QApplication::arguments().contains(u"--verbose"_qs)) {
        QObject::connect(Tomo::Shell::DebugLogger::instance(), &Tomo::Shell::DebugLogger::lineLogged, &app,
                         [](const QString &line) {
                             fputs(qPrintable(line + u'\n'), stderr);
                             fflush(stderr);
                         });
    }

    Tomo::Shell::initialiseDataFolder(dataFolder);

    Tomo::Ui::DialogMessagePresenter presenter;
    Tomo::Util::ScopedMessagePresenter installed(&presenter);

    Program program;

    // The developer ID may sit in the desktop's secret store, which can take a while to answer: it is read on a
    // thread of its own, and the windows come up when it has answered.
    QStringList developerIds;
    QThread *reader = QThread::create([&developerIds] { developerIds = Tomo::WebService::initDeveloperIds(); });
    QObject::connect(reader, &QThread::finished, &app, [&] {
        reader->deleteLater();
        Tomo::Ui::Services services;
        if (!setUpService(program, developerIds, services)) {
            QApplication::exit(1);
            return;
        }
        services.makePageView = Tomo::Pages::webPageViewFactory(Tomo::Shell::dataFilePath(u"WebEngine"_qs));
        program.splash = std::make_unique<Tomo::Ui::FormLogo>(QApplication::arguments(), services);
        program.splash->show();
        if (!program.handOver.listen(handOverPath)) {
            Tomo::Shell::debugLog(u"x Addresses from other starts cannot be received: "_qs
                                  + program.handOver.errorString());
        }
    });
    const QPointer<QThread> readerAlive(reader);
    reader->start();

    QObject::connect(&program.handOver, &Tomo::Web::HandOverServer::addressReceived, &app,
                     [&program](const QString &handed) {
                         Tomo::Ui::FormMain *main = program.splash ? program.splash->mainWindow() : nullptr;
                         if (!main || !main->startupComplete()) {
                             Tomo::Shell::debugLog(u"x Address handed over before the window was up: "_qs + handed);
                             return;
                         }
                         main->importAddress(handed);
                     });

    // A termination request closes the main window as the user would, so its shutdown runs; during the
    // window's load, the load is abandoned and nothing is written. Quitting also ends a message box the
    // load may be showing.
    SignalWatcher watcher;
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
