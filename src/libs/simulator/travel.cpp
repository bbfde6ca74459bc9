// Rakuten Travel: the area classes, generated hotels in every area with their rooms, plans and
// vacancies, the four Travel operations over them, and the hotel pages and pictures their answers
// link to.

#include "travel.h"

#include "itemwriter.h"
#include "picture.h"
#include "random.h"
#include "server.h"
#include "xmlwriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// Distinguishes the travel catalogue's random streams from those of other catalogues when mixed
// with CatalogueSeed. Each per-hotel generator below adds its own offset to it (+1 plans, +2
// vacancies, +3 names, and so on), so no two texts or values draw from the same stream.
constexpr std::uint64_t TravelSeed = 0x74726176656c6873ULL;
// Upper bound for the hits parameter and its default. It is also the page size used when the
// parameter is absent.
constexpr int MaxHits = 30;
// Highest page a request may ask for, and the cap on the reported pageCount. With MaxHits, no more
// than 3000 records of a result can ever be reached.
constexpr int MaxPage = 100;

// ---- Area classes ----

// The area classes of the real service: level, code, name, parent ("japan"; the middle code for a
// small class; "middle/small" for a detail class), in the service's order.
QString areaRows()
{
    // Rows are tab-separated: level, code, name and an optional parent key. The literal starts and
    // ends with a newline, which the constructor drops by splitting with SkipEmptyParts. A parent
    // must appear before its children, because its key is looked up while the rows are read in
    // order.
    return QStringLiteral(R"tsv(
large	japan	日本
middle	hokkaido	北海道	japan
small	sapporo	札幌市内	hokkaido
detail	A	JR札幌駅周辺・新札幌駅	hokkaido/sapporo
detail	B	大通公園周辺（テレビ塔・時計台・狸小路）	hokkaido/sapporo
detail	C	すすきの・中島公園周辺	hokkaido/sapporo
small	jozankei	定山渓	hokkaido
small	wakkanai	稚内・利尻・礼文・豊富・苫前・留萌	hokkaido
small	abashiri	網走・紋別・北見・知床・ウトロ	hokkaido
small	kushiro	釧路・阿寒・川湯・根室	hokkaido
small	obihiro	帯広・十勝	hokkaido
small	hidaka	日高・えりも	hokkaido
small	furano	富良野・美瑛・トマム	hokkaido
small	asahikawa	旭川・層雲峡・滝川	hokkaido
small	chitose	千歳・支笏・苫小牧・夕張	hokkaido
small	otaru	小樽・余市・積丹・キロロ	hokkaido
small	niseko	ルスツ・ニセコ・倶知安	hokkaido
small	hakodate	函館・湯の川・大沼・奥尻	hokkaido
small	noboribetsu	登別・洞爺・室蘭	hokkaido
middle	aomori	青森県	japan
small	aomori	青森市内・浅虫温泉	aomori
small	tsugaru	津軽半島・五所川原	aomori
small	ntsugaru	西津軽地区	aomori
small	hirosaki	弘前・黒石	aomori
small	towadako	八甲田・奥入瀬・十和田湖周辺	aomori
small	hachinohe	八戸・三沢・古牧	aomori
small	shimokita	下北半島（むつ・大間）	aomori
middle	iwate	岩手県	japan
small	morioka	盛岡市内	iwate
small	shizukuishi	雫石	iwate
small	appi	安比高原・八幡平・二戸	iwate
small	kuji	陸中海岸北部（久慈・宮古・岩泉）	iwate
small	ofunato	陸中海岸南部（大船渡・陸前高田・釜石）	iwate
small	kitakami	北上・花巻・遠野	iwate
small	ichinoseki	奥州・平泉・一関	iwate
middle	miyagi	宮城県	japan
small	sendai	仙台市内	miyagi
small	akiu	秋保・作並	miyagi
small	naruko	鳴子・古川・くりこま高原	miyagi
small	matsushima	松島・塩釜・石巻・南三陸・気仙沼	miyagi
small	shiroishi	白石・宮城蔵王	miyagi
middle	akita	秋田県	japan
small	akita	秋田市内	akita
small	noshiro	能代・男鹿・白神	akita
small	odate	大館・鹿角・八幡平	akita
small	tazawa	田沢湖・角館・大曲	akita
small	omagari	湯沢・横手	akita
small	honjo	由利本荘・鳥海山	akita
middle	yamagata	山形県	japan
small	yamagata	山形市内・蔵王・かみのやま温泉	yamagata
small	yonezawa	米沢・長井・赤湯・高畠	yamagata
small	murayama	村山・天童	yamagata
small	mogami	新庄・最上・尾花沢	yamagata
small	shonai	酒田・鶴岡・湯野浜・温海	yamagata
middle	hukushima	福島県	japan
small	fukushima	福島市内・二本松	hukushima
small	aizu	会津若松・喜多方	hukushima
small	bandai	猪苗代・表磐梯	hukushima
small	urabandai	磐梯高原・裏磐梯	hukushima
small	koriyama	郡山・磐梯熱海	hukushima
small	minami	南会津（只見・檜枝岐村）	hukushima
small	nakadori	須賀川・白河	hukushima
small	hamadori	浜通り（いわき・南相馬・相馬）	hukushima
middle	ibaragi	茨城県	japan
small	mito	笠間・水戸・大洗・ひたちなか	ibaragi
small	hitachi	日立・北茨城・奥久慈	ibaragi
small	tsukuba	つくば・土浦・取手	ibaragi
small	yuki	結城・筑西・古河	ibaragi
small	tsuchiura	鹿嶋・潮来・北浦	ibaragi
middle	tochigi	栃木県	japan
small	utsunomiya	宇都宮・さくら	tochigi
small	nikko	日光・中禅寺湖・今市	tochigi
small	kinugawa	鬼怒川・川治・湯西川	tochigi
small	nasu	那須・板室・黒磯	tochigi
small	shiobara	塩原・矢板・大田原・西那須野	tochigi
small	mashiko	益子･真岡・茂木	tochigi
small	koyama	小山・足利・栃木・佐野	tochigi
middle	gunma	群馬県	japan
small	maebashi	前橋市内（赤城高原含む）	gunma
small	ikaho	伊香保温泉・渋川	gunma
small	manza	万座･嬬恋･北軽井沢	gunma
small	kusatsu	草津・白根	gunma
small	shimaonsen	四万温泉	gunma
small	numata	水上・猿ヶ京・沼田	gunma
small	oze	尾瀬・丸沼	gunma
small	kiryu	桐生・伊勢崎・太田・館林	gunma
small	takasaki	高崎市街	gunma
small	fujioka	藤岡・妙義・安中・磯部温泉	gunma
middle	saitama	埼玉県	japan
small	saitama	さいたま（大宮・浦和）・川口・上尾	saitama
small	kasukabe	草加・春日部・羽生	saitama
small	kumagaya	熊谷・深谷・本庄	saitama
small	kawagoe	川越・和光・東松山・志木	saitama
small	tokorozawa	所沢・狭山・飯能	saitama
small	chichibu	秩父・長瀞	saitama
middle	tiba	千葉県	japan
small	chiba	千葉市内	tiba
small	keiyo	舞浜・船橋・幕張	tiba
small	kashiwa	松戸・柏・八千代	tiba
small	narita	成田空港周辺	tiba
small	choshi	銚子・佐原・東金・九十九里	tiba
small	sotobo	外房（鴨川・勝浦・御宿・茂原）	tiba
small	tateyama	南房総（館山・白浜･千倉）	tiba
small	uchibo	内房（市原・木更津・君津・富津）	tiba
middle	tokyo	東京都	japan
small	tokyo	東京２３区内	tokyo
detail	A	東京駅・銀座・日本橋	tokyo/tokyo
detail	B	新橋・汐留・お台場	tokyo/tokyo
detail	C	赤坂・六本木・麻布・永田町	tokyo/tokyo
detail	D	渋谷・青山・恵比寿・目黒	tokyo/tokyo
detail	E	品川・蒲田・羽田	tokyo/tokyo
detail	F	新宿・中野・杉並	tokyo/tokyo
detail	G	池袋・赤羽・板橋・練馬	tokyo/tokyo
detail	H	御茶ノ水・水道橋・飯田橋	tokyo/tokyo
detail	I	上野・浅草・両国・足立	tokyo/tokyo
detail	J	江東・江戸川・新小岩	tokyo/tokyo
small	nishi	東京西部（立川・八王子・町田・府中・吉祥寺）	tokyo
small	okutama	奥多摩・青梅・羽村	tokyo
small	ritou	八丈島	tokyo
small	oshima	大島	tokyo
small	kouzu	神津島・新島・式根島	tokyo
small	miyake	三宅島	tokyo
small	Ogasawara	小笠原諸島	tokyo
middle	kanagawa	神奈川県	japan
small	yokohama	横浜市内	kanagawa
small	kawasaki	川崎市内	kanagawa
small	hakone	箱根	kanagawa
small	odawara	小田原	kanagawa
small	yugawara	湯河原・真鶴	kanagawa
small	sagamiko	相模湖・丹沢	kanagawa
small	sagamihara	相模原･大和	kanagawa
small	ebina	海老名・厚木・伊勢原	kanagawa
small	shonan	湘南（鎌倉・藤沢・茅ヶ崎・平塚・江ノ島・大磯）	kanagawa
small	miura	三浦半島（横須賀・三浦）	kanagawa
middle	niigata	新潟県	japan
small	niigata	新潟市	niigata
small	kaetsu	新発田（月岡）・村上（瀬波）・咲花	niigata
small	kita	長岡・燕・三条・寺泊	niigata
small	minami	魚沼・十日町・津南・六日町・大湯温泉	niigata
small	yuzawa	湯沢･苗場	niigata
small	joetsu	柏崎・上越・妙高・糸魚川	niigata
small	sado	佐渡	niigata
middle	toyama	富山県	japan
small	toyama	富山市･八尾･立山山麓	toyama
small	goto	滑川・魚津・黒部・宇奈月	toyama
small	gosei	高岡・砺波・新湊・氷見・小矢部・射水	toyama
middle	ishikawa	石川県	japan
small	kanazawa	金沢市内	ishikawa
small	kaga	加賀（山中・山代・片山津・小松）	ishikawa
small	noto	能登・輪島・珠洲	ishikawa
small	nanao	七尾・和倉・羽咋	ishikawa
middle	hukui	福井県	japan
small	hukui	福井市	hukui
small	awara	あわら・三国	hukui
small	katsuyama	永平寺・勝山・大野	hukui
small	echizen	越前・鯖江・武生	hukui
small	tsuruga	敦賀・美浜	hukui
small	obama	若狭・小浜・高浜	hukui
middle	yamanasi	山梨県	japan
small	kofu	甲府市内・昇仙峡・甲斐	yamanasi
small	yamanashi	山梨・石和・勝沼・塩山	yamanasi
small	otsuki	大月・都留	yamanasi
small	fujisan	富士吉田・忍野・山中湖・富士山	yamanasi
small	kawaguchiko	河口湖・西湖・精進湖・本栖湖	yamanasi
small	minobu	身延・下部温泉	yamanasi
small	nirasaki	韮崎・南アルプス	yamanasi
small	kiyosato	清里・大泉・小淵沢	yamanasi
middle	nagano	長野県	japan
small	nagano	長野	nagano
small	madara	斑尾・黒姫・飯綱･戸隠	nagano
small	nozawa	野沢温泉・木島平・戸狩	nagano
small	shiga	志賀高原･湯田中･渋	nagano
small	ueda	上田・別所・鹿教湯	nagano
small	chikuma	戸倉上山田・千曲	nagano
small	sugadaira	菅平・峰の原	nagano
small	karui	軽井沢・佐久･小諸	nagano
small	yatsu	八ヶ岳（野辺山･富士見高原･原村）	nagano
small	kirigamine	白樺湖・車山・蓼科・霧ヶ峰	nagano
small	suwa	諏訪湖周辺	nagano
small	ina	伊那・飯田・駒ヶ根	nagano
small	kiso	木曽	nagano
small	matsumo	松本・浅間温泉・塩尻	nagano
small	kamiko	上高地・白骨・乗鞍	nagano
small	hotaka	豊科・穂高・安曇野・大町	nagano
small	hakuba	白馬・小谷	nagano
middle	gihu	岐阜県	japan
small	gifu	岐阜・各務原	gihu
small	kamitakara	奥飛騨・新穂高	gihu
small	takayama	高山・飛騨	gihu
small	gero	下呂温泉・濁河温泉	gihu
small	tajimi	多治見・恵那・中津川・美濃加茂・可児	gihu
small	gujo	郡上八幡・関・美濃	gihu
small	shirakawago	白川郷	gihu
small	ogaki	大垣・岐阜羽島	gihu
middle	shizuoka	静岡県	japan
small	shizuoka	静岡市（静岡・清水）	shizuoka
small	atami	熱海	shizuoka
small	ito	伊東	shizuoka
small	izukogen	伊豆高原	shizuoka
small	higashi	東伊豆・河津	shizuoka
small	shimoda	下田・南伊豆	shizuoka
small	nishi	西伊豆（戸田・土肥･堂ヶ島・松崎）	shizuoka
small	naka	中伊豆（伊豆長岡・修善寺・天城湯ヶ島）	shizuoka
small	fuji	富士・富士宮	shizuoka
small	numazu	三島・沼津・御殿場	shizuoka
small	yaizu	焼津・藤枝・御前崎・寸又峡	shizuoka
small	hamamatsu	浜松・浜名湖・天竜	shizuoka
small	kikugawa	菊川・掛川・磐田	shizuoka
middle	aichi	愛知県	japan
small	nagoyashi	名古屋市内	aichi
detail	A	名古屋駅・伏見・丸の内	aichi/nagoyashi
detail	B	栄・錦・名古屋城	aichi/nagoyashi
detail	C	金山・熱田・瑞穂	aichi/nagoyashi
detail	D	今池・千種・大曽根	aichi/nagoyashi
small	mikawawan	三河湾（豊橋・豊川・蒲郡・三谷・西浦・伊良湖）	aichi
small	okumikawa	奥三河地区（新城・鳳来）	aichi
small	mikawa	三河地区（豊田・刈谷・知立・安城・岡崎）	aichi
small	owari	尾張地区（一宮・犬山・小牧・瀬戸・春日井）	aichi
small	chita	知多半島（東海・知多・半田・セントレア）	aichi
middle	mie	三重県	japan
small	tsu	津･鈴鹿･亀山	mie
small	yunoyama	四日市・桑名・湯の山・長島温泉	mie
small	iga	伊賀・名張	mie
small	matsusaka	松阪	mie
small	ise	伊勢・二見	mie
small	toba	鳥羽	mie
small	shima	志摩（賢島・磯部・浜島）	mie
small	kumano	熊野・尾鷲	mie
middle	shiga	滋賀県	japan
small	ootsu	大津・雄琴・草津・栗東	shiga
small	kosei	湖西（高島・マキノ）	shiga
small	kohoku	湖北（長浜・米原・余呉・伊吹）	shiga
small	kotou	湖東（守山・近江八幡・彦根）	shiga
small	shigaraki	湖南（信楽・甲賀）	shiga
middle	kyoto	京都府	japan
small	shi	京都市内	kyoto
detail	A	嵐山・太秦・高雄周辺	kyoto/shi
detail	B	河原町・烏丸・四条大宮周辺	kyoto/shi
detail	C	祇園・東山・北白川周辺	kyoto/shi
detail	D	京都駅周辺	kyoto/shi
detail	E	大原・鞍馬・貴船	kyoto/shi
small	nannbu	京都南部（宇治・長岡京）	kyoto
small	yunohana	湯の花・丹波・美山	kyoto
small	fukuchiyama	綾部・福知山	kyoto
small	hokubu	丹後・久美浜	kyoto
small	miyazu	天橋立・宮津・舞鶴	kyoto
middle	osaka	大阪府	japan
small	shi	大阪市内	osaka
detail	A	新大阪周辺・市内北部（含江坂）	osaka/shi
detail	B	大阪駅・梅田周辺（含尼崎・甲子園）	osaka/shi
detail	C	ベイエリア・弁天町・淀屋橋・本町・谷町・京橋周辺	osaka/shi
detail	D	心斎橋・なんば・天王寺・市内南部	osaka/shi
small	hokubu	大阪北部（茨木・高槻・箕面・大阪空港）	osaka
small	toubu	大阪東部（枚方・守口・東大阪）	osaka
small	nantou	大阪南東部（八尾・藤井寺・河内長野）	osaka
small	nanbu	大阪南部（堺・岸和田・関空）	osaka
middle	hyogo	兵庫県	japan
small	kobe	神戸市内・有馬温泉	hyogo
small	nantou	芦屋・宝塚・三田・篠山	hyogo
small	minamichu	明石・加古川・三木	hyogo
small	nannansei	姫路・相生・赤穂	hyogo
small	chubu	和田山・ハチ高原	hyogo
small	kita	城崎・香住･湯村・出石・浜坂・神鍋高原	hyogo
small	awaji	淡路島	hyogo
middle	nara	奈良県	japan
small	nara	奈良市内	nara
small	hokubu	奈良北部（生駒・天理・橿原）	nara
small	nanbu	奈良南部（十津川・天川・吉野・五条）	nara
middle	wakayama	和歌山県	japan
small	wakayama	和歌山市・加太・和歌浦	wakayama
small	Kihoku	橋本・高野山	wakayama
small	gobo	海南・有田・御坊	wakayama
small	shirahama	南紀白浜・龍神・本宮・串本	wakayama
small	Katsuura	那智勝浦・太地・新宮	wakayama
middle	tottori	鳥取県	japan
small	tottori	鳥取市内・岩美・浜村	tottori
small	chubu	倉吉・三朝温泉	tottori
small	seibu	米子・皆生温泉・大山	tottori
middle	simane	島根県	japan
small	matsue	松江・玉造・宍道湖	simane
small	toubu	出雲・安来	simane
small	seibu	大田・江津・浜田	simane
small	masuda	益田・津和野	simane
small	ritou	離島地区（隠岐）	simane
middle	okayama	岡山県	japan
small	okayama	岡山市内	okayama
small	bizen	備前・牛窓・日生	okayama
small	tsuyama	津山・美作	okayama
small	niimi	新見・高梁・湯原・蒜山	okayama
small	kurashiki	倉敷・総社・玉野・笠岡	okayama
middle	hiroshima	広島県	japan
small	hiroshima	広島市内	hiroshima
small	higashihiroshima	東広島・呉・竹原	hiroshima
small	fukuyama	福山・尾道・三原・因島・府中	hiroshima
small	shohara	庄原・三次・帝釈峡	hiroshima
small	sandankyo	三段峡・芸北	hiroshima
small	miyajima	宮島・廿日市	hiroshima
middle	yamaguchi	山口県	japan
small	yamaguchi	山口市内・防府	yamaguchi
small	shimonoseki	下関・宇部	yamaguchi
small	iwakuni	岩国・周南・柳井	yamaguchi
small	hagi	萩・長門・秋吉台	yamaguchi
middle	tokushima	徳島県	japan
small	tokushima	鳴門・徳島市内	tokushima
small	hokubu	徳島北部（吉野川・大歩危･祖谷・剣山）	tokushima
small	nanbu	徳島南部(阿南･日和佐・宍喰)	tokushima
middle	kagawa	香川県	japan
small	takamatsu	高松・さぬき・東かがわ	kagawa
small	sakaide	坂出・宇多津・丸亀	kagawa
small	kotohira	琴平・観音寺	kagawa
small	ritou	離島地区(小豆島・直島)	kagawa
middle	ehime	愛媛県	japan
small	chuuyo	松山・道後	ehime
small	touyo	今治・しまなみ海道	ehime
small	saijo	西条・新居浜・四国中央	ehime
small	nanyo	八幡浜・宇和島	ehime
middle	kouchi	高知県	japan
small	kouchi	高知・南国・土佐	kouchi
small	toubu	安芸・室戸	kouchi
small	seibu	須崎･四万十・宿毛･足摺岬	kouchi
middle	hukuoka	福岡県	japan
small	fukuoka	福岡市東部・博多・海の中道・太宰府・二日市	hukuoka
small	seibu	福岡市西部・中洲・天神・百道浜・前原・糸島	hukuoka
small	kitakyusyu	北九州市内（小倉・門司）	hukuoka
small	chikuzen	宗像・若宮・飯塚	hukuoka
small	kurume	久留米・甘木・原鶴	hukuoka
small	buzen	行橋・豊前・苅田・北九州空港	hukuoka
small	chikugo	筑後・八女・柳川・大牟田	hukuoka
middle	saga	佐賀県	japan
small	saga	佐賀市内･古湯温泉	saga
small	tosu	鳥栖	saga
small	ureshino	嬉野温泉・武雄温泉・太良・鹿島・小城・伊万里・有田	saga
small	karatsu	唐津・呼子	saga
middle	nagasaki	長崎県	japan
small	nagasaki	長崎市内	nagasaki
small	unzen	雲仙・島原	nagasaki
small	airport	長崎空港・大村・諫早	nagasaki
small	sasebo	佐世保・平戸・ハウステンボス	nagasaki
small	ritou	五島列島	nagasaki
small	tsushima	対馬	nagasaki
small	iki	壱岐島	nagasaki
middle	kumamoto	熊本県	japan
small	kumamoto	熊本市内	kumamoto
small	kikuchi	大津・菊池温泉・山鹿・荒尾・玉名	kumamoto
small	aso	阿蘇	kumamoto
small	yatsushiro	宇土・八代・水俣・人吉	kumamoto
small	amakusa	天草･本渡	kumamoto
small	kurokawa	黒川・杖立	kumamoto
middle	ooita	大分県	japan
small	oita	大分市内	ooita
small	beppu	別府市内	ooita
small	usuki	臼杵・佐伯	ooita
small	yufuin	湯布院・湯平	ooita
small	taketa	久住・竹田	ooita
small	hita	九重・日田・天瀬	ooita
small	kunisaki	国東半島・中津・宇佐・耶馬溪	ooita
middle	miyazaki	宮崎県	japan
small	miyazaki	宮崎市内	miyazaki
small	hokubu	宮崎北部（高千穂・延岡・日向・高鍋）	miyazaki
small	nanbu	宮崎南部（都城・えびの・日南）	miyazaki
middle	kagoshima	鹿児島県	japan
small	kagoshima	鹿児島市内（鹿児島・桜島）	kagoshima
small	oosumi	大隅地方（霧島・国分・志布志・鹿屋・内之浦）	kagoshima
small	hokusatsu	北薩（出水・川内）	kagoshima
small	nansatsu	南薩（指宿・枕崎）	kagoshima
small	ritou	種子島・屋久島	kagoshima
small	amami	奄美大島･喜界島・徳之島	kagoshima
small	okinoerabu	沖永良部島・与論島	kagoshima
middle	okinawa	沖縄県	japan
small	nahashi	那覇	okinawa
small	hokubu	北部（恩納・名護・本部・今帰仁）	okinawa
small	chubu	中部（宜野湾・北谷・沖縄・うるま・読谷）	okinawa
small	nanbu	南部（糸満・豊見城・南城）	okinawa
small	kerama	慶良間諸島（渡嘉敷島・座間味島・阿嘉島）	okinawa
small	kumejima	久米島	okinawa
small	Miyako	宮古島・伊良部島	okinawa
small	ritou	石垣島・西表島・小浜島（八重山諸島）	okinawa
small	yonaguni	与那国島	okinawa
small	daito	大東島	okinawa
)tsv");
}

