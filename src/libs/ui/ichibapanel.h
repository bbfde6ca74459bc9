#pragma once

#include "search/panelvalues.h"

#include <QFrame>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Tomo::Ui {

class PanelKeys;

// The list entries of the Ichiba panel.
QStringList ichibaSortEntries();
// The price lists as they show ("¥1,000"); the Auction panel has the same.
QStringList priceMinEntries();
QStringList priceMaxEntries(); // the minimum list followed by "∞"
QStringList pointRateEntries();
// "すべての商品", then one entry per area name ("-" for an empty one).
QStringList deliveryAreaEntries(const QStringList &areaNames);

// The Ichiba search panel "FrameSearch(0)". The Enter key in its text, list and check boxes (the
// ones the search reacts to) asks for a search, as the search button does.
class IchibaPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IchibaPanel)

public:
    explicit IchibaPanel(QWidget *parent = nullptr);
    ~IchibaPanel() override;

    Search::IchibaPanelValues values() const;
    void setValues(const Search::IchibaPanelValues &values);

    // Fills the next-day and overseas delivery lists and selects their first entries.
    void setDeliveryAreas(const QStringList &asurakuNames, const QStringList &overseasNames);

    QLineEdit *keywordBox() const { return m_keyword; }
    QPushButton *searchButton() const { return m_search; }

Q_SIGNALS:
    void searchRequested();
    // The Amazon button: the keyword is to be searched on the Amazon store.
    void amazonSearchRequested();

private:
    PanelKeys *m_keys = nullptr;
    QLineEdit *m_keyword = nullptr;
    QToolButton *m_flagOr = nullptr;
    QLineEdit *m_ngWord = nullptr;
    QLineEdit *m_shopCode = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_priceMin = nullptr;
    QComboBox *m_priceMax = nullptr;
    QCheckBox *m_field = nullptr;
    QCheckBox *m_point = nullptr;
    QComboBox *m_pointRate = nullptr;
    QCheckBox *m_availability = nullptr;
    QCheckBox *m_image = nullptr;
    QCheckBox *m_postage = nullptr;
    QCheckBox *m_creditCard = nullptr;
    QComboBox *m_asuraku = nullptr;
    QComboBox *m_overseas = nullptr;
    QRadioButton *m_purchase[3] = {};
    QPushButton *m_search = nullptr;
};

} // namespace Tomo::Ui
