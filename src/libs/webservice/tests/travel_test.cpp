/*
 * Checks the travel requests and answers. That covers the URL builders for the simple, vacancy,
 * keyword and area-list operations, the readers that turn REST XML answers into HotelInfo,
 * RoomPlan and AreaRecord lists, and the executors that run one search over a range of pages. Each
 * test makes a Rig whose transport serves canned answers in order and records every URL, whose
 * clock moves only when the client sleeps, and whose log collects debug lines. A test can
 * therefore check the requests, results, stored paging header and log lines together. Answers come
 * from fixture files or from restAnswer and the page builders here, and field checks go through
 * name-keyed getters that widen each value into a comparable QVariant.
 */
#include "webservice/travel.h"

#include "shell/logging.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

using SimpleEdit = std::function<void(SimpleHotelQuery &)>;
using VacancyEdit = std::function<void(VacantHotelQuery &)>;
using KeywordEdit = std::function<void(KeywordHotelQuery &)>;
// Registers the query-editing lambda types as metatypes, which QTest data columns require before
// they can carry them.
Q_DECLARE_METATYPE(SimpleEdit)
Q_DECLARE_METATYPE(VacancyEdit)
Q_DECLARE_METATYPE(KeywordEdit)

namespace {

// Matches the affiliate ID in testsupport's AffiliatePart; every expected URL below carries it.
const QString Affiliate = u"7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa"_s;

// Builds the fixed start of every REST URL, which each case extends with its own tail. The API
// version differs by operation (3.0 for the searches, 2.0 for the area list), and so does the
// operation version.
QString prefix(QStringView apiVersion, QStringView operation, QStringView version)
{
    return u"http://api.rakuten.co.jp/rws/"_s + apiVersion + u"/rest?developerId=devid&affiliateId=" + Affiliate
        + u"&operation=" + operation + u"&version=" + version;
}

// Serves canned answers in order and records the URLs asked for; once they run out, every answer
// is "NotFound".
class FakeTransport final : public Transport
{
public:
    QList<QByteArray> answers;
    QStringList urls;

    FetchResult fetch(const QString &url, int, const Headers &) override
    {
        urls.append(url);
        // Once the queue is empty, each request gets a NotFound status rather than an empty body.
        // An executor that asks for more pages than were queued then sees an ordinary empty
        // result.
        if (answers.isEmpty()) {
            return QByteArray(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><header:Header><Status>NotFound</Status>"
                "<StatusMsg/></header:Header></Response>");
        }
        return answers.takeFirst();
    }
};

// Bundles one client wired to the transport and clock with a log capture. The client is built from
// transport and clock in its initializer, so those two members must stay declared above it.
struct Rig
{
    FakeTransport transport;
    // Sets the clock's starting value to 1 in place of FakeClock's default of 1000.
    Testing::FakeClock clock { 1 };
    Client client { &transport, Endpoints {}, clock.source() };
    QStringList log;
    QMetaObject::Connection connection;

    Rig()
    {
        client.setDeveloperIds({ u"devid"_s });
        // Collects every debug line while the rig lives, so a test can look for the operation
        // header, a read error or a no-result line.
        connection = QObject::connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged,
            Shell::DebugLogger::instance(), [this](const QString &line) { log.append(line); });
    }
    // Disconnects because the lambda captures this; it must not run once the rig is destroyed.
    ~Rig() { QObject::disconnect(connection); }
};

