#pragma once

// What the end-to-end tests share: the simulator on a free loopback port, a client that reaches
// it over real HTTP through the program's downloader, runs of tomobrowse-cli as a process, and the
// program itself started as a process.

#include "simulator/fault.h"
#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/client.h"
#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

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
        client->setDeveloperIds({ QStringLiteral("demo") });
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
        server.setFault(fault.value_or(Simulator::Fault {}));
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
    const QUrlQuery query(QUrl(QStringLiteral("http://host") + target).query(QUrl::FullyEncoded));
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : QStringLiteral("(none)");
}

// What a run of tomobrowse-cli gave: its exit code (-1 when it crashed or did not finish) and what
// it wrote.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;

    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    QJsonArray records() const { return json().value(QStringLiteral("records")).toArray(); }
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
        result.err = QStringLiteral("did not finish");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A running copy of the program (tomobrowse) whose log lines ("--verbose") are collected as they come.
class ProgramRun
{
public:
    ProgramRun(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(TOMO_GUI_PATH), arguments);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Waits (at most the time limit) for a log line that matches; its first capture, or the line.
    std::optional<QString> waitForLine(const QRegularExpression &pattern, int milliseconds = 60000)
    {
        std::optional<QString> found;
        (void)QTest::qWaitFor(
            [&] {
                m_log += QString::fromUtf8(m_process.readAllStandardError());
                const QRegularExpressionMatch match = pattern.match(m_log);
                if (match.hasMatch()) {
                    found = match.lastCapturedIndex() > 0 ? match.captured(1) : match.captured(0);
                    return true;
                }
                return m_process.state() == QProcess::NotRunning;
            },
            milliseconds);
        return found;
    }
    QString log() const { return m_log; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_log;
};

// The environment the program runs in for a test: no developer ID anywhere (the demo service), a home and
// XDG folders of the test's own below `home`, and a virtual display's platform for the page view.
inline QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(WebService::DeveloperIdVariable));
    environment.remove(QString::fromLatin1(WebService::AccessKeyVariable));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    return environment;
}

// A private runtime folder below `home`, as the desktop gives every user one.
inline bool makeRuntimeFolder(const QString &home)
{
    return QDir(home).mkpath(QStringLiteral("runtime"))
        && QFile::setPermissions(
            home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace Tomo::E2e
