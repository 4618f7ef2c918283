#include "core/DText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/DDraw.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

namespace tarnok {

namespace {

const char16_t kEmptyMeasure[] = u"i";

int AtLeastOne(int v) { return v < 1 ? 1 : v; }

Gdiplus::StringAlignment AlignmentOf(int a) {
    return a == 1   ? Gdiplus::StringAlignmentCenter
           : a == 2 ? Gdiplus::StringAlignmentFar
                    : Gdiplus::StringAlignmentNear;
}

// The text measured (empty content as "i").
const std::u16string& MeasureText(const std::u16string& content) {
    static const std::u16string i(kEmptyMeasure);
    return content.empty() ? i : content;
}

// Measures in label units: the font's line is lfHeight units high.
Gdiplus::RectF MeasureUnits(const DLabel& e, const std::u16string& text, const Gdiplus::StringFormat& fmt,
                            const Gdiplus::RectF* layout) {
    auto font = MakeLineFont(e.font, static_cast<float>(e.font.lfHeight));
    Gdiplus::RectF box;
    Gdiplus::Graphics& g = MeasuringGraphics();
    if (layout != nullptr) {
        g.MeasureString(text.c_str(), static_cast<int>(text.size()), font.get(), *layout, &fmt, &box);
    } else {
        g.MeasureString(text.c_str(), static_cast<int>(text.size()), font.get(), Gdiplus::PointF(0, 0), &fmt,
                        &box);
    }
    return box;
}

int Round(float v) { return RoundHalfAwayFromZero(v); }

}  // namespace

// ---------------------------------------------------------------- DLabel

DLabel::DLabel(DPaper* p, int t) : DElement(p, t), font(DefaultModelFont()) {}

DLabel::DLabel(const DLabel& o) : DElement(o) {
    *this = o;  // every field, then the measured offset starts again from 0
    measuredX = 0;
    measuredY = 0;
}

DLabel::DLabel(const DLabel& o, int newId) : DLabel(o) { id = newId; }

DLabel::~DLabel() = default;

std::unique_ptr<DLabel> DLabel::Create(DPaper* paper, int type) {
    if (type == kElementSingleLine) return std::make_unique<DLabelSingleline>(paper);
    if (type == kElementMultiLine) return std::make_unique<DLabelMultiline>(paper);
    return nullptr;
}

std::unique_ptr<DLabel> DLabel::CopyAs(const DLabel& other, int type) {
    if (type == kElementSingleLine) return std::make_unique<DLabelSingleline>(other);
    if (type == kElementMultiLine) return std::make_unique<DLabelMultiline>(other);
    return nullptr;
}

bool DLabel::SetText(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    content = text;
    Relayout(autoSize != 0);
    return true;
}

std::u16string FormatDefaultContent(bool humanReadable, int formatType, const std::u16string& format,
                                    const std::u16string& dataSource, const std::u16string& defaultContent) {
    if (format.empty()) return defaultContent;
    Json::Value record(Json::objectValue);
    record[WideStringToUtf8(dataSource)] = WideStringToUtf8(defaultContent);
    std::u16string out;
    if (!FormatFieldValue(humanReadable, formatType, format.c_str(), dataSource.c_str(), record, out))
        out.clear();
    return out;
}

bool DLabel::ApplyDefaultContent() {
    std::u16string shown = FormatDefaultContent(true, formatType, format, dataSource, defaultContent);
    return SetText(shown.c_str());
}

bool DLabel::SetDataSource(const char16_t* field) {
    if (field == nullptr || dataSource == field) return false;
    dataSource = field;
    return true;
}

bool DLabel::SetFont(const LOGFONTW* f) {
    if (f == nullptr || std::memcmp(f, &font, sizeof(LOGFONTW)) == 0) return false;
    font = *f;
    Relayout(autoSize != 0);
    return true;
}

std::u16string DLabel::GetTypeName() const { return u"文本"; }

void DLabel::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

bool DLabel::Contains(const POINT& p, float scale) const {
    if (!autoSize) return DElement::Contains(p, scale);
    if (measuredWidth <= 0 || measuredHeight <= 0) return false;
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    double l = x + measuredX, t = y + measuredY;
    return l <= q.x && q.x <= l + measuredWidth && t <= q.y && q.y <= t + measuredHeight;
}

void DLabel::DrawColors(COLORREF& text, COLORREF& background) const {
    text = textColor;
    background = backgroundColor;
    if (inverse) {
        text = backgroundColor & 0x00FFFFFFu;
        background = textColor & 0x00FFFFFFu;
    }
}

// ---------------------------------------------------------------- single line

void DLabelSingleline::Relayout(bool fitBox) {
    const std::u16string& text = MeasureText(content);
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    if (autoSize) {
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        Gdiplus::RectF box = MeasureUnits(*this, text, fmt, nullptr);
        measuredX = measuredY = 0;
        width = measuredWidth = AtLeastOne(Round(box.Width));
    } else {
        fmt.SetAlignment(AlignmentOf(hAlign));
        Gdiplus::RectF layout(0, 0, static_cast<float>(width), static_cast<float>(height));
        Gdiplus::RectF box = MeasureUnits(*this, text, fmt, &layout);
        measuredX = static_cast<int>(box.X);
        measuredY = static_cast<int>(box.Y);
        if (fitBox) {
            width = measuredWidth = AtLeastOne(Round(box.Width));
        } else {
            measuredWidth = AtLeastOne(std::min(width, Round(box.Width)));
        }
    }
    height = measuredHeight = font.lfHeight;
}

bool DLabelSingleline::SetHeight(int units) {
    units = std::max(units, 200);
    if (units == height) return false;
    height = units;
    font.lfHeight = units;
    Relayout(autoSize != 0);
    return true;
}

void DLabelSingleline::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    int h = r->bottom - r->top;
    if (autoSize) {
        if (h != height) {
            height = h;
            font.lfHeight = h;
            Relayout(false);
        }
        width = measuredWidth;
        return;
    }
    int w = r->right - r->left;
    bool widthChanged = w != width;
    width = w;
    if (h != height) {
        height = h;
        font.lfHeight = h;
        Relayout(false);
    } else if (widthChanged && hAlign != 0) {
        Relayout(false);
    }
}

