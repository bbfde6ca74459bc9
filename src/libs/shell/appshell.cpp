/*
 * Builds the program's version strings, tells the Premium build from its title, and works out the
 * data folder of this run and the file paths below it. The folder is held in one file-scope
 * string. dataFolder() fills it with defaultDataFolder() while it is empty, so paths formed before
 * setDataFolder or initialiseDataFolder point at the default folder. Every path helper goes
 * through dataFilePath, so all of them follow whatever folder is current. The rest parse start-up
 * arguments, prune the image cache, choose a UI font and record the program folder in the
 * registry.
 */
#include "appshell.h"

#include "util/registry.h"
#include "util/text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

namespace {

// Stays empty until it is set or first read. An empty value always means "use the default".
QString g_dataFolder;

} // namespace

QString versionText(const Version &version)
{
    // The minor number and the revision are not padded or separated. For example, 1, 3, 5 gives
    // "1.35", and 1, 12, 0 gives "1.120".
    return QString::number(version.major) + u'.' + QString::number(version.minor) + QString::number(version.revision);
}

QString versionPagePath(const Version &version)
{
    // Only the major number is padded to two digits. For example, 1, 3, 5 gives
    // "/Version/TopPage_0135.htm". A three-digit major is kept whole.
    return u"/Version/TopPage_"_s + QString::number(version.major).rightJustified(2, u'0')
        + QString::number(version.minor) + QString::number(version.revision) + u".htm"_s;
}

QString mainWindowCaption(const Version &version)
{
    return u"zidaru[Tomobrowse] Ver."_s + versionText(version);
}

QString applicationTitle()
{
    return QStringLiteral(TOMO_APPLICATION_TITLE);
}

bool isPremiumTitle(const QString &title)
{
    // "*" matches any text, the empty one included, so the pattern is a plain suffix test.
    return title.endsWith(u" Premium");
}

bool isPremium()
{
    return isPremiumTitle(applicationTitle());
}

QString defaultDataFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // writableLocation returns an empty string when the location cannot be determined, so the
    // usual XDG default is built by hand.
    if (base.isEmpty()) {
        base = QDir::homePath() + u"/.local/share"_s;
    }
    return base + u"/Tomobrowse"_s;
}

QString addressFromArguments(const QStringList &arguments)
{
    // The first element is the program itself and is never taken as an address.
    const QStringList words = arguments.mid(1);
    // A "/url" value wins over any bare address later in the list.
    const QString switched = Util::getCommandLineOption(words, u"/url"_s);
    if (!switched.isEmpty()) {
        return switched;
    }
    for (const QString &word : words) {
        // Only the scheme prefix is tested, in any letter case; the rest of the word is not
        // checked here.
        if (word.startsWith(u"http://", Qt::CaseInsensitive) || word.startsWith(u"https://", Qt::CaseInsensitive)) {
            return word;
        }
    }
    return {};
}

QString dataFolderFromArguments(const QStringList &arguments)
{
    // The first matching switch wins. A "--data-dir" given last, with no value after it, is passed
    // over and the scan goes on.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--data-dir" && i + 1 < arguments.size()) {
            // A relative value is resolved against the current working directory and then cleaned,
            // so "a/../b" becomes the absolute path of "b".
            return QDir::cleanPath(QDir(arguments.at(i + 1)).absolutePath());
        }
        if (argument.startsWith(u"--data-dir=")) {
            // 11 is the length of "--data-dir=". An empty value gives QDir(""), that is, the
            // current directory.
            return QDir::cleanPath(QDir(argument.mid(11)).absolutePath());
        }
    }
    return defaultDataFolder();
}

QString dataFolder()
{
    if (g_dataFolder.isEmpty()) {
        g_dataFolder = defaultDataFolder();
    }
    return g_dataFolder;
}

void setDataFolder(const QString &folder)
{
    // No check is made here. Setting an empty folder makes the next dataFolder() call fall back to
    // the default.
    g_dataFolder = folder;
}

void initialiseDataFolder(const QString &folder)
{
    setDataFolder(folder);
    // mkpath also creates the data folder itself, because "Image" lies below it. Its result is not
    // checked.
    QDir().mkpath(imageCacheFolder());
}

QString dataFilePath(const QString &name)
{
    return dataFolder() + u'/' + name;
}

QString imageCacheFolder()
{
    return dataFilePath(u"Image"_s);
}

QString settingsFileName(bool premium)
{
    return premium ? u"SYSTEM_Prm.INI"_s : u"SYSTEM.INI"_s;
}

QString settingsFilePath()
{
    return dataFilePath(settingsFileName());
}

QString systemIniPath()
{
    // A fixed name, unlike settingsFilePath, which follows the build.
    return dataFilePath(u"SYSTEM.INI"_s);
}

int cleanImageCache(const QString &folder, const QDateTime &now)
{
    // The comparison below is strict, so a file modified exactly one day before now is kept.
    const QDateTime limit = now.addDays(-1);
    int deleted = 0;
    // No recursion into subfolders. Hidden and System make dot files and special files count as
    // well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The age test comes first, so recent files are never touched. A file counts only when its
        // removal succeeds.
        if (info.lastModified() < limit && QFile::remove(info.absoluteFilePath())) {
            ++deleted;
        }
    }
    return deleted;
}

QString chooseSystemFont(const QStringList &installedFamilies)
{
    // The order of the list is the order of preference. Family names must match exactly, letter
    // case included.
    for (const QString &candidate : { u"Meiryo UI"_s, u"MeiryoKe_UIGothic"_s }) {
        if (installedFamilies.contains(candidate)) {
            return candidate;
        }
    }
    return {};
}

void registerProgramPath(const QString &programFolder)
{
    const QString key = u"SOFTWARE\\Kiridata\\Tomobrowse"_s;
    // The value is written only when the stored one differs by exact comparison, so an unchanged
    // folder costs one read.
    if (Util::readRegistryString(Util::RegistryRoot::LocalMachine, key, u"Path"_s) == programFolder) {
        return;
    }
    Util::writeRegistryString(Util::RegistryRoot::LocalMachine, key, u"Path"_s, programFolder);
}

} // namespace Tomo::Shell
