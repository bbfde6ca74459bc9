/*
 * Writes a one-placemark KML file that shows a hotel in an Earth viewer. placemarkBytes assembles
 * the file's fixed 26 lines from the hotel record and the configured sites. Coordinates are
 * converted from seconds of arc to degrees and printed by formatSingle. The name is filtered by
 * xmlCharacters and then escaped by escapeXml. The HTML description is filtered and wrapped in
 * CDATA. writePlacemarkFile hands the bytes to the atomic file writer, and placemarkFilePath puts
 * the file in the data folder.
 */
#include "maps/placemark.h"

#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/utf8.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

using namespace Qt::StringLiterals;

namespace Tomo::Maps {

namespace {

// Characters XML 1.0 does not allow anywhere in a document (most control characters, U+FFFE, U+FFFF and
// unpaired surrogates) are dropped, so that any text from an answer still gives a file a viewer can load.
QString xmlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A high surrogate is kept only together with the low surrogate that follows it, and the
        // index skips past both. A lone high surrogate is dropped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += text.at(i);
                out += text.at(++i);
            }
            continue;
        }
        // A low surrogate reaching this point has no high surrogate before it, because paired ones
        // were consumed above.
        if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            continue;
        }
        // Below U+0020, only tab, LF and CR are allowed by XML 1.0.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// Each of & < > " ' becomes a character reference, so the result can go in element text or in a
// double-quoted attribute. It is not idempotent: "&amp;" becomes "&amp;amp;".
QString escapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        case u'\'':
            out += u"&#39;"_s;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace

QString formatSingle(float value)
{
    // Negative zero compares equal to 0.0F, so it also gives "0" and never "-0".
    if (value == 0.0F) {
        return u"0"_s;
    }
    // Seven significant digits in scientific form, "d.dddddde[+-]x", then laid out as a plain decimal.
    char buffer[64];
    // The float widens to double without loss. Precision 6 in scientific form means one digit
    // before the point and six after, which is seven significant digits. For example, 1000 gives
    // "1.000000e+03".
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
    if (result.ec != std::errc()) {
        return u"0"_s;
    }
    const std::string_view text(buffer, result.ptr - buffer);
    const auto e = text.find('e');
    if (e == std::string_view::npos) {
        return QString::fromLatin1(text.data(), text.size()); // inf or nan
    }
    const bool negative = text.front() == '-';
    std::string digits;
    // The mantissa's digits are collected without the sign and the point: "1.000000" becomes
    // "1000000", and trailing zeros then trim it to "1".
    for (const char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // The exponent says where the point goes in the digit string. 35.7F gives digits "357" and
    // exponent 1, so the first two digits are whole: "35.7".
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string out;
    if (exponent < 0) {
        // Here the value is below 1. One second of arc is 2.777778e-04, which becomes "0."
        // followed by three zeros and "2777778".
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // Here every digit is whole: "1" with exponent 3 is padded to "1000". 123456789.0F holds
        // 123456792 and gives "1234568" with exponent 8, so it becomes "123456800".
        out = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        const auto whole = static_cast<size_t>(exponent) + 1;
        out = digits.substr(0, whole) + '.' + digits.substr(whole);
    }
    if (negative && out != "0") {
        out.insert(out.begin(), '-');
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

float secondsToDegrees(float seconds)
{
    // There are 3600 seconds of arc in a degree: 128520 seconds is 35.7 degrees.
    return seconds / 3600.0F;
}

QString placemarkDescription(const WebService::HotelInfo &hotel)
{
    // The address is kept as it stands here, parentheses included, unlike the map query. The
    // markup is inserted raw because the whole text goes inside a CDATA section.
    const QString description = hotel.hotelSpecial + u"<br><br>"_s + hotel.address1 + hotel.address2 + u"<br>Tel."_s
        + hotel.telephoneNo + u"<br><img Src=\""_s + hotel.hotelImageUrl + u"\">"_s;
    QString out = xmlCharacters(description);
    // Each "]]>" is split so that "]]" ends the current section and a new section begins with ">".
    // For example, "a]]>b" becomes "a]]]]><![CDATA[>b".
    out.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return out;
}

QString placemarkName(const WebService::HotelInfo &hotel)
{
    // Characters are filtered before escaping, so only allowed characters ever reach the escaping
    // step.
    return escapeXml(xmlCharacters(hotel.hotelName));
}

QByteArray placemarkBytes(const WebService::HotelInfo &hotel, const MapSites &sites)
{
    // Each coordinate is formatted once and used in both LookAt and Point. The Point's coordinates
    // list longitude first, then latitude, then altitude 100.
    const QString longitude = formatSingle(secondsToDegrees(hotel.longitude));
    const QString latitude = formatSingle(secondsToDegrees(hotel.latitude));
    const QString indent4(4, u' ');
    const QString indent8(8, u' ');
    const QStringList lines {
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\""_s + escapeXml(sites.kmlNamespace) + u"\">"_s,
        u"<Placemark>"_s,
        indent4 + u"<description><![CDATA["_s + placemarkDescription(hotel) + u"]]></description>"_s,
        indent4 + u"<name>"_s + placemarkName(hotel) + u"</name>"_s,
        indent4 + u"<LookAt>"_s,
        indent8 + u"<longitude>"_s + longitude + u"</longitude>"_s,
        indent8 + u"<latitude>"_s + latitude + u"</latitude>"_s,
        indent8 + u"<range>"_s + formatSingle(1000) + u"</range>"_s,
        indent8 + u"<tilt>"_s + formatSingle(30) + u"</tilt>"_s,
        indent8 + u"<heading>"_s + formatSingle(0) + u"</heading>"_s,
        indent4 + u"</LookAt>"_s,
        indent4 + u"<visibility>1</visibility>"_s,
        indent4 + u"<Style>"_s,
        indent8 + u"<IconStyle>"_s,
        QString(12, u' ') + u"<Icon>"_s,
        QString(16, u' ') + u"<href>"_s + escapeXml(sites.markerImageBase)
            + u"/ridefinder/images/mm_20_red.png</href>"_s,
        QString(13, u' ') + u"</Icon>"_s,
        indent8 + u"</IconStyle>"_s,
        indent4 + u"</Style>"_s,
        indent4 + u"<Point>"_s,
        indent8 + u"<extrude>1</extrude>"_s,
        indent8 + u"<altitudeMode>relativeToGround</altitudeMode>"_s,
        indent8 + u"<coordinates>"_s + longitude + u","_s + latitude + u","_s + formatSingle(100) + u"</coordinates>"_s,
        indent4 + u"</Point>"_s,
        u"</Placemark>"_s,
        u"</kml>"_s,
    };
    QString text;
    for (const QString &line : lines) {
        // The last line also gets CR LF, so the text ends in "</kml>\r\n".
        text += line + u"\r\n"_s;
    }
    return Util::encodeUtf8(text);
}

Util::WriteResult writePlacemarkFile(const QString &path, const WebService::HotelInfo &hotel, const MapSites &sites)
{
    // The bytes are built completely before any file is touched.
    return Util::writeFileAtomically(path, placemarkBytes(hotel, sites));
}

QString placemarkFilePath()
{
    // This follows the data folder at call time: after Shell::setDataFolder(dir), it gives
    // dir/GoogleEarth.KML.
    return Shell::dataFilePath(kPlacemarkFileName);
}

} // namespace Tomo::Maps
