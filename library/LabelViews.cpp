/*
 * Runs the commands of the two label library panes on disk and keeps each pane's tree in step with
 * its folder. Both panes rebuild the tree from a library folder and record each item's path in
 * itemPaths, which every command reads to turn the selected item back into a file or folder. The
 * preset pane only opens, refreshes and copies labels out. The user pane also deletes, renames,
 * moves and creates categories, then rebuilds or patches the tree and tells the open documents
 * through LibraryDocuments to close or follow the changed paths. A null message service makes Show
 * answer Cancel, and the commands that need a dialog return early without one.
 */
#include "library/LabelViews.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/LabelLibrary.h"
#include "platform/win/Files.h"

namespace tarnok::library {

namespace {

std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }

// Replaces only the first "%s" in pattern; a pattern without one comes back unchanged.
std::u16string WithText(const char16_t* pattern, const std::u16string& text) {
    std::u16string out = pattern;
    if (size_t at = out.find(u"%s"); at != std::u16string::npos) out.replace(at, 2, text);
    return out;
}

// Returns everything before the last '/', or empty when there is none; "a/b/c.vmq" gives "a/b".
std::u16string ParentOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// With no '/', npos + 1 wraps to 0 and the whole path is the name; "a/b/c.vmq" gives "c.vmq".
std::u16string NameOf(const std::u16string& path) { return path.substr(path.find_last_of(u'/') + 1); }

bool Exists(const std::u16string& path) { return win::PathExists(U8(path)); }

bool IsDirectory(const std::u16string& path) { return IsRealDirectory(path); }

// One level, as the library's folders are made.
bool MakeFolder(const std::u16string& path) { return ::mkdir(U8(path).c_str(), 0777) == 0; }

}  // namespace

// ---- menus

const PaneMenu& SysLabelMenu() {
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const PaneMenu m{
        201, u"标签管理器", {{libcmd::kOpen, u"打开(&O)"}, {0, u""}, {libcmd::kRefresh, u"刷新\tF5"}}};
    return m;
}

const PaneMenu& SysCategoryMenu() {
    static const PaneMenu m{202, u"预置标签", {{libcmd::kRefresh, u"刷新\tF5"}}};
    return m;
}

const PaneMenu& UserLabelMenu() {
    static const PaneMenu m{176,
                            u"资源管理器",
                            {{libcmd::kOpen, u"打开(&O)"},
                             {0, u""},
                             {libcmd::kCopyTo, u"复制到(&C)\tCtrl+C"},
                             {libcmd::kMoveTo, u"移动到(&M)\tCtrl+M"},
                             {libcmd::kRename, u"重命名(&R)\tCtrl+R"},
                             {0, u""},
                             {libcmd::kRefresh, u"刷新\tF5"},
                             {libcmd::kDelete, u"删除(&D)"}}};
    return m;
}

const PaneMenu& UserCategoryMenu() {
    static const PaneMenu m{190,
                            u"类别管理器",
                            {{libcmd::kMoveTo, u"移动到(&M)\tCtrl+M"},
                             {libcmd::kRename, u"重命名(&R)"},
                             {libcmd::kRefresh, u"刷新\tF5"},
                             {libcmd::kDelete, u"删除(&D)"}}};
    return m;
}

const std::vector<MenuEntry>& UserPaneToolbar() {
    static const std::vector<MenuEntry> t{{libcmd::kNewCategory, u"新建类别"},
                                          {libcmd::kHideEmpty, u"隐藏无关联标签的部门和类别节点"},
                                          {libcmd::kManageCategories, u"管理类别"}};
    return t;
}

// ---- CLabelViewBase

CLabelViewBase::CLabelViewBase(LabelTree& tree, LabelPaneContext context, std::u16string libraryFolder,
                               std::u16string rootText)
    : tree_(tree),
      ctx_(std::move(context)),
      libraryFolder_(std::move(libraryFolder)),
      rootText_(std::move(rootText)) {}

// Without a message service every question answers Cancel, so the Yes/No prompts in Delete and
// Rename act as No and nothing is deleted or dropped.
MsgAnswer CLabelViewBase::Show(const std::u16string& text, MsgButtons buttons) const {
    return ctx_.messages ? ctx_.messages->MessageBox(text, buttons) : MsgAnswer::Cancel;
}

