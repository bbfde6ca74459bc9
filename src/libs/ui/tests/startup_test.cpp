#include "catalogue/areatable.h"
#include "catalogue/genretable.h"
#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "shell/inifile.h"
#include "shell/settings.h"
#include "ui/genretreeview.h"

#include <QFile>
#include <QPointer>

using namespace Tomo;

class StartupTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartThenRestart();

    void firstStartBuildsTheTrees();
    void areaFailureWarnsAndKeepsTheRoot();
    void closedDuringStartupLeavesTheUsersFiles();

private:
    std::unique_ptr<Ui::FormLogo> start() { return m_fixture.start(); }

    TestSupport::ProgramFixture m_fixture;
    Util::RecordingMessagePresenter &m_messages = m_fixture.messages;
};

void StartupTest::initTestCase()
{
    m_fixture.initTestCase();
}

void StartupTest::init()
{
    m_fixture.init();
}

void StartupTest::firstStartThenRestart()
{
    std::unique_ptr<Ui::FormLogo> splash = start();
    QVERIFY(splash);
    Ui::FormMain *main = splash->mainWindow();
    QCOMPARE(main->windowTitle(), u"zidaru[Tomobrowse] Ver.2.20"_qs);
    QVERIFY(main->startupComplete());
    QVERIFY(!splash->isVisible());
    const QStringList splashLines = splash->text().split(u"\n"_qs);
    QCOMPARE(splashLines.value(0), u"ようこそdedidovu Tomobrowseへ！"_qs);
    QCOMPARE(splashLines.value(1), u"Tomobrowse Version = 2.20"_qs);
    QVERIFY(splashLines.value(2).startsWith(u"System Font = "));

    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages[0].text, u"初めて起動されました。初期設定を行ってください。"_qs);
    QCOMPARE(m_messages.messages[0].icon, Util::MessageIcon::Information);
    QCOMPARE(
        Util::readRegistryString(Util::RegistryRoot::LocalMachine, u"SOFTWARE\\Kiridata\\Tomobrowse"_qs, u"Path"_qs),
        QCoreApplication::applicationDirPath());

    main->resize(700, 500);
    main->move(30, 40);
    QVERIFY(main->close());

    // Exactly the sixteen keys, in their order.
    const QString iniPath = m_fixture.dir->filePath(Shell::settingsFileName());
    const Shell::IniDocument ini = Shell::IniDocument::load(iniPath);
    QStringList written;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section)) {
            written.append(section + u'/' + key);
        }
    }
    QStringList expected;
    for (const Shell::SettingsKey &key : Shell::settingsKeys()) {
        expected.append(QString::fromUtf16(key.section) + u'/' + QString::fromUtf16(key.key));
    }
    QCOMPARE(written, expected);
    QCOMPARE(ini.value(u"FORM MAIN", u"WIDTH"), QString::number(700 * 15));
    QCOMPARE(ini.value(u"FORM MAIN", u"HEIGHT"), QString::number(500 * 15));

    // The second start reads them back and shows no first-start message. The first start is told
    // by "SYSTEM.INI" in every build, so the Premium build, which keeps "SYSTEM_Prm.INI", asks again.
    splash.reset();
    m_messages.messages.clear();
    splash = start();
    QVERIFY(splash);
    main = splash->mainWindow();
    QCOMPARE(m_messages.messages.size(), Shell::isPremium() ? 1 : 0);
    QCOMPARE(main->size(), QSize(700, 500));
    QCOMPARE(main->settings().width, 700 * 15);
    main->close();
}

