/*
 * Tests the item search and ranking code: building request URLs from query structs, decoding
 * entities in element text, parsing answer dates, caching a zone's offsets, reading item records
 * from XML answers, and running paged searches and rankings. The helpers in the anonymous
 * namespace build queries, load fixture files, parse an answer into records and record progress
 * calls. Tests that go through a client use TestClient, whose transport returns its queued answers
 * in order and records every URL it was asked for, while LogCapture collects the log lines.
 * Several tests check a fast reader against a general one over fixed and seeded random inputs:
 * decodeHtmlEntities, toNumber and toInteger, Currency::fromString, and QTimeZone itself.
 */
#include "webservice/ichiba.h"

#include "testsupport.h"
#include "webservice/encoding.h"
#include "webservice/ichiba_p.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;
using namespace Tomo::WebService::Testing;
using Tomo::Util::Currency;

// Registering both query types lets QTest::addColumn and QFETCH carry them as values in data rows.
Q_DECLARE_METATYPE(IchibaSearchQuery)
Q_DECLARE_METATYPE(ItemRankingQuery)

namespace {

// Starts from a default query and lets the lambda change only the fields a row cares about, so
// each row states just its difference from the defaults.
IchibaSearchQuery ichiba(const std::function<void(IchibaSearchQuery &)> &set)
{
    IchibaSearchQuery query;
    set(query);
    return query;
}

// The fields are set in declaration order. Rows below pass -1 for age and sex, and 0 for genre,
// where those parameters must be left out of the URL.
ItemRankingQuery ranking(qint32 genreId, qint16 age, qint32 sex, qint16 page, quint32 flags)
{
    return { genreId, age, sex, page, flags };
}

QByteArray fixture(const QString &name)
{
    // QFINDTESTDATA looks the file up near the test's source or build directory. A file that is
    // missing or can't be opened gives empty bytes here instead of an error, so the size checks
    // that follow are what fail.
    QFile file(QFINDTESTDATA(u"tests/data/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// When loadAnswer rejects the bytes, the result is an empty list and error is never written, so a
// caller that expects an error text sees an empty one.
QList<ItemRecord> readText(const QByteArray &xml, QString *error = nullptr)
{
    pugi::xml_document document;
    if (!loadAnswer(xml, document)) {
        return {};
    }
    return readItemsFromDocument(document, error);
}

QDateTime at(int year, int month, int day, int hour, int minute)
{
    // Without a zone argument the QDateTime is in local time, which is what the reader's dates are
    // compared against.
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// An answer of one item made of the given child elements.
QByteArray oneItem(const QByteArray &children)
{
    // Every answer built here has a count of 1 and an item name. Callers add only the elements
    // under test, which go after the name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><count>1</count><Items><Item><itemName>x</itemName>"
        + children + "</Item></Items></root>";
}

// Each call is stored as text, for example "start 3" when a run covers three pages. The run tests
// can then check the order and values with plain string comparisons.
class FakeProgress final : public ProgressSink
{
public:
    void start(int maximum) override { events.append(u"start "_s + QString::number(maximum)); }
    void setValue(int value) override { events.append(u"value "_s + QString::number(value)); }
    void finish() override { events.append(u"finish"_s); }
    QStringList events;
};

} // namespace

// Each private slot runs as one test. A slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class IchibaTest final : public QObject
{
    Q_OBJECT

private slots:
    void searchUrl_data();
    void searchUrl();
    void searchUrlTakesFirstDeveloperId();
    void rankingUrl_data();
    void rankingUrl();
    void entitiesDecodeLikeTheReferenceDecoder_data();
    void entitiesDecodeLikeTheReferenceDecoder();
    void entitiesOnRandomTexts();
    void answerDateTime_data();
    void answerDateTime();
    void localTimesAcrossTransitions_data();
    void localTimesAcrossTransitions();
    void readsEveryField();
    void imageFlagZeroKeepsImagesEmpty();
    void singleImageUrlsReplaceFirstEntry();
    void numberForms_data();
    void numberForms();
    void guardedFieldsAreSkipped_data();
    void guardedFieldsAreSkipped();
    void unreadableFieldEndsTheRead_data();
    void unreadableFieldEndsTheRead();
    void fullPageKeepsAnswerOrder();
    void badPriceEmptiesThePage();
    void numbersReadLikeTheGeneralReaders_data();
    void numbersReadLikeTheGeneralReaders();
    void readItemsSetsPageInfo();
    void readItemsOnFailedRequest();
    void runIchibaSearchOverPages();
    void runIchibaSearchStopsAtEmptyPage_data();
    void runIchibaSearchStopsAtEmptyPage();
    void runIchibaSearchFromLaterPage();
    void runItemRanking();
    void runItemRankingNotFound();
};

void IchibaTest::searchUrl_data()
{
    QTest::addColumn<IchibaSearchQuery>("query");
    QTest::addColumn<QString>("expected");

    // P is the prefix that every expected search URL starts with, so each row writes only what
    // follows it.
    const QString P = IchibaPrefix;
    // Even with nothing set, the builder appends sort=standard, so every expected URL below
    // contains it.
    QTest::newRow("defaults: sort follows the format") << IchibaSearchQuery() << P + u"&sort=standard";
    // The keyword is percent-encoded with %20 for a space and %2B for a literal plus, so the
    // server can't read a plus as a space.
    QTest::newRow("keyword space is %20")
        << ichiba([](auto &q) { q.keyword = u"a b"_s; }) << P + u"&keyword=a%20b&sort=standard";
    QTest::newRow("keyword plus is %2B") << ichiba([](auto &q) { q.keyword = u"a+b c"_s; })
                                         << P + u"&keyword=a%2Bb%20c&sort=standard";
    QTest::newRow("keyword in Japanese") << ichiba([](auto &q) {
        q.keyword = u"楽天 セール"_s;
    }) << P + u"&keyword=%E6%A5%BD%E5%A4%A9%20%E3%82%BB%E3%83%BC%E3%83%AB&sort=standard";
    // Encoding & and = keeps a keyword from adding parameters of its own: this row must yield a
    // single keyword parameter.
    QTest::newRow("keyword cannot add parameters")
        << ichiba([](auto &q) { q.keyword = u"x&genreId=1"_s; }) << P + u"&keyword=x%26genreId%3D1&sort=standard";
    // The NG keyword is encoded differently from the keyword: a space becomes + here, while in the
    // keyword it becomes %20.
    QTest::newRow("NG keyword keeps plus for space") << ichiba([](auto &q) { q.ngKeyword = u"中古 品"_s; })
                                                     << P + u"&NGKeyword=%E4%B8%AD%E5%8F%A4+%E5%93%81&sort=standard";
    // With every field set and every flag bit on, this row pins the full parameter order. Sort
    // index 8 gives +itemPrice as %2B. The flag parameters follow the areas, and the option
    // parameters always come last, in a fixed order.
    QTest::newRow("every parameter in order") << ichiba([](auto &q) {
        q.keyword = u"tv"_s;
        q.ngKeyword = u"used"_s;
        q.shopCode = u"e-pass"_s;
        q.genreId = 100371;
        q.catalogCode = u"4901234"_s;
        q.hits = 10;
        q.page = 3;
        q.sortIndex = 8;
        q.minPrice = Currency::fromYen(1000);
        q.maxPrice = Currency::fromYen(5000);
        q.asurakuArea = u"13"_s;
        q.shipOverseasArea = u"US"_s;
        q.flags = 0xFFFFFFFF;
        q.optionText = u"creditCardFlag=1,postageFlag=1,pointRate=5,pointRateFlag=1"_s;
    })
                                              << P
            + u"&keyword=tv&NGKeyword=used&shopCode=e-pass&genreId=100371&catalogCode=4901234&hits=10&page=3"
              "&sort=%2BitemPrice&minPrice=1000&maxPrice=5000&asurakuFlag=1&asurakuArea=13"
              "&shipOverseasFlag=1&shipOverseasArea=US&availability=0&field=0&carrier=1&imageFlag=1&orFlag=1"
              "&purchaseType=1&purchaseType=2&pointRateFlag=1&pointRate=5&postageFlag=1&creditCardFlag=1"_s;
    // hits 30 and page 1 are dropped by comparing against those exact values. The next row shows
    // that 0 and 2 are sent, so the test is not a check for zero.
    QTest::newRow("hits 30 and page 1 are left out") << ichiba([](auto &q) {
        q.hits = 30;
        q.page = 1;
    }) << P + u"&sort=standard";
    QTest::newRow("hits 0 and page 2 are sent") << ichiba([](auto &q) {
        q.hits = 0;
        q.page = 2;
    }) << P + u"&hits=0&page=2&sort=standard";
    QTest::newRow("negative genre is sent")
        << ichiba([](auto &q) { q.genreId = -5; }) << P + u"&genreId=-5&sort=standard";
    QTest::newRow("sort key with minus") << ichiba([](auto &q) { q.sortIndex = 11; }) << P + u"&sort=-updateTimestamp";
    // An index past the sort table and a negative index both give +affiliateRate. A change to the
    // table must keep that fallback for out-of-range values.
    QTest::newRow("sort index past the table")
        << ichiba([](auto &q) { q.sortIndex = 21; }) << P + u"&sort=%2BaffiliateRate";
    QTest::newRow("negative sort index") << ichiba([](auto &q) { q.sortIndex = -1; }) << P + u"&sort=%2BaffiliateRate";
    // The prices are appended after sort, unlike the other parameters, and a price is left out
    // only at its default of -1. A minimum of 0 is still sent.
    QTest::newRow("min price 0 is sent, max -1 is not")
        << ichiba([](auto &q) { q.minPrice = Currency::fromYen(0); }) << P + u"&sort=standard&minPrice=0"_s;
    QTest::newRow("max price alone") << ichiba([](auto &q) { q.maxPrice = Currency::fromYen(980); })
                                     << P + u"&sort=standard&maxPrice=980"_s;
    // Raw 125000 is expected to print as 12.5, so a raw unit is a ten-thousandth of a yen and
    // trailing zeros are dropped.
    QTest::newRow("price with a fraction")
        << ichiba([](auto &q) { q.minPrice = Currency::fromRaw(125000); }) << P + u"&sort=standard&minPrice=12.5"_s;
    // Any area, even "0", also adds asurakuFlag=1 in front of it. The flag comes from the area,
    // not from the flags field.
    QTest::newRow("asuraku area 0 (all areas)")
        << ichiba([](auto &q) { q.asurakuArea = u"0"_s; }) << P + u"&sort=standard&asurakuFlag=1&asurakuArea=0"_s;
    // All four code fields are percent-encoded, # included, so none of them can add a parameter or
    // cut the URL at a fragment.
    QTest::newRow("codes with & and = are encoded") << ichiba([](auto &q) {
        q.shopCode = u"shop&genreId=1"_s;
        q.catalogCode = u"a=b"_s;
        q.asurakuArea = u"13&hits=1"_s;
        q.shipOverseasArea = u"US&x=#"_s;
    })
                                                    << P
            + u"&shopCode=shop%26genreId%3D1&catalogCode=a%3Db&sort=standard&asurakuFlag=1&asurakuArea=13%26hits%3D1"
              "&shipOverseasFlag=1&shipOverseasArea=US%26x%3D%23"_s;

    // Each row sets one bit and expects exactly its parameter. The last row sets many bits at once
    // that must add nothing. Together with the all-bits row above, this fixes which bits have an
    // effect.
    const struct
    {
        const char *name;
        quint32 flags;
        const char16_t *parameters;
    } flagRows[] = {
        { "flag 0x1", 0x1, u"&availability=0" },
        { "flag 0x4", 0x4, u"&field=0" },
        { "flag 0x20", 0x20, u"&carrier=1" },
        { "flag 0x200", 0x200, u"&imageFlag=1" },
        { "flag 0x800", 0x800, u"&orFlag=1" },
        { "flag 0x4000000", 0x4000000, u"&purchaseType=1" },
        { "flag 0x8000000", 0x8000000, u"&purchaseType=2" },
        { "bits no parameter stands for",
            0x2 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100 | 0x400 | 0x2000 | 0x8000 | 0xF0000 | 0x200000 | 0x400000 | 0x800000
                | 0x2000000 | 0x10000000 | 0x20000000 | 0x40000000,
            u"" },
    };
    // The lambda captures row by reference. That is safe because ichiba runs the lambda at once,
    // before the loop moves on.
    for (const auto &row : flagRows) {
        QTest::newRow(row.name) << ichiba([&](auto &q) { q.flags = row.flags; })
                                << P + u"&sort=standard"_s + QString::fromUtf16(row.parameters);
    }

    // optionText is a comma-separated list of key=value pairs. Only four keys are known, and the
    // keys are case-sensitive. The flag keys count only with value 1. pointRate is trimmed and
    // encoded, and left out when empty. The output order is fixed, whatever the order of the text.
    const struct
    {
        const char *name;
        const char16_t *optionText;
        const char16_t *parameters;
    } optionRows[] = {
        { "option pointRateFlag=1", u"pointRateFlag=1", u"&pointRateFlag=1" },
        { "option pointRateFlag=0", u"pointRateFlag=0", u"" },
        { "option pointRate trimmed", u"pointRate=  5 ", u"&pointRate=5" },
        { "option pointRate empty", u"pointRate=", u"" },
        { "option pointRate with & and =", u"pointRate=5&x=1", u"&pointRate=5%26x" },
        { "option postageFlag=1", u"postageFlag=1", u"&postageFlag=1" },
        { "option postageFlag=2", u"postageFlag=2", u"" },
        { "option creditCardFlag=1", u"creditCardFlag=1", u"&creditCardFlag=1" },
        { "option key is case-sensitive", u"CreditCardFlag=1", u"" },
        { "option items in any order", u"creditCardFlag=1,pointRate=2,pointRateFlag=1",
            u"&pointRateFlag=1&pointRate=2&creditCardFlag=1" },
        { "option unknown key", u"Asuraku=13", u"" },
    };
    for (const auto &row : optionRows) {
        QTest::newRow(row.name) << ichiba([&](auto &q) { q.optionText = QString::fromUtf16(row.optionText); })
                                << P + u"&sort=standard"_s + QString::fromUtf16(row.parameters);
    }
}

void IchibaTest::searchUrl()
{
    QFETCH(IchibaSearchQuery, query);
    QFETCH(QString, expected);
    // A fresh TestClient per row keeps each URL free of state left by the previous row.
    TestClient test;
    QCOMPARE(buildIchibaSearchUrl(*test.client, query), expected);
}

void IchibaTest::searchUrlTakesFirstDeveloperId()
{
    TestClient test;
    // Asking twice must give the same first ID, so building a URL does not move on to the next ID
    // between calls.
    test.client->setDeveloperIds({ u"first"_s, u"second"_s });
    const QString expected = u"https://app.rakuten.co.jp/services/api/IchibaItem/Search/20120723?applicationId=first"_s
        + AffiliatePart + u"&format=xml&sort=standard"_s;
    QCOMPARE(buildIchibaSearchUrl(*test.client, {}), expected);
    QCOMPARE(buildIchibaSearchUrl(*test.client, {}), expected);
}

void IchibaTest::rankingUrl_data()
{
    QTest::addColumn<ItemRankingQuery>("query");
    QTest::addColumn<QString>("expected");

    // Ranking URLs use the REST prefix with a fixed operation and version. The rows show that
    // genre 0, age and sex -1, and page 1 are left out.
    const QString P = RestPrefix + u"&operation=ItemRanking&version=2010-08-05"_s;
    // Bit 0x10 gives carrier=0 and bit 0x20 gives carrier=1. The ranking run shown at the end
    // sends carrier=0 on its own.
    QTest::newRow("ranking executor's request") << ranking(0, -1, -1, 1, 0x10) << P + u"&carrier=0";
    QTest::newRow("no flags") << ranking(0, -1, -1, 1, 0) << P;
    QTest::newRow("everything") << ranking(100371, 20, 1, 2, 0x10)
                                << P + u"&genreId=100371&age=20&sex=1&page=2&carrier=0";
    // Age 0 and sex 0 are sent, so only -1 marks "not given" for these two fields.
    QTest::newRow("age 0 and sex 0 are sent") << ranking(0, 0, 0, 1, 0) << P + u"&age=0&sex=0";
    QTest::newRow("mobile carrier") << ranking(0, -1, -1, 1, 0x20) << P + u"&carrier=1";
    QTest::newRow("both carrier bits") << ranking(0, -1, -1, 1, 0x30) << P + u"&carrier=0&carrier=1";
    // Bits that only matter to the search have no effect on a ranking URL.
    QTest::newRow("search-only bits ignored") << ranking(0, -1, -1, 1, 0x1 | 0x4 | 0x200 | 0x800) << P;
}

void IchibaTest::rankingUrl()
{
    QFETCH(ItemRankingQuery, query);
    QFETCH(QString, expected);
    TestClient test;
    QCOMPARE(buildItemRankingUrl(*test.client, query), expected);
}

void IchibaTest::entitiesDecodeLikeTheReferenceDecoder_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no reference") << u"plain 〜 text"_s;
    // These rows target text where decoding twice or in another order would give a different
    // result from the reference decoder, such as an escaped ampersand in front of another
    // reference.
    QTest::newRow("amp then lt") << u"&amp;lt;b&amp;gt;"_s;
    QTest::newRow("amp then quot") << u"&amp;quot;"_s;
    QTest::newRow("double amp") << u"&amp;amp;lt;"_s;
    QTest::newRow("adjacent") << u"&quot;&quot;&lt;&gt;&nbsp;&#39;&copy;"_s;
    QTest::newRow("at both ends") << u"&copy;x&copy;"_s;
    QTest::newRow("broken references") << u"&&amp&amp;;&quo;&#39"_s;
    QTest::newRow("lone ampersand at end") << u"a&"_s;
    // Surrogate pairs and characters near the wave dash reach the byte-level decoder as four- and
    // three-byte UTF-8 sequences, so it must keep multi-byte characters whole.
    QTest::newRow("wave dash and surrogates") << u"〜\U00020BB7&amp;〜"_s;
    QTest::newRow("neighbours of the wave dash") << u"\u301B\u301C\u301D\u3000〜〜"_s;
}

// The reader decodes the bytes of an element, into a QString or into a record's pool; the result must
// equal the character decoder's either way.
QString decodedAsElement(const QString &text)
{
    // pugixml stores the text unescaped, so the references in it reach the decoder as literal
    // characters, just as they would from an answer that escapes them twice.
    pugi::xml_document document;
    document.append_child("e").text().set(text.toUtf8().constData());
    const QString decoded = Detail::decodedElementText(document.first_child());

    // The texts on both sides catch a decoder that writes outside its own span of the pool. All
    // three are read only after finish() closes the pool.
    Tomo::Util::Utf8Text before;
    Tomo::Util::Utf8Text pooled;
    Tomo::Util::Utf8Text after;
    Tomo::Util::Utf8TextPool pool;
    pool.add(before, "<");
    Detail::addDecodedElementText(pool, pooled, document.first_child());
    pool.add(after, ">");
    pool.finish();
    // A mismatch returns a marked string rather than a bool, so QCOMPARE prints the pooled result
    // next to the expected one.
    if (pooled.toString() != decoded || before.toString() != u"<" || after.toString() != u">") {
        return u"pool: "_s + pooled.toString();
    }
    return decoded;
}

void IchibaTest::entitiesDecodeLikeTheReferenceDecoder()
{
    QFETCH(QString, text);
    QCOMPARE(decodedAsElement(text), decodeHtmlEntities(text));
}

void IchibaTest::entitiesOnRandomTexts()
{
    // The pieces join into whole references, broken references, stray semicolons and multi-byte
    // characters, which fixed rows would not cover in every combination.
    const QStringList pieces = { u"&"_s, u"amp;"_s, u"quot;"_s, u"lt;"_s, u"gt;"_s, u"nbsp;"_s, u"#39;"_s, u"copy;"_s,
        u"a"_s, u";"_s, u"〜"_s, u"&amp;"_s, u"&lt;"_s, u"楽"_s, u"\U00020BB7"_s };
    // The fixed seed makes a failing round repeatable. Each of the 5000 texts has 0 to 11 pieces,
    // since bounded(12) never returns 12.
    QRandomGenerator random(20120723);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i) {
            text += pieces.at(random.bounded(int(pieces.size())));
        }
        QCOMPARE(decodedAsElement(text), decodeHtmlEntities(text));
    }
}

void IchibaTest::answerDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // These rows accept - or / as the date separator, but not both in one date. Seconds and the
    // whole time are optional, and spaces around the text are trimmed.
    QTest::newRow("answer form") << u"2012-06-01 10:00"_s << at(2012, 6, 1, 10, 0);
    QTest::newRow("with seconds") << u"2015-12-31 23:59:30"_s << QDateTime(QDate(2015, 12, 31), QTime(23, 59, 30));
    QTest::newRow("slashes") << u"2012/06/01 10:00"_s << at(2012, 6, 1, 10, 0);
    QTest::newRow("date only") << u"2012-06-01"_s << at(2012, 6, 1, 0, 0);
    QTest::newRow("surrounding spaces") << u" 2012-06-01 10:00 "_s << at(2012, 6, 1, 10, 0);
    // An ISO 8601 text keeps its own offset of nine hours, while the other forms give local time.
    QTest::newRow("ISO 8601 with offset")
        << u"2012-07-05T10:00:00+09:00"_s << QDateTime(QDate(2012, 7, 5), QTime(10, 0), QTimeZone(9 * 3600));
    // Every rejected text, from empty to an impossible day, must give no value at all, not a null
    // date inside an optional.
    QTest::newRow("empty") << QString() << QDateTime();
    QTest::newRow("bad month") << u"2012-13-01 10:00"_s << QDateTime();
    QTest::newRow("bad minute") << u"2012-06-01 10:60"_s << QDateTime();
    QTest::newRow("bad separator") << u"2012-06-01 10-00"_s << QDateTime();
    QTest::newRow("mixed separators") << u"2012-06/01"_s << QDateTime();
    QTest::newRow("not a date") << u"soon"_s << QDateTime();
    QTest::newRow("impossible day") << u"2012-02-30 10:00"_s << QDateTime();
    QTest::newRow("Japanese date") << u"2017年02月14日"_s << QDateTime();
}

