/*
 * Describes every AuctionItem field in one table: its name, a member pointer, a flag, how the
 * debug dump shows it, and which answer element fills it under which rule. auction.cpp reads the
 * fields in table order through auctionFields(). Static checks at compile time make sure each read
 * rule suits the member's type and each dump entry fits.
 */
#include "webservice/auctionfields.h"

namespace Tomo::WebService {

namespace {

// fits accepts rule None only when the element is null.
constexpr AuctionRead notRead()
{
    return {};
}

constexpr AuctionRead read(const char *element, AuctionRule rule)
{
    return { element, rule };
}

// TaxNames has four entries for tax codes 0 to 3, and SellerNames three for seller kinds 1 to 3.
// The last argument of dumpedByName in the table matches the lowest code each list covers, 0 and
// 1.
constexpr const char16_t *TaxNames[] = { u"税込み", u"税別", u"税なし", u"非課税" };
constexpr const char16_t *SellerNames[] = { u"個人", u"楽天市場店舗", u"楽オク事業者" };

using enum AuctionRule;

// Only fetchOrder and workFlags are not read from the answer. buyItNowPrice, startTime and endTime
// use ValueWhenValid, so bad text is ignored instead of failing the page.
constexpr AuctionField AuctionFields[] = {
    { "fetchOrder", &AuctionItem::fetchOrder, false, dumped(u"取得順　　　:"), notRead() },
    { "name", &AuctionItem::name, true, dumped(u"商品名　　　:"), read("itemName", Decoded) },
    { "catchCopy", &AuctionItem::catchCopy, true, notDumped(), read("catchcopy", Decoded) },
    { "itemCode", &AuctionItem::itemCode, true, dumped(u"商品コード　:"), read("itemCode", Text) },
    { "currentPrice", &AuctionItem::currentPrice, true, dumped(u"現在価格　　:"), read("itemPrice", Value) },
    { "minimumBidPrice", &AuctionItem::minimumBidPrice, true, dumped(u"最低入札価格:"), read("minPrice", Value) },
    { "buyItNowPrice", &AuctionItem::buyItNowPrice, true, notDumped(), read("blowPrice", ValueWhenValid) },
    { "caption", &AuctionItem::caption, true, dumped(u"商品説明文　:"), read("itemCaption", Decoded) },
    { "itemUrl", &AuctionItem::itemUrl, true, dumped(u"商品ＵＲＬ　:"), read("itemUrl", Text) },
    { "affiliateUrl", &AuctionItem::affiliateUrl, true, dumped(u"アﾌｨﾘエｲﾄURL:"), read("affiliateUrl", Text) },
    { "hasImage", &AuctionItem::hasImage, true, dumpedYesNo(u"商品画像有無:", u"○", u"×"), read("imageFlag", Value) },
    { "smallImageUrl", &AuctionItem::smallImageUrl, true, dumped(u"ｲﾒｰジURL(小):"), read("smallImageUrl", Text) },
    { "mediumImageUrl", &AuctionItem::mediumImageUrl, true, dumped(u"ｲﾒｰジURL(大):"), read("mediumImageUrl", Text) },
    { "buyItNow", &AuctionItem::buyItNow, true, dumpedYesNo(u"即落フラグ　:", u"即落", u"×"), read("blowFlag", Value) },
    { "ended", &AuctionItem::ended, true, dumpedYesNo(u"結果フラグ　:", u"終了", u"開催中"),
        read("resultFlag", Value) },
    { "bidCount", &AuctionItem::bidCount, true, dumpedWithUnit(u"入札件数　　:", u" 件"), read("bidCount", Value) },
    { "tax", &AuctionItem::tax, true, dumpedByName(u"税込　　　　:", TaxNames, 0), read("taxFlag", Value) },
    { "postageExtra", &AuctionItem::postageExtra, true, dumpedYesNo(u"送料フラグ　:", u"送料別", u"送料込"),
        read("postageFlag", Value) },
    { "deliveryType", &AuctionItem::deliveryType, true, notDumped(), read("deliveryType", Value) },
    { "creditCard", &AuctionItem::creditCard, true, dumpedYesNo(u"ｸﾚジｯﾄｶｰド　:", u"利用可", u"利用不可"),
        read("creditCardFlag", Value) },
    { "affiliateRate", &AuctionItem::affiliateRate, true, dumpedWithUnit(u"ｱﾌｨﾘｴｲﾄ利率 :", u" %"),
        read("affiliateRate", Value) },
    { "startTime", &AuctionItem::startTime, true, dumped(u"入札開始時間:"), read("startTime", ValueWhenValid) },
    { "endTime", &AuctionItem::endTime, true, dumped(u"入札終了時間:"), read("endTime", ValueWhenValid) },
    { "searchWordCost", &AuctionItem::searchWordCost, true, notDumped(), read("searchwordcost", Value) },
    { "sellerName", &AuctionItem::sellerName, true, dumped(u"出品者名　　:"), read("shopName", Decoded) },
    { "sellerKind", &AuctionItem::sellerKind, true, dumpedByName(u"出品者種別　:", SellerNames, 1),
        read("shopStatusFlag", Value) },
    { "genreId", &AuctionItem::genreId, true, dumped(u"ジャンルＩＤ:"), read("genreId", Value) },
    { "workFlags", &AuctionItem::workFlags, false, dumpedHex(u"ワークフラグ:"), notRead() },
};

constexpr bool fits(const AuctionRead &read, const FieldMember<AuctionItem> &member)
{
    // Value allows Currency, qint16, qint32, float and bool, and ValueWhenValid allows only
    // Currency and QDateTime. A QDateTime member with Value, or a QString member with a Value
    // rule, would therefore stop compilation.
    switch (read.rule) {
    case None:
        return read.element == nullptr;
    case Text:
    case Decoded:
        return holdsValue<QString>(member);
    case Value:
        return holdsValue<Util::Currency>(member) || holdsValue<qint16>(member) || holdsValue<qint32>(member)
            || holdsValue<float>(member) || holdsValue<bool>(member);
    case ValueWhenValid:
        return holdsValue<Util::Currency>(member) || holdsValue<QDateTime>(member);
    }
    // Reached only for a rule value outside the listed cases, which counts as a mismatch.
    return false;
}

constexpr bool auctionFieldsFit()
{
    for (const AuctionField &field : AuctionFields) {
        if (!fits(field.read, field.member)) {
            return false;
        }
    }
    return true;
}
// A table entry whose rule does not suit its member's type fails the build here rather than at run
// time.
static_assert(auctionFieldsFit());
static_assert(dumpsFit(AuctionFields));

} // namespace

// The span views a static table, so it stays valid for the whole program.
std::span<const AuctionField> auctionFields()
{
    return AuctionFields;
}

} // namespace Tomo::WebService
