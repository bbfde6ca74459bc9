#pragma once

// Starting the program in a test: a fresh data folder, messages recorded instead of shown, and the
// demo service inside the test process.

#include "shell/appshell.h"
#include "simulator/server.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/resources.h"
#include "ui/services.h"
#include "util/messagebox.h"
#include "util/registry.h"
#include "util/taskthread.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/requestengine.h"
#include "web/servicesetup.h"

#include <QDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace TestSupport {

class ProgramFixture
{
public:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Tomo::Ui::initResources();
        Tomo::Util::setMessagePresenter(&messages);
        QVERIFY2(demo->start(0), qPrintable(demo->lastError()));
        services.engine = &engine;
        services.thumbnails = &thumbnails;
        services.panelPictures = &panelPictures;
        services.credentialThread = &credentialThread;
        services.service = Tomo::Web::ServiceSetup::demoAt(demo->baseUrl());
        // Nothing leaves the test for a browser or a desktop program: what would be opened is recorded.
        services.openExternal = [this](const QUrl &url) {
            opened.append(url);
            return desktopOpens;
        };
        services.startProgram = [this](const QString &program, const QStringList &arguments) {
            started.append(QStringList { program } + arguments);
            return programsStart;
        };
        // No external program is installed unless a test says so.
        services.appPlaces = {};
        services.makerSite = demo->baseUrl();
        setPacing(0);
    }

    // The spacing of the engine's requests (none, as the program uses the demo service, unless a test asks).
    void setPacing(int milliseconds)
    {
        engine.setSetup({ services.service.endpoints, services.service.developerIds, milliseconds, {} });
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        Tomo::Shell::initialiseDataFolder(dir->path());
        // The engine outlives the windows: each test starts with the demo service, whatever the last one applied.
        setPacing(0);
        Tomo::Util::registry().setFilePath(dir->filePath(QStringLiteral("registry.ini")));
        messages.messages.clear();
        opened.clear();
        desktopOpens = true;
        started.clear();
        programsStart = true;
        server()->clearRequestLog();
    }

    Tomo::Simulator::Server *server() const { return demo.get(); }

    // Starts the program as main() does and waits for the main window; nullptr when it did not come.
    std::unique_ptr<Tomo::Ui::FormLogo> start()
    {
        auto splash = std::make_unique<Tomo::Ui::FormLogo>(QStringList { QStringLiteral("tomobrowse") }, services);
        splash->show();
        if (!QTest::qWaitFor([&] { return splash->mainWindow() && splash->mainWindow()->startupComplete(); }, 20000)) {
            return nullptr;
        }
        // A first start opens the options for the initial settings (once the credentials store has been read);
        // the tests go on without them.
        Tomo::Ui::FormMain *main = splash->mainWindow();
        if (!QTest::qWaitFor([main] { return main->optionDialog() || !main->optionsOpen(); }, 10000)) {
            return nullptr;
        }
        if (QDialog *options = main->optionDialog()) {
            options->reject();
        }
        return splash;
    }

    // The service requests logged since the last clear whose path contains the text, as queries.
    QList<QUrlQuery> requests(const QString &pathPart) const
    {
        QList<QUrlQuery> found;
        for (const QString &target : server()->requestLog()) {
            const qsizetype question = target.indexOf(u'?');
            const QString path = target.left(question);
            const QString query = question < 0 ? QString() : target.mid(question + 1);
            if (path.contains(pathPart) || query.contains(pathPart)) {
                found.append(QUrlQuery(query));
            }
        }
        return found;
    }

    std::unique_ptr<Tomo::Simulator::Server> demo = std::make_unique<Tomo::Simulator::Server>();
    Tomo::Web::RequestEngine engine;
    Tomo::Web::DownloadPool thumbnails;
    Tomo::Web::Downloader panelPictures;
    Tomo::Util::TaskThread credentialThread { QStringLiteral("Credentials") };
    Tomo::Ui::Services services;
    std::unique_ptr<QTemporaryDir> dir;
    Tomo::Util::RecordingMessagePresenter messages;
    // What the window handed to the desktop, and whether the desktop takes it.
    QList<QUrl> opened;
    bool desktopOpens = true;
    // The programs the window started, each as its path followed by its arguments, and whether they start.
    QList<QStringList> started;
    bool programsStart = true;
};

} // namespace TestSupport
