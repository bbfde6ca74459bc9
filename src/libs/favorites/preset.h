#pragma once

#include "catalogue/market.h"
#include "util/atomicfile.h"
#include "util/currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace Tomo::Favorites {

// The numbers the preset file keeps for the market of a preset.
enum PresetKind : qint16 {
    IchibaPreset = 0,
    BooksPreset = 1,
    AuctionPreset = 6,
    TravelPreset = 7,
};

// The preset file's number of a market. A preset is made for a panel: the Travel vacancy search is a Travel preset,
// and no panel makes an Ichiba preset.
qint16 presetKindNumber(Catalogue::Market market);
// The market of a stored number; a number of no market reads as Ichiba, which is how such a preset has always
// searched.
Catalogue::Market presetKindMarket(qint16 number);

// Bits of a Travel preset's facilities word.
enum FacilityBit : quint32 {
    NonSmokingRoom = 1,
    Internet = 2,
    LargeBath = 4,
    HotSpring = 8,
    Breakfast = 16,
    Dinner = 32,
    TravelFieldUnchecked = 64,
    TravelFieldChecked = 128,
};

// A saved search: the content of one search panel with the genre or area chosen, one favorites node. The fields
// are in file order.
struct SearchPreset
{
    QString caption; // node text when the preset was made
    QString reserved;
    Catalogue::Market kind = Catalogue::Market::Ichiba; // Ichiba, Books, Auction or Travel (stored as a PresetKind)
    QString keyword;
    QString ngWord;
    QString shopCode;
    QString genreText; // the chosen genre's text, or the market's name
    qint32 genreNumber = 0; // the genre ID; 0 for a market's root
    QString sort; // the sort list's text (Travel: its index as text)
    Util::Currency minPrice;
    Util::Currency maxPrice;
    quint32 flags = 0; // SearchFlag bits
    QString conditions; // "key=value" items joined by ","
    QString subConditions; // a second such list
    QString key; // "Search_" and a number, unique in the favorites tree
    QDateTime checkIn = zeroDate();
    QDateTime checkOut = zeroDate();
    qint16 rooms = 0;
    std::array<qint16, 7> members {};
    quint32 facilities = 0; // FacilityBit bits
    std::array<QString, 4> areaName; // large, middle, small, detail class
    std::array<QString, 4> areaCode;

    // The date a preset holds when it holds none: day 0 of the data files, 1899-12-30.
    static QDateTime zeroDate();

    friend bool operator==(const SearchPreset &, const SearchPreset &) = default;
};

using PresetList = QList<SearchPreset>;

// The icon of a preset's node: by market; Books by category ("Market=" of the conditions), Travel by whether the
// preset searches vacancies.
int presetIcon(const SearchPreset &preset, bool vacancy = false);

// Index of the preset with that key (exact), -1 when none.
int findPreset(const PresetList &presets, const QString &key);

// ---- The preset file "TaskList.Dat" ----
// Binary, little-endian: the signature "Tomobrow", the writer's version as three 16-bit numbers (major, minor,
// revision), a 32-bit preset count and the presets, field by field in their order.

inline constexpr char PresetFileSignature[] = "Tomobrow";

struct PresetFileVersion
{
    qint16 major = 0;
    qint16 minor = 0;
    qint16 revision = 0;

    // (major × 100 + minor) × 100 + revision.
    int number() const { return (int(major) * 100 + minor) * 100 + revision; }
};

// The whole file; empty when a preset cannot be written (a text longer than the file form allows).
QByteArray encodePresetFile(const PresetList &presets, const PresetFileVersion &version);
// The program's own version (2.2.0).
PresetFileVersion currentPresetFileVersion();

enum class PresetFileStatus {
    Presets, // a current file: the presets were read
    OldVersion, // a file of 1.9.10 up to 1.99.99: accepted, but it brings no presets
    TooOld, // a file of 1.9.9 or older: refused
    Damaged, // not a preset file, or its content ends before its presets do
};

// Reads a preset file. `presets` is filled only for the status Presets; for any other status it is left empty.
PresetFileStatus decodePresetFile(QByteArrayView bytes, PresetList *presets);

// Writes the presets with the program's version, replacing the file in one step. A failure leaves the old file
// and says why.
Util::WriteResult writePresetFile(const QString &fileName, const PresetList &presets);

// What reading a preset file gave: whether it was accepted, the text that tells the user why it was refused
// (empty when there is nothing to tell) and the name the file was kept under (empty: none).
struct PresetFileRead
{
    bool accepted = false;
    QString message;
    QString keptAs;
    explicit operator bool() const { return accepted; }
};

// Reads the file into `presets` and tells whether it was accepted. A current file replaces the list; an accepted
// old file leaves it as it is. A refused or damaged file leaves it too, and the result holds the text that tells
// the user why; nobody is told here. A file that cannot be read counts as damaged.
//
// With `keepAside`, a file whose presets are not read (refused, damaged, or accepted but too old to hold
// presets) is first moved aside (Util::setFileAside), so that saving the favorites later cannot overwrite what
// the user had; the message then says where it was kept.
PresetFileRead readPresetFile(const QString &fileName, PresetList &presets, bool keepAside = false);

// The texts shown for a refused file.
QString damagedPresetFileMessage();
QString tooOldPresetFileMessage();

} // namespace Tomo::Favorites
