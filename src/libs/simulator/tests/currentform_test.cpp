/*
 * Checks the current profile's form of the service over HTTP, against one server that is started
 * once for the whole test case. It covers answers and errors given as HTTP statuses, the access
 * key sent in a header, refused credentials and sites, the per-ID rate limit, and vacancy hotels
 * without a wrapper. init() clears every refusal and the rate limit before each test function, so
 * the setters called by one test do not leak into the next. Error answers are read from the
 * "error_description" element under the XML "root".
 */
#include "simulator/server.h"
#include "testsupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Simulator;
using namespace Tomo::Simulator::Testing;

namespace {

// GETs the target with the headers.
Answer fetchWithHeaders(quint16 port, const QString &target, const httplib::Headers &headers)
{
    // A fresh httplib client on the loopback address for each call; nothing is kept between
    // requests.
    httplib::Client client("127.0.0.1", port);
    // Ten seconds and zero microseconds, as httplib's set_read_timeout takes them.
    client.set_read_timeout(10, 0);
    Answer answer;
    const httplib::Result result = client.Get(target.toStdString(), headers);
    // On a failed connection or a timeout, received is never set and status is never filled in, so
    // the callers' status comparisons fail.
    if (result) {
        answer.received = true;
        answer.status = result->status;
        answer.body = QByteArray::fromStdString(result->body);
    }
    return answer;
}

// Returns an empty string when the body is not XML or has no error_description, because pugixml
// hands back empty nodes and empty text; success answers therefore compare equal to an empty
// description.
QString errorOf(const Answer &answer)
{
    pugi::xml_document document;
    document.load_buffer(answer.body.constData(), size_t(answer.body.size()));
    return QString::fromUtf8(document.child("root").child("error_description").text().get());
}

// Both an application ID and an access key, since the current form refuses a request that lacks
// either one.
const QString Credentials = u"applicationId=app&accessKey=pk_key"_s;

} // namespace

// The current profile's form of the service: "/<prefix>/api/<Service>/<Operation>/<version>", no envelope,
// errors as HTTP statuses.
class CurrentFormTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void accessKeyInAHeader_data();
    void accessKeyInAHeader();
    void refusedCredentialsAndSite();
    void rateLimit();
    void vacancyWithoutWrapper();

private:
    // Shared by every test function and started once in initTestCase, so settings persist between
    // functions unless init() resets them.
    Server m_server;
};

void CurrentFormTest::initTestCase()
{
    // Port 0 lets the system pick a free port; on failure, lastError() is printed with the
    // verdict.
    QVERIFY2(m_server.start(0), qPrintable(m_server.lastError()));
}

void CurrentFormTest::init()
{
    // Every refusal and the rate limit go back to off before each test function.
    m_server.setRejectedId({});
    m_server.setRejectedAccessKey({});
    m_server.setRequiredSite({});
    m_server.setRateLimit(false);
}

void CurrentFormTest::answers_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("element"); // an element of the answer, when it is one
    const QString c = Credentials;
    QTest::newRow("item search") << u"/ichibams/api/IchibaItem/Search/20260701?"_s + c + u"&keyword=bag"_s << 200
                                 << QString() << u"Items"_s;
    // Both the path prefix and the version are arbitrary here ("genres", "1"); only the service
    // and the operation select the handler.
    QTest::newRow("any prefix and version")
        << u"/genres/api/IchibaGenre/Search/1?"_s + c + u"&genreId=0"_s << 200 << QString() << u"children"_s;
    // "sales" is not one of today's sort keys, so the request is refused with 400.
    QTest::newRow("sort outside today's keys")
        << u"/ichibams/api/IchibaItem/Search/20260701?"_s + c + u"&keyword=bag&sort=sales"_s << 400
        << u"sort parameter is not valid"_s << QString();
    // Although the path starts with "/services/api/", BooksTotal/Search is not one of the
    // application form's own services, so the current form answers it and applies today's sort
    // keys.
    QTest::newRow("books sort outside today's keys")
        << u"/services/api/BooksTotal/Search/20170404?"_s + c + u"&keyword=a&sort=-updateTimestamp"_s << 400
        << u"sort parameter is not valid"_s << QString();
    // Each missing credential gets a 400 with a description of its own, which tells the two rows
    // apart.
    QTest::newRow("no application ID") << u"/engine/api/Travel/GetAreaClass/20140210?accessKey=k"_s << 400
                                       << u"specify valid applicationId"_s << QString();
    QTest::newRow("no access key") << u"/engine/api/Travel/GetAreaClass/20140210?applicationId=a"_s << 400
                                   << u"specify valid accessKey"_s << QString();
    // A search without hits answers 404 in this form, not an empty list.
    QTest::newRow("travel without hits") << u"/engine/api/Travel/KeywordHotelSearch/20170426?"_s + c
            + u"&keyword=%E5%AD%98%E5%9C%A8%E3%81%97%E3%81%AA%E3%81%84"_s
                                         << 404 << u"not found"_s << QString();
    QTest::newRow("auction has no such path")
        << u"/services/api/AuctionItem/Search/20131010?"_s + c << 404 << u"not found"_s << QString();
    // "_fault" works here too, and it comes out as an HTTP status with a description instead of an
    // envelope.
    QTest::newRow("fault 500") << u"/engine/api/Travel/GetAreaClass/20140210?"_s + c + u"&_fault=servererror"_s << 500
                               << u"api logic error"_s << QString();
    QTest::newRow("fault 503") << u"/engine/api/Travel/GetAreaClass/20140210?"_s + c + u"&_fault=maintenance"_s << 503
                               << u"Travel/GetAreaClass is under maintenance"_s << QString();
    // The classic application form keeps its own rules: applicationId alone is enough, and it
    // still answers with 200.
    QTest::newRow("classic application form stays")
        << u"/services/api/IchibaItem/Search/20120723?applicationId=app&keyword=bag"_s << 200 << QString()
        << u"Items"_s;
}

