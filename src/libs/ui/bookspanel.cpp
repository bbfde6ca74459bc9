/*
 * Builds the Books search form and switches its labels and optional rows by Books category.
 * CategoryTable gives, for each category 0..7, the label picture key and tooltip of the keyword
 * field and of the four added fields, plus which optional rows show. setBooksPanelFields applies
 * one entry, and the constructor ends by applying category 0. values() reads every control
 * together with the last applied category; setValues writes them back and then reapplies the
 * stored category. Labels show pictures looked up by key, and each label also keeps its key as a
 * property.
 */
#include "bookspanel.h"

#include "panelsupport.h"
#include "pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// This tip is also used for the limited-edition label and check box, not only for the preview row.
const QString PreviewTip = u"チェックをすると、チラよみ可能な商品のみを検索します。"_s;
const QString BookTitleTip = u"書名で検索します。"_s;
const QString AuthorTip = u"著者名で検索します。"_s;
const QString PublisherTip = u"出版社で検索します。"_s;
const QString IsbnTip = u"ISBNコードで検索します。"_s;
const QString MakerTip = u"発売元名で検索します。"_s;
const QString MakerCodeTip = u"メーカー品番で検索します。"_s;
const QString JanTip = u"JANコードで検索します。"_s;
const QString CdTitleTip = u"CDタイトルで検索します。"_s;
const QString ArtistTip = u"アーティスト名で検索します。"_s;
const QString CdJanTip = u"CDのJANコードで検索します。"_s;
const QString DvdTitleTip = u"DVDタイトルで検索します。"_s;
const QString ActorTip = u"出演者・監督名で検索します。"_s;
const QString DvdJanTip = u"DVD等のJANコードで検索します。"_s;
const QString OsTip = u"対応ＯＳで検索します。"_s;
const QString GameTitleTip = u"ゲームタイトルで検索します。"_s;
const QString PlatformTip = u"対応機種名で検索します。"_s;
const QString IsbnJanTip = u"ISBNまたは、JANコードで検索します。"_s;

// A label picture by its key and the tooltip it carries; an empty key stands for a hidden field.
struct LabelText
{
    // Points at a zero-terminated UTF-16 literal of the table; keyText copies it into a QString,
    // and Hidden's empty literal yields an empty key.
    const char16_t *key;
    // Points at one of the tip constants above, or is null for Hidden; tooltipText turns null into
    // an empty string.
    const QString *tooltip;
};

// One row of CategoryTable; setBooksPanelFields reads it whole.
struct CategoryFields
{
    LabelText keyword;
    // Slot i describes added field i, e.g. category 1 shows AUTHOR, PUBLISHER, hides slot 2 and
    // shows ISBN in slot 3.
    std::array<LabelText, BooksPanel::AddedFields> added;
    bool preview; // the チラよみ row
    bool ngWord;
    bool bookSize;
    bool anyWord; // the OR toggle can be used
};

// An empty key makes setBooksField hide the field and its label; the null tooltip becomes an empty
// string.
constexpr LabelText Hidden { u"", nullptr };

// The field set of each Books category, by category number.
const std::array<CategoryFields, 8> CategoryTable = { {
    // 0 all Books
    { { u"KEYWORD", &KeywordTip }, { Hidden, Hidden, Hidden, { u"ISBN_JAN", &IsbnJanTip } }, true, true, false, true },
    // 1 books
    { { u"TITLE", &BookTitleTip },
        { { { u"AUTHOR", &AuthorTip }, { u"PUBLISHER", &PublisherTip }, Hidden, { u"ISBN", &IsbnTip } } }, true, false,
        true, false },
    // 2 CD
    { { u"TITLE", &CdTitleTip },
        { { { u"ARTIST", &ArtistTip }, { u"MAKER", &MakerTip }, Hidden, { u"JAN", &CdJanTip } } }, false, false, false,
        false },
    // 3 DVD
    { { u"TITLE", &DvdTitleTip },
        { { { u"ACTOR", &ActorTip }, { u"MAKER", &MakerTip }, Hidden, { u"JAN", &DvdJanTip } } }, false, false, false,
        false },
    // 4 PC software
    { { u"TITLE", &BookTitleTip },
        { { { u"OS", &OsTip }, { u"MAKER_CODE", &MakerCodeTip }, { u"MAKER", &MakerTip }, { u"JAN", &JanTip } } },
        false, false, false, false },
    // 5 foreign books
    { { u"TITLE", &BookTitleTip },
        { { { u"AUTHOR", &AuthorTip }, { u"PUBLISHER", &PublisherTip }, Hidden, { u"ISBN", &IsbnTip } } }, false, false,
        false, false },
    // 6 games
    { { u"TITLE", &GameTitleTip },
        { { { u"PLATFORM", &PlatformTip }, { u"MAKER_CODE", &MakerCodeTip }, { u"MAKER", &MakerTip },
            { u"JAN", &JanTip } } },
        false, false, false, false },
    // 7 magazines
    { { u"TITLE", &BookTitleTip }, { Hidden, { u"PUBLISHER", &PublisherTip }, Hidden, { u"JAN", &JanTip } }, true,
        false, false, false },
} };

