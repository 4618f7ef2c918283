#pragma once
// The records the add-in's adapters hold and the item controls that show
// them in grids and lists: a picture or glyph icon, a found label, a
// property row and a font family row. Item controls hold only pointers to
// records (owned by their adapter) and shares of images.

#include <memory>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "ui/UIControl.h"

namespace tarnok {

// A picture file (name with extension, full path), a glyph (its running
// number as name) or a font family (its name).
struct LibraryItem {
    std::u16string name;
    std::u16string path;
    std::u16string extra;  // stays empty
};

// One label of a search result.
struct LabelListItem {
    int number = 0;  // 1-based position in the result
    std::u16string path;
    std::u16string reserved1, reserved2, reserved3;
    std::u16string name;      // the file name without its extension
    std::u16string category;  // the path up to its last backslash
    std::u16string reserved4;
    int reserved5 = 0;
    int reserved6 = 0;
};

struct PropertyPair {
    std::u16string name;
    std::u16string value;
};

class UIIconItem : public UIControl {
public:
    explicit UIIconItem(UIBaseManager* manager) : UIControl(manager) {}
    // Takes a share of image (dropping the previous one); the tooltip becomes
    // the item's name.
    void Bind(std::shared_ptr<Gdiplus::Bitmap> image, LibraryItem* item);
    const std::shared_ptr<Gdiplus::Bitmap>& GetImage() const { return image_; }
    LibraryItem* GetItem() const { return item_; }
    // The whole image stretched into the square inside a 2-pixel margin.
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    std::shared_ptr<Gdiplus::Bitmap> image_;
    LibraryItem* item_ = nullptr;
};

class UIListItem : public UIControl {
public:
    explicit UIListItem(UIBaseManager* manager);
    void Bind(Gdiplus::Bitmap* thumbnail, LabelListItem* item, bool selected);
    LabelListItem* GetItem() const { return item_; }
    bool IsSelected() const { return selected_; }
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    bool selected_ = false;
    LOGFONTW titleFont_;
    LOGFONTW subtitleFont_;
    Gdiplus::Bitmap* thumbnail_ = nullptr;
    LabelListItem* item_ = nullptr;
};

class UIPropItem : public UIControl {
public:
    explicit UIPropItem(UIBaseManager* manager);
    void SetPair(PropertyPair* pair) { pair_ = pair; }
    PropertyPair* GetPair() const { return pair_; }
    // No background of its own: the list's grey shows through.
    void PaintContent(CDC* dc, RECT* rect) override;

    static constexpr int kNameWidth = 85;
    static constexpr int kValueLeft = 95;

private:
    LOGFONTW nameFont_;
    LOGFONTW valueFont_;
    PropertyPair* pair_ = nullptr;
};

class UIFontItem : public UIControl {
public:
    explicit UIFontItem(UIBaseManager* manager) : UIControl(manager) {}
    void Bind(LibraryItem* item);
    LibraryItem* GetItem() const { return item_; }
    bool IsHovered() const { return hover_; }
    void OnMouseEnter(POINT* point) override { hover_ = true; }
    void OnMouseLeave(POINT* point) override { hover_ = false; }
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    bool hover_ = false;
    LibraryItem* item_ = nullptr;
};

}  // namespace tarnok
