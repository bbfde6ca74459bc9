/*
 * Qt Test cases for the command-line front end. They check argument parsing and its error texts,
 * the request URLs each command builds, developer-ID masking, the mapping of answer status to exit
 * status, and whole runs through runInvocation or runServiceCommand. Parsing tests pass the fixed
 * Today, so default stay dates in expected URLs do not depend on the clock. Runs that talk to a
 * server use either the simulator, optionally through PageFaultTransport, which asks it to fail
 * one page, or FixedAnswerServer, which returns one canned HTTP response. Credentials come from
 * owner-only files or environment variables. Most tests are data-driven: each _data function lists
 * rows, and the matching slot fetches and checks them.
 */
#include "cli/cli.h"

#include "cli/commands.h"
#include "shell/appshell.h"
#include "simulator/server.h"
#include "web/downloader.h"
#include "webservice/credentials.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Cli;

namespace {

// Passed as the current day to parseArguments. The vacancy-defaults row expects check-in on this
// day and check-out on the next.
const QDate Today(2030, 1, 10);

// Splits on single spaces and drops empty parts, so no argument built this way can hold a space.
// deliveryAreasByNameOrCode writes such spaces as '_' and puts them back after splitting.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// The value of a query parameter of the URL, or "(none)".
QString parameter(const QString &url, const QString &name)
{
    // The query is read fully encoded and only the value is decoded. A shopCode of "a&b=c"
    // therefore comes back whole instead of being split at its '&' and '='.
    const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
    // "(none)" marks an absent parameter, which keeps it distinct from one sent with an empty
    // value.
    return query.hasQueryItem(name) ? query.queryItemValue(name, QUrl::FullyDecoded) : u"(none)"_s;
}

// Sends the requests to the simulator, the request for one page with a fault of its own.
class PageFaultTransport final : public WebService::Transport
{
public:
    // A request is faulty when its page parameter equals faultyPage. Page 1 also matches a request
    // with no page parameter, because the first page is sent without one (see pageRanges).
    // faultyPage 0 matches no request.
    WebService::FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &headers) override
    {
        const bool faulty = parameter(url, u"page"_s) == QString::number(faultyPage)
            || (faultyPage == 1 && parameter(url, u"page"_s) == u"(none)"_s);
        // The fault name is appended as the _fault parameter; every other request reaches the
        // simulator unchanged.
        return downloader.fetch(faulty ? url + u"&_fault="_s + fault : url, timeLimitSeconds, headers);
    }

    Web::BlockingDownloader downloader;
    int faultyPage = 0;
    QString fault;
};

// Answers every request with the same raw HTTP response and counts the requests.
class FixedAnswerServer final : public QObject
{
    Q_OBJECT

public:
    // Buffers each socket's bytes until the blank line ending the request headers arrives. It then
    // counts one request, writes the canned response and disconnects; a request body is never
    // waited for.
    explicit FixedAnswerServer(QByteArray response)
        : m_response(std::move(response))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Headers can arrive over several readyRead signals, so bytes collect per
                    // socket until the terminator appears.
                    m_buffers[socket] += socket->readAll();
                    if (m_buffers[socket].contains("\r\n\r\n")) {
                        m_buffers.remove(socket);
                        ++requests;
                        socket->write(m_response);
                        socket->disconnectFromHost();
                    }
                });
                // Each socket is deleted after it disconnects. The socket is also the context of
                // its lambdas, so those connections end with it.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free loopback port; baseUrl reads the port actually
        // chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString baseUrl() const { return u"http://127.0.0.1:"_s + QString::number(m_server.serverPort()); }

    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QByteArray httpResponse(const QByteArray &statusLine, const QByteArray &body, const QByteArray &headers = {})
{
    // Extra headers go between the status line and Content-Length, so each must already end in
    // "\r\n". Content-Length is the body's size, and the connection is closed after one answer.
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// A file holding the text that only its owner may read, as the credential files must be.
bool writePrivateFile(const QString &path, const QByteArray &text)
{
    // Returns false when the file cannot be opened or the write comes up short. Permissions are
    // set to owner read and write after closing.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        return false;
    }
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

class CliTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usageErrors_data();
    void usageErrors();
    void helpListsEveryCommand();
    void fileCommands_data();
    void fileCommands();
    void pageRanges_data();
    void pageRanges();
    void requestParameters_data();
    void requestParameters();
    void deliveryAreasByNameOrCode();
    void maskDeveloperIds_data();
    void maskDeveloperIds();
    void exitStatus_data();
    void exitStatus();
    void localEndpoints_data();
    void localEndpoints();
    void parseStatuses_data();
    void parseStatuses();
    void searchStoppedEarly_data();
    void searchStoppedEarly();
    void allowedSiteIsSent_data();
    void allowedSiteIsSent();
    void failuresSayWhatHappened_data();
    void failuresSayWhatHappened();
    void secretsOutsideTheAlphabetAreRefused_data();
    void secretsOutsideTheAlphabetAreRefused();
};

