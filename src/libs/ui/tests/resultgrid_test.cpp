/*
 * Tests ResultGrid: parsing list formats, turning records into rows with headings, alignments and
 * named icon pictures, relisting through the filter and thumbnail switches, the pictures shown
 * instead of a grid, and the signals sent for mouse and key input. Every test builds its own grid
 * and hands it result lists by address through setStores; showIchibaResults or showList then
 * builds the table from them. In gridRowCount, cellText, pictureKey and positionOfRow, grid row 0
 * is the heading and records start at row 1, while the QTableView model counts records from 0. So
 * model row 3 is grid row 4, and with no filter that is store position 3.
 */
#include "ui/resultgrid.h"

#include "search/imagecache.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Ui;
using namespace Tomo::WebService;

Q_DECLARE_METATYPE(Search::ListFilters)
Q_DECLARE_METATYPE(Search::ResultType)

namespace {

// A fixed moment for the grid's clock in ichibaRows, so nothing the grid takes from the time of
// day changes between runs.
const QDateTime Now(QDate(2012, 3, 20), QTime(10, 15, 30));

// Builds one record whose name and code are made from the given code; its price of 1980 yen
// appears as "¥1,980" and its review average of 4.5 as "4.50" in the grid.
ItemRecord item(const QString &code, bool taxExtra, bool postage, bool card)
{
    ItemRecord r;
    r.name = QString(u"商品 "_s + code);
    r.itemCode = QString(u"shop:"_s + code);
    r.price = Util::Currency::fromYen(1980);
    r.shopName = u"店"_s;
    r.taxExtra = taxExtra;
    // The flag becomes 255 or 0; position 3 of store() is built with postage true and shows the
    // PostageADD icon.
    r.postage = postage ? 255 : 0;
    r.creditCard = card;
    r.reviewAverage = 4.5f;
    return r;
}

// Ten records: positions 1, 4 and 7 include tax; 2 and 7 include postage; 7 and 9 take cards.
QList<ItemRecord> store()
{
    QList<ItemRecord> records;
    for (int i = 0; i < 10; ++i) {
        // The flags count what a record includes, so they are passed negated: for i = 1
        // taxIncluded is true and item() gets taxExtra false. Position 7 includes tax and postage
        // and takes cards, which is why only it passes all three filters.
        const bool taxIncluded = i == 1 || i == 4 || i == 7;
        const bool postageIncluded = i == 2 || i == 7;
        const bool card = i == 7 || i == 9;
        records.append(item(QString::number(1000 + i), !taxIncluded, !postageIncluded, card));
    }
    // Only record 3 gets these, so grid row 4 shows the Asuraku, Overseas and Availability icons.
    // Its card flag is false, so its card column stays without a picture.
    records[3].nextDayDelivery = true;
    records[3].shipsOverseas = true;
    records[3].availability = 255;
    return records;
}

// Reads the store position of each grid row from 1 to gridRowCount() - 1, leaving out heading row
// 0; when only the heading is shown the list is empty.
QList<int> shownPositions(const ResultGrid &grid)
{
    QList<int> positions;
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        positions.append(grid.positionOfRow(row));
    }
    return positions;
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Fills a 40 by 30 image with the colour and adds a white diagonal, then returns it encoded as
// BMP. Pixel (0, 1) keeps the fill colour because column 0 is white only at (0, 0); thumbnails()
// reads exactly that pixel.
QByteArray pngBytes(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 40; ++x) {
        image.setPixelColor(x, x % 30, Qt::white); // some detail, so the file is well over 255 bytes
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

class ResultGridTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formats_data();
    void formats();
    void ichibaRows();
    void filters_data();
    void filters();
    void filterReleaseShowsRowsAgain();
    void notFound();
    void switchesBeforeAnyList();
    void filterButtonsOfList_data();
    void filterButtonsOfList();
    void thumbnails();
    void thumbnailSwitchOff();
    void clicks();
    void numbersAcrossPages();
    void currentRowFollowsKeys();
    void mergedHotelCells();
    void mergedCellsActOnTheirOwnRow_data();
    void mergedCellsActOnTheirOwnRow();
    void numberColumnStaysBesideItsRows();
    void listIsVisibleOnlyOnScreen();
    void cellsWidenNarrowColumns();

private:
    // Four hotels listed by keyword (one prefecture; the first three in one district) and four plans of
    // two hotels (three of the first), so that both lists have merged blocks of three rows or more.
    void setUpHotelStores(ResultGrid &grid);

    // Reset by init() before every test, because thumbnails() changes workFlags and
    // numberColumnStaysBesideItsRows() appends thirty records.
    QList<ItemRecord> m_items;
    // One temporary folder for the whole test object; the grid is pointed at it as its cache
    // folder.
    QTemporaryDir m_cache;
    // The hotel and plan lists are members because the grid gets them by address and must be able
    // to read them after setUpHotelStores returns.
    QList<HotelInfo> m_keywordHotels;
    QList<HotelInfo> m_planHotels;
    QList<RoomPlan> m_plans;
};

void ResultGridTest::init()
{
    m_items = store();
}

void ResultGridTest::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("alignments");

