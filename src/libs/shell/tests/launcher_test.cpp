/*
 * Tests the launcher: which addresses count as web addresses, how an external application is found
 * in PATH folders and desktop entries, the codes naming applications, and the messages returned
 * when a program or file cannot be opened. It also covers the browser and sibling hand-overs,
 * opening a file in the editor, and that a started program gets each argument unchanged. Starting
 * and opening are passed in as StartProgram and OpenAddress callables; Recorder stands in for both
 * and answers with configured results, so only the last test really starts a process. A
 * RecordingMessagePresenter is installed so each test can check that the launcher itself shows
 * nothing and returns its messages in LaunchResult for the window.
 */
#include "shell/launcher.h"

#include "util/messagebox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Shell;
using Tomo::Util::Message;
using Tomo::Util::MessageAnswer;
using Tomo::Util::MessageButtons;
using Tomo::Util::MessageIcon;
using Tomo::Util::RecordingMessagePresenter;
using Tomo::Util::ScopedMessagePresenter;

namespace {

// The title expected on failure messages from shellOpen and openInEditor.
const QString kLaunchTitle = u"LaunchApplication_by_File アプリケーション起動不可"_s;
// The warning expected, with an empty title, when a configured browser cannot be started.
const QString kBrowserWarning
    = u"外部ブラウザを起動できませんでした。パスが間違っているなどの可能性が考えられるのでもう一度確認して下さい。"_s;

struct Started
{
    QString program;
    QStringList arguments;
};

// Records every start and open; answers with the configured results.
struct Recorder
{
    // Returned by every recorded start; tests set it false to make each start fail.
    bool startSucceeds = true;
    // Returned by every recorded open; false makes the desktop's open fail.
    bool openSucceeds = true;
    QList<Started> started;
    QList<QUrl> opened;

    // The callable captures this, so the Recorder must outlive every call made through it; each
    // test keeps it on the stack for the whole check.
    StartProgram starter()
    {
        return [this](const QString &program, const QStringList &arguments) {
            started.append({ program, arguments });
            return startSucceeds;
        };
    }
    OpenAddress opener()
    {
        return [this](const QUrl &address) {
            opened.append(address);
            return openSucceeds;
        };
    }
};

// Creates the parent folders, writes the whole content, then closes before setting permissions. It
// returns false on a failed open, a short write or a failed permission change; a failed mkpath
// shows up as a failed open.
bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    file.close();
    return file.setPermissions(permissions);
}

// Mode 0750: executable by owner and group.
const QFile::Permissions kExecutable
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
// Mode 0640: readable but not executable, for files the search must pass over.
const QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;

// Writes each of its arguments, each followed by a NUL byte, into "args.out" beside itself; the file appears
// whole (written aside, then renamed).
const QByteArray kRecordingScript = "#!/bin/sh\n"
                                    "dir=$(dirname \"$0\")\n"
                                    "for a in \"$@\"; do printf '%s' \"$a\"; printf '\\000'; done > \"$dir/args.tmp\"\n"
                                    "mv \"$dir/args.tmp\" \"$dir/args.out\"\n";

} // namespace

class LauncherTest final : public QObject
{
    Q_OBJECT

private slots:
    void webAddresses_data();
    void webAddresses();
    void detection_data();
    void detection();
    void codeAliases_data();
    void codeAliases();
    void installFolderOfCode();
    void shellOpenFailureMessages_data();
    void shellOpenFailureMessages();
    void launchBrowserPaths_data();
    void launchBrowserPaths();
    void siblingButtons_data();
    void siblingButtons();
    void editorOpensTheFileOrSaysWhy_data();
    void editorOpensTheFileOrSaysWhy();
    void startedProgramGetsEachArgumentWhole_data();
    void startedProgramGetsEachArgumentWhole();
};

