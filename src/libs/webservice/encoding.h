#pragma once

#include <QString>
#include <QStringView>

namespace Tomo::WebService {

// Percent-encoding of a query value as UTF-8: a space becomes "+", "@", letters, digits and "*-._" stay, every
// other byte becomes "%" and two upper-case hexadecimal digits. So a "+" in the result always stands for a space;
// callers that need "%20" replace it afterwards. A surrogate pair is encoded as the four bytes of its character.
QString urlEncode(QStringView text);

// Percent-encoding in the Japanese ANSI code page (CP932), for the one shopping site that wants it. The lead byte
// of a double-byte character is always encoded together with the byte that follows it, whatever that byte is.
QString urlEncodeAnsi(QStringView text);

// Percent-decoding of an address taken out of an affiliate link: "%" and two hexadecimal digits is one byte, any
// other character gives the low byte of its code unit ("+" stays "+"); the bytes are then read as UTF-8 with
// undecodable bytes dropped. A "%" not followed by two hexadecimal digits is taken as a plain character.
QString urlDecode(QStringView text);

// The few character references that appear in the Web Service's answer texts, replaced in a fixed order
// ("&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;", "&#39;", "&copy;"), then the wave dash U+301C becomes the
// full-width tilde U+FF5E. Because "&amp;" goes second, "&amp;lt;" gives "<" but "&amp;quot;" gives "&quot;".
QString decodeHtmlEntities(QStringView text);

// The reverse for names placed into a page: "&" first, then double quote, "<", ">", space, "'" and "(C)".
QString encodeHtmlEntities(QStringView text);

} // namespace Tomo::WebService