QByteArray fixture(const char *name)
{
    // Finds the file under tests/data through QFINDTESTDATA. A missing file stops the whole test
    // program with qFatal instead of failing a single row.
    QFile file(QFINDTESTDATA(QString::fromLatin1("tests/data/") + QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

QByteArray restAnswer(QStringView operation, const QString &body, QStringView status = u"Success")
{
    // Wraps a body in the REST envelope with the given status, inside a hotel:<operation> element
    // in the namespace the readers look for. The text is returned as UTF-8 to match the encoding
    // the XML declaration names.
    const QString text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         u"<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\">"
                         u"<header:Header><Status>"_s
        + status + u"</Status><StatusMsg/></header:Header><Body><hotel:" + operation
        + u" xmlns:hotel=\"http://api.rakuten.co.jp/rws/rest/\">" + body + u"</hotel:" + operation
        + u"></Body></Response>";
    return text.toUtf8();
}

QString pagingInfo(int count, int first, int last)
{
    // Only the record count, first and last vary; pageCount and page are always 9 and 1. Tests
    // that check paging from these answers therefore look only at count, first and last.
    return u"<pagingInfo><recordCount>%1</recordCount><pageCount>9</pageCount><page>1</page><first>%2</first>"
           u"<last>%3</last></pagingInfo>"_s.arg(count)
               .arg(first)
               .arg(last);
}

// A keyword answer page with these hotel numbers, or "NotFound" when there are none.
QByteArray keywordPage(int count, int first, const QList<int> &hotelNos)
{
    // An empty page is a NotFound status with no body, which is what the executors get when a
    // search has nothing more.
    if (hotelNos.isEmpty()) {
        return restAnswer(u"KeywordHotelSearch", QString(), u"NotFound");
    }
    // last is first plus the number of hotels minus one. For example, first 3 with one hotel gives
    // last 3, and first 1 with two hotels gives last 2.
    QString body = pagingInfo(count, first, first + int(hotelNos.size()) - 1) + u"<hotels>";
    for (const int no : hotelNos) {
        body += u"<hotel><hotelBasicInfo><hotelNo>%1</hotelNo></hotelBasicInfo></hotel>"_s.arg(no);
    }
    return restAnswer(u"KeywordHotelSearch", body + u"</hotels>");
}

// A vacancy answer page. Each hotel is described by a word: "plan" (with a room plan whose plan ID is
// "p" and the hotel's position), "none" (no roomInfo), "noinfo" (no hotelInfo), "baddate", "badcharge",
// "badtotal", "badflag" (a daily charge value that does not read), "noflag" (no chargeFlag), "badno"
// (a hotel number that is not a number).
QByteArray vacancyPage(int count, int first, const QStringList &hotels)
{
    // Hotel numbers follow the position in the range, so first 4 gives hotels 4, 5 and 6. Plan IDs
    // use the index on the page, not the hotel number, so each page starts again at p0.
    QString body = pagingInfo(count, first, first + int(hotels.size()) - 1) + u"<hotels>";
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        const QString &kind = hotels.at(i);
        const int hotelNo = first + int(i);
        body += u"<hotel>";
        // noinfo leaves out hotelInfo entirely, so that hotel has no number and no name.
        if (kind != u"noinfo") {
            body += u"<hotelInfo><hotelBasicInfo><hotelNo>%1</hotelNo><hotelName>H%1</hotelName></hotelBasicInfo>"
                    u"</hotelInfo>"_s.arg(kind == u"badno" ? u"No.%1"_s.arg(hotelNo) : QString::number(hotelNo));
        }
        if (kind != u"none") {
            // Each bad kind breaks exactly one value of the dailyCharge and leaves the others
            // readable, so each case tests one failure.
            const QString stayDate = kind == u"baddate" ? u"2012-13-45"_s : u"2012-07-05"_s;
            const QString charge = kind == u"badcharge" ? u"無料"_s : u"8000"_s;
            const QString total = kind == u"badtotal" ? u""_s : u"16000"_s;
            // noflag drops the chargeFlag element entirely, while badflag keeps the element with
            // the value x. This lets the tests tell a missing flag from an unreadable one.
            const QString flag = kind == u"noflag"
                ? QString()
                : u"<chargeFlag>%1</chargeFlag>"_s.arg(kind == u"badflag" ? u"x" : u"1");
            body += u"<roomInfo><roomBasicInfo><planId>p%1</planId></roomBasicInfo><dailyCharge><stayDate>%2</stayDate>"
                    u"<rakutenCharge>%3</rakutenCharge><total>%4</total>%5</dailyCharge></roomInfo>"_s.arg(i)
                        .arg(stayDate, charge, total, flag);
        }
        body += u"</hotel>";
    }
    return restAnswer(u"VacantHotelSearch", body + u"</hotels>");
}

QDateTime timeOfDay(int hour, int minute)
{
    // The expected check-in and check-out times carry the 1899-12-30 date, so a QDateTime holding
    // only the time must be built on that same date to compare equal.
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// Numbers widened and amounts as text, so that expectations can be written plainly.
template <typename T> QVariant widen(const T &value)
{
    // Folds the many field types into a few QVariant types so that each expected value can be
    // written one way. A float becomes a double, which is why expectations are written as double
    // of the same float literal. Any integer becomes qint64, a Currency becomes its text, and
    // every other type is stored as it is.
    if constexpr (std::is_same_v<T, float>) {
        return QVariant(double(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return QVariant(value);
    } else if constexpr (std::is_integral_v<T>) {
        return QVariant(qint64(value));
    } else if constexpr (std::is_same_v<T, Util::Currency>) {
        return QVariant(value.toString());
    } else {
        return QVariant::fromValue(value);
    }
}

// Makes one table entry that pairs a field name, as a string, with a lambda that reads and widens
// that field. Data rows can then name fields as text.
#define FIELD(type, f)                                                                                                 \
    {                                                                                                                  \
#f, [](const type &x) { return widen(x.f); }                                                                   \
    }

QVariant hotelField(const HotelInfo &hotel, const QByteArray &name)
{
    static const QHash<QByteArray, std::function<QVariant(const HotelInfo &)>> fields = {
        FIELD(HotelInfo, hotelNo),
        FIELD(HotelInfo, hotelName),
        FIELD(HotelInfo, hotelKanaName),
        FIELD(HotelInfo, hotelMinCharge),
        FIELD(HotelInfo, areaSum),
        FIELD(HotelInfo, hotelSpecial),
        FIELD(HotelInfo, checkinTime),
        FIELD(HotelInfo, checkoutTime),
        FIELD(HotelInfo, lastCheckinTime),
        FIELD(HotelInfo, latitude),
        FIELD(HotelInfo, longitude),
        FIELD(HotelInfo, postalCode),
        FIELD(HotelInfo, address1),
        FIELD(HotelInfo, address2),
        FIELD(HotelInfo, telephoneNo),
        FIELD(HotelInfo, faxNo),
        FIELD(HotelInfo, access),
        FIELD(HotelInfo, nearestStation),
        FIELD(HotelInfo, parkingInformation),
        FIELD(HotelInfo, hotelRoomNum),
        FIELD(HotelInfo, roomFacilities),
        FIELD(HotelInfo, hotelFacilities),
        FIELD(HotelInfo, privilege),
        FIELD(HotelInfo, aboutPointAdd),
        FIELD(HotelInfo, aboutMileageAdd),
        FIELD(HotelInfo, breakfastPlace),
        FIELD(HotelInfo, dinnerPlace),
        FIELD(HotelInfo, bathType),
        FIELD(HotelInfo, bathQuality),
        FIELD(HotelInfo, bathBenefits),
        FIELD(HotelInfo, availableCreditCard),
        FIELD(HotelInfo, aboutCreditCardNote),
        FIELD(HotelInfo, aboutLeisure),
        FIELD(HotelInfo, note),
        FIELD(HotelInfo, cancelPolicy),
        FIELD(HotelInfo, linguisticLevel),
        FIELD(HotelInfo, handicappedFacilities),
        FIELD(HotelInfo, otherInformation),
        FIELD(HotelInfo, hotelClassCode),
        FIELD(HotelInfo, recordCount),
        FIELD(HotelInfo, lowestCharge),
        FIELD(HotelInfo, highestCharge),
        FIELD(HotelInfo, hotelImageUrl),
        FIELD(HotelInfo, roomImageUrl),
        FIELD(HotelInfo, hotelMapImageUrl),
        FIELD(HotelInfo, middleClassCode),
        FIELD(HotelInfo, smallClassCode),
        FIELD(HotelInfo, hotelInformationUrl),
        FIELD(HotelInfo, planListUrl),
        FIELD(HotelInfo, dpPlanListUrl),
        FIELD(HotelInfo, reviewUrl),
        FIELD(HotelInfo, reserveTelephoneNo),
        FIELD(HotelInfo, reviewCount),
        FIELD(HotelInfo, reviewAverage),
        FIELD(HotelInfo, serviceAverage),
        FIELD(HotelInfo, locationAverage),
        FIELD(HotelInfo, roomAverage),
        FIELD(HotelInfo, equipmentAverage),
        FIELD(HotelInfo, bathAverage),
        FIELD(HotelInfo, mealAverage),
    };
    const auto it = fields.constFind(name);
    // An unknown name returns the text "no such field", so a misspelt field in a data row fails
    // its comparison instead of reading some other field.
    return it == fields.constEnd() ? QVariant(u"no such field"_s) : (*it)(hotel);
}

QVariant planField(const RoomPlan &plan, const QByteArray &name)
{
    static const QHash<QByteArray, std::function<QVariant(const RoomPlan &)>> fields = {
        FIELD(RoomPlan, number1),
        FIELD(RoomPlan, roomClass),
        FIELD(RoomPlan, roomName),
        FIELD(RoomPlan, planId),
        FIELD(RoomPlan, text),
        FIELD(RoomPlan, planContents),
        FIELD(RoomPlan, pointRate),
        FIELD(RoomPlan, withDinner),
        FIELD(RoomPlan, dinnerSelectable),
        FIELD(RoomPlan, withBreakfast),
        FIELD(RoomPlan, breakfastSelectable),
        FIELD(RoomPlan, payment),
        FIELD(RoomPlan, reserveUrl),
        FIELD(RoomPlan, salesformFlag),
        FIELD(RoomPlan, stayDate),
        FIELD(RoomPlan, rakutenCharge),
        FIELD(RoomPlan, total),
        FIELD(RoomPlan, chargeFlag),
        FIELD(RoomPlan, number2),
    };
    const auto it = fields.constFind(name);
    // Same lookup for plan fields, with the same text for a name that is not in the table.
    return it == fields.constEnd() ? QVariant(u"no such field"_s) : (*it)(plan);
}

#undef FIELD

// Joins the plan IDs with commas; an empty ID leaves an empty slot, so "p0,,p2" shows a plan
// without an ID between two others.
QString planIds(const QList<RoomPlan> &plans)
{
    QStringList ids;
    for (const RoomPlan &plan : plans) {
        ids.append(plan.planId);
    }
    return ids.join(u',');
}

QList<int> hotelNos(const QList<HotelInfo> &hotels)
{
    QList<int> nos;
    for (const HotelInfo &hotel : hotels) {
        nos.append(hotel.hotelNo);
    }
    return nos;
}

QStringList areaLines(const QList<AreaRecord> &records)
{
    QStringList lines;
    for (const AreaRecord &record : records) {
        // One line per record: level, code and name separated by single spaces. A record without a
        // name still ends in a space, as in "1 japan ".
        lines.append(QString::number(record.level) + u' ' + record.code + u' ' + record.name);
    }
    return lines;
}

} // namespace

class TravelTest final : public QObject
{
    Q_OBJECT

private slots:
    void simpleHotelSearchUrl_data();
    void simpleHotelSearchUrl();
    void vacantHotelSearchUrl_data();
    void vacantHotelSearchUrl();
    void keywordHotelSearchUrl_data();
    void keywordHotelSearchUrl();
    void areaClassUrl();

    void readHotels_data();
    void readHotels();
    void readHotelsPagingAndFailures();
    void otherInfoBlock_data();
    void otherInfoBlock();
    void readVacantHotels_data();
    void readVacantHotels();
    void readVacantHotelsPlans_data();
    void readVacantHotelsPlans();
    void vacancyShapes_data();
    void vacancyShapes();
    void readAreaClasses_data();
    void readAreaClasses();

    void runKeywordHotelSearch_data();
    void runKeywordHotelSearch();
    void runVacantHotelSearch_data();
    void runVacantHotelSearch();
};

// ---- Requests ----

void TravelTest::simpleHotelSearchUrl_data()
{
    QTest::addColumn<SimpleEdit>("edit");
    QTest::addColumn<QString>("tail");

    // Even with nothing set, the URL ends with responseType=large, which every case below has as
    // its last parameter.
    QTest::newRow("nothing set") << SimpleEdit([](SimpleHotelQuery &) {}) << u"&responseType=large"_s;
    // The information panel's call: one hotel, flag bits this search does not read.
    QTest::newRow("hotel number alone") << SimpleEdit([](SimpleHotelQuery &q) {
        q.hotelNo = 7045;
        q.flags = 0x1000010;
    }) << u"&hotelNo=7045&responseType=large"_s;
    // Class codes go out from large to detail whatever order they were set in, each trimmed of
    // spaces.
    QTest::newRow("class codes trimmed, in level order") << SimpleEdit([](SimpleHotelQuery &q) {
        q.detailClassCode = u"A"_s;
        q.smallClassCode = u" sapporo "_s;
        q.middleClassCode = u"hokkaido"_s;
        q.largeClassCode = u"japan"_s;
    }) << u"&largeClassCode=japan&middleClassCode=hokkaido&smallClassCode=sapporo&detailClassCode=A&responseType=large"_s;
    // An empty or blank code is dropped and the codes after it keep their own parameter names.
    QTest::newRow("empty and blank codes left out") << SimpleEdit([](SimpleHotelQuery &q) {
        q.largeClassCode = u"japan"_s;
        q.middleClassCode = u"  "_s;
        q.smallClassCode = u"tazawa"_s;
    }) << u"&largeClassCode=japan&smallClassCode=tazawa&responseType=large"_s;
    // Values are percent-encoded, so an & or = inside a code stays part of that code's value and
    // cannot start a new parameter.
    QTest::newRow("code cannot add parameters")
        << SimpleEdit([](SimpleHotelQuery &q) { q.middleClassCode = u"akita&hits=1"_s; })
        << u"&middleClassCode=akita%26hits%3D1&responseType=large"_s;
    // Floats print in short decimal form with no exponent: 128440.51f gives 128440.51 and 1.5f
    // gives 1.5.
    QTest::newRow("position as single-precision decimals") << SimpleEdit([](SimpleHotelQuery &q) {
        q.latitude = 128440.51f;
        q.longitude = 503172.25f;
        q.searchRadius = 1.5f;
    }) << u"&latitude=128440.51&longitude=503172.25&searchRadius=1.5&responseType=large"_s;
    // Whole values lose the decimal point: 0.0f gives 0 and 3.0f gives 3. A latitude set to 0 is
    // still sent, unlike one left unset.
    QTest::newRow("whole and zero values") << SimpleEdit([](SimpleHotelQuery &q) {
        q.latitude = 0.0f;
        q.searchRadius = 3.0f;
    }) << u"&latitude=0&searchRadius=3&responseType=large"_s;
    // Hits 30 and page 1 are left out of the simple search; any other value is sent.
    QTest::newRow("hits 30 and page 1 are defaults") << SimpleEdit([](SimpleHotelQuery &q) {
        q.hits = 30;
        q.page = 1;
    }) << u"&responseType=large"_s;
    QTest::newRow("other hits and page") << SimpleEdit([](SimpleHotelQuery &q) {
        q.hits = 10;
        q.page = 2;
    }) << u"&hits=10&page=2&responseType=large"_s;
    // Condition names follow bit order, not the order the flags were ORed: Onsen | Kinen | Dinner
    // gives kinen,onsen,dinner. 0x3f sets all six: kinen, internet, daiyoku, onsen, breakfast,
    // dinner.
    QTest::newRow("conditions in bit order") << SimpleEdit([](SimpleHotelQuery &q) {
        q.squeeze = SqueezeFlag::Onsen | SqueezeFlag::Kinen | SqueezeFlag::Dinner;
    }) << u"&squeezeCondition=kinen,onsen,dinner&responseType=large"_s;
    QTest::newRow("all six conditions") << SimpleEdit([](SimpleHotelQuery &q) { q.squeeze = 0x3f; })
                                        << u"&squeezeCondition=kinen,internet,daiyoku,onsen,breakfast,dinner"
                                           u"&responseType=large"_s;
    // Only the six condition bits produce names. AllReturn, and bits 64 and 128, add nothing to
    // the simple search.
    QTest::newRow("all-return bit alone sends no condition")
        << SimpleEdit([](SimpleHotelQuery &q) { q.squeeze = SqueezeFlag::AllReturn; }) << u"&responseType=large"_s;
    QTest::newRow("a preset's field bits send no condition")
        << SimpleEdit([](SimpleHotelQuery &q) { q.squeeze = 64 | 128; }) << u"&responseType=large"_s;
    // Of the search flags, only CarrierMobile and DatumDegrees are sent, as carrier=1 and
    // datumType=1. CarrierPc, SumDisplay and OrSearch leave no trace.
    QTest::newRow("carrier and datum") << SimpleEdit([](SimpleHotelQuery &q) {
        q.flags = SearchFlag::DatumDegrees | SearchFlag::CarrierMobile;
    }) << u"&carrier=1&datumType=1&responseType=large"_s;
    QTest::newRow("bits it does not read") << SimpleEdit([](SimpleHotelQuery &q) {
        q.flags = SearchFlag::CarrierPc | SearchFlag::SumDisplay | SearchFlag::OrSearch;
    }) << u"&responseType=large"_s;
    // Full order: class codes, hotel number, position, hits, page, conditions, carrier, datum,
    // then responseType.
    QTest::newRow("everything, in order")
        << SimpleEdit([](SimpleHotelQuery &q) {
               q.largeClassCode = u"japan"_s;
               q.middleClassCode = u"akita"_s;
               q.smallClassCode = u"tazawa"_s;
               q.hotelNo = 12;
               q.latitude = 1.25f;
               q.longitude = 2.5f;
               q.searchRadius = 3.0f;
               q.hits = 5;
               q.page = 4;
               q.squeeze = SqueezeFlag::Internet;
               q.flags = SearchFlag::CarrierMobile | SearchFlag::DatumDegrees;
           })
        << u"&largeClassCode=japan&middleClassCode=akita&smallClassCode=tazawa&hotelNo=12&latitude=1.25&longitude=2.5"
           u"&searchRadius=3&hits=5&page=4&squeezeCondition=internet&carrier=1&datumType=1&responseType=large"_s;
}

void TravelTest::simpleHotelSearchUrl()
{
    QFETCH(SimpleEdit, edit);
    QFETCH(QString, tail);
    Rig rig;
    SimpleHotelQuery query;
    edit(query);
    // Each row edits a default query and compares the whole URL, so a change in parameter order
    // also fails.
    QCOMPARE(buildSimpleHotelSearchUrl(rig.client, query), prefix(u"3.0", u"SimpleHotelSearch", u"2009-10-20") + tail);
}

void TravelTest::vacantHotelSearchUrl_data()
{
    QTest::addColumn<VacancyEdit>("edit");
    QTest::addColumn<QString>("tail");

    // area, dates and fixed are the pieces most rows share. fixed is the tail every vacancy URL
    // ends with, after responseType.
    const QString area = u"&largeClassCode=japan&middleClassCode=hokkaido&smallClassCode=sapporo&detailClassCode=A"_s;
    const QString dates = u"&checkinDate=2012-07-05&checkoutDate=2012-07-06"_s;
    const QString fixed = u"&responseType=large&hotelThumbnailSize=3&searchPattern=1"_s;

    // With the base query set in vacantHotelSearchUrl, hits=30, page=1 and sort=standard are all
    // sent even at those values, unlike in the simple search.
    QTest::newRow("two adults, one room, standard order") << VacancyEdit([](VacantHotelQuery &) {})
                                                          << area
            + u"&checkinDate=2012-07-05&checkoutDate=2012-07-06&adultNum=2&hits=30&page=1&sort=standard"
              u"&responseType=large&hotelThumbnailSize=3&searchPattern=1";
    // areaCodes is a comma list read level by level; a trailing comma adds no detail code, so this
    // row stops at smallClassCode.
    QTest::newRow("lowest area at the third level")
        << VacancyEdit([](VacantHotelQuery &q) { q.areaCodes = u"japan,hokkaido,jozankei,"_s; })
        << u"&largeClassCode=japan&middleClassCode=hokkaido&smallClassCode=jozankei"_s + dates
            + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    // An empty list sends no class code at all; the URL starts straight with the dates.
    QTest::newRow("no area") << VacancyEdit([](VacantHotelQuery &q) { q.areaCodes.clear(); })
                             << dates + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    // Codes are trimmed and an empty one is skipped, but the others keep their level. In " japan
    // ,,tokyo, A", tokyo is the small class, not the middle one.
    QTest::newRow("codes trimmed, empty middle left out")
        << VacancyEdit([](VacantHotelQuery &q) { q.areaCodes = u" japan ,,tokyo, A"_s; })
        << u"&largeClassCode=japan&smallClassCode=tokyo&detailClassCode=A"_s + dates
            + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("code cannot add parameters")
        << VacancyEdit([](VacantHotelQuery &q) { q.areaCodes = u"japan,tokyo&page=9"_s; })
        << u"&largeClassCode=japan&middleClassCode=tokyo%26page%3D9"_s + dates
            + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    // The hotel number sits between the class codes and the dates.
    QTest::newRow("hotel number after the area")
        << VacancyEdit([](VacantHotelQuery &q) { q.hotelNo = 7045; })
        << area + u"&hotelNo=7045" + dates + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("month and day padded") << VacancyEdit([](VacantHotelQuery &q) {
        q.checkinDate = QDate(2013, 1, 2);
        q.checkoutDate = QDate(2013, 12, 31);
    }) << area + u"&checkinDate=2013-01-02&checkoutDate=2013-12-31&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    // adultNum 1 and roomNum 1 are left out. The next row shows adultNum 0 is still sent, so only
    // the value 1 is dropped.
    QTest::newRow("one adult and one room are defaults") << VacancyEdit([](VacantHotelQuery &q) {
        q.adultNum = 1;
        q.roomNum = 1;
    }) << area + dates + u"&hits=30&page=1&sort=standard" + fixed;
    // The party goes out in a fixed order whatever order the fields were set in: adultNum,
    // upClassNum, lowClassNum, the four infant counts, then roomNum. Child counts of 0 are left
    // out, as the one-child row shows.
    QTest::newRow("whole party in order, then rooms") << VacancyEdit([](VacantHotelQuery &q) {
        q.roomNum = 3;
        q.infantWithoutMBNum = 7;
        q.infantWithBNum = 6;
        q.infantWithMNum = 5;
        q.infantWithMBNum = 4;
        q.lowClassNum = 3;
        q.upClassNum = 2;
        q.adultNum = 0;
    })
                                                      << area + dates
            + u"&adultNum=0&upClassNum=2&lowClassNum=3&infantWithMBNum=4&infantWithMNum=5&infantWithBNum=6"
              u"&infantWithoutMBNum=7&roomNum=3&hits=30&page=1&sort=standard"
            + fixed;
    QTest::newRow("one child kind") << VacancyEdit([](VacantHotelQuery &q) {
        q.infantWithMNum = 1;
    }) << area + dates + u"&adultNum=2&infantWithMNum=1&hits=30&page=1&sort=standard" + fixed;
    // A max charge of 0 yen is sent; only a negative amount, in yen or in raw units, means no
    // bound.
    QTest::newRow("max charge 0 is sent")
        << VacancyEdit([](VacantHotelQuery &q) { q.maxCharge = Util::Currency::fromYen(0); })
        << area + dates + u"&adultNum=2&maxCharge=0&hits=30&page=1&sort=standard" + fixed;
    // maxCharge goes before minCharge in the URL.
    QTest::newRow("charges, max before min") << VacancyEdit([](VacantHotelQuery &q) {
        q.minCharge = Util::Currency::fromYen(5000);
        q.maxCharge = Util::Currency::fromYen(20000);
    }) << area + dates + u"&adultNum=2&maxCharge=20000&minCharge=5000&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("negative charges are no bound") << VacancyEdit([](VacantHotelQuery &q) {
        q.minCharge = Util::Currency::fromYen(-1);
        q.maxCharge = Util::Currency::fromRaw(-1);
    }) << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    // Position fields are strings sent as given, but percent-encoded like every other value.
    QTest::newRow("position as passed") << VacancyEdit([](VacantHotelQuery &q) {
        q.latitude = u"128440.51"_s;
        q.longitude = u"503172.21"_s;
        q.searchRadius = u"1"_s;
    })
                                        << area + dates
            + u"&adultNum=2&latitude=128440.51&longitude=503172.21&searchRadius=1&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("position cannot add parameters")
        << VacancyEdit([](VacantHotelQuery &q) { q.searchRadius = u"3&hits=1"_s; })
        << area + dates + u"&adultNum=2&searchRadius=3%26hits%3D1&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("hits and page always") << VacancyEdit([](VacantHotelQuery &q) {
        q.hits = 10;
        q.page = 5;
    }) << area + dates + u"&adultNum=2&hits=10&page=5&sort=standard" + fixed;
    // Only sort indexes 8, 9 and 20 produce a vacancy sort: +roomCharge, -roomCharge and standard.
    // Any other index, 0 here, sends no sort parameter.
    QTest::newRow("cheapest first") << VacancyEdit([](VacantHotelQuery &q) { q.sortIndex = 8; })
                                    << area + dates + u"&adultNum=2&hits=30&page=1&sort=+roomCharge" + fixed;
    QTest::newRow("dearest first") << VacancyEdit([](VacantHotelQuery &q) { q.sortIndex = 9; })
                                   << area + dates + u"&adultNum=2&hits=30&page=1&sort=-roomCharge" + fixed;
    QTest::newRow("other sort index sends no sort") << VacancyEdit([](VacantHotelQuery &q) { q.sortIndex = 0; })
                                                    << area + dates + u"&adultNum=2&hits=30&page=1" + fixed;
    // Conditions follow the sort, in bit order: Breakfast | Daiyoku gives daiyoku,breakfast.
    QTest::newRow("conditions after the sort")
        << VacancyEdit([](VacantHotelQuery &q) { q.squeeze = SqueezeFlag::Breakfast | SqueezeFlag::Daiyoku; })
        << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard&squeezeCondition=daiyoku,breakfast" + fixed;
    // AllReturn alone sends no empty squeezeCondition. It adds allReturnFlag=1 after carrier and
    // datum, just before the fixed tail.
    QTest::newRow("all-return: no empty condition, the flag last") << VacancyEdit([](VacantHotelQuery &q) {
        q.squeeze = SqueezeFlag::AllReturn;
        q.flags = SearchFlag::CarrierMobile | SearchFlag::DatumDegrees;
    }) << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard&carrier=1&datumType=1&allReturnFlag=1" + fixed;
    // Bit 64 alone sends nothing in the vacancy search either.
    QTest::newRow("a vacancy preset without facilities")
        << VacancyEdit([](VacantHotelQuery &q) { q.squeeze = 64; })
        << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
    QTest::newRow("conditions with all-return")
        << VacancyEdit([](VacantHotelQuery &q) { q.squeeze = SqueezeFlag::AllReturn | SqueezeFlag::Kinen; })
        << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard&squeezeCondition=kinen&allReturnFlag=1" + fixed;
    QTest::newRow("datum alone") << VacancyEdit([](VacantHotelQuery &q) { q.flags = SearchFlag::DatumDegrees; })
                                 << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard&datumType=1" + fixed;
    // CarrierPc, SumDisplay and Field0 have no effect on the vacancy URL.
    QTest::newRow("bits it does not read") << VacancyEdit([](VacantHotelQuery &q) {
        q.flags = SearchFlag::CarrierPc | SearchFlag::SumDisplay | SearchFlag::Field0;
    }) << area + dates + u"&adultNum=2&hits=30&page=1&sort=standard" + fixed;
}

