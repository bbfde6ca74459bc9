// Pictures and simple HTML pages of the items and shops, and the affiliate redirects, so that the
// page view and the image cache work without the real sites.

#include "ichibacatalogue.h"
#include "itemwriter.h"
#include "picture.h"
#include "server.h"
#include "services.h"
#include "xmlwriter.h"

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

QString yen(quint32 price)
{
    // Commas are inserted from the right every three digits, moving leftwards so that earlier
    // positions stay valid. For 1234567 the inserts go at 4 and then 1, giving "1,234,567円"; 999
    // gets none.
    QString digits = QString::number(price);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u',');
    }
    return digits + u"円";
}

// "/img/<shop>/<number>_<picture>.png" with "_ex=<w>x<h>" for the size (128 when absent).
Response picture(const Request &request)
{
    // pictureFile splits the path into the shop folder and the file name, and any path it rejects
    // is answered as a missing page.
    const std::optional<PictureFile> picturePath = pictureFile(request);
    if (!picturePath) {
        return notFoundPage();
    }
    const QString &file = picturePath->name;
    const qsizetype underscore = file.indexOf(u'_');
    bool ok = false;
    // For "10000005_2" the number is "10000005" and the picture is 2. A name without '_' leaves ok
    // false, so it is rejected below, even though left(-1) still returns the whole name for the
    // lookup.
    const int picture = underscore < 0 ? 0 : file.mid(underscore + 1).toInt(&ok);
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    const qint64 index = catalogue.findItem(picturePath->folder, file.left(underscore));
    // Picture numbers start at 1, as in pictureUrl, and may not exceed the item's image count. The
    // index test comes first, so item(index) is read only for a found item.
    if (index < 0 || !ok || picture < 1 || picture > catalogue.item(index).imageCount) {
        return notFoundPage();
    }
    // The picture is generated from the item's picture seed at the requested size, or 128 when the
    // request names none.
    return pngResponse(generatedPicture(catalogue.pictureSeed(index, picture), requestedPictureSize(request, 128)));
}

// "/item/<shop>/<number>/"
Response itemPage(const Request &request)
{
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // The path splits into "item", the shop code and the number. Any other count of parts, or a
    // shop and number the catalogue does not know, gives a missing page.
    const qint64 index = parts.size() == 3 ? catalogue.findItem(parts[1], parts[2]) : -1;
    if (index < 0) {
        return notFoundPage();
    }
    const ItemData &item = catalogue.item(index);
    const Shop &shop = catalogue.shopOf(index);
    const QString name = catalogue.itemName(index);
    QString page = pageHead(u"【楽天市場】"_s + name);
    page += u"<h1 class=\"item-name\">" + escapeXml(name) + u"</h1>\n";
    const QString catchcopy = catalogue.catchcopy(index);
    if (!catchcopy.isEmpty()) {
        page += u"<p class=\"catchcopy\">" + escapeXml(catchcopy) + u"</p>\n";
    }
    for (int picture = 0; picture < item.imageCount; ++picture) {
        page += u"<img src=\"" + escapeXml(pictureUrl(request.baseUrl, index, picture, 128), true)
            + u"\" width=\"128\" height=\"128\" alt=\"\">\n";
    }
    // The tax flag and the postage flag each choose one of two fixed labels, written after the
    // comma-grouped price.
    page += u"<p class=\"price\">価格 " + yen(item.price) + (item.has(ItemData::TaxExtra) ? u" (税別)" : u" (税込)")
        + (item.has(ItemData::PostageExtra) ? u" 送料別" : u" 送料込") + u"</p>\n";
    page += u"<p class=\"availability\">" + (item.has(ItemData::Available) ? u"在庫あり"_s : u"売り切れ"_s) + u"</p>\n";
    // The caption is the catalogue's own generated HTML, shown as a shop page shows it.
    page += u"<div class=\"caption\">" + catalogue.caption(index) + u"</div>\n";
    page += u"<p class=\"shop\">ショップ: <a href=\"" + escapeXml(shopUrl(request.baseUrl, shop.code), true) + u"\">"
        + escapeXml(shop.name) + u"</a></p>\n</body></html>\n";
    return Response::html(page);
}