void IchibaTest::answerDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // value_or turns a rejection into an invalid QDateTime, so failure rows compare against
    // QDateTime().
    QCOMPARE(toAnswerDateTime(text).value_or(QDateTime()), expected);
}

// The numbers of an item, read straight from the bytes where they are plain, give what the general text
// readers give, whole or not.
void IchibaTest::numbersReadLikeTheGeneralReaders_data()
{
    QTest::addColumn<QString>("text");
    // The texts cover signs, spaces and tabs, fractions, exponents, the edges of qint16 and
    // qint32, digit strings of 12 to 21 characters, and texts that are not numbers. Every row
    // reads all five fields.
    for (const char *text : { "1980", "0", "-5", "0012", " 12", "12 ", "+3", "12.5", "1e3", "999999999999",
             "1000000000000", "32767", "32768", "-32769", "100227", "123456789012345678", "1234567890123456789", "12a",
             "-", "", "4.52", " 4.0 ", "-0.5", ".5", "5.", "1.2.3", "1 2", "0.000001", "123456789012345.5",
             "12345678901234567890", "123456789012345678901", "2147483647", "2147483648", "\t7" }) {
        QTest::newRow(text) << QString::fromLatin1(text);
    }
}

void IchibaTest::numbersReadLikeTheGeneralReaders()
{
    QFETCH(QString, text);
    const QByteArray value = text.toUtf8();

    // Fractions and counts: a text that is no number ends the read.
    const QList<ItemRecord> reviewed = readText("<root><Items><Item><reviewAverage>" + value
        + "</reviewAverage><reviewCount>" + value + "</reviewCount></Item></Items></root>");
    // The expected count comes from the general readers. A text that toNumber reads but toInteger
    // does not is rounded half away from zero by llround, so 12.5 gives 13. The bound of 9e18
    // keeps llround within qint64.
    const std::optional<double> number = toNumber(text);
    std::optional<qint64> count = toInteger(text);
    if (!count && number && std::isfinite(*number) && std::abs(*number) < 9.0e18) {
        count = std::llround(*number);
    }
    // An item survives only if both fields read. For example, 2147483648 is a valid integer but
    // exceeds qint32, so the answer yields no item.
    const bool readable = number && std::isfinite(*number) && count && *count >= std::numeric_limits<qint32>::min()
        && *count <= std::numeric_limits<qint32>::max();
    QCOMPARE(reviewed.size(), readable ? 1 : 0);
    if (readable) {
        // The average is read as a double and narrowed to float, so it is compared after the same
        // narrowing.
        QCOMPARE(reviewed.first().reviewAverage, float(*number));
        QCOMPARE(reviewed.first().reviewCount, qint32(*count));
    }

    // Price, point rate and genre ID.
    const QList<ItemRecord> items = readText("<root><Items><Item><itemPrice>" + value + "</itemPrice><pointRate>"
        + value + "</pointRate><genreId>" + value + "</genreId></Item></Items></root>");
    // The price must match Currency::fromString on the trimmed text. Any text that parses there
    // must give an item, and any text that doesn't must end the read.
    const std::optional<Currency> price = Currency::fromString(QStringView(text).trimmed());
    if (!price) {
        QCOMPARE(items.size(), 0); // a price that is not a number ends the read
        return;
    }
    QCOMPARE(items.size(), 1);
    const ItemRecord &item = items.first();
    QCOMPARE(item.price, *price);
    const std::optional<qint64> whole = toInteger(text);
    // A bad point rate is not fatal. Only a whole number within qint16 is stored, and anything
    // else leaves 0.
    QCOMPARE(item.pointRate, whole && *whole >= -32768 && *whole <= 32767 ? qint16(*whole) : qint16(0));
    // The genre ID is printed again from the integer, not copied from the text, so it has the form
    // that QString::number gives.
    QCOMPARE(item.genreId, whole ? QString::number(*whole) : QString());
}