// One node of the area tree built by the TravelCatalogue constructor. Index 0 is the single large
// class, and every other node points to its parent by index into the same list.
struct Area
{
    // Code as the service knows it; it is unique only among siblings, since small codes such as
    // "minami" or "ritou" recur under several prefectures.
    QString code;
    QString name;
    // Empty for the large class, which is therefore not in the key index. For example the Tokyo
    // detail class A has the key "tokyo/tokyo/A".
    QString key; // "middle", "middle/small", "middle/small/detail"
    int level = 0; // 1 large, 2 middle, 3 small, 4 detail
    // Index of the parent area; -1 only for the large class, since rows whose parent key is
    // unknown are dropped.
    int parent = -1;
    // Indexes of the child areas, in row order. This order is kept by GetAreaClass and by hotel
    // generation.
    QList<int> children;
};

// The approximate centre of each prefecture, in degrees (Tokyo datum), in the order of the middle classes.
constexpr double PrefectureCentres[47][2] = { { 43.06, 141.35 }, { 40.82, 140.74 }, { 39.70, 141.15 },
    { 38.27, 140.87 }, { 39.72, 140.10 }, { 38.24, 140.36 }, { 37.75, 140.47 }, { 36.34, 140.45 }, { 36.57, 139.88 },
    { 36.39, 139.06 }, { 35.86, 139.65 }, { 35.61, 140.12 }, { 35.69, 139.69 }, { 35.45, 139.64 }, { 37.90, 139.02 },
    { 36.70, 137.21 }, { 36.59, 136.63 }, { 36.07, 136.22 }, { 35.66, 138.57 }, { 36.65, 138.18 }, { 35.39, 136.72 },
    { 34.98, 138.38 }, { 35.18, 136.91 }, { 34.73, 136.51 }, { 35.00, 135.87 }, { 35.02, 135.76 }, { 34.69, 135.52 },
    { 34.69, 135.18 }, { 34.69, 135.83 }, { 34.23, 135.17 }, { 35.50, 134.24 }, { 35.47, 133.05 }, { 34.66, 133.93 },
    { 34.40, 132.46 }, { 34.19, 131.47 }, { 34.07, 134.56 }, { 34.34, 134.04 }, { 33.84, 132.77 }, { 33.56, 133.53 },
    { 33.61, 130.42 }, { 33.25, 130.30 }, { 32.74, 129.87 }, { 32.79, 130.74 }, { 33.24, 131.61 }, { 31.91, 131.42 },
    { 31.56, 130.56 }, { 26.21, 127.68 } };

// ---- Hotels, rooms and plans ----

enum HotelType : std::uint8_t { CityHotel, Ryokan, BusinessHotel, Pension, Resort, TypeCount };

// The conditions of "squeezeCondition", in the order of their bits.
const QStringList &squeezeNames()
{
    // A name's position in this list is its bit number. The positions follow the Facility values,
    // so "onsen" (position 3) becomes bit 0x8, which is HotSpring.
    static const QStringList names { u"kinen"_s, u"internet"_s, u"daiyoku"_s, u"onsen"_s, u"breakfast"_s, u"dinner"_s };
    return names;
}
// Bit flags kept in HotelData::facilities and in HotelQuery::conditions. Bit n must match entry n
// of squeezeNames for readConditions to translate names into these flags.
enum Facility : std::uint8_t {
    NonSmoking = 0x1,
    Internet = 0x2,
    LargeBath = 0x4,
    HotSpring = 0x8,
    Breakfast = 0x10,
    Dinner = 0x20
};

