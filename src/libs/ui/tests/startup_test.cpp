#include "shell/appshell.h"
#include "shell/inifile.h"
#include "shell/settings.h"
#include "ui/formlogo.h"
#include "ui/formmain.h"
#include "ui/resources.h"
#include "util/messagebox.h"
#include "util/registry.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Tomo;

class StartupTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartThenRestart();

private:
    // Starts the program as main() does and waits for the main window.
    std::unique_ptr<Ui::FormLogo> start();

    std::unique_ptr<QTemporaryDir> m_dir;
    Util::RecordingMessagePresenter m_messages;
};

void StartupTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Ui::initResources();
    Util::setMessagePresenter(&m_messages);
}

void StartupTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Shell::initialiseDataFolder(m_dir->path());
    Util::registry().setFilePath(m_dir->filePath(u"registry.ini"_qs));
    m_messages.messages.clear();
}

std::unique_ptr<Ui::FormLogo> StartupTest::start()
{
    auto splash = std::make_unique<Ui::FormLogo>(QStringList{u"tomobrowse"_qs});
    splash->show();
    if (!QTest::qWaitFor([&] { return splash->mainWindow() && splash->mainWindow()->isVisible(); }, 5000)) {
        return nullptr;
    }
    return splash;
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
    QCOMPARE(Util::readRegistryString(Util::RegistryRoot::LocalMachine, u"SOFTWARE\\Kiridata\\Tomobrowse"_qs,
                                      u"Path"_qs),
             QCoreApplication::applicationDirPath());

    main->resize(700, 500);
    main->move(30, 40);
    QVERIFY(main->close());

    // Exactly the sixteen keys, in their order.
    const QString iniPath = m_dir->filePath(Shell::settingsFileName());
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

    // The second start reads them back and shows no first-start message.
    splash.reset();
    m_messages.messages.clear();
    splash = start();
    QVERIFY(splash);
    main = splash->mainWindow();
    QVERIFY(m_messages.messages.isEmpty());
    QCOMPARE(main->size(), QSize(700, 500));
    QCOMPARE(main->settings().width, 700 * 15);
    main->close();
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
