// Books, Auction and Travel from the window, as a user goes about them: the tree's clicks, the panels'
// conditions as the service receives them, the lists, the information frames, paging and the
// hotel's map buttons. Everything runs against the demo service inside the test.

#include "favorites/keyedtreemodel.h"
#include "mainwindow_testsupport.h"
#include "maps/placemark.h"
#include "search/resultlist.h"
#include "ui/auctionpanel.h"
#include "ui/bookspanel.h"
#include "ui/genretreeview.h"
#include "ui/ichibapanel.h"
#include "ui/infopanel.h"
#include "ui/mainarea.h"
#include "ui/mainstatusbar.h"
#include "ui/maintoolbar.h"
#include "ui/pageview.h"
#include "ui/resultgrid.h"
#include "ui/travelpanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace Tomo;
using Catalogue::Market;

namespace {

// A field of the Books panel, what the user types into it and what the service must receive.
struct BooksField
{
    // The index handed to the panel's addedBox; the rows use 0 to 3.
    int box; // TextAdded(box)
    // The query parameter the service must receive for this box.
    QString parameter;
    // What is typed into the box, spaces and hyphens included.
    QString typed;
    // The value expected in the request after the panel has cleaned it, e.g. "4988-0012 34567"
    // sent as "4988001234567".
    QString sent;
};

// The whole price text of a cell without its grouping: "¥12,800" gives 12800; -1 for no number.
qint64 shownAmount(QString text)
{
    // Drops the sign and the commas before reading the number: "¥1,000" gives 1000.
    text.remove(u'¥').remove(u',');
    bool ok = false;
    const qint64 amount = text.trimmed().toLongLong(&ok);
    // Text with no number, such as "----", gives -1, which fails any range check against it.
    return ok ? amount : -1;
}

} // namespace

// Lets a list of BooksField be a test data column.
Q_DECLARE_METATYPE(QList<BooksField>)

class MarketsTest final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once; the fixture starts the demo server shared by every test.
    void initTestCase();
    void init();
    void cleanup();

    // Books, refusals, Auction, Travel, paging, prices, panels, map buttons and the tree height
    // each get one or two tests in the order declared here.
    void booksCategories_data();
    void booksCategories();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void auctionSellerKindsAndBuyItNow();
    void travelSearches();
    void hotelFrame();
    void mergedCellsOpenTheirOwnRow_data();
    void mergedCellsOpenTheirOwnRow();
    void travelPopup();
    void booksAndAuctionNodesHaveNoPopup();
    void pagingThroughEachMarket_data();
    void pagingThroughEachMarket();
    void pricesShowTheYenSign();
    void panelFollowsTheCurrentRow();
    void hotelFetchFollowsOnlyTheRowThatStays();
    void searchGoesBeforeTheHotelFetch();
    void earthPlacemark();
    void routeWithoutHomeAddress();
    void treeKeepsItsHeightAcrossMarkets();

private:
    // Reaches the window through the splash; valid only after init's start has passed.
    Ui::FormMain *main() const { return m_splash->mainWindow(); }
    // The genre tree holds the nodes of every market, keyed by strings such as "Books_1" or
    // "Area_0".
    Ui::GenreTreeView *tree() const { return main()->genreTree(); }
    void waitForRequests();
    // A left click on the node, as the user makes it (the node is scrolled into view first).
    void clickNode(const QString &key);
    // Selects the node the way a right click does: no search starts.
    void selectNode(const QString &key);
    // The Books genre node of a category below the Books root.
    QString booksNodeOfCategory(int category) const;
    // value(0) gives an empty key when the node has no children, and callers check for that.
    QString firstChildOf(const QString &key) const;
    // Area nodes: a prefecture (it has sub-areas) and a lowest-level area inside it.
    QString prefectureNode() const;
    // Goes down first children from the prefecture until a node with no children is reached.
    QString lowestAreaNode() const;
    // Runs a vacancy search in the lowest area and waits for its list.
    void searchVacancies();
    // Runs a keyword hotel search in a prefecture and waits for its list.
    void searchKeywordHotels();
    // Clicks the grid row (1 is the first record).
    void clickRow(int row);
    // Reads a named label or text box inside the information panel; empty when neither exists.
    QString frameText(const QString &objectName) const;
    // Makes sure the information panel is shown, without toggling it off when already on.
    void showInfoPanel();

    // Shared by every test; the engine and demo server outlive each window, so init and cleanup
    // reset what the last test set.
    TestSupport::ProgramFixture m_fixture;
    // Owns the running program; resetting it ends the program.
    std::unique_ptr<Ui::FormLogo> m_splash;
};

void MarketsTest::initTestCase()
{
    m_fixture.initTestCase();
}

void MarketsTest::init()
{
    // A fresh data folder and registry file for each test.
    m_fixture.init();
    m_splash = m_fixture.start();
    QVERIFY(m_splash);
    // A fixed window size, so the clicks below land in a known layout on every run.
    main()->resize(1280, 800);
    // The start's own requests are cleared, so each test counts only what it causes.
    m_fixture.server()->clearRequestLog();
    m_fixture.messages.messages.clear(); // the first start's own message
}

void MarketsTest::cleanup()
{
    // The server outlives the test, so a fault one test set, even a test that failed before
    // undoing it, is cleared here.
    m_fixture.server()->setFault({});
    // Either may be null when the start failed, so both are checked before closing.
    if (m_splash && main()) {
        main()->close();
    }
    m_splash.reset();
}

void MarketsTest::waitForRequests()
{
    // Polls for up to 20 seconds until the engine has no jobs left.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.engine.hasJobs(), 20000);
}

void MarketsTest::clickNode(const QString &key)
{
    const QModelIndex index = tree()->keyedModel()->indexOfKey(key);
    // The key is printed on failure, since many tests build their keys from the tables.
    QVERIFY2(index.isValid(), qPrintable(key));
    // Scrolled into view first, so that the click point lies inside the viewport.
    tree()->scrollTo(index);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
    // The left click must have selected the node before any waiting.
    QCOMPARE(tree()->selectedKey(), key);
    // Waits for whatever search the click started; a click that starts none returns at once.
    waitForRequests();
}

void MarketsTest::selectNode(const QString &key)
{
    const QModelIndex index = tree()->keyedModel()->indexOfKey(key);
    QVERIFY2(index.isValid(), qPrintable(key));
    tree()->scrollTo(index);
    // A right click selects the node without searching; some nodes open a popup, which is closed
    // below.
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, tree()->visualRect(index).center());
    if (main()->genrePopup()) {
        main()->genrePopup()->close();
    }
    // The selection is checked after the popup is gone.
    QCOMPARE(tree()->selectedKey(), key);
}

