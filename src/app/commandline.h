#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Tomo::App {

// What the command line settles before the application object and the data folder exist: "--version"
// and "--help" are answered at once, and a start without any display is refused with one readable line
// (Qt itself would abort when it cannot connect).
struct EarlyAnswer
{
    int exitStatus = 0;
    QString out; // written to stdout
    QString err; // written to stderr
};

// Reads the value of an environment variable; empty when it is not set.
using EnvironmentReader = std::function<QString(const char *name)>;

// The answer for these arguments (program name first), or nullopt when the program should start.
std::optional<EarlyAnswer> answerBeforeStart(const QStringList &arguments, const EnvironmentReader &environment);

// The same for the process's own arguments and environment; an answer is printed and its exit status
// returned.
std::optional<int> handleCommandLineBeforeStart(int argc, char *argv[]);

// The text of "--help".
QString helpText();

} // namespace Tomo::App
