/*
 * Tests BlockingDownloader and proxyFor against two loopback servers defined here. TestServer
 * answers fixed paths and can hold a request back until it is released. StreamServer feeds a very
 * long body only as fast as the client drains it. Each test starts its own server, runs a blocking
 * download or get, and checks the returned body or FetchResult, the files left on disk, and the
 * request targets that reached the server. A held request emits heldRequestArrived while the
 * download still waits in its event loop, so a connected lambda can act in the middle of a
 * download: start another download, cancel, or delete the downloader.
 */
#include "web/downloader.h"

#include "shell/logging.h"
#include "shell/settings.h"
#include "util/messagebox.h"
#include "util/tests/writefailure_testsupport.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

using namespace Tomo::Web;

namespace {

// A tiny HTTP server on the loopback interface. It answers by path:
//   /body, /long, /short  fixed bodies
//   /missing              404 with a body
//   /empty                200 without a body
//   /redirect             302 to /body
//   /redirect-ftp         302 to an ftp address, which is not followed
//   /close                closes the connection without answering
//   /held                 waits until releaseHeld(), then answers "released"
// Requests in proxy form ("GET http://host/path") are answered the same way, so the server also
// stands in for an HTTP proxy.
class TestServer final : public QObject
{
    Q_OBJECT

public:
    TestServer()
    {
        // Port 0 lets the system pick a free loopback port, and port() reads back the one chosen
        // for url().
        connect(&m_server, &QTcpServer::newConnection, this, &TestServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const { return u"http://127.0.0.1:"_s + QString::number(port()) + path; }

    QStringList targets; // the request targets in the order they arrived

    // The list is taken out and cleared before any socket is answered, so the loop never walks
    // m_held while it changes. An entry whose socket has already been deleted reads as null
    // through QPointer and is skipped.
    void releaseHeld()
    {
        const auto held = m_held;
        m_held.clear();
        for (QTcpSocket *socket : held) {
            if (socket) {
                answer(socket, 200, "released");
            }
        }
    }

Q_SIGNALS:
    void heldRequestArrived();

private:
    void accept()
    {
        // Each socket schedules its own deletion once it disconnects, and that deletion is what
        // turns its m_held entry null.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // Bytes collect per socket until the blank line that ends the headers arrives; any request
        // body is never read. The buffer entry is dropped once the request line is taken, so a
        // later readyRead on the same socket would start from an empty buffer.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        // The target is the second space-separated word of the request line, so "GET /body
        // HTTP/1.1" gives "/body". A line with fewer than two words gives an empty target, which
        // falls through to a disconnect.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
        targets.append(target);
        const QString path = target.startsWith(u'/') ? target : QUrl(target).path();

        if (path == u"/body") {
            answer(socket, 200, "hello world");
        } else if (path == u"/long") {
            answer(socket, 200, QByteArray(1000, 'L'));
        } else if (path == u"/short") {
            answer(socket, 200, "short");
        } else if (path == u"/missing") {
            answer(socket, 404, "not here");
        } else if (path == u"/empty") {
            answer(socket, 200, {});
        } else if (path == u"/redirect") {
            socket->write("HTTP/1.1 302 Found\r\nLocation: /body\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        } else if (path == u"/redirect-ftp") {
            socket->write("HTTP/1.1 302 Found\r\nLocation: ftp://files.example/answer.xml\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
        } else if (path == u"/held") {
            m_held.append(socket);
            Q_EMIT heldRequestArrived();
        } else {
            // Any other path, /close among them, ends the connection without a status line.
            socket->disconnectFromHost();
        }
    }

    static void answer(QTcpSocket *socket, int status, const QByteArray &body)
    {
        // Every status other than 200 is labelled Not Found. Content-Length together with
        // Connection: close tells the client where the body ends, including the zero-length body
        // of /empty.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
            + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // QPointer, so a held socket that was deleted after its client gave up reads as null in
    // releaseHeld().
    QList<QPointer<QTcpSocket>> m_held;
};

// Answers every request with a long body, written a piece at a time while the client takes it, up to
// Cap bytes: announced by Content-Length, unannounced until the connection closes, or in chunks.
// sent counts the body bytes the socket has handed on, so a test sees how much the client took in.
class StreamServer final : public QObject
{
    Q_OBJECT

public:
    enum class Framing { Announced, Unannounced, Chunked };
    // At most Cap / Piece = 1024 pieces of 64 KiB are written, 64 MiB in all.
    static constexpr qint64 Cap = 64 * 1024 * 1024;
    static constexpr qint64 Piece = 64 * 1024;

    explicit StreamServer(Framing framing)
        : m_framing(framing)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &StreamServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()) + u"/stream"_s; }

    qint64 sent = 0;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // m_request and m_started belong to the server, not to a socket, so only the first
            // connection whose headers are complete gets an answer.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_request += socket->readAll();
                if (!m_started && m_request.contains("\r\n\r\n")) {
                    m_started = true;
                    start(socket);
                }
            });
            // Each bytesWritten tops the socket up again, so the writing keeps pace with how fast
            // the client takes the data.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeMore(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void start(QTcpSocket *socket)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n";
        switch (m_framing) {
        case Framing::Announced:
            // Announced promises the full Cap in Content-Length, Unannounced marks the end only by
            // closing the connection, and Chunked frames each piece with a size line.
            head += "Content-Length: " + QByteArray::number(Cap) + "\r\n";
            break;
        case Framing::Unannounced:
            head += "Connection: close\r\n";
            break;
        case Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        }
        socket->write(head + "\r\n");
        // The first piece goes out together with the head; later pieces follow the bytesWritten
        // signals.
        writeMore(socket);
    }

