/*
 * Tests the genre-search helpers for three markets: the URLs they build, the requests that fetch
 * and read an answer, reading from a chosen starting group, and answers that yield nothing.
 * FakeTransport returns one set answer to every request and records each URL; init() clears it and
 * routes logger lines into m_logLines, cleanup() cuts that route, and makeClient() builds a Client
 * over the fake transport with a fake clock and the developer id "devid". Read entries are
 * compared as "id|name|level" strings made by describe().
 */
#include "webservice/genres.h"

#include "shell/logging.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;
using Tomo::WebService::Testing::fakeTicks;

namespace {

// Appended after the id parameter in every market's prefix, so each expected URL starts with the
// id and this parameter.
const QString Affiliate = u"&affiliateId=7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_s;
// The first market's prefix uses applicationId and format=xml; the other two use developerId
// followed by operation and version parameters.
const QString IchibaPrefix = u"https://app.rakuten.co.jp/services/api/IchibaGenre/Search/20120723?applicationId=devid"_s
    + Affiliate + u"&format=xml"_s;
const QString BooksPrefix = u"http://api.rakuten.co.jp/rws/2.0/rest?developerId=devid"_s + Affiliate
    + u"&operation=BooksGenreSearch&version=2009-03-26"_s;
const QString AuctionPrefix = u"http://api.rakuten.co.jp/rws/3.0/rest?developerId=devid"_s + Affiliate
    + u"&operation=AuctionGenreSearch&version=2010-09-15"_s;

enum class Market { Ichiba, Books, Auction };

// Hands out one answer for every request and records the URLs.
class FakeTransport final : public Transport
{
public:
    // The timeout and headers are ignored; only the URL is recorded.
    FetchResult fetch(const QString &url, int, const Headers &) override
    {
        urls.append(url);
        return answer;
    }

    QByteArray answer;
    QStringList urls;
};

QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA locates the file under tests/data; an unreadable file yields an empty array,
    // which requests() rejects with QVERIFY before reading.
    QFile file(QFINDTESTDATA(u"tests/data/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds "|number set" only when number is nonzero, so rows show whether the field was filled
// without fixing its value.
QStringList describe(const QList<GenreEntry> &entries)
{
    QStringList lines;
    for (const GenreEntry &entry : entries) {
        lines.append(entry.genreId + u'|' + entry.genreName + u'|' + QString::number(entry.level)
            + (entry.number != 0 ? u"|number set"_s : QString()));
    }
    return lines;
}

const QStringList IchibaParents { u"562637|家電|1"_s, u"204200|生活家電|2"_s };
const QStringList IchibaCurrent { u"204491|洗濯機|3"_s };
// The expected names hold '&', a double quote, U+FF5E and a character outside the Basic
// Multilingual Plane, so the read must keep each of them.
const QStringList IchibaChildren { u"550648|ドラム式|4"_s, u"211835|全自動（乾燥機能あり）&除菌 \uFF5E \U0001F4E6|4"_s,
    u"100180|その他\"|4"_s };
// The last auction entry has an empty name.
const QStringList AuctionAll { u"23000|家電、AV、カメラ|1"_s, u"23632|カメラ&光学機器|2"_s, u"23633|デジタルカメラ|3"_s,
    u"23640||3"_s };
// The books answer starts with a root entry, id 000 at level 0.
const QStringList BooksAll { u"000||0"_s, u"001|本|1"_s, u"001001|漫画（コミック）|2"_s,
    u"001010|美容・暮らし<健康>・料理 \U00020BB7|2"_s };

} // namespace

// Needed so that Market can be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Market)

class GenresTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void urls_data();
    void urls();
    void requests_data();
    void requests();
    void startGroups_data();
    void startGroups();
    void failedAnswers_data();
    void failedAnswers();

private:
    Client makeClient()
    {
        // fakeTicks() is given the address of m_clock, so every client made here reads the
        // fixture's own clock value.
        Client client(&m_transport, Endpoints {}, fakeTicks(&m_clock));
        client.setDeveloperIds({ u"devid"_s });
        return client;
    }

    FakeTransport m_transport;
    qint64 m_clock = 1000;
    QStringList m_logLines;
};

void GenresTest::init()
{
    // init() runs before every test row, so each row sees only its own URLs, answer and log lines.
    m_transport.urls.clear();
    m_transport.answer.clear();
    m_logLines.clear();
    connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged, this,
        [this](const QString &line) { m_logLines.append(line); });
}

void GenresTest::cleanup()
{
    // Removes every connection from the logger to this object; without it each init() would add
    // one more connection and lines would be recorded several times.
    disconnect(Shell::DebugLogger::instance(), nullptr, this, nullptr);
}

