#pragma once

#include "webservice/client.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The entry function of every fuzz target: libFuzzer's main calls it in the fuzz build, replay.cpp
// in the normal one. It must accept any bytes; a crash, a sanitizer report or a hang is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Tomo::Fuzz {

// The input as bytes (a deep copy, so that readers may keep them).
QByteArray bytesOf(const uint8_t *data, size_t size);

// The input as UTF-16 code units taken two bytes at a time, lone surrogates and all: the texts the
// readers get from other readers are not always valid UTF-16.
QString utf16Of(const uint8_t *data, size_t size);

// A folder of this process for the readers that take a file name; made on first use.
QString scratchFolder();
// Replaces the file in the scratch folder by the bytes; returns its path.
QString writeScratchFile(const QString &name, const QByteArray &bytes);

// A Web Service client whose next request gets the answer bytes, once: a retry after an unreadable
// answer finds the request cancelled, so that every input costs one parse. The clock is fake and the
// pacing interval 0, so nothing waits.
class StubbedService final : private WebService::Transport, private WebService::Cancellation
{
public:
    explicit StubbedService(QByteArray answer);
    ~StubbedService() override = default;
    Q_DISABLE_COPY_MOVE(StubbedService)

    // The client, ready for its next request.
    WebService::Client &client();

private:
    WebService::FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &) override;
    bool isCancelled() const override { return m_served; }

    QByteArray m_answer;
    bool m_served = false;
    qint64 m_tick = 1;
    WebService::Client m_client;
};

} // namespace Tomo::Fuzz
