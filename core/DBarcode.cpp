#include "core/DBarcode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/DBarcodeSymbols.h"
#include "core/DDraw.h"
#include "core/DPaper.h"
#include "core/DText.h"
#include "core/TextHelpers.h"

namespace tarnok {

namespace {

int RoundF(float v) { return RoundHalfAwayFromZero(v); }

// Dots to units at the dpi, in single precision.
int DotsToUnits(int dots, int dpi) {
    return RoundF(static_cast<float>(dots) * 2540.0f / static_cast<float>(dpi));
}

// Whether a code of that content stays far inside int once sized in units: at
// most 128 modules of the widest bar per character. A content beyond it (only a
// damaged file holds one) gets no symbol, on every path that builds one: the
// reader, an undo, a resize.
bool CodeSizeFits(size_t chars, int narrowWidth, int dpi) {
    uint64_t dots =
        (static_cast<uint64_t>(chars) + 8) * 128 * static_cast<uint64_t>(std::max(narrowWidth, 1));
    uint64_t units = dots * 2540 / static_cast<uint64_t>(dpi > 0 ? dpi : 203);
    return units < (uint64_t{1} << 29);
}

bool IsCorner(int kind) { return kind == 0 || kind == 2 || kind == 4 || kind == 6; }
bool MovesLeft(int kind) { return kind == 0 || kind == 6 || kind == 7; }
bool MovesRight(int kind) { return kind == 2 || kind == 3 || kind == 4; }
bool MovesTop(int kind) { return kind == 0 || kind == 1 || kind == 2; }
bool MovesBottom(int kind) { return kind == 4 || kind == 5 || kind == 6; }

}  // namespace

// ================================================================ DBarcode

DBarcode::DBarcode(DPaper* p) : DElement(p, kElementBarcode) {
    font.lfHeight = 9;
    font.lfWeight = win::FW_NORMAL;
    win::SetFaceName(font, u"Arial");
}

DBarcode::~DBarcode() = default;

bool DBarcode::HasSymbol() const { return symbol && !symbol->IsEmpty(); }

int DBarcode::GetMinHeight() const {
    int n = font.lfHeight >= 7 && font.lfHeight <= 20 ? font.lfHeight : 9;
    return RoundF(static_cast<float>(narrowWidth) * static_cast<float>(n) * 2540.0f /
                  static_cast<float>(Dpi()));
}

bool DBarcode::SetHeight(int units) {
    units = std::min(std::max(units, GetMinHeight()), kMaxSymbolHeight);
    if (units == symbolHeight) return false;
    symbolHeight = units;
    Regenerate();
    return true;
}

bool DBarcode::SetContent(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    if (!CheckBarcodeText(autoCheckDigit, symbology, text)) return false;
    content = text;
    Regenerate();
    return true;
}

bool DBarcode::SetBoundContent(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    content = text;
    if (!CheckBarcodeText(autoCheckDigit, symbology, text)) {
        // No code from the previous record may stay on the label.
        symbol.reset();
        width = height = 2 * quietZone;
        return true;
    }
    Regenerate();
    return true;
}

bool DBarcode::ApplyDefaultContent() {
    std::u16string shown = FormatDefaultContent(false, formatType, format, dataSource, defaultContent);
    return SetBoundContent(shown.c_str());
}

bool DBarcode::SetDataSource(const char16_t* field) {
    if (field == nullptr || dataSource == field) return false;
    dataSource = field;
    return true;
}

bool DBarcode::Configure(const char16_t* c, const char16_t* sym, int nw, int sh, int qz, int align,
                         float ratio, bool check, bool text, bool top, bool stars, bool custom,
                         const LOGFONTW* f) {
    if (c == nullptr || sym == nullptr) return false;
    bool changed = false;
    auto set = [&changed](auto& field, const auto& value) {
        if (!(field == value)) {
            field = value;
            changed = true;
        }
    };
    set(content, std::u16string(c));
    set(symbology, std::u16string(sym));
    set(narrowWidth, nw);
    set(symbolHeight, std::min(sh, kMaxSymbolHeight));
    set(quietZone, qz);
    set(textAlign, align);
    set(wideRatio, ratio);
    set(autoCheckDigit, check);
    set(showText, text);
    set(textOnTop, top);
    set(showStars, stars);
    set(customFont, custom);
    if (f != nullptr && std::memcmp(f, &font, sizeof(LOGFONTW)) != 0) {
        font = *f;
        if (customFont) changed = true;
    }
    if (changed) Regenerate();
    return changed;
}

void DBarcode::Regenerate() {
    int dpi = Dpi();
    if (!content.empty() && !symbology.empty() && narrowWidth > 0 && symbolHeight > 0 &&
        CodeSizeFits(content.size(), narrowWidth, dpi)) {
        int barHeight = RoundF(static_cast<float>(dpi) * static_cast<float>(symbolHeight) / 2540.0f);
        auto info = std::make_shared<DPathInfo>();
        int cols = 0, rows = 0;
        if (BuildBarcode1D(*info->path, cols, rows, *this, barHeight)) {
            info->columns = cols;
            info->rows = rows;
            width = 2 * quietZone + DotsToUnits(cols, dpi);
            height = 2 * quietZone + DotsToUnits(rows, dpi);
            symbol = std::move(info);
            return;
        }
    }
    width = height = 2 * quietZone;
    symbol.reset();
}

void DBarcode::EndResize(const RECT& start) {
    if (width != start.right - start.left || y + height != start.bottom) Regenerate();
}

std::u16string DBarcode::GetTypeName() const { return u"一维码"; }

void DBarcode::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DBarcode::SetRect(const RECT* r) {
    if (r == nullptr) return;
    int w = r->right - r->left;
    int h = r->bottom - r->top;
    int t = GetMinHeight();
    y = r->top;
    bool resizeBars = false;
    if (w == width) {
        x = r->left;
    } else if ((w < width && narrowWidth > 1) || (w > width && narrowWidth < 10)) {
        // A barcode without a symbol (or without a narrow width) has no step.
        int unit = narrowWidth > 0 ? (width - 2 * quietZone) / narrowWidth : 0;
        if (unit > 0) {
            int n = RoundF(static_cast<float>(w) / static_cast<float>(unit));
            n = w < width ? std::max(n, 1) : std::min(n, 10);
            if (n != narrowWidth) {
                x = r->left;
                narrowWidth = n;
                resizeBars = true;
            }
        }
    }
    if (!resizeBars && h == height) return;
    int inner = h - 2 * quietZone;
    if (showText) {
        symbolHeight = std::min(std::max(inner - t, t), kMaxSymbolHeight);
        Regenerate();
        height = t + symbolHeight + 2 * quietZone;
    } else {
        symbolHeight = std::min(std::max(inner, t), kMaxSymbolHeight);
        Regenerate();
    }
}

void DBarcode::ResizeByHandle(int kind, int, int, int, int, int dx, int dy, bool, const RECT& start) {
    if (angle != 0) {
        POINT d = RotateIntPoint(dx, dy, -angle);
        dx = d.x;
        dy = d.y;
    }
    RECT r = start;
    int unit = narrowWidth > 0 && HasSymbol() ? (width - 2 * quietZone) / narrowWidth : 0;
    if (unit > 0) {
        int n = (start.right - start.left) / unit;
        int k = RoundF(static_cast<float>(dx) / static_cast<float>(unit));
        if (MovesLeft(kind)) {
            k = dx < 1 ? std::max(k, n - 10) : std::min(k, n - 1);
            r.left = std::min(start.left + k * unit, start.right);
        } else if (MovesRight(kind)) {
            k = dx < 1 ? std::max(k, 1 - n) : std::min(k, 10 - n);
            r.right = std::max(start.left, start.right + k * unit);
        }
    }
    int t = GetMinHeight();
    int minimum = showText ? 2 * t : t;
    if (MovesTop(kind)) {
        r.top = std::min(start.top + dy, start.bottom - minimum);
    } else if (MovesBottom(kind)) {
        r.bottom = start.bottom + dy;
        if (r.bottom <= start.top + minimum) r.bottom = start.top + minimum;
    }
    ReanchorRotated(r, start, angle);
    SetRect(&r);
}

void DBarcode::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    float bx = x * s, by = y * s, bw = width * s, bh = height * s;
    RotationScope rotation(g, angle, bx, by);
    if (HasSymbol()) {
        if (!IsNoneColor(backgroundColor) && backgroundColor != color) {
            Gdiplus::SolidBrush back(OpaqueColor(backgroundColor));
            g.FillRectangle(&back, bx, by, bw, bh);
        }
        std::unique_ptr<Gdiplus::GraphicsPath> path(symbol->path->Clone());
        Gdiplus::Matrix m;
        m.Translate((x + quietZone) * s, (y + quietZone) * s);
        m.Scale((width - 2 * quietZone) * s / symbol->columns, (height - 2 * quietZone) * s / symbol->rows);
        path->Transform(&m);
        Gdiplus::SolidBrush brush(OpaqueColor(color));
        g.FillPath(&brush, path.get());
    }
    if (selected) DrawSelectionFrame(g, bx, by, bw, bh);
}