void CliTest::usageErrors_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error"); // a part of the error; empty: accepted

    // Each row is the argument line and a part of the expected error; an empty error means the
    // line must parse.
    QTest::newRow("no command") << ""
                                << "no command";
    QTest::newRow("unknown command") << "frobnicate"
                                     << "unknown command";
    QTest::newRow("unknown market") << "search shoes"
                                    << "unknown market";
    QTest::newRow("genres of travel") << "genres hotels"
                                      << "unknown market";
    // A whole-market search needs a keyword. The following rows show that a genre, or a books kind
    // alone, is enough without one.
    QTest::newRow("whole market without keyword") << "search ichiba"
                                                  << "キーワードを設定して下さい";
    QTest::newRow("whole auction without keyword") << "search auction"
                                                   << "キーワードを設定して下さい";
    QTest::newRow("whole books without keyword") << "search books"
                                                 << "キーワードを設定して下さい";
    QTest::newRow("genre without keyword") << "search ichiba --genre 100371"
                                           << "";
    QTest::newRow("books kind without keyword") << "search books --books-kind cd"
                                                << "";
    QTest::newRow("genre not a number") << "search ichiba --genre 10x"
                                        << "genre number";
    QTest::newRow("hotels without keyword") << "search hotels --area tokyo"
                                            << "キーワードは必ず指定";
    QTest::newRow("hotels without area") << "search hotels --keyword spa"
                                         << "都道府県";
    QTest::newRow("vacancy without area") << "search vacancy"
                                          << "最下層の地域";
    // 60 adults and 40 children make 100 guests. The expected message asks for one person fewer,
    // so 99 guests pass this check.
    QTest::newRow("too many guests") << "search vacancy --area a/b/c --party 60,40"
                                     << "あと、 1 人減らして";
    QTest::newRow("no adult") << "search vacancy --area a/b/c --party 0,2"
                              << "adults 1 to 99";
    QTest::newRow("eight party numbers") << "search vacancy --area a --party 1,0,0,0,0,0,0,0"
                                         << "at most seven";
    // A day that does not exist in the month is refused with the format hint.
    QTest::newRow("bad date") << "search vacancy --area a --checkin 2030-02-30"
                              << "YYYY-MM-DD";
    // A check-out on the check-in day is refused; it must be later.
    QTest::newRow("checkout not later") << "search vacancy --area a --checkin 2030-02-03 --checkout 2030-02-03"
                                        << "later than";
    QTest::newRow("rooms") << "search vacancy --area a --rooms 11"
                           << "--rooms";
    QTest::newRow("pages per search") << "search ichiba --keyword x --pages-per-search 6"
                                      << "1 to 5";
    QTest::newRow("reversed range") << "search ichiba --keyword x --pages 3-2"
                                    << "FROM-TO";
    // A range must stay within page 100, so 99-101 is refused as a whole.
    QTest::newRow("range past 100") << "search ichiba --keyword x --pages 99-101"
                                    << "FROM-TO";
    QTest::newRow("range and page") << "search ichiba --keyword x --pages 1-2 --page 2"
                                    << "replaces";
    // With 5 pages per search, page 21 would cover pages 101 to 105 ((21-1)*5+1 to 21*5), past
    // 100.
    QTest::newRow("page span past 100") << "search ichiba --keyword x --page 21 --pages-per-search 5"
                                        << "100";
    // Sort orders are given by their display labels; a label the market does not offer is refused.
    QTest::newRow("unknown sort") << "search ichiba --keyword x --sort 安い順"
                                  << "unknown sort";
    QTest::newRow("affiliate rate sort") << "search ichiba --keyword x --sort アフィリエイト料率が低い順"
                                         << "";
    QTest::newRow("travel sort") << "search hotels --keyword x --area a --sort 価格が安い順"
                                 << "おすすめ順";
    QTest::newRow("price") << "search ichiba --keyword x --min-price abc"
                           << "amount in yen";
    // In the C++ source this argument is \1,980: a leading backslash and a thousands comma are
    // both accepted.
    QTest::newRow("price with yen sign") << "search ichiba --keyword x --max-price \\1,980"
                                         << "";
    // A lower bound above the upper one is refused before anything is sent, as the panels refuse it.
    QTest::newRow("min price above max") << "search ichiba --keyword x --min-price 5000 --max-price 1,000"
                                         << "最低価格が最高価格を上回っています";
    // Equal lower and upper bounds are accepted; only a lower bound above the upper one is
    // refused.
    QTest::newRow("min price equal to max") << "search ichiba --keyword x --min-price 1000 --max-price 1000"
                                            << "";
    QTest::newRow("auction buy-it-now reversed")
        << "search auction --keyword x --min-buy-it-now 900 --max-buy-it-now 800"
        << "最低価格が最高価格を上回っています";
    QTest::newRow("vacancy price reversed") << "search vacancy --area a --min-price 20000 --max-price 8000"
                                            << "最低価格が最高価格を上回っています";
    QTest::newRow("point rate") << "search ichiba --keyword x --point-rate 11"
                                << "--point-rate";
    QTest::newRow("purchase type") << "search ichiba --keyword x --purchase-type yearly"
                                   << "normal";
    QTest::newRow("books kind") << "search books --keyword x --books-kind vinyl"
                                << "--books-kind";
    QTest::newRow("seller") << "search auction --keyword x --seller robot"
                            << "--seller";
    QTest::newRow("age") << "ranking --age 25"
                         << "--age";
    QTest::newRow("sex") << "ranking --sex other"
                         << "--sex";
    QTest::newRow("hotel number") << "hotel 12a"
                                  << "positive whole number";
    QTest::newRow("hotel zero") << "hotel 0"
                                << "positive whole number";
    QTest::newRow("parse kind") << "parse xml answer.xml"
                                << "unknown answer kind";
    QTest::newRow("parse without file") << "parse items"
                                        << "missing argument";
    QTest::newRow("extra argument") << "areas extra"
                                    << "unexpected argument";
    QTest::newRow("format") << "--format xml areas"
                            << "json, tsv";
    QTest::newRow("print-url with parse") << "--print-url parse items a.xml"
                                          << "does not apply";
    // The developer ID is never an argument.
    QTest::newRow("developer id argument") << "--developer-id abc areas"
                                           << "developer-id";
    // --fast is refused unless both endpoints are local or --demo is given. The next rows show
    // that one local base is not enough, two local bases are, and the demo service is.
    QTest::newRow("fast against public hosts") << "--fast areas"
                                               << "--fast";
    QTest::newRow("fast with one public host") << "--fast --rest-base http://127.0.0.1:1 areas"
                                               << "--fast";
    QTest::newRow("fast with local hosts")
        << "--fast --rest-base http://127.0.0.1:1 --app-base http://localhost:1/ areas"
        << "";
    QTest::newRow("fast with demo") << "--fast --demo areas"
                                    << "";
    // --demo cannot be combined with a base of one's own.
    QTest::newRow("demo with a base") << "--demo --rest-base http://127.0.0.1:1 areas"
                                      << "--demo";
    QTest::newRow("base not http") << "--rest-base ftp://host areas"
                                   << "--rest-base";
    QTest::newRow("base with a query") << "--app-base http://host/?x=1 areas"
                                       << "--app-base";
    // The proxy needs HOST:PORT, and the port must be within range; 99999 is not.
    QTest::newRow("proxy without port") << "--proxy proxyhost areas"
                                        << "HOST:PORT";
    QTest::newRow("proxy port too large") << "--proxy proxyhost:99999 areas"
                                          << "HOST:PORT";
    QTest::newRow("proxy") << "--proxy proxyhost:3128 areas"
                           << "";
    QTest::newRow("favorites") << "favorites"
                               << "";
    QTest::newRow("favorites with an argument") << "favorites TaskList.Dat"
                                                << "unexpected argument";
    QTest::newRow("print-url with favorites") << "--print-url favorites"
                                              << "does not apply";
    QTest::newRow("genre file") << "genre-file Genre.Dat"
                                << "";
    QTest::newRow("genre file without file") << "genre-file"
                                             << "missing argument";
    QTest::newRow("genre file, two files") << "genre-file a.dat b.dat"
                                           << "unexpected argument";
    QTest::newRow("print-url with genre-file") << "--print-url genre-file Genre.Dat"
                                               << "does not apply";
    // kml is accepted both with --demo and with --print-url.
    QTest::newRow("kml") << "--demo kml 123"
                         << "";
    QTest::newRow("kml printing its request") << "--print-url kml 123"
                                              << "";
    QTest::newRow("kml without number") << "kml"
                                        << "missing argument";
    QTest::newRow("kml number") << "kml 12a"
                                << "positive whole number";
    QTest::newRow("kml zero") << "kml 0"
                              << "positive whole number";
    // 2147483648 is one past the largest 32-bit signed number, so it is refused; fileCommands
    // accepts 2147483647.
    QTest::newRow("kml past 32 bits") << "kml 2147483648"
                                      << "positive whole number";
}

