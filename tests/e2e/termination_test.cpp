// The program asked to end (SIGTERM) while its load shows a message box about a damaged favorites file:
// the load is abandoned, the program ends, and no file of the data folder was written or removed.

#include "e2e_support.h"
#include "webservice/credentials.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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

// Every file below the folder with a digest of its bytes, the page view's own profile left out.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative.startsWith(u"WebEngine/")) {
            continue;
        }
        QFile file(path);
        files.insert(relative, file.open(QIODevice::ReadOnly)
                                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                   : QByteArray("(unreadable)"));
    }
    return files;
}

} // namespace

class TerminationTest final : public QObject
{
    Q_OBJECT

private slots:
    void terminatedDuringTheDamagedFileMessage();

private:
    QProcessEnvironment environment() const;
    QTemporaryDir m_home;
    QTemporaryDir m_data;
};

QProcessEnvironment TerminationTest::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(Tomo::WebService::DeveloperIdVariable));
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);
    environment.insert(u"HOME"_qs, m_home.path());
    environment.insert(u"XDG_CONFIG_HOME"_qs, m_home.filePath(u"config"_qs));
    environment.insert(u"XDG_DATA_HOME"_qs, m_home.filePath(u"data"_qs));
    environment.insert(u"XDG_CACHE_HOME"_qs, m_home.filePath(u"cache"_qs));
    environment.insert(u"XDG_RUNTIME_DIR"_qs, m_home.filePath(u"runtime"_qs));
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs); // a virtual display: the page view needs one
    environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--no-sandbox --disable-gpu"_qs);
    return environment;
}

void TerminationTest::terminatedDuringTheDamagedFileMessage()
{
    QVERIFY(QDir(m_home.path()).mkpath(u"runtime"_qs));
    QVERIFY(QFile::setPermissions(m_home.filePath(u"runtime"_qs),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList arguments{u"--data-dir"_qs, m_data.path(), u"--verbose"_qs};
    {
        // A first run leaves the user's files: settings, favorites, history and the fetched catalogues.
        QFile settings(m_data.filePath(u"SYSTEM.INI"_qs));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();
        Program first(environment(), arguments);
        QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_qs)), qPrintable(first.log()));
        ::kill(pid_t(first.process().processId()), SIGTERM);
        QVERIFY(first.process().waitForFinished(30000));
    }
    QVERIFY(QFile::exists(m_data.filePath(u"TaskTree.Dat"_qs)));
    // The favorites list gets damaged; the history has entries of the user's.
    QFile list(m_data.filePath(u"TaskList.Dat"_qs));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("not a favorites list\r\n\x01\x02");
    list.close();
    QFile history(m_data.filePath(u"Search.txt"_qs));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write("\x83\x5a\x83\x62\x83\x67\r\nabc\r\n");
    history.close();
    const QMap<QString, QByteArray> before = filesOf(m_data.path());

    Program second(environment(), arguments);
    QVERIFY2(second.waitForLine(QRegularExpression(u"Message: お気に入りデータが古いか、壊れています"_qs)),
             qPrintable(second.log()));
    ::kill(pid_t(second.process().processId()), SIGTERM);
    QVERIFY2(second.process().waitForFinished(30000), "the program did not end");
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.waitForLine(QRegularExpression(u"Start-up abandoned"_qs), 1000), qPrintable(second.log()));
    const QMap<QString, QByteArray> after = filesOf(m_data.path());
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TerminationTest)
#include "termination_test.moc"
