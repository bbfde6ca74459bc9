/*
 * Qt Test suite that drives the four search panels (Ichiba, Books, Auction, Travel) through their
 * values(), setValues() and child widgets looked up by object name. It checks start-up values,
 * value round trips, price list contents, how typed prices are stored, Enter-key searches, paste
 * filtering and the Travel check-in and check-out rules. Helpers in the anonymous namespace build
 * a panel from the Panel enum, find its search button, turn a signal name into a QMetaMethod for
 * QSignalSpy, and look up named children with a warning when one is absent. Each _data function
 * feeds the test of the same name. Every TravelPanel here gets a clock lambda so its dates are
 * fixed, and main creates the QApplication that the widgets and clipboard need before running the
 * tests.
 */
#include "ui/auctionpanel.h"
#include "ui/bookspanel.h"
#include "ui/ichibapanel.h"
#include "ui/travelpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using namespace Tomo;
using Tomo::Ui::AuctionPanel;
using Tomo::Ui::BooksPanel;
using Tomo::Ui::IchibaPanel;
using Tomo::Ui::TravelPanel;

namespace {

// Chooses which panel makePanel builds; Q_DECLARE_METATYPE below lets it be stored in a QTest data
// column.
enum class Panel { Ichiba, Books, Auction, Travel };

// A fixed moment for the Travel panel's clock.
const QDateTime Now(QDate(2024, 5, 1), QTime(10, 0));

// Returns an owned panel for the data-driven tests; the Travel panel gets a clock fixed at Now and
// false as its second argument, matching the non-premium rows of travelStartDates. The trailing
// empty return is reached only for a value outside the enum and yields a null pointer.
std::unique_ptr<QWidget> makePanel(Panel panel)
{
    switch (panel) {
    case Panel::Ichiba:
        return std::make_unique<IchibaPanel>();
    case Panel::Books:
        return std::make_unique<BooksPanel>();
    case Panel::Auction:
        return std::make_unique<AuctionPanel>();
    case Panel::Travel:
        // The lambda captures nothing, so every call of the panel's clock gives the same moment,
        // 10:00 on 1 May 2024.
        return std::make_unique<TravelPanel>([] { return Now; }, false);
    }
    return {};
}

// The button whose enabled state the Enter key follows: the keyword hotel search on the Travel panel.
QPushButton *searchButtonOf(QWidget *panel)
{
    // The Travel panel hands out its hotel search button directly, so no name lookup is needed.
    if (auto *travel = qobject_cast<TravelPanel *>(panel)) {
        return travel->hotelSearchButton();
    }
    // replace works on the copy returned by objectName(), so the panel's own name is untouched; a
    // name without FrameSearch is looked up unchanged, and findChild returns null when nothing
    // matches.
    const QString name = panel->objectName().replace(u"FrameSearch"_s, u"CommandSearch"_s);
    return panel->findChild<QPushButton *>(name);
}

// Turns a normalized signature such as searchRequested() into the QMetaMethod form that QSignalSpy
// accepts when a signal is known only by name at run time. For an absent signature indexOfSignal
// gives -1 and the method is invalid, so enterInAControl checks indexOfSignal before calling this.
QMetaMethod signalOf(const QObject *object, const char *signature)
{
    const QMetaObject *meta = object->metaObject();
    return meta->method(meta->indexOfSignal(signature));
}

// Finds a descendant by type and object name; on a miss it logs the name and returns null, so the
// test log names the widget that could not be found.
template <typename T> T *child(const QWidget *panel, const QString &name)
{
    T *found = panel->findChild<T *>(name);
    if (!found) {
        qWarning("no child %s", qPrintable(name));
    }
    return found;
}

// Collects every item text of the combo in index order, so a whole list can be compared in one
// QCOMPARE.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

} // namespace

// Lets QTest::addColumn<Panel> and QFETCH carry the enum in data rows.
Q_DECLARE_METATYPE(Panel)

class PanelsTest final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots in declaration order, and a slot ending in _data supplies the
    // rows for the slot of the same name without the suffix.
    void booksCategoryShowsItsFields_data();
    void booksCategoryShowsItsFields();
    void booksHiddenFieldKeepsItsText();
    void booksUnknownCategoryChangesNothing();

    void ichibaDefaults();
    void booksDefaults();
    void auctionDefaults();
    void travelDefaults();

    void ichibaRoundTrip();
    void booksRoundTrip();
    void auctionRoundTrip();
    void travelRoundTrip();

    void priceListsShowTheYenSign_data();
    void priceListsShowTheYenSign();
    void typedPriceIsKeptWithTheCurrencySign_data();
    void typedPriceIsKeptWithTheCurrencySign();

    void enterInAControl_data();
    void enterInAControl();
    void pastedLineBreaksAndTabsAreDropped_data();
    void pastedLineBreaksAndTabsAreDropped();

    void travelStartDates_data();
    void travelStartDates();
    void checkInNotLaterThanNowBecomesNow_data();
    void checkInNotLaterThanNowBecomesNow();
    void checkInChangeMovesCheckOut();
    void checkOutChangeLeavesCheckIn();
    void storedPastStayStartsNow();
};

// ---- Books fields per category ----

