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
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Tomo::Web {

namespace {

Q_LOGGING_CATEGORY(log, "tomo.web.handover")

constexpr char kMagic[] = { 'T', 'M', 'H', 'O' };
constexpr char kVersion = 1;
constexpr qsizetype kHeaderSize = sizeof(kMagic) + 1 + 4;
constexpr char kAcknowledge = 0x06;

// Creates the folder when missing; true when it is a real folder (no link) of ours that only we can enter.
bool ensurePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        return false;
    }
    return true;
}

// The length the header announces, or -1 when the bytes so far cannot start a message.
qsizetype announcedLength(const QByteArray &bytes)
{
    const qsizetype known = std::min<qsizetype>(bytes.size(), sizeof(kMagic));
    if (QByteArrayView(bytes).first(known) != QByteArrayView(kMagic, known)) {
        return -1;
    }
    if (bytes.size() <= qsizetype(sizeof(kMagic))) {
        return 0;
    }
    if (bytes[sizeof(kMagic)] != kVersion) {
        return -1;
    }
    if (bytes.size() < kHeaderSize) {
        return 0;
    }
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + sizeof(kMagic) + 1);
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
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#else
    Q_UNUSED(descriptor);
    return true;
#endif
}

} // namespace

QString handOverSocketPath(const QString &dataFolder)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        folder = QDir::tempPath() + u"/tomobrowse-"_s + QString::number(::geteuid());
        if (!ensurePrivateFolder(folder)) {
            qCWarning(log) << "no private folder for the hand-over socket:" << folder;
            return {};
        }
    }
    const QFileInfo data(dataFolder);
    QString key = data.canonicalFilePath();
    if (key.isEmpty()) {
        key = QDir::cleanPath(data.absoluteFilePath());
    }
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir::cleanPath(folder) + u"/tomobrowse-"_s + QString::fromLatin1(hash) + u".socket"_s;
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
    if (length < 0 || bytes.size() != kHeaderSize + length) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString address = decoder(QByteArrayView(bytes).sliced(kHeaderSize));
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return address;
}

HandOverServer::HandOverServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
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
        m_errorString = u"no socket path"_s;
        return false;
    }
    // The server binds aside and renames its socket onto the path, which would take the path from a living
    // server; so a socket there is asked first and removed only when nobody answers.
    if (QFileInfo(socketPath).exists() || QFileInfo(socketPath).isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        const bool answered = probe.waitForConnected(1000);
        probe.abort();
        if (answered) {
            m_errorString = u"another program listens on "_s + socketPath;
            return false;
        }
        qCInfo(log) << "removing a stale hand-over socket" << socketPath;
        QLocalServer::removeServer(socketPath);
    }
    if (!m_server->listen(socketPath)) {
        m_errorString = m_server->errorString();
        return false;
    }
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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsOurUser(socket->socketDescriptor())) {
            qCWarning(log) << "refused a hand-over connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(MaxHandOverBytes + 1);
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
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

void HandOverServer::readFrom(QLocalSocket *socket)
{
    const auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) {
        socket->readAll();
        return;
    }
    QByteArray &buffer = *it;
    buffer += socket->read(MaxHandOverBytes + 1 - buffer.size());
    const qsizetype length = announcedLength(buffer);
    const bool complete = length >= 0 && buffer.size() >= kHeaderSize && buffer.size() >= kHeaderSize + length;
    std::optional<QString> address;
    if (complete) {
        address = readHandOverMessage(buffer);
    }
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
    m_buffers.erase(it);
    socket->write(&kAcknowledge, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (!address->isEmpty()) {
        Q_EMIT addressReceived(*address);
    }
}

HandOverResult handOverAddress(const QString &socketPath, const QString &address, int timeoutMs)
{
    if (socketPath.isEmpty()) {
        return HandOverResult::NoServer;
    }
    const QByteArray message = handOverMessage(address);
    if (message.isEmpty()) {
        return HandOverResult::Failed;
    }
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    const auto remaining = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(remaining())) {
        const auto error = socket.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
            ? HandOverResult::NoServer
            : HandOverResult::Failed;
    }
    socket.write(message);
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
    return answer == kAcknowledge ? HandOverResult::Delivered : HandOverResult::Failed;
}

} // namespace Tomo::Web
