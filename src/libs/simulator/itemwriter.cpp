/*
 * Builds this server's addresses for catalogue items, shops, pictures and affiliate links, and
 * writes one catalogue item as an "Item" XML element. writeItem reads the item's compact data and
 * its shop from the shared IchibaCatalogue instance and takes the item's texts from the catalogue.
 * It passes the request's base URL to the URL helpers, so every link points back at this server.
 * The form picks one of two answers: the search answer adds image lists, delivery and gift fields
 * and the shop's affiliate link, and the ranking answer adds a rank and single image URLs.
 */
#include "itemwriter.h"

#include "ichibacatalogue.h"
#include "request.h"
#include "server.h"
#include "xmlwriter.h"

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

QString itemUrl(const QString &baseUrl, qint64 index)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // Example: index 5 of shop "sakura-shoten" gives "<base>/item/sakura-shoten/10000005/",
    // because the number is FirstItemNumber plus the index.
    return baseUrl + u"/item/" + catalogue.shopOf(index).code + u'/' + IchibaCatalogue::itemNumber(index) + u'/';
}

QString shopUrl(const QString &baseUrl, const QString &shopCode)
{
    return baseUrl + u"/shop/" + shopCode + u'/';
}

QString pictureUrl(const QString &baseUrl, qint64 index, int picture, int size)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    // Pictures are numbered from 1 in the address although the parameter counts from 0, and the
    // size goes into "_ex" as a square, so picture 0 at size 64 gives
    // ".../10000005_1.png?_ex=64x64".
    return baseUrl + u"/img/" + catalogue.shopOf(index).code + u'/' + IchibaCatalogue::itemNumber(index) + u'_'
        + QString::number(picture + 1) + u".png?_ex=" + QString::number(size) + u'x' + QString::number(size);
}

QString affiliateUrl(const QString &baseUrl, const QString &affiliateId, const QString &target)
{
    // Without an affiliate ID the link is an empty string, and writeItem still writes the element,
    // only empty.
    if (affiliateId.isEmpty()) {
        return {};
    }
    // The target is encoded once and used for both the "pc" and the "m" parameter.
    const QString encoded = percentEncode(target);
    return baseUrl + u"/hb/hgc/" + percentEncode(affiliateId) + u"/?pc=" + encoded + u"&m=" + encoded;
}

QString decimalText(int value, int scale)
{
    // Divides by the scale and prints at most six significant digits with no trailing zeros: 45/10
    // gives "4.5", 10/10 gives "1" and 438/100 gives "4.38".
    return QString::number(double(value) / scale, 'g', 6);
}

void writeItem(XmlWriter &xml, const Request &request, qint64 index, ItemForm form, int rank)
{
    const IchibaCatalogue &catalogue = IchibaCatalogue::instance();
    const ItemData &item = catalogue.item(index);
    const Shop &shop = catalogue.shopOf(index);
    const QString &base = request.baseUrl;
    // When this is empty, affiliateUrl returns an empty text for both the item link and the shop
    // link.
    const QString affiliateId = request.value(u"affiliateId"_s);
    const QString url = itemUrl(base, index);
    const QString shopAddress = shopUrl(base, shop.code);
    const bool hasImage = item.imageCount > 0;

    xml.start(u"Item");
    // The rank comes first and only in the ranking form; the caller supplies it.
    if (form == ItemForm::Ranking) {
        xml.element(u"rank", rank);
    }
    xml.element(u"itemName", catalogue.itemName(index));
    xml.element(u"catchcopy", catalogue.catchcopy(index));
    xml.element(u"itemCode", QString(shop.code + u':' + IchibaCatalogue::itemNumber(index)));
    xml.element(u"itemPrice", item.price);
    xml.element(u"itemCaption", catalogue.caption(index));
    xml.element(u"itemUrl", url);
    xml.element(u"affiliateUrl", affiliateUrl(base, affiliateId, url));
    xml.element(u"imageFlag", hasImage ? 1 : 0);
    if (form == ItemForm::Search) {
        // Search answers list every picture twice, at 64 and at 128 pixels; an item with no images
        // gets two empty list elements.
        for (const auto &[name, size] :
            { std::pair { u"smallImageUrls", 64 }, std::pair { u"mediumImageUrls", 128 } }) {
            xml.start(QStringView(name));
            for (int picture = 0; picture < item.imageCount; ++picture) {
                xml.element(u"imageUrl", pictureUrl(base, index, picture, size));
            }
            xml.end();
        }
    } else {
        // The ranking form names only the first picture, and an item without images gets empty
        // texts instead of an address that the picture page would answer as missing.
        xml.element(u"smallImageUrl", hasImage ? pictureUrl(base, index, 0, 64) : QString());
        xml.element(u"mediumImageUrl", hasImage ? pictureUrl(base, index, 0, 128) : QString());
    }
    xml.element(u"availability", item.has(ItemData::Available) ? 1 : 0);
    xml.element(u"taxFlag", item.has(ItemData::TaxExtra) ? 1 : 0);
    xml.element(u"postageFlag", item.has(ItemData::PostageExtra) ? 1 : 0);
    xml.element(u"creditCardFlag", shop.creditCard ? 1 : 0);
    xml.element(u"shopOfTheYearFlag", shop.shopOfTheYear ? 1 : 0);
    if (form == ItemForm::Search) {
        // The delivery fields appear only in the search form. A set of 0 means none, so the flag
        // follows the set, and the closing time is empty for set 0; otherwise hour 14, for
        // example, gives "14:00".
        xml.element(u"shipOverseasFlag", item.overseasSet != 0 ? 1 : 0);
        xml.element(u"shipOverseasArea", catalogue.overseasAreaText(item));
        xml.element(u"asurakuFlag", item.asurakuSet != 0 ? 1 : 0);
        xml.element(u"asurakuClosingTime",
            item.asurakuSet != 0 ? QString::number(item.asurakuClosingHour) + u":00" : QString());
        xml.element(u"asurakuArea", catalogue.asurakuAreaText(item));
    }
    xml.element(u"affiliateRate", decimalText(item.affiliateRate, 10));
    xml.element(u"startTime", catalogue.timeSaleStart(index));
    xml.element(u"endTime", catalogue.timeSaleEnd(index));
    xml.element(u"reviewCount", item.reviewCount);
    xml.element(u"reviewAverage", decimalText(item.reviewAverage, 100));
    xml.element(u"pointRate", item.pointRate);
    xml.element(u"pointRateStartTime", catalogue.pointRateStart(index));
    xml.element(u"pointRateEndTime", catalogue.pointRateEnd(index));
    if (form == ItemForm::Search) {
        // Every third item index counts as a gift item; this is worked out from the index and not
        // stored in ItemData.
        xml.element(u"giftFlag", (index % 3) == 0 ? 1 : 0);
    }
    xml.element(u"shopName", shop.name);
    xml.element(u"shopCode", shop.code);
    xml.element(u"shopUrl", shopAddress);
    if (form == ItemForm::Search) {
        xml.element(u"shopAffiliateUrl", affiliateUrl(base, affiliateId, shopAddress));
    }
    // The item stores a node index into the genre tree, while the answer carries that node's genre
    // ID.
    xml.element(u"genreId", catalogue.genres().node(item.genre).id);
    xml.end();
}

} // namespace Tomo::Simulator
