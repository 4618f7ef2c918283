#include "labelfile/KTable.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/DDraw.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "core/TextLayout.h"
#include "core/ValueFormat.h"

namespace tarnok {

namespace {

// Coordinates from damaged files are kept inside what the drawing layer takes.
int Clamp32(long long v) { return static_cast<int>(std::clamp<long long>(v, -1000000000LL, 1000000000LL)); }

void SvgLine(std::string& out, int x1, int y1, int x2, int y2) {
    out += "<line";
    SvgInt(out, "x1", x1);
    SvgInt(out, "y1", y1);
    SvgInt(out, "x2", x2);
    SvgInt(out, "y2", y2);
    out += "/>";
}

void SvgGroupStart(std::string& out, int widthDots, int dashStyle, int color) {
    out += "<g";
    SvgInt(out, "stroke-width", widthDots);
    SvgDashArray(out, dashStyle, widthDots);
    SvgColor(out, "stroke", color);
    out += ">";
}

// number * numerator / denominator rounded half away from zero, as MulDiv, but
// with a 64-bit denominator (weights from a file may add up past int).
int MulDiv64(int number, int numerator, long long denominator) {
    long long p = static_cast<long long>(number) * numerator;
    bool negative = (p < 0) != (denominator < 0);
    unsigned long long a = static_cast<unsigned long long>(p < 0 ? -p : p);
    unsigned long long b = static_cast<unsigned long long>(denominator < 0 ? -denominator : denominator);
    long long q = static_cast<long long>((a + b / 2) / b);
    return Clamp32(negative ? -q : q);
}

}  // namespace

// ------------------------------------------------------------------ table

KTable::KTable(int dpi, const vmq::TableRecord& r) : KElement(KTypeTable, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    lineWidth = ToTenths(r.lineWidth);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    // The reader hands over whole arrays; a count without its array counts as 0.
    rows = std::clamp<int>(r.rows, 0, static_cast<int>(r.rowHeights.size()));
    columns = std::clamp<int>(r.columns, 0, static_cast<int>(r.columnWidths.size()));
    lineWidthDots = ToDots(r.lineWidth, dpi);
    lineColor = r.lineColor;
    fillColor = r.fillColor;
    dashStyle = r.dashStyle;
    for (int i = 0; i < rows; ++i) {
        rowHeights.push_back(ToTenths(r.rowHeights[i]));
        rowHeightsDots.push_back(ToDots(r.rowHeights[i], dpi));
    }
    for (int i = 0; i < columns; ++i) {
        columnWidths.push_back(ToTenths(r.columnWidths[i]));
        columnWidthsDots.push_back(ToDots(r.columnWidths[i], dpi));
    }
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    cells.assign(n, vmq::TableCell{});
    if (r.cells.size() == n) cells = r.cells;
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            vmq::TableCell& cell = cells[static_cast<size_t>(row) * columns + c];
            cell.rowSpan = std::clamp(cell.rowSpan, 1, rows - row);
            cell.colSpan = std::clamp(cell.colSpan, 1, columns - c);
        }
    }
}

std::vector<long long> KTable::RowEdges() const {
    std::vector<long long> e(static_cast<size_t>(rows) + 1, yDots);
    for (int i = 0; i < rows; ++i) e[i + 1] = e[i] + rowHeightsDots[i];
    return e;
}

std::vector<long long> KTable::ColumnEdges() const {
    std::vector<long long> e(static_cast<size_t>(columns) + 1, xDots);
    for (int i = 0; i < columns; ++i) e[i + 1] = e[i] + columnWidthsDots[i];
    return e;
}

int KTable::WidthDots() const { return Clamp32(ColumnEdges().back() - xDots); }
int KTable::HeightDots() const { return Clamp32(RowEdges().back() - yDots); }

void KTable::GetDotRect(win::RECT* out) const {
    *out = win::RECT{xDots, yDots, Clamp32(ColumnEdges().back()), Clamp32(RowEdges().back())};
}

void KTable::GetRect(win::RECT* out) const {
    long long w = 0, h = 0;
    for (int v : columnWidths) w += v;
    for (int v : rowHeights) h += v;
    *out = win::RECT{x, y, Clamp32(x + w), Clamp32(y + h)};
}

void KTable::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

