/*
 * Builds the Auction search form as one four-column grid: labels in column 0, inputs spanning
 * columns 1 to 3, and each price range split into a minimum box, a tilde label and a maximum box.
 * The constructor creates every control with a fixed object name and a default state. It also
 * routes both the search button and a PanelKeys helper to searchRequested. values() reads each
 * control into a Search::AuctionPanelValues and setValues() writes one back field by field, so a
 * new control has to be added to both. Price text passes through storedPriceText on the way out
 * and shownPriceText on the way in.
 */
#include "auctionpanel.h"

#include "ichibapanel.h"
#include "panelsupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// Three option buttons in one row, the first chosen.
std::array<QRadioButton *, 3> optionRow(
    const QString &objectName, const QStringList &texts, const QStringList &tooltips, QHBoxLayout *row, QWidget *parent)
{
    // The array starts as nulls and the loop fills all three slots; texts and tooltips are indexed
    // 0..2 without a check, so each must hold at least three entries.
    std::array<QRadioButton *, 3> buttons = {};
    // The group is parented to the panel, so it lives as long as the buttons and keeps the three
    // mutually exclusive; the id given to each button equals the index chosenOption returns.
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QRadioButton(texts[i], parent);
        // Names come out as objectName_0, _1 and _2, e.g. OptionBid_2 for the third bid button.
        buttons[i]->setObjectName(objectName + u'_' + QString::number(i));
        buttons[i]->setToolTip(tooltips[i]);
        group->addButton(buttons[i], i);
        row->addWidget(buttons[i]);
    }
    // Option 0 is the default, so a fresh panel reads back 0 from chosenOption.
    buttons[0]->setChecked(true);
    // The stretch after the buttons keeps them packed at the left of the row.
    row->addStretch(1);
    return buttons;
}

// Returns the index of the checked button, scanning 0 to 2; if none is checked it falls back to 0,
// the same option the row starts with.
int chosenOption(const std::array<QRadioButton *, 3> &buttons)
{
    for (int i = 0; i < 3; ++i) {
        if (buttons[i]->isChecked()) {
            return i;
        }
    }
    return 0;
}

} // namespace

// values() stores the current sort text rather than an index, and setValues matches it by text.
// Renaming an entry therefore stops saved texts from matching, while reordering entries does no
// harm.
QStringList auctionSortEntries()
{
    return { u"残り時間が短い順"_s, u"残り時間が長い順"_s, u"現在価格が安い順"_s, u"現在価格が高い順"_s,
        u"入札件数が少ない順"_s, u"入札件数が多い順"_s, u"アフィリエイト料率が低い順"_s,
        u"アフィリエイト料率が高い順"_s };
}

