#include "names.h"

#include <QHash>

namespace Tomo::Simulator::Names {

namespace {

const QStringList &upperGenrePool()
{
    static const QStringList pool {
        u"定番・人気"_qs,
        u"ギフト・セット"_qs,
        u"訳あり・アウトレット"_qs,
        u"国産・日本製"_qs,
        u"海外・輸入"_qs,
        u"季節限定"_qs,
        u"業務用・大容量"_qs,
        u"小型・コンパクト"_qs,
        u"ブランド別"_qs,
        u"お試し・少量"_qs,
        u"オーガニック・自然派"_qs,
        u"プロ仕様"_qs,
        u"エコ・リサイクル"_qs,
        u"キャラクター"_qs,
        u"ハンドメイド"_qs,
        u"まとめ買い"_qs,
    };
    return pool;
}

const QStringList &lowerGenrePool()
{
    static const QStringList pool {
        u"スタンダード"_qs,
        u"プレミアム"_qs,
        u"ベーシック"_qs,
        u"デラックス"_qs,
        u"ミニ"_qs,
        u"ラージ"_qs,
        u"ホワイト系"_qs,
        u"ブラック系"_qs,
        u"ナチュラル系"_qs,
        u"カラフル"_qs,
        u"レトロ"_qs,
        u"モダン"_qs,
        u"和風"_qs,
        u"北欧風"_qs,
        u"限定モデル"_qs,
    };
    return pool;
}

struct Pair
{
    const char16_t *japanese;
    const char *romaji;
};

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

const QStringList &brands()
{
    static const QStringList list {
        u"サクラ"_qs,
        u"ミヤビ"_qs,
        u"ノースランド"_qs,
        u"AOYAMA"_qs,
        u"ルミエール"_qs,
        u"KIRAKU"_qs,
        u"トモエ"_qs,
        u"ヒカリ工房"_qs,
        u"Bell&Co."_qs,
        u"アルテ"_qs,
        u"MORI"_qs,
        u"つばめ"_qs,
        u"ハルカ"_qs,
        u"Re:Style"_qs,
        u"にっぽん"_qs,
        u"LUXE"_qs,
        u"まるや"_qs,
        u"\"Classic\""_qs,
    };
    return list;
}

const QStringList &tags()
{
    static const QStringList list {
        u"【送料無料】"_qs,
        u"【ポイント10倍】"_qs,
        u"【あす楽】"_qs,
        u"【限定】"_qs,
        u"【訳あり】"_qs,
        u"【新品】"_qs,
        u"【国産】"_qs,
        u"【楽天1位】"_qs,
        u"【ギフト対応】"_qs,
        u"【期間限定】"_qs,
    };
    return list;
}

const QStringList &descriptors()
{
    static const QStringList list {
        u"プレミアム"_qs,
        u"スタンダード"_qs,
        u"デラックス"_qs,
        u"ナチュラル"_qs,
        u"クラシック"_qs,
        u"ライト"_qs,
        u"プロ"_qs,
        u"ミニ"_qs,
        u"ビッグ"_qs,
        u"やわらか"_qs,
    };
    return list;
}

const QStringList &variants()
{
    static const QStringList list {
        u"ホワイト"_qs,
        u"ブラック"_qs,
        u"レッド"_qs,
        u"ネイビー"_qs,
        u"ベージュ"_qs,
        u"Sサイズ"_qs,
        u"Mサイズ"_qs,
        u"Lサイズ"_qs,
        u"500g"_qs,
        u"1kg"_qs,
        u"2本セット"_qs,
        u"3個組"_qs,
        u"24本入"_qs,
        u"10枚入"_qs,
        u"約30cm"_qs,
        u"お得な2点セット"_qs,
    };
    return list;
}

} // namespace

QString genreName(Random &random, int level, const QStringList &taken)
{
    const QStringList &pool = level <= 2 ? upperGenrePool() : lowerGenrePool();
    QStringList free;
    for (const QString &name : pool) {
        if (!taken.contains(name)) {
            free.append(name);
        }
    }
    if (free.isEmpty()) {
        return u"その他"_qs;
    }
    return random.pick(free);
}

ShopName shopName(Random &random)
{
    const Pair &first = shopFirstParts[random.between(0, int(std::size(shopFirstParts)) - 1)];
    const Pair &second = shopSecondParts[random.between(0, int(std::size(shopSecondParts)) - 1)];
    QString name = QString::fromUtf16(first.japanese) + QString::fromUtf16(second.japanese);
    if (random.chance(0.4)) {
        name += u" 楽天市場店";
    }
    return { name, QString::fromLatin1(first.romaji) + u'-' + QString::fromLatin1(second.romaji) };
}

QStringList goodsNouns(int topGenreId)
{
    static const QHash<int, QStringList> nouns {
        { 101240, { u"DVD"_qs, u"Blu-ray"_qs, u"CD"_qs, u"ギター"_qs, u"キーボード"_qs, u"レコード"_qs } },
        { 100804, { u"ソファ"_qs, u"ベッド"_qs, u"収納ボックス"_qs, u"カーテン"_qs, u"ラグ"_qs, u"枕"_qs } },
        { 101164, { u"プラモデル"_qs, u"ぬいぐるみ"_qs, u"ボードゲーム"_qs, u"ミニカー"_qs, u"パズル"_qs } },
        { 100533, { u"ベビー服"_qs, u"抱っこ紐"_qs, u"ベビーカー"_qs, u"おむつ"_qs, u"知育玩具"_qs } },
        { 215783, { u"ボールペン"_qs, u"ノート"_qs, u"洗剤"_qs, u"タオル"_qs, u"毛糸"_qs, u"ティッシュ"_qs } },
        { 216129, { u"ネックレス"_qs, u"ピアス"_qs, u"指輪"_qs, u"ブレスレット"_qs } },
        { 101070, { u"ランニングシューズ"_qs, u"テント"_qs, u"ヨガマット"_qs, u"ゴルフボール"_qs, u"寝袋"_qs } },
        { 100938, { u"プロテイン"_qs, u"サプリメント"_qs, u"青汁"_qs, u"体重計"_qs } },
        { 100316, { u"ミネラルウォーター"_qs, u"コーヒー"_qs, u"緑茶"_qs, u"紅茶"_qs, u"炭酸水"_qs } },
        { 100026, { u"ノートパソコン"_qs, u"マウス"_qs, u"キーボード"_qs, u"モニター"_qs, u"USBメモリ"_qs } },
        { 216131, { u"トートバッグ"_qs, u"財布"_qs, u"リュック"_qs, u"キーケース"_qs } },
        { 100371, { u"ワンピース"_qs, u"ブラウス"_qs, u"スカート"_qs, u"カーディガン"_qs, u"コート"_qs } },
        { 100005, { u"観葉植物"_qs, u"花束"_qs, u"プランター"_qs, u"電動ドリル"_qs, u"肥料"_qs } },
        { 101213, { u"ドッグフード"_qs, u"キャットフード"_qs, u"ペットベッド"_qs, u"首輪"_qs } },
        { 211742, { u"テレビ"_qs, u"ヘッドホン"_qs, u"デジタルカメラ"_qs, u"スピーカー"_qs } },
        { 101114, { u"タイヤ"_qs, u"ヘルメット"_qs, u"カーナビ"_qs } },
        { 100227, { u"お米"_qs, u"うなぎ"_qs, u"カニ"_qs, u"味噌"_qs, u"ハム"_qs, u"みかん"_qs, u"牛肉"_qs } },
        { 100939, { u"化粧水"_qs, u"美容液"_qs, u"シャンプー"_qs, u"香水"_qs, u"日焼け止め"_qs } },
        { 200162, { u"文庫本"_qs, u"コミック"_qs, u"雑誌"_qs, u"絵本"_qs } },
        { 101381, { u"宿泊券"_qs, u"スーツケース"_qs, u"チケット"_qs } },
        { 200163, { u"物置"_qs, u"表札"_qs, u"ポスト"_qs } },
        { 101438, { u"講座"_qs, u"教材"_qs, u"検定テキスト"_qs } },
        { 100000, { u"カタログギフト"_qs, u"商品券"_qs, u"詰め合わせ"_qs } },
        { 402853, { u"電子書籍"_qs, u"ダウンロード版"_qs, u"音楽配信"_qs } },
        { 503190, { u"ドライブレコーダー"_qs, u"カーシート"_qs, u"ワイパー"_qs } },
        { 100433, { u"ブラジャー"_qs, u"パジャマ"_qs, u"ショーツ"_qs, u"靴下"_qs } },
        { 510901, { u"日本酒"_qs, u"焼酎"_qs, u"梅酒"_qs } },
        { 510915, { u"ビール"_qs, u"ワイン"_qs, u"ウイスキー"_qs } },
        { 551167, { u"チョコレート"_qs, u"チーズケーキ"_qs, u"和菓子"_qs, u"バウムクーヘン"_qs } },
        { 551169, { u"目薬"_qs, u"コンタクトレンズ"_qs, u"介護用品"_qs } },
        { 551177, { u"Tシャツ"_qs, u"ジャケット"_qs, u"デニム"_qs, u"スーツ"_qs } },
        { 558885, { u"スニーカー"_qs, u"パンプス"_qs, u"ブーツ"_qs, u"サンダル"_qs } },
        { 558929, { u"腕時計"_qs, u"スマートウォッチ"_qs } },
        { 558944, { u"フライパン"_qs, u"包丁"_qs, u"マグカップ"_qs, u"お皿"_qs, u"鍋"_qs } },
        { 562637, { u"洗濯機"_qs, u"掃除機"_qs, u"冷蔵庫"_qs, u"炊飯器"_qs, u"ドライヤー"_qs } },
        { 564500, { u"スマートフォン"_qs, u"タブレット"_qs, u"スマホケース"_qs } },
        { 565004, { u"モバイルルーター"_qs, u"SIMカード"_qs } },
    };
    const auto found = nouns.constFind(topGenreId);
    if (found != nouns.constEnd()) {
        return *found;
    }
    return { u"セット"_qs, u"詰め合わせ"_qs, u"グッズ"_qs };
}

QString brand(Random &random)
{
    return random.pick(brands());
}

QString itemName(Random &random, QStringView noun, QStringView genreName)
{
    QString name;
    if (random.chance(0.45)) {
        name += random.pick(tags());
    }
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
        u"楽天ランキング1位獲得！"_qs,
        u"母の日・父の日のギフトに"_qs,
        u"期間限定ポイント10倍"_qs,
        u"送料無料でお届け"_qs,
        u"レビューを書いて次回使えるクーポン"_qs,
        u"当店人気No.1"_qs,
        u"数量限定・お早めに"_qs,
        u"新生活応援セール"_qs,
    };
    return random.chance(0.35) ? QString() : random.pick(lines);
}

