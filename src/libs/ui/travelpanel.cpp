/*
 * Builds the hotel search panel and moves its settings both ways between the widgets and a
 * Search::TravelPanelValues. The constructor lays the fields out in a four-column grid whose label
 * sits in column 0, then sets the first check-in and check-out dates from the clock it was given.
 * From then on, checkInChanged keeps the check-out date following the check-in date. values()
 * reads each widget, and setValues writes a stored set back, applying the check-in before the
 * check-out. PanelKeys turns Enter in the watched fields into a hotel search request.
 */
#include "travelpanel.h"

#include "panelsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <utility>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Used both as the keyword field's tooltip and as its label's tooltip, so the two always say the
// same.
const QString HotelKeywordTip = u"ホテル検索する際のキーワードです。空室検索時は意味がありません。"_s;

// A list of the numbers first..last as texts.
QStringList numberEntries(int first, int last)
{
    // Both ends are included: numberEntries(1, 10) gives ten texts, "1" to "10". A first larger
    // than last gives an empty list.
    QStringList entries;
    for (int n = first; n <= last; ++n) {
        entries.append(QString::number(n));
    }
    return entries;
}

// Only the date is displayed, with a calendar pop-up. The time part still travels in the QDateTime
// the picker holds.
QDateTimeEdit *datePicker(const QString &objectName, QWidget *parent)
{
    auto *picker = new QDateTimeEdit(parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat(u"yyyy/MM/dd"_s);
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// The position of each entry is the sort index that values() stores and setValues selects again.
QStringList travelSortEntries()
{
    return { u"おすすめ順"_s, u"料金が安い順"_s, u"料金が高い順"_s };
}

QStringList chargeMinEntries()
{
    return { u"¥0"_s, u"¥5,000"_s, u"¥6,000"_s, u"¥7,000"_s, u"¥8,000"_s, u"¥9,000"_s, u"¥10,000"_s, u"¥12,000"_s,
        u"¥14,000"_s, u"¥16,000"_s, u"¥18,000"_s, u"¥20,000"_s, u"¥30,000"_s, u"¥40,000"_s, u"¥50,000"_s,
        u"¥100,000"_s };
}

QStringList chargeMaxEntries()
{
    // Drops the first entry, ¥0, and appends the no-limit entry, so the maximum list also has
    // sixteen entries. The constructor selects the last one.
    return chargeMinEntries().mid(1) << QString::fromUtf16(Search::NoLimitEntry);
}

TravelPanel::TravelPanel(std::function<QDateTime()> clock, bool premium, QWidget *parent)
    : QFrame(parent)
    , m_clock(std::move(clock))
{
    QGridLayout *grid = makePanelGrid(this, u"FrameSearch_3"_s);
    int row = 0;

    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(u"TextKeyWord_3"_s);
    m_keyword->setToolTip(HotelKeywordTip);
    grid->addWidget(fieldLabel(u"キーワード"_s, HotelKeywordTip, this), row, 0);
    // The field spans columns 1 to 3, the same width as the price row's minimum, separator and
    // maximum.
    grid->addWidget(m_keyword, row++, 1, 1, 3);

    m_field = makeCheckBox(u"CheckField_3"_s, u"施設名のみから検索"_s, u"検索対象を施設名のみに絞ります。"_s, this);
    grid->addWidget(fieldLabel(u"検索対象"_s,
                        u"施設を検索する際の検索対象範囲です。ここをチェックすると、説明文は検索せず、施設名のみから"
                        u"検索するようになります。"_s,
                        this),
        row, 0);
    grid->addWidget(m_field, row++, 1, 1, 3);

    m_checkIn = datePicker(u"DTPickerCheck_0"_s, this);
    grid->addWidget(fieldLabel(u"チェックイン"_s, u"チェックイン時刻です。"_s, this), row, 0);
    grid->addWidget(m_checkIn, row++, 1, 1, 3);
    m_checkOut = datePicker(u"DTPickerCheck_1"_s, this);
    grid->addWidget(fieldLabel(u"チェックアウト"_s, u"チェックアウト時刻です。"_s, this), row, 0);
    grid->addWidget(m_checkOut, row++, 1, 1, 3);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"ComboSort_3"_s);
    m_sort->addItems(travelSortEntries());
    m_sort->setCurrentIndex(0);
    keepNarrow(m_sort);
    grid->addWidget(fieldLabel(u"並び順"_s, SortTip, this), row, 0);
    grid->addWidget(m_sort, row++, 1, 1, 3);

    m_breakfast = makeCheckBox(u"CheckBreakfast"_s, u"朝食あり"_s, {}, this);
    m_supper = makeCheckBox(u"CheckSupper"_s, u"夕食あり"_s, {}, this);
    m_nonSmoking = makeCheckBox(u"CheckKinen"_s, u"禁煙ルーム"_s, {}, this);
    m_internet = makeCheckBox(u"CheckInternet"_s, u"インターネット"_s, {}, this);
    m_largeBath = makeCheckBox(u"CheckDaiyokujou"_s, u"大浴場あり"_s, {}, this);
    m_hotSpring = makeCheckBox(u"CheckOnsen"_s, u"温泉"_s, {}, this);
    auto *conditions = new QGridLayout;
    conditions->setHorizontalSpacing(4);
    conditions->setVerticalSpacing(0);
    const std::array<QCheckBox *, 6> conditionBoxes
        = { m_breakfast, m_supper, m_nonSmoking, m_internet, m_largeBath, m_hotSpring };
    for (int i = 0; i < int(conditionBoxes.size()); ++i) {
        // i / 2 gives the row and i % 2 the column. Breakfast and supper sit in row 0, no smoking
        // and internet in row 1, large bath and hot spring in row 2.
        conditions->addWidget(conditionBoxes[i], i / 2, i % 2);
    }
    // The conditions take the whole width under their label: two columns of them would not fit beside it.
    grid->addWidget(fieldLabel(u"絞込"_s, u"諸々の条件で絞り込みが出来ます。"_s, this), row++, 0, 1, 4);
    // The left margin indents the condition boxes under their full-width label.
    conditions->setContentsMargins(8, 0, 0, 0);
    grid->addLayout(conditions, row++, 0, 1, 4);

    m_priceMin = makePriceBox(
        u"ComboPriceMin_3"_s, chargeMinEntries(), u"宿泊料の最低料金です。これより安いものは検索されません。"_s, this);
    m_priceMin->setCurrentIndex(0);
    keepNarrow(m_priceMin);
    m_priceMax = makePriceBox(
        u"ComboPriceMax_3"_s, chargeMaxEntries(), u"宿泊料の最高価格です。これより高いものは検索されません。"_s, this);
    // Selects the last entry, the no-limit one, so by default there is no upper price.
    m_priceMax->setCurrentIndex(m_priceMax->count() - 1);
    keepNarrow(m_priceMax);
    grid->addWidget(fieldLabel(u"料金"_s, PriceTip, this), row, 0);
    grid->addWidget(m_priceMin, row, 1);
    // Column 2 holds only the separator between the two price boxes.
    grid->addWidget(new QLabel(u"～"_s, this), row, 2);
    grid->addWidget(m_priceMax, row++, 3);

    // The room count and the seven guest counts, two to a row; the short captions carry the full
    // description as their tooltips.
    m_rooms = new QComboBox(this);
    m_rooms->setObjectName(u"ComboRooms"_s);
    m_rooms->addItems(numberEntries(1, 10));
    m_rooms->setCurrentIndex(0);
    setDropRows(m_rooms, 50);
    const QString memberTipEnd
        = u"の人数を０～９９人の間で設定します。但し、人数の合計が１００人未満になるようにして下さい。"_s;
    // The captions and tips are indexed by the same i as m_members, so all three must stay in the
    // same order and have MemberLists entries.
    const std::array<QString, MemberLists> memberCaptions
        = { u"大人"_s, u"高学年"_s, u"低学年"_s, u"幼児食寝"_s, u"幼児食"_s, u"幼児寝"_s, u"幼児なし"_s };
    const std::array<QString, MemberLists> memberTips = {
        u"宿泊する大人の人数を１～９９人の間で設定します。但し、人数の合計が１００人未満になるようにして下さい。"_s,
        u"宿泊する小学生高学年"_s + memberTipEnd,
        u"宿泊する小学生低学年"_s + memberTipEnd,
        u"宿泊する幼児（食事と布団が必要）"_s + memberTipEnd,
        u"宿泊する幼児（食事が必要）"_s + memberTipEnd,
        u"宿泊する幼児（布団が必要）"_s + memberTipEnd,
        u"宿泊する幼児（食事も布団も不要）"_s + memberTipEnd,
    };
    auto *guests = new QGridLayout;
    guests->setHorizontalSpacing(4);
    guests->setVerticalSpacing(3);
    guests->addWidget(fieldLabel(u"部屋数"_s, u"部屋数を１～１０の間で設定します。"_s, this), 0, 0);
    guests->addWidget(m_rooms, 0, 1);
    for (int i = 0; i < MemberLists; ++i) {
        m_members[i] = new QComboBox(this);
        m_members[i]->setObjectName(u"ComboMembers_"_s + QString::number(i));
        // Adults run from 1 to 99 and the other groups from 0 to 99, so index 0 means one adult
        // but none of any other group. values() reads the text for that reason, not the index.
        m_members[i]->addItems(numberEntries(i == 0 ? 1 : 0, 99));
        m_members[i]->setCurrentIndex(0);
        auto *caption = fieldLabel(memberCaptions[i], memberTips[i], this);
        caption->setObjectName(u"ImageMembers_"_s + QString::number(i));
        // Cell 0 belongs to the room count, so each guest count is shifted by one. Adults get cell
        // 1, which is row 0, columns 2 and 3. i = 1 gets cell 2, row 1, columns 0 and 1. i = 6
        // gets cell 7, row 3, columns 2 and 3.
        const int cell = i + 1;
        guests->addWidget(caption, cell / 2, (cell % 2) * 2);
        guests->addWidget(m_members[i], cell / 2, (cell % 2) * 2 + 1);
    }
    // Only the combo columns grow; the caption columns 0 and 2 keep their natural width.
    guests->setColumnStretch(1, 1);
    guests->setColumnStretch(3, 1);
    grid->addLayout(guests, row++, 0, 1, 4);

    m_hotelSearch = makeSearchButton(
        u"CommandSearch_3"_s, u"ホテル検索"_s, u"現在の検索パネルの設定で楽天トラベル検索を開始します。"_s, this);
    connect(m_hotelSearch, &QPushButton::clicked, this, &TravelPanel::hotelSearchRequested);
    m_vacancySearch = makeSearchButton(
        u"CommandSearch_4"_s, u"空室検索"_s, u"現在の検索パネルの設定で空室検索を開始します。"_s, this);
    connect(m_vacancySearch, &QPushButton::clicked, this, &TravelPanel::vacancySearchRequested);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_hotelSearch, 1);
    buttons->addWidget(m_vacancySearch, 1);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The first check-in comes from the clock and the premium flag, and the check-out is derived
    // from that check-in.
    const QDateTime checkIn = Search::initialCheckIn(m_clock(), premium);
    m_checkIn->setDateTime(checkIn);
    m_checkOut->setDateTime(Search::checkOutFor(checkIn));
    // Connected only after the first dates are set, so setting them above does not run
    // checkInChanged.
    connect(m_checkIn, &QDateTimeEdit::dateTimeChanged, this, &TravelPanel::checkInChanged);

    // Enter in any watched field emits searchRequested, which is wired to hotelSearchRequested.
    // Enter therefore always starts a hotel search, never a vacancy search.
    m_keys = new PanelKeys(m_hotelSearch, this);
    connect(m_keys, &PanelKeys::searchRequested, this, &TravelPanel::hotelSearchRequested);
    m_keys->keepOneLine(m_keyword);
    m_keys->watchEnter({ m_keyword, m_sort, m_priceMin, m_priceMax, m_field, m_breakfast, m_supper, m_nonSmoking,
        m_internet, m_largeBath, m_hotSpring, m_rooms, m_checkIn, m_checkOut });
    // The guest-count boxes are held in an array, so they are added one at a time after the single
    // list above.
    for (QComboBox *members : m_members) {
        m_keys->watchEnter(members);
    }
}

