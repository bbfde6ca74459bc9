#include "preset.h"

#include "favorites/sjisbatch.h"
#include "favorites/treeimages.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/atomicfile.h"
#include "util/recordio.h"
#include "util/text.h"

#include <QDir>
#include <QHash>

#include <bit>

using namespace Qt::StringLiterals;

namespace Tomo::Favorites {

namespace {

// The least number of bytes one preset takes in the file: 18 empty texts (2 bytes each), the kind, the genre
// number, two prices, the flags, two dates, the rooms, seven members and the facilities.
constexpr qsizetype TextsPerPreset = 18;
constexpr qsizetype MinPresetBytes = 18 * 2 + 2 + 4 + 8 + 8 + 4 + 8 + 8 + 2 + 7 * 2 + 4;

// Versions up to 1.9.9 wrote presets in a form this program cannot read; from 2.0.0 on they are read.
constexpr int LastRefusedVersion = 10909;
constexpr int FirstReadVersion = 20000;

// The text fields of a preset in file order, for reading (pointers into the preset) and writing.
template <typename Preset, typename Visit> void forEachText(Preset &preset, int from, int to, Visit visit)
{
    // Field groups between the numbers: 0 caption, reserved; 1 keyword .. genre text; 2 sort; 3 conditions .. key;
    // 4 area names and codes.
    if (from <= 0 && 0 <= to) {
        visit(preset.caption);
        visit(preset.reserved);
    }
    if (from <= 1 && 1 <= to) {
        visit(preset.keyword);
        visit(preset.ngWord);
        visit(preset.shopCode);
        visit(preset.genreText);
    }
    if (from <= 2 && 2 <= to) {
        visit(preset.sort);
    }
    if (from <= 3 && 3 <= to) {
        visit(preset.conditions);
        visit(preset.subConditions);
        visit(preset.key);
    }
    if (from <= 4 && 4 <= to) {
        for (auto &name : preset.areaName) {
            visit(name);
        }
        for (auto &code : preset.areaCode) {
            visit(code);
        }
    }
}

// The day counts of the dates written, each distinct local date-time turned once (see DateReader).
class DateWriter
{
public:
    void write(Util::RecordWriter &out, const QDateTime &date)
    {
        if (!date.isValid() || date.timeSpec() != Qt::LocalTime) {
            out.writeDate(date);
            return;
        }
        const auto key = std::pair { date.date().toJulianDay(), date.time().msecsSinceStartOfDay() };
        auto found = m_days.constFind(key);
        if (found == m_days.constEnd()) {
            found = m_days.insert(key, Util::toOleDate(date));
        }
        out.writeDouble(*found);
    }

private:
    QHash<std::pair<qint64, int>, double> m_days;
};

// Writes a preset whose texts are already converted; `texts` moves past them.
void writePreset(Util::RecordWriter &out, const SearchPreset &preset, const QByteArray *&texts, DateWriter &dates)
{
    const auto writeTexts = [&](int group) {
        forEachText(preset, group, group, [&](const QString &) {
            out.writeInt16(qint16(quint16(texts->size())));
            out.writeRaw(*texts++);
        });
    };
    writeTexts(0);
    out.writeInt16(presetKindNumber(preset.kind));
    writeTexts(1);
    out.writeInt32(preset.genreNumber);
    writeTexts(2);
    out.writeCurrency(preset.minPrice);
    out.writeCurrency(preset.maxPrice);
    out.writeInt32(qint32(preset.flags));
    writeTexts(3);
    dates.write(out, preset.checkIn);
    dates.write(out, preset.checkOut);
    out.writeInt16(preset.rooms);
    for (qint16 member : preset.members) {
        out.writeInt16(member);
    }
    out.writeInt32(qint32(preset.facilities));
    writeTexts(4);
}

// Reads a preset with its texts left as bytes in `raw`, in file order; they are converted all at once later.
// Dates as the presets hold them. Most presets share a few dates (every preset but a Travel one holds day 0), and
// turning a day count into a local date-time asks the system for the time zone, so each distinct count is turned
// once.
class DateReader
{
public:
    QDateTime read(Util::RecordReader &in)
    {
        const double days = in.readDouble();
        const quint64 bits = std::bit_cast<quint64>(days);
        auto found = m_dates.constFind(bits);
        if (found == m_dates.constEnd()) {
            found = m_dates.insert(bits, Util::fromOleDate(days));
        }
        return *found;
    }

private:
    QHash<quint64, QDateTime> m_dates;
};

SearchPreset readPreset(Util::RecordReader &in, QList<QByteArray> &raw, DateReader &dates)
{
    SearchPreset preset;
    const auto readTexts = [&](int group) {
        forEachText(preset, group, group, [&](QString &) { raw.append(in.readRaw(quint16(in.readInt16()))); });
    };
    readTexts(0);
    preset.kind = presetKindMarket(in.readInt16());
    readTexts(1);
    preset.genreNumber = in.readInt32();
    readTexts(2);
    preset.minPrice = in.readCurrency();
    preset.maxPrice = in.readCurrency();
    preset.flags = quint32(in.readInt32());
    readTexts(3);
    preset.checkIn = dates.read(in);
    preset.checkOut = dates.read(in);
    preset.rooms = in.readInt16();
    for (qint16 &member : preset.members) {
        member = in.readInt16();
    }
    preset.facilities = quint32(in.readInt32());
    readTexts(4);
    return preset;
}

// The Books category a preset's conditions name ("Market=n"), 0 to 7.
int booksCategory(const SearchPreset &preset)
{
    bool ok = false;
    const int category
        = Util::getKeyValue(preset.conditions, QStringLiteral("Market"), QStringLiteral(",")).trimmed().toInt(&ok);
    return ok && category >= 0 && category < TreeImage::BooksCategories ? category : 0;
}

} // namespace

qint16 presetKindNumber(Catalogue::Market market)
{
    switch (market) {
    case Catalogue::Market::Books:
        return BooksPreset;
    case Catalogue::Market::Auction:
        return AuctionPreset;
    case Catalogue::Market::Travel:
    case Catalogue::Market::TravelVacancy:
        return TravelPreset;
    case Catalogue::Market::Ichiba:
    case Catalogue::Market::NoPanel:
        break;
    }
    return IchibaPreset;
}

Catalogue::Market presetKindMarket(qint16 number)
{
    switch (number) {
    case BooksPreset:
        return Catalogue::Market::Books;
    case AuctionPreset:
        return Catalogue::Market::Auction;
    case TravelPreset:
        return Catalogue::Market::Travel;
    default:
        return Catalogue::Market::Ichiba;
    }
}

int presetIcon(const SearchPreset &preset, bool vacancy)
{
    switch (preset.kind) {
    case Catalogue::Market::Books:
        return TreeImage::SearchBooks + booksCategory(preset);
    case Catalogue::Market::Auction:
        return TreeImage::SearchAuction;
    case Catalogue::Market::Travel:
    case Catalogue::Market::TravelVacancy:
        return vacancy ? TreeImage::SearchTravelVacant : TreeImage::SearchTravel;
    default:
        return TreeImage::SearchIchiba;
    }
}

QDateTime SearchPreset::zeroDate()
{
    static const QDateTime zero = Util::fromOleDate(0.0);
    return zero;
}

int findPreset(const PresetList &presets, const QString &key)
{
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (presets.at(i).key == key) {
            return int(i);
        }
    }
    return -1;
}

