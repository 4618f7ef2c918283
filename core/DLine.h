#pragma once
// Straight line element (type 1).

#include "core/DElement.h"

namespace tarnok {

class DLine : public DElement {
public:
    int x2 = 0;
    int y2 = 0;
    int lineWidth = 20;
    COLORREF color = 0;
    int dashStyle = 0;

    DLine(DPaper* paper, POINT p1, POINT p2);
    DLine(const DLine&) = default;
    DLine(const DLine& other, int newId) : DLine(other) { id = newId; }

    DElementFormat Format() {
        return {.lineColor = &color, .lineWidth = &lineWidth, .lineStyle = &dashStyle};
    }

    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) override;
    void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy, bool shift,
                        const RECT& startRect) override;
    bool Contains(const POINT& p, float scale) const override;
    void Offset(int dx, int dy) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
    void DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                     float scale) const override;
};

}  // namespace tarnok
