#pragma once

#include "util/messagebox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tomo::Shell {

// Starts a program with an argument list (never a shell command line); true when it started.
using StartProgram = std::function<bool(const QString &program, const QStringList &arguments)>;
// Opens an address or a file URL with the desktop's handler for it; true when the desktop took it.
using OpenAddress = std::function<bool(const QUrl &address)>;

// QProcess::startDetached: the program runs on after we end and is not our child to wait for.
StartProgram detachedStarter();

// Whether an address may be handed to a browser or a sibling program: a strictly valid URL with the scheme
// http or https and a host. Anything else (file names, options such as "-new-window", other schemes) is refused.
bool isWebAddress(const QString &address);

// The external programs the window can start. One row per application: the codes it answers to (the old
// three-letter codes and long names), the executable names looked for on PATH and the ids of its desktop
// entries. Adding an application is adding a row.
enum class ExternalApp {
    Firefox,
    Chromium,
    GoogleChrome,
    Opera,
    Vivaldi,
    Brave,
    Epiphany,
    Konqueror,
    Belltrail,
    Hammerlook
};

struct ExternalAppEntry
{
    ExternalApp app;
    QString name;
    QStringList codes;
    QStringList executables;
    QStringList desktopIds; // without ".desktop"
};

const QList<ExternalAppEntry> &externalApps();
const ExternalAppEntry &externalAppEntry(ExternalApp app);

// Where programs are looked for: the folders of PATH and the "applications" folders of the XDG data folders.
struct AppSearchPlaces
{
    QStringList pathFolders;
    QStringList applicationFolders;
    // $PATH; $XDG_DATA_HOME (default ~/.local/share) and each of $XDG_DATA_DIRS (default /usr/local/share and
    // /usr/share), each followed by "/applications".
    static AppSearchPlaces system();
};

// The program of a desktop entry's Exec line: quoting and escapes undone, a leading "env" with its variable
// settings and options skipped. Empty when the line names no program.
QString programOfExecLine(const QString &exec);

// The full path of the application's executable: first its executable names in the PATH folders, then the
// program of its desktop entries' Exec line (a bare name is looked up in the PATH folders). Only regular
// executable files count. Empty when not installed.
QString findExternalApp(ExternalApp app, const AppSearchPlaces &places = AppSearchPlaces::system());
// The application answering to the code (exact comparison), if any.
std::optional<ExternalApp> externalAppOfCode(const QString &code);
// The folder of the executable of the application answering to the code, or empty (unknown code, not installed).
QString getInstallFolder(const QString &code, const AppSearchPlaces &places = AppSearchPlaces::system());

// The title of the message a failed start shows.
QString launchFailureTitle();
// The message for a program that could not be started or a file that could not be opened, from what the file
// system tells about it: missing folder, missing file, not executable (programs only), anything else.
QString launchFailureMessage(const QString &path, bool mustBeExecutable);

// What a start or an open did, and what the user is to be told about it. Nobody is told here: the window shows
// `message` when there is one (an empty title there stands for the application's title).
struct LaunchResult
{
    bool done = false; // the program started, the address or file was handed over
    std::optional<Util::Message> message;
    explicit operator bool() const { return done; }
};

// Starts the program with the arguments. When it does not start and showError is set, the result's message says
// why (an error message with launchFailureTitle()).
LaunchResult shellOpen(const StartProgram &start, const QString &program, const QStringList &arguments, bool showError);

// Opens a web address in the configured browser (started with the address as its one argument; a failure gives
// a warning to show) or, with no browser configured, with the desktop's default handler (failures silent).
// Addresses that are not web addresses are refused: the caller tells the user.
LaunchResult launchBrowser(
    const StartProgram &start, const OpenAddress &openAddress, const QString &browser, const QString &address);

// Hands a web address to a sibling program. The sibling keeps a single instance itself, so a start with
// "/url" and the address reaches the running copy when there is one. Nothing happens for an empty executable
// or an address that is not a web address. A start that fails gives the error message as shellOpen does.
LaunchResult launchOrHandOver(const StartProgram &start, const QString &executable, const QString &address);

enum class Sibling { Hammerlook, Belltrail };
ExternalApp externalAppOf(Sibling sibling);

// The sibling's button / row-menu entry. Installed (found with places): launchOrHandOver, and `installed` is
// true. Not installed: nothing is started and `question` is what the window asks (Yes/No, warning) whether to
// show the sibling's information page; unless the answer is No, it calls openSiblingInformation().
struct SiblingLaunch
{
    bool installed = false;
    LaunchResult launch; // installed: what the hand-over did
    Util::Message question; // not installed
};
SiblingLaunch openInSibling(Sibling sibling, const QString &address, const StartProgram &start,
    const AppSearchPlaces &places = AppSearchPlaces::system());
// Opens the information page in the default browser; nothing for an address that is not a web address. A failure
// gives the error message.
LaunchResult openSiblingInformation(const OpenAddress &openAddress, const QString &informationPage);

// Opens a file with the desktop's handler for it; a failure gives the message why, as shellOpen does.
LaunchResult openInEditor(const OpenAddress &openAddress, const QString &path);

} // namespace Tomo::Shell
