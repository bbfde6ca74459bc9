/*
 * Keeps the favorites: a keyed tree of the root, folders and preset nodes, and a preset list whose
 * records share their keys with the preset nodes. Loading rebuilds the root and the built-in
 * presets, reads the preset file, and only after that file is accepted reads the tree file; it
 * then reconciles the two by dropping preset nodes without a record and, for a damaged tree,
 * adding nodes for records that have none. Editing adds presets and folders relative to m_selected
 * and deletes nodes together with their records. Node kinds are told apart by key alone: the
 * root's key, "Folder_*", and anything else.
 */
#include "favorites.h"

#include "catalogue/nodekey.h"
#include "favorites/treeimages.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/atomicfile.h"
#include "util/text.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Tomo::Favorites {

using Catalogue::Market;
using Catalogue::NodeKey;
using Catalogue::NodeKind;

namespace {

// The drag rules' patterns; isFolderKey() tells folders by the first.
const QString FolderPattern = QStringLiteral("Folder_*");
// Dragging needs a rule match, so only preset keys that start with "Search_" can be dragged,
// although isPresetNodeKey counts any other non-folder key as a preset.
const QString PresetPattern = QStringLiteral("Search_*");
const QString RootText = QStringLiteral("お気に入り");
const QString NewFolderText = QStringLiteral("新規フォルダ");

// A favorites file of the data folder.
QString dataFile(const char16_t *name)
{
    return Shell::dataFilePath(QString::fromUtf16(name));
}

QString rootKey()
{
    return NodeKey::favoritesRoot().toString();
}

} // namespace

bool isRootKey(const QString &key)
{
    return key == rootKey();
}

bool isFolderKey(const QString &key)
{
    return matchesKeyPattern(key, FolderPattern);
}

bool isPresetNodeKey(const QString &key)
{
    return !key.isEmpty() && !isRootKey(key) && !isFolderKey(key);
}

QList<BuiltInPreset> builtInPresets()
{
    // The order matters because addPreset numbers each new key from the count of records already
    // held.
    return {
        { QStringLiteral("任天堂 3DS"), QString(), Market::Ichiba },
        { QStringLiteral("Nintendo Wii"), QString(), Market::Ichiba },
        { QStringLiteral("SONY PlayStation3"), QString(), Market::Ichiba },
        { QStringLiteral("コラーゲン"), QStringLiteral("kyowa-genki"), Market::Ichiba },
        { QStringLiteral("Wiiリモコン"), QString(), Market::Books },
        { QStringLiteral("任天堂 DSiLL"), QString(), Market::Auction },
        { QStringLiteral("温泉"), QString(), Market::Travel },
    };
}

FavoritesStore::FavoritesStore()
{
    // Presets go into folders or the root; folders only into folders.
    for (const auto &[drag, drop] : { std::pair { PresetPattern, FolderPattern },
             std::pair { PresetPattern, rootKey() }, std::pair { FolderPattern, FolderPattern } }) {
        // The full level range means levels never limit these drops. A folder key matches only the
        // third rule, so a folder can be dropped onto folders but never onto the root, while a
        // preset may go onto either.
        m_dragRules.add({ drag, drop, Relation::LastChild, -9999, 9999, TreeImage::DragPicture });
    }
}

QString FavoritesStore::selectedKey() const
{
    return m_tree.contains(m_selected) ? m_selected : QString();
}

int FavoritesStore::findPreset(const QString &key) const
{
    return Tomo::Favorites::findPreset(m_presets, key);
}

// ---- Start-up and shutdown ----

void FavoritesStore::resetTree()
{
    m_tree.clear();
    m_presets.clear();
    m_selected.clear();
    m_tree.add({}, Relation::LastChild, rootKey(), RootText, TreeImage::FavoritesRoot);
}

