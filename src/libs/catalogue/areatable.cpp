/*
 * Keeps the Travel area table: a root row followed by area classes in depth-first order. The table
 * is rebuilt from the classes the web client reads, saved through a binary record file, turned
 * into tree nodes and searched by code or name. encodeAreaTable and decodeAreaTable share one
 * layout written and read by Util::RecordWriter and RecordReader, and a failed decode gives no
 * table rather than part of one. setAreaClasses resets the table to the root before adding
 * classes, so the root row stays row 0.
 */
#include "catalogue/areatable.h"

#include "catalogue/nodekey.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/atomicfile.h"
#include "util/recordio.h"
#include "webservice/client.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Tomo::Catalogue {

namespace {

// The least size of one row, two texts and a 16-bit level at 2 bytes each, given to readCount as
// the per-row minimum.
constexpr qsizetype MinRowBytes = 2 + 2 + 2;
// The deepest level accepted. Rows above it are rejected on decode and skipped in the tree. It
// also sizes the per-level parent array in buildAreaTree.
constexpr qint16 MaxLevel = WebService::AreaRecord::Detail;

} // namespace

AreaTable defaultAreaTable()
{
    WebService::AreaRecord root;
    root.name = u"楽天トラベル"_s;
    root.level = 0;
    return { root };
}

QByteArray encodeAreaTable(const AreaTable &table)
{
    Util::RecordWriter writer;
    // The count comes first, then each row's fields in the order decodeAreaTable reads them back.
    writer.writeCount(table.size());
    for (const WebService::AreaRecord &row : table) {
        writer.writeText(row.code);
        writer.writeText(row.name);
        writer.writeInt16(row.level);
    }
    // An empty result marks a failed write. saveAreaTable turns it into a failure without touching
    // the file.
    return writer.ok() ? writer.bytes() : QByteArray();
}

std::optional<AreaTable> decodeAreaTable(QByteArrayView bytes)
{
    Util::RecordReader reader(bytes);
    const qsizetype count = reader.readCount(MinRowBytes);
    // A file with no rows is refused as well as an unreadable one, so any decoded table has at
    // least one row.
    if (!reader.ok() || count == 0) {
        return std::nullopt;
    }
    AreaTable table;
    table.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        WebService::AreaRecord row;
        row.code = reader.readText();
        row.name = reader.readText();
        row.level = reader.readInt16();
        // One bad row discards the whole table.
        if (!reader.ok() || row.level < 0 || row.level > MaxLevel) {
            return std::nullopt;
        }
        table.append(row);
    }
    return table;
}

Util::WriteResult saveAreaTable(const AreaTable &table, const QString &path)
{
    const QByteArray bytes = encodeAreaTable(table);
    const Util::WriteResult written = bytes.isEmpty()
        ? Util::WriteResult::failure(path, u"an area holds a text too long for the file"_s)
        : Util::writeFileAtomically(path, bytes);
    if (!written) {
        Shell::debugLog(u"Area file could not be written: "_s + written.message());
    }
    return written;
}

bool fetchAreaTable(AreaTable &table, WebService::Client &client, const QString &areaFilePath)
{
    return setAreaClasses(
        table, WebService::readAreaClasses(client, WebService::buildAreaClassUrl(client)), areaFilePath);
}

bool setAreaClasses(AreaTable &table, const QList<WebService::AreaRecord> &areas, const QString &areaFilePath)
{
    // The table is reset first, so on an empty answer it holds the root row alone.
    table = defaultAreaTable();
    if (areas.isEmpty()) {
        return false;
    }
    table += areas;
    // The save result is not checked, so true comes back even when the file could not be written.
    saveAreaTable(table, areaFilePath.isEmpty() ? Shell::dataFilePath(QString::fromUtf16(AreaFileName)) : areaFilePath);
    return true;
}

QList<TreeNodeSpec> buildAreaTree(const AreaTable &table)
{
    QList<TreeNodeSpec> nodes;
    // remembered[n] holds the key of the latest node kept at level n. With levels 0,1,2,2,1, rows
    // 2 and 3 hang under row 1 and row 4 under row 0.
    std::array<QString, MaxLevel + 1> remembered;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const qint16 level = table[i].level;
        if (level < 0 || level > MaxLevel) {
            continue;
        }
        TreeNodeSpec node { NodeKey::area(i).toString(), {}, table[i].name, TreeImage::Genre, TreeImage::Genre,
            TreeImage::Genre };
        if (level == 0) {
            node.image = node.expandedImage = node.selectedImage = TreeImage::TravelRoot;
        } else {
            node.parentKey = remembered[level - 1];
            // A row whose level above has no kept node yet is dropped, and its level is not
            // recorded.
            if (node.parentKey.isEmpty()) {
                continue;
            }
            // Folder images only when the next row is deeper, so the last row never gets them.
            if (i + 1 < table.size() && table[i + 1].level > level) {
                node.image = TreeImage::ClosedFolder;
                node.selectedImage = TreeImage::OpenFolder;
                node.expandedImage = TreeImage::ClosedFolder;
            }
        }
        remembered[level] = node.key;
        nodes.append(node);
    }
    return nodes;
}

qsizetype findArea(const AreaTable &table, const QString &text)
{
    for (qsizetype i = 0; i < table.size(); ++i) {
        // The first row matching by code or by name wins, so a later duplicate is never returned.
        if (table[i].code == text || table[i].name == text) {
            return i;
        }
    }
    return -1;
}

} // namespace Tomo::Catalogue
