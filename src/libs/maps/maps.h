#pragma once

#include "webservice/travel.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Tomo::Maps {

// The outside sites the hotel page hands a hotel to. Every address is a configuration value; the defaults are the
// public sites. Bases carry no trailing "/".
struct MapSites
{
    QString mapBase = QStringLiteral("https://www.google.co.jp"); // map search: <mapBase>/maps?...
    QString transitBase = QStringLiteral("https://www.google.co.jp"); // route search: <transitBase>/transit?...
    // The placemark's pin: <markerImageBase>/ridefinder/images/mm_20_red.png
    QString markerImageBase = QStringLiteral("https://maps.google.com/mapfiles");
    QString kmlNamespace = QStringLiteral("http://earth.google.com/kml/2.0");
    QString earthDownloadAddress = QStringLiteral("https://www.google.com/earth/");
};

// ---- Texts of the hotel page's map buttons ----

inline const QString kMapToolTip = QStringLiteral("この施設の所在地を、Googleマップで表示します。");
inline const QString kEarthToolTip = QStringLiteral("GoogleEarth上で、この施設の位置を表示します。");
inline const QString kTransitToolTip = QStringLiteral("登録した住所から、この施設までの経路を探索し、表示します。");

// Shown by the window with an information icon when the route is asked for without a home address.
inline const QString kNoStartAddressMessage
    = QStringLiteral("出発地点住所が設定されていません。環境設定の\"経路探索用出発地点住所\"を設定してください。");
// Asked by the window with a warning icon and Yes/No when the placemark file could not be opened by an Earth
// viewer; Yes opens the viewer's download site (MapSites::earthDownloadAddress).
inline const QString kEarthMissingQuestion = QStringLiteral(
    "GoogleEarthがインストールされていません。この機能を利用するには、GoogleEarthをインストールする必要があります。"
    "\r\nGoogleEarthのサイトを表示しますか？");

// ---- Addresses ----

// The hotel's address as one text: address1 immediately followed by address2.
QString hotelAddress(const WebService::HotelInfo &hotel);

// The address as a query value: every parenthesised part dropped (the spaces around it stay), then URL-encoded.
QString addressQuery(const QString &address);

// The map search for the hotel's address. An empty address gives an empty query.
QString mapSearchAddress(const WebService::HotelInfo &hotel, const MapSites &sites = {});

// The public-transport route from the home address (the settings value "START ADDRESS", line breaks allowed) to
// the hotel, departing at `now` (its date and time as given, to the minute). Nothing when the home address is empty.
std::optional<QString> transitRouteAddress(
    const QString &homeAddress, const WebService::HotelInfo &hotel, const QDateTime &now, const MapSites &sites = {});

} // namespace Tomo::Maps