    void writeMore(QTcpSocket *socket)
    {
        // Only a little is kept waiting in the socket, so what has left it is what the client could take.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > Piece || m_written >= Cap) {
            return;
        }
        const QByteArray piece(Piece, 'x');
        if (m_framing == Framing::Chunked) {
            // A chunk is its size in hex, a CRLF, the data and a CRLF; 65536 bytes give the size
            // line "10000".
            socket->write(QByteArray::number(Piece, 16) + "\r\n" + piece + "\r\n");
        } else {
            socket->write(piece);
        }
        m_written += Piece;
        // Bytes still queued in the socket are subtracted. After the third piece with 40000 bytes
        // queued, sent is 196608 - 40000 = 156608.
        sent = m_written - socket->bytesToWrite();
        if (m_written >= Cap) {
            if (m_framing == Framing::Chunked) {
                // The terminating zero-size chunk and the disconnect are reached only if the
                // client takes all of Cap.
                socket->write("0\r\n\r\n");
            }
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    Framing m_framing;
    QByteArray m_request;
    bool m_started = false;
    qint64 m_written = 0;
};

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Binds a free port and closes it at once, so a connection to that port finds nothing
    // listening.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A marker that no test body equals, so a missing file fails the comparison instead of
        // matching an expected empty body.
        return "<unreadable>";
    }
    return file.readAll();
}

} // namespace

// Each test builds its own servers and downloaders, so no state carries over from one test to the
// next.
class DownloaderTest final : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void refusedConnectionGivesEmpty();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void busyInstanceLeavesRunningDownloadAlone();
    void cancelAbandonsRunningDownload();
    void instanceDestroyedWhileWaiting();
    void bodyIsWrittenToExactlyTheGivenFile();
    void emptyBodyWritesNothing();
    void unwritableCacheIsALogLine_data();
    void unwritableCacheIsALogLine();
    void proxyFor_data();
    void proxyFor();
    void proxyCarriesOtherHostsButNotLoopback();
    void longAnswersStopAtTheLimit_data();
    void longAnswersStopAtTheLimit();
    void answersUpToTheLimitAreRead_data();
    void answersUpToTheLimitAreRead();
    void redirectNotFollowedSaysWhere();
};

void DownloaderTest::answers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<QByteArray>("body");

    // timeLimit is download()'s third argument. Every row that gets an answer uses 30, and the
    // /held row uses 1, so that download gives up on a server that never answers.
    QTest::newRow("body") << u"/body"_s << 30 << QByteArray("hello world");
    QTest::newRow("error status keeps its body") << u"/missing"_s << 30 << QByteArray("not here");
    QTest::newRow("no body") << u"/empty"_s << 30 << QByteArray();
    QTest::newRow("redirect followed") << u"/redirect"_s << 30 << QByteArray("hello world");
    QTest::newRow("closed without answer") << u"/close"_s << 30 << QByteArray();
    QTest::newRow("time-out") << u"/held"_s << 1 << QByteArray();
}

void DownloaderTest::answers()
{
    QFETCH(QString, path);
    QFETCH(int, timeLimit);
    QFETCH(QByteArray, body);

    TestServer server;
    BlockingDownloader downloader;
    QCOMPARE(downloader.download(server.url(path), {}, timeLimit), body);
    QVERIFY(!downloader.isBusy());
    // The transport interface is the same download without a file.
    if (timeLimit > 1) {
        // Only the time-out row is left out, so fetch() is checked on every path that gets an
        // answer without waiting on a second held request.
        QCOMPARE(downloader.fetch(server.url(path), timeLimit, {}).body, body);
    }
}

