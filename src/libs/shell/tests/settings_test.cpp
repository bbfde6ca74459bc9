/*
 * Tests the shell's settings storage. This covers the INI reader and writer (readIniString,
 * writeIniString, IniDocument), loadSettings and saveSettings for the settings file, and
 * loadSearchHistory and saveSearchHistory. init gives each test function, and each data row, a
 * fresh temporary folder. write puts exact bytes there as SYSTEM.INI, so a case can read a file of
 * exactly those bytes. The last test caps the file size so that a save fails, then checks that the
 * old file survives untouched and nothing else is left behind.
 */
#include "shell/settings.h"

#include "shell/inifile.h"
#include "util/tests/writefailure_testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Shell;

class SettingsTest final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each case starts from an
    // empty folder. Replacing m_dir deletes the previous QTemporaryDir together with its files.
    void init();

    void iniLookup_data();
    void iniLookup();
    void iniWriteKeepsOtherKeys();
    void iniValueIsCutAtNulAndLimit();

    void defaultsForMissingFile();
    void numberKeys_data();
    void numberKeys();
    void proxyText_data();
    void proxyText();
    void saveWritesSixteenKeysInOrder();
    void serviceSection_data();
    void serviceSection();
    void saveRoundTripKeepsUnencodableText();

    void searchHistory_data();
    void searchHistory();
    void searchHistoryRoundTrip();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();

private:
    QString write(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void SettingsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString SettingsTest::write(const QByteArray &bytes)
{
    // Always the same name, so a second call in one case replaces what the first wrote.
    const QString path = m_dir->filePath(u"SYSTEM.INI"_s);
    QFile file(path);
    // An empty path comes back when the file can't be opened, and callers pass it on as it is.
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    // The QFile closes and flushes as it goes out of scope on return, so the bytes are on disk
    // before the caller reads them.
    file.write(bytes);
    return path;
}

void SettingsTest::iniLookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Most rows share this file. It has two sections that both hold LEFT, and a key written in
    // other case with spaces around both the name and the value.
    const QByteArray file = "[FORM MAIN]\r\nLEFT=100\r\n  Top = 200 \r\n[Option]\r\nBROWSER=Firefox\r\nLEFT=7\r\n";
    QTest::newRow("exact") << file << u"FORM MAIN"_s << u"LEFT"_s << u"100"_s;
    QTest::newRow("section case") << file << u"form main"_s << u"LEFT"_s << u"100"_s;
    // TOP finds "  Top = 200 ": names match without regard to case, and spaces around the name and
    // the value are dropped.
    QTest::newRow("key case and spaces") << file << u"FORM MAIN"_s << u"TOP"_s << u"200"_s;
    QTest::newRow("same key other section") << file << u"OPTION"_s << u"left"_s << u"7"_s;
    QTest::newRow("missing key") << file << u"OPTION"_s << u"PANE"_s << u"default"_s;
    QTest::newRow("missing section") << file << u"NONE"_s << u"LEFT"_s << u"default"_s;
    // With duplicate keys the first one wins, and a value may itself hold '='.
    QTest::newRow("first of duplicates") << QByteArray("[A]\nk=1\nk=2\n") << u"A"_s << u"k"_s << u"1"_s;
    QTest::newRow("value with equals") << QByteArray("[A]\nk=a=b\n") << u"A"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("shift_jis value") << QByteArray("[A]\nk=\x83\x41\n") << u"A"_s << u"k"_s << u"ア"_s;
    // A key above any section header belongs to no section and isn't found.
    QTest::newRow("key before any section") << QByteArray("k=1\n[A]\n") << u"A"_s << u"k"_s << u"default"_s;
    // A section opened again, in any case, adds its keys to the first one. A duplicate key there
    // still loses to the earlier one.
    QTest::newRow("section named again adds to the first")
        << QByteArray("[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n") << u"A"_s << u"z"_s << u"3"_s;
    QTest::newRow("first of duplicates in a section named again")
        << QByteArray("[A]\nk=1\n[B]\n[a]\nk=2\n") << u"a"_s << u"K"_s << u"1"_s;
    // Per the row name, full-width letters in section and key names also match without regard to
    // case.
    QTest::newRow("full-width names without regard to case")
        << QByteArray("[\x82\x60]\n\x82\x61=1\n") << u"ａ"_s << u"ｂ"_s << u"1"_s;
}

