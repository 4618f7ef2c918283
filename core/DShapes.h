#pragma once
// Ellipse (type 5), rectangle (type 6) and diamond (type 10) elements.

#include "core/DElement.h"

namespace tarnok {

// Fields shared by the three outlined shapes.
class DShape : public DElement {
public:
    int width = 0;
    int height = 0;
    int lineWidth = 20;
    COLORREF lineColor = 0;
    COLORREF fillColor = win::kNoColor;  // negative = no fill
    int dashStyle = 0;

    DElementFormat Format() {
        return {.fillColor = &fillColor,
                .lineColor = &lineColor,
                .lineWidth = &lineWidth,
                .lineStyle = &dashStyle};
    }

    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;

protected:
    DShape(DPaper* paper, int type, POINT a, POINT b);
    DShape(const DShape&) = default;
    DShape(const DShape& other, int newId) : DShape(other) { id = newId; }
};

class DEllipse : public DShape {
public:
    DEllipse(DPaper* paper, POINT a, POINT b) : DShape(paper, kElementEllipse, a, b) {}
    DEllipse(const DEllipse&) = default;
    DEllipse(const DEllipse& other, int newId) : DShape(other, newId) {}

    std::u16string GetTypeName() const override;
    bool Contains(const POINT& p, float scale) const override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

class DDiamond : public DShape {
public:
    DDiamond(DPaper* paper, POINT a, POINT b) : DShape(paper, kElementDiamond, a, b) {}
    DDiamond(const DDiamond&) = default;
    DDiamond(const DDiamond& other, int newId) : DShape(other, newId) {}

    std::u16string GetTypeName() const override;
    bool Contains(const POINT& p, float scale) const override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

class DBox : public DShape {
public:
    int cornerRadius = 0;

    DBox(DPaper* paper, POINT a, POINT b) : DShape(paper, kElementBox, a, b) {}
    DBox(const DBox&) = default;
    DBox(const DBox& other, int newId) : DShape(other, newId), cornerRadius(other.cornerRadius) {}

    // Negative becomes 0, then at most half the smaller side; true when changed.
    bool SetCornerRadius(int radius);

    std::u16string GetTypeName() const override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
