#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Tomo::Simulator {

// A fault the server answers with instead of (or before) its normal answer.
//
// Written as text ("kind" or "kind:N") in the "_fault" query parameter of any request, in the
// executable's --fault switch, or parsed for Server::setFault():
//   servererror[:N]  the service reports "ServerError" (REST status; HTTP 500 "system_error" on the
//                    application form)
//   maintenance[:N]  the service is under maintenance (REST status "Maintenance"; HTTP 503
//                    "service_unavailable" on the application form)
//   malformed[:N]    HTTP 200 with a body that is not well-formed XML
//   truncated[:N]    the normal answer cut off in the middle
//   empty[:N]        HTTP 200 with an empty body
//   http429[:N]      HTTP 429 "too_many_requests" (REST: status "AccessForbidden")
//   http503[:N]      HTTP 503 "service_unavailable" (REST: status "AccessForbidden")
//   http400[:N]      HTTP 400 "wrong_parameter" (REST: status "ClientError")
//   http403[:N]      HTTP 403, the credentials refused (REST: status "AccessForbidden")
//   http404[:N]      HTTP 404 "not_found" (REST: status "NotFound")
//   close[:N]        the connection is closed before the answer's body is sent
//   delay:MS         the normal answer after MS milliseconds
//   picture-delay:MS a picture ("/img/...", or any other image the server answers with) after MS
//                    milliseconds; service answers and pages are not held back
//   page-delay:MS    an HTML page or affiliate redirect after MS milliseconds; service answers and
//                    pictures are not held back
// With N the fault is answered N times to the same request (its path and parameters, "_fault"
// left out) and the request is answered normally from then on; without N every time.
struct Fault
{
    enum class Kind {
        None,
        ServerError,
        Maintenance,
        Malformed,
        Truncated,
        Empty,
        Http429,
        Http503,
        Http400,
        Http403,
        Http404,
        Close,
        Delay,
        PictureDelay,
        PageDelay,
    };

    Kind kind = Kind::None;
    int count = 0; // 0: every time
    int delayMilliseconds = 0;

    bool isNone() const { return kind == Kind::None; }
    // Whether the kind holds an answer back by delayMilliseconds (and takes no count).
    bool isDelay() const { return kind == Kind::Delay || kind == Kind::PictureDelay || kind == Kind::PageDelay; }
    // nullopt when the text names no fault or its number is not a positive whole number.
    static std::optional<Fault> parse(QStringView text);
    QString toString() const;

    friend bool operator==(const Fault &, const Fault &) = default;
};

} // namespace Tomo::Simulator