void TravelTest::vacantHotelSearchUrl()
{
    QFETCH(VacancyEdit, edit);
    QFETCH(QString, tail);
    Rig rig;
    VacantHotelQuery query;
    // Each row starts from a full query (four area levels, one night, two adults, one room, 30
    // hits on page 1, sort index 20) and then applies its edit.
    query.areaCodes = u"japan,hokkaido,sapporo,A"_s;
    query.checkinDate = QDate(2012, 7, 5);
    query.checkoutDate = QDate(2012, 7, 6);
    query.adultNum = 2;
    query.roomNum = 1;
    query.hits = 30;
    query.page = 1;
    query.sortIndex = 20;
    edit(query);
    QCOMPARE(buildVacantHotelSearchUrl(rig.client, query), prefix(u"3.0", u"VacantHotelSearch", u"2009-10-20") + tail);
}

void TravelTest::keywordHotelSearchUrl_data()
{
    QTest::addColumn<KeywordEdit>("edit");
    QTest::addColumn<QString>("tail");

    // The keyword is always sent, even when empty.
    QTest::newRow("empty keyword is sent")
        << KeywordEdit([](KeywordHotelQuery &) {}) << u"&keyword=&responseType=large"_s;
    // The keyword is UTF-8 percent-encoded with a space as +, and a literal + becomes %2B so it
    // does not read back as a space.
    QTest::newRow("keyword encoded, space as plus")
        << KeywordEdit([](KeywordHotelQuery &q) { q.keyword = u"札幌 温泉+"_s; })
        << u"&keyword=%E6%9C%AD%E5%B9%8C+%E6%B8%A9%E6%B3%89%2B&responseType=large"_s;
    QTest::newRow("keyword cannot add parameters")
        << KeywordEdit([](KeywordHotelQuery &q) { q.keyword = u"spa&page=2"_s; })
        << u"&keyword=spa%26page%3D2&responseType=large"_s;
    QTest::newRow("middle class trimmed")
        << KeywordEdit([](KeywordHotelQuery &q) { q.middleClassCode = u" hokkaido "_s; })
        << u"&keyword=&middleClassCode=hokkaido&responseType=large"_s;
    // A middle class of 0 is sent as it stands; only an empty code counts as unset.
    QTest::newRow("country stands as 0") << KeywordEdit([](KeywordHotelQuery &q) { q.middleClassCode = u"0"_s; })
                                         << u"&keyword=&middleClassCode=0&responseType=large"_s;
    // The keyword search leaves out hits 20 and page 1, not the 30 and 1 of the simple search.
    QTest::newRow("hits 20 and page 1 are defaults") << KeywordEdit([](KeywordHotelQuery &q) {
        q.hits = 20;
        q.page = 1;
    }) << u"&keyword=&responseType=large"_s;
    QTest::newRow("hits 30, page 2") << KeywordEdit([](KeywordHotelQuery &q) {
        q.hits = 30;
        q.page = 2;
    }) << u"&keyword=&hits=30&page=2&responseType=large"_s;
    // Sort follows the same three-index rule as the vacancy search. Index 18 has a sort key in the
    // shared table but sends nothing here.
    QTest::newRow("sort 8") << KeywordEdit([](KeywordHotelQuery &q) { q.sortIndex = 8; })
                            << u"&keyword=&sort=+roomCharge&responseType=large"_s;
    QTest::newRow("sort 9") << KeywordEdit([](KeywordHotelQuery &q) { q.sortIndex = 9; })
                            << u"&keyword=&sort=-roomCharge&responseType=large"_s;
    QTest::newRow("sort 20") << KeywordEdit([](KeywordHotelQuery &q) { q.sortIndex = 20; })
                             << u"&keyword=&sort=standard&responseType=large"_s;
    QTest::newRow("sort index of another market")
        << KeywordEdit([](KeywordHotelQuery &q) { q.sortIndex = 18; }) << u"&keyword=&responseType=large"_s;
    // SumDisplay becomes sumDisplayFlag=1 only in the keyword search; the simple and vacancy
    // builders ignore it.
    QTest::newRow("area counts when asked for")
        << KeywordEdit([](KeywordHotelQuery &q) { q.flags = SearchFlag::SumDisplay; })
        << u"&keyword=&sumDisplayFlag=1&responseType=large"_s;
    // fieldFlags 0x80 becomes searchField=1; bit 0x40, DatumDegrees, CarrierPc and flag bit 0x80
    // send nothing.
    QTest::newRow("facility names only") << KeywordEdit([](KeywordHotelQuery &q) { q.fieldFlags = 0x80; })
                                         << u"&keyword=&searchField=1&responseType=large"_s;
    QTest::newRow("field bit 0x40 and datum bit do nothing") << KeywordEdit([](KeywordHotelQuery &q) {
        q.fieldFlags = 0x40;
        q.flags = SearchFlag::DatumDegrees | SearchFlag::CarrierPc | 0x80;
    }) << u"&keyword=&responseType=large"_s;
    // Full order: keyword, middle class, hits, page, sort, sumDisplayFlag, carrier, searchField,
    // then responseType.
    QTest::newRow("everything, in order")
        << KeywordEdit([](KeywordHotelQuery &q) {
               q.keyword = u"温泉"_s;
               q.middleClassCode = u"akita"_s;
               q.hits = 5;
               q.page = 3;
               q.sortIndex = 9;
               q.flags = SearchFlag::SumDisplay | SearchFlag::CarrierMobile;
               q.fieldFlags = 0x80;
           })
        << u"&keyword=%E6%B8%A9%E6%B3%89&middleClassCode=akita&hits=5&page=3&sort=-roomCharge&sumDisplayFlag=1"
           u"&carrier=1&searchField=1&responseType=large"_s;
}

