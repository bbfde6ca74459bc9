/*
 * Builds the debug window and the functions that turn presets into rows of the preset grid. The
 * constructor lays out a toolbar, a body with the genre list, the debug search frame, the
 * record-dump list and the preset grid in a splitter, and a status bar. Toolbar actions go to
 * runCommand, and the depth menu goes through fetchDepthOfKey to chooseFetchDepth. The main window
 * pushes data in through the setters and gets requests back as signals. Filling the preset grid is
 * lazy: markPresetsStale only sets a flag and, while the window is visible, queues one fill, and
 * showEvent fills on show. Edits to the search boxes emit overridesChanged unless setOverrides is
 * writing the boxes itself.
 */
#include "formdebug.h"

#include "search/resultlist.h"
#include "util/messagebox.h"
#include "webservice/client.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// The entries are separated by '|'. A leading '^', '>' or '<' is an alignment code that
// headingCaption strips. The blank first entry heads the row-number column. There are 21 entries,
// one for each cell that presetGridRow returns, in the same order.
constexpr char16_t PresetGridFormat[]
    = u"  |^市場|店舗コード|キーワード|Or/&|除外キーワード|ジャンル(エリア)ＩＤ|> ソート "
      u"|最小価格|最大価格|In時刻|Out時刻|"
      u"部屋数|^    同行者数    |禁イ浴温朝夕全施|^販売|^検索|^ｷｬﾘｱ|^画像|<　　　フラグ　　　|^購入";

// The market column by the preset file's number of the market.
constexpr const char16_t *MarketLabels[] = { u"市場", u"BOOK", u"フリ", u"共同", u"懸賞", u"店別", u"オク", u"トラ" };

// "○" for a set flag, "×" otherwise.
QString mark(bool set)
{
    return set ? u"○"_s : u"×"_s;
}

QString dateText(const QDateTime &date)
{
    // The zero date stands for an unset date and shows as an empty cell.
    return date == Favorites::SearchPreset::zeroDate() ? QString() : Search::generalDateText(date);
}

// A heading entry without its alignment code, and the alignment the code stands for.
std::pair<QString, Qt::Alignment> headingCaption(QString entry)
{
    // Without a code, or with '<', the column aligns left.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (entry.startsWith(u'^')) {
        alignment = Qt::AlignCenter;
        entry.remove(0, 1);
    } else if (entry.startsWith(u'>')) {
        alignment = Qt::AlignRight | Qt::AlignVCenter;
        entry.remove(0, 1);
    } else if (entry.startsWith(u'<')) {
        entry.remove(0, 1);
    }
    // Surrounding spaces are trimmed, so "> ソート " gives ("ソート", right-aligned).
    return { entry.trimmed(), alignment };
}

// key becomes the menu action's object name and is what fetchDepthOfKey parses; caption is the
// menu text.
struct FetchDepthEntry
{
    QString key;
    QString caption;
};

const QList<FetchDepthEntry> &fetchDepthEntries()
{
    // Built once on the first call. The list order is the menu order, from depth 0 to depth 5.
    static const QList<FetchDepthEntry> entries = {
        { u"０階層"_s, u"ルートのみ取得"_s },
        { u"１階層"_s, u"第１階層まで取得"_s },
        { u"２階層"_s, u"第２階層まで取得"_s },
        { u"３階層"_s, u"第３階層まで取得"_s },
        { u"４階層"_s, u"第４階層まで取得"_s },
        { u"５階層"_s, u"第５階層まで取得（全階層）"_s },
    };
    return entries;
}

} // namespace

QStringList presetGridHeading()
{
    // Split without dropping empty parts, so the blank first entry still takes a column.
    return QString::fromUtf16(PresetGridFormat).split(u'|');
}

