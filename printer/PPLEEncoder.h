#pragma once
// PPLE: lines, square unfilled boxes, the common 1-D barcodes, QR Code, PDF417
// and Data Matrix as the printer's own commands, RFID tag writing, and raw
// bit rows (GW) for everything else. On a turned page every position goes
// through MapPoint and every graphic turns with the page; barcodes, whose
// native commands only know the element's own position, print as graphics.

#include <string>
#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

struct Graphic;

class PPLEEncoder : public BaseEncoder {
public:
    // The access password that locks a written tag read-only, unless the
    // print settings hold another one.
    static constexpr const char* kDefaultLockPassword = "A4D20C96";

    // lockPassword: the print settings' tag lock password, eight hexadecimal
    // digits. It goes to the printer only; it is never logged or reported.
    PPLEEncoder(const KPaper* paper, int copies, int fullSetup,
                std::string lockPassword = kDefaultLockPassword);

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
    void WriteRfid(const RfidSpec* spec, const std::string& value) override;
    void GetOutput(std::vector<char>& out) override;

    // Appends the text escaped (quote, backslash, CR, LF) in the system ANSI
    // code page. False, and nothing appended, when a character would be lost,
    // the text holds another control character, or a converted character
    // would end in a backslash byte that the printer would take for an escape.
    virtual bool EscapeText(const char16_t* text, int length);
    // A T command for a single-line text at a multiple of 90 degrees; texts
    // are printed as graphics, so DrawText does not use it.
    virtual bool NativeText(KLabel* label);
    virtual bool NativeBarcode1D(KBarcode* barcode);
    virtual bool NativeBarcode2D(KBarcode2D* barcode);

    // The PPLE code that prints the designed bars, with the data and wide bar
    // it takes; null when no command draws them (the code is then a graphic).
    static const char* BarcodeCode(const KBarcode& code, const BarcodeBars& bars, std::u16string& data,
                                   int& wide);

    std::vector<char> output;

private:
    // A level (or, vertical, plumb) line of length x thickness at (x, y).
    void WriteStraightLine(bool vertical, int x, int y, int length, int thickness, int dashStyle);
    void WriteLine(int x1, int y1, int x2, int y2, int thickness, int dashStyle);
    // A solid straight rule covering [x, x + width) x [y, y + height) of the
    // label, written at its place on the printed page.
    void WriteRule(int x, int y, int width, int height);
    // GW at the mapped pivot plus the graphic's offset.
    void WriteGraphicCommand(const Graphic& graphic, win::POINT pivot) override;
    // Ends a command's quoted field with the escaped text; when the text
    // cannot go there, drops the command (everything from mark) instead.
    bool CloseQuoted(size_t mark, const std::u16string& text);

    std::string lockPassword;
};

}  // namespace tarnok