QString MarketsTest::booksNodeOfCategory(int category) const
{
    // Looks only at the direct children of the Books root.
    for (const QString &key : tree()->keyedModel()->childKeys(u"Books_1"_s)) {
        const std::optional<Catalogue::NodeKey> node = Catalogue::NodeKey::parse(key);
        // The category is the number in the first three characters of the genre id: an id starting
        // "002" gives category 2.
        if (node && main()->genreTable()[node->index()].genreId.left(3).toInt() == category) {
            return key;
        }
    }
    // An empty key means the demo has no genre for that category.
    return {};
}

QString MarketsTest::firstChildOf(const QString &key) const
{
    // Empty when the node has no children, since value(0) on an empty list gives an empty string.
    return tree()->keyedModel()->childKeys(key).value(0);
}

QString MarketsTest::prefectureNode() const
{
    // The area table is read in row order, so the first level-2 row wins.
    const Catalogue::AreaTable &areas = main()->areaTable();
    for (qsizetype row = 0; row < areas.size(); ++row) {
        if (areas[row].level == 2) {
            // The key is "Area_" followed by the row, e.g. row 3 gives "Area_3".
            return u"Area_"_s + QString::number(row);
        }
    }
    // Empty when no row has level 2; callers check for it.
    return {};
}

QString MarketsTest::lowestAreaNode() const
{
    QString key = prefectureNode();
    // Stops at the first node without children; an empty prefecture key stops at once and gives an
    // empty key.
    while (!key.isEmpty() && tree()->hasChildNodes(key)) {
        key = firstChildOf(key);
    }
    return key;
}

void MarketsTest::searchVacancies()
{
    // A lowest-level area is needed: a vacancy search is refused in an area that has sub-areas.
    const QString area = lowestAreaNode();
    QVERIFY(!area.isEmpty());
    // Clicking the lowest area starts the vacancy search by itself.
    clickNode(area);
    // The checks after the click confirm the search ran and gave plans.
    QCOMPARE(main()->resultType(), Search::ResultType::Vacancy);
    QVERIFY(!main()->vacancyPlans().isEmpty());
}

void MarketsTest::searchKeywordHotels()
{
    // A click on a prefecture sends nothing, so the keyword and the button start the search.
    const QString prefecture = prefectureNode();
    QVERIFY(!prefecture.isEmpty());
    clickNode(prefecture);
    main()->travelPanel()->keywordBox()->setText(u"ホテル"_s);
    // The hotel search needs a keyword; a search without one is refused with a warning.
    main()->travelPanel()->hotelSearchButton()->click();
    // The button's search is waited for here, since the node click did not start it.
    waitForRequests();
    QCOMPARE(main()->resultType(), Search::ResultType::KeywordHotel);
    QVERIFY(!main()->keywordHotels().isEmpty());
}