void PanelsTest::booksCategoryShowsItsFields_data()
{
    // One row per Books category from 0 to 7. Each row holds the keyword label's picture key and
    // tooltip, then the keys and tips of the four added fields, then whether the preview, NG word
    // and book size controls are visible and whether the any-word button is enabled.
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("keywordKey");
    QTest::addColumn<QString>("keywordTip");
    QTest::addColumn<QStringList>("addedKeys"); // empty = hidden
    QTest::addColumn<QStringList>("addedTips");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("ngWord");
    QTest::addColumn<bool>("bookSize");
    QTest::addColumn<bool>("anyWord");

    // Tooltips that several categories share are declared once here and reused by name in the
    // rows.
    const QString book = u"書名で検索します。"_s;
    const QString author = u"著者名で検索します。"_s;
    const QString publisher = u"出版社で検索します。"_s;
    const QString isbn = u"ISBNコードで検索します。"_s;
    const QString maker = u"発売元名で検索します。"_s;
    const QString makerCode = u"メーカー品番で検索します。"_s;
    const QString jan = u"JANコードで検索します。"_s;

    // Category 0 shows only the fourth added field, keyed ISBN_JAN, and is the only row in which
    // the NG word field and the any-word button are on.
    QTest::newRow("0 all Books")
        << 0 << u"KEYWORD"_s << u"商品検索する際のキーワードです。スペースで区切って複数のキーワードが指定出来ます。"_s
        << QStringList { {}, {}, {}, u"ISBN_JAN"_s }
        << QStringList { {}, {}, {}, u"ISBNまたは、JANコードで検索します。"_s } << true << true << false << true;
    // Books is the only category that shows the book size combo; the preview control shows only
    // for categories 0, 1 and 7.
    QTest::newRow("1 books") << 1 << u"TITLE"_s << book << QStringList { u"AUTHOR"_s, u"PUBLISHER"_s, {}, u"ISBN"_s }
                             << QStringList { author, publisher, {}, isbn } << true << false << true << false;
    QTest::newRow("2 CD") << 2 << u"TITLE"_s << u"CDタイトルで検索します。"_s
                          << QStringList { u"ARTIST"_s, u"MAKER"_s, {}, u"JAN"_s }
                          << QStringList { u"アーティスト名で検索します。"_s, maker, {},
                                 u"CDのJANコードで検索します。"_s }
                          << false << false << false << false;
    QTest::newRow("3 DVD") << 3 << u"TITLE"_s << u"DVDタイトルで検索します。"_s
                           << QStringList { u"ACTOR"_s, u"MAKER"_s, {}, u"JAN"_s }
                           << QStringList { u"出演者・監督名で検索します。"_s, maker, {},
                                  u"DVD等のJANコードで検索します。"_s }
                           << false << false << false << false;
    // PC software and games (row 6) are the only categories that show all four added fields, each
    // with its own key.
    QTest::newRow("4 PC software") << 4 << u"TITLE"_s << book
                                   << QStringList { u"OS"_s, u"MAKER_CODE"_s, u"MAKER"_s, u"JAN"_s }
                                   << QStringList { u"対応ＯＳで検索します。"_s, makerCode, maker, jan } << false
                                   << false << false << false;
    QTest::newRow("5 foreign books") << 5 << u"TITLE"_s << book
                                     << QStringList { u"AUTHOR"_s, u"PUBLISHER"_s, {}, u"ISBN"_s }
                                     << QStringList { author, publisher, {}, isbn } << false << false << false << false;
    QTest::newRow("6 games") << 6 << u"TITLE"_s << u"ゲームタイトルで検索します。"_s
                             << QStringList { u"PLATFORM"_s, u"MAKER_CODE"_s, u"MAKER"_s, u"JAN"_s }
                             << QStringList { u"対応機種名で検索します。"_s, makerCode, maker, jan } << false << false
                             << false << false;
    // Magazines hide fields 0 and 2, which booksHiddenFieldKeepsItsText relies on.
    QTest::newRow("7 magazines") << 7 << u"TITLE"_s << book << QStringList { {}, u"PUBLISHER"_s, {}, u"JAN"_s }
                                 << QStringList { {}, publisher, {}, jan } << true << false << false << false;
}