    // Zero stands for a column whose format carries no alignment marker.
    const int general = 0;
    // The format is split on '|': "<" means left, "^" centre and ">" right, and the marker is
    // dropped from the heading. Only the first character can be a marker, so "<<a" gives one left
    // column headed "<a"; "||" gives three empty columns and an empty format gives none.
    QTest::newRow("markers") << u"    |<名前|^中|>右|無し"_s
                             << QStringList { u"    "_s, u"名前"_s, u"中"_s, u"右"_s, u"無し"_s }
                             << QList<int> { general, int(Qt::AlignLeft), int(Qt::AlignHCenter), int(Qt::AlignRight),
                                    general };
    QTest::newRow("empty columns") << u"||"_s << QStringList { QString(), QString(), QString() }
                                   << QList<int> { general, general, general };
    QTest::newRow("marker only once") << u"<<a"_s << QStringList { u"<a"_s } << QList<int> { int(Qt::AlignLeft) };
    QTest::newRow("no format") << QString() << QStringList() << QList<int>();
}

void ResultGridTest::formats()
{
    QFETCH(QString, format);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, alignments);
    const QList<FormatColumn> columns = parseListFormat(format);
    QCOMPARE(columns.size(), headings.size());
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(columns[i].heading, headings[i]);
        QCOMPARE(int(columns[i].alignment), alignments[i]);
    }
}

