#include "shell/appshell.h"

#include "util/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tomo::Shell;

class AppShellTest final : public QObject
{
    Q_OBJECT

private slots:
    void versionTexts_data();
    void versionTexts();
    void premiumTitle_data();
    void premiumTitle();
    void dataFolderSwitch_data();
    void dataFolderSwitch();
    void settingsFileNames();
    void imageCacheCleanUp();
    void systemFont_data();
    void systemFont();
    void programPathRegistration();
};

void AppShellTest::versionTexts_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");

    QTest::newRow("2.2.0") << 2 << 2 << 0 << u"2.20"_qs << u"/Version/TopPage_0220.htm"_qs;
    QTest::newRow("12.3.4") << 12 << 3 << 4 << u"12.34"_qs << u"/Version/TopPage_1234.htm"_qs;
}

void AppShellTest::versionTexts()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, text);
    QFETCH(QString, page);

    const Version version { major, minor, revision };
    QCOMPARE(versionText(version), text);
    QCOMPARE(versionPagePath(version), page);
    QCOMPARE(mainWindowCaption(version), u"zidaru[Tomobrowse] Ver."_qs + text);
}

void AppShellTest::premiumTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("premium");
    QTest::newRow("premium") << u"Tomobrowse Premium"_qs << true;
    QTest::newRow("plain") << u"Tomobrowse"_qs << false;
    QTest::newRow("no space") << u"TomobrowsePremium"_qs << false;
    QTest::newRow("case matters") << u"Tomobrowse premium"_qs << false;
    QTest::newRow("trailing text") << u"Tomobrowse Premium 2"_qs << false;
}

void AppShellTest::premiumTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, premium);
    QCOMPARE(isPremiumTitle(title), premium);
}

void AppShellTest::dataFolderSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::newRow("switch") << QStringList { u"tomobrowse"_qs, u"--data-dir"_qs, u"/tmp/x/"_qs } << u"/tmp/x"_qs;
    QTest::newRow("switch with equals") << QStringList { u"--data-dir=/tmp/y"_qs } << u"/tmp/y"_qs;
    QTest::newRow("switch without value") << QStringList { u"--data-dir"_qs } << defaultDataFolder();
    QTest::newRow("none") << QStringList { u"/url"_qs, u"http://x"_qs } << defaultDataFolder();
}

void AppShellTest::dataFolderSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(dataFolderFromArguments(arguments), folder);
    QVERIFY(defaultDataFolder().endsWith(u"/Tomobrowse"));
}

void AppShellTest::settingsFileNames()
{
    QCOMPARE(settingsFileName(false), u"SYSTEM.INI"_qs);
    QCOMPARE(settingsFileName(true), u"SYSTEM_Prm.INI"_qs);

    QTemporaryDir dir;
    initialiseDataFolder(dir.filePath(u"data/sub"_qs));
    QVERIFY(QDir(dir.filePath(u"data/sub/Image"_qs)).exists());
    QCOMPARE(systemIniPath(), dir.filePath(u"data/sub/SYSTEM.INI"_qs));
    QCOMPARE(settingsFilePath(), dir.filePath(u"data/sub/"_qs) + settingsFileName(isPremium()));
}

void AppShellTest::imageCacheCleanUp()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char16_t *name;
        int hoursOld;
    } files[] = { { u"old.jpg", 25 }, { u"new.jpg", 23 }, { u"noext", 48 } };
    for (const auto &entry : files) {
        QFile file(dir.filePath(QString::fromUtf16(entry.name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(now.addSecs(-3600 * entry.hoursOld), QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));

    QCOMPARE(cleanImageCache(dir.path(), now), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList { u"folder"_qs, u"new.jpg"_qs }));
}

void AppShellTest::systemFont_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("font");
    QTest::newRow("meiryo first") << QStringList { u"MeiryoKe_UIGothic"_qs, u"Meiryo UI"_qs } << u"Meiryo UI"_qs;
    QTest::newRow("meiryoke") << QStringList { u"Arial"_qs, u"MeiryoKe_UIGothic"_qs } << u"MeiryoKe_UIGothic"_qs;
    QTest::newRow("none") << QStringList { u"Noto Sans CJK JP"_qs } << QString();
}

void AppShellTest::systemFont()
{
    QFETCH(QStringList, families);
    QFETCH(QString, font);
    QCOMPARE(chooseSystemFont(families), font);
}

void AppShellTest::programPathRegistration()
{
    QTemporaryDir dir;
    Tomo::Util::registry().setFilePath(dir.filePath(u"registry.ini"_qs));
    const QString key = u"SOFTWARE\\Kiridata\\Tomobrowse"_qs;
    registerProgramPath(u"/opt/tomobrowse/bin"_qs);
    QCOMPARE(Tomo::Util::readRegistryString(Tomo::Util::RegistryRoot::LocalMachine, key, u"Path"_qs),
        u"/opt/tomobrowse/bin"_qs);
    registerProgramPath(u"/usr/bin"_qs);
    QCOMPARE(Tomo::Util::readRegistryString(Tomo::Util::RegistryRoot::LocalMachine, key, u"Path"_qs), u"/usr/bin"_qs);
}

QTEST_GUILESS_MAIN(AppShellTest)
#include "appshell_test.moc"
