#include "printer/RasterText.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace tarnok {

using namespace Gdiplus;

namespace {

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;
// Smallest size a multi-line text shrinks to.
constexpr float kMinShrinkSize = 5.0f;

StringAlignment AlignmentOf(int value) {
    return value == 1 ? StringAlignmentCenter : (value == 2 ? StringAlignmentFar : StringAlignmentNear);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Graphics on a raster, set up as every text raster is drawn: no smoothing of
// shapes, one bit per pixel for glyphs.
struct TextCanvas {
    BitmapPtr raster;
    std::unique_ptr<Graphics> g;

    bool Open(int width, int height, ARGB background) {
        raster = NewRaster(width, height);
        if (!raster) return false;
        g = std::make_unique<Graphics>(raster.get());
        g->SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
        if (background != kWhite) g->Clear(Color(background));
        return true;
    }
    BitmapPtr Finish() {
        g->Flush();
        g.reset();
        return std::move(raster);
    }
};

class TextRasterizer {
public:
    TextRasterizer(const std::u16string& text, const win::LOGFONTW& lf)
        : text_(text), face_(win::GetFaceName(lf)), family_(face_.c_str()) {
        style_ = FontStyleRegular;
        if (lf.lfWeight >= win::FW_BOLD) style_ |= FontStyleBold;
        if (lf.lfItalic) style_ |= FontStyleItalic;
        if (lf.lfUnderline) style_ |= FontStyleUnderline;
        if (lf.lfStrikeOut) style_ |= FontStyleStrikeout;
        // lfHeight is the line height in dots; a negative one (GDI's character
        // height) is taken as the em size itself.
        if (lf.lfHeight < 0) {
            emSize_ = static_cast<float>(-lf.lfHeight);
        } else {
            const float em = family_.GetEmHeight(style_);
            const float spacing = family_.GetLineSpacing(style_);
            emSize_ = spacing > 0 ? static_cast<float>(lf.lfHeight) * em / spacing
                                  : static_cast<float>(lf.lfHeight);
        }
        font_ = MakeFont(emSize_);
    }

    BitmapPtr Rasterize(int width, int height, int hAlign, int vAlign, int lineSpacing, bool autoSize,
                        bool singleLine, bool reverse, bool fillBox, bool shrinkToFit) {
        // A font taller than the largest raster cannot print (a damaged label).
        if (!(emSize_ > 0) || emSize_ > static_cast<float>(kMaxImageSide)) return nullptr;
        return singleLine ? SingleLine(width, height, hAlign, vAlign, autoSize, reverse, fillBox, shrinkToFit)
                          : MultiLine(width, height, hAlign, vAlign, lineSpacing, autoSize, reverse, fillBox,
                                      shrinkToFit);
    }

private:
    std::unique_ptr<Font> MakeFont(float size) const {
        return std::make_unique<Font>(&family_, size, style_, UnitPixel);
    }
    const WCHAR* Text() const { return text_.c_str(); }
    INT Length() const { return static_cast<INT>(text_.size()); }

    RectF MeasureAtOrigin(const Font& font, const StringFormat& format) const {
        Graphics screen;
        RectF box;
        screen.MeasureString(Text(), Length(), &font, PointF(0, 0), &format, &box);
        return box;
    }

    BitmapPtr MultiLine(int width, int height, int hAlign, int vAlign, int lineSpacing, bool autoSize,
                        bool reverse, bool fillBox, bool shrinkToFit) {
        SolidBrush black{Color(kBlack)};
        if (autoSize) {
            StringFormat format;
            const RectF m = MeasureAtOrigin(*font_, format);
            if (m.Width <= 0 || m.Height <= 0) return nullptr;
            TextCanvas c;
            if (!c.Open(static_cast<int>(m.Width), static_cast<int>(m.Height), kWhite)) return nullptr;
            c.g->DrawString(Text(), Length(), font_.get(), PointF(0, 0), &format, &black);
            return c.Finish();
        }
        StringFormat format;
        format.SetAlignment(AlignmentOf(hAlign));
        format.SetLineAlignment(AlignmentOf(vAlign));
        const RectF layout(0, 0, static_cast<REAL>(width), static_cast<REAL>(height));

        if (shrinkToFit) {
            TextCanvas c;
            if (!c.Open(width, height, kWhite)) return nullptr;
            const RectF tall(0, 0, static_cast<REAL>(width), FLT_MAX);
            auto fits = [&](const Font& f) {
                RectF m;
                c.g->MeasureString(Text(), Length(), &f, tall, &format, &m);
                return m.Height <= static_cast<REAL>(height);
            };
            std::unique_ptr<Font> chosen;
            if (fits(*font_)) {
                chosen = MakeFont(emSize_);
            } else {
                for (float s = emSize_ - 1; s > kMinShrinkSize && !chosen; s -= 1) {
                    auto f = MakeFont(s);
                    if (fits(*f)) chosen = std::move(f);
                }
                if (!chosen) chosen = MakeFont(kMinShrinkSize);
            }
            c.g->DrawString(Text(), Length(), chosen.get(), layout, &format, &black);
            return c.Finish();
        }
        if (lineSpacing > 0 && lineSpacing != 100) return SpacedLines(width, height, hAlign, lineSpacing);

        TextCanvas c;
        if (reverse && !fillBox) {
            if (!c.Open(width, height, kBlack)) return nullptr;
            RectF m;
            c.g->MeasureString(Text(), Length(), font_.get(), layout, &format, &m);
            if (m.Width <= 0 || m.Height <= 0) return nullptr;
            SolidBrush white{Color(kWhite)};
            c.g->FillRectangle(&white, m);
        } else if (!c.Open(width, height, kWhite)) {
            return nullptr;
        }
        c.g->DrawString(Text(), Length(), font_.get(), layout, &format, &black);
        return c.Finish();
    }

    // Lines moved apart (or together) by the percentage: each character is
    // measured where the normal layout puts it and drawn alone with its top
    // scaled.
    BitmapPtr SpacedLines(int width, int height, int hAlign, int lineSpacing) {
        std::vector<CharacterRange> chars;
        for (INT i = 0; i < Length(); ++i) {
            const char16_t u = text_[i];
            if (IsHigh(u)) {
                if (i + 1 >= Length() || !IsLow(text_[i + 1])) return nullptr;
                chars.emplace_back(i, 2);
                ++i;
            } else if (IsLow(u)) {
                return nullptr;
            } else {
                chars.emplace_back(i, 1);
            }
        }
        TextCanvas c;
        if (!c.Open(width, height, kWhite)) return nullptr;
        StringFormat format;
        format.SetAlignment(AlignmentOf(hAlign));
        format.SetLineAlignment(StringAlignmentNear);
        const RectF layout(0, 0, static_cast<REAL>(width), static_cast<REAL>(height));
        StringFormat alone;
        SolidBrush black{Color(kBlack)};
        constexpr size_t kBatch = 32;  // the most ranges measured at once
        for (size_t start = 0; start < chars.size(); start += kBatch) {
            const INT n = static_cast<INT>(std::min(kBatch, chars.size() - start));
            format.SetMeasurableCharacterRanges(n, chars.data() + start);
            std::vector<Region> regions(n);
            c.g->MeasureCharacterRanges(Text(), Length(), font_.get(), layout, &format, n, regions.data());
            for (INT k = 0; k < n; ++k) {
                RectF b;
                regions[k].GetBounds(&b, c.g.get());
                if (!(b.Width > 1.1920929e-7f && b.Height > 1.1920929e-7f)) continue;
                const CharacterRange& r = chars[start + k];
                c.g->DrawString(Text() + r.First, r.Length, font_.get(),
                                PointF(b.X, b.Y * static_cast<REAL>(lineSpacing) / 100.0f), &alone, &black);
            }
        }
        return c.Finish();
    }

    BitmapPtr SingleLine(int width, int height, int hAlign, int vAlign, bool autoSize, bool reverse,
                         bool fillBox, bool shrinkToFit) {
        SolidBrush black{Color(kBlack)};
        StringFormat format(StringFormatFlagsNoWrap);
        if (autoSize) {
            const RectF m = MeasureAtOrigin(*font_, format);
            if (m.Width <= 0 || m.Height <= 0) return nullptr;
            TextCanvas c;
            if (!c.Open(static_cast<int>(m.Width), static_cast<int>(m.Height), kWhite)) return nullptr;
            c.g->DrawString(Text(), Length(), font_.get(), m, &format, &black);
            return c.Finish();
        }
        format.SetAlignment(AlignmentOf(hAlign));
        format.SetLineAlignment(AlignmentOf(vAlign));
        const RectF layout(0, 0, static_cast<REAL>(width), static_cast<REAL>(height));
        TextCanvas c;
        if (reverse && !fillBox) {
            if (!c.Open(width, height, kBlack)) return nullptr;
            const RectF m = MeasureAtOrigin(*font_, format);
            if (m.Width <= 0 || m.Height <= 0) return nullptr;
            SolidBrush white{Color(kWhite)};
            if (shrinkToFit && m.Width > static_cast<REAL>(width)) {
                c.g->FillRectangle(&white, layout);
                Squeezed(*c.g, width, height, vAlign, m);
                return c.Finish();
            }
            RectF box;
            c.g->MeasureString(Text(), Length(), font_.get(), layout, &format, &box);
            c.g->FillRectangle(&white, box);
            c.g->DrawString(Text(), Length(), font_.get(), layout, &format, &black);
            return c.Finish();
        }
        if (!c.Open(width, height, kWhite)) return nullptr;
        if (shrinkToFit) {
            const RectF m = MeasureAtOrigin(*font_, format);
            if (m.Width > 0 && m.Width > static_cast<REAL>(width)) {
                Squeezed(*c.g, width, height, vAlign, m);
                return c.Finish();
            }
        }
        c.g->DrawString(Text(), Length(), font_.get(), layout, &format, &black);
        return c.Finish();
    }

    // An over-long single line as glyph outlines squeezed to the box width,
    // keeping its height. The outlines are laid at the top and then moved by
    // the vertical alignment, so a centred line stays inside the box.
    void Squeezed(Graphics& g, int width, int height, int vAlign, const RectF& measured) {
        StringFormat near(StringFormatFlagsNoWrap);
        GraphicsPath path;
        path.AddString(Text(), Length(), &family_, style_, emSize_, PointF(0, 0), &near);
        Matrix m;
        float dy = 0;
        if (vAlign == 1) dy = (static_cast<float>(height) - measured.Height) / 2;
        if (vAlign == 2) dy = static_cast<float>(height) - measured.Height;
        m.Translate(0, dy);
        m.Scale(static_cast<REAL>(width) / measured.Width, 1.0f);
        path.Transform(&m);
        SolidBrush black{Color(kBlack)};
        g.FillPath(&black, &path);
    }

    std::u16string text_;
    std::u16string face_;
    FontFamily family_;
    INT style_ = FontStyleRegular;
    float emSize_ = 0;
    std::unique_ptr<Font> font_;
};

}  // namespace

BitmapPtr RasterizeText(const char16_t* text, const win::LOGFONTW* font, int width, int height, int hAlign,
                        int vAlign, int lineSpacing, bool autoSize, bool singleLine, bool reverse,
                        bool fillBox, bool shrinkToFit) {
    if (text == nullptr || *text == 0 || font == nullptr) return nullptr;
    if (!autoSize && (width < 1 || height < 1)) return nullptr;
    TextRasterizer r(text, *font);
    return r.Rasterize(width, height, hAlign, vAlign, lineSpacing, autoSize, singleLine, reverse, fillBox,
                       shrinkToFit);
}

}  // namespace tarnok
