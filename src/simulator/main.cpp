// rws-sim: the local Rakuten Web Service for the demo mode and for trying the program offline.

#include "simulator/ichibacatalogue.h"
#include "simulator/server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"rws-sim"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"A local stand-in for the Rakuten Web Service on 127.0.0.1: marketplace item search and "
        "ranking, the eight Books searches, auction search, Travel area classes and hotel searches "
        "(simple, keyword, vacancy), genre catalogues, pictures and pages, with injectable faults. "
        "Serves the classic forms and today's (/<prefix>/api/<Service>/<Operation>/<version>)."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(
        u"port"_s, u"Port to listen on; 0 picks a free one (default 0)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption faultOption(u"fault"_s,
        u"Answer service requests with a fault: servererror[:N], maintenance[:N], malformed[:N], "
        "truncated[:N], empty[:N], http400[:N], http403[:N], http404[:N], http429[:N], http503[:N], "
        "close[:N], delay:MS. Hold back "
        "pictures or pages alone (never the service's answers): picture-delay:MS, page-delay:MS. "
        "May be given more than once, for example a service fault and a picture delay."_s,
        u"FAULT"_s);
    const QCommandLineOption rejectOption(u"reject-id"_s, u"Refuse this developer ID as invalid."_s, u"ID"_s);
    const QCommandLineOption rejectKeyOption(
        u"reject-access-key"_s, u"Refuse this access key (today's form, HTTP 403)."_s, u"KEY"_s);
    const QCommandLineOption siteOption(u"required-site"_s,
        u"Refuse today's requests whose Origin and Referer do not start with this address (HTTP 403)."_s, u"URL"_s);
    const QCommandLineOption rateLimitOption(u"rate-limit"_s,
        u"Answer HTTP 429 to a request of today's form less than one second after the previous one with the "
        "same application ID."_s);
    parser.addOption(portOption);
    parser.addOption(faultOption);
    parser.addOption(rejectOption);
    parser.addOption(rejectKeyOption);
    parser.addOption(siteOption);
    parser.addOption(rateLimitOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "rws-sim: --port needs a number from 0 to 65535\n");
        return 2;
    }

    // SIGINT and SIGTERM end the event loop, so that the server stops cleanly; one that comes while the catalogue
    // is being built ends the loop as soon as it runs.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

    Tomo::Simulator::Server server;
    // The service's fault, the picture delay and the page delay are kept apart, so all three can be
    // given; a later one of the same sort replaces the earlier.
    for (const QString &text : parser.values(faultOption)) {
        const auto fault = Tomo::Simulator::Fault::parse(text);
        if (!fault) {
            std::fprintf(stderr, "rws-sim: unknown fault \"%s\"\n", qPrintable(text));
            return 2;
        }
        server.setFault(*fault);
    }
    if (parser.isSet(rejectOption)) {
        server.setRejectedId(parser.value(rejectOption));
    }
    server.setRejectedAccessKey(parser.value(rejectKeyOption));
    server.setRequiredSite(parser.value(siteOption));
    server.setRateLimit(parser.isSet(rateLimitOption));

    // Build the catalogue before listening, so that the first request is answered at once.
    Tomo::Simulator::IchibaCatalogue::instance();
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "rws-sim: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);

    const int result = app.exec();
    // Stopping cuts every delay short and ends the connections, so the process ends at once.
    server.stop();
    return result;
}
