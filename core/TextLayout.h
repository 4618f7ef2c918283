#pragma once
// A text in its box as the designer and the print side both lay it out: the
// font sized by line height, colours and background box, alignment, wrapping,
// shrinking to fit and custom line spacing. The caller supplies the box and the
// line height in device units (designer pixels at a zoom, or printer dots).
//
// Header-only so that both the document model and the print-side model can use
// it without a change to either library's source list.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/DDraw.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

struct TextBoxSpec {
    Gdiplus::RectF box;    // device units; the origin is its top-left point
    float lineHeight = 0;  // one text line, device units
    bool singleLine = true;
    bool autoSize = false;  // placed at the origin, not in the box
    bool fillBox = false;   // the background fills the whole box
    bool shrinkToFit = false;
    int hAlign = 0;       // 0 near, 1 centre, 2 far
    int vAlign = 0;       // multi-line only
    int lineSpacing = 0;  // percent of a line; 0 and 100 are normal
};

inline Gdiplus::StringAlignment TextAlignment(int a) {
    return a == 1   ? Gdiplus::StringAlignmentCenter
           : a == 2 ? Gdiplus::StringAlignmentFar
                    : Gdiplus::StringAlignmentNear;
}

// Each unpaired surrogate becomes U+FFFD, so a damaged value still prints
// instead of silently dropping the whole text.
inline std::u16string ReplaceLoneSurrogates(const std::u16string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out += c;
            out += s[++i];
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += u'\uFFFD';
        } else {
            out += c;
        }
    }
    return out;
}

// What one text box comes to: how it is placed, at which em size, with which
// format, and where its background goes.
struct TextBoxPlan {
    enum Mode {
        AtOrigin,  // drawn at the box's top-left point
        InBox,     // drawn in the box
        Squeezed,  // one line turned into a path squeezed to the box width
        Spaced,    // characters placed one by one with the line spacing
    };
    Mode mode = InBox;
    std::unique_ptr<Gdiplus::FontFamily> family;
    int style = 0;
    float emSize = 0;
    std::unique_ptr<Gdiplus::StringFormat> format;
    Gdiplus::RectF background;  // meaningful for every mode
    float squeeze = 1;          // Squeezed: horizontal scale

    std::unique_ptr<Gdiplus::Font> MakeFont() const {
        return std::make_unique<Gdiplus::Font>(family.get(), emSize, style, Gdiplus::UnitPixel);
    }
};

