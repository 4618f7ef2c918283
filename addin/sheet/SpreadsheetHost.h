#pragma once
// What the add-in's commands need of the spreadsheet: whether the active sheet
// is a worksheet, the active row, the sheet's size, cell values, and writing
// text into row 1. The add-in runs in our own host program, so the sheet it
// sees is the snapshot the spreadsheet's extension sent with the request
// (SheetSnapshot); cells written to row 1 are collected and sent back in the
// answer for the extension to write.
//
// Rows and columns count from 1, as the sheet shows them.

#include <map>
#include <string>
#include <vector>

namespace addin {

// One cell's value as text. An error cell (#N/A, a division by zero) has no
// value: error holds what the sheet shows for it.
struct SheetCell {
    std::u16string text;
    bool isError = false;
    std::u16string error;
};

class SpreadsheetHost {
public:
    virtual ~SpreadsheetHost() = default;
    virtual bool IsWorksheet() const = 0;
    // The row of the active cell; false when there is none.
    virtual bool ActiveRow(int& row) const = 0;
    virtual int ColumnCount() const = 0;
    virtual int RowCount() const = 0;
    virtual SheetCell Cell(int row, int column) const = 0;
    // Writes text into row 1 of the active sheet.
    virtual void WriteHeaderCell(int column, const std::u16string& text) = 0;
};

// The sheet as the extension read it. Only the rows it read are held; every
// other cell reads as empty.
struct SheetSnapshot {
    bool isWorksheet = true;
    int activeRow = 0;  // 0: no active cell
    int columnCount = 0;
    int rowCount = 0;
    std::map<int, std::vector<SheetCell>> rows;  // row -> cells from column 1
};

// A SpreadsheetHost over a snapshot; what the commands write into row 1 lands
// in the snapshot and in headerWrites (column -> text), which the answer
// carries back. Tests build their sheets with it.
class SnapshotSheet : public SpreadsheetHost {
public:
    SnapshotSheet() = default;
    explicit SnapshotSheet(SheetSnapshot snapshot) : snapshot_(std::move(snapshot)) {}

    bool IsWorksheet() const override { return snapshot_.isWorksheet; }
    bool ActiveRow(int& row) const override;
    int ColumnCount() const override { return snapshot_.columnCount; }
    int RowCount() const override { return snapshot_.rowCount; }
    SheetCell Cell(int row, int column) const override;
    void WriteHeaderCell(int column, const std::u16string& text) override;

    // Sets one row's cells as texts from column 1; SetError marks one cell as an error.
    void SetRow(int row, const std::vector<std::u16string>& texts);
    void SetError(int row, int column, const std::u16string& error);

    SheetSnapshot& snapshot() { return snapshot_; }
    const SheetSnapshot& snapshot() const { return snapshot_; }
    const std::map<int, std::u16string>& headerWrites() const { return headerWrites_; }

private:
    SheetCell& At(int row, int column);
    SheetSnapshot snapshot_;
    std::map<int, std::u16string> headerWrites_;
};

// "A1" style address of a cell: column letters, then the row.
std::u16string CellAddress(int row, int column);

}  // namespace addin
