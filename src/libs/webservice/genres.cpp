/*
 * Builds the genre catalogue requests of the marketplace, Books and auction services and reads
 * their XML answers into GenreEntry lists. Each request function writes its query parameters, lets
 * the client turn them into a URL, and passes that URL to a reader. The readers differ only in the
 * element names they look for: readGenreAnswer hands the answer to readRecords with a callback
 * that runs readGenresFromDocument. That function walks the "parent", "current" and "child"
 * elements from a start group on, which the flags choose. A genreLevel that cannot be read or does
 * not fit a qint16 ends the reading with an error text and an empty list.
 */
#include "genres.h"

#include "webservice/encoding.h"

#include <limits>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

constexpr char16_t ReaderName[] = u"GenreSearch";

// The id and name element names, which differ per service. The level is read from "genreLevel" for
// every service.
struct GenreElementNames
{
    const char *id;
    const char *name;
};

constexpr GenreElementNames IchibaNames { "genreId", "genreName" };
constexpr GenreElementNames AuctionNames { "auctionGenreId", "auctionGenreName" };
constexpr GenreElementNames BooksNames { "booksGenreId", "booksGenreName" };

QList<GenreEntry> readGenresFromDocument(
    const pugi::xml_node &document, QString *error, GenreGroup startGroup, const GenreElementNames &names)
{
    // Indexed by the GenreGroup value, so this order must match the enum: Parent 0, Current 1,
    // Child 2.
    static const char *const groups[] = { "parent", "current", "child" };
    QList<GenreEntry> entries;
    // Starting at Parent walks all three groups, so ancestors come first in the result, then the
    // genre, then its children. Starting at Child returns only the children.
    for (int group = int(startGroup); group <= int(GenreGroup::Child); ++group) {
        for (const pugi::xml_node &node : findElements(document, groups[group])) {
            GenreEntry entry;
            // A missing id or name element leaves that field empty; the entry is still added.
            if (const auto id = childText(node, names.id)) {
                entry.genreId = *id;
            }
            if (const auto name = childText(node, names.name)) {
                entry.genreName = decodeHtmlEntities(*name);
            }
            if (const auto levelText = childText(node, "genreLevel")) {
                const std::optional<qint64> level = toInteger(*levelText);
                // For example, a child "123" with level "40000" is above the qint16 maximum of
                // 32767. The error becomes child 123: genreLevel = "40000" and every entry read so
                // far is dropped.
                if (!level || *level < std::numeric_limits<qint16>::min()
                    || *level > std::numeric_limits<qint16>::max()) {
                    *error = QString::fromLatin1(groups[group]) + u" "_s + entry.genreId + u": genreLevel = \""_s
                        + *levelText + u'"';
                    return {};
                }
                entry.level = qint16(*level);
            }
            entries.append(entry);
        }
    }
    return entries;
}

QList<GenreEntry> readGenreAnswer(
    Client &client, const QString &url, GenreGroup startGroup, const GenreElementNames &names)
{
    return readRecords<QList<GenreEntry>>(
        client, ReaderName, url, false, [&](const pugi::xml_node &document, QString *error) {
            return readGenresFromDocument(document, error, startGroup, names);
        });
}

GenreGroup startGroupFor(quint32 flags)
{
    // Any nonzero flags, not only SearchFlag::GenrePath, make the reading start at the ancestors.
    return flags != 0 ? GenreGroup::Parent : GenreGroup::Child;
}

} // namespace

QString buildIchibaGenreUrl(const Client &client, qint32 genreId, quint32 flags)
{
    QString url = u"&genreId="_s + QString::number(genreId);
    // The marketplace and auction requests send genrePath=0 when the flag is absent. The Books
    // request instead sends genrePath=1 when the flag is present.
    if (!(flags & SearchFlag::GenrePath)) {
        url += u"&genrePath=0";
    }
    // Only the marketplace request goes through the application form; the Books and auction
    // requests use operationUrl.
    return client.applicationOperationUrl(Operation::IchibaGenreSearch, url);
}

QString buildBooksGenreUrl(Client &client, const QString &booksGenreId, quint32 flags)
{
    // The Books id is text, so it is encoded; the other services take a number.
    QString url = u"&booksGenreId="_s + encodeCode(booksGenreId);
    if (flags & SearchFlag::GenrePath) {
        url += u"&genrePath=1";
    }
    return client.operationUrl(Operation::BooksGenreSearch, url);
}

QString buildAuctionGenreUrl(Client &client, qint32 auctionGenreId, quint32 flags)
{
    QString url = u"&auctionGenreId="_s + QString::number(auctionGenreId);
    if (!(flags & SearchFlag::GenrePath)) {
        url += u"&genrePath=0";
    }
    return client.operationUrl(Operation::AuctionGenreSearch, url);
}

QList<GenreEntry> readGenres(Client &client, const QString &url, GenreGroup startGroup)
{
    // The element names are chosen from the URL text alone: any URL containing
    // "AuctionGenreSearch" is read with the auction names, and every other URL with the
    // marketplace names.
    const bool auction = url.contains(u"AuctionGenreSearch");
    return readGenreAnswer(client, url, startGroup, auction ? AuctionNames : IchibaNames);
}

QList<GenreEntry> readBooksGenres(Client &client, const QString &url, GenreGroup startGroup)
{
    return readGenreAnswer(client, url, startGroup, BooksNames);
}

QList<GenreEntry> requestIchibaGenres(Client &client, qint32 genreId, quint32 flags)
{
    return readGenres(client, buildIchibaGenreUrl(client, genreId, flags), startGroupFor(flags));
}

QList<GenreEntry> requestBooksGenres(Client &client, const QString &booksGenreId, quint32 flags)
{
    return readBooksGenres(client, buildBooksGenreUrl(client, booksGenreId, flags), startGroupFor(flags));
}

QList<GenreEntry> requestAuctionGenres(Client &client, qint32 auctionGenreId, quint32 flags)
{
    return readGenres(client, buildAuctionGenreUrl(client, auctionGenreId, flags), startGroupFor(flags));
}

} // namespace Tomo::WebService
