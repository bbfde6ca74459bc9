#include "search/amazon.h"

#include "maps/amazon.h"
#include "search/requests.h"

namespace Tomo::Search {

// The address itself is built by the maps library, which the command-line tool uses too; here the store is
// given by its base address alone.
QString amazonSearchAddress(const QString &keyword, int booksCategory, const QString &storeBase)
{
    Maps::AmazonStore store;
    store.base = storeBase;
    store.homeAddress = storeBase + u'/';
    return Maps::amazonSearchAddress(keyword, booksCategory, store);
}

int booksCategoryOfGenreId(const QString &genreId)
{
    return booksCategoryOf(genreId);
}

} // namespace Tomo::Search
