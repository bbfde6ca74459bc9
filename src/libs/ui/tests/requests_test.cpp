// The window's requests run off its thread: the window keeps turning while they wait, shows the busy
// state, and Stop ends them at once.

#include "mainwindow_testsupport.h"
#include "search/imagecache.h"
#include "ui/ichibapanel.h"
#include "ui/infopanel.h"
#include "ui/mainarea.h"
#include "ui/mainstatusbar.h"
#include "ui/resultgrid.h"
#include "web/requestengine.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;

namespace {

// Counts the paint events of a widget.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    int paints = 0;
};

} // namespace

class RequestsTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowTurnsDuringPacing();
    void stopDuringRetries_data();
    void stopDuringRetries();
    void escapeStopsADelayedAnswer();
    void newSearchWhileLargePictureIsHeld();
    void unreadAnswerShownOnlyInPremium();

private:
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    // Types the keyword and presses Enter; the search then runs on its own.
    void startSearch(const QString &keyword);
    int itemSearches();
    // Clicks the grid row (1 is the first record) and returns the record's position in the store; the
    // panel shows it once the click has been taken.
    int clickRow(int row);

    TestSupport::ProgramFixture m_fixture;
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void RequestsTest::initTestCase()
{
    m_fixture.initTestCase();
}

void RequestsTest::init()
{
    m_fixture.init();
    m_fixture.setPacing(0);
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    m_fixture.server()->clearRequestLog();
}

void RequestsTest::cleanup()
{
    m_fixture.server()->setFault({});
    m_fixture.server()->setPictureDelay(0);
    m_fixture.server()->resetFaultCounts();
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
    m_fixture.setPacing(0);
}

void RequestsTest::startSearch(const QString &keyword)
{
    QLineEdit *box = main()->ichibaPanel()->keywordBox();
    box->setText(keyword);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
}

int RequestsTest::itemSearches()
{
    return int(m_fixture.requests(u"IchibaItem/Search"_s).size());
}

int RequestsTest::clickRow(int row)
{
    Ui::ResultGrid *grid = main()->resultGrid();
    QTableView *table = grid->table();
    const QRect cell = table->visualRect(table->model()->index(row - 1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    return grid->positionOfRow(row);
}

void RequestsTest::windowTurnsDuringPacing()
{
    // The service's own pacing, and answers that take a while.
    m_fixture.setPacing(2000);
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"delay:200"));
    main()->setPagesPerSearch(2);

    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    PaintCounter painted(main()->statusBarPanels());
    QElapsedTimer clock;
    timer.start();
    clock.start();
    startSearch(u"セット"_s);
    QVERIFY(main()->requestRunning());
    QVERIFY(main()->statusBarPanels()->stopButton()->isVisible());
    main()->statusBarPanels()->update();
    // One second of the search: the first answer, then the wait before the second page.
    QTest::qWait(int(std::max<qint64>(0, 1000 - clock.elapsed())));
    timer.stop();
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QVERIFY(painted.paints >= 1);
    QVERIFY(main()->requestRunning());
    QCOMPARE(main()->statusBarPanels()->lampText(), u"点灯"_s);

    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    // Both pages came, the second no sooner than the pacing allows.
    QVERIFY(clock.elapsed() >= 2000);
    QCOMPARE(itemSearches(), 2);
    QCOMPARE(main()->searchResults().size(), 60);
    QVERIFY(!main()->statusBarPanels()->stopButton()->isVisible());
    // The list's thumbnails start with the list and keep the lamp busy until the last one has come.
    QTRY_COMPARE_WITH_TIMEOUT(main()->statusBarPanels()->lampText(), u"消灯"_s, 15000);
}

void RequestsTest::stopDuringRetries_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("ranking");
    QTest::addColumn<int>("listed");

    // The service reports a server error, which is tried again; the first page stays none.
    QTest::newRow("server errors of a ranking") << u"servererror:59"_s << true << 0;
    // Unreadable answers are tried as often; the page read before them stays listed.
    QTest::newRow("unreadable second page") << u"malformed:59"_s << false << 30;
}

