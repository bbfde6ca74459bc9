#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace Tomo::Simulator {

// One request as the handlers see it: the path and the query parameters, decoded to UTF-8 text,
// in the order they came.
struct Request
{
    QString path;
    QList<QPair<QString, QString>> parameters;
    // "http://127.0.0.1:PORT" of the server that received the request, for the links it answers with.
    QString baseUrl;
    // The request headers, names in lower case.
    QList<QPair<QString, QString>> headers;
    // Whether the request came in the current profile's form ("/<prefix>/api/<Service>/<Operation>/<version>"):
    // handlers then answer in today's shapes (vacancy hotels without the "hotelInfo" wrapper).
    bool current = false;

    bool contains(const QString &key) const;
    // The first value of the key; empty when absent.
    QString value(const QString &key) const;
    QStringList values(const QString &key) const;
    // The value of the header (any case); empty when absent.
    QString header(const QString &name) const;
    // The first value as a whole number: nullopt when absent or not a number.
    std::optional<qint64> number(const QString &key) const;
};

// The words of a keyword parameter, split at white space (the ideographic space too).
QStringList searchWords(const QString &text);
// Whether the text holds the keywords (every one, or at least one with anyKeyword; no keywords
// match any text) and none of the NG keywords, ignoring case.
bool matchesKeywords(const QString &text, const QStringList &keywords, const QStringList &ngKeywords, bool anyKeyword);

// An HTTP answer of a page, picture or redirect handler.
struct Response
{
    int status = 200;
    QByteArray contentType = "text/html; charset=UTF-8";
    QByteArray body;
    QByteArray location; // for redirects

    static Response html(const QString &page, int status = 200);
    static Response redirect(const QString &target);
};

// The start of every simulated HTML page, up to and including "<body>", with the title escaped.
QString pageHead(const QString &title);
// The 404 page of every page and picture handler.
Response notFoundPage();
// The picture size a picture request asks for with "_ex=<width>x<height>": the width, clamped to
// 16..512; the fallback when there is no "_ex" or its width is not a number.
int requestedPictureSize(const Request &request, int fallback);
// The file a picture address "/img/<folder>/<name>.png" names; nullopt for any other address.
struct PictureFile
{
    QString folder;
    QString name; // without ".png"
};
std::optional<PictureFile> pictureFile(const Request &request);
// A picture answer.
Response pngResponse(const QByteArray &png);

// What a REST operation answers: the status of the envelope's header and the content of the
// operation's element in the body (XML written without declaration). Anything but "Success"
// leaves the body empty.
struct RestAnswer
{
    QString status = QStringLiteral("Success");
    QString statusMessage;
    QByteArray content;
    int httpStatus = 200;

    static RestAnswer success(const QByteArray &content);
    static RestAnswer failure(const QString &status, const QString &message, int httpStatus = 200);
};

// What an application-form service answers: the children of the answer's root element, or an
// error with its HTTP status.
struct ApplicationAnswer
{
    int httpStatus = 200;
    QByteArray content;
    QString error;
    QString errorDescription;

    static ApplicationAnswer success(const QByteArray &content);
    static ApplicationAnswer failure(int httpStatus, const QString &error, const QString &description);
    static ApplicationAnswer wrongParameter(const QString &description);
    static ApplicationAnswer notFound();
};

// Reads whole-number parameters of a request, remembering the first error as the service words it
// ("半角で0か1" for flags, a range otherwise). A missing parameter gives the fallback.
struct ParameterReader
{
    const Request &request;
    QString error;

    qint64 integer(const QString &name, qint64 fallback, qint64 low, qint64 high);
    bool flag(const QString &name) { return integer(name, 0, 0, 1) == 1; }
};

} // namespace Tomo::Simulator