QString FavoritesStore::loadFavorites(
    const QString &presetFileName, const QString &treeFileName, const QDate &today, DamagedTreeFile damaged)
{
    // Everything from an earlier load is discarded first, including the selection.
    resetTree();
    m_tree.setFileName(treeFileName);
    m_tree.setOrphanParentKey(rootKey());
    for (const BuiltInPreset &builtIn : builtInPresets()) {
        addDefaultPreset(builtIn.keyword, builtIn.shopCode, builtIn.kind, today);
    }
    m_tree.setExpanded(m_tree.firstNodeKey(), true);

    // Without a preset file the built-in presets and their nodes stay, and the tree file is never
    // read.
    if (!QFile::exists(presetFileName)) {
        return {};
    }
    const PresetFileRead presetsRead = readPresetFile(presetFileName, m_presets, true);
    if (!presetsRead) {
        // The tree file is not read with a refused preset file; its folders are kept beside the presets
        // they held, out of the way of the next save.
        if (!presetsRead.keptAs.isEmpty()) {
            // The tree file is set aside only when the preset file itself was set aside; otherwise
            // it stays where it is.
            const QString treeAside = Util::setFileAside(treeFileName);
            if (!treeAside.isEmpty()) {
                Shell::debugLog(u"Favorites tree kept as "_s + treeAside);
            }
        }
        return presetsRead.message;
    }
    QString message;
    const KeyedTreeModel::FileStatus treeStatus = m_tree.load();
    // With LeaveAlone every status counts as Intact here, so nothing is moved and no message is
    // made. treeStatus itself still decides further down whether missing preset nodes are added.
    switch (damaged == DamagedTreeFile::LeaveAlone ? KeyedTreeModel::FileStatus::Intact : treeStatus) {
    case KeyedTreeModel::FileStatus::Intact:
        break;
    case KeyedTreeModel::FileStatus::Damaged:
    case KeyedTreeModel::FileStatus::Refused:
        // What the user had is kept aside before the next save writes the tree again, and the user is told.
        message = keepDamagedTreeFile(treeFileName);
        break;
    case KeyedTreeModel::FileStatus::Unreadable:
        // An unreadable file is set aside when it exists, but the user gets no message, only a
        // debug log entry.
        if (QFile::exists(treeFileName)) {
            const QString aside = Util::setFileAside(treeFileName);
            Shell::debugLog(
                u"x Favorites tree file unreadable"_s + (aside.isEmpty() ? QString() : u", kept as "_s + aside));
        }
        break;
    }
    m_selected.clear();
    // A tree left with no node is rebuilt from the records; otherwise preset nodes without a
    // record are removed.
    if (m_tree.count() == 0) {
        rebuildPresetNodes();
    } else {
        dropNodesWithoutPreset();
        if (treeStatus == KeyedTreeModel::FileStatus::Damaged) {
            // Nodes for records without one are added only for a Damaged file.
            addMissingPresetNodes();
        }
    }
    // The first node is expanded again, since after loading it may be a different node than
    // before.
    m_tree.setExpanded(m_tree.firstNodeKey(), true);
    return message;
}

QString FavoritesStore::keepDamagedTreeFile(const QString &treeFileName)
{
    // An empty aside means the file could not be set aside; the log entry and the message then
    // leave the copy out.
    const QString aside = Util::setFileAside(treeFileName);
    Shell::debugLog(u"x Favorites tree file damaged"_s + (aside.isEmpty() ? QString() : u", kept as "_s + aside));
    return damagedTreeFileMessage(aside);
}

QString damagedTreeFileMessage(const QString &keptAs)
{
    if (keptAs.isEmpty()) {
        return u"お気に入りのフォルダ構成データが壊れていたため、読み取れた分だけを表示します。"_s;
    }
    return u"お気に入りのフォルダ構成データが壊れていたため、読み取れた分だけを表示し、元のファイルは「"_s
        + QDir::toNativeSeparators(keptAs) + u"」として残してあります。"_s;
}

QString FavoritesStore::loadFavorites(const QDate &today)
{
    return loadFavorites(dataFile(PresetFileName), dataFile(TreeFileName), today);
}

void FavoritesStore::dropNodesWithoutPreset()
{
    QSet<QString> presetKeys;
    presetKeys.reserve(m_presets.size());
    for (const SearchPreset &preset : std::as_const(m_presets)) {
        presetKeys.insert(preset.key);
    }
    // The keys are copied first, so removing nodes cannot disturb the walk. Folders and the root
    // stay even when they are left empty.
    const QStringList keys = m_tree.insertionOrderKeys();
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        if (isPresetNodeKey(*it) && !presetKeys.contains(*it)) {
            m_tree.remove(*it);
        }
    }
}

void FavoritesStore::addMissingPresetNodes()
{
    // A preset whose node was lost with a damaged line would be out of reach: it goes under the root.
    if (!m_tree.contains(rootKey())) {
        // A damaged file may have lost the root's own line, so the root is added back before
        // presets are hung under it.
        m_tree.add({}, Relation::LastChild, rootKey(), RootText, TreeImage::FavoritesRoot);
    }
    for (const SearchPreset &preset : std::as_const(m_presets)) {
        if (!m_tree.contains(preset.key)) {
            m_tree.add(rootKey(), Relation::LastChild, preset.key, preset.caption, presetIcon(preset));
        }
    }
}