// Only http and https addresses with a host are accepted, the scheme in any case. Shell characters
// such as $, ( and ' are allowed because the address is passed as a single argument. Spaces,
// double quotes, newlines, a leading space, options, other schemes and an empty text are refused.
void LauncherTest::webAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("http") << u"http://example.com/"_s << true;
    QTest::newRow("https with query") << u"https://item.example.co.jp/shop/x/?a=1&b=-2"_s << true;
    QTest::newRow("scheme in capitals") << u"HTTPS://Example.com/"_s << true;
    QTest::newRow("shell characters allowed in URLs") << u"https://example.com/?a=$(id);b'c"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("option") << u"-new-window"_s << false;
    QTest::newRow("option with address") << u"--kiosk=https://example.com/"_s << false;
    QTest::newRow("program switch") << u"/url"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("ftp") << u"ftp://example.com/"_s << false;
    QTest::newRow("no host") << u"http:///x"_s << false;
    QTest::newRow("space") << u"https://example.com/a b"_s << false;
    QTest::newRow("double quote") << u"https://example.com/a\"b"_s << false;
    QTest::newRow("newline") << u"https://example.com/\n--x"_s << false;
    QTest::newRow("leading space") << u" https://example.com/"_s << false;
}

void LauncherTest::webAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(isWebAddress(address), accepted);
}

// Each row builds a small tree below a temporary root: executables, plain files and an optional
// desktop file, then names the expected program path or none.
void LauncherTest::detection_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QStringList>("executables"); // created with mode 0750, below the temporary root
    QTest::addColumn<QStringList>("plainFiles"); // created with mode 0640
    QTest::addColumn<QString>("desktopFile"); // below "apps"
    QTest::addColumn<QString>("desktopText"); // "@ROOT@" stands for the temporary root
    QTest::addColumn<QString>("expected"); // relative to the root, empty for not found

    const int firefox = int(ExternalApp::Firefox);
    // An executable in a PATH folder is found under its first or its second known name.
    QTest::newRow("executable on PATH") << firefox << QStringList { u"bin/firefox"_s } << QStringList() << QString()
                                        << QString() << u"bin/firefox"_s;
    QTest::newRow("second executable name") << firefox << QStringList { u"bin/firefox-esr"_s } << QStringList()
                                            << QString() << QString() << u"bin/firefox-esr"_s;
    // A PATH entry of the right name is skipped when it is not executable or is a folder.
    QTest::newRow("non-executable file on PATH")
        << firefox << QStringList() << QStringList { u"bin/firefox"_s } << QString() << QString() << QString();
    QTest::newRow("folder of that name on PATH")
        << firefox << QStringList() << QStringList { u"bin/firefox/x"_s } << QString() << QString() << QString();
    QTest::newRow("nothing installed") << firefox << QStringList() << QStringList() << QString() << QString()
                                       << QString();
    QTest::newRow("desktop entry with absolute Exec")
        << firefox << QStringList { u"opt/ff/firefox"_s } << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nType=Application\nName=Firefox\nExec=@ROOT@/opt/ff/firefox %u\n"_s << u"opt/ff/firefox"_s;
    // The Exec value may start with "env", options and VAR=value assignments, which are skipped; a
    // quoted path may contain spaces, and field codes like %U are not part of the program.
    QTest::newRow("desktop entry with env and a quoted path")
        << int(ExternalApp::Chromium) << QStringList { u"opt/my browser/chromium"_s } << QStringList()
        << u"chromium.desktop"_s
        << u"[Desktop Entry]\nExec = env -u DISPLAY GDK_BACKEND=x11 \"@ROOT@/opt/my browser/chromium\" --new %U\n"_s
        << u"opt/my browser/chromium"_s;
    // In the file: "@ROOT@/opt/a\\$b/firefox"; the value's escape gives \$, the quoting's escape gives $.
    QTest::newRow("desktop entry with escapes inside quotes")
        << firefox << QStringList { u"opt/a$b/firefox"_s } << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nExec=\"@ROOT@/opt/a\\\\$b/firefox\" %u\n"_s << u"opt/a$b/firefox"_s;
    // A bare program name in Exec is looked up in the PATH folders.
    QTest::newRow("desktop entry naming a program on PATH")
        << int(ExternalApp::Belltrail) << QStringList { u"bin/bt-start"_s } << QStringList() << u"belltrail.desktop"_s
        << u"[Desktop Entry]\nExec=bt-start /url %u\n"_s << u"bin/bt-start"_s;
    // An Exec naming a program that is missing or not executable gives nothing.
    QTest::newRow("desktop entry of a missing program")
        << firefox << QStringList() << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nExec=@ROOT@/opt/gone/firefox %u\n"_s << QString();
    QTest::newRow("desktop entry of a non-executable file")
        << firefox << QStringList() << QStringList { u"opt/ff/firefox"_s } << u"firefox.desktop"_s
        << u"[Desktop Entry]\nExec=@ROOT@/opt/ff/firefox %u\n"_s << QString();
    // Only the Exec of the [Desktop Entry] group counts; the Exec of an action group is ignored,
    // so nothing is found.
    QTest::newRow("Exec of an action group is not the program")
        << firefox << QStringList { u"opt/ff/firefox"_s } << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nName=Firefox\n[Desktop Action new-window]\nExec=@ROOT@/opt/ff/firefox --new-window\n"_s
        << QString();
    // When both exist, the PATH executable wins over the desktop entry.
    QTest::newRow("PATH comes before the desktop entry")
        << firefox << QStringList { u"bin/firefox"_s, u"opt/ff/firefox"_s } << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nExec=@ROOT@/opt/ff/firefox %u\n"_s << u"bin/firefox"_s;
    // Another application's desktop entry is not taken, even though its Exec names an existing
    // executable.
    QTest::newRow("another application's entry")
        << int(ExternalApp::Hammerlook) << QStringList { u"opt/ff/firefox"_s } << QStringList() << u"firefox.desktop"_s
        << u"[Desktop Entry]\nExec=@ROOT@/opt/ff/firefox %u\n"_s << QString();
}

