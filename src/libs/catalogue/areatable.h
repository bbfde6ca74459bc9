#pragma once

#include "catalogue/treenode.h"
#include "util/atomicfile.h"
#include "webservice/travel.h"

#include <QList>
#include <QString>

#include <optional>

namespace Tomo::WebService {
class Client;
}

namespace Tomo::Catalogue {

// The Travel areas: row 0 is the root "楽天トラベル" (empty code, level 0), then the area classes depth first, so
// that each row's parent is the nearest earlier row one level up. Row 1 is the country.
using AreaTable = QList<WebService::AreaRecord>;

inline constexpr char16_t AreaFileName[] = u"Area.Dat";

// The warning the window shows when the area classes could not be fetched (lines joined by CR LF).
inline constexpr char16_t AreaNetworkErrorMessage[]
    = u"ネットワークエラーです。以下の可能性が考えられます。環境設定を見直してTomobrowseを再起動して下さい。\r\n"
      u"\r\n"
      u"・デベロッパーIDが間違っている。\r\n"
      u"・そもそもネットワーク接続していない。\r\n"
      u"・また楽天がメンテナンス中。\r\n"
      u"・ファイアーウォールソフトにTomobrowseの通信許可を設定していない。\r\n"
      u"・プロキシの設定が間違っている。";

// The root row alone.
AreaTable defaultAreaTable();

// The area file: a 32-bit row count, then per row Code, Name and a 16-bit Level.
QByteArray encodeAreaTable(const AreaTable &table);
// Decodes an area file; nothing when it is short, holds no rows or has a level outside 0 to 4.
std::optional<AreaTable> decodeAreaTable(QByteArrayView bytes);
// Writes the file through a temporary file and a rename. A failure (logged) leaves the old file and says why.
Util::WriteResult saveAreaTable(const AreaTable &table, const QString &path);

// Requests the area classes: with at least one class the table becomes the root and the classes, the area file is
// rewritten (`areaFilePath`, empty for "Area.Dat" in the data folder) and true comes back; otherwise the table is
// the root alone, the file is left as it was and false comes back.
bool fetchAreaTable(AreaTable &table, WebService::Client &client, const QString &areaFilePath = {});
// The table of the default rows and the fetched area classes, saved like fetchAreaTable() does; false (and
// the default rows alone) when no class came.
bool setAreaClasses(AreaTable &table, const QList<WebService::AreaRecord> &areas, const QString &areaFilePath = {});

// The area nodes, keyed by NodeKey::area of their row ("Area_12"): the root at top level (image 9), every other
// row under the last row seen one level up; a row followed by a deeper row shows folder images (2, selected 3,
// expanded 2), any other row and always the last row image 5. A row with no row one level up before it, or with a
// level outside 0 to 4, gets no node.
QList<TreeNodeSpec> buildAreaTree(const AreaTable &table);

// The index of the first row whose code or name equals the text, or -1.
qsizetype findArea(const AreaTable &table, const QString &text);

} // namespace Tomo::Catalogue