QString caption(Random &random, QStringView itemName)
{
    static const QStringList sentences {
        u"人気の商品をお求めやすい価格でお届けします。"_qs,
        u"<b>送料無料</b>でお届け！<br>ご注文から3日以内に発送いたします。"_qs,
        u"在庫切れの際はご容赦ください。"_qs,
        u"※ モニターの発色により、実際の色と異なる場合があります。"_qs,
        u"ギフトにも最適です🎁"_qs,
        u"📦 平日14時までのご注文は即日発送。"_qs,
        u"サイズ：幅30cm×奥行20cm×高さ15cm"_qs,
        u"素材：綿100% & ポリエステル"_qs,
        u"&#9733;&#9733;&#9733; 当店人気商品 &#9733;&#9733;&#9733;"_qs,
        u"レビュー平均4.5以上の\"高評価\"アイテムです。"_qs,
        u"A&B合同企画の限定品。数量に限りがございます✨"_qs,
        u"メーカー希望小売価格はメーカーカタログに基づいて掲載しています。"_qs,
        u"のし・ラッピング承ります 🍰"_qs,
    };
    QString text = itemName.toString() + u"のご紹介です。";
    QStringList left = sentences;
    const int count = random.between(2, 4);
    for (int i = 0; i < count; ++i) {
        text += left.takeAt(random.between(0, int(left.size()) - 1));
    }
    return text;
}

QStringList auctionTopGenres()
{
    return { u"ファッション"_qs, u"家電、AV、カメラ"_qs, u"パソコン、周辺機器"_qs, u"おもちゃ、ゲーム"_qs,
        u"本、雑誌"_qs, u"音楽"_qs, u"スポーツ、レジャー"_qs, u"アンティーク、コレクション"_qs, u"車、バイク"_qs,
        u"ホビー、カルチャー"_qs, u"ビューティー、ヘルスケア"_qs, u"住まい、インテリア"_qs };
}

} // namespace Tomo::Simulator::Names
