#pragma once

#include <QString>
#include <QStringView>

namespace Tomo::Maps {

// The Amazon Japan store the keyword search buttons of the Ichiba and Books panels send to. Configuration values;
// the defaults are the public store and the program's associate tag.
struct AmazonStore
{
    QString base = QStringLiteral("https://www.amazon.co.jp"); // search and redirect paths are added to it
    QString homeAddress = QStringLiteral("https://www.amazon.co.jp/");
    QString associateTag = QStringLiteral("oqeqyv-33");
};

// The Books category of a genre ID text (genre tab): its first three characters as a number, 0 when they do not
// start with a digit. An empty text (no node selected) gives 0.
int booksCategoryOfGenreId(QStringView genreId);

// The Books category of a preset's genre number (favorites tab). The number lost the leading zeros of its ID, whose
// levels are three digits each; they are put back to a whole number of levels before the first level is read, so
// 3001 (003001) and 3201001 (003201001) both give 3 and 1 (001) gives 1. Zero and negative numbers give 0.
int booksCategoryOfGenreNumber(qint64 genreNumber);

// The "&search-alias=..." text of a Books category, empty for 0 and every unknown category.
QString amazonSearchAlias(int booksCategory);

// The keyword search on the store. The Ichiba panel passes category 0 (all departments). An empty keyword opens
// the store's home page through its redirect path; either way the associate parameters follow. The keyword is
// percent-encoded in Shift_JIS.
QString amazonSearchAddress(const QString &keyword, int booksCategory, const AmazonStore &store = {});

} // namespace Tomo::Maps
