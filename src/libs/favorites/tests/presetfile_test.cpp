/*
 * Tests the binary favorites file: encodePresetFile turns a PresetList into bytes,
 * decodePresetFile reads them back with a status, and readPresetFile and writePresetFile wrap both
 * around a file on disk. The layout checked is an 8-byte signature, three 16-bit little-endian
 * version numbers, a 32-bit preset count, and then each preset's fields in a fixed order, with
 * texts written as a 2-byte length followed by their bytes. The helpers in the anonymous namespace
 * build expected bytes independently of the encoder, so a change to the field order or widths
 * makes these tests fail. The tests cover version thresholds, every way a file can be cut short or
 * corrupted, and the messages the file reader returns.
 */
#include "favorites/preset.h"
#include "util/messagebox.h"
#include "util/recordio.h"

#include <QTemporaryDir>
#include <QTest>

#include <bit>

using namespace Qt::StringLiterals;

using namespace Tomo::Favorites;
using Tomo::Catalogue::Market;
using Tomo::Util::Currency;

Q_DECLARE_METATYPE(Market)

namespace {

// Sets every field away from its default and uses edge values: a caption with a character outside
// the 16-bit range, a negative genre number, a minimum price of -1 yen, the top bit set in flags,
// and a member count of -1. A round trip therefore exercises signs, widths and text encoding.
SearchPreset fullPreset()
{
    SearchPreset p;
    p.caption = u"温泉[箱根・湯本 \U0001F4E6]/8月3日～"_s;
    p.reserved = u"r"_s;
    p.kind = Market::Travel;
    p.keyword = u"温泉"_s;
    p.ngWord = u"除外"_s;
    p.shopCode = u"kyowa-genki"_s;
    p.genreText = u"楽天市場"_s;
    p.genreNumber = -123456;
    p.sort = u"2"_s;
    p.minPrice = Currency::fromYen(-1);
    p.maxPrice = Currency::fromRaw(250001234);
    p.flags = 0xF0000001u;
    p.conditions = u"pointRateFlag=1,pointRate=5"_s;
    p.subConditions = u"Asuraku=1,ShipOverseas=US"_s;
    p.key = u"Search_12"_s;
    p.checkIn = QDateTime(QDate(2012, 8, 3), QTime(15, 30));
    p.checkOut = QDateTime(QDate(2012, 8, 4), QTime(0, 0));
    p.rooms = 2;
    p.members = { 2, 1, 0, 0, 0, 0, -1 };
    p.facilities = NonSmokingRoom | HotSpring | TravelFieldChecked;
    p.areaName = { u"日本"_s, u"神奈川県"_s, u"箱根"_s, u"湯本"_s };
    p.areaCode = { u"japan"_s, u"kanagawa"_s, u"hakone"_s, u"yumoto"_s };
    return p;
}

// A file header with any version and count.
QByteArray header(qint16 major, qint16 minor, qint16 revision, qint32 count)
{
    // Writes the signature, then each version number low byte first, then the count in four bytes.
    // For example, header(2, 2, 0, 1) gives 18 bytes: "Tomobrow" 02 00 02 00 00 00 01 00 00 00. A
    // negative count such as -1 goes through quint32 and comes out as FF FF FF FF.
    QByteArray bytes("Tomobrow");
    for (qint16 v : { major, minor, revision }) {
        bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    const quint32 n = quint32(count);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(char((n >> shift) & 0xFF));
    }
    return bytes;
}

// Appends the lowest size bytes of value, least significant first, and silently drops any higher
// bytes, so appendLE(b, 0x12345, 2) appends 45 23.
void appendLE(QByteArray &bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.append(char((value >> (8 * i)) & 0xFF));
    }
}

// Takes bytes that are already encoded and adds no terminator. Only the low 16 bits of the length
// are kept, so it is only usable for texts under 65,536 bytes.
void appendText(QByteArray &bytes, const QByteArray &text)
{
    appendLE(bytes, quint64(text.size()), 2);
    bytes.append(text);
}

} // namespace