void PanelsTest::booksCategoryShowsItsFields()
{
    QFETCH(int, category);
    QFETCH(QString, keywordKey);
    QFETCH(QString, keywordTip);
    QFETCH(QStringList, addedKeys);
    QFETCH(QStringList, addedTips);
    QFETCH(bool, preview);
    QFETCH(bool, ngWord);
    QFETCH(bool, bookSize);
    QFETCH(bool, anyWord);

    BooksPanel panel;
    // Whatever category was shown before, the new one shows exactly its own fields.
    for (int before = 0; before < 8; ++before) {
        // Every category from 0 to 7 is shown first, so a field or picture left over from the
        // earlier category fails some check; that gives eight predecessors per row and 64 pairs in
        // all.
        panel.setBooksPanelFields(before);
        panel.setBooksPanelFields(category);
        // Appended to failure messages so a failing check names the category shown before.
        const QByteArray context = "after category " + QByteArray::number(before);

        QCOMPARE(panel.category(), category);
        // For the keyword label, the test requires the pictureKey property to match and the pixmap
        // to be non-null.
        auto *keywordLabel = child<QLabel>(&panel, u"ImageKeyword_1"_s);
        QCOMPARE(keywordLabel->property("pictureKey").toString(), keywordKey);
        QVERIFY(!keywordLabel->pixmap().isNull());
        QCOMPARE(keywordLabel->toolTip(), keywordTip);

        for (int i = 0; i < 4; ++i) {
            auto *label = child<QLabel>(&panel, u"ImageAdded_"_s + QString::number(i));
            // An empty expected key means both the label and its line edit from addedBox must be
            // hidden; isVisibleTo(&panel) is used because the panel itself is never shown on
            // screen.
            const bool shown = !addedKeys[i].isEmpty();
            const QByteArray field = context + " field " + QByteArray::number(i);
            QVERIFY2(label->isVisibleTo(&panel) == shown, field.constData());
            QCOMPARE(panel.addedBox(i)->isVisibleTo(&panel), shown);
            // Key, pixmap and tooltip are checked only for shown fields; hidden fields are checked
            // for visibility alone.
            if (shown) {
                QCOMPARE(label->property("pictureKey").toString(), addedKeys[i]);
                QVERIFY(!label->pixmap().isNull());
                QCOMPARE(label->toolTip(), addedTips[i]);
            }
        }
        QVERIFY2(child<QLabel>(&panel, u"ImageChirayomi"_s)->isVisibleTo(&panel) == preview, context.constData());
        QCOMPARE(child<QCheckBox>(&panel, u"CheckChirayomi"_s)->isVisibleTo(&panel), preview);
        QVERIFY2(child<QLabel>(&panel, u"ImageNgword_1"_s)->isVisibleTo(&panel) == ngWord, context.constData());
        QCOMPARE(child<QLineEdit>(&panel, u"TextNgWord_1"_s)->isVisibleTo(&panel), ngWord);
        QVERIFY2(child<QLabel>(&panel, u"ImageBookSize"_s)->isVisibleTo(&panel) == bookSize, context.constData());
        QCOMPARE(child<QComboBox>(&panel, u"ComboBookSize"_s)->isVisibleTo(&panel), bookSize);
        // The any-word toggle is checked by its enabled state, unlike the other controls, which
        // are checked by visibility.
        QVERIFY2(child<QToolButton>(&panel, u"CheckFlagOr_1"_s)->isEnabled() == anyWord, context.constData());
    }
}

// Category 4 shows all four added boxes so each can be filled; category 7 then hides boxes 0 and
// 2, and category 4 shows them again.
void PanelsTest::booksHiddenFieldKeepsItsText()
{
    BooksPanel panel;
    panel.setBooksPanelFields(4); // all four fields
    const std::array<QString, 4> texts = { u"Windows"_s, u"ABC-123"_s, u"発売元"_s, u"4901234567890"_s };
    for (int i = 0; i < 4; ++i) {
        panel.addedBox(i)->setText(texts[i]);
    }
    child<QLineEdit>(&panel, u"TextNgWord_1"_s)->setText(u"中古"_s);

    panel.setBooksPanelFields(7); // magazines: only the publisher and JAN fields
    QVERIFY(!panel.addedBox(0)->isVisibleTo(&panel));
    QVERIFY(!panel.addedBox(2)->isVisibleTo(&panel));
    // addedTexts is compared as a whole, so the texts of the hidden boxes 0 and 2 must still be
    // reported alongside the visible ones.
    const Search::BooksPanelValues values = panel.values();
    QCOMPARE(values.category, 7);
    QCOMPARE(values.addedTexts, texts);
    QCOMPARE(values.ngKeyword, u"中古"_s);

    // Showing category 4 again must bring box 0 back with the text typed before it was hidden.
    panel.setBooksPanelFields(4);
    QCOMPARE(panel.addedBox(0)->text(), texts[0]);
    QVERIFY(panel.addedBox(0)->isVisibleTo(&panel));
}

// Categories outside 0 to 7 are ignored. The category stays 2 (CD) and its layout stays too: field
// 0 keeps the ARTIST key and field 2 stays hidden.
void PanelsTest::booksUnknownCategoryChangesNothing()
{
    BooksPanel panel;
    panel.setBooksPanelFields(2);
    for (const int category : { -1, 8, 100 }) {
        panel.setBooksPanelFields(category);
        QCOMPARE(panel.category(), 2);
        QCOMPARE(child<QLabel>(&panel, u"ImageAdded_0"_s)->property("pictureKey").toString(), u"ARTIST"_s);
        QVERIFY(!panel.addedBox(2)->isVisibleTo(&panel));
    }
    // Values with an unknown category keep the fields shown.
    Search::BooksPanelValues values;
    // 9 is also outside 0 to 7, so setValues leaves the category at 2 while taking the other
    // fields from the struct.
    values.category = 9;
    panel.setValues(values);
    QCOMPARE(panel.values().category, 2);
}

// ---- Start-up values ----

void PanelsTest::ichibaDefaults()
{
    // A fresh panel's values() must equal a default-constructed IchibaPanelValues, so the field
    // checks tie the struct defaults and the widgets' start-up state to the same values.
    IchibaPanel panel;
    const Search::IchibaPanelValues v = panel.values();
    QCOMPARE(v.keyword, QString());
    QCOMPARE(v.anyWord, false);
    QCOMPARE(v.sortText, u"楽天標準"_s);
    // The stored price text holds a backslash as the currency sign while the combo shows ¥0, as
    // the last check confirms; the maximum starts at ∞.
    QCOMPARE(v.minPriceText, u"\\0"_s);
    QCOMPARE(v.maxPriceText, u"∞"_s);
    QCOMPARE(v.nameOnly, false);
    QCOMPARE(v.pointRateOnly, false);
    QCOMPARE(v.pointRateText, u"2"_s);
    QCOMPARE(v.availableOnly, false);
    QCOMPARE(v.imageOnly, false);
    QCOMPARE(v.asurakuText, u"すべての商品"_s);
    QCOMPARE(v.overseasText, u"すべての商品"_s);
    QCOMPARE(v.purchaseType, 0);
    QCOMPARE(v, Search::IchibaPanelValues {});
    QCOMPARE(child<QComboBox>(&panel, u"ComboPriceMin_0"_s)->currentText(), u"¥0"_s);
}