void DownloaderTest::refusedConnectionGivesEmpty()
{
    BlockingDownloader downloader;
    // closedPort() gives a port nothing listens on, so the connection is refused. The test expects
    // an empty body, and isBusy() false shows the failed attempt frees the instance.
    const QString url = u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/body"_s;
    QCOMPARE(downloader.download(url), QByteArray());
    QVERIFY(!downloader.isBusy());
}

void DownloaderTest::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("url");

    // Each row is a non-web address. The test expects an empty result and no output file for every
    // one of them.
    QTest::newRow("local file") << u"file:///etc/hostname"_s;
    QTest::newRow("data") << u"data:text/plain,hello"_s;
    QTest::newRow("qrc") << u"qrc:/x"_s;
    QTest::newRow("no scheme") << u"/etc/hostname"_s;
    QTest::newRow("empty") << QString();
}

void DownloaderTest::onlyWebAddressesAreFetched()
{
    QFETCH(QString, url);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(u"out.bin"_s);
    BlockingDownloader downloader;
    QCOMPARE(downloader.download(url, fileName), QByteArray());
    QVERIFY(!QFile::exists(fileName));
}

void DownloaderTest::busyInstanceLeavesRunningDownloadAlone()
{
    TestServer server;
    BlockingDownloader downloader;
    BlockingDownloader other;
    // nested starts as a marker that no download returns, so finding it empty afterwards proves
    // the nested call ran and was turned down.
    bool wasBusy = false;
    QByteArray nested = "<not run>";
    QByteArray otherBody;
    connect(&server, &TestServer::heldRequestArrived, this, [&] {
        // Runs inside the event loop of the waiting download.
        wasBusy = downloader.isBusy();
        // The downloader is still busy with /held, so this call is turned down without sending a
        // request. The separate instance other completes while the outer download waits.
        nested = downloader.download(server.url(u"/body"_s));
        otherBody = other.download(server.url(u"/short"_s));
        server.releaseHeld();
    });

    QCOMPARE(downloader.download(server.url(u"/held"_s)), QByteArray("released"));
    QVERIFY(wasBusy);
    QCOMPARE(nested, QByteArray());
    QCOMPARE(otherBody, QByteArray("short"));
    // /body is missing from the targets, which shows the refused nested call sent nothing.
    QCOMPARE(server.targets, (QStringList { u"/held"_s, u"/short"_s }));

    // Free again afterwards.
    QVERIFY(!downloader.isBusy());
    QCOMPARE(downloader.download(server.url(u"/body"_s)), QByteArray("hello world"));
}

void DownloaderTest::cancelAbandonsRunningDownload()
{
    TestServer server;
    BlockingDownloader downloader;
    // A cancel from inside the wait ends the held download with an empty result and frees the
    // instance.
    connect(&server, &TestServer::heldRequestArrived, this, [&] { downloader.cancel(); });

    QCOMPARE(downloader.download(server.url(u"/held"_s)), QByteArray());
    QVERIFY(!downloader.isBusy());

    // A cancel with nothing running leaves the next download alone.
    downloader.cancel();
    QCOMPARE(downloader.download(server.url(u"/body"_s)), QByteArray("hello world"));
}

void DownloaderTest::instanceDestroyedWhileWaiting()
{
    // The window that owns the instance may close while a download waits.
    TestServer server;
    // Allocated on the heap so the lambda can delete it while download() is still running on it.
    auto *downloader = new BlockingDownloader;
    connect(&server, &TestServer::heldRequestArrived, this, [&] {
        delete downloader;
        downloader = nullptr;
    });

    QCOMPARE(downloader->download(server.url(u"/held"_s)), QByteArray());
    // The null pointer shows the lambda ran, and reaching this check shows download() returned an
    // empty body after its instance was deleted.
    QCOMPARE(downloader, nullptr);
}

