/*
 * Tests the command-line output of web-service records: toJson turns one record into an object
 * keyed by member names, vacancyRecords pairs hotels with plans by position, formatJson wraps a
 * CommandResult in a JSON document, and formatTsv flattens records into tab-separated columns.
 * Each test builds its records in memory and checks the produced keys, value forms and escapes.
 * The recordKeys and valueForms slots take their rows from the matching _data slots through
 * QFETCH.
 */
#include "cli/jsonout.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Cli;

// QTEST_GUILESS_MAIN runs each private slot in turn, and each slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class JsonOutTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemFields();
    void recordKeys_data();
    void recordKeys();
    void valueForms_data();
    void valueForms();
    void vacanciesPairHotelsWithPlans();
    void resultObject();
    void tsvColumnsAndEscapes();
};

void JsonOutTest::itemFields()
{
    WebService::ItemRecord item;
    item.name = u"トートバッグ 🎁"_s;
    item.itemCode = u"shop:10001"_s;
    item.price = Util::Currency::fromYen(1980);
    item.hasImage = true;
    // Only two image slots are filled, yet the test expects three array entries, so every image
    // slot of the record is written, empty or not.
    item.images[0].small = u"http://img/s0.jpg"_s;
    item.images[1].medium = u"http://img/m1.jpg"_s;
    // 255 must come back unchanged as an integer.
    item.availability = 255;
    item.shopCode = u"shop"_s;
    item.genreId = u"100371"_s;
    item.workFlags = 1; // the window's own bookkeeping is not a field of the answer

    const QJsonObject object = toJson(item);
    QCOMPARE(object.value(u"name"_s).toString(), item.name);
    QCOMPARE(object.value(u"itemCode"_s).toString(), item.itemCode);
    // A Currency built from 1980 yen is written as the plain number of yen.
    QCOMPARE(object.value(u"price"_s).toDouble(), 1980.0);
    QCOMPARE(object.value(u"hasImage"_s).toBool(), true);
    QCOMPARE(object.value(u"availability"_s).toInt(), 255);
    QCOMPARE(object.value(u"genreId"_s).toString(), u"100371"_s);
    const QJsonArray images = object.value(u"images"_s).toArray();
    QCOMPARE(images.size(), 3);
    QCOMPARE(images.at(0).toObject().value(u"small"_s).toString(), u"http://img/s0.jpg"_s);
    QCOMPARE(images.at(1).toObject().value(u"medium"_s).toString(), u"http://img/m1.jpg"_s);
    // Setting workFlags above must not make it appear among the output keys.
    QVERIFY(!object.contains(u"workFlags"_s));
    QVERIFY(!object.contains(u"fetchOrder"_s));
}

void JsonOutTest::recordKeys_data()
{
    // Each row gives the object, the exact number of keys it must have, keys it must contain and
    // keys it must not contain.
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Every field an answer fills, under its member's name; the window's own bookkeeping and the fields no
    // reader fills stay out.
    QTest::newRow("item") << toJson(WebService::ItemRecord()) << 34
                          << QStringList { u"previewUrl"_s, u"pointRateEnd"_s, u"attributes"_s }
                          << QStringList { u"workFlags"_s, u"fetchOrder"_s };
    // The absent list holds the all-lower-case spelling, so the key must follow the member's own
    // spelling, searchWordCost.
    QTest::newRow("auction") << toJson(WebService::AuctionItem()) << 26
                             << QStringList { u"buyItNowPrice"_s, u"searchWordCost"_s, u"sellerKind"_s }
                             << QStringList { u"workFlags"_s, u"fetchOrder"_s, u"searchwordcost"_s };
    // The hotel record must give exactly 59 keys, with hotelClassCode kept out.
    QTest::newRow("hotel") << toJson(WebService::HotelInfo()) << 59
                           << QStringList { u"hotelMinCharge"_s, u"nearestStation"_s, u"bathQuality"_s,
                                  u"lowestCharge"_s, u"mealAverage"_s }
                           << QStringList { u"hotelClassCode"_s };
    // The plan object has withDinner but none of number1, number2, text or withDinnerFlag.
    QTest::newRow("plan") << toJson(WebService::RoomPlan()) << 16
                          << QStringList { u"withDinner"_s, u"stayDate"_s, u"chargeFlag"_s }
                          << QStringList { u"number1"_s, u"text"_s, u"number2"_s, u"withDinnerFlag"_s };
}

