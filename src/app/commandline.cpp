/*
 * Decides from the arguments and the environment alone whether the program answers and exits
 * before Qt is started. answerBeforeStart reads variables only through the reader it is handed, so
 * it can be driven with a made-up environment. handleCommandLineBeforeStart converts argv,
 * supplies a getenv-based reader, calls it and prints whatever answer comes back. The checks run
 * in a fixed order: help is tested first, then the version, then the display.
 */
#include "commandline.h"

#include "shell/appshell.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Tomo::App {

namespace {

// Whether the arguments or the environment choose a Qt platform plugin ("-platform offscreen",
// QT_QPA_PLATFORM=xcb...): then Qt is left to decide whether it can run.
bool platformChosen(const QStringList &arguments, const EnvironmentReader &environment)
{
    // Both spellings count, whether the value follows as the next argument or after '='. The value
    // itself is not looked at.
    for (const QString &argument : arguments) {
        if (argument == u"-platform" || argument == u"--platform" || argument.startsWith(u"-platform=")
            || argument.startsWith(u"--platform=")) {
            return true;
        }
    }
    // An empty QT_QPA_PLATFORM counts as unset, because the reader returns empty text for both.
    return !environment("QT_QPA_PLATFORM").isEmpty();
}

} // namespace

QString helpText()
{
    return u"Usage: tomobrowse [options] [/url ADDRESS | ADDRESS]\n"
           "\n"
           "Searches and browses the Rakuten marketplace services (Ichiba, Books, Auction, Travel)\n"
           "through the Rakuten Web Service.\n"
           "\n"
           "Options:\n"
           "  /url ADDRESS      open this marketplace address (as its affiliate link) as the start page;\n"
           "                    while the program runs for the same data folder, it opens the address\n"
           "                    there and this start ends (ADDRESS alone does the same)\n"
           "  --data-dir DIR    keep the settings, favorites and caches in DIR\n"
           "                    (default ~/.local/share/Tomobrowse)\n"
           "  --verbose         write the program's log lines to the standard error output too\n"
           "  -platform NAME    the Qt platform plugin: xcb, wayland, offscreen...\n"
           "  --help            show this text and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "The developer ID comes from TOMOBROWSE_DEVELOPER_ID or from the options dialog; without one\n"
           "the program runs against a demo service of its own and nothing leaves the machine.\n"_s;
}

std::optional<EarlyAnswer> answerBeforeStart(const QStringList &arguments, const EnvironmentReader &environment)
{
    // The program name is dropped so it can never match an option.
    const QStringList options = arguments.mid(1);
    // Matched exactly anywhere in the list and tested before --version, so "--version --help"
    // prints the help text.
    if (options.contains(u"--help"_s) || options.contains(u"-h"_s)) {
        return EarlyAnswer { 0, helpText(), {} };
    }
    if (options.contains(u"--version"_s)) {
        const Shell::Version version;
        // With major 1, minor 2 and revision 3, the line is the title, the version text, then "
        // (1.2.3)" and a newline.
        return EarlyAnswer { 0,
            Shell::applicationTitle() + u' ' + Shell::versionText(version) + u" ("_s + QString::number(version.major)
                + u'.' + QString::number(version.minor) + u'.' + QString::number(version.revision) + u")\n"_s,
            {} };
    }
    // The start is refused only when no platform was chosen and both display variables are empty.
    // A chosen platform leaves the decision to Qt.
    if (!platformChosen(options, environment) && environment("DISPLAY").isEmpty()
        && environment("WAYLAND_DISPLAY").isEmpty()) {
        return EarlyAnswer { 1, {},
            u"tomobrowse: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not "
            "set); start it in a desktop session, under xvfb-run, or with -platform offscreen\n"_s };
    }
    return std::nullopt;
}

std::optional<int> handleCommandLineBeforeStart(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is kept because answerBeforeStart expects the program name first and drops it
    // itself.
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const std::optional<EarlyAnswer> answer = answerBeforeStart(arguments, [](const char *name) {
        // An unset variable gives an empty QString, which the checks treat the same as one set to
        // empty.
        const char *value = std::getenv(name);
        return value ? QString::fromLocal8Bit(value) : QString();
    });
    if (!answer) {
        return std::nullopt;
    }
    // Both streams are written every time; an empty text prints nothing.
    std::fputs(answer->out.toLocal8Bit().constData(), stdout);
    std::fputs(answer->err.toLocal8Bit().constData(), stderr);
    return answer->exitStatus;
}

} // namespace Tomo::App
