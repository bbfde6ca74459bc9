#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Tomo::Shell {

// The program's version, 2.2.0 in this release.
struct Version
{
    int major = TOMO_VERSION_MAJOR;
    int minor = TOMO_VERSION_MINOR;
    int revision = TOMO_VERSION_PATCH;
};

// Major, "." and minor and revision with nothing between them: 2.2.0 gives "2.20".
QString versionText(const Version &version = {});
// Path of the version page on the maker's site: 2.2.0 gives "/Version/TopPage_0220.htm".
QString versionPagePath(const Version &version = {});
// The main window's caption, "zidaru[Tomobrowse] Ver.2.20".
QString mainWindowCaption(const Version &version = {});

// The application title this build was made with ("Tomobrowse" or "Tomobrowse Premium").
QString applicationTitle();
// Whether a title matches the Premium pattern "* Premium".
bool isPremiumTitle(const QString &title);
// Whether this build is the Premium variant.
bool isPremium();

// The address the program was started with: the words after "/url", else the first argument that is an
// http or https address ("tomobrowse ADDRESS"). Empty when there is none.
QString addressFromArguments(const QStringList &arguments);

// The per-user data folder: the value of the "--data-dir" switch when given, otherwise the
// per-user XDG data folder followed by "/Tomobrowse".
QString defaultDataFolder();
QString dataFolderFromArguments(const QStringList &arguments);

// The data folder of this run. Every file name of the program is formed below it.
QString dataFolder();
void setDataFolder(const QString &folder);
// Makes the data folder of this run the given one and creates it with its "Image" folder.
void initialiseDataFolder(const QString &folder);
QString dataFilePath(const QString &name);
QString imageCacheFolder();

// "SYSTEM.INI", or "SYSTEM_Prm.INI" in the Premium build.
QString settingsFileName(bool premium = isPremium());
// The settings file of this run in the data folder.
QString settingsFilePath();
// "SYSTEM.INI" in the data folder, whatever the build: its absence means a first start.
QString systemIniPath();

// Deletes every file of the folder last modified before now minus one day; files that cannot be
// deleted are skipped. Returns the number of files deleted.
int cleanImageCache(const QString &folder, const QDateTime &now = QDateTime::currentDateTime());

// The first of "Meiryo UI" and "MeiryoKe_UIGothic" among the installed font families, or empty.
QString chooseSystemFont(const QStringList &installedFamilies);

// Records the program folder under the per-user store's key "SOFTWARE\Kiridata\Tomobrowse",
// value "Path", when it differs from the stored one. Failures are silent.
void registerProgramPath(const QString &programFolder);

} // namespace Tomo::Shell
