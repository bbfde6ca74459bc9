/*
 * Produces the Japanese texts of generated records from fixed word pools: genre names, shop names
 * with matching ASCII codes, goods nouns per first-level genre, brands, item names, sales lines,
 * captions and auction genre names. Each pool is a function-local static or a constexpr array that
 * is built once and only read afterwards. Each function that takes a Random consumes draws from it
 * in a fixed order. Changing a pool's size, or the order or conditions of the draws, therefore
 * changes every text that later comes from the same seed.
 */
#include "names.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator::Names {

namespace {

// Offered for generated levels up to 2; genreName leaves out the names already in the caller's
// taken list.
const QStringList &upperGenrePool()
{
    static const QStringList pool {
        u"定番・人気"_s,
        u"ギフト・セット"_s,
        u"訳あり・アウトレット"_s,
        u"国産・日本製"_s,
        u"海外・輸入"_s,
        u"季節限定"_s,
        u"業務用・大容量"_s,
        u"小型・コンパクト"_s,
        u"ブランド別"_s,
        u"お試し・少量"_s,
        u"オーガニック・自然派"_s,
        u"プロ仕様"_s,
        u"エコ・リサイクル"_s,
        u"キャラクター"_s,
        u"ハンドメイド"_s,
        u"まとめ買い"_s,
    };
    return pool;
}

const QStringList &lowerGenrePool()
{
    static const QStringList pool {
        u"スタンダード"_s,
        u"プレミアム"_s,
        u"ベーシック"_s,
        u"デラックス"_s,
        u"ミニ"_s,
        u"ラージ"_s,
        u"ホワイト系"_s,
        u"ブラック系"_s,
        u"ナチュラル系"_s,
        u"カラフル"_s,
        u"レトロ"_s,
        u"モダン"_s,
        u"和風"_s,
        u"北欧風"_s,
        u"限定モデル"_s,
    };
    return pool;
}

// A shop name part in Japanese with its romaji, so the name and the code always come from the same
// pick.
struct Pair
{
    const char16_t *japanese;
    const char *romaji;
};

// The romaji parts here and in shopSecondParts hold only lower-case ASCII letters and '-', which
// keeps shop codes within the characters that names.h describes.
constexpr Pair shopFirstParts[] = {
    { u"やまだ", "yamada" },
    { u"さくら", "sakura" },
    { u"北海道", "hokkaido" },
    { u"京都", "kyoto" },
    { u"こだわり", "kodawari" },
    { u"まごころ", "magokoro" },
    { u"暮らしの", "kurashi" },
    { u"ナチュラル", "natural" },
    { u"グッドライフ", "goodlife" },
    { u"スマイル", "smile" },
    { u"匠の", "takumi" },
    { u"ハート&ホーム", "heart-home" },
    { u"あおぞら", "aozora" },
    { u"ひかり", "hikari" },
    { u"みどり", "midori" },
    { u"なにわ", "naniwa" },
    { u"博多", "hakata" },
    { u"信州", "shinshu" },
    { u"湘南", "shonan" },
    { u"ベスト", "best" },
    { u"ライフスタイル", "lifestyle" },
    { u"ワールド", "world" },
    { u"いろは", "iroha" },
    { u"Q&Q", "q-and-q" },
};

constexpr Pair shopSecondParts[] = {
    { u"本舗", "honpo" },
    { u"商店", "shoten" },
    { u"屋", "ya" },
    { u"ショップ", "shop" },
    { u"マーケット", "market" },
    { u"ストア", "store" },
    { u"工房", "kobo" },
    { u"市場", "ichiba" },
    { u"館", "kan" },
    { u"倶楽部", "club" },
    { u"セレクト", "select" },
    { u"デポ", "depot" },
};

// Some brands contain '&', ':' or double quotes, and these characters reach every writer that puts
// item names into XML or HTML.
const QStringList &brands()
{
    static const QStringList list {
        u"サクラ"_s,
        u"ミヤビ"_s,
        u"ノースランド"_s,
        u"AOYAMA"_s,
        u"ルミエール"_s,
        u"KIRAKU"_s,
        u"トモエ"_s,
        u"ヒカリ工房"_s,
        u"Bell&Co."_s,
        u"アルテ"_s,
        u"MORI"_s,
        u"つばめ"_s,
        u"ハルカ"_s,
        u"Re:Style"_s,
        u"にっぽん"_s,
        u"LUXE"_s,
        u"まるや"_s,
        u"\"Classic\""_s,
    };
    return list;
}

const QStringList &tags()
{
    static const QStringList list {
        u"【送料無料】"_s,
        u"【ポイント10倍】"_s,
        u"【あす楽】"_s,
        u"【限定】"_s,
        u"【訳あり】"_s,
        u"【新品】"_s,
        u"【国産】"_s,
        u"【楽天1位】"_s,
        u"【ギフト対応】"_s,
        u"【期間限定】"_s,
    };
    return list;
}

const QStringList &descriptors()
{
    static const QStringList list {
        u"プレミアム"_s,
        u"スタンダード"_s,
        u"デラックス"_s,
        u"ナチュラル"_s,
        u"クラシック"_s,
        u"ライト"_s,
        u"プロ"_s,
        u"ミニ"_s,
        u"ビッグ"_s,
        u"やわらか"_s,
    };
    return list;
}

const QStringList &variants()
{
    static const QStringList list {
        u"ホワイト"_s,
        u"ブラック"_s,
        u"レッド"_s,
        u"ネイビー"_s,
        u"ベージュ"_s,
        u"Sサイズ"_s,
        u"Mサイズ"_s,
        u"Lサイズ"_s,
        u"500g"_s,
        u"1kg"_s,
        u"2本セット"_s,
        u"3個組"_s,
        u"24本入"_s,
        u"10枚入"_s,
        u"約30cm"_s,
        u"お得な2点セット"_s,
    };
    return list;
}

} // namespace

