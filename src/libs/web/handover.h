#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace Tomo::Web {

// The kernel's limit for a socket path, the terminating zero included.
inline constexpr qsizetype MaxSocketPathBytes = 108;

// The socket of the running program for this user and data folder: a path in the user's runtime folder
// ($XDG_RUNTIME_DIR, when it is a folder of this user that nobody else may enter and short enough for a socket
// path), else in a 0700 folder of our own under the temp folder; named from a hash of the data folder. Empty when
// no folder safe for it exists (the temp folder's one belongs to someone else or is not a folder).
QString handOverSocketPath(const QString &dataFolder);

// The largest message, header included.
inline constexpr qsizetype MaxHandOverBytes = 8192;

// A message is "TMHO", a version byte (1), the byte count of the address as a 32-bit big-endian number and the
// address in UTF-8. Empty when the address does not fit into MaxHandOverBytes.
QByteArray handOverMessage(const QString &address);
// The address of exactly one whole message; nullopt for anything else (other bytes, another version, a length
// over the limit, an incomplete message, bytes after it, invalid UTF-8).
std::optional<QString> readHandOverMessage(const QByteArray &bytes);

// The receiving side in the running program. A peer sends one message and waits for one acknowledging byte,
// sent once the message was read whole and well formed; then the connection is closed. Connections of another
// user, malformed or oversized messages and peers too slow to send theirs are closed without an answer.
class HandOverServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HandOverServer)

public:
    explicit HandOverServer(QObject *parent = nullptr);
    ~HandOverServer() override;

    // Listens on the path, mode 0600. A socket file nobody answers on (left by a program that was killed) is
    // removed first; a path where another server answers, or where something other than a socket is, is left
    // alone and listen fails, as it does for a path too long for a socket or an unwritable folder. The error
    // string says which.
    bool listen(const QString &socketPath);
    bool isListening() const;
    QString errorString() const;

    // How long a peer may take to send its message; 2 seconds unless set.
    void setReadTimeout(int milliseconds);

Q_SIGNALS:
    void addressReceived(const QString &address);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
    QString m_errorString;
    int m_readTimeoutMs = 2000;
};

enum class HandOverResult {
    Delivered,
    NoServer,
    Failed,
    TooLong, // a program listens, but the address does not fit into a message; nothing was sent
};

// In the starting program, before any window exists: blocking with bounded waits (at most timeoutMs overall).
// Delivered only when the running program acknowledged the address; NoServer when nobody listens on the path.
HandOverResult handOverAddress(const QString &socketPath, const QString &address, int timeoutMs = 3000);

} // namespace Tomo::Web
