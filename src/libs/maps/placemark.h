#pragma once

#include "maps/maps.h"
#include "util/atomicfile.h"

#include <QByteArray>
#include <QString>

namespace Tomo::Maps {

// The one-placemark KML file that shows the current hotel in an Earth viewer. It is rewritten on every use.
inline const QString kPlacemarkFileName = QStringLiteral("GoogleEarth.KML");

// A single-precision number in its shortest decimal form: rounded to seven significant digits, trailing zeros
// dropped, "." as decimal separator, never an exponent or a leading space ("35.7", "-0.5", "1000", "0").
QString formatSingle(float value);

// Seconds of arc as degrees, in single precision (the panel's position label shows the same value).
float secondsToDegrees(float seconds);

// The balloon text (HTML): special features, the address, the telephone number and the hotel's image. A "]]>"
// inside it is split across two CDATA sections so that it cannot end the section early.
QString placemarkDescription(const WebService::HotelInfo &hotel);

// The placemark's name: the hotel name with & < > " ' written as XML character references. The hotel record is
// left unchanged, so every use gives the same name.
QString placemarkName(const WebService::HotelInfo &hotel);

// The whole file: 26 lines, each ending in CR LF, UTF-8 without byte-order mark.
QByteArray placemarkBytes(const WebService::HotelInfo &hotel, const MapSites &sites = {});

// Writes the file completely to a temporary file beside `path` and renames it over the old one. A failure says
// which file and why; the old file then stays as it was.
Util::WriteResult writePlacemarkFile(
    const QString &path, const WebService::HotelInfo &hotel, const MapSites &sites = {});

// The placemark file of this run: kPlacemarkFileName in the data folder.
QString placemarkFilePath();

} // namespace Tomo::Maps