void MarketsTest::clickRow(int row)
{
    // Grid row n is table row n - 1, so row 1 clicks the first record.
    QTableView *table = main()->resultGrid()->table();
    // Fails rather than clicking below the last row.
    QVERIFY(table->model()->rowCount() >= row);
    // Column 1 is clicked; any column of the row selects it.
    const QRect cell = table->visualRect(table->model()->index(row - 1, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void MarketsTest::showInfoPanel()
{
    QAbstractButton *check = main()->mainArea()->checkInfo();
    // Clicking a checked box would hide the panel, so it is clicked only when unchecked.
    if (!check->isChecked()) {
        check->click();
    }
    QVERIFY(main()->infoPanel()->isVisible());
}

QString MarketsTest::frameText(const QString &objectName) const
{
    // A label is tried first, then a text box of the same name.
    if (const auto *label = main()->infoPanel()->findChild<QLabel *>(objectName)) {
        return label->text();
    }
    if (const auto *edit = main()->infoPanel()->findChild<QTextEdit *>(objectName)) {
        // Plain text is read, so the checks do not depend on formatting.
        return edit->toPlainText();
    }
    return {};
}

// ---- Books ----

void MarketsTest::booksCategories_data()
{
    // Each row gives a category (0 for the whole of Books), the operation the search must call,
    // the category's fields, the boxes that must be hidden and the logo card.
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<BooksField>>("fields");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QString>("card");

    // The whole of Books searches by a combined ISBN and JAN box; spaces and hyphens are dropped
    // from what is typed.
    QTest::newRow("all Books") << 0 << u"BooksTotal"_s
                               << QList<BooksField> { { 3, u"isbnjan"_s, u"4988-0012 34567"_s, u"4988001234567"_s } }
                               << QList<int> { 0, 1, 2 } << u"Card_RakutenBooks"_s;
    // A hyphenated ISBN-10 reaches the service as its ISBN-13.
    QTest::newRow("books") << 1 << u"BooksBook"_s
                           << QList<BooksField> { { 0, u"author"_s, u"村上春樹"_s, u"村上春樹"_s },
                                  { 1, u"publisherName"_s, u"講談社"_s, u"講談社"_s },
                                  { 3, u"isbn"_s, u"4-06-263427-9"_s, u"9784062634274"_s } }
                           << QList<int> { 2 } << u"Card_RakutenBooksBook"_s;
    QTest::newRow("CD") << 2 << u"BooksCD"_s
                        << QList<BooksField> { { 0, u"artistName"_s, u"松任谷由実"_s, u"松任谷由実"_s },
                               { 1, u"label"_s, u"ユニバーサル"_s, u"ユニバーサル"_s },
                               { 3, u"jan"_s, u"4988005123456"_s, u"4988005123456"_s } }
                        << QList<int> { 2 } << u"Card_RakutenBooksCD"_s;
    QTest::newRow("DVD") << 3 << u"BooksDVD"_s
                         << QList<BooksField> { { 0, u"artistName"_s, u"宮崎駿"_s, u"宮崎駿"_s },
                                { 1, u"label"_s, u"スタジオジブリ"_s, u"スタジオジブリ"_s } }
                         << QList<int> { 2 } << u"Card_RakutenBooksDVD"_s;
    QTest::newRow("software") << 4 << u"BooksSoftware"_s
                              << QList<BooksField> { { 0, u"os"_s, u"Windows"_s, u"Windows"_s },
                                     { 1, u"makerCode"_s, u"ABC-123"_s, u"ABC-123"_s },
                                     { 2, u"label"_s, u"ジャストシステム"_s, u"ジャストシステム"_s } }
                              << QList<int> {} << u"Card_RakutenBooksSoftware"_s;
    QTest::newRow("foreign books") << 5 << u"BooksForeignBook"_s
                                   << QList<BooksField> { { 0, u"author"_s, u"Tolkien"_s, u"Tolkien"_s },
                                          { 1, u"publisherName"_s, u"Penguin"_s, u"Penguin"_s } }
                                   << QList<int> { 2 } << u"Card_RakutenBooksForeignBook"_s;
    QTest::newRow("games") << 6 << u"BooksGame"_s
                           << QList<BooksField> { { 0, u"hardware"_s, u"Switch"_s, u"Switch"_s },
                                  { 2, u"label"_s, u"任天堂"_s, u"任天堂"_s },
                                  { 3, u"jan"_s, u"4902370 548495"_s, u"4902370548495"_s } }
                           << QList<int> {} << u"Card_RakutenBooksGame"_s;
    QTest::newRow("magazines") << 7 << u"BooksMagazine"_s
                               << QList<BooksField> { { 1, u"publisherName"_s, u"小学館"_s, u"小学館"_s } }
                               << QList<int> { 0, 2 } << u"Card_RakutenBooksMagazine"_s;
}

void MarketsTest::booksCategories()
{
    QFETCH(int, category);
    QFETCH(QString, operation);
    QFETCH(QList<BooksField>, fields);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, card);

    // The same panel serves every category; its boxes change with the category.
    Ui::BooksPanel *panel = main()->booksPanel();
    QString node = u"Books_1"_s;
    if (category == 0) {
        // The whole of Books needs a keyword; the root starts no search by itself.
        clickNode(node);
        // No request whose path or query names Books is sent for the root.
        QVERIFY(m_fixture.requests(u"Books"_s).isEmpty());
        // The keyword is set only after the click, so the root search below is not refused.
        panel->keywordBox()->setText(u"ジブリ"_s);
    } else {
        // The category's node is found from the genre table, so it does not depend on the node
        // order.
        node = booksNodeOfCategory(category);
        QVERIFY2(!node.isEmpty(), "the demo service has the category");
        // A click on the category's genre searches it at once with the panel as it is.
        clickNode(node);
        // One request to the category's operation was sent by the click alone.
        QCOMPARE(m_fixture.requests(operation).size(), 1);
    }
    QCOMPARE(main()->visiblePanel(), Market::Books);
    QVERIFY(panel->isVisible());
    // The panel takes the category of the clicked node, 0 for the root.
    QCOMPARE(panel->category(), category);
    // The market card names the category.
    auto *logo = main()->findChild<QLabel *>(u"PictureLogo"_s);
    QVERIFY(logo);
    QCOMPARE(logo->property("cardKey").toString(), card);

    // The category's own fields are shown, the others hidden.
    for (const BooksField &field : std::as_const(fields)) {
        QVERIFY2(panel->addedBox(field.box)->isVisible(), qPrintable(field.parameter));
        panel->addedBox(field.box)->setText(field.typed);
    }
    for (const int box : std::as_const(hidden)) {
        QVERIFY(!panel->addedBox(box)->isVisible());
    }
    // Cleared so that only the button's search is compared.
    m_fixture.server()->clearRequestLog();
    panel->searchButton()->click();
    waitForRequests();

    const QList<QUrlQuery> sent = m_fixture.requests(operation);
    QCOMPARE(sent.size(), 1);
    for (const BooksField &field : std::as_const(fields)) {
        // Compared fully decoded, since the Japanese values are percent-encoded.
        QCOMPARE(sent[0].queryItemValue(field.parameter, QUrl::FullyDecoded), field.sent);
    }
    QCOMPARE(main()->resultType(), Search::ResultType::Books);
}

// ---- What is refused before anything is sent ----

void MarketsTest::refusalsSendNothing_data()
{
    using Setup = std::function<void(MarketsTest *)>;
    // Each row sets up the window in its own way, so the setup itself is the data.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Market>("button");
    QTest::addColumn<QString>("message");

    // Wraps a plain node selection as a setup.
    const auto selectKey = [](const QString &key) { return Setup([key](MarketsTest *t) { t->selectNode(key); }); };
    // The same warning is expected for both roots without a keyword.
    const QString m1 = u"全体から検索する場合は、キーワードを設定して下さい。"_s;
    QTest::newRow("Books root without keyword") << selectKey(u"Books_1"_s) << Market::Books << m1;
    QTest::newRow("Auction root without keyword") << selectKey(u"Auction_0"_s) << Market::Auction << m1;
    QTest::newRow("hotels without keyword")
        << Setup([](MarketsTest *t) { t->selectNode(t->prefectureNode()); }) << Market::Travel
        << u"楽天トラベル検索では、キーワードは必ず指定してください。"_s;
    QTest::newRow("hotels in the whole country") << Setup([](MarketsTest *t) {
        // Area_1 with a keyword is expected to be refused with the area message, not the keyword
        // one.
        t->selectNode(u"Area_1"_s);
        t->main()->travelPanel()->keywordBox()->setText(u"温泉"_s);
    }) << Market::Travel << u"楽天トラベル検索では、都道府県あるいは、それより下の地域を選択してください。"_s;
    QTest::newRow("vacancies in an area with sub-areas")
        << Setup([](MarketsTest *t) { t->selectNode(t->prefectureNode()); }) << Market::TravelVacancy
        << u"空室検索では、最下層の地域を選択してください。"_s;
    QTest::newRow("100 guests") << Setup([](MarketsTest *t) {
        t->selectNode(t->lowestAreaNode());
        Search::TravelPanelValues values = t->main()->travelPanel()->values();
        // 60 + 40 makes 100 guests; the total must stay below 100, so the message asks for 1
        // fewer.
        values.members = { 60, 40, 0, 0, 0, 0, 0 };
        t->main()->travelPanel()->setValues(values);
    }) << Market::TravelVacancy << u"人数の合計は１００人未満にしてください。 あと、 1 人減らしてください。"_s;
    QTest::newRow("check-out on the check-in day") << Setup([](MarketsTest *t) {
        t->selectNode(t->lowestAreaNode());
        Ui::TravelPanel *panel = t->main()->travelPanel();
        // The check-out is set to the check-in, and it must be later.
        panel->checkOutPicker()->setDateTime(panel->checkInPicker()->dateTime());
    }) << Market::TravelVacancy << u"チェックアウト日は、チェックイン日より後の日付を設定して下さい。"_s;
    const QString minAboveMax = u"最低価格が最高価格を上回っています。価格の範囲を設定し直して下さい。"_s;
    QTest::newRow("Ichiba minimum above maximum") << Setup([](MarketsTest *t) {
        t->selectNode(u"Genre_0"_s);
        Search::IchibaPanelValues values = t->main()->ichibaPanel()->values();
        values.keyword = u"靴"_s;
        // A minimum of 5,000 above a maximum of 1,000 is refused with the keyword set, so only the
        // range is at fault.
        values.minPriceText = u"¥5,000"_s;
        values.maxPriceText = u"¥1,000"_s;
        t->main()->ichibaPanel()->setValues(values);
    }) << Market::Ichiba << minAboveMax;
    QTest::newRow("buy-it-now minimum above maximum") << Setup([](MarketsTest *t) {
        // An auction genre node, so the panel search runs without a keyword.
        t->selectNode(t->firstChildOf(u"Auction_0"_s));
        Search::AuctionPanelValues values = t->main()->auctionPanel()->values();
        // The backslash is typed as the yen sign here; the buy-it-now range is refused with the
        // same message as Ichiba's.
        values.minBuyItNowPriceText = u"\\10,000"_s;
        values.maxBuyItNowPriceText = u"\\500"_s;
        t->main()->auctionPanel()->setValues(values);
    }) << Market::Auction << minAboveMax;
}

void MarketsTest::refusalsSendNothing()
{
    using Setup = std::function<void(MarketsTest *)>;
    QFETCH(Setup, setup);
    QFETCH(Market, button);
    QFETCH(QString, message);
    // The setup runs before the clears, so what it sends or shows does not count.
    setup(this);
    m_fixture.server()->clearRequestLog();
    m_fixture.messages.messages.clear();

    QPushButton *search = nullptr;
    // The market picks the panel's button; TravelVacancy falls to the default and presses the
    // vacancy button.
    switch (button) {
    case Market::Ichiba:
        search = main()->ichibaPanel()->searchButton();
        break;
    case Market::Books:
        search = main()->booksPanel()->searchButton();
        break;
    case Market::Auction:
        search = main()->auctionPanel()->searchButton();
        break;
    case Market::Travel:
        search = main()->travelPanel()->hotelSearchButton();
        break;
    default:
        search = main()->travelPanel()->vacancySearchButton();
        break;
    }
    // The check happens on the click itself, so no waiting follows.
    search->click();

    // One warning with the row's text.
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text, message);
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Warning);
    // The window does not count a request as running after a refusal.
    QVERIFY(!main()->requestRunning());
    // The log is empty: nothing at all reached the server, not even a thumbnail.
    QCOMPARE(m_fixture.server()->requestLog(), QStringList());
}

