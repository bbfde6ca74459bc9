/*
 * Tests how a newly started program passes an address to one already running over a local socket:
 * the byte format of the message, the blocking client call `handOverAddress`, the `HandOverServer`
 * that listens and emits `addressReceived`, and the choice of socket path. A message is the
 * four-byte signature, one version byte, a big-endian 32-bit length and the UTF-8 address, whose
 * body may be at most 8183 bytes, so that a whole message is at most 8192 bytes. Because the
 * client call blocks, `handOverFromThread` runs it on a thread of its own while the test's event
 * loop lets the server accept and read. Stale sockets, non-socket files, folder modes and the
 * `XDG_RUNTIME_DIR` and `TMPDIR` variables are arranged with POSIX calls, and `ScopedEnvironment`
 * restores the variables when each test ends.
 */
#include "web/handover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Web;

namespace {

// The starting program blocks while it hands over, so it runs on a thread of its own here while the test's
// event loop serves the receiving side.
HandOverResult handOverFromThread(const QString &socketPath, const QString &address)
{
    // Failed is what the caller gets if the thread never assigns a result before the deadline.
    HandOverResult result = HandOverResult::Failed;
    // The lambda captures `result` by reference; the caller reads it only after the polling loop
    // and the join below.
    std::unique_ptr<QThread> thread(
        QThread::create([&result, socketPath, address] { result = handOverAddress(socketPath, address, 3000); }));
    thread->start();
    // Ten seconds is well beyond the 3000 ms timeout given to `handOverAddress`, so a working
    // hand-over always ends first.
    const QDeadlineTimer deadline(10000);
    // The loop polls with `qWait` instead of blocking in `thread->wait`, so events keep being
    // processed; a blocking join would leave the server in this thread unable to accept or read,
    // and the hand-over would time out.
    while (!thread->isFinished() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    // This bounded join waits for the thread to end after it reports finished.
    thread->wait(1000);
    return result;
}

// A socket file that nobody listens on, as a killed program leaves it behind.
bool makeStaleSocket(const QString &path)
{
    // Binding the socket creates the file on disk; closing it without ever calling listen leaves a
    // socket file that refuses connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The copy stops one byte short of `sun_path`, so the zero-initialised last byte always
    // terminates the name.
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof(address.sun_path) - 1));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

mode_t fileMode(const QString &path)
{
    struct stat info
    {
    };
    // `lstat` reports a symbolic link itself rather than its target. On failure the function
    // returns 0, which fails `S_ISSOCK` and every mode comparison below.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode;
}

// Builds the nine-byte header by hand, so rows can be made with a wrong version or with lengths
// the encoder refuses. For example, length 20 gives the bytes 00 00 00 14 after the version byte.
QByteArray header(char version, quint32 length)
{
    QByteArray bytes("TMHO");
    bytes += version;
    bytes += char(length >> 24);
    bytes += char(length >> 16);
    bytes += char(length >> 8);
    bytes += char(length);
    return bytes;
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnvironment final
{
public:
    // With `set` false the variable is removed for the scope. `m_hadValue` is needed because
    // `qgetenv` returns an empty array both for an unset variable and for one set to empty.
    ScopedEnvironment(const char *name, const QByteArray &value, bool set = true)
        : m_name(name)
        , m_hadValue(qEnvironmentVariableIsSet(name))
        , m_oldValue(qgetenv(name))
    {
        if (set) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    // Puts back the old value, or removes the variable if it was unset before, so tests that
    // follow see the environment as it was.
    ~ScopedEnvironment()
    {
        if (m_hadValue) {
            qputenv(m_name, m_oldValue);
        } else {
            qunsetenv(m_name);
        }
    }
    // A copy would restore the variable twice, possibly out of order.
    Q_DISABLE_COPY_MOVE(ScopedEnvironment)

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char *m_name;
    bool m_hadValue;
    QByteArray m_oldValue;
};

} // namespace

// QTest runs each private slot as a test, and feeds a slot the rows of its `_data` slot one at a
// time.
class HandOverTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBytes();
    void readMessage_data();
    void readMessage();
    void addressTooLongForAMessage();
    void roundTrip_data();
    void roundTrip();
    void malformedConnectionsAreClosedUnanswered_data();
    void malformedConnectionsAreClosedUnanswered();
    void noServer_data();
    void noServer();
    void staleSocketDoesNotBlockListen();
    void socketFileIsPrivate();
    void secondServerFailsWhileTheFirstLives();
    void socketPathInTheRuntimeFolder();
    void socketPathFallsBackToAPrivateTempFolder();
    void runtimeFolderIsUsedOnlyWhenPrivate_data();
    void runtimeFolderIsUsedOnlyWhenPrivate();
    void nonSocketAtThePathIsLeftAlone_data();
    void nonSocketAtThePathIsLeftAlone();
    void listenFailuresAreReadable_data();
    void listenFailuresAreReadable();
};

void HandOverTest::messageBytes()
{
    QCOMPARE(handOverMessage(u"http://a/"_s), QByteArray("TMHO\x01\x00\x00\x00\x09http://a/", 18));
    // "本" is E6 9C AC in UTF-8.
    QCOMPARE(handOverMessage(u"本"_s), QByteArray("TMHO\x01\x00\x00\x00\x03\xE6\x9C\xAC", 12));
}

void HandOverTest::readMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("address");

