#include "ichibapanel.h"

#include "mainicons.h"
#include "util/text.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace Tomo::Ui {

namespace {

const QString KeywordTip = u"商品検索する際のキーワードです。スペースで区切って複数のキーワードが指定出来ます。"_qs;
const QString FlagOrTip
    = u"キーワードで指定した複数の単語を全て含む（＆）か、何れかを含む（OR）かを切り替えます。"_qs;
const QString PriceTip = u"価格範囲を設定します。最安値と最高値を設定して下さい。"_qs;
const QString FieldLabelTip = u"商品名・商品番号・説明文からキーワードを検索しますが、ここにチェックを入れると説明文を検索しなく"
                              u"なります。より検索結果を絞り込む事ができます。"_qs;
const QString ImageCheckTip = u"商品画像のある物のみ検索対象とします。"_qs;

// Makes a list show that many entries when it drops down.
void setDropRows(QComboBox *combo, int rows)
{
    combo->setMaxVisibleItems(rows);
}

QLabel *fieldLabel(const QString &text, const QString &tooltip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setToolTip(tooltip);
    return label;
}

} // namespace

QStringList ichibaSortEntries()
{
    return {u"アフィリエイト料率が低い順"_qs, u"アフィリエイト料率が高い順"_qs, u"レビュー件数が少ない順"_qs,
            u"レビュー件数が多い順"_qs, u"レビュー平均が低い順"_qs, u"レビュー平均が高い順"_qs,
            u"価格が安い順"_qs, u"価格が高い順"_qs, u"商品更新日時が古い順"_qs, u"商品更新日時が新しい順"_qs,
            u"楽天標準"_qs};
}

QStringList priceMinEntries()
{
    return {u"\\0"_qs, u"\\100"_qs, u"\\500"_qs, u"\\1,000"_qs, u"\\1,500"_qs, u"\\2,000"_qs, u"\\2,500"_qs,
            u"\\3,000"_qs, u"\\5,000"_qs, u"\\10,000"_qs, u"\\25,000"_qs, u"\\50,000"_qs, u"\\100,000"_qs};
}

QStringList priceMaxEntries()
{
    return priceMinEntries() << QString::fromUtf16(Search::NoLimitEntry);
}

QStringList pointRateEntries()
{
    QStringList entries;
    for (int rate = 2; rate <= 10; ++rate) {
        entries.append(QString::number(rate));
    }
    return entries;
}

QStringList deliveryAreaEntries(const QStringList &areaNames)
{
    QStringList entries{QString::fromUtf16(Search::AllItemsEntry)};
    for (const QString &name : areaNames) {
        entries.append(name.isEmpty() ? u"-"_qs : name);
    }
    return entries;
}