// Compact generated record of one hotel. Texts such as names and addresses are not stored; they
// are derived again on demand from hotelNo.
struct HotelData
{
    // Unique and ascending in catalogue order, because the generator only ever adds a positive
    // step to it.
    std::int32_t hotelNo = 0;
    // Index of the hotel's middle area in the catalogue's area list.
    std::int16_t middle = 0; // area indexes
    std::int16_t small = 0;
    // -1 when the hotel's small class has no detail classes.
    std::int16_t detail = -1;
    std::uint8_t type = CityHotel;
    std::uint8_t facilities = 0;
    // Generator gives 40–400 rooms for city and business hotels and 6–60 for the other types.
    // Plans split this number among their room types.
    std::uint16_t roomNum = 0;
    // Zero for about one hotel in ten. With no reviews the answers print zeros for every rating
    // and for the average.
    std::uint16_t reviewCount = 0;
    // Degrees times 360000. For example 35.69° is stored as 12848400; position() divides by 360000
    // to get degrees back.
    std::int32_t latitude = 0; // hundredths of a second of arc, Tokyo datum
    std::int32_t longitude = 0;
    // Generated in the range 50–300, so each rating prints as 2.50–5.00 through rating().
    std::uint8_t ratings[6] {}; // service, location, room, equipment, bath, meal: hundredths above 200
};

// A kind of room with the party size it accepts. offer() rejects a plan when the number of
// sleepers per room falls outside minPeople–maxPeople.
struct RoomType
{
    const char16_t *code;
    const char16_t *name;
    int minPeople;
    int maxPeople;
};

// Indexed by PlanData::roomType. maxPeople also sets the per-room charge multiplier in plans() and
// the divisor in minCharge().
constexpr RoomType RoomTypes[]
    = { { u"sgl", u"シングル", 1, 1 }, { u"sdb", u"セミダブル", 1, 2 }, { u"dbl", u"ダブル", 1, 2 },
          { u"twn", u"ツイン", 1, 2 }, { u"trp", u"トリプル", 2, 3 }, { u"wa8", u"和室8畳", 2, 4 },
          { u"wa10", u"和室10畳", 2, 5 }, { u"wayo", u"和洋室", 2, 5 }, { u"sweet", u"スイートルーム", 1, 4 } };

// Room types offered by each hotel type (indexes into RoomTypes).
const QList<int> &roomTypesOf(std::uint8_t type)
{
    // One list per HotelType, in enum order. plans() takes a prefix of the hotel type's list, so
    // the order within each list decides which room types a hotel with few room types gets.
    static const QList<int> lists[TypeCount]
        = { { 0, 3, 2, 4, 8 }, { 5, 6, 7 }, { 0, 1, 2, 3 }, { 3, 4, 7 }, { 3, 7, 8, 4 } };
    return lists[type];
}

// Row index into PlanNames; WithBoth is the only value that includes both meals.
enum Meals : std::uint8_t { RoomOnly, WithBreakfast, WithDinner, WithBoth };

// One generated plan of a hotel, produced only by TravelCatalogue::plans() and never stored.
struct PlanData
{
    // Counted from 0 across all room types of the hotel; it is at most 14, so hotelNo * 100 +
    // number stays unique as a plan id.
    int number = 0; // within the hotel
    int roomType = 0; // index into RoomTypes
    // Decides the plan's name row and the vacancy search's breakfast and dinner conditions.
    std::uint8_t meals = RoomOnly;
    // True only when the plan does not already include breakfast; it is reported as
    // breakfastSelectFlag.
    bool breakfastSelectable = false;
    bool dinnerSelectable = false;
    // Makes offer() multiply the charge by rooms instead of by people. It also makes minCharge()
    // spread the charge over the room type's maxPeople.
    bool perRoom = false; // charged by the room rather than by the person
    bool nonSmoking = false;
    // Whole hundreds of yen, as truncated in plans().
    std::uint32_t charge = 0; // per adult per night, or per room per night
    // Shared by all plans of one room type. freeRooms() draws at most min(roomsOfType, 12) free
    // rooms.
    int roomsOfType = 0; // rooms of its type in the hotel
    // Index into Payments (0–2).
    std::uint8_t payment = 0;
    std::uint8_t pointRate = 1;
    // 0 for four plans in five, otherwise 1; it is written out as salesformFlag.
    std::uint8_t salesform = 0;
    // Column of PlanNames within the plan's meals row (0–2).
    int nameIndex = 0;
};

// Rows follow the Meals enum, columns are PlanData::nameIndex.
constexpr const char16_t *PlanNames[4][3] = {
    { u"【素泊まり】シンプルステイ", u"【楽天限定】素泊まりポイント5倍", u"【早割30】素泊まりプラン" },
    { u"【朝食付】スタンダードプラン", u"【朝食バイキング付】早得プラン", u"【連泊割】朝食付プラン" },
    { u"【夕食付】地元の味覚プラン", u"【夕食付】気まぐれシェフのおまかせ", u"【夕食付】B&B風ディナープラン" },
    { u"【1泊2食付】季節の会席プラン", u"【1泊2食付】贅沢グルメプラン", u"【1泊2食付】スタンダード" },
};

// Indexed by PlanData::payment.
constexpr const char16_t *Payments[] = { u"現地決済", u"オンラインカード決済", u"現地決済・オンラインカード決済" };

// A name part with its katakana reading, so hotelName and hotelKanaName can build matching texts
// from the same draw.
struct Reading
{
    const char16_t *text;
    const char16_t *kana;
};

// hotelName and hotelKanaName pick the same entry of this table, because both seed their draw with
// TravelSeed + 3 and the hotel number.
constexpr Reading HotelBrands[] = { { u"さくら", u"サクラ" }, { u"みどり", u"ミドリ" }, { u"ロイヤル", u"ロイヤル" },
    { u"グランド", u"グランド" }, { u"つばき", u"ツバキ" }, { u"はなみずき", u"ハナミズキ" },
    { u"やまびこ", u"ヤマビコ" }, { u"しおさい", u"シオサイ" }, { u"あけぼの", u"アケボノ" },
    { u"こもれび", u"コモレビ" }, { u"セントラル", u"セントラル" }, { u"パークサイド", u"パークサイド" },
    { u"ほしぞら", u"ホシゾラ" }, { u"かすみ", u"カスミ" } };

// Words placed before or after the brand in a hotel name, with their readings; empty strings leave
// that side out.
struct TypeWords
{
    const char16_t *before;
    const char16_t *beforeKana;
    const char16_t *after;
    const char16_t *afterKana;
};

// Indexed by HotelType, so it must stay in enum order. For example a ryokan gets the brand
// followed by "旅館".
constexpr TypeWords HotelTypeWords[TypeCount] = { { u"ホテル", u"ホテル", u"", u"" },
    { u"", u"", u"旅館", u"リョカン" }, { u"ビジネスホテル", u"ビジネスホテル", u"", u"" },
    { u"ペンション", u"ペンション", u"", u"" }, { u"", u"", u"リゾート&スパ", u"リゾートアンドスパ" } };

// The first part of an area name ("札幌市内" -> "札幌", "稚内・利尻・礼文" -> "稚内").
QString placeName(const QString &areaName)
{
    // Static so the pattern is compiled once. The area name is cut at the first middle dot, slash
    // or opening bracket of either width.
    static const QRegularExpression separators(u"[・（(／/]"_s);
    QString place = areaName.section(separators, 0, 0).trimmed();
    // Each suffix is tried in turn on the already-shortened text. The size test keeps a name that
    // consists only of a suffix from becoming empty.
    for (const QStringView suffix : { QStringView(u"市内"), QStringView(u"周辺"), QStringView(u"エリア") }) {
        if (place.endsWith(suffix) && place.size() > suffix.size()) {
            place.chop(suffix.size());
        }
    }
    // For "東京２３区内" nothing matches, so the whole name is returned as it is.
    return place;
}

// Read-only model of areas and hotels, built once and shared by every operation and page in this
// file. Only the tree and the compact hotel records are stored. Plans, vacancies and texts are
// recomputed from seeds on each call, so repeated calls for the same hotel start from the same
// seed.
class TravelCatalogue final
{
public:
    // Function-local static: it is built on first use, and the whole catalogue is generated at
    // that moment.
    static const TravelCatalogue &instance()
    {
        static const TravelCatalogue catalogue;
        return catalogue;
    }

    const QList<Area> &areas() const { return m_areas; }
    const Area &area(int index) const { return m_areas.at(index); }
    // Middle keys are the bare code, so this finds only middle classes; a code with a "/" cannot
    // match a middle key.
    int findMiddle(const QString &code) const { return m_areaIndex.value(code, -1); }
    // Builds the child's key from the parent's key. For example parent "tokyo" and code "tokyo"
    // give "tokyo/tokyo". It returns -1 when the parent has no such child.
    int findChild(int parent, const QString &code) const
    {
        return m_areaIndex.value(m_areas.at(parent).key + u'/' + code, -1);
    }
    // Area 0 is the large class, so its children are the middle classes in row order.
    QList<int> middles() const { return m_areas.isEmpty() ? QList<int>() : m_areas.at(0).children; }

    qint64 hotelCount() const { return m_hotels.size(); }
    const HotelData &hotel(qint64 index) const { return m_hotels.at(index); }
    // Narrows the number to qint32 before the lookup. An unknown number gives -1.
    qint64 findHotel(qint64 hotelNo) const { return m_hotelIndex.value(qint32(hotelNo), -1); }
    // The prefecture's number (0-46) of a middle class index.
    int prefectureNumber(int middle) const { return int(m_areas.at(0).children.indexOf(middle)); }

    // Regenerated on each call from a seed of the hotel number. Callers that loop over hotels pay
    // for this generation once per call.
    QList<PlanData> plans(qint64 index) const;
    // Free rooms of a plan's room type on a night.
    int freeRooms(qint64 index, const PlanData &plan, const QDate &night) const;

    // Texts, generated from the hotel's seed.
    QString hotelName(qint64 index) const;
    // Pairs with hotelName: the same seed picks the same brand, but the reading carries no place
    // name.
    QString hotelKanaName(qint64 index) const;
    // Uses the detail area's name when there is one, otherwise the small area's name, shortened by
    // placeName.
    QString place(qint64 index) const
    {
        const HotelData &hotel = m_hotels.at(index);
        return placeName(m_areas.at(hotel.detail >= 0 ? hotel.detail : hotel.small).name);
    }
    QString hotelSpecial(qint64 index) const;
    QString address2(qint64 index) const;
    // Cheapest per-person price over all plans. A per-room charge is divided by the room type's
    // maxPeople. For example 14700 yen for a twin (max 2) counts as 7350 and is reported as 7350
    // after rounding down to tens.
    std::uint32_t minCharge(qint64 index) const
    {
        // Zero means no plan seen yet; plans() always returns at least two plans, so a real
        // minimum replaces it.
        std::uint32_t lowest = 0;
        for (const PlanData &plan : plans(index)) {
            const std::uint32_t perPerson
                = plan.perRoom ? plan.charge / std::uint32_t(RoomTypes[plan.roomType].maxPeople) : plan.charge;
            lowest = lowest == 0 ? perPerson : std::min(lowest, perPerson);
        }
        return lowest / 10 * 10;
    }
    // Mean of the six ratings, put back on the 2.00–5.00 scale and rounded to two decimals. For
    // example ratings averaging 150.4 give round(350.4) / 100 = 3.50.
    double reviewAverage(qint64 index) const
    {
        const HotelData &hotel = m_hotels.at(index);
        double sum = 0;
        for (const std::uint8_t rating : hotel.ratings) {
            sum += rating;
        }
        return std::round((200 + sum / 6)) / 100.0;
    }

private:
    // Private: the only instance is the one made by instance().
    TravelCatalogue();

    QList<Area> m_areas;
    // Holds middle, small and detail keys; the large class is left out because its key is empty.
    QHash<QString, int> m_areaIndex; // by key
    QList<HotelData> m_hotels;
    // Maps a hotel number to its position in m_hotels, so lookups by number need no search.
    QHash<qint32, qint64> m_hotelIndex;
};

