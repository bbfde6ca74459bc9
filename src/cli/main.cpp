// tomobrowse-cli: the program's Web Service searches from the command line.

#include "cli.h"
#include "commands.h"
#include "shell/appshell.h"
#include "shell/logging.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tomobrowse-cli"_s);

    // The first argument, the program path, is dropped before parsing.
    const Tomo::Cli::ParsedArguments parsed = Tomo::Cli::parseArguments(QCoreApplication::arguments().mid(1));
    // Help and version are answered without running any command, and both exit with ExitSuccess.
    if (parsed.help) {
        std::fputs(Tomo::Cli::helpText().toUtf8().constData(), stdout);
        return Tomo::Cli::ExitSuccess;
    }
    if (parsed.version) {
        const Tomo::Shell::Version version;
        std::printf("tomobrowse-cli %s (%d.%d.%d)\n", Tomo::Shell::versionText(version).toUtf8().constData(),
            version.major, version.minor, version.revision);
        return Tomo::Cli::ExitSuccess;
    }
    // Without an invocation the parse error goes to stderr, and the exit status is ExitUsage.
    if (!parsed.invocation) {
        std::fprintf(stderr, "tomobrowse-cli: %s\n", parsed.error.toUtf8().constData());
        return Tomo::Cli::ExitUsage;
    }

    // logContext is the receiver of the logging connection, so the connection ends when it is
    // destroyed at the end of main.
    QObject logContext;
    if (parsed.invocation->verbose) {
        // Logged lines never carry the developer ID.
        QObject::connect(Tomo::Shell::DebugLogger::instance(), &Tomo::Shell::DebugLogger::lineLogged, &logContext,
            [](const QString &line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });
    }

    const Tomo::Cli::CommandOutput output = Tomo::Cli::runInvocation(*parsed.invocation);
    // The output is written by byte count, so it is copied exactly as formatted. stdout is flushed
    // before any stderr message is printed.
    std::fwrite(output.out.constData(), 1, size_t(output.out.size()), stdout);
    std::fflush(stdout);
    if (!output.err.isEmpty()) {
        std::fprintf(stderr, "tomobrowse-cli: %s\n", output.err.toUtf8().constData());
    }
    return output.exitStatus;
}
