/*
 * Builds the two outside addresses the hotel page opens: a map search for the hotel and a
 * public-transport route from the home address to it. Both take the hotel's address from
 * hotelAddress and pass it through addressQuery, which drops the parenthesised parts and
 * URL-encodes the rest. Each prefix comes from a MapSites base, so configured sites replace only
 * the scheme and host part. The route also needs a non-empty home address and a departure moment.
 */
#include "maps/maps.h"

#include "util/text.h"
#include "webservice/encoding.h"

using namespace Qt::StringLiterals;

namespace Tomo::Maps {

QString hotelAddress(const WebService::HotelInfo &hotel)
{
    return hotel.address1 + hotel.address2;
}

QString addressQuery(const QString &address)
{
    // Per the tests, "Tokyo (east side) 1-2-3" loses only "(east side)" and keeps both spaces, so
    // it is encoded as "Tokyo++1-2-3". An unclosed "(" drops everything after it.
    return WebService::urlEncode(Util::removeEnclosed(address, u"("_s, u")"_s, -1, 1));
}

QString mapSearchAddress(const WebService::HotelInfo &hotel, const MapSites &sites)
{
    return sites.mapBase + u"/maps?hl=ja&lr=lang_ja&ie=UTF-8&oe=UTF-8&q="_s + addressQuery(hotelAddress(hotel))
        + u"&num=50&um=1&sa=N&tab=wl"_s;
}

std::optional<QString> transitRouteAddress(
    const QString &homeAddress, const WebService::HotelInfo &hotel, const QDateTime &now, const MapSites &sites)
{
    // No route without a start point. The caller gets nothing back and tells the user itself.
    if (homeAddress.isEmpty()) {
        return std::nullopt;
    }
    // The route departs now: "M/D" and "H:mm", month, day and hour without leading zeros.
    const QString date = QString::number(now.date().month()) + u'/' + QString::number(now.date().day());
    // "H" gives 9:05 rather than 09:05. Minutes always keep two digits, and seconds are dropped.
    const QString time = now.time().toString(u"H:mm"_s);
    return sites.transitBase + u"/transit?ie=UTF8&f=d&saddr="_s + addressQuery(homeAddress) + u"&daddr="_s
        + addressQuery(hotelAddress(hotel)) + u"&ttype=dep&date="_s + WebService::urlEncode(date) + u"&time="_s
        + WebService::urlEncode(time);
}

} // namespace Tomo::Maps