void TravelTest::keywordHotelSearchUrl()
{
    QFETCH(KeywordEdit, edit);
    QFETCH(QString, tail);
    Rig rig;
    KeywordHotelQuery query;
    edit(query);
    QCOMPARE(
        buildKeywordHotelSearchUrl(rig.client, query), prefix(u"3.0", u"KeywordHotelSearch", u"2009-10-20") + tail);
}

void TravelTest::areaClassUrl()
{
    Rig rig;
    // The area list URL has nothing past the prefix, and it uses API version 2.0 with operation
    // version 2009-03-26.
    QCOMPARE(buildAreaClassUrl(rig.client), prefix(u"2.0", u"GetAreaClass", u"2009-03-26"));
}

// ---- Answers ----

void TravelTest::readHotels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected");

    // Each row checks one field of one hotel, so a failure names the exact field and hotel.
    const auto row = [](int index, const char *field, const QVariant &expected) {
        QTest::addRow("%d %s", index, field) << index << QByteArray(field) << expected;
    };
    const QString info = u"https://img.travel.rakuten.co.jp/image/tr/api/hs/Hnk0o/?f_no=7045"_s;

    row(0, "hotelNo", qint64(7045));
    row(0, "hotelName", u"ホテル&スパ　札幌"_s);
    row(0, "hotelKanaName", u"ほてるあんどすぱ　さっぽろ"_s);
    row(0, "hotelMinCharge", qint64(3350));
    row(0, "areaSum", u"札幌駅周辺"_s);
    row(0, "hotelSpecial", u"札幌駅から徒歩5分。<BR>大浴場&サウナ"_s);
    row(0, "checkinTime", timeOfDay(15, 0));
    row(0, "checkoutTime", timeOfDay(10, 0));
    row(0, "lastCheckinTime", timeOfDay(23, 30));
    // Float fields compare against double of the same float literal, matching widen, so 155032.83f
    // is compared after rounding to float.
    row(0, "latitude", double(155032.83f));
    row(0, "longitude", double(508861.87f));
    row(0, "postalCode", u"060-0005"_s);
    row(0, "address1", u"北海道"_s);
    row(0, "address2", u"札幌市中央区北5条西2丁目　\U00020BB7田ビル"_s);
    row(0, "telephoneNo", u"011-000-0000"_s);
    row(0, "faxNo", u"011-000-0001"_s);
    row(0, "access", u"JR札幌駅南口より徒歩3分\"地下直結\""_s);
    row(0, "nearestStation", QString());
    row(0, "parkingInformation", u"有り（7:00\uFF5E22:00） 1泊1,000円"_s);
    row(0, "hotelRoomNum", qint64(210));
    row(0, "roomFacilities", u"バス・トイレ,冷蔵庫"_s);
    row(0, "hotelFacilities", u"大浴場,コインランドリー&乾燥機"_s);
    row(0, "privilege", u"朝食無料"_s);
    row(0, "aboutPointAdd", u"ポイント2倍"_s);
    row(0, "aboutMileageAdd", QString());
    row(0, "breakfastPlace", u"レストラン,部屋"_s);
    row(0, "dinnerPlace", u"レストラン"_s);
    row(0, "bathType", u"大浴場,露天風呂"_s);
    row(0, "bathQuality", u"単純温泉"_s);
    row(0, "bathBenefits", u"神経痛,疲労回復"_s);
    row(0, "availableCreditCard", u"VISA,JCB"_s);
    row(0, "aboutCreditCardNote", u"'現地払い'のみ"_s);
    row(0, "aboutLeisure", u"スキー場まで車で30分"_s);
    row(0, "note", u"ペット不可"_s);
    row(0, "cancelPolicy", u"前日50%<当日100%>"_s);
    row(0, "linguisticLevel", u"英語：日常会話"_s);
    row(0, "handicappedFacilities", u"車椅子対応トイレ"_s);
    row(0, "otherInformation", QString());
    row(0, "hotelClassCode", QString());
    // The keyword fixture gives no record count and a lowest charge that compares as the text "0".
    row(0, "recordCount", qint64(0));
    row(0, "lowestCharge", u"0"_s);
    row(0, "hotelImageUrl", u"https://img.travel.rakuten.co.jp/share/HOTEL/7045/7045.jpg"_s);
    row(0, "roomImageUrl", u"https://img.travel.rakuten.co.jp/share/HOTEL/7045/7045_room.jpg"_s);
    row(0, "hotelMapImageUrl", u"https://img.travel.rakuten.co.jp/share/HOTEL/7045/7045map.gif"_s);
    row(0, "middleClassCode", u"hokkaido"_s);
    row(0, "smallClassCode", u"sapporo"_s);
    // hotelInformationUrl keeps a literal &amp; while the other three URLs have a plain &, so
    // every URL is compared character for character.
    row(0, "hotelInformationUrl", QString(info + u"&amp;f_flg=PLAN"));
    row(0, "planListUrl", QString(info + u"&f_flg=PLAN"));
    row(0, "dpPlanListUrl", QString(info + u"&f_flg=DP"));
    row(0, "reviewUrl", QString(info + u"&f_flg=REVIEW"));
    row(0, "reserveTelephoneNo", u"0120-000-000"_s);
    row(0, "reviewCount", qint64(1203));
    row(0, "reviewAverage", double(4.25f));
    row(0, "serviceAverage", double(4.5f));
    row(0, "locationAverage", double(4.75f));
    row(0, "roomAverage", double(0));
    row(0, "equipmentAverage", double(4));
    row(0, "bathAverage", double(3.5f));
    row(0, "mealAverage", double(0));

    // Hotel 1 checks that elements it lacks leave their defaults: 0 for numbers, an empty string,
    // and a null QDateTime for the last check-in time.
    row(1, "hotelNo", qint64(7046));
    row(1, "hotelName", u"民宿　山田"_s);
    row(1, "hotelMinCharge", qint64(0));
    row(1, "latitude", double(0));
    row(1, "reviewCount", qint64(0));
    row(1, "checkinTime", timeOfDay(16, 0));
    row(1, "checkoutTime", timeOfDay(9, 30));
    row(1, "lastCheckinTime", QDateTime());
    row(1, "serviceAverage", double(0));
    row(1, "roomFacilities", QString());
    row(1, "note", QString());
}

