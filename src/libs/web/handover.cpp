/*
 * Lets a second start of the program pass an address to the already running one over a local
 * socket tied to the data folder. handOverSocketPath picks a path in a folder only this user may
 * enter. HandOverServer listens there and keeps each connection's bytes in m_buffers until
 * announcedLength finds a whole frame. readHandOverMessage then checks that frame, the server
 * answers one acknowledging byte and emits addressReceived. handOverAddress is the sender: it
 * connects, writes the handOverMessage frame and waits for that byte within one deadline, so both
 * sides need the same data folder to meet.
 */
#include "web/handover.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QtEndian>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Tomo::Web {

namespace {

Q_LOGGING_CATEGORY(log, "tomo.web.handover")

constexpr char kMagic[] = { 'T', 'M', 'H', 'O' };
constexpr char kVersion = 1;
// The header is four magic bytes, one version byte and four length bytes, nine in all, so an
// address may take at most 8192 - 9 = 8183 bytes.
constexpr qsizetype kHeaderSize = sizeof(kMagic) + 1 + 4;
constexpr char kAcknowledge = 0x06;

// Creates the folder when missing; true when it is a real folder (no link) of ours that only we can enter.
bool ensurePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST lets an existing folder through here; the lstat below decides whether it may be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link to a folder fails S_ISDIR and is refused, as
    // is a folder owned by another user.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    // A folder of ours that others may enter is tightened, not refused: with mode 0755, 0755 &
    // 0077 = 0055, so chmod sets 0700.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        return false;
    }
    return true;
}

// Whether the folder is a real folder (no link) of ours that nobody else may enter.
bool isPrivateFolder(const QString &folder)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

// The text of an errno value ("Read-only file system").
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What is at the path when it is not a socket: "a folder", "a file", ...; empty for a socket or nothing.
QString nonSocketAt(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISSOCK(info.st_mode)) {
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        return u"a folder"_s;
    }
    if (S_ISLNK(info.st_mode)) {
        return u"a symbolic link"_s;
    }
    if (S_ISREG(info.st_mode)) {
        return u"a file"_s;
    }
    return u"something other than a socket"_s;
}

// The length the header announces, or -1 when the bytes so far cannot start a message.
qsizetype announcedLength(const QByteArray &bytes)
{
    // Only the magic bytes received so far are compared, so a buffer holding just "TM" can still
    // start a message and yields 0 below.
    const qsizetype known = std::min<qsizetype>(bytes.size(), sizeof(kMagic));
    if (QByteArrayView(bytes).first(known) != QByteArrayView(kMagic, known)) {
        return -1;
    }
    if (bytes.size() <= qsizetype(sizeof(kMagic))) {
        // 0 means that more bytes are needed, not an empty address; callers tell these apart by
        // comparing the size with kHeaderSize.
        return 0;
    }
    if (bytes[sizeof(kMagic)] != kVersion) {
        return -1;
    }
    if (bytes.size() < kHeaderSize) {
        return 0;
    }
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + sizeof(kMagic) + 1);
    // An announced length above 8183, such as 0xFFFFFFFF, is refused at once instead of being
    // waited for.
    return length > quint32(MaxHandOverBytes - kHeaderSize) ? -1 : qsizetype(length);
}

// Whether the peer at the other end of a connected local socket runs as our user.
bool peerIsOurUser(qintptr descriptor)
{
#ifdef SO_PEERCRED
    struct ucred credentials
    {
    };
    socklen_t size = sizeof(credentials);
    // A peer whose credentials cannot be read is refused.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#else
    // Without SO_PEERCRED every peer passes, and the socket's 0600 mode and the private folder are
    // what keep other users out.
    Q_UNUSED(descriptor);
    return true;
#endif
}

} // namespace