// fromUtf16 without a length reads up to the terminating zero, which every literal in the table
// has.
QString keyText(const LabelText &label)
{
    return QString::fromUtf16(label.key);
}

QString tooltipText(const LabelText &label)
{
    return label.tooltip ? *label.tooltip : QString();
}

} // namespace

QStringList booksSortEntries()
{
    return { u"標準"_s, u"売れている順"_s, u"発売日(新しい順)"_s, u"発売日(古い順)"_s, u"価格が安い順"_s,
        u"価格が高い順"_s, u"レビューの件数が多い順"_s, u"レビューの評価が高い順"_s };
}

// values() stores bookSizeIndex as an index into this list, so inserting or reordering entries
// changes what saved indices select.
QStringList bookSizeEntries()
{
    return { u"全て"_s, u"単行本"_s, u"文庫"_s, u"新書"_s, u"全集・双書"_s, u"事・辞典"_s, u"図鑑"_s, u"絵本"_s,
        u"カセット，CDなど"_s, u"コミック"_s, u"ムックその他"_s };
}

// Stored by index like the book sizes, so the order of these entries is part of the saved values.
QStringList booksAvailabilityEntries()
{
    return { u"すべての商品"_s, u"在庫あり"_s, u"3～5営業日以内に発送予定"_s, u"3～7営業日以内に発送予定"_s,
        u"7～14営業日以内に発送予定"_s, u"予約受付中"_s, u"メーカーに在庫確認"_s };
}

