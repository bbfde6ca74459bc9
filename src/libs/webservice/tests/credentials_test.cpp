/*
 * Tests how developer IDs, the access key and the affiliate ID are parsed, chosen, stored and
 * read. Sources are tried in the order environment variable, then option file, then the
 * file-backed DeveloperIdStore. The tests also check that the store's file ends private whatever
 * the umask, and that ID files are refused when others may read them, when they are too large,
 * when they are not regular files, or when they do not hold IDs. init() makes a fresh temporary
 * folder and clears both environment variables, and cleanup() clears them again, so no test sees
 * the runner's own settings. Every store is built inside that folder with keychain use off.
 */
#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;

namespace {

// Creates any missing parent folders, replaces the whole file, then leaves it mode 600, because ID
// and key files that others may read are refused. A QVERIFY failure here returns only from this
// helper, but it still marks the test as failed.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    // As the user keeps an ID file: readable by the user alone.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An open failure yields a marker text that matches no expected content, not even an empty
        // file.
        return "<unreadable>";
    }
    return file.readAll();
}

// Reads the permission bits, including setuid, setgid and sticky, through stat; returns -1 when
// the path cannot be stat'ed.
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
    void idFilesReadAsSecrets_data();
    void idFilesReadAsSecrets();
    void accessKeySources_data();
    void accessKeySources();
    void affiliateIdKeptAsTheUserChose();

private:
    // The file lands at config/Tomobrowse/developer-id inside the test folder.
    DeveloperIdStore store() const
    {
        // Never the real secret store of whoever runs the tests.
        return DeveloperIdStore({ m_dir->path() + u"/config"_s, false });
    }

    // Recreated by init() and dropped by cleanup(), which removes every file a test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void CredentialsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qunsetenv(DeveloperIdVariable);
    qunsetenv(AccessKeyVariable);
}

void CredentialsTest::cleanup()
{
    qunsetenv(DeveloperIdVariable);
    qunsetenv(AccessKeyVariable);
    m_dir.reset();
}

// Blanks, commas, CR and LF all separate IDs. Empty pieces are dropped, and a repeated ID is kept
// once, where it first appears.
void CredentialsTest::parseDeveloperIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << u" \t\r\n \n"_s << QStringList();
    QTest::newRow("one with line end") << u"1012345678901234567\n"_s << QStringList { u"1012345678901234567"_s };
    QTest::newRow("surrounding blanks") << u"  abc-123 \r\n"_s << QStringList { u"abc-123"_s };
    QTest::newRow("several") << u"a1,b2 c3\r\nd4\n\n,e5,"_s
                             << QStringList { u"a1"_s, u"b2"_s, u"c3"_s, u"d4"_s, u"e5"_s };
    QTest::newRow("repeated") << u"a1\na1\nb2"_s << QStringList { u"a1"_s, u"b2"_s };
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
    // Only the first source that yields IDs counts: environment, then file, then store. A blank
    // environment value counts as unset, and a blank or missing file falls through to the store.
    QTest::newRow("nothing configured") << none << none << none << QStringList();
    QTest::newRow("environment wins") << QByteArray("env-id") << QByteArray("file-id\n") << QByteArray("store-id")
                                      << QStringList { u"env-id"_s };
    QTest::newRow("blank environment is unset")
        << QByteArray("  ") << QByteArray("file-id\n") << QByteArray("store-id") << QStringList { u"file-id"_s };
    QTest::newRow("file before store") << none << QByteArray("file-id\n") << QByteArray("store-id")
                                       << QStringList { u"file-id"_s };
    QTest::newRow("file with two ids") << none << QByteArray("id-1\nid-2\n") << none
                                       << QStringList { u"id-1"_s, u"id-2"_s };
    QTest::newRow("blank file falls to store")
        << none << QByteArray(" \n\n") << QByteArray("store-id") << QStringList { u"store-id"_s };
    QTest::newRow("missing file falls to store")
        << none << QByteArray("<missing>") << QByteArray("store-id") << QStringList { u"store-id"_s };
    QTest::newRow("store only") << none << none << QByteArray("store-id\n") << QStringList { u"store-id"_s };
    QTest::newRow("blank file, nothing stored") << none << QByteArray("\n") << none << QStringList();
}

