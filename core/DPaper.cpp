#include "core/DPaper.h"

#include <algorithm>
#include <limits>

namespace tarnok {

DPaper::~DPaper() = default;

bool DPaper::SetLanguage(const char16_t* name) {
    if (name == nullptr || language == name) return false;
    language = name;
    return true;
}

namespace {

// Sheet sums in 64 bits, saturated to int: row and column counts are not
// limited, and a damaged count must not wrap the sheet's size to a small or
// negative one.
int Saturate(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long Extent(int margin1, int count, int size, int gap, int margin2) {
    long long n = std::max(count, 1);
    // n - 1 gaps; a sum of n sizes and gaps stays far inside 64 bits.
    return static_cast<long long>(margin1) + n * size + (n - 1) * gap + margin2;
}

}  // namespace

win::POINT DPaper::LabelOrigin(int row, int column) const {
    return win::POINT{
        Saturate(marginLeft +
                 static_cast<long long>(column) * (static_cast<long long>(labelWidth) + columnGap)),
        Saturate(marginTop + static_cast<long long>(row) * (static_cast<long long>(labelHeight) + rowGap))};
}

int DPaper::SheetWidth() const {
    return Saturate(Extent(marginLeft, columns, labelWidth, columnGap, marginRight));
}

int DPaper::SheetHeight() const {
    return Saturate(Extent(marginTop, rows, labelHeight, rowGap, marginBottom));
}

}  // namespace tarnok
