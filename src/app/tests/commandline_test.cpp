// tomobrowse run as a process with the arguments it answers before any window: --version, --help
// and a start without a display. Every run gets a home and XDG folders of its own that must stay
// empty, and no display.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Finished
{
    bool ran = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with no display and every per-user folder inside `home`.
Finished runProgram(const QStringList &arguments, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TOMOBROWSE_DEVELOPER_ID" }) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(u"HOME"_qs, home);
    environment.insert(u"XDG_DATA_HOME"_qs, home + u"/data"_qs);
    environment.insert(u"XDG_CONFIG_HOME"_qs, home + u"/config"_qs);
    environment.insert(u"XDG_CACHE_HOME"_qs, home + u"/cache"_qs);
    environment.insert(u"XDG_STATE_HOME"_qs, home + u"/state"_qs);
    environment.insert(u"XDG_RUNTIME_DIR"_qs, home + u"/runtime"_qs);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOMO_PROGRAM_PATH), arguments);
    Finished finished;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return finished;
    }
    finished.ran = true;
    finished.exitStatus = process.exitStatus();
    finished.exitCode = process.exitCode();
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

} // namespace

class CommandLineTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutWindowOrFiles_data();
    void answersWithoutWindowOrFiles();
};

void CommandLineTest::answersWithoutWindowOrFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outStart"); // the start of stdout; empty: stdout stays empty
    QTest::addColumn<QString>("outContains");
    QTest::addColumn<QString>("errStart"); // the start of the one stderr line; empty: stderr stays empty

    const QString version = QString::number(TOMO_VERSION_MAJOR) + u'.' + QString::number(TOMO_VERSION_MINOR)
        + QString::number(TOMO_VERSION_PATCH);
    const QString release = QString::number(TOMO_VERSION_MAJOR) + u'.' + QString::number(TOMO_VERSION_MINOR) + u'.'
        + QString::number(TOMO_VERSION_PATCH);
    const QString versionLine
        = QStringLiteral(TOMO_APPLICATION_TITLE) + u' ' + version + u" ("_qs + release + u")\n"_qs;
    const QString usage = u"Usage: tomobrowse [options] [/url ADDRESS | ADDRESS]\n"_qs;

    QTest::newRow("version") << QStringList { u"--version"_qs } << 0 << versionLine << QString() << QString();
    QTest::newRow("version with a data folder") << QStringList { u"--data-dir"_qs, u"somewhere"_qs, u"--version"_qs }
                                                << 0 << versionLine << QString() << QString();
    QTest::newRow("help") << QStringList { u"--help"_qs } << 0 << usage << u"--data-dir DIR"_qs << QString();
    QTest::newRow("short help") << QStringList { u"-h"_qs } << 0 << usage << u"--version"_qs << QString();
    QTest::newRow("help before version") << QStringList { u"--version"_qs, u"--help"_qs } << 0 << usage
                                         << u"/url ADDRESS"_qs << QString();
    QTest::newRow("no display") << QStringList() << 1 << QString() << QString()
                                << u"tomobrowse: no display to open the window on"_qs;
    QTest::newRow("no display, start page given")
        << QStringList { u"/url"_qs, u"http://item.rakuten.co.jp/shop/1/"_qs } << 1 << QString() << QString()
        << u"tomobrowse: no display to open the window on"_qs;
}

void CommandLineTest::answersWithoutWindowOrFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outStart);
    QFETCH(QString, outContains);
    QFETCH(QString, errStart);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Finished finished = runProgram(arguments, home.path());

    QVERIFY2(finished.ran, "the program did not finish within 30 seconds");
    QCOMPARE(finished.exitStatus, QProcess::NormalExit);
    QCOMPARE(finished.exitCode, exitCode);
    if (outStart.isEmpty()) {
        QCOMPARE(finished.out, QString());
    } else {
        QVERIFY2(finished.out.startsWith(outStart), qPrintable(finished.out));
        QVERIFY2(finished.out.contains(outContains), qPrintable(finished.out));
    }
    if (errStart.isEmpty()) {
        QCOMPARE(finished.err, QString());
    } else {
        QVERIFY2(finished.err.startsWith(errStart), qPrintable(finished.err));
        QVERIFY2(finished.err.endsWith(u'\n') && finished.err.count(u'\n') == 1, qPrintable(finished.err));
    }
    // Nothing was created: no data folder, no settings, no caches.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
