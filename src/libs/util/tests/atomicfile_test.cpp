/*
 * Checks writeFileAtomically and readWholeFile against a fresh temporary folder per test: written
 * bytes read back exactly, a replaced file keeps nothing of its old content, and a write that is
 * abandoned, meets a folder in the way or runs out of room leaves the old file as it was. After
 * each case the folder listing must hold only the data file, so any temporary file left behind
 * fails the test. Two more cases check that the permission bits survive a rewrite and that a link
 * at the name is replaced instead of written through.
 */
#include "util/atomicfile.h"

#include "writefailure_testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class AtomicFileTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesNewFile();
    void replacesWholeContent();
    void abandonedWriteKeepsOldFile();
    void failures();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void keepsPermissions();
    void linkAtTheNameIsReplaced_data();
    void linkAtTheNameIsReplaced();

private:
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot still
    // shows up in the comparisons.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void AtomicFileTest::init()
{
    // A new folder for every test function, so no case sees a file an earlier case wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"TaskList.Dat"_s);
}

void AtomicFileTest::writesNewFile()
{
    // The explicit length of 7 keeps the embedded NUL; the read must return all 7 bytes, not stop
    // at the NUL.
    QVERIFY(writeFileAtomically(m_path, QByteArrayView("abc\0def", 7)));
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("abc\0def", 7)));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });

    // An empty file is still a file that reads, as empty content.
    QVERIFY(writeFileAtomically(m_path, QByteArrayView()));
    // An engaged optional holding empty bytes, as opposed to std::nullopt, which the failure cases
    // expect for a file that cannot be read.
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray()));
}

void AtomicFileTest::replacesWholeContent()
{
    QVERIFY(writeFileAtomically(m_path, QByteArray(1000, 'o')));
    QVERIFY(writeFileAtomically(m_path, QByteArray("new")));
    // No tail of the longer old content is left.
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("new")));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });
}

void AtomicFileTest::abandonedWriteKeepsOldFile()
{
    QVERIFY(writeFileAtomically(m_path, QByteArray("old content")));
    // The writer callback puts part of the new content out and then returns false, which must
    // abandon the whole write.
    const WriteResult written = writeFileAtomically(m_path, [](QIODevice &device) {
        device.write("half of the new");
        return false;
    });
    QVERIFY(!written);
    // Even a failed result names the file it was about, so the caller can report it.
    QCOMPARE(written.fileName(), m_path);
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("old content")));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });
}

void AtomicFileTest::failures()
{
    const QString missingFolder = m_dir->filePath(u"missing/TaskList.Dat"_s);
    QVERIFY(!writeFileAtomically(missingFolder, QByteArray("x")));
    QVERIFY(!readWholeFile(missingFolder).has_value());
    // The data file was never written in this test's fresh folder, so reading it fails as well.
    QVERIFY(!readWholeFile(m_path).has_value());
    // A folder in the way is not replaced.
    QVERIFY(QDir(m_dir->path()).mkdir(u"TaskList.Dat"_s));
    const WriteResult folderInTheWay = writeFileAtomically(m_path, QByteArray("x"));
    QVERIFY(!folderInTheWay);
    QCOMPARE(folderInTheWay.systemError(), EISDIR);
    // The message is the path, a colon and a space, then the system's text for the error.
    QCOMPARE(folderInTheWay.message(), m_path + u": Is a directory"_s);
    QVERIFY(QFileInfo(m_path).isDir());
    // The folder at the name is not a file, so the listing is empty: nothing was created beside
    // it.
    QCOMPARE(entries(), QStringList());
}

void AtomicFileTest::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing written") << 0 << 100;
    // A limit of 0 fails the very first write; a limit of 1000 against 100000 bytes lets a part
    // through before failing.
    QTest::newRow("cut off after a part") << 1000 << 100000;
}

// A full disk: the write fails part-way (or at once). Nothing is renamed over the old file, no temporary file is
// left, and the caller hears which file and why.
void AtomicFileTest::failedWriteKeepsOldFile()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    QVERIFY(writeFileAtomically(m_path, QByteArray("old content")));

    WriteResult result;
    {
        // The braces end the lowered size limit as soon as the write returns, so the checks and
        // later tests run without it.
        const Testing::FileSizeLimit full { rlim_t(limit) };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        result = writeFileAtomically(m_path, QByteArray(size, 'n'));
    }
    QVERIFY(!result);
    QCOMPARE(result.fileName(), m_path);
    QCOMPARE(result.systemError(), EFBIG);
    QCOMPARE(result.reason(), u"File too large"_s);
    QCOMPARE(result.message(), m_path + u": File too large"_s);
    // The old content is intact, so nothing was renamed over the file after the failed write.
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("old content")));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });
}

void AtomicFileTest::keepsPermissions()
{
    QVERIFY(writeFileAtomically(m_path, QByteArray("old")));
    // The mode is set on the existing file before the rewrite, and the replacement must carry the
    // same 0600.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0600) == 0);
    QVERIFY(writeFileAtomically(m_path, QByteArray("new")));
    struct stat status
    {
    };
    QVERIFY(::stat(QFile::encodeName(m_path).constData(), &status) == 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that st_mode also holds.
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
}

void AtomicFileTest::linkAtTheNameIsReplaced_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file outside the folder") << true;
    QTest::newRow("dangling link") << false;
}

// A data file that is a link to somewhere else is replaced by the new file; its target is never written, and a
// dangling link never creates a file at the place it names.
void AtomicFileTest::linkAtTheNameIsReplaced()
{
    QFETCH(bool, targetExists);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(u"elsewhere.txt"_s);
    if (targetExists) {
        QVERIFY(writeFileAtomically(target, QByteArray("not ours")));
    }
    // The data file's name becomes a symbolic link to the outside target, existing or not
    // according to the row.
    QVERIFY(QFile::link(target, m_path));

    QVERIFY(writeFileAtomically(m_path, QByteArray("saved")));
    QVERIFY(!QFileInfo(m_path).isSymLink());
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("saved")));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });
    if (targetExists) {
        QCOMPARE(readWholeFile(target), std::optional<QByteArray>(QByteArray("not ours")));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
}

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile_test.moc"
