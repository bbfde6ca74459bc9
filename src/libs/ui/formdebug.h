#pragma once

#include "catalogue/genretable.h"
#include "favorites/preset.h"
#include "search/panelvalues.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace Tomo::Ui {

// The commands of the debug toolbar.
enum class DebugCommand {
    WindowShade, // "ウィンドウシェード"
    SelectAll, // "全選択"
    BuildTree, // "ツリー構築": the tree export
    UpdateGenres, // "ジャンル一覧更新": only explains its drop-down
    Test, // "テスト①": nothing
};

// The deepest level the bulk genre fetch can be asked for.
inline constexpr int MaximumFetchDepth = 5;

// The preset grid's heading ("^" centres, "<" and ">" align its column) and its rows: one per preset, the first
// column the row number (the preset index + 1).
QStringList presetGridHeading();
QStringList presetGridRow(const Favorites::SearchPreset &preset, int number);

// The depth a drop-down entry of "ジャンル一覧更新" stands for: the digit of its key "０階層" … "５階層"
// (full-width digits read as ordinary ones); nullopt for any other key.
std::optional<int> fetchDepthOfKey(const QString &key);

// The debug window "DEBUG WINDOW": its toolbar with the address of the page last completed, the Ichiba top
// genres, the debug search conditions, the record dumps of the result list and the preset grid. It is made
// with the main window and lives as long as it; closing it only hides it.
class FormDebug final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormDebug)

public:
    explicit FormDebug(QWidget *parent = nullptr);
    ~FormDebug() override;

    // ---- What the main window shows here ----
    void setMainUrl(const QString &address);
    QString mainUrl() const;
    // The Ichiba top genres of the table, "name(id)".
    void setGenres(const Catalogue::GenreTable &table);
    void setPresets(const Favorites::PresetList &presets);
    // Where the preset grid takes its rows from. The grid is filled from it when the window is shown after
    // markPresetsStale(), or, while it is visible, once after any number of calls in a row; a hidden window's
    // grid is not filled, so adding many presets costs nothing here.
    void setPresetSource(std::function<Favorites::PresetList()> source);
    void markPresetsStale();
    // How often the preset grid has been filled.
    int presetFillCount() const { return m_presetFills; }
    // Replaces the debug lines by a record dump.
    void showRecordDump(const QStringList &lines);
    QStringList debugLines() const;
    // The debug search conditions as the boxes hold them (`premium` is kept from the last setOverrides).
    Search::DebugOverrides overrides() const;
    void setOverrides(const Search::DebugOverrides &overrides);
    // Places the window to the right of another: its left edge at that window's right edge, same top and size.
    void placeBeside(const QWidget *window);

    // ---- Commands ----
    void runCommand(DebugCommand command);
    // A drop-down entry of "ジャンル一覧更新": asks, then requests the bulk fetch to that depth.
    void chooseFetchDepth(int depth);
    // The preset grid's double click on a row below the heading (1 for the first preset).
    void activatePresetRow(int row);

    // ---- Parts the tests look at ----
    QToolBar *toolBar() const { return m_tbar; }
    QAction *action(DebugCommand command) const { return m_actions.value(command); }
    QToolButton *updateGenresButton() const { return m_updateGenres; }
    QLineEdit *textMainUrl() const { return m_textMainUrl; }
    QListWidget *listGenre() const { return m_listGenre; }
    QListWidget *listDebug() const { return m_listDebug; }
    QTableWidget *gridFavo() const { return m_gridFavo; }
    QLineEdit *textGenreId() const { return m_textGenreId; }
    QLineEdit *textNumber() const { return m_textNumber; }
    QLineEdit *textPage() const { return m_textPage; }
    QRadioButton *optionCarrier(int index) const { return m_optionCarrier[index == 0 ? 0 : 1]; }
    QStatusBar *statusBar() const { return m_sbar; }

Q_SIGNALS:
    void overridesChanged(const Tomo::Search::DebugOverrides &overrides);
    void treeExportRequested();
    void bulkFetchRequested(int depth);
    // A preset of the grid was double-clicked (its index in the preset list).
    void presetActivated(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillStalePresets();
    QWidget *buildFrameDebug();
    void windowShade();
    void selectAllGenres();
    void emitOverrides();

    QToolBar *m_tbar = nullptr;
    QHash<DebugCommand, QAction *> m_actions;
    QToolButton *m_updateGenres = nullptr;
    QLineEdit *m_textMainUrl = nullptr;
    QListWidget *m_listGenre = nullptr;
    QListWidget *m_listDebug = nullptr;
    QTableWidget *m_gridFavo = nullptr;
    QLineEdit *m_textGenreId = nullptr;
    QLineEdit *m_textNumber = nullptr;
    QLineEdit *m_textPage = nullptr;
    QRadioButton *m_optionCarrier[2] = { nullptr, nullptr };
    QStatusBar *m_sbar = nullptr;
    QWidget *m_body = nullptr;
    bool m_premium = false;
    bool m_updatingBoxes = false;
    int m_shadeHeight = 0;
    std::function<Favorites::PresetList()> m_presetSource;
    bool m_presetsStale = false;
    bool m_presetFillPending = false;
    int m_presetFills = 0;
};

} // namespace Tomo::Ui
