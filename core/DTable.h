#pragma once
// Table element (type 7): a grid of lines with per-row heights, per-column
// widths and a cell matrix whose cells may span rows and columns.

#include <cstdint>
#include <vector>

#include "core/DElement.h"

namespace tarnok {

struct TableCell {
    int rowSpan = 1;
    int colSpan = 1;
    uint8_t merged = 0;
    bool operator==(const TableCell&) const = default;
};

// Sizes of the table whose handle drag began last; proportional resizing
// distributes a new total in these proportions. One drag at a time.
struct TableResizeSnapshot {
    std::vector<int> columnWidths;
    int columnTotal = 0;
    std::vector<int> rowHeights;
    int rowTotal = 0;
};
TableResizeSnapshot& GetTableResizeSnapshot();
void FreeTableResizeSnapshot();

class DTable : public DElement {
public:
    int rows = 0;
    int columns = 0;
    int lineWidth = 20;
    COLORREF lineColor = 0;
    COLORREF fillColor = win::kNoColor;
    int dashStyle = 0;
    std::vector<int> rowHeights;                // rows entries
    std::vector<int> columnWidths;              // columns entries
    std::vector<std::vector<TableCell>> cells;  // rows x columns

    explicit DTable(DPaper* paper);
    DTable(DPaper* paper, POINT origin, int rows, int columns, int columnWidth, int rowHeight, int lineWidth,
           COLORREF lineColor, COLORREF fillColor, int dashStyle);
    DTable(const DTable&) = default;
    DTable(const DTable& other, int newId) : DTable(other) { id = newId; }
    ~DTable() override;

    int GetWidth() const;
    int GetHeight() const;
    // Distribute a new total over the columns (rows) in the snapshot's proportions.
    void ScaleTableColumns(int newTotal);
    void ScaleTableRows(int newTotal);

    // Makes the arrays match rows and columns and clamps every cell's spans so
    // that no span reaches past the table (spans read from a file included).
    void Normalize();
    DElementFormat Format() {
        return {.fillColor = &fillColor,
                .lineColor = &lineColor,
                .lineWidth = &lineWidth,
                .lineStyle = &dashStyle};
    }

    void BeginResize(const RECT& rect) override;
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) override;
    void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy, bool shift,
                        const RECT& startRect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

// The proportional split used by ScaleTableColumns/Rows: the parts always add
// up to newTotal. Nothing happens when values.size() differs from the
// snapshot's count or is 0.
void ScaleProportional(std::vector<int>& values, int newTotal, const std::vector<int>& snapshot,
                       int snapshotTotal);

}  // namespace tarnok
