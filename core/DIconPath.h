#pragma once
// Icon element (type 11): a vector path filled into the element's box. The
// path is shared with its loader and with every copy of the element.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/DElement.h"

namespace tarnok {

// One point of an icon path as the label file stores it.
struct DPathPoint {
    uint8_t type = 0;  // GDI+ path point type byte
    float x = 0;
    float y = 0;
};

class DPath : public DElement {
public:
    std::shared_ptr<Gdiplus::GraphicsPath> path;
    int width = 0;
    int height = 0;
    COLORREF fillColor = 0;
    COLORREF backgroundColor = win::kNoColor;  // kept and saved, not painted

    DPath(DPaper* paper, POINT origin);
    DPath(const DPath&) = default;
    DPath(const DPath& other, int newId) : DPath(other) { id = newId; }

    // Fills points from the path; leaves it untouched without a path or points.
    void GetPoints(std::vector<DPathPoint>& points) const;
    // The icon's colour is its line colour on the toolbar, its background the fill.
    DElementFormat Format() { return {.fillColor = &backgroundColor, .lineColor = &fillColor}; }

    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
