#pragma once

#include "search/panelvalues.h"

#include <QDateTime>
#include <QFrame>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace Tomo::Ui {

class PanelKeys;

// The list entries of the Travel panel.
QStringList travelSortEntries();
// The charge lists as they show ("¥5,000").
QStringList chargeMinEntries();
QStringList chargeMaxEntries(); // from "¥5,000", then "∞"

// The Travel search panel "FrameSearch(3)" with its two searches: the keyword hotel search
// ("CommandSearch(3)") and the vacancy search ("CommandSearch(4)"). The Enter key in its controls
// asks for the keyword hotel search.
//
// Dates: a check-in date that is not later than the current moment becomes the current moment, and
// every change of the check-in date moves the check-out date to one day after it; the check-out date
// can be changed on its own. clock gives the current moment.
class TravelPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TravelPanel)

public:
    static constexpr int MemberLists = 7;

    TravelPanel(std::function<QDateTime()> clock, bool premium, QWidget *parent = nullptr);
    ~TravelPanel() override;

    // The area is left empty: it comes from the genre tree.
    Search::TravelPanelValues values() const;
    // The area is ignored; invalid dates leave the pickers as they are.
    void setValues(const Search::TravelPanelValues &values);

    QLineEdit *keywordBox() const { return m_keyword; }
    QPushButton *hotelSearchButton() const { return m_hotelSearch; }
    QPushButton *vacancySearchButton() const { return m_vacancySearch; }
    QDateTimeEdit *checkInPicker() const { return m_checkIn; }
    QDateTimeEdit *checkOutPicker() const { return m_checkOut; }

Q_SIGNALS:
    void hotelSearchRequested();
    void vacancySearchRequested();

private:
    void checkInChanged(const QDateTime &chosen);

    std::function<QDateTime()> m_clock;
    bool m_adjustingDates = false;
    PanelKeys *m_keys = nullptr;
    QLineEdit *m_keyword = nullptr;
    QCheckBox *m_field = nullptr;
    QDateTimeEdit *m_checkIn = nullptr;
    QDateTimeEdit *m_checkOut = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_breakfast = nullptr;
    QCheckBox *m_supper = nullptr;
    QCheckBox *m_nonSmoking = nullptr;
    QCheckBox *m_internet = nullptr;
    QCheckBox *m_largeBath = nullptr;
    QCheckBox *m_hotSpring = nullptr;
    QComboBox *m_rooms = nullptr;
    std::array<QComboBox *, MemberLists> m_members = {};
    QComboBox *m_priceMin = nullptr;
    QComboBox *m_priceMax = nullptr;
    QPushButton *m_hotelSearch = nullptr;
    QPushButton *m_vacancySearch = nullptr;
};

} // namespace Tomo::Ui
