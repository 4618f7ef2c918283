#pragma once
// Adapters of the add-in's lists: labels found by a search, the label's data
// bindings, property rows and font families. Each owns its records; the
// owner fills them (the record vectors directly) and then announces the
// change with NotifyDataChanged.

#include <memory>
#include <vector>

#include "ui/CanvasTypes.h"
#include "ui/UIBaseAdapter.h"
#include "ui/UIDataSourceItem.h"
#include "ui/UIListItem.h"

namespace tarnok {

// Artwork of the lists (ui/resources/BITMAP).
constexpr WORD kBitmapDefaultThumbnail = 13430;  // 40 x 40
constexpr WORD kBitmapBindingText = 13420;       // 16 x 16, highlighted one id above
constexpr WORD kBitmapBindingImage = 13418;
constexpr WORD kBitmapBinding1D = 13414;
constexpr WORD kBitmapBinding2D = 13416;

class ListAdapter : public UIBaseAdapter {
public:
    explicit ListAdapter(UIBaseManager* manager);

    int GetCount() override { return static_cast<int>(items.size()); }
    UIControl* CreateItem() override;
    void BindItem(UIControl* item, int index) override;

    LabelListItem* GetSelectedItem();
    // Also forgets the selection: an index into the old items would select
    // whatever comes to stand there next.
    void Clear();

    int selectedIndex = -1;
    std::vector<std::unique_ptr<LabelListItem>> items;

private:
    Gdiplus::Bitmap* defaultThumbnail_ = nullptr;  // resource, kept by the process
    LOGFONTW titleFont_;
    LOGFONTW subtitleFont_;
};

class DataSourceAdapter : public UIBaseAdapter {
public:
    explicit DataSourceAdapter(UIBaseManager* manager);

    int GetCount() override { return static_cast<int>(records.size()); }
    // A UIDataSourceItem, not draggable.
    UIControl* CreateItem() override;
    // The two images of the record's kind; none for data grids.
    void BindItem(UIControl* item, int index) override;
    DataBinding* GetItem(int index);

    int selectedIndex = -1;  // set by the owner on a click, not drawn
    std::vector<std::unique_ptr<DataBinding>> records;

private:
    LOGFONTW font_;
    // Normal and highlighted image per kind 1 (text) to 4 (2-D code).
    Gdiplus::Bitmap* normal_[5] = {};
    Gdiplus::Bitmap* highlighted_[5] = {};
};

class PropAdapter : public UIBaseAdapter {
public:
    explicit PropAdapter(UIBaseManager* manager) : UIBaseAdapter(manager) {}

    int GetCount() override { return static_cast<int>(pairs_.size()); }
    UIControl* CreateItem() override;
    void BindItem(UIControl* item, int index) override;
    // Null texts are taken as empty.
    void AddProperty(const char16_t* name, const char16_t* value);
    void Clear() { pairs_.clear(); }

private:
    std::vector<std::unique_ptr<PropertyPair>> pairs_;
};

class FontAdapter : public UIBaseAdapter {
public:
    explicit FontAdapter(UIBaseManager* manager) : UIBaseAdapter(manager) {}

    int GetCount() override { return static_cast<int>(records.size()); }
    UIControl* CreateItem() override;
    void BindItem(UIControl* item, int index) override;
    void Clear() { records.clear(); }

    std::vector<std::unique_ptr<LibraryItem>> records;  // only the names are used
};

}  // namespace tarnok
