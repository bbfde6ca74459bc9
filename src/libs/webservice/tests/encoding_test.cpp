/*
 * Table-driven checks of the URL percent-encoding, percent-decoding and HTML-entity helpers. Each
 * _data slot fills rows of an input and the exact expected output, and its paired slot fetches one
 * row and compares the helper's result with it, so every row pins one edge case.
 */
#include "webservice/encoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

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
    // Space becomes '+', so a literal '+' must be escaped as %2B to stay distinguishable; '@' is
    // kept as it is.
    QTest::newRow("space, plus, at") << u"a b+c@x"_s << u"a+b%2Bc@x"_s;
    QTest::newRow("kept characters") << u"AZaz09*-._"_s << u"AZaz09*-._"_s;
    // Each character sits one step outside a kept ASCII range: '/' just below '0', ':' just above
    // '9', '?' just below '@', '[' just above 'Z', '`' just below 'a' and '{' just above 'z'.
    QTest::newRow("class boundaries") << u"?[`{/:"_s << u"%3F%5B%60%7B%2F%3A"_s;
    QTest::newRow("tab") << u"\t"_s << u"%09"_s;
    QTest::newRow("nul") << QString(QChar(0)) << u"%00"_s;
    QTest::newRow("tilde") << u"~"_s << u"%7E"_s;
    QTest::newRow("two-byte") << u"\u00E9"_s << u"%C3%A9"_s;
    QTest::newRow("kanji") << u"楽"_s << u"%E6%A5%BD"_s;
    QTest::newRow("surrogate pair") << u"\U0001F4E6"_s << u"%F0%9F%93%A6"_s;
    // A high surrogate with no partner is neither dropped nor replaced: it comes out as its own
    // three-byte sequence ED A0 BD, and the following 'a' is kept.
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + u'a' << u"%ED%A0%BDa"_s;
    QTest::newRow("address") << u"https://item.rakuten.co.jp/shop/1?a=b&c"_s
                             << u"https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%3Fa%3Db%26c"_s;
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
    // The CP932 encoder keeps the same set as urlEncode, including '@'.
    QTest::newRow("kept characters") << u"@AZaz09*-._"_s << u"@AZaz09*-._"_s;
    QTest::newRow("space and plus") << u"a b+c"_s << u"a+b%2Bc"_s;
    QTest::newRow("other ascii") << u"~/%\t"_s << u"%7E%2F%25%09"_s;
    // The trail bytes 0x41, 0x5C and 0x40 are ASCII 'A', '\' and '@', yet they are escaped,
    // because every byte of a double-byte code is percent-encoded even when the same byte would be
    // kept as a character.
    QTest::newRow("trail byte is a letter") << u"ア"_s << u"%83%41"_s;
    QTest::newRow("trail byte is a backslash") << u"表"_s << u"%95%5C"_s;
    QTest::newRow("trail byte is an at sign") << u"院"_s << u"%89%40"_s;
    QTest::newRow("upper lead range") << u"滷"_s << u"%E0%42"_s;
    // Half-width katakana is a single CP932 byte, so there is only one escape.
    QTest::newRow("single-byte katakana") << u"ｱ"_s << u"%B1"_s;
    QTest::newRow("mixed") << u"楽天 abc"_s << u"%8A%79%93%56+abc"_s;
    // No CP932 code: the converter's substitute bytes come out encoded.
    QTest::newRow("no CP932 code") << u"a\U0001F4E6b"_s << u"a%FC%FCb"_s;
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
    // Only %XX escapes are decoded; '+' is not read as a space.
    QTest::newRow("plus stays") << u"%E6%A5%BD+x"_s << u"楽+x"_s;
    QTest::newRow("lower-case hex") << u"%e6%a5%bd"_s << u"楽"_s;
    QTest::newRow("address") << u"https%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F"_s
                             << u"https://item.rakuten.co.jp/shop/"_s;
    QTest::newRow("four-byte") << u"%F0%9F%93%A6"_s << u"\U0001F4E6"_s;
    // An incomplete UTF-8 sequence at the end is dropped rather than kept as escapes.
    QTest::newRow("truncated sequence dropped") << u"a%E6%A5"_s << u"a"_s;
    QTest::newRow("percent at the end") << u"100%"_s << u"100%"_s;
    QTest::newRow("percent and one digit") << u"x%4"_s << u"x%4"_s;
    QTest::newRow("percent and non-hex") << u"%zz%4g"_s << u"%zz%4g"_s;
    // A '%' not followed by two hex digits is kept literally: here the first '%' stays and the
    // following %41 decodes to 'A'.
    QTest::newRow("percent before encoded byte") << u"%%41"_s << u"%A"_s;
    // Decoding does not undo urlEncode for spaces: urlEncode writes a space as '+', and '+'
    // decodes to '+', so "a+b" and the escaped "%2B" both end up as '+'.
    QTest::newRow("round trip of urlEncode") << u"a+b%2Bc%E3%80%9C"_s << u"a+b+c\u301C"_s;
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
    QTest::newRow("amp and copy") << u"Tom&amp;Jerry &copy;"_s << u"Tom&Jerry (C)"_s;
    // &nbsp; decodes to a plain space and &#39; to an apostrophe.
    QTest::newRow("every reference") << u"&quot;&lt;&gt;&nbsp;&#39;"_s << u"\"<> '"_s;
    // These two rows fix the order of the replacements: &quot; is replaced before &amp; (so
    // "&amp;quot;" stops at "&quot;"), while &lt; and &gt; are replaced after it (so "&amp;lt;"
    // goes on to "<").
    QTest::newRow("escaped lt decodes twice") << u"&amp;lt;b&amp;gt;"_s << u"<b>"_s;
    QTest::newRow("escaped quot decodes once") << u"&amp;quot;"_s << u"&quot;"_s;
    // Only the listed references are decoded; other names, other numeric forms, upper-case names
    // and a bare '&' pass through unchanged.
    QTest::newRow("others untouched") << u"&apos;&#34;&LT;&hellip;&"_s << u"&apos;&#34;&LT;&hellip;&"_s;
    // The wave dash U+301C is mapped to the fullwidth tilde U+FF5E.
    QTest::newRow("wave dash") << u"10\u301C20"_s << u"10\uFF5E20"_s;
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
    QTest::newRow("double quote") << u"\""_s << u"&quot;"_s;
    QTest::newRow("angle brackets") << u"<a>"_s << u"&lt;a&gt;"_s;
    // Spaces become &nbsp;, and '&' is escaped before any reference is written, so the inserted
    // references' own ampersands are not escaped again.
    QTest::newRow("ampersand first") << u"A & B"_s << u"A&nbsp;&amp;&nbsp;B"_s;
    // An existing reference is not recognised: its '&' is escaped like any other.
    QTest::newRow("existing reference") << u"&amp;"_s << u"&amp;amp;"_s;
    QTest::newRow("apostrophe and copyright") << u"it's(C)"_s << u"it&#39;s&copy;"_s;
}

void EncodingTest::encodeHtmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Tomo::WebService::encodeHtmlEntities(text), encoded);
}

QTEST_GUILESS_MAIN(EncodingTest)
#include "encoding_test.moc"
