#pragma once
// Picture element (type 2). The bitmap is shared: whoever loaded it and every
// element or undo copy that shows it keep it alive together.

#include <memory>

#include "core/DElement.h"

namespace tarnok {

class DImage : public DElement {
public:
    int width = 0;
    int height = 0;
    std::u16string dataSource;  // empty = the fixed picture
    std::shared_ptr<Gdiplus::Bitmap> bitmap;

    explicit DImage(DPaper* paper);
    DImage(DPaper* paper, POINT origin);
    DImage(const DImage&) = default;
    DImage(const DImage& other, int newId);
    ~DImage() override;

    bool SetDataSource(const char16_t* field);
    DElementBinding Binding() { return {.dataSource = &dataSource}; }

    bool IsDataBound() const override { return !dataSource.empty(); }
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
