/*
 * Builds the Ichiba search panel as a four-column grid of labelled rows and copies its state to
 * and from Search::IchibaPanelValues. The free functions supply the fixed entries of the sort,
 * price, point and delivery lists. values() reads every widget, and setValues() writes every
 * widget back. The lists are stored by their shown text, so a saved value only comes back if the
 * same text is still in the list. The search button, the Enter key in the watched boxes (through
 * PanelKeys) and the Amazon button each emit a signal; the panel does not run a search itself.
 */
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

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

// The sort choice is stored as the shown text (see values()), so renaming an entry makes saved
// settings with the old text leave the selection unchanged when they are restored. The constructor
// selects the last entry by its text.
QStringList ichibaSortEntries()
{
    return { u"アフィリエイト料率が低い順"_s, u"アフィリエイト料率が高い順"_s, u"レビュー件数が少ない順"_s,
        u"レビュー件数が多い順"_s, u"レビュー平均が低い順"_s, u"レビュー平均が高い順"_s, u"価格が安い順"_s,
        u"価格が高い順"_s, u"商品更新日時が古い順"_s, u"商品更新日時が新しい順"_s, u"楽天標準"_s };
}

// The price lists hold the text as it is shown. values() passes the chosen text through
// storedPriceText, and setValues() passes the stored text through shownPriceText.
QStringList priceMinEntries()
{
    return { u"¥0"_s, u"¥100"_s, u"¥500"_s, u"¥1,000"_s, u"¥1,500"_s, u"¥2,000"_s, u"¥2,500"_s, u"¥3,000"_s,
        u"¥5,000"_s, u"¥10,000"_s, u"¥25,000"_s, u"¥50,000"_s, u"¥100,000"_s };
}

// The maximum list is the minimum list with the no-limit entry appended last: 13 + 1 = 14 entries.
// The constructor selects index 13, so the maximum starts at no limit.
QStringList priceMaxEntries()
{
    return priceMinEntries() << QString::fromUtf16(Search::NoLimitEntry);
}

// The entries are "2" to "10", nine in all; index 0 ("2") is the default.
QStringList pointRateEntries()
{
    QStringList entries;
    for (int rate = 2; rate <= 10; ++rate) {
        entries.append(QString::number(rate));
    }
    return entries;
}

// Index 0 is always the all-items entry, so the delivery boxes still have one entry when no area
// names are known. An empty name becomes "-" so no row is blank. For example, {"東京", ""} gives
// {all-items, "東京", "-"}.
QStringList deliveryAreaEntries(const QStringList &areaNames)
{
    QStringList entries { QString::fromUtf16(Search::AllItemsEntry) };
    for (const QString &name : areaNames) {
        entries.append(name.isEmpty() ? u"-"_s : name);
    }
    return entries;
}