// Builds the area tree from areaRows, then generates the hotels from a single seeded stream.
TravelCatalogue::TravelCatalogue()
{
    // SkipEmptyParts drops the blank first and last rows of the literal.
    const QStringList lines = areaRows().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        // Skips rows with too few fields; a large row has no parent field, so three fields are
        // enough.
        if (fields.size() < 3) {
            continue;
        }
        Area area;
        area.code = fields[1];
        area.name = fields[2];
        // Empty when the row has no fourth field, which is the case only for the large class.
        const QString parent = fields.value(3);
        QString key;
        if (fields[0] == u"large") {
            area.level = 1;
        } else if (fields[0] == u"middle") {
            area.level = 2;
            // Every middle class hangs under area 0, which assumes the large row comes first.
            area.parent = 0;
            key = area.code;
        } else if (fields[0] == u"small") {
            area.level = 3;
            // Looks up the middle's key, for example "hokkaido".
            area.parent = m_areaIndex.value(parent, -1);
            key = parent + u'/' + area.code;
        } else if (fields[0] == u"detail") {
            area.level = 4;
            // The parent field already holds a small class key such as "hokkaido/sapporo", so the
            // new key has two slashes.
            area.parent = m_areaIndex.value(parent, -1);
            key = parent + u'/' + area.code;
        }
        // Drops unknown levels and rows whose parent key was not found, so no area keeps parent -1
        // except the large class.
        if (area.level == 0 || (area.level > 1 && area.parent < 0)) {
            continue;
        }
        // The index is taken before the append, so it becomes the new area's position.
        const int index = int(m_areas.size());
        area.key = key;
        m_areas.append(area);
        if (area.parent >= 0) {
            m_areas[area.parent].children.append(index);
        }
        // Prevents the large class's empty key from being indexed.
        if (!key.isEmpty()) {
            m_areaIndex.insert(key, index);
        }
    }

    // Hotels in every lowest area: the small classes without detail classes and the detail classes.
    Random random(mixSeed(CatalogueSeed, TravelSeed));
    // Hotel numbers start just above this value. Each new hotel adds a step of 3–97, which keeps
    // numbers unique and ascending in catalogue order.
    qint32 hotelNo = 1000;
    // One Random stream serves every hotel in turn, so adding, removing or reordering a draw below
    // changes every hotel generated after it.
    const QList<int> prefectures = middles();
    for (int p = 0; p < prefectures.size(); ++p) {
        const int middle = prefectures.at(p);
        // Clamped so a 48th middle class would reuse the last centre rather than read past the
        // table.
        const double *centre = PrefectureCentres[std::min(p, 46)];
        for (const int small : m_areas.at(middle).children) {
            // The hotels belong to the detail classes if the small class has any, otherwise to the
            // small class itself.
            QList<int> lowest = m_areas.at(small).children;
            if (lowest.isEmpty()) {
                // A single -1 stands for "the small class itself", so the loop below still runs
                // once and stores detail = -1.
                lowest = { -1 };
            }
            // The small area is placed within ±0.25° of latitude and ±0.3° of longitude around its
            // prefecture's centre. Its hotels then scatter about ±0.03° around that point.
            const double areaLatitude = centre[0] + (random.unit() - 0.5) * 0.5;
            const double areaLongitude = centre[1] + (random.unit() - 0.5) * 0.6;
            for (const int detail : lowest) {
                // Detail classes get 4–9 hotels each, small classes without details get 3–7.
                const int count = detail >= 0 ? random.between(4, 9) : random.between(3, 7);
                for (int i = 0; i < count; ++i) {
                    HotelData hotel;
                    hotelNo += random.between(3, 97);
                    hotel.hotelNo = hotelNo;
                    hotel.middle = std::int16_t(middle);
                    hotel.small = std::int16_t(small);
                    hotel.detail = std::int16_t(detail);
                    const QString name = m_areas.at(small).name;
                    // Tested on the small class's name even when the hotel sits in a detail class.
                    const bool spa = name.contains(u"温泉") || name.contains(u"湯");
                    // One roll decides the type. Outside spa areas the split is 35% city hotels,
                    // 15% ryokan, 30% business hotels, 10% pensions and 10% resorts. In spa areas
                    // it is 70% ryokan and 30% resorts.
                    const int roll = random.between(0, 99);
                    hotel.type = spa ? std::uint8_t(roll < 70 ? Ryokan : Resort)
                                     : std::uint8_t(roll < 35 ? CityHotel
                                             : roll < 50      ? Ryokan
                                             : roll < 80      ? BusinessHotel
                                             : roll < 90      ? Pension
                                                              : Resort);
                    std::uint8_t facilities = 0;
                    // Each flag costs one draw, except where || stops early: a ryokan or resort
                    // skips the large-bath chance, and spa areas skip the hot-spring chance. The
                    // number of draws per hotel therefore depends on its type.
                    facilities |= random.chance(0.7) ? NonSmoking : 0;
                    facilities |= random.chance(0.85) ? Internet : 0;
                    // Ryokan and resorts always get a large bath; other types get one with a 15%
                    // chance.
                    facilities |= (hotel.type == Ryokan || hotel.type == Resort || random.chance(0.15)) ? LargeBath : 0;
                    facilities |= (spa || (hotel.type == Ryokan && random.chance(0.6))) ? HotSpring : 0;
                    facilities |= random.chance(0.85) ? Breakfast : 0;
                    facilities |= (hotel.type == Ryokan || hotel.type == Pension || random.chance(0.35)) ? Dinner : 0;
                    hotel.facilities = facilities;
                    hotel.roomNum
                        = std::uint16_t(hotel.type == BusinessHotel || hotel.type == CityHotel ? random.between(40, 400)
                                                                                               : random.between(6, 60));
                    // The review count is drawn only when the 90% chance succeeds, so hotels
                    // without reviews use one draw fewer.
                    hotel.reviewCount = std::uint16_t(random.chance(0.9) ? random.logBetween(1, 5000) : 0);
                    for (std::uint8_t &rating : hotel.ratings) {
                        rating = std::uint8_t(random.between(50, 300));
                    }
                    // Adds up to ±0.03° around the area point; about ±3.3 km north–south.
                    const double latitude = areaLatitude + (random.unit() - 0.5) * 0.06;
                    const double longitude = areaLongitude + (random.unit() - 0.5) * 0.06;
                    // Converts degrees to hundredths of a second of arc. For example 35.69 × 3600
                    // × 100 = 12848400.
                    hotel.latitude = std::int32_t(std::lround(latitude * 3600 * 100));
                    hotel.longitude = std::int32_t(std::lround(longitude * 3600 * 100));
                    // The index is m_hotels.size() before the append, so it is the position the
                    // hotel is about to take.
                    m_hotelIndex.insert(hotel.hotelNo, m_hotels.size());
                    m_hotels.append(hotel);
                }
            }
        }
    }
}

// Generates the hotel's plans from the hotel number alone, so each call recomputes them from the
// same seed.
QList<PlanData> TravelCatalogue::plans(qint64 index) const
{
    const HotelData &hotel = m_hotels.at(index);
    // TravelSeed + 1 keeps this stream apart from the names, vacancies and other per-hotel texts.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 1, std::uint64_t(hotel.hotelNo)));
    static const std::pair<int, int> charges[TypeCount]
        = { { 7000, 24000 }, { 9000, 38000 }, { 4200, 9000 }, { 6000, 14000 }, { 12000, 48000 } };
    const QList<int> &types = roomTypesOf(hotel.type);
    // The hotel offers the first 2 to all room types of its type's list, in list order.
    const int roomTypeCount = random.between(2, int(types.size()));
    QList<PlanData> plans;
    int number = 0;
    for (int r = 0; r < roomTypeCount; ++r) {
        // Room types are taken from the front of the list, never skipped.
        const int roomType = types.at(r);
        // Splits the rooms evenly over the room types, with ±2 of noise and at least one room.
        const int rooms = std::max(1, int(hotel.roomNum) / roomTypeCount + random.between(-2, 2));
        const int planCount = random.between(1, 3);
        // One base charge per room type, shared by that type's 1–3 plans, within the hotel type's
        // range.
        const double base = random.logBetween(charges[hotel.type].first, charges[hotel.type].second);
        for (int p = 0; p < planCount; ++p) {
            PlanData plan;
            // Numbered across room types, so plan numbers run 0, 1, 2, … through the whole hotel.
            plan.number = number++;
            plan.roomType = roomType;
            plan.roomsOfType = rooms;
            // The hotel's meal facilities decide what its plans can include; its first plan shows them.
            const bool canBreakfast = hotel.facilities & Breakfast;
            const bool canDinner = hotel.facilities & Dinner;
            // Plan 0 always includes each meal the hotel serves; later plans include it by a coin
            // toss. The chance is drawn only when the hotel serves that meal.
            bool breakfast = canBreakfast && (plan.number == 0 || random.chance(0.5));
            bool dinner = canDinner && (plan.number == 0 || random.chance(0.5));
            plan.meals = std::uint8_t(breakfast && dinner ? WithBoth
                    : dinner                              ? WithDinner
                    : breakfast                           ? WithBreakfast
                                                          : RoomOnly);
            // A meal can be selectable only when the hotel serves it and the plan does not already
            // include it.
            plan.breakfastSelectable = canBreakfast && !breakfast && random.chance(0.2);
            plan.dinnerSelectable = canDinner && !dinner && random.chance(0.2);
            // Plan 0 of a non-smoking hotel is always non-smoking; later ones are with 60%.
            plan.nonSmoking = (hotel.facilities & NonSmoking) && (plan.number == 0 || random.chance(0.6));
            // Business hotels charge by the room half the time, other types 15% of the time.
            plan.perRoom = random.chance(hotel.type == BusinessHotel ? 0.5 : 0.15);
            // Breakfast adds 1200 yen, dinner 3000–8000. For example base 8000 with breakfast
            // gives 9200.
            double charge = base + (breakfast ? 1200 : 0) + (dinner ? random.between(3000, 8000) : 0);
            if (plan.perRoom) {
                // A per-room charge is the per-person charge times 80% of the room's capacity. For
                // example 9200 for a twin becomes 9200 × 2 × 0.8 = 14720.
                charge *= RoomTypes[roomType].maxPeople * 0.8;
            }
            // Truncates to whole hundreds, so 14720 becomes 14700.
            plan.charge = std::uint32_t(charge / 100) * 100;
            plan.payment = std::uint8_t(random.between(0, 2));
            // 1 appears twice in the list, so a point rate of 1 is picked twice as often as 2, 5
            // or 10.
            plan.pointRate = std::uint8_t(random.pick(QList<int> { 1, 1, 2, 5, 10 }));
            plan.salesform = std::uint8_t(random.chance(0.8) ? 0 : 1);
            plan.nameIndex = random.between(0, 2);
            plans.append(plan);
        }
    }
    return plans;
}

// Vacancy of one room type on one night. Plans of the same room type share their seed and so
// report the same number of free rooms.
int TravelCatalogue::freeRooms(qint64 index, const PlanData &plan, const QDate &night) const
{
    // The seed mixes hotel number, room type and the night's Julian day, so the answer for a given
    // night comes from the same seed on every call and needs no stored calendar.
    const std::uint64_t seed
        = mixSeed(mixSeed(CatalogueSeed, TravelSeed + 2), std::uint64_t(m_hotels.at(index).hotelNo),
            std::uint64_t(plan.roomType) * 100000 + std::uint64_t(night.toJulianDay()));
    Random random = Random::forRecord(seed);
    // Weekends fill up more often.
    const double full = night.dayOfWeek() >= 5 ? 0.45 : 0.2;
    // Nights from Friday to Sunday (dayOfWeek 5–7) are fully booked with a 45% chance, other
    // nights 20%. A free night has between 1 and the room type's room count free rooms, at most
    // 12.
    return random.chance(full) ? 0 : random.between(1, std::max(1, std::min(plan.roomsOfType, 12)));
}

// The name is the type word before, the brand, the type word after, a space and the place name.
QString TravelCatalogue::hotelName(qint64 index) const
{
    const HotelData &hotel = m_hotels.at(index);
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 3, std::uint64_t(hotel.hotelNo)));
    // The brand is drawn first from the TravelSeed + 3 stream; hotelKanaName makes the same draw
    // to get the matching reading.
    const Reading &brand = HotelBrands[random.between(0, int(std::size(HotelBrands)) - 1)];
    const TypeWords &words = HotelTypeWords[hotel.type];
    QString name = QString::fromUtf16(words.before) + QString::fromUtf16(brand.text) + QString::fromUtf16(words.after);
    // The place comes from place(), which uses the detail area's name when there is one.
    return name + u' ' + place(index);
}

QString TravelCatalogue::hotelKanaName(qint64 index) const
{
    const HotelData &hotel = m_hotels.at(index);
    // Must keep the same seed and draw as hotelName, or the kana name would name a different
    // brand.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 3, std::uint64_t(hotel.hotelNo)));
    const Reading &brand = HotelBrands[random.between(0, int(std::size(HotelBrands)) - 1)];
    const TypeWords &words = HotelTypeWords[hotel.type];
    return QString::fromUtf16(words.beforeKana) + QString::fromUtf16(brand.kana) + QString::fromUtf16(words.afterKana);
}

// One of a fixed set of sentences, chosen by the hotel's own seed.
QString TravelCatalogue::hotelSpecial(qint64 index) const
{
    static const QStringList specials { u"駅から徒歩3分の好立地。ビジネスにも観光にも便利です。"_s,
        u"源泉かけ流しの露天風呂で、四季折々の景色をお楽しみください。"_s, u"地元の旬の食材を使った料理が自慢です。"_s,
        u"全室禁煙・Wi-Fi無料。B&amp;Bスタイルの朝食が人気です。"_s,
        u"海を望む客室から、美しい夕日をご覧いただけます✨"_s, u"ファミリーにうれしい\"キッズスペース\"完備。"_s };
    // TravelSeed + 4 is used only here.
    Random random
        = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 4, std::uint64_t(m_hotels.at(index).hotelNo)));
    return random.pick(specials);
}

// Street address after the prefecture name: the place name followed by a chōme, block and house
// number.
QString TravelCatalogue::address2(qint64 index) const
{
    Random random
        = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 5, std::uint64_t(m_hotels.at(index).hotelNo)));
    // The three numbers are drawn in order: chōme 1–9, then 1–30, then 1–20.
    return place(index) + QString::number(random.between(1, 9)) + u"丁目" + QString::number(random.between(1, 30))
        + u'-' + QString::number(random.between(1, 20));
}

// ---- Requests ----

struct Parameters
{
    const Request &request;
    QString error;

