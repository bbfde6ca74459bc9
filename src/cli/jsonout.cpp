/*
 * Turns Web Service records, saved search presets and genre-table rows into JSON objects, then
 * prints a command's result either as one indented JSON document or as a tab-separated table. The
 * private Fields builder gives each value type exactly one JSON form. tableToJson walks a record's
 * field table through withFieldValue, so every record kind that has a table shares that path; the
 * other kinds name their fields by hand. formatTsv reuses the same objects: flatten turns each
 * object into dotted column paths, and cellText renders each leaf as one cell, so the TSV columns
 * are exactly the keys the JSON objects hold.
 */
#include "jsonout.h"

#include "webservice/auctionfields.h"
#include "webservice/itemfields.h"
#include "webservice/travelfields.h"

#include <QJsonDocument>

#include <array>
#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace Tomo::Cli {

namespace {

// Adds fields to one object; each overload writes its type's JSON form.
class Fields
{
public:
    Fields &add(const char *name, const QString &value) { return set(name, value); }
    Fields &add(const char *name, const Util::Utf8Text &value) { return set(name, value.toString()); }
    Fields &add(const char *name, bool value) { return set(name, value); }
    Fields &add(const char *name, qint64 value) { return set(name, value); }
    // The narrower integer types are widened to qint64 before insertion, so each whole number
    // becomes a JSON double with the same value, whatever width the record stores.
    Fields &add(const char *name, qint32 value) { return set(name, qint64(value)); }
    Fields &add(const char *name, quint32 value) { return set(name, qint64(value)); }
    Fields &add(const char *name, qint16 value) { return set(name, qint64(value)); }
    Fields &add(const char *name, quint8 value) { return set(name, qint64(value)); }
    // A float goes out as its shortest decimal form (1.1, not 1.100000023841858).
    Fields &add(const char *name, float value) { return set(name, QString::number(double(value), 'g', 7).toDouble()); }
    // A whole-yen amount (raw value a multiple of Scale) goes out as its yen count. Any other
    // amount goes through its text form and back to a double, so the fraction below one yen is
    // kept rather than cut off.
    Fields &add(const char *name, Util::Currency value)
    {
        if (value.raw() % Util::Currency::Scale == 0) {
            return set(name, value.yen());
        }
        return set(name, value.toString().toDouble());
    }
    Fields &add(const char *name, const QDateTime &value)
    {
        // An invalid date and time becomes the empty text, which is how the header describes a
        // missing date.
        if (!value.isValid()) {
            return set(name, QString());
        }
        // A time of day without a date lies on the day the date numbers count from.
        if (value.date() == QDate(1899, 12, 30)) {
            return set(name, value.time().toString(u"HH:mm:ss"_s));
        }
        // A full date and time is written without zone or fractional seconds.
        return set(name, value.toString(u"yyyy-MM-ddTHH:mm:ss"_s));
    }
    Fields &add(const char *name, const QJsonValue &value) { return set(name, value); }
    // The pictures: one object of the three sizes each.
    Fields &add(const char *name, const std::array<WebService::ItemImage, 3> &images)
    {
        // The array keeps the order of the three entries, so index 0 in the TSV path
        // "images.0.small" is the first picture.
        QJsonArray array;
        for (const WebService::ItemImage &image : images) {
            array.append(QJsonObject { { u"small"_s, image.small.toString() }, { u"medium"_s, image.medium.toString() },
                { u"large"_s, image.large.toString() } });
        }
        return set(name, array);
    }

    QJsonObject object() const { return m_object; }

private:
    // QJsonObject::insert replaces an existing key, so adding the same name twice keeps only the
    // later value.
    Fields &set(const char *name, const QJsonValue &value)
    {
        m_object.insert(QLatin1StringView(name), value);
        return *this;
    }

    QJsonObject m_object;
};

// Walks depth-first. An object contributes "prefix.key" paths and an array contributes
// "prefix.index" paths; only scalar leaves and nulls reach out, and an empty object or array adds
// nothing. Example: {"hotel":{"hotelName":"A"},"images":[{"small":"s"}]} yields "hotel.hotelName"
// and "images.0.small".
void flatten(const QString &prefix, const QJsonValue &value, QList<std::pair<QString, QJsonValue>> &out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            flatten(prefix.isEmpty() ? it.key() : prefix + u'.' + it.key(), it.value(), out);
        }
        return;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            flatten(prefix + u'.' + QString::number(i), array.at(i), out);
        }
        return;
    }
    out.append({ prefix, value });
}