// Redraw is off while the tree is emptied and refilled. itemPaths is cleared together with the
// items so no entry keeps a deleted handle. The root maps to the library folder so commands on it
// resolve, and a missing folder leaves only the root.
void CLabelViewBase::Rebuild(bool hideEmpty, const std::u16string& search) {
    tree_.SetRedraw(false);
    tree_.DeleteAllItems();
    itemPaths.clear();
    const TreeItem root = tree_.InsertItem(0, rootText_, kImageRoot, kDataCategory);
    itemPaths[root] = libraryFolder_;
    if (IsDirectory(libraryFolder_)) FillLabelTree(itemPaths, tree_, root, libraryFolder_, hideEmpty, search);
    tree_.SelectItem(root);
    tree_.Expand(root);
    tree_.SetRedraw(true);
}

// item is set to the selection even when false comes back. Only an item marked kDataLabel that has
// an entry in itemPaths counts.
bool CLabelViewBase::SelectedLabel(TreeItem& item, std::u16string& path) const {
    item = tree_.Selection();
    if (!item || tree_.Data(item) != kDataLabel) return false;
    auto it = itemPaths.find(item);
    if (it == itemPaths.end()) return false;
    path = it->second;
    return true;
}

TreeItem CLabelViewBase::SelectedNonRoot() const {
    const TreeItem item = tree_.Selection();
    // The root is the only item without a parent, so both no selection and the root give 0.
    return item && tree_.Parent(item) ? item : 0;
}

bool CLabelViewBase::ShowLabel(const std::u16string& path) {
    // A linear scan comparing whole path strings; the first match wins. Each ancestor is expanded,
    // nearest first, so the item is visible when it is selected.
    for (const auto& [item, itemPath] : itemPaths) {
        if (itemPath != path) continue;
        for (TreeItem up = tree_.Parent(item); up; up = tree_.Parent(up)) tree_.Expand(up);
        tree_.SelectItem(item);
        return true;
    }
    return false;
}

void CLabelViewBase::OpenSelectedLabel() {
    TreeItem item;
    std::u16string path;
    if (SelectedLabel(item, path) && ctx_.documents) ctx_.documents->OpenLabel(path);
}

bool CLabelViewBase::EnsureCategoryFolder(const std::u16string& folder) const {
    // Only folders of the user's library; a file in the way is kept, never deleted for a folder.
    return EnsureFolderInLibrary(ctx_.userLabelsFolder, folder);
}

bool CLabelViewBase::CopyLabel(const std::u16string& path, bool excludeFlag) {
    std::u16string folder;
    // No dialogs, or Cancel in the picker, ends the copy with nothing shown.
    if (!ctx_.dialogs || !ctx_.dialogs->PickCategory(ctx_.userLabelsFolder, path, excludeFlag, folder))
        return false;
    if (!EnsureCategoryFolder(folder)) {
        Show(libmsg::kCopyNoFolder);
        return false;
    }
    // The copy keeps the source's file name: "box.vmq" picked into folder B is joined as B plus
    // "box.vmq".
    std::u16string destination = JoinPath(folder, NameOf(path));
    if (Exists(destination)) {
        std::u16string chosen;
        // dialogs is known to be non-null here from the check above.
        if (!ctx_.dialogs->AskCopyName(folder, NameOf(path), chosen)) return false;
        // The name box may have been pasted into: the copy stays in the chosen category.
        if (ParentOf(chosen) != ParentOf(destination) || !IsSafeItemName(NameOf(chosen))) {
            Show(libmsg::kBadName);
            return false;
        }
        destination = chosen;
    }
    // The copy is made exclusively: a file that appeared meanwhile is kept.
    if (!CopyLabelFileWithNewId(U8(path), U8(destination))) {
        Show(libmsg::kCopyFailed);
        return false;
    }
    // This is virtual: the preset pane asks the user pane to refresh, and the user pane refreshes
    // itself.
    UserLabelsChanged();
    return true;
}

// ---- CSysLabelViewPro

