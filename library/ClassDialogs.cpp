/*
 * Runs the headless logic of the label library's category dialogs: each controller fills a
 * CategoryTree from the folders under a root folder, maps the items that stand for folders, and
 * checks the user's choice when OK is pressed. AddSubFolders walks the disk depth first to build
 * the trees, and paths are compared as plain strings after trailing slashes are dropped. The
 * category editor and the save-label dialog only propose a folder or file path, while the category
 * picker and the category manager create, move or delete folders themselves and then rebuild their
 * trees from disk. Nested dialogs open through a ClassDialogRunner, and every message goes through
 * the DialogService.
 */
#include "library/ClassDialogs.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"
#include "library/NameDialogs.h"
#include "platform/win/Files.h"

namespace tarnok::library {

namespace {

constexpr char16_t kMsgNoCategoryInfo[] = u"获取类别信息出错！";

// Drops trailing slashes but keeps a lone "/", so "/a/b//" becomes "/a/b" and "/" stays "/"; the
// argument is taken by value, so the caller's string is untouched.
std::u16string Trimmed(std::u16string path) {
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    return path;
}

// Paths are compared as the file system compares names: exactly.
bool SamePath(const std::u16string& a, const std::u16string& b) { return Trimmed(a) == Trimmed(b); }

// A slash is added to the folder before the prefix test, so "/a/bc" is not below "/a/b" while
// "/a/b/c" is; a folder is not below itself.
bool IsBelow(const std::u16string& path, const std::u16string& folder) {
    const std::u16string f = Trimmed(folder) + u"/";
    return Trimmed(path).compare(0, f.size(), f) == 0;
}

bool Exists(const std::u16string& path) { return win::PathExists(WideStringToUtf8(path)); }
bool IsFolder(const std::u16string& path) { return win::DirectoryExists(WideStringToUtf8(path)); }

// One entry under two spellings (a case-only rename on a case-folding file system).
bool SameEntry(const std::u16string& a, const std::u16string& b) {
    // lstat compares a symbolic link as the link itself; if either path cannot be read the answer
    // is false, and two entries match only on equal device and inode numbers.
    struct stat sa {
    }, sb{};
    if (::lstat(WideStringToUtf8(a).c_str(), &sa) != 0 || ::lstat(WideStringToUtf8(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Everything before the last slash; a path with no slash gives an empty string, and so does "/x".
std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// The selected item's folder; false after the message when there is none.
bool SelectedFolder(const CategoryTree& tree, DialogService& ui, const char16_t* noSelection,
                    std::u16string& folder) {
    // The selection must be a valid index into items, otherwise the caller's own noSelection text
    // is shown.
    const int item = tree.selected;
    if (item < 0 || item >= static_cast<int>(tree.items.size())) {
        ui.MessageBox(noSelection);
        return false;
    }
    // An item without a folder mapping, such as a root whose folder was not mapped, gets the
    // generic category-information message instead.
    auto found = tree.itemFolders.find(item);
    if (found == tree.itemFolders.end()) {
        ui.MessageBox(kMsgNoCategoryInfo);
        return false;
    }
    folder = found->second;
    return true;
}

// The last path component after trailing slashes are dropped: "/a/b/" gives "b", and a path with
// no slash is returned whole.
std::u16string NameOf(const std::u16string& path) {
    const std::u16string p = Trimmed(path);
    const size_t slash = p.rfind(u'/');
    return slash == std::u16string::npos ? p : p.substr(slash + 1);
}

// Makes a category the editor proposed; false after the message when it cannot be.
bool CreateCategory(DialogService& ui, const std::u16string& root, const std::u16string& folder) {
    // The result is read as 0 for success and EEXIST for a folder already there; any other value
    // is reported as a generic failure.
    switch (CreateCategoryFolder(root, folder)) {
        case 0:
            return true;
        case EEXIST:
            ui.MessageBox(u"类别目录已存在！");
            return false;
        default:
            ui.MessageBox(u"创建类别目录失败！");
            return false;
    }
}

}  // namespace

// ---- tree model

void CategoryTree::Clear() {
    items.clear();
    itemFolders.clear();
    // Resetting the selection means no stale index survives a rebuild.
    selected = -1;
}

int CategoryTree::Add(int parent, const std::u16string& text, int image) {
    // The parent is not checked; the returned index is the item's position, which callers use as
    // its key in itemFolders.
    items.push_back({parent, text, image, false});
    return static_cast<int>(items.size()) - 1;
}

std::vector<int> CategoryTree::Children(int item) const {
    std::vector<int> out;
    // A linear scan over all items, so children come back in insertion order.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].parent == item) out.push_back(static_cast<int>(i));
    return out;
}

int CategoryTree::FindFolder(const std::u16string& folder) const {
    // Returns the first match in map order, which is the lowest item index mapped to that folder.
    for (const auto& [item, path] : itemFolders)
        if (SamePath(path, folder)) return item;
    return -1;
}

void AddSubFolders(CategoryTree& tree, int item, const std::u16string& folder,
                   const std::u16string& excluded) {
    NameMap subFolders;
    // A folder that cannot be listed adds nothing and quietly ends this branch.
    if (!ListSubFolders(folder, subFolders)) return;
    for (const auto& [name, path] : subFolders) {
        // An empty excluded path excludes nothing; a match skips the folder and, since there is no
        // recursion into it, its whole subtree.
        if (!excluded.empty() && SamePath(path, excluded)) continue;
        const int child = tree.Add(item, name, 0);
        tree.itemFolders[child] = path;
        // Recursing right after each child is added keeps every parent before its children in
        // items.
        AddSubFolders(tree, child, path, excluded);
    }
}

std::u16string CategoryText(const std::u16string& rootFolder, const std::u16string& folder) {
    return SamePath(folder, rootFolder) ? std::u16string(kRootCategoryText) : NameOf(folder);
}

// ---- CClassTreePro

CClassTreePro::CClassTreePro(DialogService& ui, std::u16string userLabelsFolder,
                             std::u16string excludedFolder, bool excludeFlag)
    : CClassTree(ui),
      userLabelsFolder(std::move(userLabelsFolder)),
      excludedFolder(std::move(excludedFolder)),
      excludeFlag(excludeFlag) {}

// Rebuilds from scratch; the root is mapped to userLabelsFolder even when that folder cannot be
// listed, and excludedFolder is honoured only when excludeFlag is set.
void CClassTreePro::FillTree() {
    tree.Clear();
    const int root = tree.Add(-1, kRootCategoryText, 0);
    tree.itemFolders[root] = userLabelsFolder;
    AddSubFolders(tree, root, userLabelsFolder, excludeFlag ? excludedFolder : std::u16string());
    tree.items[root].expanded = true;
}

bool CClassTreePro::AcceptSelection() {
    if (!SelectedFolder(tree, ui_, u"请选择所属分类！", selectedFolder)) return false;
    const int item = tree.selected;
    // The parent index of the chosen item, -1 when the root itself is chosen.
    selectedParentItem = tree.items[item].parent;
    std::u16string display;
    // Walks parent links up to the root, prepending each text: for root, a, b it builds "b", then
    // "a>b", then the root text joined to "a>b" with ">".
    for (int i = item; i >= 0; i = tree.items[i].parent)
        display = tree.items[i].text + (display.empty() ? u"" : u">") + display;
    selectedDisplayPath = display;
    return true;
}

// ---- CClassTreeLocalDlg

void CClassTreeLocalDlg::OnInitDialog() {
    tree.Clear();
    const int root = tree.Add(-1, kRootCategoryText, 1);
    // The root is mapped only when rootFolder names an existing folder; otherwise it cannot be
    // chosen and OK shows the category-information message.
    if (!rootFolder.empty() && IsFolder(rootFolder)) {
        tree.itemFolders[root] = rootFolder;
        AddSubFolders(tree, root, rootFolder, excludedFolder);
    }
    tree.selected = root;
    tree.items[root].expanded = true;
}

void CClassTreeLocalDlg::OnNewCategory() {
    // Without a runner, or with no mapped item at all, the button does nothing.
    if (!newCategoryRunner || tree.itemFolders.empty()) return;
    CClassEditorLocalDlg editor(ui_, *newCategoryRunner, rootFolder);
    // The editor's default parent is rootFolder; it is replaced by the selected item's folder when
    // that item is mapped.
    if (auto it = tree.itemFolders.find(tree.selected); it != tree.itemFolders.end())
        editor.parentFolder = it->second;
    if (!newCategoryRunner->RunEditor(editor)) return;
    if (!CreateCategory(ui_, rootFolder, editor.resultFolder)) return;
    // Rebuilding from disk shows the new folder but resets selection and expansion, which the
    // steps below restore for the new item.
    OnInitDialog();
    const int made = tree.FindFolder(editor.resultFolder);
    // A new folder not found in the tree, for instance one inside the excluded folder, leaves the
    // root selected.
    if (made < 0) return;
    tree.selected = made;
    // Every ancestor of the new item is expanded so it is visible.
    for (int up = tree.items[made].parent; up >= 0; up = tree.items[up].parent)
        tree.items[up].expanded = true;
}

bool CClassTreeLocalDlg::OnOK() {
    if (!SelectedFolder(tree, ui_, u"请选择一个类别！", selectedFolder)) return false;
    // For the root this is the root's display text, not a folder name.
    selectedName = tree.items[tree.selected].text;
    return true;
}

// ---- CClassEditorLocalDlg

CClassEditorLocalDlg::CClassEditorLocalDlg(DialogService& ui, ClassDialogRunner& runner,
                                           std::u16string rootFolder, std::u16string editedFolder)
    : rootFolder(std::move(rootFolder)), editedFolder(std::move(editedFolder)), ui_(ui), runner_(runner) {
    // A new category starts under rootFolder; an edited one starts under the folder that contains
    // it.
    title = this->editedFolder.empty() ? u"新建类别" : u"编辑类别";
    parentFolder = this->editedFolder.empty() ? this->rootFolder : FolderOf(Trimmed(this->editedFolder));
}

void CClassEditorLocalDlg::OnInitDialog() {
    // The parent box shows the root's text when the parent is the library folder itself.
    if (!parentFolder.empty()) parentText = CategoryText(rootFolder, parentFolder);
    if (!editedFolder.empty()) name = NameOf(editedFolder);
}

void CClassEditorLocalDlg::OnChoose() {
    // The edited folder is passed as the picker's excluded folder, so neither it nor its subtree
    // can be chosen as its own new parent.
    CClassTreeLocalDlg picker(ui_, rootFolder, editedFolder);
    if (!runner_.RunTreeLocal(picker)) return;
    parentFolder = picker.selectedFolder;
    parentText = picker.selectedName;
}

bool CClassEditorLocalDlg::OnOK() {
    if (parentFolder.empty()) {
        ui_.BalloonTip(IDC_PARENT, u"请选择上级！");
        return false;
    }
    if (name.empty()) {
        ui_.BalloonTip(IDC_NAME, u"名称不能为空！");
        return false;
    }
    // The name must also pass CheckNameStaysInFolder, which is given the name box to report on.
    if (!CheckNameStaysInFolder(ui_, IDC_NAME, name)) return false;
    // Only the path is proposed here; nothing is created or moved on disk.
    resultFolder = JoinPath(parentFolder, name);
    return true;
}

// ---- CClassListLocalDlg

void CClassListLocalDlg::Refresh() {
    tree.Clear();
    const int root = tree.Add(-1, kRootCategoryText, 1);
    // Unlike the picker's root, this root is never mapped, so it can be neither edited nor
    // deleted.
    if (IsFolder(rootFolder)) AddSubFolders(tree, root, rootFolder);
    tree.selected = root;
    tree.items[root].expanded = true;
}

bool CClassListLocalDlg::SelectedCategory(std::u16string& folder, std::u16string& text) {
    const int item = tree.selected;
    // The root is recognised by having no parent and gets the same message as having no selection.
    const bool root = item >= 0 && item < static_cast<int>(tree.items.size()) && tree.items[item].parent < 0;
    if (root) {
        ui_.MessageBox(u"请选中一个类别！");
        return false;
    }
    if (!SelectedFolder(tree, ui_, u"请选中一个类别！", folder)) return false;
    text = tree.items[item].text;
    return true;
}

void CClassListLocalDlg::OnAdd() {
    CClassEditorLocalDlg editor(ui_, runner_, rootFolder);
    if (auto it = tree.itemFolders.find(tree.selected); it != tree.itemFolders.end())
        editor.parentFolder = it->second;
    if (!runner_.RunEditor(editor)) return;
    if (!CreateCategory(ui_, rootFolder, editor.resultFolder)) return;
    // changeCount grows by one for each folder added, moved or deleted.
    ++changeCount;
    Refresh();
}

void CClassListLocalDlg::OnEdit() {
    std::u16string folder, text;
    if (!SelectedCategory(folder, text)) return;
    CClassEditorLocalDlg editor(ui_, runner_, rootFolder, folder);
    if (!runner_.RunEditor(editor)) return;
    const std::u16string& target = editor.resultFolder;
    // The same folder, or (never offered by the picker) one below itself: nothing to move.
    if (SamePath(target, folder) || IsBelow(target, folder)) return;
    // A name differing only in letter case is a rename like any other; where the
    // file system folds case, the "other" entry found is the folder itself.
    if (Exists(target) && !SameEntry(target, folder)) {
        // Another entry already at the target blocks the rename before anything moves.
        ui_.MessageBox(u"类别名称重复");
        return;
    }
    // The move refuses to replace; an EEXIST here, for example from a folder that appeared after
    // the check above, is still shown as a duplicate name.
    if (const int err = MovePathNoReplace(folder, target); err != 0) {
        ui_.MessageBox(err == EEXIST ? u"类别名称重复" : u"修改失败！");
        return;
    }
    ++changeCount;
    // The sink hears the old and new paths only after the move succeeded, and only when a handler
    // is set.
    if (sink_.moved) sink_.moved(folder, target);
    Refresh();
}

void CClassListLocalDlg::OnDelete() {
    std::u16string folder, text;
    if (!SelectedCategory(folder, text)) return;
    // Only an explicit Yes deletes; the question quotes the category's display text.
    if (ui_.MessageBox(u"您确定要删除类别“" + text + u"”及其所属标签吗？", MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    if (!DeletePathTree(folder.c_str())) {
        // What went before the failure stays deleted; the tree shows what is left.
        ui_.MessageBox(u"删除类别失败！");
        return;
    }
    ++changeCount;
    // The sink is told of the deleted folder only after the whole tree was removed.
    if (sink_.deleted) sink_.deleted(folder);
    Refresh();
}

// ---- CLabelEditorDlg

CLabelEditorDlg::CLabelEditorDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder)
    : rootFolder(std::move(rootFolder)), ui_(ui), runner_(runner) {}

CLabelEditorDlg::CLabelEditorDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder,
                                 const std::u16string& existingLabelPath)
    : CLabelEditorDlg(ui, runner, std::move(rootFolder)) {
    // Category and name come from the existing path: for ".../a/x.vmq" the category is ".../a" and
    // the name is "x", with only the suffix after the last dot removed.
    originalPath = labelPath = existingLabelPath;
    categoryFolder = FolderOf(existingLabelPath);
    labelName = NameOf(existingLabelPath);
    if (const size_t dot = labelName.rfind(u'.'); dot != std::u16string::npos) labelName.resize(dot);
}

void CLabelEditorDlg::OnInitDialog() {
    if (!labelName.empty()) name = labelName;
    if (!categoryFolder.empty()) categoryText = CategoryText(rootFolder, categoryFolder);
}

void CLabelEditorDlg::OnChoose() {
    // This picker excludes no folder but may make a new category through the runner.
    CClassTreeLocalDlg picker(ui_, rootFolder);
    picker.newCategoryRunner = &runner_;  // the category a label goes in can be made here
    if (!runner_.RunTreeLocal(picker)) return;
    categoryFolder = picker.selectedFolder;
    categoryText = picker.selectedName;
}

bool CLabelEditorDlg::OnOK() {
    if (categoryFolder.empty()) {
        ui_.BalloonTip(IDC_CATEGORY, u"请选择类别！");
        return false;
    }
    // The chosen folder is checked again on disk because it may have gone since it was picked.
    if (!IsFolder(categoryFolder)) {
        ui_.BalloonTip(IDC_CATEGORY, u"类别不存在！");
        return false;
    }
    if (name.empty()) {
        ui_.BalloonTip(IDC_NAME, u"请输入名称！");
        return false;
    }
    if (!CheckNameStaysInFolder(ui_, IDC_NAME, name)) return false;
    // The label file is the name plus ".vmq" inside the category folder; any existing file at that
    // path blocks OK.
    const std::u16string path = JoinPath(categoryFolder, name + u".vmq");
    if (Exists(path)) {
        ui_.MessageBox(u"名称重复！");
        return false;
    }
    // labelName and labelPath change only when every check has passed.
    labelName = name;
    labelPath = path;
    return true;
}

}  // namespace tarnok::library
