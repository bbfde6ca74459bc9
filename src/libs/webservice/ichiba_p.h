#pragma once

// Helpers shared by the item readers (Ichiba, ranking, Books).

#include "webservice/client.h"

#include "util/utf8text.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace Tomo::WebService::Detail {

// The text without the ASCII spaces at either end (other white space stays).
inline QString trimSpaces(QStringView text)
{
    while (text.startsWith(u' ')) {
        text = text.mid(1);
    }
    while (text.endsWith(u' ')) {
        text.chop(1);
    }
    return text.toString();
}

// The text of an element: its one text child read directly, or the pieces joined when there are several.
inline QString elementText(const pugi::xml_node &node)
{
    const pugi::xml_node first = node.first_child();
    if (!first) {
        return {};
    }
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        return QString::fromUtf8(first.value());
    }
    return nodeText(node);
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

// decodeHtmlEntities() of the element's text, worked on the UTF-8 bytes before they become a QString (if ever).
//
// The character decoder replaces "&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;", "&#39;" and "&copy;" one after
// the other over the whole text, then the wave dash. Every reference begins with the only "&" it holds, so the
// references of the original text never overlap and one left-to-right pass finds them all; the only
// reference a replacement can create is one that the "&" made from "&amp;" starts together with the text
// after it ("&amp;lt;" gives "<"), and only for the references replaced after "&amp;". The references are
// ASCII and no byte of a multi-byte UTF-8 sequence is, so working on bytes gives the same characters.
// Answer texts are long (captions of several kilobytes) and many, hence the care.
//
// Calls use(bytes) with the decoded bytes and returns what it returns; the bytes are the element's own
// (no copy) when there is nothing to decode.
template <typename Use>
auto withDecodedElementBytes(const pugi::xml_node &node, Use &&use)
{
    const pugi::xml_node first = node.first_child();
    std::string_view raw;
    std::string joined;
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
        raw = first.value();
    } else {
        for (pugi::xml_node child = first; child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                joined += child.value();
            }
        }
        raw = joined;
    }
    size_t amp = raw.find('&');
    size_t dash = findWaveDash(raw);
    if (amp == std::string_view::npos && dash == std::string_view::npos) {
        return use(raw);
    }

    struct Reference
    {
        std::string_view name; // after the "&"
        std::string_view text;
    };
    static constexpr Reference Early[] = {{"quot;", "\""}, {"amp;", "&"}};
    static constexpr Reference Late[] = {{"lt;", "<"}, {"gt;", ">"}, {"nbsp;", " "}, {"#39;", "'"}, {"copy;", "(C)"}};
    const auto match = [](std::string_view rest, const auto &references) -> const Reference * {
        for (const Reference &reference : references) {
            if (rest.starts_with(reference.name)) {
                return &reference;
            }
        }
        return nullptr;
    };

    std::string text;
    text.reserve(raw.size());
    size_t done = 0;
    while (amp != std::string_view::npos) {
        text.append(raw.substr(done, amp - done));
        std::string_view rest = raw.substr(amp + 1);
        if (const Reference *reference = match(rest, Early)) {
            rest.remove_prefix(reference->name.size());
            if (reference->text == "&") {
                if (const Reference *late = match(rest, Late)) {
                    text.append(late->text);
                    rest.remove_prefix(late->name.size());
                } else {
                    text.append(reference->text);
                }
            } else {
                text.append(reference->text);
            }
        } else if (const Reference *late = match(rest, Late)) {
            text.append(late->text);
            rest.remove_prefix(late->name.size());
        } else {
            text.push_back('&');
        }
        done = raw.size() - rest.size();
        amp = raw.find('&', done);
    }
    text.append(raw.substr(done));
    if (dash != std::string_view::npos) {
        for (size_t at = findWaveDash(text); at != std::string::npos; at = findWaveDash(text, at + 3)) {
            text.replace(at, 3, "\xEF\xBD\x9E");
        }
    }
    return use(std::string_view(text));
}

inline QString decodedElementText(const pugi::xml_node &node)
{
    return withDecodedElementBytes(node, [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    });
}

// The same text kept as UTF-8, for the long texts that are seldom shown.
inline Util::Utf8Text decodedElementUtf8(const pugi::xml_node &node)
{
    return withDecodedElementBytes(node, [](std::string_view bytes) {
        return Util::Utf8Text(QByteArray(bytes.data(), qsizetype(bytes.size())));
    });
}