    const QByteArray body = "https://example.com/";
    QTest::newRow("whole message") << header(1, 20) + body << true << u"https://example.com/"_s;
    QTest::newRow("empty address") << header(1, 0) << true << QString();
    // 8183 is the largest accepted body; with the 9-byte header, the message is 8192 bytes.
    QTest::newRow("largest message") << header(1, 8183) + QByteArray(8183, 'a') << true << QString(8183, u'a');
    QTest::newRow("nothing") << QByteArray() << false << QString();
    QTest::newRow("header only, body missing") << header(1, 20) << false << QString();
    // A complete header with a body one byte short must be rejected, not read as a shorter
    // address.
    QTest::newRow("one byte short") << header(1, 20) + body.chopped(1) << false << QString();
    QTest::newRow("a byte after the message") << header(1, 20) + body + 'x' << false << QString();
    // `mid(4)` keeps the version and length bytes, so only the signature differs.
    QTest::newRow("other signature") << QByteArray("TMHX") + header(1, 20).mid(4) + body << false << QString();
    QTest::newRow("other version") << header(2, 20) + body << false << QString();
    QTest::newRow("length over the limit") << header(1, 8184) + QByteArray(8184, 'a') << false << QString();
    // A length of 0xFFFFFFFF is refused outright, even though only 20 body bytes follow.
    QTest::newRow("huge length") << header(1, 0xFFFFFFFF) + body << false << QString();
    // C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte.
    QTest::newRow("invalid UTF-8") << header(1, 2) + QByteArray("\xC3\x28") << false << QString();
    QTest::newRow("plain text") << QByteArray("https://example.com/") << false << QString();
}

void HandOverTest::readMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, address);

    const std::optional<QString> read = readHandOverMessage(bytes);
    QCOMPARE(read.has_value(), valid);
    // The address is compared only for valid rows; invalid ones yield no value.
    if (valid) {
        QCOMPARE(*read, address);
    }
}