IchibaPanel::IchibaPanel(QWidget *parent)
    : QFrame(parent)
{
    // Each row puts its label in column 0 and its field across columns 1 to 3. The price row is
    // the exception: it uses columns 1, 2 and 3 separately. row is incremented on the last
    // addWidget/addLayout of each row, so the rows appear in the order of this code.
    QGridLayout *grid = makePanelGrid(this, u"FrameSearch_0"_s);
    int row = 0;

    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(u"TextKeyWord_0"_s);
    m_keyword->setToolTip(KeywordTip);
    m_flagOr = makeAnyWordToggle(u"CheckFlagOr_0"_s, this);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(2);
    keywordRow->addWidget(m_keyword, 1);
    keywordRow->addWidget(m_flagOr);
    grid->addWidget(fieldLabel(u"キーワード"_s, KeywordTip, this), row, 0);
    grid->addLayout(keywordRow, row++, 1, 1, 3);

    m_ngWord = new QLineEdit(this);
    m_ngWord->setObjectName(u"TextNgWord_0"_s);
    grid->addWidget(fieldLabel(u"除外語"_s, NgWordTip, this), row, 0);
    grid->addWidget(m_ngWord, row++, 1, 1, 3);

    m_shopCode = new QLineEdit(this);
    m_shopCode->setObjectName(u"TextShopCode_0"_s);
    grid->addWidget(fieldLabel(u"店舗コード"_s,
                        u"店舗コードです。特定の店のみを表示したい場合に指定します。通常は空白で構いません。"_s, this),
        row, 0);
    grid->addWidget(m_shopCode, row++, 1, 1, 3);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"ComboSort_0"_s);
    m_sort->addItems(ichibaSortEntries());
    // The default must match an entry's text exactly; a non-matching text would leave index 0
    // selected.
    m_sort->setCurrentText(u"楽天標準"_s);
    setDropRows(m_sort, 50);
    grid->addWidget(fieldLabel(u"並び順"_s, SortTip, this), row, 0);
    grid->addWidget(m_sort, row++, 1, 1, 3);

    m_priceMin = makePriceBox(u"ComboPriceMin_0"_s, priceMinEntries(), PriceMinTip, this);
    // The minimum starts at the first entry and the maximum at the last, the no-limit entry, so a
    // new panel filters on no price.
    m_priceMin->setCurrentIndex(0);
    m_priceMax = makePriceBox(u"ComboPriceMax_0"_s, priceMaxEntries(), PriceMaxTip, this);
    m_priceMax->setCurrentIndex(m_priceMax->count() - 1);
    grid->addWidget(fieldLabel(u"価格"_s, PriceTip, this), row, 0);
    grid->addWidget(m_priceMin, row, 1);
    grid->addWidget(new QLabel(u"～"_s, this), row, 2);
    grid->addWidget(m_priceMax, row++, 3);

    m_field = new QCheckBox(u"商品名、商品番号で探す"_s, this);
    m_field->setObjectName(u"CheckField_0"_s);
    m_field->setToolTip(FieldCheckTip);
    grid->addWidget(fieldLabel(u"検索対象"_s, FieldLabelTip, this), row, 0);
    grid->addWidget(m_field, row++, 1, 1, 3);

    m_point = new QCheckBox(u"倍つけ商品のみ"_s, this);
    m_point->setObjectName(u"CheckPoint"_s);
    m_point->setToolTip(ImageCheckTip);
    m_pointRate = new QComboBox(this);
    m_pointRate->setObjectName(u"ComboPointRate"_s);
    m_pointRate->addItems(pointRateEntries());
    m_pointRate->setCurrentIndex(0);
    // The rate list is only usable while the check box is on. The lambda below follows only user
    // clicks, because clicked is not emitted by setChecked; setValues() therefore sets the enabled
    // state itself.
    m_pointRate->setEnabled(false);
    setDropRows(m_pointRate, 50);
    connect(m_point, &QCheckBox::clicked, this, [this](bool on) { m_pointRate->setEnabled(on); });
    auto *pointRow = new QHBoxLayout;
    pointRow->addWidget(m_point);
    pointRow->addWidget(m_pointRate);
    pointRow->addWidget(new QLabel(u"倍以上"_s, this));
    pointRow->addStretch(1);
    grid->addWidget(fieldLabel(u"ポイント"_s,
                        u"チェックを入れると、ポイント倍つけ商品のみ検索対象とします。更に詳しく倍率を指定することも出"
                        u"来ます。"_s,
                        this),
        row, 0);
    grid->addLayout(pointRow, row++, 1, 1, 3);

    m_availability = new QCheckBox(u"あり"_s, this);
    m_availability->setObjectName(u"CheckAvailability_0"_s);
    m_availability->setToolTip(u"品切れ・販売時間外などの商品を省いて、今現在販売可能な商品のみ検索します。"_s);
    m_image = new QCheckBox(u"あり"_s, this);
    m_image->setObjectName(u"CheckImage_0"_s);
    m_image->setToolTip(ImageCheckTip);
    auto *stockRow = new QHBoxLayout;
    stockRow->addWidget(m_availability);
    stockRow->addSpacing(8);
    stockRow->addWidget(fieldLabel(u"画像"_s, ImageLabelTip, this));
    stockRow->addWidget(m_image);
    stockRow->addStretch(1);
    grid->addWidget(fieldLabel(u"在庫"_s, AvailabilityLabelTip, this), row, 0);
    grid->addLayout(stockRow, row++, 1, 1, 3);

    const QString postageTip = u"チェックを入れると、送料無料の商品のみ検索対象とします。"_s;
    const QString cardTip = u"チェックを入れると、クレジットカード利用可能な商品のみ検索対象とします。"_s;
    m_postage = new QCheckBox(u"無料"_s, this);
    m_postage->setObjectName(u"CheckPostage_0"_s);
    m_postage->setToolTip(postageTip);
    m_creditCard = new QCheckBox(u"のみ"_s, this);
    m_creditCard->setObjectName(u"CheckCreditCard"_s);
    m_creditCard->setToolTip(cardTip);
    auto *postageRow = new QHBoxLayout;
    postageRow->addWidget(m_postage);
    postageRow->addSpacing(8);
    postageRow->addWidget(fieldLabel(u"カード"_s, cardTip, this));
    postageRow->addWidget(m_creditCard);
    postageRow->addStretch(1);
    grid->addWidget(fieldLabel(u"送料"_s, postageTip, this), row, 0);
    grid->addLayout(postageRow, row++, 1, 1, 3);

    m_asuraku = new QComboBox(this);
    m_asuraku->setObjectName(u"ComboAsuraku"_s);
    setDropRows(m_asuraku, 30);
    grid->addWidget(fieldLabel(u"あす楽"_s,
                        u"あす楽とは、注文の翌日に届けてくれるサービスです。対象地域に制限があるので、対象商品を検索す"
                        u"る場合には地域を選択して下さい。"_s,
                        this),
        row, 0);
    grid->addWidget(m_asuraku, row++, 1, 1, 3);

    m_overseas = new QComboBox(this);
    m_overseas->setObjectName(u"ComboOverseas"_s);
    setDropRows(m_overseas, 30);
    grid->addWidget(fieldLabel(u"海外配送"_s,
                        u"日本国外に配送して欲しい場合は、その対象地域を選択して下さい。対象商品のみを絞り込み表示しま"
                        u"す。"_s,
                        this),
        row, 0);
    grid->addWidget(m_overseas, row++, 1, 1, 3);
    // This call gives both delivery boxes just the all-items entry until real area names are set.
    // It must come after both combo boxes exist, because it clears and fills them.
    setDeliveryAreas({}, {});

    const QStringList purchaseTexts = { u"通常"_s, u"定期"_s, u"頒布"_s };
    const QStringList purchaseTips = { u"通常購入商品を検索対象にします。"_s, u"定期購入商品のみ検索対象とします。"_s,
        u"頒布会購入商品のみ検索対象とします。"_s };
    auto *purchaseGroup = new QButtonGroup(this);
    auto *purchaseRow = new QHBoxLayout;
    // Each radio button's group id and array index equal the purchaseType value it stands for (0
    // normal, 1 regular, 2 subscription). values() and setValues() rely on this.
    for (int i = 0; i < 3; ++i) {
        m_purchase[i] = new QRadioButton(purchaseTexts[i], this);
        m_purchase[i]->setObjectName(u"OptionPurchaseType_"_s + QString::number(i));
        m_purchase[i]->setToolTip(purchaseTips[i]);
        purchaseGroup->addButton(m_purchase[i], i);
        purchaseRow->addWidget(m_purchase[i]);
    }
    // The group is exclusive, so checking button 0 here gives exactly one checked button from the
    // start.
    m_purchase[0]->setChecked(true);
    purchaseRow->addStretch(1);
    grid->addWidget(
        fieldLabel(u"購入種別"_s, u"購入種別を選択します。わからない場合は\"通常\"にしておいて下さい。"_s, this), row,
        0);
    grid->addLayout(purchaseRow, row++, 1, 1, 3);

    m_search = makeSearchButton(u"CommandSearch_0"_s, u"検索"_s, SearchTip, this);
    connect(m_search, &QPushButton::clicked, this, &IchibaPanel::searchRequested);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    QPushButton *amazon = makeAmazonButton(0, this);
    connect(amazon, &QPushButton::clicked, this, &IchibaPanel::amazonSearchRequested);
    searchRow->addWidget(amazon);
    grid->addLayout(searchRow, row++, 0, 1, 4);
    // Only columns 1 and 3 stretch, so the two price boxes share the extra width equally while the
    // labels and the "～" keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // PanelKeys is given the search button, and its own searchRequested is forwarded as the
    // panel's. Only the widgets listed in watchEnter react to Enter. The any-word toggle, the
    // point widgets, postage, card, delivery boxes and radio buttons are not listed, so Enter
    // there does not search.
    m_keys = new PanelKeys(m_search, this);
    connect(m_keys, &PanelKeys::searchRequested, this, &IchibaPanel::searchRequested);
    for (QLineEdit *box : { m_keyword, m_ngWord, m_shopCode }) {
        m_keys->keepOneLine(box);
    }
    m_keys->watchEnter(
        { m_keyword, m_ngWord, m_shopCode, m_sort, m_priceMin, m_priceMax, m_field, m_image, m_availability });
}

