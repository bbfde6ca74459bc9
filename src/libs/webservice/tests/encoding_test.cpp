#include "webservice/encoding.h"

#include <QTest>

using namespace Tomo::WebService;

class EncodingTest final : public QObject
{
    Q_OBJECT

private slots:
    void urlEncode_data();
    void urlEncode();
    void urlEncodeAnsi_data();
    void urlEncodeAnsi();
    void urlDecode_data();
    void urlDecode();
    void decodeHtmlEntities_data();
    void decodeHtmlEntities();
    void encodeHtmlEntities_data();
    void encodeHtmlEntities();
};

void EncodingTest::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("space, plus, at") << u"a b+c@x"_qs << u"a+b%2Bc@x"_qs;
    QTest::newRow("kept characters") << u"AZaz09*-._"_qs << u"AZaz09*-._"_qs;
    QTest::newRow("class boundaries") << u"?[`{/:"_qs << u"%3F%5B%60%7B%2F%3A"_qs;
    QTest::newRow("tab") << u"\t"_qs << u"%09"_qs;
    QTest::newRow("nul") << QString(QChar(0)) << u"%00"_qs;
    QTest::newRow("tilde") << u"~"_qs << u"%7E"_qs;
    QTest::newRow("two-byte") << u"\u00E9"_qs << u"%C3%A9"_qs;
    QTest::newRow("kanji") << u"楽"_qs << u"%E6%A5%BD"_qs;
    QTest::newRow("surrogate pair") << u"\U0001F4E6"_qs << u"%F0%9F%93%A6"_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + u'a' << u"%ED%A0%BDa"_qs;
    QTest::newRow("address") << u"https://item.rakuten.co.jp/shop/1?a=b&c"_qs
                             << u"https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%3Fa%3Db%26c"_qs;
}

void EncodingTest::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Tomo::WebService::urlEncode(text), encoded);
}

void EncodingTest::urlEncodeAnsi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("kept characters") << u"@AZaz09*-._"_qs << u"@AZaz09*-._"_qs;
    QTest::newRow("space and plus") << u"a b+c"_qs << u"a+b%2Bc"_qs;
    QTest::newRow("other ascii") << u"~/%\t"_qs << u"%7E%2F%25%09"_qs;
    QTest::newRow("trail byte is a letter") << u"ア"_qs << u"%83%41"_qs;
    QTest::newRow("trail byte is a backslash") << u"表"_qs << u"%95%5C"_qs;
    QTest::newRow("trail byte is an at sign") << u"院"_qs << u"%89%40"_qs;
    QTest::newRow("upper lead range") << u"滷"_qs << u"%E0%42"_qs;
    QTest::newRow("single-byte katakana") << u"ｱ"_qs << u"%B1"_qs;
    QTest::newRow("mixed") << u"楽天 abc"_qs << u"%8A%79%93%56+abc"_qs;
    // No CP932 code: the converter's substitute bytes come out encoded.
    QTest::newRow("no CP932 code") << u"a\U0001F4E6b"_qs << u"a%FC%FCb"_qs;
}

void EncodingTest::urlEncodeAnsi()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Tomo::WebService::urlEncodeAnsi(text), encoded);
}

void EncodingTest::urlDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plus stays") << u"%E6%A5%BD+x"_qs << u"楽+x"_qs;
    QTest::newRow("lower-case hex") << u"%e6%a5%bd"_qs << u"楽"_qs;
    QTest::newRow("address") << u"https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F"_qs
                             << u"https://item.rakuten.co.jp/shop/"_qs;
    QTest::newRow("four-byte") << u"%F0%9F%93%A6"_qs << u"\U0001F4E6"_qs;
    QTest::newRow("truncated sequence dropped") << u"a%E6%A5"_qs << u"a"_qs;
    QTest::newRow("percent at the end") << u"100%"_qs << u"100%"_qs;
    QTest::newRow("percent and one digit") << u"x%4"_qs << u"x%4"_qs;
    QTest::newRow("percent and non-hex") << u"%zz%4g"_qs << u"%zz%4g"_qs;
    QTest::newRow("percent before encoded byte") << u"%%41"_qs << u"%A"_qs;
    QTest::newRow("round trip of urlEncode") << u"a+b%2Bc%E3%80%9C"_qs << u"a+b+c\u301C"_qs;
}

void EncodingTest::urlDecode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(Tomo::WebService::urlDecode(text), decoded);
}

void EncodingTest::decodeHtmlEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("amp and copy") << u"Tom&amp;Jerry &copy;"_qs << u"Tom&Jerry (C)"_qs;
    QTest::newRow("every reference") << u"&quot;&lt;&gt;&nbsp;&#39;"_qs << u"\"<> '"_qs;
    QTest::newRow("escaped lt decodes twice") << u"&amp;lt;b&amp;gt;"_qs << u"<b>"_qs;
    QTest::newRow("escaped quot decodes once") << u"&amp;quot;"_qs << u"&quot;"_qs;
    QTest::newRow("others untouched") << u"&apos;&#34;&LT;&hellip;&"_qs << u"&apos;&#34;&LT;&hellip;&"_qs;
    QTest::newRow("wave dash") << u"10\u301C20"_qs << u"10\uFF5E20"_qs;
}

void EncodingTest::decodeHtmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(Tomo::WebService::decodeHtmlEntities(text), decoded);
}

void EncodingTest::encodeHtmlEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("double quote") << u"\""_qs << u"&quot;"_qs;
    QTest::newRow("angle brackets") << u"<a>"_qs << u"&lt;a&gt;"_qs;
    QTest::newRow("ampersand first") << u"A & B"_qs << u"A&nbsp;&amp;&nbsp;B"_qs;
    QTest::newRow("existing reference") << u"&amp;"_qs << u"&amp;amp;"_qs;
    QTest::newRow("apostrophe and copyright") << u"it's(C)"_qs << u"it&#39;s&copy;"_qs;
}

void EncodingTest::encodeHtmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Tomo::WebService::encodeHtmlEntities(text), encoded);
}

QTEST_GUILESS_MAIN(EncodingTest)
#include "encoding_test.moc"