void PanelsTest::booksDefaults()
{
    BooksPanel panel;
    const Search::BooksPanelValues v = panel.values();
    QCOMPARE(v.keyword, QString());
    QCOMPARE(v.anyWord, false);
    QCOMPARE(v.sortText, u"標準"_s);
    // The extra parentheses stop the comma inside the braces from splitting the macro arguments;
    // the same is done for the auction item types and the travel members.
    QCOMPARE(v.addedTexts, (std::array<QString, 4> {}));
    QCOMPARE(v.bookSizeIndex, 0);
    QCOMPARE(v.previewOnly, false);
    QCOMPARE(v.limitedOnly, false);
    QCOMPARE(v.nameOnly, false);
    QCOMPARE(v.availabilityIndex, 0);
    // includeUnavailable is the one Books flag that starts true.
    QCOMPARE(v.includeUnavailable, true);
    QCOMPARE(v.category, 0);
    QCOMPARE(v, Search::BooksPanelValues {});
    QCOMPARE(child<QComboBox>(&panel, u"ComboBookSize"_s)->currentText(), u"全て"_s);
    QCOMPARE(child<QComboBox>(&panel, u"ComboAvailability"_s)->currentText(), u"すべての商品"_s);
    QCOMPARE(child<QCheckBox>(&panel, u"CheckAvailability_1"_s)->text(), u"購入不可商品も探す"_s);
}

void PanelsTest::auctionDefaults()
{
    AuctionPanel panel;
    const Search::AuctionPanelValues v = panel.values();
    QCOMPARE(v.keyword, QString());
    QCOMPARE(v.sortText, u"残り時間が短い順"_s);
    QCOMPARE(v.minPriceText, u"\\0"_s);
    QCOMPARE(v.maxPriceText, u"∞"_s);
    QCOMPARE(v.minBuyItNowPriceText, u"\\0"_s);
    QCOMPARE(v.maxBuyItNowPriceText, u"∞"_s);
    // All three item types start checked.
    QCOMPARE(v.itemTypes, (std::array<bool, 3> { true, true, true }));
    QCOMPARE(v.nameOnly, false);
    QCOMPARE(v.buyItNowOnly, false);
    QCOMPARE(v.imageOnly, false);
    QCOMPARE(v.anonymousOnly, false);
    QCOMPARE(v.oneYenStartOnly, false);
    QCOMPARE(v.postageFreeOnly, false);
    QCOMPARE(v.excludeClosed, false);
    QCOMPARE(v.bidOption, 0);
    QCOMPARE(v.conditionOption, 0);
    QCOMPARE(v, Search::AuctionPanelValues {});
    QCOMPARE(child<QRadioButton>(&panel, u"OptionBid_0"_s)->text(), u"全て"_s);
    QCOMPARE(child<QRadioButton>(&panel, u"OptionAuctionNew_2"_s)->text(), u"新品"_s);
}