void CliTest::usageErrors()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    // Every row is parsed with the fixed day.
    const ParsedArguments parsed = parseArguments(arguments.split(u' ', Qt::SkipEmptyParts), Today);
    if (error.isEmpty()) {
        // An accepted line must produce an invocation and also leave no error text.
        QVERIFY2(parsed.invocation, qPrintable(parsed.error));
        QVERIFY(parsed.error.isEmpty());
    } else {
        QVERIFY(!parsed.invocation);
        // A refused line must produce no invocation, and its error must contain the row's
        // fragment.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    }
}

void CliTest::helpListsEveryCommand()
{
    const ParsedArguments parsed = parseArguments({ u"--help"_s });
    QVERIFY(parsed.help);
    const QString text = helpText();
    // Each fragment must appear somewhere in the help text. These include every command's usage
    // line, the environment variable for the developer ID and the exit-status list.
    for (const char *expected :
        { "search ichiba|books|auction|hotels|vacancy", "ranking", "genres ichiba|books|auction", "areas",
            "hotel NUMBER", "affiliate URL", "parse KIND FILE", "--demo", "--print-url", "--developer-id-file FILE",
            "TOMOBROWSE_DEVELOPER_ID", "Exit status", "favorites", "genre-file FILE", "kml NUMBER", "4 damaged" }) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
}

void CliTest::fileCommands_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("hotelNo");
    QTest::addColumn<QString>("dataFolder");

    // Empty text and 0 mean the option was not given; "0042" parses to hotel 42.
    QTest::newRow("favorites of the per-user folder") << "favorites" << int(Command::Favorites) << "" << 0 << "";
    QTest::newRow("favorites of a folder")
        << "--data-dir /tmp/tb favorites" << int(Command::Favorites) << "" << 0 << "/tmp/tb";
    QTest::newRow("genre file") << "genre-file /x/Genre.Dat --format tsv" << int(Command::GenreFile) << "/x/Genre.Dat"
                                << 0 << "";
    QTest::newRow("kml") << "--demo kml 0042" << int(Command::Kml) << "" << 42 << "";
    // Options may follow the command's argument, as --data-dir does here.
    QTest::newRow("kml into a folder") << "kml 2147483647 --data-dir d" << int(Command::Kml) << "" << 2147483647 << "d";
}

void CliTest::fileCommands()
{
    QFETCH(QString, arguments);
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(int, hotelNo);
    QFETCH(QString, dataFolder);

    const ParsedArguments parsed = parseArguments(words(arguments.toUtf8().constData()), Today);
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    QCOMPARE(int(parsed.invocation->command), command);
    QCOMPARE(parsed.invocation->file, file);
    QCOMPARE(parsed.invocation->hotelNo, hotelNo);
    QCOMPARE(parsed.invocation->dataFolder, dataFolder);

    // Only kml sends a request: the hotel search by number.
    WebService::Client client(nullptr);
    client.setDeveloperIds({ u"devid"_s });
    const QStringList urls = requestUrls(*parsed.invocation, client, {});
    if (parsed.invocation->command == Command::Kml) {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(parameter(urls.first(), u"operation"_s), u"SimpleHotelSearch"_s);
        // The hotel number is sent as parsed, without leading zeros.
        QCOMPARE(parameter(urls.first(), u"hotelNo"_s), QString::number(hotelNo));
    } else {
        // Favorites and genre-file read local files, so they build no request.
        QVERIFY(urls.isEmpty());
    }
}

void CliTest::pageRanges_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("pages"); // the page parameter of each request ("(none)": page 1)

    // Page 1 is sent without a page parameter, so it shows as "(none)".
    QTest::newRow("default") << "" << QStringList { u"(none)"_s };
    QTest::newRow("second page") << "--page 2" << QStringList { u"2"_s };
    // N pages per search with --page P covers pages (P-1)*N+1 to P*N; P=2, N=3 gives 4, 5 and 6.
    QTest::newRow("three per search, page 2")
        << "--page 2 --pages-per-search 3" << QStringList { u"4"_s, u"5"_s, u"6"_s };
    QTest::newRow("five per search") << "--pages-per-search 5"
                                     << QStringList { u"(none)"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s };
    QTest::newRow("explicit range") << "--pages 7-8" << QStringList { u"7"_s, u"8"_s };
    // A single number is a one-page range, and page 100 itself is allowed.
    QTest::newRow("one page range") << "--pages 100" << QStringList { u"100"_s };
}

