#pragma once
// CPCL: the "!" page header, one command per element, FORM and PRINT. What CPCL
// cannot draw goes out as an EG hex graphic. The maker variants differ only in
// how they print text with the printer's own fonts; the plain encoder prints
// every text as a graphic.

#include <string>
#include <string_view>
#include <vector>

#include "printer/BaseEncoder.h"

namespace tarnok {

class CPCLEncoder : public BaseEncoder {
public:
    CPCLEncoder(const KPaper* paper, int copies, int fullSetup);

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

    // A straight line in label dots: LINE when solid, else a graphic.
    virtual void EmitLineOrGraphic(int x1, int y1, int x2, int y2, int width, int dashStyle);
    // True when the text went out in a printer font; false (nothing written)
    // sends it down the graphic path.
    virtual bool NativeText(KLabel* label);
    virtual bool NativeBarcode1D(KBarcode* barcode);
    virtual bool NativeBarcode2D(KBarcode2D* barcode);

    int designDpi = 203;
    std::vector<char> output;

protected:
    // What a maker variant needs to print a text in a printer font, worked out
    // before a single command is written: a variant that declines leaves no
    // SETBOLD, SETMAG or UNDERLINE behind.
    struct ResidentText {
        const char* rotationWord = "TEXT ";
        win::POINT at{};  // mapped box top-left
        int height = 0;   // font height in dots
        bool bold = false;
        bool underline = false;
        std::string content;  // ANSI code page
    };
    // False for texts a printer font cannot carry: multi-line, auto-sized and
    // shrunk at once, reversed, an angle that is not a quarter turn,
    // characters the code page loses, or control characters (CR and LF end
    // a command, and CPCL has no escape).
    bool PrepareResidentText(const KLabel* label, ResidentText& out) const;
    // The text command in a printer font and size, between SETBOLD for a bold
    // text and UNDERLINE with underline; SETMAG first when mag >= 0, and set
    // back to 1 afterwards with resetMag.
    void WriteResidentText(const ResidentText& t, int font, int size, int mag = -1, bool resetMag = false,
                           bool underline = false);

    // Content for a CPCL data field: the ANSI code page without loss and no
    // control character: CR or LF would end the command and start another
    // from the data, and the printer acts on the others wherever they stand.
    static bool CpclData(const std::u16string& text, std::string& out);

    // EG at the mapped pivot plus the graphic's placement offset.
    void WriteGraphicCommand(const Graphic& graphic, win::POINT pivot) override;
};

// Maker variants: each overrides NativeText only.
class CPCLEncoderHPRT : public CPCLEncoder {
public:
    using CPCLEncoder::CPCLEncoder;
    bool NativeText(KLabel* label) override;
};

class CPCLEncoderHPRT_A300S : public CPCLEncoder {
public:
    using CPCLEncoder::CPCLEncoder;
    bool NativeText(KLabel* label) override;
};

class CPCLEncoderSPRT : public CPCLEncoder {
public:
    using CPCLEncoder::CPCLEncoder;
    bool NativeText(KLabel* label) override;
};

class CPCLEncoderZICOX : public CPCLEncoder {
public:
    using CPCLEncoder::CPCLEncoder;
    bool NativeText(KLabel* label) override;
};

}  // namespace tarnok
