/*
 * Builds the main toolbar from a static table of button specs and two tables of drop-down menu
 * entries. Each spec becomes, in table order, a separator, the fixed-width placeholder or a
 * QAction, and the search combo box is appended last. Every button and menu entry goes into one
 * hash keyed by its ToolCommand and starts disabled. wire enables an entry, and its clicks reach
 * the window only through the commandTriggered signal. The pressed state of the checkable buttons
 * is read and set through the same hash.
 */
#include "maintoolbar.h"

#include "mainicons.h"
#include "util/text.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

using Kind = ToolButtonSpec::Kind;

// Built once on the first call and returned by reference. Its order is the toolbar's left-to-right
// order, and a separator entry carries no command.
const QList<ToolButtonSpec> &mainToolButtons()
{
    using C = ToolCommand;
    static const QList<ToolButtonSpec> buttons = {
        { C::WindowShade, u"ウィンドウシェード"_s, Kind::Plain, u"ウィンドウシェードを行います"_s, u"WINDOW_SHADE"_s },
        { C::TaskTray, u"タスクトレイ"_s, Kind::Plain, u"タスクトレイに格納します。"_s, u"TASK_TRAY"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::TwoPane, u"２ペイン"_s, Kind::Group, u"ウィンドウ内のレイアウトを２ペイン方式に。"_s, u"PANE_2"_s },
        { C::ThreePane, u"３ペイン"_s, Kind::Group, u"ウィンドウ内のレイアウトを３ペイン方式に。"_s, u"PANE_3"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::SwitchRightPane, u"右ペイン切替"_s, Kind::Plain, u"ウィンドウ右側(中央)の表示を切り替えます。"_s,
            u"CHANGE"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::FilterTax, u"絞込：税込"_s, Kind::TwoState, u"検索結果を税込商品のみに絞り込みます。"_s, u"TAX"_s },
        { C::FilterPostage, u"絞込：送料込"_s, Kind::TwoState, u"検索結果を送料込みのみに絞り込みます。"_s,
            u"POSTAGE"_s },
        { C::FilterCard, u"絞込：カード"_s, Kind::TwoState, u"検索結果をカードOK商品のみに絞り込みます。"_s,
            u"CREDIT_CARD"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::ItemImages, u"商品画像表示"_s, Kind::TwoState, u"商品画像の表示を切り替えます。"_s, u"IMAGE"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::WebBack, u"ＷＥＢ：戻る"_s, Kind::Plain, u"一つ前のページを表示します。"_s, u"BACK"_s },
        { C::WebForward, u"ＷＥＢ：進む"_s, Kind::Plain, u"一つ先のページを表示します。"_s, u"FORWARD"_s },
        { C::WebRefresh, u"ＷＥＢ：更新"_s, Kind::Plain, u"現在のページを更新します。"_s, u"REFRESH"_s },
        { C::WebStop, u"ＷＥＢ：中止"_s, Kind::Plain, u"現在のページ処理を中止します。"_s, u"STOP"_s },
        { C::WebHome, u"ＷＥＢ：ホーム"_s, Kind::Plain, u"Tomobrowseの初期ページを表示します。"_s, u"HOME"_s },
        { C::RakutenTop, u"楽天トップ"_s, Kind::DropDown, u"マイ楽天を表示します。"_s, u"RAKUTEN"_s },
        { {}, {}, Kind::Separator, {}, {} },
        { C::Help, u"ヘルプ"_s, Kind::DropDown, u"オンラインマニュアルを表示します。"_s, u"HELP"_s },
        { C::Options, u"環境設定"_s, Kind::Plain, u"環境設定ウィンドウを表示します。"_s, u"OPTION"_s },
        { C::SearchBoxPlaceholder, u"PH"_s, Kind::Placeholder, {}, {} },
    };
    return buttons;
}

// Returns references to function-local statics, so the result stays valid for the program's life.
// A command with no menu, such as Options, gets the shared empty list.
const QList<ToolMenuEntrySpec> &toolMenuEntries(ToolCommand dropDown)
{
    using C = ToolCommand;
    static const QList<ToolMenuEntrySpec> rakutenTop = {
        { C::PurchaseHistory, u"購入履歴"_s },
        { C::PointClub, u"楽天ポイントクラブ"_s },
        { {}, {} },
        { C::MyAuction, u"マイオークション"_s },
        { C::TravelMyPage, u"楽天トラベル個人ページ(予約の確認・変更・取消)"_s },
        { {}, {} },
        { C::FavoriteBookmarks, u"お気に入りブックマーク"_s },
        { {}, {} },
        { C::InformationDesk, u"総合案内所"_s },
        { {}, {} },
        { C::IchibaTopJapanese, u"楽天市場トップ：日本語版"_s },
        { C::IchibaTopEnglish, u"楽天市場トップ：英語版"_s },
        { C::TravelTop, u"楽天トラベルトップ"_s },
        { C::AuctionTop, u"楽天オークショントップ"_s },
    };
    static const QList<ToolMenuEntrySpec> help = {
        { C::HelpSupportSite, u"Tomobrowse サポートサイト"_s },
        { C::HelpSupportBoard, u"Tomobrowse サポート掲示板"_s },
        { {}, {} },
        { C::ShowLog, u"ログ表示"_s },
    };
    static const QList<ToolMenuEntrySpec> none;
    switch (dropDown) {
    case C::RakutenTop:
        return rakutenTop;
    case C::Help:
        return help;
    default:
        return none;
    }
}

