// The category dialogs of the label library: the category pickers, the
// category editor, the category manager and the save-label dialog. Controllers
// only: each holds its tree model, box texts and OK rules and runs headless;
// the wx views in library/wx/LibraryDialogsWx.cpp show them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "library/LibraryDialogs.h"
#include "platform/dialogs/DialogService.h"

namespace tarnok::library {

inline constexpr char16_t kRootCategoryText[] = u"我的标签";

// The tree a category dialog shows: items in insertion order (parents before
// their children), each with the parent's index (-1 for a top item).
struct CategoryTree {
    struct Item {
        int parent = -1;
        std::u16string text;
        int image = 0;
        bool expanded = false;
    };
    std::vector<Item> items;
    int selected = -1;
    // item -> the full folder it stands for; only these items can be chosen.
    std::map<int, std::u16string> itemFolders;

    void Clear();
    int Add(int parent, const std::u16string& text, int image);
    std::vector<int> Children(int item) const;
    // The item mapped to `folder` (-1 when none).
    int FindFolder(const std::u16string& folder) const;
};

// Adds the sub-folders of `folder` below `item`, depth first, in collation
// order, each mapped in itemFolders with image 0. A folder whose full path is
// `excluded` is left out with everything below it.
void AddSubFolders(CategoryTree& tree, int item, const std::u16string& folder,
                   const std::u16string& excluded = {});

// The text a category box shows for `folder`: the root's text when it is the
// label folder itself, else the folder's own name.
std::u16string CategoryText(const std::u16string& rootFolder, const std::u16string& folder);

class CClassTreeLocalDlg;
class CClassEditorLocalDlg;

// Runs the dialogs a dialog opens in turn, modally; true when ended with OK.
// The wx views open windows; tests answer from a script.
class ClassDialogRunner {
public:
    virtual ~ClassDialogRunner() = default;
    virtual bool RunTreeLocal(CClassTreeLocalDlg& dlg) = 0;
    virtual bool RunEditor(CClassEditorLocalDlg& dlg) = 0;
};

// Base of the library panes' category picker: a tree and the folders of its
// items; OK and a double click on the tree both accept the selection.
class CClassTree {
public:
    static constexpr int IDC_TREE = 1000;

    explicit CClassTree(DialogService& ui) : ui_(ui) {}
    virtual ~CClassTree() = default;

    CategoryTree tree;

    void OnInitDialog() { FillTree(); }
    virtual void FillTree() = 0;
    // True when the dialog closes with IDOK.
    virtual bool AcceptSelection() = 0;

protected:
    DialogService& ui_;
};

// "请选择所属类别": copy and move in the label panes.
class CClassTreePro : public CClassTree {
public:
    static constexpr int IDD = 472;

    CClassTreePro(DialogService& ui, std::u16string userLabelsFolder, std::u16string excludedFolder = {},
                  bool excludeFlag = false);

    std::u16string userLabelsFolder, excludedFolder;
    bool excludeFlag;

    std::u16string selectedFolder;
    std::u16string selectedDisplayPath;  // "我的标签>a>b"
    int selectedParentItem = -1;         // -1 for the root

    void FillTree() override;
    bool AcceptSelection() override;
};

// "请选中一个类别": the category box's picker of the save-label dialog and the category editor.
class CClassTreeLocalDlg {
public:
    static constexpr int IDD = 15261;
    static constexpr int IDC_TREE = 15258;
    static constexpr int IDC_NEW_CATEGORY = 15333;  // "新建类别", as "添加" of the manager

    CClassTreeLocalDlg(DialogService& ui, std::u16string rootFolder, std::u16string excludedFolder = {})
        : rootFolder(std::move(rootFolder)), excludedFolder(std::move(excludedFolder)), ui_(ui) {}

    std::u16string rootFolder, excludedFolder;
    CategoryTree tree;
    std::u16string selectedFolder, selectedName;
    // Where a label is being saved, the picker also makes a new category: the
    // runner opens the category editor for it. Null: no "新建类别".
    ClassDialogRunner* newCategoryRunner = nullptr;