void CurrentFormTest::answers()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, description);
    QFETCH(QString, element);
    const Answer answer = fetch(m_server.port(), target, 10);
    QVERIFY(answer.received);
    QCOMPARE(answer.status, status);
    // For success rows the expected description is empty, which errorOf yields when there is no
    // error_description.
    QCOMPARE(errorOf(answer), description);
    pugi::xml_document document;
    QVERIFY(document.load_buffer(answer.body.constData(), size_t(answer.body.size())));
    QCOMPARE(QString::fromUtf8(document.document_element().name()), u"root"_s);
    // "header:Header" is the classic forms' envelope, so its absence shows the current form's
    // shape.
    QVERIFY(!document.document_element().child("header:Header")); // no envelope
    if (!element.isEmpty()) {
        QVERIFY(!elements(document, element.toUtf8().constData()).isEmpty());
    }
}

void CurrentFormTest::accessKeyInAHeader_data()
{
    // std::string columns, because httplib::Headers takes std::string names and values.
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("value");
    QTest::newRow("accessKey header") << std::string("accessKey") << std::string("pk_key");
    QTest::newRow("bearer") << std::string("Authorization") << std::string("Bearer pk_key");
}

void CurrentFormTest::accessKeyInAHeader()
{
    QFETCH(std::string, name);
    QFETCH(std::string, value);
    // The target carries only applicationId; the access key arrives solely through the header
    // under test.
    const Answer answer = fetchWithHeaders(
        m_server.port(), u"/engine/api/Travel/GetAreaClass/20140210?applicationId=app"_s, { { name, value } });
    QCOMPARE(answer.status, 200);
}

void CurrentFormTest::refusedCredentialsAndSite()
{
    // The three refusals are tried one after another, and each is switched off before the next so
    // that only one cause applies at a time.
    const QString target = u"/engine/api/Travel/GetAreaClass/20140210?"_s + Credentials;
    m_server.setRejectedId(u"app"_s);
    QCOMPARE(fetch(m_server.port(), target, 10).status, 403);
    m_server.setRejectedId({});
    m_server.setRejectedAccessKey(u"pk_key"_s);
    QCOMPARE(fetch(m_server.port(), target, 10).status, 403);
    m_server.setRejectedAccessKey({});
    m_server.setRequiredSite(u"https://shop.example"_s);
    const Answer refused = fetch(m_server.port(), target, 10);
    QCOMPARE(refused.status, 403);
    // Without either Origin or Referer, the site check refuses the request with this description.
    QCOMPARE(errorOf(refused), u"REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING"_s);
    // Either header alone is enough, and a Referer only has to start with the site, so a page path
    // after it still passes.
    QCOMPARE(fetchWithHeaders(m_server.port(), target, { { "Origin", "https://shop.example" } }).status, 200);
    QCOMPARE(fetchWithHeaders(m_server.port(), target, { { "Referer", "https://shop.example/a.html" } }).status, 200);
}

void CurrentFormTest::rateLimit()
{
    m_server.setRateLimit(true);
    // IDs "one" and "two" are not used by any other test here, so no earlier request counts
    // against them.
    const QString first = u"/engine/api/Travel/GetAreaClass/20140210?applicationId=one&accessKey=k"_s;
    const QString second = u"/engine/api/Travel/GetAreaClass/20140210?applicationId=two&accessKey=k"_s;
    QCOMPARE(fetch(m_server.port(), first, 10).status, 200);
    // At once again with the same ID: refused; another ID is counted on its own.
    const Answer refused = fetch(m_server.port(), first, 10);
    QCOMPARE(refused.status, 429);
    // Although it comes right after the refusal, "two" is answered, since each application ID
    // keeps its own time.
    QCOMPARE(fetch(m_server.port(), second, 10).status, 200);
    // The classic forms know no such limit.
    const QString classic = u"/rws/2.0/rest?developerId=one&operation=GetAreaClass&version=2009-03-26"_s;
    QCOMPARE(fetch(m_server.port(), classic, 10).status, 200);
    QCOMPARE(fetch(m_server.port(), classic, 10).status, 200);
}

void CurrentFormTest::vacancyWithoutWrapper()
{
    // A one-night stay a week ahead in a detail class of Sapporo, with the credentials up front.
    const QString query = u"?"_s + Credentials
        + u"&largeClassCode=japan&middleClassCode=hokkaido&smallClassCode=sapporo&detailClassCode=A"
          u"&checkinDate="_s
        + QDate::currentDate().addDays(7).toString(Qt::ISODate) + u"&checkoutDate="_s
        + QDate::currentDate().addDays(8).toString(Qt::ISODate);
    const Answer answer = fetch(m_server.port(), u"/engine/api/Travel/VacantHotelSearch/20170426"_s + query, 10);
    QCOMPARE(answer.status, 200);
    pugi::xml_document document;
    QVERIFY(document.load_buffer(answer.body.constData(), size_t(answer.body.size())));
    const QList<pugi::xml_node> hotels = elements(document, "hotel");
    QVERIFY(!hotels.isEmpty());
    // The hotel carries hotelBasicInfo directly, and no hotelInfo element appears anywhere in the
    // answer.
    QVERIFY(hotels.first().child("hotelBasicInfo"));
    QVERIFY(elements(document, "hotelInfo").isEmpty());
}

QTEST_GUILESS_MAIN(CurrentFormTest)
#include "currentform_test.moc"