bool DLabelSingleline::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    if (!autoSize) return HitTestBoxHandles(p, out, zoom, beginResize);
    double t = HandleTolerance(zoom, Dpi());
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    RECT r = Rect();
    int midX = (r.left + r.right) / 2;
    if (std::fabs(q.x - midX) > t) return false;
    int kind = kHandleNone;
    if (std::fabs(q.y - r.top) <= t) {
        kind = kHandleTop;
    } else if (std::fabs(q.y - r.bottom) <= t) {
        kind = kHandleBottom;
    }
    if (kind == kHandleNone) return false;
    if (out != nullptr) {
        out->Set(kind, 0, 0, r, this, beginResize);
    } else if (beginResize) {
        BeginResize(r);
    }
    return true;
}

void DLabelSingleline::DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                                   float s) const {
    if (!autoSize) {
        DElement::DrawHandles(g, pen, brush, s);
        return;
    }
    RECT r = Rect();
    int l = ScaleRound(r.left, s), t = ScaleRound(r.top, s), rt = ScaleRound(r.right, s),
        b = ScaleRound(r.bottom, s);
    int mx = (l + rt) / 2;
    POINT pts[2] = {{mx, t}, {mx, b}};
    for (POINT& p : pts) {
        if (angle != 0) {
            POINT d = RotateIntPoint(p.x - l, p.y - t, angle);
            p = POINT{l + d.x, t + d.y};
        }
        DrawHandleAt(g, pen, brush, p, 4);
    }
}

void DLabelSingleline::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    float bx = static_cast<float>(ScaleRound(x, s)), by = static_cast<float>(ScaleRound(y, s));
    float bw = static_cast<float>(ScaleRound(width, s)), bh = static_cast<float>(ScaleRound(height, s));
    auto family = MakeFontFamily(font);
    int style = FontStyleOf(font);
    float emSize = EmSizeForLineHeight(*family, style, font.lfHeight * s);
    Gdiplus::Font f(family.get(), emSize, style, Gdiplus::UnitPixel);
    COLORREF textColor_, background;
    DrawColors(textColor_, background);
    Gdiplus::SolidBrush textBrush(OpaqueColor(textColor_));
    bool hasBackground = !IsNoneColor(background);
    Gdiplus::SolidBrush backBrush(OpaqueColor(background));
    RotationScope rotation(g, angle, bx, by);
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    const int len = static_cast<int>(content.size());
    Gdiplus::RectF layout(bx, by, bw, bh);

    if (autoSize) {
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
        if (hasBackground) {
            Gdiplus::RectF box;
            g.MeasureString(content.c_str(), len, &f, Gdiplus::PointF(bx, by), &fmt, &box);
            g.FillRectangle(&backBrush, box);
        }
        g.DrawString(content.c_str(), len, &f, Gdiplus::PointF(bx, by), &fmt, &textBrush);
    } else {
        fmt.SetAlignment(AlignmentOf(hAlign));
        bool drawn = false;
        if (shrinkToFit) {
            Gdiplus::RectF box;
            g.MeasureString(content.c_str(), len, &f, Gdiplus::PointF(bx, by), &fmt, &box);
            if (box.Width > 0 && box.Width > bw) {
                if (hasBackground) g.FillRectangle(&backBrush, layout);
                fmt.SetAlignment(Gdiplus::StringAlignmentNear);
                Gdiplus::GraphicsPath path;
                path.AddString(content.c_str(), len, family.get(), style, emSize, Gdiplus::PointF(0, 0),
                               &fmt);
                Gdiplus::Matrix m;
                m.Translate(bx, by);
                m.Scale(bw / box.Width, 1.0f);
                path.Transform(&m);
                g.FillPath(&textBrush, &path);
                drawn = true;
            }
        }
        if (!drawn) {
            if (hasBackground) {
                if (fillBox) {
                    g.FillRectangle(&backBrush, layout);
                } else {
                    Gdiplus::RectF box;
                    g.MeasureString(content.c_str(), len, &f, layout, &fmt, &box);
                    g.FillRectangle(&backBrush, box);
                }
            }
            g.DrawString(content.c_str(), len, &f, layout, &fmt, &textBrush);
        }
    }
    if (selected) DrawSelectionFrame(g, bx, by, bw, bh);
}