void TravelTest::readHotels()
{
    QFETCH(int, index);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    Rig rig;
    // Each row parses the same fixture, which must give exactly two hotels before the field is
    // checked.
    rig.transport.answers = { fixture("travel_keyword.xml") };
    const QList<HotelInfo> hotels = WebService::readHotels(rig.client, u"http://host/hotels"_s);
    QCOMPARE(hotels.size(), 2);
    QCOMPARE(hotelField(hotels.at(index), field), expected);
}

void TravelTest::otherInfoBlock_data()
{
    QTest::addColumn<QString>("blocks"); // the blocks after hotelBasicInfo
    QTest::addColumn<QString>("privilege");
    QTest::addColumn<QString>("otherInformation");

    // The &amp; in the answer becomes & in the field.
    QTest::newRow("other block, as the service answers")
        << u"<hotelFacilitiesInfo><hotelRoomNum>9</hotelRoomNum></hotelFacilitiesInfo>"
           u"<hotelPolicyInfo/><hotelOtherInfo><privilege>朝食&amp;夕食付</privilege>"
           u"<otherInformation>駐車場あり</otherInformation></hotelOtherInfo>"_s
        << u"朝食&夕食付"_s << u"駐車場あり"_s;
    QTest::newRow("facilities block, as older answers did")
        << u"<hotelFacilitiesInfo><privilege>特典A</privilege><otherInformation>その他A</otherInformation>"
           u"</hotelFacilitiesInfo>"_s
        << u"特典A"_s << u"その他A"_s;
    // privilege and otherInformation can come from either block. Each element in hotelOtherInfo
    // replaces only its own counterpart from hotelFacilitiesInfo, so the older otherInformation
    // survives here.
    QTest::newRow("other block wins, element by element")
        << u"<hotelFacilitiesInfo><privilege>古い特典</privilege><otherInformation>古い情報</otherInformation>"
           u"</hotelFacilitiesInfo><hotelOtherInfo><privilege>新しい特典</privilege></hotelOtherInfo>"_s
        << u"新しい特典"_s << u"古い情報"_s;
    // An empty privilege element in hotelOtherInfo still replaces a filled one from the facilities
    // block.
    QTest::newRow("empty element in the other block counts")
        << u"<hotelFacilitiesInfo><privilege>古い特典</privilege></hotelFacilitiesInfo>"
           u"<hotelOtherInfo><privilege/></hotelOtherInfo>"_s
        << QString() << QString();
    QTest::newRow("neither") << u"<hotelFacilitiesInfo/>"_s << QString() << QString();
}

