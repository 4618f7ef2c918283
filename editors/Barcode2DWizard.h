#pragma once
// The 2-D code wizard (content, binding, logo, colours, border, rotation,
// fixed size) and its property sheet (QR Code, PDF 417 or Data Matrix, the
// module size and the QR Code details), each with a live preview.

#include <functional>
#include <memory>
#include <string>

#include "core/DBarcode.h"
#include "editors/CodeWizard.h"

namespace tarnok {

class CBarcode2DWizard : public editors::CodeWizardBase {
public:
    static constexpr int kDialogId = 13380;
    static constexpr int kDefine = 13264;
    static constexpr int kFixedSize = 13237;
    static constexpr int kLogo = 15001;
    static constexpr int kChooseLogo = 13257;

    CBarcode2DWizard(int localMode, editors::LabelFields fields);
    CBarcode2DWizard(int localMode, editors::LabelFields fields, const tarnok::DBarcode2D& code);
    ~CBarcode2DWizard() override;

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    const Gdiplus::Bitmap* PictureOf(int id) const override;

    // What the canvas does on OK (see CBarcodeWizard); a new logo picture
    // moves into the element.
    std::unique_ptr<tarnok::DBarcode2D> CreateBarcode2D(tarnok::DPaper* paper, win::POINT at,
                                                        const std::function<void()>& clearKeyMarks);
    void ApplyTo(tarnok::DBarcode2D& code, const std::function<void()>& clearKeyMarks, bool isNew = false);

    bool printed = true;
    bool printAsGraphic = false;
    bool autoExtend = true;
    int magnificationX = 3;  // dots per module
    int magnificationY = 3;
    int level = 1;    // 0-3: L M Q H
    int version = 0;  // 0 automatic, 1-40
    int mask = -1;    // -1 automatic, 0-7
    bool fixedSize = false;
    std::u16string symbology = u"QR Code";
    // The logo shown: the element's, or a new one chosen here.
    std::shared_ptr<Gdiplus::Bitmap> shownPicture;
    // A logo chosen in the dialog, owned until the element takes it.
    std::unique_ptr<Gdiplus::Bitmap> newPicture;

    bool IsPdf417() const;

protected:
    bool DrawPreviewSymbol(const std::u16string& content, Gdiplus::GraphicsPath& path, Gdiplus::Size& size,
                           int& module) const override;
    // Four modules, what QR Code asks; PDF 417 and Data Matrix ask less.
    Gdiplus::Size QuietZone(int module) const override { return Gdiplus::Size(4 * module, 4 * module); }
    int PreviewWidth() const override { return 320; }
    int PreviewHeight() const override { return 200; }
};

class CBarcode2DEditor : public editors::CodeSheetBase {
public:
    static constexpr int kDialogId = 13378;
    static constexpr int kTabs = 13263;
    // Page "基本".
    static constexpr int kVertical = 14108, kVerticalSpin = 14112;
    static constexpr int kHorizontal = 14107, kHorizontalSpin = 14111;
    // Page "细节".
    static constexpr int kVersion = 15002, kLevel = 15003, kMask = 15004;

    static const std::vector<std::u16string>& Symbologies();
    // The preview's sample content.
    static constexpr const char16_t* kSample = u"https://www.example.com/label?id=2D";

    explicit CBarcode2DEditor(const CBarcode2DWizard& wizard);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    void TakeInto(CBarcode2DWizard& wizard) const;

    bool printAsGraphic;
    std::u16string symbology;
    int magnificationX, magnificationY;
    int level, version, mask;

    static constexpr int kPreviewWidth = 200, kPreviewHeight = 160;

private:
    void Adapt();
    void Redraw();
};

}  // namespace tarnok
