#include "platform/win/WinTypes.h"

#include <algorithm>
#include <climits>

namespace win {

bool IntersectRect(RECT& out, const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) {
        out = RECT{};
        return false;
    }
    out = r;
    return true;
}

bool UnionRect(RECT& out, const RECT& a, const RECT& b) {
    if (a.IsEmpty()) {
        out = b;
    } else if (b.IsEmpty()) {
        out = a;
    } else {
        out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    }
    if (out.IsEmpty()) {
        out = RECT{};
        return false;
    }
    return true;
}

void SetFaceName(LOGFONTW& lf, const char16_t* face) {
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    if (!face) return;
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
}

std::u16string GetFaceName(const LOGFONTW& lf) {
    std::u16string out;
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) out.push_back(lf.lfFaceName[i]);
    return out;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t q = product / denominator;
    int64_t r = product % denominator;
    // Round half away from zero: compare twice the remainder with the divisor.
    int64_t absR = r < 0 ? -r : r;
    int64_t absD = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    if (2 * absR >= absD) {
        bool negative = (product < 0) != (denominator < 0);
        q += negative ? -1 : 1;
    }
    if (q > INT_MAX || q < INT_MIN) return -1;
    return static_cast<int>(q);
}

}  // namespace win