void ResultGridTest::ichibaRows()
{
    ResultGrid grid;
    grid.setClock([] { return Now; });
    grid.setStores({ &m_items });
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    // Builds the list from the single store given; listShown is expected exactly once per build.
    grid.showIchibaResults();

    QCOMPARE(shown.size(), 1);
    QCOMPARE(grid.resultType(), std::optional(Search::ResultType::Ichiba));
    QVERIFY(grid.isGridShown());
    QVERIFY(grid.shownPicture().isEmpty());
    QTableView *table = grid.table();
    // Fourteen columns, and eleven grid rows: the heading and the ten records.
    QCOMPARE(table->model()->columnCount(), 14);
    QCOMPARE(grid.gridRowCount(), 11);
    // Headings without their alignment markers, centred.
    QCOMPARE(grid.cellText(0, 2), u"　　　　　　　　　　　商品名　　　　　　　　　　　"_s);
    QCOMPARE(grid.cellText(0, 3), u"    価格    "_s);
    QCOMPARE(grid.cellText(0, 13), u"評価"_s);
    QCOMPARE(table->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::Alignment(Qt::AlignCenter));
    // Columns sized by their headings; the name column is wider than the tax column.
    QVERIFY(table->columnWidth(2) > table->columnWidth(4));
    // Column 1 holds the thumbnails and has no width while thumbnails are switched off.
    QCOMPARE(table->columnWidth(1), 0);

    QCOMPARE(shownPositions(grid), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // Column 0 counts the hits from 1; the store position is the row's identity.
    QCOMPARE(grid.cellText(4, 0), u"4"_s);
    QCOMPARE(grid.positionOfRow(4), 3);
    QCOMPARE(grid.cellText(4, 2), u"商品 1003"_s);
    QCOMPARE(grid.cellText(4, 3), u"¥1,980"_s);
    QCOMPARE(grid.cellText(4, 13), u"4.50"_s);
    // Model row 3 is grid row 4. The mask keeps only the horizontal part, because the role can
    // also carry vertical flags.
    QCOMPARE(table->model()->index(3, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    QCOMPARE(table->model()->index(3, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignLeft);
    QCOMPARE(table->model()->index(3, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);

    // Icons by key, centred pictures in cells without text.
    const QStringList keys
        = { u"TaxADD"_s, u"PostageADD"_s, u"Asuraku"_s, u"Overseas"_s, QString(), u"Availability"_s };
    // Grid row 4 is position 3: taxExtra gives TaxADD in column 4, postage 255 gives PostageADD in
    // 8, next-day delivery gives Asuraku in 9 and shipping overseas gives Overseas in 10. No card
    // leaves column 11 without key or picture, availability gives column 12. None of these cells
    // has text.
    const QList<int> columns = { 4, 8, 9, 10, 11, 12 };
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(grid.pictureKey(4, columns[i]), keys[i]);
        QCOMPARE(grid.cellPicture(4, columns[i]).isNull(), keys[i].isEmpty());
        QVERIFY(grid.cellText(4, columns[i]).isEmpty());
    }
    // Grid row 8 is position 7, which takes cards and includes tax, so it has a card icon and no
    // tax icon.
    QCOMPARE(grid.pictureKey(8, 11), u"CreditCard"_s);
    QCOMPARE(grid.pictureKey(8, 4), QString());
    // The current cell of an Ichiba list is row 1, column 1.
    QCOMPARE(table->currentIndex().row(), 0);
    QCOMPARE(table->currentIndex().column(), 1);
}

void ResultGridTest::filters_data()
{
    QTest::addColumn<Search::ListFilters>("filters");
    QTest::addColumn<QList<int>>("positions");

    // Expected positions follow from store(): tax includes 1, 4 and 7; postage 2 and 7; cards 7
    // and 9; all three only 7.
    QTest::newRow("tax") << Search::ListFilters { true, false, false } << QList<int> { 1, 4, 7 };
    QTest::newRow("postage") << Search::ListFilters { false, true, false } << QList<int> { 2, 7 };
    QTest::newRow("card") << Search::ListFilters { false, false, true } << QList<int> { 7, 9 };
    QTest::newRow("all three") << Search::ListFilters { true, true, true } << QList<int> { 7 };
}

void ResultGridTest::filters()
{
    QFETCH(Search::ListFilters, filters);
    QFETCH(QList<int>, positions);
    ResultGrid grid;
    grid.setStores({ &m_items });
    grid.showIchibaResults();
    // The spy starts after the first build, so it counts only the rebuilds caused by the three
    // setters.
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    // Each button lists the store again at once.
    grid.setTaxFilter(filters.taxIncluded);
    grid.setPostageFilter(filters.postageIncluded);
    grid.setCardFilter(filters.cardOnly);
    // Three rebuilds even when a setter keeps its value, as setting false on the already off
    // postage and card filters in the "tax" row does.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shownPositions(grid), positions);
    // Rows keep their store positions, so the row of position 7 is still found.
    QCOMPARE(grid.findGridRow(7), int(positions.indexOf(7)) + 1);
    QCOMPARE(grid.findGridRow(0), -1);
}

void ResultGridTest::filterReleaseShowsRowsAgain()
{
    // Both records add tax, so the tax filter hides both.
    QList<ItemRecord> records = { item(u"1"_s, true, true, false), item(u"2"_s, true, false, false) };
    ResultGrid grid;
    grid.setStores({ &records });
    // A filter set before the first build already applies to it; as no row is left, the grid shows
    // the NotFoundFilter picture instead of the table.
    grid.setTaxFilter(true);
    grid.showIchibaResults();
    QVERIFY(!grid.isGridShown());
    QCOMPARE(grid.shownPicture(), u"NotFoundFilter"_s);

    // Switching the filter off rebuilds the list without another show call.
    grid.setTaxFilter(false);
    QVERIFY(grid.isGridShown());
    QCOMPARE(shownPositions(grid), (QList<int> { 0, 1 }));
}

void ResultGridTest::notFound()
{
    QList<ItemRecord> empty;
    ResultGrid grid;
    grid.setStores({ &m_items });
    grid.showIchibaResults();
    QVERIFY(grid.isGridShown());

    // The grid reads the store again on the next build, so swapping in an empty list turns the
    // table into the NotFound picture.
    grid.setStores({ &empty });
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    grid.showIchibaResults();
    QCOMPARE(shown.size(), 1);
    QVERIFY(!grid.isGridShown());
    QCOMPARE(grid.shownPicture(), u"NotFound"_s);
    // A filter on an empty store keeps saying that nothing was found.
    grid.setCardFilter(true);
    // With no records the picture stays NotFound rather than becoming NotFoundFilter.
    QCOMPARE(grid.shownPicture(), u"NotFound"_s);

    // The searching picture replaces the grid too, whatever was shown before.
    grid.showSearching();
    QVERIFY(!grid.isGridShown());
    QCOMPARE(grid.shownPicture(), u"NowSearching"_s);
}

void ResultGridTest::switchesBeforeAnyList()
{
    ResultGrid grid;
    grid.setStores({ &m_items });
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    // Before any list has been built, the switches only keep their state: nothing is listed and
    // the result type stays empty.
    grid.setTaxFilter(true);
    grid.setThumbnails(true);
    QCOMPARE(shown.size(), 0);
    QCOMPARE(grid.resultType(), std::optional<Search::ResultType>());
    QVERIFY(grid.filters().taxIncluded);
    QVERIFY(grid.thumbnails());
}

void ResultGridTest::filterButtonsOfList_data()
{
    QTest::addColumn<int>("resultType");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("postage");
    QTest::addColumn<bool>("card");
    QTest::addColumn<bool>("relistsOnFilter");

    // Each row gives the filter buttons a list type enables. Books enable only postage, vacancies
    // none, and filtering a vacancy list does not rebuild it.
    QTest::newRow("ichiba") << int(Search::ResultType::Ichiba) << true << true << true << true;
    QTest::newRow("books") << int(Search::ResultType::Books) << false << true << false << true;
    QTest::newRow("vacancies") << int(Search::ResultType::Vacancy) << false << false << false << false;
}

void ResultGridTest::filterButtonsOfList()
{
    QFETCH(int, resultType);
    QFETCH(bool, tax);
    QFETCH(bool, postage);
    QFETCH(bool, card);
    QFETCH(bool, relistsOnFilter);
    ResultGrid grid;
    grid.setStores({ &m_items });
    QSignalSpy buttons(&grid, &ResultGrid::filterButtonsChanged);
    // showList sends filterButtonsChanged exactly once, with the enabled buttons as its first
    // argument.
    grid.showList(Search::ResultType(resultType));
    QCOMPARE(buttons.size(), 1);
    const auto enabled = buttons.first().first().value<Search::FilterButtons>();
    QCOMPARE(enabled, (Search::FilterButtons { tax, postage, card }));
    QCOMPARE(grid.filterButtons(), enabled);

    QSignalSpy shown(&grid, &ResultGrid::listShown);
    grid.setPostageFilter(true);
    QCOMPARE(shown.size(), relistsOnFilter ? 1 : 0);
}

void ResultGridTest::thumbnails()
{
    QVERIFY(m_cache.isValid());
    const QString folder = m_cache.path();
    // Record 0 was tried and is in the cache, record 1 was tried but its file is too short, record 2 was
    // not tried yet.
    m_items[0].workFlags = 1;
    m_items[1].workFlags = 1;
    writeFile(Search::itemImageFileName(folder, m_items[0].itemCode.toString(), u"S"_s), pngBytes(Qt::red));
    writeFile(Search::itemImageFileName(folder, m_items[1].itemCode.toString(), u"S"_s), QByteArray(255, 'x'));

    ResultGrid grid;
    grid.setCacheFolder(folder);
    grid.setStores({ &m_items });
    grid.showIchibaResults();
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    // Turning thumbnails on over a built list rebuilds it once and widens column 1 and every row
    // to ThumbnailSize, with word wrap on.
    grid.setThumbnails(true);
    QCOMPARE(shown.size(), 1);

    QTableView *table = grid.table();
    QCOMPARE(table->columnWidth(1), ResultGrid::ThumbnailSize);
    QCOMPARE(table->rowHeight(0), ResultGrid::ThumbnailSize);
    QVERIFY(table->wordWrap());
    QCOMPARE(grid.pictureKey(1, 1), ResultGrid::CachedThumbnail);
    // Pixel (0, 1) of pngBytes(Qt::red) is red, which shows the grid read the cached file.
    QCOMPARE(grid.cellPicture(1, 1).toImage().pixelColor(0, 1), QColor(Qt::red));
    QCOMPARE(grid.pictureKey(2, 1), u"NoImageS"_s);
    QCOMPARE(grid.pictureKey(3, 1), u"ImageNowLoading"_s);

    // A picture placed later keeps the user's current cell.
    table->setCurrentIndex(table->model()->index(5, 2));
    // The picture of grid row 1 is put on row 3, which then reports the cached key while the
    // current cell set just before stays where it was.
    grid.setThumbnail(3, grid.cellPicture(1, 1));
    QCOMPARE(grid.pictureKey(3, 1), ResultGrid::CachedThumbnail);
    QCOMPARE(table->currentIndex().row(), 5);
    QCOMPARE(table->currentIndex().column(), 2);
}

void ResultGridTest::thumbnailSwitchOff()
{
    ResultGrid grid;
    grid.setStores({ &m_items });
    // Read before any change, to check that switching off brings back the table's default row
    // height.
    const int defaultHeight = grid.table()->verticalHeader()->defaultSectionSize();
    // Set before the first build, the switch already applies when the list is built.
    grid.setThumbnails(true);
    grid.showIchibaResults();
    QCOMPARE(grid.table()->rowHeight(0), ResultGrid::ThumbnailSize);
    grid.setThumbnails(false);
    QCOMPARE(grid.table()->columnWidth(1), 0);
    QCOMPARE(grid.table()->rowHeight(0), defaultHeight);
    QVERIFY(!grid.table()->wordWrap());
    // Switching off clears the thumbnail pictures and their keys.
    QVERIFY(grid.cellPicture(1, 1).isNull());
    QVERIFY(grid.pictureKey(1, 1).isEmpty());

    // The switch lists an empty store again only when it has records.
    QList<ItemRecord> empty;
    grid.setStores({ &empty });
    QSignalSpy shown(&grid, &ResultGrid::listShown);
    grid.setThumbnails(true);
    QCOMPARE(shown.size(), 0);
}

void ResultGridTest::clicks()
{
    ResultGrid grid;
    // The grid is shown and exposed so that mouse clicks at a cell's centre reach the table's
    // viewport.
    grid.resize(900, 400);
    grid.setStores({ &m_items });
    // With the tax filter the rows are positions 1, 4 and 7, so model row 2 is position 7.
    grid.setTaxFilter(true);
    grid.showIchibaResults();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicked(&grid, &ResultGrid::rowClicked);
    QSignalSpy activated(&grid, &ResultGrid::rowActivated);
    QTableView *table = grid.table();

    // The third row shows the record at position 7.
    const QRect cell = table->visualRect(table->model()->index(2, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Waited for rather than checked at once, since the click signal may come after the event loop
    // has run again.
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    // rowClicked carries the store position, not the row.
    QCOMPARE(clicked.first().first().toInt(), 7);
    QCOMPARE(table->currentIndex().row(), 2);

    // The right button and the heading report nothing.
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cell.center());
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Events are processed so that a late signal from either click would be counted before the
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(clicked.size(), 1);

    // A double click is a click followed by the second press.
    const QPoint second = table->visualRect(table->model()->index(1, 2)).center();
    // The first click on model row 1 (position 4) comes before the double click, as a user's
    // would.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toInt(), 4);
    table->setCurrentIndex(table->model()->index(0, 2));
    // Return on model row 0 activates position 1.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated.last().first().toInt(), 1);
}

void ResultGridTest::numbersAcrossPages()
{
    // The second result page starts at hit 31; filtered rows keep the numbers of their records.
    ResultGrid grid;
    grid.setStores({ &m_items });
    // Column 0 shows first number + position: positions 1, 4 and 7 give 32, 35 and 38.
    grid.setFirstNumber(31);
    grid.setTaxFilter(true);
    grid.showIchibaResults();
    QCOMPARE(shownPositions(grid), (QList<int> { 1, 4, 7 }));
    QCOMPARE(grid.cellText(1, 0), u"32"_s);
    QCOMPARE(grid.cellText(2, 0), u"35"_s);
    QCOMPARE(grid.cellText(3, 0), u"38"_s);
    QCOMPARE(grid.findGridRow(7), 3);

    // A number that is not a store position finds nothing, whatever column 0 shows.
    QCOMPARE(grid.findGridRow(31), -1);
    grid.setFirstNumber(0);
    // Zero is read back as 1.
    QCOMPARE(grid.firstNumber(), 1);
}

void ResultGridTest::currentRowFollowsKeys()
{
    ResultGrid grid;
    grid.resize(900, 400);
    grid.setStores({ &m_items });
    QSignalSpy moved(&grid, &ResultGrid::currentRecordChanged);
    QSignalSpy clicked(&grid, &ResultGrid::rowClicked);
    grid.showIchibaResults();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Building the list sets the current cell without reporting it.
    QCOMPARE(moved.size(), 0);

    QTableView *table = grid.table();
    table->setFocus();
    // Down moves from model row 0 to grid row 2, and the signal carries that row's position.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.last().first().toInt(), grid.positionOfRow(2));
    QTest::keyClick(table, Qt::Key_PageDown);
    QCOMPARE(moved.size(), 2);
    // After PageDown the model row of the current cell is turned into a grid row by adding one.
    QCOMPARE(moved.last().first().toInt(), grid.positionOfRow(table->currentIndex().row() + 1));

    // A click reports the click alone.
    const QRect cell = table->visualRect(table->model()->index(0, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    // The click moves the current cell to row 0, yet currentRecordChanged is not sent for it.
    QCOMPARE(moved.size(), 2);
    QCOMPARE(clicked.last().first().toInt(), grid.positionOfRow(1));
}

void ResultGridTest::mergedHotelCells()
{
    HotelInfo first;
    first.hotelNo = 1;
    first.hotelName = u"山の宿"_s;
    first.access = u"駅から5分"_s;
    HotelInfo second = first;
    second.hotelNo = 2;
    second.hotelName = u"海の宿"_s;
    // Plan i belongs to hotels[i]: two plans of the first hotel, then one of the second.
    QList<HotelInfo> hotels = { first, first, second };
    QList<RoomPlan> plans(3);
    plans[0].roomName = u"和室"_s;
    plans[1].roomName = u"洋室"_s;
    plans[2].roomName = u"和室"_s;
    ResultGrid grid;
    Search::ResultStores stores;
    stores.vacancyHotels = &hotels;
    stores.vacancyPlans = &plans;
    grid.setStores(stores);
    grid.showList(Search::ResultType::Vacancy);

    QCOMPARE(grid.gridRowCount(), 4);
    QTableView *table = grid.table();
    // The plans of one hotel share its name cell; the access text runs over all three rows.
    QCOMPARE(table->rowSpan(0, 1), 2);
    QCOMPARE(table->rowSpan(2, 1), 1);
    QCOMPARE(table->rowSpan(0, 2), 3);
    QCOMPARE(table->rowSpan(0, 3), 1);
    // Merging does not change identity: grid row 2 is still position 1.
    QCOMPARE(grid.positionOfRow(2), 1);
    QVERIFY(table->wordWrap());
}

void ResultGridTest::setUpHotelStores(ResultGrid &grid)
{
    m_keywordHotels.clear();
    for (int i = 0; i < 4; ++i) {
        HotelInfo hotel;
        hotel.hotelNo = 100 + i;
        hotel.hotelName = u"宿 "_s + QString::number(i);
        hotel.middleClassCode = u"tokyo"_s;
        hotel.smallClassCode = i < 3 ? u"shinjuku"_s : u"shibuya"_s;
        m_keywordHotels.append(hotel);
    }
    // Maps area codes to the names the keyword list shows; all four hotels are in one prefecture
    // and the first three in one district.
    grid.setAreaTable({ { u"tokyo"_s, u"東京都"_s, AreaRecord::Middle },
        { u"shinjuku"_s, u"新宿"_s, AreaRecord::Small }, { u"shibuya"_s, u"渋谷"_s, AreaRecord::Small } });
    HotelInfo mountain;
    mountain.hotelNo = 1;
    mountain.hotelName = u"山の宿"_s;
    mountain.access = u"駅から5分"_s;
    HotelInfo sea = mountain;
    sea.hotelNo = 2;
    sea.hotelName = u"海の宿"_s;
    sea.access = u"港の前"_s;
    // Three plans of the mountain hotel, then one of the sea hotel, with differing access texts.
    m_planHotels = { mountain, mountain, mountain, sea };
    m_plans = QList<RoomPlan>(4);
    for (int i = 0; i < 4; ++i) {
        m_plans[i].roomName = u"部屋 "_s + QString::number(i);
    }
    Search::ResultStores stores;
    stores.keywordHotels = &m_keywordHotels;
    stores.vacancyHotels = &m_planHotels;
    stores.vacancyPlans = &m_plans;
    grid.setStores(stores);
}

void ResultGridTest::mergedCellsActOnTheirOwnRow_data()
{
    QTest::addColumn<Search::ResultType>("type");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("firstRow"); // the block's first row (a table row)
    // The model row that is clicked, inside the block.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position"); // the store position of that row's record

    // Keyword hotels merge the prefecture (all four rows) and the district (the first three).
    QTest::newRow("keyword prefecture, second row") << Search::ResultType::KeywordHotel << 2 << 0 << 1 << 1;
    QTest::newRow("keyword prefecture, last row") << Search::ResultType::KeywordHotel << 2 << 0 << 3 << 3;
    QTest::newRow("keyword district, last row") << Search::ResultType::KeywordHotel << 3 << 0 << 2 << 2;
    // Vacancies merge the hotel's name (the first three plans) and its access text.
    QTest::newRow("vacancy name, second row") << Search::ResultType::Vacancy << 1 << 0 << 1 << 1;
    QTest::newRow("vacancy name, last row") << Search::ResultType::Vacancy << 1 << 0 << 2 << 2;
    QTest::newRow("vacancy access, last row") << Search::ResultType::Vacancy << 2 << 0 << 2 << 2;
}

void ResultGridTest::mergedCellsActOnTheirOwnRow()
{
    QFETCH(Search::ResultType, type);
    QFETCH(int, column);
    QFETCH(int, firstRow);
    QFETCH(int, row);
    QFETCH(int, position);

    ResultGrid grid;
    grid.resize(900, 400);
    setUpHotelStores(grid);
    grid.showList(type);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTableView *table = grid.table();
    // Checks that the clicked row lies inside the block, for example the prefecture block of four
    // rows from row 0 holds row 3 because 4 > 3.
    QVERIFY2(table->rowSpan(firstRow, column) > row - firstRow, "the cell is part of a merged block");
    // positionOfRow takes grid rows, which count from 1.
    QCOMPARE(grid.positionOfRow(row + 1), position);

    QSignalSpy clicked(&grid, &ResultGrid::rowClicked);
    QSignalSpy activated(&grid, &ResultGrid::rowActivated);
    QSignalSpy menu(&grid, &ResultGrid::rowMenuRequested);
    QSignalSpy moved(&grid, &ResultGrid::currentRecordChanged);
    // The middle of the row's own stretch of the merged cell.
    const QPoint point(table->columnViewportPosition(column) + table->columnWidth(column) / 2,
        table->rowViewportPosition(row) + table->rowHeight(row) / 2);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    QCOMPARE(clicked.last().first().toInt(), position);
    QCOMPARE(table->currentIndex().row(), row);
    // The row alone is selected, not the rows of the block.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), row);

    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.last().first().toInt(), position);
    QCOMPARE(table->currentIndex().row(), row);

    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated.last().first().toInt(), position);

    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, point);
    QCOMPARE(menu.size(), 1);
    // The menu signal carries both the position and the column under the pointer.
    QCOMPARE(menu.last().at(0).toInt(), position);
    QCOMPARE(menu.last().at(1).toInt(), column);
    QCOMPARE(table->currentIndex().row(), row);

    // The keys go on row by row from there, in and out of the block.
    moved.clear();
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), row - 1);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.last().first().toInt(), position - 1);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), row);
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.last().first().toInt(), position);
}

