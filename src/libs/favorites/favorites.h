#pragma once

#include "favorites/dragrules.h"
#include "favorites/keyedtreemodel.h"
#include "favorites/preset.h"
#include "favorites/presetpanels.h"

#include <QDate>
#include <QString>

#include <optional>

namespace Tomo::Favorites {

// The names of the favorites files in the data folder: the presets and the favorites tree.
inline constexpr char16_t PresetFileName[] = u"TaskList.Dat";
inline constexpr char16_t TreeFileName[] = u"TaskTree.Dat";

// What loading the favorites does with a tree file that is damaged, refused or cannot be read.
enum class DamagedTreeFile {
    KeepAsideAndTell, // the program's start-up: the file is set aside before a save can overwrite it, the user is told
    LeaveAlone, // readers that write nothing back: the file stays where it is and nobody is told
};

// Node keys of the favorites tree: the root "Root" (NodeKey::favoritesRoot()), folders "Folder_<n>" and presets
// "Search_<n>" as this program makes them. Keys read from a tree file are told apart by the same rule as the drag
// rules use: a key that starts with "Folder_" is a folder whatever follows ("Folder_01" from older files), so that
// a stored folder never loses the presets in it.
inline constexpr char16_t RootKey[] = u"Root";
bool isRootKey(const QString &key);
bool isFolderKey(const QString &key); // "Folder_*"
bool isPresetNodeKey(const QString &key); // neither the root nor a folder

// The favorites: the tree of the root, folders and presets, the preset records behind the preset nodes, the
// tree's drag rules and which node is selected (the window keeps its view's selection in step with it).
class FavoritesStore
{
public:
    FavoritesStore();

    KeyedTreeModel &tree() { return m_tree; }
    const KeyedTreeModel &tree() const { return m_tree; }
    PresetList &presets() { return m_presets; }
    const PresetList &presets() const { return m_presets; }
    const DragRules &dragRules() const { return m_dragRules; }

    // The selected node's key; empty when nothing (or a node no longer there) is selected.
    QString selectedKey() const;
    void setSelectedKey(const QString &key) { m_selected = key; }

    // ---- Start-up and shutdown ----

    // The favorites part of start-up: the root "お気に入り", the drag rules, the seven built-in presets, and then,
    // when the preset file exists and is accepted, the tree from the tree file with every preset node that has no
    // preset dropped. When the tree file is missing or holds no node, the tree shows the root with one node per
    // preset. A damaged tree file shows what could be read of it (nodes whose parent is missing under the root);
    // it is set aside first (Util::setFileAside) and the user is to be told once (damagedTreeFileMessage()). So is
    // a tree file refused whole. The check-in of the built-in Travel preset counts from `today`.
    // Returns what the user is to be told about the files (a refused preset file, a damaged tree file); empty when
    // there is nothing to tell. Nobody is told here.
    QString loadFavorites(const QString &presetFileName, const QString &treeFileName,
        const QDate &today = QDate::currentDate(), DamagedTreeFile damaged = DamagedTreeFile::KeepAsideAndTell);
    // The same with PresetFileName and TreeFileName in the data folder.
    QString loadFavorites(const QDate &today = QDate::currentDate());
    // The favorites part of shutdown: with presets, both files are written; without, the preset file is deleted and
    // the tree file left alone. The failures, one per file that could not be written (the old file is kept); empty
    // when everything was written.
    QList<Util::WriteResult> saveFavorites(const QString &presetFileName, const QString &treeFileName);
    QList<Util::WriteResult> saveFavorites();

    // ---- Presets ----

    // Appends a built-in preset of the market (Ichiba, Books, Auction or Travel) and adds its node (not selected).
    // Returns its key.
    QString addDefaultPreset(const QString &keyword, const QString &shopCode, Catalogue::Market kind,
        const QDate &today = QDate::currentDate());
    // Appends a filled preset, gives it a unique "Search_" key and adds its node with the icon: under the selected
    // node when that is the root or a folder, right after it when it is a preset, under the root when nothing is
    // selected. With `select` the node is scrolled into view and selected. Returns its key.
    QString addPreset(SearchPreset preset, int icon, bool select);
    int findPreset(const QString &key) const;
    // Removes the preset's node with everything under it and the record; nothing for an index out of range.
    void deletePreset(int index);

    // Makes a preset of the panel (Ichiba, Books, Auction, Travel; with no panel shown an Ichiba preset) and adds it
    // as addPreset does, selected. Returns its key.
    QString savePanelAsPreset(Catalogue::Market panel, const Search::PanelValues &values, const PresetContext &context);
    // Puts the preset back into its panel; returns the panel, nothing for an index out of range.
    std::optional<Catalogue::Market> applyPreset(int index, Search::PanelValues &values, Search::DebugOverrides &debug,
        const WebService::DeliveryAreas &deliveryAreas) const;
    // The search of the selected preset; nothing when no preset node is selected.
    std::optional<PresetSearch> selectedPresetSearch(
        const QList<WebService::AreaRecord> &areaTable, int pagesPerSearch) const;

    // ---- Editing ----

    // Makes a folder "新規フォルダ": under the selected root or folder (last child), or just before the selected
    // preset; with nothing selected, under node number 1. The new folder is selected. Returns its key (empty when
    // the tree is empty).
    QString makeFolder();
    // What deleting the selected node means, for the window to tell or ask the user first.
    enum class Deletion {
        Nothing, // nothing (or nothing known) is selected
        Refused, // the root: it cannot be deleted (rootDeletionRefusedMessage())
        AfterQuestion, // a folder with every preset in it, once the user agrees (folderDeletionQuestion())
        AtOnce, // a preset
    };
    Deletion selectedNodeDeletion() const;
    // Deletes the selected node: nothing for the root; a folder with every preset in it; a preset. Asks nobody:
    // the window asks first (selectedNodeDeletion()). True when something was deleted.
    bool deleteSelectedNode();

private:
    void resetTree();
    // Sets a damaged or refused tree file aside (Util::setFileAside); returns what the user is to be told.
    QString keepDamagedTreeFile(const QString &treeFileName);
    void dropNodesWithoutPreset();
    void rebuildPresetNodes();
    void addMissingPresetNodes();

    KeyedTreeModel m_tree;
    PresetList m_presets;
    DragRules m_dragRules;
    QString m_selected;
};

// What the user is told about a damaged tree file, naming the copy kept aside (none when it could not be kept).
QString damagedTreeFileMessage(const QString &keptAs);
// What the user is told when deleting the root, and asked (OK/Cancel) before a folder is deleted.
QString rootDeletionRefusedMessage();
QString folderDeletionQuestion();

// The seven built-in presets in the order they are added.
struct BuiltInPreset
{
    QString keyword;
    QString shopCode;
    Catalogue::Market kind;
};
QList<BuiltInPreset> builtInPresets();

} // namespace Tomo::Favorites
