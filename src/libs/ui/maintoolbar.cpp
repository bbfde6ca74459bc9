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
    static const QList<ToolButtonSpec> buttons = {
        {u"ウィンドウシェード"_qs, Kind::Plain, u"ウィンドウシェードを行います"_qs, u"WINDOW_SHADE"_qs},
        {u"タスクトレイ"_qs, Kind::Plain, u"タスクトレイに格納します。"_qs, u"TASK_TRAY"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"２ペイン"_qs, Kind::Group, u"ウィンドウ内のレイアウトを２ペイン方式に。"_qs, u"PANE_2"_qs},
        {u"３ペイン"_qs, Kind::Group, u"ウィンドウ内のレイアウトを３ペイン方式に。"_qs, u"PANE_3"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"右ペイン切替"_qs, Kind::Plain, u"ウィンドウ右側(中央)の表示を切り替えます。"_qs, u"CHANGE"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"絞込：税込"_qs, Kind::TwoState, u"検索結果を税込商品のみに絞り込みます。"_qs, u"TAX"_qs},
        {u"絞込：送料込"_qs, Kind::TwoState, u"検索結果を送料込みのみに絞り込みます。"_qs, u"POSTAGE"_qs},
        {u"絞込：カード"_qs, Kind::TwoState, u"検索結果をカードOK商品のみに絞り込みます。"_qs, u"CREDIT_CARD"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"商品画像表示"_qs, Kind::TwoState, u"商品画像の表示を切り替えます。"_qs, u"IMAGE"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"ＷＥＢ：戻る"_qs, Kind::Plain, u"一つ前のページを表示します。"_qs, u"BACK"_qs},
        {u"ＷＥＢ：進む"_qs, Kind::Plain, u"一つ先のページを表示します。"_qs, u"FORWARD"_qs},
        {u"ＷＥＢ：更新"_qs, Kind::Plain, u"現在のページを更新します。"_qs, u"REFRESH"_qs},
        {u"ＷＥＢ：中止"_qs, Kind::Plain, u"現在のページ処理を中止します。"_qs, u"STOP"_qs},
        {u"ＷＥＢ：ホーム"_qs, Kind::Plain, u"Tomobrowseの初期ページを表示します。"_qs, u"HOME"_qs},
        {u"楽天トップ"_qs, Kind::DropDown, u"マイ楽天を表示します。"_qs, u"RAKUTEN"_qs},
        {{}, Kind::Separator, {}, {}},
        {u"ヘルプ"_qs, Kind::DropDown, u"オンラインマニュアルを表示します。"_qs, u"HELP"_qs},
        {u"環境設定"_qs, Kind::Plain, u"環境設定ウィンドウを表示します。"_qs, u"OPTION"_qs},
        {u"PH"_qs, Kind::Placeholder, {}, {}},
    };
    return buttons;
}

QStringList rakutenTopMenuEntries()
{
    return {u"購入履歴"_qs, u"楽天ポイントクラブ"_qs, u"-"_qs, u"マイオークション"_qs,
            u"楽天トラベル個人ページ(予約の確認・変更・取消)"_qs, u"-"_qs, u"お気に入りブックマーク"_qs, u"-"_qs,
            u"総合案内所"_qs, u"-"_qs, u"楽天市場トップ：日本語版"_qs, u"楽天市場トップ：英語版"_qs,
            u"楽天トラベルトップ"_qs, u"楽天オークショントップ"_qs};
}

QStringList helpMenuEntries()
{
    return {u"Tomobrowse サポートサイト"_qs, u"Tomobrowse サポート掲示板"_qs, u"-"_qs, u"ログ表示"_qs};
}

MainToolBar::MainToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(u"TBar"_qs);
    setMovable(false);
    setFloatable(false);
    setIconSize({20, 20});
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
            placeholder->setObjectName(entry.key);
            placeholder->setEnabled(false);
            addAction(placeholder);
            if (auto *widget = widgetForAction(placeholder)) {
                widget->setFixedWidth(4);
            }
            m_buttons.insert(entry.key, placeholder);
            continue;
        }
        auto *action = new QAction(mainIcon(entry.image), entry.key, this);
        action->setObjectName(entry.key);
        action->setToolTip(entry.tooltip);
        action->setCheckable(entry.kind == Kind::TwoState || entry.kind == Kind::Group);
        action->setEnabled(false);
        if (entry.kind == Kind::Group) {
            paneGroup->addAction(action);
        }
        const QString key = entry.key;
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT buttonClicked(key); });
        if (entry.kind == Kind::DropDown) {
            action->setMenu(makeMenu(key == u"ヘルプ" ? helpMenuEntries() : rakutenTopMenuEntries()));
        }
        addAction(action);
        if (entry.kind == Kind::DropDown) {
            if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(action))) {
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        m_buttons.insert(entry.key, action);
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

QMenu *MainToolBar::makeMenu(const QStringList &entries)
{
    auto *menu = new QMenu(this);
    for (const QString &text : entries) {
        if (text == u"-") {
            menu->addSeparator();
            continue;
        }
        QAction *entry = menu->addAction(text);
        entry->setEnabled(false);
        connect(entry, &QAction::triggered, this, [this, text] { Q_EMIT menuEntryClicked(text); });
        m_menuEntries.insert(text, entry);
    }
    return menu;
}

bool MainToolBar::isPressed(const QString &key) const
{
    const QAction *action = button(key);
    return action && action->isChecked();
}

void MainToolBar::setPressed(const QString &key, bool pressed)
{
    if (QAction *action = button(key)) {
        action->setChecked(pressed);
    }
}

void MainToolBar::wire(const QString &key)
{
    if (QAction *action = button(key)) {
        action->setEnabled(true);
    }
}

void MainToolBar::wireMenuEntry(const QString &text)
{
    if (QAction *entry = menuEntry(text)) {
        entry->setEnabled(true);
    }
}

} // namespace Tomo::Ui