void JsonOutTest::recordKeys()
{
    QFETCH(QJsonObject, object);
    QFETCH(int, keyCount);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The exact count catches a field that is added or dropped even when neither key list names
    // it.
    QCOMPARE(object.size(), keyCount);
    for (const QString &key : present) {
        // The key is passed as the failure message, so a failing row names the missing key.
        QVERIFY2(object.contains(key), qPrintable(key));
    }
    for (const QString &key : absent) {
        QVERIFY2(!object.contains(key), qPrintable(key));
    }
}

void JsonOutTest::valueForms_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QJsonValue>("expected");

    // Each lambda sets one field on a default record and reads back that key alone, so every row
    // checks one value form.
    const auto dateOf = [](const QDateTime &time) {
        WebService::ItemRecord item;
        item.startTime = time;
        return toJson(item).value(u"startTime"_s);
    };
    const auto priceOf = [](Util::Currency price) {
        WebService::AuctionItem item;
        item.buyItNowPrice = price;
        return toJson(item).value(u"buyItNowPrice"_s);
    };
    const auto rateOf = [](float rate) {
        WebService::ItemRecord item;
        item.affiliateRate = rate;
        return toJson(item).value(u"affiliateRate"_s);
    };
    const auto checkinOf = [](const QDateTime &time) {
        WebService::HotelInfo hotel;
        hotel.checkinTime = time;
        return toJson(hotel).value(u"checkinTime"_s);
    };

    // A valid date-time is written in ISO form with no zone and no milliseconds.
    QTest::newRow("date and time") << dateOf(QDateTime(QDate(2012, 6, 1), QTime(10, 0)))
                                   << QJsonValue(u"2012-06-01T10:00:00"_s);
    // An invalid QDateTime is written as an empty string, not as null.
    QTest::newRow("no date") << dateOf(QDateTime()) << QJsonValue(u""_s);
    // A value dated 1899-12-30 is written as its time of day only.
    QTest::newRow("time of day") << checkinOf(QDateTime(QDate(1899, 12, 30), QTime(15, 0)))
                                 << QJsonValue(u"15:00:00"_s);
    // A whole number of yen is written as an integer.
    QTest::newRow("whole yen") << priceOf(Util::Currency::fromYen(56780)) << QJsonValue(56780);
    // Raw 125000 comes out as 12.5, so raw units are ten-thousandths of a yen: 125000 / 10000 =
    // 12.5.
    QTest::newRow("fraction of a yen") << priceOf(Util::Currency::fromRaw(125000)) << QJsonValue(12.5);
    // A default Currency is written as 0.
    QTest::newRow("no price") << priceOf(Util::Currency()) << QJsonValue(0);
    // 1.1f widened to double is about 1.10000002384; the expected 1.1 shows the float is written
    // in its shortest decimal form.
    QTest::newRow("float as written") << rateOf(1.1f) << QJsonValue(1.1);
    QTest::newRow("float percent") << rateOf(10.3f) << QJsonValue(10.3);
}

void JsonOutTest::valueForms()
{
    QFETCH(QJsonValue, value);
    QFETCH(QJsonValue, expected);
    QCOMPARE(value, expected);
}

void JsonOutTest::vacanciesPairHotelsWithPlans()
{
    // Three hotels but only two plans, so the third hotel has no partner.
    QList<WebService::HotelInfo> hotels(3);
    hotels[0].hotelName = u"A"_s;
    hotels[1].hotelName = u"B"_s;
    hotels[2].hotelName = u"C"_s;
    QList<WebService::RoomPlan> plans(2);
    plans[0].planId = u"p1"_s;
    plans[1].planId = u"p2"_s;

    const QJsonArray records = vacancyRecords(hotels, plans);
    // One record per hotel, so the count follows the hotels, not the plans.
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(1).toObject().value(u"hotel"_s).toObject().value(u"hotelName"_s).toString(), u"B"_s);
    // Hotel and plan are paired by index: hotel 1 goes with plan 1.
    QCOMPARE(records.at(1).toObject().value(u"plan"_s).toObject().value(u"planId"_s).toString(), u"p2"_s);
    // A hotel after the last plan has none.
    QVERIFY(records.at(2).toObject().value(u"plan"_s).isNull());
}