CSysLabelViewPro::CSysLabelViewPro(LabelTree& tree, LabelPaneContext context, std::u16string sysLabelsFolder)
    : CLabelViewBase(tree, std::move(context), std::move(sysLabelsFolder), libmsg::kSysRoot) {}

// The preset tree is never filtered: nothing is hidden and no search applies.
void CSysLabelViewPro::RefreshTree() { Rebuild(false, {}); }

void CSysLabelViewPro::CopyToUserLabels() {
    TreeItem item;
    std::u16string path;
    // Copies out of the preset library pass true, so the picker's exclusion is on.
    if (SelectedLabel(item, path)) CopyLabel(path, true);
}

void CSysLabelViewPro::UserLabelsChanged() {
    // When refreshUserLabels is unset, the user pane shows the copy only after its next refresh.
    if (refreshUserLabels) refreshUserLabels();
}

const PaneMenu& CSysLabelViewPro::ContextMenuFor(TreeItem item) const {
    return item && tree_.Data(item) == kDataLabel ? SysLabelMenu() : SysCategoryMenu();
}

// Only open, refresh and copy are handled here; any other command returns false.
bool CSysLabelViewPro::RunCommand(int command) {
    switch (command) {
        case libcmd::kOpen:
            OpenSelectedLabel();
            return true;
        case libcmd::kRefresh:
            Refresh();
            return true;
        case libcmd::kCopyTo:
            CopyToUserLabels();
            return true;
    }
    return false;
}

// ---- CUserLabelViewPro

CUserLabelViewPro::CUserLabelViewPro(LabelTree& tree, LabelPaneContext context)
    : CLabelViewBase(tree, context, context.userLabelsFolder, libmsg::kUserRoot) {}

// When searchText is unset, the tree is built with an empty search.
void CUserLabelViewPro::RefreshTree() { Rebuild(hideEmpty, searchText ? searchText() : std::u16string()); }

const PaneMenu& CUserLabelViewPro::ContextMenuFor(TreeItem item) const {
    return item && tree_.Data(item) == kDataLabel ? UserLabelMenu() : UserCategoryMenu();
}

bool CUserLabelViewPro::CommandEnabled(int command) const {
    // Delete, rename and move need a selected item other than the root; every other command stays
    // enabled.
    switch (command) {
        case libcmd::kDelete:
        case libcmd::kRename:
        case libcmd::kMoveTo:
            return SelectedNonRoot() != 0;
    }
    return true;
}

bool CUserLabelViewPro::CommandChecked(int command) const {
    // Only the hide-empty toggle ever shows a check mark.
    return command == libcmd::kHideEmpty && hideEmpty;
}

bool CUserLabelViewPro::RunCommand(int command) {
    switch (command) {
        // A search is a plain rebuild that reads the search box again through searchText.
        case libcmd::kSearch:
        case libcmd::kRefresh:
            RefreshTree();
            return true;
        case libcmd::kOpen:
            OpenSelectedLabel();
            return true;
        case libcmd::kCopyTo:
            Copy();
            return true;
        case libcmd::kDelete:
            Delete();
            return true;
        case libcmd::kRename:
            Rename();
            return true;
        case libcmd::kMoveTo:
            Move();
            return true;
        case libcmd::kNewCategory:
            NewCategory();
            return true;
        case libcmd::kManageCategories:
            ManageCategories();
            return true;
        case libcmd::kHideEmpty:
            hideEmpty = !hideEmpty;
            RefreshTree();
            return true;
    }
    return false;
}

void CUserLabelViewPro::Copy() {
    TreeItem item;
    std::u16string path;
    // false leaves the picker's exclusion off for copies inside the user's library.
    if (SelectedLabel(item, path)) CopyLabel(path, false);
}

