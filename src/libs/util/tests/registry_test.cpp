/*
 * Tests RegistryStore, which keeps registry-style keys and named values in one file, and the
 * program-wide store behind registry() and its free functions. initTestCase fills one store under
 * LocalMachine with text and number values. readString and readNumber check those values,
 * readString both through that store and through a fresh store on the same file. The other tests
 * use their own files in the same temporary folder. The exception is programWideStore, which
 * points the global store at the shared file and then points it back.
 */
#include "util/registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

namespace {

// All shared values live under this one key, below the LocalMachine root.
const QString Key = u"SOFTWARE\\Kiridata\\Tomobrowse"_s;

} // namespace

class RegistryTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readString_data();
    void readString();
    void readNumber_data();
    void readNumber();
    void enumSubkeys();
    void writeCreatesStoreAndKey();
    void programWideStore();

private:
    // Declared before m_store so that it is destroyed after the store, whose file lives inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegistryStore> m_store;
};

void RegistryTest::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<RegistryStore>(m_dir->filePath(u"registry.ini"_s));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Path"_s, u"C:\\Program Files\\Tomobrowse"_s));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Empty"_s, QString()));
    // An empty name writes the key's default value.
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, QString(), u"default"_s));
    // These two values hold text that an INI reader could take for a list or a typed value;
    // readString must return it unchanged.
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Comma"_s, u"a, b"_s));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"At"_s, u"@ByteArray(x)"_s));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Japanese"_s, u"楽天～"_s));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"One"_s, u"1"_s));
    // Numbers are kept apart from text: readString treats them as absent, and readNumber turns
    // them into the values in readNumber_data.
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword1"_s, 1));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword0"_s, 0));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword4321"_s, 0x04030201));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword255"_s, 255));
}

void RegistryTest::readString_data()
{
    QTest::addColumn<bool>("currentUser");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("text") << false << Key << u"Path"_s << u"C:\\Program Files\\Tomobrowse"_s;
    QTest::newRow("default value") << false << Key << QString() << u"default"_s;
    QTest::newRow("empty text") << false << Key << u"Empty"_s << QString();
    QTest::newRow("comma stays text") << false << Key << u"Comma"_s << u"a, b"_s;
    QTest::newRow("leading @ stays text") << false << Key << u"At"_s << u"@ByteArray(x)"_s;
    QTest::newRow("beyond CP932") << false << Key << u"Japanese"_s << u"楽天～"_s;
    QTest::newRow("number is not text") << false << Key << u"Dword1"_s << QString();
    // The key path, the value name and the root must all match; any miss returns empty text, the
    // same as an empty value.
    QTest::newRow("missing value") << false << Key << u"Nothing"_s << QString();
    QTest::newRow("name case matters") << false << Key << u"path"_s << QString();
    QTest::newRow("missing key") << false << u"SOFTWARE\\Kiridata\\Other"_s << u"Path"_s << QString();
    QTest::newRow("other root") << true << Key << u"Path"_s << QString();
    // Leading, trailing and doubled backslashes in the key path do not change which key is found.
    QTest::newRow("stray backslashes") << false << u"\\SOFTWARE\\\\Kiridata\\Tomobrowse\\"_s << u"Path"_s
                                       << u"C:\\Program Files\\Tomobrowse"_s;
}

void RegistryTest::readString()
{
    QFETCH(bool, currentUser);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, text);

    const RegistryRoot root = currentUser ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
    QCOMPARE(m_store->readString(root, key, name), text);
    // A second store on the same file sees what was written.
    QCOMPARE(RegistryStore(m_store->filePath()).readString(root, key, name), text);
}

void RegistryTest::readNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<bool>("failed");

    // The expected numbers read the four stored bytes low byte first, each as two decimal digits.
    // So 0x04030201 gives 01 02 03 04, that is 1020304, and 1 gives 1000000.
    QTest::newRow("one") << Key << u"Dword1"_s << 1000000 << false;
    QTest::newRow("zero") << Key << u"Dword0"_s << 0 << false;
    QTest::newRow("bytes in stored order") << Key << u"Dword4321"_s << 1020304 << false;
    // 255 keeps only its last two digits, 55.
    QTest::newRow("byte above 99 keeps two digits") << Key << u"Dword255"_s << 55000000 << false;
    // Text is read by its bytes: the character 1 has code 49, followed by zeros, the NUL included.
    QTest::newRow("text bytes and NUL") << Key << u"One"_s << 49000000 << false;
    QTest::newRow("empty text") << Key << u"Empty"_s << 0 << false;
    // Only a missing value or key sets the failure flag; empty text reads as 0 without failing.
    QTest::newRow("missing value") << Key << u"Nothing"_s << 0 << true;
    QTest::newRow("missing key") << u"SOFTWARE\\Other"_s << u"Dword1"_s << 0 << true;
}