QString handOverSocketPath(const QString &dataFolder)
{
    const QFileInfo data(dataFolder);
    QString key = data.canonicalFilePath();
    if (key.isEmpty()) {
        // canonicalFilePath is empty for a folder that does not exist yet; the cleaned absolute
        // path keeps the name fixed for it.
        key = QDir::cleanPath(data.absoluteFilePath());
    }
    // Sixteen hex digits are the first eight bytes of the digest, short enough for the socket path
    // limit; each data folder gets its own socket.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name = u"/tomobrowse-"_s + QString::fromLatin1(hash) + u".socket"_s;

    // The runtime folder only when it is ours alone: in a shared one, another user could listen there first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString path = QDir::cleanPath(runtime) + name;
        if (!isPrivateFolder(runtime)) {
            qCInfo(log) << "the runtime folder is not private to this user:" << runtime;
        } else if (QFile::encodeName(path).size() >= MaxSocketPathBytes) {
            qCInfo(log) << "the runtime folder's path is too long for a socket:" << runtime;
        } else {
            return path;
        }
    }
    // The user id in the name gives each user a folder of their own; ensurePrivateFolder refuses
    // it when another user created it first.
    const QString folder = QDir::tempPath() + u"/tomobrowse-"_s + QString::number(::geteuid());
    if (!ensurePrivateFolder(folder)) {
        qCWarning(log) << "no private folder for the hand-over socket:" << folder;
        return {};
    }
    return QDir::cleanPath(folder) + name;
}

QByteArray handOverMessage(const QString &address)
{
    const QByteArray text = address.toUtf8();
    if (text.size() > MaxHandOverBytes - kHeaderSize) {
        return {};
    }
    QByteArray message(kMagic, sizeof(kMagic));
    message += kVersion;
    char length[4];
    // The length is written big-endian, as announcedLength reads it back with qFromBigEndian.
    qToBigEndian<quint32>(quint32(text.size()), length);
    message += QByteArrayView(length, 4);
    message += text;
    return message;
}

std::optional<QString> readHandOverMessage(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderSize || bytes.size() > MaxHandOverBytes) {
        return std::nullopt;
    }
    const qsizetype length = announcedLength(bytes);
    // Requiring the exact size rejects a frame followed by extra bytes as well as one cut short.
    if (length < 0 || bytes.size() != kHeaderSize + length) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString address = decoder(QByteArrayView(bytes).sliced(kHeaderSize));
    // A stateless decoder reports invalid UTF-8 through hasError, so a byte like 0xFF in the
    // address refuses the whole message.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return address;
}

HandOverServer::HandOverServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // The chmod after a successful listen sets the same owner-only access on the socket file once
    // more.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::acceptConnections);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen(const QString &socketPath)
{
    if (m_server->isListening()) {
        m_errorString = u"already listening on "_s + m_server->fullServerName();
        return false;
    }
    if (socketPath.isEmpty()) {
        m_errorString = u"there is no folder for the socket that only this user can open"_s;
        return false;
    }
    if (const qsizetype bytes = QFile::encodeName(socketPath).size(); bytes >= MaxSocketPathBytes) {
        m_errorString = u"the socket path is too long ("_s + QString::number(bytes) + u" bytes, at most "_s
            + QString::number(MaxSocketPathBytes - 1) + u"): "_s + socketPath;
        return false;
    }
    // Only a socket is ever removed from the path: anything else there is not ours to delete.
    if (const QString other = nonSocketAt(socketPath); !other.isEmpty()) {
        m_errorString = socketPath + u" is "_s + other + u", not a socket; it is left alone"_s;
        return false;
    }
    const QString folder = QFileInfo(socketPath).absolutePath();
    // Writing and searching the folder are needed both to remove a stale socket and to create the
    // new one.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        m_errorString = u"the folder "_s + folder + u" cannot be written: "_s + systemError(errno);
        return false;
    }
    // The server binds aside and renames its socket onto the path, which would take the path from a living
    // server; so a socket there is asked first and removed only when nobody answers.
    if (QFileInfo(socketPath).exists() || QFileInfo(socketPath).isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        // An answer within one second means a living server; the path is then left to it.
        const bool answered = probe.waitForConnected(1000);
        probe.abort();
        if (answered) {
            m_errorString = u"another program listens on "_s + socketPath;
            return false;
        }
        qCInfo(log) << "removing a stale hand-over socket" << socketPath;
        QLocalServer::removeServer(socketPath);
    }
    // errno is cleared so a value left by an earlier call is not reported when listen fails
    // without setting it.
    errno = 0;
    if (!m_server->listen(socketPath)) {
        const int error = errno;
        m_errorString = u"cannot listen on "_s + socketPath + u": "_s
            + (error != 0 ? systemError(error) : m_server->errorString());
        return false;
    }
    // A failed chmod is only logged; the server still listens.
    if (::chmod(QFile::encodeName(socketPath).constData(), 0600) != 0) {
        qCWarning(log) << "could not set the mode of" << socketPath;
    }
    m_errorString.clear();
    return true;
}

