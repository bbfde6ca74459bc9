// The favorites files survive the program being killed right after a change: the test runs the program
// in a child process (this same executable with "--child"), waits until the change is on disk, kills the
// child with SIGKILL and loads the files as the next start would.

#include "favorites/favorites.h"
#include "favorites/keyedtreemodel.h"
#include "favorites/preset.h"
#include "shell/appshell.h"
#include "simulator/server.h"
#include "ui/favoritetreeview.h"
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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

constexpr char ChildOption[] = "--child";
const QString RenamedText = u"改名したプリセット"_s;

// The favorites as the next start reads them.
void loadFavorites(Favorites::FavoritesStore &store, const QString &folder)
{
    store.loadFavorites(QDir(folder).filePath(u"TaskList.Dat"_s), QDir(folder).filePath(u"TaskTree.Dat"_s));
}

// The program in the child: started on the data folder against its own demo service, it makes the change
// it is asked for ("rename" or "drag") through the favorites tree and then carries on until it is killed.
int runChild(const QString &folder, const QString &change)
{
    Ui::initResources();
    Shell::initialiseDataFolder(folder);
    Util::registry().setFilePath(QDir(folder).filePath(u"registry.ini"_s));
    Util::RecordingMessagePresenter messages;
    Util::setMessagePresenter(&messages);
    Simulator::Server demo;
    if (!demo.start(0)) {
        return 2;
    }
    Web::RequestEngine engine;
    Web::DownloadPool thumbnails;
    Web::Downloader panelPictures;
    Util::TaskThread credentialThread { u"Credentials"_s };
    Ui::Services services;
    services.engine = &engine;
    services.credentialThread = &credentialThread;
    services.thumbnails = &thumbnails;
    services.panelPictures = &panelPictures;
    services.service = Web::ServiceSetup::demoAt(demo.baseUrl());
    services.openExternal = [](const QUrl &) { return true; };
    engine.setSetup({ services.service.endpoints, services.service.developerIds, 0, {} });
    Ui::FormLogo splash(QStringList { u"tomobrowse"_s }, services);
    splash.show();
    if (!QTest::qWaitFor([&] { return splash.mainWindow() && splash.mainWindow()->startupComplete(); }, 30000)) {
        return 3;
    }
    Ui::FormMain *main = splash.mainWindow();
    Ui::FavoriteTreeView *tree = main->favoriteTree();
    main->resize(1280, 800);
    main->tabs()->setCurrentIndex(1);
    QTest::qWait(100); // laid out at its size
    if (change == u"rename") {
        tree->selectKey(u"Search_0"_s);
        tree->renameSelected();
        auto *editor = tree->findChild<QLineEdit *>();
        if (!editor) {
            return 4;
        }
        editor->setText(RenamedText);
        QTest::keyClick(editor, Qt::Key_Return);
    } else {
        tree->selectKey(u"Root"_s);
        main->makeFolderAction()->trigger();
        QTest::qWait(100);
        const QPoint from = tree->visualRect(tree->keyedModel()->indexOfKey(u"Search_1"_s)).center();
        const QPoint to = tree->visualRect(tree->keyedModel()->indexOfKey(u"Folder_0"_s)).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(tree->viewport(), from + QPoint(QApplication::startDragDistance() + 4, 0));
        QTest::mouseMove(tree->viewport(), to);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
    }
    fprintf(stdout, "changed\n");
    fflush(stdout);
    return QApplication::exec();
}

} // namespace

class FavoritesKillTest final : public QObject
{
    Q_OBJECT

private slots:
    void changeSurvivesAKill_data();
    void changeSurvivesAKill();
};

void FavoritesKillTest::changeSurvivesAKill_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rename") << u"rename"_s;
    QTest::newRow("drag") << u"drag"_s;
}

void FavoritesKillTest::changeSurvivesAKill()
{
    QFETCH(QString, change);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(ChildOption), folder.path(), change });
    QVERIFY(child.waitForStarted(10000));

    // The change is on disk: the favorites as the next start loads them show it.
    const auto changedOnDisk = [&] {
        Favorites::FavoritesStore store;
        loadFavorites(store, folder.path());
        if (change == u"rename") {
            const Favorites::TreeNodeData *node = store.tree().node(u"Search_0"_s);
            return node && node->text == RenamedText;
        }
        return store.tree().parentKey(u"Search_1"_s) == u"Folder_0";
    };
    const bool changed = QTest::qWaitFor(changedOnDisk, 30000);
    child.kill(); // SIGKILL: nothing of the program's own shutdown runs
    QVERIFY(child.waitForFinished(10000));
    QVERIFY2(changed, qPrintable(QString::fromUtf8(child.readAllStandardOutput())));

    // Both files load whole, with the change and every preset.
    Favorites::PresetList presets;
    QVERIFY(Favorites::readPresetFile(folder.filePath(u"TaskList.Dat"_s), presets));
    QCOMPARE(presets.size(), 7);
    Favorites::FavoritesStore store;
    loadFavorites(store, folder.path());
    QCOMPARE(store.presets().size(), 7);
    QVERIFY(changedOnDisk());
    QCOMPARE(store.tree().preorderKeys().size(), change == u"rename" ? 8 : 9);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], ChildOption) == 0) {
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    FavoritesKillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "favoriteskill_test.moc"