// The remembered offsets of a zone with summer time give what the zone itself gives: every quarter hour of
// the days of both transitions of two years and times of the days around them, forwards and backwards so
// that times land in remembered stretches from either side, and times spread over a century.
void IchibaTest::localTimesAcrossTransitions_data()
{
    QTest::addColumn<QByteArray>("zoneId");
    // Two zones with ordinary summer time, one that shifts by half an hour, and two without
    // transitions, which check that a cache with no stretches still agrees.
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("Lord Howe (half-hour shift)") << QByteArray("Australia/Lord_Howe");
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("UTC") << QByteArray("UTC");
}

void IchibaTest::localTimesAcrossTransitions()
{
    QFETCH(QByteArray, zoneId);
    const QTimeZone zone(zoneId);
    // The system's time zone data may lack a zone, which would make expected values meaningless,
    // so the row is skipped.
    if (!zone.isValid()) {
        QSKIP("the zone is not in this system's time zone data");
    }
    Detail::LocalTimes times(zone);
    QList<QDateTime> walls;
    for (int year : { 2023, 2024 }) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 26, 27, 28, 29, 30, 31 }) {
                const QDate date(year, month, day);
                if (!date.isValid()) {
                    continue;
                }
                // The day counts as a transition day when the next transition after local midnight
                // lands on that same local date.
                const QDateTime next = zone.nextTransition(QDateTime(date, QTime(0, 0), zone)).atUtc;
                const bool transitionDay = next.isValid() && next.toTimeZone(zone).date() == date;
                // Transition days are sampled every 15 minutes to hit gaps and overlaps. Other
                // days are sampled every 170 minutes, which gives 9 times from 00:00 to 22:40.
                for (int minute = 0; minute < 24 * 60; minute += transitionDay ? 15 : 170) {
                    // The UTC zone here only carries the date and time. The zone under test is
                    // applied when the expected value is built.
                    walls.append(QDateTime(date, QTime(minute / 60, minute % 60), QTimeZone::utc()));
                }
            }
        }
    }
    // The seeded random times spread over about a century from 1950, reaching far from the
    // transitions sampled above.
    QRandomGenerator random(19700101);
    for (int i = 0; i < 2000; ++i) {
        walls.append(QDateTime(QDate(1950, 1, 1).addDays(random.bounded(365 * 100)),
            QTime(0, 0).addSecs(60 * random.bounded(24 * 60)), QTimeZone::utc()));
    }
    // Forwards, then backwards through the same times with the stretches learnt.
    QList<QDateTime> order = walls;
    // The second pass runs the same times in reverse with the cache already filled, so lookups
    // enter the stored stretches from the other side.
    order.append(QList<QDateTime>(walls.crbegin(), walls.crend()));
    for (const QDateTime &wall : order) {
        const QDateTime expected(wall.date(), wall.time(), zone);
        const QDateTime actual = times.toDateTime(wall.date(), wall.time());
        // Validity is compared too, so a time the zone rejects must also be rejected by the cache.
        QVERIFY2(actual == expected && actual.isValid() == expected.isValid(),
            qPrintable(wall.toString(Qt::ISODate) + u" gave "_s + actual.toString(Qt::ISODateWithMs) + u", the zone "_s
                + expected.toString(Qt::ISODateWithMs)));
        if (expected.isValid()) {
            // QDateTime equality compares instants only, so the offsets are checked on their own.
            QCOMPARE(actual.offsetFromUtc(), expected.offsetFromUtc());
        }
    }
}

