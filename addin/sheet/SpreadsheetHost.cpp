/*
 * SnapshotSheet answers the SpreadsheetHost questions from its SheetSnapshot. Its writes go
 * through At, which grows the row map and the rows as needed. CellAddress builds the
 * letters-and-number name of a cell.
 */
#include "addin/sheet/SpreadsheetHost.h"

namespace addin {

bool SnapshotSheet::ActiveRow(int& row) const {
    if (snapshot_.activeRow < 1) return false;
    row = snapshot_.activeRow;
    return true;
}

// A row that was never read, a column below 1 or a column past the stored cells all give an empty,
// non-error cell.
SheetCell SnapshotSheet::Cell(int row, int column) const {
    auto it = snapshot_.rows.find(row);
    if (it == snapshot_.rows.end() || column < 1 || static_cast<size_t>(column) > it->second.size())
        return {};
    return it->second[column - 1];
}

// Creates the row and pads it with empty cells up to column. Column must be at least 1; both
// callers check this.
SheetCell& SnapshotSheet::At(int row, int column) {
    auto& cells = snapshot_.rows[row];
    if (cells.size() < static_cast<size_t>(column)) cells.resize(column);
    return cells[column - 1];
}

// A later write to the same column replaces the earlier text both in the row and in headerWrites_.
void SnapshotSheet::WriteHeaderCell(int column, const std::u16string& text) {
    if (column < 1) return;
    At(1, column) = SheetCell{text, false, {}};
    headerWrites_[column] = text;
}

// Replaces the whole row, so a shorter list drops the cells beyond it.
void SnapshotSheet::SetRow(int row, const std::vector<std::u16string>& texts) {
    auto& cells = snapshot_.rows[row];
    cells.clear();
    for (const auto& t : texts) cells.push_back(SheetCell{t, false, {}});
}

void SnapshotSheet::SetError(int row, int column, const std::u16string& error) {
    if (row < 1 || column < 1) return;
    At(row, column) = SheetCell{{}, true, error};
}

// Bijective base 26 with no zero digit. For column 28, (28-1)%26 = 1 gives 'B', then c = 27/26 = 1
// gives 'A', so row 5 gives "AB5". A column of 0 or below gives no letters.
std::u16string CellAddress(int row, int column) {
    std::u16string letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char16_t(u'A' + (c - 1) % 26));
    std::u16string number;
    for (char ch : std::to_string(row)) number += char16_t(ch);
    return letters + number;
}

}  // namespace addin