BooksPanel::BooksPanel(QWidget *parent)
    : QFrame(parent)
{
    QGridLayout *grid = makePanelGrid(this, u"FrameSearch_1"_s);
    int row = 0;

    // The keyword label starts with no picture; setBooksPanelFields(0) at the end of the
    // constructor gives it one.
    m_keywordLabel = new QLabel(this);
    m_keywordLabel->setObjectName(u"ImageKeyword_1"_s);
    m_keywordLabel->setToolTip(KeywordTip);
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(u"TextKeyWord_1"_s);
    m_flagOr = makeAnyWordToggle(u"CheckFlagOr_1"_s, this);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->setSpacing(2);
    keywordRow->addWidget(m_keyword, 1);
    keywordRow->addWidget(m_flagOr);
    grid->addWidget(m_keywordLabel, row, 0);
    grid->addLayout(keywordRow, row++, 1);

    // Kept as a member so setBooksPanelFields can hide it together with the NG-word box.
    m_ngWordLabel = fieldLabel(u"除外語"_s, NgWordTip, this);
    m_ngWordLabel->setObjectName(u"ImageNgword_1"_s);
    m_ngWord = new QLineEdit(this);
    m_ngWord->setObjectName(u"TextNgWord_1"_s);
    grid->addWidget(m_ngWordLabel, row, 0);
    grid->addWidget(m_ngWord, row++, 1);

    for (int i = 0; i < AddedFields; ++i) {
        m_addedLabels[i] = new QLabel(this);
        m_addedLabels[i]->setObjectName(u"ImageAdded_"_s + QString::number(i));
        // KeywordTip is only a first tooltip; setBooksField replaces it for every field that a
        // category shows.
        m_addedLabels[i]->setToolTip(KeywordTip);
        m_added[i] = new QLineEdit(this);
        m_added[i]->setObjectName(u"TextAdded_"_s + QString::number(i));
        // The added fields are not among the controls passed to keepOneLine or watchEnter below.
        removeControlCharsOnChange(m_added[i]);
        grid->addWidget(m_addedLabels[i], row, 0);
        grid->addWidget(m_added[i], row++, 1);
    }

    // Kept as a member so it can be hidden; in CategoryTable only category 1 shows the size row.
    m_bookSizeLabel = fieldLabel(u"サイズ"_s, KeywordTip, this);
    m_bookSizeLabel->setObjectName(u"ImageBookSize"_s);
    m_bookSize = new QComboBox(this);
    m_bookSize->setObjectName(u"ComboBookSize"_s);
    m_bookSize->addItems(bookSizeEntries());
    m_bookSize->setCurrentIndex(0);
    keepNarrow(m_bookSize);
    grid->addWidget(m_bookSizeLabel, row, 0);
    grid->addWidget(m_bookSize, row++, 1);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"ComboSort_1"_s);
    m_sort->addItems(booksSortEntries());
    m_sort->setCurrentIndex(0);
    setDropRows(m_sort, 50);
    keepNarrow(m_sort);
    grid->addWidget(fieldLabel(u"並び順"_s, SortTip, this), row, 0);
    grid->addWidget(m_sort, row++, 1);

    m_field = new QCheckBox(u"商品名、商品番号で探す"_s, this);
    m_field->setObjectName(u"CheckField_1"_s);
    m_field->setToolTip(FieldCheckTip);
    grid->addWidget(fieldLabel(u"検索対象"_s, FieldLabelTip, this), row, 0);
    grid->addWidget(m_field, row++, 1);

    m_previewLabel = fieldLabel(u"チラよみ"_s, PreviewTip, this);
    m_previewLabel->setObjectName(u"ImageChirayomi"_s);
    m_preview = new QCheckBox(u"のみ"_s, this);
    m_preview->setObjectName(u"CheckChirayomi"_s);
    m_preview->setToolTip(PreviewTip);
    grid->addWidget(m_previewLabel, row, 0);
    grid->addWidget(m_preview, row++, 1);

    // The limited-edition row has no entry in CategoryTable, so this label is a local and the row
    // shows in every category.
    auto *limitedLabel = fieldLabel(u"限定版"_s, PreviewTip, this);
    limitedLabel->setObjectName(u"ImageGenteiban"_s);
    m_limited = new QCheckBox(u"のみ"_s, this);
    m_limited->setObjectName(u"CheckGenteiban"_s);
    m_limited->setToolTip(PreviewTip);
    grid->addWidget(limitedLabel, row, 0);
    grid->addWidget(m_limited, row++, 1);

    m_availability = new QComboBox(this);
    m_availability->setObjectName(u"ComboAvailability"_s);
    m_availability->addItems(booksAvailabilityEntries());
    m_availability->setCurrentIndex(0);
    keepNarrow(m_availability);
    grid->addWidget(fieldLabel(u"在庫"_s, AvailabilityLabelTip, this), row, 0);
    grid->addWidget(m_availability, row++, 1);

    const QString unavailableTip
        = u"チェックをすると、品切れや販売終了など購入不可の商品も結果に反映させる事が出来ます。"_s;
    m_includeUnavailable = new QCheckBox(u"購入不可商品も探す"_s, this);
    m_includeUnavailable->setObjectName(u"CheckAvailability_1"_s);
    m_includeUnavailable->setToolTip(unavailableTip);
    // Starts checked, so a fresh panel includes items that cannot be bought.
    m_includeUnavailable->setChecked(true);
    auto *unavailableLabel = fieldLabel(u"購入不可"_s, unavailableTip, this);
    unavailableLabel->setObjectName(u"ImageAvailability_4"_s);
    grid->addWidget(unavailableLabel, row, 0);
    grid->addWidget(m_includeUnavailable, row++, 1);

    m_search = makeSearchButton(u"CommandSearch_1"_s, u"検索"_s, SearchTip, this);
    connect(m_search, &QPushButton::clicked, this, &BooksPanel::searchRequested);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    QPushButton *amazon = makeAmazonButton(1, this);
    // Connected only to amazonSearchRequested, so this button never emits searchRequested.
    connect(amazon, &QPushButton::clicked, this, &BooksPanel::amazonSearchRequested);
    searchRow->addWidget(amazon);
    // The button row spans both columns, with the search button taking the spare width.
    grid->addLayout(searchRow, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_keys = new PanelKeys(m_search, this);
    connect(m_keys, &PanelKeys::searchRequested, this, &BooksPanel::searchRequested);
    m_keys->keepOneLine(m_keyword);
    m_keys->keepOneLine(m_ngWord);
    // Enter in the keyword, NG-word, sort, field and include-unavailable controls is watched; the
    // book-size, preview, limited and availability controls are not.
    m_keys->watchEnter({ m_keyword, m_ngWord, m_sort, m_field, m_includeUnavailable });

    // Must run after every label and row above exists, because it sets pictures, tooltips and
    // visibility on them.
    setBooksPanelFields(0);
}

BooksPanel::~BooksPanel() = default;