void FavoritesStore::rebuildPresetNodes()
{
    // Without a tree file there is nothing to say where the presets were: they all go under the root.
    m_tree.add({}, Relation::LastChild, rootKey(), RootText, TreeImage::FavoritesRoot);
    for (const SearchPreset &preset : std::as_const(m_presets)) {
        m_tree.add(rootKey(), Relation::LastChild, preset.key, preset.caption, presetIcon(preset));
    }
}

QList<Util::WriteResult> FavoritesStore::saveFavorites(const QString &presetFileName, const QString &treeFileName)
{
    // Without presets the tree file is neither written nor deleted, and a failed delete is not
    // reported.
    if (m_presets.isEmpty()) {
        QFile::remove(presetFileName);
        return {};
    }
    QList<Util::WriteResult> failures;
    // Each file is written on its own, so a failed preset file does not stop the tree from being
    // written.
    if (Util::WriteResult presets = writePresetFile(presetFileName, m_presets); !presets) {
        failures.append(presets);
    }
    // The tree saves under the file name it holds, so it is pointed at this path first.
    m_tree.setFileName(treeFileName);
    if (Util::WriteResult tree = m_tree.save(); !tree) {
        failures.append(tree);
    }
    return failures;
}

QList<Util::WriteResult> FavoritesStore::saveFavorites()
{
    return saveFavorites(dataFile(PresetFileName), dataFile(TreeFileName));
}

// ---- Presets ----

QString FavoritesStore::addDefaultPreset(
    const QString &keyword, const QString &shopCode, Market kind, const QDate &today)
{
    SearchPreset preset;
    preset.keyword = keyword;
    preset.shopCode = shopCode;
    preset.kind = kind;
    preset.minPrice = Util::Currency::fromYen(-1);
    preset.maxPrice = Util::Currency::fromYen(-1);
    preset.flags = 1306;
    // A market outside the four keeps the Ichiba icon and gets no genre text.
    int icon = TreeImage::SearchIchiba;
    switch (kind) {
    case Market::Ichiba:
        preset.genreText = QStringLiteral("楽天市場");
        preset.sort = QStringLiteral("価格が安い順");
        break;
    case Market::Books:
        preset.genreText = QStringLiteral("楽天ブックス");
        preset.conditions = QStringLiteral("Market=0");
        preset.subConditions = QStringLiteral("Availability=0");
        preset.sort = QStringLiteral("価格が安い順");
        icon = TreeImage::SearchBooks;
        break;
    case Market::Auction:
        preset.genreText = QStringLiteral("楽天オークション");
        preset.sort = QStringLiteral("残り時間が短い順");
        icon = TreeImage::SearchAuction;
        break;
    case Market::Travel:
        preset.areaName[0] = QStringLiteral("日本");
        preset.areaCode[0] = QStringLiteral("japan");
        preset.rooms = 1;
        preset.members[0] = 1;
        // For Travel, check-in is seven days after `today` and check-out one day later, with one
        // room and one member in the first slot.
        preset.checkIn = today.addDays(7).startOfDay();
        preset.checkOut = today.addDays(8).startOfDay();
        icon = TreeImage::SearchTravel;
        break;
    default:
        break;
    }
    // The caption joins the keyword with the genre or area, e.g. "温泉[日本]" for Travel and
    // "コラーゲン[楽天市場]" for Ichiba.
    preset.caption = keyword + u'[' + (kind == Market::Travel ? preset.areaName[0] : preset.genreText) + u']';
    return addPreset(std::move(preset), icon, false);
}

QString FavoritesStore::addPreset(SearchPreset preset, int icon, bool select)
{
    // The key is unique among the nodes and, so that a record without a node can never be found in its place,
    // among the records too.
    const auto presetKey
        = [](qsizetype number) { return NodeKey(NodeKind::Preset, std::min(number, NodeKey::MaxNumber)).toString(); };
    // The first try is numbered by the record count, so three records give number 3. The lambda
    // clamps the number to NodeKey::MaxNumber, and uniqueKey settles clashes with existing nodes.
    QString key = m_tree.uniqueKey(presetKey(m_presets.size()));
    // A record can hold a key that no node has. Then the next number is tried (4 after 3), and a
    // key that is not a countable preset key restarts from number 0.
    while (findPreset(key) >= 0) {
        const std::optional<NodeKey> taken = NodeKey::parse(key);
        const bool countable = taken && taken->kind() == NodeKind::Preset && taken->index() < NodeKey::MaxNumber;
        key = m_tree.uniqueKey(presetKey(countable ? taken->index() + 1 : 0));
    }
    preset.key = key;

    QString relative = selectedKey();
    if (relative.isEmpty()) {
        relative = rootKey();
    }
    // The relation is chosen before the existence check: a selected preset gets the new node as
    // its next sibling, and the root or a folder gets it as last child.
    const Relation relation = isPresetNodeKey(relative) ? Relation::NextSibling : Relation::LastChild;
    if (!m_tree.contains(relative)) {
        relative.clear(); // no root: a top-level node rather than a record without a node
    }
    m_tree.add(relative, relation, key, preset.caption, icon, -1, -1, select);
    m_presets.append(std::move(preset));
    if (select) {
        m_selected = key;
    }
    return key;
}

