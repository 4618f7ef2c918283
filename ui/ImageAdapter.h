#pragma once
// Adapters of icon grids: pictures with their decoded bitmaps, and glyph
// outlines of an icon font drawn as thumbnails.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/UIBaseAdapter.h"
#include "ui/UIListItem.h"

namespace tarnok {

// The part both icon adapters share: owned records in insertion order and a
// cache of shared images (bitmaps or outlines) by item name. Item controls
// are draggable UIIconItems.
template <typename Image>
class IconCacheAdapter : public UIBaseAdapter {
public:
    explicit IconCacheAdapter(UIBaseManager* manager) : UIBaseAdapter(manager) {}

    int GetCount() override { return static_cast<int>(items_.size()); }
    UIControl* CreateItem() override {
        auto* item = new UIIconItem(manager_);
        item->SetDraggable(true);
        return item;
    }
    // Appends item (owned from now on) and caches image under its name,
    // replacing an earlier image of that name.
    void AddItem(LibraryItem* item, std::shared_ptr<Image> image) {
        if (!item) return;
        Prepare(image.get());
        cache_[item->name] = std::move(image);
        items_.emplace_back(item);
    }
    // False for an index outside the items or a name not cached.
    bool GetItemImage(int index, std::shared_ptr<Image>& image) {
        LibraryItem* item = ItemAt(index);
        auto it = item ? cache_.find(item->name) : cache_.end();
        if (it == cache_.end()) return false;
        image = it->second;
        return true;
    }
    void Clear() {
        items_.clear();
        cache_.clear();
    }
    const std::vector<std::unique_ptr<LibraryItem>>& GetItems() const { return items_; }

protected:
    virtual void Prepare(Image*) {}
    LibraryItem* ItemAt(int index) const {
        return index >= 0 && index < static_cast<int>(items_.size())
                   ? items_[static_cast<size_t>(index)].get()
                   : nullptr;
    }

    std::vector<std::unique_ptr<LibraryItem>> items_;
    std::unordered_map<std::u16string, std::shared_ptr<Image>> cache_;
};

// Pictures with their decoded bitmaps.
class ImageAdapter : public IconCacheAdapter<Gdiplus::Bitmap> {
public:
    explicit ImageAdapter(UIBaseManager* manager) : IconCacheAdapter(manager) {}
    // The cached image of the item's name, or none when it is not cached.
    void BindItem(UIControl* item, int index) override;
};

// The side of a glyph thumbnail, in pixels.
constexpr int kThumbnailSide = 60;

// Glyph outlines of an icon font, shown as thumbnails. A path is normalised
// when added, once: its bounds moved to the origin and scaled so that the
// larger side is the thumbnail side. What GetItemImage hands out (a dropped
// icon) therefore never depends on whether its cell was painted.
class PathAdapter : public IconCacheAdapter<Gdiplus::GraphicsPath> {
public:
    explicit PathAdapter(UIBaseManager* manager) : IconCacheAdapter(manager) {}
    // Binds the glyph's thumbnail, or no image when it has none.
    void BindItem(UIControl* item, int index) override;
    // A 60 x 60 picture of the glyph, black on grey; false for a name not
    // cached or an outline without area. The cached path is not changed.
    bool RenderThumbnail(const std::u16string& name, std::shared_ptr<Gdiplus::Bitmap>& bitmap);

protected:
    void Prepare(Gdiplus::GraphicsPath* path) override;
};

}  // namespace tarnok