// ================================================================ DBarcode2D

DBarcode2D::DBarcode2D(DPaper* p) : DElement(p, kElementBarcode2D) {}

DBarcode2D::~DBarcode2D() = default;

bool DBarcode2D::HasSymbol() const { return symbol && !symbol->IsEmpty(); }

bool DBarcode2D::IsPdf417() const {
    static const std::u16string kPdf = u"pdf 417";
    if (symbology.size() != kPdf.size()) return false;
    for (size_t i = 0; i < kPdf.size(); ++i) {
        char16_t c = symbology[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kPdf[i]) return false;
    }
    return true;
}

bool DBarcode2D::SetContent(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    content = text;
    Regenerate(false);
    return true;
}

bool DBarcode2D::SetBoundContent(const char16_t* text) {
    if (text == nullptr || content == text) return false;
    content = text;
    if (!Regenerate(false)) {
        // No code from the previous record may stay on the label.
        symbol.reset();
        if (!fixedSize) UpdateSize();
    }
    return true;
}

bool DBarcode2D::ApplyDefaultContent() {
    std::u16string shown = FormatDefaultContent(false, formatType, format, dataSource, defaultContent);
    return SetBoundContent(shown.c_str());
}

bool DBarcode2D::SetDataSource(const char16_t* field) {
    if (field == nullptr || dataSource == field) return false;
    dataSource = field;
    return true;
}