void GenresTest::urls_data()
{
    QTest::addColumn<Market>("market");
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("url");

    // For this market and the auction market genrePath=0 is sent unless the 0x40 bit, which the
    // rows call "whole path", is set; the third row shows that all other bits have no effect on
    // the URL.
    QTest::newRow("ichiba, parent only") << Market::Ichiba << u"100227"_s << 0u
                                         << IchibaPrefix + u"&genreId=100227&genrePath=0"_s;
    QTest::newRow("ichiba, whole path") << Market::Ichiba << u"100227"_s << 0x40u
                                        << IchibaPrefix + u"&genreId=100227"_s;
    QTest::newRow("ichiba, other bits") << Market::Ichiba << u"0"_s << uint(~0x40u)
                                        << IchibaPrefix + u"&genreId=0&genrePath=0"_s;
    // Books works the other way round: genrePath=1 is added only when 0x40 is set.
    QTest::newRow("books, parent only") << Market::Books << u"001"_s << 0u << BooksPrefix + u"&booksGenreId=001"_s;
    QTest::newRow("books, whole path") << Market::Books << u"001"_s << 0x40u
                                       << BooksPrefix + u"&booksGenreId=001&genrePath=1"_s;
    QTest::newRow("books, empty id") << Market::Books << QString() << 0u << BooksPrefix + u"&booksGenreId="_s;
    // The books id is percent-encoded, so '&', '=' and a space cannot add parameters; the space
    // comes out as %20 here.
    QTest::newRow("books, id that would add parameters")
        << Market::Books << u"001&genrePath=1 "_s << 0u << BooksPrefix + u"&booksGenreId=001%26genrePath%3D1%20"_s;
    QTest::newRow("auction, parent only")
        << Market::Auction << u"23632"_s << 0u << AuctionPrefix + u"&auctionGenreId=23632&genrePath=0"_s;
    QTest::newRow("auction, whole path") << Market::Auction << u"23632"_s << 0x40u
                                         << AuctionPrefix + u"&auctionGenreId=23632"_s;
}

void GenresTest::urls()
{
    QFETCH(Market, market);
    QFETCH(QString, genreId);
    QFETCH(uint, flags);
    QFETCH(QString, url);

    Client client = makeClient();
    switch (market) {
    case Market::Ichiba:
        // Two of the markets take numeric ids through toInt(); books keeps the id as a string.
        QCOMPARE(buildIchibaGenreUrl(client, genreId.toInt(), flags), url);
        break;
    case Market::Books:
        QCOMPARE(buildBooksGenreUrl(client, genreId, flags), url);
        break;
    case Market::Auction:
        QCOMPARE(buildAuctionGenreUrl(client, genreId.toInt(), flags), url);
        break;
    }
}

void GenresTest::requests_data()
{
    QTest::addColumn<Market>("market");
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("ichiba children") << Market::Ichiba << u"204491"_s << 0u << u"genres_ichiba.xml"_s
                                     << IchibaPrefix + u"&genreId=204491&genrePath=0"_s << IchibaChildren;
    QTest::newRow("ichiba path") << Market::Ichiba << u"204491"_s << 0x40u << u"genres_ichiba.xml"_s
                                 << IchibaPrefix + u"&genreId=204491"_s
                                 << IchibaParents + IchibaCurrent + IchibaChildren;
    // The URL matches the flags-0 row, yet flag 0x1 reads parents, current and children, while
    // flags 0 reads children only.
    QTest::newRow("ichiba, other flags read every group")
        << Market::Ichiba << u"204491"_s << 0x1u << u"genres_ichiba.xml"_s
        << IchibaPrefix + u"&genreId=204491&genrePath=0"_s << IchibaParents + IchibaCurrent + IchibaChildren;
    QTest::newRow("auction children") << Market::Auction << u"23632"_s << 0u << u"genres_auction.xml"_s
                                      << AuctionPrefix + u"&auctionGenreId=23632&genrePath=0"_s << AuctionAll.mid(2);
    QTest::newRow("auction path") << Market::Auction << u"23632"_s << 0x40u << u"genres_auction.xml"_s
                                  << AuctionPrefix + u"&auctionGenreId=23632"_s << AuctionAll;
    QTest::newRow("books children") << Market::Books << u"001"_s << 0u << u"genres_books.xml"_s
                                    << BooksPrefix + u"&booksGenreId=001"_s << BooksAll.mid(2);
    QTest::newRow("books path") << Market::Books << u"001"_s << 0x40u << u"genres_books.xml"_s
                                << BooksPrefix + u"&booksGenreId=001&genrePath=1"_s << BooksAll;
}

