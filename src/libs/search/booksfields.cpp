/*
 * Maps a Books category to the panel's field set: the keyword label, four added fields and four
 * show or enable flags. Each call builds the shared fields first, and then a switch picks or
 * overrides them per category.
 */
#include "search/booksfields.h"

namespace Tomo::Search {

namespace {

BooksField field(const char16_t *key, const char16_t *tooltip)
{
    return { QString::fromUtf16(key), QString::fromUtf16(tooltip) };
}

// A default field with an empty key and tooltip; it compares equal to every other
// default-constructed field.
const BooksField Hidden;

} // namespace

std::optional<BooksFieldSet> booksFieldSet(int category)
{
    const BooksField title = field(u"TITLE", u"書名で検索します。");
    const BooksField author = field(u"AUTHOR", u"著者名で検索します。");
    const BooksField publisher = field(u"PUBLISHER", u"出版社で検索します。");
    const BooksField maker = field(u"MAKER", u"発売元名で検索します。");
    const BooksField makerCode = field(u"MAKER_CODE", u"メーカー品番で検索します。");
    const BooksField isbn = field(u"ISBN", u"ISBNコードで検索します。");
    const BooksField jan = field(u"JAN", u"JANコードで検索します。");
    // Each set is filled in positional order: keyword, added fields, then preview, NG word, book
    // size and the any-word toggle. For example, category 1 gives the title label, author,
    // publisher, a hidden slot and ISBN, and shows the preview box and the book size list only.
    switch (category) {
    case 0:
        return BooksFieldSet {
            field(u"KEYWORD", u"商品検索する際のキーワードです。スペースで区切って複数のキーワードが指定出来ます。"),
            { Hidden, Hidden, Hidden, field(u"ISBN_JAN", u"ISBNまたは、JANコードで検索します。") }, true, true, false,
            true
        };
    case 1:
        return BooksFieldSet { title, { author, publisher, Hidden, isbn }, true, false, true, false };
    case 2:
        return BooksFieldSet { field(u"TITLE", u"CDタイトルで検索します。"),
            { field(u"ARTIST", u"アーティスト名で検索します。"), maker, Hidden,
                field(u"JAN", u"CDのJANコードで検索します。") },
            false, false, false, false };
    case 3:
        return BooksFieldSet { field(u"TITLE", u"DVDタイトルで検索します。"),
            { field(u"ACTOR", u"出演者・監督名で検索します。"), maker, Hidden,
                field(u"JAN", u"DVD等のJANコードで検索します。") },
            false, false, false, false };
    case 4:
        return BooksFieldSet { title, { field(u"OS", u"対応ＯＳで検索します。"), makerCode, maker, jan }, false, false,
            false, false };
    case 5:
        return BooksFieldSet { title, { author, publisher, Hidden, isbn }, false, false, false, false };
    case 6:
        return BooksFieldSet { field(u"TITLE", u"ゲームタイトルで検索します。"),
            { field(u"PLATFORM", u"対応機種名で検索します。"), makerCode, maker, jan }, false, false, false, false };
    case 7:
        return BooksFieldSet { title, { Hidden, publisher, Hidden, jan }, true, false, false, false };
    // Values below 0 or above 7 give no set.
    default:
        return std::nullopt;
    }
}

} // namespace Tomo::Search