void TravelTest::otherInfoBlock()
{
    QFETCH(QString, blocks);
    QFETCH(QString, privilege);
    QFETCH(QString, otherInformation);
    Rig rig;
    // Builds a one-hotel SimpleHotelSearch answer around the row's blocks.
    rig.transport.answers = { restAnswer(u"SimpleHotelSearch",
        pagingInfo(1, 1, 1)
            + u"<hotels><hotel><hotelBasicInfo><hotelNo>7</hotelNo>"
              u"</hotelBasicInfo>"
            + blocks + u"</hotel></hotels>") };
    const QList<HotelInfo> hotels = WebService::readHotels(rig.client, u"http://host/hotels"_s);
    QCOMPARE(hotels.size(), 1);
    QCOMPARE(hotels.first().privilege, privilege);
    QCOMPARE(hotels.first().otherInformation, otherInformation);
}

void TravelTest::readHotelsPagingAndFailures()
{
    {
        Rig rig;
        rig.transport.answers = { fixture("travel_keyword.xml") };
        WebService::readHotels(rig.client, u"http://host/hotels"_s);
        // After reading, the client's lastPageInfo holds the fixture's paging header.
        PageInfo expected;
        expected.count = 45;
        expected.page = 1;
        expected.first = 1;
        expected.last = 2;
        expected.pageCount = 23;
        QCOMPARE(rig.client.lastPageInfo(), expected);
        // The request URL names no operation, so the operation in the log header comes from the
        // answer.
        QVERIFY(rig.log.contains(u"RakutenAPI KeywordHotelSearch\t//----"_s));
    }
    {
        // A hotel number that does not read loses the whole page.
        Rig rig;
        rig.transport.answers = { restAnswer(u"KeywordHotelSearch",
            u"<hotels><hotel><hotelBasicInfo><hotelNo>7045</hotelNo></hotelBasicInfo>"
            u"</hotel><hotel><hotelBasicInfo><hotelNo>7046x</hotelNo></hotelBasicInfo>"
            u"</hotel></hotels>"_s) };
        QVERIFY(WebService::readHotels(rig.client, u"http://host/hotels"_s).isEmpty());
        // The read error is logged once for the page, not once per hotel.
        QVERIFY(rig.log.filter(u"x Read Error KeywordHotelSearch"_s).size() == 1);
    }
    {
        // A hotel without any block is still a hotel.
        Rig rig;
        rig.transport.answers = { restAnswer(u"KeywordHotelSearch", u"<hotels><hotel/></hotels>"_s) };
        const QList<HotelInfo> hotels = WebService::readHotels(rig.client, u"http://host/hotels"_s);
        QCOMPARE(hotels.size(), 1);
        QCOMPARE(hotels.at(0), HotelInfo());
    }
    {
        Rig rig;
        rig.transport.answers = { restAnswer(u"KeywordHotelSearch", QString(), u"NotFound") };
        // NotFound gives an empty list after exactly one request.
        QVERIFY(WebService::readHotels(rig.client, u"http://host/hotels"_s).isEmpty());
        QCOMPARE(rig.transport.urls, QStringList { u"http://host/hotels"_s });
    }
}

void TravelTest::readVacantHotels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected");

    const auto row = [](int index, const char *field, const QVariant &expected) {
        QTest::addRow("%d %s", index, field) << index << QByteArray(field) << expected;
    };
    const QString info = u"https://img.travel.rakuten.co.jp/image/tr/api/hs/Hnk0o/?f_no=7045"_s;

    row(0, "hotelNo", qint64(7045));
    row(0, "hotelName", u"ホテル&スパ　札幌"_s);
    row(0, "hotelKanaName", u"ほてるあんどすぱ"_s);
    row(0, "hotelSpecial", u"札幌駅から徒歩5分。<BR>大浴場&サウナ"_s);
    row(0, "checkinTime", timeOfDay(15, 0));
    row(0, "checkoutTime", timeOfDay(10, 0));
    row(0, "postalCode", u"060-0005"_s);
    row(0, "address1", u"北海道"_s);
    row(0, "address2", u"札幌市中央区北5条西2丁目　\U00020BB7田ビル"_s);
    row(0, "telephoneNo", u"011-000-0000"_s);
    row(0, "faxNo", u"011-000-0001"_s);
    row(0, "access", u"JR札幌駅&地下鉄さっぽろ駅"_s);
    row(0, "nearestStation", u"札幌"_s);
    row(0, "parkingInformation", u"有り&nbsp;（7:00\u301C22:00）"_s);
    row(0, "recordCount", qint64(4));
    row(0, "lowestCharge", u"8000"_s);
    row(0, "highestCharge", u"12500.5"_s);
    // The leading space of hotelImageUrl survives, so the reader does not trim text fields.
    row(0, "hotelImageUrl", u" https://img.travel.rakuten.co.jp/share/HOTEL/7045/7045.jpg"_s);
    row(0, "hotelInformationUrl", QString(info + u"&f_flg=INFO"));
    row(0, "planListUrl", QString(info + u"&f_flg=PLAN"));
    row(0, "dpPlanListUrl", QString(info + u"&f_flg=DP"));
    row(0, "reviewUrl", QString(info + u"&f_flg=REVIEW"));
    row(0, "reserveTelephoneNo", u"0120-000-000"_s);
    // Keyword-only fields stay empty.
    row(0, "hotelMinCharge", qint64(0));
    row(0, "latitude", double(0));
    row(0, "lastCheckinTime", QDateTime());
    row(0, "middleClassCode", QString());
    row(0, "reviewCount", qint64(0));
    row(0, "reviewAverage", double(0));

    // Hotel 1 has no charges or check-in time: both charges read "0" and the check-in time is a
    // null QDateTime.
    row(1, "hotelNo", qint64(7046));
    row(1, "lowestCharge", u"0"_s);
    row(1, "highestCharge", u"0"_s);
    row(1, "checkinTime", QDateTime());
}