void CliTest::pageRanges()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, pages);
    // All three markets must page the same way for the same options.
    for (const char *market : { "ichiba", "books", "auction" }) {
        const ParsedArguments parsed
            = parseArguments(QStringList { u"search"_s, QString::fromLatin1(market), u"--keyword"_s, u"k"_s }
                    + arguments.split(u' ', Qt::SkipEmptyParts),
                Today);
        QVERIFY2(parsed.invocation, qPrintable(parsed.error));
        WebService::Client client(nullptr);
        client.setDeveloperIds({ u"devid"_s });
        QStringList sent;
        // Only the page parameter of each request is kept, in sending order.
        for (const QString &url : requestUrls(*parsed.invocation, client, {})) {
            sent.append(parameter(url, u"page"_s));
        }
        QCOMPARE(sent, pages);
    }
}

void CliTest::requestParameters_data()
{
    QTest::addColumn<QString>("arguments");
    // Each expected "name=value" is checked in decoded form; "(none)" asserts that the parameter
    // is absent.
    QTest::addColumn<QStringList>("expected"); // "name=value" (decoded) of the one request sent

    QTest::newRow("ichiba conditions")
        << "search ichiba --keyword k --any-word --ng-word ng --shop a&b=c --genre 100371 --sort 価格が安い順 "
           "--min-price 1,000 --max-price 5000 --available-only --image-only --point-rate 5 --postage-free "
           "--credit-card --purchase-type regular"
        << QStringList { u"keyword=k"_s, u"orFlag=1"_s, u"NGKeyword=ng"_s, u"shopCode=a&b=c"_s, u"genreId=100371"_s,
               u"sort=+itemPrice"_s, u"minPrice=1000"_s, u"maxPrice=5000"_s, u"imageFlag=1"_s, u"pointRate=5"_s,
               u"postageFlag=1"_s, u"creditCardFlag=1"_s, u"purchaseType=1"_s, u"availability=(none)"_s,
               u"carrier=(none)"_s };
    QTest::newRow("ichiba mobile") << "search ichiba --keyword k --mobile" << QStringList { u"carrier=1"_s };
    QTest::newRow("books by genre") << "search books --genre 001004 --author au --publisher pu --isbn 978"
                                    << QStringList { u"operation=BooksBookSearch"_s, u"booksGenreId=001004"_s,
                                           u"author=au"_s, u"publisherName=pu"_s, u"isbn=978"_s };
    // Hyphens are dropped and the ten digits sent as thirteen. The twelve digits 978406263427
    // weighted 1,3,1,3… sum to 126, giving check digit 4.
    QTest::newRow("books by a 10-digit ISBN")
        << "search books --genre 001004 --isbn 4-06-263427-9"
        << QStringList { u"operation=BooksBookSearch"_s, u"isbn=9784062634274"_s };
    QTest::newRow("books total by JAN with hyphens")
        << "search books --keyword k --jan 4901234-567894" << QStringList { u"isbnjan=4901234567894"_s };
    // The cd kind picks its own operation and books genre 002.
    QTest::newRow("books cd") << "search books --books-kind cd --artist ar --label la --jan 49"
                              << QStringList { u"operation=BooksCDSearch"_s, u"booksGenreId=002"_s, u"artistName=ar"_s,
                                     u"label=la"_s, u"jan=49"_s };
    QTest::newRow("books software") << "search books --books-kind software --os win --maker-code mk --label la"
                                    << QStringList { u"operation=BooksSoftwareSearch"_s, u"os=win"_s, u"makercode=mk"_s,
                                           u"label=la"_s };
    // The books kind may also be given by number; 6 selects the game search, whose keyword is sent
    // as title.
    QTest::newRow("books game by number")
        << "search books --books-kind 6 --hardware ps --keyword t"
        << QStringList { u"operation=BooksGameSearch"_s, u"hardware=ps"_s, u"title=t"_s };
    QTest::newRow("books total") << "search books --keyword k --ng-word ng --jan 49 --exclude-unavailable"
                                 << QStringList { u"operation=BooksTotalSearch"_s, u"booksGenreId=000"_s,
                                        u"keyword=k"_s, u"NGKeyword=ng"_s, u"isbnjan=49"_s,
                                        u"outOfStockFlag=(none)"_s };
    // Seller kinds given as a comma list are sent as their codes in order, here "2,3".
    QTest::newRow("auction") << "search auction --keyword k --seller shop,business --buy-it-now --condition new "
                                "--max-buy-it-now 9000 --bids with --one-yen-start"
                             << QStringList { u"operation=AuctionItemSearch"_s, u"itemType=2,3"_s, u"blowFlag=1"_s,
                                    u"newFlag=2"_s, u"maxBlowPrice=9000"_s, u"bidStatus=1"_s, u"y1startFlag=1"_s,
                                    u"sort=+endTime"_s };
    QTest::newRow("keyword hotels") << "search hotels --keyword 温泉 --area tokyo --facility-name-only"
                                    << QStringList { u"operation=KeywordHotelSearch"_s, u"keyword=温泉"_s,
                                           u"middleClassCode=tokyo"_s, u"searchField=1"_s };
    // An empty expected list means the line must fail to parse.
    QTest::newRow("unknown option") << "search vacancy --area a --onsen" << QStringList {};
    // The party numbers fill adultNum and then the first child class. Without dates, check-in is
    // the fixed day and check-out the day after.
    QTest::newRow("vacancy defaults")
        << "search vacancy --area japan/tokyo/shinjuku/A --party 2,1 --rooms 2 --hot-spring"
        << QStringList { u"largeClassCode=japan"_s, u"middleClassCode=tokyo"_s, u"smallClassCode=shinjuku"_s,
               u"detailClassCode=A"_s, u"checkinDate=2030-01-10"_s, u"checkoutDate=2030-01-11"_s, u"adultNum=2"_s,
               u"upClassNum=1"_s, u"roomNum=2"_s, u"squeezeCondition=onsen"_s };
    QTest::newRow("vacancy dates") << "search vacancy --area a/b/c --checkin 2030-03-01 --checkout 2030-03-04"
                                   << QStringList { u"checkinDate=2030-03-01"_s, u"checkoutDate=2030-03-04"_s };
    QTest::newRow("ranking") << "ranking --genre 100371 --age 20 --sex female"
                             << QStringList { u"operation=ItemRanking"_s, u"genreId=100371"_s, u"age=20"_s, u"sex=1"_s,
                                    u"carrier=0"_s };
    // A ranking for everyone sends neither age nor sex.
    QTest::newRow("ranking of everyone") << "ranking" << QStringList { u"age=(none)"_s, u"sex=(none)"_s };
    QTest::newRow("ichiba genres") << "genres ichiba" << QStringList { u"genreId=0"_s, u"genrePath=0"_s };
    QTest::newRow("books genres") << "genres books --genre 001004 --genre-path"
                                  << QStringList { u"operation=BooksGenreSearch"_s, u"booksGenreId=001004"_s,
                                         u"genrePath=1"_s };
    QTest::newRow("auction genres") << "genres auction --genre 23000"
                                    << QStringList { u"operation=AuctionGenreSearch"_s, u"auctionGenreId=23000"_s };
    QTest::newRow("areas") << "areas" << QStringList { u"operation=GetAreaClass"_s };
    QTest::newRow("hotel") << "hotel 12345" << QStringList { u"operation=SimpleHotelSearch"_s, u"hotelNo=12345"_s };
}