class PresetFileTest : public QObject
{
    Q_OBJECT

private slots:
    void findPreset();
    void roundTrip();
    void fieldsInFileOrder();
    void kindNumbers_data();
    void kindNumbers();
    void versions_data();
    void versions();
    void damaged_data();
    void damaged();
    void truncatedAtEveryOffset();
    void readPresetFileMessages_data();
    void readPresetFileMessages();
    void writeThroughFile();
};

// A key must match exactly to be found: an empty list and a key differing only in case both give
// -1.
void PresetFileTest::findPreset()
{
    PresetList list;
    QCOMPARE(Tomo::Favorites::findPreset(list, u"Search_0"_s), -1);
    list.append(SearchPreset());
    list.last().key = u"Search_0"_s;
    list.append(SearchPreset());
    list.last().key = u"Search_1"_s;
    QCOMPARE(Tomo::Favorites::findPreset(list, u"Search_1"_s), 1);
    QCOMPARE(Tomo::Favorites::findPreset(list, u"search_1"_s), -1);
}

void PresetFileTest::roundTrip()
{
    PresetList presets { fullPreset(), SearchPreset(), fullPreset() };
    presets[2].key = u"Search_13"_s;
    presets[2].checkIn = QDateTime(); // written as day 0
    const QByteArray bytes = encodePresetFile(presets, currentPresetFileVersion());
    // Pins the current version at 2.2.0 and the count at 3 in the header the encoder writes.
    QVERIFY(bytes.startsWith(QByteArray("Tomobrow\x02\x00\x02\x00\x00\x00\x03\x00\x00\x00", 18)));

    PresetList back;
    QCOMPARE(decodePresetFile(bytes, &back), PresetFileStatus::Presets);
    QCOMPARE(back.size(), presets.size());
    presets[2].checkIn = SearchPreset::zeroDate();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const SearchPreset &a = presets.at(i);
        const SearchPreset &b = back.at(i);
        QCOMPARE(b.caption, a.caption);
        QCOMPARE(b.reserved, a.reserved);
        QCOMPARE(b.kind, a.kind);
        QCOMPARE(b.keyword, a.keyword);
        QCOMPARE(b.ngWord, a.ngWord);
        QCOMPARE(b.shopCode, a.shopCode);
        QCOMPARE(b.genreText, a.genreText);
        QCOMPARE(b.genreNumber, a.genreNumber);
        QCOMPARE(b.sort, a.sort);
        QCOMPARE(b.minPrice, a.minPrice);
        QCOMPARE(b.maxPrice, a.maxPrice);
        QCOMPARE(b.flags, a.flags);
        QCOMPARE(b.conditions, a.conditions);
        QCOMPARE(b.subConditions, a.subConditions);
        QCOMPARE(b.key, a.key);
        QCOMPARE(b.checkIn, a.checkIn);
        QCOMPARE(b.checkOut, a.checkOut);
        QCOMPARE(b.rooms, a.rooms);
        QCOMPARE(b.members, a.members);
        QCOMPARE(b.facilities, a.facilities);
        QCOMPARE(b.areaName, a.areaName);
        QCOMPARE(b.areaCode, a.areaCode);
        // The field-by-field comparisons name the field that failed, and this final check confirms
        // that operator== agrees with them.
        QVERIFY(b == a);
    }
}