TravelPanel::~TravelPanel() = default;

void TravelPanel::checkInChanged(const QDateTime &chosen)
{
    // Moving the pickers here changes the check-in date again; that change is this one.
    if (m_adjustingDates) {
        return;
    }
    // The flag stays set until this method returns. The setDateTime below calls back into
    // checkInChanged, and that call returns at once instead of adjusting again.
    const QScopedValueRollback adjusting(m_adjustingDates, true);
    const QDateTime checkIn = Search::adjustedCheckIn(chosen, m_clock());
    if (checkIn != chosen) {
        m_checkIn->setDateTime(checkIn);
    }
    // The check-out is recomputed from the check-in actually shown, whether or not the adjustment
    // changed it.
    m_checkOut->setDateTime(Search::checkOutFor(m_checkIn->dateTime()));
}

Search::TravelPanelValues TravelPanel::values() const
{
    Search::TravelPanelValues v;
    v.keyword = m_keyword->text();
    v.facilityNameOnly = m_field->isChecked();
    v.checkIn = m_checkIn->dateTime();
    v.checkOut = m_checkOut->dateTime();
    v.sortIndex = m_sort->currentIndex();
    v.breakfast = m_breakfast->isChecked();
    v.dinner = m_supper->isChecked();
    v.nonSmoking = m_nonSmoking->isChecked();
    v.internet = m_internet->isChecked();
    v.largeBath = m_largeBath->isChecked();
    v.hotSpring = m_hotSpring->isChecked();
    // Reads the entry text, so "1" to "10" gives 1 to 10 rooms.
    v.rooms = m_rooms->currentText().toInt();
    for (int i = 0; i < MemberLists; ++i) {
        v.members[i] = m_members[i]->currentText().toInt();
    }
    // The prices are stored in the form storedPriceText gives. setValues passes them back through
    // shownPriceText.
    v.minPriceText = storedPriceText(m_priceMin->currentText());
    v.maxPriceText = storedPriceText(m_priceMax->currentText());
    return v;
}

