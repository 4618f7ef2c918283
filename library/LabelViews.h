// The two label library panes without their windows: "预置标签" (the read-only
// preset library) and "我的标签" (the user's library, with every file
// command). Each keeps its tree through the LabelTree operations and the
// map from item to path, runs its commands directly on the folders, shows its
// messages through the dialog service and runs the library dialogs. The wx
// panes (app/wx/LabelViewsWx.h) add the controls, the layout and the menus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/LabelTree.h"
#include "library/LibraryDialogs.h"
#include "library/LibraryDocuments.h"
#include "platform/dialogs/DialogService.h"

namespace tarnok::library {

namespace libmsg {
inline constexpr const char16_t* kSysRoot = u"预置标签";
inline constexpr const char16_t* kUserRoot = u"我的标签";
inline constexpr const char16_t* kCopyNoFolder = u"复制失败：无法创建目录";
inline constexpr const char16_t* kCopyFailed = u"复制失败！";
inline constexpr const char16_t* kAskDeleteLabel = u"您确定要删除标签“%s”吗？";
inline constexpr const char16_t* kAskDeleteCategory = u"您确定要删除类别“%s”及其所属标签吗？";
inline constexpr const char16_t* kDeleteLabelFailed = u"删除标签失败！";
inline constexpr const char16_t* kDeleteCategoryFailed = u"删除类别失败！";
inline constexpr const char16_t* kNoItemPath = u"无法获取类别所在路径";
inline constexpr const char16_t* kAskDropMissing = u"选中项目对应的路径不存在,是否将该项从列表中删除？";
inline constexpr const char16_t* kNoParentPath = u"无法获取上级类别所在路径";
inline constexpr const char16_t* kLabelNameTaken = u"标签名称重复";
inline constexpr const char16_t* kCategoryNameTaken = u"类别名称重复";
inline constexpr const char16_t* kRenameFailed = u"重命名失败！";
inline constexpr const char16_t* kMoveNoFolder = u"移动失败：无法创建目录";
inline constexpr const char16_t* kMoveTaken = u"移动失败：目标类别下存在同名标签！";
inline constexpr const char16_t* kMoveFailed = u"移动失败！";
inline constexpr const char16_t* kNoFilesFolder = u"根目录不存在！";
inline constexpr const char16_t* kNoUserLabelsFolder = u"上级类别目录不存在！";
inline constexpr const char16_t* kCategoryExists = u"类别目录已存在！";
inline constexpr const char16_t* kCreateCategoryFailed = u"创建类别目录失败！";
// A name or path a dialog handed back that would leave its folder.
inline constexpr const char16_t* kBadName = u"文件名不能包含任何下列字符:\r\n\\ / : * ? \" < > |";
}  // namespace libmsg

// Commands of the panes (their menus, toolbar and buttons).
namespace libcmd {
inline constexpr int kOpen = 138, kRefresh = 32906, kCopyTo = 57634, kDelete = 57632, kRename = 32900,
                     kMoveTo = 32901, kNewCategory = 32904, kManageCategories = 32905, kHideEmpty = 32954,
                     kSearch = 1009;
}

// One entry of a context menu; command 0 is a separator.
struct MenuEntry {
    int command;
    const char16_t* text;
};
struct PaneMenu {
    int id;
    const char16_t* title;
    std::vector<MenuEntry> entries;
};
// The menus: 201 and 202 of the preset pane, 176 and 190 of the my-labels pane.
const PaneMenu& SysLabelMenu();
const PaneMenu& SysCategoryMenu();
const PaneMenu& UserLabelMenu();
const PaneMenu& UserCategoryMenu();

// The toolbar of the my-labels pane: command, tooltip.
const std::vector<MenuEntry>& UserPaneToolbar();

// Where a pane finds everything it works with.
struct LabelPaneContext {
    std::u16string userLabelsFolder;  // Files/UserLabels
    DialogService* messages = nullptr;
    LibraryDialogs* dialogs = nullptr;
    LibraryDocuments* documents = nullptr;
};

// What both panes share: the tree, its paths, refresh, open and copy.
class CLabelViewBase {
public:
    CLabelViewBase(LabelTree& tree, LabelPaneContext context, std::u16string libraryFolder,
                   std::u16string rootText);
    virtual ~CLabelViewBase() = default;