QStringList presetGridRow(const Favorites::SearchPreset &preset, int number)
{
    using namespace WebService::SearchFlag;
    // Indexes MarketLabels; a number outside the table is shown as the plain number.
    const qint16 kind = Favorites::presetKindNumber(preset.kind);
    const bool travel = preset.kind == Catalogue::Market::Travel || preset.kind == Catalogue::Market::TravelVacancy;
    QString genre = QString::number(preset.genreNumber);
    // Travel presets show their area codes in the genre column instead of a genre number.
    if (travel) {
        QStringList codes;
        for (const QString &code : preset.areaCode) {
            if (!code.isEmpty()) {
                codes.append(code);
            }
        }
        // Empty codes are skipped, so {"A", "", "B"} becomes "A/B".
        genre = codes.join(u'/');
    }
    QStringList members;
    for (const qint16 count : preset.members) {
        members.append(QString::number(count));
    }
    QString facilities;
    // Eight bits from 1 to 128, lowest first, with one mark each, matching the eight characters of
    // the heading "禁イ浴温朝夕全施". For example, facilities 5 gives "○×○×××××".
    for (quint32 bit = 1; bit <= 128; bit <<= 1) {
        facilities += mark(preset.facilities & bit);
    }
    QString purchase = u"通常"_s;
    // When both purchase flags are set, regular wins over distribution.
    if (preset.flags & PurchaseRegular) {
        purchase = u"定期"_s;
    } else if (preset.flags & PurchaseDistribution) {
        purchase = u"頒布"_s;
    }
    // The cell order must match PresetGridFormat, because setPresets fills columns by position.
    return {
        QString::number(number),
        kind >= 0 && kind < qsizetype(std::size(MarketLabels)) ? QString::fromUtf16(MarketLabels[kind])
                                                               : QString::number(kind),
        preset.shopCode,
        preset.keyword,
        (preset.flags & OrSearch) ? u"OR"_s : u"AND"_s,
        preset.ngWord,
        genre,
        preset.sort,
        preset.minPrice.toString(),
        preset.maxPrice.toString(),
        dateText(preset.checkIn),
        dateText(preset.checkOut),
        QString::number(preset.rooms),
        members.join(u','),
        facilities,
        mark(preset.flags & AvailableOnly),
        mark(preset.flags & FieldDefault),
        (preset.flags & CarrierMobile) ? u"ﾓﾊﾞｲﾙ"_s : u"PC"_s,
        mark(preset.flags & ImageOnly),
        u"0x"_s + QString::number(preset.flags, 16).toUpper().rightJustified(8, u'0') + u' ' + preset.conditions,
        purchase,
    };
}

std::optional<int> fetchDepthOfKey(const QString &key)
{
    // Only the six listed keys match; any other key gives nullopt.
    for (const FetchDepthEntry &entry : fetchDepthEntries()) {
        if (entry.key == key) {
            // QChar reads full-width digits as their values.
            return key.front().digitValue();
        }
    }
    return std::nullopt;
}

