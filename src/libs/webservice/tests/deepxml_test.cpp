// Answers nested far deeper than any answer of the service: refused as unreadable, without exhausting
// the stack, by every reader; ordinary answers still read.

#include "testsupport.h"
#include "webservice/auction.h"
#include "webservice/genres.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QTest>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;
using namespace Tomo::WebService::Testing;

namespace {

// Answers every request with the same body.
class RepeatTransport final : public Transport
{
public:
    explicit RepeatTransport(QByteArray body)
        : m_body(std::move(body))
    { }
    FetchResult fetch(const QString &, int, const Headers &) override
    {
        ++fetches;
        return m_body;
    }

    int fetches = 0;

private:
    QByteArray m_body;
};

enum class Reader { Items, Auction, Hotels, Areas, Genres };

// An answer whose body holds `depth` elements named `element`, each inside the one before.
QByteArray nestedAnswer(const QByteArray &element, int depth, const QByteArray &inner = {})
{
    const QByteArray open = '<' + element + '>';
    const QByteArray close = "</" + element + '>';
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><count>1</count>";
    xml.reserve(xml.size() + depth * (open.size() + close.size()) + inner.size() + 16);
    for (int i = 0; i < depth; ++i) {
        xml += open;
    }
    xml += inner;
    for (int i = 0; i < depth; ++i) {
        xml += close;
    }
    return xml + "</root>\n";
}

// The number of records the reader takes from the answer.
qsizetype readCount(Reader reader, Client &client)
{
    const QString url = u"http://127.0.0.1:1/answer"_s;
    switch (reader) {
    case Reader::Items:
        return readItems(client, url).size();
    case Reader::Auction:
        return readAuctionItems(client, url).size();
    case Reader::Hotels:
        return readHotels(client, url).size();
    case Reader::Areas:
        return readAreaClasses(client, url).size();
    case Reader::Genres:
        return readGenres(client, url, GenreGroup::Parent).size();
    }
    return -1;
}

} // namespace

class DeepXmlTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deepAnswersAreUnreadable_data();
    void deepAnswersAreUnreadable();
    void ordinaryAnswersRead_data();
    void ordinaryAnswersRead();
    void elementSearchesWalkDeepDocuments();
    void depthIsReadFromTheBytes_data();
    void depthIsReadFromTheBytes();
};

void DeepXmlTest::deepAnswersAreUnreadable_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("answer");

    // Wrappers around the records, or the records' own elements inside each other.
    const struct
    {
        const char *name;
        Reader reader;
        QByteArray element;
    } readers[] = {
        { "items in wrappers", Reader::Items, "w" },
        { "auction items in each other", Reader::Auction, "Item" },
        { "hotels in wrappers", Reader::Hotels, "w" },
        { "area classes in each other", Reader::Areas, "largeClass" },
        { "genres in wrappers", Reader::Genres, "w" },
    };
    for (const auto &each : readers) {
        QTest::newRow(each.name) << int(each.reader) << nestedAnswer(each.element, 100000);
    }
}

void DeepXmlTest::deepAnswersAreUnreadable()
{
    QFETCH(int, reader);
    QFETCH(QByteArray, answer);

    // The client treats it as any answer it cannot parse: tried again, then given up as unreadable.
    RepeatTransport transport(answer);
    FakeClock clock;
    Client client(&transport, Endpoints {}, clock.source());
    client.setDeveloperIds({ u"devid"_s });
    QCOMPARE(readCount(Reader(reader), client), 0);
    QCOMPARE(client.lastFailure(), RequestFailure::Unreadable);
    QCOMPARE(transport.fetches, 60);

    pugi::xml_document document;
    QVERIFY(!loadAnswer(answer, document));
    QVERIFY(!document.first_child());
}

void DeepXmlTest::ordinaryAnswersRead_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("items");

    QTest::newRow("a page of three items") << searchPage(1, 3, 3) << 3;
    const QByteArray item = "<Items><Item><itemName>A</itemName><itemPrice>100</itemPrice></Item></Items>";
    QTest::newRow("an item in 100 wrappers") << nestedAnswer("w", 100, item) << 1;
}

void DeepXmlTest::ordinaryAnswersRead()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, items);

    RepeatTransport transport(answer);
    FakeClock clock;
    Client client(&transport, Endpoints {}, clock.source());
    client.setDeveloperIds({ u"devid"_s });
    QCOMPARE(readCount(Reader::Items, client), items);
    QCOMPARE(client.lastFailure(), RequestFailure::None);
    QCOMPARE(transport.fetches, 1);
}

