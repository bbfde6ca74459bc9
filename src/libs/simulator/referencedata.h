#pragma once

#include <QString>

namespace Tomo::Simulator::ReferenceData {

// Tables of the real service, as tab-separated lines.
// Marketplace genres: "## SECTION level1" rows are id, name; "## SECTION children" rows are
// parent id, id, name, level.
QString ichibaGenreRows();
// Books genres: parent id, id, name, level (ids keep their leading zeros).
QString booksGenreRows();
// Next-day delivery areas: name, code; "//" lines start a region, whose "エリアのすべて" entry comes first.
QString asurakuAreaRows();
// Overseas delivery areas: name shown in answers, code taken by requests.
QString overseasAreaRows();

} // namespace Tomo::Simulator::ReferenceData
