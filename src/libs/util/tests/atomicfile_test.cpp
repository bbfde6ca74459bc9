#include "util/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

private:
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void AtomicFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"TaskList.Dat"_s);
}

void AtomicFileTest::writesNewFile()
{
    QVERIFY(writeFileAtomically(m_path, QByteArrayView("abc\0def", 7)));
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("abc\0def", 7)));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });

    // An empty file is still a file that reads, as empty content.
    QVERIFY(writeFileAtomically(m_path, QByteArrayView()));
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
    const bool written = writeFileAtomically(m_path, [](QIODevice &device) {
        device.write("half of the new");
        return false;
    });
    QVERIFY(!written);
    QCOMPARE(readWholeFile(m_path), std::optional<QByteArray>(QByteArray("old content")));
    QCOMPARE(entries(), QStringList { u"TaskList.Dat"_s });
}

void AtomicFileTest::failures()
{
    const QString missingFolder = m_dir->filePath(u"missing/TaskList.Dat"_s);
    QVERIFY(!writeFileAtomically(missingFolder, QByteArray("x")));
    QVERIFY(!readWholeFile(missingFolder).has_value());
    QVERIFY(!readWholeFile(m_path).has_value());
    // A folder in the way is not replaced.
    QVERIFY(QDir(m_dir->path()).mkdir(u"TaskList.Dat"_s));
    QVERIFY(!writeFileAtomically(m_path, QByteArray("x")));
    QVERIFY(QFileInfo(m_path).isDir());
}

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile_test.moc"