AuctionPanel::AuctionPanel(QWidget *parent)
    : QFrame(parent)
{
    // row counts down the grid; each section places its widgets on the current row and increments
    // row in its last addWidget or addLayout call.
    QGridLayout *grid = makePanelGrid(this, u"FrameSearch_2"_s);
    int row = 0;

    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(u"TextKeyWord_2"_s);
    m_keyword->setToolTip(KeywordTip);
    m_flagOr = makeAnyWordToggle(u"CheckFlagOr_2"_s, this);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(2);
    keywordRow->addWidget(m_keyword, 1);
    keywordRow->addWidget(m_flagOr);
    grid->addWidget(fieldLabel(u"キーワード"_s, KeywordTip, this), row, 0);
    // The keyword row spans columns 1 to 3 so it is as wide as the two price boxes plus the tilde
    // between them.
    grid->addLayout(keywordRow, row++, 1, 1, 3);

    m_ngWord = new QLineEdit(this);
    m_ngWord->setObjectName(u"TextNgWord_2"_s);
    grid->addWidget(fieldLabel(u"除外語"_s, NgWordTip, this), row, 0);
    grid->addWidget(m_ngWord, row++, 1, 1, 3);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"ComboSort_2"_s);
    m_sort->addItems(auctionSortEntries());
    m_sort->setCurrentIndex(0);
    keepNarrow(m_sort);
    grid->addWidget(fieldLabel(u"並び順"_s, SortTip, this), row, 0);
    grid->addWidget(m_sort, row++, 1, 1, 3);

    m_priceMin = makePriceBox(u"ComboPriceMin_2"_s, priceMinEntries(), PriceMinTip, this);
    keepNarrow(m_priceMin);
    m_priceMin->setCurrentIndex(0);
    m_priceMax = makePriceBox(u"ComboPriceMax_2"_s, priceMaxEntries(), PriceMaxTip, this);
    keepNarrow(m_priceMax);
    // The minimum starts on the first entry of its list and the maximum on the last, so a fresh
    // panel starts at the widest range the lists offer.
    m_priceMax->setCurrentIndex(m_priceMax->count() - 1);
    grid->addWidget(fieldLabel(u"価格"_s, PriceTip, this), row, 0);
    grid->addWidget(m_priceMin, row, 1);
    grid->addWidget(new QLabel(u"～"_s, this), row, 2);
    grid->addWidget(m_priceMax, row++, 3);

    // The buy-it-now range reuses the price entry lists and tooltips; only the object names and
    // the row label differ from the plain price range.
    m_blowPriceMin = makePriceBox(u"ComboBlowPriceMin"_s, priceMinEntries(), PriceMinTip, this);
    keepNarrow(m_blowPriceMin);
    m_blowPriceMin->setCurrentIndex(0);
    m_blowPriceMax = makePriceBox(u"ComboBlowPriceMax"_s, priceMaxEntries(), PriceMaxTip, this);
    keepNarrow(m_blowPriceMax);
    m_blowPriceMax->setCurrentIndex(m_blowPriceMax->count() - 1);
    grid->addWidget(fieldLabel(u"即落価格"_s, PriceTip, this), row, 0);
    grid->addWidget(m_blowPriceMin, row, 1);
    grid->addWidget(new QLabel(u"～"_s, this), row, 2);
    grid->addWidget(m_blowPriceMax, row++, 3);

    // All three seller kinds start checked; index i of these lists pairs with m_itemTypes[i] and
    // with itemTypes[i] in values().
    const QStringList itemTypeTexts = { u"個人の出品"_s, u"楽天市場店舗の出品"_s, u"楽オク事業者の出品"_s };
    const QStringList itemTypeTips = { u"個人出品者の商品を検索します。"_s, u"楽天市場店舗の出品商品を検索します。"_s,
        u"楽オク事業者の出品商品を検索します。"_s };
    auto *itemTypeColumn = new QVBoxLayout;
    itemTypeColumn->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        m_itemTypes[i]
            = makeCheckBox(u"CheckItemType_"_s + QString::number(i), itemTypeTexts[i], itemTypeTips[i], this);
        m_itemTypes[i]->setChecked(true);
        itemTypeColumn->addWidget(m_itemTypes[i]);
    }
    // AlignTop keeps the label level with the first of the three stacked check boxes instead of
    // centred on the column.
    grid->addWidget(fieldLabel(u"出品者"_s, u"どの出品者を検索対象とするか選択します。"_s, this), row, 0, Qt::AlignTop);
    grid->addLayout(itemTypeColumn, row++, 1, 1, 3);

    m_field = makeCheckBox(u"CheckField_2"_s, u"商品名、商品番号で探す"_s, FieldCheckTip, this);
    grid->addWidget(fieldLabel(u"検索対象"_s, FieldLabelTip, this), row, 0);
    grid->addWidget(m_field, row++, 1, 1, 3);

    // Two check boxes a row, each with its own label; the second label lines up in the second column.
    auto *flags = new QGridLayout;
    flags->setHorizontalSpacing(4);
    flags->setVerticalSpacing(3);
    // A flag in logical column c puts its label in grid column 2c and its box in 2c+1, so column 0
    // uses grid columns 0 and 1 and column 1 uses 2 and 3.
    auto addFlag = [&](int flagRow, int column, const QString &label, const QString &labelTip, QCheckBox *box) {
        flags->addWidget(fieldLabel(label, labelTip, this), flagRow, column * 2);
        flags->addWidget(box, flagRow, column * 2 + 1);
    };
    m_blow = makeCheckBox(u"CheckBlow"_s, u"のみ"_s,
        u"即落商品のみを検索対象にします。これは、指定の価格で入札した場合に、即、落札候補者になれるという"
        u"オークションです。"_s,
        this);
    addFlag(0, 0, u"即落"_s, u"ここにチェックすると、検索結果を即落商品のみに絞り込む事ができます。"_s, m_blow);
    m_image = makeCheckBox(u"CheckImage_2"_s, u"あり"_s, ImageCheckTip, this);
    addFlag(0, 1, u"画像"_s, ImageLabelTip, m_image);
    const QString anonymousTip = u"チェックを入れると、匿名配送に対応した商品のみ検索対象とします。"_s;
    m_anonymous = makeCheckBox(u"CheckAnonymous"_s, u"のみ"_s, anonymousTip, this);
    addFlag(1, 0, u"匿名"_s, anonymousTip, m_anonymous);
    const QString start1YenTip = u"チェックを入れると、1円スタート商品のみを検索対象とします。"_s;
    m_start1Yen = makeCheckBox(u"CheckStart1Yen"_s, u"のみ"_s, start1YenTip, this);
    addFlag(1, 1, u"1円開始"_s, start1YenTip, m_start1Yen);
    const QString postageTip = u"チェックを入れると、送料が無料となる商品のみを検索対象とします。"_s;
    m_postage = makeCheckBox(u"CheckPostage_2"_s, u"無料"_s, postageTip, this);
    addFlag(2, 0, u"送料"_s, postageTip, m_postage);
    const QString closedTip = u"チェックを入れると、クローズド商品を除いて検索します。"_s;
    m_closed = makeCheckBox(u"CheckClosed"_s, u"除く"_s, closedTip, this);
    addFlag(2, 1, u"クローズド"_s, closedTip, m_closed);
    // Stretching only the box columns (1 and 3) keeps the labels at their natural width and
    // spreads the extra space after each box.
    flags->setColumnStretch(1, 1);
    flags->setColumnStretch(3, 1);
    // The flag grid spans all four panel columns, label column included, because it carries its
    // own labels.
    grid->addLayout(flags, row++, 0, 1, 4);

    auto *bidRow = new QHBoxLayout;
    m_bid = optionRow(u"OptionBid"_s, { u"全て"_s, u"あり"_s, u"なし"_s },
        { u"入札の有無にかかわらず検索します。"_s, u"入札がある商品のみを検索します。"_s,
            u"入札のない商品のみを検索します。"_s },
        bidRow, this);
    grid->addWidget(fieldLabel(u"入札"_s, u"検索対象を、入札の有無で絞り込みます。"_s, this), row, 0);
    grid->addLayout(bidRow, row++, 1, 1, 3);

    auto *conditionRow = new QHBoxLayout;
    m_condition = optionRow(u"OptionAuctionNew"_s, { u"全て"_s, u"中古"_s, u"新品"_s },
        { u"新品・中古共に検索します。"_s, u"中古商品のみを検索します。"_s, u"新品のみを検索します。"_s }, conditionRow,
        this);
    grid->addWidget(
        fieldLabel(u"状態"_s, u"検索対象を、新品・中古、或いは両方のどれにするかを選択します。"_s, this), row, 0);
    grid->addLayout(conditionRow, row++, 1, 1, 3);

    m_search = makeSearchButton(u"CommandSearch_2"_s, u"検索"_s, SearchTip, this);
    // A click is forwarded unchanged as the panel's searchRequested.
    connect(m_search, &QPushButton::clicked, this, &AuctionPanel::searchRequested);
    grid->addWidget(m_search, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The helper receives the search button and its searchRequested is forwarded too, so Enter in
    // a watched control and a button click reach the same signal.
    m_keys = new PanelKeys(m_search, this);
    connect(m_keys, &PanelKeys::searchRequested, this, &AuctionPanel::searchRequested);
    m_keys->keepOneLine(m_keyword);
    m_keys->keepOneLine(m_ngWord);
    // Only these seven controls are passed in. The buy-it-now price boxes, the seller boxes, the
    // remaining flag boxes and the radio rows are not in this list.
    m_keys->watchEnter({ m_keyword, m_ngWord, m_sort, m_priceMin, m_priceMax, m_field, m_image });
}

