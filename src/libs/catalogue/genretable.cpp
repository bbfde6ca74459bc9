/*
 * Reads, writes and checks the genre table file, builds the genre tree nodes from the table and
 * works out the market of the left pane's selection. The file is a little-endian 32-bit count
 * followed by fixed-order records: Cursor reads them with a bounds check on every field, and
 * TextCodec turns the texts into CP932 bytes and back. decodeGenreTable checks that each Parent is
 * earlier and each FirstChild later, then runs nodesPlaceable, which repeats buildGenreTree's
 * three market passes, so a table it returns gives a tree node to every shown row. loadGenreTable
 * falls back to defaultGenreTable and sets damaged files aside, and saveGenreTable writes through
 * Util::writeFileAtomically.
 */
#include "catalogue/genretable.h"

#include "catalogue/catalogfiles.h"
#include "shell/logging.h"
#include "util/atomicfile.h"
#include "util/file.h"
#include "util/recordio.h"
#include "util/sjis.h"
#include "util/text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <limits>

using namespace Qt::StringLiterals;

namespace Tomo::Catalogue {

namespace {

// The smallest record: three empty texts, two 32-bit indexes, two bytes and three flags.
constexpr qsizetype MinRecordBytes = 3 * 2 + 2 * 4 + 2 + 3 * 2;

// Converts to little-endian and appends the raw bytes, so a qint32 of 5 adds 05 00 00 00 whatever
// the host byte order.
template <typename T> void appendLittle(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// Reads little-endian fields from bytes that may be short; every read checks what remains.
struct Cursor
{
    QByteArrayView bytes;
    qsizetype pos = 0;

    qsizetype remaining() const { return bytes.size() - pos; }

    // Returns false and leaves pos unchanged when fewer than sizeof(T) bytes remain, so a short
    // buffer stops the decode instead of reading past its end.
    template <typename T> bool read(T &value)
    {
        if (remaining() < qsizetype(sizeof(T))) {
            return false;
        }
        value = qFromLittleEndian<T>(bytes.data() + pos);
        pos += sizeof(T);
        return true;
    }

    // The view points into the cursor's bytes without copying, so it is only valid while those
    // bytes live.
    bool take(qsizetype size, QByteArrayView &view)
    {
        if (remaining() < size) {
            return false;
        }
        view = QByteArrayView(bytes.data() + pos, size);
        pos += size;
        return true;
    }
};

// Printable ASCII is the same in CP932 (some control characters are not: 0x1A, 0x1C and 0x7F trade places).
bool isPlainAscii(QByteArrayView bytes)
{
    // Control bytes and every byte from 0x7f up, which includes the lead bytes of double-byte
    // characters, send the field to the decoder instead.
    for (char c : bytes) {
        if (uchar(c) < 0x20 || uchar(c) >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool isPlainAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f) {
            return false;
        }
    }
    return true;
}

// The file's text fields in CP932 with the results of Util::encodeSjis and Util::decodeSjis, keeping one
// converter for the whole file instead of one per field. Printable ASCII is the same in CP932; everything else that the
// plain conversion does not carry unchanged goes through the shared helpers.
class TextCodec
{
public:
    // The field is a 16-bit byte count and then the bytes. For example 03 00 'a' 'b' 'c' gives
    // "abc" and moves the cursor five bytes.
    bool readText(Cursor &cursor, QString &text)
    {
        quint16 size = 0;
        QByteArrayView bytes;
        if (!cursor.read(size) || !cursor.take(size, bytes)) {
            return false;
        }
        if (isPlainAscii(bytes)) {
            text = QString::fromLatin1(bytes);
        } else {
            text = m_decoder.decode(bytes);
        }
        // When the plain decoding contains "&#", the whole field is decoded again from the same
        // bytes by Util::decodeSjis, and that result replaces the plain one.
        if (text.contains(u"&#")) {
            text = Util::decodeSjis(bytes);
        }
        return true;
    }

    // Non-ASCII text is encoded and then decoded back. If the round trip does not return the same
    // text, the converter could not carry some character, and Util::encodeSjis gives the bytes
    // instead. A result longer than MaxTextBytes returns false, and encodeGenreTable then gives
    // up.
    bool appendText(QByteArray &out, const QString &text)
    {
        QByteArray bytes;
        if (isPlainAscii(text)) {
            bytes = text.toLatin1();
        } else {
            bytes = m_encoder.encode(text);
            if (QString(m_decoder.decode(bytes)) != text) {
                bytes = Util::encodeSjis(text);
            }
        }
        if (bytes.size() > Util::RecordWriter::MaxTextBytes) {
            return false;
        }
        appendLittle(out, quint16(bytes.size()));
        out.append(bytes);
        return true;
    }

private:
    // Stateless converters keep no state from one field to the next, so one pair can serve every
    // field of the file.
    QStringEncoder m_encoder { "Shift_JIS", QStringConverter::Flag::Stateless };
    QStringDecoder m_decoder { "Shift_JIS", QStringConverter::Flag::Stateless };
};

// The markets of the genre file, in the order the tree shows them.
constexpr Market GenreMarkets[] = { Market::Ichiba, Market::Books, Market::Auction };

// The key of a genre market's root node.
NodeKey rootKey(Market market)
{
    // Any market other than Books and Auction, including markets without genres, gets the Ichiba
    // root key.
    switch (market) {
    case Market::Books:
        return NodeKey::booksRoot();
    case Market::Auction:
        return NodeKey::auctionRoot();
    default:
        return NodeKey::ichibaRoot();
    }
}

GenreRecord rootRecord(const QString &name, const QString &genreId, Market market)
{
    GenreRecord record;
    record.name = name;
    record.genreId = genreId;
    record.market = market;
    return record;
}

// The leading whole number of a text, 0 when it does not start with one (leading spaces skipped).
qint64 leadingNumber(QStringView text)
{
    // Only ASCII digits count, because isDigit also accepts other scripts' digits, and at most 19
    // characters are taken, sign included. For example, " 123abc" gives 123, while "abc", a lone
    // "-" or a 19-digit value past qint64's range fail the conversion and give 0.
    text = text.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    while (end < text.size() && end < 19 && text[end].isDigit() && text[end].unicode() < 0x80) {
        ++end;
    }
    bool ok = false;
    const qint64 value = text.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

// Whether every genre row gets its tree node: the tree is built in three market passes and a node can only hang
// from a node that an earlier step added.
bool nodesPlaceable(const GenreTable &table)
{
    // Rows are taken market by market in index order, as buildGenreTree adds them. A root takes
    // its market's root key. A genre of level 4 or less needs its parent's key of the same market
    // to be present already. Rows deeper than level 4 are skipped, so they can never serve as a
    // parent. A key that is already taken, for example by a second root of the same market,
    // refuses the table.
    QSet<NodeKey> keys;
    for (Market market : GenreMarkets) {
        for (qsizetype i = 0; i < table.size(); ++i) {
            const GenreRecord &record = table[i];
            if (record.market != market) {
                continue;
            }
            std::optional<NodeKey> key;
            if (record.parent == -1) {
                key = rootKey(market);
            } else if (record.level <= 4) {
                if (!keys.contains(NodeKey::genre(market, record.parent))) {
                    return false;
                }
                key = NodeKey::genre(market, i);
            } else {
                continue;
            }
            if (keys.contains(*key)) {
                return false;
            }
            keys.insert(*key);
        }
    }
    return true;
}

} // namespace

// These numbers are both the file's market byte and the slot in GenreRecord::fetched, so both uses
// change together. genreFileMarket is the inverse.
std::optional<quint8> genreFileMarketNumber(Market market)
{
    switch (market) {
    case Market::Ichiba:
        return 0;
    case Market::Books:
        return 1;
    case Market::Auction:
        return 2;
    default:
        return std::nullopt;
    }
}

std::optional<Market> genreFileMarket(quint8 number)
{
    switch (number) {
    case 0:
        return Market::Ichiba;
    case 1:
        return Market::Books;
    case 2:
        return Market::Auction;
    default:
        return std::nullopt;
    }
}

qint32 genreIdNumber(QStringView genreId)
{
    return qint32(leadingNumber(genreId));
}

GenreTable defaultGenreTable()
{
    return {
        rootRecord(u"楽天市場"_s, u"0"_s, Market::Ichiba),
        rootRecord(u"楽天ブックス"_s, u"000"_s, Market::Books),
        rootRecord(u"楽天オークション"_s, u"0"_s, Market::Auction),
    };
}

// The new row's index is the old size, so a child always comes after its parent, and its level is
// one more than the parent's. For example, with the three roots, a first child of row 0 becomes
// row 3 at level 1 and sets row 0's firstChild to 3. A second child becomes row 4 and leaves
// firstChild at 3.
qsizetype appendGenreRecord(
    GenreTable &table, qsizetype parentIndex, const WebService::GenreEntry &entry, Market market)
{
    if (parentIndex < 0 || parentIndex >= table.size()) {
        return -1;
    }
    const qsizetype index = table.size();
    GenreRecord record;
    record.name = entry.genreName;
    record.genreId = entry.genreId;
    record.parent = qint32(parentIndex);
    record.level = quint8(table[parentIndex].level + 1);
    record.market = market;
    table.append(record);
    if (table[parentIndex].firstChild == -1) {
        table[parentIndex].firstChild = qint32(index);
    }
    return index;
}

// ---- The genre file ----

QByteArray encodeGenreTable(const GenreTable &table)
{
    // The count must fit the file's 32-bit field. An empty result is the failure signal that
    // saveGenreTable checks.
    if (table.size() > std::numeric_limits<qint32>::max()) {
        return {};
    }
    TextCodec codec;
    QByteArray out;
    out.reserve(4 + table.size() * 48);
    appendLittle(out, qint32(table.size()));
    for (const GenreRecord &record : table) {
        if (!codec.appendText(out, record.name) || !codec.appendText(out, record.genreId)) {
            return {};
        }
        appendLittle(out, record.parent);
        appendLittle(out, record.firstChild);
        if (!codec.appendText(out, record.reserved)) {
            return {};
        }
        const std::optional<quint8> market = genreFileMarketNumber(record.market);
        if (!market) {
            return {};
        }
        out.append(char(record.level));
        out.append(char(*market));
        // True is written as a 16-bit -1 and false as 0. The decoder treats any non-zero value as
        // true.
        for (bool flag : record.fetched) {
            appendLittle(out, qint16(flag ? -1 : 0));
        }
    }
    return out;
}

std::optional<GenreTable> decodeGenreTable(QByteArrayView bytes)
{
    Cursor cursor { bytes };
    qint32 count = 0;
    // Every record takes at least MinRecordBytes, so a count the bytes cannot hold is refused before anything is
    // reserved for it.
    if (!cursor.read(count) || count <= 0 || count > cursor.remaining() / MinRecordBytes) {
        return std::nullopt;
    }
    TextCodec codec;
    GenreTable table;
    table.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        GenreRecord record;
        quint8 market = 0;
        std::array<qint16, 3> flags {};
        // The reads follow encodeGenreTable's field order exactly, and any short field refuses the
        // whole file.
        if (!codec.readText(cursor, record.name) || !codec.readText(cursor, record.genreId)
            || !cursor.read(record.parent) || !cursor.read(record.firstChild)
            || !codec.readText(cursor, record.reserved) || !cursor.read(record.level) || !cursor.read(market)
            || !cursor.read(flags[0]) || !cursor.read(flags[1]) || !cursor.read(flags[2])) {
            return std::nullopt;
        }
        const std::optional<Market> recordMarket = genreFileMarket(market);
        if (!recordMarket) {
            return std::nullopt;
        }
        // Children always follow their parent: the parent is earlier, the first child later.
        if (record.parent < -1 || record.parent >= i) {
            return std::nullopt;
        }
        // For example, row 5 with a firstChild of 5, or of count or more, is refused.
        if (record.firstChild != -1 && (record.firstChild <= i || record.firstChild >= count)) {
            return std::nullopt;
        }
        record.market = *recordMarket;
        for (size_t m = 0; m < flags.size(); ++m) {
            record.fetched[m] = flags[m] != 0;
        }
        table.append(std::move(record));
    }
    // The structure check needs every row, so it runs only after the whole table is read.
    if (!nodesPlaceable(table)) {
        return std::nullopt;
    }
    return table;
}

QString genreFilePath(const QString &folder)
{
    return resolveCatalogueFile(folder, QString::fromUtf16(GenreFileName));
}

bool loadGenreTable(GenreTable &table, const QString &path)
{
    const QString fileName = path.isEmpty() ? genreFilePath(catalogueFolder()) : path;
    if (!QFileInfo(fileName).isFile()) {
        table = defaultGenreTable();
        return false;
    }
    Util::OpenFile file = Util::File().openRead(fileName, Util::FileType::Binary);
    // A failed open is only logged. readOk is then false, so the default table is used and the
    // file is left where it is, not renamed.
    if (!file) {
        Shell::debugLog(u"Genre file unreadable, default genres used: "_s + file.errorMessage());
    }
    const QByteArray bytes = file.readAll();
    // The read counts only when the file was open and closed without error, so a read that failed
    // part way never reaches the decoder.
    const bool readOk = file.isOpen() && file.close();
    std::optional<GenreTable> loaded = readOk ? decodeGenreTable(bytes) : std::nullopt;
    if (!loaded) {
        table = defaultGenreTable();
        // Only bytes that were read but did not decode are set aside.
        if (readOk) {
            const QFileInfo info(fileName);
            const QString aside = resolveCatalogueFile(info.absolutePath(), QString::fromUtf16(DamagedGenreFileName));
            // QFile::rename does not replace an existing file, so the previous damaged copy is
            // removed first.
            QFile::remove(aside);
            const bool kept = QFile::rename(fileName, aside);
            Shell::debugLog(u"Genre file damaged, default genres used: "_s + fileName
                + (kept ? u" (kept as "_s + aside + u')' : u" (could not be kept aside)"_s));
        }
        return false;
    }
    table = std::move(*loaded);
    return true;
}

Util::WriteResult saveGenreTable(const GenreTable &table, const QString &path)
{
    const QString fileName = path.isEmpty() ? genreFilePath(catalogueFolder()) : path;
    const QByteArray bytes = encodeGenreTable(table);
    // An encoding failure returns before any write, so the file on disk is left as it was.
    if (bytes.isEmpty()) {
        Shell::debugLog(
            u"Genre table not saved (a text too long for the file, or a row of no genre market): "_s + fileName);
        return Util::WriteResult::failure(fileName, u"a genre holds a text too long for the file"_s);
    }
    const Util::WriteResult written = Util::writeFileAtomically(fileName, bytes);
    if (!written) {
        Shell::debugLog(u"Genre table could not be written: "_s + written.message());
    }
    return written;
}

// ---- Node keys and tree building ----

TreeNodeSpec genreRootNode(Market market, const QString &name)
{
    // All three images of a root node are the same image. The Auction root ignores the given name
    // and uses its fixed text, and a market without genres gives an empty spec.
    const QString key = rootKey(market).toString();
    switch (market) {
    case Market::Ichiba:
        return { key, {}, name, TreeImage::IchibaRoot, TreeImage::IchibaRoot, TreeImage::IchibaRoot };
    case Market::Books:
        return { key, {}, name, TreeImage::BooksRoot, TreeImage::BooksRoot, TreeImage::BooksRoot };
    case Market::Auction:
        return { key, {}, u"楽天オークション"_s, TreeImage::AuctionRoot, TreeImage::AuctionRoot,
            TreeImage::AuctionRoot };
    default:
        return {};
    }
}

// Within each market pass, rows go in index order and every parent comes before its child, so a
// parent's node is already in the list when its child is appended.
QList<TreeNodeSpec> buildGenreTree(const GenreTable &table)
{
    QList<TreeNodeSpec> nodes;
    for (Market market : GenreMarkets) {
        for (qsizetype i = 0; i < table.size(); ++i) {
            const GenreRecord &record = table[i];
            if (record.market != market) {
                continue;
            }
            if (record.parent == -1) {
                nodes.append(genreRootNode(market, record.name));
            } else if (record.level <= 4) {
                TreeNodeSpec node { NodeKey::genre(market, i).toString(),
                    NodeKey::genre(market, record.parent).toString(), record.name, TreeImage::Genre, TreeImage::Genre,
                    TreeImage::Genre };
                // Rows of level 5 are never shown, so a level-4 row with children keeps the plain
                // genre image: folder images would promise children the tree never shows.
                if (record.firstChild != -1 && record.level <= 3) {
                    node.image = TreeImage::ClosedFolder;
                    node.selectedImage = TreeImage::OpenFolder;
                    node.expandedImage = TreeImage::ClosedFolder;
                }
                nodes.append(node);
            }
        }
    }
    return nodes;
}

// ---- Market of the selection ----

SelectionMarket marketOfSelection(const GenreTable &table, const MarketSelection &selection)
{
    SelectionMarket result;
    switch (selection.tab) {
    case TreeTab::Genre:
        // A key that does not parse leaves both fields empty.
        if (const std::optional<NodeKey> node = NodeKey::parse(selection.selectedKey)) {
            result.market = node->market();
            if (node->kind() == NodeKind::Books && node->index() < table.size()) {
                // The Books category is the number in the first three characters of the row's
                // genreId. For example, "001004" gives "001", which is 1, and a prefix without
                // digits gives 0.
                result.booksCategory = qint16(leadingNumber(QStringView(table[node->index()].genreId).left(3)));
            }
        }
        break;
    case TreeTab::Favorites:
        // With no node or no preset selected, the favorites tab reports NoPanel rather than
        // nothing.
        if (selection.selectedKey.isEmpty() || !selection.presetKind) {
            result.market = Market::NoPanel;
            break;
        }
        switch (*selection.presetKind) {
        case Market::Books:
            result.market = Market::Books;
            result.booksCategory
                = qint16(leadingNumber(Util::getKeyValue(selection.presetConditions, u"Market"_s, u","_s)));
            break;
        case Market::Auction:
            result.market = Market::Auction;
            break;
        // Both travel kinds report Travel, and a NoPanel preset reports Ichiba.
        case Market::Travel:
        case Market::TravelVacancy:
            result.market = Market::Travel;
            break;
        case Market::Ichiba:
        case Market::NoPanel:
            result.market = Market::Ichiba;
            break;
        }
        break;
    // The other tab leaves both the market and the Books category empty.
    case TreeTab::Other:
        break;
    }
    return result;
}

} // namespace Tomo::Catalogue