    // Returns the fallback both when the parameter is absent and when it is out of range. In the
    // second case it also records an error, so callers must check error after reading all their
    // parameters.
    qint64 integer(const QString &name, qint64 fallback, qint64 low, qint64 high)
    {
        // An absent parameter is not an error and records nothing.
        if (!request.contains(name)) {
            return fallback;
        }
        const std::optional<qint64> value = request.number(name);
        // Also rejects values that Request::number could not read. Bounds are inclusive: for hits,
        // 1 and 30 both pass.
        if (!value || *value < low || *value > high) {
            fail(name + u"パラメータは" + QString::number(low) + u"から" + QString::number(high)
                + u"の数値を指定してください。");
            return fallback;
        }
        return *value;
    }
    // Returns nullopt both for an absent and for a bad value. Only the bad value records an error,
    // which lets callers tell the two apart through error.
    std::optional<double> real(const QString &name)
    {
        if (!request.contains(name)) {
            return std::nullopt;
        }
        bool ok = false;
        const double value = request.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            fail(name + u"パラメータは数値を指定してください。");
            return std::nullopt;
        }
        return value;
    }
    // Keeps only the first message, so the answer names the first faulty parameter in the order
    // they were read.
    void fail(const QString &message)
    {
        if (error.isEmpty()) {
            error = message;
        }
    }
};

// What every hotel search shares: where (an area, hotel numbers or a circle), the facility
// conditions, paging and the answer's form.
struct HotelQuery
{
    // Filled by readHotelQuery from exactly one of the hotel numbers, the circle or the area, and
    // always in ascending index order.
    QList<qint64> candidates; // hotel indexes in the catalogue's order
    // Bits from readConditions in Facility order.
    std::uint8_t conditions = 0; // Facility bits that must hold
    int hits = MaxHits;
    int page = 1;
    // Also sets the form in which latitude and longitude are expected in the request.
    bool degrees = false; // datumType=1: WGS84 degrees instead of Tokyo-datum seconds
    // The default is overwritten by readHotelQuery, which uses 2 ("middle") when responseType is
    // absent.
    int blocks = 3; // responseType: 1 small, 2 middle, 3 large
    // Only "standard", "+roomCharge" or "-roomCharge" pass readHotelQuery.
    QString sort = u"standard"_s;
};

// The squeeze conditions ("kinen,onsen"); false on an unknown name.
bool readConditions(const Request &request, std::uint8_t &bits)
{
    // Cleared first, so a request without squeezeCondition yields no conditions and returns true.
    bits = 0;
    for (const QString &name : request.value(u"squeezeCondition"_s).split(u',', Qt::SkipEmptyParts)) {
        // Names are compared after trimming; a repeated name sets the same bit again.
        const qsizetype bit = squeezeNames().indexOf(name.trimmed());
        if (bit < 0) {
            return false;
        }
        // For example "kinen,onsen" sets bits 0 and 3, which gives 0x9.
        bits |= std::uint8_t(1u << bit);
    }
    return true;
}

// Tokyo datum to WGS84, the approximation the service's users commonly use.
std::pair<double, double> toWgs84(double latitude, double longitude)
{
    // Linear correction of both coordinates in degrees. For example Tokyo-datum 35.69, 139.69
    // becomes about 35.6932, 139.6868.
    return { latitude - 0.00010695 * latitude + 0.000017464 * longitude + 0.0046017,
        longitude - 0.000046038 * latitude - 0.000083043 * longitude + 0.010040 };
}

// The hotel's position in the answer's form: seconds (Tokyo datum) or degrees (WGS84).
std::pair<double, double> position(const HotelData &hotel, bool degrees)
{
    // Stored hundredths of a second of arc become degrees; 12848400 gives 35.69.
    const double latitude = hotel.latitude / 360000.0;
    const double longitude = hotel.longitude / 360000.0;
    if (!degrees) {
        // Seconds stay in the Tokyo datum. For example 35.69° gives 128484.0 seconds.
        return { latitude * 3600, longitude * 3600 };
    }
    return toWgs84(latitude, longitude);
}

// How a search names its area: down to its lowest class (small, or detail where the small class has
// details), or optionally (every hotel when none is named).
enum class AreaRule { Lowest, Optional };

// Reads where to search and the shared parameters. An empty string means success.
QString readHotelQuery(const Request &request, HotelQuery &query, AreaRule rule)
{
    // Lowest requires the area down to its lowest class; Optional allows none at all, or only a
    // prefecture.
    const bool lowestArea = rule == AreaRule::Lowest;
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    // Paging and datum parameters are read and range-checked first, so their errors come before
    // any area error.
    Parameters parameters { request, {} };
    query.hits = int(parameters.integer(u"hits"_s, MaxHits, 1, MaxHits));
    query.page = int(parameters.integer(u"page"_s, 1, 1, MaxPage));
    query.degrees = parameters.integer(u"datumType"_s, 0, 0, 1) == 1;
    // Only range-checked; no query field is set from it.
    parameters.integer(u"carrier"_s, 0, 0, 1);
    const std::optional<double> latitude = parameters.real(u"latitude"_s);
    const std::optional<double> longitude = parameters.real(u"longitude"_s);
    // Absent means the radius defaults to 1 km further down.
    const std::optional<double> radius = parameters.real(u"searchRadius"_s);
    // Reports the first faulty numeric parameter, in the order they were read.
    if (!parameters.error.isEmpty()) {
        return parameters.error;
    }
    // A present but empty responseType is kept as it is and then rejected as invalid.
    const QString responseType = request.contains(u"responseType"_s) ? request.value(u"responseType"_s) : u"middle"_s;
    // indexOf gives -1 for an unknown value, so blocks becomes 0. Valid values map to 1–3:
    // "middle" gives 2.
    query.blocks = QStringList { u"small"_s, u"middle"_s, u"large"_s }.indexOf(responseType) + 1;
    if (query.blocks == 0) {
        return u"responseTypeパラメータが正しくありません。"_s;
    }
    // Rejects the whole request when any listed condition name is unknown.
    if (!readConditions(request, query.conditions)) {
        return u"squeezeConditionパラメータが正しくありません。"_s;
    }
    if (request.contains(u"sort"_s)) {
        // "+roomCharge" arrives as " roomCharge" when its "+" was sent unencoded.
        query.sort = request.value(u"sort"_s);
        // A literal "+" in a query string decodes to a space, which is why this value is accepted
        // as ascending order.
        if (query.sort == u" roomCharge") {
            query.sort = u"+roomCharge"_s;
        }
        if (query.sort != u"standard" && query.sort != u"+roomCharge" && query.sort != u"-roomCharge") {
            return u"sortパラメータが正しくありません。"_s;
        }
    }

    // Area codes are read here but used only when no hotel numbers and no coordinates are given.
    const QString large = request.value(u"largeClassCode"_s);
    const QString middleCode = request.value(u"middleClassCode"_s);
    const QString smallCode = request.value(u"smallClassCode"_s);
    const QString detailCode = request.value(u"detailClassCode"_s);
    const QString hotelNos = request.value(u"hotelNo"_s);
    // Hotel numbers take precedence over coordinates and areas, and bypass the area rule entirely.
    if (!hotelNos.isEmpty()) {
        const QStringList numbers = hotelNos.split(u',');
        // Counts items before parsing, so empty items between commas also count toward the limit
        // of 15.
        if (numbers.size() > 15) {
            return u"hotelNoパラメータは15件まで指定できます。"_s;
        }
        for (const QString &text : numbers) {
            bool ok = false;
            const qint64 number = text.toLongLong(&ok);
            // Any item that is not a positive whole number rejects the request. A valid number
            // that names no hotel is silently skipped.
            if (!ok || number <= 0) {
                return u"hotelNoパラメータは数値を指定してください。"_s;
            }
            // Duplicates are dropped, so "1005,1005" yields one hotel.
            const qint64 index = catalogue.findHotel(number);
            if (index >= 0 && !query.candidates.contains(index)) {
                query.candidates.append(index);
            }
        }
        // Indexes are sorted so the list keeps catalogue order, which is also ascending hotel
        // number order, like the other branches.
        std::sort(query.candidates.begin(), query.candidates.end());
        return {};
    }
    // A circle search needs both coordinates. It comes before the area codes and ignores the area
    // rule.
    if (latitude || longitude) {
        if (!latitude || !longitude) {
            return u"latitudeパラメータとlongitudeパラメータは両方を指定してください。"_s;
        }
        // The radius is in kilometres, 1 km when absent.
        const double reach = radius.value_or(1.0);
        if (reach < 0.1 || reach > 3.0) {
            return u"searchRadiusパラメータは0.1から3.0の数値を指定してください。"_s;
        }
        // The request's coordinates are in the answer's form; distances in kilometres.
        const double toDegrees = query.degrees ? 1.0 : 1.0 / 3600;
        // Both coordinates are converted to degrees: seconds are divided by 3600, degrees stay as
        // they are.
        const double lat = *latitude * toDegrees;
        const double lon = *longitude * toDegrees;
        for (qint64 index = 0; index < catalogue.hotelCount(); ++index) {
            // The hotel's position in the same form as the request: Tokyo-datum seconds or WGS84
            // degrees.
            const auto [hotelLat, hotelLon] = position(catalogue.hotel(index), query.degrees);
            // Uses 111 km per degree; a difference of 0.01° of latitude is 1.11 km.
            const double dy = (hotelLat * toDegrees - lat) * 111.0;
            // Shrinks east–west distances by the cosine of the request's latitude. At 35° one
            // degree of longitude counts as about 91 km.
            const double dx = (hotelLon * toDegrees - lon) * 111.0 * std::cos(lat * M_PI / 180);
            // Inclusive, so a hotel exactly on the radius is found.
            if (std::sqrt(dx * dx + dy * dy) <= reach) {
                query.candidates.append(index);
            }
        }
        return {};
    }
    // Only the keyword search gets here with Optional. Without a middle class every hotel becomes
    // a candidate and the keywords do the filtering.
    if (middleCode.isEmpty() && rule == AreaRule::Optional) {
        for (qint64 index = 0; index < catalogue.hotelCount(); ++index) {
            query.candidates.append(index);
        }
        return {};
    }
    // From here on a middle class is required for both rules.
    if (middleCode.isEmpty()) {
        return u"middleClassCodeパラメータ、hotelNoパラメータ、latitude・longitudeパラメータのいずれかを指定してください。"_s;
    }
    // The large class is optional, but when given it must be "japan", the only large class.
    if (!large.isEmpty() && large != u"japan") {
        return u"largeClassCodeパラメータが正しくありません。"_s;
    }
    const int middle = catalogue.findMiddle(middleCode);
    if (middle < 0) {
        return u"middleClassCodeパラメータが正しくありません。"_s;
    }
    int small = -1;
    int detail = -1;
    // A small code is resolved only under the given middle, so "minami" finds different areas
    // under "hukushima" and "niigata".
    if (!smallCode.isEmpty()) {
        small = catalogue.findChild(middle, smallCode);
        if (small < 0) {
            return u"smallClassCodeパラメータが正しくありません。"_s;
        }
        if (!detailCode.isEmpty()) {
            detail = catalogue.findChild(small, detailCode);
            if (detail < 0) {
                return u"detailClassCodeパラメータが正しくありません。"_s;
            }
        } else if (lowestArea && !catalogue.area(small).children.isEmpty()) {
            return u"detailClassCodeパラメータが指定されていません。"_s;
        }
    } else if (lowestArea) {
        return u"smallClassCodeパラメータが指定されていません。"_s;
    } else if (!detailCode.isEmpty()) {
        return u"smallClassCodeパラメータが指定されていません。"_s;
    }
    // Scans all hotels in catalogue order, so candidates stay sorted. An unset small or detail
    // (-1) matches any hotel of the middle class.
    for (qint64 index = 0; index < catalogue.hotelCount(); ++index) {
        const HotelData &hotel = catalogue.hotel(index);
        // hotel.detail is -1 for hotels of a small class without details. A search that gives no
        // detail (-1) matches them, and a given detail never does.
        if (hotel.middle == middle && (small < 0 || hotel.small == small) && (detail < 0 || hotel.detail == detail)) {
            query.candidates.append(index);
        }
    }
    return {};
}

bool meetsHotelConditions(const TravelCatalogue &catalogue, qint64 index, std::uint8_t conditions)
{
    // Every required bit must be set. For example conditions 0x9 match facilities 0x1B but not
    // 0x13.
    return (catalogue.hotel(index).facilities & conditions) == conditions;
}

// ---- Answers ----

// An element from any string expression.
void put(XmlWriter &xml, QStringView name, const QString &text)
{
    // Wrapper that sends a built QString to the string overload of element, whatever the argument
    // expression's type.
    xml.element(name, text);
}

// Builds a link to one of this simulator's hotel pages, with the path relative to
// "/travel/hotel/".
QString travelUrl(const Request &request, const QString &path)
{
    const QString target = request.baseUrl + u"/travel/hotel/" + path;
    const QString affiliateId = request.value(u"affiliateId"_s);
    // With an affiliateId the link goes through affiliateUrl; without one it points straight at
    // the page.
    return affiliateId.isEmpty() ? target : affiliateUrl(request.baseUrl, affiliateId, target);
}

QString travelPicture(const Request &request, const HotelData &hotel, QStringView kind, int size)
{
    // The URL carries hotel number, kind and size, which is what hotelPicture parses back. For
    // example "…/img/travel/1234/room.png?_ex=90x90".
    return request.baseUrl + u"/img/travel/" + QString::number(hotel.hotelNo) + u'/' + kind + u".png?_ex="
        + QString::number(size) + u'x' + QString::number(size);
}

QString rating(int hundredthsAboveTwo)
{
    // Stored ratings are hundredths above 2: 150 prints as "3.50".
    return QString::number((200 + hundredthsAboveTwo) / 100.0, 'f', 2);
}

QString coordinate(double value, bool degrees)
{
    // Six decimals for degrees, two for seconds of arc.
    return QString::number(value, 'f', degrees ? 6 : 2);
}

void writeItems(XmlWriter &xml, QStringView list, QStringView item, const QStringList &values)
{
    // Writes a list element with one child per value. An empty list still writes the empty list
    // element.
    xml.start(list);
    for (const QString &value : values) {
        xml.element(item, value);
    }
    xml.end();
}

