// tomobrowse run as a process with the arguments it answers before any window: --version, --help
// and a start without a display. Every run gets a home and XDG folders of its own that must stay
// empty, and no display.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The defaults describe a run that never finished: ran false, a crash exit and code -1, so the
// test's first check fails on them.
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
    // With the display variables gone the program must take its no-display path, and without the
    // developer ID variable the result does not depend on the caller's environment.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TOMOBROWSE_DEVELOPER_ID" }) {
        environment.remove(QString::fromLatin1(name));
    }
    // HOME and every XDG folder point inside the temporary home, so the final check in the test
    // sees any file or folder the program creates.
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOMO_PROGRAM_PATH), arguments);
    Finished finished;
    // On a start or finish timeout the process is killed and the default Finished, with ran false,
    // is returned.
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
    // Each row gives the arguments, the expected exit code, the start of stdout, a text stdout
    // must also contain, and the start of stderr.
    QTest::addColumn<QString>("outStart"); // the start of stdout; empty: stdout stays empty
    QTest::addColumn<QString>("outContains");
    QTest::addColumn<QString>("errStart"); // the start of the one stderr line; empty: stderr stays empty

    // version joins minor and patch without a dot, release keeps all three apart; e.g. major 1,
    // minor 2, patch 3 gives the line title 1.23 (1.2.3).
    const QString version = QString::number(TOMO_VERSION_MAJOR) + u'.' + QString::number(TOMO_VERSION_MINOR)
        + QString::number(TOMO_VERSION_PATCH);
    const QString release = QString::number(TOMO_VERSION_MAJOR) + u'.' + QString::number(TOMO_VERSION_MINOR) + u'.'
        + QString::number(TOMO_VERSION_PATCH);
    const QString versionLine = QStringLiteral(TOMO_APPLICATION_TITLE) + u' ' + version + u" ("_s + release + u")\n"_s;
    const QString usage = u"Usage: tomobrowse [options] [/url ADDRESS | ADDRESS]\n"_s;

    QTest::newRow("version") << QStringList { u"--version"_s } << 0 << versionLine << QString() << QString();
    QTest::newRow("version with a data folder") << QStringList { u"--data-dir"_s, u"somewhere"_s, u"--version"_s } << 0
                                                << versionLine << QString() << QString();
    QTest::newRow("help") << QStringList { u"--help"_s } << 0 << usage << u"--data-dir DIR"_s << QString();
    QTest::newRow("short help") << QStringList { u"-h"_s } << 0 << usage << u"--version"_s << QString();
    // --help wins over --version even when --version comes first.
    QTest::newRow("help before version") << QStringList { u"--version"_s, u"--help"_s } << 0 << usage
                                         << u"/url ADDRESS"_s << QString();
    // Without arguments and without a display the program exits with code 1 and one stderr line,
    // writing nothing to stdout.
    QTest::newRow("no display") << QStringList() << 1 << QString() << QString()
                                << u"tomobrowse: no display to open the window on"_s;
    QTest::newRow("no display, start page given")
        << QStringList { u"/url"_s, u"http://item.rakuten.co.jp/shop/1/"_s } << 1 << QString() << QString()
        << u"tomobrowse: no display to open the window on"_s;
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
    // An empty expected start means the stream must be exactly empty; outContains is then not
    // checked.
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
        // Exactly one newline, at the very end, so stderr holds a single line.
        QVERIFY2(finished.err.endsWith(u'\n') && finished.err.count(u'\n') == 1, qPrintable(finished.err));
    }
    // Nothing was created: no data folder, no settings, no caches.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

// The test object needs no GUI application, since it only starts the program as another process.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
