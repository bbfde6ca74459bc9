/*
 * Tests safeRichText, which turns text that may hold HTML into HTML limited to a small set of
 * elements and attributes, along with looksLikeMarkup and decodeCharacterReferences. Input that
 * looksLikeMarkup rejects is escaped and wrapped in the Plain div. Markup is rebuilt: allowed tags
 * are renamed, attributes are quoted and filtered, and open elements are closed. An optional
 * second argument lists characters that get a line break inserted before them.
 */
#include "util/richtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

class RichTextTest final : public QObject
{
    Q_OBJECT

private slots:
    void keptMarkup_data();
    void keptMarkup();
    void droppedMarkup_data();
    void droppedMarkup();
    void plainText_data();
    void plainText();
    void characterReferences_data();
    void characterReferences();
    void breakBefore_data();
    void breakBefore();
};

namespace {

// This is the wrapper safeRichText puts around input it treats as plain text, so that spaces and
// line breaks survive.
const QString Plain = u"<div style=\"white-space:pre-wrap\">"_s;

} // namespace

void RichTextTest::keptMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("bold and a line break") << u"<b>送料無料</b><br>次の行"_s << u"<b>送料無料</b><br>次の行"_s;
    // Tag names match regardless of case, and STRONG, EM and BR/ come out as b, i and br.
    QTest::newRow("upper case, strong and em") << u"<STRONG>a</STRONG><EM>b</EM><BR/>c"_s << u"<b>a</b><i>b</i><br>c"_s;
    // Only colour and size survive on font: colours are lowercased, values are quoted and face is
    // dropped.
    QTest::newRow("font colour and size")
        << u"<font color=\"#FF0000\" size=+2 face=x>赤</font>"_s << u"<font color=\"#ff0000\" size=\"+2\">赤</font>"_s;
    QTest::newRow("font with a style colour")
        << u"<font color=red style=\"background:url(http://127.0.0.1:1/x)\">x</font>"_s
        << u"<font color=\"red\">x</font>"_s;
    // An attribute whose value is not an accepted colour or size is dropped, which leaves a bare
    // font tag.
    QTest::newRow("colour that is no colour")
        << u"<font color=\"javascript:x\" size=9>x</font>"_s << u"<font>x</font>"_s;
    // An li is closed when the next li begins or the list ends.
    QTest::newRow("list") << u"<ul><li>一<li>二</ul>"_s << u"<ul><li>一</li><li>二</li></ul>"_s;
    // Every table attribute except border and colspan is removed, event handlers included.
    QTest::newRow("table")
        << u"<table border=1 width=500 background=x.png><tr><td colspan=2 onclick=x>a</td></tr></table>"_s
        << u"<table border=\"1\"><tr><td colspan=\"2\">a</td></tr></table>"_s;
    QTest::newRow("paragraph with alignment") << u"<p align=center class=x>中</p>"_s << u"<p align=\"center\">中</p>"_s;
    QTest::newRow("unclosed elements are closed") << u"<b><i>x"_s << u"<b><i>x</i></b>"_s;
    QTest::newRow("end tag closes the inner ones") << u"<b><i>x</b>y"_s << u"<b><i>x</i></b>y"_s;
    QTest::newRow("end tag without start") << u"</b>x<br>"_s << u"x<br>"_s;
    // Full-width and no-break spaces are wrapped in a pre-wrap span so that they are not
    // collapsed.
    QTest::newRow("full-width and no-break spaces kept") << u"<b>全角　空白&nbsp;</b>"_s
                                                         << u"<b>全角<span style=\"white-space:pre-wrap\">　</span>空白"
                                                            u"<span style=\"white-space:pre-wrap\">\u00A0</span></b>"_s;
    // Headings become div and hr becomes br, which keeps the line structure without the styling.
    QTest::newRow("headings and rules keep their lines")
        << u"<h2>見出し</h2>本文<hr>次"_s << u"<div>見出し</div>本文<br>次"_s;
}

void RichTextTest::keptMarkup()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(safeRichText(text), html);
}