// The hotel's basic block; vacancy answers add the charges of the plans found.
void writeBasicInfo(XmlWriter &xml, const Request &request, qint64 index, bool degrees,
    std::optional<std::pair<std::uint32_t, std::uint32_t>> charges)
{
    // Texts come from the catalogue, and the remaining details from the TravelSeed + 6 stream.
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    const HotelData &hotel = catalogue.hotel(index);
    const QString number = QString::number(hotel.hotelNo);
    const int prefecture = catalogue.prefectureNumber(hotel.middle);
    // Shared by the phone lambda, postal code, access, parking and review date. Their draws happen
    // in the order the elements are written, so moving an element changes the values of those
    // after it.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 6, std::uint64_t(hotel.hotelNo)));
    const QString place = catalogue.place(index);
    const QString station = place.endsWith(u'駅') ? place : place + u'駅';
    // Prefecture 0 gives "1", prefecture 12 gives 10 + 24 = 34, so telephone numbers start with
    // "01-" or "034-".
    const QString areaCode = QString::number(prefecture < 9 ? 1 + prefecture : 10 + prefecture * 2);
    // Each call makes two draws, so the fax number differs from the telephone number.
    const auto phone = [&]() -> QString {
        return u'0' + areaCode + u'-' + QString::number(random.between(100, 999)) + u'-'
            + QString::number(random.between(1000, 9999));
    };
    // Coordinates in the form the request asked for through datumType.
    const auto [latitude, longitude] = position(hotel, degrees);

    xml.start(u"hotelBasicInfo");
    xml.element(u"hotelNo", hotel.hotelNo);
    xml.element(u"hotelName", catalogue.hotelName(index));
    xml.element(u"hotelInformationUrl", travelUrl(request, number + u'/'));
    xml.element(u"planListUrl", travelUrl(request, number + u"/plans/"));
    xml.element(u"dpPlanListUrl", travelUrl(request, number + u"/dp/"));
    xml.element(u"reviewUrl", travelUrl(request, number + u"/review/"));
    xml.element(u"hotelKanaName", catalogue.hotelKanaName(index));
    xml.element(u"hotelSpecial", catalogue.hotelSpecial(index));
    xml.element(u"hotelMinCharge", catalogue.minCharge(index));
    // Only vacancy answers pass charges. They are the lowest and highest first-night charge of the
    // plans in the record.
    if (charges) {
        xml.element(u"lowestCharge", charges->first);
        xml.element(u"highestCharge", charges->second);
    }
    xml.element(u"latitude", coordinate(latitude, degrees));
    xml.element(u"longitude", coordinate(longitude, degrees));
    // The first digits grow with the prefecture. For example prefecture 12 gives 280–289, and
    // prefecture 0 gives 40–49, padded to "040"–"049".
    put(xml, u"postalCode",
        QString::number(40 + prefecture * 20 + random.between(0, 9)).rightJustified(3, u'0') + u'-'
            + QString::number(random.between(0, 9999)).rightJustified(4, u'0'));
    xml.element(u"address1", catalogue.area(hotel.middle).name);
    xml.element(u"address2", catalogue.address2(index));
    put(xml, u"telephoneNo", phone());
    put(xml, u"faxNo", phone());
    put(xml, u"access",
        random.chance(0.6) ? QString(station + u"より徒歩" + QString::number(random.between(1, 15)) + u"分")
                           : place + u"ICより車で" + QString::number(random.between(5, 40)) + u"分");
    put(xml, u"parkingInformation",
        random.chance(0.7) ? u"有り "_s + QString::number(random.between(5, 80)) + u"台 1泊"
                + QString::number(random.between(0, 20) * 100) + u"円"
                           : u"無し"_s);
    xml.element(u"nearestStation", station);
    xml.element(u"hotelImageUrl", travelPicture(request, hotel, u"hotel", 300));
    xml.element(u"hotelThumbnailUrl", travelPicture(request, hotel, u"hotel", 90));
    xml.element(u"roomImageUrl", travelPicture(request, hotel, u"room", 300));
    xml.element(u"roomThumbnailUrl", travelPicture(request, hotel, u"room", 90));
    xml.element(u"hotelMapImageUrl", travelPicture(request, hotel, u"map", 200));
    xml.element(u"reviewCount", hotel.reviewCount);
    // Hotels without reviews print "0" rather than a computed average.
    xml.element(
        u"reviewAverage", hotel.reviewCount == 0 ? u"0"_s : QString::number(catalogue.reviewAverage(index), 'f', 2));
    // Empty for hotels without reviews, and then no date is drawn.
    xml.element(u"userReview",
        hotel.reviewCount == 0 ? QString()
                               : u"スタッフの対応がとても親切でした。また利用したいです。　2025-12-"_s
                + QString::number(random.between(10, 28)) + u" 10:" + QString::number(random.between(10, 59))
                + u":00投稿");
    xml.end();
}

// Writes the six averages in the order of HotelData::ratings; all are "0" for a hotel without
// reviews.
void writeRatingInfo(XmlWriter &xml, const HotelData &hotel)
{
    xml.start(u"hotelRatingInfo");
    const char16_t *names[] = { u"serviceAverage", u"locationAverage", u"roomAverage", u"equipmentAverage",
        u"bathAverage", u"mealAverage" };
    for (int i = 0; i < 6; ++i) {
        // names[i] and ratings[i] must stay in the same order.
        xml.element(QStringView(names[i]), hotel.reviewCount == 0 ? u"0"_s : rating(hotel.ratings[i]));
    }
    xml.end();
}

void writeDetailInfo(XmlWriter &xml, qint64 index)
{
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    const HotelData &hotel = catalogue.hotel(index);
    // TravelSeed + 7 gives these times and the reservation number their own stream.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 7, std::uint64_t(hotel.hotelNo)));
    xml.start(u"hotelDetailInfo");
    put(xml, u"reserveTelephoneNo",
        u"050-"_s + QString::number(random.between(1000, 9999)) + u'-' + QString::number(random.between(1000, 9999)));
    xml.element(u"middleClassCode", catalogue.area(hotel.middle).code);
    xml.element(u"smallClassCode", catalogue.area(hotel.small).code);
    xml.element(u"detailClassCode", hotel.detail >= 0 ? catalogue.area(hotel.detail).code : QString());
    xml.element(u"areaName", catalogue.area(hotel.detail >= 0 ? hotel.detail : hotel.small).name);
    xml.element(u"hotelClassCode", QString());
    put(xml, u"checkinTime", QString::number(random.between(14, 16)) + u":00");
    put(xml, u"checkoutTime", QString::number(random.between(10, 12)) + u":00");
    put(xml, u"lastCheckinTime", QString::number(random.between(20, 23)) + u":00");
    xml.end();
}

void writeFacilitiesInfo(XmlWriter &xml, const HotelData &hotel)
{
    // TravelSeed + 8; the `some` helper and the meal and bath choices all draw from this one
    // stream, in the order they are written.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 8, std::uint64_t(hotel.hotelNo)));
    // Keeps each entry of the pool with a 50% chance. The first `low` entries are always kept, and
    // || skips the draw for them.
    const auto some = [&random](const QStringList &pool, int low) {
        QStringList picked;
        for (const QString &entry : pool) {
            // For example with low 2 the first two room facilities are always listed, and each
            // later one is listed by a coin toss.
            if (picked.size() < low || random.chance(0.5)) {
                picked.append(entry);
            }
        }
        return picked;
    };
    xml.start(u"hotelFacilitiesInfo");
    xml.element(u"hotelRoomNum", hotel.roomNum);
    writeItems(xml, u"roomFacilities", u"item",
        some({ u"テレビ"_s, u"冷蔵庫"_s, u"ドライヤー"_s, u"空気清浄機"_s, u"電気ポット"_s, u"浴衣"_s }, 2));
    // Adds the entries that follow from the hotel's facility bits after the randomly chosen ones.
    QStringList facilities = some({ u"レストラン"_s, u"コインランドリー"_s, u"自動販売機"_s, u"売店"_s }, 1);
    if (hotel.facilities & Internet) {
        facilities.append(u"インターネット（無線LAN）"_s);
    }
    if (hotel.facilities & LargeBath) {
        facilities.append(u"大浴場"_s);
    }
    if (hotel.facilities & HotSpring) {
        facilities.append(u"温泉"_s);
    }
    writeItems(xml, u"hotelFacilities", u"item", facilities);
    xml.start(u"aboutMealPlace");
    if (hotel.facilities & Breakfast) {
        xml.element(u"breakfastPlace", random.chance(0.5) ? u"レストラン"_s : u"会場"_s);
    }
    if (hotel.facilities & Dinner) {
        xml.element(u"dinnerPlace", random.chance(0.5) ? u"部屋"_s : u"レストラン"_s);
    }
    xml.end();
    xml.start(u"aboutBath");
    // A hot spring alone also yields the large-bath entry.
    if (hotel.facilities & (LargeBath | HotSpring)) {
        xml.element(u"bathType", u"大浴場"_s);
        if (random.chance(0.6)) {
            xml.element(u"bathType", u"露天風呂"_s);
        }
    }
    if (hotel.facilities & HotSpring) {
        // Spring quality and benefits are written only for hot-spring hotels.
        xml.element(u"bathQuality", random.pick(QStringList { u"単純温泉"_s, u"硫黄泉"_s, u"塩化物泉"_s }));
        xml.element(u"bathBenefits", u"神経痛"_s);
        xml.element(u"bathBenefits", u"疲労回復"_s);
    }
    xml.end();
    xml.element(u"aboutLeisure", random.chance(0.5) ? u"周辺に散策コースやテニスコートがあります。"_s : QString());
    writeItems(xml, u"handicappedFacilities", u"item", some({ u"車椅子対応"_s, u"エレベーター"_s, u"スロープ"_s }, 0));
    xml.element(u"linguisticLevel", random.chance(0.5) ? u"[英語]日常会話程度"_s : QString());
    xml.end();
}

void writePolicyInfo(XmlWriter &xml, const HotelData &hotel)
{
    // TravelSeed + 9; each card is listed with a 70% chance, so the card list can be empty.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 9, std::uint64_t(hotel.hotelNo)));
    xml.start(u"hotelPolicyInfo");
    xml.element(u"note", u"チェックイン時にご本人確認をお願いします。"_s);
    xml.element(u"cancelPolicy", u"当日：100%、前日：50%、2日前～5日前：20%"_s);
    xml.start(u"availableCreditCard");
    // One draw per card, in this order.
    for (const QString &card : { u"VISA"_s, u"JCB"_s, u"MasterCard"_s, u"AMEX"_s, u"Diners"_s }) {
        if (random.chance(0.7)) {
            xml.element(u"card", card);
        }
    }
    xml.end();
    xml.element(u"aboutCreditCardNote", u"現地決済時のみご利用いただけます。"_s);
    xml.element(u"aboutPointAdd", u"ポイントは宿泊料金のみが対象です。"_s);
    xml.element(u"aboutMileageAdd", QString());
    xml.end();
}

// The service answers the privilege and other notes in a block of their own after the policies.
void writeOtherInfo(XmlWriter &xml, const HotelData &hotel)
{
    // TravelSeed + 20 keeps this stream apart from offsets +1 to +10 used elsewhere.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, TravelSeed + 20, std::uint64_t(hotel.hotelNo)));
    xml.start(u"hotelOtherInfo");
    const QStringList privileges { u"ウェルカムドリンクサービス"_s, u"チェックアウト12時まで延長"_s,
        u"貸切風呂1回無料<BR>（要予約）"_s, u"駐車場無料"_s };
    xml.element(u"privilege", random.chance(0.75) ? random.pick(privileges) : QString());
    xml.element(u"otherInformation", u"お子様連れ歓迎。<BR>ペット同伴はご遠慮ください。"_s);
    xml.end();
}

// The blocks of a hotel for the answer's response type (1 small, 2 middle, 3 large).
void writeHotelBlocks(XmlWriter &xml, const Request &request, qint64 index, int blocks, bool degrees,
    std::optional<std::pair<std::uint32_t, std::uint32_t>> charges = std::nullopt)
{
    // The blocks are cumulative: the basic block always, rating and detail from "middle" on, and
    // facilities, policy and other information only for "large".
    const HotelData &hotel = TravelCatalogue::instance().hotel(index);
    writeBasicInfo(xml, request, index, degrees, charges);
    if (blocks >= 2) {
        writeRatingInfo(xml, hotel);
        writeDetailInfo(xml, index);
    }
    if (blocks >= 3) {
        writeFacilitiesInfo(xml, hotel);
        writePolicyInfo(xml, hotel);
        writeOtherInfo(xml, hotel);
    }
}

// Paging block for a result of `count` records. For example 75 records with 30 hits on page 3 give
// first 61, last 75 and pageCount 3.
void writePaging(XmlWriter &xml, qint64 count, int page, int hits)
{
    // One-based number of the first record on the page.
    const qint64 first = qint64(page - 1) * hits + 1;
    xml.start(u"pagingInfo");
    xml.element(u"recordCount", count);
    // Rounds up, but caps the page count at MaxPage even when more records exist.
    xml.element(u"pageCount", std::min<qint64>(MaxPage, (count + hits - 1) / hits));
    xml.element(u"page", page);
    xml.element(u"first", first);
    // The last page may be short, so last is clamped to the record count.
    xml.element(u"last", std::min<qint64>(first + hits - 1, count));
    xml.end();
}

