#pragma once
// PPLB: lines, square boxes, most 1-D barcodes and QR Codes as the printer's
// own commands; everything else as a PCX image stored in the printer's graphic
// memory (IMG1, IMG2, ...) and recalled with GG. PPLB never maps points: a
// rotated page only swaps the page width and length written in the set-up.

#include <string>
#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

struct Graphic;

class PPLBEncoder : public BaseEncoder {
public:
    PPLBEncoder(const KPaper* paper, int copies, int fullSetup);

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

    // The PPLB code that prints the designed bars, with the data and wide bar
    // it takes; null when no command draws them (the code is then a graphic).
    static const char* BarcodeCode(const KBarcode& code, const BarcodeBars& bars, std::u16string& data,
                                   int& wide);
    // Content as it goes between the double quotes of a B or b command (UTF-8,
    // quote and backslash escaped); false when the content holds a character
    // that PPLB cannot carry inside a command (CR, LF, other control codes, a
    // lone surrogate): the element then prints as a graphic.
    static bool QuoteContent(const std::u16string& content, std::string& out);

    int graphicCount = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<char> setup;
    std::vector<char> graphics;
    std::vector<char> body;

private:
    // A level (or, vertical, plumb) rule of length x thickness at (x, y):
    // LO when solid, else a stored graphic.
    void WriteRule(bool vertical, int x, int y, int length, int thickness, int dashStyle);
    void WriteBox(int left, int top, int thickness, int right, int bottom);
    void StoreGraphic(int x, int y, const std::vector<char>& pcx);
    // Stores a chain result at (x, y) plus its placement offset; reports the
    // element when there is no graphic.
    void StoreOrReport(bool ok, const Graphic& graphic, int x, int y, const KElement* element);
    // An element through the graphic chain at its own angle, stored at its
    // position.
    template <class Element>
    void StoreElement(const Element& element);
    bool WriteBarcode1D(const KBarcode& barcode);
    bool WriteQrCode(const KBarcode2D& code);
};

}  // namespace tarnok
