#include "downloadpool.h"

#include "downloader.h"

#include <algorithm>

namespace Tomo::Web {

DownloadPool::DownloadPool(int slotCount, QObject *parent)
    : QObject(parent)
{
    // A slot per access manager: the proxy is chosen per request (loopback hosts go direct), and a
    // shared manager would switch it under the requests of the other slots.
    const int count = std::max(1, slotCount);
    m_slots.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto *downloader = new Downloader(this);
        downloader->setMaxBodyBytes(m_maxBodyBytes);
        connect(downloader, &Downloader::finished, this,
            [this, i](const WebService::FetchResult &result) { slotFinished(i, result); });
        m_slots.append(Slot { downloader, 0 });
    }
}

DownloadPool::~DownloadPool() = default;

int DownloadPool::runningCount() const
{
    return int(std::count_if(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return slot.id != 0; }));
}

bool DownloadPool::hasFreeSlot() const
{
    return std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return !slot.downloader->isBusy(); });
}

void DownloadPool::setProxy(const QString &proxyText)
{
    m_proxy = proxyText.trimmed();
    for (const Slot &slot : std::as_const(m_slots)) {
        slot.downloader->setProxy(m_proxy);
    }
}

void DownloadPool::setMaxBodyBytes(qint64 bytes)
{
    m_maxBodyBytes = bytes;
    for (const Slot &slot : std::as_const(m_slots)) {
        slot.downloader->setMaxBodyBytes(bytes);
    }
}

quint64 DownloadPool::start(const QString &url, const QString &fileName, int timeLimitSeconds)
{
    // A cancelled request whose end is still on its way keeps its downloader busy: that slot is not free.
    const auto free
        = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return !slot.downloader->isBusy(); });
    if (free == m_slots.end() || !free->downloader->start(url, fileName, timeLimitSeconds)) {
        return 0;
    }
    free->id = ++m_lastId;
    return free->id;
}

void DownloadPool::cancel(quint64 id)
{
    if (id == 0) {
        return;
    }
    for (Slot &slot : m_slots) {
        if (slot.id == id) {
            slot.id = 0;
            slot.downloader->cancel();
        }
    }
}

void DownloadPool::cancelAll()
{
    for (Slot &slot : m_slots) {
        if (slot.id != 0) {
            slot.id = 0;
            slot.downloader->cancel();
        }
    }
}

void DownloadPool::slotFinished(qsizetype index, const WebService::FetchResult &result)
{
    const quint64 id = std::exchange(m_slots[index].id, 0);
    if (id != 0) {
        Q_EMIT finished(id, result);
    }
}

} // namespace Tomo::Web