// Orders hotels by the standard order (their reviews) or their minimum charge.
void sortHotels(QList<qint64> &hotels, const QString &sort)
{
    // Orders indexes in place. The sort is stable, so ties keep the order they came in, which is
    // catalogue order.
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    QHash<qint64, double> keys;
    for (const qint64 index : std::as_const(hotels)) {
        // Keys are computed once per hotel, because minCharge regenerates all plans on each call.
        // "standard" sorts by negated review count times average, putting the most reviewed, best
        // rated hotels first.
        keys.insert(index,
            sort == u"standard"          ? -double(catalogue.hotel(index).reviewCount) * catalogue.reviewAverage(index)
                : sort == u"+roomCharge" ? double(catalogue.minCharge(index))
                                         : -double(catalogue.minCharge(index)));
    }
    // Ascending key order, so the negated keys give descending charges for "-roomCharge".
    std::stable_sort(
        hotels.begin(), hotels.end(), [&keys](qint64 a, qint64 b) { return keys.value(a) < keys.value(b); });
}

RestAnswer hotelListAnswer(const Request &request, QList<qint64> hotels, const HotelQuery &query)
{
    // An empty result is a NotFound failure, not an empty list.
    if (hotels.isEmpty()) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    const qint64 count = hotels.size();
    const qint64 first = qint64(query.page - 1) * query.hits;
    // A page past the end is also NotFound. For example 40 records with 30 hits allow pages 1 and
    // 2 only.
    if (first >= count) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    // Sorting comes after the emptiness checks, so no keys are computed for a result that is never
    // written.
    sortHotels(hotels, query.sort);
    XmlWriter xml;
    writePaging(xml, count, query.page, query.hits);
    // Writes only the current page's slice of the sorted list.
    for (qint64 i = first; i < std::min<qint64>(first + query.hits, count); ++i) {
        xml.start(u"hotel");
        writeHotelBlocks(xml, request, hotels.at(i), query.blocks, query.degrees);
        xml.end();
    }
    return RestAnswer::success(xml.finish());
}

// Hotels of an area, a circle or a list of hotel numbers, filtered by facility conditions.
RestAnswer simpleHotelSearch(const Request &request)
{
    HotelQuery query;
    // The Lowest rule demands the area down to its lowest class.
    const QString error = readHotelQuery(request, query, AreaRule::Lowest);
    if (!error.isEmpty()) {
        return RestAnswer::failure(u"ClientError"_s, error);
    }
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    QList<qint64> hotels;
    // Every condition, including meals and non-smoking, is checked against the hotel's facility
    // bits here.
    for (const qint64 index : std::as_const(query.candidates)) {
        if (meetsHotelConditions(catalogue, index, query.conditions)) {
            hotels.append(index);
        }
    }
    return hotelListAnswer(request, hotels, query);
}

// Keyword search over hotel texts, optionally limited by area or the other hotel query parameters.
RestAnswer keywordHotelSearch(const Request &request)
{
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    // The keyword is checked before the rest of the query, so a missing keyword is reported first.
    const QStringList keywords = searchWords(request.value(u"keyword"_s));
    if (keywords.isEmpty()) {
        return RestAnswer::failure(u"ClientError"_s, u"keywordパラメータが指定されていません。"_s);
    }
    // The words are counted together. For example "a b" joins to two characters and passes.
    if (keywords.join(QString()).size() < 2) {
        return RestAnswer::failure(u"ClientError"_s, u"keywordパラメータは2文字以上で指定してください。"_s);
    }
    // The area is optional here: a prefecture, or a prefecture's area.
    HotelQuery query;
    // Optional rule: a missing area searches all hotels, and a prefecture alone is enough.
    const QString error = readHotelQuery(request, query, AreaRule::Optional);
    if (!error.isEmpty()) {
        return RestAnswer::failure(u"ClientError"_s, error);
    }
    Parameters parameters { request, {} };
    // searchField=1 limits matching to the names; the default also searches the address, area and
    // description.
    const bool nameOnly = parameters.integer(u"searchField"_s, 0, 0, 1) == 1;
    parameters.integer(u"sumDisplayFlag"_s, 0, 0, 1);
    if (!parameters.error.isEmpty()) {
        return RestAnswer::failure(u"ClientError"_s, parameters.error);
    }
    QList<qint64> hotels;
    for (const qint64 index : std::as_const(query.candidates)) {
        if (!meetsHotelConditions(catalogue, index, query.conditions)) {
            continue;
        }
        // The texts are joined with newlines, presumably so that no keyword matches across two
        // fields.
        QString text = catalogue.hotelName(index) + u'\n' + catalogue.hotelKanaName(index);
        if (!nameOnly) {
            const HotelData &hotel = catalogue.hotel(index);
            text += u'\n' + catalogue.area(hotel.middle).name + catalogue.address2(index) + u'\n'
                + catalogue.area(hotel.small).name + u'\n' + catalogue.hotelSpecial(index);
        }
        // Matching is done by matchesKeywords over all candidate texts, after the facility filter.
        if (matchesKeywords(text, keywords, {}, false)) {
            hotels.append(index);
        }
    }
    return hotelListAnswer(request, hotels, query);
}

// One party's stay: the nights and who sleeps in each room.
struct Stay
{
    // First night of the stay.
    QDate checkin;
    // The morning of departure; the nights are checkin up to the day before it.
    QDate checkout;
    // 1–10, as read by vacantHotelSearch.
    int rooms = 1;
    int adults = 1;
    // Counts per kind, each 0–10; ChildShares and sleepersPerRoom read them by this index.
    int children[6] {}; // upClass, lowClass, infantWithMB, infantWithM, infantWithB, infantWithoutMB

    // People who need a bed, per room (rounded up).
    int sleepersPerRoom() const
    {
        // Children with a bed count (indexes 0, 1, 2 and 4), infants without a bed (3 and 5) do
        // not.
        const int sleepers = adults + children[0] + children[1] + children[2] + children[4];
        // Rounds up. For example 3 adults and 1 lower-grade child in 2 rooms give 2 sleepers per
        // room.
        return (sleepers + rooms - 1) / rooms;
    }
};

// Children pay a share of the adult charge: upper and lower grades, infants with meals and bed,
// with meals, with bed, with neither.
constexpr double ChildShares[6] = { 0.7, 0.5, 0.3, 0.2, 0.1, 0.0 };

// One plan's price for a whole stay, as computed by offer().
struct Offer
{
    qint64 hotel = 0;
    // A copy of the plan, since plans() returns a fresh list on each call.
    PlanData plan;
    // Rounded to tens; this is the value the charge filters and the lowest and highest charges
    // use.
    std::uint32_t firstNight = 0; // one room, the first night
    // Rounded to tens, over every room and night; this is the value the sort uses.
    std::uint32_t total = 0; // every room and night
};

// Price multiplier for a night: Saturday (6) costs 25% more, Friday (5) 10% more.
double nightFactor(const QDate &night)
{
    return night.dayOfWeek() == 6 ? 1.25 : night.dayOfWeek() == 5 ? 1.1 : 1.0;
}

// The plan's charges for the stay; nullopt when it has no room for the party on some night.
std::optional<Offer> offer(const TravelCatalogue &catalogue, qint64 index, const PlanData &plan, const Stay &stay)
{
    // Checks the party's size against the room type, then every night's vacancy, and totals the
    // charges.
    const RoomType &room = RoomTypes[plan.roomType];
    const int perRoom = stay.sleepersPerRoom();
    // For example a single room (1–1) rejects 2 sleepers per room, and a Japanese-style room (2–4)
    // rejects 1.
    if (perRoom < room.minPeople || perRoom > room.maxPeople) {
        return std::nullopt;
    }
    Offer result { index, plan, 0, 0 };
    double total = 0;
    // Iterates each night from check-in up to the day before check-out.
    for (QDate night = stay.checkin; night < stay.checkout; night = night.addDays(1)) {
        // The plan's room type must have enough free rooms on every night; one short night rejects
        // the whole stay.
        if (catalogue.freeRooms(index, plan, night) < stay.rooms) {
            return std::nullopt;
        }
        double party = 0;
        // Per-room plans ignore the party and charge each room.
        if (plan.perRoom) {
            party = plan.charge * stay.rooms;
        } else {
            // Adults pay the full charge, and each child pays its share. For example 8000 for 2
            // adults and 1 lower-grade child gives 16000 + 4000 = 20000.
            party = plan.charge * stay.adults;
            for (int i = 0; i < 6; ++i) {
                party += plan.charge * ChildShares[i] * stay.children[i];
            }
        }
        // On a Saturday night 20000 becomes 25000.
        party *= nightFactor(night);
        if (night == stay.checkin) {
            // Only the first night is priced per room; 25000 for 2 rooms gives 12500.
            result.firstNight = std::uint32_t(std::lround(party / stay.rooms / 10) * 10);
        }
        total += party;
    }
    // Summed unrounded, then rounded to tens. For example a Friday and a Saturday night at 20000
    // give 22000 + 25000 = 47000.
    result.total = std::uint32_t(std::lround(total / 10) * 10);
    return result;
}

// Writes one plan's room and charge blocks; the daily charge holds only the first night and the
// total.
void writeRoomInfo(XmlWriter &xml, const Request &request, const Offer &offer, const Stay &stay)
{
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    const HotelData &hotel = catalogue.hotel(offer.hotel);
    const PlanData &plan = offer.plan;
    const RoomType &room = RoomTypes[plan.roomType];
    // The plan id is the hotel number times 100 plus the plan number. For example hotel 1234's
    // plan 2 is "123402"; hotelPage parses reservation links with the same formula.
    const QString planId = QString::number(qint64(hotel.hotelNo) * 100 + plan.number);
    const bool breakfast = plan.meals == WithBreakfast || plan.meals == WithBoth;
    const bool dinner = plan.meals == WithDinner || plan.meals == WithBoth;
    // A reservation link relative to the hotel pages; hotelPage shows its checkin and checkout
    // dates.
    const QString reserve = QString::number(hotel.hotelNo) + u"/reserve/" + planId + u"/?checkinDate="
        + stay.checkin.toString(Qt::ISODate) + u"&checkoutDate=" + stay.checkout.toString(Qt::ISODate) + u"&adultNum="
        + QString::number(stay.adults) + u"&roomNum=" + QString::number(stay.rooms);

    xml.start(u"roomInfo");
    xml.start(u"roomBasicInfo");
    xml.element(u"roomClass", QString::fromUtf16(room.code));
    put(xml, u"roomName", QString::fromUtf16(room.name) + (plan.nonSmoking ? u"【禁煙】"_s : u"【喫煙可】"_s));
    xml.element(u"planId", planId);
    // PlanNames is indexed by the meals row and the plan's name column.
    xml.element(u"planName", QString::fromUtf16(PlanNames[plan.meals][plan.nameIndex]));
    xml.element(u"pointRate", plan.pointRate);
    xml.element(u"withDinnerFlag", dinner ? 1 : 0);
    xml.element(u"dinnerSelectFlag", plan.dinnerSelectable ? 1 : 0);
    xml.element(u"withBreakfastFlag", breakfast ? 1 : 0);
    xml.element(u"breakfastSelectFlag", plan.breakfastSelectable ? 1 : 0);
    xml.element(u"payment", QString::fromUtf16(Payments[plan.payment]));
    xml.element(u"reserveUrl", travelUrl(request, reserve));
    xml.element(u"salesformFlag", plan.salesform);
    put(xml, u"planContents",
        QString::fromUtf16(PlanNames[plan.meals][plan.nameIndex]) + u"。" + (breakfast ? u"朝食付き。"_s : QString())
            + (dinner ? u"夕食付き。"_s : QString()) + u"チェックイン後はごゆっくりお過ごしください。");
    xml.end();
    xml.start(u"dailyCharge");
    xml.element(u"stayDate", stay.checkin.toString(Qt::ISODate));
    // Per-room price of the first night, not an average over the stay.
    xml.element(u"rakutenCharge", offer.firstNight);
    xml.element(u"total", offer.total);
    xml.element(u"chargeFlag", plan.perRoom ? 1 : 0);
    xml.end();
    xml.end();
}

