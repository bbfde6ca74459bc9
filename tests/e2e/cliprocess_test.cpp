/*
 * Runs the tomobrowse-cli binary as a child process and checks its exit code, stdout (JSON or
 * TSV), stderr and, where it talks to the network, the request log of a local simulated service.
 * Each run goes through run(), which scrubs the developer ID variable and points HOME and the
 * config home into a temporary folder, so the tests don't depend on the machine's own settings.
 * Commands either use the built-in demo data (--demo) or are aimed at the simulator through
 * localBases(). initTestCase starts the simulator once, and init restores its state before every
 * test, so faults set by one row don't reach the next. parseSavedAnswers reads an answer with the
 * library in-process, saves the same answer to a file, and requires the CLI's parse command to
 * give the same names in the same order.
 */
#include "e2e_support.h"
#include "webservice/auction.h"
#include "webservice/books.h"
#include "webservice/credentials.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using E2e::Run;
using namespace Tomo::WebService;

namespace {

// A value inside a JSON object by a dotted path ("records.0.plan.planId").
QJsonValue valueAt(const QJsonValue &root, const QString &path)
{
    // Each dot-separated part that parses as an integer indexes an array, and any other part is an
    // object key. For "records.0.plan.planId" that is key records, index 0, key plan, key planId.
    // A missing key or an out-of-range index yields Undefined, and every later step stays
    // Undefined. A key made only of digits is always taken as an index.
    QJsonValue value = root;
    for (const QString &part : path.split(u'.')) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(part);
    }
    return value;
}

} // namespace

// tomobrowse-cli run as a process: the demo service, exit statuses, masked request URLs and the
// reading of saved answers.
class CliProcessTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before all tests, and init runs before each test function and before
    // each data row.
    void initTestCase();
    void init();
    void demoSearchPrintsRecords();
    void demoCommands_data();
    void demoCommands();
    void hotelByNumber();
    void exitStatuses_data();
    void exitStatuses();
    void printUrlMasksTheDeveloperId_data();
    void printUrlMasksTheDeveloperId();
    void verboseLinesMaskTheDeveloperId();
    void parseSavedAnswers_data();
    void parseSavedAnswers();
    void parseRealShapedAnswers_data();
    void parseRealShapedAnswers();

private:
    // Builds the child's environment and starts the CLI. developerId is placed in the environment
    // only when it is non-empty.
    Run run(const QStringList &arguments, const QString &developerId = {});
    QStringList localBases() const;

    // The simulator shared by every test. Its fault, rejected ID and request log are set back in
    // init.
    E2e::LocalService m_service;
    // Lives for the whole test case. It serves as HOME and the config home, and holds the
    // developer ID files and the saved answers.
    QTemporaryDir m_folder;
};

void CliProcessTest::initTestCase()
{
    // The binary's path is fixed at build time. Nothing can be tested if it was not built.
    QVERIFY(QFile::exists(QStringLiteral(TOMO_CLI_PATH)));
    QVERIFY(m_folder.isValid());
    // On failure, the server's last error becomes the failure message.
    QVERIFY2(m_service.start(), qPrintable(m_service.server.lastError()));
}

void CliProcessTest::init()
{
    // Without this, the fault of the "maintenance" row or the ID refused by the "reject" row would
    // still act on later rows.
    m_service.reset();
    m_service.server.setRejectedId({});
}

Run CliProcessTest::run(const QStringList &arguments, const QString &developerId)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runner's own developer ID is removed first, so only the argument decides whether the
    // child sees one. The ID file rows rely on this to force the CLI to read the file.
    environment.remove(QString::fromLatin1(DeveloperIdVariable));
    if (!developerId.isEmpty()) {
        environment.insert(QString::fromLatin1(DeveloperIdVariable), developerId);
    }
    // The user's own per-user store stays out of the tests.
    environment.insert(u"HOME"_s, m_folder.path());
    // Both HOME and XDG_CONFIG_HOME are redirected, so neither the home folder nor the config
    // location can reach a real per-user store.
    environment.insert(u"XDG_CONFIG_HOME"_s, m_folder.filePath(u"config"_s));
    return E2e::runCli(arguments, environment);
}

