#pragma once
// Print-side ruled layouts: the table (rules only, merged cells) and the
// data-bound grid (a header row and rows from a JSON array member).

#include <json/value.h>

#include <string>
#include <vector>

#include "core/DGrid.h"
#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

class KTable : public KElement {
public:
    // Spans that reach past the table (or are below 1) are clamped to it.
    KTable(int dpi, const vmq::TableRecord& r);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    const vmq::TableCell& Cell(int row, int column) const {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
    }
    int WidthDots() const;
    int HeightDots() const;

    int x = 0, y = 0, lineWidth = 0;            // tenths
    std::vector<int> rowHeights, columnWidths;  // tenths
    int xDots = 0, yDots = 0;
    int rows = 0, columns = 0;
    int lineWidthDots = 0;
    int lineColor = 0, fillColor = -1, dashStyle = 0;  // angle and fill are not drawn
    std::vector<int> rowHeightsDots, columnWidthsDots;
    std::vector<vmq::TableCell> cells;  // rows x columns, row-major

private:
    // Rule positions: edges[i] is the start of row/column i, edges[n] the end.
    std::vector<long long> RowEdges() const;
    std::vector<long long> ColumnEdges() const;
};

// The columns JSON is the designer's; one column of the grid.
using KGridColumn = DGridColumn;

class KGrid : public KElement {
public:
    // labelHeightDots: the label's height, which bounds the rows that can show;
    // 0 or below when not known.
    KGrid(int dpi, const vmq::GridRecord& r, int labelHeightDots = 0);

    // Replaces the columns from the columns JSON; bad text leaves none.
    void ParseColumns(const char* json, int length);
    // The bound rows: a JSON array text, the null text, or "[]".
    void SetDataJson(const std::string& json);
    // A row count read from a file is cut to the rows that reach into a label
    // of this height (a label cannot hold more).
    void CapRows(int labelHeightDots);
    // Data rows drawn below the header.
    int DataRowCount() const;
    // Column widths in dots (MulDiv by weight); empty when the weights add up
    // to 0 or less.
    std::vector<int> ColumnWidthsDots() const;
    // The text of data row r in column c; empty beyond the data.
    std::u16string CellText(int r, const KGridColumn& column) const;

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;

    int x = 0, y = 0, width = 0, rowHeight = 0, lineWidth = 0;  // tenths
    int xDots = 0, yDots = 0, widthDots = 0, rowHeightDots = 0;
    int rows = 0;            // data rows
    int rowsFollowData = 0;  // rows = the smaller of rows and the bound records
    int lineWidthDots = 0;
    int dashStyle = 0, lineColor = 0;
    win::LOGFONTW font;  // lfHeight in dots
    std::u16string dataSource;
    DGridColumns columns;
    Json::Value data;  // bound rows, null until bound

private:
    template <class Line, class Text>
    void Walk(Line line, Text text) const;
};

}  // namespace tarnok