void CliTest::requestParameters()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    const ParsedArguments parsed = parseArguments(arguments.split(u' ', Qt::SkipEmptyParts), Today);
    if (expected.isEmpty()) {
        QVERIFY(!parsed.invocation); // an option no panel has
        return;
    }
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    WebService::Client client(nullptr);
    client.setDeveloperIds({ u"devid"_s });
    // Exactly one request is expected per row.
    const QStringList urls = requestUrls(*parsed.invocation, client, {});
    QCOMPARE(urls.size(), 1);
    // The ID travels as developerId or applicationId, depending on which kind of endpoint the
    // operation uses.
    QVERIFY(parameter(urls.first(), u"developerId"_s) == u"devid"
        || parameter(urls.first(), u"applicationId"_s) == u"devid");
    for (const QString &pair : expected) {
        const qsizetype equals = pair.indexOf(u'=');
        // The whole pair is compared, so a failure shows both the name and the value actually
        // sent.
        QCOMPARE(pair.left(equals) + u'=' + parameter(urls.first(), pair.left(equals)), pair);
    }
}

void CliTest::deliveryAreasByNameOrCode()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes one of the delivery-area list files that DeliveryAreas::load reads from the folder.
    const auto write = [&folder](QStringView name, const QByteArray &lines) {
        QFile file(folder.filePath(name.toString()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
    };
    // Each entry is a name and a code separated by a tab, with CRLF line endings.
    write(WebService::DeliveryAreas::AsurakuFileName, "All\t0\r\n// North\r\nHokkaido\t1\r\nAomori\t2\r\n");
    write(WebService::DeliveryAreas::OverseasFileName, "Everywhere\tALL\r\nUnited States\tUS\r\n");
    WebService::DeliveryAreas areas;
    areas.load(folder.path());

    const struct
    {
        const char *arguments;
        const char *asuraku;
        const char *overseas;
    } cases[] = {
        { "--asuraku Aomori --overseas United_States", "2", "(none)" },
        { "--asuraku 13 --overseas US", "13", "US" },
    };
    // Each case's asuraku option, given by name or by code, must reach the asuraku parameter as a
    // code. Aomori becomes 2, and 13 passes through although the list lacks it.
    for (const auto &each : cases) {
        QStringList arguments = words("search ichiba --keyword k") + words(each.arguments);
        // Underscores become spaces only after words() has split the line, so "United_States"
        // turns into one argument holding a space.
        arguments.replaceInStrings(u"_"_s, u" "_s);
        const ParsedArguments parsed = parseArguments(arguments, Today);
        QVERIFY2(parsed.invocation, qPrintable(parsed.error));
        WebService::Client client(nullptr);
        // value(0) gives an empty URL rather than failing when no request is built, and the
        // comparison then reports "(none)".
        const QString url = requestUrls(*parsed.invocation, client, areas).value(0);
        QCOMPARE(parameter(url, u"asurakuArea"_s), QString::fromUtf8(each.asuraku));
    }
    // A name is looked up in the list: "United States" is there.
    const ParsedArguments parsed
        = parseArguments(words("search ichiba --keyword k --overseas") + QStringList { u"United States"_s }, Today);
    QVERIFY(parsed.invocation);
    WebService::Client client(nullptr);
    // The overseas name is looked up in the list and sent as its code.
    QCOMPARE(parameter(requestUrls(*parsed.invocation, client, areas).value(0), u"shipOverseasArea"_s), u"US"_s);
}

void CliTest::maskDeveloperIds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("masked");

    // Only the value of a parameter named exactly developerId or applicationId is replaced with
    // eight asterisks, even an empty value. An encoded look-alike inside another value, or a
    // longer name ending in developerId, stays as is.
    QTest::newRow("rest") << "http://h/rws/3.0/rest?developerId=abc123&affiliateId=x&operation=ItemRanking"
                          << "http://h/rws/3.0/rest?developerId=********&affiliateId=x&operation=ItemRanking";
    QTest::newRow("application")
        << "https://h/services/api/IchibaItem/Search/20120723?applicationId=a%26b&format=xml"
        << "https://h/services/api/IchibaItem/Search/20120723?applicationId=********&format=xml";
    QTest::newRow("empty id") << "http://h/rws/3.0/rest?developerId=&affiliateId=x"
                              << "http://h/rws/3.0/rest?developerId=********&affiliateId=x";
    QTest::newRow("id at the end") << "http://h/?applicationId=abc"
                                   << "http://h/?applicationId=********";
    QTest::newRow("look-alike in a value") << "http://h/?developerId=i&keyword=xdeveloperId%3Dy"
                                           << "http://h/?developerId=********&keyword=xdeveloperId%3Dy";
    QTest::newRow("look-alike name") << "http://h/?mydeveloperId=v"
                                     << "http://h/?mydeveloperId=v";
}

