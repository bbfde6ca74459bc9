#include "cli/jsonout.h"

#include <QJsonDocument>
#include <QTest>

using namespace Tomo;
using namespace Tomo::Cli;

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
    item.name = u"トートバッグ 🎁"_qs;
    item.itemCode = u"shop:10001"_qs;
    item.price = Util::Currency::fromYen(1980);
    item.hasImage = true;
    item.images[0].small = u"http://img/s0.jpg"_qs;
    item.images[1].medium = u"http://img/m1.jpg"_qs;
    item.availability = 255;
    item.shopCode = u"shop"_qs;
    item.genreId = u"100371"_qs;
    item.workFlags = 1; // the window's own bookkeeping is not a field of the answer

    const QJsonObject object = toJson(item);
    QCOMPARE(object.value(u"name"_qs).toString(), item.name);
    QCOMPARE(object.value(u"itemCode"_qs).toString(), item.itemCode);
    QCOMPARE(object.value(u"price"_qs).toDouble(), 1980.0);
    QCOMPARE(object.value(u"hasImage"_qs).toBool(), true);
    QCOMPARE(object.value(u"availability"_qs).toInt(), 255);
    QCOMPARE(object.value(u"genreId"_qs).toString(), u"100371"_qs);
    const QJsonArray images = object.value(u"images"_qs).toArray();
    QCOMPARE(images.size(), 3);
    QCOMPARE(images.at(0).toObject().value(u"small"_qs).toString(), u"http://img/s0.jpg"_qs);
    QCOMPARE(images.at(1).toObject().value(u"medium"_qs).toString(), u"http://img/m1.jpg"_qs);
    QVERIFY(!object.contains(u"workFlags"_qs));
    QVERIFY(!object.contains(u"fetchOrder"_qs));
}

void JsonOutTest::recordKeys_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Every field an answer fills, under its member's name; the window's own bookkeeping and the fields no
    // reader fills stay out.
    QTest::newRow("item") << toJson(WebService::ItemRecord()) << 34
                          << QStringList { u"previewUrl"_qs, u"pointRateEnd"_qs, u"attributes"_qs }
                          << QStringList { u"workFlags"_qs, u"fetchOrder"_qs };
    QTest::newRow("auction") << toJson(WebService::AuctionItem()) << 26
                             << QStringList { u"buyItNowPrice"_qs, u"searchWordCost"_qs, u"sellerKind"_qs }
                             << QStringList { u"workFlags"_qs, u"fetchOrder"_qs, u"searchwordcost"_qs };
    QTest::newRow("hotel") << toJson(WebService::HotelInfo()) << 59
                           << QStringList { u"hotelMinCharge"_qs, u"nearestStation"_qs, u"bathQuality"_qs,
                                  u"lowestCharge"_qs, u"mealAverage"_qs }
                           << QStringList { u"hotelClassCode"_qs };
    QTest::newRow("plan") << toJson(WebService::RoomPlan()) << 16
                          << QStringList { u"withDinner"_qs, u"stayDate"_qs, u"chargeFlag"_qs }
                          << QStringList { u"number1"_qs, u"text"_qs, u"number2"_qs, u"withDinnerFlag"_qs };
}

void JsonOutTest::recordKeys()
{
    QFETCH(QJsonObject, object);
    QFETCH(int, keyCount);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QCOMPARE(object.size(), keyCount);
    for (const QString &key : present) {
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

    const auto dateOf = [](const QDateTime &time) {
        WebService::ItemRecord item;
        item.startTime = time;
        return toJson(item).value(u"startTime"_qs);
    };
    const auto priceOf = [](Util::Currency price) {
        WebService::AuctionItem item;
        item.buyItNowPrice = price;
        return toJson(item).value(u"buyItNowPrice"_qs);
    };
    const auto rateOf = [](float rate) {
        WebService::ItemRecord item;
        item.affiliateRate = rate;
        return toJson(item).value(u"affiliateRate"_qs);
    };
    const auto checkinOf = [](const QDateTime &time) {
        WebService::HotelInfo hotel;
        hotel.checkinTime = time;
        return toJson(hotel).value(u"checkinTime"_qs);
    };

    QTest::newRow("date and time") << dateOf(QDateTime(QDate(2012, 6, 1), QTime(10, 0)))
                                   << QJsonValue(u"2012-06-01T10:00:00"_qs);
    QTest::newRow("no date") << dateOf(QDateTime()) << QJsonValue(u""_qs);
    QTest::newRow("time of day") << checkinOf(QDateTime(QDate(1899, 12, 30), QTime(15, 0)))
                                 << QJsonValue(u"15:00:00"_qs);
    QTest::newRow("whole yen") << priceOf(Util::Currency::fromYen(56780)) << QJsonValue(56780);
    QTest::newRow("fraction of a yen") << priceOf(Util::Currency::fromRaw(125000)) << QJsonValue(12.5);
    QTest::newRow("no price") << priceOf(Util::Currency()) << QJsonValue(0);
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
    QList<WebService::HotelInfo> hotels(3);
    hotels[0].hotelName = u"A"_qs;
    hotels[1].hotelName = u"B"_qs;
    hotels[2].hotelName = u"C"_qs;
    QList<WebService::RoomPlan> plans(2);
    plans[0].planId = u"p1"_qs;
    plans[1].planId = u"p2"_qs;

    const QJsonArray records = vacancyRecords(hotels, plans);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(1).toObject().value(u"hotel"_qs).toObject().value(u"hotelName"_qs).toString(), u"B"_qs);
    QCOMPARE(records.at(1).toObject().value(u"plan"_qs).toObject().value(u"planId"_qs).toString(), u"p2"_qs);
    // A hotel after the last plan has none.
    QVERIFY(records.at(2).toObject().value(u"plan"_qs).isNull());
}