QString genreName(Random &random, int level, const QStringList &taken)
{
    // Levels 1 and 2 both use the upper pool. Example: at level 3 with "ミニ" already taken, 14 of
    // the 15 lower names remain to pick from.
    const QStringList &pool = level <= 2 ? upperGenrePool() : lowerGenrePool();
    QStringList free;
    for (const QString &name : pool) {
        if (!taken.contains(name)) {
            free.append(name);
        }
    }
    // Once every pool name is taken, the fallback is returned; it is not checked against taken, so
    // it can repeat.
    if (free.isEmpty()) {
        return u"その他"_s;
    }
    return random.pick(free);
}

ShopName shopName(Random &random)
{
    // Each part takes one draw over its whole array, from 0 to size-1, with the first part drawn
    // before the second.
    const Pair &first = shopFirstParts[random.between(0, int(std::size(shopFirstParts)) - 1)];
    const Pair &second = shopSecondParts[random.between(0, int(std::size(shopSecondParts)) - 1)];
    QString name = QString::fromUtf16(first.japanese) + QString::fromUtf16(second.japanese);
    // The suffix is added to the name only; the code stays the two romaji parts joined by '-',
    // such as "sakura-shoten".
    if (random.chance(0.4)) {
        name += u" 楽天市場店";
    }
    return { name, QString::fromLatin1(first.romaji) + u'-' + QString::fromLatin1(second.romaji) };
}

