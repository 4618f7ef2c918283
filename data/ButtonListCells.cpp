/*
 * Keeps an editable list's cell rules in two small vectors searched linearly, so the set calls
 * keep them free of duplicates, and EditorFor lets a button cell win over its column's read-only
 * flag. The static helpers do pixel geometry: hit-testing a point against column widths and
 * working out a horizontal scroll. LocalMidnight turns a picked date into seconds through mktime.
 */
#include "data/ButtonListCells.h"

#include <algorithm>
#include <ctime>

namespace tarnok {

void ButtonListCells::SetReadOnlyColumn(int column) {
    if (!IsReadOnlyColumn(column)) readOnly_.push_back(column);
}

void ButtonListCells::SetButtonCell(int row, int column) {
    if (!IsButtonCell(row, column)) buttons_.emplace_back(row, column);
}

void ButtonListCells::ClearButtonCells() { buttons_.clear(); }

bool ButtonListCells::IsReadOnlyColumn(int column) const {
    return std::find(readOnly_.begin(), readOnly_.end(), column) != readOnly_.end();
}

bool ButtonListCells::IsButtonCell(int row, int column) const {
    return std::find(buttons_.begin(), buttons_.end(), std::make_pair(row, column)) != buttons_.end();
}

ButtonListCells::Editor ButtonListCells::EditorFor(int row, int column) const {
    // This test runs first, so a button cell opens its button even in a read-only column.
    if (IsButtonCell(row, column)) return Editor::Button;
    return IsReadOnlyColumn(column) ? Editor::None : Editor::Edit;
}

int ButtonListCells::ColumnAt(const std::vector<int>& widths, int rowLeft, int x) {
    int left = rowLeft;
    for (size_t i = 0; i < widths.size(); ++i) {
        // Both ends are inclusive and the left column is tried first: with widths {50,30} from
        // rowLeft 0, x=50 gives column 0 and x=51 gives column 1.
        if (x >= left && x <= left + widths[i]) return static_cast<int>(i);
        left += widths[i];
    }
    return -1;
}

int ButtonListCells::ScrollToShow(int x, int w, int clientWidth) {
    if (x >= 0 && x + w <= clientWidth) return 0;
    // Example: x=80, w=50, clientWidth=100 gives 30, which brings the column's right edge to the
    // client's right edge.
    if (x >= 0 && x < clientWidth) return x + w - clientWidth;
    return x;
}

long long LocalMidnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // A value of -1 lets mktime decide whether daylight saving applies, so the result is local
    // midnight in either season.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

}  // namespace tarnok