void FavoritesStore::deletePreset(int index)
{
    if (index < 0 || index >= m_presets.size()) {
        return;
    }
    // Callers may pass findPreset's -1, which the range check turns into a no-op. The node is
    // removed first, while its key can still be read from the record.
    m_tree.remove(m_presets.at(index).key);
    m_presets.removeAt(index);
}

QString FavoritesStore::savePanelAsPreset(Market panel, const Search::PanelValues &values, const PresetContext &context)
{
    FilledPreset filled = presetFromPanel(panel, values, context);
    return addPreset(std::move(filled.preset), filled.icon, true);
}

std::optional<Market> FavoritesStore::applyPreset(int index, Search::PanelValues &values, Search::DebugOverrides &debug,
    const WebService::DeliveryAreas &deliveryAreas) const
{
    if (index < 0 || index >= m_presets.size()) {
        return std::nullopt;
    }
    return Tomo::Favorites::applyPreset(m_presets.at(index), values, debug, deliveryAreas);
}

std::optional<PresetSearch> FavoritesStore::selectedPresetSearch(
    const QList<WebService::AreaRecord> &areaTable, int pagesPerSearch) const
{
    // A folder or the root has no record, so findPreset answers -1 and no search is made.
    const int index = findPreset(selectedKey());
    if (index < 0) {
        return std::nullopt;
    }
    return presetSearch(m_presets.at(index), areaTable, pagesPerSearch);
}

// ---- Editing ----

QString FavoritesStore::makeFolder()
{
    // The candidate key starts at folder number 0 and is made unique against the tree.
    const QString key = m_tree.uniqueKey(NodeKey(NodeKind::Folder, 0).toString());
    QString at = selectedKey();
    if (at.isEmpty()) {
        // With nothing selected, the first node becomes the selection, and it stays selected even
        // if adding the folder fails.
        at = m_tree.firstNodeKey();
        if (at.isEmpty()) {
            return {};
        }
        m_selected = at;
    }
    // With a preset selected, the folder goes just before it and so lands in the preset's own
    // parent.
    const Relation relation = isPresetNodeKey(at) ? Relation::PreviousSibling : Relation::LastChild;
    if (!m_tree.add(at, relation, key, NewFolderText, TreeImage::ClosedFolder, TreeImage::OpenFolder,
            TreeImage::ClosedFolder, true)) {
        return {};
    }
    m_selected = key;
    return key;
}

QString rootDeletionRefusedMessage()
{
    return u"お気に入り自体は、削除できません。"_s;
}

QString folderDeletionQuestion()
{
    return u"フォルダを削除すると、配下の検索プリセットも全て削除されますが、構いませんか？"_s;
}

FavoritesStore::Deletion FavoritesStore::selectedNodeDeletion() const
{
    const QString key = selectedKey();
    if (key.isEmpty()) {
        return Deletion::Nothing;
    }
    if (isRootKey(key)) {
        return Deletion::Refused;
    }
    return isFolderKey(key) ? Deletion::AfterQuestion : Deletion::AtOnce;
}

bool FavoritesStore::deleteSelectedNode()
{
    const QString key = selectedKey();
    if (key.isEmpty() || isRootKey(key)) {
        return false;
    }
    if (isFolderKey(key)) {
        QStringList inside;
        // Every non-folder key met while walking with next(at, true) from the folder up to
        // next(key, false) is collected before anything is deleted, since deletePreset removes
        // nodes and would change the walk.
        const QString end = m_tree.next(key, false);
        for (QString at = key; !at.isEmpty() && at != end; at = m_tree.next(at, true)) {
            if (!isFolderKey(at)) {
                inside.append(at);
            }
        }
        for (const QString &presetKey : std::as_const(inside)) {
            // A key with no record gives -1, which deletePreset ignores.
            deletePreset(findPreset(presetKey));
        }
        m_tree.remove(key);
    } else {
        deletePreset(findPreset(key));
    }
    // The selection is cleared only when its node is gone. A preset whose record was not found
    // keeps both its node and the selection, and the result is then false.
    if (!m_tree.contains(m_selected)) {
        m_selected.clear();
    }
    return !m_tree.contains(key);
}

} // namespace Tomo::Favorites