void PanelsTest::travelDefaults()
{
    // Check-in starts at the clock's moment and check-out exactly one day later, 10:00 on 2 May
    // 2024.
    TravelPanel panel([] { return Now; }, false);
    const Search::TravelPanelValues v = panel.values();
    QCOMPARE(v.keyword, QString());
    QCOMPARE(v.facilityNameOnly, false);
    QCOMPARE(v.checkIn, Now);
    QCOMPARE(v.checkOut, QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
    QCOMPARE(v.sortIndex, 0);
    QCOMPARE(v.breakfast || v.dinner || v.nonSmoking || v.internet || v.largeBath || v.hotSpring, false);
    QCOMPARE(v.rooms, 1);
    QCOMPARE(v.members, (std::array<int, 7> { 1, 0, 0, 0, 0, 0, 0 }));
    QCOMPARE(v.minPriceText, u"\\0"_s);
    QCOMPARE(v.maxPriceText, u"∞"_s);
    QCOMPARE(v.area, Search::TravelAreaSelection {});

    // Check-in and check-out come from the clock, not from the struct defaults, so they are copied
    // from the panel; every other field must match a default TravelPanelValues.
    Search::TravelPanelValues expected;
    expected.checkIn = v.checkIn;
    expected.checkOut = v.checkOut;
    QCOMPARE(v, expected);
    QCOMPARE(child<QComboBox>(&panel, u"ComboSort_3"_s)->currentText(), u"おすすめ順"_s);
    QCOMPARE(panel.keywordBox()->toolTip(), u"ホテル検索する際のキーワードです。空室検索時は意味がありません。"_s);
}

// ---- Values in and out ----

void PanelsTest::ichibaRoundTrip()
{
    // Most fields are set away from their defaults, so getting an equal struct back from values()
    // after setValues() shows that each one passes through the widgets both ways.
    Search::IchibaPanelValues in;
    in.keyword = u"任天堂 3DS"_s;
    in.anyWord = true;
    in.ngKeyword = u"中古"_s;
    in.shopCode = u"book"_s;
    in.sortText = u"価格が安い順"_s;
    // The stored \1,500 is shown in the combo as ¥1,500; the maximum ¥12345 is not a list entry
    // but still comes back exactly as set.
    in.minPriceText = u"\\1,500"_s;
    in.maxPriceText = u"\\12345"_s; // typed, not in the list
    in.nameOnly = true;
    in.pointRateOnly = true;
    in.pointRateText = u"5"_s;
    in.availableOnly = true;
    in.imageOnly = true;
    in.postageFreeOnly = true;
    in.creditCardOnly = true;
    in.purchaseType = 2;

    IchibaPanel panel;
    panel.setValues(in);
    QCOMPARE(child<QComboBox>(&panel, u"ComboPriceMin_0"_s)->currentText(), u"¥1,500"_s);
    QCOMPARE(child<QComboBox>(&panel, u"ComboPriceMax_0"_s)->currentText(), u"¥12345"_s);
    QCOMPARE(panel.values(), in);
}

void PanelsTest::booksRoundTrip()
{
    Search::BooksPanelValues in;
    in.keyword = u"ハリー・ポッター"_s;
    in.anyWord = true;
    in.ngKeyword = u"洋書"_s;
    in.sortText = u"発売日(古い順)"_s;
    // The third text is set even though category 1 hides that field; it must still survive the
    // round trip.
    in.addedTexts = { u"ローリング"_s, u"静山社"_s, u"unused"_s, u"9784915512377"_s };
    // bookSizeIndex and availabilityIndex are combo indexes; the checks below expect index 10 and
    // index 6 to select the named entries.
    in.bookSizeIndex = 10;
    in.previewOnly = true;
    in.limitedOnly = true;
    in.nameOnly = true;
    in.availabilityIndex = 6;
    in.includeUnavailable = false;
    in.category = 1;

    BooksPanel panel;
    panel.setValues(in);
    // setValues applies the category, switching the field layout to category 1 before the texts
    // are compared.
    QCOMPARE(panel.category(), 1);
    QCOMPARE(child<QComboBox>(&panel, u"ComboBookSize"_s)->currentText(), u"ムックその他"_s);
    QCOMPARE(child<QComboBox>(&panel, u"ComboAvailability"_s)->currentText(), u"メーカーに在庫確認"_s);
    QCOMPARE(panel.values(), in);
}

void PanelsTest::auctionRoundTrip()
{
    Search::AuctionPanelValues in;
    in.keyword = u"万年筆"_s;
    in.ngKeyword = u"ジャンク"_s;
    in.anyWord = true;
    in.sortText = u"入札件数が多い順"_s;
    in.minPriceText = u"\\1,500"_s;
    in.maxPriceText = u"\\100,000"_s;
    in.minBuyItNowPriceText = u"\\500"_s;
    in.maxBuyItNowPriceText = u"\\25,000"_s;
    // The second item type is turned off to show that each flag is carried separately.
    in.itemTypes = { true, false, true };
    in.nameOnly = true;
    in.buyItNowOnly = true;
    in.imageOnly = true;
    in.anonymousOnly = true;
    in.oneYenStartOnly = true;
    in.postageFreeOnly = true;
    in.excludeClosed = true;
    // bidOption 2 must check the radio button OptionBid_2, as verified below.
    in.bidOption = 2;
    in.conditionOption = 1;

    AuctionPanel panel;
    panel.setValues(in);
    QCOMPARE(child<QComboBox>(&panel, u"ComboPriceMin_2"_s)->currentText(), u"¥1,500"_s);
    QCOMPARE(child<QComboBox>(&panel, u"ComboBlowPriceMax"_s)->currentText(), u"¥25,000"_s);
    QVERIFY(child<QRadioButton>(&panel, u"OptionBid_2"_s)->isChecked());
    QCOMPARE(panel.values(), in);
}

void PanelsTest::travelRoundTrip()
{
    Search::TravelPanelValues in;
    in.keyword = u"箱根 温泉"_s;
    in.facilityNameOnly = true;
    in.checkIn = QDateTime(QDate(2024, 5, 10), QTime(15, 0));
    in.checkOut = QDateTime(QDate(2024, 5, 13), QTime(11, 0)); // three nights
    in.sortIndex = 2;
    in.breakfast = true;
    in.dinner = true;
    in.nonSmoking = true;
    in.internet = true;
    in.largeBath = true;
    in.hotSpring = true;
    // Large counts such as 10 rooms and 99 in the seventh member combo must be selectable and
    // reported back unchanged.
    in.rooms = 10;
    in.members = { 2, 1, 1, 0, 3, 0, 99 };
    in.minPriceText = u"\\1,500"_s; // typed
    in.maxPriceText = u"\\30,000"_s;

    // Check-in on 10 May is after the clock's 1 May, so the rule that moves past check-ins to now
    // leaves it and the three-night check-out as set.
    TravelPanel panel([] { return Now; }, false);
    panel.setValues(in);
    QCOMPARE(child<QComboBox>(&panel, u"ComboPriceMin_3"_s)->currentText(), u"¥1,500"_s);
    QCOMPARE(child<QComboBox>(&panel, u"ComboMembers_6"_s)->currentText(), u"99"_s);
    QCOMPARE(panel.values(), in);
}

// ---- Prices ----

void PanelsTest::priceListsShowTheYenSign_data()
{
    // Each row names a panel, a price combo and its full expected item list. Maximum lists end in
    // ∞. Travel uses its own charge scale, whose minimum list starts with ¥0 and whose maximum
    // list does not.
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("expected");

    const QStringList itemPrices = { u"¥0"_s, u"¥100"_s, u"¥500"_s, u"¥1,000"_s, u"¥1,500"_s, u"¥2,000"_s, u"¥2,500"_s,
        u"¥3,000"_s, u"¥5,000"_s, u"¥10,000"_s, u"¥25,000"_s, u"¥50,000"_s, u"¥100,000"_s };
    const QStringList charges
        = { u"¥5,000"_s, u"¥6,000"_s, u"¥7,000"_s, u"¥8,000"_s, u"¥9,000"_s, u"¥10,000"_s, u"¥12,000"_s, u"¥14,000"_s,
              u"¥16,000"_s, u"¥18,000"_s, u"¥20,000"_s, u"¥30,000"_s, u"¥40,000"_s, u"¥50,000"_s, u"¥100,000"_s };
    QTest::newRow("Ichiba min") << Panel::Ichiba << u"ComboPriceMin_0"_s << itemPrices;
    QTest::newRow("Ichiba max") << Panel::Ichiba << u"ComboPriceMax_0"_s << (itemPrices + QStringList { u"∞"_s });
    QTest::newRow("Auction min") << Panel::Auction << u"ComboPriceMin_2"_s << itemPrices;
    QTest::newRow("Auction max") << Panel::Auction << u"ComboPriceMax_2"_s << (itemPrices + QStringList { u"∞"_s });
    QTest::newRow("Auction buy-it-now min") << Panel::Auction << u"ComboBlowPriceMin"_s << itemPrices;
    QTest::newRow("Auction buy-it-now max")
        << Panel::Auction << u"ComboBlowPriceMax"_s << (itemPrices + QStringList { u"∞"_s });
    QTest::newRow("Travel min") << Panel::Travel << u"ComboPriceMin_3"_s << (QStringList { u"¥0"_s } + charges);
    QTest::newRow("Travel max") << Panel::Travel << u"ComboPriceMax_3"_s << (charges + QStringList { u"∞"_s });
}

// Besides the items, every price combo must be editable, which is how a price that is not in the
// list, such as ¥12345, can be entered, and must show up to 50 items at once.
void PanelsTest::priceListsShowTheYenSign()
{
    QFETCH(Panel, panel);
    QFETCH(QString, box);
    QFETCH(QStringList, expected);

    const std::unique_ptr<QWidget> widget = makePanel(panel);
    auto *combo = child<QComboBox>(widget.get(), box);
    QCOMPARE(itemsOf(combo), expected);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->maxVisibleItems(), 50);
}

