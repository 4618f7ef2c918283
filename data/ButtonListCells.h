#pragma once
// The cell rules of the editable report lists (CButtonListCtrl): which columns are
// read-only, which cells carry the "..." button, and which column a point falls in.

#include <utility>
#include <vector>

namespace tarnok {

class ButtonListCells {
public:
    enum class Editor { None, Edit, Button };

    void SetReadOnlyColumn(int column);       // twice has no further effect
    void SetButtonCell(int row, int column);  // a pair already present is not added again
    void ClearButtonCells();
    bool IsReadOnlyColumn(int column) const;
    bool IsButtonCell(int row, int column) const;
    // What a click on the cell opens: the button for a button cell, the edit for any
    // other cell of a column that is not read-only, else nothing.
    Editor EditorFor(int row, int column) const;

    // The column whose span holds x, taking the columns from rowLeft with their widths
    // in index order; a point on the border between two columns belongs to the left one.
    // -1 outside every column.
    static int ColumnAt(const std::vector<int>& widths, int rowLeft, int x);
    // The horizontal scroll that brings a column [x, x + w) into a client area of the given
    // width: 0 when it lies wholly inside, x + w - width when it starts inside and ends beyond,
    // x when it starts left of or beyond the area.
    static int ScrollToShow(int x, int w, int clientWidth);

private:
    std::vector<int> readOnly_;
    std::vector<std::pair<int, int>> buttons_;
};

// The date picker "确定"/"取消" colours (Windows colour words: blue in the high byte).
struct DrawButtonColors {
    unsigned face, text, inner;
};
inline constexpr DrawButtonColors kDatePickerOk{0xE6AA5C, 0xFFFFFF, 0xD69847};
inline constexpr DrawButtonColors kDatePickerCancel{0xF1F1F1, 0x404040, 0xDFDFDF};

// The day the date picker hands back: that day at 00:00:00 local time, in seconds since 1970.
long long LocalMidnight(int year, int month, int day);

}  // namespace tarnok
