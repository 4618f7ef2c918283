#pragma once
// The owner-drawn list of the five line styles; the item index is the pen
// style and the element's dash style.

#include <array>

namespace editors {
class DialogHost;
}

class CPenStyleComboBox {
public:
    static constexpr std::array<const char16_t*, 5> kItems = {u"实线", u"虚线", u"点线", u"点虚线",
                                                              u"双点虚线"};
    // A dash style capped to the list: below 0 is the first, above 4 the last.
    static int Cap(int style);
    // Fills the list and selects the style (capped).
    static void Fill(editors::DialogHost& host, int id, int style);
    // The selected index; 0 when nothing is selected.
    static int Read(const editors::DialogHost& host, int id);
    // Item size and selection colour of the drawing (RGB 180, 201, 233).
    static constexpr int kItemWidth = 120;
    static constexpr int kItemHeight = 16;
    static constexpr unsigned kSelectedColour = 0xE9C9B4;
};
