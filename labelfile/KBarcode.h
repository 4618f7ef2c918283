#pragma once
// Print-side 1-D barcodes and 2-D codes. The symbol comes from the barcode
// front end in printer dots, so a code's size follows its narrow-bar width or
// module size (converted from the label's design dpi), not its element box; a
// 2-D code may in addition be stretched to its box.

#include <memory>
#include <string>

#include "labelfile/KElement.h"
#include "labelfile/VMQFormat.h"

namespace tarnok {

// A dot count designed at designDpi, at the target dpi: unchanged at the design
// dpi, else MulDiv to the nearest dot and never below 1.
int ScaleDesignDots(int dots, int dpi, int designDpi);

// Where the designed 1-D symbol has its bars, so that a printer language's own
// barcode command can be held to print the same ones.
struct BarcodeBars {
    int left = 0, top = 0;                  // of the bars in RenderBitmap (quiet zone included)
    int width = 0, height = 0;              // the bars' extent
    int renderWidth = 0, renderHeight = 0;  // RenderBitmap's size
    bool text = false;                      // a human-readable line is drawn too
    bool textOnTop = false;                 // ... above the bars
    bool eanUpc = false;                    // digit bars shorter than the guards
    bool reversed = false;                  // white bars on a black box
    int wideDots = 0;                       // a wide element (wide/narrow layouts), else 0
    std::u16string data;                    // the content as encoded: check characters, padding
};

class KBarcode : public KElement {
public:
    // The constructor takes everything the record holds: the content goes into
    // value and defaultContent, and a bound code's stored format into format.
    KBarcode(int dpi, const vmq::Barcode1DRecord& r, const vmq::PaperBlock& paper);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;
    // The symbol black on white (white on black when the background is the
    // darker colour) at dot scale, unrotated; null when nothing would be drawn.
    // The caller owns it.
    Gdiplus::Bitmap* RenderBitmap() const;
    // The bars of the symbol RenderBitmap draws; false when it draws nothing.
    bool Bars(BarcodeBars& out) const;
    // RenderBitmap with the rows of the bars cleared: the human-readable line
    // alone, for a language that prints the bars with its own command. Null
    // when there is no line or nothing would be drawn.
    Gdiplus::Bitmap* RenderTextBitmap() const;

    int x = 0, y = 0, width = 0, height = 0;  // tenths
    int narrowWidth10 = 0, barHeight10 = 0;   // tenths, for the millimetre encoders
    int xDots = 0, yDots = 0, widthDots = 0, heightDots = 0;
    int narrowWidth = 0;  // dots at the target dpi
    int barHeight = 0;    // dots
    int angle = 0;        // 0..359
    int textAlign = 0;
    int color = 0, backgroundColor = -1;
    int quietZone = 0;  // dots
    float wideRatio = 3.0f;
    bool showText = true, textOnTop = false, autoCheckDigit = false, showStars = false;
    bool printAsGraphic = false, customFont = false;
    uint8_t formatType = 0;
    bool keyField = false;
    win::LOGFONTW font;  // lfHeight: text height in narrow-bar widths
    std::u16string dataSource, format, value, symbology, defaultContent;

private:
    bool BuildSymbol(Gdiplus::GraphicsPath& path, Gdiplus::Size& size) const;
    struct SymbolMemo;
    // The kept symbol for the fields as they are now (made when they changed),
    // with its path when asked for (else perhaps only its bars); null when
    // nothing would be drawn.
    const SymbolMemo* Symbol(bool withPath) const;

    // The last symbol BuildSymbol made, with the fields it was made from: an
    // encoder asks for the bars and then for the text line of the same label,
    // and the text layout is most of a symbol's making.
    mutable std::shared_ptr<SymbolMemo> memo_;
};

class KBarcode2D : public KElement {
public:
    KBarcode2D(int dpi, const vmq::Barcode2DRecord& r, const vmq::PaperBlock& paper);

    void GetDotRect(win::RECT* out) const override;
    void GetRect(win::RECT* out) const override;
    void Offset(int dx, int dy) override;
    void Draw(int monochrome, Gdiplus::Graphics* g) override;
    void WriteSvg(std::string& out) const override;
    Gdiplus::Bitmap* RenderBitmap() const;

    int x = 0, y = 0, width = 0, height = 0;    // tenths
    int moduleWidth10 = 0, moduleHeight10 = 0;  // tenths
    bool printAsGraphic = false, qrAutoExtend = false;
    uint8_t formatType = 0;
    bool keyField = false;
    bool fixedSize = false;
    int xDots = 0, yDots = 0;
    int angle = 0;  // 0..359
    int widthDots = 0, heightDots = 0;
    int moduleWidth = 0, moduleHeight = 0;  // dots at the target dpi
    int qrLevel = 0, qrVersion = 0, qrMask = -1;
    int color = 0, backgroundColor = -1;
    int quietZone = 0;  // dots
    std::u16string dataSource, format, value, symbology, defaultContent;

private:
    bool BuildSymbol(Gdiplus::GraphicsPath& path, Gdiplus::Size& size) const;
};

}  // namespace tarnok
