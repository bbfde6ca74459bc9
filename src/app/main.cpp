#include "shell/appshell.h"
#include "signalwatcher.h"
#include "ui/formlogo.h"
#include "ui/messagepresenter.h"
#include "ui/resources.h"
#include "util/messagebox.h"
#include "web/servicesetup.h"
#include "webservice/credentials.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Tomo::Ui::initResources();
    QApplication::setApplicationName(Tomo::Shell::applicationTitle());
    QApplication::setApplicationVersion(Tomo::Shell::versionText());
    QApplication::setQuitOnLastWindowClosed(true);

    Tomo::Shell::initialiseDataFolder(Tomo::Shell::dataFolderFromArguments(QApplication::arguments()));

    // Without a developer ID the program talks to the demo service, which runs inside the process.
    Tomo::Web::ServiceSetup services;
    services.start(Tomo::WebService::initDeveloperIds());
    Tomo::Web::ServiceSetup::setCurrent(&services);

    Tomo::Ui::DialogMessagePresenter presenter;
    Tomo::Util::ScopedMessagePresenter installed(&presenter);

    Tomo::Ui::FormLogo splash(QApplication::arguments());
    splash.show();

    // A termination request closes the main window as the user would, so its shutdown runs.
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [&splash] {
        if (QWidget *main = splash.mainWindow()) {
            main->close();
        }
        QApplication::quit();
    });
    return QApplication::exec();
}
