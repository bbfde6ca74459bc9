// The notification-area icon of the main window, and where a saved window comes back on the desktop.

#include "mainwindow_testsupport.h"
#include "ui/mainstatusbar.h"
#include "ui/maintoolbar.h"
#include "ui/traycontroller.h"
#include "ui/windowplacement.h"

#include <QAction>
#include <QPointer>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

// The notification area as the test sees it: it can be missing, and its icon can be double-clicked.
class FakeTray final : public Ui::TrayIcon
{
public:
    // The availability given here is what isAvailable reports, so a single test can run the main
    // window with a notification area or without one.
    FakeTray(bool available, QObject *parent)
        : TrayIcon(parent)
        , m_available(available)
    { }

    bool isAvailable() const override { return m_available; }
    // Keeps the icon and tooltip the main window passes in, so a test can check what would have
    // appeared in the notification area.
    void showIcon(const QIcon &icon, const QString &toolTip) override
    {
        visible = true;
        shownIcon = icon;
        shownToolTip = toolTip;
    }
    void hideIcon() override { visible = false; }
    bool isIconVisible() const override { return visible; }
    // Emits the same signal a real double click on the icon would, without any desktop involved.
    void doubleClick() { Q_EMIT doubleClicked(); }

    // Left public so the tests read the icon state directly instead of going through
    // isIconVisible.
    bool visible = false;
    QIcon shownIcon;
    QString shownToolTip;

private:
    bool m_available;
};

} // namespace

class TrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void hidesIntoTheTrayAndComesBackInPlace();
    void withoutATrayTheWindowIsMinimised();
    void placeWindow_data();
    void placeWindow();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    void startWithTray(bool available);
    // Triggers the toolbar's TaskTray action the way a user's click would, so the test goes
    // through the main window's own handling.
    void clickTrayButton() { main()->toolBar()->button(Ui::ToolCommand::TaskTray)->trigger(); }

    TestSupport::ProgramFixture m_fixture;
    std::unique_ptr<Ui::FormLogo> m_splash;
    // QPointer clears itself if the object whose parent owns the fake deletes it, so a stale tray
    // is never dereferenced.
    QPointer<FakeTray> m_tray;
};

void TrayTest::initTestCase()
{
    m_fixture.initTestCase();
}

void TrayTest::init()
{
    m_fixture.init();
}

void TrayTest::cleanup()
{
    // Only a test that got as far as starting has a window to close; m_splash stays empty
    // otherwise.
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

void TrayTest::startWithTray(bool available)
{
    // The factory has to be in place before start(), because the program builds its tray icon
    // through it while starting; it records the created fake in m_tray.
    m_fixture.services.makeTrayIcon = [this, available](QObject *parent) -> Ui::TrayIcon * {
        m_tray = new FakeTray(available, parent);
        return m_tray;
    };
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    QVERIFY(m_tray);
    // Both tests check this, so the tray button is enabled whether or not a notification area
    // exists.
    QVERIFY(main()->toolBar()->button(Ui::ToolCommand::TaskTray)->isEnabled());
}

void TrayTest::hidesIntoTheTrayAndComesBackInPlace()
{
    startWithTray(true);
    // A known geometry is set first, so the restored window can be compared with exactly where it
    // was before hiding.
    main()->setGeometry(120, 90, 900, 640);
    const QRect before = main()->geometry();

    clickTrayButton();
    QVERIFY(!main()->isVisible());
    QVERIFY(m_tray->visible);
    QCOMPARE(m_tray->shownToolTip, u"zidaru Tomobrowse"_s);
    QVERIFY(!m_tray->shownIcon.isNull());

    // A second click while hidden changes nothing; a double click on the icon brings the window back.
    clickTrayButton();
    m_tray->doubleClick();
    QVERIFY(main()->isVisible());
    QVERIFY(!m_tray->visible);
    // Restoring brings back the same position and size, and the window is shown normally rather
    // than minimised.
    QCOMPARE(main()->geometry(), before);
    QVERIFY(!main()->isMinimized());
}

void TrayTest::withoutATrayTheWindowIsMinimised()
{
    startWithTray(false);
    clickTrayButton();
    // Polls for up to 5000 ms instead of checking once, so a minimise that is applied later still
    // passes.
    QTRY_VERIFY_WITH_TIMEOUT(main()->isMinimized(), 5000);
    QVERIFY(main()->isVisible());
    QVERIFY(!m_tray->visible);
    QCOMPARE(main()->statusBarPanels()->currentMessage(), QString::fromUtf16(Ui::NoTrayMessage));

    // It is said once only.
    main()->statusBarPanels()->clearMessage();
    // The window is restored and the message cleared first, so an empty message after the second
    // minimise shows the notice was not repeated.
    main()->showNormal();
    clickTrayButton();
    QTRY_VERIFY_WITH_TIMEOUT(main()->isMinimized(), 5000);
    QVERIFY(main()->statusBarPanels()->currentMessage().isEmpty());
}

void TrayTest::placeWindow_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<bool>("maximized");

    // The desktop is one 1280 x 800 monitor.
    QTest::newRow("on it") << QRect(10, 20, 800, 600) << QRect(10, 20, 800, 600) << false;
    // The right edge would lie past 1280, so the window moves left to 1280 - 800 = 480 and keeps
    // its y of 100.
    QTest::newRow("on a monitor to the right that is gone")
        << QRect(1500, 100, 800, 600) << QRect(480, 100, 800, 600) << false;
    // The bottom would lie past 800, so y becomes 800 - 600 = 200 and x stays 200.
    QTest::newRow("on a monitor below that is gone")
        << QRect(200, 1000, 800, 600) << QRect(200, 200, 800, 600) << false;
    // Negative coordinates are pulled to the desktop's top-left corner, 0,0.
    QTest::newRow("on a monitor to the left that is gone")
        << QRect(-1600, -50, 800, 600) << QRect(0, 0, 800, 600) << false;
    // A window larger than the desktop is cut to the desktop's 1280 x 800 and flagged to be
    // maximised.
    QTest::newRow("a wide window of two monitors") << QRect(0, 0, 2560, 800) << QRect(0, 0, 1280, 800) << true;
}

void TrayTest::placeWindow()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    QFETCH(bool, maximized);
    // The desktop size is passed in, so placement is computed without asking a real screen.
    const Ui::Placement placement = Ui::placeWindow(saved, QSize(1280, 800));
    QCOMPARE(placement.rect, placed);
    QCOMPARE(placement.maximize, maximized);
}

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