FormDebug::FormDebug(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"FormDebug"_s);
    setWindowTitle(u"DEBUG WINDOW"_s);
    resize(640, 560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tbar = new QToolBar(this);
    m_tbar->setObjectName(u"TBar"_s);
    m_tbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Records each action in m_actions under its command, so action() can find it. An empty
    // tooltip falls back to the caption.
    const auto addAction = [this](DebugCommand command, const QString &caption, const QString &tooltip) {
        QAction *action = m_tbar->addAction(caption);
        action->setObjectName(caption);
        action->setToolTip(tooltip.isEmpty() ? caption : tooltip);
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        m_actions.insert(command, action);
        return action;
    };
    addAction(DebugCommand::WindowShade, u"ウィンドウシェード"_s, u"ウィンドウシェードします。"_s);
    addAction(DebugCommand::SelectAll, u"全選択"_s, u"全てのジャンルを選択・解除します。"_s);
    m_tbar->addSeparator();
    addAction(DebugCommand::BuildTree, u"ツリー構築"_s, {});
    QAction *update = addAction(DebugCommand::UpdateGenres, u"ジャンル一覧更新"_s, {});
    auto *depthMenu = new QMenu(this);
    for (const FetchDepthEntry &entry : fetchDepthEntries()) {
        QAction *item = depthMenu->addAction(entry.caption);
        item->setObjectName(entry.key);
        // Each depth entry parses its own key when triggered; the six keys always parse, so
        // chooseFetchDepth gets 0 to 5.
        connect(item, &QAction::triggered, this, [this, key = entry.key] {
            if (const std::optional<int> depth = fetchDepthOfKey(key)) {
                chooseFetchDepth(*depth);
            }
        });
    }
    update->setMenu(depthMenu);
    // The toolbar's own button for the action. MenuButtonPopup splits it: the main part runs
    // UpdateGenres, which only shows a hint, and the arrow opens the depth menu.
    m_updateGenres = qobject_cast<QToolButton *>(m_tbar->widgetForAction(update));
    // Guarded because qobject_cast gives null if the toolbar made no tool button for the action.
    if (m_updateGenres) {
        m_updateGenres->setPopupMode(QToolButton::MenuButtonPopup);
    }
    addAction(DebugCommand::Test, u"テスト①"_s, u"テスト用のボタンです。"_s);
    m_tbar->addSeparator();
    m_textMainUrl = new QLineEdit(m_tbar);
    m_textMainUrl->setObjectName(u"TextMainURL"_s);
    m_textMainUrl->setReadOnly(true);
    m_tbar->addWidget(m_textMainUrl);
    layout->addWidget(m_tbar);

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Vertical, m_body);
    auto *upper = new QWidget(split);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    m_listGenre = new QListWidget(upper);
    m_listGenre->setObjectName(u"ListGenre"_s);
    // MultiSelection lets each click toggle one item; selectAllGenres selects or clears the whole
    // list.
    m_listGenre->setSelectionMode(QAbstractItemView::MultiSelection);
    left->addWidget(m_listGenre, 1);
    left->addWidget(buildFrameDebug());
    upperLayout->addLayout(left, 2);
    m_listDebug = new QListWidget(upper);
    m_listDebug->setObjectName(u"ListDebug"_s);
    connect(m_listDebug, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { m_listDebug->setToolTip(item->text()); });
    connect(m_listDebug, &QListWidget::itemDoubleClicked, this,
        [](QListWidgetItem *item) { QApplication::clipboard()->setText(item->text()); });
    upperLayout->addWidget(m_listDebug, 3);
    split->addWidget(upper);

    m_gridFavo = new QTableWidget(split);
    m_gridFavo->setObjectName(u"GridFavo"_s);
    m_gridFavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridFavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridFavo->verticalHeader()->hide();
    const QStringList heading = presetGridHeading();
    m_gridFavo->setColumnCount(int(heading.size()));
    for (int column = 0; column < heading.size(); ++column) {
        const auto [caption, alignment] = headingCaption(heading[column]);
        auto *item = new QTableWidgetItem(caption);
        item->setTextAlignment(alignment);
        m_gridFavo->setHorizontalHeaderItem(column, item);
    }
    // activatePresetRow takes 1-based rows, so the 0-based table row is shifted here and shifted
    // back before the signal.
    connect(m_gridFavo, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { activatePresetRow(row + 1); });
    split->addWidget(m_gridFavo);
    body->addWidget(split);
    layout->addWidget(m_body, 1);

    m_sbar = new QStatusBar(this);
    m_sbar->setObjectName(u"SBar"_s);
    m_sbar->setSizeGripEnabled(false);
    layout->addWidget(m_sbar);
}

FormDebug::~FormDebug() = default;

QWidget *FormDebug::buildFrameDebug()
{
    auto *frame = new QGroupBox(u"デバッグ検索"_s, this);
    frame->setObjectName(u"FrameDebug"_s);
    auto *form = new QFormLayout(frame);
    m_textGenreId = new QLineEdit(frame);
    m_textGenreId->setObjectName(u"TextGenreID"_s);
    form->addRow(u"ジャンルＩＤ"_s, m_textGenreId);
    auto *carriers = new QHBoxLayout;
    m_optionCarrier[0] = new QRadioButton(u"ＰＣ"_s, frame);
    m_optionCarrier[1] = new QRadioButton(u"モバイル"_s, frame);
    m_optionCarrier[0]->setObjectName(u"OptionCarrier0"_s);
    m_optionCarrier[1]->setObjectName(u"OptionCarrier1"_s);
    m_optionCarrier[0]->setChecked(true);
    carriers->addWidget(m_optionCarrier[0]);
    carriers->addWidget(m_optionCarrier[1]);
    form->addRow(u"キャリア"_s, carriers);
    // The hit count starts at 30 and the page at 1.
    m_textNumber = new QLineEdit(u"30"_s, frame);
    m_textNumber->setObjectName(u"TextNumber"_s);
    form->addRow(u"取得件数"_s, m_textNumber);
    m_textPage = new QLineEdit(u"1"_s, frame);
    m_textPage->setObjectName(u"TextPage"_s);
    form->addRow(u"取得ページ"_s, m_textPage);

    // The page box is not watched and is not part of the overrides.
    for (QLineEdit *box : { m_textGenreId, m_textNumber }) {
        connect(box, &QLineEdit::textChanged, this, &FormDebug::emitOverrides);
    }
    // Switching between the two exclusive buttons always toggles the second one, so this one
    // connection sees every carrier change.
    connect(m_optionCarrier[1], &QRadioButton::toggled, this, &FormDebug::emitOverrides);
    return frame;
}

