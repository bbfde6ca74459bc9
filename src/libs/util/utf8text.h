#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

namespace Tomo::Util {

// A text kept as its UTF-8 bytes and turned into a QString only when it is asked for.
//
// The long texts of the downloaded answers (an item's description runs to several kilobytes, thirty of them a
// page) are read far more often than they are shown; keeping the bytes the answer came in spares the
// conversion to UTF-16 for every one nobody looks at.
class Utf8Text
{
public:
    Utf8Text() = default;
    explicit Utf8Text(QByteArray utf8) : m_utf8(std::move(utf8)) {}
    explicit Utf8Text(QStringView text) : m_utf8(text.toUtf8()) {}

    QString toString() const { return QString::fromUtf8(m_utf8); }
    QByteArrayView utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }

    friend bool operator==(const Utf8Text &, const Utf8Text &) = default;

private:
    QByteArray m_utf8;
};

} // namespace Tomo::Util
