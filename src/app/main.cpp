#include "commandline.h"
#include "shell/appshell.h"
#include "signalwatcher.h"
#include "simulator/server.h"
#include "ui/formlogo.h"
#include "ui/messagepresenter.h"
#include "ui/resources.h"
#include "ui/services.h"
#include "util/messagebox.h"
#include "web/downloader.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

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
    QApplication app(argc, argv);
    Tomo::Ui::initResources();
    QApplication::setApplicationName(Tomo::Shell::applicationTitle());
    QApplication::setApplicationVersion(Tomo::Shell::versionText());
    QApplication::setQuitOnLastWindowClosed(true);

    Tomo::Shell::initialiseDataFolder(Tomo::Shell::dataFolderFromArguments(QApplication::arguments()));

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
        program.splash = std::make_unique<Tomo::Ui::FormLogo>(QApplication::arguments(), services);
        program.splash->show();
    });
    const QPointer<QThread> readerAlive(reader);
    reader->start();

    // A termination request closes the main window as the user would, so its shutdown runs.
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [&program] {
        if (program.splash) {
            if (QWidget *main = program.splash->mainWindow()) {
                main->close();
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
