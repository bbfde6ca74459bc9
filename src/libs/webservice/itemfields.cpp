/*
 * Lists every field of an item record once, in the order of the debug dump, and hands the list out
 * as a span for the JSON output and the dumps to walk. Each entry names the field, reaches its
 * value through a member pointer or a getter function, says whether the JSON output writes it, and
 * gives its dump line. An entry with only a name and a member is written to JSON but not dumped. A
 * compile-time check rejects any dump form that does not suit its member's type.
 */
#include "webservice/itemfields.h"

namespace Tomo::WebService {

namespace {

// One picture address of the item.
template <size_t Index, Util::Utf8Text ItemImage::*Size> const Util::Utf8Text &picture(const ItemRecord &record)
{
    // Reads one size of one picture: Index picks the picture in the three-element images array and
    // Size picks the ItemImage member, so picture<1, &ItemImage::medium> returns the second
    // picture's medium address. The index is fixed per table entry as a template argument, and
    // std::array's operator[] does not check it, so it must stay below 3. The result refers into
    // the record and is valid only while the record lives.
    return record.images[Index].*Size;
}

// A name may repeat: images appears as the whole array plus six getters, and attributes as one
// whole member plus one entry per key. In each group only one entry keeps json true, so the JSON
// output gets each name once and the rest are dump lines only. Reordering the entries reorders the
// dump.
constexpr ItemField ItemFields[] = {
    { "fetchOrder", &ItemRecord::fetchOrder, false, dumped(u"取得順　　　:") },
    { "name", &ItemRecord::name, true, dumped(u"商品名　　　:") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"        カナ:", u"titleKana") },
    { "catchCopy", &ItemRecord::catchCopy, true, dumped(u"キｬｯチコピー:") },
    { "itemCode", &ItemRecord::itemCode, true, dumped(u"商品コード　:") },
    { "price", &ItemRecord::price, true, dumped(u"商品価格　　:") },
    { "discountRate", &ItemRecord::discountRate, true, dumped(u"割引率　　　:") },
    { "caption", &ItemRecord::caption, true, dumped(u"商品説明文　:") },
    { "itemUrl", &ItemRecord::itemUrl, true, dumped(u"商品ＵＲＬ　:") },
    { "affiliateUrl", &ItemRecord::affiliateUrl, true, dumped(u"アﾌｨﾘエｲﾄURL:") },
    { "hasImage", &ItemRecord::hasImage, true, dumpedYesNo(u"商品画像有無:", u"○", u"×") },
    { "images", &ItemRecord::images },
    { "images", ItemTextGetter(picture<0, &ItemImage::small>), false, dumped(u"ｲﾒｰジURL(小0:") },
    { "images", ItemTextGetter(picture<1, &ItemImage::small>), false, dumped(u"ｲﾒｰジURL(小1:") },
    { "images", ItemTextGetter(picture<2, &ItemImage::small>), false, dumped(u"ｲﾒｰジURL(小2:") },
    { "images", ItemTextGetter(picture<0, &ItemImage::medium>), false, dumped(u"ｲﾒｰジURL(大0:") },
    { "images", ItemTextGetter(picture<1, &ItemImage::medium>), false, dumped(u"ｲﾒｰジURL(大1:") },
    { "images", ItemTextGetter(picture<2, &ItemImage::medium>), false, dumped(u"ｲﾒｰジURL(大2:") },
    { "previewUrl", &ItemRecord::previewUrl },
    { "availability", &ItemRecord::availability, true, dumpedYesNo(u"販売可能ﾌﾗグ:", u"可能", u"不可") },
    { "limited", &ItemRecord::limited },
    { "taxExtra", &ItemRecord::taxExtra, true, dumpedYesNo(u"消費税フラグ:", u"税別", u"税込") },
    { "postage", &ItemRecord::postage, true, dumpedYesNo(u"送料フラグ　:", u"送料別", u"送料込") },
    { "creditCard", &ItemRecord::creditCard, true, dumpedYesNo(u"ｸﾚジｯﾄｶｰド　:", u"利用可", u"利用不可") },
    { "shopOfTheYear", &ItemRecord::shopOfTheYear, true, dumpedYesNo(u"SOTYフラグ　:", u"受賞", u"未受賞") },
    { "shipsOverseas", &ItemRecord::shipsOverseas, true, dumpedYesNo(u"海外配送ﾌﾗｸﾞ:", u"可能", u"不可") },
    { "overseasArea", &ItemRecord::overseasArea, true, dumped(u"海外配送地域:") },
    { "nextDayDelivery", &ItemRecord::nextDayDelivery, true, dumpedYesNo(u"あす楽フラグ:", u"可能", u"不可") },
    { "nextDayArea", &ItemRecord::nextDayArea, true, dumped(u"あす楽地域  :") },
    { "affiliateRate", &ItemRecord::affiliateRate, true, dumpedWithUnit(u"ｱﾌｨﾘｴｲﾄ利率 :", u" %") },
    { "startTime", &ItemRecord::startTime, true, dumped(u"販売開始時間:") },
    { "endTime", &ItemRecord::endTime, true, dumped(u"販売終了時間:") },
    { "reviewCount", &ItemRecord::reviewCount, true, dumped(u"レビュー件数:") },
    { "reviewAverage", &ItemRecord::reviewAverage, true, dumped(u"レビュー平均:") },
    { "pointRate", &ItemRecord::pointRate },
    { "pointRateStart", &ItemRecord::pointRateStart },
    { "pointRateEnd", &ItemRecord::pointRateEnd },
    { "shopName", &ItemRecord::shopName, true, dumped(u"店舗名　　　:") },
    { "shopCode", &ItemRecord::shopCode, true, dumped(u"店舗コード　:") },
    { "shopUrl", &ItemRecord::shopUrl },
    { "genreId", &ItemRecord::genreId, true, dumped(u"ジャンルＩＤ:") },
    { "attributes", &ItemRecord::attributes },
    { "workFlags", &ItemRecord::workFlags, false, dumpedHex(u"ワークフラグ:") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"サブタイトル:", u"subTitle") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"　　　　カナ:", u"subTitleKana") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"叢書名　　　:", u"seriesName") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"　　　　カナ:", u"seriesNameKana") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"多巻収録内容:", u"contents") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"　　　　カナ:", u"contentsKana") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"著者名　　　:", u"author") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"　　　　カナ:", u"authorKana") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"アーティスト:", u"artistName") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"　　　　カナ:", u"artistNameKana") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"対応機種    :", u"hardware") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"対応OS      :", u"os") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"出版社名　　:", u"publisherName") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"発売元名　　:", u"label") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"サイズ・区分:", u"size") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"曲目　　　　:", u"playList") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"ISBN　　　　:", u"isbn") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"JAN　　　　 :", u"jan") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"メーカー品番:", u"makerCode") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"発売日 　　 :", u"salesDate") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"定価　 　　 :", u"listPrice") },
    { "attributes", &ItemRecord::attributes, false, dumpedAttribute(u"発行サイクル:", u"cycle") },
};
// Fails the build if any labelled entry's dump style does not suit its member. Examples are a
// YesNo form on a member that is neither bool nor quint8, a YesNo form missing a word, or an
// Attribute form on a member that is not QString.
static_assert(dumpsFit(ItemFields));

} // namespace

// The span views the namespace-scope constexpr array, which lasts for the whole program, so
// callers may keep it.
std::span<const ItemField> itemFields()
{
    return ItemFields;
}

} // namespace Tomo::WebService