// Lays the text out, measuring with g. The text should already have its lone
// surrogates replaced.
inline TextBoxPlan PlanTextBox(const Gdiplus::Graphics& g, const std::u16string& text, const LOGFONTW& lf,
                               const TextBoxSpec& t) {
    TextBoxPlan p;
    p.family = MakeFontFamily(lf);
    p.style = FontStyleOf(lf);
    p.emSize = EmSizeForLineHeight(*p.family, p.style, t.lineHeight);
    const int len = static_cast<int>(text.size());
    const Gdiplus::RectF& box = t.box;
    const Gdiplus::PointF origin(box.X, box.Y);
    auto measureIn = [&](float em, const Gdiplus::RectF& layout) {
        Gdiplus::Font f(p.family.get(), em, p.style, Gdiplus::UnitPixel);
        Gdiplus::RectF out;
        g.MeasureString(text.c_str(), len, &f, layout, p.format.get(), &out);
        return out;
    };
    auto measureAt = [&](const Gdiplus::PointF& at) {
        Gdiplus::Font f(p.family.get(), p.emSize, p.style, Gdiplus::UnitPixel);
        Gdiplus::RectF out;
        g.MeasureString(text.c_str(), len, &f, at, p.format.get(), &out);
        return out;
    };

    if (t.singleLine) {
        p.format = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsNoWrap);
        if (t.autoSize) {
            p.mode = TextBoxPlan::AtOrigin;
            Gdiplus::RectF m = measureAt(origin);
            p.background = Gdiplus::RectF(m.X, m.Y, m.Width, box.Height);
            return p;
        }
        p.format->SetAlignment(TextAlignment(t.hAlign));
        if (t.shrinkToFit) {
            Gdiplus::RectF m = measureAt(origin);
            if (m.Width > 0 && m.Width > box.Width) {
                // Squeezed to exactly the box width; the height stays.
                p.mode = TextBoxPlan::Squeezed;
                p.background = box;
                p.squeeze = box.Width / m.Width;
                p.format->SetAlignment(Gdiplus::StringAlignmentNear);
                return p;
            }
        }
        p.mode = TextBoxPlan::InBox;
        p.background = t.fillBox ? box : measureIn(p.emSize, box);
        return p;
    }

    p.format = std::make_unique<Gdiplus::StringFormat>(0);
    if (t.autoSize) {
        p.mode = TextBoxPlan::AtOrigin;
        p.background = measureIn(p.emSize, box);
        return p;
    }
    p.format->SetAlignment(TextAlignment(t.hAlign));
    p.format->SetLineAlignment(TextAlignment(t.vAlign));
    p.mode = TextBoxPlan::InBox;
    if (t.shrinkToFit) {
        const Gdiplus::RectF unlimited(box.X, box.Y, box.Width, FLT_MAX);
        Gdiplus::RectF m = measureIn(p.emSize, unlimited);
        if (m.Height > box.Height) {
            // One pixel smaller at a time (size em - k for k = 1, 2, ... while
            // above 5); below 6 pixels the text is drawn at 5 and may overflow.
            const double em = p.emSize;
            const double kMax = std::min(std::ceil(em - 5.0) - 1.0, 1.0e9);
            auto fitsAt = [&](double k, Gdiplus::RectF& out) {
                out = measureIn(static_cast<float>(em - k), unlimited);
                return out.Height <= box.Height;
            };
            bool fitted = false;
            if (kMax <= 512) {
                for (double k = 1; k <= kMax; ++k) {
                    if (fitsAt(k, m)) {
                        p.emSize = static_cast<float>(em - k);
                        fitted = true;
                        break;
                    }
                }
            } else {
                // A font height from a damaged file: the same first fitting step,
                // found by halving (the height falls with the size), so that the
                // search ends in a few dozen measures.
                Gdiplus::RectF probe;
                if (fitsAt(kMax, probe)) {
                    double lo = 1, hi = kMax;  // the first fitting step lies in [lo, hi]
                    while (lo < hi) {
                        double mid = std::floor((lo + hi) / 2);
                        if (fitsAt(mid, probe)) {
                            hi = mid;
                        } else {
                            lo = mid + 1;
                        }
                    }
                    fitsAt(lo, m);
                    p.emSize = static_cast<float>(em - lo);
                    fitted = true;
                }
            }
            if (!fitted) {
                p.emSize = 5.0f;
                m = measureIn(p.emSize, box);
            }
        }
        p.background = t.fillBox ? box : m;
        return p;
    }
    if (t.lineSpacing > 0 && t.lineSpacing != 100) {
        p.mode = TextBoxPlan::Spaced;
        if (t.fillBox) {
            p.background = box;
        } else {
            p.background = measureIn(p.emSize, box);
            p.background.Height = p.background.Height * t.lineSpacing / 100.0f;
        }
        // Spaced text starts at the top whatever the vertical alignment says.
        p.format->SetLineAlignment(Gdiplus::StringAlignmentNear);
        return p;
    }
    p.background = t.fillBox ? box : measureIn(p.emSize, box);
    return p;
}

// One character of spaced text, as measured in the normal layout.
struct TextCharBox {
    std::u16string text;  // one character, or a surrogate pair
    Gdiplus::RectF box;
};

// The visible characters of the text laid out in the box, measured in batches
// of 32 ranges; characters without width or height (spaces, breaks) are left out.
inline std::vector<TextCharBox> MeasureTextChars(const Gdiplus::Graphics& g, const std::u16string& text,
                                                 const Gdiplus::Font& font, const Gdiplus::RectF& box,
                                                 const Gdiplus::StringFormat& format) {
    std::vector<Gdiplus::CharacterRange> ranges;
    for (size_t i = 0; i < text.size();) {
        bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        int n = pair ? 2 : 1;
        ranges.emplace_back(static_cast<int>(i), n);
        i += n;
    }
    std::vector<TextCharBox> out;
    Gdiplus::StringFormat fmt(&format);
    const float eps = FLT_EPSILON;
    for (size_t start = 0; start < ranges.size(); start += 32) {
        int count = static_cast<int>(std::min<size_t>(32, ranges.size() - start));
        fmt.SetMeasurableCharacterRanges(count, ranges.data() + start);
        std::vector<Gdiplus::Region> regions(static_cast<size_t>(count));
        g.MeasureCharacterRanges(text.c_str(), static_cast<int>(text.size()), &font, box, &fmt, count,
                                 regions.data());
        for (int k = 0; k < count; ++k) {
            Gdiplus::RectF b;
            regions[static_cast<size_t>(k)].GetBounds(&b, &g);
            if (b.Width > eps && b.Height > eps) {
                const Gdiplus::CharacterRange& r = ranges[start + static_cast<size_t>(k)];
                out.push_back(
                    TextCharBox{text.substr(static_cast<size_t>(r.First), static_cast<size_t>(r.Length)), b});
            }
        }
    }
    return out;
}