// Pins the exact byte layout at version 2.2.0, so any reordering or width change of a field is
// caught here rather than in old users' files.
void PresetFileTest::fieldsInFileOrder()
{
    // One preset, written by hand field by field.
    SearchPreset p;
    p.caption = u"A"_s;
    p.kind = Market::Books;
    p.keyword = u"本"_s;
    p.genreNumber = 1004;
    p.sort = u"S"_s;
    p.minPrice = Currency::fromYen(-1);
    p.maxPrice = Currency::fromYen(25000);
    p.flags = 1306;
    p.conditions = u"Market=1"_s;
    p.key = u"Search_0"_s;
    p.checkIn = QDateTime(QDate(1900, 1, 1), QTime(12, 0));
    p.rooms = 3;
    p.members = { 1, 2, 3, 4, 5, 6, 7 };
    p.facilities = 0x81;
    p.areaCode[3] = u"d"_s;

    QByteArray expected = header(2, 2, 0, 1);
    appendText(expected, "A");
    appendText(expected, "");
    appendLE(expected, 1, 2);
    appendText(expected, "\x96\x7b"); // 本
    appendText(expected, "");
    appendText(expected, "");
    appendText(expected, "");
    appendLE(expected, 1004, 4);
    appendText(expected, "S");
    // Prices are written as raw signed 64-bit values at 10,000 per yen: -1 yen becomes -10000 and
    // 25,000 yen becomes 250,000,000.
    appendLE(expected, quint64(-10000), 8);
    appendLE(expected, 250000000, 8);
    appendLE(expected, 1306, 4);
    appendText(expected, "Market=1");
    appendText(expected, "");
    appendText(expected, "Search_0");
    // Dates are written as a double counting days, with the time as a fraction of a day. Here
    // 1900-01-01 at noon is 2.5, and the default check-out is written as 0.0.
    appendLE(expected, std::bit_cast<quint64>(2.5), 8);
    appendLE(expected, std::bit_cast<quint64>(0.0), 8);
    // After the rooms come the seven members, then the facilities in 4 bytes, then four area names
    // and four area codes. The seven empty texts are the four names plus the first three codes,
    // and "d" is areaCode[3].
    appendLE(expected, 3, 2);
    for (int m = 1; m <= 7; ++m) {
        appendLE(expected, quint64(m), 2);
    }
    appendLE(expected, 0x81, 4);
    for (int i = 0; i < 7; ++i) {
        appendText(expected, "");
    }
    appendText(expected, "d");

    QCOMPARE(encodePresetFile({ p }, { 2, 2, 0 }), expected);
}

void PresetFileTest::kindNumbers_data()
{
    // Each row holds the 16-bit kind number placed in the file, the Market it must read as, and
    // the number a re-encode must write.
    QTest::addColumn<int>("stored");
    QTest::addColumn<Market>("market");
    QTest::addColumn<int>("writtenBack");
    QTest::newRow("Ichiba") << 0 << Market::Ichiba << 0;
    QTest::newRow("Books") << 1 << Market::Books << 1;
    QTest::newRow("Auction") << 6 << Market::Auction << 6;
    QTest::newRow("Travel") << 7 << Market::Travel << 7;
    // Numbers of no market have always searched as Ichiba.
    QTest::newRow("3") << 3 << Market::Ichiba << 0;
    QTest::newRow("4") << 4 << Market::Ichiba << 0;
    QTest::newRow("-1") << -1 << Market::Ichiba << 0;
}

void PresetFileTest::kindNumbers()
{
    QFETCH(int, stored);
    QFETCH(Market, market);
    QFETCH(int, writtenBack);
    // The kind follows the header (18 bytes) and the two empty texts of caption and reserved.
    constexpr qsizetype KindOffset = 18 + 2 + 2;
    QByteArray bytes = encodePresetFile({ SearchPreset() }, currentPresetFileVersion());
    bytes[KindOffset] = char(stored & 0xFF);
    bytes[KindOffset + 1] = char((stored >> 8) & 0xFF);

    PresetList read;
    QCOMPARE(decodePresetFile(bytes, &read), PresetFileStatus::Presets);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].kind, market);
    QByteArray number;
    appendLE(number, quint64(writtenBack), 2);
    QCOMPARE(encodePresetFile(read, currentPresetFileVersion()).mid(KindOffset, 2), number);
    // presetKindNumber is the mapping the encoder uses, so it must give the same number that was
    // written back.
    QCOMPARE(presetKindNumber(market), qint16(writtenBack));
}