// One TSV cell per JSON leaf. Booleans print as words, numbers per the rule below, and strings are
// escaped. Null, arrays and objects give the empty cell.
QString cellText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A whole number below 1e15 prints without fraction or exponent (2500.0 gives "2500").
        // That bound stays inside the range where a double holds every integer, so the qint64 cast
        // is exact. Other numbers (2.5, 1e20) use 15 significant digits.
        if (std::floor(number) == number && std::fabs(number) < 1e15) {
            return QString::number(qint64(number));
        }
        return QString::number(number, 'g', 15);
    }
    case QJsonValue::String: {
        QString text;
        for (const QChar c : value.toString()) {
            switch (c.unicode()) {
            // Doubling the backslash keeps an escaped tab ("\t") distinct from a literal backslash
            // followed by the letter t.
            case u'\\':
                text += u"\\\\";
                break;
            case u'\t':
                text += u"\\t";
                break;
            case u'\n':
                text += u"\\n";
                break;
            case u'\r':
                text += u"\\r";
                break;
            default:
                text += c;
                break;
            }
        }
        return text;
    }
    default:
        return {};
    }
}

// The fields of a field table that the JSON output writes.
template <typename Field, typename Record> QJsonObject tableToJson(std::span<const Field> fields, const Record &record)
{
    // Only fields whose json flag is set are written. withFieldValue hands the member's value to
    // the lambda, and the value's type chooses which Fields::add overload gives its JSON form.
    Fields object;
    for (const Field &field : fields) {
        if (field.json) {
            WebService::withFieldValue(record, field.member, [&](const auto &value) { object.add(field.name, value); });
        }
    }
    return object.object();
}

} // namespace

QJsonObject toJson(const WebService::ItemRecord &r)
{
    return tableToJson(WebService::itemFields(), r);
}

QJsonObject toJson(const WebService::AuctionItem &r)
{
    return tableToJson(WebService::auctionFields(), r);
}

QJsonObject toJson(const WebService::HotelInfo &r)
{
    return tableToJson(WebService::hotelFields(), r);
}

QJsonObject toJson(const WebService::RoomPlan &r)
{
    return tableToJson(WebService::roomPlanFields(), r);
}

QJsonObject toJson(const WebService::AreaRecord &r)
{
    // Area and genre entries have no field table, so their three fields are named here.
    return Fields().add("code", r.code).add("name", r.name).add("level", r.level).object();
}

QJsonObject toJson(const WebService::GenreEntry &r)
{
    return Fields().add("genreId", r.genreId).add("genreName", r.genreName).add("level", r.level).object();
}

QJsonObject toJson(const WebService::PageInfo &p)
{
    return Fields()
        .add("count", p.count)
        .add("page", p.page)
        .add("first", p.first)
        .add("last", p.last)
        .add("hits", p.hits)
        .add("carrier", p.carrier)
        .add("pageCount", p.pageCount)
        .object();
}

QJsonObject toJson(const WebService::ResultRange &range)
{
    return Fields().add("count", range.count).add("first", range.first).add("last", range.last).object();
}

QJsonObject toJson(const Favorites::SearchPreset &r)
{
    // Each party number becomes a JSON number in list order.
    QJsonArray members;
    for (const qint16 count : r.members) {
        members.append(count);
    }
    QJsonArray areaNames;
    QJsonArray areaCodes;
    // The names and codes are read at the same index, so the two arrays have the same length, that
    // of areaName.
    for (size_t i = 0; i < r.areaName.size(); ++i) {
        areaNames.append(r.areaName[i]);
        areaCodes.append(r.areaCode[i]);
    }
    // Day 0 of the data files stands for "no date", not for a time of day.
    const auto date
        = [](const QDateTime &value) { return value == Favorites::SearchPreset::zeroDate() ? QDateTime() : value; };
    // Field names here follow the preset's members one to one; the date lambda above is applied
    // only to checkIn and checkOut.
    return Fields()
        .add("caption", r.caption)
        .add("reserved", r.reserved)
        .add("kind", Favorites::presetKindNumber(r.kind)) // the preset file's number
        .add("keyword", r.keyword)
        .add("ngWord", r.ngWord)
        .add("shopCode", r.shopCode)
        .add("genreText", r.genreText)
        .add("genreNumber", r.genreNumber)
        .add("sort", r.sort)
        .add("minPrice", r.minPrice)
        .add("maxPrice", r.maxPrice)
        .add("flags", r.flags)
        .add("conditions", r.conditions)
        .add("subConditions", r.subConditions)
        .add("key", r.key)
        .add("checkIn", date(r.checkIn))
        .add("checkOut", date(r.checkOut))
        .add("rooms", r.rooms)
        .add("members", members)
        .add("facilities", r.facilities)
        .add("areaName", areaNames)
        .add("areaCode", areaCodes)
        .object();
}