void StartupTest::firstStartBuildsTheTrees()
{
    std::unique_ptr<Ui::FormLogo> splash = start();
    QVERIFY(splash);
    Ui::FormMain *main = splash->mainWindow();

    // The splash tells the steps in their order.
    const QStringList lines = splash->text().split(u"\n"_qs);
    const QStringList steps = { u"・楽天市場ツリー構築。"_qs, u" >楽天市場"_qs, u" >楽天ブックス"_qs,
        u" >楽天オークション"_qs, u"・楽天トラベル地域データ取得。"_qs };
    qsizetype at = 0;
    for (const QString &step : steps) {
        at = lines.indexOf(step, at);
        QVERIFY2(at >= 0, qPrintable(step));
    }

    // Three roots with their first level, the Auction genres under "Auction_0", then the areas.
    const Favorites::KeyedTreeModel *tree = main->genreTree()->keyedModel();
    QCOMPARE(tree->topLevelKeys(), (QStringList { u"Genre_0"_qs, u"Books_1"_qs, u"Auction_0"_qs, u"Area_0"_qs }));
    for (const QString &root : tree->topLevelKeys()) {
        QVERIFY2(!tree->childKeys(root).isEmpty(), qPrintable(root));
    }
    QCOMPARE(tree->childKeys(u"Area_0"_qs), QStringList { u"Area_1"_qs });
    QVERIFY(tree->node(u"Genre_0"_qs)->expanded);

    // The genre file holds exactly the table, roots marked as fetched.
    Catalogue::GenreTable saved;
    QVERIFY(Catalogue::loadGenreTable(saved, m_fixture.dir->filePath(u"Genre.Dat"_qs)));
    QCOMPARE(saved, main->genreTable());
    QVERIFY(saved[0].isFetched(Catalogue::Market::Ichiba));
    QVERIFY(saved[0].isFetched(Catalogue::Market::Auction));
    QVERIFY(saved[1].isFetched(Catalogue::Market::Books));
    QVERIFY(QFile::exists(m_fixture.dir->filePath(u"Area.Dat"_qs)));

    // The favorites show the root with the seven built-in presets.
    QCOMPARE(main->favorites().tree().childKeys(u"Root"_qs).size(), 7);
    const int nodes = tree->count();
    main->close();

    // The next start reads the genres from the file and asks only for the areas again.
    splash.reset();
    m_fixture.server()->clearRequestLog();
    splash = start();
    QVERIFY(splash);
    QVERIFY(m_fixture.requests(u"IchibaGenre"_qs).isEmpty());
    QVERIFY(m_fixture.requests(u"BooksGenreSearch"_qs).isEmpty());
    QCOMPARE(m_fixture.requests(u"GetAreaClass"_qs).size(), 1);
    QCOMPARE(splash->mainWindow()->genreTree()->keyedModel()->count(), nodes);
    splash->mainWindow()->close();
}

void StartupTest::areaFailureWarnsAndKeepsTheRoot()
{
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"maintenance"_qs));
    std::unique_ptr<Ui::FormLogo> splash = start();
    m_fixture.server()->setFault({});
    QVERIFY(splash);
    Ui::FormMain *main = splash->mainWindow();

    // The network warning comes before the first-start message, and the tree keeps the Travel root.
    QCOMPARE(m_messages.messages.size(), 2);
    QCOMPARE(m_messages.messages[0].text, QString::fromUtf16(Catalogue::AreaNetworkErrorMessage));
    QCOMPARE(m_messages.messages[0].icon, Util::MessageIcon::Warning);
    QCOMPARE(m_messages.messages[1].text, u"初めて起動されました。初期設定を行ってください。"_qs);
    const Favorites::KeyedTreeModel *tree = main->genreTree()->keyedModel();
    QVERIFY(tree->contains(u"Area_0"_qs));
    QVERIFY(tree->childKeys(u"Area_0"_qs).isEmpty());
    QVERIFY(tree->childKeys(u"Genre_0"_qs).isEmpty());
    QVERIFY(!QFile::exists(m_fixture.dir->filePath(u"Area.Dat"_qs)));
    main->close();
}

void StartupTest::closedDuringStartupLeavesTheUsersFiles()
{
    // The user's favorites and history, in whatever state: a shutdown before they were read must not
    // write anything over them.
    const QList<QPair<QString, QByteArray>> files = {
        { u"TaskList.Dat"_qs, QByteArray("the user's presets\x01\x02", 20) },
        { u"TaskTree.Dat"_qs, QByteArray("the user's folders") },
        { u"Search.txt"_qs, QByteArray("\x83\x51\x81\x5B\x83\x80\r\n") },
    };
    for (const auto &[name, bytes] : files) {
        QFile file(m_fixture.dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The first genre levels take their time; the window is closed while they are under way.
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"delay:3000"_qs));
    auto splash = std::make_unique<Ui::FormLogo>(QStringList { u"tomobrowse"_qs }, m_fixture.services);
    splash->show();
    QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow() && m_fixture.engine.isBusy(), 10000);
    QPointer<Ui::FormMain> main = splash->mainWindow();
    QVERIFY(!main->isVisible());
    main->close();
    QTRY_VERIFY_WITH_TIMEOUT(!main, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.isBusy(), 15000);
    m_fixture.server()->setFault({});

    for (const auto &[name, bytes] : files) {
        QFile file(m_fixture.dir->filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
    // The settings had been read, and are written back.
    QVERIFY(QFile::exists(m_fixture.dir->filePath(Shell::settingsFileName())));
    QVERIFY(!QFile::exists(m_fixture.dir->filePath(u"Genre.Dat"_qs)));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