QStringList CliProcessTest::localBases() const
{
    // The REST and app bases both name the simulator, so every request the CLI makes lands there
    // and shows in its request log.
    return { u"--rest-base"_s, m_service.server.baseUrl(), u"--app-base"_s, m_service.server.baseUrl(), u"--fast"_s };
}

void CliProcessTest::demoSearchPrintsRecords()
{
    // Two demo pages are asked for. The answer must report page 2 as current, a range of 1 to 60,
    // and 60 records in all.
    const Run result = run(
        { u"--demo"_s, u"--fast"_s, u"search"_s, u"ichiba"_s, u"--keyword"_s, u"バッグ"_s, u"--pages"_s, u"1-2"_s });
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QJsonObject json = result.json();
    QCOMPARE(json.value(u"status"_s).toString(), u"Success"_s);
    QCOMPARE(valueAt(json, u"paging.page"_s).toInt(), 2);
    QCOMPARE(valueAt(json, u"range.first"_s).toInt(), 1);
    QCOMPARE(valueAt(json, u"range.last"_s).toInt(), 60);
    const QJsonArray records = result.records();
    QCOMPARE(records.size(), 60);
    for (const QJsonValue &record : records) {
        const QJsonObject item = record.toObject();
        QVERIFY(!item.value(u"itemCode"_s).toString().isEmpty());
        QVERIFY(item.value(u"price"_s).toDouble() > 0);
        // The demo must honour the keyword: each record carries it in its name or its caption.
        QVERIFY(item.value(u"name"_s).toString().contains(u"バッグ")
            || item.value(u"caption"_s).toString().contains(u"バッグ"));
    }
}

void CliProcessTest::demoCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // An empty field marks a row where nothing is found. It expects exit code 1, no JSON records
    // and no TSV lines at all, not even a header.
    QTest::addColumn<QString>("field"); // a field every record has

    QTest::newRow("ichiba genres") << QStringList { u"genres"_s, u"ichiba"_s } << 0 << "genreName";
    QTest::newRow("books genres") << QStringList { u"genres"_s, u"books"_s } << 0 << "genreId";
    QTest::newRow("auction genres") << QStringList { u"genres"_s, u"auction"_s } << 0 << "genreName";
    QTest::newRow("ranking") << QStringList { u"ranking"_s, u"--sex"_s, u"male"_s } << 0 << "itemCode";
    QTest::newRow("nothing found") << QStringList { u"search"_s, u"ichiba"_s, u"--keyword"_s, u"zzqxv-nothing"_s } << 1
                                   << "";
    QTest::newRow("books cd") << QStringList { u"search"_s, u"books"_s, u"--books-kind"_s, u"cd"_s } << 0 << "name";
    QTest::newRow("books total") << QStringList { u"search"_s, u"books"_s, u"--keyword"_s, u"の"_s } << 0 << "name";
    QTest::newRow("auction") << QStringList { u"search"_s, u"auction"_s, u"--keyword"_s, u"カメラ"_s, u"--sort"_s,
        u"価格が安い順"_s } << 0
                             << "itemCode";
    QTest::newRow("keyword hotels") << QStringList { u"search"_s, u"hotels"_s, u"--keyword"_s, u"ホテル"_s, u"--area"_s,
        u"hokkaido"_s } << 0 << "hotelName";
    QTest::newRow("keyword hotels, nothing found")
        << QStringList { u"search"_s, u"hotels"_s, u"--keyword"_s, u"zzqxv"_s, u"--area"_s, u"hokkaido"_s } << 1 << "";
    // The check-in date is a week after today, so it is always in the future whenever the test
    // runs. The field is a dotted path read through valueAt.
    QTest::newRow("vacancies") << QStringList { u"search"_s, u"vacancy"_s, u"--area"_s, u"japan/hokkaido/sapporo/A"_s,
        u"--checkin"_s, QDate::currentDate().addDays(7).toString(Qt::ISODate), u"--party"_s, u"2"_s }
                               << 0 << "plan.planId";
    QTest::newRow("areas") << QStringList { u"areas"_s } << 0 << "code";
}