void IchibaTest::readsEveryField()
{
    QString error;
    // The fixture has three items: the first fills every field, the second has empty elements, and
    // the third leaves elements out.
    const QList<ItemRecord> items = readText(fixture(u"ichiba_items.xml"_s), &error);
    QCOMPARE(error, QString());
    QCOMPARE(items.size(), 3);

    // fetchOrder is the item's position in the answer, starting at 0.
    const ItemRecord &item = items.at(0);
    QCOMPARE(item.fetchOrder, qint16(0));
    QCOMPARE(item.name, u"【送料無料】洗濯機 & 乾燥機 \"ドラム式\" 10kg"_s);
    QCOMPARE(item.catchCopy, u"本日限定\uFF5Eポイント10倍 Tom&Jerry (C)"_s);
    QCOMPARE(item.itemCode, u"e-pass:10000162"_s);
    QCOMPARE(item.price, Currency::fromYen(56780));
    QCOMPARE(item.discountRate, 0.0f);
    QCOMPARE(item.caption.toString(), u"静音設計<br>容量10kg<b>' 外形寸法：幅600mm"_s);
    QCOMPARE(item.itemUrl, u"http://item.rakuten.co.jp/e-pass/10000162/"_s);
    QVERIFY(item.affiliateUrl.toString().endsWith(u"%2F&m=http%3A%2F%2Fm.rakuten.co.jp%2Fe-pass%2Fn%2F10000162%2F"_s));
    QVERIFY(item.hasImage);
    const QString cabinet = u"http://thumbnail.image.rakuten.co.jp/@0_mall/e-pass/cabinet/"_s;
    // Each image entry holds a small URL, a medium URL and a third part. The third entry of this
    // item has only a small URL.
    QCOMPARE(item.images[0],
        (ItemImage { QString(cabinet + u"a1.jpg?_ex=64x64"), QString(cabinet + u"a1.jpg?_ex=128x128"), {} }));
    QCOMPARE(item.images[1],
        (ItemImage { QString(cabinet + u"a2.jpg?_ex=64x64"), QString(cabinet + u"a2.jpg?_ex=128x128"), {} }));
    QCOMPARE(item.images[2], (ItemImage { QString(cabinet + u"a3.jpg?_ex=64x64"), {}, {} }));
    QCOMPARE(item.previewUrl, QString());
    QCOMPARE(item.availability, quint8(255));
    QCOMPARE(item.limited, quint8(0));
    QCOMPARE(item.taxExtra, false);
    QCOMPARE(item.postage, quint8(255));
    QCOMPARE(item.creditCard, true);
    QCOMPARE(item.shopOfTheYear, true);
    QCOMPARE(item.shipsOverseas, true);
    QCOMPARE(item.overseasArea, u"アメリカ/アルゼンチン/ブラジル"_s);
    QCOMPARE(item.nextDayDelivery, true);
    QCOMPARE(item.nextDayArea, u"群馬県/埼玉県/千葉県"_s);
    QCOMPARE(item.affiliateRate, 1.1f);
    QCOMPARE(item.startTime, at(2012, 6, 1, 10, 0));
    QCOMPARE(item.endTime, at(2012, 6, 30, 23, 59));
    QCOMPARE(item.reviewCount, 123);
    QCOMPARE(item.reviewAverage, 4.88f);
    QCOMPARE(item.pointRate, qint16(10));
    QCOMPARE(item.pointRateStart, at(2012, 6, 15, 10, 0));
    QCOMPARE(item.pointRateEnd, at(2012, 6, 18, 9, 59));
    QCOMPARE(item.shopName, u"家電の\U00020BB7田屋"_s);
    QCOMPARE(item.shopCode, u"e-pass"_s);
    QCOMPARE(item.shopUrl, u"http://www.rakuten.co.jp/e-pass/"_s);
    QCOMPARE(item.genreId, u"204491"_s); // a plain decimal number
    QCOMPARE(item.attributes, QString());
    QCOMPARE(item.workFlags, 0);

    // Empty elements give empty texts and null dates; a flag of 0 is false.
    const ItemRecord &plain = items.at(1);
    // The same empty-element rule holds across field types: texts become empty, dates null and
    // flags false.
    QCOMPARE(plain.name, u"掃除機"_s);
    QCOMPARE(plain.catchCopy, QString());
    QCOMPARE(plain.price, Currency::fromYen(1980));
    QVERIFY(plain.caption.isEmpty());
    QCOMPARE(plain.affiliateUrl, QString());
    QCOMPARE(plain.availability, quint8(0));
    QCOMPARE(plain.taxExtra, true);
    QCOMPARE(plain.postage, quint8(0));
    QCOMPARE(plain.creditCard, false);
    QCOMPARE(plain.nextDayDelivery, false);
    QCOMPARE(plain.overseasArea, QString());
    QCOMPARE(plain.affiliateRate, 10.0f);
    QVERIFY(plain.startTime.isNull());
    QVERIFY(plain.endTime.isNull());
    QCOMPARE(plain.pointRate, qint16(0));
    QVERIFY(plain.pointRateStart.isNull());
    QCOMPARE(plain.genreId, QString()); // not numeric

    // Missing elements leave their fields at their empty values.
    const ItemRecord &sparse = items.at(2);
    // An element that is missing is not an error, and the item is still read.
    QCOMPARE(sparse.catchCopy, QString());
    QVERIFY(sparse.caption.isEmpty());
    QCOMPARE(sparse.shopName, QString());
    QCOMPARE(sparse.availability, quint8(0));
    QCOMPARE(sparse.reviewAverage, 4.0f);
}