IchibaPanel::~IchibaPanel() = default;

// Clearing drops any previous choice. Both boxes return to index 0, the all-items entry, so a
// caller restoring saved values must call setValues() after this.
void IchibaPanel::setDeliveryAreas(const QStringList &asurakuNames, const QStringList &overseasNames)
{
    m_asuraku->clear();
    m_asuraku->addItems(deliveryAreaEntries(asurakuNames));
    m_asuraku->setCurrentIndex(0);
    m_overseas->clear();
    m_overseas->addItems(deliveryAreaEntries(overseasNames));
    m_overseas->setCurrentIndex(0);
}

Search::IchibaPanelValues IchibaPanel::values() const
{
    Search::IchibaPanelValues v;
    v.keyword = m_keyword->text();
    v.anyWord = m_flagOr->isChecked();
    v.ngKeyword = m_ngWord->text();
    v.shopCode = m_shopCode->text();
    v.sortText = m_sort->currentText();
    v.minPriceText = storedPriceText(m_priceMin->currentText());
    v.maxPriceText = storedPriceText(m_priceMax->currentText());
    v.nameOnly = m_field->isChecked();
    v.pointRateOnly = m_point->isChecked();
    v.pointRateText = m_pointRate->currentText();
    v.availableOnly = m_availability->isChecked();
    v.imageOnly = m_image->isChecked();
    v.postageFreeOnly = m_postage->isChecked();
    v.creditCardOnly = m_creditCard->isChecked();
    v.asurakuText = m_asuraku->currentText();
    v.overseasText = m_overseas->currentText();
    // purchaseType is 1 or 2 when the second or third button is checked, otherwise 0.
    v.purchaseType = m_purchase[1]->isChecked() ? 1 : (m_purchase[2]->isChecked() ? 2 : 0);
    return v;
}

