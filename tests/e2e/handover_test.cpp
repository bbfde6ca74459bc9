// Two starts of the program on one data folder: the second, started with an address, hands it to the first
// and ends; the first opens the marketplace addresses among them in its page view. A first program that was
// killed leaves nothing that keeps the next one from starting. Every program runs against its own demo
// service on this machine.

#include "e2e_support.h"
#include "webservice/client.h"
#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Tomo::E2e;

namespace {

// A running copy of the program whose log lines ("--verbose") are collected as they come.
class Program
{
public:
    Program(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(TOMO_GUI_PATH), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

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

// Runs a second start to its end; its exit code, or -1 when it did not end within the limit.
int runToEnd(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOMO_GUI_PATH), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class HandOverTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartHandsOverAndEnds();
    void killedProgramDoesNotBlockTheNextStart();

private:
    QProcessEnvironment environment() const;
    QStringList arguments(const QStringList &more = {}) const
    {
        return QStringList{u"--data-dir"_qs, m_data.path(), u"--verbose"_qs} + more;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_data;
};

void HandOverTest::initTestCase()
{
    QVERIFY(m_home.isValid() && m_data.isValid());
    // A settings file: not a first start, which would greet the user with a message box.
    QFile settings(m_data.filePath(u"SYSTEM.INI"_qs));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.close();
    QVERIFY(QDir(m_home.path()).mkpath(u"runtime"_qs));
    QVERIFY(QFile::setPermissions(m_home.filePath(u"runtime"_qs),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QProcessEnvironment HandOverTest::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No developer ID anywhere: the programs use their demo service. Nothing of the user's is touched.
    environment.remove(QString::fromLatin1(Tomo::WebService::DeveloperIdVariable));
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);
    environment.insert(u"HOME"_qs, m_home.path());
    environment.insert(u"XDG_CONFIG_HOME"_qs, m_home.filePath(u"config"_qs));
    environment.insert(u"XDG_DATA_HOME"_qs, m_home.filePath(u"data"_qs));
    environment.insert(u"XDG_CACHE_HOME"_qs, m_home.filePath(u"cache"_qs));
    environment.insert(u"XDG_RUNTIME_DIR"_qs, m_home.filePath(u"runtime"_qs));
    // The page view's browser engine needs a display: the test runs on a virtual one.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--no-sandbox --disable-gpu"_qs);
    return environment;
}

void HandOverTest::secondStartHandsOverAndEnds()
{
    Program first(environment(), arguments());
    const std::optional<QString> demo = first.waitForLine(QRegularExpression(u"Demo service: (\\S+)"_qs));
    QVERIFY2(demo, qPrintable(first.log()));
    QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_qs)), qPrintable(first.log()));

    // An item address of the demo's marketplace: the first program opens its affiliate form.
    const QString item = *demo + u"/item/shop01/10001/"_qs;
    QCOMPARE(runToEnd(environment(), arguments({u"/url"_qs, item})), 0);
    const QString expected = *demo + u"/hb/hgc/"_qs + QStringView(Tomo::WebService::AffiliateId) + u"/?pc="_qs;
    const std::optional<QString> page =
        first.waitForLine(QRegularExpression(u"Page: (" + QRegularExpression::escape(expected) + u"\\S+)"));
    QVERIFY2(page, qPrintable(first.log()));
    QVERIFY2(page->contains(QString::fromLatin1(QUrl::toPercentEncoding(item))), qPrintable(*page));

    // An address outside the marketplace is taken and dropped.
    QCOMPARE(runToEnd(environment(), arguments({u"https://example.org/item/"_qs})), 0);
    QVERIFY2(first.waitForLine(QRegularExpression(u"outside the marketplace dropped: https://example.org/item/"_qs)),
             qPrintable(first.log()));
    QVERIFY(!first.log().contains(u"Page: https://example.org"_qs));

    QCOMPARE(first.process().state(), QProcess::Running);
    ::kill(pid_t(first.process().processId()), SIGTERM);
    QVERIFY(first.process().waitForFinished(30000));
    QCOMPARE(first.process().exitCode(), 0);
}

void HandOverTest::killedProgramDoesNotBlockTheNextStart()
{
    {
        Program first(environment(), arguments());
        QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_qs)), qPrintable(first.log()));
        first.process().kill(); // no chance to clean up its socket
        QVERIFY(first.process().waitForFinished(10000));
    }
    QVERIFY(!QDir(m_home.filePath(u"runtime"_qs)).isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)); // the socket left behind

    // Started with an address, the next one finds nobody to hand it to and comes up itself.
    Program next(environment(), arguments({u"/url"_qs, u"https://example.org/"_qs}));
    QVERIFY2(next.waitForLine(QRegularExpression(u"Main window shown"_qs)), qPrintable(next.log()));
    // And it takes addresses from later starts.
    const std::optional<QString> demo = next.waitForLine(QRegularExpression(u"Demo service: (\\S+)"_qs));
    QVERIFY(demo);
    QCOMPARE(runToEnd(environment(), arguments({*demo + u"/item/shop01/10001/"_qs})), 0);
    QVERIFY2(next.waitForLine(QRegularExpression(u"Page: \\S+/hb/hgc/"_qs)), qPrintable(next.log()));
    ::kill(pid_t(next.process().processId()), SIGTERM);
    QVERIFY(next.process().waitForFinished(30000));
}

QTEST_GUILESS_MAIN(HandOverTest)
#include "handover_test.moc"