void PanelsTest::typedPriceIsKeptWithTheCurrencySign_data()
{
    // Rows pair the edit text with the string values() must report. A leading ¥ or full-width ￥,
    // even after spaces, becomes a backslash. Text with no leading yen sign, including a sign
    // after the digits, ∞ and empty text, is kept unchanged.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("yen sign") << u"¥2,000"_s << u"\\2,000"_s;
    QTest::newRow("full-width yen sign") << u"￥2,000"_s << u"\\2,000"_s;
    QTest::newRow("after spaces") << u" ¥500"_s << u" \\500"_s;
    QTest::newRow("currency sign") << u"\\2,000"_s << u"\\2,000"_s;
    QTest::newRow("digits only") << u"2000"_s << u"2000"_s;
    QTest::newRow("no limit") << u"∞"_s << u"∞"_s;
    QTest::newRow("sign not in front") << u"2000¥"_s << u"2000¥"_s;
    QTest::newRow("empty") << QString() << QString();
}

void PanelsTest::typedPriceIsKeptWithTheCurrencySign()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // The same rule is checked on two panels, an Auction buy-it-now maximum and a Travel minimum,
    // by setting edit text directly rather than through setValues.
    AuctionPanel auction;
    auto *blowMax = child<QComboBox>(&auction, u"ComboBlowPriceMax"_s);
    blowMax->setEditText(typed);
    QCOMPARE(auction.values().maxBuyItNowPriceText, kept);

    TravelPanel travel([] { return Now; }, false);
    child<QComboBox>(&travel, u"ComboPriceMin_3"_s)->setEditText(typed);
    QCOMPARE(travel.values().minPriceText, kept);
}

// ---- Keys and typed text ----

