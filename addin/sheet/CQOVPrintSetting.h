#pragma once
// The template dialog of the add-in's "打印设置" command, headless: the label
// library of the add-in's folder as a tree, the template chosen now, and OK,
// which checks the choice, reads the template's field names when "生成Excel模板"
// is ticked, and stores the choice in the add-in's settings file. The window
// around it belongs to the host program; the controls go by these ids.

#include <string>
#include <vector>

#include "addin/sheet/AddinCommands.h"
#include "platform/dialogs/DialogService.h"

namespace addin {

class CQOVPrintSetting {
public:
    static constexpr int kDialogId = 205;
    static constexpr int kCurrentId = 209;
    static constexpr int kTreeId = 206;
    static constexpr int kRefreshId = 207;
    static constexpr int kGenerateId = 301;
    static constexpr const char16_t* kTitle = u"打印设置";
    static constexpr const char16_t* kGroupText = u"打印模板";
    static constexpr const char16_t* kCurrentCaption = u"当前模板：";
    static constexpr const char16_t* kNotSet = u"未设置";
    static constexpr const char16_t* kRefreshText = u"刷新";
    static constexpr const char16_t* kGenerateText = u"生成Excel模板";
    static constexpr const char16_t* kRootText = u"我的标签";
    static constexpr const char16_t* kPickLeaf = u"请选择叶子节点！";
    static constexpr const char16_t* kPickLabel = u"请选择一个标签！";
    static constexpr int kImageFolder = 0;
    static constexpr int kImageLabel = 2;

    struct Item {
        std::u16string text;
        int image = kImageFolder;
        int data = 0;     // 1 for a label, 0 for the root and the folders
        int parent = -1;  // the parent item's index; -1 for the root
        std::string path;
        bool expanded = false;
    };

    CQOVPrintSetting(const std::string& addinFolder, std::string settingsPath, tarnok::DialogService& dialogs);

    // Fills the tree and shows the template chosen before.
    void OnInitDialog();
    // The tree afresh (also "刷新"): the root, then each folder holding labels
    // with its folders first and its labels after; the root selected and expanded.
    void Fill();
    const std::vector<Item>& Items() const { return items_; }
    void Select(int index) { selected_ = index; }
    int Selected() const { return selected_; }
    void SetGenerateTemplate(bool ticked) { generateTemplate_ = ticked; }
    const std::u16string& CurrentText() const { return currentText_; }

    // True when the dialog closes with OK: then the choice is stored and
    // Choice() holds it. False, with the message shown, when it stays open.
    bool OnOK();
    const TemplateChoice& Choice() const { return choice_; }

    const std::string& LabelsRoot() const { return labelsRoot_; }

private:
    void AddFolder(int parent, const std::string& folder);
    int Insert(Item item);

    std::string labelsRoot_;
    std::string settingsPath_;
    tarnok::DialogService& dialogs_;
    std::vector<Item> items_;
    int selected_ = -1;
    bool generateTemplate_ = false;
    std::u16string currentText_ = kNotSet;
    TemplateChoice choice_;
};

}  // namespace addin
