#include "maps/maps.h"

#include "util/messagebox.h"
#include "util/text.h"
#include "webservice/encoding.h"

namespace Tomo::Maps {

QString hotelAddress(const WebService::HotelInfo &hotel)
{
    return hotel.address1 + hotel.address2;
}

QString addressQuery(const QString &address)
{
    return WebService::urlEncode(Util::removeEnclosed(address, u"("_qs, u")"_qs, -1, 1));
}

QString mapSearchAddress(const WebService::HotelInfo &hotel, const MapSites &sites)
{
    return sites.mapBase + u"/maps?hl=ja&lr=lang_ja&ie=UTF-8&oe=UTF-8&q="_qs + addressQuery(hotelAddress(hotel))
        + u"&num=50&um=1&sa=N&tab=wl"_qs;
}

std::optional<QString> transitRouteAddress(
    const QString &homeAddress, const WebService::HotelInfo &hotel, const QDateTime &now, const MapSites &sites)
{
    if (homeAddress.isEmpty()) {
        return std::nullopt;
    }
    // The route departs now: "M/D" and "H:mm", month, day and hour without leading zeros.
    const QString date = QString::number(now.date().month()) + u'/' + QString::number(now.date().day());
    const QString time = now.time().toString(u"H:mm"_qs);
    return sites.transitBase + u"/transit?ie=UTF8&f=d&saddr="_qs + addressQuery(homeAddress) + u"&daddr="_qs
        + addressQuery(hotelAddress(hotel)) + u"&ttype=dep&date="_qs + WebService::urlEncode(date) + u"&time="_qs
        + WebService::urlEncode(time);
}

std::optional<QString> transitRouteOrTell(
    const QString &homeAddress, const WebService::HotelInfo &hotel, const QDateTime &now, const MapSites &sites)
{
    auto address = transitRouteAddress(homeAddress, hotel, now, sites);
    if (!address) {
        Util::showMessage(kNoStartAddressMessage, Util::MessageIcon::Information);
    }
    return address;
}

bool askToShowEarthSite()
{
    return Util::showMessage(kEarthMissingQuestion, Util::MessageIcon::Warning, Util::MessageButtons::YesNo)
        == Util::MessageAnswer::Yes;
}

} // namespace Tomo::Maps
