/*
 * Tests DataFolderLock, which guards a data folder with a lock file named "tomobrowse.lock". The
 * first acquire creates the file; a later acquire in the same folder reports InUse and the
 * holder's process id until the first lock is destroyed, which removes the file. A lock file whose
 * process has ended is taken over, and locks on different folders do not affect each other.
 */
#include "shell/folderlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Tomo::Shell::DataFolderLock;

class FolderLockTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondLockOnAFolderWaitsForTheFirst();
    void lockOfAnEndedProcessIsTakenOver();
    void otherFoldersAreNotLocked();
};

void FolderLockTest::secondLockOnAFolderWaitsForTheFirst()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Held through a unique_ptr so the first lock can be destroyed in the middle of the test,
    // releasing the folder.
    auto first = std::make_unique<DataFolderLock>(folder.path());
    QCOMPARE(first->acquire(), DataFolderLock::Result::Acquired);
    QVERIFY(QFile::exists(folder.filePath(u"tomobrowse.lock"_s)));

    DataFolderLock second(folder.path());
    QCOMPARE(second.acquire(), DataFolderLock::Result::InUse);
    // The holder is this very process, because the first lock was taken here.
    QCOMPARE(second.holderPid(), QCoreApplication::applicationPid());
    QVERIFY(!second.isLocked());
    QVERIFY2(second.errorString().contains(u"in use"), qPrintable(second.errorString()));

    // Destroying the lock releases it and deletes its file; the second lock can then acquire on
    // retry.
    first.reset();
    QVERIFY(!QFile::exists(folder.filePath(u"tomobrowse.lock"_s)));
    QCOMPARE(second.acquire(), DataFolderLock::Result::Acquired);
    QVERIFY(second.isLocked());
}

void FolderLockTest::lockOfAnEndedProcessIsTakenOver()
{
    // The lock file of a program that was killed: its process number belongs to nobody now.
    QProcess ended;
    // A shell that exits at once gives a process id that is known to have just ended.
    ended.start(u"/bin/sh"_s, { u"-c"_s, u"exit 0"_s });
    QVERIFY(ended.waitForStarted(10000));
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished(10000));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile left(folder.filePath(u"tomobrowse.lock"_s));
    QVERIFY(left.open(QIODevice::WriteOnly));
    // The pid goes on the first line, followed by a name line and an empty line, as in a file left
    // behind by a killed program.
    left.write(QByteArray::number(pid) + "\ntomobrowse\n\n");
    left.close();

    DataFolderLock lock(folder.path());
    QCOMPARE(lock.acquire(), DataFolderLock::Result::Acquired);
}

void FolderLockTest::otherFoldersAreNotLocked()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QVERIFY(a.isValid() && b.isValid());
    // Two locks in one process on different folders both succeed, so the lock is per folder, not
    // per process.
    DataFolderLock first(a.path());
    DataFolderLock second(b.path());
    QCOMPARE(first.acquire(), DataFolderLock::Result::Acquired);
    QCOMPARE(second.acquire(), DataFolderLock::Result::Acquired);
}

QTEST_GUILESS_MAIN(FolderLockTest)
#include "folderlock_test.moc"
