/*
 * Holds the parts the search panels share: tooltip texts, the PanelKeys event filter, builders for
 * grids, labels, toggles and buttons, and the price-text conversions. PanelKeys turns Enter into a
 * search request and selects a box's text on focus. The builders give the controls the panels'
 * object names. The conversions move between the yen sign that is shown and the backslash that is
 * kept.
 */
#include "panelsupport.h"

#include "mainicons.h"
#include "util/text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

constexpr QChar Backslash = u'\\';
constexpr QChar YenSign = u'\u00A5';
constexpr QChar FullWidthYenSign = u'\uFFE5';

// The position of the first character that is not a space, or -1.
qsizetype firstNonSpace(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isSpace()) {
            return i;
        }
    }
    return -1;
}

} // namespace

const QString KeywordTip = u"商品検索する際のキーワードです。スペースで区切って複数のキーワードが指定出来ます。"_s;
const QString NgWordTip = u"商品検索する際の除外キーワードです。"_s;
const QString SortTip = u"検索結果の並び順です。"_s;
const QString PriceTip = u"価格範囲を設定します。最安値と最高値を設定して下さい。"_s;
const QString PriceMinTip = u"検索商品の最低価格です。これより安い商品は検索されません。"_s;
const QString PriceMaxTip = u"検索商品の最高価格です。これより高い商品は検索されません。"_s;
const QString FieldLabelTip
    = u"商品名・商品番号・説明文からキーワードを検索しますが、ここにチェックを入れると説明文を検索しなくなります。より検索結果を絞り込む事ができます。"_s;
const QString FieldCheckTip
    = u"商品名・商品番号のみを検索対象とします。商品の説明文を検索しないので検索内容がかなり絞り込まれます。"_s;
const QString ImageCheckTip = u"商品画像のある物のみ検索対象とします。"_s;
const QString ImageLabelTip
    = u"通常は、商品画像の有無に係わらず検索しますが、ここにチェックを入れると画像が提供されている商品のみを検索します。"_s;
const QString AvailabilityLabelTip
    = u"通常は全ての登録商品を検索対象としますが、ここにチェックを入れると今現在購入できる物のみを検索します。"_s;
const QString SearchTip = u"現在の検索パネルの設定で検索を開始します。"_s;

// Keeps only a pointer, used to read the button's enabled state; the button is not owned.
PanelKeys::PanelKeys(QAbstractButton *searchButton, QObject *parent)
    : QObject(parent)
    , m_searchButton(searchButton)
{ }

void PanelKeys::watchEnter(QWidget *widget)
{
    widget->installEventFilter(this);
    // An editable list hands its keys to its text box first.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit()) {
        combo->lineEdit()->installEventFilter(this);
    }
}

void PanelKeys::watchEnter(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        watchEnter(widget);
    }
}

void PanelKeys::keepOneLine(QLineEdit *box)
{
    removeControlCharsOnChange(box);
    // Installs the same filter, so this box also selects its whole text when it gets the focus.
    box->installEventFilter(this);
}

// Applies to every object this filter is installed on. Return or keypad Enter, while the search
// button is enabled, emits searchRequested and returns true, so the widget never sees the key.
// Otherwise the event passes on unchanged.
bool PanelKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_searchButton->isEnabled()) {
            Q_EMIT searchRequested();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Only line edits select on focus; for an editable list, its inner line edit is the object
        // that matches here.
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            // After the focus change itself, which would otherwise place the cursor.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return QObject::eventFilter(watched, event);
}

void removeControlCharsOnChange(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        const QString clean = Util::removeControlChars(text);
        // setText fires textChanged again, but the second pass finds nothing to remove and stops.
        if (clean != text) {
            box->setText(clean);
        }
    });
}

QGridLayout *makePanelGrid(QFrame *panel, const QString &objectName)
{
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

QLabel *fieldLabel(const QString &text, const QString &tooltip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setToolTip(tooltip);
    return label;
}

void setDropRows(QComboBox *combo, int rows)
{
    combo->setMaxVisibleItems(rows);
}

void keepNarrow(QComboBox *combo)
{
    // Together with a minimum length of one character, the list sizes itself for that length plus
    // its icon and not for its longest entry.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(1);
}

QToolButton *makeAnyWordToggle(const QString &objectName, QWidget *parent)
{
    auto *toggle = new QToolButton(parent);
    toggle->setObjectName(objectName);
    toggle->setCheckable(true);
    // Starts unchecked, so the text starts as AND and then follows each toggle. The fixed width
    // keeps the button from resizing when the text changes.
    toggle->setText(u"AND"_s);
    toggle->setToolTip(u"キーワードで指定した複数の単語を全て含む（＆）か、何れかを含む（OR）かを切り替えます。"_s);
    toggle->setFixedWidth(40);
    QObject::connect(
        toggle, &QToolButton::toggled, toggle, [toggle](bool on) { toggle->setText(on ? u"OR"_s : u"AND"_s); });
    return toggle;
}

QCheckBox *makeCheckBox(const QString &objectName, const QString &text, const QString &tooltip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setToolTip(tooltip);
    return box;
}

QPushButton *makeSearchButton(
    const QString &objectName, const QString &caption, const QString &tooltip, QWidget *parent)
{
    auto *button = new QPushButton(mainIcon(u"SEARCH"_s), caption, parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    // Not an auto-default button, so it does not become the default when focused inside a dialog;
    // Enter is handled by PanelKeys.
    button->setAutoDefault(false);
    return button;
}

QPushButton *makeAmazonButton(int panel, QWidget *parent)
{
    auto *button = new QPushButton(u"Amazon"_s, parent);
    // For example, panel 1 gives "CommandSearchByAmazon_1".
    button->setObjectName(u"CommandSearchByAmazon_"_s + QString::number(panel));
    button->setToolTip(u"キーワードでAmazon.co.jpを検索します。"_s);
    button->setAutoDefault(false);
    return button;
}

QString shownPriceText(const QString &stored)
{
    QString shown = stored;
    // Only the first non-space character can change: " \1000" becomes " ¥1000". A backslash
    // further in, or text that is empty or all spaces (-1), is left as it is.
    if (const qsizetype at = firstNonSpace(shown); at >= 0 && shown.at(at) == Backslash) {
        shown[at] = YenSign;
    }
    return shown;
}

QString storedPriceText(const QString &shown)
{
    QString stored = shown;
    // Both yen forms become a backslash, so "￥500" is kept as "\500" and shown again as "¥500";
    // the full-width form does not come back.
    if (const qsizetype at = firstNonSpace(stored);
        at >= 0 && (stored.at(at) == YenSign || stored.at(at) == FullWidthYenSign)) {
        stored[at] = Backslash;
    }
    return stored;
}

QComboBox *makePriceBox(const QString &objectName, const QStringList &entries, const QString &tooltip, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    // NoInsert keeps typed prices out of the entry list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    combo->setToolTip(tooltip);
    setDropRows(combo, 50);
    return combo;
}

} // namespace Tomo::Ui