void DownloaderTest::bodyIsWrittenToExactlyTheGivenFile()
{
    TestServer server;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The part before the extension is far longer than 128 characters.
    const QString name = QString(200, u'n') + u".jpg"_s;
    const QString fileName = dir.filePath(name);
    BlockingDownloader downloader;

    QCOMPARE(downloader.download(server.url(u"/long"_s), fileName), QByteArray(1000, 'L'));
    QCOMPARE(readWhole(fileName), QByteArray(1000, 'L'));
    // Only the exact given name exists afterwards, with no shortened or temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { name });

    // A shorter body replaces the file completely.
    QCOMPARE(downloader.download(server.url(u"/short"_s), fileName), QByteArray("short"));
    QCOMPARE(readWhole(fileName), QByteArray("short"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { name });

    // An error status's body is stored as well; the caller decides what it is.
    QCOMPARE(downloader.download(server.url(u"/missing"_s), fileName), QByteArray("not here"));
    QCOMPARE(readWhole(fileName), QByteArray("not here"));
}

void DownloaderTest::emptyBodyWritesNothing()
{
    TestServer server;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(u"missing.jpg"_s);
    const QString existing = dir.filePath(u"existing.jpg"_s);
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old picture");
    }
    BlockingDownloader downloader;

    // An empty body creates no file, and a connection closed without an answer leaves an existing
    // file with its old content.
    QCOMPARE(downloader.download(server.url(u"/empty"_s), missing), QByteArray());
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(downloader.download(server.url(u"/close"_s), existing), QByteArray());
    QCOMPARE(readWhole(existing), QByteArray("old picture"));
}

void DownloaderTest::unwritableCacheIsALogLine_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder where the picture goes") << u"folder in the way"_s;
    QTest::newRow("full disk") << u"full disk"_s;
    QTest::newRow("read-only cache folder") << u"read-only folder"_s;
}

// A picture that cannot be cached is still answered; the user is not asked anything, the program goes on and
// one log line says what happened. A part of the picture is never left behind.
void DownloaderTest::unwritableCacheIsALogLine()
{
    QFETCH(QString, cause);
    TestServer server;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The cache folder of the pictures, below a folder that lets everyone through.
    QVERIFY(QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    // Image is the cache folder, and 1234_s.jpg inside it is the picture the download is asked to
    // store.
    QVERIFY(QDir(dir.path()).mkdir(u"Image"_s));
    const QString cache = dir.filePath(u"Image"_s);
    const QString fileName = cache + u"/1234_s.jpg"_s;
    // In the folder row a directory already holds the picture's file name, so the file cannot be
    // opened for writing.
    const bool folderInTheWay = cause == u"folder in the way";
    if (folderInTheWay) {
        QVERIFY(QDir(cache).mkdir(u"1234_s.jpg"_s));
    }
    bool ended = false;
    // The end-program handler and the recording presenter catch any attempt to end the program or
    // to ask the user. Cancel is queued as the answer in case a message appears.
    Tomo::Util::setEndProgramHandler([&ended](int) { ended = true; });
    Tomo::Util::RecordingMessagePresenter presenter;
    presenter.answers = { Tomo::Util::MessageAnswer::Cancel };
    const Tomo::Util::ScopedMessagePresenter scope(&presenter);
    // Counts the debug log lines; exactly one is expected, and it must name the file.
    QSignalSpy logged(Tomo::Shell::DebugLogger::instance(), &Tomo::Shell::DebugLogger::lineLogged);
    BlockingDownloader downloader;

    QByteArray body;
    {
        // The full-disk row caps the file size at 100 bytes, below the 1000-byte /long body. The
        // other rows pass RLIM_INFINITY, which sets no cap.
        const Tomo::Util::Testing::FileSizeLimit full { cause == u"full disk" ? 100 : RLIM_INFINITY };
        std::optional<Tomo::Util::Testing::ReadOnlyFolder> readOnly;
        if (cause == u"read-only folder") {
            readOnly.emplace(cache);
        }
        // The handler is reset before skipping because QSKIP leaves the test at once and would
        // skip the reset further down.
        if (!full.isActive() || (readOnly && !readOnly->isActive())) {
            Tomo::Util::setEndProgramHandler({});
            QSKIP("the failure cannot be made here");
        }
        // The block limits both failure objects to the lifetime of this one download.
        body = downloader.download(server.url(u"/long"_s), fileName);
    }
    Tomo::Util::setEndProgramHandler({});
    // The body is still returned in full although it could not be stored.
    QCOMPARE(body, QByteArray(1000, 'L'));
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(!ended);
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().first().toString().contains(fileName));
    // A directory that was in the way stays a directory, and no partial file is left among the
    // cache's files.
    QCOMPARE(QFileInfo(fileName).isDir(), folderInTheWay);
    QCOMPARE(QDir(cache).entryList(QDir::Files), QStringList());
}