bool DBarcode2D::SetWidth(int units) {
    if (!fixedSize || units < 1 || units == width) return false;
    width = units;
    if (!IsPdf417()) height = units;
    return true;
}

bool DBarcode2D::SetHeight(int units) {
    if (!fixedSize || units < 1 || units == height) return false;
    height = units;
    if (!IsPdf417()) width = units;
    return true;
}

bool DBarcode2D::SetMagnificationX(int m) {
    m = std::clamp(m, 1, 100);
    if (m == magnificationX) return false;
    magnificationX = m;
    if (!IsPdf417()) magnificationY = m;
    if (!fixedSize) UpdateSize();
    return true;
}

bool DBarcode2D::SetMagnificationY(int m) {
    m = std::clamp(m, 1, 100);
    if (m == magnificationY) return false;
    magnificationY = m;
    if (!IsPdf417()) magnificationX = m;
    if (!fixedSize) UpdateSize();
    return true;
}

void DBarcode2D::UpdateSize() {
    float dpi = static_cast<float>(Dpi());
    if (HasSymbol()) {
        height = RoundF(symbol->rows * magnificationY * 2540.0f / dpi) + 2 * quietZone;
        width = RoundF(magnificationX * symbol->columns * 2540.0f / dpi) + 2 * quietZone;
    } else {
        width = height = RoundF(magnificationY * 10 * 2540.0f / dpi) + 2 * quietZone;
    }
}

bool DBarcode2D::Regenerate(bool resize) {
    bool built = false;
    if (!content.empty() && !symbology.empty()) {
        auto info = std::make_shared<DPathInfo>();
        int cols = 0, rows = 0;
        if (BuildBarcode2D(*info->path, cols, rows, *this)) {
            info->columns = cols;
            info->rows = rows;
            symbol = std::move(info);
            built = true;
        }
    }
    // Without content or symbology there is nothing to show; a content the
    // encoder refuses keeps the previous symbol (a designer edit is undone
    // by the user, not by losing the code). Bound values clear it instead.
    if (content.empty() || symbology.empty()) symbol.reset();
    if (resize || !fixedSize) UpdateSize();
    return built;
}

std::u16string DBarcode2D::GetTypeName() const { return u"二维码"; }

void DBarcode2D::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + width, y + height};
}