void ResultGridTest::numberColumnStaysBesideItsRows()
{
    // Thirty more records make forty rows, enough for both scroll bars to move in the 500 by 300
    // grid.
    for (int i = 10; i < 40; ++i) {
        m_items.append(item(QString::number(1000 + i), false, false, false));
    }
    ResultGrid grid;
    grid.resize(500, 300);
    grid.setStores({ &m_items });
    grid.showIchibaResults();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTableView *table = grid.table();
    // A second view showing column 0 at the left edge of the table's viewport, whatever the table
    // is scrolled to.
    QTableView *numbers = grid.frozenColumn();
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    QVERIFY(table->horizontalScrollBar()->value() > table->columnWidth(0));
    QVERIFY(table->verticalScrollBar()->value() > 0);

    // The table's own column 0 has scrolled away; the numbers are still at the left edge.
    QVERIFY(table->columnViewportPosition(0) + table->columnWidth(0) <= 0);
    QVERIFY(numbers->isVisible());
    QCOMPARE(numbers->mapTo(&grid, QPoint()).x(), table->viewport()->mapTo(&grid, QPoint()).x());
    // The frozen column is as wide as the table's own column 0.
    QCOMPARE(numbers->columnWidth(0), table->columnWidth(0));

    // Beside each row in view is that row's number: the row at the same height in both views.
    const int firstShown = table->rowAt(0);
    QVERIFY(firstShown > 0);
    for (int row = firstShown; row < firstShown + 5; ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, 5));
        const QRect number = numbers->visualRect(numbers->model()->index(row, 0));
        // Both views are mapped into grid coordinates, so each number must sit at the same height
        // as its row and be as tall.
        QCOMPARE(numbers->viewport()->mapTo(&grid, number.topLeft()).y(),
            table->viewport()->mapTo(&grid, cell.topLeft()).y());
        QCOMPARE(number.height(), cell.height());
        // Unfiltered and from first number 1, row r shows r + 1.
        QCOMPARE(numbers->model()->index(row, 0).data().toString(), QString::number(row + 1));
    }

    // A click on a number is a click on its row.
    QSignalSpy clicked(&grid, &ResultGrid::rowClicked);
    const QRect number = numbers->visualRect(numbers->model()->index(firstShown + 1, 0));
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, number.center());
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
    // Unfiltered, the position of model row firstShown + 1 is that same number.
    QCOMPARE(clicked.last().first().toInt(), firstShown + 1);
    QCOMPARE(table->currentIndex().row(), firstShown + 1);
    QCOMPARE(table->columnViewportPosition(0) + table->columnWidth(0) <= 0, true); // no sideways jump

    // A new list starts at its first row and column.
    grid.setTaxFilter(true);
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
    QCOMPARE(numbers->verticalScrollBar()->value(), 0);
}

