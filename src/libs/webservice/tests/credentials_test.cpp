#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Tomo::WebService;

namespace {

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll();
}

int fileMode(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    return int(status.st_mode & 07777);
}

} // namespace

class CredentialsTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parseDeveloperIds_data();
    void parseDeveloperIds();
    void sources_data();
    void sources();
    void storeRoundTrip();
    void storedFileIsPrivate_data();
    void storedFileIsPrivate();
    void storedText_data();
    void storedText();

private:
    DeveloperIdStore store() const
    {
        // Never the real secret store of whoever runs the tests.
        return DeveloperIdStore({m_dir->path() + u"/config"_qs, false});
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void CredentialsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qunsetenv(DeveloperIdVariable);
}

void CredentialsTest::cleanup()
{
    qunsetenv(DeveloperIdVariable);
    m_dir.reset();
}

void CredentialsTest::parseDeveloperIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << u" \t\r\n \n"_qs << QStringList();
    QTest::newRow("one with line end") << u"1012345678901234567\n"_qs << QStringList{u"1012345678901234567"_qs};
    QTest::newRow("surrounding blanks") << u"  abc-123 \r\n"_qs << QStringList{u"abc-123"_qs};
    QTest::newRow("several") << u"a1,b2 c3\r\nd4\n\n,e5,"_qs
                             << QStringList{u"a1"_qs, u"b2"_qs, u"c3"_qs, u"d4"_qs, u"e5"_qs};
    QTest::newRow("repeated") << u"a1\na1\nb2"_qs << QStringList{u"a1"_qs, u"b2"_qs};
}

void CredentialsTest::parseDeveloperIds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QCOMPARE(Tomo::WebService::parseDeveloperIds(text), ids);
}

void CredentialsTest::sources_data()
{
    // A null environment value leaves the variable unset; a null file text names no file;
    // "<missing>" names a file that does not exist; a null stored text leaves the store empty.
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QByteArray>("storedText");
    QTest::addColumn<QStringList>("ids");

    const QByteArray none;
    QTest::newRow("nothing configured") << none << none << none << QStringList();
    QTest::newRow("environment wins") << QByteArray("env-id") << QByteArray("file-id\n") << QByteArray("store-id")
                                      << QStringList{u"env-id"_qs};
    QTest::newRow("blank environment is unset") << QByteArray("  ") << QByteArray("file-id\n")
                                                << QByteArray("store-id") << QStringList{u"file-id"_qs};
    QTest::newRow("file before store") << none << QByteArray("file-id\n") << QByteArray("store-id")
                                       << QStringList{u"file-id"_qs};
    QTest::newRow("file with two ids") << none << QByteArray("id-1\nid-2\n") << none
                                       << QStringList{u"id-1"_qs, u"id-2"_qs};
    QTest::newRow("blank file falls to store") << none << QByteArray(" \n\n") << QByteArray("store-id")
                                               << QStringList{u"store-id"_qs};
    QTest::newRow("missing file falls to store") << none << QByteArray("<missing>") << QByteArray("store-id")
                                                 << QStringList{u"store-id"_qs};
    QTest::newRow("store only") << none << none << QByteArray("store-id\n") << QStringList{u"store-id"_qs};
    QTest::newRow("blank file, nothing stored") << none << QByteArray("\n") << none << QStringList();
}

void CredentialsTest::sources()
{
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, fileText);
    QFETCH(QByteArray, storedText);
    QFETCH(QStringList, ids);

    if (!environment.isNull()) {
        qputenv(DeveloperIdVariable, environment);
    }
    QString fileName;
    if (!fileText.isNull()) {
        fileName = m_dir->path() + u"/option-id.txt"_qs;
        if (fileText != "<missing>") {
            writeWhole(fileName, fileText);
        }
    }
    const DeveloperIdStore idStore = store();
    if (!storedText.isNull()) {
        writeWhole(idStore.fileName(), storedText);
    }

    QCOMPARE(initDeveloperIds(fileName, idStore), ids);
}

void CredentialsTest::storeRoundTrip()
{
    const DeveloperIdStore idStore = store();
    QCOMPARE(idStore.fileName(), m_dir->path() + u"/config/Tomobrowse/developer-id"_qs);
    QCOMPARE(idStore.load(), std::nullopt);

    QVERIFY(idStore.save(u" 1012345678901234567\n"_qs));
    QCOMPARE(idStore.load(), std::optional<QString>(u"1012345678901234567"_qs));
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("1012345678901234567\n"));
    QCOMPARE(initDeveloperIds({}, idStore), QStringList{u"1012345678901234567"_qs});

    // A new ID replaces the old one completely.
    QVERIFY(idStore.save(u"42"_qs));
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("42\n"));

    // A blank ID is no ID; clearing is done with clear().
    QVERIFY(!idStore.save(u" \n"_qs));
    QCOMPARE(idStore.load(), std::optional<QString>(u"42"_qs));

    QVERIFY(idStore.clear());
    QCOMPARE(idStore.load(), std::nullopt);
    QVERIFY(!QFile::exists(idStore.fileName()));
    QVERIFY(idStore.clear());
}

void CredentialsTest::storedFileIsPrivate_data()
{
    QTest::addColumn<int>("existingMode"); // -1: no file before
    QTest::addColumn<int>("umask");

    QTest::newRow("new file") << -1 << 022;
    QTest::newRow("new file, permissive umask") << -1 << 0;
    QTest::newRow("readable file replaced") << 0644 << 022;
}

void CredentialsTest::storedFileIsPrivate()
{
    QFETCH(int, existingMode);
    QFETCH(int, umask);

    const DeveloperIdStore idStore = store();
    if (existingMode >= 0) {
        writeWhole(idStore.fileName(), "old-id\n");
        QCOMPARE(::chmod(QFile::encodeName(idStore.fileName()).constData(), mode_t(existingMode)), 0);
    }
    const mode_t previous = ::umask(mode_t(umask));
    const bool saved = idStore.save(u"secret-id"_qs);
    ::umask(previous);

    QVERIFY(saved);
    QCOMPARE(fileMode(idStore.fileName()), 0600);
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("secret-id\n"));
    // Nothing else (a temporary copy) is left beside it.
    QCOMPARE(QDir(QFileInfo(idStore.fileName()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"developer-id"_qs});
}

void CredentialsTest::storedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("loaded");

    QTest::newRow("empty file") << QByteArray() << std::optional<QString>();
    QTest::newRow("blanks only") << QByteArray(" \r\n\t\n") << std::optional<QString>();
    QTest::newRow("trailing line end") << QByteArray("abc\n") << std::optional<QString>(u"abc"_qs);
    QTest::newRow("CR LF") << QByteArray("abc\r\n") << std::optional<QString>(u"abc"_qs);
    QTest::newRow("no line end") << QByteArray("abc") << std::optional<QString>(u"abc"_qs);
}

void CredentialsTest::storedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, loaded);

    const DeveloperIdStore idStore = store();
    writeWhole(idStore.fileName(), bytes);
    QCOMPARE(idStore.load(), loaded);
}

QTEST_GUILESS_MAIN(CredentialsTest)
#include "credentials_test.moc"