void IchibaTest::imageFlagZeroKeepsImagesEmpty()
{
    const QList<ItemRecord> items = readText(fixture(u"ichiba_items.xml"_s));
    QCOMPARE(items.size(), 3);
    // With hasImage false, every image entry must stay default-constructed.
    QCOMPARE(items.at(1).hasImage, false);
    for (const ItemImage &image : items.at(1).images) {
        QCOMPARE(image, ItemImage());
    }
}

void IchibaTest::singleImageUrlsReplaceFirstEntry()
{
    const QList<ItemRecord> items = readText(fixture(u"ichiba_items.xml"_s));
    QCOMPARE(items.size(), 3);
    const QString host = u"http://thumbnail.image.rakuten.co.jp/"_s;
    // The third item's single small and medium URLs go into entry 0, entry 1 still gets its own
    // URL, and entry 2 stays empty.
    QCOMPARE(items.at(2).images[0],
        (ItemImage { QString(host + u"single-small.jpg"), QString(host + u"single-medium.jpg"), {} }));
    QCOMPARE(items.at(2).images[1], (ItemImage { QString(host + u"s2.jpg"), {}, {} }));
    QCOMPARE(items.at(2).images[2], ItemImage());
}

void IchibaTest::numberForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("average");
    QTest::addColumn<int>("count");
    // Each count is the average rounded half away from zero: 4.88 gives 5, 3.5 gives 4 and .5
    // gives 1.
    QTest::newRow("whole") << QByteArray("4") << 4.0f << 4;
    QTest::newRow("decimal") << QByteArray("4.88") << 4.88f << 5;
    QTest::newRow("spaces") << QByteArray("  3.5 ") << 3.5f << 4;
    QTest::newRow("plus sign") << QByteArray("+2") << 2.0f << 2;
    QTest::newRow("minus sign") << QByteArray("-2") << -2.0f << -2;
    QTest::newRow("exponent") << QByteArray("1e1") << 10.0f << 10;
    QTest::newRow("leading point") << QByteArray(".5") << 0.5f << 1;
    QTest::newRow("trailing point") << QByteArray("7.") << 7.0f << 7;
    QTest::newRow("leading zeros") << QByteArray("007") << 7.0f << 7;
    QTest::newRow("tab around") << QByteArray("\t1\t") << 1.0f << 1;
}

