#include "util/registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Tomo::Util;

namespace {

const QString Key = u"SOFTWARE\\Kiridata\\Tomobrowse"_qs;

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
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegistryStore> m_store;
};

void RegistryTest::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<RegistryStore>(m_dir->filePath(u"registry.ini"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Path"_qs, u"C:\\Program Files\\Tomobrowse"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Empty"_qs, QString()));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, QString(), u"default"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Comma"_qs, u"a, b"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"At"_qs, u"@ByteArray(x)"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"Japanese"_qs, u"楽天～"_qs));
    QVERIFY(m_store->writeString(RegistryRoot::LocalMachine, Key, u"One"_qs, u"1"_qs));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword1"_qs, 1));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword0"_qs, 0));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword4321"_qs, 0x04030201));
    QVERIFY(m_store->writeNumber(RegistryRoot::LocalMachine, Key, u"Dword255"_qs, 255));
}

void RegistryTest::readString_data()
{
    QTest::addColumn<bool>("currentUser");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("text") << false << Key << u"Path"_qs << u"C:\\Program Files\\Tomobrowse"_qs;
    QTest::newRow("default value") << false << Key << QString() << u"default"_qs;
    QTest::newRow("empty text") << false << Key << u"Empty"_qs << QString();
    QTest::newRow("comma stays text") << false << Key << u"Comma"_qs << u"a, b"_qs;
    QTest::newRow("leading @ stays text") << false << Key << u"At"_qs << u"@ByteArray(x)"_qs;
    QTest::newRow("beyond CP932") << false << Key << u"Japanese"_qs << u"楽天～"_qs;
    QTest::newRow("number is not text") << false << Key << u"Dword1"_qs << QString();
    QTest::newRow("missing value") << false << Key << u"Nothing"_qs << QString();
    QTest::newRow("name case matters") << false << Key << u"path"_qs << QString();
    QTest::newRow("missing key") << false << u"SOFTWARE\\Kiridata\\Other"_qs << u"Path"_qs << QString();
    QTest::newRow("other root") << true << Key << u"Path"_qs << QString();
    QTest::newRow("stray backslashes") << false << u"\\SOFTWARE\\\\Kiridata\\Tomobrowse\\"_qs << u"Path"_qs
                                       << u"C:\\Program Files\\Tomobrowse"_qs;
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

    QTest::newRow("one") << Key << u"Dword1"_qs << 1000000 << false;
    QTest::newRow("zero") << Key << u"Dword0"_qs << 0 << false;
    QTest::newRow("bytes in stored order") << Key << u"Dword4321"_qs << 1020304 << false;
    QTest::newRow("byte above 99 keeps two digits") << Key << u"Dword255"_qs << 55000000 << false;
    QTest::newRow("text bytes and NUL") << Key << u"One"_qs << 49000000 << false;
    QTest::newRow("empty text") << Key << u"Empty"_qs << 0 << false;
    QTest::newRow("missing value") << Key << u"Nothing"_qs << 0 << true;
    QTest::newRow("missing key") << u"SOFTWARE\\Other"_qs << u"Dword1"_qs << 0 << true;
}

void RegistryTest::readNumber()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(qint32, number);
    QFETCH(bool, failed);

    bool readFailed = !failed;
    QCOMPARE(m_store->readNumber(RegistryRoot::LocalMachine, key, name, &readFailed), number);
    QCOMPARE(readFailed, failed);
}

void RegistryTest::enumSubkeys()
{
    const QString browsers = u"SOFTWARE\\Clients\\StartMenuInternet"_qs;
    RegistryStore store(m_dir->filePath(u"subkeys.ini"_qs));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_qs, u"x"_qs));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\Opera"_qs, QString(), u"o"_qs));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\FIREFOX.EXE\\shell"_qs, u"x"_qs, u"f"_qs));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, browsers + u"\\Chrome"_qs, u"x"_qs, u"c"_qs));

    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, browsers),
        (QStringList { u"Chrome"_qs, u"FIREFOX.EXE"_qs, u"Opera"_qs }));
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, Key), QStringList()); // values only
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, QString()), QStringList { u"SOFTWARE"_qs });
    QCOMPARE(store.enumSubkeys(RegistryRoot::CurrentUser, QString()), QStringList());
    QCOMPARE(store.enumSubkeys(RegistryRoot::LocalMachine, u"SOFTWARE\\Missing"_qs), std::nullopt);
    QCOMPARE(store.enumSubkeys(RegistryRoot::CurrentUser, browsers), std::nullopt);
}

void RegistryTest::writeCreatesStoreAndKey()
{
    RegistryStore store(m_dir->filePath(u"not/yet/there/registry.ini"_qs));
    QCOMPARE(store.readString(RegistryRoot::LocalMachine, Key, u"Path"_qs), QString());
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_qs, u"/opt/a"_qs));
    QVERIFY(store.writeString(RegistryRoot::LocalMachine, Key, u"Path"_qs, u"/opt/b"_qs));
    QCOMPARE(RegistryStore(store.filePath()).readString(RegistryRoot::LocalMachine, Key, u"Path"_qs), u"/opt/b"_qs);

    // A store whose file cannot be written says so.
    RegistryStore blocked(m_dir->filePath(u"registry.ini/inside"_qs));
    QVERIFY(!blocked.writeString(RegistryRoot::LocalMachine, Key, u"Path"_qs, u"x"_qs));
}

void RegistryTest::programWideStore()
{
    QVERIFY(registry().filePath().endsWith(u"/Tomobrowse/registry.ini"_qs));
    const QString previous = registry().filePath();
    registry().setFilePath(m_store->filePath());

    QCOMPARE(readRegistryString(RegistryRoot::LocalMachine, Key, u"Path"_qs), u"C:\\Program Files\\Tomobrowse"_qs);
    bool failed = true;
    QCOMPARE(readRegistryNumber(RegistryRoot::LocalMachine, Key, u"Dword1"_qs, &failed), 1000000);
    QVERIFY(!failed);
    QCOMPARE(enumRegistrySubkeys(RegistryRoot::LocalMachine, u"SOFTWARE"_qs), QStringList { u"Kiridata"_qs });
    QVERIFY(writeRegistryString(RegistryRoot::CurrentUser, u"SOFTWARE\\Written"_qs, u"Path"_qs, u"x"_qs));
    QCOMPARE(m_store->readString(RegistryRoot::CurrentUser, u"SOFTWARE\\Written"_qs, u"Path"_qs), u"x"_qs);

    registry().setFilePath(previous);
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "registry_test.moc"