void JsonOutTest::resultObject()
{
    CommandResult result;
    result.status = u"Success"_qs;
    result.paging.count = 179;
    result.paging.page = 2;
    result.records = toJsonArray(QList<WebService::AreaRecord> { { u"japan"_qs, u"日本"_qs, 1 } });

    QJsonObject object = QJsonDocument::fromJson(formatJson(result)).object();
    QCOMPARE(object.keys(), QStringList({ u"message"_qs, u"paging"_qs, u"records"_qs, u"status"_qs }));
    QCOMPARE(object.value(u"status"_qs).toString(), u"Success"_qs);
    QCOMPARE(object.value(u"paging"_qs).toObject().value(u"count"_qs).toInt(), 179);
    QCOMPARE(object.value(u"paging"_qs).toObject().value(u"pageCount"_qs).toInt(), 0);
    QCOMPARE(object.value(u"records"_qs).toArray().at(0).toObject().value(u"name"_qs).toString(), u"日本"_qs);

    result.range = WebService::ResultRange { 179, 31, 90 };
    object = QJsonDocument::fromJson(formatJson(result)).object();
    QCOMPARE(object.value(u"range"_qs).toObject(),
        QJsonObject({ { u"count"_qs, 179 }, { u"first"_qs, 31 }, { u"last"_qs, 90 } }));
}

void JsonOutTest::tsvColumnsAndEscapes()
{
    QCOMPARE(formatTsv({}), QByteArray());

    QList<WebService::HotelInfo> hotels(2);
    hotels[0].hotelName = u"tab\there"_qs;
    hotels[0].hotelNo = 7;
    hotels[1].access = u"line1\r\nline2 C:\\path"_qs;
    hotels[1].reviewAverage = 4.5f;
    WebService::RoomPlan plan;
    plan.planId = u"p2"_qs;
    plan.withDinner = true;
    // The first vacancy has no plan; the plan columns come from the second.
    QJsonArray records = vacancyRecords({ hotels[0] }, {});
    records.append(vacancyRecords({ hotels[1] }, { plan }).at(0));

    const QStringList lines = QString::fromUtf8(formatTsv(records)).split(u'\n');
    QCOMPARE(lines.size(), 4); // header, two rows, the final line break
    QCOMPARE(lines.last(), QString());
    const QStringList header = lines.at(0).split(u'\t');
    QVERIFY(header.contains(u"hotel.hotelName"_qs));
    QVERIFY(header.contains(u"plan.planId"_qs));
    QVERIFY(!header.contains(u"plan"_qs));
    for (int row = 1; row <= 2; ++row) {
        QCOMPARE(lines.at(row).split(u'\t').size(), header.size());
    }
    const auto cell
        = [&](int row, const QString &column) { return lines.at(row).split(u'\t').at(header.indexOf(column)); };
    QCOMPARE(cell(1, u"hotel.hotelName"_qs), u"tab\\there"_qs);
    QCOMPARE(cell(1, u"hotel.hotelNo"_qs), u"7"_qs);
    QCOMPARE(cell(1, u"plan.planId"_qs), QString());
    QCOMPARE(cell(2, u"hotel.access"_qs), u"line1\\r\\nline2 C:\\\\path"_qs);
    QCOMPARE(cell(2, u"hotel.reviewAverage"_qs), u"4.5"_qs);
    QCOMPARE(cell(2, u"plan.planId"_qs), u"p2"_qs);
    QCOMPARE(cell(2, u"plan.withDinner"_qs), u"true"_qs);
}

QTEST_GUILESS_MAIN(JsonOutTest)
#include "jsonout_test.moc"
