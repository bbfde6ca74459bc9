#pragma once

// The words of the field tables: each record type lists its fields once, with the member each one is
// kept in, and the answer readers, the command line's JSON output and the debug dumps walk that list.

#include "util/currency.h"
#include "util/utf8text.h"

#include <QDateTime>
#include <QString>

#include <span>
#include <type_traits>
#include <utility>
#include <variant>

namespace Tomo::WebService {

// Where a record keeps a field: a member of one of the usual types, or one of the record type's own
// extra kinds (a member of another type, or a function that returns a value held inside another member).
template <typename Record, typename... Extra>
using FieldMember = std::variant<QString Record::*, Util::Utf8Text Record::*, bool Record::*, quint8 Record::*,
    qint16 Record::*, qint32 Record::*, float Record::*, Util::Currency Record::*, QDateTime Record::*, Extra...>;

// How the debug dump writes a field's value after its label.
enum class DumpStyle : quint8 {
    Plain, // a text as it is, a whole number in decimal, a float in its shortest form, a date as a general date
    YesNo, // one of two words: for a flag, or for a byte that is 255 for yes (the Ichiba reader's flags)
    Unit, // the number followed by a unit
    Names, // the name of a code; empty for a code without a name
    Hex, // the number in upper-case hexadecimal
    Attribute, // the value of one "key=value" item of the text
};

// A field's line in the debug dump.
struct DumpForm
{
    const char16_t *label = nullptr; // the start of the line; nullptr: the field is not dumped
    DumpStyle style = DumpStyle::Plain;
    const char16_t *word = nullptr; // YesNo: the word for yes; Unit: the unit; Attribute: the key
    const char16_t *otherWord = nullptr; // YesNo: the word for no
    std::span<const char16_t *const> names = {}; // Names: the names of the codes from firstCode on
    int firstCode = 0;
};

constexpr DumpForm notDumped()
{
    return {};
}

constexpr DumpForm dumped(const char16_t *label)
{
    return { label };
}

constexpr DumpForm dumpedYesNo(const char16_t *label, const char16_t *yes, const char16_t *no)
{
    return { label, DumpStyle::YesNo, yes, no };
}

constexpr DumpForm dumpedWithUnit(const char16_t *label, const char16_t *unit)
{
    return { label, DumpStyle::Unit, unit };
}

constexpr DumpForm dumpedByName(const char16_t *label, std::span<const char16_t *const> names, int firstCode)
{
    return { label, DumpStyle::Names, nullptr, nullptr, names, firstCode };
}

constexpr DumpForm dumpedHex(const char16_t *label)
{
    return { label, DumpStyle::Hex };
}

constexpr DumpForm dumpedAttribute(const char16_t *label, const char16_t *key)
{
    return { label, DumpStyle::Attribute, key };
}

// The answer reading of a field whose record type has its own readers, which name their elements
// themselves.
struct ReadElsewhere
{
};

// One field of a record type: its name (the member's name, and its key in the JSON output), where it is
// kept, whether the JSON output writes it, its line in the debug dump and how the answer readers fill it.
template <typename Record, typename Reading, typename... Extra> struct RecordField
{
    const char *name;
    FieldMember<Record, Extra...> member;
    bool json = true;
    DumpForm dump = {};
    Reading read = {};
};

// Calls use(value) with the value of the field in the record.
template <typename Record, typename... Alternatives, typename Use>
decltype(auto) withFieldValue(const Record &record, const std::variant<Alternatives...> &member, Use &&use)
{
    return std::visit(
        [&](auto access) -> decltype(auto) {
            if constexpr (std::is_member_object_pointer_v<decltype(access)>) {
                return use(record.*access);
            } else {
                return use(access(record));
            }
        },
        member);
}

// The type of the values a member alternative of a field table holds.
template <typename Access> struct FieldValueOf;
template <typename Record, typename Value> struct FieldValueOf<Value Record::*>
{
    using type = Value;
};
template <typename Record, typename Value> struct FieldValueOf<const Value &(*)(const Record &)>
{
    using type = Value;
};

// Whether the field's member holds values of type Value.
template <typename Value, typename... Alternatives>
constexpr bool holdsValue(const std::variant<Alternatives...> &member)
{
    return std::visit(
        [](auto access) { return std::is_same_v<typename FieldValueOf<decltype(access)>::type, Value>; }, member);
}

// Whether the dump form suits the values the field's member holds.
template <typename... Alternatives>
constexpr bool dumpFits(const DumpForm &dump, const std::variant<Alternatives...> &member)
{
    if (!dump.label) {
        return true;
    }
    const bool text = holdsValue<QString>(member) || holdsValue<Util::Utf8Text>(member);
    const bool integer = holdsValue<quint8>(member) || holdsValue<qint16>(member) || holdsValue<qint32>(member);
    const bool number = integer || holdsValue<float>(member);
    switch (dump.style) {
    case DumpStyle::Plain:
        return text || number || holdsValue<Util::Currency>(member) || holdsValue<QDateTime>(member);
    case DumpStyle::YesNo:
        return (holdsValue<bool>(member) || holdsValue<quint8>(member)) && dump.word && dump.otherWord;
    case DumpStyle::Unit:
        return number && dump.word;
    case DumpStyle::Names:
        return integer && !dump.names.empty();
    case DumpStyle::Hex:
        return integer;
    case DumpStyle::Attribute:
        return holdsValue<QString>(member) && dump.word;
    }
    return false;
}

template <typename Field, size_t Count> constexpr bool dumpsFit(const Field (&fields)[Count])
{
    for (const Field &field : fields) {
        if (!dumpFits(field.dump, field.member)) {
            return false;
        }
    }
    return true;
}

} // namespace Tomo::WebService