bool CUserLabelViewPro::DeleteLabelTree(const std::u16string& path) {
    const std::string p = U8(path);
    struct stat st {};
    // lstat, not stat: a symbolic link is unlinked itself and never followed into its target.
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        if (ctx_.documents) ctx_.documents->CloseDocumentsUnder(path);
        return ::unlink(p.c_str()) == 0;
    }
    // Names are gathered first and deleted only after closedir, so the folder is not changed while
    // readdir walks it.
    std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
    if (DIR* d = ::opendir(p.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat es {};
            // An entry whose lstat fails counts as a file; its own lstat in the recursive call
            // then fails and stops the delete.
            const bool folder = ::lstat((p + "/" + name).c_str(), &es) == 0 && S_ISDIR(es.st_mode);
            entries.emplace_back(name, folder);
        }
        ::closedir(d);
    } else {
        return false;
    }
    for (const auto& [name, folder] : entries) {
        // Hidden sub-folders stay, so their parent is not empty and its rmdir returns false;
        // hidden files are deleted.
        if (folder && name[0] == '.') continue;
        // Stops at the first failure, and entries already removed stay removed.
        if (!DeleteLabelTree(JoinPath(path, Utf8StringToWide(name)))) return false;
    }
    return ::rmdir(p.c_str()) == 0;
}