void CliProcessTest::demoCommands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, field);

    const Run result = run(QStringList { u"--demo"_s, u"--fast"_s } + arguments);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    const QJsonArray records = result.records();
    // Rows with a field must return at least one record, and rows without one must return none.
    QCOMPARE(records.isEmpty(), field.isEmpty());
    for (const QJsonValue &record : records) {
        // toVariant().toString() also turns numeric fields into text. A missing field becomes
        // Undefined, then empty text, and fails the check.
        QVERIFY(!valueAt(record, field).toVariant().toString().isEmpty());
    }

    // The same as TSV: a header naming the field, one line per record.
    const Run tsv = run(QStringList { u"--demo"_s, u"--fast"_s, u"--format"_s, u"tsv"_s } + arguments);
    QCOMPARE(tsv.exitCode, exitCode);
    // SkipEmptyParts drops the empty piece after the final newline, so the count is header plus
    // records. For example, 5 records give 6 lines.
    const QStringList lines = QString::fromUtf8(tsv.out).split(u'\n', Qt::SkipEmptyParts);
    if (!field.isEmpty()) {
        // The field name, dotted paths included, must appear as a column in the tab-separated
        // header.
        QVERIFY(lines.first().split(u'\t').contains(field));
        QCOMPARE(lines.size(), records.size() + 1);
    } else {
        QVERIFY(lines.isEmpty());
    }
}

void CliProcessTest::hotelByNumber()
{
    const Run vacancies = run({ u"--demo"_s, u"--fast"_s, u"search"_s, u"vacancy"_s, u"--area"_s,
        u"japan/tokyo/tokyo/A"_s, u"--checkin"_s, QDate::currentDate().addDays(3).toString(Qt::ISODate) });
    QVERIFY2(vacancies.exitCode == 0, qPrintable(vacancies.err));
    const QJsonObject first = valueAt(vacancies.json(), u"records.0.hotel"_s).toObject();
    // The hotel number is printed as an integer string and passed to the hotel command. The lookup
    // must return that same hotel's name.
    const QString number = QString::number(first.value(u"hotelNo"_s).toInteger());

    const Run hotel = run({ u"--demo"_s, u"--fast"_s, u"hotel"_s, number });
    QVERIFY2(hotel.exitCode == 0, qPrintable(hotel.err));
    QCOMPARE(hotel.records().size(), 1);
    QCOMPARE(valueAt(hotel.json(), u"records.0.hotelName"_s).toString(), first.value(u"hotelName"_s).toString());
}

void CliProcessTest::exitStatuses_data()
{
    // "" | a fault | "reject" | "closed port" | "id file" | "empty id file" | "shared id file" | "device id file"
    QTest::addColumn<QString>("setup");
    // Setup values other than the named ones are handed to the simulator as fault names:
    // "maintenance", "servererror" and "servererror:2".
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // in stderr, or the JSON status

    const QStringList ranking { u"ranking"_s };
    const QStringList genres { u"genres"_s, u"ichiba"_s };
    // Exit code 2 is used for bad arguments or a bad developer ID source, and 3 for a failing or
    // unreachable service. A run that still succeeds exits 0.
    QTest::newRow("found") << "" << ranking << 0 << "";
    QTest::newRow("developer ID from a file") << "id file" << genres << 0 << "";
    QTest::newRow("no keyword") << "" << QStringList { u"search"_s, u"ichiba"_s } << 2 << "キーワード";
    QTest::newRow("unknown option") << "" << QStringList { u"ranking"_s, u"--colour"_s } << 2 << "colour";
    QTest::newRow("empty developer ID file") << "empty id file" << genres << 2 << "no developer ID";
    QTest::newRow("developer ID file others can read") << "shared id file" << genres << 2 << "chmod 600";
    // /dev/zero never ends, so the CLI must reject it as not a regular file rather than read it.
    QTest::newRow("endless device as developer ID file") << "device id file" << genres << 2 << "not a regular file";
    QTest::newRow("maintenance") << "maintenance" << ranking << 3 << "Maintenance";
    QTest::newRow("server error every time") << "servererror" << ranking << 3 << "ServerError";
    // After only two server errors the command still exits 0, so the CLI's retries must outlast
    // two faults.
    QTest::newRow("server error twice") << "servererror:2" << ranking << 0 << "";
    QTest::newRow("refused developer ID") << "reject" << genres << 3 << "wrong_parameter";
    QTest::newRow("nobody listening") << "closed port" << ranking << 3 << "no answer";
}