void SettingsTest::iniLookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // The default comes back whenever the section or the key is missing.
    QCOMPARE(readIniString(section, key, u"default"_s, write(file)), expected);
}

void SettingsTest::iniWriteKeepsOtherKeys()
{
    const QString path = write("[A]\r\nx=1\r\ny=2\r\n");
    // Y replaces y in section A where it stands, z goes to the end of A, and section B is added at
    // the end of the file.
    QVERIFY(writeIniString(u"a"_s, u"Y"_s, u"3"_s, path));
    QVERIFY(writeIniString(u"A"_s, u"z"_s, u"4"_s, path));
    QVERIFY(writeIniString(u"B"_s, u"k"_s, u"改\r\n行"_s, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // CR and LF in a value are stored as &#13;&#10; so the value stays on one line. The read below
    // turns them back into the line break.
    QCOMPARE(file.readAll(), QByteArray("[A]\r\nx=1\r\ny=3\r\nz=4\r\n[B]\r\nk=\x89\xfc&#13;&#10;\x8d\x73\r\n"));
    QCOMPARE(readIniString(u"B"_s, u"k"_s, {}, path), u"改\r\n行"_s);
}

void SettingsTest::iniValueIsCutAtNulAndLimit()
{
    IniDocument document;
    // A value is cut at its first NUL. A longer value keeps at most MaxValueLength characters.
    document.setValue(u"A"_s, u"nul"_s, u"ab"_s + QChar(0) + u"cd"_s);
    document.setValue(u"A"_s, u"long"_s, QString(2000, u'x'));
    QCOMPARE(document.value(u"A", u"nul"), u"ab"_s);
    QCOMPARE(document.value(u"A", u"long").size(), IniDocument::MaxValueLength);
}

void SettingsTest::defaultsForMissingFile()
{
    // The last two arguments are the size the window is centred in. The default 12800 by 8800
    // window gives left = (28800 - 12800) / 2 = 8000 and top = (16200 - 8800) / 2 = 3700.
    const Settings settings = loadSettings(m_dir->filePath(u"none.ini"_s), 1920 * 15, 1080 * 15);
    QCOMPARE(settings.left, (1920 * 15 - 12800) / 2);
    QCOMPARE(settings.top, (1080 * 15 - 8800) / 2);
    QCOMPARE(settings.width, 12800);
    QCOMPARE(settings.height, 8800);
    QCOMPARE(settings.windowShade, 0);
    QCOMPARE(settings.state, 0); // the default 1 opens a normal window
    QCOMPARE(settings.pages, 1);
    QCOMPARE(settings.pane, 3);
    QCOMPARE(settings.informationPanel, 0);
    QCOMPARE(settings.image, 1);
    QCOMPARE(settings.split, 160);
    QVERIFY(!settings.proxyUse);
    QVERIFY(settings.startAddress.isEmpty());
}

void SettingsTest::numberKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("width");

    // STATE=1 loads as 0, while 2 is kept. Text that isn't a number falls back to the default, and
    // so does 70000, which doesn't fit 16 bits. A negative number that fits, such as -5, is kept.
    QTest::newRow("minimized opens normal") << QByteArray("[FORM MAIN]\nSTATE=1\n") << 0 << 160 << 12800;
    QTest::newRow("maximized") << QByteArray("[FORM MAIN]\nSTATE=2\n") << 2 << 160 << 12800;
    QTest::newRow("text falls back") << QByteArray("[FORM MAIN]\nSTATE=x\nWIDTH=wide\n[OPTION]\nSPLIT=abc\n") << 0
                                     << 160 << 12800;
    QTest::newRow("16-bit overflow falls back") << QByteArray("[OPTION]\nSPLIT=70000\n") << 0 << 160 << 12800;
    QTest::newRow("negative split") << QByteArray("[OPTION]\nSPLIT=-5\n") << 0 << -5 << 12800;
    QTest::newRow("stored values") << QByteArray("[FORM MAIN]\nWIDTH=15000\n[OPTION]\nSPLIT=240\n") << 0 << 240
                                   << 15000;
}

void SettingsTest::numberKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(int, state);
    QFETCH(int, split);
    QFETCH(int, width);

    // Every row uses the same screen size; only the three keys under test vary.
    const Settings settings = loadSettings(write(file), 19200, 12000);
    QCOMPARE(settings.state, state);
    QCOMPARE(settings.split, split);
    QCOMPARE(settings.width, width);
}