void LauncherTest::detection()
{
    QFETCH(int, app);
    QFETCH(QStringList, executables);
    QFETCH(QStringList, plainFiles);
    QFETCH(QString, desktopFile);
    QFETCH(QString, desktopText);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The bin folder is created even in rows without executables; "empty" and "noapps" are never
    // created, so missing search folders must be skipped without failing.
    QDir().mkpath(root.filePath(u"bin"_s));
    for (const QString &file : std::as_const(executables)) {
        QVERIFY(writeFile(root.filePath(file), "#!/bin/sh\n", kExecutable));
    }
    for (const QString &file : std::as_const(plainFiles)) {
        QVERIFY(writeFile(root.filePath(file), "x\n", kPlain));
    }
    if (!desktopFile.isEmpty()) {
        QVERIFY(writeFile(
            root.filePath(u"apps/"_s + desktopFile), desktopText.replace(u"@ROOT@"_s, root.path()).toUtf8(), kPlain));
    }
    AppSearchPlaces places;
    places.pathFolders = { root.filePath(u"empty"_s), root.filePath(u"bin"_s) };
    places.applicationFolders = { root.filePath(u"noapps"_s), root.filePath(u"apps"_s) };

    // Results are compared as absolute paths; an empty expectation means not found.
    QCOMPARE(findExternalApp(ExternalApp(app), places), expected.isEmpty() ? QString() : root.filePath(expected));
}

// Two-letter codes carry a trailing space and are three characters long; full names work without
// one. Codes are case-sensitive, and an unknown or empty code gives no application.
void LauncherTest::codeAliases_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("app"); // -1: no application

    QTest::newRow("FF ") << u"FF "_s << int(ExternalApp::Firefox);
    QTest::newRow("FireFox") << u"FireFox"_s << int(ExternalApp::Firefox);
    QTest::newRow("OP ") << u"OP "_s << int(ExternalApp::Opera);
    QTest::newRow("Opera") << u"Opera"_s << int(ExternalApp::Opera);
    QTest::newRow("GC ") << u"GC "_s << int(ExternalApp::GoogleChrome);
    QTest::newRow("Chrome") << u"Chrome"_s << int(ExternalApp::GoogleChrome);
    QTest::newRow("GoogleChrome") << u"GoogleChrome"_s << int(ExternalApp::GoogleChrome);
    QTest::newRow("BTL") << u"BTL"_s << int(ExternalApp::Belltrail);
    QTest::newRow("Belltrail") << u"Belltrail"_s << int(ExternalApp::Belltrail);
    QTest::newRow("HML") << u"HML"_s << int(ExternalApp::Hammerlook);
    QTest::newRow("Hammerlook") << u"Hammerlook"_s << int(ExternalApp::Hammerlook);
    QTest::newRow("two-letter code needs its space") << u"FF"_s << -1;
    QTest::newRow("codes are case-sensitive") << u"hml"_s << -1;
    QTest::newRow("a browser of another platform") << u"IE "_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