    void OnInitDialog();
    bool OnOK();
    // "新建类别": a category below the selected one (or in the library), made
    // on disk, then shown and selected in the tree.
    void OnNewCategory();

private:
    DialogService& ui_;
};

// "类别编辑": a new category's folder, or an existing one's new name and parent.
// It proposes `resultFolder`; its caller creates or moves the folder.
class CClassEditorLocalDlg {
public:
    static constexpr int IDD = 15302;
    static constexpr int IDC_PARENT = 14021;
    static constexpr int IDC_CATEGORY = IDC_PARENT;  // the box the picker fills, as in the save-label dialog
    static constexpr int IDC_CHOOSE = 14029;
    static constexpr int IDC_NAME = 13227;

    // A new category starts below `rootFolder` itself; its caller may set
    // `parentFolder` to the category the user had selected.
    CClassEditorLocalDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder,
                         std::u16string editedFolder = {});

    std::u16string rootFolder, editedFolder, parentFolder;
    std::u16string title;       // "新建类别" or "编辑类别"
    std::u16string parentText;  // the parent box
    std::u16string name;        // the name box
    std::u16string resultFolder;

    void OnInitDialog();
    void OnChoose();  // "选择"
    bool OnOK();

private:
    DialogService& ui_;
    ClassDialogRunner& runner_;
};

// "类别管理": adds, renames, moves and deletes category folders on disk.
class CClassListLocalDlg {
public:
    static constexpr int IDD = 15330;
    static constexpr int IDC_TREE = 15258;
    static constexpr int IDC_REFRESH = 15332;
    static constexpr int IDC_ADD = 15333;
    static constexpr int IDC_EDIT = 15334;
    static constexpr int IDC_DELETE = 15335;

    // Every folder moved or deleted is told to `sink`, so open labels follow.
    CClassListLocalDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder,
                       LibraryChangeSink sink = {})
        : rootFolder(std::move(rootFolder)), ui_(ui), runner_(runner), sink_(std::move(sink)) {}

    std::u16string rootFolder;
    CategoryTree tree;  // the root item is never mapped
    int changeCount = 0;

    void OnInitDialog() { Refresh(); }
    void Refresh();
    void OnAdd();
    void OnEdit();
    void OnDelete();

private:
    // The selected category's folder; false (after its message) when none can be acted on.
    bool SelectedCategory(std::u16string& folder, std::u16string& text);

    DialogService& ui_;
    ClassDialogRunner& runner_;
    LibraryChangeSink sink_;
};

// "保存标签": the category and name of a label that has no file yet (or, with
// an existing label's path, its new category and name). It proposes
// `labelPath`; its caller writes or moves the file.
class CLabelEditorDlg {
public:
    static constexpr int IDD = 14999;
    static constexpr int IDC_CATEGORY = 14021;
    static constexpr int IDC_CHOOSE = 14029;
    static constexpr int IDC_NAME = 15000;

    CLabelEditorDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder);
    // Renaming an existing label.
    CLabelEditorDlg(DialogService& ui, ClassDialogRunner& runner, std::u16string rootFolder,
                    const std::u16string& existingLabelPath);

    std::u16string rootFolder, originalPath;
    std::u16string categoryFolder, labelName, labelPath;
    std::u16string categoryText;  // the category box
    std::u16string name;          // the name box

    void OnInitDialog();
    void OnChoose();  // "选择"
    bool OnOK();

private:
    DialogService& ui_;
    ClassDialogRunner& runner_;
};

// The header band the category editor and the save-label dialog paint at the top.
struct HeaderBand {
    static constexpr int kHeight = 59;
    static constexpr int kTitleX = 20, kTitleY = 10, kSubtitleX = 40, kSubtitleY = 30, kFontHeight = 14;
    const char16_t* title;
    const char16_t* subtitle;
};
inline constexpr HeaderBand kClassEditorBand{u"类别属性", u"定义类别名称和上级。"};
inline constexpr HeaderBand kLabelEditorBand{u"标签属性", u"设置标签类别和名称。"};

}  // namespace tarnok::library