PresetFileVersion currentPresetFileVersion()
{
    const Shell::Version version;
    return { qint16(version.major), qint16(version.minor), qint16(version.revision) };
}

QByteArray encodePresetFile(const PresetList &presets, const PresetFileVersion &version)
{
    QStringList texts;
    texts.reserve(presets.size() * TextsPerPreset);
    for (const SearchPreset &preset : presets) {
        forEachText(preset, 0, 4, [&](const QString &text) { texts.append(text); });
    }
    const QList<QByteArray> encoded = encodeSjisTexts(texts);
    for (const QByteArray &text : encoded) {
        if (text.size() > Util::RecordWriter::MaxTextBytes) {
            return {}; // a cut length would make the rest of the file unreadable
        }
    }

    Util::RecordWriter out;
    out.writeRaw(QByteArrayView(PresetFileSignature, 8));
    out.writeInt16(version.major);
    out.writeInt16(version.minor);
    out.writeInt16(version.revision);
    out.writeCount(presets.size());
    const QByteArray *next = encoded.constData();
    DateWriter dates;
    for (const SearchPreset &preset : presets) {
        writePreset(out, preset, next, dates);
    }
    return out.ok() ? out.bytes() : QByteArray();
}

PresetFileStatus decodePresetFile(QByteArrayView bytes, PresetList *presets)
{
    presets->clear();
    Util::RecordReader in(bytes);
    if (in.readRaw(8) != QByteArrayView(PresetFileSignature, 8)) {
        return PresetFileStatus::Damaged;
    }
    PresetFileVersion version;
    version.major = in.readInt16();
    version.minor = in.readInt16();
    version.revision = in.readInt16();
    if (!in.ok()) {
        return PresetFileStatus::Damaged;
    }
    // The version number is worked out in full width: a file of a far later version must not wrap round into
    // an old one.
    const int number = version.number();
    if (number <= LastRefusedVersion) {
        return PresetFileStatus::TooOld;
    }
    if (number < FirstReadVersion) {
        return PresetFileStatus::OldVersion;
    }
    const qsizetype count = in.readCount(MinPresetBytes);
    PresetList read;
    read.reserve(count);
    QList<QByteArray> raw;
    raw.reserve(count * TextsPerPreset);
    DateReader dates;
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        read.append(readPreset(in, raw, dates));
    }
    if (!in.ok()) {
        return PresetFileStatus::Damaged;
    }
    const QStringList texts = decodeSjisTexts(raw);
    const QString *next = texts.constData();
    for (SearchPreset &preset : read) {
        forEachText(preset, 0, 4, [&](QString &text) { text = *next++; });
    }
    *presets = std::move(read);
    return PresetFileStatus::Presets;
}