// ---- Auction ----

void MarketsTest::auctionSellerKindsAndBuyItNow()
{
    // Individual sellers only, buy-it-now between 1,000 and 50,000 yen.
    Ui::AuctionPanel *panel = main()->auctionPanel();
    // Selected without a search, so the panel's values are set before the only request.
    selectNode(u"Auction_0"_s);
    Search::AuctionPanelValues values = panel->values();
    values.keyword = u"セット"_s;
    // The first item type alone is kept, which the existing comment calls individual sellers.
    values.itemTypes = { true, false, false };
    values.minBuyItNowPriceText = u"\\1,000"_s;
    values.maxBuyItNowPriceText = u"\\50,000"_s;
    panel->setValues(values);
    // Return in the keyword box starts the auction search as the button would.
    QTest::keyClick(panel->keywordBox(), Qt::Key_Return);
    waitForRequests();

    const QList<QUrlQuery> sent = m_fixture.requests(u"Auction"_s);
    QCOMPARE(sent.size(), 1);
    // "\1,000" reaches the service as plain 1000, without sign or grouping.
    QCOMPARE(sent[0].queryItemValue(u"minBlowPrice"_s), u"1000"_s);
    QCOMPARE(sent[0].queryItemValue(u"maxBlowPrice"_s), u"50000"_s);
    QCOMPARE(main()->resultType(), Search::ResultType::Auction);
    Ui::ResultGrid *grid = main()->resultGrid();
    // The demo must give at least one row, or the loop below would check nothing.
    QVERIFY2(grid->gridRowCount() > 1, "the demo has individual sellers' buy-it-now items");
    for (int row = 1; row < grid->gridRowCount(); ++row) {
        // Column 14 holds the seller kind's picture; every row must be an individual seller.
        QCOMPARE(grid->pictureKey(row, 14), u"ExhibitorIndividual"_s);
        // Column 5 holds the buy-it-now price; shownAmount gives -1 for no number, which fails the
        // range.
        const qint64 blow = shownAmount(grid->cellText(row, 5));
        QVERIFY2(blow >= 1000 && blow <= 50000, qPrintable(grid->cellText(row, 5)));
    }

    // The auction frame shows the row's item.
    showInfoPanel();
    clickRow(1);
    Ui::InfoPanel *info = main()->infoPanel();
    // Waits up to 5 seconds for the panel to switch to its auction frame.
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::AuctionFrame), 5000);
    // The record is taken by the grid's row-to-position map, not by the row number.
    const WebService::AuctionItem &item = main()->auctionResults().at(grid->positionOfRow(1));
    QCOMPARE(info->currentAuctionPosition(), grid->positionOfRow(1));
    QCOMPARE(frameText(u"LabelItemName2"_s), item.name);
    // The frame writes the sign followed by a space.
    QVERIFY(frameText(u"LabelAuctionPrice"_s).startsWith(u"¥ "_s));
}

// ---- Travel ----

void MarketsTest::travelSearches()
{
    const QString prefecture = prefectureNode();
    QVERIFY(!prefecture.isEmpty());
    // "Area_" is five characters, so mid(5) gives the table row: "Area_12" gives 12.
    const QString prefectureCode = main()->areaTable()[prefecture.mid(5).toInt()].code;

    // A click on an area with sub-areas sends nothing.
    clickNode(prefecture);
    // The log is empty: a prefecture click sends nothing.
    QCOMPARE(m_fixture.server()->requestLog(), QStringList());
    QCOMPARE(main()->visiblePanel(), Market::Travel);

    // The keyword hotel search looks in the prefecture.
    Ui::TravelPanel *panel = main()->travelPanel();
    panel->keywordBox()->setText(u"ホテル"_s);
    panel->hotelSearchButton()->click();
    waitForRequests();
    const QList<QUrlQuery> hotels = m_fixture.requests(u"KeywordHotelSearch"_s);
    QCOMPARE(hotels.size(), 1);
    QCOMPARE(hotels[0].queryItemValue(u"keyword"_s, QUrl::FullyDecoded), u"ホテル"_s);
    // The prefecture's code is sent as the middle class code.
    QCOMPARE(hotels[0].queryItemValue(u"middleClassCode"_s), prefectureCode);
    QCOMPARE(main()->resultType(), Search::ResultType::KeywordHotel);
    QVERIFY(!main()->keywordHotels().isEmpty());
    QCOMPARE(main()->resultGrid()->gridRowCount(), main()->keywordHotels().size() + 1);
    // Grid row 1, column 1 shows the first hotel's name.
    QCOMPARE(main()->resultGrid()->cellText(1, 1), main()->keywordHotels().first().hotelName);

    // A keyword hotel's row shows the hotel in the frame.
    showInfoPanel();
    clickRow(1);
    Ui::InfoPanel *info = main()->infoPanel();
    // A hotel row needs a fetch of its own, so up to 10 seconds are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::HotelFrame), 10000);
    // The fetch is waited for before the hotel is compared.
    waitForRequests();
    QVERIFY(info->hasHotel());
    QCOMPARE(info->currentHotel().hotelNo, main()->keywordHotels().at(main()->resultGrid()->positionOfRow(1)).hotelNo);

    // A lowest-level area looks for vacancies with the panel's dates and party.
    Search::TravelPanelValues values = panel->values();
    // Two in the first guest slot and one in the second; the rest stay at zero.
    values.members = { 2, 1, 0, 0, 0, 0, 0 };
    values.rooms = 1;
    panel->setValues(values);
    const QDate checkIn = panel->checkInPicker()->date();
    const QDate checkOut = panel->checkOutPicker()->date();
    // The default stay is one night.
    QCOMPARE(checkOut, checkIn.addDays(1));
    // Cleared so that only the vacancy search is compared.
    m_fixture.server()->clearRequestLog();
    searchVacancies();
    const QList<QUrlQuery> vacancies = m_fixture.requests(u"VacantHotelSearch"_s);
    QCOMPARE(vacancies.size(), 1);
    QCOMPARE(vacancies[0].queryItemValue(u"checkinDate"_s), checkIn.toString(u"yyyy-MM-dd"_s));
    QCOMPARE(vacancies[0].queryItemValue(u"checkoutDate"_s), checkOut.toString(u"yyyy-MM-dd"_s));
    QCOMPARE(vacancies[0].queryItemValue(u"adultNum"_s), u"2"_s);
    QCOMPARE(vacancies[0].queryItemValue(u"upClassNum"_s), u"1"_s);
    // A lowest area inside the prefecture still sends the prefecture's code.
    QCOMPARE(vacancies[0].queryItemValue(u"middleClassCode"_s), prefectureCode);

    // One row per plan; the plans of one hotel share its name cell.
    const QList<WebService::RoomPlan> &plans = main()->vacancyPlans();
    const QList<WebService::HotelInfo> &planHotels = main()->vacancyHotels();
    QTableView *table = main()->resultGrid()->table();
    QCOMPARE(table->model()->rowCount(), plans.size());
    // Counts the leading entries that share the first hotel's name: names A, A, A, B give 3.
    int expectedSpan = 1;
    while (expectedSpan < planHotels.size() && planHotels[expectedSpan].hotelName == planHotels[0].hotelName) {
        ++expectedSpan;
    }
    // The first hotel's name cell spans that many rows.
    QCOMPARE(table->rowSpan(0, 1), expectedSpan);
}