void HandOverTest::addressTooLongForAMessage()
{
    // 8183 one-byte characters plus the 9-byte header is 8192.
    QCOMPARE(handOverMessage(QString(8183, u'a')).size(), 8192);
    QVERIFY(handOverMessage(QString(8184, u'a')).isEmpty());
    // Three bytes each in UTF-8: 2728 characters are 8184 bytes.
    QVERIFY(handOverMessage(QString(2728, u'本')).isEmpty());
    // Without a server the result is NoServer, even for an address over the limit.
    QCOMPARE(handOverAddress(u"/nonexistent/socket"_s, QString(8184, u'a')), HandOverResult::NoServer);

    // A running program is told nothing, and the start learns why.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    HandOverServer server;
    QVERIFY(server.listen(path));
    QSignalSpy received(&server, &HandOverServer::addressReceived);
    // 9 × 1024 = 9216 bytes exceed the limit, so TooLong comes back. The spy's count of 1 after
    // the next delivery shows the oversize address was never emitted.
    QCOMPARE(handOverFromThread(path, QString(9 * 1024, u'a')), HandOverResult::TooLong);
    QCOMPARE(handOverFromThread(path, u"https://example.com/"_s), HandOverResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void HandOverTest::roundTrip_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("item page") << u"https://item.example.co.jp/shop/item-1/?a=1&b=2"_s;
    QTest::newRow("Japanese text") << u"https://search.example.co.jp/search/mall/本/"_s;
    // The prefix is 23 characters, so the whole address is exactly 8183 bytes, the largest body.
    QTest::newRow("largest") << u"https://example.com/?q="_s + QString(8183 - 23, u'x');
}

void HandOverTest::roundTrip()
{
    QFETCH(QString, address);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    HandOverServer server;
    // `QVERIFY2` prints the server's error text if listening fails.
    QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOverServer::addressReceived);

    QCOMPARE(handOverFromThread(path, address), HandOverResult::Delivered);
    QCOMPARE(received.size(), 1);
    // `received[0][0]` is the first argument of the first emitted signal.
    QCOMPARE(received[0][0].toString(), address);
}

void HandOverTest::malformedConnectionsAreClosedUnanswered_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray body = "https://example.com/";
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("other version") << header(2, 20) + body;
    QTest::newRow("length over the limit") << header(1, 100000);
    QTest::newRow("more bytes than the limit") << header(1, 8183) + QByteArray(9000, 'a');
    QTest::newRow("bytes after the message") << header(1, 20) + body + "and more";
    QTest::newRow("invalid UTF-8") << header(1, 2) + QByteArray("\xC3\x28");
    QTest::newRow("incomplete, then silence") << header(1, 20) + body.left(5);
    QTest::newRow("nothing at all") << QByteArray();
}

void HandOverTest::malformedConnectionsAreClosedUnanswered()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    HandOverServer server;
    // The short read timeout closes the rows that send too little, or nothing, within 300 ms, well
    // inside the 5000 ms wait below.
    server.setReadTimeout(300);
    QVERIFY(server.listen(path));
    QSignalSpy received(&server, &HandOverServer::addressReceived);

    QLocalSocket peer;
    peer.connectToServer(path);
    QVERIFY(peer.waitForConnected(1000));
    peer.write(bytes);
    // The server must drop each malformed peer by itself, and the next check shows it never writes
    // a reply.
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(peer.readAll(), QByteArray());
    QCOMPARE(received.size(), 0);

    // The server goes on serving.
    QCOMPARE(handOverFromThread(path, u"https://example.com/after"_s), HandOverResult::Delivered);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toString(), u"https://example.com/after"_s);
}

void HandOverTest::noServer_data()
{
    QTest::addColumn<bool>("staleSocket");

    QTest::newRow("no socket file") << false;
    QTest::newRow("socket file nobody listens on") << true;
}

void HandOverTest::noServer()
{
    QFETCH(bool, staleSocket);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    if (staleSocket) {
        QVERIFY(makeStaleSocket(path));
        // Confirms the helper really left a socket file, so this row differs from the one without
        // a file.
        QVERIFY(S_ISSOCK(fileMode(path)));
    }
    QCOMPARE(handOverAddress(path, u"https://example.com/"_s, 2000), HandOverResult::NoServer);
    // An empty socket path is also reported as NoServer.
    QCOMPARE(handOverAddress(QString(), u"https://example.com/"_s, 2000), HandOverResult::NoServer);
}

void HandOverTest::staleSocketDoesNotBlockListen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    QVERIFY(makeStaleSocket(path));

    HandOverServer server;
    // Listening must succeed even though a socket file nobody listens on already sits at the path.
    QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    QSignalSpy received(&server, &HandOverServer::addressReceived);
    QCOMPARE(handOverFromThread(path, u"https://example.com/"_s), HandOverResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void HandOverTest::socketFileIsPrivate()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    HandOverServer server;
    QVERIFY(server.listen(path));

    const mode_t mode = fileMode(path);
    QVERIFY(S_ISSOCK(mode));
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits; only owner read and write may remain.
    QCOMPARE(mode & 07777, mode_t(0600));
}

