/*
 * Tests findProcessId against a fake process tree in a temporary directory, then once against the
 * running system. initTestCase must run first: it makes one folder per process, each with a comm
 * file and, in all but one case, an exe symbolic link. findInTree then searches that folder as the
 * root. The expected ids show the matching rules: only numeric folders count, the lowest number
 * wins, and the name comes from the link's file name or else from comm.
 */
#include "util/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class ProcessTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findInTree_data();
    void findInTree();
    void findRunning();

private:
    QTemporaryDir m_proc;
};

void ProcessTest::initTestCase()
{
    QVERIFY(m_proc.isValid());
    // The exe links point at paths that need not exist, so only the text of the link can carry the
    // name.
    const auto addProcess = [this](const QString &id, const QString &exe, const QByteArray &comm) {
        QDir root(m_proc.path());
        QVERIFY(root.mkdir(id));
        if (!exe.isEmpty()) {
            QVERIFY(QFile::link(exe, root.filePath(id + u"/exe"_s)));
        }
        QFile file(root.filePath(id + u"/comm"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(comm);
    };
    addProcess(u"self"_s, u"/usr/bin/first"_s, "first\n");
    addProcess(u"10"_s, u"/usr/bin/first"_s, "first\n");
    addProcess(u"9"_s, u"/usr/bin/first"_s, "first\n");
    // The link text ends in " (deleted)", yet the replaced row expects the bare file name to
    // match.
    addProcess(u"12"_s, u"/opt/Tomo Browse/replaced (deleted)"_s, "replaced\n");
    // comm holds only the first fifteen characters, so the full name can come only from the link.
    addProcess(u"20"_s, u"/usr/bin/longer-than-comm-allows"_s, "longer-than-com\n");
    // This process has no exe link, so it can be found only through comm, with its trailing
    // newline ignored.
    addProcess(u"100"_s, QString(), "kthreadd\n");
}

void ProcessTest::findInTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("id");

    // Folder 10 sorts before 9 as text, so this row proves that ids compare as numbers; the self
    // folder is not chosen.
    QTest::newRow("lowest id, not lowest text") << u"first"_s << qint64(9);
    QTest::newRow("replaced file") << u"replaced"_s << qint64(12);
    QTest::newRow("full name from the link") << u"longer-than-comm-allows"_s << qint64(20);
    QTest::newRow("name from comm") << u"kthreadd"_s << qint64(100);
    QTest::newRow("case matters") << u"First"_s << qint64(-1);
    QTest::newRow("folder is not part of the name") << u"/usr/bin/first"_s << qint64(-1);
    QTest::newRow("missing") << u"absent"_s << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
}

void ProcessTest::findInTree()
{
    QFETCH(QString, name);
    QFETCH(qint64, id);
    QCOMPARE(findProcessId(name, m_proc.path()), id);
}

void ProcessTest::findRunning()
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qint64 id = findProcessId(self);
    // Another copy of this test may run at the same time; the lowest id is found first.
    QVERIFY(id > 0);
    QVERIFY(id <= QCoreApplication::applicationPid());
    QCOMPARE(findProcessId(self + u"-no-such-program"_s), qint64(-1));
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "process_test.moc"