QStringList goodsNouns(int topGenreId)
{
    // Keyed by the first-level genre's ID, not by its node index in the tree.
    static const QHash<int, QStringList> nouns {
        { 101240, { u"DVD"_s, u"Blu-ray"_s, u"CD"_s, u"ギター"_s, u"キーボード"_s, u"レコード"_s } },
        { 100804, { u"ソファ"_s, u"ベッド"_s, u"収納ボックス"_s, u"カーテン"_s, u"ラグ"_s, u"枕"_s } },
        { 101164, { u"プラモデル"_s, u"ぬいぐるみ"_s, u"ボードゲーム"_s, u"ミニカー"_s, u"パズル"_s } },
        { 100533, { u"ベビー服"_s, u"抱っこ紐"_s, u"ベビーカー"_s, u"おむつ"_s, u"知育玩具"_s } },
        { 215783, { u"ボールペン"_s, u"ノート"_s, u"洗剤"_s, u"タオル"_s, u"毛糸"_s, u"ティッシュ"_s } },
        { 216129, { u"ネックレス"_s, u"ピアス"_s, u"指輪"_s, u"ブレスレット"_s } },
        { 101070, { u"ランニングシューズ"_s, u"テント"_s, u"ヨガマット"_s, u"ゴルフボール"_s, u"寝袋"_s } },
        { 100938, { u"プロテイン"_s, u"サプリメント"_s, u"青汁"_s, u"体重計"_s } },
        { 100316, { u"ミネラルウォーター"_s, u"コーヒー"_s, u"緑茶"_s, u"紅茶"_s, u"炭酸水"_s } },
        { 100026, { u"ノートパソコン"_s, u"マウス"_s, u"キーボード"_s, u"モニター"_s, u"USBメモリ"_s } },
        { 216131, { u"トートバッグ"_s, u"財布"_s, u"リュック"_s, u"キーケース"_s } },
        { 100371, { u"ワンピース"_s, u"ブラウス"_s, u"スカート"_s, u"カーディガン"_s, u"コート"_s } },
        { 100005, { u"観葉植物"_s, u"花束"_s, u"プランター"_s, u"電動ドリル"_s, u"肥料"_s } },
        { 101213, { u"ドッグフード"_s, u"キャットフード"_s, u"ペットベッド"_s, u"首輪"_s } },
        { 211742, { u"テレビ"_s, u"ヘッドホン"_s, u"デジタルカメラ"_s, u"スピーカー"_s } },
        { 101114, { u"タイヤ"_s, u"ヘルメット"_s, u"カーナビ"_s } },
        { 100227, { u"お米"_s, u"うなぎ"_s, u"カニ"_s, u"味噌"_s, u"ハム"_s, u"みかん"_s, u"牛肉"_s } },
        { 100939, { u"化粧水"_s, u"美容液"_s, u"シャンプー"_s, u"香水"_s, u"日焼け止め"_s } },
        { 200162, { u"文庫本"_s, u"コミック"_s, u"雑誌"_s, u"絵本"_s } },
        { 101381, { u"宿泊券"_s, u"スーツケース"_s, u"チケット"_s } },
        { 200163, { u"物置"_s, u"表札"_s, u"ポスト"_s } },
        { 101438, { u"講座"_s, u"教材"_s, u"検定テキスト"_s } },
        { 100000, { u"カタログギフト"_s, u"商品券"_s, u"詰め合わせ"_s } },
        { 402853, { u"電子書籍"_s, u"ダウンロード版"_s, u"音楽配信"_s } },
        { 503190, { u"ドライブレコーダー"_s, u"カーシート"_s, u"ワイパー"_s } },
        { 100433, { u"ブラジャー"_s, u"パジャマ"_s, u"ショーツ"_s, u"靴下"_s } },
        { 510901, { u"日本酒"_s, u"焼酎"_s, u"梅酒"_s } },
        { 510915, { u"ビール"_s, u"ワイン"_s, u"ウイスキー"_s } },
        { 551167, { u"チョコレート"_s, u"チーズケーキ"_s, u"和菓子"_s, u"バウムクーヘン"_s } },
        { 551169, { u"目薬"_s, u"コンタクトレンズ"_s, u"介護用品"_s } },
        { 551177, { u"Tシャツ"_s, u"ジャケット"_s, u"デニム"_s, u"スーツ"_s } },
        { 558885, { u"スニーカー"_s, u"パンプス"_s, u"ブーツ"_s, u"サンダル"_s } },
        { 558929, { u"腕時計"_s, u"スマートウォッチ"_s } },
        { 558944, { u"フライパン"_s, u"包丁"_s, u"マグカップ"_s, u"お皿"_s, u"鍋"_s } },
        { 562637, { u"洗濯機"_s, u"掃除機"_s, u"冷蔵庫"_s, u"炊飯器"_s, u"ドライヤー"_s } },
        { 564500, { u"スマートフォン"_s, u"タブレット"_s, u"スマホケース"_s } },
        { 565004, { u"モバイルルーター"_s, u"SIMカード"_s } },
    };
    const auto found = nouns.constFind(topGenreId);
    if (found != nouns.constEnd()) {
        return *found;
    }
    // Genres that have no list of their own, and unknown IDs, share these general nouns.
    return { u"セット"_s, u"詰め合わせ"_s, u"グッズ"_s };
}