void RichTextTest::droppedMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // None of these outputs carry the Plain wrapper, so each input counts as markup. Dropped tags
    // keep their text, except script, style and iframe, whose content goes too.
    QTest::newRow("image") << u"a<img src=http://127.0.0.1:1/x.png>b<br>"_s << u"ab<br>"_s;
    // The quoted > inside an attribute must not end the tag.
    QTest::newRow("image with a quoted >")
        << u"a<img alt=\"x>y\" src='http://127.0.0.1:1/x.png'>b<br>"_s << u"ab<br>"_s;
    QTest::newRow("script") << u"a<script>document.write('<b>x</b>')</script>b<br>"_s << u"ab<br>"_s;
    QTest::newRow("script end tag in capitals") << u"a<SCRIPT type=x>alert(1)</SCRIPT >b<br>"_s << u"ab<br>"_s;
    // A script with no end tag drops everything after it.
    QTest::newRow("script without end") << u"a<br><script>alert(1)"_s << u"a<br>"_s;
    QTest::newRow("style") << u"<style>p{background:url(http://127.0.0.1:1/x)}</style>a<br>"_s << u"a<br>"_s;
    QTest::newRow("link keeps its text") << u"<a href=\"http://127.0.0.1:1/\">店舗</a>へ<br>"_s << u"店舗へ<br>"_s;
    QTest::newRow("frame") << u"<iframe src=http://127.0.0.1:1/>中</iframe>外<br>"_s << u"外<br>"_s;
    QTest::newRow("span with a style") << u"<span style=\"background-image:url(http://127.0.0.1:1/x)\">x</span><br>"_s
                                       << u"x<br>"_s;
    QTest::newRow("event handler") << u"<b onmouseover=\"alert(1)\">x</b>"_s << u"<b>x</b>"_s;
    // Markup inside a comment is dropped along with the comment.
    QTest::newRow("comment") << u"a<!-- <img src=x> -->b<br>"_s << u"ab<br>"_s;
    QTest::newRow("declaration") << u"<!DOCTYPE html><b>x</b>"_s << u"<b>x</b>"_s;
}

void RichTextTest::droppedMarkup()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(safeRichText(text), html);
}

void RichTextTest::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("html");

    // Text that looksLikeMarkup rejects is escaped and wrapped; an unknown tag name or an
    // unfinished tag is not enough to count as markup.
    QTest::newRow("comparison and ampersand") << u"1 < 2 & 3 > 2"_s << false << u"1 &lt; 2 &amp; 3 &gt; 2"_s;
    QTest::newRow("unknown tag names stay") << u"ノート <B5> 方眼"_s << false << u"ノート &lt;B5&gt; 方眼"_s;
    // In plain text both CR LF and LF become br, while in markup newlines pass through unchanged.
    QTest::newRow("line breaks") << u"一\r\n二\n三"_s << false << u"一<br>二<br>三"_s;
    QTest::newRow("a tag that never ends") << u"x <b y"_s << false << u"x &lt;b y"_s;
    // Inside markup, a < that starts no tag is escaped.
    QTest::newRow("stray < between tags") << u"<b>a < b</b>"_s << true << u"<b>a &lt; b</b>"_s;
    QTest::newRow("line breaks in markup are spaces") << u"<b>a</b>\nb"_s << true << u"<b>a</b>\nb"_s;
}

void RichTextTest::plainText()
{
    QFETCH(QString, text);
    QFETCH(bool, markup);
    QFETCH(QString, html);
    QCOMPARE(looksLikeMarkup(text), markup);
    QCOMPARE(safeRichText(text), markup ? html : Plain + html + u"</div>");
}

void RichTextTest::characterReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("named") << u"&lt;b&gt; &amp; &quot;x&quot; &yen;100"_s << u"<b> & \"x\" \u00A5100"_s;
    // Numeric references decode even without a semicolon, unlike the named reference in a later
    // row.
    QTest::newRow("numeric") << u"&#9679;&#x25A0;&#65"_s << u"●■A"_s;
    QTest::newRow("space") << u"a&nbsp;b"_s << u"a\u00A0b"_s;
    QTest::newRow("unknown stays") << u"AT&T &foo; &#;"_s << u"AT&T &foo; &#;"_s;
    QTest::newRow("no semicolon after a name") << u"&amp x"_s << u"&amp x"_s;
    // Control codes and surrogate code points decode to U+FFFD.
    QTest::newRow("control and surrogate codes") << u"&#1;&#xD800;"_s << u"\uFFFD\uFFFD"_s;
    // Decoding is a single pass, so a reference that spells out another stays encoded one level.
    QTest::newRow("decoded once") << u"&amp;lt;"_s << u"&lt;"_s;
}

void RichTextTest::characterReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(decodeCharacterReferences(text), decoded);
}

void RichTextTest::breakBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // A br goes before each listed character in the text, also at the start of an element's
    // content and when the character came from a reference; the text of tags is not scanned.
    QTest::newRow("plain") << u"書きやすい●軽い■日本製"_s << QString(Plain + u"書きやすい<br>●軽い<br>■日本製</div>");
    QTest::newRow("markup, not inside tags")
        << u"<font color=red>●赤</font>■"_s << u"<font color=\"red\"><br>●赤</font><br>■"_s;
    QTest::newRow("from a reference") << u"<b>&#9679;x</b>"_s << u"<b><br>●x</b>"_s;
}

void RichTextTest::breakBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(safeRichText(text, u"●■"), html);
}

QTEST_GUILESS_MAIN(RichTextTest)
#include "richtext_test.moc"
