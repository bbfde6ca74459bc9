#include "fault.h"

#include <array>

namespace Tomo::Simulator {

namespace {

struct KindName
{
    Fault::Kind kind;
    const char16_t *name;
};

// One entry per Fault::Kind, which both parse and toString scan; a kind missing here could be
// neither read nor written.
constexpr std::array<KindName, 15> kindNames { {
    { Fault::Kind::None, u"none" },
    { Fault::Kind::ServerError, u"servererror" },
    { Fault::Kind::Maintenance, u"maintenance" },
    { Fault::Kind::Malformed, u"malformed" },
    { Fault::Kind::Truncated, u"truncated" },
    { Fault::Kind::Empty, u"empty" },
    { Fault::Kind::Http429, u"http429" },
    { Fault::Kind::Http503, u"http503" },
    { Fault::Kind::Http400, u"http400" },
    { Fault::Kind::Http403, u"http403" },
    { Fault::Kind::Http404, u"http404" },
    { Fault::Kind::Close, u"close" },
    { Fault::Kind::Delay, u"delay" },
    { Fault::Kind::PictureDelay, u"picture-delay" },
    { Fault::Kind::PageDelay, u"page-delay" },
} };

} // namespace

// Converts a fault's text form, "kind" or "kind:N", into a Fault, matching the kind name
// case-insensitively against the table above; toString writes a Fault back from the same table, so
// a parsed fault prints with the same kind and number.
std::optional<Fault> Fault::parse(QStringView text)
{
    // Only the first colon splits, so "delay:5:0" leaves "5:0" for toInt, which fails.
    const qsizetype colon = text.indexOf(u':');
    const QStringView name = colon < 0 ? text : text.left(colon);
    std::optional<int> number;
    if (colon >= 0) {
        bool ok = false;
        const int value = text.mid(colon + 1).toInt(&ok);
        // The number is checked before the name, so "http404:0" fails here even though the name is
        // valid.
        if (!ok || value <= 0) {
            return std::nullopt;
        }
        number = value;
    }
    for (const KindName &entry : kindNames) {
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) != 0) {
            continue;
        }
        Fault fault;
        fault.kind = entry.kind;
        // Delay kinds require the number and keep it as milliseconds, "none" refuses one, and
        // every other kind takes it as a repeat count, 0 (every time) when absent.
        if (fault.isDelay()) {
            if (!number) {
                return std::nullopt;
            }
            fault.delayMilliseconds = *number;
        } else if (fault.kind == Kind::None) {
            if (number) {
                return std::nullopt;
            }
        } else {
            fault.count = number.value_or(0);
        }
        return fault;
    }
    return std::nullopt;
}

QString Fault::toString() const
{
    for (const KindName &entry : kindNames) {
        if (entry.kind != kind) {
            continue;
        }
        QString text = QString::fromUtf16(entry.name);
        // Delays always print their milliseconds; other kinds print a count only when it is
        // positive, so a ServerError with count 0 gives just "servererror".
        if (isDelay()) {
            text += u':' + QString::number(delayMilliseconds);
        } else if (count > 0) {
            text += u':' + QString::number(count);
        }
        return text;
    }
    return {};
}

} // namespace Tomo::Simulator