void IchibaTest::numberForms()
{
    QFETCH(QByteArray, text);
    QFETCH(float, average);
    QFETCH(int, count);
    QString error;
    const QList<ItemRecord> items = readText(
        oneItem("<reviewAverage>" + text + "</reviewAverage><reviewCount>" + text + "</reviewCount>"), &error);
    QCOMPARE(error, QString());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).reviewAverage, average);
    QCOMPARE(items.at(0).reviewCount, count);
}

void IchibaTest::guardedFieldsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::newRow("start time not a date") << QByteArray("<startTime>未定</startTime>");
    QTest::newRow("point rate not numeric") << QByteArray("<pointRate>x</pointRate>");
    QTest::newRow("point rate too large") << QByteArray("<pointRate>70000</pointRate>");
    QTest::newRow("genre not numeric") << QByteArray("<genreId>10/20</genreId>");
    // Only the first element with a given name is read, so the second price, which is not a
    // number, never ends the read.
    QTest::newRow("second element of a name ignored") << QByteArray("<itemPrice>5</itemPrice><itemPrice>x</itemPrice>");
}

void IchibaTest::guardedFieldsAreSkipped()
{
    QFETCH(QByteArray, children);
    QString error;
    const QList<ItemRecord> items = readText(oneItem(children), &error);
    QCOMPARE(error, QString());
    QCOMPARE(items.size(), 1);
    // Every row checks the same three fields. Rows that don't touch them prove those fields keep
    // their defaults.
    QVERIFY(items.at(0).startTime.isNull());
    QCOMPARE(items.at(0).pointRate, qint16(0));
    QCOMPARE(items.at(0).genreId, QString());
}