AuctionPanel::~AuctionPanel() = default;

// Reads the live state of every control, with nothing cached, so the result includes any edits
// made since the last setValues.
Search::AuctionPanelValues AuctionPanel::values() const
{
    Search::AuctionPanelValues v;
    v.keyword = m_keyword->text();
    v.ngKeyword = m_ngWord->text();
    v.anyWord = m_flagOr->isChecked();
    v.sortText = m_sort->currentText();
    // Prices leave through storedPriceText and return through shownPriceText in setValues, so
    // values() followed by setValues() shows the same text only while the two conversions undo
    // each other.
    v.minPriceText = storedPriceText(m_priceMin->currentText());
    v.maxPriceText = storedPriceText(m_priceMax->currentText());
    v.minBuyItNowPriceText = storedPriceText(m_blowPriceMin->currentText());
    v.maxBuyItNowPriceText = storedPriceText(m_blowPriceMax->currentText());
    for (int i = 0; i < 3; ++i) {
        v.itemTypes[i] = m_itemTypes[i]->isChecked();
    }
    v.nameOnly = m_field->isChecked();
    v.buyItNowOnly = m_blow->isChecked();
    v.imageOnly = m_image->isChecked();
    v.anonymousOnly = m_anonymous->isChecked();
    v.oneYenStartOnly = m_start1Yen->isChecked();
    v.postageFreeOnly = m_postage->isChecked();
    v.excludeClosed = m_closed->isChecked();
    // The radio rows are stored as option indices 0..2, in the order the texts were given to
    // optionRow.
    v.bidOption = chosenOption(m_bid);
    v.conditionOption = chosenOption(m_condition);
    return v;
}