// Accepts only the exact yyyy-MM-dd form; a missing parameter also yields nullopt.
std::optional<QDate> dateParameter(const Request &request, const QString &name)
{
    // QDate::fromString gives an invalid date for text in any other form, and for impossible dates
    // such as 2025-02-30.
    const QDate date = QDate::fromString(request.value(name), u"yyyy-MM-dd"_s);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Hotels and plans free for a stay. Hotel facility conditions filter the hotels, and meal and
// smoking conditions filter the plans. The charge bounds apply to each offer's first night.
RestAnswer vacantHotelSearch(const Request &request)
{
    const auto clientError = [](const QString &message) { return RestAnswer::failure(u"ClientError"_s, message); };
    HotelQuery query;
    const QString error = readHotelQuery(request, query, AreaRule::Lowest);
    if (!error.isEmpty()) {
        return clientError(error);
    }
    Stay stay;
    const std::optional<QDate> checkin = dateParameter(request, u"checkinDate"_s);
    const std::optional<QDate> checkout = dateParameter(request, u"checkoutDate"_s);
    if (!checkin) {
        return clientError(u"checkinDateパラメータはYYYY-MM-DD形式で指定してください。"_s);
    }
    if (!checkout) {
        return clientError(u"checkoutDateパラメータはYYYY-MM-DD形式で指定してください。"_s);
    }
    // Today in UTC+9, so check-in dates are judged by Japan's calendar day and not by the host's
    // time zone.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(9 * 3600).date();
    if (*checkin < today) {
        return clientError(u"checkinDateパラメータには本日以降の日付を指定してください。"_s);
    }
    // A stay is 1–15 nights; checkout on the same day as check-in is rejected.
    if (*checkout <= *checkin || checkin->daysTo(*checkout) > 15) {
        return clientError(u"checkoutDateパラメータにはcheckinDateの翌日から15日後までの日付を指定してください。"_s);
    }
    stay.checkin = *checkin;
    stay.checkout = *checkout;
    Parameters parameters { request, {} };
    // All party and option parameters are read before the single error check, so the first faulty
    // one is reported.
    stay.adults = int(parameters.integer(u"adultNum"_s, 1, 1, 10));
    const char16_t *childNames[6] = { u"upClassNum", u"lowClassNum", u"infantWithMBNum", u"infantWithMNum",
        u"infantWithBNum", u"infantWithoutMBNum" };
    for (int i = 0; i < 6; ++i) {
        stay.children[i] = int(parameters.integer(QString::fromUtf16(childNames[i]), 0, 0, 10));
    }
    stay.rooms = int(parameters.integer(u"roomNum"_s, 1, 1, 10));
    // -1 means no bound; a given bound must lie in 0–999999999.
    const qint64 minCharge = parameters.integer(u"minCharge"_s, -1, 0, 999999999);
    const qint64 maxCharge = parameters.integer(u"maxCharge"_s, -1, 0, 999999999);
    const bool allReturn = parameters.integer(u"allReturnFlag"_s, 0, 0, 1) == 1;
    const int pattern = int(parameters.integer(u"searchPattern"_s, 0, 0, 1));
    parameters.integer(u"hotelThumbnailSize"_s, 1, 1, 3);
    if (!parameters.error.isEmpty()) {
        return clientError(parameters.error);
    }
    // Equal bounds are allowed and select an exact first-night charge.
    if (minCharge >= 0 && maxCharge >= 0 && minCharge > maxCharge) {
        return clientError(u"maxChargeパラメータにはminCharge以上の値を指定してください。"_s);
    }

    // Facility conditions hold for the hotel; meals and non-smoking for the plan.
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    // Only the internet, bath and spring bits apply to the hotel. The breakfast, dinner and
    // non-smoking bits are checked on each plan below.
    const std::uint8_t hotelConditions = query.conditions & (Internet | LargeBath | HotSpring);
    // A candidate hotel with the offers that passed every condition.
    struct Found
    {
        qint64 hotel;
        QList<Offer> offers;
    };
    QList<Found> found;
    for (const qint64 index : std::as_const(query.candidates)) {
        if (!meetsHotelConditions(catalogue, index, hotelConditions)) {
            continue;
        }
        Found entry { index, {} };
        // Plans are generated again for each hotel here.
        for (const PlanData &plan : catalogue.plans(index)) {
            const bool breakfast = plan.meals == WithBreakfast || plan.meals == WithBoth;
            const bool dinner = plan.meals == WithDinner || plan.meals == WithBoth;
            // A plan that lacks a meal or the non-smoking option asked for is skipped.
            if (((query.conditions & Breakfast) && !breakfast) || ((query.conditions & Dinner) && !dinner)
                || ((query.conditions & NonSmoking) && !plan.nonSmoking)) {
                continue;
            }
            // nullopt when the party does not fit the room type or some night lacks rooms.
            const std::optional<Offer> candidate = offer(catalogue, index, plan, stay);
            // Bounds are compared with the per-room first-night charge, not with the total.
            if (!candidate || (minCharge >= 0 && candidate->firstNight < minCharge)
                || (maxCharge >= 0 && candidate->firstNight > maxCharge)) {
                continue;
            }
            entry.offers.append(*candidate);
        }
        // Within a hotel, offers run from the cheapest total up; only "-roomCharge" reverses this.
        // "standard" also sorts ascending.
        std::stable_sort(entry.offers.begin(), entry.offers.end(), [&query](const Offer &a, const Offer &b) {
            return query.sort == u"-roomCharge" ? a.total > b.total : a.total < b.total;
        });
        // With allReturnFlag=1 hotels without a suitable plan are kept, and they are written
        // without any room information.
        if (!entry.offers.isEmpty() || allReturn) {
            found.append(entry);
        }
    }

    // The records: hotels with their plans, or (search pattern 1) one record per plan. Hotels
    // without a free plan (allReturnFlag=1) are records without a room.
    struct Record
    {
        qint64 hotel;
        QList<Offer> offers;
    };
    // Built from found in candidate order, which is catalogue order and stays the order for
    // "standard".
    QList<Record> records;
    for (const Found &entry : std::as_const(found)) {
        // With pattern 1 each offer becomes its own record, so one hotel can appear several times.
        // A hotel with no offers still yields a single record.
        if (pattern == 1 && !entry.offers.isEmpty()) {
            for (const Offer &each : entry.offers) {
                records.append({ entry.hotel, { each } });
            }
        } else {
            records.append({ entry.hotel, entry.offers });
        }
    }
    // For a charge sort the records are ordered by their first offer's total. That is the cheapest
    // offer, or the dearest one for "-roomCharge", after the per-hotel sort.
    if (query.sort != u"standard") {
        const bool ascending = query.sort == u"+roomCharge";
        std::stable_sort(records.begin(), records.end(), [ascending](const Record &a, const Record &b) {
            // Records without offers always go last, whatever the direction.
            if (a.offers.isEmpty() != b.offers.isEmpty()) {
                return b.offers.isEmpty();
            }
            // Both empty: neither comes first, so the stable sort keeps their order.
            if (a.offers.isEmpty()) {
                return false;
            }
            return ascending ? a.offers.first().total < b.offers.first().total
                             : a.offers.first().total > b.offers.first().total;
        });
    }
    // Paging counts records, so with pattern 1 it counts plans rather than hotels.
    const qint64 count = records.size();
    const qint64 first = qint64(query.page - 1) * query.hits;
    if (first >= count) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    XmlWriter xml;
    writePaging(xml, count, query.page, query.hits);
    for (qint64 i = first; i < std::min<qint64>(first + query.hits, count); ++i) {
        const Record &record = records.at(i);
        // Lowest and highest first-night charges over the record's offers. They stay unset for a
        // record without offers, and then no charge elements are written.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> charges;
        for (const Offer &each : record.offers) {
            // The first offer starts both ends, and each further offer widens the range.
            charges = charges
                ? std::pair { std::min(charges->first, each.firstNight), std::max(charges->second, each.firstNight) }
                : std::pair { each.firstNight, each.firstNight };
        }
        xml.start(u"hotel");
        // Today's service puts the hotel's blocks straight under "hotel".
        if (!request.current) {
            // Requests that are not for the current form wrap the hotel's blocks in a hotelInfo
            // element.
            xml.start(u"hotelInfo");
        }
        // Vacancy answers never include the large blocks; "large" is treated like "middle".
        writeHotelBlocks(xml, request, record.hotel, std::min(query.blocks, 2), query.degrees, charges);
        if (!request.current) {
            xml.end();
        }
        // Room blocks follow the hotel blocks, one per offer in the record.
        for (const Offer &each : record.offers) {
            writeRoomInfo(xml, request, each, stay);
        }
        xml.end();
    }
    return RestAnswer::success(xml.finish());
}

// Writes the whole area tree; the request's parameters are not read.
RestAnswer getAreaClass(const Request &)
{
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    // Element names by area level. Row 0 is empty because levels start at 1.
    static const char16_t *elements[5][3] = { {}, { u"largeClass", u"largeClassCode", u"largeClassName" },
        { u"middleClass", u"middleClassCode", u"middleClassName" },
        { u"smallClass", u"smallClassCode", u"smallClassName" },
        { u"detailClass", u"detailClassCode", u"detailClassName" } };
    XmlWriter xml;
    // Recursive, so children are written inside their parent element in row order.
    const std::function<void(int)> write = [&](int index) {
        const Area &area = catalogue.area(index);
        xml.start(QStringView(elements[area.level][0]));
        xml.element(QStringView(elements[area.level][1]), area.code);
        xml.element(QStringView(elements[area.level][2]), area.name);
        for (const int child : area.children) {
            write(child);
        }
        xml.end();
    };
    xml.start(u"areaClasses");
    // Writes from area 0, the large class, down through every level.
    if (!catalogue.areas().isEmpty()) {
        write(0);
    }
    xml.end();
    return RestAnswer::success(xml.finish());
}

// ---- Pages and pictures ----

// "/travel/hotel/<no>/" and its "plans/", "dp/", "review/" and "reserve/<planId>/" pages.
Response hotelPage(const Request &request)
{
    // For "/travel/hotel/1234/reserve/123402/" the parts are travel, hotel, 1234, reserve and
    // 123402.
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    const TravelCatalogue &catalogue = TravelCatalogue::instance();
    bool ok = false;
    // ok stays false when there are fewer than three parts or the number does not parse, and the
    // next check turns both into a not-found page.
    const qint64 index = parts.size() >= 3 ? catalogue.findHotel(parts[2].toLongLong(&ok)) : -1;
    // More than five parts is never a valid page.
    if (!ok || index < 0 || parts.size() > 5) {
        return notFoundPage();
    }
    const HotelData &hotel = catalogue.hotel(index);
    const QString name = catalogue.hotelName(index);
    // Empty for the hotel's main page.
    const QString section = parts.value(3);
    QString page = pageHead(u"楽天トラベル: "_s + name);
    page += u"<h1 class=\"hotel-name\">" + escapeXml(name) + u"</h1>\n";
    // The main page shows the picture, the address and the description.
    if (section.isEmpty()) {
        page += u"<img src=\"" + escapeXml(travelPicture(request, hotel, u"hotel", 300), true) + u"\" alt=\"\">\n";
        page += u"<p class=\"address\">"
            + escapeXml(QString(catalogue.area(hotel.middle).name + catalogue.address2(index)))
            + u"</p>\n<p class=\"special\">" + escapeXml(catalogue.hotelSpecial(index)) + u"</p>\n";
    } else if (section == u"plans" || section == u"dp") {
        page += u"<ul class=\"plans\">\n";
        for (const PlanData &plan : catalogue.plans(index)) {
            // The listed charge is the plan's own charge, per person or per room as the plan
            // charges.
            page += u"<li>" + escapeXml(QString::fromUtf16(PlanNames[plan.meals][plan.nameIndex])) + u" ("
                + QString::fromUtf16(RoomTypes[plan.roomType].name) + u") " + QString::number(plan.charge)
                + u"円～</li>\n";
        }
        page += u"</ul>\n";
    } else if (section == u"review") {
        page += u"<p class=\"reviews\">" + QString::number(hotel.reviewCount) + u"件のクチコミ</p>\n";
    } else if (section == u"reserve" && parts.size() == 5) {
        const QString planId = parts[4];
        const QList<PlanData> plans = catalogue.plans(index);
        // Finds the plan whose id, made as in writeRoomInfo, equals the path's fifth part; an
        // unknown id is not found.
        const auto plan = std::find_if(plans.cbegin(), plans.cend(),
            [&](const PlanData &each) { return QString::number(qint64(hotel.hotelNo) * 100 + each.number) == planId; });
        if (plan == plans.cend()) {
            return notFoundPage();
        }
        page += u"<h2>ご予約</h2>\n<p class=\"plan\">"
            + escapeXml(QString::fromUtf16(PlanNames[plan->meals][plan->nameIndex])) + u"</p>\n<p class=\"stay\">"
            + escapeXml(request.value(u"checkinDate"_s)) + u" ～ " + escapeXml(request.value(u"checkoutDate"_s))
            + u"</p>\n";
    } else {
        return notFoundPage();
    }
    page += u"</body></html>\n";
    return Response::html(page);
}

// "/img/travel/<no>/<hotel|room|map>.png?_ex=<w>x<h>"
Response hotelPicture(const Request &request)
{
    // For "/img/travel/1234/room.png" the parts are img, travel, 1234 and room.png.
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    bool ok = false;
    // Exactly four parts; anything else is not found.
    const qint64 index = parts.size() == 4 ? TravelCatalogue::instance().findHotel(parts[2].toLongLong(&ok)) : -1;
    static const QStringList kinds { u"hotel.png"_s, u"room.png"_s, u"map.png"_s };
    // The kind's position (0–2) selects the picture, so the three pictures of a hotel differ.
    const qsizetype kind = parts.size() == 4 ? kinds.indexOf(parts[3]) : -1;
    if (!ok || index < 0 || kind < 0) {
        return notFoundPage();
    }
    // The seed is hotelNo × 4 + kind, distinct for every hotel and kind, so each picture is drawn
    // from its own seed. The size comes from the _ex parameter, 300 when absent.
    return pngResponse(
        generatedPicture(mixSeed(CatalogueSeed, TravelSeed + 10,
                             std::uint64_t(TravelCatalogue::instance().hotel(index).hotelNo) * 4 + std::uint64_t(kind)),
            requestedPictureSize(request, 300)));
}

} // namespace

// Registers the three hotel searches and the area classes under their version strings, plus the
// page and picture handlers their links point to.
void registerTravelServices(Server &server)
{
    // The three hotel searches share one version; the area classes have their own.
    const QStringList hotelVersions { u"2009-10-20"_s };
    server.addRestOperation(u"SimpleHotelSearch"_s, hotelVersions, simpleHotelSearch);
    server.addRestOperation(u"KeywordHotelSearch"_s, hotelVersions, keywordHotelSearch);
    server.addRestOperation(u"VacantHotelSearch"_s, hotelVersions, vacantHotelSearch);
    server.addRestOperation(u"GetAreaClass"_s, { u"2009-03-26"_s }, getAreaClass);
    server.addPage(u"/travel/hotel/"_s, hotelPage);
    server.addPage(u"/img/travel/"_s, hotelPicture);
}

} // namespace Tomo::Simulator
