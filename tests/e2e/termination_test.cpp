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

using namespace Qt::StringLiterals;

using namespace Tomo::E2e;

namespace {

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
        files.insert(relative,
            file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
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
    return programEnvironment(m_home.path());
}

void TerminationTest::terminatedDuringTheDamagedFileMessage()
{
    QVERIFY(makeRuntimeFolder(m_home.path()));
    const QStringList arguments { u"--data-dir"_s, m_data.path(), u"--verbose"_s };
    {
        // A first run leaves the user's files: settings, favorites, history and the fetched catalogues.
        QFile settings(m_data.filePath(u"SYSTEM.INI"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.close();
        ProgramRun first(environment(), arguments);
        QVERIFY2(first.waitForLine(QRegularExpression(u"Main window shown"_s)), qPrintable(first.log()));
        ::kill(pid_t(first.process().processId()), SIGTERM);
        QVERIFY(first.process().waitForFinished(30000));
    }
    QVERIFY(QFile::exists(m_data.filePath(u"TaskTree.Dat"_s)));
    // The favorites list gets damaged; the history has entries of the user's.
    QFile list(m_data.filePath(u"TaskList.Dat"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("not a favorites list\r\n\x01\x02");
    list.close();
    QFile history(m_data.filePath(u"Search.txt"_s));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write("\x83\x5a\x83\x62\x83\x67\r\nabc\r\n");
    history.close();
    const QMap<QString, QByteArray> before = filesOf(m_data.path());

    ProgramRun second(environment(), arguments);
    QVERIFY2(second.waitForLine(QRegularExpression(u"Message: お気に入りデータが古いか、壊れています"_s)),
        qPrintable(second.log()));
    ::kill(pid_t(second.process().processId()), SIGTERM);
    QVERIFY2(second.process().waitForFinished(30000), "the program did not end");
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.waitForLine(QRegularExpression(u"Start-up abandoned"_s), 1000), qPrintable(second.log()));
    // Every file is as it was. The one exception is the program's own rule for damaged favorites: the load
    // keeps the list (and the tree that goes with it) aside, under the name with ".damaged", before anything
    // could write over them, their bytes unchanged.
    QMap<QString, QByteArray> after = filesOf(m_data.path());
    for (const QString &name : { u"TaskList.Dat"_s, u"TaskTree.Dat"_s }) {
        const QString aside = name + u".damaged"_s;
        if (after.contains(aside) && !after.contains(name)) {
            after.insert(name, after.take(aside));
        }
    }
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TerminationTest)
#include "termination_test.moc"
