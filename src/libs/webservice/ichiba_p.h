#pragma once

// Helpers shared by the item readers (Ichiba, ranking, Books).

#include "util/fixedoffset.h"
#include "util/text.h"
#include "util/utf8text.h"
#include "webservice/client.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tomo::WebService::Detail {

using Util::trimSpaces;

// The text an element holds itself: its first piece of plain text, when nothing comes before it (the answers
// are read so, see loadAnswer()).
inline std::string_view ownText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element ? std::string_view(node.value()) : std::string_view();
}

// The element's text when it is nothing but a whole number of at most maxDigits digits, with "-" before it
// or not, read straight from the bytes; nullopt for anything else, which the callers read the general way
// (the general readers give the same value for these texts).
inline std::optional<qint64> plainWholeNumber(const pugi::xml_node &node, int maxDigits)
{
    if (node.type() != pugi::node_element || node.first_child()) {
        return std::nullopt;
    }
    const char *p = node.value();
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    qint64 value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > maxDigits) {
            return std::nullopt;
        }
        value = value * 10 + (*p - '0');
    }
    if (digits == 0 || *p != '\0') {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Calls use(bytes) with the element's text as UTF-8: as it stands in the document when it is one piece, or
// the pieces joined when there are several (plain text around a CDATA section).
template <typename Use> auto withElementBytes(const pugi::xml_node &node, Use &&use)
{
    const pugi::xml_node first = node.first_child();
    const std::string_view own = ownText(node);
    if (!first) {
        return use(own);
    }
    if (own.empty() && !first.next_sibling()
        && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        return use(std::string_view(first.value()));
    }
    std::string joined(own);
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            joined += child.value();
        }
    }
    return use(std::string_view(joined));
}

// The position of the next wave dash U+301C (E3 80 9C) in the bytes; found through its last byte, which
// Japanese text holds far less often than the lead byte E3.
inline size_t findWaveDash(std::string_view text, size_t from = 0)
{
    for (;;) {
        const size_t at = text.find('\x9C', from);
        if (at == std::string_view::npos) {
            return at;
        }
        if (at >= from + 2 && text[at - 2] == '\xE3' && text[at - 1] == '\x80') {
            return at - 2;
        }
        from = at + 1;
    }
}

// decodeHtmlEntities() of a text, worked on its UTF-8 bytes before they become a QString (if ever).
//
// The character decoder replaces "&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;", "&#39;" and "&copy;" one after
// the other over the whole text, then the wave dash. Every reference begins with the only "&" it holds, so the
// references of the original text never overlap and one left-to-right pass finds them all; the only
// reference a replacement can create is one that the "&" made from "&amp;" starts together with the text
// after it ("&amp;lt;" gives "<"), and only for the references replaced after "&amp;". The references are
// ASCII and no byte of a multi-byte UTF-8 sequence is, so working on bytes gives the same characters; for the
// same reason a wave dash is never part of a reference, and the wave dashes of the original text can be
// found in it beforehand. Answer texts are long (descriptions of several kilobytes, with a reference every
// few dozen bytes) and many, hence the care.
//
// Writes the decoded text to `out`, which has room for raw.size() bytes (every replacement is shorter than
// what it replaces, or as long), and returns the number of bytes written.
inline size_t decodeReferences(std::string_view raw, char *out)
{
    constexpr std::string_view FullWidthTilde = "\xEF\xBD\x9E";
    if (raw.empty()) {
        return 0; // its data may be null, which memchr() and memcpy() must not see
    }
    const char *const begin = raw.data();
    const char *const end = begin + raw.size();
    const char *from = begin;
    char *to = out;
    const auto put = [&to](const char *bytes, size_t size) {
        std::memcpy(to, bytes, size);
        to += size;
    };
    // Copies the original text up to `until`, the wave dashes in it replaced.
    size_t dash = findWaveDash(raw);
    const auto copyOriginal = [&](const char *until) {
        for (; dash < size_t(until - begin); dash = findWaveDash(raw, dash + 3)) {
            put(from, size_t(begin + dash - from));
            put(FullWidthTilde.data(), FullWidthTilde.size());
            from = begin + dash + 3;
        }
        put(from, size_t(until - from));
        from = until;
    };
    // The reference at `at` (just after an "&") that the later replacements decode: its text and the length
    // of its name, or a length of 0 when there is none.
    const auto late = [end](const char *at) -> std::pair<std::string_view, size_t> {
        const std::string_view rest(at, size_t(end - at));
        switch (rest.empty() ? '\0' : rest.front()) {
        case 'l':
            return rest.starts_with("lt;") ? std::pair { std::string_view("<"), size_t(3) }
                                           : std::pair { std::string_view(), size_t(0) };
        case 'g':
            return rest.starts_with("gt;") ? std::pair { std::string_view(">"), size_t(3) }
                                           : std::pair { std::string_view(), size_t(0) };
        case 'n':
            return rest.starts_with("nbsp;") ? std::pair { std::string_view(" "), size_t(5) }
                                             : std::pair { std::string_view(), size_t(0) };
        case '#':
            return rest.starts_with("#39;") ? std::pair { std::string_view("'"), size_t(4) }
                                            : std::pair { std::string_view(), size_t(0) };
        case 'c':
            return rest.starts_with("copy;") ? std::pair { std::string_view("(C)"), size_t(5) }
                                             : std::pair { std::string_view(), size_t(0) };
        default:
            return {};
        }
    };

    while (const auto *amp = static_cast<const char *>(std::memchr(from, '&', size_t(end - from)))) {
        copyOriginal(amp);
        const char *rest = amp + 1;
        const std::string_view after(rest, size_t(end - rest));
        if (after.starts_with("quot;")) {
            put("\"", 1);
            rest += 5;
        } else if (after.starts_with("amp;")) {
            rest += 4;
            // The "&" it gives starts a reference with the text after it.
            if (const auto [text, length] = late(rest); length != 0) {
                put(text.data(), text.size());
                rest += length;
            } else {
                put("&", 1);
            }
        } else if (const auto [text, length] = late(rest); length != 0) {
            put(text.data(), text.size());
            rest += length;
        } else {
            put("&", 1);
        }
        from = rest;
    }
    copyOriginal(end);
    return size_t(to - out);
}