void CliProcessTest::exitStatuses()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QStringList options = localBases();
    // Every row passes the "tester" ID through the environment unless it reads the ID from a file.
    // Those rows clear it so the file is the only source.
    QString developerId = u"tester"_s;
    if (setup == u"reject") {
        // The simulator refuses exactly the ID this run sends, which the CLI must report with the
        // wrong_parameter status.
        m_service.server.setRejectedId(u"tester"_s);
    } else if (setup == u"closed port") {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe is closed straight away, so the base
        // URL names a port where nothing listens.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString base = u"http://127.0.0.1:"_s + QString::number(probe.serverPort());
        probe.close();
        options = { u"--rest-base"_s, base, u"--app-base"_s, base, u"--fast"_s };
    } else if (setup == u"device id file") {
        options += { u"--developer-id-file"_s, u"/dev/zero"_s };
        developerId.clear();
    } else if (setup.endsWith(u"id file")) {
        QFile file(m_folder.filePath(u"developer-id.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The empty file holds only spaces and a newline, which the CLI must treat as no developer
        // ID.
        file.write(setup == u"empty id file" ? "  \n" : "from-file-id\n");
        file.close();
        // A developer ID file is private to its user; a shared one is refused.
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (setup == u"shared id file") {
            permissions |= QFileDevice::ReadGroup | QFileDevice::ReadOther;
        }
        // The ID file is readable by its owner alone, mode 0600. The shared variant also grants
        // read access to group and others.
        QVERIFY(file.setPermissions(permissions));
        options += { u"--developer-id-file"_s, file.fileName() };
        developerId.clear();
    } else if (!setup.isEmpty()) {
        m_service.setFault(setup);
    }

    const Run result = run(options + arguments, developerId);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    // These errors must be caught before any request is sent: stdout stays empty, the message goes
    // to stderr, and the simulator logs nothing.
    if (exitCode == 2) {
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(m_service.server.requestLog().isEmpty());
        return;
    }
    if (exitCode == 3) {
        // A service failure may show up either as text in stderr or as the status field of the
        // JSON answer.
        QVERIFY2(result.err.contains(message) || result.json().value(u"status"_s).toString() == message,
            qPrintable(result.err));
    }
    if (setup == u"id file") {
        // The ID read from the file, without its trailing newline, must be the one sent as
        // applicationId in the first request.
        QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"applicationId"_s), u"from-file-id"_s);
    }
}

void CliProcessTest::printUrlMasksTheDeveloperId_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The number of URLs expected, one per page fetched. Pages 1-3 give 3.
    QTest::addColumn<int>("lines");

    QTest::newRow("search over three pages")
        << QStringList { u"search"_s, u"ichiba"_s, u"--keyword"_s, u"k"_s, u"--pages"_s, u"1-3"_s } << 3;
    QTest::newRow("ranking") << QStringList { u"ranking"_s } << 1;
    QTest::newRow("books genres") << QStringList { u"genres"_s, u"books"_s } << 1;
}

void CliProcessTest::printUrlMasksTheDeveloperId()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, lines);

    const QString secret = u"secret-4711"_s;
    const Run result = run(localBases() + QStringList { u"--print-url"_s } + arguments, secret);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // --print-url prints the request URLs instead of sending them, so each one must carry the ID
    // masked.
    QVERIFY(!result.out.contains(secret.toUtf8()));
    const QStringList urls = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(urls.size(), lines);
    for (const QString &url : urls) {
        QVERIFY2(url.startsWith(m_service.server.baseUrl()), qPrintable(url));
        // "Id=" covers any parameter name ending in Id. The trailing & requires the masked value
        // to be followed by another parameter.
        QVERIFY2(url.contains(u"Id=********&"), qPrintable(url));
    }
    // Printing URLs must not send anything, so the simulator logs no request.
    QVERIFY(m_service.server.requestLog().isEmpty()); // nothing was sent
}

void CliProcessTest::verboseLinesMaskTheDeveloperId()
{
    const QString secret = u"secret-4711"_s;
    // Only the first request fails, so --verbose reports a single retry and the command still
    // succeeds.
    m_service.setFault(u"servererror:1"_s);
    const Run result = run(localBases() + QStringList { u"--verbose"_s, u"ranking"_s }, secret);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.err.contains(u"Retry Count(1)"), qPrintable(result.err));
    QVERIFY(!result.err.contains(secret));
    QVERIFY(!result.out.contains(secret.toUtf8()));
    // Masking affects only the printed lines. The request that reached the simulator carried the
    // real ID as its developerId parameter.
    QCOMPARE(E2e::targetParameter(m_service.server.requestLog().value(0), u"developerId"_s), secret);
}