void KTable::Draw(int monochrome, Gdiplus::Graphics* g) {
    if (rows < 1 || columns < 1) return;
    const std::vector<long long> cx = ColumnEdges(), ry = RowEdges();
    auto pen = MakeKPen(lineColor, lineWidthDots, dashStyle, monochrome != 0);
    const int left = xDots, top = yDots, right = Clamp32(cx.back()), bottom = Clamp32(ry.back());
    g->DrawLine(pen.get(), left, top, right, top);
    g->DrawLine(pen.get(), left, top, left, bottom);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const vmq::TableCell& cell = Cell(r, c);
            if (cell.merged) continue;
            // Each owning cell draws its bottom and right rules across its span.
            int l = Clamp32(cx[c]), t = Clamp32(ry[r]);
            int rr = Clamp32(cx[c + cell.colSpan]), b = Clamp32(ry[r + cell.rowSpan]);
            g->DrawLine(pen.get(), l, b, rr, b);
            g->DrawLine(pen.get(), rr, t, rr, b);
        }
    }
}

void KTable::WriteSvg(std::string& out) const {
    const std::vector<long long> cx = ColumnEdges(), ry = RowEdges();
    SvgGroupStart(out, lineWidthDots, dashStyle, lineColor);
    out += "<rect";
    SvgInt(out, "x", xDots);
    SvgInt(out, "y", yDots);
    SvgInt(out, "width", WidthDots());
    SvgInt(out, "height", HeightDots());
    SvgInt(out, "stroke-width", lineWidthDots);
    SvgColor(out, "fill", fillColor);
    out += "/>";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const vmq::TableCell& cell = Cell(r, c);
            if (cell.merged) continue;
            int l = Clamp32(cx[c]), t = Clamp32(ry[r]);
            int rr = Clamp32(cx[c + cell.colSpan]), b = Clamp32(ry[r + cell.rowSpan]);
            SvgLine(out, l, b, rr, b);
            SvgLine(out, rr, t, rr, b);
        }
    }
    out += "</g>";
}

// ------------------------------------------------------------------- grid

KGrid::KGrid(int dpi, const vmq::GridRecord& r, int labelHeightDots) : KElement(KTypeGrid, r.printable) {
    x = ToTenths(r.x);
    y = ToTenths(r.y);
    width = ToTenths(r.width);
    rowHeight = ToTenths(r.rowHeight);
    lineWidth = ToTenths(r.lineWidth);
    xDots = ToDots(r.x, dpi);
    yDots = ToDots(r.y, dpi);
    widthDots = ToDots(r.width, dpi);
    rowHeightDots = ToDots(r.rowHeight, dpi);
    // A negative stored count, compared unsigned with the data as the file's
    // readers always did, asks for every record when rows follow the data (the
    // label bounds it below) and for none otherwise.
    rows = r.rows >= 0 ? r.rows : (r.rowsFollowData != 0 ? INT_MAX : 0);
    rowsFollowData = r.rowsFollowData;
    lineWidthDots = ToDots(r.lineWidth, dpi);
    dashStyle = r.dashStyle;
    lineColor = r.lineColor;
    font = r.font;
    font.lfHeight = ToDots(r.font.lfHeight, dpi);
    dataSource = Utf8StringToWide(r.dataSource);
    if (r.columnsJson) ParseColumns(r.columnsJson->data(), static_cast<int>(r.columnsJson->size()));
    // No label is taller than this (far beyond any printer's longest page), so
    // a damaged paper's height cannot make a grid of millions of rows either.
    constexpr int kTallestLabelDots = 65535;
    CapRows(labelHeightDots > 0 ? std::min(labelHeightDots, kTallestLabelDots) : kTallestLabelDots);
}

void KGrid::ParseColumns(const char* json, int length) { GridColumnsFromJson(json, length, columns); }

void KGrid::SetDataJson(const std::string& json) {
    if (data.isArray() || data.isObject()) data.clear();
    if (json.empty()) return;
    Json::Value parsed;
    if (!ParseJson(json, parsed)) parsed = Json::Value();
    data = std::move(parsed);
}

void KGrid::CapRows(int labelHeightDots) {
    // Data row r starts at yDots + (r + 1) x row height; rows starting at or
    // below the label's bottom cannot show.
    long long rh = std::max(rowHeightDots, 1);
    long long room = static_cast<long long>(labelHeightDots) - yDots;
    long long fit = room <= 0 ? 0 : std::max(0LL, (room + rh - 1) / rh - 1);
    rows = static_cast<int>(std::min<long long>(rows, fit));
}

int KGrid::DataRowCount() const {
    long long n = rows;
    if (rowsFollowData != 0) {
        if (data.isNull()) {
            n = 0;
        } else if (data.isArray()) {
            n = std::min<long long>(rows, static_cast<long long>(data.size()));
        } else {
            n = 0;
        }
    }
    return static_cast<int>(std::max(n, 0LL));
}

std::vector<int> KGrid::ColumnWidthsDots() const {
    long long total = 0;
    for (const auto& c : columns) total += c->weight;
    std::vector<int> out;
    if (total <= 0) return out;
    for (const auto& c : columns) out.push_back(MulDiv64(widthDots, c->weight, total));
    return out;
}

