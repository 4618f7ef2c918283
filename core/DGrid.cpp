#include "core/DGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/DDraw.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"

namespace tarnok {

namespace {

DGridColumns DeepCopy(const DGridColumns& cols) {
    DGridColumns out;
    out.reserve(cols.size());
    for (const auto& c : cols) {
        if (c) out.push_back(std::make_unique<DGridColumn>(*c));
    }
    return out;
}

}  // namespace

bool GridColumnsEqual(const DGridColumns& a, const DGridColumns& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] != b[i]) return false;
            continue;
        }
        if (!(*a[i] == *b[i])) return false;
    }
    return true;
}

void GridColumnsToJson(const DGridColumns& columns, std::string& out) {
    Json::Value root(Json::arrayValue);
    for (const auto& c : columns) {
        if (!c) continue;
        Json::Value item(Json::objectValue);
        item["Name"] = WideStringToUtf8(c->name);
        item["Value"] = WideStringToUtf8(c->value);
        item["DataSource"] = WideStringToUtf8(c->dataSource);
        item["Align"] = c->align;
        item["Weight"] = c->weight;
        root.append(item);
    }
    out = WriteStyledJson(root);
}

void GridColumnsFromJson(const char* utf8, int length, DGridColumns& out) {
    out.clear();
    if (utf8 == nullptr || length <= 0) return;
    Json::Value root;
    if (!ParseJson(std::string(utf8, static_cast<size_t>(length)), root)) return;
    if (!root.isArray() || root.empty()) return;
    for (const Json::Value& item : root) {
        if (!item.isObject()) continue;
        const Json::Value* name = item.find("Name", "Name" + 4);
        const Json::Value* value = item.find("Value", "Value" + 5);
        const Json::Value* ds = item.find("DataSource", "DataSource" + 10);
        const Json::Value* align = item.find("Align", "Align" + 5);
        const Json::Value* weight = item.find("Weight", "Weight" + 6);
        if (!name || !value || !ds || !align || !weight) continue;
        if (!name->isString() || !value->isString() || !ds->isString()) continue;
        if (!IsJsonInteger(*align) || !IsJsonInteger(*weight)) continue;
        auto col = std::make_unique<DGridColumn>();
        Utf8StringToWideInto(name->asString(), col->name);
        Utf8StringToWideInto(value->asString(), col->value);
        Utf8StringToWideInto(ds->asString(), col->dataSource);
        col->align = align->asInt();
        col->weight = weight->asInt();
        out.push_back(std::move(col));
    }
}

DGrid::DGrid(DPaper* p) : DElement(p, kElementGrid), font(DefaultModelFont()) {}

DGrid::DGrid(DPaper* p, POINT origin, int w, int r, int follow, int rh, int lw, int ds, COLORREF lc,
             const char16_t* source)
    : DElement(p, kElementGrid),
      width(w),
      rowHeight(rh),
      rows(r),
      rowsFollowData(follow),
      lineWidth(lw),
      dashStyle(ds),
      lineColor(lc),
      font(DefaultModelFont()) {
    x = origin.x;
    y = origin.y;
    if (source != nullptr) dataSource = source;
}

DGrid::DGrid(const DGrid& o)
    : DElement(o),
      width(o.width),
      rowHeight(o.rowHeight),
      rows(o.rows),
      rowsFollowData(o.rowsFollowData),
      lineWidth(o.lineWidth),
      dashStyle(o.dashStyle),
      lineColor(o.lineColor),
      reservedValue(o.reservedValue),
      font(o.font),
      dataSource(o.dataSource),
      columns(DeepCopy(o.columns)) {}

DGrid::DGrid(const DGrid& o, int newId) : DGrid(o) { id = newId; }

DGrid::~DGrid() = default;

bool DGrid::SetDataJson(const std::string& text) {
    if (data.isArray() || data.isObject()) data.clear();
    if (text.empty()) return false;
    Json::Value parsed;
    bool ok = ParseJson(text, parsed);
    data = std::move(parsed);
    return ok && (data.isNull() || data.isArray());
}