void RegistryTest::readNumber()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(qint32, number);
    QFETCH(bool, failed);

    // Starting from the opposite of the expected flag proves that readNumber sets it in both
    // cases.
    bool readFailed = !failed;
    QCOMPARE(m_store->readNumber(RegistryRoot::LocalMachine, key, name, &readFailed), number);
    QCOMPARE(readFailed, failed);
}

void RegistryTest::enumSubkeys()
{
    const QString browsers = u"SOFTWARE\\Clients\\StartMenuInternet"_s;
    RegistryStore store(m_dir->filePath(u"subkeys.ini"_s));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_s, u"x"_s));
    // A subkey counts even when it holds only a default value or only deeper subkeys.
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\Opera"_s, QString(), u"o"_s));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\FIREFOX.EXE\\shell"_s, u"x"_s, u"f"_s));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\Chrome"_s, u"x"_s, u"c"_s));

    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, browsers),
        (QStringList { u"Chrome"_s, u"FIREFOX.EXE"_s, u"Opera"_s }));
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, Key), QStringList()); // values only
    // An empty path lists the root's top-level keys; a missing key gives std::nullopt rather than
    // an empty list.
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, QString()), QStringList { u"SOFTWARE"_s });
    // CurrentUser holds nothing here, yet the result is an empty list, not nullopt.
    QCOMPARE(store.enumSubkeys(RegistryRoot::CurrentUser, QString()), QStringList());
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, u"SOFTWARE\\Missing"_s), std::nullopt);
    QCOMPARE(store.enumSubkeys(RegistryRoot::CurrentUser, browsers), std::nullopt);
}

void RegistryTest::writeCreatesStoreAndKey()
{
    // Neither the file nor its parent folders exist yet; reading gives empty text, and writing
    // must create them.
    RegistryStore store(m_dir->filePath(u"not/yet/there/registry.ini"_s));
    QCOMPARE(store.readString(RegistryRoot::LocalMachine, Key, u"Path"_s), QString());
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_s, u"/opt/a"_s));
    // A second write replaces the value, and a fresh store reads the replacement from the file.
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_s, u"/opt/b"_s));
    QCOMPARE(RegistryStore(store.filePath()).readString(RegistryRoot::LocalMachine, Key, u"Path"_s), u"/opt/b"_s);

    // A store whose file cannot be written says so.
    RegistryStore blocked(m_dir->filePath(u"registry.ini/inside"_s));
    // registry.ini is already a file, written in initTestCase, so no folder can be made beneath
    // it.
    QVERIFY(!blocked.writeString(RegistryRoot::LocalMachine, Key, u"Path"_s, u"x"_s));
}

void RegistryTest::programWideStore()
{
    QVERIFY(registry().filePath().endsWith(u"/Tomobrowse/registry.ini"_s));
    const QString previous = registry().filePath();
    // Points the global store at the shared file; the previous path is set again at the end so
    // later code sees the default.
    registry().setFilePath(m_store->filePath());

    QCOMPARE(readRegistryString(RegistryRoot::LocalMachine, Key, u"Path"_s), u"C:\\Program Files\\Tomobrowse"_s);
    bool failed = true;
    QCOMPARE(readRegistryNumber(RegistryRoot::LocalMachine, Key, u"Dword1"_s, &failed), 1000000);
    QVERIFY(!failed);
    QCOMPARE(enumRegistrySubkeys(RegistryRoot::LocalMachine, u"SOFTWARE"_s), QStringList { u"Kiridata"_s });
    // A write through the global functions reaches the shared file, as m_store reading it back
    // shows.
    QVERIFY(writeRegistryString(RegistryRoot::CurrentUser, u"SOFTWARE\\Written"_s, u"Path"_s, u"x"_s));
    QCOMPARE(m_store->readString(RegistryRoot::CurrentUser, u"SOFTWARE\\Written"_s, u"Path"_s), u"x"_s);

    registry().setFilePath(previous);
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "registry_test.moc"