void DownloaderTest::longAnswersStopAtTheLimit_data()
{
    QTest::addColumn<int>("framing");

    QTest::newRow("announced by Content-Length") << int(StreamServer::Framing::Announced);
    QTest::newRow("no Content-Length, until the connection closes") << int(StreamServer::Framing::Unannounced);
    QTest::newRow("chunked, far longer than any answer") << int(StreamServer::Framing::Chunked);
}

void DownloaderTest::longAnswersStopAtTheLimit()
{
    QFETCH(int, framing);

    StreamServer server { StreamServer::Framing(framing) };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(u"out.bin"_s);
    BlockingDownloader downloader;
    // A limit of 256 KiB, four of StreamServer's 64 KiB pieces, far below the 64 MiB on offer.
    downloader.setMaxBodyBytes(256 * 1024);

    // Whatever the framing, the test expects TooLarge, no answer, no body and no output file.
    const Tomo::WebService::FetchResult result = downloader.get(server.url(), fileName);
    QCOMPARE(result.outcome, Tomo::WebService::FetchOutcome::TooLarge);
    QVERIFY(!result.answered());
    QVERIFY(result.body.isEmpty());
    QVERIFY(!QFile::exists(fileName));
    // The rest was never read: of the 64 MB on offer, no more left the server than the limit and what
    // the kernel's socket buffers on both sides hold.
    QVERIFY2(server.sent < 24 * 1024 * 1024, qPrintable(QString::number(server.sent)));
    QVERIFY(!downloader.isBusy());
}

void DownloaderTest::answersUpToTheLimitAreRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");

    // "/long" is 1000 bytes.
    QTest::newRow("exactly the limit") << u"/long"_s << qint64(1000) << true;
    // With 999 the 1000-byte body is one byte over, so the outcome is TooLarge; a limit of 0 sets
    // no limit at all.
    QTest::newRow("one byte over") << u"/long"_s << qint64(999) << false;
    QTest::newRow("no limit") << u"/long"_s << qint64(0) << true;
    // A redirect's own headers do not count; the body it leads to does.
    QTest::newRow("redirect to a short body") << u"/redirect"_s << qint64(11) << true;
    // The 404's 8-byte "not here" body exceeds 3, so the limit applies to error statuses as well.
    QTest::newRow("error status over the limit") << u"/missing"_s << qint64(3) << false;
}

void DownloaderTest::answersUpToTheLimitAreRead()
{
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QFETCH(bool, read);

    TestServer server;
    BlockingDownloader downloader;
    downloader.setMaxBodyBytes(limit);
    const Tomo::WebService::FetchResult result = downloader.get(server.url(path));
    QCOMPARE(result.answered(), read);
    QCOMPARE(result.outcome, read ? Tomo::WebService::FetchOutcome::Answer : Tomo::WebService::FetchOutcome::TooLarge);
    // A body is returned exactly when the answer was read.
    QCOMPARE(result.body.isEmpty(), !read);
}

void DownloaderTest::redirectNotFollowedSaysWhere()
{
    // Only http and https are followed, and never from https to http: a redirect elsewhere is an answer
    // with its status and where it points.
    TestServer server;
    BlockingDownloader downloader;
    const Tomo::WebService::FetchResult result = downloader.get(server.url(u"/redirect-ftp"_s));
    QVERIFY(result.answered());
    QCOMPARE(result.httpStatus, 302);
    QCOMPARE(result.redirectTarget, u"ftp://files.example/answer.xml"_s);
    // Only the first request reached the server, which shows the ftp location was not followed.
    QCOMPARE(server.targets, QStringList { u"/redirect-ftp"_s });
}

