/*
 * Tests SafeTextView's setServiceText: formatting such as bold, colour, line breaks and lists
 * survives, while images, scripts, links, frames and style sheets leave only their text and fetch
 * nothing. A local simulator server, started once in initTestCase, serves a page at /x and logs
 * every request it gets. Each loading test clears that log, shows the view, waits, then checks
 * that both the document's requestedResources and the server log are still empty.
 * guardAnswersNothing bypasses setServiceText to show the document itself is asked for a resource,
 * yet no request reaches the server.
 */
#include "ui/safetextview.h"

#include "simulator/server.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <functional>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Ui;

namespace {

// True when a fragment of the document passes the test.
bool anyFragment(const QTextDocument &document, const std::function<bool(const QTextFragment &)> &test)
{
    // Walks every block and each fragment within it, stopping at the first match; an empty
    // document yields false.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (test(it.fragment())) {
                return true;
            }
        }
    }
    return false;
}

QTextCharFormat formatAt(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull()) {
        qWarning("text not found: %s", qPrintable(text));
        return {};
    }
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // A cursor's charFormat is that of the character before its position, so stepping one past the
    // match start reads the first character of the found text. A missing text gives a default
    // format, so the checks fail rather than crash.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

class SafeTextViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsSafeFormatting();
    void loadsNothing_data();
    void loadsNothing();
    void guardAnswersNothing();
    void plainTextStaysReadable_data();
    void plainTextStaysReadable();

private:
    Simulator::Server m_server;
};

void SafeTextViewTest::initTestCase()
{
    m_server.addPage(u"/x"_s, [](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/png";
        // The body is 1000 filler bytes, not a real picture; the page only has to exist to be
        // noticed if it is requested.
        response.body = QByteArray(1000, 'x');
        return response;
    });
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

void SafeTextViewTest::keepsSafeFormatting()
{
    SafeTextView view;
    view.setServiceText(u"<b>送料無料</b><br>次の行<font color=\"#ff0000\">赤</font><ul><li>一</li></ul>"_s);
    const QTextDocument &document = *view.document();
    QCOMPARE(view.document(), view.safeDocument());
    QVERIFY(view.isReadOnly());
    QVERIFY(formatAt(document, u"送料無料"_s).font().bold());
    QVERIFY(!formatAt(document, u"次の行"_s).font().bold());
    QCOMPARE(formatAt(document, u"赤"_s).foreground().color(), QColor(255, 0, 0));
    // The line break stays inside the first paragraph; the list item is a block of a list.
    QCOMPARE(document.firstBlock().text(), u"送料無料\u2028次の行赤"_s);
    QVERIFY(document.findBlock(document.find(u"一"_s).position()).textList());
    // toPlainText turns the U+2028 separator into '\n', so the first two sections are the bold
    // line and the second line.
    QCOMPARE(document.toPlainText().section(u'\n', 0, 1), u"送料無料\n次の行赤"_s);
}

void SafeTextViewTest::loadsNothing_data()
{
    QTest::addColumn<QString>("markup"); // "%1" stands for the address of the local server
    QTest::addColumn<QString>("shown");

    QTest::newRow("image") << u"前<img src=%1/x.png width=10>後<br>"_s << u"前後"_s;
    QTest::newRow("script") << u"<script>document.location='%1/x'</script>本文<br>"_s << u"本文"_s;
    QTest::newRow("link") << u"<a href=\"%1/x\">店へ</a><br>"_s << u"店へ"_s;
    QTest::newRow("frame") << u"<iframe src=\"%1/x\"></iframe>外<br>"_s << u"外"_s;
    QTest::newRow("style url") << u"<p style=\"background-image:url(%1/x)\">段落</p>"_s << u"段落"_s;
    QTest::newRow("table background") << u"<table background=\"%1/x\"><tr><td>セル</td></tr></table>"_s << u"セル"_s;
    QTest::newRow("style sheet") << u"<style>@import url(%1/x); b{}</style><b>太字</b>"_s << u"太字"_s;
    QTest::newRow("link element") << u"<link rel=stylesheet href=%1/x><b>太字</b>"_s << u"太字"_s;
}

void SafeTextViewTest::loadsNothing()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);
    m_server.clearRequestLog();
    SafeTextView view;
    view.resize(300, 200);
    view.show();
    // Each row's %1 becomes the server's base URL before the markup is shown.
    view.setServiceText(markup.arg(m_server.baseUrl()));
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50); // a request, if one were made, would reach the server meanwhile
    // Both levels are checked: the document asked for nothing, and no request reached the network
    // either.
    QVERIFY(view.safeDocument()->requestedResources().isEmpty());
    QVERIFY(m_server.requestLog().isEmpty());
    QCOMPARE(view.toPlainText().trimmed(), shown);
    QVERIFY(!anyFragment(*view.document(), [](const QTextFragment &fragment) {
        return fragment.charFormat().isAnchor() || fragment.charFormat().isImageFormat();
    }));
    // The address must not survive anywhere in the output, for example as an href left on plain
    // text.
    QVERIFY(!view.toHtml().contains(m_server.baseUrl()));
}

void SafeTextViewTest::guardAnswersNothing()
{
    // Even markup that names a resource directly gets nothing from the document.
    m_server.clearRequestLog();
    SafeTextView view;
    view.safeDocument()->setHtml(u"<img src=\"%1/x.png\">"_s.arg(m_server.baseUrl()));
    view.resize(200, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);
    // Here the document is asked for the image, with the full URL; the empty server log below
    // shows the request was answered locally.
    QVERIFY(!view.safeDocument()->requestedResources().isEmpty());
    QCOMPARE(view.safeDocument()->requestedResources().first(), QUrl(m_server.baseUrl() + u"/x.png"));
    QVERIFY(m_server.requestLog().isEmpty());
}

void SafeTextViewTest::plainTextStaysReadable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Characters that only look like markup must stay literal text, spacing included.
    QTest::newRow("comparison and ampersand") << u"1 < 2 && 3 > 2, AT&T"_s << u"1 < 2 && 3 > 2, AT&T"_s;
    QTest::newRow("size in brackets, several spaces") << u"ノート <B5>  方眼\n次"_s << u"ノート <B5>  方眼\n次"_s;
    QTest::newRow("ideographic spaces in markup") << u"<b>全角　　空白</b>"_s << u"全角　　空白"_s;
    QTest::newRow("caption breaks") << u"軽い●安い■丈夫"_s << u"軽い\n●安い\n■丈夫"_s;
}

void SafeTextViewTest::plainTextStaysReadable()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    SafeTextView view;
    // The second argument lists caption marks; each mark starts a new line, so "軽い●安い■丈夫" shows as
    // three lines.
    view.setServiceText(text, u"●■");
    QCOMPARE(view.toPlainText(), shown);
}

QTEST_MAIN(SafeTextViewTest)
#include "safetextview_test.moc"
