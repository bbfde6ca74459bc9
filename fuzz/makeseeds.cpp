// Writes the starting inputs of the fuzz targets into a folder (fuzz/corpus in the repository):
// the answers of the local simulator for every reader, and the program's own files as it writes
// them. Run again after a change of a file format or of the simulator; scripts/fuzz.sh --seeds
// builds and runs it.
#include "catalogue/areatable.h"
#include "catalogue/genretable.h"
#include "favorites/favorites.h"
#include "shell/settings.h"
#include "simulator/server.h"
#include "web/downloader.h"
#include "web/handover.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

// The corpus root, taken from the first argument before any seed is written.
QString g_root;
// Counts the seeds written, for the closing line.
int g_written = 0;

// Writes one seed into the subfolder named after its fuzz target, which is made when missing. An
// existing file is truncated. A failed open or a short write ends the process with status 1, so
// the count printed at the end only covers complete files.
void put(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(g_root + u'/' + target);
    QFile file(g_root + u'/' + target + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "makeseeds: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++g_written;
}

// A missing or unreadable file gives empty bytes instead of an error, so put then writes an empty
// seed.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes each code unit low byte first, which is the order Fuzz::utf16Of reads back. For example,
// 'A' (U+0041) becomes 41 00.
QByteArray utf16Bytes(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A transport that keeps the last answer, so that an answer fetched through a reader is written too.
class RecordingTransport final : public WebService::Transport
{
public:
    // Sends the request through the blocking downloader with the client's time limit and an empty
    // header set.
    WebService::FetchResult fetch(const QString &url, int timeLimitSeconds, const Headers &) override
    {
        return m_downloader.get(url, {}, timeLimitSeconds);
    }
    // Only the body is returned; the answer lambda treats an empty one as fatal.
    QByteArray get(const QString &url) { return m_downloader.get(url).body; }

private:
    Web::BlockingDownloader m_downloader;
};

} // namespace

int main(int argc, char **argv)
{
    // Qt's network and file classes used below need a core application object.
    QCoreApplication app(argc, argv);
    // Status 2 marks a wrong argument count; failures later on return or exit with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_makeseeds <corpus folder> <folder of the delivery area lists>\n");
        return 2;
    }
    g_root = QFile::decodeName(argv[1]);
    const QString dataFolder = QFile::decodeName(argv[2]);

    Simulator::Server server;
    // No seed is written if the simulator cannot start, and its error is printed instead.
    if (!server.start(0)) {
        std::fprintf(stderr, "makeseeds: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    RecordingTransport transport;
    // The pacing interval 0 keeps the many requests below from waiting on each other.
    WebService::Client client(&transport, WebService::Endpoints::local(server.baseUrl()));
    client.setDeveloperIds({ u"seeds"_s });
    client.setMinRequestInterval(0);
    // Fetches the URL straight through the transport, bypassing the client's readers, so the
    // stored bytes are exactly what the simulator sent. An empty body ends the run with status 1.
    const auto answer = [&](const QString &url) {
        const QByteArray body = transport.get(url);
        if (body.isEmpty()) {
            std::fprintf(stderr, "makeseeds: no answer to %s\n", qPrintable(url));
            std::exit(1);
        }
        return body;
    };

    // ---- Answers ----
    WebService::IchibaSearchQuery ichiba;
    ichiba.keyword = u"定番"_s;
    ichiba.hits = 3;
    put(u"ichiba_items"_s, u"search.xml"_s, answer(WebService::buildIchibaSearchUrl(client, ichiba)));
    // The same query with another keyword, stored as the empty-result seed.
    ichiba.keyword = u"存在しない商品名ですよ"_s;
    put(u"ichiba_items"_s, u"empty.xml"_s, answer(WebService::buildIchibaSearchUrl(client, ichiba)));
    put(u"ichiba_items"_s, u"ranking.xml"_s, answer(WebService::buildItemRankingUrl(client, {})));

    WebService::BooksSearchQuery books;
    books.text1 = u"猫"_s;
    books.hits = 3;
    put(u"books_items"_s, u"total.xml"_s, answer(WebService::buildBooksSearchUrl(client, books)));
    // The kind is set only after the first search, so total.xml holds the search with the default
    // kind and book.xml the same search limited to books.
    books.kind = int(WebService::BooksKind::Book);
    put(u"books_items"_s, u"book.xml"_s, answer(WebService::buildBooksSearchUrl(client, books)));

    WebService::AuctionQuery auction;
    auction.keyword = u"定番"_s;
    auction.sortKey = u"standard"_s;
    auction.hits = 3;
    put(u"auction_items"_s, u"search.xml"_s, answer(WebService::buildAuctionSearchUrl(client, auction)));

    WebService::KeywordHotelQuery keywordHotels;
    keywordHotels.keyword = u"温泉"_s;
    keywordHotels.hits = 3;
    put(u"hotels"_s, u"keyword.xml"_s, answer(WebService::buildKeywordHotelSearchUrl(client, keywordHotels)));
    WebService::SimpleHotelQuery simpleHotels;
    simpleHotels.largeClassCode = u"japan"_s;
    simpleHotels.middleClassCode = u"hokkaido"_s;
    simpleHotels.smallClassCode = u"jozankei"_s;
    simpleHotels.hits = 3;
    put(u"hotels"_s, u"simple.xml"_s, answer(WebService::buildSimpleHotelSearchUrl(client, simpleHotels)));

    WebService::VacantHotelQuery vacancy;
    vacancy.areaCodes = u"japan,hokkaido,jozankei"_s;
    // Check-in is 30 days after the day the tool runs, so the dates lie in the future on any run.
    // Check-out is one day later.
    vacancy.checkinDate = QDate::currentDate().addDays(30);
    vacancy.checkoutDate = vacancy.checkinDate.addDays(1);
    vacancy.hits = 3;
    put(u"vacancies"_s, u"search.xml"_s, answer(WebService::buildVacantHotelSearchUrl(client, vacancy)));

    const QByteArray areas = answer(WebService::buildAreaClassUrl(client));
    put(u"areas"_s, u"all.xml"_s, areas);

    // The prepended byte is the reader selector of genres_fuzz (value % 3), so each seed reaches
    // the reader whose answer it carries.
    put(u"genres"_s, u"ichiba.xml"_s,
        '\0' + answer(WebService::buildIchibaGenreUrl(client, 0, WebService::SearchFlag::GenrePath)));
    put(u"genres"_s, u"auction.xml"_s,
        '\1' + answer(WebService::buildAuctionGenreUrl(client, 0, WebService::SearchFlag::GenrePath)));
    put(u"genres"_s, u"books.xml"_s,
        '\2' + answer(WebService::buildBooksGenreUrl(client, u"001"_s, WebService::SearchFlag::GenrePath)));

    // The status in both shapes, and a paging header: a failure of each form as the simulator answers it.
    put(u"answer_status"_s, u"rest.xml"_s, answer(WebService::buildAuctionSearchUrl(client, auction)));
    // A copy of the auction query that differs only in its sort key.
    WebService::AuctionQuery badSort = auction;
    badSort.sortKey = u"cheapest"_s;
    put(u"answer_status"_s, u"rest-refused.xml"_s, answer(WebService::buildAuctionSearchUrl(client, badSort)));
    // ichiba still holds the second keyword, so this repeats that search as a status seed.
    put(u"answer_status"_s, u"application.xml"_s, answer(WebService::buildIchibaSearchUrl(client, ichiba)));
    // Built by hand from the REST prefix so that the operation name can be one that no URL builder
    // produces.
    put(u"answer_status"_s, u"rest-error.xml"_s,
        answer(client.buildRestPrefix(u"2.0") + u"&operation=NoSuchOperation&version=2010-01-01"_s));
    // A default query with no keyword set.
    WebService::IchibaSearchQuery noKeyword;
    put(u"answer_status"_s, u"application-error.xml"_s, answer(WebService::buildIchibaSearchUrl(client, noKeyword)));

    // ---- The program's own files ----
    Catalogue::GenreTable genres = Catalogue::defaultGenreTable();
    // Appends at most five top-level Ichiba genres under record 0 and marks record 0 as fetched.
    // This makes fetched.dat differ from default.dat by what a fetch adds.
    const QList<WebService::GenreEntry> topGenres = WebService::requestIchibaGenres(client, 0, 0);
    for (qsizetype i = 0; i < topGenres.size() && i < 5; ++i) {
        Catalogue::appendGenreRecord(genres, 0, topGenres[i], Catalogue::Market::Ichiba);
    }
    genres[0].setFetched(Catalogue::Market::Ichiba);
    // A fresh default table is encoded here, not genres, which was changed above.
    put(u"genre_file"_s, u"default.dat"_s, Catalogue::encodeGenreTable(Catalogue::defaultGenreTable()));
    put(u"genre_file"_s, u"fetched.dat"_s, Catalogue::encodeGenreTable(genres));

    Catalogue::AreaTable areaTable = Catalogue::defaultAreaTable();
    QTemporaryDir scratch;
    // mid(0, 40) keeps at most the first 40 area classes and all of them when there are fewer. The
    // file path given lies inside the scratch folder, which is removed when main returns.
    Catalogue::setAreaClasses(areaTable,
        WebService::readAreaClasses(client, WebService::buildAreaClassUrl(client)).mid(0, 40),
        scratch.filePath(u"Area.Dat"_s));
    put(u"area_file"_s, u"default.dat"_s, Catalogue::encodeAreaTable(Catalogue::defaultAreaTable()));
    put(u"area_file"_s, u"fetched.dat"_s, Catalogue::encodeAreaTable(areaTable));

    const QString presetFile = scratch.filePath(u"TaskList.Dat"_s);
    const QString treeFile = scratch.filePath(u"TaskTree.Dat"_s);
    Favorites::FavoritesStore favorites;
    // The scratch folder is new, so the load finds neither file. What the save then writes is read
    // back as the two seeds.
    favorites.loadFavorites(presetFile, treeFile, QDate(2026, 12, 1));
    favorites.saveFavorites(presetFile, treeFile);
    put(u"preset_file"_s, u"builtin.dat"_s, readFile(presetFile));
    put(u"tree_file"_s, u"builtin.dat"_s, readFile(treeFile));

    const QString settingsFile = scratch.filePath(u"SYSTEM.INI"_s);
    // A default-constructed Settings is written, giving the settings file as it is saved without
    // changes.
    Shell::saveSettings(settingsFile, Shell::Settings {});
    put(u"settings_file"_s, u"default.ini"_s, readFile(settingsFile));

    const QString historyFile = scratch.filePath(u"Search.txt"_s);
    Shell::saveSearchHistory(historyFile, { u"傘 折りたたみ"_s, { u"傘"_s, u"長靴"_s, u"レインコート"_s } });
    put(u"search_history"_s, u"history.txt"_s, readFile(historyFile));

    // Read from the folder named by the second argument. A missing list gives an empty seed,
    // because readFile returns empty bytes.
    put(u"delivery_areas"_s, u"asuraku.txt"_s,
        readFile(dataFolder + u'/' + WebService::DeliveryAreas::AsurakuFileName.toString()));
    put(u"delivery_areas"_s, u"overseas.txt"_s,
        readFile(dataFolder + u'/' + WebService::DeliveryAreas::OverseasFileName.toString()));

    // One line of two comma-separated fields, ending in a newline.
    put(u"credentials"_s, u"two.txt"_s, "0123456789abcdef0123456789abcdef,app_id-2\n");

    // Uses the simulator's own base URL, so the hand-over seeds cover both a marketplace address
    // and a local one.
    const QString item = server.baseUrl() + u"/item/shop/item-1/"_s;
    put(u"handover"_s, u"address.bin"_s, Web::handOverMessage(u"https://item.rakuten.co.jp/shop/item-1/"_s));
    put(u"handover"_s, u"local.bin"_s, Web::handOverMessage(item));

    put(u"affiliate_url"_s, u"item.txt"_s, "https://item.rakuten.co.jp/shop/item-1/");
    put(u"affiliate_url"_s, u"books.txt"_s, "https://books.rakuten.co.jp/rb/12345678/");
    // A redirect address whose pc parameter carries the percent-encoded item address.
    put(u"affiliate_url"_s, u"redirect.txt"_s,
        "http://hb.afl.rakuten.co.jp/hgc/0123.4567/?pc=https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2Fitem-1%2F&m=x");

    // Ends in the malformed escape %zz and a '+', and is stored as UTF-16 bytes as the decoders
    // target reads its input.
    put(u"decoders"_s, u"percent.bin"_s, utf16Bytes(u"https%3A%2F%2Fitem.rakuten.co.jp%2F%E5%82%98%zz+"_s));
    // Mixes named and numeric entities, one doubly escaped ('&amp;lt;'), with a character outside
    // ASCII.
    put(u"decoders"_s, u"entities.bin"_s, utf16Bytes(u"&quot;a&amp;lt;b&gt;&nbsp;&#39;&copy;\u301C"_s));
    put(u"decoders"_s, u"sjis.bin"_s, QByteArray("\x8e\x50\x82\xa0\r\nabc\x81", 9));

    // The only output on stdout when the run succeeds.
    std::printf("%d seed files written to %s\n", g_written, qPrintable(g_root));
    return 0;
}
