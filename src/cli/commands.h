#pragma once

#include "cli.h"
#include "jsonout.h"
#include "webservice/requesttables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Tomo::Cli {

// What a command produced: the text for stdout, the text for stderr and the exit status.
struct CommandOutput
{
    QByteArray out;
    QString err;
    int exitStatus = ExitSuccess;
};

// The endpoints the invocation's requests go to (the demo service's are set by the caller).
WebService::Endpoints endpointsFor(const Invocation &invocation);

// The request URLs the command sends, in order, built with the client's endpoints and developer
// IDs (not masked). Empty for commands that send nothing (affiliate, parse, favorites, genre-file).
QStringList requestUrls(
    const Invocation &invocation, WebService::Client &client, const WebService::DeliveryAreas &areas);

// Runs a search, ranking, genre, area, hotel or kml command through the client and formats what it read.
CommandOutput runServiceCommand(
    const Invocation &invocation, WebService::Client &client, const WebService::DeliveryAreas &areas);

// Fetches the hotel by its number and writes its placemark file into the data folder of this run;
// prints the file's path.
CommandOutput runKml(const Invocation &invocation, WebService::Client &client);

// The presets of the data folder's favorites file with their places in the favorites tree.
CommandOutput runFavorites(const Invocation &invocation);

// The records of a genre file; the file is only read, never moved or changed.
CommandOutput runGenreFile(const Invocation &invocation);

// The affiliate link of the address (no request is sent).
CommandOutput runAffiliate(const Invocation &invocation, const WebService::Endpoints &endpoints);

// Reads a saved answer file with the program's own readers.
CommandOutput runParse(const Invocation &invocation);

// The whole command: reads the developer ID, starts the demo service when asked, sends the
// requests (or prints them with --print-url) and formats the answer.
CommandOutput runInvocation(const Invocation &invocation);

} // namespace Tomo::Cli
