#include "core/DTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/DDraw.h"
#include "core/TextHelpers.h"

namespace tarnok {

namespace {
TableResizeSnapshot* g_snapshot = nullptr;

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
}  // namespace

TableResizeSnapshot& GetTableResizeSnapshot() {
    if (g_snapshot == nullptr) g_snapshot = new TableResizeSnapshot();
    return *g_snapshot;
}

void FreeTableResizeSnapshot() {
    delete g_snapshot;
    g_snapshot = nullptr;
}

void ScaleProportional(std::vector<int>& values, int total, const std::vector<int>& snap, int snapTotal) {
    size_t n = values.size();
    if (n < 1 || n != snap.size()) return;
    if (total <= 0) {
        std::fill(values.begin(), values.end(), 0);
        return;
    }
    int remain = total;
    if (snapTotal <= 0) {
        int part = RoundHalfAwayFromZero(static_cast<float>(total) / static_cast<float>(n));
        for (size_t i = 0; i + 1 < n; ++i) {
            int v = std::min(part, remain);
            values[i] = v;
            remain -= v;
        }
    } else {
        for (size_t i = 0; i + 1 < n; ++i) {
            int e = RoundHalfAwayFromZero(static_cast<float>(total) / static_cast<float>(snapTotal) *
                                          static_cast<float>(snap[i]));
            int v = std::min(e, remain);
            values[i] = v;
            remain -= v;
        }
    }
    values[n - 1] = remain;
}

DTable::DTable(DPaper* p) : DElement(p, kElementTable) {}

DTable::DTable(DPaper* p, POINT origin, int r, int c, int columnWidth, int rowHeight, int lw, COLORREF lc,
               COLORREF fc, int ds)
    : DElement(p, kElementTable),
      rows(std::max(r, 0)),
      columns(std::max(c, 0)),
      lineWidth(lw),
      lineColor(lc),
      fillColor(fc),
      dashStyle(ds),
      rowHeights(rows, rowHeight),
      columnWidths(columns, columnWidth),
      cells(rows, std::vector<TableCell>(columns)) {
    x = origin.x;
    y = origin.y;
}

DTable::~DTable() = default;

int DTable::GetWidth() const { return Sum(columnWidths); }
int DTable::GetHeight() const { return Sum(rowHeights); }

void DTable::ScaleTableColumns(int total) {
    const TableResizeSnapshot& s = GetTableResizeSnapshot();
    ScaleProportional(columnWidths, total, s.columnWidths, s.columnTotal);
}

void DTable::ScaleTableRows(int total) {
    const TableResizeSnapshot& s = GetTableResizeSnapshot();
    ScaleProportional(rowHeights, total, s.rowHeights, s.rowTotal);
}

void DTable::Normalize() {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    rowHeights.resize(rows, 0);
    columnWidths.resize(columns, 0);
    cells.resize(rows);
    for (int r = 0; r < rows; ++r) {
        cells[r].resize(columns);
        for (int c = 0; c < columns; ++c) {
            TableCell& cell = cells[r][c];
            cell.rowSpan = std::clamp(cell.rowSpan, 1, rows - r);
            cell.colSpan = std::clamp(cell.colSpan, 1, columns - c);
        }
    }
}

void DTable::BeginResize(const RECT&) {
    TableResizeSnapshot& s = GetTableResizeSnapshot();
    s.columnWidths = columnWidths;
    s.columnTotal = columns < 1 ? 0 : Sum(columnWidths);
    if (columns < 1) s.columnWidths.clear();
    s.rowHeights = rowHeights;
    s.rowTotal = rows < 1 ? 0 : Sum(rowHeights);
    if (rows < 1) s.rowHeights.clear();
}

std::u16string DTable::GetTypeName() const { return u"表格"; }

void DTable::GetRect(RECT* out) const {
    if (out != nullptr) *out = RECT{x, y, x + GetWidth(), y + GetHeight()};
}

void DTable::SetRect(const RECT* r) {
    if (r == nullptr) return;
    x = r->left;
    y = r->top;
}

bool DTable::HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) {
    if (HitTestBoxHandles(p, out, zoom, beginResize)) return true;
    RECT r = Rect();
    PointD q{double(p.x), double(p.y)};
    if (angle != 0) q = RotatePoint(q.x, q.y, x, y, -angle);
    double t2 = HandleTolerance(zoom, Dpi(), 2.0) + lineWidth;
    auto hit = [&](int kind, int index, int sub) {
        if (out != nullptr) {
            out->Set(kind, index, sub, r, this, beginResize);
        } else if (beginResize) {
            BeginResize(r);
        }
        return true;
    };
    int nr = std::min<int>(rows, rowHeights.size());
    if (nr > 1 && r.left <= q.x && q.x <= r.right) {
        int below = 0;
        for (int i = nr - 1; i >= 1; --i) {
            below += rowHeights[i];
            double ly = r.bottom - below;
            if (std::fabs(q.y - ly) <= t2) return hit(kHandleTableRow, 0, i);
        }
    }
    int nc = std::min<int>(columns, columnWidths.size());
    if (nc > 1 && r.top <= q.y && q.y <= r.bottom) {
        int right = 0;
        for (int j = nc - 1; j >= 1; --j) {
            right += columnWidths[j];
            double lx = r.right - right;
            if (std::fabs(q.x - lx) <= t2) return hit(kHandleTableColumn, j, 0);
        }
    }
    return false;
}