void LauncherTest::codeAliases()
{
    QFETCH(QString, code);
    QFETCH(int, app);
    const std::optional<ExternalApp> found = externalAppOfCode(code);
    // No application maps to -1, matching the rows' marker.
    QCOMPARE(found ? int(*found) : -1, app);
}

// The install folder is the folder holding the found executable; an application that is not
// installed, or an unknown code, gives an empty string.
void LauncherTest::installFolderOfCode()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeFile(root.filePath(u"bin/hammerlook"_s), "#!/bin/sh\n", kExecutable));
    AppSearchPlaces places;
    places.pathFolders = { root.filePath(u"bin"_s) };

    QCOMPARE(getInstallFolder(u"HML"_s, places), root.filePath(u"bin"_s));
    QCOMPARE(getInstallFolder(u"BTL"_s, places), QString());
    QCOMPARE(getInstallFolder(u"XYZ"_s, places), QString());
}

// Each row names a program that fails to start and the message expected for it, or none.
void LauncherTest::shellOpenFailureMessages_data()
{
    QTest::addColumn<QString>("program"); // "@ROOT@" stands for a folder holding "plain" (0640) and "tool" (0750)
    QTest::addColumn<bool>("showError");
    QTest::addColumn<QString>("message"); // empty: none shown

    QTest::newRow("missing file") << u"@ROOT@/absent"_s << true << u"ファイルが見つかりません。"_s;
    QTest::newRow("missing program name")
        << u"tomo-launcher-test-no-such-program"_s << true << u"ファイルが見つかりません。"_s;
    QTest::newRow("missing folder") << u"@ROOT@/nowhere/tool"_s << true << u"パスが見つかりません。"_s;
    QTest::newRow("not executable") << u"@ROOT@/plain"_s << true << u"アクセスは拒否されました。"_s;
    QTest::newRow("a folder") << u"@ROOT@"_s << true << u"アクセスは拒否されました。"_s;
    QTest::newRow("executable that does not start") << u"@ROOT@/tool"_s << true << u"ファイルを開けません。"_s;
    QTest::newRow("silent when not asked") << u"@ROOT@/absent"_s << false << QString();
}

void LauncherTest::shellOpenFailureMessages()
{
    QFETCH(QString, program);
    QFETCH(bool, showError);
    QFETCH(QString, message);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeFile(root.filePath(u"plain"_s), "x\n", kPlain));
    QVERIFY(writeFile(root.filePath(u"tool"_s), "#!/bin/sh\n", kExecutable));
    RecordingMessagePresenter presenter;
    ScopedMessagePresenter scope(&presenter);
    Recorder recorder;
    // Every start fails, so the message has to come from what is found at the program's path: a
    // missing file or program name, a missing folder on the way, a file that is not executable or
    // is a folder, and otherwise a general cannot-open message.
    recorder.startSucceeds = false;

    program.replace(u"@ROOT@"_s, root.path());
    // The LaunchResult converts to false on failure; its message is filled only when showError is
    // true.
    const LaunchResult result = shellOpen(recorder.starter(), program, { u"a"_s }, showError);
    QVERIFY(!result);

    // The start is attempted exactly once even for a missing file; the reason is chosen after the
    // failure.
    QCOMPARE(recorder.started.size(), 1);
    QVERIFY(presenter.messages.isEmpty()); // the window tells the user, not the shell
    if (message.isEmpty()) {
        QVERIFY(!result.message);
        return;
    }
    QVERIFY(result.message);
    QCOMPARE(result.message->text, message);
    QCOMPARE(result.message->title, kLaunchTitle);
    QCOMPARE(result.message->icon, MessageIcon::Error);
}