QJsonObject toJson(const Catalogue::GenreRecord &r)
{
    QJsonArray fetched;
    for (const bool flag : r.fetched) {
        fetched.append(flag);
    }
    // A market that genreFileMarketNumber cannot number is written as 0.
    return Fields()
        .add("name", r.name)
        .add("genreId", r.genreId)
        .add("parent", r.parent)
        .add("firstChild", r.firstChild)
        .add("reserved", r.reserved)
        .add("level", r.level)
        .add("market", Catalogue::genreFileMarketNumber(r.market).value_or(0))
        .add("fetched", fetched)
        .object();
}

// Pairs by position: the i-th plan belongs to the i-th hotel. With 3 hotels and 2 plans, the third
// record's "plan" is null; plans beyond the last hotel are not written.
QJsonArray vacancyRecords(const QList<WebService::HotelInfo> &hotels, const QList<WebService::RoomPlan> &plans)
{
    QJsonArray records;
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        const QJsonValue plan = i < plans.size() ? QJsonValue(toJson(plans.at(i))) : QJsonValue(QJsonValue::Null);
        records.append(QJsonObject { { u"hotel"_s, toJson(hotels.at(i)) }, { u"plan"_s, plan } });
    }
    return records;
}

QByteArray formatJson(const CommandResult &result)
{
    // QJsonObject keeps keys sorted, so the printed order is message, paging, range, records,
    // status, whatever the insertion order here.
    QJsonObject object {
        { u"status"_s, result.status },
        { u"message"_s, result.message },
        { u"paging"_s, toJson(result.paging) },
        { u"records"_s, result.records },
    };
    // "range" appears only when the result carries one, so single-request commands print no such
    // key.
    if (result.range) {
        object.insert(u"range"_s, toJson(*result.range));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray formatTsv(const QJsonArray &records)
{
    // The columns of every record, in the order they first appear (a vacancy without a plan has
    // fewer than one with a plan).
    QStringList columns;
    // Each record keeps its own cells by column name. A column that record never produced prints
    // as an empty cell, so every line has one cell per header column.
    QList<QHash<QString, QString>> rows;
    for (const QJsonValue &record : records) {
        QList<std::pair<QString, QJsonValue>> cells;
        flatten({}, record, cells);
        QHash<QString, QString> row;
        for (const auto &[column, value] : cells) {
            // Only a top-level null is skipped, such as a vacancy's "plan" without a plan. That
            // way no bare "plan" column appears next to "plan.*" columns; nulls nested deeper
            // still make columns.
            if (value.isNull() && column.indexOf(u'.') < 0) {
                continue; // a missing sub-record adds no column of its own
            }
            // Columns are kept in first-seen order across records. A column seen first in a later
            // record is appended at the end of the header.
            if (!columns.contains(column)) {
                columns.append(column);
            }
            row.insert(column, cellText(value));
        }
        rows.append(row);
    }
    // QJsonObject keeps its keys sorted; the nested columns stay next to one another.
    QString text = columns.join(u'\t') + u'\n';
    for (const QHash<QString, QString> &row : rows) {
        QStringList cells;
        cells.reserve(columns.size());
        for (const QString &column : columns) {
            cells.append(row.value(column));
        }
        text += cells.join(u'\t') + u'\n';
    }
    // With no records nothing is printed, not even a header line.
    return records.isEmpty() ? QByteArray() : text.toUtf8();
}

} // namespace Tomo::Cli