void SettingsTest::proxyText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("proxy");

    // The proxy text is "address:port" only when PROXY USE is true and a port is given. A value of
    // -1 counts as true as well.
    QTest::newRow("used") << QByteArray("[OPTION]\nPROXY USE=True\nPROXY ADDRESS=proxy.lan\nPROXY PORT=8080\n")
                          << u"proxy.lan:8080"_s;
    QTest::newRow("empty port is direct")
        << QByteArray("[OPTION]\nPROXY USE=True\nPROXY ADDRESS=proxy.lan\n") << QString();
    QTest::newRow("not used") << QByteArray("[OPTION]\nPROXY USE=False\nPROXY ADDRESS=p\nPROXY PORT=1\n") << QString();
    QTest::newRow("numeric true") << QByteArray("[OPTION]\nPROXY USE=-1\nPROXY ADDRESS=p\nPROXY PORT=1\n") << u"p:1"_s;
}

void SettingsTest::proxyText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, proxy);
    QCOMPARE(loadSettings(write(file), 0, 0).proxyText(), proxy);
}

void SettingsTest::saveWritesSixteenKeysInOrder()
{
    // The file starts with a key and a section that saveSettings doesn't know. After the save only
    // its three sections remain, so unknown keys and sections are dropped.
    const QString path = write("[FORM MAIN]\r\nOLD=1\r\n[OTHER]\r\nx=y\r\n");
    Settings settings = Settings::defaults(19200, 12000);
    // Spaces around the start address are dropped on save, and proxyUse is written as True.
    settings.startAddress = u"  東京都千代田区  "_s;
    settings.proxyUse = true;
    QVERIFY(saveSettings(path, settings));

    const IniDocument document = IniDocument::load(path);
    QCOMPARE(document.sections(), (QStringList { u"FORM MAIN"_s, u"OPTION"_s, u"SERVICE"_s }));
    QStringList written = document.keys(u"FORM MAIN") + document.keys(u"OPTION") + document.keys(u"SERVICE");
    QStringList expected;
    // settingsKeys gives the expected key order; key.key is UTF-16 text.
    for (const SettingsKey &key : settingsKeys()) {
        expected.append(QString::fromUtf16(key.key));
    }
    QCOMPARE(written, expected);
    // The sixteen keys of the old program come first, the SERVICE section after them.
    QCOMPARE(expected.size(), 18);
    // The last four are the two proxy keys that end the old sixteen, then the two SERVICE keys.
    QCOMPARE(expected.mid(14), (QStringList { u"PROXY ADDRESS"_s, u"PROXY PORT"_s, u"API"_s, u"ALLOWED SITE"_s }));
    // API is written as current when nothing set it. LEFT centres the default width: (19200 -
    // 12800) / 2 = 3200.
    QCOMPARE(document.value(u"SERVICE", u"API"), u"current"_s);
    QCOMPARE(document.value(u"OPTION", u"START ADDRESS"), u"東京都千代田区"_s);
    QCOMPARE(document.value(u"OPTION", u"PROXY USE"), u"True"_s);
    QCOMPARE(document.value(u"FORM MAIN", u"LEFT"), QString::number((19200 - 12800) / 2));
}

void SettingsTest::serviceSection_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("site");
    // A file without SERVICE loads as api "current" with no site. "Classic" loads as "classic",
    // the site loses its surrounding spaces, and an unknown name falls back to "current".
    QTest::newRow("old program's file") << QByteArray("[OPTION]\r\nPAGES=3\r\n") << u"current"_s << QString();
    QTest::newRow("classic") << QByteArray("[SERVICE]\r\nAPI=Classic\r\nALLOWED SITE= https://example.com \r\n")
                             << u"classic"_s << u"https://example.com"_s;
    QTest::newRow("unknown profile") << QByteArray("[SERVICE]\r\nAPI=rest\r\n") << u"current"_s << QString();
}