void HandOverTest::secondServerFailsWhileTheFirstLives()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    auto first = std::make_unique<HandOverServer>();
    QVERIFY(first->listen(path));
    QSignalSpy firstReceived(first.get(), &HandOverServer::addressReceived);

    HandOverServer second;
    // While the first server listens, the second must fail, give a reason and stay unlistening.
    QVERIFY(!second.listen(path));
    QVERIFY(!second.errorString().isEmpty());
    QVERIFY(!second.isListening());

    // The first keeps its path.
    QCOMPARE(handOverFromThread(path, u"https://example.com/1"_s), HandOverResult::Delivered);
    QCOMPARE(firstReceived.size(), 1);

    first.reset();
    // Once the first is destroyed, the same path becomes free for the second.
    QVERIFY2(second.listen(path), qPrintable(second.errorString()));
}

void HandOverTest::socketPathInTheRuntimeFolder()
{
    QTemporaryDir runtime;
    QTemporaryDir data;
    QVERIFY(runtime.isValid() && data.isValid());
    // QTemporaryDir creates its folder with mode 0700, so this runtime folder passes the privacy
    // check.
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QDir(data.path()).mkpath(u"a"_s);
    QDir(data.path()).mkpath(u"b"_s);

    const QString a = handOverSocketPath(data.filePath(u"a"_s));
    QCOMPARE(QFileInfo(a).absolutePath(), runtime.path());
    QVERIFY(QFileInfo(a).fileName().startsWith(u"tomobrowse-"));
    // A trailing slash, a `..` step, or the plain form of the same data folder all map to one
    // socket path, while a different data folder maps to another.
    QCOMPARE(handOverSocketPath(data.filePath(u"a/"_s)), a);
    QCOMPARE(handOverSocketPath(data.filePath(u"b/../a"_s)), a);
    QVERIFY(handOverSocketPath(data.filePath(u"b"_s)) != a);
    // The kernel's limit for a socket path is 108 bytes.
    QVERIFY(QFile::encodeName(a).size() < 108);
}

void HandOverTest::socketPathFallsBackToAPrivateTempFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // With no runtime folder, the path falls back to a per-user folder named after the effective
    // user ID inside `TMPDIR`.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", {}, false);
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp.path()));
    const QString own = temp.filePath(u"tomobrowse-"_s + QString::number(::geteuid()));

    const QString path = handOverSocketPath(u"/some/data"_s);
    QCOMPARE(QFileInfo(path).absolutePath(), own);
    QCOMPARE(fileMode(own) & 07777, mode_t(0700));

    // A folder left open to others is closed again.
    QVERIFY(::chmod(QFile::encodeName(own).constData(), 0755) == 0);
    QCOMPARE(handOverSocketPath(u"/some/data"_s), path);
    QCOMPARE(fileMode(own) & 07777, mode_t(0700));

    // Something else in its place is not used.
    QVERIFY(QDir(own).removeRecursively());
    // A symbolic link to a real folder stands in place of the per-user folder; no path is given
    // then.
    QVERIFY(QFile::link(temp.filePath(u"elsewhere"_s), own));
    QVERIFY(QDir().mkpath(temp.filePath(u"elsewhere"_s)));
    QCOMPARE(handOverSocketPath(u"/some/data"_s), QString());
}

void HandOverTest::runtimeFolderIsUsedOnlyWhenPrivate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("used");
    QTest::newRow("0700 folder") << u"0700"_s << true;
    QTest::newRow("0755 folder") << u"0755"_s << false;
    QTest::newRow("shared 1777 folder") << u"1777"_s << false;
    QTest::newRow("link to a private folder") << u"link"_s << false;
    QTest::newRow("too long for a socket path") << u"long"_s << false;
}