IchibaPanel::IchibaPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"FrameSearch_0"_qs);
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    int row = 0;

    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(u"TextKeyWord_0"_qs);
    m_keyword->setToolTip(KeywordTip);
    m_flagOr = new QToolButton(this);
    m_flagOr->setObjectName(u"CheckFlagOr_0"_qs);
    m_flagOr->setCheckable(true);
    m_flagOr->setText(u"AND"_qs);
    m_flagOr->setToolTip(FlagOrTip);
    m_flagOr->setFixedWidth(40);
    connect(m_flagOr, &QToolButton::toggled, this,
            [this](bool on) { m_flagOr->setText(on ? u"OR"_qs : u"AND"_qs); });
    auto *keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(2);
    keywordRow->addWidget(m_keyword, 1);
    keywordRow->addWidget(m_flagOr);
    grid->addWidget(fieldLabel(u"キーワード"_qs, KeywordTip, this), row, 0);
    grid->addLayout(keywordRow, row++, 1, 1, 3);

    m_ngWord = new QLineEdit(this);
    m_ngWord->setObjectName(u"TextNgWord_0"_qs);
    grid->addWidget(fieldLabel(u"除外語"_qs, u"商品検索する際の除外キーワードです。"_qs, this), row, 0);
    grid->addWidget(m_ngWord, row++, 1, 1, 3);

    m_shopCode = new QLineEdit(this);
    m_shopCode->setObjectName(u"TextShopCode_0"_qs);
    grid->addWidget(fieldLabel(u"店舗コード"_qs,
                               u"店舗コードです。特定の店のみを表示したい場合に指定します。通常は空白で構いません。"_qs, this),
                    row, 0);
    grid->addWidget(m_shopCode, row++, 1, 1, 3);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"ComboSort_0"_qs);
    m_sort->addItems(ichibaSortEntries());
    m_sort->setCurrentText(u"楽天標準"_qs);
    setDropRows(m_sort, 50);
    grid->addWidget(fieldLabel(u"並び順"_qs, u"検索結果の並び順です。"_qs, this), row, 0);
    grid->addWidget(m_sort, row++, 1, 1, 3);

    m_priceMin = new QComboBox(this);
    m_priceMin->setObjectName(u"ComboPriceMin_0"_qs);
    m_priceMin->setEditable(true);
    m_priceMin->setInsertPolicy(QComboBox::NoInsert);
    m_priceMin->addItems(priceMinEntries());
    m_priceMin->setCurrentIndex(0);
    m_priceMin->setToolTip(u"検索商品の最低価格です。これより安い商品は検索されません。"_qs);
    setDropRows(m_priceMin, 50);
    m_priceMax = new QComboBox(this);
    m_priceMax->setObjectName(u"ComboPriceMax_0"_qs);
    m_priceMax->setEditable(true);
    m_priceMax->setInsertPolicy(QComboBox::NoInsert);
    m_priceMax->addItems(priceMaxEntries());
    m_priceMax->setCurrentIndex(m_priceMax->count() - 1);
    m_priceMax->setToolTip(u"検索商品の最高価格です。これより高い商品は検索されません。"_qs);
    setDropRows(m_priceMax, 50);
    grid->addWidget(fieldLabel(u"価格"_qs, PriceTip, this), row, 0);
    grid->addWidget(m_priceMin, row, 1);
    grid->addWidget(new QLabel(u"～"_qs, this), row, 2);
    grid->addWidget(m_priceMax, row++, 3);

    m_field = new QCheckBox(u"商品名、商品番号で探す"_qs, this);
    m_field->setObjectName(u"CheckField_0"_qs);
    m_field->setToolTip(u"商品名・商品番号のみを検索対象とします。商品の説明文を検索しないので検索内容がかなり絞り込まれ"
                        u"ます。"_qs);
    grid->addWidget(fieldLabel(u"検索対象"_qs, FieldLabelTip, this), row, 0);
    grid->addWidget(m_field, row++, 1, 1, 3);

    m_point = new QCheckBox(u"倍つけ商品のみ"_qs, this);
    m_point->setObjectName(u"CheckPoint"_qs);
    m_point->setToolTip(ImageCheckTip);
    m_pointRate = new QComboBox(this);
    m_pointRate->setObjectName(u"ComboPointRate"_qs);
    m_pointRate->addItems(pointRateEntries());
    m_pointRate->setCurrentIndex(0);
    m_pointRate->setEnabled(false);
    setDropRows(m_pointRate, 50);
    connect(m_point, &QCheckBox::clicked, this, [this](bool on) { m_pointRate->setEnabled(on); });
    auto *pointRow = new QHBoxLayout;
    pointRow->addWidget(m_point);
    pointRow->addWidget(m_pointRate);
    pointRow->addWidget(new QLabel(u"倍以上"_qs, this));
    pointRow->addStretch(1);
    grid->addWidget(fieldLabel(u"ポイント"_qs,
                               u"チェックを入れると、ポイント倍つけ商品のみ検索対象とします。更に詳しく倍率を指定することも出"
                               u"来ます。"_qs, this),
                    row, 0);
    grid->addLayout(pointRow, row++, 1, 1, 3);

    m_availability = new QCheckBox(u"あり"_qs, this);
    m_availability->setObjectName(u"CheckAvailability_0"_qs);
    m_availability->setToolTip(u"品切れ・販売時間外などの商品を省いて、今現在販売可能な商品のみ検索します。"_qs);
    m_image = new QCheckBox(u"あり"_qs, this);
    m_image->setObjectName(u"CheckImage_0"_qs);
    m_image->setToolTip(ImageCheckTip);
    auto *stockRow = new QHBoxLayout;
    stockRow->addWidget(m_availability);
    stockRow->addSpacing(8);
    stockRow->addWidget(fieldLabel(u"画像"_qs,
                                   u"通常は、商品画像の有無に係わらず検索しますが、ここにチェックを入れると画像が提供されている"
                                   u"商品のみを検索します。"_qs, this));
    stockRow->addWidget(m_image);
    stockRow->addStretch(1);
    grid->addWidget(fieldLabel(u"在庫"_qs,
                               u"通常は全ての登録商品を検索対象としますが、ここにチェックを入れると今現在購入できる物のみを検"
                               u"索します。"_qs, this),
                    row, 0);
    grid->addLayout(stockRow, row++, 1, 1, 3);

    const QString postageTip = u"チェックを入れると、送料無料の商品のみ検索対象とします。"_qs;
    const QString cardTip = u"チェックを入れると、クレジットカード利用可能な商品のみ検索対象とします。"_qs;
    m_postage = new QCheckBox(u"無料"_qs, this);
    m_postage->setObjectName(u"CheckPostage_0"_qs);
    m_postage->setToolTip(postageTip);
    m_creditCard = new QCheckBox(u"のみ"_qs, this);
    m_creditCard->setObjectName(u"CheckCreditCard"_qs);
    m_creditCard->setToolTip(cardTip);
    auto *postageRow = new QHBoxLayout;
    postageRow->addWidget(m_postage);
    postageRow->addSpacing(8);
    postageRow->addWidget(fieldLabel(u"カード"_qs, cardTip, this));
    postageRow->addWidget(m_creditCard);
    postageRow->addStretch(1);
    grid->addWidget(fieldLabel(u"送料"_qs, postageTip, this), row, 0);
    grid->addLayout(postageRow, row++, 1, 1, 3);

    m_asuraku = new QComboBox(this);
    m_asuraku->setObjectName(u"ComboAsuraku"_qs);
    setDropRows(m_asuraku, 30);
    grid->addWidget(fieldLabel(u"あす楽"_qs,
                               u"あす楽とは、注文の翌日に届けてくれるサービスです。対象地域に制限があるので、対象商品を検索す"
                               u"る場合には地域を選択して下さい。"_qs, this),
                    row, 0);
    grid->addWidget(m_asuraku, row++, 1, 1, 3);

    m_overseas = new QComboBox(this);
    m_overseas->setObjectName(u"ComboOverseas"_qs);
    setDropRows(m_overseas, 30);
    grid->addWidget(fieldLabel(u"海外配送"_qs,
                               u"日本国外に配送して欲しい場合は、その対象地域を選択して下さい。対象商品のみを絞り込み表示しま"
                               u"す。"_qs, this),
                    row, 0);
    grid->addWidget(m_overseas, row++, 1, 1, 3);
    setDeliveryAreas({}, {});

    const QStringList purchaseTexts = {u"通常"_qs, u"定期"_qs, u"頒布"_qs};
    const QStringList purchaseTips = {u"通常購入商品を検索対象にします。"_qs, u"定期購入商品のみ検索対象とします。"_qs,
                                      u"頒布会購入商品のみ検索対象とします。"_qs};
    auto *purchaseGroup = new QButtonGroup(this);
    auto *purchaseRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_purchase[i] = new QRadioButton(purchaseTexts[i], this);
        m_purchase[i]->setObjectName(u"OptionPurchaseType_"_qs + QString::number(i));
        m_purchase[i]->setToolTip(purchaseTips[i]);
        purchaseGroup->addButton(m_purchase[i], i);
        purchaseRow->addWidget(m_purchase[i]);
    }
    m_purchase[0]->setChecked(true);
    purchaseRow->addStretch(1);
    grid->addWidget(fieldLabel(u"購入種別"_qs,
                               u"購入種別を選択します。わからない場合は\"通常\"にしておいて下さい。"_qs, this),
                    row, 0);
    grid->addLayout(purchaseRow, row++, 1, 1, 3);

    m_search = new QPushButton(mainIcon(u"SEARCH"_qs), u"検索"_qs, this);
    m_search->setObjectName(u"CommandSearch_0"_qs);
    m_search->setToolTip(u"現在の検索パネルの設定で検索を開始します。"_qs);
    m_search->setAutoDefault(false);
    connect(m_search, &QPushButton::clicked, this, &IchibaPanel::searchRequested);
    grid->addWidget(m_search, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    for (QLineEdit *box : {m_keyword, m_ngWord, m_shopCode}) {
        keepOneLine(box);
    }
    for (QWidget *widget : std::initializer_list<QWidget *>{m_keyword, m_ngWord, m_shopCode, m_sort, m_priceMin,
                                                            m_priceMax, m_field, m_image, m_availability}) {
        watchEnter(widget);
    }
}

