#pragma once
// Print-side lines, pictures, ellipses, rectangles and diamonds.

#include <cstdint>
#include <vector>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

class KLine : public KElement {
public:
    KLine(int dpi, const vmq::LineRecord& r);
    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    int x = 0, y = 0, x2 = 0, y2 = 0, lineWidth = 0;  // tenths
    int xDots = 0, yDots = 0, x2Dots = 0, y2Dots = 0, lineWidthDots = 0;
    int color = 0, dashStyle = 0;
};

class KImage : public KElement {
public:
    KImage(int dpi, const vmq::PictureRecord& r);
    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    // What Draw decodes: the stored picture, a bound picture, or nothing.
    void ShowStoredPicture() { bound_.clear(), source_ = Source::Stored; }
    void ShowBoundPicture(std::vector<uint8_t> bytes) { bound_ = std::move(bytes), source_ = Source::Bound; }
    void ShowNothing() { bound_.clear(), source_ = Source::None; }
    const std::vector<uint8_t>& ShownBytes() const;

    int x = 0, y = 0, width = 0, height = 0;  // tenths
    int xDots = 0, yDots = 0, angle = 0, widthDots = 0, heightDots = 0;
    std::u16string dataSource;
    std::vector<uint8_t> pngBytes;

private:
    enum class Source { Stored, Bound, None };
    // A bound picture's decoded bytes belong to the element that shows them.
    std::vector<uint8_t> bound_;
    Source source_ = Source::Stored;
};

// Ellipse and diamond share one layout.
class KShapeBase : public KElement {
public:
    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;

    int x = 0, y = 0, width = 0, height = 0, lineWidth = 0;  // tenths
    int xDots = 0, yDots = 0, widthDots = 0, heightDots = 0;
    int angle = 0;
    int lineWidthDots = 0;
    int lineColor = 0, fillColor = -1, dashStyle = 0;

protected:
    KShapeBase(int type, int dpi, const vmq::ShapeRecord& r);
    KShapeBase(int type, int dpi, const vmq::RectangleRecord& r);
    // Fills (unless monochrome or no fill colour) and outlines a path, rotated.
    void FillAndOutline(int monochrome, Gdiplus::Graphics* g, const Gdiplus::GraphicsPath& path) const;
    void SvgTail(std::string& out) const;

private:
    // Ellipse, diamond and rectangle records name the same fields.
    template <typename Record>
    void Init(int dpi, const Record& r);
};

class KEllipse : public KShapeBase {
public:
    KEllipse(int dpi, const vmq::ShapeRecord& r) : KShapeBase(KTypeEllipse, dpi, r) {}
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;
};

class KDiamond : public KShapeBase {
public:
    KDiamond(int dpi, const vmq::ShapeRecord& r) : KShapeBase(KTypeDiamond, dpi, r) {}
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;
};

class KBox : public KShapeBase {
public:
    KBox(int dpi, const vmq::RectangleRecord& r);
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    int cornerRadius = 0, cornerRadiusDots = 0;
};

// Rounds a half-size for SVG: nearest integer, halves up.
int SvgHalf(int v);

}  // namespace tarnok
