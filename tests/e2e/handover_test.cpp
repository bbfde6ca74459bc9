// Two starts of the program on one data folder: the second, started with an address, hands it to the first
// and ends; the first opens the marketplace addresses among them in its page view. A first program that was
// killed leaves nothing that keeps the next one from starting. A second start that cannot hand over (no
// address, no socket, an address too long for one) is refused rather than running beside the first. Every
// program runs against its own demo service on this machine.

#include "web/handover.h"

#include "e2e_support.h"
#include "webservice/client.h"
#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

using namespace Tomo::E2e;

namespace {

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
    void secondProgramOnTheFolderIsRefused_data();
    void secondProgramOnTheFolderIsRefused();

private:
    QProcessEnvironment environment() const;
    QStringList arguments(const QStringList &more = {}) const
    {
        return QStringList { u"--data-dir"_s, m_data.path(), u"--verbose"_s } + more;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_data;
};

void HandOverTest::initTestCase()
{
    QVERIFY(m_home.isValid() && m_data.isValid());
    // A settings file: not a first start, which would greet the user with a message box.
    QFile settings(m_data.filePath(u"SYSTEM.INI"_s));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.close();
    QVERIFY(makeRuntimeFolder(m_home.path()));
}

QProcessEnvironment HandOverTest::environment() const
{
    return programEnvironment(m_home.path());
}

void HandOverTest::secondStartHandsOverAndEnds()
{
    ProgramRun first(environment(), arguments());
    const std::optional<QString> demo = first.waitForLine(QRegularExpression(u"Demo service: (\\S+)"_s));
    QVERIFY2(demo, qPrintable(first.log()));
    QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_s)), qPrintable(first.log()));

    // An item address of the demo's marketplace: the first program opens its affiliate form.
    const QString item = *demo + u"/item/shop01/10001/"_s;
    QCOMPARE(runToEnd(environment(), arguments({ u"/url"_s, item })), 0);
    const QString expected = *demo + u"/hb/hgc/"_s + QStringView(Tomo::WebService::AffiliateId) + u"/?pc="_s;
    const std::optional<QString> page
        = first.waitForLine(QRegularExpression(u"Page: (" + QRegularExpression::escape(expected) + u"\\S+)"));
    QVERIFY2(page, qPrintable(first.log()));
    QVERIFY2(page->contains(QString::fromLatin1(QUrl::toPercentEncoding(item))), qPrintable(*page));

    // An address outside the marketplace is taken and dropped.
    QCOMPARE(runToEnd(environment(), arguments({ u"https://example.org/item/"_s })), 0);
    QVERIFY2(first.waitForLine(QRegularExpression(u"outside the marketplace dropped: https://example.org/item/"_s)),
        qPrintable(first.log()));
    QVERIFY(!first.log().contains(u"Page: https://example.org"_s));

    QCOMPARE(first.process().state(), QProcess::Running);
    ::kill(pid_t(first.process().processId()), SIGTERM);
    QVERIFY(first.process().waitForFinished(30000));
    QCOMPARE(first.process().exitCode(), 0);
}

void HandOverTest::killedProgramDoesNotBlockTheNextStart()
{
    {
        ProgramRun first(environment(), arguments());
        QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_s)), qPrintable(first.log()));
        first.process().kill(); // no chance to clean up its socket
        QVERIFY(first.process().waitForFinished(10000));
    }
    QVERIFY(!QDir(m_home.filePath(u"runtime"_s))
                 .isEmpty(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)); // the socket left behind

    // Started with an address, the next one finds nobody to hand it to and comes up itself.
    ProgramRun next(environment(), arguments({ u"/url"_s, u"https://example.org/"_s }));
    QVERIFY2(next.waitForLine(QRegularExpression(u"Main window shown"_s)), qPrintable(next.log()));
    // And it takes addresses from later starts.
    const std::optional<QString> demo = next.waitForLine(QRegularExpression(u"Demo service: (\\S+)"_s));
    QVERIFY(demo);
    QCOMPARE(runToEnd(environment(), arguments({ *demo + u"/item/shop01/10001/"_s })), 0);
    QVERIFY2(next.waitForLine(QRegularExpression(u"Page: \\S+/hb/hgc/"_s)), qPrintable(next.log()));
    ::kill(pid_t(next.process().processId()), SIGTERM);
    QVERIFY(next.process().waitForFinished(30000));
}

void HandOverTest::secondProgramOnTheFolderIsRefused_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<bool>("folderAtTheSocket");
    QTest::addColumn<QString>("said");
    const QString inUse = u"起動中の別のTomobrowseが使用しています"_s;
    QTest::newRow("no address") << QStringList() << false << inUse;
    QTest::newRow("address, but no socket to hand it over")
        << QStringList { u"/url"_s, u"https://example.org/"_s } << true << inUse;
    QTest::newRow("address too long to hand over")
        << QStringList { u"https://example.org/"_s + QString(9000, u'a') } << false << u"アドレスが長すぎる"_s;
}

void HandOverTest::secondProgramOnTheFolderIsRefused()
{
    QFETCH(QStringList, more);
    QFETCH(bool, folderAtTheSocket);
    QFETCH(QString, said);

    // A folder where the first program's socket would go: it cannot listen, and the folder stays.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath(u"runtime"_s)));
    const QString socketPath = Tomo::Web::handOverSocketPath(m_data.path());
    QVERIFY(!socketPath.isEmpty());
    if (folderAtTheSocket) {
        QFile::remove(socketPath); // a socket an earlier case's program left behind
        QVERIFY(QDir().mkpath(socketPath));
    }
    const auto cleanUp = qScopeGuard([&socketPath, folderAtTheSocket] {
        if (folderAtTheSocket) {
            QDir(socketPath).removeRecursively();
        }
    });

    ProgramRun first(environment(), arguments());
    QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_s)), qPrintable(first.log()));
    if (folderAtTheSocket) {
        QVERIFY2(first.waitForLine(QRegularExpression(u"cannot be received: .* is a folder, not a socket"_s)),
            qPrintable(first.log()));
        QVERIFY(QFileInfo(socketPath).isDir());
    }

    // The second says why on its standard error output and in a box; a termination request closes the box.
    ProgramRun second(environment(), arguments(more));
    const std::optional<QString> refusal
        = second.waitForLine(QRegularExpression(u"tomobrowse: (.*"_s + QRegularExpression::escape(said) + u")"_s));
    QVERIFY2(refusal, qPrintable(second.log()));
    ::kill(pid_t(second.process().processId()), SIGTERM);
    QVERIFY(second.process().waitForFinished(30000));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 1);
    QVERIFY2(!second.log().contains(u"Main window shown"_s), qPrintable(second.log()));
    QVERIFY2(!second.log().contains(u"Demo service:"_s), qPrintable(second.log()));

    // The first runs on and keeps the folder.
    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY(QFile::exists(m_data.filePath(u"tomobrowse.lock"_s)));
    ::kill(pid_t(first.process().processId()), SIGTERM);
    QVERIFY(first.process().waitForFinished(30000));
    QCOMPARE(first.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(HandOverTest)
#include "handover_test.moc"
