#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QToolBar>

#include <optional>

class QAction;
class QComboBox;
class QMenu;

namespace Tomo::Ui {

// The commands of the main toolbar: its buttons and the entries of its two drop-down menus. The captions
// are for people (they are also the actions' object names); the window dispatches by these.
enum class ToolCommand {
    // The buttons
    WindowShade,
    TaskTray,
    TwoPane,
    ThreePane,
    SwitchRightPane,
    FilterTax,
    FilterPostage,
    FilterCard,
    ItemImages,
    WebBack,
    WebForward,
    WebRefresh,
    WebStop,
    WebHome,
    RakutenTop, // drop-down: the entries below up to HelpSupportSite
    Help, // drop-down: the help entries
    Options,
    SearchBoxPlaceholder, // the empty button where the search box begins
    // The entries of the 楽天トップ menu
    PurchaseHistory,
    PointClub,
    MyAuction,
    TravelMyPage,
    FavoriteBookmarks,
    InformationDesk,
    IchibaTopJapanese,
    IchibaTopEnglish,
    TravelTop,
    AuctionTop,
    // The entries of the ヘルプ menu
    HelpSupportSite,
    HelpSupportBoard,
    ShowLog,
};

// The buttons of the main toolbar in their order, separators included.
struct ToolButtonSpec
{
    enum class Kind { Plain, TwoState, Group, DropDown, Placeholder, Separator };

    std::optional<ToolCommand> command; // none for a separator
    QString caption;
    Kind kind = Kind::Plain;
    QString tooltip;
    QString image;
};
const QList<ToolButtonSpec> &mainToolButtons();

// An entry of a drop-down menu; an entry without a command is a separator.
struct ToolMenuEntrySpec
{
    std::optional<ToolCommand> command;
    QString caption;
};
// The entries of the drop-down menu of that button (RakutenTop or Help); empty for any other command.
const QList<ToolMenuEntrySpec> &toolMenuEntries(ToolCommand dropDown);

// The main toolbar "TBar" with the search box "ComboSearch" after the placeholder "PH". A command that
// is not wired yet stays disabled.
class MainToolBar final : public QToolBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainToolBar)

public:
    explicit MainToolBar(QWidget *parent = nullptr);
    ~MainToolBar() override;

    // The action of that command's button, or of its drop-down menu entry.
    QAction *button(ToolCommand command) const { return m_actions.value(command); }
    QAction *menuEntry(ToolCommand command) const { return m_actions.value(command); }
    bool isPressed(ToolCommand command) const;
    void setPressed(ToolCommand command, bool pressed);
    // Enables the button or menu entry and lets its clicks through.
    void wire(ToolCommand command);

    QComboBox *comboSearch() const { return m_comboSearch; }

Q_SIGNALS:
    // A button or a menu entry was clicked.
    void commandTriggered(Tomo::Ui::ToolCommand command);

private:
    QMenu *makeMenu(const QList<ToolMenuEntrySpec> &entries);

    QHash<ToolCommand, QAction *> m_actions;
    QComboBox *m_comboSearch = nullptr;
};

} // namespace Tomo::Ui