IchibaPanel::~IchibaPanel() = default;

void IchibaPanel::keepOneLine(QLineEdit *box)
{
    // Line breaks and tabs that come in by pasting are dropped; the box selects all on focus.
    connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        const QString clean = Util::removeControlChars(text);
        if (clean != text) {
            box->setText(clean);
        }
    });
    box->installEventFilter(this);
}

void IchibaPanel::watchEnter(QWidget *widget)
{
    widget->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit()) {
        combo->lineEdit()->installEventFilter(this);
    }
}

bool IchibaPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_search->isEnabled()) {
            Q_EMIT searchRequested();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return QFrame::eventFilter(watched, event);
}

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
    v.minPriceText = m_priceMin->currentText();
    v.maxPriceText = m_priceMax->currentText();
    v.nameOnly = m_field->isChecked();
    v.pointRateOnly = m_point->isChecked();
    v.pointRateText = m_pointRate->currentText();
    v.availableOnly = m_availability->isChecked();
    v.imageOnly = m_image->isChecked();
    v.postageFreeOnly = m_postage->isChecked();
    v.creditCardOnly = m_creditCard->isChecked();
    v.asurakuText = m_asuraku->currentText();
    v.overseasText = m_overseas->currentText();
    v.purchaseType = m_purchase[1]->isChecked() ? 1 : (m_purchase[2]->isChecked() ? 2 : 0);
    return v;
}

void IchibaPanel::setValues(const Search::IchibaPanelValues &v)
{
    m_keyword->setText(v.keyword);
    m_flagOr->setChecked(v.anyWord);
    m_ngWord->setText(v.ngKeyword);
    m_shopCode->setText(v.shopCode);
    m_sort->setCurrentText(v.sortText);
    m_priceMin->setEditText(v.minPriceText);
    m_priceMax->setEditText(v.maxPriceText);
    m_field->setChecked(v.nameOnly);
    m_point->setChecked(v.pointRateOnly);
    m_pointRate->setEnabled(v.pointRateOnly);
    m_pointRate->setCurrentText(v.pointRateText);
    m_availability->setChecked(v.availableOnly);
    m_image->setChecked(v.imageOnly);
    m_postage->setChecked(v.postageFreeOnly);
    m_creditCard->setChecked(v.creditCardOnly);
    m_asuraku->setCurrentText(v.asurakuText);
    m_overseas->setCurrentText(v.overseasText);
    m_purchase[std::clamp(v.purchaseType, 0, 2)]->setChecked(true);
}

} // namespace Tomo::Ui
