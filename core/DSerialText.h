#pragma once
// Serial-number text element (type 13, "流水号"): read from label files, shown,
// moved, copied and deleted by the designer; no tool creates it and printing
// skips it.

#include <string>

#include "core/DElement.h"

namespace tarnok {

class DVariable : public DElement {
public:
    bool inverse = false;
    bool secondFlag = false;  // kept for the label file only
    int reservedValue = 0;
    int width = 2000;
    int height = 2000;
    COLORREF color = 0;
    COLORREF backgroundColor = win::kNoColor;
    LOGFONTW font;
    int measuredWidth = 0;
    int measuredHeight = 0;
    std::u16string text;
    std::string definition;  // serial-number definition bytes from the label file

    explicit DVariable(DPaper* paper);
    DVariable(const DVariable&) = default;
    DVariable(const DVariable& other, int newId) : DVariable(other) { id = newId; }
    ~DVariable() override;

    void Relayout();

    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
