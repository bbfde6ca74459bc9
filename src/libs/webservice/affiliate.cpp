/*
 * Builds the program's affiliate link for a marketplace address. An address already wrapped in a
 * point or hybrid redirect is unwrapped to its URL-decoded target, a Books address loses its title
 * segment, and the result is wrapped again under the hybrid base with the program's affiliate ID.
 */
#include "affiliate.h"

#include "util/text.h"
#include "webservice/encoding.h"

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

// Removes the stretch from the first "http:" up to and including the first marker after it.
QString cutThrough(const QString &text, const QString &marker)
{
    qsizetype start = 1;
    return Util::cutBetween(start, text, u"http:"_s, marker, true);
}

} // namespace

QString toAffiliateUrl(const QString &address, const Endpoints &endpoints)
{
    if (!address.contains(endpoints.marketplaceDomain)) {
        return {};
    }

    QString target = address;
    // The base must be followed by "/", so a host that only begins with the base text is not
    // unwrapped.
    if (target.startsWith(endpoints.affiliatePointBase + u'/')
        || target.startsWith(endpoints.affiliateHybridBase + u'/')) {
        // Both prefixes are cut in turn, so a target nested behind "?pc=" and then "?url=" is
        // still reached.
        if (target.contains(u"?pc=")) {
            target = cutThrough(target, u"?pc="_s);
        }
        if (target.contains(u"?url=")) {
            target = cutThrough(target, u"?url="_s);
        }
        // The target sits URL-encoded inside the redirect's query, in the same way the final link
        // below encodes it.
        target = urlDecode(target);
        // Everything from "&m=" onward is dropped, together with any parameters that follow it.
        const qsizetype mobile = target.indexOf(u"&m=");
        if (mobile >= 0) {
            target.truncate(mobile);
        }
    }

    // Without an affiliate ID the address is returned unwrapped but not re-wrapped, and a Books
    // address keeps its title segment.
    if (endpoints.affiliateId.isEmpty()) {
        return target;
    }

    // For example, "…/rb/SomeTitle/item/123/" becomes "…/rb/123/".
    if (target.contains(endpoints.booksHost)) {
        qsizetype start = 1;
        const QString title = Util::extractBetween(start, target, u"rb/"_s, u"/item"_s);
        target.replace(u"rb/"_s + title + u"/item"_s, u"rb"_s);
    }

    return endpoints.affiliateHybridBase + u"/hgc/" + encodeCode(endpoints.affiliateId) + u"/?pc=" + urlEncode(target);
}

} // namespace Tomo::WebService
