/*
 * Checks the address builder for store searches and the mapping from genre IDs to its Books
 * category numbers. The data rows feed one data-driven comparison. The `otherStore` test covers
 * the optional base-address argument, and the genre rows cover malformed input. Expected addresses
 * are pieced together from the two fixed strings below, so a change to the fixed parameters
 * touches one place.
 */
#include "search/amazon.h"

#include <QTest>

using namespace Tomo::Search;

namespace {

// The suffix every expected address ends with, including the redirect to the home page.
const QString kAssociate = u"&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211"_qs;
// It ends at "url=". The all-departments form continues it with "search-alias%3Daps", while each
// Books category adds its own "&search-alias=" parameter after an empty url value.
const QString kSearch = u"https://www.amazon.co.jp/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url="_qs;

} // namespace

class AmazonTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchAddress_data();
    void searchAddress();
    void otherStore();
    void categoryOfGenreId_data();
    void categoryOfGenreId();
};

void AmazonTest::searchAddress_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("expected");

    // With no keyword, the address is the redirect whose location is the home page,
    // percent-encoded, with its trailing slash.
    QTest::newRow("empty keyword: home page through the redirect")
        << QString() << 0
        << u"https://www.amazon.co.jp/gp/redirect.html?ie=UTF8&location=https%3A%2F%2Fwww.amazon.co.jp%2F"
           u"&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211"_qs;
    // The category is ignored when the keyword is empty: category 3 gives the same redirect as
    // category 0.
    QTest::newRow("empty keyword on the Books panel too")
        << QString() << 3
        << u"https://www.amazon.co.jp/gp/redirect.html?ie=UTF8&location=https%3A%2F%2Fwww.amazon.co.jp%2F"_qs
            + kAssociate;
    QTest::newRow("Ichiba panel: all departments")
        << u"Qt"_qs << 0
        << u"https://www.amazon.co.jp/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url=search-alias%3Daps"
           u"&field-keywords=Qt&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211"_qs;
    QTest::newRow("Books DVD") << u"Qt"_qs << 3 << kSearch + u"&search-alias=dvd&field-keywords=Qt"_qs + kAssociate;
    QTest::newRow("Books books") << u"a"_qs << 1
                                 << kSearch + u"&search-alias=stripbooks&field-keywords=a"_qs + kAssociate;
    QTest::newRow("Books CD") << u"a"_qs << 2 << kSearch + u"&search-alias=popular&field-keywords=a"_qs + kAssociate;
    QTest::newRow("Books software") << u"a"_qs << 4
                                    << kSearch + u"&search-alias=software&field-keywords=a"_qs + kAssociate;
    QTest::newRow("Books foreign books") << u"a"_qs << 5
                                         << kSearch + u"&search-alias=english-books&field-keywords=a"_qs + kAssociate;
    QTest::newRow("Books games") << u"a"_qs << 6
                                 << kSearch + u"&search-alias=videogames&field-keywords=a"_qs + kAssociate;
    // Magazines (7) search the same alias as books (1).
    QTest::newRow("Books magazines") << u"a"_qs << 7
                                     << kSearch + u"&search-alias=stripbooks&field-keywords=a"_qs + kAssociate;
    // A category outside 1 to 7 falls back to the all-departments form of category 0.
    QTest::newRow("unknown category") << u"a"_qs << 9
                                      << kSearch + u"search-alias%3Daps&field-keywords=a"_qs + kAssociate;
    // 本 is 0x96 0x7B in Shift_JIS: both bytes encoded, although 0x7B alone is "{"; カ is 0x83 0x4A.
    QTest::newRow("Japanese keyword in Shift_JIS")
        << u"本 カ"_qs << 0 << kSearch + u"search-alias%3Daps&field-keywords=%96%7B+%83%4A"_qs + kAssociate;
    // "&" and "=" in the keyword become %26 and %3D, so they cannot start a new query parameter.
    QTest::newRow("query characters encoded")
        << u"a&b=c"_qs << 1 << kSearch + u"&search-alias=stripbooks&field-keywords=a%26b%3Dc"_qs + kAssociate;
}

void AmazonTest::searchAddress()
{
    QFETCH(QString, keyword);
    QFETCH(int, category);
    QFETCH(QString, expected);
    QCOMPARE(amazonSearchAddress(keyword, category), expected);
}

void AmazonTest::otherStore()
{
    // The third argument replaces the scheme and host of the store, and everything after the host
    // stays the same.
    QCOMPARE(amazonSearchAddress(u"x"_qs, 0, u"http://127.0.0.1:8080"_qs),
        u"http://127.0.0.1:8080/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url=search-alias%3Daps"
        u"&field-keywords=x&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211"_qs);
    // The redirect location is built from the given base address with a slash added, then fully
    // percent-encoded.
    QCOMPARE(amazonSearchAddress(QString(), 0, u"http://127.0.0.1:8080"_qs),
        u"http://127.0.0.1:8080/gp/redirect.html?ie=UTF8&location=http%3A%2F%2F127.0.0.1%3A8080%2F"_qs + kAssociate);
}

void AmazonTest::categoryOfGenreId_data()
{
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<int>("category");

    // In these rows the category is the number in the first three digits: 003 gives 3, 001 gives
    // 1, 007 gives 7.
    QTest::newRow("DVD genre") << u"003201001"_qs << 3;
    QTest::newRow("books root") << u"001"_qs << 1;
    QTest::newRow("magazines") << u"007604"_qs << 7;
    // An empty or non-numeric genre ID gives 0, the all-departments category.
    QTest::newRow("no node") << QString() << 0;
    QTest::newRow("not a number") << u"abc001"_qs << 0;
}

void AmazonTest::categoryOfGenreId()
{
    QFETCH(QString, genreId);
    QFETCH(int, category);
    QCOMPARE(booksCategoryOfGenreId(genreId), category);
}

QTEST_GUILESS_MAIN(AmazonTest)
#include "amazon_test.moc"