// Writes every field with no partial update; a caller that changes only a few fields should start
// from values().
void AuctionPanel::setValues(const Search::AuctionPanelValues &v)
{
    m_keyword->setText(v.keyword);
    m_ngWord->setText(v.ngKeyword);
    m_flagOr->setChecked(v.anyWord);
    // The sort combo is not editable, so a text that matches no entry leaves the current entry
    // selected.
    m_sort->setCurrentText(v.sortText);
    // Prices are restored as edit text, not as a list index; shownPriceText turns the stored form
    // back into the form the box shows.
    m_priceMin->setEditText(shownPriceText(v.minPriceText));
    m_priceMax->setEditText(shownPriceText(v.maxPriceText));
    m_blowPriceMin->setEditText(shownPriceText(v.minBuyItNowPriceText));
    m_blowPriceMax->setEditText(shownPriceText(v.maxBuyItNowPriceText));
    for (int i = 0; i < 3; ++i) {
        m_itemTypes[i]->setChecked(v.itemTypes[i]);
    }
    m_field->setChecked(v.nameOnly);
    m_blow->setChecked(v.buyItNowOnly);
    m_image->setChecked(v.imageOnly);
    m_anonymous->setChecked(v.anonymousOnly);
    m_start1Yen->setChecked(v.oneYenStartOnly);
    m_postage->setChecked(v.postageFreeOnly);
    m_closed->setChecked(v.excludeClosed);
    // Out-of-range option numbers are clamped, e.g. 5 checks button 2 and -1 checks button 0;
    // checking one button clears the others through the exclusive group made in optionRow.
    m_bid[std::clamp(v.bidOption, 0, 2)]->setChecked(true);
    m_condition[std::clamp(v.conditionOption, 0, 2)]->setChecked(true);
}

} // namespace Tomo::Ui
