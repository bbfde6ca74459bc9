/*
 * Checks the map-search and transit-route addresses built from a hotel's address lines.
 * Data-driven slots feed address pairs, home addresses and departure moments to mapSearchAddress
 * and transitRouteAddress, using the default Google bases. The expected prefixes are written out
 * in full. One check confirms that an empty home address gives no route and shows no message.
 * Another confirms that each configured base replaces only its own address.
 */
#include "maps/maps.h"

#include "util/messagebox.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Maps;

namespace {

// Only the name and the two address lines are set, and every other field keeps its default value.
WebService::HotelInfo hotelAt(const QString &address1, const QString &address2)
{
    WebService::HotelInfo hotel;
    hotel.hotelName = u"ホテル"_s;
    hotel.address1 = address1;
    hotel.address2 = address2;
    return hotel;
}

// The 40 seconds must not appear in the route, which shows 13:21.
const QDateTime kMay14 { QDate(2024, 5, 14), QTime(13, 21, 40) };

} // namespace

class MapsTest final : public QObject
{
    Q_OBJECT

private slots:
    void mapSearch_data();
    void mapSearch();
    void transitRoute_data();
    void transitRoute();
    void transitWithoutHomeAddressGivesNothing();
    void configuredSites();
};

void MapsTest::mapSearch_data()
{
    QTest::addColumn<QString>("address1");
    QTest::addColumn<QString>("address2");
    QTest::addColumn<QString>("query");

    // address1 ends in a space and address2 starts with a parenthesised part. Dropping it leaves
    // two spaces, which are encoded as "++".
    QTest::newRow("parenthesised part dropped, both spaces kept")
        << u"Tokyo "_s << u"(east side) 1-2-3"_s << u"Tokyo++1-2-3"_s;
    QTest::newRow("every parenthesised part") << u"A(x)B"_s << u"C(y)D"_s << u"ABCD"_s;
    // The unclosed "(" in address1 also swallows address2 " 4-5", so only "Osaka " remains.
    QTest::newRow("unclosed parenthesis drops the rest") << u"Osaka (north"_s << u" 4-5"_s << u"Osaka+"_s;
    // Only ASCII parentheses count. The full-width ones stay and are UTF-8 percent-encoded with
    // the rest.
    QTest::newRow("full-width parentheses stay")
        << u"東京都"_s << u"（本館）"_s << u"%E6%9D%B1%E4%BA%AC%E9%83%BD%EF%BC%88%E6%9C%AC%E9%A4%A8%EF%BC%89"_s;
    // Each of & = # + ? is percent-encoded, so none can end the q value or start a new parameter.
    QTest::newRow("query characters cannot leak") << u"a&b=c"_s << u"#d+e?"_s << u"a%26b%3Dc%23d%2Be%3F"_s;
    // Empty address lines give an empty q value, and the rest of the address is still built.
    QTest::newRow("empty address, empty query") << QString() << QString() << QString();
}

void MapsTest::mapSearch()
{
    QFETCH(QString, address1);
    QFETCH(QString, address2);
    QFETCH(QString, query);

    QCOMPARE(mapSearchAddress(hotelAt(address1, address2)),
        u"https://www.google.co.jp/maps?hl=ja&lr=lang_ja&ie=UTF-8&oe=UTF-8&q="_s + query
            + u"&num=50&um=1&sa=N&tab=wl"_s);
}

void MapsTest::transitRoute_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("address1");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    const QString base = u"https://www.google.co.jp/transit?ie=UTF8&f=d&saddr="_s;
    QTest::newRow("both addresses without their parenthesised parts")
        << u"Home (my flat) 9"_s << u"Tokyo (east side) 1-2-3"_s << kMay14
        << base + u"Home++9&daddr=Tokyo++1-2-3&ttype=dep&date=5%2F14&time=13%3A21"_s;
    // The CR LF pair of a multi-line home address is kept and appears as %0D%0A.
    QTest::newRow("multi-line home address keeps its line breaks encoded")
        << u"〒100-0001\r\n東京都"_s << u"Kyoto"_s << kMay14
        << base + u"%E3%80%92100-0001%0D%0A%E6%9D%B1%E4%BA%AC%E9%83%BD"_s
            + u"&daddr=Kyoto&ttype=dep&date=5%2F14&time=13%3A21"_s;
    // The route departs at the moment it is asked for, not on a fixed day.
    QTest::newRow("departure is now, single-digit fields")
        << u"Home"_s << u"Kyoto"_s << QDateTime(QDate(2025, 1, 3), QTime(9, 5))
        << base + u"Home&daddr=Kyoto&ttype=dep&date=1%2F3&time=9%3A05"_s;
    // Midnight shows the hour as "0" with two-digit minutes, and the month and day are taken as
    // given.
    QTest::newRow("departure is now, midnight on new year's eve")
        << u"Home"_s << u"Kyoto"_s << QDateTime(QDate(2024, 12, 31), QTime(0, 0))
        << base + u"Home&daddr=Kyoto&ttype=dep&date=12%2F31&time=0%3A00"_s;
    // The hotel side has no empty-address check, so daddr is simply empty.
    QTest::newRow("empty hotel address gives an empty destination")
        << u"Home"_s << QString() << kMay14 << base + u"Home&daddr=&ttype=dep&date=5%2F14&time=13%3A21"_s;
}

void MapsTest::transitRoute()
{
    QFETCH(QString, home);
    QFETCH(QString, address1);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);

    // address2 is always empty here, so address1 is the whole destination.
    QCOMPARE(transitRouteAddress(home, hotelAt(address1, QString()), now), std::optional<QString>(expected));
}

// Without a home address there is no route (the window tells the user, and opens nothing).
void MapsTest::transitWithoutHomeAddressGivesNothing()
{
    Util::RecordingMessagePresenter presenter;
    // The recording presenter stays installed for this scope and captures any message shown. The
    // empty list at the end shows that transitRouteAddress itself shows none.
    Util::ScopedMessagePresenter scope(&presenter);
    const auto hotel = hotelAt(u"Kyoto"_s, QString());

    QCOMPARE(transitRouteAddress(QString(), hotel, kMay14), std::nullopt);
    // The same hotel with a home address gives a route, so the empty home address alone causes the
    // nullopt.
    QVERIFY(transitRouteAddress(u"Home"_s, hotel, kMay14).has_value());
    QVERIFY(presenter.messages.isEmpty());
}

void MapsTest::configuredSites()
{
    MapSites sites;
    // The two bases differ by port, so a swap of mapBase and transitBase would fail the
    // comparison.
    sites.mapBase = u"http://127.0.0.1:8080"_s;
    sites.transitBase = u"http://127.0.0.1:8081"_s;
    const auto hotel = hotelAt(u"Kyoto"_s, QString());

    QCOMPARE(mapSearchAddress(hotel, sites),
        u"http://127.0.0.1:8080/maps?hl=ja&lr=lang_ja&ie=UTF-8&oe=UTF-8&q=Kyoto&num=50&um=1&sa=N&tab=wl"_s);
    QCOMPARE(transitRouteAddress(u"Home"_s, hotel, kMay14, sites),
        std::optional<QString>(u"http://127.0.0.1:8081/transit?ie=UTF8&f=d&saddr=Home&daddr=Kyoto"
                               "&ttype=dep&date=5%2F14&time=13%3A21"_s));
}

QTEST_GUILESS_MAIN(MapsTest)
#include "maps_test.moc"
