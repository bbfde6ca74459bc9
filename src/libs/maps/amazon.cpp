/*
 * Builds Amazon store addresses for a keyword search, or for the store's home page when the
 * keyword is empty, and adds associate parameters to each address. A Books category is read from
 * the first three digits of a genre id. The category is then mapped to a search alias that narrows
 * the search. A numeric genre is padded to whole groups of three digits before its category is
 * read.
 */
#include "maps/amazon.h"

#include "webservice/encoding.h"

using namespace Qt::StringLiterals;

namespace Tomo::Maps {

namespace {

QString associateParameters(const AmazonStore &store)
{
    // Only the associate tag is URL-encoded; the link and campaign values are fixed.
    return u"&tag="_s + WebService::urlEncode(store.associateTag) + u"&linkCode=ur2&camp=247&creative=1211"_s;
}

// The leading decimal digits of a text as a number, 0 when it starts with anything else.
int leadingNumber(QStringView text)
{
    // Example: "012" gives 12 and "1a" gives 1. Only three characters come from
    // booksCategoryOfGenreId, so the value stays small.
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

int booksCategoryOfGenreId(QStringView genreId)
{
    // Example: "001004" gives 1 and "abc" gives 0, so no search alias is used.
    return leadingNumber(genreId.left(3));
}

int booksCategoryOfGenreNumber(qint64 genreNumber)
{
    // Zero and negative numbers give category 0, which has no search alias.
    if (genreNumber <= 0) {
        return 0;
    }
    QString digits = QString::number(genreNumber);
    // Pads on the left to a multiple of three digits. Example: 1004 has 4 digits, so levels = 2
    // and it becomes "001004", which gives category 1.
    const qsizetype levels = (digits.size() + 2) / 3;
    digits = QString(levels * 3 - digits.size(), u'0') + digits;
    return booksCategoryOfGenreId(digits);
}

QString amazonSearchAlias(int booksCategory)
{
    // Categories 1 and 7 share the same alias. 0 and every value outside 1 to 7 give an empty
    // string.
    switch (booksCategory) {
    case 1:
        return u"&search-alias=stripbooks"_s;
    case 2:
        return u"&search-alias=popular"_s;
    case 3:
        return u"&search-alias=dvd"_s;
    case 4:
        return u"&search-alias=software"_s;
    case 5:
        return u"&search-alias=english-books"_s;
    case 6:
        return u"&search-alias=videogames"_s;
    case 7:
        return u"&search-alias=stripbooks"_s;
    default:
        return {};
    }
}

QString amazonSearchAddress(const QString &keyword, int booksCategory, const AmazonStore &store)
{
    if (keyword.isEmpty()) {
        // Without a keyword, the address redirects to the store's home address, which is
        // URL-encoded as a parameter.
        return store.base + u"/gp/redirect.html?ie=UTF8&location="_s + WebService::urlEncode(store.homeAddress)
            + associateParameters(store);
    }
    const QString alias = amazonSearchAlias(booksCategory);
    // "__mk_ja_JP" tells the store the query's code page: "カタカナ" in Shift_JIS.
    return store.base + u"/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url="_s
        + (alias.isEmpty() ? u"search-alias%3Daps"_s : alias) + u"&field-keywords="_s
        + WebService::urlEncodeAnsi(keyword) + associateParameters(store);
}

} // namespace Tomo::Maps