void JsonOutTest::resultObject()
{
    CommandResult result;
    result.status = u"Success"_s;
    result.paging.count = 179;
    result.paging.page = 2;
    // The AreaRecord is brace-initialised as code, name and level.
    result.records = toJsonArray(QList<WebService::AreaRecord> { { u"japan"_s, u"日本"_s, 1 } });

    // The result is parsed back from the produced bytes, so the check covers the text actually
    // written.
    QJsonObject object = QJsonDocument::fromJson(formatJson(result)).object();
    // QJsonObject keys come back sorted, so this lists every top-level key: message is written
    // even though unset, and range is left out while it is unset.
    QCOMPARE(object.keys(), QStringList({ u"message"_s, u"paging"_s, u"records"_s, u"status"_s }));
    QCOMPARE(object.value(u"status"_s).toString(), u"Success"_s);
    QCOMPARE(object.value(u"paging"_s).toObject().value(u"count"_s).toInt(), 179);
    // pageCount was never set, yet it is written, as 0.
    QCOMPARE(object.value(u"paging"_s).toObject().value(u"pageCount"_s).toInt(), 0);
    QCOMPARE(object.value(u"records"_s).toArray().at(0).toObject().value(u"name"_s).toString(), u"日本"_s);

    // Once a range is set, it is written as an object of count, first and last.
    result.range = WebService::ResultRange { 179, 31, 90 };
    object = QJsonDocument::fromJson(formatJson(result)).object();
    QCOMPARE(object.value(u"range"_s).toObject(),
        QJsonObject({ { u"count"_s, 179 }, { u"first"_s, 31 }, { u"last"_s, 90 } }));
}

void JsonOutTest::tsvColumnsAndEscapes()
{
    // An empty record list gives empty output, with no header line.
    QCOMPARE(formatTsv({}), QByteArray());

    QList<WebService::HotelInfo> hotels(2);
    // A tab inside a value must become backslash-t, or it would split the cell.
    hotels[0].hotelName = u"tab\there"_s;
    hotels[0].hotelNo = 7;
    // CR, LF and the backslash itself are escaped, the backslash doubled, so every escape reads
    // back one way.
    hotels[1].access = u"line1\r\nline2 C:\\path"_s;
    hotels[1].reviewAverage = 4.5f;
    WebService::RoomPlan plan;
    plan.planId = u"p2"_s;
    plan.withDinner = true;
    // The first vacancy has no plan; the plan columns come from the second.
    QJsonArray records = vacancyRecords({ hotels[0] }, {});
    records.append(vacancyRecords({ hotels[1] }, { plan }).at(0));

    // Rows end with a line feed, so splitting on it leaves an empty last entry.
    const QStringList lines = QString::fromUtf8(formatTsv(records)).split(u'\n');
    QCOMPARE(lines.size(), 4); // header, two rows, the final line break
    QCOMPARE(lines.last(), QString());
    const QStringList header = lines.at(0).split(u'\t');
    QVERIFY(header.contains(u"hotel.hotelName"_s));
    QVERIFY(header.contains(u"plan.planId"_s));
    // Nested objects become dotted column names such as plan.planId; the plan object itself gets
    // no column.
    QVERIFY(!header.contains(u"plan"_s));
    for (int row = 1; row <= 2; ++row) {
        // Every row has as many cells as the header, even the row whose plan is null.
        QCOMPARE(lines.at(row).split(u'\t').size(), header.size());
    }
    // Looks up a cell by column name through the header's position, so the test does not depend on
    // column order.
    const auto cell
        = [&](int row, const QString &column) { return lines.at(row).split(u'\t').at(header.indexOf(column)); };
    QCOMPARE(cell(1, u"hotel.hotelName"_s), u"tab\\there"_s);
    QCOMPARE(cell(1, u"hotel.hotelNo"_s), u"7"_s);
    // The row whose plan is null gets an empty cell under each plan column.
    QCOMPARE(cell(1, u"plan.planId"_s), QString());
    QCOMPARE(cell(2, u"hotel.access"_s), u"line1\\r\\nline2 C:\\\\path"_s);
    // A float of 4.5 is written as 4.5.
    QCOMPARE(cell(2, u"hotel.reviewAverage"_s), u"4.5"_s);
    QCOMPARE(cell(2, u"plan.planId"_s), u"p2"_s);
    // A boolean is written as the word true.
    QCOMPARE(cell(2, u"plan.withDinner"_s), u"true"_s);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(JsonOutTest)
#include "jsonout_test.moc"