void IchibaTest::unreadableFieldEndsTheRead_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("element");
    // Unlike the guarded fields, any of these faults makes the whole answer yield nothing.
    QTest::newRow("empty price") << QByteArray("<itemPrice></itemPrice>") << u"itemPrice"_s;
    QTest::newRow("price in words") << QByteArray("<itemPrice>オープン価格</itemPrice>") << u"itemPrice"_s;
    QTest::newRow("price with comma") << QByteArray("<itemPrice>1,980</itemPrice>") << u"itemPrice"_s;
    QTest::newRow("image flag") << QByteArray("<imageFlag>yes</imageFlag>") << u"imageFlag"_s;
    QTest::newRow("empty availability") << QByteArray("<availability/>") << u"availability"_s;
    QTest::newRow("tax flag") << QByteArray("<taxFlag>-</taxFlag>") << u"taxFlag"_s;
    QTest::newRow("affiliate rate") << QByteArray("<affiliateRate>high</affiliateRate>") << u"affiliateRate"_s;
    QTest::newRow("review count") << QByteArray("<reviewCount>many</reviewCount>") << u"reviewCount"_s;
    // 9999999999 is beyond qint32, so the count counts as unreadable even though it is a valid
    // integer.
    QTest::newRow("review count too large") << QByteArray("<reviewCount>9999999999</reviewCount>") << u"reviewCount"_s;
    QTest::newRow("review average") << QByteArray("<reviewAverage>NaN</reviewAverage>") << u"reviewAverage"_s;
}

void IchibaTest::unreadableFieldEndsTheRead()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, element);
    // A good item before the broken one: the whole answer still yields nothing.
    QByteArray xml = oneItem(children);
    // A good item goes in front of the bad one. Items read before the fault are dropped too, and
    // the error names the element that failed.
    xml.replace("<Items>", "<Items><Item><itemName>good</itemName><itemPrice>1</itemPrice></Item>");
    QString error;
    QCOMPARE(readText(xml, &error).size(), 0);
    QVERIFY2(error.startsWith(element), qPrintable(error));
}

void IchibaTest::fullPageKeepsAnswerOrder()
{
    // The page's items start at number 31, and codes, names and prices must come out in answer
    // order. For example, the item at index 0 is shop:31 at 1031 yen.
    const QByteArray page = searchPage(31, 30, 100);
    const QList<ItemRecord> items = readText(page);
    QCOMPARE(items.size(), 30);
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(items.at(i).itemCode, u"shop:"_s + QString::number(31 + i));
        QCOMPARE(items.at(i).name, QString::number(31 + i) + u"番 商品 & 付属品"_s);
        QCOMPARE(items.at(i).price, Currency::fromYen(1031 + i));
    }
}

void IchibaTest::badPriceEmptiesThePage()
{
    QString error;
    // The extra argument makes the page carry an unreadable price, as the error text shows, and
    // the whole page then yields nothing.
    QCOMPARE(readText(searchPage(1, 30, 100, 16), &error).size(), 0);
    QVERIFY(error.startsWith(u"itemPrice"_s));
}

void IchibaTest::readItemsSetsPageInfo()
{
    TestClient test;
    // A single queued answer is enough, since readItems makes exactly one request to the URL it is
    // given, unchanged.
    test.transport.answers = { fixture(u"ichiba_items.xml"_s) };
    LogCapture log;
    const QList<ItemRecord> items = readItems(*test.client, u"http://example.invalid/a"_s);
    QCOMPARE(items.size(), 3);
    QCOMPARE(test.transport.urls, QStringList { u"http://example.invalid/a"_s });
    // The page info comes from the counts in the answer. It is stored on the client and read
    // through lastPageInfo.
    QCOMPARE(test.client->lastPageInfo(), (PageInfo { 3485, 1, 1, 3, 3, 0, 100 }));
    QCOMPARE(log.lines.value(0), u"RakutenAPI ItemSearch\t//----"_s);
}

void IchibaTest::readItemsOnFailedRequest()
{
    TestClient test;
    // A failed request gives no items, and the status text stays on the client for apiStatus.
    test.transport.answers = { errorAnswer("wrong_parameter", "keyword parameter is not valid") };
    QCOMPARE(readItems(*test.client, u"u"_s).size(), 0);
    QCOMPARE(test.client->apiStatus(), u"wrong_parameter"_s);
    // One URL shows that the call does not retry after an error answer.
    QCOMPARE(test.transport.urls.size(), 1);
}

void IchibaTest::runIchibaSearchOverPages()
{
    TestClient test;
    test.transport.answers = { searchPage(1, 30, 75), searchPage(31, 30, 75), searchPage(61, 15, 75) };
    // The store is replaced, not appended to: its one earlier item is gone after the run.
    QList<ItemRecord> store = { ItemRecord {} }; // an earlier run's item is replaced
    FakeProgress progress;
    LogCapture log;
    IchibaSearchQuery query;
    query.keyword = u"tv"_s;
    const ResultRange range = runIchibaSearch(*test.client, query, 1, 3, store, &progress);

    QCOMPARE(store.size(), 75);
    QCOMPARE(store.first().itemCode, u"shop:1"_s);
    QCOMPARE(store.last().itemCode, u"shop:75"_s);
    QCOMPARE(range.count, 75);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 75);
    const QString url = IchibaPrefix + u"&keyword=tv"_s;
    // The first page leaves page= out, and later pages add page=N before sort.
    QCOMPARE(test.transport.urls,
        (QStringList { url + u"&sort=standard", url + u"&page=2&sort=standard", url + u"&page=3&sort=standard" }));
    // The progress maximum is the page count, and setValue reaches that count.
    QCOMPARE(progress.events.first(), u"start 3"_s);
    QVERIFY(progress.events.contains(u"value 3"_s));
    // The summary line gives first - last/total.
    QCOMPARE(log.lines.last(), u"o Success 1 - 75/75"_s);
}