void FormDebug::setMainUrl(const QString &address)
{
    m_textMainUrl->setText(address);
    // Shows the start of a long address instead of its end.
    m_textMainUrl->setCursorPosition(0);
}

QString FormDebug::mainUrl() const
{
    return m_textMainUrl->text();
}

void FormDebug::setGenres(const Catalogue::GenreTable &table)
{
    m_listGenre->clear();
    for (const Catalogue::GenreRecord &record : table) {
        // Keeps Ichiba level-1 records whose parent index lies inside the table and whose parent
        // is also Ichiba. The range check keeps table[record.parent] from reading out of bounds.
        if (record.market != Catalogue::Market::Ichiba || record.level != 1 || record.parent < 0
            || record.parent >= table.size() || table[record.parent].market != Catalogue::Market::Ichiba) {
            continue;
        }
        // For example, name "N" and id " 7 " give "N(7)".
        m_listGenre->addItem(record.name + u'(' + record.genreId.trimmed() + u')');
    }
}

void FormDebug::setPresets(const Favorites::PresetList &presets)
{
    // Counts every fill, for presetFillCount, and clears the stale flag because the grid is now
    // current.
    ++m_presetFills;
    m_presetsStale = false;
    m_gridFavo->setRowCount(int(presets.size()));
    for (int row = 0; row < presets.size(); ++row) {
        const QStringList cells = presetGridRow(presets[row], row + 1);
        // Cells beyond the heading's column count are dropped.
        for (int column = 0; column < cells.size() && column < m_gridFavo->columnCount(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // Each cell takes its column heading's alignment.
            item->setTextAlignment(Qt::Alignment(m_gridFavo->horizontalHeaderItem(column)->textAlignment()));
            m_gridFavo->setItem(row, column, item);
        }
    }
    // An empty list shows no grid.
    m_gridFavo->setVisible(!presets.isEmpty());
}

void FormDebug::setPresetSource(std::function<Favorites::PresetList()> source)
{
    m_presetSource = std::move(source);
}

void FormDebug::markPresetsStale()
{
    m_presetsStale = true;
    // While hidden, only the flag is set and showEvent fills the grid later. If a fill is already
    // queued, it will read the newest list anyway.
    if (!isVisible() || m_presetFillPending) {
        return;
    }
    // Changes come in runs (a folder of presets, a whole file): the grid is filled once after the run.
    m_presetFillPending = true;
    // A zero-delay timer runs after the current event-loop pass, so a run of calls made in one
    // pass gives a single fill.
    QTimer::singleShot(0, this, [this] {
        m_presetFillPending = false;
        // If the window was hidden in the meantime, the flag stays set until the next show.
        if (isVisible()) {
            fillStalePresets();
        }
    });
}

void FormDebug::fillStalePresets()
{
    // Without a source the stale flag stays set.
    if (m_presetsStale && m_presetSource) {
        setPresets(m_presetSource());
    }
}

void FormDebug::showEvent(QShowEvent *event)
{
    // Fills before the base handler, so the grid is current when the window appears.
    fillStalePresets();
    QWidget::showEvent(event);
}

void FormDebug::showRecordDump(const QStringList &lines)
{
    m_listDebug->clear();
    m_listDebug->addItems(lines);
}

QStringList FormDebug::debugLines() const
{
    QStringList lines;
    for (int i = 0; i < m_listDebug->count(); ++i) {
        lines.append(m_listDebug->item(i)->text());
    }
    return lines;
}

Search::DebugOverrides FormDebug::overrides() const
{
    Search::DebugOverrides overrides;
    // premium has no box; it keeps the value from the last setOverrides.
    overrides.premium = m_premium;
    overrides.hitsText = m_textNumber->text();
    overrides.genreIdText = m_textGenreId->text();
    overrides.mobile = m_optionCarrier[1]->isChecked();
    return overrides;
}

void FormDebug::setOverrides(const Search::DebugOverrides &overrides)
{
    m_premium = overrides.premium;
    // Putting the values into the boxes is no change by the user.
    m_updatingBoxes = true;
    // Only text that differs is written.
    if (m_textNumber->text() != overrides.hitsText) {
        m_textNumber->setText(overrides.hitsText);
    }
    if (m_textGenreId->text() != overrides.genreIdText) {
        m_textGenreId->setText(overrides.genreIdText);
    }
    // Checking one exclusive radio button unchecks the other.
    m_optionCarrier[overrides.mobile ? 1 : 0]->setChecked(true);
    m_updatingBoxes = false;
}

void FormDebug::emitOverrides()
{
    if (!m_updatingBoxes) {
        Q_EMIT overridesChanged(overrides());
    }
}

void FormDebug::placeBeside(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // The client size is copied; the frame comes on top of it.
    resize(inner.size());
    // right() is the frame's last pixel column, so +1 puts this window flush against it.
    move(frame.right() + 1, frame.top());
}

void FormDebug::runCommand(DebugCommand command)
{
    switch (command) {
    case DebugCommand::WindowShade:
        windowShade();
        break;
    case DebugCommand::SelectAll:
        selectAllGenres();
        break;
    case DebugCommand::BuildTree:
        Q_EMIT treeExportRequested();
        break;
    case DebugCommand::UpdateGenres:
        Util::showMessage(u"ジャンル一覧を更新する場合は、ドロップダウンメニューから階層を選んでください。"_s,
            Util::MessageIcon::Information);
        break;
    case DebugCommand::Test:
        // The test button does nothing.
        break;
    }
}

void FormDebug::chooseFetchDepth(int depth)
{
    // Depths outside 0 to MaximumFetchDepth are ignored without asking.
    if (depth < 0 || depth > MaximumFetchDepth) {
        return;
    }
    const Util::MessageAnswer answer = Util::showMessage(
        u"ジャンル一覧を第 "_s + QString::number(depth) + u" 階層まで取得します。本当に実行しますか？"_s,
        Util::MessageIcon::Question, Util::MessageButtons::OkCancel);
    // Any answer other than Cancel counts as a yes.
    if (answer != Util::MessageAnswer::Cancel) {
        Q_EMIT bulkFetchRequested(depth);
    }
}

void FormDebug::activatePresetRow(int row)
{
    // Rows outside 1 to rowCount emit nothing; a valid row emits its 0-based preset index.
    if (row >= 1 && row <= m_gridFavo->rowCount()) {
        Q_EMIT presetActivated(row - 1);
    }
}

void FormDebug::windowShade()
{
    // A maximized or minimized window is neither shaded nor unshaded.
    if (isMaximized() || isMinimized()) {
        return;
    }
    // The shaded height holds only the toolbar and the status bar.
    const int shade = m_tbar->sizeHint().height() + m_sbar->sizeHint().height();
    if (m_body->isVisible()) {
        // Remembers the full height so that unshading can restore it.
        m_shadeHeight = height();
        m_body->hide();
        resize(width(), shade);
    } else {
        m_body->show();
        // The max keeps the window at least the shaded height if the remembered height is smaller,
        // such as 0.
        resize(width(), std::max(m_shadeHeight, shade));
    }
}

void FormDebug::selectAllGenres()
{
    // An empty list never counts as all selected, so it takes the selectAll branch.
    const bool allSelected = m_listGenre->count() > 0 && m_listGenre->selectedItems().size() == m_listGenre->count();
    if (allSelected) {
        m_listGenre->clearSelection();
    } else {
        m_listGenre->selectAll();
    }
}

void FormDebug::closeEvent(QCloseEvent *event)
{
    // The window belongs to the main window for the whole run; closing it hides it.
    hide();
    // Ignoring the event keeps the widget alive after hide.
    event->ignore();
}

} // namespace Tomo::Ui