// A configured browser is started with the address as its only argument; an empty browser uses the
// desktop's open instead. A text that is not a web address is refused without calling either. Only
// a failing configured browser yields a warning; the default handler fails silently.
void LauncherTest::launchBrowserPaths_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("succeeds"); // the start or the desktop's open
    QTest::addColumn<bool>("expectStart");
    QTest::addColumn<bool>("expectOpen");
    QTest::addColumn<QString>("message");

    const QString page = u"https://item.example.co.jp/shop/1/?x=a+b&y=-z"_s;
    const QString browser = u"/usr/bin/firefox"_s;
    QTest::newRow("configured browser") << browser << page << true << true << false << QString();
    QTest::newRow("configured browser fails") << browser << page << false << true << false << kBrowserWarning;
    QTest::newRow("default handler") << QString() << page << true << false << true << QString();
    QTest::newRow("default handler fails silently") << QString() << page << false << false << true << QString();
    QTest::newRow("option refused") << browser << u"--new-window"_s << true << false << false << QString();
    QTest::newRow("file refused by default handler")
        << QString() << u"file:///etc/passwd"_s << true << false << false << QString();
}

void LauncherTest::launchBrowserPaths()
{
    QFETCH(QString, browser);
    QFETCH(QString, address);
    QFETCH(bool, succeeds);
    QFETCH(bool, expectStart);
    QFETCH(bool, expectOpen);
    QFETCH(QString, message);

    RecordingMessagePresenter presenter;
    ScopedMessagePresenter scope(&presenter);
    Recorder recorder;
    recorder.startSucceeds = succeeds;
    // Both callables succeed or fail together, so one column describes either route.
    recorder.openSucceeds = succeeds;

    const LaunchResult result = launchBrowser(recorder.starter(), recorder.opener(), browser, address);

    QCOMPARE(recorder.started.size(), expectStart ? 1 : 0);
    if (expectStart) {
        QCOMPARE(recorder.started[0].program, browser);
        QCOMPARE(recorder.started[0].arguments, QStringList { address });
    }
    QCOMPARE(recorder.opened.size(), expectOpen ? 1 : 0);
    if (expectOpen) {
        // The page is already percent-encoded, so its fully encoded form must match it exactly;
        // "+" and "&" in the query survive the conversion.
        QCOMPARE(recorder.opened[0].toString(QUrl::FullyEncoded), address);
    }
    // Done only when a start or an open was made and succeeded.
    QCOMPARE(result.done, succeeds && (expectStart || expectOpen));
    QVERIFY(presenter.messages.isEmpty()); // the window tells the user, not the shell
    if (message.isEmpty()) {
        QVERIFY(!result.message);
    } else {
        QVERIFY(result.message);
        QCOMPARE(result.message->text, message);
        // An empty title stands for the application's own title.
        QCOMPARE(result.message->title, QString()); // the application's
        QCOMPARE(result.message->icon, MessageIcon::Warning);
    }
}

// For each sibling, installed or not, the answer given to the question, the question expected and
// whether the information page is opened.
void LauncherTest::siblingButtons_data()
{
    QTest::addColumn<int>("sibling");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("question"); // empty: no question
    QTest::addColumn<bool>("expectInfoPage");

    const int hammerlook = int(Sibling::Hammerlook);
    const int belltrail = int(Sibling::Belltrail);
    const QString askHammerlook = u"Hammerlookがインストールされていません。Hammerlookの情報を表示しますか？"_s;
    const QString askBelltrail = u"Belltrailがインストールされていません。Belltrailの情報を表示しますか？"_s;
    QTest::newRow("Hammerlook installed") << hammerlook << true << MessageAnswer::Yes << QString() << false;
    QTest::newRow("Belltrail installed") << belltrail << true << MessageAnswer::Yes << QString() << false;
    QTest::newRow("Hammerlook missing, Yes") << hammerlook << false << MessageAnswer::Yes << askHammerlook << true;
    QTest::newRow("Hammerlook missing, No") << hammerlook << false << MessageAnswer::No << askHammerlook << false;
    QTest::newRow("Belltrail missing, Yes") << belltrail << false << MessageAnswer::Yes << askBelltrail << true;
    QTest::newRow("Belltrail missing, No") << belltrail << false << MessageAnswer::No << askBelltrail << false;
}