void DBarcode2D::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    if (fixedSize) {
        width = r->right - r->left;
        height = r->bottom - r->top;
        return;
    }
    int q2 = 2 * quietZone;
    bool changed = false;
    int innerW = r->right - r->left - q2;
    int divX = (width - q2) / std::max(magnificationX, 1);
    if (innerW >= 1 && divX > 0) {
        int m = std::clamp(RoundF(static_cast<float>(innerW) / static_cast<float>(divX)), 1, 100);
        if (m != magnificationX) {
            magnificationX = m;
            changed = true;
        }
    }
    int innerH = r->bottom - r->top - q2;
    int divY = (height - q2) / std::max(magnificationY, 1);
    if (innerH > 0 && divY > 0) {
        int m = std::clamp(RoundF(static_cast<float>(innerH) / static_cast<float>(divY)), 1, 100);
        if (m != magnificationY) {
            magnificationY = m;
            changed = true;
        }
    }
    if (changed) UpdateSize();
}

namespace {

// Moves a start edge (left or top) by whole steps, growing for d <= 0.
int StepStartEdge(int edge, int opposite, int d, int unit) {
    int n = (opposite - edge) / unit;
    int k = RoundHalfAwayFromZero(2.0f * d / unit);
    k = d <= 0 ? std::max(k, n - 100) : std::min(k, n - 1);
    return std::min(edge + k * unit, opposite);
}

// Moves an end edge (right or bottom) by whole steps, growing for d >= 1.
int StepEndEdge(int edge, int opposite, int d, int unit) {
    int n = (edge - opposite) / unit;
    int k = RoundHalfAwayFromZero(2.0f * d / unit);
    k = d >= 1 ? std::min(k, 100 - n) : std::max(k, 1 - n);
    return std::max(edge + k * unit, opposite);
}

}  // namespace

void DBarcode2D::ResizeByHandle(int kind, int, int, int, int, int dx, int dy, bool, const RECT& start) {
    if (kind < 0 || kind > 7) return;
    if (angle != 0) {
        POINT d = RotateIntPoint(dx, dy, -angle);
        dx = d.x;
        dy = d.y;
    }
    RECT r = start;
    int q2 = 2 * quietZone;
    int unitX = std::max(1, (width - q2) / std::max(magnificationX, 1));
    int unitY = std::max(1, (height - q2) / std::max(magnificationY, 1));
    if (IsPdf417()) {
        if (MovesLeft(kind)) {
            r.left = fixedSize ? std::min(start.left + dx, start.right - 1)
                               : StepStartEdge(start.left, start.right, dx, unitX);
        } else if (MovesRight(kind)) {
            r.right = fixedSize ? std::max(start.right + dx, start.left + 1)
                                : StepEndEdge(start.right, start.left, dx, unitX);
        }
        if (MovesTop(kind)) {
            r.top = fixedSize ? std::min(start.top + dy, start.bottom - 1)
                              : StepStartEdge(start.top, start.bottom, dy, unitY);
        } else if (MovesBottom(kind)) {
            r.bottom = fixedSize ? std::max(start.bottom + dy, start.top + 1)
                                 : StepEndEdge(start.bottom, start.top, dy, unitY);
        }
    } else {
        bool horizontal = kind == 3 || kind == 7 || (IsCorner(kind) && std::abs(dx) >= std::abs(dy));
        int d = horizontal ? dx : dy;
        bool startEdges =
            kind == 0 || kind == 1 || kind == 7 || (kind == 6 && horizontal) || (kind == 2 && !horizontal);
        int unit = horizontal ? unitX : unitY;
        if (startEdges) {
            int move;
            if (fixedSize) {
                move = d;
            } else {
                int edge = horizontal ? start.left : start.top;
                int opposite = horizontal ? start.right : start.bottom;
                move = StepStartEdge(edge, opposite, d, unit) - edge;
            }
            r.left = std::min(start.left + move, start.right - (fixedSize ? 1 : 0));
            r.top = std::min(start.top + move, start.bottom - (fixedSize ? 1 : 0));
        } else {
            int move;
            if (fixedSize) {
                move = d;
            } else {
                int edge = horizontal ? start.right : start.bottom;
                int opposite = horizontal ? start.left : start.top;
                move = StepEndEdge(edge, opposite, d, unit) - edge;
            }
            r.right = std::max(start.right + move, start.left + (fixedSize ? 1 : 0));
            r.bottom = std::max(start.bottom + move, start.top + (fixedSize ? 1 : 0));
        }
    }
    ReanchorRotated(r, start, angle);
    SetRect(&r);
}