void SettingsTest::serviceSection()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, api);
    QFETCH(QString, site);
    const QString path = write(file);
    const Settings read = loadSettings(path, 0, 0);
    QCOMPARE(read.api, api);
    QCOMPARE(read.allowedSite, site);
    // Saving what was read and loading it again must give back the same two values.
    QVERIFY(saveSettings(path, read));
    const Settings again = loadSettings(path, 0, 0);
    QCOMPARE(again.api, api);
    QCOMPARE(again.allowedSite, site);
}

void SettingsTest::saveRoundTripKeepsUnencodableText()
{
    // Here Settings is default-constructed, not taken from Settings::defaults, and the file
    // doesn't exist before the save.
    const QString path = m_dir->filePath(u"SYSTEM.INI"_s);
    Settings settings;
    // The start address mixes the UTF-8 bytes with a line break. The save must keep both so that
    // the load gives back the same string.
    settings.startAddress = QString::fromUtf8("大阪\xF0\x9F\x93\xA6") + u"\n2丁目"_s;
    settings.browser = u"Firefox"_s;
    settings.split = 321;
    QVERIFY(saveSettings(path, settings));
    const Settings read = loadSettings(path, 0, 0);
    QCOMPARE(read.startAddress, settings.startAddress);
    QCOMPARE(read.browser, settings.browser);
    QCOMPARE(read.split, 321);
}

void SettingsTest::searchHistory_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    // The first line that isn't a "//" comment is the search box text, and every later line is an
    // entry. That is why "//kept", coming after it, stays as an entry.
    QTest::newRow("plain") << QByteArray("box\r\na\r\nb\r\n") << u"box"_s << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("comments skipped") << QByteArray("// history\r\n//\r\nbox\r\n//kept\r\n") << u"box"_s
                                      << QStringList { u"//kept"_s };
    QTest::newRow("only comments") << QByteArray("//x\r\n") << QString() << QStringList();
    // An empty first line is an empty box text, not a line to skip.
    QTest::newRow("empty text line") << QByteArray("\r\na\r\n") << QString() << QStringList { u"a"_s };
}

void SettingsTest::searchHistory()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QStringList, entries);

    const SearchHistory history = loadSearchHistory(write(file));
    QCOMPARE(history.text, text);
    QCOMPARE(history.entries, entries);
}

void SettingsTest::searchHistoryRoundTrip()
{
    const QString path = m_dir->filePath(u"Search.txt"_s);
    // A missing file loads as an empty history.
    QVERIFY(loadSearchHistory(path).entries.isEmpty());
    const SearchHistory history { QString::fromUtf8("任天堂 \xF0\x9F\x8E\xAE"), { u"Wii"_s, u"温泉"_s } };
    QVERIFY(saveSearchHistory(path, history));
    const SearchHistory read = loadSearchHistory(path);
    QCOMPARE(read.text, history.text);
    QCOMPARE(read.entries, history.entries);
}

void SettingsTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("settings") << u"SYSTEM.INI"_s;
    QTest::newRow("search history") << u"Search.txt"_s;
}

// A save on a full disk fails with the file and the reason, and the file keeps what it held.
void SettingsTest::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    // Saves the text through whichever saver this row tests.
    const auto save = [&](const QString &text) {
        if (name == u"SYSTEM.INI") {
            Settings settings;
            settings.startAddress = text;
            return saveSettings(path, settings);
        }
        return saveSearchHistory(path, SearchHistory { text, { u"Wii"_s } });
    };
    // A first save with no size limit produces the old content to compare against.
    QVERIFY(save(u"http://example.com/old"_s));
    const QByteArray old = Tomo::Util::readWholeFile(path).value_or(QByteArray());
    QVERIFY(old.contains("example.com/old"));

    Tomo::Util::WriteResult result;
    {
        // A limit of 0 bytes makes any write fail. Where it can't be set the guard is inactive and
        // the test is skipped.
        const Tomo::Util::Testing::FileSizeLimit full { 0 };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        result = save(u"http://example.com/new"_s);
    }
    QVERIFY(!result);
    // The failure message names the file and the system's reason.
    QCOMPARE(result.message(), path + u": File too large"_s);
    QCOMPARE(Tomo::Util::readWholeFile(path), std::optional<QByteArray>(old));
    // Hidden files count too: only the one file may remain, so the failed save leaves no other
    // file behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
}

// Runs the tests without a GUI application. The moc include is needed for the Q_OBJECT class
// defined in this file.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
