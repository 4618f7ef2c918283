#pragma once
// The 1-D barcode wizard (content, binding, colours, border, rotation) and
// its property sheet (symbology, bar geometry, human-readable text, check
// digit), each with a live preview through the symbology library.

#include <functional>
#include <memory>
#include <string>

#include "core/DBarcode.h"
#include "editors/CodeWizard.h"

namespace tarnok {

// The content box's filter: a typed character reaches the box only when the
// symbology can encode it at the end of the text, the text counted without
// the selection it replaces (so that a full EAN code can be typed over);
// control characters pass.
class CBarcodeEdit {
public:
    // Stores both; clears the box when its text no longer fits them.
    void SetSymbology(editors::DialogHost& host, int id, bool addCheckDigit, const std::u16string& symbology);
    bool AcceptsChar(char32_t ch, const std::u16string& text, int selStart, int selEnd) const;

private:
    bool addCheckDigit_ = true;
    std::u16string symbology_;
};

class CBarcodeWizard : public editors::CodeWizardBase {
public:
    static constexpr int kDialogId = 13251;
    static constexpr int kDefine = 13000;

    // A new barcode at the label's dpi.
    CBarcodeWizard(int localMode, editors::LabelFields fields, int dpi);
    // An existing one, its values copied.
    CBarcodeWizard(int localMode, editors::LabelFields fields, const tarnok::DBarcode& barcode);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    bool AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart,
                     int selEnd) const override;

    // What the canvas does on OK: a new element at the point (null when the
    // typed content is empty), or the edited one changed in place; a key mark
    // first clears every other bound element's through clearKeyMarks.
    std::unique_ptr<tarnok::DBarcode> CreateBarcode(tarnok::DPaper* paper, win::POINT at,
                                                    const std::function<void()>& clearKeyMarks) const;
    void ApplyTo(tarnok::DBarcode& barcode, const std::function<void()>& clearKeyMarks) const;

    int dpi;
    bool printFlag = true;
    bool showText = true;
    bool textOnTop = false;
    bool addCheckDigit = true;
    bool showStars = false;
    bool printAsGraphic = false;
    bool customFont = false;
    int textAlign = 1;
    int narrowWidth = 2;     // dots
    int symbolHeight = 500;  // 0.01 mm
    float wideRatio = 2.0f;
    win::LOGFONTW font;  // height in narrow-bar widths
    std::u16string symbology = u"Code 128";

protected:
    bool DrawPreviewSymbol(const std::u16string& content, Gdiplus::GraphicsPath& path, Gdiplus::Size& size,
                           int& module) const override;
    // Ten modules before and after the bars, as the 1-D readers want.
    Gdiplus::Size QuietZone(int module) const override { return Gdiplus::Size(10 * module, 2 * module); }
    int PreviewWidth() const override { return 360; }
    int PreviewHeight() const override { return 110; }

private:
    CBarcodeEdit edit_;
};

// The sheet: works on copies of the wizard's values; the wizard takes them
// back only on OK.
class CBarcodeEditor : public editors::CodeSheetBase {
public:
    static constexpr int kDialogId = 13254;
    static constexpr int kTabs = 13208;
    // Page "基本".
    static constexpr int kHeight = 14108;
    static constexpr int kNarrow = 14107, kNarrowSpin = 14111;
    static constexpr int kRatio = 15038;
    // Page "文字". The centre radio is 13262 on a page of its own elsewhere;
    // here the pages share one window with the sheet's 13262, so it is 13260.
    static constexpr int kNoText = 13258, kTextBelow = 13259, kTextAbove = 13251;
    static constexpr int kAlignCentre = 13260, kAlignJustify = 13253, kAlignLeft = 13261, kAlignRight = 13252;
    static constexpr int kCustomFont = 13254, kFace = 15260, kSize = 15233;
    // Page "选项".
    static constexpr int kCheckDigit = 13249, kStars = 13250;

    static const std::vector<std::u16string>& Symbologies();

    explicit CBarcodeEditor(const CBarcodeWizard& wizard);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    void OnTextChanged(int id) override;

    // Writes the values the wizard takes back.
    void TakeInto(CBarcodeWizard& wizard) const;

    // The live values (changed by the pages for the preview).
    int dpi;
    bool printAsGraphic;
    std::u16string symbology;
    int narrowWidth;
    int symbolHeight;
    float wideRatio;
    bool showText, textOnTop, customFont;
    int textAlign;
    win::LOGFONTW font;
    bool showStars, addCheckDigit;

    static constexpr int kPreviewWidth = 320, kPreviewHeight = 110;

private:
    void AdaptGeneral();
    void AdaptText();
    void AdaptCheck();
    void Redraw();
};

}  // namespace tarnok
