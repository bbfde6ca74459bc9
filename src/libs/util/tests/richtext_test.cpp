#include "util/richtext.h"

#include <QTest>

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

const QString Plain = u"<div style=\"white-space:pre-wrap\">"_qs;

} // namespace

void RichTextTest::keptMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("bold and a line break") << u"<b>送料無料</b><br>次の行"_qs << u"<b>送料無料</b><br>次の行"_qs;
    QTest::newRow("upper case, strong and em")
        << u"<STRONG>a</STRONG><EM>b</EM><BR/>c"_qs << u"<b>a</b><i>b</i><br>c"_qs;
    QTest::newRow("font colour and size") << u"<font color=\"#FF0000\" size=+2 face=x>赤</font>"_qs
                                          << u"<font color=\"#ff0000\" size=\"+2\">赤</font>"_qs;
    QTest::newRow("font with a style colour")
        << u"<font color=red style=\"background:url(http://127.0.0.1:1/x)\">x</font>"_qs
        << u"<font color=\"red\">x</font>"_qs;
    QTest::newRow("colour that is no colour")
        << u"<font color=\"javascript:x\" size=9>x</font>"_qs << u"<font>x</font>"_qs;
    QTest::newRow("list") << u"<ul><li>一<li>二</ul>"_qs << u"<ul><li>一</li><li>二</li></ul>"_qs;
    QTest::newRow("table")
        << u"<table border=1 width=500 background=x.png><tr><td colspan=2 onclick=x>a</td></tr></table>"_qs
        << u"<table border=\"1\"><tr><td colspan=\"2\">a</td></tr></table>"_qs;
    QTest::newRow("paragraph with alignment")
        << u"<p align=center class=x>中</p>"_qs << u"<p align=\"center\">中</p>"_qs;
    QTest::newRow("unclosed elements are closed") << u"<b><i>x"_qs << u"<b><i>x</i></b>"_qs;
    QTest::newRow("end tag closes the inner ones") << u"<b><i>x</b>y"_qs << u"<b><i>x</i></b>y"_qs;
    QTest::newRow("end tag without start") << u"</b>x<br>"_qs << u"x<br>"_qs;
    QTest::newRow("full-width and no-break spaces kept")
        << u"<b>全角　空白&nbsp;</b>"_qs
        << u"<b>全角<span style=\"white-space:pre-wrap\">　</span>空白"
           u"<span style=\"white-space:pre-wrap\">\u00A0</span></b>"_qs;
    QTest::newRow("headings and rules keep their lines")
        << u"<h2>見出し</h2>本文<hr>次"_qs << u"<div>見出し</div>本文<br>次"_qs;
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

    QTest::newRow("image") << u"a<img src=http://127.0.0.1:1/x.png>b<br>"_qs << u"ab<br>"_qs;
    QTest::newRow("image with a quoted >")
        << u"a<img alt=\"x>y\" src='http://127.0.0.1:1/x.png'>b<br>"_qs << u"ab<br>"_qs;
    QTest::newRow("script") << u"a<script>document.write('<b>x</b>')</script>b<br>"_qs << u"ab<br>"_qs;
    QTest::newRow("script end tag in capitals") << u"a<SCRIPT type=x>alert(1)</SCRIPT >b<br>"_qs << u"ab<br>"_qs;
    QTest::newRow("script without end") << u"a<br><script>alert(1)"_qs << u"a<br>"_qs;
    QTest::newRow("style") << u"<style>p{background:url(http://127.0.0.1:1/x)}</style>a<br>"_qs << u"a<br>"_qs;
    QTest::newRow("link keeps its text") << u"<a href=\"http://127.0.0.1:1/\">店舗</a>へ<br>"_qs << u"店舗へ<br>"_qs;
    QTest::newRow("frame") << u"<iframe src=http://127.0.0.1:1/>中</iframe>外<br>"_qs << u"外<br>"_qs;
    QTest::newRow("span with a style") << u"<span style=\"background-image:url(http://127.0.0.1:1/x)\">x</span><br>"_qs
                                       << u"x<br>"_qs;
    QTest::newRow("event handler") << u"<b onmouseover=\"alert(1)\">x</b>"_qs << u"<b>x</b>"_qs;
    QTest::newRow("comment") << u"a<!-- <img src=x> -->b<br>"_qs << u"ab<br>"_qs;
    QTest::newRow("declaration") << u"<!DOCTYPE html><b>x</b>"_qs << u"<b>x</b>"_qs;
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

    QTest::newRow("comparison and ampersand") << u"1 < 2 & 3 > 2"_qs << false << u"1 &lt; 2 &amp; 3 &gt; 2"_qs;
    QTest::newRow("unknown tag names stay") << u"ノート <B5> 方眼"_qs << false << u"ノート &lt;B5&gt; 方眼"_qs;
    QTest::newRow("line breaks") << u"一\r\n二\n三"_qs << false << u"一<br>二<br>三"_qs;
    QTest::newRow("a tag that never ends") << u"x <b y"_qs << false << u"x &lt;b y"_qs;
    QTest::newRow("stray < between tags") << u"<b>a < b</b>"_qs << true << u"<b>a &lt; b</b>"_qs;
    QTest::newRow("line breaks in markup are spaces") << u"<b>a</b>\nb"_qs << true << u"<b>a</b>\nb"_qs;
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

    QTest::newRow("named") << u"&lt;b&gt; &amp; &quot;x&quot; &yen;100"_qs << u"<b> & \"x\" \u00A5100"_qs;
    QTest::newRow("numeric") << u"&#9679;&#x25A0;&#65"_qs << u"●■A"_qs;
    QTest::newRow("space") << u"a&nbsp;b"_qs << u"a\u00A0b"_qs;
    QTest::newRow("unknown stays") << u"AT&T &foo; &#;"_qs << u"AT&T &foo; &#;"_qs;
    QTest::newRow("no semicolon after a name") << u"&amp x"_qs << u"&amp x"_qs;
    QTest::newRow("control and surrogate codes") << u"&#1;&#xD800;"_qs << u"\uFFFD\uFFFD"_qs;
    QTest::newRow("decoded once") << u"&amp;lt;"_qs << u"&lt;"_qs;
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

    QTest::newRow("plain") << u"書きやすい●軽い■日本製"_qs << QString(Plain + u"書きやすい<br>●軽い<br>■日本製</div>");
    QTest::newRow("markup, not inside tags")
        << u"<font color=red>●赤</font>■"_qs << u"<font color=\"red\"><br>●赤</font><br>■"_qs;
    QTest::newRow("from a reference") << u"<b>&#9679;x</b>"_qs << u"<b><br>●x</b>"_qs;
}

void RichTextTest::breakBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(safeRichText(text, u"●■"), html);
}

QTEST_GUILESS_MAIN(RichTextTest)
#include "richtext_test.moc"