void PanelsTest::enterInAControl_data()
{
    // Each row names a control, whether the search button is enabled and the signal Enter must
    // raise; an empty signal means that none of the spied signals may fire.
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<QByteArray>("expectedSignal"); // empty: no search

    const QByteArray search = "searchRequested()";
    const QByteArray hotel = "hotelSearchRequested()";
    // Ichiba, Books and Auction controls raise searchRequested; Travel controls, including the
    // date picker and the count combos, raise hotelSearchRequested.
    QTest::newRow("Ichiba keyword") << Panel::Ichiba << u"TextKeyWord_0"_s << true << search;
    QTest::newRow("Ichiba shop code") << Panel::Ichiba << u"TextShopCode_0"_s << true << search;
    QTest::newRow("Ichiba max price") << Panel::Ichiba << u"ComboPriceMax_0"_s << true << search;
    QTest::newRow("Ichiba availability") << Panel::Ichiba << u"CheckAvailability_0"_s << true << search;
    // With the button disabled, Enter in the same control raises nothing; each panel has such a
    // row.
    QTest::newRow("Ichiba keyword, button off") << Panel::Ichiba << u"TextKeyWord_0"_s << false << QByteArray();
    QTest::newRow("Books keyword") << Panel::Books << u"TextKeyWord_1"_s << true << search;
    QTest::newRow("Books NG word") << Panel::Books << u"TextNgWord_1"_s << true << search;
    QTest::newRow("Books sort") << Panel::Books << u"ComboSort_1"_s << true << search;
    QTest::newRow("Books unavailable too") << Panel::Books << u"CheckAvailability_1"_s << true << search;
    // The Books added field is the exception: Enter there raises nothing even with the button
    // enabled.
    QTest::newRow("Books added field") << Panel::Books << u"TextAdded_3"_s << true << QByteArray();
    QTest::newRow("Books sort, button off") << Panel::Books << u"ComboSort_1"_s << false << QByteArray();
    QTest::newRow("Auction keyword") << Panel::Auction << u"TextKeyWord_2"_s << true << search;
    QTest::newRow("Auction min price") << Panel::Auction << u"ComboPriceMin_2"_s << true << search;
    QTest::newRow("Auction image") << Panel::Auction << u"CheckImage_2"_s << true << search;
    QTest::newRow("Auction field") << Panel::Auction << u"CheckField_2"_s << true << search;
    QTest::newRow("Auction image, button off") << Panel::Auction << u"CheckImage_2"_s << false << QByteArray();
    QTest::newRow("Travel keyword") << Panel::Travel << u"TextKeyWord_3"_s << true << hotel;
    QTest::newRow("Travel rooms") << Panel::Travel << u"ComboRooms"_s << true << hotel;
    QTest::newRow("Travel adults") << Panel::Travel << u"ComboMembers_0"_s << true << hotel;
    QTest::newRow("Travel infants") << Panel::Travel << u"ComboMembers_6"_s << true << hotel;
    QTest::newRow("Travel hot spring") << Panel::Travel << u"CheckOnsen"_s << true << hotel;
    QTest::newRow("Travel check-out") << Panel::Travel << u"DTPickerCheck_1"_s << true << hotel;
    QTest::newRow("Travel max charge") << Panel::Travel << u"ComboPriceMax_3"_s << true << hotel;
    QTest::newRow("Travel rooms, button off") << Panel::Travel << u"ComboRooms"_s << false << QByteArray();
}

void PanelsTest::enterInAControl()
{
    QFETCH(Panel, panel);
    QFETCH(QString, control);
    QFETCH(bool, buttonEnabled);
    QFETCH(QByteArray, expectedSignal);

    const std::unique_ptr<QWidget> widget = makePanel(panel);
    // Enter follows the button's enabled state, so the state is set before any key is sent.
    searchButtonOf(widget.get())->setEnabled(buttonEnabled);
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> spies;
    // A spy is created only for the signals the panel declares, so a panel that raises a different
    // search signal than expected is caught.
    for (const char *signature : { "searchRequested()", "hotelSearchRequested()", "vacancySearchRequested()" }) {
        if (widget->metaObject()->indexOfSignal(signature) >= 0) {
            spies.emplace_back(
                signature, std::make_unique<QSignalSpy>(widget.get(), signalOf(widget.get(), signature)));
        }
    }

    auto *target = child<QWidget>(widget.get(), control);
    QVERIFY(target);
    // Return and keypad Enter are both sent, so the expected signal must fire exactly twice and
    // every other spied signal zero times.
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter); // the keypad's

    for (const auto &[signature, spy] : spies) {
        QVERIFY2(spy->count() == (signature == expectedSignal ? 2 : 0), signature.constData());
    }
}

// Every single-line text box that takes typed words is listed, including the Books added field and
// the NG word boxes.
void PanelsTest::pastedLineBreaksAndTabsAreDropped_data()
{
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<QString>("box");

    QTest::newRow("Ichiba keyword") << Panel::Ichiba << u"TextKeyWord_0"_s;
    QTest::newRow("Ichiba shop code") << Panel::Ichiba << u"TextShopCode_0"_s;
    QTest::newRow("Books keyword") << Panel::Books << u"TextKeyWord_1"_s;
    QTest::newRow("Books NG word") << Panel::Books << u"TextNgWord_1"_s;
    QTest::newRow("Books added field") << Panel::Books << u"TextAdded_3"_s;
    QTest::newRow("Auction keyword") << Panel::Auction << u"TextKeyWord_2"_s;
    QTest::newRow("Auction NG word") << Panel::Auction << u"TextNgWord_2"_s;
    QTest::newRow("Travel keyword") << Panel::Travel << u"TextKeyWord_3"_s;
}

void PanelsTest::pastedLineBreaksAndTabsAreDropped()
{
    QFETCH(Panel, panel);
    QFETCH(QString, box);

    const std::unique_ptr<QWidget> widget = makePanel(panel);
    auto *edit = child<QLineEdit>(widget.get(), box);
    // The cursor is moved to the end of x so that the paste appends to it.
    edit->setText(u"x"_s);
    edit->end(false);
    // The clipboard holds CR, LF and a tab between the letters; only abc may be appended after the
    // paste.
    QApplication::clipboard()->setText(u"a\r\nb\tc"_s);
    edit->paste();
    QCOMPARE(edit->text(), u"xabc"_s);
    // setText with an LF must also drop it, so the filter covers text set from code as well as
    // pasted text.
    edit->setText(u"a\nb"_s);
    QCOMPARE(edit->text(), u"ab"_s);
}