void TravelTest::readVacantHotels()
{
    QFETCH(int, index);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    Rig rig;
    rig.transport.answers = { fixture("travel_vacancy.xml") };
    const VacancyAnswer answer = WebService::readVacantHotels(rig.client, u"http://host/vacancy"_s);
    QCOMPARE(answer.hotels.size(), 2);
    QCOMPARE(answer.plans.size(), 2);
    QCOMPARE(hotelField(answer.hotels.at(index), field), expected);
    // Besides the field, each row checks two hotels, two plans and the stored paging count of 31
    // from the fixture.
    QCOMPARE(rig.client.lastPageInfo().count, 31);
}

void TravelTest::readVacantHotelsPlans_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected");

    const auto row = [](int index, const char *field, const QVariant &expected) {
        QTest::addRow("%d %s", index, field) << index << QByteArray(field) << expected;
    };
    row(0, "roomClass", u"twn"_s);
    row(0, "roomName", u"ツイン&禁煙"_s);
    row(0, "planId", u"1234567"_s); // the first roomInfo only
    row(0, "planContents", u"朝食付き<BR>\"早割\""_s);
    // pointRate is a float field and is widened to double like the hotel averages.
    row(0, "pointRate", double(2));
    row(0, "withDinner", false);
    row(0, "dinnerSelectable", true);
    row(0, "withBreakfast", true);
    row(0, "breakfastSelectable", false);
    row(0, "payment", u"現地決済&カード決済"_s);
    row(0, "reserveUrl", u"https://img.travel.rakuten.co.jp/image/tr/api/re/?f_no=7045&f_camp_id=1234567"_s);
    row(0, "salesformFlag", qint64(0));
    // stayDate reads as a QDateTime at midnight of that day.
    row(0, "stayDate", QDateTime(QDate(2012, 7, 5), QTime(0, 0)));
    row(0, "rakutenCharge", u"8000"_s);
    row(0, "total", u"16000"_s);
    row(0, "chargeFlag", qint64(1));
    row(0, "number1", qint64(0));
    row(0, "text", QString());

    // Plan 1 has no daily charge: a null stay date, empty charge text and chargeFlag 0.
    row(1, "roomName", u"和室"_s);
    row(1, "pointRate", double(1.5f));
    row(1, "withDinner", true);
    row(1, "withBreakfast", false);
    row(1, "salesformFlag", qint64(1));
    row(1, "stayDate", QDateTime());
    row(1, "rakutenCharge", QString());
    row(1, "chargeFlag", qint64(0));
}

void TravelTest::readVacantHotelsPlans()
{
    QFETCH(int, index);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    Rig rig;
    rig.transport.answers = { fixture("travel_vacancy.xml") };
    const VacancyAnswer answer = WebService::readVacantHotels(rig.client, u"http://host/vacancy"_s);
    QCOMPARE(answer.plans.size(), 2);
    QCOMPARE(planField(answer.plans.at(index), field), expected);
}

void TravelTest::vacancyShapes_data()
{
    QTest::addColumn<QStringList>("hotels");
    QTest::addColumn<int>("hotelCount");
    QTest::addColumn<QString>("plans");

    // Plans line up with hotels by position. A hotel without roomInfo leaves an empty plan slot,
    // except at the end, where no slot is added: three hotels give only p0,p1.
    QTest::newRow("every hotel with a plan") << QStringList { u"plan"_s, u"plan"_s, u"plan"_s } << 3 << u"p0,p1,p2"_s;
    QTest::newRow("second without roomInfo") << QStringList { u"plan"_s, u"none"_s, u"plan"_s } << 3 << u"p0,,p2"_s;
    QTest::newRow("third without roomInfo") << QStringList { u"plan"_s, u"plan"_s, u"none"_s } << 3 << u"p0,p1"_s;
    QTest::newRow("first without roomInfo") << QStringList { u"none"_s, u"plan"_s } << 2 << u",p1"_s;
    QTest::newRow("no roomInfo at all") << QStringList { u"none"_s, u"none"_s } << 2 << QString();
    // A hotel without hotelInfo stops reading; only the hotels and plans before it are kept.
    QTest::newRow("hotel without hotelInfo ends the list")
        << QStringList { u"plan"_s, u"noinfo"_s, u"plan"_s } << 1 << u"p0"_s;
    // A daily charge that does not read keeps that hotel and its plan, then stops reading.
    QTest::newRow("stay date not a date ends after its plan")
        << QStringList { u"plan"_s, u"baddate"_s, u"plan"_s } << 2 << u"p0,p1"_s;
    QTest::newRow("charge not a number ends after its plan")
        << QStringList { u"plan"_s, u"badcharge"_s, u"plan"_s } << 2 << u"p0,p1"_s;
    // With the bad total on the first hotel, one hotel and plan p0 are kept and the second hotel
    // is never read.
    QTest::newRow("empty total ends after its plan") << QStringList { u"badtotal"_s, u"plan"_s } << 1 << u"p0"_s;
    QTest::newRow("charge flag not a number ends after its plan")
        << QStringList { u"plan"_s, u"badflag"_s, u"plan"_s } << 2 << u"p0,p1"_s;
    // A missing chargeFlag element is no error, and reading goes on.
    QTest::newRow("missing charge flag goes on")
        << QStringList { u"plan"_s, u"noflag"_s, u"plan"_s } << 3 << u"p0,p1,p2"_s;
    // An unreadable hotel number drops the whole page, both hotels and plans, as readHotels does.
    QTest::newRow("hotel number not a number empties both") << QStringList { u"plan"_s, u"badno"_s } << 0 << QString();
    QTest::newRow("no hotels") << QStringList() << 0 << QString();
}

void TravelTest::vacancyShapes()
{
    QFETCH(QStringList, hotels);
    QFETCH(int, hotelCount);
    QFETCH(QString, plans);
    Rig rig;
    // The page starts at record 1, so the kept hotels must be H1, H2 and so on in order, which the
    // loop checks.
    rig.transport.answers = { vacancyPage(31, 1, hotels) };
    const VacancyAnswer answer = WebService::readVacantHotels(rig.client, u"http://host/vacancy"_s);
    QCOMPARE(answer.hotels.size(), hotelCount);
    QCOMPARE(planIds(answer.plans), plans);
    for (qsizetype i = 0; i < answer.hotels.size(); ++i) {
        QCOMPARE(answer.hotels.at(i).hotelName, u"H"_s + QString::number(i + 1));
    }
}

void TravelTest::readAreaClasses_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines");

    // Records come out depth first, each with its level from 1 to 4: a class is followed by all
    // its children before its next sibling.
    QTest::newRow("real codes, depth first")
        << fixture("travel_areas.xml")
        << QStringList { u"1 japan 日本"_s, u"2 hokkaido 北海道"_s, u"3 sapporo 札幌市内"_s,
               u"4 A JR札幌駅周辺・新札幌駅"_s, u"4 B 大通公園周辺（テレビ塔・時計台・狸小路）"_s,
               u"3 jozankei 定山渓"_s, u"2 aomori 青森県"_s, u"3 aomori 青森市内&浅虫温泉"_s, u"2 tokyo 東京都"_s,
               u"3 tokyo 東京２３区内"_s, u"4 A 東京駅・銀座・日本橋"_s, u"3 Ogasawara 小笠原諸島"_s, u"3 ritou "_s };
    QTest::newRow("small class under the first of two middle classes")
        << restAnswer(u"GetAreaClass",
               u"<largeClass><largeClassCode>japan</largeClassCode><largeClassName>日本</largeClassName>"
               u"<middleClass><middleClassCode>akita</middleClassCode><middleClassName>秋田県</middleClassName>"
               u"<smallClass><smallClassCode>tazawa</smallClassCode><smallClassName>田沢湖</smallClassName>"
               u"</smallClass></middleClass><middleClass><middleClassCode>iwate</middleClassCode>"
               u"<middleClassName>岩手県</middleClassName></middleClass></largeClass>"_s)
        << QStringList { u"1 japan 日本"_s, u"2 akita 秋田県"_s, u"3 tazawa 田沢湖"_s, u"2 iwate 岩手県"_s };
    // A missing name element gives an empty name, not an error.
    QTest::newRow("country without a name element")
        << restAnswer(u"GetAreaClass", u"<largeClass><largeClassCode>japan</largeClassCode></largeClass>"_s)
        << QStringList { u"1 japan "_s };
    // NotFound gives no records.
    QTest::newRow("not found") << restAnswer(u"GetAreaClass", QString(), u"NotFound") << QStringList();
}

