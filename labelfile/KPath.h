#pragma once
// Print-side icons: a filled vector path stretched onto the element's box.

#include <cstdint>
#include <memory>
#include <vector>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

// One stored point, laid out as the label file holds it (12 bytes).
struct KPathPoint {
    uint8_t type = 0;  // GDI+ path point type byte
    uint8_t reserved[3] = {0, 0, 0};
    float x = 0, y = 0;  // the path's own coordinates
};
static_assert(sizeof(KPathPoint) == 12);

class KPath : public KElement {
public:
    // Takes the record's points too; the loader builds no KPath for a record
    // without points.
    KPath(int dpi, const vmq::IconPathRecord& r);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    // The path in its own coordinates (alternate fill) and its whole-number
    // bounds; null when there are no points, the points do not make a path, or
    // the bounds have no width or height (nothing can be stretched then).
    std::unique_ptr<Gdiplus::GraphicsPath> BuildPath(Gdiplus::Rect* bounds) const;

    int x = 0, y = 0, width = 0, height = 0;  // tenths
    int xDots = 0, yDots = 0, widthDots = 0, heightDots = 0;
    int angle = 0;  // 0..359
    int fillColor = 0;
    int backgroundColor = -1;  // kept; drawing does not use it
    std::vector<KPathPoint> points;
};

}  // namespace tarnok
