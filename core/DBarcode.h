#pragma once
// Barcode elements: DBarcode (type 9, 1-D) and DBarcode2D (type 8, QR Code,
// PDF 417, Data Matrix). Both build their symbol through the barcode front end
// and share it with their copies until they regenerate.

#include <memory>
#include <string>

#include "core/DElement.h"

namespace tarnok {

class DBarcode : public DElement {
public:
    std::shared_ptr<const DPathInfo> symbol;  // in dots; columns x rows = symbol size
    bool printFlag = true;
    bool showText = false;
    bool textOnTop = false;
    bool autoCheckDigit = true;
    bool showStars = false;
    bool customFont = false;
    bool printAsGraphic = false;
    bool serialFactor = false;
    uint8_t formatType = 0;
    bool formInput = false;
    bool keyField = false;
    int textAlign = 1;  // 0 left, 1 centre, 2 right, 3 spread
    int width = 0;
    int height = 0;
    int narrowWidth = 0;   // dots
    int symbolHeight = 0;  // units, at most kMaxSymbolHeight
    COLORREF color = 0;
    COLORREF backgroundColor = win::kNoColor;
    int quietZone = 0;
    float wideRatio = 2.0f;
    LOGFONTW font;  // lfHeight = text height in narrow-bar widths (7..20, else 9)
    std::u16string dataSource;
    std::u16string content;
    std::u16string symbology;
    std::u16string defaultContent;
    std::u16string serialFactorId;
    std::u16string serialFactorName;
    std::u16string format;

    // The tallest bar the setters store: 10 m, the longest length a label file
    // holds, so that the size in units (quiet zones and text added) and the
    // bar height in dots stay far inside int.
    static constexpr int kMaxSymbolHeight = 1000000;

    explicit DBarcode(DPaper* paper);
    DBarcode(const DBarcode&) = default;
    DBarcode(const DBarcode& other, int newId) : DBarcode(other) { id = newId; }
    ~DBarcode() override;

    int GetMinHeight() const;
    bool SetHeight(int units);
    bool SetContent(const char16_t* text);
    bool SetDataSource(const char16_t* field);
    // Encodes defaultContent, through the format rule when there is one.
    bool ApplyDefaultContent();
    // Sets a value bound at print time: like SetContent, but a value that cannot
    // be encoded clears the symbol instead of leaving the previous record's.
    bool SetBoundContent(const char16_t* text);
    // A sample is a designer edit: refused when the symbology cannot encode it.
    DElementBinding Binding() { return BoundTextBinding<DBarcode, &DBarcode::SetContent>(*this); }
    void AddDrawKey(DDrawKey& key) const;
    bool Configure(const char16_t* content, const char16_t* symbology, int narrowWidth, int symbolHeight,
                   int quietZone, int textAlign, float wideRatio, bool autoCheckDigit, bool showText,
                   bool textOnTop, bool showStars, bool customFont, const LOGFONTW* font);
    void Regenerate();
    bool HasSymbol() const;

    void EndResize(const RECT& startRect) override;
    bool IsDataBound() const override { return !dataSource.empty(); }
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy, bool shift,
                        const RECT& startRect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

class DBarcode2D : public DElement {
public:
    std::shared_ptr<const DPathInfo> symbol;  // in modules
    bool printAsGraphic = false;
    bool qrAutoExtend = true;
    bool serialFactor = false;
    uint8_t formatType = 0;
    bool formInput = false;
    bool keyField = false;
    bool fixedSize = false;
    int width = 0;
    int height = 0;
    int magnificationX = 1;  // dots per module, 1..100
    int magnificationY = 1;
    int qrLevel = 1;
    int qrVersion = 0;
    int qrMask = -1;
    COLORREF color = 0;
    COLORREF backgroundColor = win::kNoColor;
    int quietZone = 0;
    std::u16string dataSource;
    std::u16string content;
    std::u16string symbology;  // "QR Code", "PDF 417" or "Data Matrix"
    std::u16string defaultContent;
    std::u16string format;
    std::u16string serialFactorId;
    std::u16string serialFactorName;
    std::shared_ptr<Gdiplus::Bitmap> logo;

    explicit DBarcode2D(DPaper* paper);
    DBarcode2D(const DBarcode2D&) = default;
    DBarcode2D(const DBarcode2D& other, int newId) : DBarcode2D(other) { id = newId; }
    ~DBarcode2D() override;

    bool IsPdf417() const;
    // A designer edit: a content the encoder refuses keeps the previous
    // symbol (see Regenerate).
    bool SetContent(const char16_t* text);
    // Print-time binding: a value that cannot be encoded clears the symbol.
    bool SetBoundContent(const char16_t* text);
    // A sample is a designer edit: refused when the symbology cannot encode it.
    DElementBinding Binding() { return BoundTextBinding<DBarcode2D, &DBarcode2D::SetContent>(*this); }
    void AddDrawKey(DDrawKey& key) const;
    bool SetDataSource(const char16_t* field);
    // Encodes defaultContent, through the format rule when there is one.
    bool ApplyDefaultContent();
    bool SetWidth(int units);
    bool SetHeight(int units);
    bool SetMagnificationX(int m);
    bool SetMagnificationY(int m);
    void UpdateSize();
    // Returns whether the encoder built a symbol. When it refuses the content
    // the previous symbol stays; without content or symbology it is dropped.
    bool Regenerate(bool resize);
    bool HasSymbol() const;

    bool IsDataBound() const override { return !dataSource.empty(); }
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void ResizeByHandle(int kind, int index, int subIndex, int stepDx, int stepDy, int dx, int dy, bool shift,
                        const RECT& startRect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
