#pragma once
// The row of the data-fields list: the bound element's kind as an image and
// the name of the data source it reads, highlighted while pressed.

#include "platform/gdiplus/GdiPlus.h"
#include "ui/CanvasTypes.h"
#include "ui/UIControl.h"

namespace tarnok {

class UIDataSourceItem : public UIControl {
public:
    explicit UIDataSourceItem(UIBaseManager* manager) : UIControl(manager) {}

    // Neither the bitmaps nor the record are owned. The tooltip becomes the
    // record's data-source name.
    void Bind(Gdiplus::Bitmap* normal, Gdiplus::Bitmap* highlighted, DataBinding* record);
    DataBinding* GetRecord() const { return record_; }
    bool IsHighlighted() const { return highlighted_; }

    void OnMouseDown(POINT* point) override { highlighted_ = true; }
    void OnMouseUp(POINT* point) override { highlighted_ = false; }
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    bool highlighted_ = false;
    Gdiplus::Bitmap* normal_ = nullptr;
    Gdiplus::Bitmap* highlightedImage_ = nullptr;
    DataBinding* record_ = nullptr;
};

}  // namespace tarnok