// "/shop/<shop>/": the shop's first items.
Response shopPage(const Request &request)
{
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // The path must be exactly "shop" and a code; anything else, or an unknown code, gives a
    // missing page.
    const int shopIndex = parts.size() == 2 ? catalogue.findShop(parts[1]) : -1;
    if (shopIndex < 0) {
        return notFoundPage();
    }
    const Shop &shop = catalogue.shops().at(shopIndex);
    QString page = pageHead(u"【楽天市場】"_s + shop.name);
    page += u"<h1 class=\"shop-name\">" + escapeXml(shop.name) + u"</h1>\n<ul>\n";
    const GenreNode &top = catalogue.genres().node(shop.topGenre);
    int listed = 0;
    // Only items inside the index range of the shop's first-level genre are scanned, and the list
    // stops after 30 matches.
    for (qint64 index = top.itemBegin; index < top.itemEnd && listed < 30; ++index) {
        if (catalogue.item(index).shop == shopIndex) {
            page += u"<li><a href=\"" + escapeXml(itemUrl(request.baseUrl, index), true) + u"\">"
                + escapeXml(catalogue.itemName(index)) + u"</a> " + yen(catalogue.item(index).price) + u"</li>\n";
            ++listed;
        }
    }
    page += u"</ul>\n</body></html>\n";
    return Response::html(page);
}

// Affiliate links: "/hb/hgc/<affiliate>/?pc=<target>" and "/pt/...?url=<target>". A target on this
// server is redirected to; any other address only gets a page naming it, so the simulator never
// sends a browser elsewhere.
Response affiliateRedirect(const Request &request)
{
    QString target = request.value(u"pc"_s);
    if (target.isEmpty()) {
        target = request.value(u"url"_s);
    }
    if (target.isEmpty()) {
        return notFoundPage();
    }
    // Requiring the '/' after the base URL stops an address that only begins with the same text
    // from counting as this server.
    if (target.startsWith(request.baseUrl + u'/')) {
        return Response::redirect(target);
    }
    QString page = pageHead(u"外部のページ"_s);
    page += u"<p>このページはシミュレーターの外にあります。</p>\n<p class=\"target\">" + escapeXml(target)
        + u"</p>\n</body></html>\n";
    return Response::html(page);
}

Response indexPage(const Request &request)
{
    if (request.path != u"/") {
        return notFoundPage();
    }
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    QString page = pageHead(u"楽天市場 (ローカル)"_s);
    page += u"<h1>楽天市場 (ローカル)</h1>\n<ul>\n";
    // Node 0 is used as the tree's root, and each first-level genre shows the size of its item
    // index range.
    for (const int top : catalogue.genres().node(0).children) {
        const GenreNode &genre = catalogue.genres().node(top);
        page
            += u"<li>" + escapeXml(genre.name) + u" (" + QString::number(genre.itemEnd - genre.itemBegin) + u")</li>\n";
    }
    page += u"</ul>\n</body></html>\n";
    return Response::html(page);
}

// "/Version/TopPage_<version>.htm": the program's start page, as the maker's site serves it.
Response versionPage(const Request &request)
{
    const QString file = request.path.mid(request.path.lastIndexOf(u'/') + 1);
    if (!file.startsWith(u"TopPage_") || !file.endsWith(u".htm")) {
        return notFoundPage();
    }
    // Drops the 8 characters of "TopPage_" and the 4 of ".htm": "TopPage_1.2.htm" gives "1.2", and
    // "TopPage_.htm" gives an empty version.
    const QString version = file.mid(8, file.size() - 12);
    QString page = pageHead(u"Tomobrowse"_s);
    page += u"<h1>Tomobrowse</h1>\n<p class=\"version\">Version " + escapeXml(version) + u"</p>\n";
    page += u"<p>デモサービスの楽天市場・ブックス・オークション・トラベルを検索できます。左の検索パネルに"
            u"キーワードを入れて検索してください。</p>\n</body></html>\n";
    return Response::html(page);
}

} // namespace

void registerPages(Server &server)
{
    server.addPage(u"/Version/"_s, versionPage);
    server.addPage(u"/img/"_s, picture);
    server.addPage(u"/item/"_s, itemPage);
    server.addPage(u"/shop/"_s, shopPage);
    server.addPage(u"/hb/"_s, affiliateRedirect);
    server.addPage(u"/pt/"_s, affiliateRedirect);
    // The root page is registered under "/", but indexPage answers only the exact path "/" and
    // sends every other path to the missing page.
    server.addPage(u"/"_s, indexPage);
}

} // namespace Tomo::Simulator