inline QString decodedElementText(const pugi::xml_node &node)
{
    return withElementBytes(node, [](std::string_view raw) {
        if (raw.find('&') == std::string_view::npos && findWaveDash(raw) == std::string_view::npos) {
            return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        }
        std::string text(raw.size(), '\0');
        text.resize(decodeReferences(raw, text.data()));
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    });
}

// The element's text, as it stands or decoded, kept as UTF-8 in the record's pool.
inline void addElementText(Util::Utf8TextPool &pool, Util::Utf8Text &text, const pugi::xml_node &node)
{
    withElementBytes(
        node, [&](std::string_view bytes) { pool.add(text, QByteArrayView(bytes.data(), qsizetype(bytes.size()))); });
}

inline void addDecodedElementText(Util::Utf8TextPool &pool, Util::Utf8Text &text, const pugi::xml_node &node)
{
    withElementBytes(node, [&](std::string_view raw) {
        char *room = pool.appendRoom(qsizetype(raw.size()));
        pool.appended(qsizetype(decodeReferences(raw, room)));
        pool.commit(text);
    });
}

// Date-times of the answers are wall-clock times without a zone; they are taken in the system's zone.
//
// Asking the zone for the offset of a wall-clock time costs far more than the rest of reading a date, and the
// dates of the answers nearly always share a few offsets. So the stretch between two of the zone's
// transitions that a time fell into is remembered with its offset, and a later time whose instant lies in a
// remembered stretch, not near either end, takes that offset without asking the zone again. The date-times carry the
// offset itself: the same instant and the same wall-clock time as through the zone.
class LocalTimes
{
public:
    explicit LocalTimes(const QTimeZone &zone = QTimeZone::systemTimeZone())
        : m_zone(zone)
    { }