void MarketsTest::mergedCellsOpenTheirOwnRow_data()
{
    QTest::addColumn<bool>("vacancies");
    QTest::addColumn<QString>("action");
    // Six rows: each of the two lists with each of the three ways of opening a row.
    for (const bool vacancies : { false, true }) {
        for (const QString &action : { u"double click"_s, u"Return"_s, u"row menu"_s }) {
            const QString list = vacancies ? u"vacancies, "_s : u"keyword hotels, "_s;
            QTest::newRow(qPrintable(list + action)) << vacancies << action;
        }
    }
}

// The second and the last row of a merged block (the prefecture of the keyword hotels, the hotel of the
// vacancies) open their own record's page, not the page of the block's first row.
void MarketsTest::mergedCellsOpenTheirOwnRow()
{
    QFETCH(bool, vacancies);
    QFETCH(QString, action);
    // The three-pane layout is set first, so every row starts from the same layout.
    main()->runToolCommand(Ui::ToolCommand::ThreePane);
    if (vacancies) {
        searchVacancies();
    } else {
        searchKeywordHotels();
    }
    // The merged column is 1 (the hotel) for vacancies and 2 (the prefecture) for keyword hotels.
    const int column = vacancies ? 1 : 2;
    // The row menu's caption for opening the row's page in each list.
    const QString entry = vacancies ? u"予約ページへ"_s : u"施設情報"_s;
    // The page each list opens for a record: the reservation page of a plan or the information
    // page of a hotel.
    const auto pageOf = [this, vacancies](int position) {
        return vacancies ? main()->vacancyPlans().at(position).reserveUrl
                         : main()->keywordHotels().at(position).hotelInformationUrl;
    };
    Ui::ResultGrid *grid = main()->resultGrid();
    QTableView *table = grid->table();
    const int rows = table->model()->rowCount();
    // Walks the blocks of the merged column by their spans until one spans three rows or more:
    // spans 1, 2, 3 give first = 3.
    int first = 0;
    while (first < rows && table->rowSpan(first, column) < 3) {
        first += table->rowSpan(first, column);
    }
    QVERIFY2(first < rows, "the list has a merged block of three rows or more");
    // With first = 3 and a span of 3, last is 5.
    const int last = first + table->rowSpan(first, column) - 1;

    for (const int row : { first + 1, last }) {
        // Table row r is grid row r + 1.
        const int position = grid->positionOfRow(row + 1);
        const QString expected = pageOf(position);
        QVERIFY(!expected.isEmpty());
        // The block's first row (grid row first + 1) opens another page.
        QVERIFY(expected != pageOf(grid->positionOfRow(first + 1)));
        // Scrolls the row into view before its position is read.
        table->scrollTo(table->model()->index(row, 3));
        // The point is in the merged column at this row's own height, inside the merged cell but
        // away from its first row.
        const QPoint point(table->columnViewportPosition(column) + table->columnWidth(column) / 2,
            table->rowViewportPosition(row) + table->rowHeight(row) / 2);
        // A new spy for each row, so each count starts at zero.
        QSignalSpy opened(main(), &Ui::FormMain::urlOpened);
        if (action == u"row menu") {
            // A press and a release, so that the row menu opens at the point.
            QTest::mousePress(table->viewport(), Qt::RightButton, {}, point);
            QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, point);
            QVERIFY(main()->rowMenu());
            QAction *open = nullptr;
            for (QAction *each : main()->rowMenu()->actions()) {
                // A non-matching action keeps the earlier match, so the last action with the
                // caption is kept.
                open = each->text() == entry ? each : open;
            }
            QVERIFY(open);
            // The menu is hidden and the action triggered directly, as choosing it would.
            main()->rowMenu()->hide();
            open->trigger();
        } else {
            // The click makes the row current; Return or a double click then opens it.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
            if (action == u"Return") {
                QTest::keyClick(table, Qt::Key_Return);
            } else {
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, point);
            }
        }
        // Exactly one page is opened, and it is this row's.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), expected);
        // The current row stays the clicked row, not the block's first row.
        QCOMPARE(table->currentIndex().row(), row);
    }
}

