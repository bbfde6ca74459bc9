/*
 * Helpers the fuzz targets share. They turn the raw input into bytes or UTF-16 text, write it into
 * a process-wide scratch folder for readers that take a file name, and provide a client whose
 * transport answers with fixed bytes. StubbedService serves as both the client's transport and its
 * cancellation check: client() clears the served flag and fetch() sets it.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace Tomo::Fuzz {

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString utf16Of(const uint8_t *data, size_t size)
{
    // The size is halved downward, so an odd last byte is dropped: 5 input bytes give 2 code
    // units.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each pair is read low byte first: bytes 41 00 give U+0041. The unit is not validated.
        text[i] = QChar(char16_t(data[2 * i] | (data[2 * i + 1] << 8)));
    }
    return text;
}

QString scratchFolder()
{
    // As a function-local static it is made on the first call. It is removed with its contents
    // when the process exits, and every call returns the same path.
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(scratchFolder()).filePath(name);
    QFile file(path);
    // A failed open is not reported; the path is returned anyway.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}

// m_tick is declared before m_client, so it is already set when the client's tick lambda can first
// run. Each tick read advances it by one.
StubbedService::StubbedService(QByteArray answer)
    : m_answer(std::move(answer))
    , m_client(this, WebService::Endpoints::local(u"http://127.0.0.1:9"_s),
          Util::TickSource { [this] { return ++m_tick; }, [] {}, [](qint64) {} })
{
    m_client.setDeveloperIds({ u"fuzz"_s });
    m_client.setMinRequestInterval(0);
    m_client.setCancellation(this);
}

WebService::Client &StubbedService::client()
{
    // Only fetch sets the flag, so the first request after this call is served.
    m_served = false;
    return m_client;
}

WebService::FetchResult StubbedService::fetch(const QString &, int, const Headers &)
{
    m_served = true;
    return WebService::FetchResult(m_answer);
}

} // namespace Tomo::Fuzz