void PresetFileTest::versions_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("status");
    // The thresholds are: below 1.9.10 the file is TooOld and refused; from 1.9.10 through 1.99.99
    // it is an OldVersion, accepted but yielding no presets; from 2.0.0 on it is read.
    QTest::newRow("0.9.0 refused") << 0 << 9 << 0 << int(PresetFileStatus::TooOld);
    QTest::newRow("1.9.9 refused") << 1 << 9 << 9 << int(PresetFileStatus::TooOld);
    QTest::newRow("1.9.10 accepted without presets") << 1 << 9 << 10 << int(PresetFileStatus::OldVersion);
    QTest::newRow("1.95.0 accepted without presets") << 1 << 95 << 0 << int(PresetFileStatus::OldVersion);
    QTest::newRow("1.99.99 accepted without presets") << 1 << 99 << 99 << int(PresetFileStatus::OldVersion);
    QTest::newRow("2.0.0 read") << 2 << 0 << 0 << int(PresetFileStatus::Presets);
    QTest::newRow("2.2.0 read") << 2 << 2 << 0 << int(PresetFileStatus::Presets);
    // Past 3.27.67 the number no longer fits 16 bits; it must not wrap round into an old version.
    QTest::newRow("4.0.0 read") << 4 << 0 << 0 << int(PresetFileStatus::Presets);
    QTest::newRow("negative major refused") << -1 << 0 << 0 << int(PresetFileStatus::TooOld);
}

void PresetFileTest::versions()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(int, status);
    const QByteArray bytes = encodePresetFile({ fullPreset() }, { qint16(major), qint16(minor), qint16(revision) });
    // The list starts with one entry so the test shows that decoding clears it. Only the Presets
    // status leaves an entry, and that entry is the decoded one.
    PresetList back { SearchPreset() };
    QCOMPARE(int(decodePresetFile(bytes, &back)), status);
    QCOMPARE(back.size(), status == int(PresetFileStatus::Presets) ? 1 : 0);
}

void PresetFileTest::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // This is a valid one-preset file. The rows below splice its body, everything after the
    // 18-byte header, behind broken or changed headers.
    const QByteArray one = encodePresetFile({ fullPreset() }, { 2, 2, 0 });
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other signature") << QByteArray("Tomobrew").append(one.mid(8));
    QTest::newRow("signature only") << QByteArray("Tomobrow");
    QTest::newRow("version cut") << QByteArray("Tomobrow\x02\x00\x02", 11);
    QTest::newRow("count missing") << header(2, 2, 0, 0).first(14);
    // The count says 2, but only one preset's bytes follow, so the second read runs off the end.
    QTest::newRow("count past the end") << header(2, 2, 0, 2).append(one.mid(18));
    QTest::newRow("huge count") << header(2, 2, 0, 0x7FFFFFFF).append(one.mid(18));
    QTest::newRow("negative count") << header(2, 2, 0, -1).append(one.mid(18));
    QByteArray longText = header(2, 2, 0, 1);
    appendText(longText, "A");
    appendLE(longText, 0xFFFF, 2); // the reserved text claims 65,535 bytes
    // Whatever follows is only filler. The 65,535 bytes that the length claims are more than the
    // rest of the file holds.
    longText.append(one.mid(18 + 3 + 2));
    QTest::newRow("text length past the end") << longText;
}

void PresetFileTest::damaged()
{
    QFETCH(QByteArray, bytes);
    PresetList back { SearchPreset() };
    // Every damaged input must report Damaged and also empty the list it was given, not leave a
    // partly read or stale list behind.
    QCOMPARE(decodePresetFile(bytes, &back), PresetFileStatus::Damaged);
    QVERIFY(back.isEmpty());
}