// Date-times of the answers are wall-clock times without a zone; they are taken in the system's zone.
// (Constructing through the zone object is several times cheaper than through Qt::LocalTime.)
inline QDateTime localDateTime(QDate date, QTime time)
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

// Looks up element names of one record in a fixed list and keeps the first child element of each name.
// The names sit in a small open-addressing table keyed by a hash of their bytes, so each child costs one
// pass over its name and, when the slot is taken, one comparison.
template <size_t N>
class ChildIndex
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

    // nodes[i] becomes the first child element named names[i] (empty when there is none).
    void collect(const pugi::xml_node &record, std::array<pugi::xml_node, N> &nodes) const
    {
        nodes.fill(pugi::xml_node());
        for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            const char *name = child.name();
            const auto [value, length] = hash(name);
            for (size_t slot = value & SlotMask; m_slots[slot] >= 0; slot = (slot + 1) & SlotMask) {
                const auto index = size_t(m_slots[slot]);
                if (m_names[index].size() == length && std::memcmp(m_names[index].data(), name, length) == 0) {
                    if (!nodes[index]) {
                        nodes[index] = child;
                    }
                    break;
                }
            }
        }
    }

private:
    static constexpr size_t SlotCount = std::bit_ceil(N * 4);
    static constexpr size_t SlotMask = SlotCount - 1;

    // FNV-1a of the bytes up to the terminating NUL, with their count.
    static constexpr std::pair<size_t, size_t> hash(const char *name)
    {
        quint32 value = 2166136261u;
        size_t length = 0;
        for (; name[length] != '\0'; ++length) {
            value = (value ^ quint8(name[length])) * 16777619u;
        }
        return {size_t(value), length};
    }

    std::array<std::string_view, N> m_names{};
    std::array<int, SlotCount> m_slots{};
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
            m_error = QString::fromUtf8(node.name()) + u" \""_qs + text + u"\" is not a number"_qs;
        }
    }

    std::optional<double> number(const pugi::xml_node &node)
    {
        if (const std::optional<double> value = plainNumber(node)) {
            return value;
        }
        const QString text = elementText(node);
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
        const QString text = elementText(node);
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
    // The common form of the answers' numbers, read straight from the bytes: digits with an optional
    // sign and fraction, spaces around. Anything else is left to toNumber().
    static std::optional<double> plainNumber(const pugi::xml_node &node)
    {
        const pugi::xml_node text = node.first_child();
        if (!text || text.next_sibling() || text.type() != pugi::node_pcdata) {
            return std::nullopt;
        }
        const char *begin = text.value();
        const char *end = begin + std::strlen(begin);
        while (begin < end && *begin == ' ') {
            ++begin;
        }
        while (end > begin && end[-1] == ' ') {
            --end;
        }
        const char *digits = begin < end && (*begin == '-' || *begin == '+') ? begin + 1 : begin;
        if (digits == end || end - begin > 20) {
            return std::nullopt;
        }
        bool point = false;
        for (const char *p = digits; p < end; ++p) {
            if (*p == '.' && !point) {
                point = true;
            } else if (*p < '0' || *p > '9') {
                return std::nullopt;
            }
        }
        if (*digits == '.' || end[-1] == '.') {
            return std::nullopt; // ".5" and "5." are left to the general reading
        }
        double value = 0;
        const std::from_chars_result result = std::from_chars(digits, end, value);
        if (result.ec != std::errc() || result.ptr != end) {
            return std::nullopt;
        }
        return *begin == '-' ? -value : value;
    }

    QString m_error;
    bool m_failed = false;
};

// The records of every "Item" element of an answer, each read by readOne(item, record, reader). The
// first item that cannot be read ends the walk: its error goes to `error` (when given) and no
// records are returned.
template <typename Record, typename ReadOne>
QList<Record> readItemElements(const pugi::xml_node &document, QString *error, ReadOne &&readOne)
{
    const QList<pugi::xml_node> items = findOutermostElements(document, "Item");
    QList<Record> records;
    records.reserve(items.size());
    FieldReader reader;
    for (const pugi::xml_node &item : items) {
        Record record;
        if (!readOne(item, record, reader)) {
            if (error) {
                *error = reader.error();
            }
            return {};
        }
        records.append(std::move(record));
    }
    return records;
}

} // namespace Tomo::WebService::Detail
