#pragma once

// Shared by the simulator tests: answers fetched over HTTP from a running server and small readers
// of the XML they carry.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>
#include <functional>
#include <httplib.h>
#include <pugixml.hpp>

namespace Tomo::Simulator::Testing {

struct Answer
{
    bool received = false;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
};

// GETs the target (path and query) from the server on 127.0.0.1 at that port; `received` stays false
// when no answer came.
inline Answer fetch(quint16 port, const QString &target, int readTimeoutSeconds)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(readTimeoutSeconds, 0);
    Answer answer;
    const httplib::Result result = client.Get(target.toStdString());
    if (!result) {
        return answer;
    }
    answer.received = true;
    answer.status = result->status;
    answer.body = QByteArray::fromStdString(result->body);
    answer.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
    answer.location = QByteArray::fromStdString(result->get_header_value("Location"));
    return answer;
}

inline QString text(const pugi::xml_node &node, const char *child)
{
    return QString::fromUtf8(node.child(child).text().get());
}

inline qint64 number(const pugi::xml_node &node, const char *child)
{
    return node.child(child).text().as_llong(-1);
}

// Every element of that name below the node, in document order.
inline QList<pugi::xml_node> elements(const pugi::xml_node &root, const char *name)
{
    QList<pugi::xml_node> found;
    const std::function<void(const pugi::xml_node &)> walk = [&](const pugi::xml_node &node) {
        for (const pugi::xml_node &child : node.children()) {
            if (std::strcmp(child.name(), name) == 0) {
                found.append(child);
            }
            walk(child);
        }
    };
    walk(root);
    return found;
}

} // namespace Tomo::Simulator::Testing