void HandOverTest::runtimeFolderIsUsedOnlyWhenPrivate()
{
    QFETCH(QString, kind);
    QFETCH(bool, used);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QString runtime = temp.filePath(u"runtime"_s);
    QVERIFY(QDir().mkpath(runtime));
    // Every row starts at 0700, and only some rows loosen it afterwards.
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    if (kind == u"0755" || kind == u"1777") {
        // The kind text is parsed in base 8, so "1777" becomes 01777, which includes the sticky
        // bit.
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), kind.toUInt(nullptr, 8)) == 0);
    } else if (kind == u"link") {
        const QString link = temp.filePath(u"link"_s);
        QVERIFY(QFile::link(runtime, link));
        runtime = link;
    } else if (kind == u"long") {
        // The folder stays 0700, so only the 100 added characters, which push the socket path past
        // 108 bytes, can make it unusable.
        runtime += u'/' + QString(100, u'r');
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    }
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp.path()));

    const QString path = handOverSocketPath(u"/some/data"_s);
    // Rejected runtime folders lead to the same fallback under `TMPDIR` as in the test above.
    const QString expectedFolder = used ? runtime : temp.filePath(u"tomobrowse-"_s + QString::number(::geteuid()));
    QCOMPARE(QFileInfo(path).absolutePath(), expectedFolder);
    QVERIFY(QFile::encodeName(path).size() < 108);
}

void HandOverTest::nonSocketAtThePathIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("file") << u"file"_s << u"is a file, not a socket"_s;
    QTest::newRow("folder") << u"folder"_s << u"is a folder, not a socket"_s;
    QTest::newRow("dangling link") << u"link"_s << u"is a symbolic link, not a socket"_s;
}

void HandOverTest::nonSocketAtThePathIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"s"_s);
    if (kind == u"file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("keep me"), qint64(7));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path + u"/inside"_s));
    } else {
        // The link points at a name that does not exist, so it dangles; `fileMode` still sees the
        // link through `lstat`.
        QVERIFY(QFile::link(folder.filePath(u"nowhere"_s), path));
    }
    // The mode taken here is compared after the failed listen, to show the server neither removed
    // nor replaced what it found.
    const mode_t before = fileMode(path);

    HandOverServer server;
    QVERIFY(!server.listen(path));
    QVERIFY(!server.isListening());
    QVERIFY2(server.errorString().contains(said), qPrintable(server.errorString()));
    QCOMPARE(fileMode(path), before);
    if (kind == u"file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    } else if (kind == u"folder") {
        QVERIFY(QFileInfo(path + u"/inside"_s).isDir());
    }
}

void HandOverTest::listenFailuresAreReadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("path too long") << u"long"_s << u"the socket path is too long"_s;
    QTest::newRow("no path") << u"none"_s << u"no folder for the socket"_s;
    QTest::newRow("read-only folder") << u"readonly"_s << u"cannot be written: Permission denied"_s;
}

void HandOverTest::listenFailuresAreReadable()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path = folder.filePath(u"s"_s);
    if (kind == u"long") {
        // A 120-character file name alone exceeds the 108-byte socket path limit.
        path = folder.filePath(QString(120, u's'));
    } else if (kind == u"none") {
        path.clear();
    } else {
        // Root ignores the folder's write bit, so the permission failure cannot happen then.
        if (::geteuid() == 0) {
            QSKIP("root writes into any folder");
        }
        // 0500 leaves read and search access but no write, so the socket file cannot be created.
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0500) == 0);
    }
    HandOverServer server;
    const bool listening = server.listen(path);
    (void)::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    QVERIFY(!listening);
    QVERIFY2(server.errorString().contains(said), qPrintable(server.errorString()));
    // The error text must carry the system's own reason, not Qt's generic socket error texts.
    QVERIFY2(!server.errorString().contains(u"Unknown error"), qPrintable(server.errorString()));
    QVERIFY(!server.errorString().contains(u"Name error"));
}

// `QTEST_GUILESS_MAIN` provides a QCoreApplication, so the event loop runs without a GUI.
QTEST_GUILESS_MAIN(HandOverTest)
#include "handover_test.moc"