// ---------------------------------------------------------------- multi line

void DLabelMultiline::Relayout(bool fitBox) {
    const std::u16string& text = MeasureText(content);
    Gdiplus::StringFormat fmt(0);
    if (autoSize) {
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
        Gdiplus::RectF box = MeasureUnits(*this, text, fmt, nullptr);
        measuredX = measuredY = 0;
        measuredWidth = AtLeastOne(Round(box.Width));
        measuredHeight = AtLeastOne(Round(box.Height));
        if (fitBox) {
            width = measuredWidth;
            height = measuredHeight;
        }
        return;
    }
    fmt.SetAlignment(AlignmentOf(hAlign));
    fmt.SetLineAlignment(AlignmentOf(vAlign));
    Gdiplus::RectF layout(0, 0, static_cast<float>(width), static_cast<float>(height));
    Gdiplus::RectF box = MeasureUnits(*this, text, fmt, &layout);
    measuredX = static_cast<int>(box.X);
    measuredY = static_cast<int>(box.Y);
    if (fitBox) {
        width = measuredWidth = AtLeastOne(Round(box.Width));
        height = measuredHeight = AtLeastOne(Round(box.Height));
    } else {
        measuredWidth = AtLeastOne(std::min(width, Round(box.Width)));
        measuredHeight = AtLeastOne(std::min(height, Round(box.Height)));
    }
}

bool DLabelMultiline::SetHeight(int units) {
    units = std::max(units, 200);
    if (units == height) return false;
    if (autoSize) return true;
    height = units;
    Relayout(false);
    return true;
}

void DLabelMultiline::SetRect(const RECT* r) {
    if (r == nullptr || autoSize) return;
    x = r->left;
    y = r->top;
    height = r->bottom - r->top;
    int w = r->right - r->left;
    if (w != width) {
        width = w;
        Relayout(false);
    }
}

bool DLabelMultiline::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    if (autoSize) return false;
    return HitTestBoxHandles(p, out, zoom, beginResize);
}

void DLabelMultiline::DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                                  float s) const {
    if (!autoSize) DElement::DrawHandles(g, pen, brush, s);
}

namespace {

// Draws text character by character with the vertical distances from the box's
// top stretched by lineHeight percent. An unpaired surrogate draws nothing.
void DrawWithLineHeight(Gdiplus::Graphics& g, const std::u16string& text, const Gdiplus::Font& f,
                        const Gdiplus::Brush& brush, const Gdiplus::RectF& layout, int hAlign,
                        int lineHeight) {
    Gdiplus::StringFormat fmt(0);
    fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
    fmt.SetAlignment(AlignmentOf(hAlign));
    std::vector<Gdiplus::CharacterRange> ranges;
    for (size_t i = 0; i < text.size();) {
        char16_t c = text[i];
        if (c >= 0xDC00 && c <= 0xDFFF) return;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return;
            ranges.emplace_back(static_cast<int>(i), 2);
            i += 2;
        } else {
            ranges.emplace_back(static_cast<int>(i), 1);
            i += 1;
        }
    }
    std::vector<DCharRect> chars;
    const float eps = 1.1920929e-7f;
    for (size_t start = 0; start < ranges.size(); start += 32) {
        int count = static_cast<int>(std::min<size_t>(32, ranges.size() - start));
        fmt.SetMeasurableCharacterRanges(count, ranges.data() + start);
        std::vector<Gdiplus::Region> regions(count);
        g.MeasureCharacterRanges(text.c_str(), static_cast<int>(text.size()), &f, layout, &fmt, count,
                                 regions.data());
        for (int k = 0; k < count; ++k) {
            Gdiplus::RectF b;
            regions[k].GetBounds(&b, &g);
            if (b.Width > eps && b.Height > eps) {
                const Gdiplus::CharacterRange& r = ranges[start + k];
                chars.push_back(DCharRect{text.substr(r.First, r.Length), b.X, b.Y, b.Width, b.Height});
            }
        }
    }
    if (chars.empty()) return;
    Gdiplus::StringFormat one(0);
    one.SetAlignment(Gdiplus::StringAlignmentNear);
    one.SetLineAlignment(Gdiplus::StringAlignmentNear);
    for (const DCharRect& c : chars) {
        float py = layout.Y + (c.y - layout.Y) * lineHeight / 100.0f;
        g.DrawString(c.text.c_str(), static_cast<int>(c.text.size()), &f, Gdiplus::RectF(c.x, py, 0, 0), &one,
                     &brush);
    }
}

}  // namespace