// Draws the text in its box. A background colour below 0 (as a signed value)
// means none; both colours are drawn opaque.
inline void DrawTextBox(Gdiplus::Graphics& g, const std::u16string& rawText, const LOGFONTW& lf,
                        const TextBoxSpec& t, COLORREF textColor, COLORREF backgroundColor) {
    const std::u16string text = ReplaceLoneSurrogates(rawText);
    TextBoxPlan p = PlanTextBox(g, text, lf, t);
    const int len = static_cast<int>(text.size());
    Gdiplus::SolidBrush brush(OpaqueColor(textColor));
    if (static_cast<int32_t>(backgroundColor) >= 0) {
        Gdiplus::SolidBrush back(OpaqueColor(backgroundColor));
        g.FillRectangle(&back, p.background);
    }
    auto font = p.MakeFont();
    switch (p.mode) {
        case TextBoxPlan::AtOrigin:
            g.DrawString(text.c_str(), len, font.get(), Gdiplus::PointF(t.box.X, t.box.Y), p.format.get(),
                         &brush);
            break;
        case TextBoxPlan::InBox:
            g.DrawString(text.c_str(), len, font.get(), t.box, p.format.get(), &brush);
            break;
        case TextBoxPlan::Squeezed: {
            Gdiplus::GraphicsPath path;
            path.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize, Gdiplus::PointF(0, 0),
                           p.format.get());
            Gdiplus::Matrix m;
            m.Translate(t.box.X, t.box.Y);
            m.Scale(p.squeeze, 1.0f);
            path.Transform(&m);
            g.FillPath(&brush, &path);
            break;
        }
        case TextBoxPlan::Spaced: {
            Gdiplus::StringFormat one(0);
            for (const TextCharBox& c : MeasureTextChars(g, text, *font, t.box, *p.format)) {
                float y = t.box.Y + (c.box.Y - t.box.Y) * t.lineSpacing / 100.0f;
                g.DrawString(c.text.c_str(), static_cast<int>(c.text.size()), font.get(),
                             Gdiplus::PointF(c.box.X, y), &one, &brush);
            }
            break;
        }
    }
}

// The glyph outlines of the same layout (line spacing is not applied) and the
// background box, for vector output.
inline void TextBoxOutline(const std::u16string& rawText, const LOGFONTW& lf, const TextBoxSpec& t,
                           Gdiplus::GraphicsPath& out, Gdiplus::RectF* background) {
    const std::u16string text = ReplaceLoneSurrogates(rawText);
    TextBoxPlan p = PlanTextBox(MeasuringGraphics(), text, lf, t);
    const int len = static_cast<int>(text.size());
    if (background != nullptr) *background = p.background;
    switch (p.mode) {
        case TextBoxPlan::AtOrigin:
            out.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize,
                          Gdiplus::PointF(t.box.X, t.box.Y), p.format.get());
            break;
        case TextBoxPlan::Squeezed: {
            Gdiplus::GraphicsPath path;
            path.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize, Gdiplus::PointF(0, 0),
                           p.format.get());
            Gdiplus::Matrix m;
            m.Translate(t.box.X, t.box.Y);
            m.Scale(p.squeeze, 1.0f);
            path.Transform(&m);
            out.AddPath(&path, false);
            break;
        }
        case TextBoxPlan::InBox:
        case TextBoxPlan::Spaced:
            out.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize, t.box, p.format.get());
            break;
    }
}

}  // namespace tarnok