void MarketsTest::hotelFrame()
{
    searchVacancies();
    showInfoPanel();
    // Cleared after the search, so that only the hotel fetch is counted.
    m_fixture.server()->clearRequestLog();
    clickRow(1);
    Ui::InfoPanel *info = main()->infoPanel();
    // Waits up to 10 seconds for the hotel frame.
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::HotelFrame), 10000);
    waitForRequests();

    // The hotel is fetched by its number alone.
    const qint32 hotelNo = main()->vacancyHotels().at(main()->resultGrid()->positionOfRow(1)).hotelNo;
    const QList<QUrlQuery> fetched = m_fixture.requests(u"SimpleHotelSearch"_s);
    QCOMPARE(fetched.size(), 1);
    // The fetch is checked by its hotel number.
    QCOMPARE(fetched[0].queryItemValue(u"hotelNo"_s), QString::number(hotelNo));
    QVERIFY(info->hasHotel());
    const WebService::HotelInfo &hotel = info->currentHotel();
    QCOMPARE(hotel.hotelNo, hotelNo);
    QCOMPARE(frameText(u"LabelHotelName"_s), hotel.hotelName);

    // The details the service keeps in its "other" block are shown.
    const QString details = frameText(u"TextInfo"_s);
    QVERIFY2(!hotel.otherInformation.isEmpty(), "the demo hotel has other information");
    // Takes the text before the first <BR>: "a<BR>b" gives "a".
    const QString otherInformation = hotel.otherInformation.section(u"<BR>"_s, 0, 0);
    // The frame shows it after the bracketed heading.
    QVERIFY2(details.contains(u"[その他情報]"_s + otherInformation), qPrintable(otherInformation));
    QVERIFY(details.contains(u"[特  　　典]"_s));

    // The plans page opens without asking for the external browser.
    auto *plansButton = info->findChild<QAbstractButton *>(u"CommandLink0"_s);
    QVERIFY(plansButton);
    // The plans button is enabled exactly when the hotel has a plans address.
    QCOMPARE(plansButton->isEnabled(), !hotel.planListUrl.isEmpty());
    if (plansButton->isEnabled()) {
        QSignalSpy opened(main(), &Ui::FormMain::urlOpened);
        plansButton->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toString(), hotel.planListUrl);
        // The signal's second argument is false, so the page is not sent to the desktop's browser.
        QCOMPARE(opened[0][1].toBool(), false);
        // It opens in the page view, not in the desktop's browser.
        QCOMPARE(main()->pageView()->currentUrl(), QUrl(hotel.planListUrl));
        // Nothing was handed to the desktop.
        QVERIFY(m_fixture.opened.isEmpty());
    }
}

void MarketsTest::travelPopup()
{
    // An area with sub-areas offers the hotel search only; a lowest-level area defaults to vacancies.
    const auto popupFor = [this](const QString &key) -> QMenu * {
        const QModelIndex index = tree()->keyedModel()->indexOfKey(key);
        tree()->scrollTo(index);
        QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, tree()->visualRect(index).center());
        return main()->genrePopup();
    };
    // The first action with the caption, or nullptr.
    const auto entry = [](QMenu *menu, const QString &caption) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->text() == caption) {
                return action;
            }
        }
        return nullptr;
    };

    QMenu *menu = popupFor(prefectureNode());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"Menu_GenreTravell"_s);
    QCOMPARE(menu->defaultAction()->text(), u"トラベル検索"_s);
    // A prefecture's popup keeps the vacancy entry but disables it.
    QVERIFY(!entry(menu, u"空室検索"_s)->isEnabled());
    // The hotel search needs a keyword, so it is set before the entry is triggered.
    main()->travelPanel()->keywordBox()->setText(u"ホテル"_s);
    entry(menu, u"トラベル検索"_s)->trigger();
    menu->close();
    // The request is waited for after the menu is closed.
    waitForRequests();
    QCOMPARE(m_fixture.requests(u"KeywordHotelSearch"_s).size(), 1);

    m_fixture.server()->clearRequestLog();
    menu = popupFor(lowestAreaNode());
    QVERIFY(menu);
    // A lowest area's popup defaults to the vacancy search and enables it.
    QCOMPARE(menu->defaultAction()->text(), u"空室検索"_s);
    QVERIFY(menu->defaultAction()->isEnabled());
    menu->defaultAction()->trigger();
    menu->close();
    waitForRequests();
    QCOMPARE(m_fixture.requests(u"VacantHotelSearch"_s).size(), 1);
    QCOMPARE(main()->resultType(), Search::ResultType::Vacancy);
}

void MarketsTest::booksAndAuctionNodesHaveNoPopup()
{
    // The Books root, the CD category node, the Auction root and its first child.
    for (const QString &key : { u"Books_1"_s, booksNodeOfCategory(2), u"Auction_0"_s, firstChildOf(u"Auction_0"_s) }) {
        selectNode(key);
        // The key is printed when a popup comes.
        QVERIFY2(!main()->genrePopup(), qPrintable(key));
    }
    QVERIFY(!main()->requestRunning());
    // The right clicks sent nothing.
    QCOMPARE(m_fixture.server()->requestLog(), QStringList());
}

// ---- Paging ----

void MarketsTest::pagingThroughEachMarket_data()
{
    // Each market with the operation its Next click must call.
    QTest::addColumn<Market>("market");
    QTest::addColumn<QString>("operation");
    QTest::newRow("Ichiba") << Market::Ichiba << u"IchibaItem/Search"_s;
    QTest::newRow("Books") << Market::Books << u"BooksBook"_s;
    QTest::newRow("Auction") << Market::Auction << u"Auction"_s;
    QTest::newRow("hotels") << Market::Travel << u"KeywordHotelSearch"_s;
}

void MarketsTest::pagingThroughEachMarket()
{
    QFETCH(Market, market);
    QFETCH(QString, operation);
    // Ichiba and Books nodes search on a click; Auction and hotels need a keyword and a button
    // press.
    switch (market) {
    case Market::Ichiba:
        clickNode(firstChildOf(u"Genre_0"_s));
        break;
    case Market::Books:
        clickNode(booksNodeOfCategory(1));
        break;
    case Market::Auction:
        selectNode(u"Auction_0"_s);
        main()->auctionPanel()->keywordBox()->setText(u"セット"_s);
        main()->auctionPanel()->searchButton()->click();
        break;
    default:
        selectNode(prefectureNode());
        main()->travelPanel()->keywordBox()->setText(u"ホテル"_s);
        main()->travelPanel()->hotelSearchButton()->click();
        break;
    }
    waitForRequests();
    Ui::MainArea *area = main()->mainArea();
    QVERIFY2(area->nextButton()->isEnabled(), "the demo has a second page");
    QVERIFY(!area->backButton()->isEnabled());
    // The count text shows hits from 1 on the first page.
    QVERIFY(main()->statusBarPanels()->countText().contains(u" 1～"_s));

    m_fixture.server()->clearRequestLog();
    area->nextButton()->click();
    waitForRequests();
    QList<QUrlQuery> sent = m_fixture.requests(operation);
    QCOMPARE(sent.size(), 1);
    // The second page is asked for as page=2.
    QCOMPARE(sent[0].queryItemValue(u"page"_s), u"2"_s);
    QCOMPARE(main()->currentPage(), 2);
    QVERIFY(area->backButton()->isEnabled());
    // The first row of the second page is the 31st hit (hotel searches fetch 30 too).
    QCOMPARE(main()->resultGrid()->cellText(1, 0), u"31"_s);
    const QString count = main()->statusBarPanels()->countText();
    // The count shows the range from 31 and page 2 of the total.
    QVERIFY2(count.contains(u"件中 31～"_s) && count.contains(u"(2/"_s), qPrintable(count));

    m_fixture.server()->clearRequestLog();
    area->backButton()->click();
    waitForRequests();
    sent = m_fixture.requests(operation);
    QCOMPARE(sent.size(), 1);
    // Back may ask for page 1 either with no page number or with page=1.
    QVERIFY(!sent[0].hasQueryItem(u"page"_s) || sent[0].queryItemValue(u"page"_s) == u"1");
    QCOMPARE(main()->currentPage(), 1);
    // The first row is numbered 1 again.
    QCOMPARE(main()->resultGrid()->cellText(1, 0), u"1"_s);
}