void DLabelMultiline::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    float bx = static_cast<float>(ScaleRound(x, s)), by = static_cast<float>(ScaleRound(y, s));
    float bw = static_cast<float>(ScaleRound(width, s)), bh = static_cast<float>(ScaleRound(height, s));
    auto family = MakeFontFamily(font);
    int style = FontStyleOf(font);
    float emSize = EmSizeForLineHeight(*family, style, font.lfHeight * s);
    Gdiplus::Font f(family.get(), emSize, style, Gdiplus::UnitPixel);
    COLORREF textColor_, background;
    DrawColors(textColor_, background);
    Gdiplus::SolidBrush textBrush(OpaqueColor(textColor_));
    bool hasBackground = !IsNoneColor(background);
    Gdiplus::SolidBrush backBrush(OpaqueColor(background));
    RotationScope rotation(g, angle, bx, by);
    Gdiplus::StringFormat fmt(0);
    const int len = static_cast<int>(content.size());
    Gdiplus::RectF layout(bx, by, bw, bh);

    if (autoSize) {
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
        const std::u16string& m = MeasureText(content);
        Gdiplus::RectF box;
        g.MeasureString(m.c_str(), static_cast<int>(m.size()), &f, Gdiplus::PointF(bx, by), &fmt, &box);
        if (hasBackground) g.FillRectangle(&backBrush, box);
        g.DrawString(content.c_str(), len, &f, Gdiplus::PointF(bx, by), &fmt, &textBrush);
        if (selected) DrawSelectionFrame(g, box.X, box.Y, box.Width, box.Height);
        return;
    }
    fmt.SetAlignment(AlignmentOf(hAlign));
    fmt.SetLineAlignment(AlignmentOf(vAlign));
    auto fillBackground = [&](const Gdiplus::RectF& measured) {
        if (!hasBackground) return;
        g.FillRectangle(&backBrush, fillBox ? layout : measured);
    };
    auto measureIn = [&](const Gdiplus::Font& font_, const Gdiplus::RectF& box) {
        Gdiplus::RectF out;
        g.MeasureString(content.c_str(), len, &font_, box, &fmt, &out);
        return out;
    };
    if (shrinkToFit) {
        Gdiplus::RectF unbounded(bx, by, bw, 0);
        Gdiplus::RectF first = measureIn(f, unbounded);
        if (first.Height > bh) {
            // One pixel smaller at a time, never below 5 pixels.
            float size = emSize - 1.0f;
            bool fitted = false;
            for (; size > 5.0f; size -= 1.0f) {
                Gdiplus::Font smaller(family.get(), size, style, Gdiplus::UnitPixel);
                Gdiplus::RectF box = measureIn(smaller, unbounded);
                if (box.Height <= bh) {
                    fillBackground(box);
                    g.DrawString(content.c_str(), len, &smaller, layout, &fmt, &textBrush);
                    fitted = true;
                    break;
                }
            }
            if (!fitted) {
                Gdiplus::Font smallest(family.get(), 5.0f, style, Gdiplus::UnitPixel);
                fillBackground(measureIn(smallest, layout));
                g.DrawString(content.c_str(), len, &smallest, layout, &fmt, &textBrush);
            }
        } else {
            fillBackground(first);
            g.DrawString(content.c_str(), len, &f, layout, &fmt, &textBrush);
        }
    } else if (lineHeight <= 0 || lineHeight == 100) {
        fillBackground(measureIn(f, layout));
        g.DrawString(content.c_str(), len, &f, layout, &fmt, &textBrush);
    } else {
        Gdiplus::RectF box = measureIn(f, layout);
        box.Height = box.Height * lineHeight / 100.0f;
        fillBackground(box);
        DrawWithLineHeight(g, content, f, textBrush, layout, hAlign, lineHeight);
    }
    if (selected) DrawSelectionFrame(g, bx, by, bw, bh);
}

}  // namespace tarnok