// ---- Travel dates ----

void PanelsTest::travelStartDates_data()
{
    // premium is passed as the panel's second constructor argument.
    QTest::addColumn<bool>("premium");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("checkIn");

    QTest::newRow("now") << false << Now << Now;
    QTest::newRow("premium, now") << true << Now << Now;
    // The Premium build starts at 30 January 2010 unless that has passed.
    const QDateTime before2010(QDate(2009, 12, 24), QTime(9, 30));
    // With premium on and a clock before 30 January 2010, check-in starts at midnight on that
    // date; the "premium, now" row shows that a later clock is used as it is.
    QTest::newRow("premium, before 2010") << true << before2010 << QDateTime(QDate(2010, 1, 30), QTime(0, 0));
}

void PanelsTest::travelStartDates()
{
    QFETCH(bool, premium);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, checkIn);

    // now is captured by value, so each row's clock is fixed for the life of the panel.
    TravelPanel panel([now] { return now; }, premium);
    QCOMPARE(panel.checkInPicker()->dateTime(), checkIn);
    // At start, check-out is exactly one day after check-in in every row.
    QCOMPARE(panel.checkOutPicker()->dateTime(), checkIn.addDays(1));
    QVERIFY(panel.checkInPicker()->calendarPopup());
}

void PanelsTest::checkInNotLaterThanNowBecomesNow_data()
{
    QTest::addColumn<QDateTime>("chosen");

    QTest::newRow("yesterday") << Now.addDays(-1);
    QTest::newRow("earlier today") << Now.addSecs(-3600);
    QTest::newRow("this moment") << Now;
}

void PanelsTest::checkInNotLaterThanNowBecomesNow()
{
    QFETCH(QDateTime, chosen);

    // The clock starts three days before Now so that the check-in five days after Now is accepted.
    // Then the captured reference is moved to Now, so the panel must read the clock when the date
    // changes, not only when it was built.
    QDateTime now = Now.addDays(-3);
    TravelPanel panel([&now] { return now; }, false);
    panel.checkInPicker()->setDateTime(Now.addDays(5));
    now = Now; // time has passed since the panel was made

    // A chosen time before or equal to the clock (a day earlier, an hour earlier or the same
    // moment) is replaced by the clock, and check-out follows to one day later, 10:00 on 2 May
    // 2024.
    panel.checkInPicker()->setDateTime(chosen);
    QCOMPARE(panel.checkInPicker()->dateTime(), Now);
    QCOMPARE(panel.checkOutPicker()->dateTime(), QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
}

void PanelsTest::checkInChangeMovesCheckOut()
{
    TravelPanel panel([] { return Now; }, false);
    // Check-out is pushed far out to 30 June first, to show that a check-in change moves it even
    // when it is already later.
    panel.checkOutPicker()->setDateTime(QDateTime(QDate(2024, 6, 30), QTime(10, 0)));

    // Setting only the date keeps the 10:00 time; check-out is moved to the day after the new
    // check-in, 21 May.
    panel.checkInPicker()->setDate(QDate(2024, 5, 20));
    QCOMPARE(panel.checkInPicker()->dateTime(), QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    QCOMPARE(panel.checkOutPicker()->dateTime(), QDateTime(QDate(2024, 5, 21), QTime(10, 0)));
}

void PanelsTest::checkOutChangeLeavesCheckIn()
{
    TravelPanel panel([] { return Now; }, false);
    const QDateTime checkIn = panel.checkInPicker()->dateTime();

    // 4 May is after the 1 May check-in, so check-out keeps its 10:00 time and check-in is left
    // untouched.
    panel.checkOutPicker()->setDate(QDate(2024, 5, 4));
    QCOMPARE(panel.checkOutPicker()->dateTime(), QDateTime(QDate(2024, 5, 4), QTime(10, 0)));
    QCOMPARE(panel.checkInPicker()->dateTime(), checkIn);
}

void PanelsTest::storedPastStayStartsNow()
{
    // Values kept from an earlier day: the check-in becomes now, and the stored check-out, which would
    // come before it, gives way to the one that follows it.
    Search::TravelPanelValues stored;
    stored.checkIn = QDateTime(QDate(2024, 3, 1), QTime(15, 0));
    stored.checkOut = QDateTime(QDate(2024, 3, 3), QTime(10, 0));

    TravelPanel panel([] { return Now; }, false);
    // Check-in on 1 March is before the clock, so it becomes Now; the stored 3 March check-out
    // would then come first, so it becomes 10:00 on 2 May.
    panel.setValues(stored);
    QCOMPARE(panel.values().checkIn, Now);
    QCOMPARE(panel.values().checkOut, QDateTime(QDate(2024, 5, 2), QTime(10, 0)));

    // A stored check-out after the new check-in stays.
    stored.checkOut = QDateTime(QDate(2024, 5, 5), QTime(10, 0));
    // 5 May is after the new check-in, so it is kept exactly as stored.
    panel.setValues(stored);
    QCOMPARE(panel.values().checkIn, Now);
    QCOMPARE(panel.values().checkOut, stored.checkOut);
}

// QApplication, not a core application, is needed because the tests create widgets and use the
// clipboard; argc and argv go to both so that Qt and QTest each read their own options.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PanelsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "panels_test.moc"