void CliProcessTest::parseSavedAnswers_data()
{
    QTest::addColumn<QString>("kind");

    for (const char *kind : { "items", "books", "auction", "hotels", "vacancy", "areas", "genres-ichiba",
             "genres-books", "genres-auction" }) {
        QTest::newRow(kind) << QString::fromLatin1(kind);
    }
}

void CliProcessTest::parseSavedAnswers()
{
    QFETCH(QString, kind);

    // The answer the simulator gives, read once by the library and saved to a file; the names of
    // its records in order.
    Client &client = *m_service.client;
    QString url;
    QStringList names;
    // The dotted path where each CLI record keeps the name being compared. It changes by kind, for
    // example hotel.hotelName for vacancy records.
    QString nameField = u"name"_s;
    if (kind == u"items") {
        IchibaSearchQuery query;
        query.keyword = u"バッグ"_s;
        url = buildIchibaSearchUrl(client, query);
        for (const ItemRecord &item : readItems(client, url)) {
            names.append(item.name.toString());
        }
    } else if (kind == u"books") {
        BooksSearchQuery query;
        query.kind = int(BooksKind::Book);
        query.booksGenreId = u"001"_s;
        url = buildBooksSearchUrl(client, query);
        for (const ItemRecord &item : readBooksItems(client, url)) {
            names.append(item.name.toString());
        }
    } else if (kind == u"auction") {
        AuctionQuery query;
        query.keyword = u"カメラ"_s;
        query.sortKey = u"standard"_s;
        url = buildAuctionSearchUrl(client, query);
        for (const AuctionItem &item : readAuctionItems(client, url)) {
            names.append(item.name);
        }
    } else if (kind == u"hotels") {
        KeywordHotelQuery query;
        query.keyword = u"ホテル"_s;
        query.middleClassCode = u"hokkaido"_s;
        url = buildKeywordHotelSearchUrl(client, query);
        nameField = u"hotelName"_s;
        for (const HotelInfo &hotel : readHotels(client, url)) {
            names.append(hotel.hotelName);
        }
    } else if (kind == u"vacancy") {
        VacantHotelQuery query;
        // The library query joins area codes with commas, while the CLI option in demoCommands
        // takes them separated by slashes.
        query.areaCodes = u"japan,hokkaido,sapporo,A"_s;
        // Check-in is five days ahead and check-out one night later, so the dates are valid
        // whenever the test runs.
        query.checkinDate = QDate::currentDate().addDays(5);
        query.checkoutDate = query.checkinDate.addDays(1);
        url = buildVacantHotelSearchUrl(client, query);
        nameField = u"hotel.hotelName"_s;
        for (const HotelInfo &hotel : readVacantHotels(client, url).hotels) {
            names.append(hotel.hotelName);
        }
    } else if (kind == u"areas") {
        url = buildAreaClassUrl(client);
        for (const AreaRecord &area : readAreaClasses(client, url)) {
            names.append(area.name);
        }
    } else {
        // The three genre kinds share this branch: each builds a genre URL with the genre path
        // flag and reads the Parent group.
        QList<GenreEntry> genres;
        if (kind == u"genres-ichiba") {
            url = buildIchibaGenreUrl(client, 100371, SearchFlag::GenrePath);
            genres = readGenres(client, url, GenreGroup::Parent);
        } else if (kind == u"genres-books") {
            url = buildBooksGenreUrl(client, u"001"_s, SearchFlag::GenrePath);
            genres = readBooksGenres(client, url, GenreGroup::Parent);
        } else {
            url = buildAuctionGenreUrl(client, 0, SearchFlag::GenrePath);
            genres = readGenres(client, url, GenreGroup::Parent);
        }
        nameField = u"genreName"_s;
        for (const GenreEntry &genre : genres) {
            names.append(genre.genreName);
        }
    }
    // An empty reference list would make the comparison below pass on any output.
    QVERIFY(!names.isEmpty());
    const QString file = m_folder.filePath(kind + u".xml"_s);
    // The same URL the library read is fetched again and written to the file. A non-empty return
    // is required before parsing.
    QVERIFY(!m_service.downloader.download(url, file).isEmpty());

    // No base URLs or demo flag are passed, because parse works from the file alone.
    const Run result = run({ u"parse"_s, kind, file });
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.json().value(u"status"_s).toString(), u"Success"_s);
    QStringList parsed;
    for (const QJsonValue &record : result.records()) {
        parsed.append(valueAt(record, nameField).toString());
    }
    // The comparison covers both the names and their order.
    QCOMPARE(parsed, names);
}