void DTable::ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy,
                            bool shift, const RECT& start) {
    if (angle != 0) {
        POINT s = RotateIntPoint(stepDx, stepDy, -angle);
        stepDx = s.x;
        stepDy = s.y;
        POINT d = RotateIntPoint(dx, dy, -angle);
        dx = d.x;
        dy = d.y;
    }
    RECT r = start;
    auto grow = [](std::vector<int>& v, size_t i, int by) {
        if (i < v.size()) v[i] = std::max(0, v[i] + by);
    };
    bool hasCols = !columnWidths.empty();
    bool hasRows = !rowHeights.empty();
    size_t lastCol = hasCols ? columnWidths.size() - 1 : 0;
    size_t lastRow = hasRows ? rowHeights.size() - 1 : 0;

    if (!shift) {
        switch (kind) {
            case 0:
                grow(columnWidths, 0, -stepDx);
                grow(rowHeights, 0, -stepDy);
                break;
            case 1:
                grow(rowHeights, 0, -stepDy);
                break;
            case 2:
                grow(columnWidths, lastCol, stepDx);
                grow(rowHeights, 0, -stepDy);
                break;
            case 3:
                grow(columnWidths, lastCol, stepDx);
                break;
            case 4:
                grow(rowHeights, lastRow, stepDy);
                grow(columnWidths, lastCol, stepDx);
                break;
            case 5:
                grow(rowHeights, lastRow, stepDy);
                break;
            case 6:
                grow(columnWidths, 0, -stepDx);
                grow(rowHeights, lastRow, stepDy);
                break;
            case 7:
                grow(columnWidths, 0, -stepDx);
                break;
            case 9:
            case 10: {
                std::vector<int>& v = kind == 9 ? rowHeights : columnWidths;
                int i = kind == 9 ? subIndex : index;
                int step = kind == 9 ? stepDy : stepDx;
                if (i < 1 || i >= static_cast<int>(v.size())) break;
                int sum = v[i - 1] + v[i];
                if (sum < 1) break;
                v[i] = std::min(sum, std::max(0, v[i] - step));
                v[i - 1] = sum - v[i];
                break;
            }
            default:
                break;
        }
        int w = GetWidth();
        int h = GetHeight();
        if (kind == 0 || kind == 6 || kind == 7) r.left = start.right - w;
        if (kind == 0 || kind == 1 || kind == 2) r.top = start.bottom - h;
    } else {
        switch (kind) {
            case 9: {
                if (subIndex >= 1 && subIndex < static_cast<int>(rowHeights.size()))
                    grow(rowHeights, subIndex - 1, stepDy);
                break;
            }
            case 10: {
                if (index >= 1 && index < static_cast<int>(columnWidths.size()))
                    grow(columnWidths, index - 1, stepDx);
                break;
            }
            default: {
                if (kind == 0 || kind == 6 || kind == 7) r.left = std::min(start.left + dx, start.right - 1);
                if (kind == 0 || kind == 1 || kind == 2) r.top = std::min(start.top + dy, start.bottom - 1);
                if (kind == 2 || kind == 3 || kind == 4) r.right = std::max(start.right + dx, start.left + 1);
                if (kind == 4 || kind == 5 || kind == 6)
                    r.bottom = std::max(start.bottom + dy, start.top + 1);
                bool cols = kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7;
                bool rowsToo = kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6;
                if (kind < 0 || kind > 7) cols = rowsToo = false;
                if (cols) ScaleTableColumns(r.right - r.left);
                if (rowsToo) ScaleTableRows(r.bottom - r.top);
                break;
            }
        }
    }
    ReanchorRotated(r, start, angle);
    SetRect(&r);
}

void DTable::Draw(Gdiplus::Graphics& g, bool selected, float s) const {
    int W = ScaleRound(GetWidth(), s), H = ScaleRound(GetHeight(), s);
    int X = ScaleRound(x, s), Y = ScaleRound(y, s);
    RotationScope rotation(g, angle, static_cast<float>(X), static_cast<float>(Y));
    if (!IsNoneColor(fillColor)) {
        Gdiplus::SolidBrush brush(OpaqueColor(fillColor));
        g.FillRectangle(&brush, X, Y, W, H);
    }
    auto pen = MakeOutlinePen(lineColor, static_cast<float>(ScaleRound(lineWidth, s)), dashStyle);
    g.DrawLine(pen.get(), X, Y, X + W, Y);
    g.DrawLine(pen.get(), X, Y, X, Y + H);

    int nr = std::min<int>({rows, static_cast<int>(rowHeights.size()), static_cast<int>(cells.size())});
    int nc = std::min<int>(columns, static_cast<int>(columnWidths.size()));
    std::vector<int> cw(nc), rh(nr), cx(nc + 1, X), ry(nr + 1, Y);
    for (int c = 0; c < nc; ++c) {
        cw[c] = ScaleRound(columnWidths[c], s);
        cx[c + 1] = cx[c] + cw[c];
    }
    for (int r = 0; r < nr; ++r) {
        rh[r] = ScaleRound(rowHeights[r], s);
        ry[r + 1] = ry[r] + rh[r];
    }
    for (int r = 0; r < nr; ++r) {
        int rowCells = std::min<int>(nc, static_cast<int>(cells[r].size()));
        for (int c = 0; c < rowCells; ++c) {
            const TableCell& cell = cells[r][c];
            if (cell.merged) continue;
            // Spans are clamped here too, so a damaged span never reads past the arrays.
            int rs = std::clamp(cell.rowSpan, 1, nr - r);
            int cs = std::clamp(cell.colSpan, 1, nc - c);
            int left = cx[c], top = ry[r];
            int w = cx[c + cs] - left, h = ry[r + rs] - top;
            g.DrawLine(pen.get(), left, top + h, left + w, top + h);
            g.DrawLine(pen.get(), left + w, top, left + w, top + h);
        }
    }
    if (selected) DrawSelectionFrame(g, X, Y, W, H);
}

}  // namespace tarnok