// Returns null for an index outside 0..3, e.g. 4 or -1.
QLineEdit *BooksPanel::addedBox(int index) const
{
    return index >= 0 && index < AddedFields ? m_added[index] : nullptr;
}

// The pixmap is made at the label's device pixel ratio so it matches the screen's scale, and the
// pictureKey property keeps the shown key readable from the label.
void BooksPanel::showLabelPicture(QLabel *label, const QString &key)
{
    label->setPixmap(picturePixmap(ImageList::Label, key, {}, label->devicePixelRatioF()));
    label->setProperty("pictureKey", key);
}

void BooksPanel::setBooksPanelFields(int category)
{
    // An out-of-range category returns at once, leaving m_category and the layout unchanged, so
    // values() keeps reporting the previous category.
    if (category < 0 || category >= int(CategoryTable.size())) {
        return;
    }
    m_category = category;
    const CategoryFields &fields = CategoryTable[category];
    showLabelPicture(m_keywordLabel, keyText(fields.keyword));
    m_keywordLabel->setToolTip(tooltipText(fields.keyword));
    for (int i = 0; i < AddedFields; ++i) {
        // Every slot goes through setBooksField, which hides the field for an empty key and
        // otherwise shows the picture and tooltip.
        setBooksField(i, keyText(fields.added[i]), tooltipText(fields.added[i]));
    }
    m_previewLabel->setVisible(fields.preview);
    m_preview->setVisible(fields.preview);
    m_ngWordLabel->setVisible(fields.ngWord);
    m_ngWord->setVisible(fields.ngWord);
    m_bookSizeLabel->setVisible(fields.bookSize);
    m_bookSize->setVisible(fields.bookSize);
    // The OR toggle is disabled, not hidden, and its checked state is left alone, so values()
    // still reports anyWord in categories that disable it.
    m_flagOr->setEnabled(fields.anyWord);
}

void BooksPanel::setBooksField(int index, const QString &labelKey, const QString &tooltip)
{
    if (index < 0 || index >= AddedFields) {
        return;
    }
    QLabel *label = m_addedLabels[index];
    // The early return skips the picture and tooltip, so a hidden label keeps its previous ones
    // until a key shows it again.
    if (labelKey.isEmpty()) {
        label->hide();
        m_added[index]->hide();
        return;
    }
    showLabelPicture(label, labelKey);
    label->setToolTip(tooltip);
    label->show();
    m_added[index]->show();
}

// Reads the controls whether or not they are visible; hidden rows still contribute their text and
// state.
Search::BooksPanelValues BooksPanel::values() const
{
    Search::BooksPanelValues v;
    v.keyword = m_keyword->text();
    v.anyWord = m_flagOr->isChecked();
    v.ngKeyword = m_ngWord->text();
    v.sortText = m_sort->currentText();
    for (int i = 0; i < AddedFields; ++i) {
        v.addedTexts[i] = m_added[i]->text();
    }
    v.bookSizeIndex = m_bookSize->currentIndex();
    v.previewOnly = m_preview->isChecked();
    v.limitedOnly = m_limited->isChecked();
    v.nameOnly = m_field->isChecked();
    v.availabilityIndex = m_availability->currentIndex();
    v.includeUnavailable = m_includeUnavailable->isChecked();
    // The category last applied by setBooksPanelFields, not one read from any control.
    v.category = m_category;
    return v;
}

void BooksPanel::setValues(const Search::BooksPanelValues &v)
{
    m_keyword->setText(v.keyword);
    m_flagOr->setChecked(v.anyWord);
    m_ngWord->setText(v.ngKeyword);
    m_sort->setCurrentText(v.sortText);
    for (int i = 0; i < AddedFields; ++i) {
        m_added[i]->setText(v.addedTexts[i]);
    }
    // An out-of-range index is ignored and the combo keeps its current entry; the availability
    // index below is handled the same way.
    if (v.bookSizeIndex >= 0 && v.bookSizeIndex < m_bookSize->count()) {
        m_bookSize->setCurrentIndex(v.bookSizeIndex);
    }
    m_preview->setChecked(v.previewOnly);
    m_limited->setChecked(v.limitedOnly);
    m_field->setChecked(v.nameOnly);
    if (v.availabilityIndex >= 0 && v.availabilityIndex < m_availability->count()) {
        m_availability->setCurrentIndex(v.availabilityIndex);
    }
    m_includeUnavailable->setChecked(v.includeUnavailable);
    // Applied last; an out-of-range v.category leaves the current layout and m_category unchanged,
    // so a later values() reports the old category rather than v.category.
    setBooksPanelFields(v.category);
}

} // namespace Tomo::Ui