void RequestsTest::stopDuringRetries()
{
    QFETCH(QString, fault);
    QFETCH(bool, ranking);
    QFETCH(int, listed);
    const QString path = ranking ? u"IchibaItem/Ranking"_s : u"IchibaItem/Search"_s;
    const auto sent = [this, &path] { return int(m_fixture.requests(path).size()); };

    m_fixture.setPacing(2000);
    main()->setPagesPerSearch(2);
    if (ranking) {
        m_fixture.server()->setFault(*Simulator::Fault::parse(fault));
        main()->searchRanking(u"0"_s, -1, -1);
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= 2, 15000); // the first attempt and one retry
    } else {
        startSearch(u"セット"_s);
        // The first page is answered; from then on the answers cannot be read.
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= 1, 10000);
        m_fixture.server()->setFault(*Simulator::Fault::parse(fault));
        QTRY_VERIFY_WITH_TIMEOUT(sent() >= 3, 15000); // the second page and one of its retries
    }
    QVERIFY(main()->requestRunning());

    main()->statusBarPanels()->stopButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    const int sentBeforeStop = sent();
    // No further attempt after the stop, even once the pacing would have allowed one.
    QTest::qWait(2500);
    QCOMPARE(sent(), sentBeforeStop);
    QCOMPARE(main()->statusBarPanels()->lampText(), u"消灯"_s);
    QCOMPARE(main()->statusBarPanels()->statusText(), u"中止しました"_s);
    QCOMPARE(main()->searchResults().size(), listed);
    if (listed > 0) {
        QCOMPARE(main()->resultGrid()->gridRowCount(), listed + 1);
    }

    // A new search works.
    m_fixture.server()->setFault({});
    m_fixture.setPacing(0);
    startSearch(u"ゲーム"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    QCOMPARE(main()->searchResults().size(), 60);
    QVERIFY(main()->statusBarPanels()->statusText().isEmpty());
}

void RequestsTest::escapeStopsADelayedAnswer()
{
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"delay:30000"));
    startSearch(u"セット"_s);
    QTRY_VERIFY_WITH_TIMEOUT(itemSearches() == 1, 10000);
    QVERIFY(main()->requestRunning());

    QTest::keyClick(main(), Qt::Key_Escape);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    QVERIFY(clock.elapsed() < 15000);
    QTest::qWait(500);
    QCOMPARE(itemSearches(), 1);
    QCOMPARE(main()->statusBarPanels()->lampText(), u"消灯"_s);
    QCOMPARE(main()->statusBarPanels()->statusText(), u"中止しました"_s);
    QVERIFY(main()->searchResults().isEmpty());

    m_fixture.server()->setFault({});
    startSearch(u"ゲーム"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    QVERIFY(!main()->searchResults().isEmpty());
}

void RequestsTest::newSearchWhileLargePictureIsHeld()
{
    Ui::InfoPanel *info = main()->infoPanel();
    if (!main()->mainArea()->checkInfo()->isChecked()) {
        main()->mainArea()->checkInfo()->click();
    }
    startSearch(u"セット"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    const QString firstCode = main()->searchResults().at(2).itemCode.toString();

    // The row's large picture is held back by the service while a new search replaces the list.
    m_fixture.server()->setPictureDelay(60000);
    const int position = clickRow(3);
    QTRY_COMPARE_WITH_TIMEOUT(info->currentItemPosition(), position, 5000);
    QVERIFY(m_fixture.services.panelPictures->isBusy());
    startSearch(u"ゲーム"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!main()->requestRunning(), 15000);
    QVERIFY(main()->searchResults().size() > 3);
    QVERIFY(main()->searchResults().at(2).itemCode.toString() != firstCode);

    // The panel shows the new list's state, and the old record's picture never comes back to it.
    QCOMPARE(info->infoFrameIndex(), int(Ui::InfoPanel::CommentFrame));
    QCOMPARE(info->shownFrame(), info->frame(Ui::InfoPanel::CommentFrame));
    m_fixture.server()->setPictureDelay(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.services.panelPictures->isBusy(), 15000);
    QTest::qWait(200);
    QCOMPARE(info->infoFrameIndex(), int(Ui::InfoPanel::CommentFrame));
    QVERIFY(info->panelPicturePath(Ui::InfoPanel::IchibaFrame) != Search::itemImageFileName(firstCode, u"L"_s));

    // A row of the new list shows its own record and picture.
    // (The panel keeps the position of the record it showed last; the frame tells that a record is shown.)
    const int newPosition = clickRow(3);
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::IchibaFrame), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.services.panelPictures->isBusy(), 15000);
    QCOMPARE(info->currentItemPosition(), newPosition);
    QCOMPARE(info->shownFrame(), info->frame(Ui::InfoPanel::IchibaFrame));
    QVERIFY(!info->panelPicturePath(Ui::InfoPanel::IchibaFrame).isEmpty());
}

// An answer a reader could not read is the Premium build's error box; the other build only logs it.
void RequestsTest::unreadAnswerShownOnlyInPremium()
{
    m_fixture.messages.messages.clear();
    Q_EMIT m_fixture.engine.answerReadFailed(u"IchibaItemSearch: itemPrice"_s);
    if (!Shell::isPremium()) {
        QVERIFY(m_fixture.messages.messages.isEmpty());
        return;
    }
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text, u"IchibaItemSearch: itemPrice"_s);
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Error);
}

QTEST_MAIN(RequestsTest)
#include "requests_test.moc"
