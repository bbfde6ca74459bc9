/*
 * Checks the Amazon store addresses and the mapping from genre IDs and genre numbers to Books
 * categories. Each data-driven check has a _data slot that fills a table of rows, and the matching
 * slot reads each row with QFETCH and compares one call's result. The expected texts are assembled
 * from the shared prefix and suffix constants so that each row shows only the part it is about.
 * One last check swaps in a configured store.
 */
#include "maps/amazon.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Maps;

namespace {

// These associate parameters end every address, whether it is a search or the home-page redirect,
// and carry the default tag.
const QString kAssociate = u"&tag=oqeqyv-33&linkCode=ur2&camp=247&creative=1211"_s;
// This search prefix on the default base is the same for every category and keyword. It ends at
// "url=", so the alias text follows it directly.
const QString kSearch = u"https://www.amazon.co.jp/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url="_s;

} // namespace

class AmazonTest final : public QObject
{
    Q_OBJECT

private slots:
    void searchAddress_data();
    void searchAddress();
    void categoryOfGenreId_data();
    void categoryOfGenreId();
    void categoryOfGenreNumber_data();
    void categoryOfGenreNumber();
    void configuredStore();
};

void AmazonTest::searchAddress_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("expected");

    // Category 0 gives the encoded "search-alias%3Daps" with no leading "&", unlike the Books
    // aliases below.
    QTest::newRow("ichiba panel: all departments")
        << u"Qt"_s << 0 << kSearch + u"search-alias%3Daps&field-keywords=Qt"_s + kAssociate;
    QTest::newRow("books dvd genre") << u"Qt"_s << 3 << kSearch + u"&search-alias=dvd&field-keywords=Qt"_s + kAssociate;
    QTest::newRow("books category 1") << u"a"_s << 1
                                      << kSearch + u"&search-alias=stripbooks&field-keywords=a"_s + kAssociate;
    QTest::newRow("books category 2") << u"a"_s << 2
                                      << kSearch + u"&search-alias=popular&field-keywords=a"_s + kAssociate;
    QTest::newRow("books category 4") << u"a"_s << 4
                                      << kSearch + u"&search-alias=software&field-keywords=a"_s + kAssociate;
    QTest::newRow("books category 5") << u"a"_s << 5
                                      << kSearch + u"&search-alias=english-books&field-keywords=a"_s + kAssociate;
    QTest::newRow("books category 6") << u"a"_s << 6
                                      << kSearch + u"&search-alias=videogames&field-keywords=a"_s + kAssociate;
    // Category 7 searches the same department as category 1.
    QTest::newRow("magazines search the books department")
        << u"a"_s << 7 << kSearch + u"&search-alias=stripbooks&field-keywords=a"_s + kAssociate;
    // Any category without an alias falls back to the all-departments form of category 0.
    QTest::newRow("unknown category: all departments")
        << u"a"_s << 8 << kSearch + u"search-alias%3Daps&field-keywords=a"_s + kAssociate;
    // The kanji becomes Shift_JIS percent-escapes. The space becomes "+" and "&" becomes "%26", so
    // the keyword cannot start a new parameter.
    QTest::newRow("keyword in Shift_JIS, query characters encoded")
        << u"本 & CD"_s << 0 << kSearch + u"search-alias%3Daps&field-keywords=%96%7B+%26+CD"_s + kAssociate;
    // With an empty keyword the category is ignored, 3 here. The home address is percent-encoded
    // whole as the location value.
    QTest::newRow("empty keyword: home page through the redirect")
        << QString() << 3
        << u"https://www.amazon.co.jp/gp/redirect.html?ie=UTF8&location=https%3A%2F%2Fwww.amazon.co.jp%2F"_s
            + kAssociate;
}

void AmazonTest::searchAddress()
{
    QFETCH(QString, keyword);
    QFETCH(int, category);
    QFETCH(QString, expected);

    QCOMPARE(amazonSearchAddress(keyword, category), expected);
}

void AmazonTest::categoryOfGenreId_data()
{
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<int>("category");

    QTest::newRow("no node selected") << QString() << 0;
    QTest::newRow("level 1") << u"003"_s << 3;
    QTest::newRow("level 2") << u"001004"_s << 1;
    // Only the first three characters count, however many levels follow: "004..." gives 4.
    QTest::newRow("level 4") << u"004319003003"_s << 4;
    // "000" reads as the number 0, which is no category.
    QTest::newRow("root") << u"000"_s << 0;
    QTest::newRow("not a number") << u"abc"_s << 0;
}

void AmazonTest::categoryOfGenreId()
{
    QFETCH(QString, genreId);
    QFETCH(int, category);

    QCOMPARE(booksCategoryOfGenreId(genreId), category);
}

void AmazonTest::categoryOfGenreNumber_data()
{
    QTest::addColumn<qint64>("genreNumber");
    QTest::addColumn<int>("category");

    // A genre number of 0 means no genre and gives category 0.
    QTest::newRow("no genre") << qint64(0) << 0;
    // 3001 is padded to the six digits "003001", whose first level is 3.
    QTest::newRow("level 2, six digits") << qint64(3001) << 3;
    QTest::newRow("level 2 of books") << qint64(1004) << 1;
    // A preset may hold a genre of any level: its leading zeros come back to whole three-digit levels.
    QTest::newRow("level 1") << qint64(1) << 1;
    // 1004008 has seven digits and is padded to the nine digits "001004008", so the first level is
    // 1. Reading the leading "100" or the last level would give a different answer.
    QTest::newRow("level 3 of books is not software") << qint64(1004008) << 1;
    QTest::newRow("level 3 of dvd") << qint64(3201001) << 3;
    // 4319003003 has ten digits and is padded to twelve, "004319003003", which gives 4. It needs
    // qint64 because it exceeds the 32-bit range.
    QTest::newRow("level 4 of pc software") << qint64(4319003003) << 4;
    // Negative numbers are refused rather than padded.
    QTest::newRow("negative") << qint64(-3) << 0;
}

void AmazonTest::categoryOfGenreNumber()
{
    QFETCH(qint64, genreNumber);
    QFETCH(int, category);

    QCOMPARE(booksCategoryOfGenreNumber(genreNumber), category);
}

void AmazonTest::configuredStore()
{
    AmazonStore store;
    store.base = u"http://127.0.0.1:8080"_s;
    store.homeAddress = u"http://127.0.0.1:8080/?a=1&b=2"_s;
    store.associateTag = u"tag-22"_s;

    // Only the base changes in front of the fixed search path. The configured tag replaces the
    // default in the associate parameters.
    QCOMPARE(amazonSearchAddress(u"x"_s, 6, store),
        u"http://127.0.0.1:8080/s/ref=nb_ss_gw?__mk_ja_JP=%83J%83%5E%83J%83i&url=&search-alias=videogames"
        "&field-keywords=x&tag=tag-22&linkCode=ur2&camp=247&creative=1211"_s);
    // The home address is one query value, so its own query cannot add parameters.
    QCOMPARE(amazonSearchAddress(QString(), 0, store),
        u"http://127.0.0.1:8080/gp/redirect.html?ie=UTF8&location=http%3A%2F%2F127.0.0.1%3A8080%2F%3Fa%3D1%26b%3D2"
        "&tag=tag-22&linkCode=ur2&camp=247&creative=1211"_s);
}

// The test runs without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AmazonTest)
#include "amazon_test.moc"
