#pragma once
// The label's paper: sheet layout, printer settings, label id and the RFID
// write settings, kept as DRfidSetting JSON text.

#include <string>

#include "platform/win/WinTypes.h"

namespace tarnok {

// The printer resolutions a label may have: the paper wizard, the properties
// pane and the canvas all refuse others, and the label file reads back inside
// the same range, so a label keeps its dpi through every path.
inline constexpr int kMinDpi = 72, kMaxDpi = 2400;

class DPaper {
public:
    int nextId = 0;  // last id given out; the next element takes nextId + 1
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    int rows = 1;
    int columns = 1;
    int rowGap = 0;
    int columnGap = 0;
    int dpi = 203;
    win::COLORREF backgroundColor = 0;
    int texture = 0;  // 0 "无", 1 "箱纹", 2 "布纹", 3 "墙纹"
    int cornerRadius = 0;
    int rotation = 0;  // 0, 90, 180 or 270
    int offsetHorizontal = 0;
    int offsetVertical = 0;
    std::u16string id;        // label id (GUID text)
    std::u16string language;  // printer language name
    std::string rfidJson;     // DRfidSetting JSON; empty = no RFID tag

    DPaper() = default;
    DPaper(const DPaper&) = default;
    DPaper& operator=(const DPaper&) = default;
    virtual ~DPaper();

    // Gives out the next element id.
    int NewId() { return ++nextId; }
    // Stores the name when it differs (exact comparison); true when changed.
    bool SetLanguage(const char16_t* name);

    // Sheet geometry (counts below 1 count as 1).
    win::POINT LabelOrigin(int row, int column) const;
    int SheetWidth() const;
    int SheetHeight() const;
};

}  // namespace tarnok