void DownloaderTest::proxyFor_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("proxyText");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    // proxyFor() is called directly, so nothing is fetched from these addresses.
    const QString remote = u"http://api.rakuten.co.jp/rws/3.0/rest"_s;
    const int none = QNetworkProxy::NoProxy;
    const int http = QNetworkProxy::HttpProxy;

    QTest::newRow("no proxy") << remote << QString() << none << QString() << 0;
    QTest::newRow("blank proxy") << remote << u"  "_s << none << QString() << 0;
    QTest::newRow("named proxy") << remote << u"proxy.example:8080"_s << http << u"proxy.example"_s << 8080;
    QTest::newRow("https target") << u"https://app.rakuten.co.jp/x"_s << u"10.0.0.1:3128"_s << http << u"10.0.0.1"_s
                                  << 3128;
    QTest::newRow("bracketed IPv6 proxy") << remote << u"[2001:db8::1]:3128"_s << http << u"2001:db8::1"_s << 3128;
    // A port that is not a number or lies beyond 65535 still gives an HTTP proxy on that host,
    // with port 0.
    QTest::newRow("port not a number") << remote << u"proxy.example:http"_s << http << u"proxy.example"_s << 0;
    QTest::newRow("port out of range") << remote << u"proxy.example:70000"_s << http << u"proxy.example"_s << 0;
    QTest::newRow("no port") << remote << u"proxy.example"_s << http << u"proxy.example"_s << 0;
    // Loopback targets get no proxy: any 127.x.x.x address, localhost in any letter case, and ::1.
    // A host that only starts with "localhost" is still proxied.
    QTest::newRow("loopback address") << u"http://127.0.0.1:8080/rws"_s << u"proxy.example:8080"_s << none << QString()
                                      << 0;
    QTest::newRow("loopback network") << u"http://127.1.2.3/"_s << u"proxy.example:8080"_s << none << QString() << 0;
    QTest::newRow("localhost") << u"http://LocalHost:8080/"_s << u"proxy.example:8080"_s << none << QString() << 0;
    QTest::newRow("IPv6 loopback") << u"http://[::1]:8080/"_s << u"proxy.example:8080"_s << none << QString() << 0;
    QTest::newRow("look-alike host") << u"http://localhost.example/"_s << u"proxy.example:8080"_s << http
                                     << u"proxy.example"_s << 8080;

    // The settings' proxy text: a proxy only when it is switched on and both parts are given.
    Tomo::Shell::Settings settings;
    settings.proxyUse = true;
    settings.proxyAddress = u"proxy.example"_s;
    // With only the address set, the settings give no proxy. A bare address typed as proxy text,
    // as in the "no port" row, still gives a proxy with port 0.
    QTest::newRow("settings without port") << remote << settings.proxyText() << none << QString() << 0;
    settings.proxyPort = u"8080"_s;
    QTest::newRow("settings complete") << remote << settings.proxyText() << http << u"proxy.example"_s << 8080;
    settings.proxyUse = false;
    QTest::newRow("settings switched off") << remote << settings.proxyText() << none << QString() << 0;
}

void DownloaderTest::proxyFor()
{
    QFETCH(QString, url);
    QFETCH(QString, proxyText);
    QFETCH(int, type);
    QFETCH(QString, host);
    QFETCH(int, port);

    const QNetworkProxy proxy = Tomo::Web::proxyFor(QUrl(url), proxyText);
    QCOMPARE(int(proxy.type()), type);
    // Host and port are compared only for HTTP proxies; the NoProxy rows carry unused
    // placeholders.
    if (type == QNetworkProxy::HttpProxy) {
        QCOMPARE(proxy.hostName(), host);
        QCOMPARE(int(proxy.port()), port);
    }
}

void DownloaderTest::proxyCarriesOtherHostsButNotLoopback()
{
    TestServer server;
    BlockingDownloader downloader;

    // The test server stands in for the proxy: the request reaches it in proxy form.
    downloader.setProxy(u"127.0.0.1:"_s + QString::number(server.port()));
    QCOMPARE(downloader.download(u"http://tomobrowse.test/body"_s), QByteArray("hello world"));
    QCOMPARE(server.targets, QStringList { u"http://tomobrowse.test/body"_s });

    // A proxy nobody listens on: other hosts fail, the loopback service is still reached directly.
    server.targets.clear();
    downloader.setProxy(u"127.0.0.1:"_s + QString::number(closedPort()));
    QCOMPARE(downloader.download(u"http://tomobrowse.test/body"_s), QByteArray());
    // The loopback URL goes around the dead proxy, so only its bare path shows in targets.
    QCOMPARE(downloader.download(server.url(u"/body"_s)), QByteArray("hello world"));
    QCOMPARE(server.targets, QStringList { u"/body"_s });

    // A proxy text that cannot be used never falls back to a direct connection.
    downloader.setProxy(u"127.0.0.1:port"_s);
    QCOMPARE(downloader.download(u"http://tomobrowse.test/body"_s), QByteArray());

    // Other instances keep their own (direct) connection.
    BlockingDownloader direct;
    // setProxy on one instance leaves a new instance with an empty proxy text.
    QCOMPARE(direct.proxy(), QString());
    QCOMPARE(direct.download(server.url(u"/short"_s)), QByteArray("short"));
}

QTEST_GUILESS_MAIN(DownloaderTest)
#include "downloader_test.moc"