void CUserLabelViewPro::Delete() {
    const TreeItem item = SelectedNonRoot();
    if (!item) return;
    auto it = itemPaths.find(item);
    // An item without a mapped path gets an empty path; after confirmation it is only refreshed
    // away.
    const std::u16string path = it == itemPaths.end() ? std::u16string() : it->second;
    if (tree_.Data(item) == kDataLabel) {
        // The prompt's %s is filled with the item's shown text, not its path.
        if (Show(WithText(libmsg::kAskDeleteLabel, tree_.Text(item)), MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        if (!path.empty() && Exists(path)) {
            if (ctx_.documents) ctx_.documents->CloseDocumentsUnder(path);
            // On failure the tree is left as it is, with no refresh.
            if (!win::RemoveFile(U8(path))) {
                Show(libmsg::kDeleteLabelFailed);
                return;
            }
        }
    } else {
        if (Show(WithText(libmsg::kAskDeleteCategory, tree_.Text(item)), MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // DeleteLabelTree closes each file's documents as it removes it.
        if (!path.empty() && Exists(path) && !DeleteLabelTree(path)) {
            Show(libmsg::kDeleteCategoryFailed);
            return;
        }
    }
    // A path already gone from disk still counts as deleted: the rebuild drops its item.
    RefreshTree();
}

void CUserLabelViewPro::Rename() {
    const TreeItem item = SelectedNonRoot();
    if (!item || !ctx_.dialogs) return;
    std::u16string name;
    // The taken set is empty: clashes are caught later by PathTakenBesides and the no-replace
    // move.
    if (!ctx_.dialogs->AskName(tree_.Text(item), {}, name)) return;
    // The whole name is checked, also what was pasted: it must stay in its folder.
    if (!IsSafeItemName(name)) {
        Show(libmsg::kBadName);
        return;
    }
    auto it = itemPaths.find(item);
    if (it == itemPaths.end()) {
        Show(libmsg::kNoItemPath);
        return;
    }
    const std::u16string oldPath = it->second;
    if (!Exists(oldPath)) {
        if (Show(libmsg::kAskDropMissing, MsgButtons::YesNo) == MsgAnswer::Yes) {
            std::vector<TreeItem> gone{item};
            // Breadth-first walk over the subtree: gone grows while it is walked, so the loop uses
            // an index, because push_back would invalidate an iterator.
            for (size_t k = 0; k < gone.size(); ++k)
                for (TreeItem c : tree_.Children(gone[k])) gone.push_back(c);
            // The map entries of the item and all its descendants go before the item is deleted,
            // so no path outlives its handle.
            for (TreeItem g : gone) itemPaths.erase(g);
            tree_.DeleteItem(item);
        }
        return;
    }
    auto parent = itemPaths.find(tree_.Parent(item));
    if (parent == itemPaths.end()) {
        Show(libmsg::kNoParentPath);
        return;
    }
    const bool label = tree_.Data(item) == kDataLabel;
    // A label gets its .vmq extension back: name "box" under folder A is joined as A plus
    // "box.vmq". A category keeps the bare name.
    const std::u16string newPath = JoinPath(parent->second, label ? name + u".vmq" : name);
    if (PathTakenBesides(oldPath, newPath)) {
        Show(label ? libmsg::kLabelNameTaken : libmsg::kCategoryNameTaken);
        return;
    }
    // A non-zero result is an errno value; EEXIST means the name became taken after the check
    // above.
    if (const int error = MovePathNoReplace(oldPath, newPath); error != 0) {
        Show(error == EEXIST ? (label ? libmsg::kLabelNameTaken : libmsg::kCategoryNameTaken)
                             : libmsg::kRenameFailed);
        return;
    }
    // A label is patched in place; a category is rebuilt because every path below it changed.
    tree_.SetText(item, name);
    itemPaths[item] = newPath;
    if (!label) RefreshTree();
    if (ctx_.documents) ctx_.documents->FollowRenamedPath(oldPath, newPath);
}

void CUserLabelViewPro::Move() {
    const TreeItem item = SelectedNonRoot();
    if (!item || !ctx_.dialogs) return;
    auto it = itemPaths.find(item);
    if (it == itemPaths.end()) return;
    const std::u16string oldPath = it->second;
    const bool label = tree_.Data(item) == kDataLabel;
    std::u16string folder;
    // For a category, !label hides it and everything below it from the picker, so it cannot be
    // moved into itself.
    if (!ctx_.dialogs->PickCategory(ctx_.userLabelsFolder, oldPath, !label, folder)) return;
    if (!EnsureCategoryFolder(folder)) {
        Show(libmsg::kMoveNoFolder);
        return;
    }
    // The item keeps its name; only its folder changes.
    const std::u16string destination = JoinPath(folder, NameOf(oldPath));
    if (Exists(destination)) {
        Show(libmsg::kMoveTaken);
        return;
    }
    if (const int error = MovePathNoReplace(oldPath, destination); error != 0) {
        Show(error == EEXIST ? libmsg::kMoveTaken : libmsg::kMoveFailed);
        return;
    }
    // The tree is rebuilt because every path in the moved subtree changed.
    RefreshTree();
    // Documents follow a move as they follow a rename, so a later save goes to the new place.
    if (ctx_.documents) ctx_.documents->FollowRenamedPath(oldPath, destination);
}

void CUserLabelViewPro::NewCategory() {
    const std::u16string& root = ctx_.userLabelsFolder;
    // A missing library is made one level at a time, first its parent folder and then the library
    // folder; a missing grandparent makes the first step fail.
    if (!IsDirectory(root)) {
        const std::u16string files = ParentOf(root);
        if (!IsDirectory(files) && !MakeFolder(files)) {
            Show(libmsg::kNoFilesFolder);
            return;
        }
        if (!MakeFolder(root)) {
            Show(libmsg::kNoUserLabelsFolder);
            return;
        }
    }
    // The new category goes where the user is: below the selected category, beside
    // the selected label, or in the library itself.
    std::u16string parent = root;
    if (const TreeItem item = SelectedNonRoot()) {
        auto it = itemPaths.find(item);
        if (it != itemPaths.end())
            parent = tree_.Data(item) == kDataLabel ? ParentOf(it->second) : it->second;
    }
    std::u16string folder;
    if (!ctx_.dialogs || !ctx_.dialogs->NewCategory(root, parent, folder)) return;
    // CreateCategoryFolder answers 0 or an errno: EINVAL for a refused name, EEXIST for a folder
    // that is already there.
    switch (CreateCategoryFolder(root, folder)) {
        case 0:
            break;
        case EINVAL:
            Show(libmsg::kBadName);
            return;
        case EEXIST:
            Show(libmsg::kCategoryExists);
            return;
        default:
            Show(libmsg::kCreateCategoryFailed);
            return;
    }
    RefreshTree();
}

void CUserLabelViewPro::ManageCategories() {
    if (!ctx_.dialogs) return;
    // The sink is local: its lambdas capture this and are used only during the dialog call.
    LibraryChangeSink sink;
    sink.moved = [this](const std::u16string& from, const std::u16string& to) {
        if (ctx_.documents) ctx_.documents->FollowRenamedPath(from, to);
    };
    sink.deleted = [this](const std::u16string& path) {
        if (ctx_.documents) ctx_.documents->CloseDocumentsUnder(path);
    };
    // The tree is rebuilt only when the manager reports at least one change on disk.
    if (ctx_.dialogs->ManageCategories(ctx_.userLabelsFolder, sink) != 0) RefreshTree();
}

}  // namespace tarnok::library
