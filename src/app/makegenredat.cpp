// Writes a genre file of the given number of records for start-up measurements: the three roots,
// then Ichiba genres breadth first, ten children per genre, down to the fourth level.
//
//   tomobrowse-makegenredat FILE RECORDS

#include "catalogue/genretable.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: tomobrowse-makegenredat FILE RECORDS\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qsizetype wanted = QString::fromLocal8Bit(argv[2]).toLongLong();
    Tomo::Catalogue::GenreTable table = Tomo::Catalogue::defaultGenreTable();
    for (qsizetype parent = 0; table.size() < wanted; parent = parent == 0 ? 3 : parent + 1) {
        if (parent >= table.size()) {
            break;
        }
        table[parent].setFetched(Tomo::Catalogue::Market::Ichiba);
        for (int child = 0; child < 10 && table.size() < wanted; ++child) {
            const qsizetype index = table.size();
            Tomo::WebService::GenreEntry entry;
            entry.genreId = QString::number(100000 + index);
            entry.genreName = u"ジャンル"_s + QString::number(index);
            Tomo::Catalogue::appendGenreRecord(table, parent, entry, Tomo::Catalogue::Market::Ichiba);
        }
    }
    table[1].setFetched(Tomo::Catalogue::Market::Books);
    table[0].setFetched(Tomo::Catalogue::Market::Auction);
    if (const Tomo::Util::WriteResult written = Tomo::Catalogue::saveGenreTable(table, path); !written) {
        fprintf(stderr, "cannot write %s\n", qPrintable(written.message()));
        return 1;
    }
    fprintf(stderr, "%lld records written to %s\n", static_cast<long long>(table.size()), qPrintable(path));
    return 0;
}