void IchibaTest::runIchibaSearchStopsAtEmptyPage_data()
{
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QString>("statusLine");
    // Each row ends the run at page 2 in a different way: a page with no items, an error answer,
    // or an unreadable price.
    QTest::newRow("page without items") << searchPage(31, 0, 45) << u"x Success"_s;
    QTest::newRow("error answer") << errorAnswer("not_found", "not found") << u"x not_found"_s;
    QTest::newRow("unreadable price") << searchPage(31, 15, 45, 3) << u"x Success"_s;
}

void IchibaTest::runIchibaSearchStopsAtEmptyPage()
{
    QFETCH(QByteArray, secondPage);
    QFETCH(QString, statusLine);
    TestClient test;
    // The third answer is queued so that an extra request would return items and make the counts
    // fail.
    test.transport.answers = { searchPage(1, 30, 45), secondPage, searchPage(61, 30, 100) };
    QList<ItemRecord> store;
    LogCapture log;
    const ResultRange range = runIchibaSearch(*test.client, {}, 1, 3, store);

    // Two URLs show that the run stops at the failed page and never asks for page 3.
    QCOMPARE(test.transport.urls.size(), 2);
    QCOMPARE(store.size(), 30); // the first page stays
    // The total of 45 comes from the first page, while the range stops at the 30 items actually
    // kept.
    QCOMPARE(range.count, 45);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 30);
    const qsizetype noItem = log.lines.indexOf(u"x No Item"_s);
    QVERIFY(noItem >= 0);
    QCOMPARE(log.lines.value(noItem + 1), statusLine);
    QCOMPARE(log.lines.last(), u"o Success 1 - 30/45"_s);
}

void IchibaTest::runIchibaSearchFromLaterPage()
{
    TestClient test;
    // Starting at page 2, the first request is page=2 and item numbers start at 31. The 30 items
    // from page 2 and the 1 from page 3 give 31 items.
    test.transport.answers = { searchPage(31, 30, 61), searchPage(61, 1, 61) };
    QList<ItemRecord> store;
    const ResultRange range = runIchibaSearch(*test.client, {}, 2, 3, store);
    QCOMPARE(store.size(), 31);
    QCOMPARE(range.first, 31);
    QCOMPARE(range.last, 61);
    QCOMPARE(range.count, 61);
    QCOMPARE(test.transport.urls.first(), IchibaPrefix + u"&page=2&sort=standard"_s);
}

void IchibaTest::runItemRanking()
{
    // A ranking answer has a different shape: a namespaced header with a status, and a body with a
    // title and build date before the items.
    const QByteArray answer = R"(<?xml version="1.0" encoding="UTF-8"?>
<Response xmlns:header="http://api.rakuten.co.jp/rws/rest/Header" xmlns:itemRanking="http://api.rakuten.co.jp/rws/rest/ItemRanking/2010-08-05">
  <header:Header><Status>Success</Status><StatusMsg></StatusMsg></header:Header>
  <Body>
    <itemRanking:ItemRanking>
      <title>【楽天市場】ランキング市場 【総合・男性】</title>
      <lastBuildDate>Sun, 01 Jul 2012 04:01:27 +0900</lastBuildDate>
      <Item><rank>1</rank><itemName>一位の品</itemName><itemPrice>3980</itemPrice><imageFlag>1</imageFlag>
        <smallImageUrl>http://thumbnail.image.rakuten.co.jp/r1.jpg?_ex=64x64</smallImageUrl>
        <mediumImageUrl>http://thumbnail.image.rakuten.co.jp/r1.jpg?_ex=128x128</mediumImageUrl>
        <affiliateRate>1.0</affiliateRate><reviewAverage>4.0</reviewAverage><genreId>100371</genreId></Item>
      <Item><rank>2</rank><itemName>二位の品</itemName><itemPrice>500</itemPrice></Item>
    </itemRanking:ItemRanking>
  </Body>
</Response>
)";
    TestClient test;
    test.transport.answers = { answer };
    QList<ItemRecord> store;
    LogCapture log;
    const ResultRange range = Tomo::WebService::runItemRanking(*test.client, 100371, 20, 1, store);

    // The run adds carrier=0 itself and leaves page out.
    QCOMPARE(test.transport.urls,
        QStringList {
            RestPrefix + u"&operation=ItemRanking&version=2010-08-05&genreId=100371&age=20&sex=1&carrier=0"_s });
    QCOMPARE(store.size(), 2);
    QCOMPARE(store.at(0).name, u"一位の品"_s);
    QCOMPARE(store.at(0).price, Currency::fromYen(3980));
    QCOMPARE(store.at(0).images[0].small, u"http://thumbnail.image.rakuten.co.jp/r1.jpg?_ex=64x64"_s);
    QCOMPARE(store.at(1).name, u"二位の品"_s);
    // A ranking answer has no total, so the count is 0 while first and last stay 1.
    QCOMPARE(range.count, 0);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 1);
    QCOMPARE(log.lines.last(), u"o Success 1 - 1/0"_s);
}

void IchibaTest::runItemRankingNotFound()
{
    TestClient test;
    // A NotFound status clears the store, which held two items before, and logs its own line.
    test.transport.answers = { restStatusAnswer("NotFound") };
    QList<ItemRecord> store = { ItemRecord {}, ItemRecord {} };
    LogCapture log;
    const ResultRange range = Tomo::WebService::runItemRanking(*test.client, 0, -1, -1, store);
    QCOMPARE(
        test.transport.urls, QStringList { RestPrefix + u"&operation=ItemRanking&version=2010-08-05&carrier=0"_s });
    QCOMPARE(store.size(), 0);
    QCOMPARE(range.first, 1);
    QCOMPARE(range.last, 1);
    QCOMPARE(range.count, 0);
    QCOMPARE(log.lines.last(), u"x No Item Ranking Code"_s);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(IchibaTest)
#include "ichiba_test.moc"