void CliTest::maskDeveloperIds()
{
    QFETCH(QString, url);
    QFETCH(QString, masked);
    QCOMPARE(Cli::maskDeveloperIds(url), masked);
}

void CliTest::exitStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("expected");

    // Any records make the run a success, whatever the status.
    QTest::newRow("records") << "Success" << 3 << int(ExitSuccess);
    // A search that stopped early on such a page is reported by the search itself (searchStoppedEarly).
    QTest::newRow("records of an earlier page") << "ServerError" << 30 << int(ExitSuccess);
    // Zero records give ExitNoResults for both Success and NotFound. Any other status, or none at
    // all, gives ExitService.
    QTest::newRow("nothing found") << "Success" << 0 << int(ExitNoResults);
    QTest::newRow("rest not found") << "NotFound" << 0 << int(ExitNoResults);
    QTest::newRow("maintenance") << "Maintenance" << 0 << int(ExitService);
    QTest::newRow("server error") << "ServerError" << 0 << int(ExitService);
    QTest::newRow("wrong parameter") << "wrong_parameter" << 0 << int(ExitService);
    QTest::newRow("no answer") << "" << 0 << int(ExitService);
}

void CliTest::exitStatus()
{
    QFETCH(QString, status);
    QFETCH(int, records);
    QFETCH(int, expected);
    QCOMPARE(exitStatusFor(status, records), expected);
}

void CliTest::localEndpoints_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("application");
    QTest::addColumn<bool>("local");

    // Both endpoints must be on a loopback host for the pair to count as local.
    QTest::newRow("public") << "http://api.rakuten.co.jp"
                            << "https://app.rakuten.co.jp" << false;
    QTest::newRow("loopback") << "http://127.0.0.1:8080"
                              << "http://127.0.0.1:8080" << true;
    // localhost and the IPv6 loopback [::1] are local hosts.
    QTest::newRow("localhost and ipv6") << "http://localhost:1"
                                        << "http://[::1]:2" << true;
    // Any 127.x.y.z address counts as loopback.
    QTest::newRow("127/8") << "http://127.1.2.3:1"
                           << "http://127.0.0.1:1" << true;
    QTest::newRow("one public") << "http://127.0.0.1:1"
                                << "https://app.rakuten.co.jp" << false;
    // A host name that merely starts with a loopback address is a public name.
    QTest::newRow("look-alike") << "http://127.0.0.1.example.com"
                                << "http://127.0.0.1:1" << false;
}

void CliTest::localEndpoints()
{
    QFETCH(QString, rest);
    QFETCH(QString, application);
    QFETCH(bool, local);
    WebService::Endpoints endpoints;
    endpoints.restBase = rest;
    endpoints.applicationBase = application;
    QCOMPARE(endpointsAreLocal(endpoints), local);
}

void CliTest::parseStatuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("err");

    // The same NotFound header answer serves both the books and the auction rows.
    const QByteArray notFound = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Response><header:Header xmlns:header=\"urn:h\"><Status>NotFound</Status>"
                                "<StatusMsg>No item</StatusMsg></header:Header><Body/></Response>";
    const QByteArray noHits = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<root><count>0</count><page>1</page><first>0</first><last>0</last><Items/></root>";
    const QByteArray badNumber = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<root><count>1</count><Items><Item><itemName>A</itemName>"
                                 "<itemPrice>abc</itemPrice></Item></Items></root>";
    const QByteArray applicationError = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<root><error>wrong_parameter</error>"
                                        "<error_description>keyword is not valid</error_description></root>";

    // A JSON body is refused as not XML and reported as a service failure.
    QTest::newRow("not xml") << "items" << QByteArray("{\"Items\": []}") << int(ExitService) << "not an XML answer";
    QTest::newRow("not found") << "books" << notFound << int(ExitNoResults) << "no results";
    // A count of 0 with no items counts as no results even though the answer carries no status
    // element.
    QTest::newRow("no hits") << "items" << noHits << int(ExitNoResults) << "no results";
    // One non-numeric price makes the whole answer unreadable, not a partial result.
    QTest::newRow("field not numeric") << "items" << badNumber << int(ExitService) << "could not be read";
    QTest::newRow("service error") << "items" << applicationError << int(ExitService) << "wrong_parameter";
    QTest::newRow("auction not found") << "auction" << notFound << int(ExitNoResults) << "no results";
    QTest::newRow("empty area answer") << "areas" << noHits << int(ExitNoResults) << "no results";
}

void CliTest::parseStatuses()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, answer);
    QFETCH(int, exitStatus);
    QFETCH(QString, err);

    QTemporaryDir folder;
    QFile file(folder.filePath(u"answer.xml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(answer);
    file.close();

    // The file path is the third argument; no fixed day is passed, since parsing a saved answer
    // uses no date.
    const ParsedArguments parsed = parseArguments({ u"parse"_s, kind, file.fileName() });
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    const CommandOutput output = runInvocation(*parsed.invocation);
    QCOMPARE(output.exitStatus, exitStatus);
    QVERIFY2(output.err.contains(err), qPrintable(output.err));

    // A file that cannot be opened is a usage problem, so the exit status is ExitUsage, not
    // ExitService.
    const ParsedArguments missing = parseArguments({ u"parse"_s, kind, folder.filePath(u"missing.xml"_s) });
    QCOMPARE(runInvocation(*missing.invocation).exitStatus, int(ExitUsage));
}

void CliTest::searchStoppedEarly_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("faultyPage"); // 0: none
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("err"); // a part of stderr; empty: nothing on stderr

    const QString ichiba = u"search ichiba --keyword バッグ --pages 1-3"_s;
    // The simulator gives 30 records per page, so a clean run over three pages prints 90.
    QTest::newRow("all pages") << ichiba << 0 << "" << 90 << int(ExitSuccess) << "";
    // 402 hits: page 14 holds the last 12, page 15 is empty.
    QTest::newRow("past the last page") << u"search ichiba --keyword 時計 --pages 13-15"_s << 0 << "" << 42
                                        << int(ExitSuccess) << "";
    // 661 hits: page 23 holds the last one, page 24 answers "NotFound".
    QTest::newRow("books past the last page")
        << u"search books --keyword 本 --pages 22-24"_s << 0 << "" << 31 << int(ExitSuccess) << "";
    // The fault on page 2 keeps page 1's 30 records, and the message names the page, the range and
    // the count.
    QTest::newRow("maintenance on page 2")
        << ichiba << 2 << "maintenance" << 30 << int(ExitService)
        << "service error on page 2 of 1-3, the search stopped early with 30 records";
    QTest::newRow("too many requests on page 2")
        << ichiba << 2 << "http429" << 30 << int(ExitService) << "page 2 of 1-3";
    QTest::newRow("server errors on page 3")
        << ichiba << 3 << "servererror" << 60 << int(ExitService) << "page 3 of 1-3";
    QTest::newRow("unreadable page 3") << ichiba << 3 << "malformed" << 60 << int(ExitService)
                                       << "Webサービスの応答を読み取れませんでした";
    // A fault on the first page leaves nothing read, yet it is still a service error, not "no
    // results".
    QTest::newRow("maintenance on page 1")
        << ichiba << 1 << "maintenance" << 0 << int(ExitService) << "service error: ";
    // Over 2-4 with page 3 faulty, only page 2's 30 records are kept.
    QTest::newRow("books, maintenance on page 3")
        << u"search books --keyword 本 --pages 2-4"_s << 3 << "maintenance" << 30 << int(ExitService)
        << "page 3 of 2-4, the search stopped early with 30 records: Maintenance: ";
}

