#pragma once

// Canned genre and area answers served by URL, and a clock that advances when it sleeps.

#include "webservice/client.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <utility>

namespace Tomo::Catalogue::Testing {

using Genre = std::pair<QByteArray, QByteArray>; // ID, name

// A marketplace genre answer: the ancestors, the genre itself and its children.
inline QByteArray ichibaAnswer(
    const QList<Genre> &children, const QList<Genre> &parents = {}, const Genre &current = { "0", "" })
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><parents>";
    for (const Genre &g : parents) {
        xml += "<parent><genreId>" + g.first + "</genreId><genreName>" + g.second
            + "</genreName><genreLevel>1</genreLevel></parent>";
    }
    xml += "</parents><current><genreId>" + current.first + "</genreId><genreName>" + current.second
        + "</genreName><genreLevel>1</genreLevel></current><children>";
    for (const Genre &g : children) {
        xml += "<child><genreId>" + g.first + "</genreId><genreName>" + g.second
            + "</genreName><genreLevel>2</genreLevel></child>";
    }
    xml += "</children><tagGroups/></root>\n";
    return xml;
}

// A Books or auction genre answer in the REST envelope.
inline QByteArray restGenreAnswer(const QByteArray &operation, const QByteArray &prefix, const QList<Genre> &children)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response xmlns:header=\"http://api.rakuten.co.jp/"
                     "rws/rest/Header\"><header:Header><Status>Success</Status><StatusMsg/></header:Header><Body><"
        + operation + ">";
    for (const Genre &g : children) {
        xml += "<child><" + prefix + "GenreId>" + g.first + "</" + prefix + "GenreId><" + prefix + "GenreName>"
            + g.second + "</" + prefix + "GenreName><genreLevel>1</genreLevel></child>";
    }
    xml += "</" + operation + "></Body></Response>\n";
    return xml;
}

inline QByteArray notFoundAnswer()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/"
           "Header\"><header:Header><Status>NotFound</Status><StatusMsg>not found</StatusMsg></header:Header>"
           "<Body/></Response>\n";
}

// Answers by the genre ID asked for ("genreId=", "booksGenreId=", "auctionGenreId="); an unknown ID, or any other
// request, gets `fallback` (nothing at all by default: a network failure).
class GenreTransport final : public WebService::Transport
{
public:
    WebService::FetchResult fetch(const QString &url, int, const Headers &) override
    {
        urls.append(url);
        static const QRegularExpression idPattern(QStringLiteral("[?&]((?:books|auction)?[gG]enreId)=([^&]*)"));
        const QRegularExpressionMatch match = idPattern.match(url);
        if (match.hasMatch()) {
            const QString key = match.captured(1) + u'=' + match.captured(2);
            if (answers.contains(key)) {
                return answers.value(key);
            }
        }
        return fallback;
    }

    QHash<QString, QByteArray> answers; // "genreId=100", "booksGenreId=001", ...
    QByteArray fallback;
    QStringList urls;
};

struct FakeClock
{
    qint64 now = 5000;
    qint64 slept = 0;
    int pumps = 0;
    Util::TickSource source()
    {
        return { [this] { return now; }, [this] { ++pumps; },
            [this](qint64 ms) {
                now += ms;
                slept += ms;
            } };
    }
};

struct Rig
{
    GenreTransport transport;
    FakeClock clock;
    std::unique_ptr<WebService::Client> client;

    Rig()
        : client(std::make_unique<WebService::Client>(&transport, WebService::Endpoints {}, clock.source()))
    {
        client->setDeveloperIds({ QStringLiteral("devid") });
    }
};

} // namespace Tomo::Catalogue::Testing
