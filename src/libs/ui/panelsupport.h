#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace Tomo::Ui {

// What the four search panels share: their key handling, their text clean-up and the way they build
// labels, lists and buttons.

// Tooltips more than one panel shows.
extern const QString KeywordTip;
extern const QString NgWordTip;
extern const QString SortTip;
extern const QString PriceTip;
extern const QString PriceMinTip;
extern const QString PriceMaxTip;
extern const QString FieldLabelTip;
extern const QString FieldCheckTip;
extern const QString ImageCheckTip;
extern const QString ImageLabelTip;
extern const QString AvailabilityLabelTip;
extern const QString SearchTip;

// The Enter key in a watched control of a panel asks for that panel's search, as a click of its search
// button would, but only while that button is enabled. Watched text boxes, editable lists included,
// select their whole text when they get the focus.
class PanelKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelKeys)

public:
    // searchButton: the button whose enabled state the Enter key follows; it is not clicked.
    explicit PanelKeys(QAbstractButton *searchButton, QObject *parent = nullptr);
    ~PanelKeys() override = default;

    void watchEnter(QWidget *widget);
    void watchEnter(std::initializer_list<QWidget *> widgets);
    // A box that keeps one line: line breaks and tabs that come in (mostly by pasting) are dropped on
    // every change, and it selects all when it gets the focus. Its Enter key is not watched by this.
    void keepOneLine(QLineEdit *box);

Q_SIGNALS:
    void searchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *m_searchButton = nullptr;
};

// Drops line breaks and tabs from the box's text on every change (the added Books fields).
void removeControlCharsOnChange(QLineEdit *box);

// A label of the label column whose tooltip explains the field beside it.
QLabel *fieldLabel(const QString &text, const QString &tooltip, QWidget *parent);

// Sets the panel up as every search panel is ("FrameSearch_<n>", a styled frame) and gives it the grid its
// rows go into: a label column and the controls beside it.
QGridLayout *makePanelGrid(QFrame *panel, const QString &objectName);

// Makes a list show that many entries when it drops down.
void setDropRows(QComboBox *combo, int rows);
// Keeps a list with long entries from widening its panel: it asks for room for a few characters and
// shows the rest of its entries in the drop-down only.
void keepNarrow(QComboBox *combo);

// The AND/OR toggle beside a keyword box ("CheckFlagOr"): off = all words, on = any word.
QToolButton *makeAnyWordToggle(const QString &objectName, QWidget *parent);
// A check box with its tooltip (none when empty).
QCheckBox *makeCheckBox(const QString &objectName, const QString &text, const QString &tooltip, QWidget *parent);
// A search button with the search picture; it never acts as a dialog default button.
// The Amazon keyword search button "CommandSearchByAmazon_<panel>" of the Ichiba (0) and Books (1) panels.
QPushButton *makeAmazonButton(int panel, QWidget *parent);
QPushButton *makeSearchButton(
    const QString &objectName, const QString &caption, const QString &tooltip, QWidget *parent);

// ---- Prices as shown and as kept ----
// Price lists and price boxes show the yen sign "¥"; the panel values (and the presets made from them)
// keep the currency sign "\" in front of a price, which is what the price rules read.

// The stored text as the box shows it: a leading "\" becomes "¥".
QString shownPriceText(const QString &stored);
// The box's text as it is kept: a leading "¥" (or the full-width "￥") becomes "\".
QString storedPriceText(const QString &shown);

// An editable price list with its entries (shown form), its tooltip and a 50-row drop-down.
QComboBox *makePriceBox(const QString &objectName, const QStringList &entries, const QString &tooltip, QWidget *parent);

} // namespace Tomo::Ui