void CliTest::searchStoppedEarly()
{
    QFETCH(QString, arguments);
    QFETCH(int, faultyPage);
    QFETCH(QString, fault);
    QFETCH(int, records);
    QFETCH(int, exitStatus);
    QFETCH(QString, err);

    // Port 0 lets the simulator pick a free port; start fails with lastError when it cannot
    // listen.
    Simulator::Server server;
    QVERIFY2(server.start(0), qPrintable(server.lastError()));
    const ParsedArguments parsed = parseArguments(arguments.split(u' ', Qt::SkipEmptyParts), Today);
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));

    PageFaultTransport transport;
    transport.faultyPage = faultyPage;
    transport.fault = fault;
    // All requests go through the faulting transport to the simulator's local endpoints.
    WebService::Client client(&transport, WebService::Endpoints::local(server.baseUrl()));
    client.setDeveloperIds({ u"devid"_s });
    // No pause between pages keeps the multi-page runs fast; the 10-second limit bounds each
    // request.
    client.setMinRequestInterval(0);
    client.setTimeLimitSeconds(10);

    // Calling runServiceCommand with this client sends every page through PageFaultTransport.
    const CommandOutput output = runServiceCommand(*parsed.invocation, client, {});
    QCOMPARE(output.exitStatus, exitStatus);
    if (err.isEmpty()) {
        QVERIFY2(output.err.isEmpty(), qPrintable(output.err));
    } else {
        QVERIFY2(output.err.contains(err), qPrintable(output.err));
        // The stderr message must fit on one line.
        QVERIFY(!output.err.contains(u'\n'));
    }
    // What was read is printed all the same.
    const QJsonObject printed = QJsonDocument::fromJson(output.out).object();
    QCOMPARE(printed.value(u"records"_s).toArray().size(), records);
}

void CliTest::allowedSiteIsSent_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("settings"); // the data folder's settings file; empty: no data folder
    QTest::addColumn<int>("exitStatus");

    // Settings file text that registers the site the simulator requires.
    const QByteArray registered = "[SERVICE]\r\nAPI=current\r\nALLOWED SITE=https://shop.example/\r\n";
    // An empty settings column means no data folder is given. The simulator then answers 403 to
    // any request without the registered site.
    QTest::newRow("none") << "" << QByteArray() << int(ExitService);
    // A page address under the registered site is accepted.
    QTest::newRow("option") << "--allowed-site https://shop.example/index.html" << QByteArray() << int(ExitSuccess);
    QTest::newRow("another site") << "--allowed-site https://other.example" << QByteArray() << int(ExitService);
    QTest::newRow("settings of the data folder") << "" << registered << int(ExitSuccess);
    // A site given as an option is sent instead of the one in the settings file, so the wrong
    // option is refused even with a correct file.
    QTest::newRow("option before the settings")
        << "--allowed-site https://other.example" << registered << int(ExitService);
    // A settings file without the site key is like having none.
    QTest::newRow("data folder without the key") << "" << QByteArray("[OPTION]\r\nPAGES=3\r\n") << int(ExitService);
}

void CliTest::allowedSiteIsSent()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(int, exitStatus);

    Simulator::Server server;
    QVERIFY2(server.start(0), qPrintable(server.lastError()));
    // From here on the simulator refuses any request that does not carry this site.
    server.setRequiredSite(u"https://shop.example"_s);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The developer ID and access key are read from owner-only files, as the credential readers
    // require.
    QVERIFY(writePrivateFile(folder.filePath(u"id"_s), "app-id\n"));
    QVERIFY(writePrivateFile(folder.filePath(u"key"_s), "pk_key\n"));
    QStringList command = { u"areas"_s, u"--fast"_s, u"--api-base"_s, server.baseUrl(), u"--developer-id-file"_s,
        folder.filePath(u"id"_s), u"--access-key-file"_s, folder.filePath(u"key"_s) };
    // Each row's own options are appended after the fixed ones.
    command += arguments.split(u' ', Qt::SkipEmptyParts);
    if (!settings.isEmpty()) {
        QVERIFY(QDir(folder.path()).mkdir(u"data"_s));
        QFile file(folder.filePath(u"data/"_s + Tomo::Shell::settingsFileName())); // SYSTEM_Prm.INI in Premium
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        // The settings file is placed in a data folder that is passed with --data-dir.
        command += { u"--data-dir"_s, folder.filePath(u"data"_s) };
    }

    const ParsedArguments parsed = parseArguments(command, Today);
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    const CommandOutput output = runInvocation(*parsed.invocation);
    QVERIFY2(output.exitStatus == exitStatus, qPrintable(output.err));
    // Every row sends exactly one request, whether it is accepted or refused.
    QCOMPARE(server.requestLog().size(), 1);
    if (exitStatus == ExitService) {
        // A refusal is reported with the service's 403 status.
        QVERIFY2(output.err.contains(u"AccessForbidden (HTTP 403)"_s), qPrintable(output.err));
    }
}