    ItemPaths itemPaths;
    LabelTree& Tree() { return tree_; }
    const std::u16string& LibraryFolder() const { return libraryFolder_; }

    virtual void RefreshTree() = 0;
    // Selects the item of the label at path, its category opened; false when the tree has no such item.
    bool ShowLabel(const std::u16string& path);
    // 138 and a double click: opens the selected label.
    void OpenSelectedLabel();
    // The menu for a right click on item (0: on no item).
    virtual const PaneMenu& ContextMenuFor(TreeItem item) const = 0;
    // Runs a command of the pane; false when the pane has no such command.
    virtual bool RunCommand(int command) = 0;
    virtual bool CommandEnabled(int command) const { return true; }
    virtual bool CommandChecked(int command) const { return false; }

protected:
    // Rebuilds the tree from the library folder.
    void Rebuild(bool hideEmpty, const std::u16string& search);
    // The selected label and its path; false when no label with a path is selected.
    bool SelectedLabel(TreeItem& item, std::u16string& path) const;
    // The selected item other than the root, or 0.
    TreeItem SelectedNonRoot() const;
    // Copies the label at path into a category of the user's library;
    // excludeFlag is handed to the category picker. True when copied.
    bool CopyLabel(const std::u16string& path, bool excludeFlag);
    // A folder the picker gave back, inside the user's library, as a directory
    // (created when missing). False when it is outside or cannot be made.
    bool EnsureCategoryFolder(const std::u16string& folder) const;
    // After a copy into the user's library.
    virtual void UserLabelsChanged() = 0;
    MsgAnswer Show(const std::u16string& text, MsgButtons buttons = MsgButtons::Ok) const;

    LabelTree& tree_;
    LabelPaneContext ctx_;
    std::u16string libraryFolder_;
    std::u16string rootText_;
};

// The preset pane "预置标签" (id 134): open, refresh, copy to my labels.
class CSysLabelViewPro : public CLabelViewBase {
public:
    static constexpr int kPaneId = 134;
    CSysLabelViewPro(LabelTree& tree, LabelPaneContext context, std::u16string sysLabelsFolder);

    // The my-labels pane refreshes after a copy into the user's library.
    std::function<void()> refreshUserLabels;

    void RefreshTree() override;
    void Refresh() { RefreshTree(); }
    void CopyToUserLabels();
    const PaneMenu& ContextMenuFor(TreeItem item) const override;
    bool RunCommand(int command) override;

protected:
    void UserLabelsChanged() override;
};

// The my-labels pane "我的标签" (id 133).
class CUserLabelViewPro : public CLabelViewBase {
public:
    static constexpr int kPaneId = 133;
    static constexpr int kSearchRowHeight = 23, kSearchButtonWidth = 35;
    CUserLabelViewPro(LabelTree& tree, LabelPaneContext context);

    bool hideEmpty = false;
    // The search box's text, read at every refresh.
    std::function<std::u16string()> searchText;

    void RefreshTree() override;
    const PaneMenu& ContextMenuFor(TreeItem item) const override;
    bool RunCommand(int command) override;
    bool CommandEnabled(int command) const override;
    bool CommandChecked(int command) const override;

    void Copy();
    void Delete();
    void Rename();
    void Move();
    void NewCategory();
    void ManageCategories();
    // Deletes a file, or a folder with everything in it (sub-folders whose
    // names begin with "." are passed over, so their folder stays); closes the
    // open document of each file first. Symbolic links are removed, never
    // followed. False at the first failure; what went before stays deleted.
    bool DeleteLabelTree(const std::u16string& path);

protected:
    void UserLabelsChanged() override { RefreshTree(); }
};

}  // namespace tarnok::library