void ResultGridTest::listIsVisibleOnlyOnScreen()
{
    QWidget window;
    // The grid is a child of the window, so hiding the grid alone keeps the window on screen.
    auto *grid = new ResultGrid(&window);
    grid->setStores({ &m_items });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!grid->isListVisible()); // no list yet
    grid->showIchibaResults();
    QVERIFY(grid->isListVisible());
    grid->hide();
    // Hidden, the grid still counts as showing its table, but the list is no longer visible.
    QVERIFY(grid->isGridShown());
    QVERIFY(!grid->isListVisible());
    grid->show();
    // The searching picture takes the table's place, so the list is not visible even with the grid
    // shown.
    grid->showSearching();
    QVERIFY(!grid->isListVisible());
}

void ResultGridTest::cellsWidenNarrowColumns()
{
    // A charge wider than its heading is shown whole; a long room name widens its column only so far.
    HotelInfo hotel;
    hotel.hotelNo = 1;
    hotel.hotelName = u"山の宿"_s;
    QList<HotelInfo> hotels = { hotel, hotel };
    QList<RoomPlan> plans(2);
    // Seven digits turn into "¥1,234,567", wider than the charge column's heading.
    plans[0].rakutenCharge = u"1234567"_s;
    plans[0].roomName = QString(60, u'部');
    plans[1].rakutenCharge = u"9800"_s;
    plans[1].roomName = u"和室"_s;
    ResultGrid grid;
    Search::ResultStores stores;
    stores.vacancyHotels = &hotels;
    stores.vacancyPlans = &plans;
    grid.setStores(stores);
    grid.showList(Search::ResultType::Vacancy);

    QTableView *table = grid.table();
    const QFontMetrics metrics(table->font());
    QCOMPARE(grid.cellText(1, 4), u"¥1,234,567"_s);
    // A cell's text widens its column past the heading's width.
    QVERIFY(table->columnWidth(4) >= metrics.horizontalAdvance(u"¥1,234,567"_s));
    QVERIFY(table->columnWidth(3) < metrics.horizontalAdvance(plans[0].roomName));
    // The sixty-character room name makes its column wider than its heading plus 8, yet narrower
    // than the name itself.
    QVERIFY(table->columnWidth(3) > metrics.horizontalAdvance(u"部屋名称"_s) + 8);
    // Headings stay the least width: the point rate is narrower than its heading.
    QCOMPARE(grid.cellText(1, 7), u"0%"_s);
    // The point rate "0%" is narrower than its heading, so the column keeps the heading's width
    // plus 8.
    QCOMPARE(table->columnWidth(7), metrics.horizontalAdvance(u"Pts."_s) + 8);
}

QTEST_MAIN(ResultGridTest)
#include "resultgrid_test.moc"