Util::WriteResult writePresetFile(const QString &fileName, const PresetList &presets)
{
    const QByteArray bytes = encodePresetFile(presets, currentPresetFileVersion());
    if (bytes.isEmpty()) {
        return Util::WriteResult::failure(fileName, u"a saved search holds a text too long for the file"_s);
    }
    return Util::writeFileAtomically(fileName, bytes);
}

QString damagedPresetFileMessage()
{
    return QStringLiteral("お気に入りデータが古いか、壊れています。申し訳ありませんが、登録し直してください。");
}

QString tooOldPresetFileMessage()
{
    return QStringLiteral("バージョン0.xx、1.xx以前のTomobrowseからはお気に入りデータを引き継ぐ事はできません。"
                          "お手数ですが、再登録をお願いいたします。");
}

PresetFileRead readPresetFile(const QString &fileName, PresetList &presets, bool keepAside)
{
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName);
    PresetList read;
    const PresetFileStatus status = bytes ? decodePresetFile(*bytes, &read) : PresetFileStatus::Damaged;
    if (status == PresetFileStatus::Presets) {
        presets = std::move(read);
        return { true, {}, {} };
    }
    // What the user had is kept out of the way of the next save.
    PresetFileRead result;
    result.keptAs = keepAside ? Util::setFileAside(fileName) : QString();
    const auto refused = [&result](const QString &message) {
        result.message = result.keptAs.isEmpty() ? message
                                                 : message + u"\r\n\r\n元のファイルは「"_s
                + QDir::toNativeSeparators(result.keptAs) + u"」として残してあります。"_s;
        return result;
    };
    switch (status) {
    case PresetFileStatus::Presets:
        break;
    case PresetFileStatus::OldVersion:
        if (!result.keptAs.isEmpty()) {
            Shell::debugLog(u"Favorites of an old version kept as "_s + result.keptAs);
        }
        result.accepted = true;
        return result;
    case PresetFileStatus::TooOld:
        return refused(tooOldPresetFileMessage());
    case PresetFileStatus::Damaged:
        return refused(damagedPresetFileMessage());
    }
    return result;
}

} // namespace Tomo::Favorites
