/*
 * Finds and starts external programs. It holds a table of known browsers and sibling programs,
 * looks up their executables on PATH and through desktop entry files, and provides launch helpers
 * that return any failure as a message for the caller to show. Lookup tries each entry's
 * executable names on PATH first. It then tries each desktop id in every applications folder and
 * takes the program from that file's Exec line. Launches go through a StartProgram or OpenAddress
 * callable passed in by the caller; detachedStarter and AppSearchPlaces::system supply the real
 * process start and search places. Browser, handover and information launches first require
 * isWebAddress to accept the address.
 */
#include "shell/launcher.h"

#include "util/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

namespace {

Q_LOGGING_CATEGORY(log, "tomo.shell.launcher")

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile rules out directories, which can also carry the executable bit.
    return info.isFile() && info.isExecutable();
}

// A bare program name in the PATH folders, a path (anything with a "/") as it is.
QString resolveProgram(const QString &program, const QStringList &pathFolders)
{
    if (program.isEmpty()) {
        return {};
    }
    // A relative path with a "/" is checked against the current working directory, and PATH is not
    // searched.
    if (program.contains(u'/')) {
        return isExecutableFile(program) ? QFileInfo(program).absoluteFilePath() : QString();
    }
    // The folders are tried in PATH order, so the first executable found wins.
    for (const QString &folder : pathFolders) {
        const QString candidate = QDir(folder).filePath(program);
        if (isExecutableFile(candidate)) {
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    return {};
}

// A desktop entry value with its escapes (\s, \n, \t, \r, \\) undone.
QString unescapeValue(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            result += u' ';
            break;
        case u'n':
            result += u'\n';
            break;
        case u't':
            result += u'\t';
            break;
        case u'r':
            result += u'\r';
            break;
        case u'\\':
            result += u'\\';
            break;
        default:
            // An unknown escape keeps both characters, so "\x" stays "\x".
            result += c;
            result += next;
        }
    }
    return result;
}

// The arguments of an Exec value: separated by spaces, double quotes group, and inside quotes a backslash
// takes the next character literally.
QStringList splitExecArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes a backslash takes the next character literally: the text "a\"b" in quotes
        // gives a"b.
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t') {
            // Runs of spaces or tabs produce no empty arguments.
            if (inArgument) {
                arguments += current;
                current.clear();
                inArgument = false;
            }
        } else if (c == u'"') {
            // inArgument is set at the opening quote, so "" yields one empty argument. A quote
            // inside a word joins it: ab"c d" gives "abc d".
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments += current;
    }
    return arguments;
}

// The Exec value of the "[Desktop Entry]" group of a desktop file, or empty.
QString execOfDesktopFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The match must be exact, so lines in other groups, such as action groups, are
            // ignored.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The first Exec key of the group wins. The key is compared exactly, so localised keys
        // such as "Exec[de]" do not match.
        if (equals > 0 && QStringView(line).left(equals).trimmed() == u"Exec") {
            return unescapeValue(QStringView(line).mid(equals + 1).trimmed());
        }
    }
    return {};
}

