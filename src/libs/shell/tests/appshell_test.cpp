/*
 * Tests the shell's application helpers through Qt Test data-driven slots, each *_data function
 * supplying the rows its namesake checks. The cases cover version texts and the top page path,
 * premium title matching, the data folder chosen from command-line arguments, settings file names
 * and paths, removal of image cache files by age, font choice and program path registration. Two
 * tests change process-wide state before checking it: settingsFileNames makes a temporary folder
 * the data folder, and programPathRegistration points the registry at a temporary file before
 * writing.
 */
#include "shell/appshell.h"

#include "util/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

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

// Minor and revision are joined as two digits after the point: 2.2.0 gives "2.20" and page
// "TopPage_0220", 12.3.4 gives "12.34" and "TopPage_1234". The page number is always four digits,
// with leading zeros for a one-digit major.
void AppShellTest::versionTexts_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");

    QTest::newRow("2.2.0") << 2 << 2 << 0 << u"2.20"_s << u"/Version/TopPage_0220.htm"_s;
    QTest::newRow("12.3.4") << 12 << 3 << 4 << u"12.34"_s << u"/Version/TopPage_1234.htm"_s;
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
    // The caption is a fixed prefix followed by the same version text, so caption and page cannot
    // disagree on the version.
    QCOMPARE(mainWindowCaption(version), u"zidaru[Tomobrowse] Ver."_s + text);
}

// Only the exact title, with one space and a capital P, counts as premium; a missing space, lower
// case or any trailing text makes it plain.
void AppShellTest::premiumTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("premium");
    QTest::newRow("premium") << u"Tomobrowse Premium"_s << true;
    QTest::newRow("plain") << u"Tomobrowse"_s << false;
    QTest::newRow("no space") << u"TomobrowsePremium"_s << false;
    QTest::newRow("case matters") << u"Tomobrowse premium"_s << false;
    QTest::newRow("trailing text") << u"Tomobrowse Premium 2"_s << false;
}

void AppShellTest::premiumTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, premium);
    QCOMPARE(isPremiumTitle(title), premium);
}

// The switch is found as a separate argument followed by its value, or joined with "=", and need
// not come first. A trailing slash is dropped ("/tmp/x/" gives "/tmp/x"). A switch with no value
// after it, or no switch at all, falls back to the default folder.
void AppShellTest::dataFolderSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::newRow("switch") << QStringList { u"tomobrowse"_s, u"--data-dir"_s, u"/tmp/x/"_s } << u"/tmp/x"_s;
    QTest::newRow("switch with equals") << QStringList { u"--data-dir=/tmp/y"_s } << u"/tmp/y"_s;
    QTest::newRow("switch without value") << QStringList { u"--data-dir"_s } << defaultDataFolder();
    QTest::newRow("none") << QStringList { u"/url"_s, u"http://x"_s } << defaultDataFolder();
}

void AppShellTest::dataFolderSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(dataFolderFromArguments(arguments), folder);
    // Checked on every row: the default folder's last part is the program's own folder name.
    QVERIFY(defaultDataFolder().endsWith(u"/Tomobrowse"));
}

void AppShellTest::settingsFileNames()
{
    QCOMPARE(settingsFileName(false), u"SYSTEM.INI"_s);
    QCOMPARE(settingsFileName(true), u"SYSTEM_Prm.INI"_s);

    QTemporaryDir dir;
    // The nested folder does not exist beforehand; initialising creates it together with its Image
    // subfolder and makes it the folder that the path functions below resolve into.
    initialiseDataFolder(dir.filePath(u"data/sub"_s));
    QVERIFY(QDir(dir.filePath(u"data/sub/Image"_s)).exists());
    QCOMPARE(systemIniPath(), dir.filePath(u"data/sub/SYSTEM.INI"_s));
    // The settings path uses the premium or plain file name according to isPremium(), so the check
    // holds in either build.
    QCOMPARE(settingsFilePath(), dir.filePath(u"data/sub/"_s) + settingsFileName(isPremium()));
}

// With the same "now" passed in, files 25 and 48 hours old are removed and the 23-hour one stays,
// so the cut-off lies between 23 and 25 hours. The file with no extension is removed too, while
// the subfolder is kept; the expected count of 2 counts files only.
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
        // Flushing before setting the time keeps the buffered byte from being written at close,
        // which would reset the modification time to the present.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(now.addSecs(-3600 * entry.hoursOld), QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));

    QCOMPARE(cleanImageCache(dir.path(), now), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList { u"folder"_s, u"new.jpg"_s }));
}

// Preference order decides, not list order: in the first row the second family is chosen although
// the other preferred family comes first. An empty string means no preferred family is installed.
void AppShellTest::systemFont_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("font");
    QTest::newRow("meiryo first") << QStringList { u"MeiryoKe_UIGothic"_s, u"Meiryo UI"_s } << u"Meiryo UI"_s;
    QTest::newRow("meiryoke") << QStringList { u"Arial"_s, u"MeiryoKe_UIGothic"_s } << u"MeiryoKe_UIGothic"_s;
    QTest::newRow("none") << QStringList { u"Noto Sans CJK JP"_s } << QString();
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
    // Redirecting the registry to a temporary file keeps the test from touching the real store.
    Tomo::Util::registry().setFilePath(dir.filePath(u"registry.ini"_s));
    const QString key = u"SOFTWARE\\Kiridata\\Tomobrowse"_s;
    registerProgramPath(u"/opt/tomobrowse/bin"_s);
    QCOMPARE(Tomo::Util::readRegistryString(Tomo::Util::RegistryRoot::LocalMachine, key, u"Path"_s),
        u"/opt/tomobrowse/bin"_s);
    // A second registration overwrites the stored path instead of keeping the first.
    registerProgramPath(u"/usr/bin"_s);
    QCOMPARE(Tomo::Util::readRegistryString(Tomo::Util::RegistryRoot::LocalMachine, key, u"Path"_s), u"/usr/bin"_s);
}

QTEST_GUILESS_MAIN(AppShellTest)
#include "appshell_test.moc"
