/*
 * Makes the row controls of four list adapters and binds records to them. Each BindItem looks up
 * the record at the index through one bounds-checked helper and does nothing for a control of
 * another class or an index out of range. The label list also passes its shared default thumbnail
 * and whether the row is the selected one. The data-source list picks a normal and a highlighted
 * icon by the record's kind. Bitmaps and fonts are set up once, in the constructors.
 */
#include "ui/ListAdapter.h"

#include "ui/UIBitmap.h"
#include "ui/UILabel.h"

namespace tarnok {

namespace {

// Null for a negative index or one at or past the end, so a -1 selection or a stale index reads as
// no record in every binder and getter.
template <typename T>
T* At(std::vector<std::unique_ptr<T>>& v, int index) {
    return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- ListAdapter

ListAdapter::ListAdapter(UIBaseManager* manager)
    : UIBaseAdapter(manager),
      defaultThumbnail_(LoadBitmapResource(kBitmapDefaultThumbnail)),
      titleFont_(MakeUIFont(14, u"Arial")),
      subtitleFont_(MakeUIFont(13, u"Arial")) {
    // 700 is the Windows bold weight: titles are bold, while the subtitle font keeps the weight
    // MakeUIFont gave it.
    titleFont_.lfWeight = 700;
}

UIControl* ListAdapter::CreateItem() { return new UIListItem(manager_); }

void ListAdapter::BindItem(UIControl* control, int index) {
    auto* row = dynamic_cast<UIListItem*>(control);
    LabelListItem* item = At(items, index);
    if (!row || !item) return;
    // The selection is matched by index, so once Clear sets selectedIndex back to -1 no row is
    // drawn selected.
    row->Bind(defaultThumbnail_, item, index == selectedIndex);
}

LabelListItem* ListAdapter::GetSelectedItem() { return At(items, selectedIndex); }

void ListAdapter::Clear() {
    items.clear();
    selectedIndex = -1;
}

// ---------------------------------------------------------------- DataSourceAdapter

DataSourceAdapter::DataSourceAdapter(UIBaseManager* manager)
    : UIBaseAdapter(manager), font_(MakeUIFont(14, u"Arial")) {
    // Slot 0 is a placeholder, so kinds 1 to 4 index the arrays directly. Each highlighted image
    // is the resource one id above its normal image.
    const WORD first[5] = {0, kBitmapBindingText, kBitmapBindingImage, kBitmapBinding1D, kBitmapBinding2D};
    for (int kind = 1; kind <= 4; ++kind) {
        normal_[kind] = LoadBitmapResource(first[kind]);
        highlighted_[kind] = LoadBitmapResource(static_cast<WORD>(first[kind] + 1));
    }
}

UIControl* DataSourceAdapter::CreateItem() {
    auto* item = new UIDataSourceItem(manager_);
    item->SetDraggable(false);
    return item;
}

void DataSourceAdapter::BindItem(UIControl* control, int index) {
    auto* row = dynamic_cast<UIDataSourceItem*>(control);
    DataBinding* record = At(records, index);
    if (!row || !record) return;
    // Kinds outside 1 to 4 get no images rather than reading past the five-slot arrays.
    const bool drawn = record->kind >= 1 && record->kind <= 4;
    row->Bind(drawn ? normal_[record->kind] : nullptr, drawn ? highlighted_[record->kind] : nullptr, record);
}

DataBinding* DataSourceAdapter::GetItem(int index) { return At(records, index); }

// ---------------------------------------------------------------- PropAdapter

UIControl* PropAdapter::CreateItem() { return new UIPropItem(manager_); }

void PropAdapter::BindItem(UIControl* control, int index) {
    auto* row = dynamic_cast<UIPropItem*>(control);
    PropertyPair* pair = At(pairs_, index);
    if (row && pair) row->SetPair(pair);
}

void PropAdapter::AddProperty(const char16_t* name, const char16_t* value) {
    // Each pair is allocated on its own, so a pair already bound to a row keeps its address when
    // the vector grows.
    pairs_.push_back(std::make_unique<PropertyPair>(PropertyPair{name ? name : u"", value ? value : u""}));
}

// ---------------------------------------------------------------- FontAdapter

UIControl* FontAdapter::CreateItem() { return new UIFontItem(manager_); }

void FontAdapter::BindItem(UIControl* control, int index) {
    auto* row = dynamic_cast<UIFontItem*>(control);
    LibraryItem* item = At(records, index);
    if (row && item) row->Bind(item);
}

}  // namespace tarnok