std::u16string KGrid::CellText(int r, const KGridColumn& column) const {
    std::u16string text;
    if (!data.isNull() && !data.isArray()) return text;
    if (!column.dataSource.empty()) {
        if (!JsonRowGetTextWide(data, static_cast<unsigned>(r), column.dataSource.c_str(), text))
            text.clear();
    } else if (data.isArray() && static_cast<unsigned>(r) < data.size()) {
        text = column.value;
    }
    return text;
}

void KGrid::GetDotRect(win::RECT* out) const {
    long long bottom = yDots + (DataRowCount() + 1LL) * rowHeightDots;
    *out = win::RECT{xDots, yDots, Clamp32(static_cast<long long>(xDots) + widthDots), Clamp32(bottom)};
}

void KGrid::GetRect(win::RECT* out) const {
    long long bottom = y + (DataRowCount() + 1LL) * rowHeight;
    *out = win::RECT{x, y, Clamp32(static_cast<long long>(x) + width), Clamp32(bottom)};
}

void KGrid::Offset(int dx, int dy) {
    xDots += dx;
    yDots += dy;
}

// Lays the grid out once for drawing and for vector output: line(x1, y1, x2,
// y2) per rule, text(string, box, alignment) per non-empty cell.
template <class Line, class Text>
void KGrid::Walk(Line line, Text text) const {
    if (columns.empty()) return;
    const int n = DataRowCount();
    const int J = rowHeightDots, P = lineWidthDots;
    const int right = Clamp32(static_cast<long long>(xDots) + widthDots);
    const int bottom = Clamp32(yDots + (n + 1LL) * J);
    line(xDots, yDots, right, yDots);
    line(xDots, yDots, xDots, bottom);
    const std::vector<int> widths = ColumnWidthsDots();
    if (widths.empty()) return;
    auto cellBox = [&](long long left, int cw, long long top) {
        return Gdiplus::RectF(static_cast<float>(left), static_cast<float>(top + P), static_cast<float>(cw),
                              static_cast<float>(J - P));
    };
    for (int r = -1; r < n; ++r) {  // -1: the header row
        const long long top = yDots + (r + 1LL) * J;
        long long left = xDots;
        for (size_t c = 0; c < columns.size(); ++c) {
            const int cw = widths[c];
            const int l = Clamp32(left), t = Clamp32(top), rr = Clamp32(left + cw), b = Clamp32(top + J);
            line(l, b, rr, b);
            line(rr, t, rr, b);
            if (r < 0) {
                if (!columns[c]->name.empty()) text(columns[c]->name, cellBox(left, cw, top), 1);
            } else {
                std::u16string s = CellText(r, *columns[c]);
                if (!s.empty()) text(s, cellBox(left, cw, top), columns[c]->align);
            }
            left += cw;
        }
    }
}

void KGrid::Draw(int monochrome, Gdiplus::Graphics* g) {
    auto pen = MakeKPen(lineColor, lineWidthDots, dashStyle, monochrome != 0);
    auto textFont = MakeLineFont(font, static_cast<float>(font.lfHeight));
    // Cell text is black whatever colour the rules have.
    Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Walk([&](int x1, int y1, int x2, int y2) { g->DrawLine(pen.get(), x1, y1, x2, y2); },
         [&](const std::u16string& s, const Gdiplus::RectF& box, int align) {
             const std::u16string shown = ReplaceLoneSurrogates(s);
             fmt.SetAlignment(TextAlignment(align));
             g->DrawString(shown.c_str(), static_cast<int>(shown.size()), textFont.get(), box, &fmt, &black);
         });
}

void KGrid::WriteSvg(std::string& out) const {
    auto family = MakeFontFamily(font);
    const int style = FontStyleOf(font);
    const float em = EmSizeForLineHeight(*family, style, static_cast<float>(font.lfHeight));
    Gdiplus::StringFormat fmt(Gdiplus::StringFormatFlagsNoWrap);
    fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    SvgGroupStart(out, lineWidthDots, dashStyle, lineColor);
    Walk([&](int x1, int y1, int x2, int y2) { SvgLine(out, x1, y1, x2, y2); },
         [&](const std::u16string& s, const Gdiplus::RectF& box, int align) {
             const std::u16string shown = ReplaceLoneSurrogates(s);
             fmt.SetAlignment(TextAlignment(align));
             Gdiplus::GraphicsPath path;
             path.AddString(shown.c_str(), static_cast<int>(shown.size()), family.get(), style, em, box,
                            &fmt);
             out += "<path";
             SvgPathData(out, path);
             out += " stroke=\"none\" fill=\"rgb(0,0,0)\"/>";
         });
    out += "</g>";
}

}  // namespace tarnok