// ---- Prices ----

void MarketsTest::pricesShowTheYenSign()
{
    Ui::ResultGrid *grid = main()->resultGrid();
    Ui::InfoPanel *info = main()->infoPanel();
    // The panel is shown once; each market's row click below fills its own frame.
    showInfoPanel();

    clickNode(firstChildOf(u"Genre_0"_s));
    QVERIFY(grid->gridRowCount() > 1);
    // Column 3 holds the price in the Ichiba and Books lists, with the sign and no space.
    QVERIFY2(grid->cellText(1, 3).startsWith(u"¥"_s), qPrintable(grid->cellText(1, 3)));
    clickRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::IchibaFrame), 5000);
    // The frame writes the sign followed by a space.
    QVERIFY2(frameText(u"LabelItemPrice"_s).startsWith(u"¥ "_s), qPrintable(frameText(u"LabelItemPrice"_s)));

    clickNode(booksNodeOfCategory(1));
    QVERIFY(grid->gridRowCount() > 1);
    QVERIFY2(grid->cellText(1, 3).startsWith(u"¥"_s), qPrintable(grid->cellText(1, 3)));
    clickRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(info->infoFrameIndex(), int(Ui::InfoPanel::BooksFrame), 5000);
    QVERIFY(frameText(u"LabelBooksPrice"_s).startsWith(u"¥ "_s));

    // The vacancy search replaces the Books list before the charges are read.
    searchVacancies();
    for (int row = 1; row < grid->gridRowCount(); ++row) {
        const QString charge = grid->cellText(row, 4);
        // Column 4 holds the charge; "----" stands where there is none.
        QVERIFY2(charge.startsWith(u"¥"_s) || charge == u"----", qPrintable(charge));
    }
    // The price lists show the sign too, and a typed "¥" counts.
    auto *minimum = main()->ichibaPanel()->findChild<QComboBox *>(u"ComboPriceMin_0"_s);
    QVERIFY(minimum);
    // Entry 3 reads "¥1,000", with sign and grouping.
    QCOMPARE(minimum->itemText(3), u"¥1,000"_s);
}

// ---- The panel follows the current row ----

void MarketsTest::panelFollowsTheCurrentRow()
{
    clickNode(firstChildOf(u"Genre_0"_s));
    Ui::ResultGrid *grid = main()->resultGrid();
    // More than six rows, since row 6 is used below.
    QVERIFY(grid->gridRowCount() > 6);
    showInfoPanel();
    Ui::InfoPanel *info = main()->infoPanel();
    clickRow(1);
    // The first click may update the panel through the event loop, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(info->currentItemPosition(), grid->positionOfRow(1), 5000);

    // The arrow keys move the panel along.
    QTableView *table = grid->table();
    // Compared at once, without waiting: each Down changes the panel as the current row changes.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(info->currentItemPosition(), grid->positionOfRow(2));
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(info->currentItemPosition(), grid->positionOfRow(3));

    // So does a find hit.
    const QString name = grid->cellText(6, 2);
    QComboBox *find = main()->toolBar()->comboSearch();
    find->setEditText(name);
    QTest::keyClick(find->lineEdit(), Qt::Key_Return);
    // One Enter is one hit (the box's combo does not hand the key back for a second find).
    QCOMPARE(table->currentIndex().row(), 5);
    QCOMPARE(info->currentItemPosition(), grid->positionOfRow(6));
    // The frame shows the name of the found record.
    QCOMPARE(frameText(u"LabelItemName0"_s), main()->searchResults().at(grid->positionOfRow(6)).name.toString());
}

void MarketsTest::hotelFetchFollowsOnlyTheRowThatStays()
{
    // With the service's pacing a hotel fetch takes a while: rows passed over quickly are not fetched.
    m_fixture.setPacing(1000);
    searchVacancies();
    QTableView *table = main()->resultGrid()->table();
    QVERIFY(table->model()->rowCount() >= 5);
    showInfoPanel();
    m_fixture.server()->clearRequestLog();
    table->setFocus();
    // Starts at table row 0; four Down presses end at table row 4, which is grid row 5.
    table->setCurrentIndex(table->model()->index(0, 3));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(table, Qt::Key_Down);
    }
    // The hotel of the row the keys stop on.
    const qint32 wanted = main()->vacancyHotels().at(main()->resultGrid()->positionOfRow(5)).hotelNo;
    Ui::InfoPanel *info = main()->infoPanel();
    // Up to 15 seconds, since the pacing slows each fetch.
    QTRY_VERIFY_WITH_TIMEOUT(info->hasHotel() && info->currentHotel().hotelNo == wanted, 15000);
    waitForRequests();
    const QList<QUrlQuery> fetched = m_fixture.requests(u"SimpleHotelSearch"_s);
    QVERIFY(!fetched.isEmpty());
    // The last fetch is for the row the keys stopped on.
    QCOMPARE(fetched.last().queryItemValue(u"hotelNo"_s), QString::number(wanted));
    // Two fetches at most for five rows passed over.
    QVERIFY2(fetched.size() <= 2, "rows passed over are not all fetched");
    // Pacing is reset here, and init resets it again for the next test.
    m_fixture.setPacing(0);
}