bool HandOverServer::isListening() const
{
    return m_server->isListening();
}

QString HandOverServer::errorString() const
{
    return m_errorString;
}

void HandOverServer::setReadTimeout(int milliseconds)
{
    m_readTimeoutMs = milliseconds;
}

void HandOverServer::acceptConnections()
{
    // Each signal drains all pending connections, since several may have queued up.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsOurUser(socket->socketDescriptor())) {
            qCWarning(log) << "refused a hand-over connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // One byte over the limit lets an oversized message show itself: the buffer reaches 8193
        // bytes and readFrom refuses it.
        socket->setReadBufferSize(MaxHandOverBytes + 1);
        // An entry marks the socket as still awaiting its message; readFrom and the timer both go
        // by its presence.
        m_buffers.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // A peer gets a bounded time for its message; the timer goes with the socket.
        QTimer::singleShot(m_readTimeoutMs, socket, [this, socket] {
            if (m_buffers.remove(socket)) {
                qCInfo(log) << "a hand-over peer sent no whole message in time";
            }
            // Dropping this object's connections first keeps abort from running the readyRead and
            // disconnected handlers.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        });
        // Bytes that arrived before these connections were made raise no readyRead, so they are
        // read here.
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

void HandOverServer::readFrom(QLocalSocket *socket)
{
    const auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) {
        // A socket without an entry was already answered or refused; whatever it sends afterwards
        // is discarded.
        socket->readAll();
        return;
    }
    QByteArray &buffer = *it;
    // Reads only up to 8193 buffered bytes: with 9 buffered, at most 8184 more are taken.
    buffer += socket->read(MaxHandOverBytes + 1 - buffer.size());
    const qsizetype length = announcedLength(buffer);
    // A partial header also yields length 0, so the size must reach kHeaderSize before the frame
    // counts as complete.
    const bool complete = length >= 0 && buffer.size() >= kHeaderSize && buffer.size() >= kHeaderSize + length;
    std::optional<QString> address;
    if (complete) {
        address = readHandOverMessage(buffer);
    }
    // Closes on a bad magic or version, on too many bytes, or on a whole frame that fails to
    // parse, all without an answer.
    if (length < 0 || buffer.size() > MaxHandOverBytes || (complete && !address)) {
        qCInfo(log) << "closed a hand-over connection with a malformed message";
        m_buffers.erase(it);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (!complete) {
        return;
    }
    // The entry goes before answering, so the timer later finds none and logs nothing.
    m_buffers.erase(it);
    socket->write(&kAcknowledge, 1);
    socket->flush();
    socket->disconnectFromServer();
    // An empty address is acknowledged but not passed on.
    if (!address->isEmpty()) {
        Q_EMIT addressReceived(*address);
    }
}

HandOverResult handOverAddress(const QString &socketPath, const QString &address, int timeoutMs)
{
    if (socketPath.isEmpty()) {
        return HandOverResult::NoServer;
    }
    // One deadline covers connecting, writing and reading; a negative timeout is treated as 0.
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    const auto remaining = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(remaining())) {
        const auto error = socket.error();
        // A socket file left with nobody listening refuses the connection and so also counts as
        // NoServer.
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
            ? HandOverResult::NoServer
            : HandOverResult::Failed;
    }
    // Only a running program makes the length matter: without one, the address opens in this start.
    const QByteArray message = handOverMessage(address);
    // The length is checked only after connecting, so TooLong means that a running program exists.
    if (message.isEmpty()) {
        socket.abort();
        return HandOverResult::TooLong;
    }
    socket.write(message);
    // waitForBytesWritten may return after part of the message, hence the loop until nothing is
    // left to write.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining())) {
            return HandOverResult::Failed;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining())) {
            return HandOverResult::Failed;
        }
    }
    char answer = 0;
    socket.getChar(&answer);
    socket.abort();
    // Any byte other than the acknowledgement counts as Failed.
    return answer == kAcknowledge ? HandOverResult::Delivered : HandOverResult::Failed;
}

} // namespace Tomo::Web
