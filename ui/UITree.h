#pragma once
// A scrolled tree of text rows with a small image each (root, category
// folder, label file). Items are kept in insertion order; a parent must be
// added before its children. Pressing a row selects it; pressing the
// expander of an item with children opens or closes it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/UIPanel.h"

namespace tarnok {

struct UITreeItem {
    int id = 0;
    int parentId = 0;  // 0, or any id that is not an item, makes a root
    int image = -1;    // 0 to 2 pick an image of the strip; others draw none
    int level = 0;     // indentation steps
    bool expanded = false;
    std::u16string text;
    std::u16string key;  // the designer keeps a file or folder path here
    int textWidth = 0;
    int textHeight = 0;
};

class UITree;

class OnTreeSelectListener {
public:
    virtual ~OnTreeSelectListener() = default;
    virtual void OnTreeSelect(UITree* tree, int id) = 0;
};

// Paths and keys compared as the tree compares them: each code unit folded to lower case.
bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b);

// The tree's image strip: three 16 x 15 images, magenta transparent.
constexpr WORD kBitmapTreeImages = 12534;

class UITree : public UIPanel {
public:
    explicit UITree(UIBaseManager* manager);
    ~UITree() override;

    void OnMouseDown(POINT* point) override;
    void PaintContent(CDC* dc, RECT* rect) override;
    void ComputeContentSize() override;

    // Measures the text, appends the item and returns its id (1, 2, 3 ...
    // since the tree was last cleared).
    int AddItem(int parentId, int image, int level, const char16_t* text, const char16_t* key, bool expanded);
    void Clear();
    // Null when nothing valid is selected.
    UITreeItem* GetSelectedItem();
    int GetSelectedId() const { return selectedId_; }
    // Selects the first item, in insertion order, whose key equals key
    // ignoring case; its ancestors stay as they are.
    void SelectItemByKey(const char16_t* key);
    void SetOnTreeSelectListener(OnTreeSelectListener* l) { selectListener_ = l; }

    const std::vector<UITreeItem*>& GetRows() const { return rows_; }
    int GetRowHeight() const { return rowHeight_; }
    int GetIndent() const { return indent_; }
    int GetExpanderWidth() const { return expanderWidth_; }
    int GetTextGap() const { return textGap_; }

private:
    bool HasChildren(int id) const;

    int imageWidth_ = 16;
    int imageHeight_ = 15;
    int indent_ = 20;
    int rowHeight_ = 20;
    int expanderWidth_ = 20;
    int textGap_ = 20;
    int nextId_ = 1;
    int selectedId_ = -1;
    std::unique_ptr<CDC> measure_;       // measures texts in the tree font
    Gdiplus::Bitmap* images_ = nullptr;  // resource, kept by the process
    LOGFONTW treeFont_;
    std::vector<std::unique_ptr<UITreeItem>> items_;
    std::vector<UITreeItem*> rows_;
    std::unordered_map<int, int> childCount_;
    std::unordered_map<int, UITreeItem*> byId_;
    OnTreeSelectListener* selectListener_ = nullptr;
};

}  // namespace tarnok