void LauncherTest::siblingButtons()
{
    QFETCH(int, sibling);
    QFETCH(bool, installed);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, question);
    QFETCH(bool, expectInfoPage);

    // The sibling's executable name, which is placed in the PATH folder when installed.
    const QString executableName = Sibling(sibling) == Sibling::Hammerlook ? u"hammerlook"_s : u"belltrail"_s;
    QTemporaryDir root;
    QVERIFY(root.isValid());
    if (installed) {
        QVERIFY(writeFile(root.filePath(u"bin/"_s + executableName), "#!/bin/sh\n", kExecutable));
    }
    AppSearchPlaces places;
    places.pathFolders = { root.filePath(u"bin"_s) };
    RecordingMessagePresenter presenter;
    // The queued answer is never consumed by the launcher, which asks nothing itself (checked
    // below); the test applies the answer the way the window would.
    presenter.answers = { answer };
    ScopedMessagePresenter scope(&presenter);
    Recorder recorder;
    const QString item = u"https://page.example.co.jp/item/123/"_s;
    const QString information = u"https://maker.example.jp/sibling.html"_s;

    // What the window does: the hand-over, or its question and on any answer but No the information page.
    const SiblingLaunch launch = openInSibling(Sibling(sibling), item, recorder.starter(), places);
    QCOMPARE(launch.installed, installed);
    if (!launch.installed && answer != MessageAnswer::No) {
        QVERIFY(openSiblingInformation(recorder.opener(), information));
    }

    if (installed) {
        QCOMPARE(recorder.started.size(), 1);
        QCOMPARE(recorder.started[0].program, root.filePath(u"bin/"_s + executableName));
        // The sibling gets "/url" followed by the page address as separate arguments.
        QCOMPARE(recorder.started[0].arguments, (QStringList { u"/url"_s, item }));
        QVERIFY(launch.launch);
        QVERIFY(!launch.launch.message);
    } else {
        QVERIFY(recorder.started.isEmpty());
    }
    QVERIFY(presenter.messages.isEmpty()); // the window asks, not the shell
    if (!question.isEmpty()) {
        // The question comes back for the window to ask, as a warning with Yes and No buttons.
        QCOMPARE(launch.question.text, question);
        QCOMPARE(launch.question.icon, MessageIcon::Warning);
        QCOMPARE(launch.question.buttons, MessageButtons::YesNo);
    }
    // The information page is opened exactly when the sibling is missing and the answer is Yes.
    QCOMPARE(recorder.opened, expectInfoPage ? QList<QUrl> { QUrl(information) } : QList<QUrl>());
}

// A missing file or folder gives its own message even when the desktop would open it; an existing
// file that the desktop cannot open gives the cannot-open message.
void LauncherTest::editorOpensTheFileOrSaysWhy_data()
{
    QTest::addColumn<QString>("file"); // below a temporary root holding "notes.txt"
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QString>("message");

    QTest::newRow("opened") << u"notes.txt"_s << true << QString();
    QTest::newRow("desktop cannot open it") << u"notes.txt"_s << false << u"ファイルを開けません。"_s;
    QTest::newRow("missing file") << u"absent.txt"_s << true << u"ファイルが見つかりません。"_s;
    QTest::newRow("missing folder") << u"gone/notes.txt"_s << true << u"パスが見つかりません。"_s;
}

void LauncherTest::editorOpensTheFileOrSaysWhy()
{
    QFETCH(QString, file);
    QFETCH(bool, desktopOpens);
    QFETCH(QString, message);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeFile(root.filePath(u"notes.txt"_s), "x\n", kPlain));
    RecordingMessagePresenter presenter;
    ScopedMessagePresenter scope(&presenter);
    Recorder recorder;
    recorder.openSucceeds = desktopOpens;

    const LaunchResult result = openInEditor(recorder.opener(), root.filePath(file));
    QCOMPARE(result.done, message.isEmpty());

    QVERIFY(presenter.messages.isEmpty()); // the window tells the user, not the shell
    if (message.isEmpty()) {
        QCOMPARE(recorder.opened.size(), 1);
        // The file reaches the desktop opener as a local file URL of the same path.
        QCOMPARE(recorder.opened[0].toLocalFile(), root.filePath(file));
        QVERIFY(!result.message);
    } else {
        QVERIFY(result.message);
        QCOMPARE(result.message->text, message);
        QCOMPARE(result.message->title, kLaunchTitle);
    }
}

