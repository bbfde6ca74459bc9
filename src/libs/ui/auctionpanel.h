#pragma once

#include "search/panelvalues.h"

#include <QFrame>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Tomo::Ui {

class PanelKeys;

// The sort list of the Auction panel.
QStringList auctionSortEntries();

// The Auction search panel "FrameSearch(2)". The Enter key in its keyword, NG word, sort, price,
// field and image controls asks for a search, as the search button does.
class AuctionPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuctionPanel)

public:
    explicit AuctionPanel(QWidget *parent = nullptr);
    ~AuctionPanel() override;

    Search::AuctionPanelValues values() const;
    void setValues(const Search::AuctionPanelValues &values);

    QLineEdit *keywordBox() const { return m_keyword; }
    QPushButton *searchButton() const { return m_search; }

Q_SIGNALS:
    void searchRequested();

private:
    PanelKeys *m_keys = nullptr;
    QLineEdit *m_keyword = nullptr;
    QToolButton *m_flagOr = nullptr;
    QLineEdit *m_ngWord = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_priceMin = nullptr;
    QComboBox *m_priceMax = nullptr;
    QComboBox *m_blowPriceMin = nullptr;
    QComboBox *m_blowPriceMax = nullptr;
    std::array<QCheckBox *, 3> m_itemTypes = {};
    QCheckBox *m_field = nullptr;
    QCheckBox *m_blow = nullptr;
    QCheckBox *m_image = nullptr;
    QCheckBox *m_anonymous = nullptr;
    QCheckBox *m_start1Yen = nullptr;
    QCheckBox *m_postage = nullptr;
    QCheckBox *m_closed = nullptr;
    std::array<QRadioButton *, 3> m_bid = {};
    std::array<QRadioButton *, 3> m_condition = {};
    QPushButton *m_search = nullptr;
};

} // namespace Tomo::Ui
