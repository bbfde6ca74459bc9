#pragma once

#include "webservice/client.h"

#include <QList>
#include <QString>

namespace Tomo::WebService {

// One genre of a genre catalogue answer (marketplace, Books or auction).
struct GenreEntry
{
    qint32 number = 0; // not filled by the readers
    QString genreId; // "genreId" / "auctionGenreId" / "booksGenreId"
    QString genreName; // "genreName" / "auctionGenreName" / "booksGenreName", decoded
    qint16 level = 0; // "genreLevel"

    friend bool operator==(const GenreEntry &, const GenreEntry &) = default;
};

// The groups of a genre answer, in the order the readers walk them: the ancestors ("parent"),
// the genre itself ("current") and its children ("child").
enum class GenreGroup { Parent = 0, Current = 1, Child = 2 };

// The marketplace genre request (application endpoint). Without SearchFlag::GenrePath only the
// direct parent is asked for ("&genrePath=0").
QString buildIchibaGenreUrl(const Client &client, qint32 genreId, quint32 flags);
// The Books genre request (REST); SearchFlag::GenrePath asks for every ancestor ("&genrePath=1").
QString buildBooksGenreUrl(Client &client, const QString &booksGenreId, quint32 flags);
// The auction genre request (REST). Without SearchFlag::GenrePath: "&genrePath=0".
QString buildAuctionGenreUrl(Client &client, qint32 auctionGenreId, quint32 flags);

// Reads a marketplace or auction genre answer (auction element names when the URL is an
// AuctionGenreSearch request), walking the groups from startGroup to the children.
// Empty when the request failed or a level could not be read.
QList<GenreEntry> readGenres(Client &client, const QString &url, GenreGroup startGroup);
// The same for a Books genre answer.
QList<GenreEntry> readBooksGenres(Client &client, const QString &url, GenreGroup startGroup);

// Build and read in one step: with flags 0 only the children are returned, otherwise the
// ancestors, the genre itself and its children.
QList<GenreEntry> requestIchibaGenres(Client &client, qint32 genreId, quint32 flags);
QList<GenreEntry> requestBooksGenres(Client &client, const QString &booksGenreId, quint32 flags);
QList<GenreEntry> requestAuctionGenres(Client &client, qint32 auctionGenreId, quint32 flags);

} // namespace Tomo::WebService