MainToolBar::MainToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(u"TBar"_s);
    setMovable(false);
    setFloatable(false);
    setIconSize({ 20, 20 });
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    // One exclusive group holds both Group-kind buttons, so checking ３ペイン unchecks ２ペイン and the
    // other way round.
    auto *paneGroup = new QActionGroup(this);
    paneGroup->setExclusive(true);
    for (const ToolButtonSpec &entry : mainToolButtons()) {
        if (entry.kind == Kind::Separator) {
            addSeparator();
            continue;
        }
        if (entry.kind == Kind::Placeholder) {
            // An empty button that reserves the place where the search box begins.
            auto *placeholder = new QAction(this);
            placeholder->setObjectName(entry.caption);
            placeholder->setEnabled(false);
            addAction(placeholder);
            if (auto *widget = widgetForAction(placeholder)) {
                widget->setFixedWidth(4);
            }
            m_actions.insert(*entry.command, placeholder);
            continue;
        }
        // Only separators lack a command, and they were skipped above.
        const ToolCommand command = *entry.command;
        auto *action = new QAction(mainIcon(entry.image), entry.caption, this);
        action->setObjectName(entry.caption);
        action->setToolTip(entry.tooltip);
        // Only TwoState and Group buttons hold a checked state; isPressed reports false for every
        // other button.
        action->setCheckable(entry.kind == Kind::TwoState || entry.kind == Kind::Group);
        // Stays disabled until wire is called for this command, even though its click connection
        // is made here.
        action->setEnabled(false);
        if (entry.kind == Kind::Group) {
            paneGroup->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
        if (entry.kind == Kind::DropDown) {
            // The menu is attached before addAction so the button the toolbar creates for the
            // action already carries it.
            action->setMenu(makeMenu(toolMenuEntries(command)));
        }
        addAction(action);
        if (entry.kind == Kind::DropDown) {
            // widgetForAction finds the button only after addAction. MenuButtonPopup makes the
            // main part trigger the command and the arrow open the menu.
            if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(action))) {
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        m_actions.insert(command, action);
    }

    // Added after the loop, so the box follows the placeholder at the end of the toolbar.
    m_comboSearch = new QComboBox(this);
    m_comboSearch->setObjectName(u"ComboSearch"_s);
    m_comboSearch->setEditable(true);
    // NoInsert keeps typed text out of the list when Enter is pressed; setMaxCount caps the list
    // at 99 entries.
    m_comboSearch->setInsertPolicy(QComboBox::NoInsert);
    m_comboSearch->setMaxCount(99);
    m_comboSearch->setMinimumWidth(60);
    m_comboSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_comboSearch->setToolTip(u"検索結果の一覧から探す言葉です。"_s);
    // The box keeps one line: line breaks and tabs that are typed or pasted are dropped.
    connect(m_comboSearch, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const QString clean = Util::removeControlChars(text);
        // setEditText fires editTextChanged again, but the second pass finds nothing to remove and
        // stops.
        if (clean != text) {
            m_comboSearch->setEditText(clean);
        }
    });
    addWidget(m_comboSearch);
}

MainToolBar::~MainToolBar() = default;

// Each entry that is not a separator gets a disabled action that shares the hash with the buttons
// and emits commandTriggered as a button does. The menu is parented to the toolbar.
QMenu *MainToolBar::makeMenu(const QList<ToolMenuEntrySpec> &entries)
{
    auto *menu = new QMenu(this);
    for (const ToolMenuEntrySpec &described : entries) {
        if (!described.command) {
            menu->addSeparator();
            continue;
        }
        const ToolCommand command = *described.command;
        QAction *entry = menu->addAction(described.caption);
        entry->setEnabled(false);
        connect(entry, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
        m_actions.insert(command, entry);
    }
    return menu;
}

bool MainToolBar::isPressed(ToolCommand command) const
{
    const QAction *action = button(command);
    // A command with no action counts as not pressed.
    return action && action->isChecked();
}

void MainToolBar::setPressed(ToolCommand command, bool pressed)
{
    // Unknown commands are ignored. setChecked does not emit triggered, so no commandTriggered is
    // sent; on a pane button it unchecks the other one through the group.
    if (QAction *action = button(command)) {
        action->setChecked(pressed);
    }
}

void MainToolBar::wire(ToolCommand command)
{
    // Enabling is enough, because the click connection was made when the action was built.
    if (QAction *action = button(command)) {
        action->setEnabled(true);
    }
}

} // namespace Tomo::Ui