void TravelPanel::setValues(const Search::TravelPanelValues &v)
{
    m_keyword->setText(v.keyword);
    m_field->setChecked(v.facilityNameOnly);
    // The check-in date first: its change moves the check-out date (a past check-in becomes now). A
    // stored check-out that would not come after the check-in shown leaves the check-out that follows it.
    if (v.checkIn.isValid()) {
        m_checkIn->setDateTime(v.checkIn);
    }
    // By now, setting the check-in has already moved the check-out through checkInChanged. The
    // stored check-out replaces it only if it comes later than the check-in.
    if (v.checkOut.isValid() && v.checkOut > m_checkIn->dateTime()) {
        m_checkOut->setDateTime(v.checkOut);
    }
    // An index outside the list keeps the sort order currently selected.
    if (v.sortIndex >= 0 && v.sortIndex < m_sort->count()) {
        m_sort->setCurrentIndex(v.sortIndex);
    }
    m_breakfast->setChecked(v.breakfast);
    m_supper->setChecked(v.dinner);
    m_nonSmoking->setChecked(v.nonSmoking);
    m_internet->setChecked(v.internet);
    m_largeBath->setChecked(v.largeBath);
    m_hotSpring->setChecked(v.hotSpring);
    // A non-editable combo selects the entry whose text matches. A number that is not in the list
    // leaves the current selection as it is.
    m_rooms->setCurrentText(QString::number(v.rooms));
    for (int i = 0; i < MemberLists; ++i) {
        m_members[i]->setCurrentText(QString::number(v.members[i]));
    }
    // The price boxes take the stored text as their edit text rather than as a choice from their
    // entry lists.
    m_priceMin->setEditText(shownPriceText(v.minPriceText));
    m_priceMax->setEditText(shownPriceText(v.maxPriceText));
}

} // namespace Tomo::Ui
