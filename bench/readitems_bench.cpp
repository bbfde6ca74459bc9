// Reading one page of an Ichiba item search answer (30 items, about 150 KB):
//  - BM_ReadItems: the program's reader, parse and field extraction (loadAnswer + readItemsFromDocument);
//    the records keep their texts as UTF-8, one buffer per item;
//  - BM_ReadItemsFieldsOnly: its field extraction alone, from an answer parsed once beforehand;
//  - BM_PugixmlParseOnly: pugixml's bare parse of the same bytes;
//  - BM_PugixmlParseAndConvertTexts: the parse plus turning every field's text into a QString, the floor of
//    any reader that fills QString fields;
//  - BM_QDomReadItems: QDomDocument reading the same fields into QStrings, as a plain Qt reader would (then
//    stored in the same records).
// The machine's other work moves single runs by up to a fifth; compare the readers with
//   --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include "webservice/client.h"
#include "webservice/encoding.h"
#include "webservice/ichiba.h"

#include <QDomDocument>

#include <array>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;

namespace {

// Every item carries its own time-sale period and the shared period of a point campaign.
QByteArray makeAnswer(int itemCount)
{
    // Each caption holds five copies of this text. Its entities are escaped once for XML, so after
    // the parse the text still holds markup such as "<br>" and entities such as "&nbsp;" and
    // "&amp;" for the readers' entity decoding to handle.
    const QByteArray paragraph
        = "【商品説明】&lt;br&gt;北海道産の厳選素材を使用した&quot;こだわり&quot;の逸品です。&lt;br&gt;"
          "熟練の職人が一つ一つ丁寧に仕上げました。ご家庭用にも、贈答用にも最適です&amp;nbsp;。&lt;br&gt;"
          "【内容量】500g×2袋&lt;br&gt;【賞味期限】製造日より90日〜120日&lt;br&gt;"
          "【保存方法】直射日光、高温多湿を避けて保存してください。"
          "&lt;br&gt;&lt;b&gt;送料無料&lt;/b&gt; &amp;amp; ポイント10倍 &amp;copy; Rakuten Shop&#39;s best&lt;br&gt;";
    // These header elements come before Items, so every parse passes over them.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <count>3485</count>\n  <page>1</page>\n"
                     "  <first>1</first>\n  <last>30</last>\n  <hits>30</hits>\n  <carrier>0</carrier>\n"
                     "  <pageCount>100</pageCount>\n  <Items>\n";
    // Item i gets number 10000160 + i and one of seven shops, shop0 to shop6. For example, i = 9
    // gives shop2 and 10000169.
    for (int i = 0; i < itemCount; ++i) {
        const QByteArray n = QByteArray::number(10000160 + i);
        const QByteArray shop = "shop" + QByteArray::number(i % 7);
        xml += "    <Item>\n";
        // The double escape "&amp;amp;" leaves "&amp;" in the parsed text, so the name still needs
        // entity decoding after the XML parse.
        xml += "      <itemName>【送料無料】訳あり 北海道産 じゃがいも &amp;amp; たまねぎ セット 5kg 第" + n
            + "号 &amp;quot;産地直送&amp;quot;</itemName>\n";
        xml += "      <catchcopy>本日限定〜ポイント10倍！&amp;nbsp;まとめ買いでさらにお得</catchcopy>\n";
        xml += "      <itemCode>" + shop + ":" + n + "</itemCode>\n";
        xml += "      <itemPrice>" + QByteArray::number(1980 + i * 10) + "</itemPrice>\n";
        xml += "      <itemCaption>";
        // The five copies make the caption most of each item's bytes.
        for (int p = 0; p < 5; ++p) {
            xml += paragraph;
        }
        xml += "</itemCaption>\n";
        xml += "      <itemUrl>http://item.rakuten.co.jp/" + shop + "/" + n + "/</itemUrl>\n";
        // The "&amp;" separating the two URL parameters becomes a plain "&" after the XML parse.
        // This field gets no entity decoding in the QDom reader.
        xml += "      "
               "<affiliateUrl>http://hb.afl.rakuten.co.jp/hgc/7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa/?pc=http%3A%2F%2Fitem"
               ".rakuten.co.jp%2F"
            + shop + "%2F" + n + "%2F&amp;m=http%3A%2F%2Fm.rakuten.co.jp%2F" + shop + "%2Fn%2F" + n
            + "%2F</affiliateUrl>\n";
        // imageFlag is 1, so readers fill the images. Three small and three medium URLs match the
        // three image slots read below.
        xml += "      <imageFlag>1</imageFlag>\n      <smallImageUrls>\n";
        for (int k = 1; k <= 3; ++k) {
            xml += "        <imageUrl>https://thumbnail.image.rakuten.co.jp/@0_mall/" + shop + "/cabinet/item/" + n
                + "_" + QByteArray::number(k) + ".jpg?_ex=64x64</imageUrl>\n";
        }
        xml += "      </smallImageUrls>\n      <mediumImageUrls>\n";
        for (int k = 1; k <= 3; ++k) {
            xml += "        <imageUrl>https://thumbnail.image.rakuten.co.jp/@0_mall/" + shop + "/cabinet/item/" + n
                + "_" + QByteArray::number(k) + ".jpg?_ex=128x128</imageUrl>\n";
        }
        xml += "      </mediumImageUrls>\n";
        // shopOfTheYearFlag alternates between 0 and 1. The start and end days run 10 + i % 20, so
        // i = 25 gives the 15th. The shop name holds a character outside the Basic Multilingual
        // Plane, which becomes four UTF-8 bytes and a UTF-16 surrogate pair.
        xml += "      <availability>1</availability>\n      <taxFlag>0</taxFlag>\n      <postageFlag>0</postageFlag>\n"
               "      <creditCardFlag>1</creditCardFlag>\n      <shopOfTheYearFlag>"
            + QByteArray::number(i % 2)
            + "</shopOfTheYearFlag>\n      <shipOverseasFlag>1</shipOverseasFlag>\n"
              "      <shipOverseasArea>アメリカ/カナダ/オーストラリア/中国/香港/韓国/台湾</shipOverseasArea>\n"
              "      <asurakuFlag>1</asurakuFlag>\n      <asurakuClosingTime>12:00</asurakuClosingTime>\n"
              "      <asurakuArea>群馬県/埼玉県/千葉県/東京都/神奈川県</asurakuArea>\n"
              "      <affiliateRate>4.0</affiliateRate>\n"
              "      <startTime>2012-06-"
            + QByteArray::number(10 + i % 20)
            + " 10:00</startTime>\n"
              "      <endTime>2012-07-"
            + QByteArray::number(10 + i % 20)
            + " 23:59</endTime>\n"
              "      <reviewCount>"
            + QByteArray::number(i * 13)
            + "</reviewCount>\n      <reviewAverage>4.52</reviewAverage>\n      <pointRate>10</pointRate>\n"
              "      <pointRateStartTime>2012-06-15 10:00</pointRateStartTime>\n"
              "      <pointRateEndTime>2012-06-18 09:59</pointRateEndTime>\n"
              "      <shopName>北海道の&amp;amp;𠮷田農園 楽天市場店</shopName>\n      <shopCode>"
            + shop + "</shopCode>\n      <shopUrl>http://www.rakuten.co.jp/" + shop
            + "/</shopUrl>\n"
              "      <genreId>100227</genreId>\n";
        xml += "    </Item>\n";
    }
    xml += "  </Items>\n</root>\n";
    return xml;
}

const QByteArray &answer()
{
    // The answer is built once, on the first call, and shared by main and every benchmark. main
    // calls this before any run, so building it is never timed.
    static const QByteArray bytes = makeAnswer(30);
    return bytes;
}

void BM_ReadItems(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        // The document is declared inside the loop, so every iteration pays for building and
        // freeing the parse tree as well as the read.
        pugi::xml_document document;
        loadAnswer(bytes, document);
        QList<ItemRecord> items = readItemsFromDocument(document);
        benchmark::DoNotOptimize(items);
        // The check runs inside the timed loop. A wrong count marks the run as failed rather than
        // stopping it.
        if (items.size() != 30) {
            state.SkipWithError("wrong item count");
        }
    }
    // The bytes processed give a throughput in bytes per second of answer, comparable across all
    // five readers.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadItems)->Unit(benchmark::kMicrosecond);

void BM_ReadItemsFieldsOnly(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    // The document is parsed once outside the loop, so the timing excludes the parse. The gap to
    // BM_ReadItems is roughly the parse's cost.
    pugi::xml_document document;
    loadAnswer(bytes, document);
    for (auto _ : state) {
        QList<ItemRecord> items = readItemsFromDocument(document);
        benchmark::DoNotOptimize(items);
        if (items.size() != 30) {
            state.SkipWithError("wrong item count");
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadItemsFieldsOnly)->Unit(benchmark::kMicrosecond);

void BM_PugixmlParseOnly(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        pugi::xml_document document;
        // The encoding is given explicitly, so pugixml skips detecting it. Only the parse is
        // timed, with no field access.
        pugi::xml_parse_result result
            = document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMicrosecond);

// What any reader into QString fields pays at least: the parse, then every text of the answer turned into a
// QString (UTF-8 to UTF-16), with nothing else done.
void BM_PugixmlParseAndConvertTexts(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
        qsizetype characters = 0;
        // Each direct child's own text is converted. With parse_default, whitespace-only text is
        // dropped, so smallImageUrls and mediumImageUrls have only element children and
        // child_value gives them an empty string; their nested URLs are not converted.
        for (const pugi::xml_node &item : findElements(document, "Item")) {
            for (const pugi::xml_node &field : item.children()) {
                const QString text = QString::fromUtf8(field.child_value());
                characters += text.size();
            }
        }
        // The character total is kept alive so the conversions cannot be optimised away.
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PugixmlParseAndConvertTexts)->Unit(benchmark::kMicrosecond);

// The same fields read with QDom, the way a Qt reader would usually be written.
QString text(const QDomElement &item, const QString &name)
{
    // A missing child gives a null element, whose text is empty. Every field read through this
    // function therefore falls back to "" rather than failing.
    return item.firstChildElement(name).text();
}

QList<ItemRecord> readWithQDom(const QByteArray &bytes)
{
    QList<ItemRecord> items;
    QDomDocument document;
    // A parse failure yields an empty list, which fails both the 30-item check and the agreement
    // check in main.
    if (!document.setContent(bytes)) {
        return items;
    }
    // elementsByTagName searches the whole tree in document order, so records come out in the
    // answer's order.
    const QDomNodeList nodes = document.elementsByTagName(u"Item"_s);
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement item = nodes.at(i).toElement();
        ItemRecord record;
        // The decoded fields and the conversions below must produce records equal to
        // readItemsFromDocument's; main compares the two before timing anything.
        record.name = decodeHtmlEntities(text(item, u"itemName"_s));
        record.catchCopy = decodeHtmlEntities(text(item, u"catchcopy"_s));
        record.itemCode = text(item, u"itemCode"_s);
        // An unparsable price becomes a default Currency instead of an empty optional.
        record.price = Tomo::Util::Currency::fromString(text(item, u"itemPrice"_s)).value_or(Tomo::Util::Currency());
        // The record keeps the caption as Utf8Text, so the QString read here goes into that type
        // rather than being stored as a QString.
        record.caption = Tomo::Util::Utf8Text(decodeHtmlEntities(text(item, u"itemCaption"_s)));
        record.itemUrl = text(item, u"itemUrl"_s);
        record.affiliateUrl = text(item, u"affiliateUrl"_s);
        record.hasImage = text(item, u"imageFlag"_s).toDouble() != 0;
        if (record.hasImage) {
            const QDomNodeList small = item.firstChildElement(u"smallImageUrls"_s).elementsByTagName(u"imageUrl"_s);
            // At most three URLs are kept, one per image slot; any beyond the third are ignored.
            for (int k = 0; k < small.size() && k < 3; ++k) {
                record.images[size_t(k)].small = small.at(k).toElement().text();
            }
            const QDomNodeList medium = item.firstChildElement(u"mediumImageUrls"_s).elementsByTagName(u"imageUrl"_s);
            for (int k = 0; k < medium.size() && k < 3; ++k) {
                record.images[size_t(k)].medium = medium.at(k).toElement().text();
            }
        }
        // availability and postage are stored as 255 or 0, not as a bool.
        record.availability = text(item, u"availability"_s).toDouble() != 0 ? 255 : 0;
        record.taxExtra = text(item, u"taxFlag"_s).toDouble() != 0;
        record.postage = text(item, u"postageFlag"_s).toDouble() != 0 ? 255 : 0;
        record.creditCard = text(item, u"creditCardFlag"_s).toDouble() != 0;
        record.shopOfTheYear = text(item, u"shopOfTheYearFlag"_s).toDouble() != 0;
        record.shipsOverseas = text(item, u"shipOverseasFlag"_s).toDouble() != 0;
        record.overseasArea = decodeHtmlEntities(text(item, u"shipOverseasArea"_s));
        record.nextDayDelivery = text(item, u"asurakuFlag"_s).toDouble() != 0;
        record.nextDayArea = decodeHtmlEntities(text(item, u"asurakuArea"_s));
        record.affiliateRate = text(item, u"affiliateRate"_s).toFloat();
        record.startTime = toAnswerDateTime(text(item, u"startTime"_s)).value_or(QDateTime());
        record.endTime = toAnswerDateTime(text(item, u"endTime"_s)).value_or(QDateTime());
        record.reviewCount = text(item, u"reviewCount"_s).toInt();
        record.reviewAverage = text(item, u"reviewAverage"_s).toFloat();
        // The point rate is narrowed to qint16; the answer's value of 10 fits.
        record.pointRate = qint16(text(item, u"pointRate"_s).toInt());
        record.pointRateStart = toAnswerDateTime(text(item, u"pointRateStartTime"_s)).value_or(QDateTime());
        record.pointRateEnd = toAnswerDateTime(text(item, u"pointRateEndTime"_s)).value_or(QDateTime());
        record.shopName = decodeHtmlEntities(text(item, u"shopName"_s));
        record.shopCode = text(item, u"shopCode"_s);
        record.shopUrl = text(item, u"shopUrl"_s);
        // The id passes through toLongLong, so "100227" stays "100227" while an empty or
        // non-numeric text becomes "0".
        record.genreId = QString::number(text(item, u"genreId"_s).toLongLong());
        items.append(record);
    }
    return items;
}

void BM_QDomReadItems(benchmark::State &state)
{
    const QByteArray &bytes = answer();
    for (auto _ : state) {
        QList<ItemRecord> items = readWithQDom(bytes);
        benchmark::DoNotOptimize(items);
        if (items.size() != 30) {
            state.SkipWithError("wrong item count");
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_QDomReadItems)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The answer is built before any benchmark, and its size appears in the run's context header.
    const QByteArray &bytes = answer();
    benchmark::AddCustomContext("answer_bytes", std::to_string(bytes.size()));
    // Both readers must agree before their times mean anything.
    pugi::xml_document document;
    loadAnswer(bytes, document);
    // Whole record lists are compared with ==. On any difference the program exits with 1 before a
    // single timing, since the readers' speeds would not be comparable.
    if (readItemsFromDocument(document) != readWithQDom(bytes)) {
        fprintf(stderr, "the two readers disagree\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
