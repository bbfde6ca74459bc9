/*
 * Implements the request and answer helpers the service handlers share. Request looks parameters
 * up linearly in arrival order, so the first of repeated keys wins for value and number, while
 * values returns them all. The answer types are built through static factories that set only the
 * fields differing from the defaults. ParameterReader wraps number to range-check parameters and
 * keeps only the first error message.
 */
#include "request.h"

#include "xmlwriter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

bool Request::contains(const QString &key) const
{
    for (const auto &parameter : parameters) {
        if (parameter.first == key) {
            return true;
        }
    }
    return false;
}

QString Request::value(const QString &key) const
{
    for (const auto &parameter : parameters) {
        if (parameter.first == key) {
            return parameter.second;
        }
    }
    return {};
}

QStringList Request::values(const QString &key) const
{
    QStringList found;
    for (const auto &parameter : parameters) {
        if (parameter.first == key) {
            found.append(parameter.second);
        }
    }
    return found;
}

QString Request::header(const QString &name) const
{
    // Only the queried name is lowered, so stored names must already be lower case, as the
    // server's handler makes them.
    const QString lower = name.toLower();
    for (const auto &header : headers) {
        if (header.first == lower) {
            return header.second;
        }
    }
    return {};
}

std::optional<qint64> Request::number(const QString &key) const
{
    if (!contains(key)) {
        return std::nullopt;
    }
    const QString text = value(key);
    bool ok = false;
    const qint64 result = text.toLongLong(&ok);
    // The trimmed comparison rejects values with surrounding white space even when toLongLong
    // parses them.
    if (!ok || text.trimmed() != text) {
        return std::nullopt;
    }
    return result;
}

Response Response::html(const QString &page, int status)
{
    Response response;
    response.status = status;
    response.body = page.toUtf8();
    return response;
}

QStringList searchWords(const QString &text)
{
    // Built once; the class covers ASCII white space plus U+3000, and SkipEmptyParts drops the
    // empty pieces left by leading, trailing or repeated separators.
    static const QRegularExpression separators(u"[\\s\u3000]+"_s);
    return text.split(separators, Qt::SkipEmptyParts);
}

bool matchesKeywords(const QString &text, const QStringList &keywords, const QStringList &ngKeywords, bool anyKeyword)
{
    // Plain substring tests: the keyword "pen" matches "Pencil". An empty ngKeywords excludes
    // nothing.
    const auto has = [&text](const QString &word) { return text.contains(word, Qt::CaseInsensitive); };
    return (keywords.isEmpty()
               || (anyKeyword ? std::any_of(keywords.cbegin(), keywords.cend(), has)
                              : std::all_of(keywords.cbegin(), keywords.cend(), has)))
        && std::none_of(ngKeywords.cbegin(), ngKeywords.cend(), has);
}

QString pageHead(const QString &title)
{
    return u"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\"><title>"_s + escapeXml(title)
        + u"</title></head>\n<body>\n";
}

Response notFoundPage()
{
    return Response::html(pageHead(u"404 Not Found"_s) + u"<h1>ページが見つかりません</h1></body></html>", 404);
}

int requestedPictureSize(const Request &request, int fallback)
{
    const QString ex = request.value(u"_ex"_s);
    if (ex.isEmpty()) {
        return fallback;
    }
    bool ok = false;
    // Only the part before the first 'x' is read: "_ex=300x200" gives 300, "_ex=1000x1000" gives
    // 512, "_ex=8" gives 16 and "_ex=abc" the fallback.
    const int width = ex.section(u'x', 0, 0).toInt(&ok);
    return ok ? std::clamp(width, 16, 512) : fallback;
}

std::optional<PictureFile> pictureFile(const Request &request)
{
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    // "/img/shop/42.png" gives folder shop and name 42; two or four segments, or another ending,
    // give nullopt.
    if (parts.size() != 3 || !parts[2].endsWith(u".png")) {
        return std::nullopt;
    }
    return PictureFile { parts[1], parts[2].chopped(4) };
}

Response pngResponse(const QByteArray &png)
{
    Response response;
    response.contentType = "image/png";
    response.body = png;
    return response;
}

Response Response::redirect(const QString &target)
{
    Response response;
    response.status = 302;
    response.location = target.toUtf8();
    response.body = "<html><body>Moved</body></html>";
    return response;
}

RestAnswer RestAnswer::success(const QByteArray &content)
{
    RestAnswer answer;
    answer.content = content;
    return answer;
}

RestAnswer RestAnswer::failure(const QString &status, const QString &message, int httpStatus)
{
    RestAnswer answer;
    answer.status = status;
    answer.statusMessage = message;
    answer.httpStatus = httpStatus;
    return answer;
}

ApplicationAnswer ApplicationAnswer::success(const QByteArray &content)
{
    ApplicationAnswer answer;
    answer.content = content;
    return answer;
}

ApplicationAnswer ApplicationAnswer::failure(int httpStatus, const QString &error, const QString &description)
{
    ApplicationAnswer answer;
    answer.httpStatus = httpStatus;
    answer.error = error;
    answer.errorDescription = description;
    return answer;
}

ApplicationAnswer ApplicationAnswer::wrongParameter(const QString &description)
{
    return failure(400, u"wrong_parameter"_s, description);
}

ApplicationAnswer ApplicationAnswer::notFound()
{
    return failure(404, u"not_found"_s, u"not found"_s);
}

qint64 ParameterReader::integer(const QString &name, qint64 fallback, qint64 low, qint64 high)
{
    if (!request.contains(name)) {
        return fallback;
    }
    const std::optional<qint64> value = request.number(name);
    // A malformed or out-of-range value also falls back, but unlike a missing one it records an
    // error message.
    if (!value || *value < low || *value > high) {
        if (error.isEmpty()) {
            // The range 0..1 gets the flag wording; e.g. integer("hits", 30, 1, 30) with hits=40
            // records the range message naming 1 and 30.
            error = low == 0 && high == 1 ? QString(name + u"パラメータは半角で0か1を指定してください。")
                                          : name + u"パラメータは" + QString::number(low) + u"から"
                    + QString::number(high) + u"の数値を指定してください。"_s;
        }
        return fallback;
    }
    return *value;
}

} // namespace Tomo::Simulator
