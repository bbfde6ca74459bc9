#pragma once

#include "webservice/client.h"
#include "webservice/ichiba.h"

#include <QList>
#include <QString>

namespace pugi {
class xml_node;
} // namespace pugi

namespace Tomo::WebService {

// The eight Books searches.
enum class BooksKind : int {
    Total = 0, // text1 keyword, text2 NG keyword, text3 ISBN or JAN
    Book = 1, // title, author, publisher name, size, ISBN
    Cd = 2, // title, artist name, label, JAN
    Dvd = 3, // title, artist name, label, JAN
    Software = 4, // title, OS, maker code, label, JAN
    ForeignBook = 5, // title, author, publisher, ISBN
    Game = 6, // title, hardware, maker code, label, JAN
    Magazine = 7, // title, publisher, JAN
};

inline constexpr char16_t BooksApiVersion[] = u"3.0";
inline constexpr char16_t BooksOperationVersion[] = u"2011-07-07";

// The conditions of one Books search page. The texts mean what the kind's comment above says; a kind
// ignores the texts it has no criterion for.
struct BooksSearchQuery
{
    int kind = 0; // a BooksKind
    QString text1;
    QString text2;
    QString text3;
    QString text4;
    QString text5;
    QString booksGenreId; // sent always, also when empty
    qint16 hits = 30;
    qint16 page = 1;
    qint32 availability = -1; // negative: no availability condition
    int sortIndex = 20; // into SortKeys
    quint32 flags = 0; // SearchFlag bits
};

// The operation of a kind ("BooksBookSearch"...); empty for a number that is no kind.
QString booksOperation(int kind);

// The request of one Books search page (uses the next developer ID of the rotation); empty for a number
// that is no kind.
QString buildBooksSearchUrl(Client &client, const BooksSearchQuery &query);

// The items of a parsed Books answer, in answer order. A field that must be a number and is not ends the
// reading: the result is empty and *error (when given) tells which field it was.
QList<ItemRecord> readBooksItemsFromDocument(const pugi::xml_node &document, QString *error = nullptr);

// Requests the answer and reads its items (reader name "Books"); empty when the request failed.
QList<ItemRecord> readBooksItems(Client &client, const QString &url);

// Runs a Books search over the pages [pageFrom, pageTo] (the query's page is set for each), replacing the
// store's content with the items found. Stops at the first empty page, keeping the items before it.
ResultRange runBooksSearch(Client &client, BooksSearchQuery query, int pageFrom, int pageTo, QList<ItemRecord> &store,
    ProgressSink *progress = nullptr);

} // namespace Tomo::WebService