void CredentialsTest::sources()
{
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, fileText);
    QFETCH(QByteArray, storedText);
    QFETCH(QStringList, ids);

    // Both variables are already unset by init(), so a null value needs no call here.
    if (!environment.isNull()) {
        qputenv(DeveloperIdVariable, environment);
    }
    QString fileName;
    if (!fileText.isNull()) {
        fileName = m_dir->path() + u"/option-id.txt"_s;
        // The "<missing>" row keeps the path but writes nothing there.
        if (fileText != "<missing>") {
            writeWhole(fileName, fileText);
        }
    }
    const DeveloperIdStore idStore = store();
    if (!storedText.isNull()) {
        writeWhole(idStore.fileName(), storedText);
    }

    // An empty file name means no option file was given.
    QCOMPARE(initDeveloperIds(fileName, idStore), ids);
}

// load() gives nullopt when no file exists and trims blanks from what it reads. save() writes the
// trimmed ID plus one line end, replacing the old content.
void CredentialsTest::storeRoundTrip()
{
    const DeveloperIdStore idStore = store();
    QCOMPARE(idStore.fileName(), m_dir->path() + u"/config/Tomobrowse/developer-id"_s);
    QCOMPARE(idStore.load(), std::nullopt);

    QVERIFY(idStore.save(u" 1012345678901234567\n"_s));
    QCOMPARE(idStore.load(), std::optional<QString>(u"1012345678901234567"_s));
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("1012345678901234567\n"));
    QCOMPARE(initDeveloperIds({}, idStore), QStringList { u"1012345678901234567"_s });

    // A new ID replaces the old one completely.
    QVERIFY(idStore.save(u"42"_s));
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("42\n"));

    // A blank ID is no ID; clearing is done with clear().
    QVERIFY(!idStore.save(u" \n"_s));
    QCOMPARE(idStore.load(), std::optional<QString>(u"42"_s));

    QVERIFY(idStore.clear());
    QCOMPARE(idStore.load(), std::nullopt);
    QVERIFY(!QFile::exists(idStore.fileName()));
    // Clearing an entry that is already gone still reports success.
    QVERIFY(idStore.clear());
}

void CredentialsTest::storedFileIsPrivate_data()
{
    QTest::addColumn<int>("existingMode"); // -1: no file before
    QTest::addColumn<int>("umask");

    // existingMode -1 means no file exists before the save. A umask of 0 would leave a file made
    // with default modes readable by all, and an existing 0644 file must also end at 0600.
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
    // The umask is process-wide, so it is restored right after the save to keep later tests
    // unaffected.
    const mode_t previous = ::umask(mode_t(umask));
    const bool saved = idStore.save(u"secret-id"_s);
    ::umask(previous);

    QVERIFY(saved);
    QCOMPARE(fileMode(idStore.fileName()), 0600);
    QCOMPARE(readWhole(idStore.fileName()), QByteArray("secret-id\n"));
    // Nothing else (a temporary copy) is left beside it.
    QCOMPARE(QDir(QFileInfo(idStore.fileName()).path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { u"developer-id"_s });
}

// A file that is empty or holds only blanks loads as nullopt; otherwise surrounding blanks and
// line ends are stripped.
void CredentialsTest::storedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("loaded");

    QTest::newRow("empty file") << QByteArray() << std::optional<QString>();
    QTest::newRow("blanks only") << QByteArray(" \r\n\t\n") << std::optional<QString>();
    QTest::newRow("trailing line end") << QByteArray("abc\n") << std::optional<QString>(u"abc"_s);
    QTest::newRow("CR LF") << QByteArray("abc\r\n") << std::optional<QString>(u"abc"_s);
    QTest::newRow("no line end") << QByteArray("abc") << std::optional<QString>(u"abc"_s);
}

void CredentialsTest::storedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, loaded);

    const DeveloperIdStore idStore = store();
    writeWhole(idStore.fileName(), bytes);
    QCOMPARE(idStore.load(), loaded);
}

