#pragma once

#include "search/panelvalues.h"

#include <QFrame>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Tomo::Ui {

class PanelKeys;

// The list entries of the Books panel.
QStringList booksSortEntries();
QStringList bookSizeEntries();
QStringList booksAvailabilityEntries();

// The Books search panel "FrameSearch(1)". Its keyword label and its four added fields follow the
// Books category of the selected genre (setBooksPanelFields); a field that a category hides keeps its
// text, and values() still carries it: what a category sends is the request's business.
class BooksPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BooksPanel)

public:
    static constexpr int AddedFields = 4;

    explicit BooksPanel(QWidget *parent = nullptr);
    ~BooksPanel() override;

    // category is the one last set by setBooksPanelFields.
    Search::BooksPanelValues values() const;
    // Also applies the category of the values when it is one of 0..7.
    void setValues(const Search::BooksPanelValues &values);

    // Shows the fields of a Books category 0..7 (0 all Books, 1 books, 2 CD, 3 DVD, 4 PC software,
    // 5 foreign books, 6 games, 7 magazines): keyword label and tooltip, the four added fields, the
    // preview, NG-word and book-size rows and whether the OR toggle can be used. Other values change
    // nothing.
    void setBooksPanelFields(int category);
    // Added field index 0..3: an empty label key hides the field and its label; otherwise the label
    // shows the picture of that key with the tooltip, and the field shows.
    void setBooksField(int index, const QString &labelKey, const QString &tooltip);
    int category() const { return m_category; }

    QLineEdit *keywordBox() const { return m_keyword; }
    QLineEdit *addedBox(int index) const;
    QPushButton *searchButton() const { return m_search; }

Q_SIGNALS:
    void searchRequested();
    // The Amazon button: the keyword is to be searched on the Amazon store.
    void amazonSearchRequested();

private:
    void showLabelPicture(QLabel *label, const QString &key);

    int m_category = 0;
    PanelKeys *m_keys = nullptr;
    QLabel *m_keywordLabel = nullptr;
    QLineEdit *m_keyword = nullptr;
    QToolButton *m_flagOr = nullptr;
    QLabel *m_ngWordLabel = nullptr;
    QLineEdit *m_ngWord = nullptr;
    std::array<QLabel *, AddedFields> m_addedLabels = {};
    std::array<QLineEdit *, AddedFields> m_added = {};
    QLabel *m_bookSizeLabel = nullptr;
    QComboBox *m_bookSize = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_field = nullptr;
    QLabel *m_previewLabel = nullptr;
    QCheckBox *m_preview = nullptr;
    QCheckBox *m_limited = nullptr;
    QComboBox *m_availability = nullptr;
    QCheckBox *m_includeUnavailable = nullptr;
    QPushButton *m_search = nullptr;
};

} // namespace Tomo::Ui