void DBarcode2D::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    if (width < 1 || height < 1 || paper == nullptr || paper->dpi < 1) return;
    int dpi = paper->dpi;
    int X = ScaleRound(x, s), Y = ScaleRound(y, s), W = ScaleRound(width, s), H = ScaleRound(height, s);
    RotationScope rotation(g, angle, static_cast<float>(X), static_cast<float>(Y));
    if (HasSymbol()) {
        if (!IsNoneColor(backgroundColor) && backgroundColor != color) {
            Gdiplus::SolidBrush back(OpaqueColor(backgroundColor));
            g.FillRectangle(&back, X, Y, W, H);
        }
        std::unique_ptr<Gdiplus::GraphicsPath> path(symbol->path->Clone());
        bool draw = true;
        Gdiplus::Matrix m;
        if (fixedSize) {
            float q = quietZone * s;
            if (2 * q >= W) {
                draw = false;
            } else {
                m.Translate(X + q, Y + q);
                m.Scale((W - 2 * q) / symbol->columns, (H - 2 * q) / symbol->rows);
            }
        } else {
            m.Translate(X + quietZone * s, Y + quietZone * s);
            m.Scale(static_cast<float>(magnificationX * 2540 / dpi) * s,
                    static_cast<float>(magnificationY * 2540 / dpi) * s);
        }
        if (draw) {
            path->Transform(&m);
            Gdiplus::SolidBrush brush(OpaqueColor(color));
            g.FillPath(&brush, path.get());
            if (logo && path->GetPointCount() > 0) {
                Gdiplus::RectF b;
                path->GetBounds(&b);
                float lw = 0.23f * b.Width, lh = 0.23f * b.Height;
                float lx = b.X + (b.Width - lw) / 2, ly = b.Y + (b.Height - lh) / 2;
                float r = 0.1f * lw, d = 2 * r;
                Gdiplus::GraphicsPath plate;
                plate.AddArc(lx, ly, d, d, 180.0f, 90.0f);
                plate.AddArc(lx + lw - d, ly, d, d, 270.0f, 90.0f);
                plate.AddArc(lx + lw - d, ly + lh - d, d, d, 0.0f, 90.0f);
                plate.AddArc(lx, ly + lh - d, d, d, 90.0f, 90.0f);
                plate.CloseFigure();
                Gdiplus::SolidBrush white(Gdiplus::Color(0xffffffff));
                g.FillPath(&white, &plate);
                g.DrawImage(logo.get(), Gdiplus::RectF(lx + r, ly + r, 0.8f * lw, 0.8f * lh));
            }
        }
    }
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

// Every field the drawing reads, the shared symbol by identity.
void DBarcode::AddDrawKey(DDrawKey& key) const {
    key.Add(symbol.get()).Add(printFlag).Add(showText).Add(textOnTop).Add(autoCheckDigit);
    key.Add(showStars).Add(customFont).Add(printAsGraphic).Add(serialFactor).Add(formatType);
    key.Add(formInput).Add(keyField).Add(textAlign).Add(width).Add(height).Add(narrowWidth);
    key.Add(symbolHeight).Add(color).Add(backgroundColor).Add(quietZone).Add(wideRatio).Add(font);
    key.Add(dataSource).Add(content).Add(symbology).Add(defaultContent).Add(format);
}

// Every field the drawing reads, the shared symbol and logo by identity.
void DBarcode2D::AddDrawKey(DDrawKey& key) const {
    key.Add(symbol.get()).Add(logo.get()).Add(printAsGraphic).Add(qrAutoExtend).Add(serialFactor);
    key.Add(formatType).Add(formInput).Add(keyField).Add(fixedSize).Add(width).Add(height);
    key.Add(magnificationX).Add(magnificationY).Add(qrLevel).Add(qrVersion).Add(qrMask);
    key.Add(color).Add(backgroundColor).Add(quietZone);
    key.Add(dataSource).Add(content).Add(symbology).Add(defaultContent).Add(format);
}

}  // namespace tarnok