void CliTest::failuresSayWhatHappened_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");

    const QByteArray xml = "application/xml; charset=UTF-8";
    const auto error = [](const char *name, const char *description) -> QByteArray {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><error>") + name
            + "</error><error_description>" + description + "</error_description></root>";
    };
    // Every row must not say that no answer arrived, since the server did answer.
    const QStringList noAnswer = { u"no answer could be read"_s };
    QTest::newRow("403") << httpResponse("403 Forbidden", error("wrong_parameter", "specify valid applicationId"))
                         << QStringList { u"service error: AccessForbidden (HTTP 403): "_s,
                                u"Webサービスが利用を拒否しました（specify valid applicationId）"_s }
                         << noAnswer;
    QTest::newRow("400") << httpResponse("400 Bad Request", error("wrong_parameter", "keyword is not valid"))
                         << QStringList { u"ClientError (HTTP 400)"_s, u"（keyword is not valid）"_s } << noAnswer;
    // A redirect to a non-HTTP target must be reported by its address without the query, so the
    // access key carried there never reaches stderr.
    QTest::newRow("302 elsewhere") << httpResponse(
        "302 Found", {}, "Location: ftp://files.example/answer.xml?accessKey=pk_key\r\n")
                                   << QStringList { u"リダイレクト"_s, u"HTTP 302 → ftp://files.example/answer.xml"_s }
                                   << QStringList { u"検索条件を受け付けませんでした"_s, u"pk_key"_s };
    // An HTML page sent with status 200 is unreadable, not an empty result.
    QTest::newRow("page with 200") << httpResponse(
        "200 OK", "<html><body><p>Sign in</p></body></html>", "Content-Type: text/html\r\n")
                                   << QStringList { u"Webサービスの応答を読み取れませんでした"_s }
                                   << QStringList { u"no results"_s };
    // The announced length of 10^12 bytes, with a short body, must be refused as too large rather
    // than waited on.
    QTest::newRow("endless answer") << QByteArray(
        "HTTP/1.1 200 OK\r\nContent-Type: " + xml + "\r\nContent-Length: 1000000000000\r\n\r\n<root>")
                                    << QStringList { u"大きすぎる"_s } << QStringList { u"no results"_s };
}

void CliTest::failuresSayWhatHappened()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    FixedAnswerServer server(response);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writePrivateFile(folder.filePath(u"id"_s), "app-id\n"));
    QVERIFY(writePrivateFile(folder.filePath(u"key"_s), "pk_key\n"));
    const ParsedArguments parsed
        = parseArguments({ u"areas"_s, u"--fast"_s, u"--api-base"_s, server.baseUrl(), u"--developer-id-file"_s,
                             folder.filePath(u"id"_s), u"--access-key-file"_s, folder.filePath(u"key"_s) },
            Today);
    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    const CommandOutput output = runInvocation(*parsed.invocation);
    // Each canned answer makes the run fail with ExitService.
    QCOMPARE(output.exitStatus, int(ExitService));
    for (const QString &part : said) {
        QVERIFY2(output.err.contains(part), qPrintable(output.err));
    }
    for (const QString &part : notSaid) {
        QVERIFY2(!output.err.contains(part), qPrintable(output.err));
    }
    // At least one request reached the server, so the error describes a real answer.
    QVERIFY(server.requests >= 1);
}

void CliTest::secretsOutsideTheAlphabetAreRefused_data()
{
    QTest::addColumn<QByteArray>("developerId");
    QTest::addColumn<QByteArray>("accessKey");
    QTest::addColumn<QString>("which");

    // Each row puts characters outside the allowed alphabet into one secret: '#' or non-ASCII text
    // in the ID, or '+', '%' or '&' in the key.
    QTest::newRow("'#' in the ID") << QByteArray("app#1") << QByteArray("pk_key") << "the developer ID";
    QTest::newRow("non-ASCII ID") << QByteArray("アプリ") << QByteArray("pk_key") << "the developer ID";
    QTest::newRow("'+' and '%' in the key") << QByteArray("app1") << QByteArray("pk_k+y%") << "the access key";
    QTest::newRow("'&' in the key") << QByteArray("app1") << QByteArray("pk&accessKey=x") << "the access key";
}

void CliTest::secretsOutsideTheAlphabetAreRefused()
{
    QFETCH(QByteArray, developerId);
    QFETCH(QByteArray, accessKey);
    QFETCH(QString, which);

    Simulator::Server server;
    QVERIFY2(server.start(0), qPrintable(server.lastError()));
    // The credentials come from the environment, not from files.
    qputenv(WebService::DeveloperIdVariable, developerId);
    qputenv(WebService::AccessKeyVariable, accessKey);
    const ParsedArguments parsed
        = parseArguments({ u"areas"_s, u"--fast"_s, u"--api-base"_s, server.baseUrl() }, Today);
    // The variables are unset before any check can end the test early, so a failing row cannot
    // leave them set for later tests.
    const CommandOutput output = parsed.invocation ? runInvocation(*parsed.invocation) : CommandOutput {};
    qunsetenv(WebService::DeveloperIdVariable);
    qunsetenv(WebService::AccessKeyVariable);

    QVERIFY2(parsed.invocation, qPrintable(parsed.error));
    QCOMPARE(output.exitStatus, int(ExitUsage));
    // The error names which secret was refused and contains neither secret.
    QVERIFY2(output.err.startsWith(which), qPrintable(output.err));
    QVERIFY(!output.err.contains(QString::fromUtf8(developerId)));
    QVERIFY(!output.err.contains(QString::fromUtf8(accessKey)));
    // The refusal happens before any request reaches the simulator.
    QVERIFY(server.requestLog().isEmpty());
}

// Runs the tests under a QCoreApplication, whose event loop the socket-based servers need.
QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