QString findOnPath(const ExternalAppEntry &entry, const QStringList &pathFolders)
{
    for (const QString &name : entry.executables) {
        if (const QString found = resolveProgram(name, pathFolders); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QString findByDesktopEntry(const ExternalAppEntry &entry, const AppSearchPlaces &places)
{
    for (const QString &id : entry.desktopIds) {
        for (const QString &folder : places.applicationFolders) {
            const QString desktopFile = QDir(folder).filePath(id + u".desktop");
            if (!QFileInfo::exists(desktopFile)) {
                continue;
            }
            // An empty or unreadable Exec gives an empty program, which resolveProgram rejects, so
            // the search moves on to the next folder.
            const QString program = programOfExecLine(execOfDesktopFile(desktopFile));
            if (const QString found = resolveProgram(program, places.pathFolders); !found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

LaunchResult launchFailure(const QString &text)
{
    // Every such failure uses the same fixed title, an error icon and an Ok button.
    return { false, Util::Message { text, launchFailureTitle(), Util::MessageIcon::Error, Util::MessageButtons::Ok } };
}

} // namespace

StartProgram detachedStarter()
{
    return [](const QString &program, const QStringList &arguments) {
        // Returns true when the process was started. The child is not tied to this process.
        return QProcess::startDetached(program, arguments);
    };
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    const QString scheme = url.scheme();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

const QList<ExternalAppEntry> &externalApps()
{
    // Each row holds the app, its display name, its codes, its executable names and its desktop
    // ids. Codes are compared exactly, so the trailing space in "FF ", "GC " and "OP " is part of
    // the code.
    static const QList<ExternalAppEntry> apps {
        { ExternalApp::Firefox, u"Firefox"_s, { u"FF "_s, u"FireFox"_s, u"Firefox"_s },
            { u"firefox"_s, u"firefox-esr"_s }, { u"firefox"_s, u"firefox-esr"_s, u"org.mozilla.firefox"_s } },
        { ExternalApp::Chromium, u"Chromium"_s, { u"Chromium"_s }, { u"chromium"_s, u"chromium-browser"_s },
            { u"chromium"_s, u"chromium-browser"_s, u"org.chromium.Chromium"_s } },
        { ExternalApp::GoogleChrome, u"Google Chrome"_s, { u"GC "_s, u"Chrome"_s, u"GoogleChrome"_s },
            { u"google-chrome"_s, u"google-chrome-stable"_s }, { u"google-chrome"_s, u"com.google.Chrome"_s } },
        { ExternalApp::Opera, u"Opera"_s, { u"OP "_s, u"Opera"_s }, { u"opera"_s }, { u"opera"_s } },
        { ExternalApp::Vivaldi, u"Vivaldi"_s, { u"Vivaldi"_s }, { u"vivaldi"_s, u"vivaldi-stable"_s },
            { u"vivaldi-stable"_s, u"vivaldi"_s } },
        { ExternalApp::Brave, u"Brave"_s, { u"Brave"_s }, { u"brave-browser"_s, u"brave"_s },
            { u"brave-browser"_s, u"com.brave.Browser"_s } },
        { ExternalApp::Epiphany, u"Epiphany"_s, { u"Epiphany"_s }, { u"epiphany"_s, u"epiphany-browser"_s },
            { u"org.gnome.Epiphany"_s, u"epiphany"_s } },
        { ExternalApp::Konqueror, u"Konqueror"_s, { u"Konqueror"_s }, { u"konqueror"_s },
            { u"org.kde.konqueror"_s, u"konqueror"_s } },
        { ExternalApp::Belltrail, u"Belltrail"_s, { u"BTL"_s, u"Belltrail"_s }, { u"belltrail"_s },
            { u"belltrail"_s } },
        { ExternalApp::Hammerlook, u"Hammerlook"_s, { u"HML"_s, u"Hammerlook"_s }, { u"hammerlook"_s },
            { u"hammerlook"_s } },
    };
    // A function-local static, built once on the first call and shared by every later caller.
    return apps;
}

const ExternalAppEntry &externalAppEntry(ExternalApp app)
{
    const QList<ExternalAppEntry> &apps = externalApps();
    const auto it = std::find_if(apps.cbegin(), apps.cend(), [app](const ExternalAppEntry &s) { return s.app == app; });
    // Relies on every ExternalApp value having a row in the table.
    Q_ASSERT(it != apps.cend());
    return *it;
}

AppSearchPlaces AppSearchPlaces::system()
{
    AppSearchPlaces places;
    // Empty PATH elements are dropped rather than taken as the current directory.
    places.pathFolders = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        dataHome = QDir::homePath() + u"/.local/share";
    }
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    if (dataDirs.isEmpty()) {
        dataDirs = { u"/usr/local/share"_s, u"/usr/share"_s };
    }
    // The per-user folder comes first, so a user's own desktop file takes precedence over system
    // ones.
    places.applicationFolders += dataHome + u"/applications";
    for (const QString &dir : std::as_const(dataDirs)) {
        places.applicationFolders += dir + u"/applications";
    }
    return places;
}

QString programOfExecLine(const QString &exec)
{
    const QStringList arguments = splitExecArguments(exec);
    qsizetype i = 0;
    // An env wrapper is skipped: "env FOO=1 firefox %u" gives "firefox", and "env -u VAR prog"
    // gives "prog".
    if (i < arguments.size() && (arguments[i] == u"env" || arguments[i].endsWith(u"/env"))) {
        ++i;
        while (i < arguments.size()) {
            const QString &argument = arguments[i];
            if (argument == u"-u" || argument == u"-C" || argument == u"--unset" || argument == u"--chdir") {
                // These options take a separate value, so two words are consumed.
                i += 2; // the option's value follows
            } else if (argument.startsWith(u'-') || argument.contains(u'=')) {
                ++i;
            } else {
                break;
            }
        }
    }
    // Empty when the wrapper consumed every word.
    return i < arguments.size() ? arguments[i] : QString();
}

QString findExternalApp(ExternalApp app, const AppSearchPlaces &places)
{
    const ExternalAppEntry &entry = externalAppEntry(app);
    // A program found on PATH wins over any desktop file.
    if (QString found = findOnPath(entry, places.pathFolders); !found.isEmpty()) {
        return found;
    }
    return findByDesktopEntry(entry, places);
}

std::optional<ExternalApp> externalAppOfCode(const QString &code)
{
    for (const ExternalAppEntry &entry : externalApps()) {
        // Codes must match exactly, letter case and spaces included, so "ff " finds nothing.
        if (entry.codes.contains(code)) {
            return entry.app;
        }
    }
    return std::nullopt;
}

QString getInstallFolder(const QString &code, const AppSearchPlaces &places)
{
    const std::optional<ExternalApp> app = externalAppOfCode(code);
    if (!app) {
        return {};
    }
    const QString executable = findExternalApp(*app, places);
    // The folder of the executable, not the executable itself.
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

QString launchFailureTitle()
{
    return u"LaunchApplication_by_File アプリケーション起動不可"_s;
}

QString launchFailureMessage(const QString &path, bool mustBeExecutable)
{
    const QString notFound = u"ファイルが見つかりません。"_s;
    const QString cannotOpen = u"ファイルを開けません。"_s;
    if (path.isEmpty()) {
        return notFound;
    }
    // A bare name is looked up on PATH, so its message depends only on whether it is found there.
    if (mustBeExecutable && !path.contains(u'/')) {
        // A bare name is looked up on PATH.
        return QStandardPaths::findExecutable(path).isEmpty() ? notFound : cannotOpen;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        // This tells a missing file in an existing folder apart from a missing folder.
        return info.absoluteDir().exists() ? notFound : u"パスが見つかりません。"_s;
    }
    // A directory or a non-executable file counts as access denied only when execution is
    // required.
    if (!info.isReadable() || (mustBeExecutable && (info.isDir() || !info.isExecutable()))) {
        return u"アクセスは拒否されました。"_s;
    }
    return cannotOpen;
}

LaunchResult shellOpen(const StartProgram &start, const QString &program, const QStringList &arguments, bool showError)
{
    // An empty program never reaches the start callable.
    if (!program.isEmpty() && start(program, arguments)) {
        return { true, std::nullopt };
    }
    qCInfo(log) << "could not start" << program;
    if (showError) {
        return launchFailure(launchFailureMessage(program, true));
    }
    // Without showError, a failure carries no message.
    return {};
}

LaunchResult launchBrowser(
    const StartProgram &start, const OpenAddress &openAddress, const QString &browser, const QString &address)
{
    // A non-web address is refused without any message, only a log line.
    if (!isWebAddress(address)) {
        qCInfo(log) << "refused to open a non-web address in a browser:" << address;
        return {};
    }
    if (browser.isEmpty()) {
        // An empty browser setting hands the address to the desktop's default handler.
        if (!openAddress(QUrl(address, QUrl::StrictMode))) {
            qCInfo(log) << "the desktop did not open" << address;
            return {};
        }
        return { true, std::nullopt };
    }
    // showError is false here, so the generic failure text is replaced by this browser-specific
    // warning.
    if (!shellOpen(start, browser, { address }, false)) {
        return { false,
            Util::Message {
                u"外部ブラウザを起動できませんでした。パスが間違っているなどの可能性が考えられるのでもう一度確認して下さい。"_s,
                QString(), Util::MessageIcon::Warning, Util::MessageButtons::Ok } };
    }
    return { true, std::nullopt };
}

LaunchResult launchOrHandOver(const StartProgram &start, const QString &executable, const QString &address)
{
    if (executable.isEmpty()) {
        return {};
    }
    if (!isWebAddress(address)) {
        qCInfo(log) << "refused to hand a non-web address to" << executable << address;
        return {};
    }
    // The address is passed as "/url" followed by the address, the form that addressFromArguments
    // reads first.
    return shellOpen(start, executable, { u"/url"_s, address }, true);
}

ExternalApp externalAppOf(Sibling sibling)
{
    switch (sibling) {
    case Sibling::Hammerlook:
        return ExternalApp::Hammerlook;
    case Sibling::Belltrail:
        return ExternalApp::Belltrail;
    }
    // Reached only for a value outside the enumeration.
    return ExternalApp::Hammerlook;
}

SiblingLaunch openInSibling(
    Sibling sibling, const QString &address, const StartProgram &start, const AppSearchPlaces &places)
{
    const ExternalApp app = externalAppOf(sibling);
    if (const QString executable = findExternalApp(app, places); !executable.isEmpty()) {
        // The first field reports that the program was found, even when the launch itself then
        // fails; the launch result is carried separately.
        return { true, launchOrHandOver(start, executable, address), {} };
    }
    const QString name = externalAppEntry(app).name;
    // The yes/no message names the program twice. Nothing is started here.
    return { false, {},
        Util::Message { name + u"がインストールされていません。"_s + name + u"の情報を表示しますか？"_s, QString(),
            Util::MessageIcon::Warning, Util::MessageButtons::YesNo } };
}

LaunchResult openSiblingInformation(const OpenAddress &openAddress, const QString &informationPage)
{
    if (!isWebAddress(informationPage)) {
        return {};
    }
    // A valid page that the desktop cannot open gives an error message rather than a silent
    // failure.
    if (!openAddress(QUrl(informationPage, QUrl::StrictMode))) {
        return launchFailure(u"ファイルを開けません。"_s);
    }
    return { true, std::nullopt };
}

LaunchResult openInEditor(const OpenAddress &openAddress, const QString &path)
{
    // Only an existing regular file is opened, through an absolute file URL.
    if (!path.isEmpty() && QFileInfo(path).isFile()
        && openAddress(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))) {
        return { true, std::nullopt };
    }
    // mustBeExecutable is false, so the message only reflects whether the file exists and is
    // readable.
    return launchFailure(launchFailureMessage(path, false));
}

} // namespace Tomo::Shell
