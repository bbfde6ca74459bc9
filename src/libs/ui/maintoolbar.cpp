#include "maintoolbar.h"

#include "mainicons.h"
#include "util/text.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace Tomo::Ui {

using Kind = ToolButtonSpec::Kind;

const QList<ToolButtonSpec> &mainToolButtons()
{
    using C = ToolCommand;
    static const QList<ToolButtonSpec> buttons = {
        { C::WindowShade, u"ウィンドウシェード"_qs, Kind::Plain, u"ウィンドウシェードを行います"_qs,
            u"WINDOW_SHADE"_qs },
        { C::TaskTray, u"タスクトレイ"_qs, Kind::Plain, u"タスクトレイに格納します。"_qs, u"TASK_TRAY"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::TwoPane, u"２ペイン"_qs, Kind::Group, u"ウィンドウ内のレイアウトを２ペイン方式に。"_qs, u"PANE_2"_qs },
        { C::ThreePane, u"３ペイン"_qs, Kind::Group, u"ウィンドウ内のレイアウトを３ペイン方式に。"_qs, u"PANE_3"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::SwitchRightPane, u"右ペイン切替"_qs, Kind::Plain, u"ウィンドウ右側(中央)の表示を切り替えます。"_qs,
            u"CHANGE"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::FilterTax, u"絞込：税込"_qs, Kind::TwoState, u"検索結果を税込商品のみに絞り込みます。"_qs, u"TAX"_qs },
        { C::FilterPostage, u"絞込：送料込"_qs, Kind::TwoState, u"検索結果を送料込みのみに絞り込みます。"_qs,
            u"POSTAGE"_qs },
        { C::FilterCard, u"絞込：カード"_qs, Kind::TwoState, u"検索結果をカードOK商品のみに絞り込みます。"_qs,
            u"CREDIT_CARD"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::ItemImages, u"商品画像表示"_qs, Kind::TwoState, u"商品画像の表示を切り替えます。"_qs, u"IMAGE"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::WebBack, u"ＷＥＢ：戻る"_qs, Kind::Plain, u"一つ前のページを表示します。"_qs, u"BACK"_qs },
        { C::WebForward, u"ＷＥＢ：進む"_qs, Kind::Plain, u"一つ先のページを表示します。"_qs, u"FORWARD"_qs },
        { C::WebRefresh, u"ＷＥＢ：更新"_qs, Kind::Plain, u"現在のページを更新します。"_qs, u"REFRESH"_qs },
        { C::WebStop, u"ＷＥＢ：中止"_qs, Kind::Plain, u"現在のページ処理を中止します。"_qs, u"STOP"_qs },
        { C::WebHome, u"ＷＥＢ：ホーム"_qs, Kind::Plain, u"Tomobrowseの初期ページを表示します。"_qs, u"HOME"_qs },
        { C::RakutenTop, u"楽天トップ"_qs, Kind::DropDown, u"マイ楽天を表示します。"_qs, u"RAKUTEN"_qs },
        { {}, {}, Kind::Separator, {}, {} },
        { C::Help, u"ヘルプ"_qs, Kind::DropDown, u"オンラインマニュアルを表示します。"_qs, u"HELP"_qs },
        { C::Options, u"環境設定"_qs, Kind::Plain, u"環境設定ウィンドウを表示します。"_qs, u"OPTION"_qs },
        { C::SearchBoxPlaceholder, u"PH"_qs, Kind::Placeholder, {}, {} },
    };
    return buttons;
}

const QList<ToolMenuEntrySpec> &toolMenuEntries(ToolCommand dropDown)
{
    using C = ToolCommand;
    static const QList<ToolMenuEntrySpec> rakutenTop = {
        { C::PurchaseHistory, u"購入履歴"_qs },
        { C::PointClub, u"楽天ポイントクラブ"_qs },
        { {}, {} },
        { C::MyAuction, u"マイオークション"_qs },
        { C::TravelMyPage, u"楽天トラベル個人ページ(予約の確認・変更・取消)"_qs },
        { {}, {} },
        { C::FavoriteBookmarks, u"お気に入りブックマーク"_qs },
        { {}, {} },
        { C::InformationDesk, u"総合案内所"_qs },
        { {}, {} },
        { C::IchibaTopJapanese, u"楽天市場トップ：日本語版"_qs },
        { C::IchibaTopEnglish, u"楽天市場トップ：英語版"_qs },
        { C::TravelTop, u"楽天トラベルトップ"_qs },
        { C::AuctionTop, u"楽天オークショントップ"_qs },
    };
    static const QList<ToolMenuEntrySpec> help = {
        { C::HelpSupportSite, u"Tomobrowse サポートサイト"_qs },
        { C::HelpSupportBoard, u"Tomobrowse サポート掲示板"_qs },
        { {}, {} },
        { C::ShowLog, u"ログ表示"_qs },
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
    setObjectName(u"TBar"_qs);
    setMovable(false);
    setFloatable(false);
    setIconSize({ 20, 20 });
    setToolButtonStyle(Qt::ToolButtonIconOnly);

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
        const ToolCommand command = *entry.command;
        auto *action = new QAction(mainIcon(entry.image), entry.caption, this);
        action->setObjectName(entry.caption);
        action->setToolTip(entry.tooltip);
        action->setCheckable(entry.kind == Kind::TwoState || entry.kind == Kind::Group);
        action->setEnabled(false);
        if (entry.kind == Kind::Group) {
            paneGroup->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
        if (entry.kind == Kind::DropDown) {
            action->setMenu(makeMenu(toolMenuEntries(command)));
        }
        addAction(action);
        if (entry.kind == Kind::DropDown) {
            if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(action))) {
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        m_actions.insert(command, action);
    }

    m_comboSearch = new QComboBox(this);
    m_comboSearch->setObjectName(u"ComboSearch"_qs);
    m_comboSearch->setEditable(true);
    m_comboSearch->setInsertPolicy(QComboBox::NoInsert);
    m_comboSearch->setMaxCount(99);
    m_comboSearch->setMinimumWidth(60);
    m_comboSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_comboSearch->setToolTip(u"検索結果の一覧から探す言葉です。"_qs);
    // The box keeps one line: line breaks and tabs that are typed or pasted are dropped.
    connect(m_comboSearch, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const QString clean = Util::removeControlChars(text);
        if (clean != text) {
            m_comboSearch->setEditText(clean);
        }
    });
    addWidget(m_comboSearch);
}

MainToolBar::~MainToolBar() = default;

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
    return action && action->isChecked();
}

void MainToolBar::setPressed(ToolCommand command, bool pressed)
{
    if (QAction *action = button(command)) {
        action->setChecked(pressed);
    }
}

void MainToolBar::wire(ToolCommand command)
{
    if (QAction *action = button(command)) {
        action->setEnabled(true);
    }
}

} // namespace Tomo::Ui