bool DGrid::SetColumns(const DGridColumns& cols) {
    if (GridColumnsEqual(cols, columns)) return false;
    columns = DeepCopy(cols);
    return true;
}

bool DGrid::SetDataSource(const char16_t* field) {
    if (field == nullptr || dataSource == field) return false;
    dataSource = field;
    return true;
}

bool DGrid::SetFont(const LOGFONTW* f) {
    if (f == nullptr || std::memcmp(f, &font, sizeof(LOGFONTW)) == 0) return false;
    font = *f;
    return true;
}

int DGrid::DrawnRowCount() const {
    if (rowsFollowData && !data.isNull()) {
        if (data.isArray()) return std::max(0, std::min<int>(rows, static_cast<int>(data.size())));
        return 0;
    }
    return std::max(rows, 0);
}

std::vector<int> DGrid::ColumnPixelWidths(float scale) const {
    std::vector<int> out;
    long long total = 0;
    for (const auto& c : columns) total += c ? c->weight : 0;
    if (total < 1) return out;
    for (const auto& c : columns) {
        int w = c ? c->weight : 0;
        out.push_back(
            RoundHalfAwayFromZero(static_cast<float>(width * scale * w / static_cast<double>(total))));
    }
    return out;
}

std::u16string DGrid::CellText(int r, const DGridColumn& column) const {
    if (data.isNull()) return column.value;
    if (data.isArray()) {
        if (!column.dataSource.empty()) {
            std::u16string text;
            if (!JsonRowGetTextWide(data, static_cast<unsigned>(r), column.dataSource.c_str(), text))
                text.clear();
            return text;
        }
        return r < static_cast<int>(data.size()) ? column.value : std::u16string();
    }
    return std::u16string();
}

std::u16string DGrid::GetTypeName() const { return u"动态表格"; }

void DGrid::GetRect(RECT* out) const {
    // Row counts from a file may be absurd; the box saturates instead of overflowing.
    long long bottom = static_cast<long long>(y) + (static_cast<long long>(rows) + 1) * rowHeight;
    bottom = std::clamp<long long>(bottom, INT32_MIN, INT32_MAX);
    if (out != nullptr) *out = RECT{x, y, x + width, static_cast<int>(bottom)};
}

void DGrid::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
    width = r->right - r->left;
}

bool DGrid::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    double t = HandleTolerance(zoom, Dpi());
    RECT r = Rect();
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    int m = (r.top + r.bottom) / 2;
    int kind = kHandleNone;
    if (std::fabs(q.x - r.right) <= t && std::fabs(q.y - m) <= t) {
        kind = kHandleRight;
    } else if (std::fabs(q.x - r.left) <= t && std::fabs(q.y - m) <= t) {
        kind = kHandleLeft;
    }
    if (kind == kHandleNone) return false;
    if (out != nullptr) {
        out->Set(kind, 0, 0, r, this, beginResize);
    } else if (beginResize) {
        BeginResize(r);
    }
    return true;
}

void DGrid::ResizeByHandle(int kind, int, int, int, int, int dx, int dy, bool, const RECT& start) {
    if (angle != 0) {
        POINT d = RotateIntPoint(dx, dy, -angle);
        dx = d.x;
    }
    RECT r = start;
    if (kind == kHandleRight) {
        r.right = std::max(start.left + 1, start.right + dx);
    } else if (kind == kHandleLeft) {
        r.left = std::min(start.left + dx, start.right - 1);
    } else {
        return;
    }
    ReanchorRotated(r, start, angle);
    SetRect(&r);
}

