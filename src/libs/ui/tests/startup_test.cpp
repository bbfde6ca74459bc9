#include "catalogue/areatable.h"
#include "catalogue/genretable.h"
#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "shell/inifile.h"
#include "shell/settings.h"
#include "ui/genretreeview.h"

#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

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
    QCOMPARE(main->windowTitle(), u"zidaru[Tomobrowse] Ver.2.20"_s);
    QVERIFY(main->startupComplete());
    QVERIFY(!splash->isVisible());
    const QStringList splashLines = splash->text().split(u"\n"_s);
    QCOMPARE(splashLines.value(0), u"ようこそdedidovu Tomobrowseへ！"_s);
    QCOMPARE(splashLines.value(1), u"Tomobrowse Version = 2.20"_s);
    QVERIFY(splashLines.value(2).startsWith(u"System Font = "));

    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages[0].text, u"初めて起動されました。初期設定を行ってください。"_s);
    QCOMPARE(m_messages.messages[0].icon, Util::MessageIcon::Information);
    QCOMPARE(Util::readRegistryString(Util::RegistryRoot::LocalMachine, u"SOFTWARE\\Kiridata\\Tomobrowse"_s, u"Path"_s),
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
    const QStringList lines = splash->text().split(u"\n"_s);
    const QStringList steps = { u"・楽天市場ツリー構築。"_s, u" >楽天市場"_s, u" >楽天ブックス"_s,
        u" >楽天オークション"_s, u"・楽天トラベル地域データ取得。"_s };
    qsizetype at = 0;
    for (const QString &step : steps) {
        at = lines.indexOf(step, at);
        QVERIFY2(at >= 0, qPrintable(step));
    }

    // Three roots with their first level, the Auction genres under "Auction_0", then the areas.
    const Favorites::KeyedTreeModel *tree = main->genreTree()->keyedModel();
    QCOMPARE(tree->topLevelKeys(), (QStringList { u"Genre_0"_s, u"Books_1"_s, u"Auction_0"_s, u"Area_0"_s }));
    for (const QString &root : tree->topLevelKeys()) {
        QVERIFY2(!tree->childKeys(root).isEmpty(), qPrintable(root));
    }
    QCOMPARE(tree->childKeys(u"Area_0"_s), QStringList { u"Area_1"_s });
    QVERIFY(tree->node(u"Genre_0"_s)->expanded);

    // The genre file holds exactly the table, roots marked as fetched.
    Catalogue::GenreTable saved;
    QVERIFY(Catalogue::loadGenreTable(saved, m_fixture.dir->filePath(u"Genre.Dat"_s)));
    QCOMPARE(saved, main->genreTable());
    QVERIFY(saved[0].isFetched(Catalogue::Market::Ichiba));
    QVERIFY(saved[0].isFetched(Catalogue::Market::Auction));
    QVERIFY(saved[1].isFetched(Catalogue::Market::Books));
    QVERIFY(QFile::exists(m_fixture.dir->filePath(u"Area.Dat"_s)));

    // The favorites show the root with the seven built-in presets.
    QCOMPARE(main->favorites().tree().childKeys(u"Root"_s).size(), 7);
    const int nodes = tree->count();
    main->close();

    // The next start reads the genres from the file and asks only for the areas again.
    splash.reset();
    m_fixture.server()->clearRequestLog();
    splash = start();
    QVERIFY(splash);
    QVERIFY(m_fixture.requests(u"IchibaGenre"_s).isEmpty());
    QVERIFY(m_fixture.requests(u"BooksGenreSearch"_s).isEmpty());
    QCOMPARE(m_fixture.requests(u"GetAreaClass"_s).size(), 1);
    QCOMPARE(splash->mainWindow()->genreTree()->keyedModel()->count(), nodes);
    splash->mainWindow()->close();
}

void StartupTest::areaFailureWarnsAndKeepsTheRoot()
{
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"maintenance"_s));
    std::unique_ptr<Ui::FormLogo> splash = start();
    m_fixture.server()->setFault({});
    QVERIFY(splash);
    Ui::FormMain *main = splash->mainWindow();

    // The network warning comes before the first-start message, and the tree keeps the Travel root.
    QCOMPARE(m_messages.messages.size(), 2);
    QCOMPARE(m_messages.messages[0].text.split(u"\r\n"_s),
        (QStringList {
            u"ネットワークエラーです。以下の可能性が考えられます。環境設定を見直してTomobrowseを再起動して下さい。"_s,
            QString(), u"・デベロッパーIDが間違っている。"_s, u"・そもそもネットワーク接続していない。"_s,
            u"・また楽天がメンテナンス中。"_s, u"・ファイアーウォールソフトにTomobrowseの通信許可を設定していない。"_s,
            u"・プロキシの設定が間違っている。"_s }));
    QCOMPARE(m_messages.messages[0].icon, Util::MessageIcon::Warning);
    QCOMPARE(m_messages.messages[1].text, u"初めて起動されました。初期設定を行ってください。"_s);
    const Favorites::KeyedTreeModel *tree = main->genreTree()->keyedModel();
    QVERIFY(tree->contains(u"Area_0"_s));
    QVERIFY(tree->childKeys(u"Area_0"_s).isEmpty());
    QVERIFY(tree->childKeys(u"Genre_0"_s).isEmpty());
    QVERIFY(!QFile::exists(m_fixture.dir->filePath(u"Area.Dat"_s)));
    main->close();
}

void StartupTest::closedDuringStartupLeavesTheUsersFiles()
{
    // The user's favorites and history, in whatever state: a shutdown before they were read must not
    // write anything over them.
    const QList<QPair<QString, QByteArray>> files = {
        { u"TaskList.Dat"_s, QByteArray("the user's presets\x01\x02", 20) },
        { u"TaskTree.Dat"_s, QByteArray("the user's folders") },
        { u"Search.txt"_s, QByteArray("\x83\x51\x81\x5B\x83\x80\r\n") },
    };
    for (const auto &[name, bytes] : files) {
        QFile file(m_fixture.dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The first genre levels take their time; the window is closed while they are under way.
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"delay:3000"_s));
    auto splash = std::make_unique<Ui::FormLogo>(QStringList { u"tomobrowse"_s }, m_fixture.services);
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
    QVERIFY(!QFile::exists(m_fixture.dir->filePath(u"Genre.Dat"_s)));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