// A row click starts the hotel's fetch for the panel; 検索 right after it starts the search at once (the
// controls stay usable) and the fetch gives way. A second click on the row fetches the hotel again.
void MarketsTest::searchGoesBeforeTheHotelFetch()
{
    searchVacancies();
    showInfoPanel();
    Ui::InfoPanel *info = main()->infoPanel();
    // The vacancy search alone fetches no hotel for the panel.
    QVERIFY(!info->hasHotel());
    m_fixture.server()->clearRequestLog();
    // Answers come late: the fetch is still on its way when 検索 is pressed.
    m_fixture.server()->setFault(*Simulator::Fault::parse(u"delay:1000"));
    // The service's requests in the order it saw them (the list's thumbnails come from the same server).
    const auto sent = [this] { return m_fixture.server()->requestLog().filter(u"/Travel/"_s); };
    clickRow(1);
    // The row click's hotel fetch is the first Travel request.
    QTRY_COMPARE_WITH_TIMEOUT(sent().size(), 1, 10000);
    QVERIFY(sent().constFirst().contains(u"SimpleHotelSearch"_s));
    QAbstractButton *search = main()->travelPanel()->vacancySearchButton();
    // The button stays enabled while the fetch is pending.
    QVERIFY(search->isEnabled());
    // The hotel fetch is not counted as a running request.
    QVERIFY(!main()->requestRunning());
    search->click();
    // The search counts as running from the click on.
    QVERIFY(main()->requestRunning());
    waitForRequests();
    // Answers are on time again before the next clicks.
    m_fixture.server()->setFault({});
    const QStringList afterSearch = sent();
    QVERIFY(afterSearch.size() >= 2);
    // The search is the second Travel request the server saw.
    QVERIFY2(afterSearch.at(1).contains(u"VacantHotelSearch"_s), qPrintable(afterSearch.at(1)));
    // The hotel was fetched once only: the fetch was not sent again.
    QCOMPARE(afterSearch.filter(u"SimpleHotelSearch"_s).size(), 1);
    // The fetch's answer did not fill the panel.
    QVERIFY(!info->hasHotel());
    // Giving way shows no message.
    QVERIFY(m_fixture.messages.messages.isEmpty());

    clickRow(1);
    QTRY_VERIFY_WITH_TIMEOUT(info->hasHotel(), 10000);
    QCOMPARE(info->currentHotel().hotelNo, main()->vacancyHotels().at(main()->resultGrid()->positionOfRow(1)).hotelNo);
    // The second click fetches the hotel again, making two fetches in all.
    QCOMPARE(sent().filter(u"SimpleHotelSearch"_s).size(), 2);
}

// ---- The hotel's map buttons ----

void MarketsTest::earthPlacemark()
{
    searchVacancies();
    showInfoPanel();
    clickRow(1);
    Ui::InfoPanel *info = main()->infoPanel();
    QTRY_VERIFY_WITH_TIMEOUT(info->hasHotel(), 10000);
    waitForRequests();
    // The button is found by its object name inside the panel.
    auto *earth = info->findChild<QAbstractButton *>(u"CommandGoogleEarth"_s);
    QVERIFY(earth);

    earth->click();
    // The placemark file is written before it is handed to the desktop.
    const QString path = Maps::placemarkFilePath();
    QVERIFY(QFile::exists(path));
    // Exactly the file's local address was handed on.
    QCOMPARE(m_fixture.opened, QList<QUrl> { QUrl::fromLocalFile(path) });
    QVERIFY(m_fixture.messages.messages.isEmpty());

    // The file's contents are checked only when that reader is found on the path.
    const QString ogrinfo = QStandardPaths::findExecutable(u"ogrinfo"_s);
    if (!ogrinfo.isEmpty()) {
        QProcess process;
        process.start(ogrinfo, { u"-al"_s, u"-q"_s, path });
        QVERIFY(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 0);
        // The placemark carries the hotel's name.
        QVERIFY2(output.contains(u"Name (String) = "_s + info->currentHotel().hotelName), qPrintable(output));
    }

    // Without a program for placemarks the user is asked whether to see the viewer's site.
    m_fixture.opened.clear();
    // The desktop now refuses, and the question is answered No.
    m_fixture.desktopOpens = false;
    m_fixture.messages.answers = { Util::MessageAnswer::No };
    earth->click();
    // One question, with Yes and No buttons.
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text,
        u"GoogleEarthがインストールされていません。この機能を利用するには、GoogleEarthをインストールする必要があります"
        u"。"
        "\r\nGoogleEarthのサイトを表示しますか？"_s);
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Warning);
    QCOMPARE(m_fixture.messages.messages[0].buttons, Util::MessageButtons::YesNo);
    // The placemark was still tried, and No opens nothing more.
    QCOMPARE(m_fixture.opened.size(), 1); // the placemark only

    // Yes goes on to the viewer's site (which this desktop cannot open either: the user is told).
    m_fixture.opened.clear();
    m_fixture.messages.messages.clear();
    // Yes is the answer this time.
    m_fixture.messages.answers = { Util::MessageAnswer::Yes };
    earth->click();
    const QString site = Maps::MapSites().earthDownloadAddress;
    // The placemark and then the viewer's site are handed to the desktop.
    QCOMPARE(m_fixture.opened, (QList<QUrl> { QUrl::fromLocalFile(path), QUrl(site) }));
    // Two messages: the question, then the failure to open the site.
    QCOMPARE(m_fixture.messages.messages.size(), 2);
    QCOMPARE(m_fixture.messages.messages[1].text, u"ブラウザを起動できませんでした。"_s + site);
}

void MarketsTest::routeWithoutHomeAddress()
{
    searchVacancies();
    showInfoPanel();
    clickRow(1);
    Ui::InfoPanel *info = main()->infoPanel();
    QTRY_VERIFY_WITH_TIMEOUT(info->hasHotel(), 10000);
    waitForRequests();
    // Cleared so that anything the route button hands on would show.
    m_fixture.opened.clear();
    auto *route = info->findChild<QAbstractButton *>(u"CommandTransit"_s);
    QVERIFY(route);
    // A fresh data folder has no starting address, so the route is refused.
    route->click();
    QCOMPARE(m_fixture.messages.messages.size(), 1);
    QCOMPARE(m_fixture.messages.messages[0].text,
        u"出発地点住所が設定されていません。環境設定の\"経路探索用出発地点住所\"を設定してください。"_s);
    // The refusal is shown as information, not a warning.
    QCOMPARE(m_fixture.messages.messages[0].icon, Util::MessageIcon::Information);
    QVERIFY(m_fixture.opened.isEmpty());

    // The map opens the hotel's address in the page view.
    auto *map = info->findChild<QAbstractButton *>(u"CommandGoogleMap"_s);
    QVERIFY(map);
    // The map opens in the page view, not on the desktop.
    map->click();
    QVERIFY(m_fixture.opened.isEmpty());
    QVERIFY(main()->pageView()->currentUrl().toString().contains(u"/maps?"_s));
}

void MarketsTest::treeKeepsItsHeightAcrossMarkets()
{
    // A click after switching markets lands where the user aimed: the tree neither grows nor shrinks.
    const auto treeGeometry = [this] {
        // Waits 50 ms so the layout settles before the tree is measured.
        QTest::qWait(50); // the layout settles on the event loop
        // The tree's position in the window and its size, so any move or resize shows.
        return QRect(tree()->mapTo(main(), QPoint(0, 0)), tree()->size());
    };
    selectNode(u"Genre_0"_s);
    const QRect ichiba = treeGeometry();
    // The loop ends back on Genre_0, so returning must give the first geometry too.
    for (const QString &key : { u"Books_1"_s, u"Auction_0"_s, u"Area_0"_s, u"Genre_0"_s }) {
        selectNode(key);
        QCOMPARE(treeGeometry(), ichiba);
    }
}

// Builds the application object and runs every private slot between init and cleanup.
QTEST_MAIN(MarketsTest)
#include "markets_test.moc"