void PresetFileTest::truncatedAtEveryOffset()
{
    // Every proper prefix, from zero bytes through one byte short, has to be reported as Damaged.
    // This means the decoder must check its bounds on each read, including reads inside the header
    // and inside texts.
    const QByteArray whole = encodePresetFile({ fullPreset(), fullPreset() }, { 2, 2, 0 });
    PresetList back;
    QCOMPARE(decodePresetFile(whole, &back), PresetFileStatus::Presets);
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QCOMPARE(decodePresetFile(QByteArrayView(whole).first(size), &back), PresetFileStatus::Damaged);
    }
    // Bytes after the last preset are not looked at.
    QCOMPARE(decodePresetFile(QByteArray(whole + "junk"), &back), PresetFileStatus::Presets);
}

void PresetFileTest::readPresetFileMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("presetsAfter");
    QTest::addColumn<QString>("message");
    // Each row holds the file bytes, whether the read is accepted, how many presets the one-entry
    // list holds afterwards, and the message returned.
    QTest::newRow("current") << encodePresetFile({ fullPreset(), fullPreset() }, { 2, 2, 0 }) << true << 2 << QString();
    // A 1.95.0 header is accepted without a message, and the caller's list keeps its single entry.
    QTest::newRow("1.95.0 keeps the list") << header(1, 95, 0, 0) << true << 1 << QString();
    QTest::newRow("1.9.9 refused")
        << header(1, 9, 9, 0) << false << 1
        << u"バージョン0.xx、1.xx以前のTomobrowseからはお気に入りデータを引き継ぐ事はできません。"
           u"お手数ですが、再登録をお願いいたします。"_s;
    // A count of 5 with no preset bodies and a file with another signature both produce the
    // damaged-file message, and the list is left as it was.
    QTest::newRow("damaged") << header(2, 2, 0, 5) << false << 1
                             << u"お気に入りデータが古いか、壊れています。申し訳ありませんが、登録し直してください。"_s;
    QTest::newRow("other signature") << QByteArray("TaskList") << false << 1 << damagedPresetFileMessage();
}

void PresetFileTest::readPresetFileMessages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(int, presetsAfter);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"TaskList.Dat"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // The recording presenter is installed for the rest of this test, so any message the reader
    // tried to show would land in presenter.messages.
    Tomo::Util::RecordingMessagePresenter presenter;
    Tomo::Util::ScopedMessagePresenter scope(&presenter);
    PresetList presets { SearchPreset() };
    // In every row keptAs comes back empty and a refused read leaves presets unchanged.
    const PresetFileRead read = readPresetFile(path, presets);
    QCOMPARE(read.accepted, accepted);
    QCOMPARE(presets.size(), presetsAfter);
    QCOMPARE(read.message, message);
    QCOMPARE(read.keptAs, QString());
    // The reader tells nobody itself: the text is the window's to show.
    QVERIFY(presenter.messages.isEmpty());
}

void PresetFileTest::writeThroughFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"TaskList.Dat"_s);
    // The written file reads back equal to what was written. The result of readPresetFile is
    // tested here as a bool.
    QVERIFY(writePresetFile(path, { fullPreset() }));
    PresetList back;
    QVERIFY(readPresetFile(path, back));
    QCOMPARE(back, PresetList { fullPreset() });

    // A preset that cannot be written leaves the old file as it was.
    SearchPreset tooLong = fullPreset();
    // 40,000 characters at 2 bytes each make 80,000 bytes, more than a 16-bit text length can
    // hold. Writing fails, and the earlier file must still read back unchanged.
    tooLong.caption = QString(40000, u'あ'); // 80,000 bytes in CP932
    QVERIFY(!writePresetFile(path, { tooLong }));
    QVERIFY(readPresetFile(path, back));
    QCOMPARE(back, PresetList { fullPreset() });
}

QTEST_GUILESS_MAIN(PresetFileTest)
#include "presetfile_test.moc"