void CredentialsTest::idFilesReadAsSecrets_data()
{
    // How the file is made (in the test folder, or a path of the system), and what is read from it.
    using Make = std::function<QString(const QString &folder)>;
    // Make creates something in the given folder, or picks a system path, and returns the path to
    // read. text is what readIdFile returns.
    QTest::addColumn<Make>("make");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QString>("problem"); // part of the refusal; empty when nothing is refused

    // Permissions are set after the bytes are written and the file is closed. If the open fails,
    // the path is still returned and names no file.
    const auto file = [](const QByteArray &bytes, QFileDevice::Permissions permissions) {
        return Make([bytes, permissions](const QString &folder) {
            const QString path = folder + u"/ids.txt"_s;
            QFile out(path);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(bytes);
                out.close();
                out.setPermissions(permissions);
            }
            return path;
        });
    };
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Only the trailing line end is trimmed; the inner comma and line break are left for
    // parseDeveloperIds to split.
    QTest::newRow("private IDs") << file("1012345678901234567,\nab-cd_9\n", owner)
                                 << std::optional<QString>(u"1012345678901234567,\nab-cd_9"_s) << QString();
    // A single read bit for others, or a write bit for the group, is enough for a refusal whose
    // text names chmod 600.
    QTest::newRow("readable by others") << file("1012345678901234567", owner | QFileDevice::ReadOther)
                                        << std::optional<QString>() << u"chmod 600"_s;
    QTest::newRow("writable by the group")
        << file("1012345678901234567", owner | QFileDevice::WriteGroup) << std::optional<QString>() << u"chmod 600"_s;
    // MaxIdFileBytes is an inclusive limit: a file of exactly that size is read, and one byte more
    // is refused.
    QTest::newRow("too large") << file(QByteArray(MaxIdFileBytes + 1, '1'), owner) << std::optional<QString>()
                               << u"too large"_s;
    QTest::newRow("largest allowed") << file(QByteArray(MaxIdFileBytes, '1'), owner)
                                     << std::optional<QString>(QString(MaxIdFileBytes, u'1')) << QString();
    // 37 is odd, so across 512 steps modulo 256 every byte value appears exactly twice, and the
    // content cannot pass as IDs.
    QByteArray noise;
    for (int i = 0; i < 512; ++i) {
        noise.append(char((i * 37 + 11) % 256));
    }
    QTest::newRow("random bytes") << file(noise, owner) << std::optional<QString>() << u"not a developer ID"_s;
    // A missing file gives neither text nor a problem, so it does not count as a refusal.
    QTest::newRow("missing") << Make([](const QString &folder) -> QString { return folder + u"/none.txt"_s; })
                             << std::optional<QString>() << QString();
    // A folder, a character device and a pipe are each refused as not a regular file; /dev/zero
    // would otherwise never reach its end.
    QTest::newRow("a folder") << Make([](const QString &folder) { return folder; }) << std::optional<QString>()
                              << u"not a regular file"_s;
    QTest::newRow("a device of endless zeros")
        << Make([](const QString &) { return u"/dev/zero"_s; }) << std::optional<QString>() << u"not a regular file"_s;
    // A pipe nobody writes to would block a plain read for ever.
    QTest::newRow("a pipe") << Make([](const QString &folder) {
        const QString path = folder + u"/pipe"_s;
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }) << std::optional<QString>()
                            << u"not a regular file"_s;
}

void CredentialsTest::idFilesReadAsSecrets()
{
    using Make = std::function<QString(const QString &folder)>;
    QFETCH(Make, make);
    QFETCH(std::optional<QString>, text);
    QFETCH(QString, problem);
    // The file is made inside this test's own fresh folder.
    const IdFileText read = readIdFile(make(m_dir->path()));
    QCOMPARE(read.text, text);
    // An empty expected problem means readIdFile must report none at all.
    if (problem.isEmpty()) {
        QCOMPARE(read.problem, QString());
    } else {
        QVERIFY2(read.problem.contains(problem), qPrintable(read.problem));
    }
}