    QDateTime toDateTime(QDate date, QTime time)
    {
        constexpr qint64 UnixEpochJulianDay = 2440588;
        constexpr qint64 MSecsPerDay = 86'400'000;
        const qint64 wall = (date.toJulianDay() - UnixEpochJulianDay) * MSecsPerDay + time.msecsSinceStartOfDay();
        for (const Stretch &stretch : m_stretches) {
            // Near a transition a wall-clock time may be there twice or not at all; the zone decides those.
            const qint64 utc = wall - qint64(stretch.offset) * 1000;
            if (utc - stretch.from >= TransitionMargin && stretch.to - utc > TransitionMargin) {
                return Util::atOffsetFromUtc(date, time, stretch.offset);
            }
        }
        if (!m_zone.isValid()) {
            return QDateTime(date, time);
        }
        const QDateTime exact(date, time, m_zone);
        if (!exact.isValid()) {
            return exact;
        }
        const int offset = exact.offsetFromUtc();
        Stretch stretch { std::numeric_limits<qint64>::min() / 2, std::numeric_limits<qint64>::max() / 2, offset };
        if (m_zone.hasTransitions()) {
            // The last transition at or before the instant, and the first after it.
            const QTimeZone::OffsetData before = m_zone.previousTransition(exact.addMSecs(1));
            const QTimeZone::OffsetData after = m_zone.nextTransition(exact);
            if (before.atUtc.isValid()) {
                stretch.from = before.atUtc.toMSecsSinceEpoch();
            }
            if (after.atUtc.isValid()) {
                stretch.to = after.atUtc.toMSecsSinceEpoch();
            }
        }
        const qint64 utc = exact.toMSecsSinceEpoch();
        if (utc >= stretch.from && utc < stretch.to) {
            if (m_stretches.size() == MaxStretches) {
                m_stretches.erase(m_stretches.begin());
            }
            m_stretches.push_back(stretch);
        }
        return exact.toOffsetFromUtc(offset);
    }

private:
    struct Stretch
    {
        qint64 from; // first instant, milliseconds since 1970 UTC
        qint64 to; // the instant after the last
        int offset; // seconds ahead of UTC
    };
    static constexpr size_t MaxStretches = 8;
    // More than any offset has ever changed by at once (a day, when a zone moved across the date line).
    static constexpr qint64 TransitionMargin = 2 * 86'400'000;

    QTimeZone m_zone;
    std::vector<Stretch> m_stretches;
};

inline QDateTime localDateTime(QDate date, QTime time)
{
    thread_local LocalTimes times;
    return times.toDateTime(date, time);
}

// Looks up element names of one record in a fixed list and keeps the first child element of each name.
// The names sit in a small open-addressing table keyed by a hash of their bytes, so each child costs one
// pass over its name and, when the slot is taken, one comparison.
template <size_t N> class ChildIndex
{
public:
    explicit constexpr ChildIndex(const std::array<const char *, N> &names)
    {
        m_slots.fill(-1);
        for (size_t i = 0; i < N; ++i) {
            m_names[i] = names[i];
            size_t slot = hash(names[i]).first & SlotMask;
            while (m_slots[slot] >= 0) {
                slot = (slot + 1) & SlotMask;
            }
            m_slots[slot] = int(i);
        }
    }

    // The names met at each position of the last record read: the records of an answer list their fields
    // in the same order, so the name at a position is nearly always the one met there before, and one
    // comparison finds it.
    struct Order
    {
        std::array<int, 64> index;
        Order() { index.fill(-1); }
    };

    // nodes[i] becomes the first child element named names[i] (empty when there is none).
    void collect(const pugi::xml_node &record, std::array<pugi::xml_node, N> &nodes, Order &order) const
    {
        nodes.fill(pugi::xml_node());
        size_t position = 0;
        for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling()) {
            // Only elements have names among the nodes the answers are read into (text, CDATA).
            const char *name = child.name();
            if (*name == '\0') {
                continue;
            }
            int index = position < order.index.size() ? order.index[position] : -1;
            if (index < 0 || !isName(m_names[size_t(index)], name)) {
                index = find(name);
                if (position < order.index.size()) {
                    order.index[position] = index;
                }
            }
            ++position;
            if (index >= 0 && !nodes[size_t(index)]) {
                nodes[size_t(index)] = child;
            }
        }
    }

private:
    // Whether the element name is `expected` (a name is short: compared in place rather than by a call).
    static bool isName(std::string_view expected, const char *name)
    {
        for (const char c : expected) {
            if (*name++ != c) {
                return false; // also at the end of a shorter name: no name of the list holds a '\0'
            }
        }
        return *name == '\0';
    }

    // The index of the name, -1 when it is not one of the list.
    int find(const char *name) const
    {
        const auto [value, length] = hash(name);
        for (size_t slot = value & SlotMask; m_slots[slot] >= 0; slot = (slot + 1) & SlotMask) {
            const auto index = size_t(m_slots[slot]);
            if (m_names[index].size() == length && std::memcmp(m_names[index].data(), name, length) == 0) {
                return int(index);
            }
        }
        return -1;
    }

    static constexpr size_t SlotCount = std::bit_ceil(N * 4);
    static constexpr size_t SlotMask = SlotCount - 1;

    // A hash of the name's length and three of its bytes (enough to tell the names of a record apart nearly
    // always; the slot's name is compared in full anyway), with the length.
    static constexpr std::pair<size_t, size_t> hash(const char *name)
    {
        const size_t length = std::char_traits<char>::length(name);
        if (length == 0) {
            return { 0, 0 };
        }
        const quint32 key = quint32(length) << 24 | quint32(quint8(name[0])) << 16
            | quint32(quint8(name[length / 2])) << 8 | quint32(quint8(name[length - 1]));
        return { size_t((key * 2654435761u) >> 16), length };
    }

    std::array<std::string_view, N> m_names {};
    std::array<int, SlotCount> m_slots {};
};

