#include "core/DPaper.h"

#include <algorithm>

namespace tarnok {

DPaper::~DPaper() = default;

bool DPaper::SetLanguage(const char16_t* name) {
    if (name == nullptr || language == name) return false;
    language = name;
    return true;
}

win::POINT DPaper::LabelOrigin(int row, int column) const {
    return win::POINT{marginLeft + column * (labelWidth + columnGap),
                      marginTop + row * (labelHeight + rowGap)};
}

int DPaper::SheetWidth() const {
    int n = std::max(columns, 1);
    return marginLeft + n * labelWidth + (n - 1) * columnGap + marginRight;
}

int DPaper::SheetHeight() const {
    int n = std::max(rows, 1);
    return marginTop + n * labelHeight + (n - 1) * rowGap + marginBottom;
}

}  // namespace tarnok
