#pragma once
// Print-side single-line and multi-line text.

#include <string>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

class KLabel : public KElement {
public:
    // Either record version: the record remembers the layout it was read with.
    // The stored content becomes both the shown text and the default content; a
    // bound field's stored format is kept (not for the two pseudo fields).
    KLabel(int dpi, const vmq::TextRecord& r);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;
    // What of `text` shows in the box (an over-long single line is cut where
    // its label units cut it), for a printer font that does not know the box.
    std::u16string ShownText() const;

    // The text and background colours drawn, after the reverse exchange and the
    // monochrome rule; a negative background is none.
    void DrawColors(bool monochrome, int& text, int& background) const;

    int x = 0, y = 0, width = 0, height = 0, fontHeight = 0;  // tenths
    // The box and the font height as the record stores them, so an over-long
    // text is cut and wrapped where the designer cuts and wraps it.
    int unitWidth = 0, unitFontHeight = 0, unitHeight = 0;
    uint8_t reverse = 0, autoSize = 0, singleLine = 1, fillWholeBox = 0, shrinkToFit = 0, formatType = 0,
            keyField = 0;
    int xDots = 0, yDots = 0, angle = 0, widthDots = 0, heightDots = 0;
    int hAlign = 0, vAlign = 0, textColor = 0, backgroundColor = -1;
    int lineSpacing = 0;  // percent of a line; 0 and 100 are normal
    win::LOGFONTW font;   // lfHeight in dots
    std::u16string dataSource;
    std::u16string format;
    std::u16string text;     // what is drawn; rewritten by each binding
    std::u16string content;  // the default typed in the designer
};

}  // namespace tarnok