void CredentialsTest::accessKeySources_data()
{
    // As sources_data(); "<open>" is a key file that others may read.
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QByteArray>("storedText");
    QTest::addColumn<QString>("key");
    const QByteArray none;
    QTest::newRow("nothing configured") << none << none << none << QString();
    // The environment value is trimmed, so " pk_env\n" yields pk_env.
    QTest::newRow("environment wins") << QByteArray(" pk_env\n") << QByteArray("pk_file\n") << QByteArray("pk_store")
                                      << u"pk_env"_s;
    QTest::newRow("file before store") << none << QByteArray("pk_file\n") << QByteArray("pk_store") << u"pk_file"_s;
    // A key file that others may read is skipped without ending the search, so the stored key is
    // used.
    QTest::newRow("file others may read is refused")
        << none << QByteArray("<open>") << QByteArray("pk_store") << u"pk_store"_s;
    QTest::newRow("store only") << none << none << QByteArray("pk_store\n") << u"pk_store"_s;
}

void CredentialsTest::accessKeySources()
{
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, fileText);
    QFETCH(QByteArray, storedText);
    QFETCH(QString, key);
    if (!environment.isNull()) {
        qputenv(AccessKeyVariable, environment);
    }
    // The developer ID's variable and store are not the key's.
    qputenv(DeveloperIdVariable, "some-id");
    QString fileName;
    if (!fileText.isNull()) {
        fileName = m_dir->path() + u"/key.txt"_s;
        // The "<open>" row writes a real key and then widens the mode to let others read it; every
        // other key file stays at 600.
        writeWhole(fileName, fileText == "<open>" ? QByteArray("pk_open") : fileText);
        QFile::setPermissions(fileName,
            fileText == "<open>" ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                 : QFile::ReadOwner | QFile::WriteOwner);
    }
    DeveloperIdStore::Options options { m_dir->path() + u"/config"_s, false };
    // The same store class with another entry name gives a separate access-key file in the same
    // folder.
    options.entryName = QString::fromUtf16(AccessKeyEntryName);
    const DeveloperIdStore keyStore(options);
    QCOMPARE(keyStore.fileName(), m_dir->path() + u"/config/Tomobrowse/access-key"_s);
    // The developer ID store is filled, so the "nothing configured" row shows that initAccessKey
    // does not read the developer ID store.
    writeWhole(store().fileName(), "stored-developer-id");
    if (!storedText.isNull()) {
        writeWhole(keyStore.fileName(), storedText);
    }
    QCOMPARE(initAccessKey(fileName, keyStore), key);
}

// With nothing stored, the program's own affiliate ID is used. A user's ID is stored trimmed, a
// chosen empty ID is stored as a "-" line, and choosing the program's own ID deletes the file.
void CredentialsTest::affiliateIdKeptAsTheUserChose()
{
    DeveloperIdStore::Options options;
    options.configFolder = m_dir->path() + u"/config"_s;
    options.useKeychain = false;
    const DeveloperIdStore affiliate = affiliateIdStore(options);
    QCOMPARE(affiliate.fileName(), m_dir->path() + u"/config/Tomobrowse/affiliate-id"_s);
    // The same program-wide affiliate ID that the client's URL prefixes carry.
    const QString programs = u"7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_s;

    // Nothing kept: the program's own ID.
    QCOMPARE(affiliateIdFromStore(affiliate), programs);

    // The user's own.
    QVERIFY(storeAffiliateId(affiliate, u" 0a1b2c3d.4e5f6a7b "_s));
    QCOMPARE(readWhole(affiliate.fileName()), QByteArray("0a1b2c3d.4e5f6a7b\n"));
    QCOMPARE(affiliateIdFromStore(affiliate), u"0a1b2c3d.4e5f6a7b"_s);

    // None: kept as such, so that it does not fall back to the program's own at the next start.
    QVERIFY(storeAffiliateId(affiliate, u""_s));
    QCOMPARE(readWhole(affiliate.fileName()), QByteArray("-\n"));
    QCOMPARE(affiliateIdFromStore(affiliate), QString());

    // The program's own again: nothing is kept.
    QVERIFY(storeAffiliateId(affiliate, programs));
    QVERIFY(!QFile::exists(affiliate.fileName()));
    QCOMPARE(affiliateIdFromStore(affiliate), programs);

    // The developer ID's entry is another file.
    QCOMPARE(store().load(), std::nullopt);
}

// Runs the slots as a test program without a GUI application.
QTEST_GUILESS_MAIN(CredentialsTest)
#include "credentials_test.moc"
