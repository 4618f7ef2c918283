// The label library as a tree: the operations the library panes use on their
// tree control, the filler that puts a library folder into it, and a headless
// tree of the same operations (tests, and any caller without a window).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarnok::library {

// Images of the library trees, in the order of the pane's image list.
inline constexpr int kImageCategory = 0, kImageRoot = 1, kImageLabel = 2;
// Item data: what every command tells labels from categories by.
inline constexpr int kDataCategory = 0, kDataLabel = 1;

// An item of a tree; 0 is no item.
using TreeItem = uintptr_t;
// Tree item -> the full path it stands for (root: the library folder;
// category: its folder; label: its file). An item without an entry cannot be
// acted on.
using ItemPaths = std::map<TreeItem, std::u16string>;

class LabelTreeSink {
public:
    virtual ~LabelTreeSink() = default;
    // Appends an item at the end of parent's children (parent 0: the root).
    virtual TreeItem InsertItem(TreeItem parent, const std::u16string& text, int image, int data) = 0;
    virtual void Expand(TreeItem item) = 0;
};

// The tree control of a library pane.
class LabelTree : public LabelTreeSink {
public:
    virtual void DeleteAllItems() = 0;
    // Deletes the item with everything below it.
    virtual void DeleteItem(TreeItem item) = 0;
    virtual void SelectItem(TreeItem item) = 0;
    virtual TreeItem Selection() const = 0;
    virtual TreeItem Parent(TreeItem item) const = 0;
    virtual std::vector<TreeItem> Children(TreeItem item) const = 0;
    virtual std::u16string Text(TreeItem item) const = 0;
    virtual void SetText(TreeItem item, const std::u16string& text) = 0;
    virtual int Data(TreeItem item) const = 0;
    // Redrawing off while the tree is rebuilt, on afterwards.
    virtual void SetRedraw(bool on) {}
};

// Fills parent with the categories below folder and their labels, in
// collation order. Without search: every sub-folder (depth first, a category's
// sub-categories before its labels); with hideEmpty a category that holds no
// label of its own is left out with everything below it. With search: only the
// direct sub-folders of folder that hold labels whose name contains search
// (letter case counts), each with only those labels, expanded. Labels lying in
// folder itself are never listed. Every item put in goes into itemPaths.
void FillLabelTree(ItemPaths& itemPaths, LabelTreeSink& tree, TreeItem parent, const std::u16string& folder,
                   bool hideEmpty, const std::u16string& search);

// A tree in memory with the operations of the tree control.
class LabelTreeModel : public LabelTree {
public:
    struct Item {
        TreeItem parent = 0;
        std::u16string text;
        int image = 0;
        int data = 0;
        bool expanded = false;
        std::vector<TreeItem> children;
    };

    TreeItem InsertItem(TreeItem parent, const std::u16string& text, int image, int data) override;
    void Expand(TreeItem item) override;
    void DeleteAllItems() override;
    void DeleteItem(TreeItem item) override;
    void SelectItem(TreeItem item) override { selection_ = items_.count(item) ? item : 0; }
    TreeItem Selection() const override { return selection_; }
    TreeItem Parent(TreeItem item) const override;
    std::vector<TreeItem> Children(TreeItem item) const override;
    std::u16string Text(TreeItem item) const override;
    void SetText(TreeItem item, const std::u16string& text) override;
    int Data(TreeItem item) const override;

    TreeItem Root() const { return root_; }
    const Item* Find(TreeItem item) const;
    // The item reached by the texts from the root down ("我的标签", "北京",
    // "abc"); 0 when there is none.
    TreeItem ItemAt(const std::vector<std::u16string>& texts) const;
    // One line per item, indented two blanks per level: the text, "/" after a
    // category or the root, "+" when expanded.
    std::string Dump() const;

private:
    void DumpItem(TreeItem item, int depth, std::string& out) const;
    std::map<TreeItem, Item> items_;
    TreeItem root_ = 0, selection_ = 0, next_ = 1;
};

}  // namespace tarnok::library