void GenresTest::requests()
{
    QFETCH(Market, market);
    QFETCH(QString, genreId);
    QFETCH(uint, flags);
    QFETCH(QString, fixtureName);
    QFETCH(QString, url);
    QFETCH(QStringList, entries);

    m_transport.answer = fixture(fixtureName);
    QVERIFY(!m_transport.answer.isEmpty());
    Client client = makeClient();
    // The page info is set to a recognisable value first so the final check can see that reading
    // genres leaves it untouched.
    client.setLastPageInfo(PageInfo { 7, 7, 7, 7, 7, 7, 7 });
    QList<GenreEntry> read;
    switch (market) {
    case Market::Ichiba:
        read = requestIchibaGenres(client, genreId.toInt(), flags);
        break;
    case Market::Books:
        read = requestBooksGenres(client, genreId, flags);
        break;
    case Market::Auction:
        read = requestAuctionGenres(client, genreId.toInt(), flags);
        break;
    }
    QCOMPARE(m_transport.urls, QStringList { url });
    QCOMPARE(describe(read), entries);
    // The first log line is the genre-search marker.
    QCOMPARE(m_logLines.value(0), u"RakutenAPI GenreSearch\t//----"_s);
    // Genre answers carry no paging header: the last search's header stays.
    QCOMPARE(client.lastPageInfo(), (PageInfo { 7, 7, 7, 7, 7, 7, 7 }));
}

void GenresTest::startGroups_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("startGroup");
    QTest::addColumn<QStringList>("entries");

    const QByteArray withoutChildren = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><parents/>"
                                       "<current><genreId>0</genreId><genreName/><genreLevel>0</genreLevel></current>"
                                       "<children/></root>";
    // GenreGroup(2) reads children only and GenreGroup(0) every group; an empty current with
    // genreId 0 still yields the entry "0||0".
    QTest::newRow("no children, children only") << withoutChildren << 2 << QStringList();
    QTest::newRow("no children, every group") << withoutChildren << 0 << QStringList { u"0||0"_s };
    // GenreGroup(1) starts at the current genre, skipping the parents.
    QTest::newRow("from the current group") << fixture(u"genres_ichiba.xml"_s) << 1 << IchibaCurrent + IchibaChildren;
    // Missing elements leave id and name empty and the level 0, and an empty <child/> still yields
    // an entry.
    QTest::newRow("missing elements leave fields empty")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><children><child><genreName>a</genreName>"
                      "</child><child><genreId>5</genreId></child><child/></children></root>")
        << 2 << QStringList { u"|a|0"_s, u"5||0"_s, u"||0"_s };
    // Entries follow group order, parents then current then children, so child 3 comes after
    // current 2 although it appears first in the document.
    QTest::newRow("groups in group order, not document order")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>"
                      "<child><genreId>3</genreId></child><current><genreId>2</genreId></current>"
                      "<parent><genreId>1</genreId></parent><child><genreId>4</genreId></child></root>")
        << 0 << QStringList { u"1||0"_s, u"2||0"_s, u"3||0"_s, u"4||0"_s };
}

void GenresTest::startGroups()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, startGroup);
    QFETCH(QStringList, entries);

    m_transport.answer = answer;
    Client client = makeClient();
    QCOMPARE(describe(readGenres(client, u"u"_s, GenreGroup(startGroup))), entries);
}

void GenresTest::failedAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("readError");

    // One unreadable level empties the whole result, even though the first child is valid, and
    // logs a read error.
    QTest::newRow("level not a number") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><children>"
        "<child><genreId>1</genreId><genreLevel>1</genreLevel></child>"
        "<child><genreId>2</genreId><genreLevel>二</genreLevel></child></children></root>")
                                        << true;
    // An empty level counts as unreadable, unlike a missing level, which reads as 0.
    QTest::newRow("empty level") << QByteArray("<?xml version=\"1.0\"?><root><child><genreLevel/></child></root>")
                                 << true;
    // An answer with error elements yields no entries, even with children present, and logs no
    // read error.
    QTest::newRow("application error form")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><error>wrong_parameter</error>"
                      "<error_description>genreId parameter is not valid</error_description>"
                      "<children><child><genreId>1</genreId></child></children></root>")
        << false;
    QTest::newRow("not found") << QByteArray("<?xml version=\"1.0\"?><Response><header:Header xmlns:header=\"h\">"
                                             "<Status>NotFound</Status><StatusMsg/></header:Header><Body/></Response>")
                               << false;
}

void GenresTest::failedAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, readError);

    m_transport.answer = answer;
    Client client = makeClient();
    // Every row expects an empty result, with the read error distinguished only by the log.
    QVERIFY(readGenres(client, u"u"_s, GenreGroup::Child).isEmpty());
    // Each of these answers is fetched exactly once.
    QCOMPARE(m_transport.urls.size(), 1);
    QCOMPARE(!m_logLines.filter(u"x Read Error GenreSearch"_s).isEmpty(), readError);
}

QTEST_GUILESS_MAIN(GenresTest)
#include "genres_test.moc"