void TravelTest::readAreaClasses()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    Rig rig;
    // Seeds lastPageInfo with count 77 so the check after reading can show it was left alone.
    PageInfo before;
    before.count = 77;
    rig.client.setLastPageInfo(before);
    rig.transport.answers = { answer };
    QCOMPARE(areaLines(WebService::readAreaClasses(rig.client, u"http://host/areas"_s)), lines);
    // The area list is no search: the paging header of the last search stays.
    QCOMPARE(rig.client.lastPageInfo(), before);
    // Area reads log under the header name Area.
    QVERIFY(rig.log.contains(u"RakutenAPI Area\t//----"_s));
}

// ---- Searches over page ranges ----

void TravelTest::runKeywordHotelSearch_data()
{
    QTest::addColumn<int>("pageFrom");
    QTest::addColumn<int>("pageTo");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QStringList>("pageParameters");
    QTest::addColumn<QList<int>>("hotels");
    QTest::addColumn<QList<int>>("range"); // count, first, last
    QTest::addColumn<QStringList>("logLines");

    // Page 1 sends no page parameter and page 2 sends &page=2. The range covers every page read:
    // count from the answers, first from the first page, last from the last.
    QTest::newRow("two full pages") << 1 << 2
                                    << QList<QByteArray> { keywordPage(45, 1, { 11, 12 }), keywordPage(45, 3, { 13 }) }
                                    << QStringList { QString(), u"&page=2"_s } << QList<int> { 11, 12, 13 }
                                    << QList<int> { 45, 1, 3 } << QStringList { u"o Success 1 - 3/45"_s };
    QTest::newRow("later pages") << 3 << 4
                                 << QList<QByteArray> { keywordPage(45, 41, { 41, 42 }), keywordPage(45, 43, { 43 }) }
                                 << QStringList { u"&page=3"_s, u"&page=4"_s } << QList<int> { 41, 42, 43 }
                                 << QList<int> { 45, 41, 43 } << QStringList { u"o Success 41 - 43/45"_s };
    // An empty second page stops the run before page 3 and logs x No Hotel; the range ends at the
    // last hotel read, 2.
    QTest::newRow("stops at the first empty page")
        << 1 << 3 << QList<QByteArray> { keywordPage(3, 1, { 11, 12 }), keywordPage(3, 3, {}) }
        << QStringList { QString(), u"&page=2"_s } << QList<int> { 11, 12 } << QList<int> { 3, 1, 2 }
        << QStringList { u"x No Hotel"_s, u"o Success 1 - 2/3"_s };
    // Nothing found leaves first and last at -1 and count at 0, logged as "-1 - -1/0".
    QTest::newRow("nothing found") << 1 << 2 << QList<QByteArray> { keywordPage(0, 0, {}) } << QStringList { QString() }
                                   << QList<int>() << QList<int> { 0, -1, -1 }
                                   << QStringList { u"x No Hotel"_s, u"o Success -1 - -1/0"_s };
}

void TravelTest::runKeywordHotelSearch()
{
    QFETCH(int, pageFrom);
    QFETCH(int, pageTo);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QStringList, pageParameters);
    QFETCH(QList<int>, hotels);
    QFETCH(QList<int>, range);
    QFETCH(QStringList, logLines);

    Rig rig;
    rig.transport.answers = answers;
    KeywordHotelQuery query;
    query.keyword = u"温泉"_s;
    query.middleClassCode = u"hokkaido"_s;
    query.page = 7; // the executor pages itself
    QList<HotelInfo> store(1); // the last run's hotels go
    // On return, store holds the hotels of every page read, in order, and the result holds the
    // range's count, first and last.
    const ResultRange result = WebService::runKeywordHotelSearch(rig.client, query, pageFrom, pageTo, store);

    QStringList expectedUrls;
    for (const QString &page : pageParameters) {
        expectedUrls.append(prefix(u"3.0", u"KeywordHotelSearch", u"2009-10-20")
            + u"&keyword=%E6%B8%A9%E6%B3%89&middleClassCode=hokkaido" + page + u"&responseType=large");
    }
    QCOMPARE(rig.transport.urls, expectedUrls);
    QCOMPARE(hotelNos(store), hotels);
    QCOMPARE((QList<int> { result.count, result.first, result.last }), range);
    for (const QString &line : logLines) {
        QVERIFY2(rig.log.contains(line), qPrintable(line));
    }
    // x No Hotel must appear exactly when the row expects it, so a run that reads every page it
    // asked for does not log it.
    QCOMPARE(rig.log.contains(u"x No Hotel"_s), logLines.contains(u"x No Hotel"_s));
}

void TravelTest::runVacantHotelSearch_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QList<int>>("hotels");
    QTest::addColumn<QString>("plans");
    QTest::addColumn<QList<int>>("range"); // count, first, last
    QTest::addColumn<bool>("noRoom");

    // Each page's plans follow its own hotels, and the range count comes from the answers' record
    // count.
    QTest::newRow("two pages") << QList<QByteArray> { vacancyPage(4, 1, { u"plan"_s, u"plan"_s }),
        vacancyPage(4, 3, { u"plan"_s, u"plan"_s }) }
                               << 2 << QList<int> { 1, 2, 3, 4 } << u"p0,p1,p0,p1"_s << QList<int> { 4, 1, 4 } << false;
    // The first page ends with a hotel without a plan: the plans of the next page stay beside their hotels.
    QTest::newRow("page ends with a hotel without plan")
        << QList<QByteArray> { vacancyPage(5, 1, { u"plan"_s, u"plan"_s, u"none"_s }),
               vacancyPage(5, 4, { u"plan"_s, u"plan"_s }) }
        << 2 << QList<int> { 1, 2, 3, 4, 5 } << u"p0,p1,,p0,p1"_s << QList<int> { 5, 1, 5 } << false;
    // On the last page, a trailing hotel without a plan adds no slot.
    QTest::newRow("last page ends with a hotel without plan")
        << QList<QByteArray> { vacancyPage(4, 1, { u"plan"_s, u"plan"_s }),
               vacancyPage(4, 3, { u"plan"_s, u"none"_s }) }
        << 2 << QList<int> { 1, 2, 3, 4 } << u"p0,p1,p0"_s << QList<int> { 4, 1, 4 } << false;
    // An empty page after a full one stops the run, keeps the first page and logs x No Room.
    QTest::newRow("stops at the first empty page")
        << QList<QByteArray> { vacancyPage(2, 1, { u"plan"_s, u"plan"_s }),
               restAnswer(u"VacantHotelSearch", QString(), u"NotFound") }
        << 2 << QList<int> { 1, 2 } << u"p0,p1"_s << QList<int> { 2, 1, 2 } << true;
    // A page whose hotels all lack plans counts as empty. No hotels are kept, the range is 0, -1,
    // -1, x No Room is logged and no second page is requested.
    QTest::newRow("a page of hotels without plans is empty")
        << QList<QByteArray> { vacancyPage(2, 1, { u"none"_s, u"none"_s }) } << 1 << QList<int>() << QString()
        << QList<int> { 0, -1, -1 } << true;
}

void TravelTest::runVacantHotelSearch()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, requests);
    QFETCH(QList<int>, hotels);
    QFETCH(QString, plans);
    QFETCH(QList<int>, range);
    QFETCH(bool, noRoom);

    Rig rig;
    rig.transport.answers = answers;
    VacantHotelQuery query;
    query.areaCodes = u"japan/hokkaido/sapporo/"_s; // as the search panel joins them
    query.checkinDate = QDate(2012, 7, 5);
    query.checkoutDate = QDate(2012, 7, 6);
    query.adultNum = 2;
    query.sortIndex = 20;
    // Both stores start non-empty (two hotels, three plans), so the checks show they are replaced,
    // not added to.
    QList<HotelInfo> hotelStore(2);
    QList<RoomPlan> planStore(3);
    const ResultRange result = WebService::runVacantHotelSearch(rig.client, query, 1, 2, hotelStore, planStore);

    QCOMPARE(rig.transport.urls.size(), requests);
    for (int page = 1; page <= requests; ++page) {
        // The slash-joined area codes go out as the same class codes a comma list gives. The
        // vacancy search sends page=1 on the first request, unlike the keyword search.
        QCOMPARE(rig.transport.urls.at(page - 1),
            prefix(u"3.0", u"VacantHotelSearch", u"2009-10-20")
                + u"&largeClassCode=japan&middleClassCode=hokkaido&smallClassCode=sapporo"
                  u"&checkinDate=2012-07-05&checkoutDate=2012-07-06&adultNum=2&hits=30&page="
                + QString::number(page) + u"&sort=standard&responseType=large&hotelThumbnailSize=3&searchPattern=1");
    }
    QCOMPARE(hotelNos(hotelStore), hotels);
    QCOMPARE(planIds(planStore), plans);
    QCOMPARE((QList<int> { result.count, result.first, result.last }), range);
    QCOMPARE(rig.log.contains(u"x No Room"_s), noRoom);
}

QTEST_GUILESS_MAIN(TravelTest)
#include "travel_test.moc"