void IchibaPanel::setValues(const Search::IchibaPanelValues &v)
{
    m_keyword->setText(v.keyword);
    m_flagOr->setChecked(v.anyWord);
    m_ngWord->setText(v.ngKeyword);
    m_shopCode->setText(v.shopCode);
    // These boxes match by text. A saved text not found in the list leaves the current selection
    // as it was.
    m_sort->setCurrentText(v.sortText);
    m_priceMin->setEditText(shownPriceText(v.minPriceText));
    m_priceMax->setEditText(shownPriceText(v.maxPriceText));
    m_field->setChecked(v.nameOnly);
    m_point->setChecked(v.pointRateOnly);
    // setChecked does not emit clicked, so the lambda from the constructor does not run; the rate
    // box's enabled state is mirrored here instead.
    m_pointRate->setEnabled(v.pointRateOnly);
    m_pointRate->setCurrentText(v.pointRateText);
    m_availability->setChecked(v.availableOnly);
    m_image->setChecked(v.imageOnly);
    m_postage->setChecked(v.postageFreeOnly);
    m_creditCard->setChecked(v.creditCardOnly);
    m_asuraku->setCurrentText(v.asurakuText);
    m_overseas->setCurrentText(v.overseasText);
    // clamp keeps the index inside the three-element array: 5 selects button 2 and -1 selects
    // button 0. Checking one button unchecks the others through the exclusive group.
    m_purchase[std::clamp(v.purchaseType, 0, 2)]->setChecked(true);
}

} // namespace Tomo::Ui