void DGrid::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    int n = DrawnRowCount();
    double fullHeight = std::clamp((n + 1.0) * rowHeight * s, -1e9, 1e9);
    int H = RoundHalfAwayFromZero(static_cast<float>(fullHeight));
    int W = ScaleRound(width, s), X = ScaleRound(x, s), Y = ScaleRound(y, s);
    int J = ScaleRound(rowHeight, s), P = ScaleRound(lineWidth, s);
    RotationScope rotation(g, angle, static_cast<float>(X), static_cast<float>(Y));
    auto pen = MakeOutlinePen(lineColor, static_cast<float>(P), dashStyle);
    if (!columns.empty()) {
        auto family = MakeFontFamily(font);
        int style = FontStyleOf(font);
        Gdiplus::Font textFont(family.get(), EmSizeForLineHeight(*family, style, font.lfHeight * s), style,
                               Gdiplus::UnitPixel);
        Gdiplus::SolidBrush textBrush(Gdiplus::Color(0xff000000));
        Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
        fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        g.DrawLine(pen.get(), X, Y, X + W, Y);
        g.DrawLine(pen.get(), X, Y, X, Y + H);
        std::vector<int> widths = ColumnPixelWidths(s);
        if (!widths.empty()) {
            int xc = X;
            for (size_t c = 0; c < columns.size(); ++c) {
                int cw = widths[c];
                g.DrawLine(pen.get(), xc, Y + J, xc + cw, Y + J);
                g.DrawLine(pen.get(), xc + cw, Y, xc + cw, Y + J);
                if (columns[c] && !columns[c]->name.empty()) {
                    fmt.SetAlignment(Gdiplus::StringAlignmentCenter);
                    g.DrawString(columns[c]->name.c_str(), static_cast<int>(columns[c]->name.size()),
                                 &textFont, Gdiplus::RectF(xc, Y + P, cw, J - P), &fmt, &textBrush);
                }
                xc += cw;
            }
            // Only the rows that can show are drawn, so a huge row count cannot stall.
            int first = 0, last = n;
            Gdiplus::RectF clip;
            if (J > 0 && g.GetClipBounds(&clip) == Gdiplus::Ok) {
                double top = (clip.Y - Y) / J - 2, bottom = (clip.Y + clip.Height - Y) / J + 1;
                first = static_cast<int>(std::clamp(std::floor(top), 0.0, static_cast<double>(n)));
                last = static_cast<int>(std::clamp(std::ceil(bottom), 0.0, static_cast<double>(n)));
            }
            for (int r = first; r < last; ++r) {
                long long yl = static_cast<long long>(Y) + static_cast<long long>(J) * (r + 1);
                int yr = static_cast<int>(yl);
                xc = X;
                for (size_t c = 0; c < columns.size(); ++c) {
                    int cw = widths[c];
                    g.DrawLine(pen.get(), xc, yr + J, xc + cw, yr + J);
                    g.DrawLine(pen.get(), xc + cw, yr, xc + cw, yr + J);
                    if (columns[c]) {
                        std::u16string text = CellText(r, *columns[c]);
                        if (!text.empty()) {
                            int a = columns[c]->align;
                            fmt.SetAlignment(a == 1   ? Gdiplus::StringAlignmentCenter
                                             : a == 2 ? Gdiplus::StringAlignmentFar
                                                      : Gdiplus::StringAlignmentNear);
                            g.DrawString(text.c_str(), static_cast<int>(text.size()), &textFont,
                                         Gdiplus::RectF(xc, yr + P, cw, J - P), &fmt, &textBrush);
                        }
                    }
                    xc += cw;
                }
            }
        }
    }
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

void DGrid::DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush, float s) const {
    RECT r = Rect();
    int l = ScaleRound(r.left, s), t = ScaleRound(r.top, s);
    int m = (t + ScaleRound(r.bottom, s)) / 2;
    POINT pts[2] = {{ScaleRound(r.right, s), m}, {l, m}};
    for (POINT& p : pts) {
        if (angle != 0) {
            POINT d = RotateIntPoint(p.x - l, p.y - t, angle);
            p = POINT{l + d.x, t + d.y};
        }
        DrawHandleAt(g, pen, brush, p, 4);
    }
}

}  // namespace tarnok
