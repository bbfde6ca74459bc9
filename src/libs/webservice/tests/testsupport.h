#pragma once

// Shared by the webservice tests: a client with a canned transport, a clock that advances when it
// sleeps, a capture of the debug log and answer builders.

#include "shell/logging.h"
#include "util/tick.h"
#include "webservice/client.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Tomo::WebService::Testing {

// Answers the requests in turn with the queued bodies (an empty body once they run out) and records
// every URL asked for.
class QueueTransport final : public Transport
{
public:
    FetchResult fetch(const QString &url, int, const Headers &) override
    {
        urls.append(url);
        return answers.isEmpty() ? QByteArray() : answers.takeFirst();
    }

    QList<QByteArray> answers;
    QStringList urls;
};

// A clock that only moves when the client sleeps.
inline Util::TickSource fakeTicks(qint64 *clock)
{
    Util::TickSource ticks;
    ticks.now = [clock] { return *clock; };
    ticks.pumpEvents = [] {};
    ticks.sleep = [clock](qint64 ms) { *clock += ms; };
    return ticks;
}

struct FakeClock
{
    qint64 now = 1000;
    Util::TickSource source() { return fakeTicks(&now); }
};

// A client on the public hosts with the developer ID "devid".
struct TestClient
{
    QueueTransport transport;
    FakeClock clock;
    std::unique_ptr<Client> client;

    TestClient()
        : client(std::make_unique<Client>(&transport, Endpoints {}, clock.source()))
    {
        client->setDeveloperIds({ QStringLiteral("devid") });
    }
};

// Collects the debug lines logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        m_connection = QObject::connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged,
            Shell::DebugLogger::instance(), [this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { QObject::disconnect(m_connection); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    QMetaObject::Connection m_connection;
};

inline const QString AffiliatePart = QStringLiteral("&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa");
inline const QString IchibaPrefix
    = QStringLiteral("https://app.rakuten.co.jp/services/api/IchibaItem/Search/20120723?applicationId=devid")
    + AffiliatePart + QStringLiteral("&format=xml");
inline const QString RestPrefix
    = QStringLiteral("http://api.rakuten.co.jp/rws/3.0/rest?developerId=devid") + AffiliatePart;

} // namespace Tomo::WebService::Testing

namespace Tomo::WebService::Testing {

// One page of a search answer with `count` items numbered from `first`; item k is named "<k>番 商品 &amp; 付属品"
// and costs 1000 + k yen. The item at `badPrice` (an index on the page) has an empty price. Books pages
// use the REST envelope and "title" for the name.
inline QByteArray searchPage(int first, int count, int total, int badPrice = -1, bool books = false)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += books ? "<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\"><header:Header>"
                   "<Status>Success</Status><StatusMsg/></header:Header><Body><BooksTotalSearch>"
                 : "<root>";
    const int last = count > 0 ? first + count - 1 : 0;
    xml += "<count>" + QByteArray::number(total) + "</count><page>" + QByteArray::number((first - 1) / 30 + 1)
        + "</page><first>" + QByteArray::number(count > 0 ? first : 0) + "</first><last>" + QByteArray::number(last)
        + "</last><hits>" + QByteArray::number(count) + "</hits><carrier>0</carrier><pageCount>"
        + QByteArray::number((total + 29) / 30) + "</pageCount>\n<Items>\n";
    const QByteArray nameElement = books ? "title" : "itemName";
    for (int i = 0; i < count; ++i) {
        const QByteArray k = QByteArray::number(first + i);
        xml += "<Item><" + nameElement + ">" + k + "番 商品 &amp;amp; 付属品</" + nameElement + ">";
        xml += "<itemCode>shop:" + k + "</itemCode>";
        xml += "<itemPrice>" + (i == badPrice ? QByteArray() : QByteArray::number(1000 + first + i)) + "</itemPrice>";
        xml += "<itemCaption>説明 " + k + "</itemCaption><itemUrl>http://item.rakuten.co.jp/shop/" + k
            + "/</itemUrl><imageFlag>0</imageFlag><availability>1</availability><postageFlag>0</postageFlag>"
              "<reviewCount>0</reviewCount><reviewAverage>0</reviewAverage>";
        if (!books) {
            xml += "<taxFlag>0</taxFlag><creditCardFlag>1</creditCardFlag><shopOfTheYearFlag>0</shopOfTheYearFlag>"
                   "<shipOverseasFlag>0</shipOverseasFlag><asurakuFlag>0</asurakuFlag><affiliateRate>1</affiliateRate>"
                   "<shopName>店</shopName><shopCode>shop</shopCode><genreId>100371</genreId>";
        }
        xml += "</Item>\n";
    }
    xml += "</Items>";
    xml += books ? "</BooksTotalSearch></Body></Response>\n" : "</root>\n";
    return xml;
}

// The application endpoint's error answer.
inline QByteArray errorAnswer(const QByteArray &error, const QByteArray &description)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><error>" + error + "</error><error_description>"
        + description + "</error_description></root>\n";
}

// A REST answer with only a status.
inline QByteArray restStatusAnswer(const QByteArray &status, const QByteArray &message = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response "
           "xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\">"
           "<header:Header><Status>"
        + status + "</Status><StatusMsg>" + message
        + "</StatusMsg></header:Header>"
          "<Body/></Response>\n";
}

} // namespace Tomo::WebService::Testing