QString brand(Random &random)
{
    return random.pick(brands());
}

QString itemName(Random &random, QStringView noun, QStringView genreName)
{
    QString name;
    // The draws happen in this order: tag (45%), brand, descriptor (50%), genre name (60%),
    // variant. Because && stops early, the 60% draw is made only after the other tests pass. An
    // item whose genre name is empty, equals the noun or is the fallback name therefore uses one
    // draw fewer.
    if (random.chance(0.45)) {
        name += random.pick(tags());
    }
    // The brand and the variant are always present, so the shortest name is brand, space, noun,
    // space, variant.
    name += brand(random) + u' ';
    if (random.chance(0.5)) {
        name += random.pick(descriptors()) + u' ';
    }
    name += noun;
    if (!genreName.isEmpty() && genreName != noun && genreName != u"その他" && random.chance(0.6)) {
        name += u' ' + genreName;
    }
    name += u' ' + random.pick(variants());
    return name;
}

QString catchcopy(Random &random)
{
    static const QStringList lines {
        u"楽天ランキング1位獲得！"_s,
        u"母の日・父の日のギフトに"_s,
        u"期間限定ポイント10倍"_s,
        u"送料無料でお届け"_s,
        u"レビューを書いて次回使えるクーポン"_s,
        u"当店人気No.1"_s,
        u"数量限定・お早めに"_s,
        u"新生活応援セール"_s,
    };
    // About 35% of calls return an empty line; the pick from the list is drawn only when the line
    // is not empty.
    return random.chance(0.35) ? QString() : random.pick(lines);
}

QString caption(Random &random, QStringView itemName)
{
    static const QStringList sentences {
        u"人気の商品をお求めやすい価格でお届けします。"_s,
        u"<b>送料無料</b>でお届け！<br>ご注文から3日以内に発送いたします。"_s,
        u"在庫切れの際はご容赦ください。"_s,
        u"※ モニターの発色により、実際の色と異なる場合があります。"_s,
        u"ギフトにも最適です🎁"_s,
        u"📦 平日14時までのご注文は即日発送。"_s,
        u"サイズ：幅30cm×奥行20cm×高さ15cm"_s,
        u"素材：綿100% & ポリエステル"_s,
        u"&#9733;&#9733;&#9733; 当店人気商品 &#9733;&#9733;&#9733;"_s,
        u"レビュー平均4.5以上の\"高評価\"アイテムです。"_s,
        u"A&B合同企画の限定品。数量に限りがございます✨"_s,
        u"メーカー希望小売価格はメーカーカタログに基づいて掲載しています。"_s,
        u"のし・ラッピング承ります 🍰"_s,
    };
    // The caption opens with the item name followed by a fixed phrase.
    QString text = itemName.toString() + u"のご紹介です。";
    // Sentences are taken out of a copy, so one caption never repeats a sentence. Between 2 and 4
    // of the 13 sentences are used, joined without any separator.
    QStringList left = sentences;
    const int count = random.between(2, 4);
    for (int i = 0; i < count; ++i) {
        text += left.takeAt(random.between(0, int(left.size()) - 1));
    }
    return text;
}

QStringList auctionTopGenres()
{
    // Twelve fixed first-level auction genre names, built as a new list on each call.
    return { u"ファッション"_s, u"家電、AV、カメラ"_s, u"パソコン、周辺機器"_s, u"おもちゃ、ゲーム"_s, u"本、雑誌"_s,
        u"音楽"_s, u"スポーツ、レジャー"_s, u"アンティーク、コレクション"_s, u"車、バイク"_s, u"ホビー、カルチャー"_s,
        u"ビューティー、ヘルスケア"_s, u"住まい、インテリア"_s };
}

} // namespace Tomo::Simulator::Names
