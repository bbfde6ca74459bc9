#pragma once

#include <QString>

namespace Tomo::Search {

// The Amazon keyword search of the Ichiba and Books panels. booksCategory is the Books category of the selected
// genre (0 none; the Ichiba panel passes 0) and chooses the store department; an empty keyword opens the store's
// home page through its redirect path. The keyword is percent-encoded in Shift_JIS; the associate parameters
// (tag, linkCode, camp, creative) close every address.
QString amazonSearchAddress(
    const QString &keyword, int booksCategory, const QString &storeBase = u"https://www.amazon.co.jp"_qs);

// The Books category of a genre ID: its first three characters as a number, 0 when they are not a number.
int booksCategoryOfGenreId(const QString &genreId);

} // namespace Tomo::Search
