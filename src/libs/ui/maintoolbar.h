#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QToolBar>

class QAction;
class QComboBox;
class QMenu;

namespace Tomo::Ui {

// The buttons of the main toolbar in their order, separators included.
struct ToolButtonSpec
{
    enum class Kind { Plain, TwoState, Group, DropDown, Placeholder, Separator };

    QString key;
    Kind kind = Kind::Plain;
    QString tooltip;
    QString image;
};
const QList<ToolButtonSpec> &mainToolButtons();

// The entries of the drop-down menus ("-" is a separator).
QStringList rakutenTopMenuEntries();
QStringList helpMenuEntries();

// The main toolbar "TBar" with the search box "ComboSearch" after the placeholder "PH". A button
// whose command is not wired yet stays disabled.
class MainToolBar final : public QToolBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainToolBar)

public:
    explicit MainToolBar(QWidget *parent = nullptr);
    ~MainToolBar() override;

    // The button of that key; nullptr for an unknown key.
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    bool isPressed(const QString &key) const;
    void setPressed(const QString &key, bool pressed);
    // Enables the button and lets its clicks through.
    void wire(const QString &key);
    // Enables a drop-down menu entry and lets its clicks through.
    void wireMenuEntry(const QString &text);
    QAction *menuEntry(const QString &text) const { return m_menuEntries.value(text); }

    QComboBox *comboSearch() const { return m_comboSearch; }

Q_SIGNALS:
    void buttonClicked(const QString &key);
    void menuEntryClicked(const QString &text);

private:
    QMenu *makeMenu(const QStringList &entries);

    QHash<QString, QAction *> m_buttons;
    QHash<QString, QAction *> m_menuEntries;
    QComboBox *m_comboSearch = nullptr;
};

} // namespace Tomo::Ui
