#pragma once
// TSPL: a set-up block (page size and gap in millimetres, speed, density,
// direction, clear), one command per element, and PRINT with the copy count.
// What TSPL cannot draw goes out as a BITMAP of raw rows. The plain encoder
// prints every text as a graphic; the maker variants use the printer's font.

#include <string>
#include <string_view>
#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

class TSPLEncoder : public BaseEncoder {
public:
    TSPLEncoder(const KPaper* paper, int copies, int fullSetup);

    void Begin() override;
    void End() override;
    void DrawLine(KLine* line) override;
    void DrawBox(KBox* box) override;
    void DrawEllipse(KEllipse* ellipse) override;
    void DrawText(KLabel* label) override;
    void DrawImage(KImage* image) override;
    void DrawTable(KTable* table) override;
    void DrawBarcode1D(KBarcode* barcode) override;
    void DrawBarcode2D(KBarcode2D* barcode) override;
    void DrawDiamond(KDiamond* diamond) override;
    void DrawPath(KPath* path) override;
    void DrawWordArt(KWordArt* wordArt) override;
    void DrawGrid(KGrid* grid) override;
    void GetOutput(std::vector<char>& out) override;

    // Appends the text escaped for a quoted TSPL field, in the ANSI code page.
    // False, and nothing appended, when the text cannot go there unchanged
    // (see Escaped).
    virtual bool EscapeText(const char16_t* text, int length);
    // A straight line in label dots: BAR when solid and level or plumb, else a
    // graphic.
    virtual void EmitBarOrBitmap(int x1, int y1, int x2, int y2, int width, int dashStyle);
    // True when the text went out in the printer's font; false (nothing
    // written) sends it down the graphic path.
    virtual bool NativeText(KLabel* label);
    virtual bool NativeBarcode1D(KBarcode* barcode);
    virtual bool NativeBarcode2D(KBarcode2D* barcode);

    std::vector<char> output;

    // A quoted-field text: '"' as \["], CR as \[R], LF as \[A], then the ANSI
    // code page. False when a character would be lost, when the data holds
    // "\[" itself, which the printer would read as an escape of its own, or
    // any other control character (ESC ! is a command wherever it stands).
    static bool Escaped(const std::u16string& text, std::string& out);

protected:
    // The set-up block; fixedGap writes "GAP 3 mm,0 mm" instead of the
    // paper's print offsets.
    void BeginJob(bool fixedGap);
    // The printer-font text of the maker variants (TSS24.BF2, magnified by the
    // font height).
    bool ResidentFontText(KLabel* label);

    // BITMAP at the mapped pivot plus the graphic's placement offset.
    void WriteGraphicCommand(const Graphic& graphic, win::POINT pivot) override;
};

class TSPLEncoderSPRT : public TSPLEncoder {
public:
    using TSPLEncoder::TSPLEncoder;
    bool NativeText(KLabel* label) override;
};

// Writes a fixed gap and always sends ellipses as graphics.
class TSPLEncoderGPRT : public TSPLEncoder {
public:
    using TSPLEncoder::TSPLEncoder;
    void Begin() override;
    void DrawEllipse(KEllipse* ellipse) override;
    bool NativeText(KLabel* label) override;
};

}  // namespace tarnok