void CliProcessTest::parseRealShapedAnswers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("path");
    // A QJsonValue, so a row can expect a string, a number or a JSON null.
    QTest::addColumn<QJsonValue>("expected");

    // Answers from files in TOMO_E2E_DATA. The expected strings include &, <, > and characters
    // beyond the Basic Multilingual Plane, which must come back as plain text.
    QTest::newRow("items: decoded name") << "items"
                                         << "ichiba_items.xml" << 2 << "records.0.name"
                                         << QJsonValue(u"【送料無料】帆布 トート&ポーチ 2点セット 📦"_s);
    QTest::newRow("items: price") << "items"
                                  << "ichiba_items.xml" << 2 << "records.1.price" << QJsonValue(1200);
    QTest::newRow("items: second picture") << "items"
                                           << "ichiba_items.xml" << 2 << "records.0.images.1.small"
                                           << QJsonValue(u"http://thumbnail.image.rakuten.co.jp/@0_mall/e-pass/"
                                                         "cabinet/b.jpg?_ex=64x64"_s);
    QTest::newRow("items: date") << "items"
                                 << "ichiba_items.xml" << 2 << "records.0.startTime"
                                 << QJsonValue(u"2012-06-01T10:00:00"_s);
    QTest::newRow("items: paging") << "items"
                                   << "ichiba_items.xml" << 2 << "paging.count" << QJsonValue(2);
    QTest::newRow("books: title") << "books"
                                  << "books_book.xml" << 1 << "records.0.name"
                                  << QJsonValue(u"星の王子さま & その後"_s);
    QTest::newRow("books: paging") << "books"
                                   << "books_book.xml" << 1 << "paging.first" << QJsonValue(61);
    QTest::newRow("auction: name") << "auction"
                                   << "auction_items.xml" << 1 << "records.0.name"
                                   << QJsonValue(u"<美品> 腕時計 & 箱"_s);
    QTest::newRow("auction: buy-it-now price")
        << "auction"
        << "auction_items.xml" << 1 << "records.0.buyItNowPrice" << QJsonValue(30000);
    QTest::newRow("vacancy: plan") << "vacancy"
                                   << "travel_vacancy.xml" << 2 << "records.0.plan.planId" << QJsonValue(u"1234567"_s);
    // The second hotel has no plan. It must be given a JSON null, not left out: a missing key
    // would read as Undefined and fail this row.
    QTest::newRow("vacancy: hotel without plan")
        << "vacancy"
        << "travel_vacancy.xml" << 2 << "records.1.plan" << QJsonValue(QJsonValue::Null);
    QTest::newRow("vacancy: address") << "vacancy"
                                      << "travel_vacancy.xml" << 2 << "records.0.hotel.address2"
                                      << QJsonValue(u"札幌市中央区北5条西2丁目　𠮷田ビル"_s);
    QTest::newRow("vacancy: record count") << "vacancy"
                                           << "travel_vacancy.xml" << 2 << "paging.count" << QJsonValue(2);
    // Six area records in all. The fourth, at index 3, must have the code "A".
    QTest::newRow("areas: depth first") << "areas"
                                        << "travel_areas.xml" << 6 << "records.3.code" << QJsonValue(u"A"_s);
}

void CliProcessTest::parseRealShapedAnswers()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(int, records);
    QFETCH(QString, path);
    QFETCH(QJsonValue, expected);

    // Runs the parse command on a file in the test data folder.
    const Run result = run({ u"parse"_s, kind, QStringLiteral(TOMO_E2E_DATA) + u'/' + file });
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.records().size(), records);
    // QJsonValue comparison also checks the type, so a string "1200" would not match the number
    // 1200.
    QCOMPARE(valueAt(result.json(), path), expected);
}

// Creates a core application without a GUI and runs every test slot.
QTEST_GUILESS_MAIN(CliProcessTest)
#include "cliprocess_test.moc"
