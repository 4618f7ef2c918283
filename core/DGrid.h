#pragma once
// Data-bound grid element (type 14, "动态表格"): a header row and data rows
// whose cells show record members or fixed column texts. Also the columns JSON
// that label files and the print side share.

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DElement.h"

namespace tarnok {

class DGridColumn {
public:
    std::u16string name;        // header text
    std::u16string value;       // fixed cell text
    std::u16string dataSource;  // record member shown in the cells
    int align = 0;              // 0 left, 1 centre, 2 right
    int weight = 1;             // share of the grid width

    bool operator==(const DGridColumn&) const = default;
};

using DGridColumns = std::vector<std::unique_ptr<DGridColumn>>;

// Field-wise equality of two column lists.
bool GridColumnsEqual(const DGridColumns& a, const DGridColumns& b);
// The columns JSON: an array of {"Align","DataSource","Name","Value","Weight"}.
void GridColumnsToJson(const DGridColumns& columns, std::string& out);
// Bad text gives no columns; malformed entries are skipped.
void GridColumnsFromJson(const char* utf8, int length, DGridColumns& out);

class DGrid : public DElement {
public:
    int width = 1000;
    int rowHeight = 500;
    int rows = 1;
    int rowsFollowData = 0;
    int lineWidth = 20;
    int dashStyle = 0;
    COLORREF lineColor = 0;
    int reservedValue = 0;
    LOGFONTW font;
    std::u16string dataSource;
    DGridColumns columns;
    Json::Value data;  // bound rows, or null

    explicit DGrid(DPaper* paper);
    DGrid(DPaper* paper, POINT origin, int width, int rows, int rowsFollowData, int rowHeight, int lineWidth,
          int dashStyle, COLORREF lineColor, const char16_t* dataSource);
    // Both copies copy the columns deeply and leave out the bound data.
    DGrid(const DGrid& other);
    DGrid(const DGrid& other, int newId);
    ~DGrid() override;

    bool SetDataJson(const std::string& utf8Json);
    // Stores deep copies of cols; the caller keeps its own objects. False when
    // the lists are equal.
    bool SetColumns(const DGridColumns& cols);
    bool SetDataSource(const char16_t* field);
    bool SetFont(const LOGFONTW* font);
    // Only the pane's font: the toolbar leaves a grid alone.
    DElementFormat Format() {
        return {.setFont = [](DElement& e, const LOGFONTW* f) { return static_cast<DGrid&>(e).SetFont(f); }};
    }
    DElementBinding Binding() { return {.dataSource = &dataSource}; }
    void ColumnsToJson(std::string& out) const { GridColumnsToJson(columns, out); }
    void ColumnsFromJson(const char* utf8, int length) { GridColumnsFromJson(utf8, length, columns); }

    // The number of data rows drawn.
    int DrawnRowCount() const;
    // Pixel widths of the columns at the scale (rounded one by one); empty when
    // the weights add up to less than 1.
    std::vector<int> ColumnPixelWidths(float scale) const;
    // The text of the cell in data row r and column c.
    std::u16string CellText(int r, const DGridColumn& column) const;

    bool IsDataBound() const override { return !dataSource.empty(); }
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) override;
    void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy, bool shift,
                        const RECT& startRect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
    void DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                     float scale) const override;
};

}  // namespace tarnok
