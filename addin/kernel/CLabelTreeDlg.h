#pragma once
// The label picker of the add-in: the labels of its label folder, one level of
// categories deep, as a tree; OK returns the chosen label file's path. This is
// the dialog's logic (the tree it shows, the OK checks with their messages);
// the wx window around it is in addin/host.

#include <string>
#include <vector>

namespace tarnok {

class DialogService;

class CLabelTreeDlg {
public:
    static constexpr int kDialogId = 15351;
    static constexpr int kTreeId = 15258;
    static constexpr int kRefreshId = 13008;
    static constexpr const char16_t* kTitle = u"请选择标签";
    static constexpr const char16_t* kRootText = u"我的标签";
    static constexpr const char16_t* kPickLeaf = u"请选择叶子节点！";
    static constexpr const char16_t* kPickLabel = u"请选择一个标签！";
    // Images of the strip: folder and label.
    static constexpr int kImageFolder = 0;
    static constexpr int kImageLabel = 2;

    struct Item {
        std::u16string text;
        int image = kImageFolder;
        int data = 0;     // 1 for a label, 0 for the root and the categories
        int parent = -1;  // index of the parent item; -1 for the root
        std::u16string path;
        bool expanded = false;
    };

    CLabelTreeDlg(std::u16string rootFolder, DialogService* dialogs);

    // OnInitDialog and "刷新": the root, then each category with labels and its labels; the root
    // selected and expanded.
    void Fill();
    const std::vector<Item>& Items() const { return items_; }
    // -1: nothing selected.
    void Select(int index) { selected_ = index; }
    int Selected() const { return selected_; }
    // OK: true when the dialog closes with IDOK (SelectedLabelPath is set); false with the message
    // shown when it stays open.
    bool OnOK();
    const std::u16string& SelectedLabelPath() const { return selectedLabelPath_; }
    const std::u16string& RootFolder() const { return rootFolder_; }

private:
    std::u16string rootFolder_;
    DialogService* dialogs_;
    std::vector<Item> items_;
    int selected_ = -1;
    std::u16string selectedLabelPath_;
};

}  // namespace tarnok