void DeepXmlTest::elementSearchesWalkDeepDocuments()
{
    // Parsed without loadAnswer(), so nothing caps the depth.
    const QByteArray xml = nestedAnswer("a", 1000000, "<b/>");
    pugi::xml_document document;
    QVERIFY(document.load_buffer(xml.constData(), size_t(xml.size())));

    QCOMPARE(findElements(document, "a").size(), 1000000);
    QCOMPARE(findElements(document, "a").constLast(), findElement(document, "b").parent());
    QCOMPARE(findOutermostElements(document, "a").size(), 1);
    QCOMPARE(findElements(document, "b").size(), 1);

    pugi::xml_document refused;
    QVERIFY(!loadAnswer(xml, refused));

    // Document order, and matches inside matches only for findElements().
    pugi::xml_document small;
    QVERIFY(small.load_string("<r><a n='1'><a n='2'/><c><a n='3'/></c></a><a n='4'/><c/></r>"));
    QStringList all;
    for (const pugi::xml_node &node : findElements(small, "a")) {
        all.append(QString::fromUtf8(node.attribute("n").value()));
    }
    QCOMPARE(all, (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }));
    QStringList outermost;
    for (const pugi::xml_node &node : findOutermostElements(small, "a")) {
        outermost.append(QString::fromUtf8(node.attribute("n").value()));
    }
    QCOMPARE(outermost, (QStringList { u"1"_s, u"4"_s }));
}

namespace {

// `depth` elements "e" inside each other with `inner` in the innermost; each start tag is written as `open`.
QByteArray chain(int depth, const QByteArray &inner = {}, const QByteArray &open = "<e>")
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i) {
        xml += open;
    }
    xml += inner;
    for (int i = 0; i < depth; ++i) {
        xml += "</e>";
    }
    return xml;
}

} // namespace

void DeepXmlTest::depthIsReadFromTheBytes_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("loads");

    // 1000 levels of elements are taken, 1001 are not; the outermost element is level 1.
    QTest::newRow("1000 levels") << chain(1000) << true;
    QTest::newRow("1001 levels") << chain(1001) << false;
    QTest::newRow("an empty element as level 1001") << chain(1000, "<b/>") << false;
    QTest::newRow("empty elements side by side at level 1000") << chain(999, "<b/><b/><b />") << true;
    // What is no element never counts, however it looks.
    QTest::newRow("tags in a comment") << chain(999, "<!-- " + QByteArray(5000, 'x') + chain(10) + " -->") << true;
    QTest::newRow("tags in CDATA") << chain(999, "<![CDATA[" + chain(10) + "]]>") << true;
    QTest::newRow("tags in a processing instruction") << chain(999, "<?pi " + chain(10) + "?>") << true;
    QTest::newRow("'>' and '/>' in attribute values") << chain(1000, {}, "<e a=\"x>y\" b='/>'>") << true;
    QTest::newRow("document type with an internal subset")
        << "<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e a CDATA \"<x>\"><!-- <y> -->]>" + chain(1000) << true;
    // ... and hides no element after it.
    QTest::newRow("'/>' in an attribute hides no level") << chain(1001, {}, "<e a='/>'>") << false;
    QTest::newRow("a comment hides no level") << "<!-- <e> -->" + chain(1001) << false;
    QTest::newRow("document type hides no level") << "<!DOCTYPE e [<!ELEMENT e ANY>]>" + chain(1001) << false;
    // Deep only after a long beginning: 20,000 bytes of text, or of 2,000 elements side by side, before the chain.
    const QByteArray longText(20000, 'x');
    QByteArray manyElements;
    for (int i = 0; i < 2000; ++i) {
        manyElements += "<a>text</a>";
    }
    QTest::newRow("1000 levels after a long text") << "<r>" + longText + chain(999) + "</r>" << true;
    QTest::newRow("1001 levels after a long text") << "<r>" + longText + chain(1000) + "</r>" << false;
    QTest::newRow("1000 levels after many elements") << "<r>" + manyElements + chain(999) + "</r>" << true;
    QTest::newRow("1001 levels after many elements") << "<r>" + manyElements + chain(1000) + "</r>" << false;
}

void DeepXmlTest::depthIsReadFromTheBytes()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, loads);

    pugi::xml_document document;
    QCOMPARE(loadAnswer(xml, document), loads);
    QCOMPARE(bool(document.document_element()), loads);
}

QTEST_GUILESS_MAIN(DeepXmlTest)
#include "deepxml_test.moc"
