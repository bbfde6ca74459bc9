// The window with its page view on the browser engine, against the demo service's pages: what loads, what
// the address label and the busy lamp show, the web toolbar, and what a page's scripts may not do.

#include "../../ui/tests/mainwindow_testsupport.h"
#include "pageview/webpageview.h"
#include "shell/logging.h"
#include "ui/ichibapanel.h"
#include "ui/mainarea.h"
#include "ui/maintoolbar.h"
#include "ui/resultgrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

using namespace Tomo;

class WebPageTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPageThenItemPage();
    void webToolbar();
    void stopWhileLoading();
    void pageScriptsStayInTheView();
    void profileLivesInTheGivenFolder();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    Pages::WebPageView *view() const { return qobject_cast<Pages::WebPageView *>(main()->pageView()); }
    QString label() const { return main()->mainArea()->labelUrl()->text(); }
    QString demoAddress(const QString &path) const { return m_fixture.server()->baseUrl() + path; }
    // Opens the address in the page view and waits until the label shows where it ended.
    void openAndWait(const QString &address, const QString &shownPathPart);
    QString runScript(const QString &script);

    TestSupport::ProgramFixture m_fixture;
    QTemporaryDir m_profile;
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void WebPageTest::initTestCase()
{
    m_fixture.initTestCase();
    m_fixture.services.makePageView = Pages::webPageViewFactory(m_profile.filePath(u"WebEngine"_s));
}

void WebPageTest::init()
{
    m_fixture.init();
    m_fixture.server()->setPageDelay(0);
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    main()->resize(1280, 900);
    QVERIFY(view());
    // The start page is the version page of the maker's site (the demo service here).
    QTRY_COMPARE_WITH_TIMEOUT(label(), main()->versionPageAddress(), 30000);
}

void WebPageTest::cleanup()
{
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

void WebPageTest::openAndWait(const QString &address, const QString &shownPathPart)
{
    QSignalSpy finished(view(), &Ui::PageView::loadFinished);
    main()->openUrl(address, false);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && label().contains(shownPathPart), 30000);
}

QString WebPageTest::runScript(const QString &script)
{
    QString result;
    bool done = false;
    view()->view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) {
        return u"(no answer)"_s;
    }
    return result;
}

void WebPageTest::startPageThenItemPage()
{
    QCOMPARE(view()->view()->title(), u"Tomobrowse"_s);

    main()->ichibaPanel()->keywordBox()->setText(u"セット"_s);
    main()->ichibaPanel()->searchButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000);
    QTableView *table = main()->resultGrid()->table();
    QVERIFY(table->model()->rowCount() > 2);
    const int position = main()->resultGrid()->positionOfRow(2);
    const WebService::ItemRecord item = main()->searchResults().at(position);
    // The list's thumbnails come first; they light the same lamp.
    QTRY_VERIFY_WITH_TIMEOUT(!Shell::StatusModel::instance()->busy(), 20000);

    // The lamp is lit while the page loads and put out when it is done.
    QSignalSpy lamp(Shell::StatusModel::instance(), &Shell::StatusModel::lampChanged);
    QSignalSpy finished(view(), &Ui::PageView::loadFinished);
    const QPoint cell = table->visualRect(table->model()->index(1, 2)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    // The affiliate address leads to the item's page, which the label shows once it has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && label() == item.itemUrl.toString(), 30000);
    QVERIFY2(view()->view()->title().contains(item.name.toString()), qPrintable(view()->view()->title()));
    QVERIFY(lamp.count() >= 2);
    QCOMPARE(lamp.first().first().toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(!Shell::StatusModel::instance()->busy(), 10000);
    QVERIFY(main()->toolBar()->button(Ui::ToolCommand::WebBack)->isEnabled());
}

void WebPageTest::webToolbar()
{
    using C = Ui::ToolCommand;
    Ui::MainToolBar *bar = main()->toolBar();
    openAndWait(demoAddress(u"/"_s), demoAddress(u"/"_s));
    QVERIFY(bar->button(C::WebBack)->isEnabled());
    QVERIFY(!bar->button(C::WebForward)->isEnabled());

    QSignalSpy finished(view(), &Ui::PageView::loadFinished);
    bar->button(C::WebBack)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && label() == main()->versionPageAddress(), 30000);
    QTRY_VERIFY(bar->button(C::WebForward)->isEnabled());
    QVERIFY(!bar->button(C::WebBack)->isEnabled());

    finished.clear();
    bar->button(C::WebForward)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && label() == demoAddress(u"/"_s), 30000);

    // Refresh loads the page again and brings the page view back in two panes.
    main()->runToolCommand(C::TwoPane);
    main()->mainArea()->setViewMode(Ui::RightPaneView::List);
    QSignalSpy started(view(), &Ui::PageView::loadStarted);
    finished.clear();
    m_fixture.server()->clearRequestLog();
    bar->button(C::WebRefresh)->trigger();
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::Page);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(started.count(), 1);
    QVERIFY(m_fixture.server()->requestLog().contains(u"/"_s));

    finished.clear();
    bar->button(C::WebHome)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && label() == main()->versionPageAddress(), 30000);
}

void WebPageTest::stopWhileLoading()
{
    main()->runToolCommand(Ui::ToolCommand::TwoPane);
    const QString slow = demoAddress(u"/"_s);
    m_fixture.server()->setPageDelay(20000);
    QSignalSpy started(view(), &Ui::PageView::loadStarted);
    QSignalSpy finished(view(), &Ui::PageView::loadFinished);
    main()->openUrl(slow, false);
    QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 10000);
    QVERIFY(Shell::StatusModel::instance()->busy());
    main()->mainArea()->setViewMode(Ui::RightPaneView::List);
    main()->toolBar()->button(Ui::ToolCommand::WebStop)->trigger();
    QCOMPARE(main()->mainArea()->viewMode(), Ui::RightPaneView::Page);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 5000);
    QCOMPARE(finished.last().first().toBool(), false);
    QVERIFY(!Shell::StatusModel::instance()->busy());
    m_fixture.server()->setPageDelay(0);
}

void WebPageTest::pageScriptsStayInTheView()
{
    const QString index = demoAddress(u"/"_s);
    openAndWait(index, index);

    // A page that closes its window leaves the page view as it was.
    QCOMPARE(runScript(u"window.close(); 'closed'"_s), u"closed"_s);
    QTest::qWait(300);
    QVERIFY(view()->isVisible());
    QVERIFY(view()->view()->isVisible());
    QCOMPARE(view()->currentUrl().toString(), index);

    // A page that opens a new window shows the new page here.
    const QString version = main()->versionPageAddress();
    QSignalSpy finished(view(), &Ui::PageView::loadFinished);
    runScript(u"window.open('"_s + version + u"'); 'opened'"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && view()->currentUrl().toString() == version, 30000);
    QCOMPARE(label(), version);
}

void WebPageTest::profileLivesInTheGivenFolder()
{
    QCOMPARE(view()->profile()->persistentStoragePath(), m_profile.filePath(u"WebEngine"_s));
    QVERIFY(!view()->profile()->isOffTheRecord());
    QCOMPARE(view()->profile()->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
}

int main(int argc, char *argv[])
{
    // The browser engine shares its graphics contexts with the window's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WebPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "webpage_test.moc"