// Each route hands arguments containing spaces, quotes, an empty string, command separators,
// substitutions, a newline or a leading dash to a real program. The program must receive them
// unchanged, and the "injected" file must never appear.
void LauncherTest::startedProgramGetsEachArgumentWhole_data()
{
    QTest::addColumn<QString>("route"); // shellOpen, browser or sibling
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("received"); // "@ROOT@" stands for the temporary root

    const QString inject = u"$(touch @ROOT@/injected)"_s;
    QTest::newRow("spaces and quotes") << u"shellOpen"_s << QStringList { u"a b \"c\" 'd'"_s, u""_s }
                                       << QStringList { u"a b \"c\" 'd'"_s, u""_s };
    QTest::newRow("command separators and substitution")
        << u"shellOpen"_s << QStringList { u"x; touch @ROOT@/injected"_s, inject, u"`touch @ROOT@/injected`"_s }
        << QStringList { u"x; touch @ROOT@/injected"_s, inject, u"`touch @ROOT@/injected`"_s };
    QTest::newRow("newline and leading dash")
        << u"shellOpen"_s << QStringList { u"-x\n--y"_s, u"-"_s } << QStringList { u"-x\n--y"_s, u"-"_s };
    QTest::newRow("address to a browser")
        << u"browser"_s << QStringList { u"https://example.com/?a=$(touch@ROOT@/injected);b'c&d=-e"_s }
        << QStringList { u"https://example.com/?a=$(touch@ROOT@/injected);b'c&d=-e"_s };
    QTest::newRow("address to a sibling") << u"sibling"_s << QStringList { u"https://example.com/item/1/?q=$(id);x"_s }
                                          << QStringList { u"/url"_s, u"https://example.com/item/1/?q=$(id);x"_s };
}

void LauncherTest::startedProgramGetsEachArgumentWhole()
{
    QFETCH(QString, route);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, received);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (QString &argument : arguments) {
        argument.replace(u"@ROOT@"_s, root.path());
    }
    for (QString &argument : received) {
        argument.replace(u"@ROOT@"_s, root.path());
    }
    // The script is named bin/hammerlook so the sibling route finds it through the PATH folder;
    // the other two routes are given its path directly.
    const QString script = root.filePath(u"bin/hammerlook"_s);
    QVERIFY(writeFile(script, kRecordingScript, kExecutable));
    RecordingMessagePresenter presenter;
    ScopedMessagePresenter scope(&presenter);
    // The desktop opener always fails, so args.out can only come from the started script.
    const OpenAddress noDesktop = [](const QUrl &) { return false; };

    if (route == u"shellOpen") {
        // detachedStarter starts the script as a real detached process, unlike Recorder.
        QVERIFY(shellOpen(detachedStarter(), script, arguments, true));
    } else if (route == u"browser") {
        launchBrowser(detachedStarter(), noDesktop, script, arguments.value(0));
    } else {
        AppSearchPlaces places;
        places.pathFolders = { root.filePath(u"bin"_s) };
        QVERIFY(openInSibling(Sibling::Hammerlook, arguments.value(0), detachedStarter(), places).launch);
    }

    const QString out = root.filePath(u"bin/args.out"_s);
    // The detached script may finish after the call returns, so the test waits up to ten seconds;
    // the script's rename makes the file appear only once it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // Every argument is followed by a NUL, so the output ends with one. Chopping it and splitting
    // on NUL gives the arguments back, empty ones included: "a" and "" are written as "a\0\0",
    // chopped to "a\0", split to "a" and "".
    QVERIFY(bytes.endsWith('\0'));
    bytes.chop(1);
    QStringList got;
    for (const QByteArray &part : bytes.split('\0')) {
        got += QString::fromUtf8(part);
    }
    QCOMPARE(got, received);
    // No "injected" file means no argument was run as a command.
    QVERIFY(!QFile::exists(root.filePath(u"injected"_s)));
    // Nothing was shown: each route succeeded without producing a message.
    QVERIFY(presenter.messages.isEmpty());
}

QTEST_GUILESS_MAIN(LauncherTest)
#include "launcher_test.moc"
