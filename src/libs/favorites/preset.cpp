#include "preset.h"

#include "favorites/treeimages.h"
#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/messagebox.h"
#include "util/recordio.h"
#include "util/text.h"

namespace Tomo::Favorites {

namespace {

// The least number of bytes one preset takes in the file: 18 empty texts (2 bytes each), the kind, the genre
// number, two prices, the flags, two dates, the rooms, seven members and the facilities.
constexpr qsizetype MinPresetBytes = 18 * 2 + 2 + 4 + 8 + 8 + 4 + 8 + 8 + 2 + 7 * 2 + 4;

// Versions up to 1.9.9 wrote presets in a form this program cannot read; from 2.0.0 on they are read.
constexpr int LastRefusedVersion = 10909;
constexpr int FirstReadVersion = 20000;

void writePreset(Util::RecordWriter &out, const SearchPreset &preset)
{
    out.writeText(preset.caption);
    out.writeText(preset.reserved);
    out.writeInt16(preset.kind);
    out.writeText(preset.keyword);
    out.writeText(preset.ngWord);
    out.writeText(preset.shopCode);
    out.writeText(preset.genreText);
    out.writeInt32(preset.genreNumber);
    out.writeText(preset.sort);
    out.writeCurrency(preset.minPrice);
    out.writeCurrency(preset.maxPrice);
    out.writeInt32(qint32(preset.flags));
    out.writeText(preset.conditions);
    out.writeText(preset.subConditions);
    out.writeText(preset.key);
    out.writeDate(preset.checkIn);
    out.writeDate(preset.checkOut);
    out.writeInt16(preset.rooms);
    for (qint16 member : preset.members) {
        out.writeInt16(member);
    }
    out.writeInt32(qint32(preset.facilities));
    for (const QString &name : preset.areaName) {
        out.writeText(name);
    }
    for (const QString &code : preset.areaCode) {
        out.writeText(code);
    }
}

SearchPreset readPreset(Util::RecordReader &in)
{
    SearchPreset preset;
    preset.caption = in.readText();
    preset.reserved = in.readText();
    preset.kind = in.readInt16();
    preset.keyword = in.readText();
    preset.ngWord = in.readText();
    preset.shopCode = in.readText();
    preset.genreText = in.readText();
    preset.genreNumber = in.readInt32();
    preset.sort = in.readText();
    preset.minPrice = in.readCurrency();
    preset.maxPrice = in.readCurrency();
    preset.flags = quint32(in.readInt32());
    preset.conditions = in.readText();
    preset.subConditions = in.readText();
    preset.key = in.readText();
    preset.checkIn = in.readDate();
    preset.checkOut = in.readDate();
    preset.rooms = in.readInt16();
    for (qint16 &member : preset.members) {
        member = in.readInt16();
    }
    preset.facilities = quint32(in.readInt32());
    for (QString &name : preset.areaName) {
        name = in.readText();
    }
    for (QString &code : preset.areaCode) {
        code = in.readText();
    }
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

int presetIcon(const SearchPreset &preset, bool vacancy)
{
    switch (preset.kind) {
    case BooksPreset:
        return TreeImage::SearchBooks + booksCategory(preset);
    case AuctionPreset:
        return TreeImage::SearchAuction;
    case TravelPreset:
        return vacancy ? TreeImage::SearchTravelVacant : TreeImage::SearchTravel;
    default:
        return TreeImage::SearchIchiba;
    }
}

QDateTime SearchPreset::zeroDate()
{
    return Util::fromOleDate(0.0);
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
    Util::RecordWriter out;
    out.writeRaw(QByteArrayView(PresetFileSignature, 8));
    out.writeInt16(version.major);
    out.writeInt16(version.minor);
    out.writeInt16(version.revision);
    out.writeCount(presets.size());
    for (const SearchPreset &preset : presets) {
        writePreset(out, preset);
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
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        read.append(readPreset(in));
    }
    if (!in.ok()) {
        return PresetFileStatus::Damaged;
    }
    *presets = std::move(read);
    return PresetFileStatus::Presets;
}

bool writePresetFile(const QString &fileName, const PresetList &presets)
{
    const QByteArray bytes = encodePresetFile(presets, currentPresetFileVersion());
    if (bytes.isEmpty()) {
        return false;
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

bool readPresetFile(const QString &fileName, PresetList &presets)
{
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName);
    PresetList read;
    const PresetFileStatus status = bytes ? decodePresetFile(*bytes, &read) : PresetFileStatus::Damaged;
    switch (status) {
    case PresetFileStatus::Presets:
        presets = std::move(read);
        return true;
    case PresetFileStatus::OldVersion:
        return true;
    case PresetFileStatus::TooOld:
        Util::showMessage(tooOldPresetFileMessage(), Util::MessageIcon::Information);
        return false;
    case PresetFileStatus::Damaged:
        break;
    }
    Util::showMessage(damagedPresetFileMessage(), Util::MessageIcon::Information);
    return false;
}

} // namespace Tomo::Favorites
