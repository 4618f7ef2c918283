/*
 * Implements the two text elements over DLabel's shared fields. Setters that change what is shown
 * call the virtual Relayout. Relayout measures the text with GDI+ in label units and stores the
 * measured size and offset, and also the box for an auto-size or fitted label. SetRect and
 * SetHeight feed a dragged box back into that layout. Contains, the handle code and Draw all
 * rotate about the box's top-left corner.
 */
#include "core/DText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/DDraw.h"
#include "core/TextHelpers.h"
#include "core/TextLayout.h"
#include "core/ValueFormat.h"

namespace tarnok {

namespace {

// Empty content is measured as this one narrow character, so an empty label still gets a line's
// height and a small nonzero width.
const char16_t kEmptyMeasure[] = u"i";

// A text measuring 0.4 units rounds to 0 and is stored as 1, so no measured size is ever 0 or
// negative.
int AtLeastOne(int v) { return v < 1 ? 1 : v; }

// The text measured (empty content as "i").
const std::u16string& MeasureText(const std::u16string& content) {
    // The result refers either to this static or to the caller's content, so it is only valid
    // while that content is neither changed nor destroyed.
    static const std::u16string i(kEmptyMeasure);
    return content.empty() ? i : content;
}

// Measures in label units: the font's line is lfHeight units high.
Gdiplus::RectF MeasureUnits(const DLabel& e, const std::u16string& text, const Gdiplus::StringFormat& fmt,
                            const Gdiplus::RectF* layout) {
    auto font = MakeLineFont(e.font, static_cast<float>(e.font.lfHeight));
    Gdiplus::RectF box;
    Gdiplus::Graphics& g = MeasuringGraphics();
    // With a layout rectangle, alignment and wrapping apply inside width by height, and box.X and
    // box.Y give the text's place in the box. From a point origin there is no width to wrap at.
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

// The defaulted assignment copies the DElement part again along with every DLabel field. Only the
// offset is cleared; the measured width and height keep the source's values until the next
// Relayout.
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

// Nothing here calls Relayout, so a single-line label copied as multi-line keeps its single-line
// measurements until the next layout.
std::unique_ptr<DLabel> DLabel::CopyAs(const DLabel& other, int type) {
    if (type == kElementSingleLine) return std::make_unique<DLabelSingleline>(other);
    if (type == kElementMultiLine) return std::make_unique<DLabelMultiline>(other);
    return nullptr;
}

// False means nothing changed. Otherwise fitBox is set only for an auto-size label, so its box
// follows the new text while a fixed box keeps its size.
bool DLabel::SetText(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    content = text;
    Relayout(autoSize != 0);
    return true;
}

std::u16string FormatDefaultContent(bool humanReadable, int formatType, const std::u16string& format,
                                    const std::u16string& dataSource, const std::u16string& defaultContent) {
    if (format.empty()) return defaultContent;
    // The typed content goes into a one-field JSON record keyed by the data source name, so the
    // format rule reads it as if the bound field held it.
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
    // The comparison is bytewise over the whole LOGFONTW, so any differing byte, even one after
    // the face name's terminator, counts as a change.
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
    // For an auto-size label only the measured text rectangle counts, offset by measuredX and
    // measuredY. The point is first rotated back by -angle about (x, y), and edges count as
    // inside.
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
    // Inverse swaps the two colours, each masked to its low 24 bits, which drops any value held in
    // the top byte.
    if (inverse) {
        text = backgroundColor & 0x00FFFFFFu;
        background = textColor & 0x00FFFFFFu;
    }
}

// ---------------------------------------------------------------- single line

void DLabelSingleline::Relayout(bool fitBox) {
    // The height always equals font.lfHeight, and an auto-size label takes the unbounded text
    // width at offset 0. In a fixed box the text is placed by hAlign, so a 400-unit text centred
    // in a 1000-unit box gets measuredX near 300. Without fitBox the measured width is capped at
    // the box width.
    const std::u16string& text = MeasureText(content);
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    if (autoSize) {
        fmt.SetAlignment(Gdiplus::StringAlignmentNear);
        Gdiplus::RectF box = MeasureUnits(*this, text, fmt, nullptr);
        measuredX = measuredY = 0;
        width = measuredWidth = AtLeastOne(Round(box.Width));
    } else {
        fmt.SetAlignment(TextAlignment(hAlign));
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
    // Values under 200 are raised to 200. The single-line height is the font size, so lfHeight
    // follows it before the relayout.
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
    // An auto-size label takes only position and height from the rectangle. The height becomes the
    // font height and the width snaps back to the measured text width, so horizontal drags do
    // nothing.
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
    // A height change relayouts with the new font size. A width change alone does so only for a
    // non-left alignment (hAlign not 0), whose offset depends on the width.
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
    // An auto-size label has only the top and bottom centre handles, as its width follows the
    // text. After undoing the rotation, the point must be within tolerance of the middle x and of
    // one of those edges.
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
    // Positions are scaled first; each offset from the scaled top-left is then rotated by angle,
    // the same pivot Draw uses.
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

namespace {

// The text box of the element at scale s, as the designer lays it out.
TextBoxSpec DrawSpec(const DLabel& e, float s) {
    TextBoxSpec t;
    t.box = Gdiplus::RectF(static_cast<float>(ScaleRound(e.x, s)), static_cast<float>(ScaleRound(e.y, s)),
                           static_cast<float>(ScaleRound(e.width, s)),
                           static_cast<float>(ScaleRound(e.height, s)));
    // The box is in scaled pixels, while units keeps the unscaled width, font height and height. A
    // single-line label gets lineSpacing 0 whatever lineHeight holds.
    t.lineHeight = e.font.lfHeight * s;
    t.singleLine = e.IsSingleLine();
    t.autoSize = e.autoSize != 0;
    t.fillBox = e.fillBox != 0;
    t.shrinkToFit = e.shrinkToFit != 0;
    t.hAlign = e.hAlign;
    t.vAlign = e.vAlign;
    t.lineSpacing = t.singleLine ? 0 : e.lineHeight;
    t.autoSizeUnbounded = true;
    t.units = TextUnits{static_cast<float>(e.width), static_cast<float>(e.font.lfHeight),
                        static_cast<float>(e.height)};
    return t;
}

}  // namespace

void DLabelSingleline::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    const TextBoxSpec t = DrawSpec(*this, s);
    COLORREF text, background;
    DrawColors(text, background);
    RotationScope rotation(g, angle, t.box.X, t.box.Y);
    DrawTextBox(g, content, font, t, text, background);
    if (selected) DrawSelectionFrame(g, t.box.X, t.box.Y, t.box.Width, t.box.Height);
}

// ---------------------------------------------------------------- multi line

void DLabelMultiline::Relayout(bool fitBox) {
    const std::u16string& text = MeasureText(content);
    Gdiplus::StringFormat fmt(0);
    // An auto-size label measures without a wrapping width, so only explicit line breaks start
    // lines, and its box changes only with fitBox. A fixed box wraps inside width by height.
    // There, fitBox resizes the box to the wrapped text; otherwise the measured sizes are capped
    // at the box.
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
    fmt.SetAlignment(TextAlignment(hAlign));
    fmt.SetLineAlignment(TextAlignment(vAlign));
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
    // Unlike the single-line version, the font stays as it is. An auto-size label returns true
    // without storing anything.
    units = std::max(units, 200);
    if (units == height) return false;
    if (autoSize) return true;
    height = units;
    Relayout(false);
    return true;
}

void DLabelMultiline::SetRect(const RECT* r) {
    // An auto-size label ignores the rectangle, position included. Otherwise the height is taken
    // as is, and only a width change, which re-wraps the text, triggers a relayout.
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

void DLabelMultiline::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    const TextBoxSpec t = DrawSpec(*this, s);
    COLORREF text, background;
    DrawColors(text, background);
    RotationScope rotation(g, angle, t.box.X, t.box.Y);
    const Gdiplus::RectF measured = DrawTextBox(g, content, font, t, text, background);
    if (!selected) return;
    // An auto-size text has no box of its own: its frame is the measured text.
    const Gdiplus::RectF& frame = t.autoSize ? measured : t.box;
    DrawSelectionFrame(g, frame.X, frame.Y, frame.Width, frame.Height);
}

// Every field the drawing reads.
void DLabel::AddDrawKey(DDrawKey& key) const {
    key.Add(inverse).Add(autoSize).Add(fillBox).Add(serialFactor).Add(shrinkToFit);
    key.Add(formInput).Add(formatType).Add(keyField).Add(inputType).Add(width).Add(height);
    key.Add(hAlign).Add(vAlign).Add(textColor).Add(backgroundColor).Add(lineHeight).Add(font);
    // The measured sizes and offset are part of the key, so a relayout alone changes it.
    key.Add(measuredWidth).Add(measuredHeight).Add(measuredX).Add(measuredY);
    key.Add(dataSource).Add(format).Add(content).Add(defaultContent);
    key.Add(serialFactorId).Add(serialFactorName).Add(inputDefinition);
}

}  // namespace tarnok