// Conversions of field texts. The plain forms end the reading of the answer when the text does not
// convert (failed() becomes true and the error names the element); the "optional" forms skip the field.
class FieldReader
{
public:
    bool failed() const { return m_failed; }
    QString error() const { return m_error; }

    void fail(const pugi::xml_node &node, const QString &text)
    {
        if (!m_failed) {
            m_failed = true;
            m_error
                = QString::fromUtf8(node.name()) + QStringLiteral(" \"") + text + QStringLiteral("\" is not a number");
        }
    }

    std::optional<double> number(const pugi::xml_node &node)
    {
        if (const std::optional<double> value = plainNumber(node)) {
            return value;
        }
        const QString text = nodeText(node);
        const std::optional<double> value = toNumber(text);
        if (!value || !std::isfinite(*value)) {
            fail(node, text);
            return std::nullopt;
        }
        return value;
    }

    // A whole number in [low, high]; a fraction is rounded to the nearest whole number.
    std::optional<qint64> integer(const pugi::xml_node &node, qint64 low, qint64 high)
    {
        if (const std::optional<double> plain = plainNumber(node);
            plain && *plain == std::trunc(*plain) && *plain >= double(low) && *plain <= double(high)) {
            return qint64(*plain);
        }
        const QString text = nodeText(node);
        std::optional<qint64> value = toInteger(text);
        if (!value) {
            if (const std::optional<double> number = toNumber(text);
                number && std::isfinite(*number) && std::abs(*number) < 9.0e18) {
                value = std::llround(*number);
            }
        }
        if (!value || *value < low || *value > high) {
            fail(node, text);
            return std::nullopt;
        }
        return value;
    }

    // True when the element's number is not 0.
    bool notZero(const pugi::xml_node &node)
    {
        const std::optional<double> value = number(node);
        return value && *value != 0;
    }

private:
    // The common form of the answers' numbers, read straight from the bytes in one pass: digits with an
    // optional sign and fraction, spaces around. Anything else is left to toNumber().
    static std::optional<double> plainNumber(const pugi::xml_node &node)
    {
        if (node.first_child()) {
            return std::nullopt;
        }
        const char *p = node.type() == pugi::node_element ? node.value() : "";
        while (*p == ' ') {
            ++p;
        }
        const char *const begin = p;
        const bool negative = *p == '-';
        p += (*p == '-' || *p == '+') ? 1 : 0;
        const char *const digits = p;
        quint64 whole = 0; // exact while there are at most 15 digits, only then used
        for (; *p >= '0' && *p <= '9'; ++p) {
            whole = whole * 10 + quint64(*p - '0');
            if (p - digits >= 20) {
                return std::nullopt;
            }
        }
        const char *const point = p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        const char *const end = p;
        while (*p == ' ') {
            ++p;
        }
        if (*p != '\0' || end - begin > 20) {
            return std::nullopt;
        }
        if (point == digits || (point != end && point + 1 == end)) {
            return std::nullopt; // no digits, ".5" and "5." are left to the general reading
        }
        if (point == end && end - digits <= 15) {
            // Whole numbers of up to 15 digits (most of the answers' numbers are flags) are exact in a double.
            return negative ? -double(whole) : double(whole);
        }
        double value = 0;
        const std::from_chars_result result = std::from_chars(digits, end, value);
        if (result.ec != std::errc() || result.ptr != end) {
            return std::nullopt;
        }
        return negative ? -value : value;
    }

    QString m_error;
    bool m_failed = false;
};

// The records of every "Item" element of an answer, each read in place by readOne(item, record, reader),
// which adds the record's texts to the pool; they are handed to the record when it is read. The first
// item that cannot be read ends the walk: its error goes to `error` (when given) and no records are
// returned.
template <typename Record, typename ReadOne>
QList<Record> readItemElements(
    const pugi::xml_node &document, QString *error, Util::Utf8TextPool &texts, ReadOne &&readOne)
{
    const QList<pugi::xml_node> items = findOutermostElements(document, "Item");
    QList<Record> records;
    records.reserve(items.size());
    FieldReader reader;
    for (const pugi::xml_node &item : items) {
        const bool read = readOne(item, records.emplaceBack(), reader);
        texts.finish();
        if (!read) {
            if (error) {
                *error = reader.error();
            }
            return {};
        }
    }
    return records;
}

} // namespace Tomo::WebService::Detail
