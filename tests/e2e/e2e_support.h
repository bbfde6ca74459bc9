#pragma once

// What the end-to-end tests share: the simulator on a free loopback port, a client that reaches
// it over real HTTP through the program's downloader, and runs of tomobrowse-cli as a process.

#include "simulator/fault.h"
#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace Tomo::E2e {

struct LocalService
{
    Simulator::Server server;
    Web::BlockingDownloader downloader;
    std::unique_ptr<WebService::Client> client;

    bool start()
    {
        if (!server.start(0)) {
            return false;
        }
        client = std::make_unique<WebService::Client>(&downloader, WebService::Endpoints::local(server.baseUrl()));
        client->setDeveloperIds({ u"demo"_qs });
        client->setMinRequestInterval(0); // no spacing against the local service
        return true;
    }

    // Forgets the requests and faults of earlier cases.
    void reset()
    {
        server.setFault({});
        server.setPictureDelay(0);
        server.setPageDelay(0);
        server.resetFaultCounts();
        server.clearRequestLog();
    }

    void setFault(const QString &text)
    {
        const std::optional<Simulator::Fault> fault = Simulator::Fault::parse(text);
        server.setFault(fault.value_or(Simulator::Fault{}));
    }
};

// A query parameter of a request target ("/path?a=1"); "(none)" when it is missing.
// A loopback port nobody listens on right now; 0 when none could be had.
inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

inline QString targetParameter(const QString &target, const QString &name)
{
    const QUrlQuery query(QUrl(u"http://host"_qs + target).query(QUrl::FullyEncoded));
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : u"(none)"_qs;
}

// What a run of tomobrowse-cli gave: its exit code (-1 when it crashed or did not finish) and what
// it wrote.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;

    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    QJsonArray records() const { return json().value(u"records"_qs).toArray(); }
};

// Runs tomobrowse-cli with the arguments in that environment; a run longer than 30 seconds is
// killed and reported as "did not finish".
inline Run runCli(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOMO_CLI_PATH), arguments);
    Run result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(3000);
        result.err = u"did not finish"_qs;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace Tomo::E2e
