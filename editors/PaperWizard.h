#pragma once
// The paper wizard: the size of one label, the sheet's layout, margins,
// offsets, corner radius, rotation, background, printer language and DPI,
// with an import of size and DPI from a printer of the spooler.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DPaper.h"
#include "editors/EditorDialog.h"
#include "editors/PrinterInfo.h"

// Picks a printer and reads its default page size and resolution.
class CDevModeDlg : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15245;
    static constexpr int kPrinterList = 15323;

    explicit CDevModeDlg(editors::PrinterInfoSource& printers) : printers_(printers) {}

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;

    // After IDOK: what the chosen printer gives (nothing marked before).
    editors::PrinterParams params;
    std::u16string printerName;

private:
    editors::PrinterInfoSource& printers_;
    std::vector<std::u16string> names_;
};

class CPaperWizard : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 13259;
    // Control ids.
    static constexpr int kWidth = 14107, kWidthSpin = 14111;
    static constexpr int kHeight = 14108, kHeightSpin = 14112;
    static constexpr int kColumns = 13223, kColumnsSpin = 13225;
    static constexpr int kRows = 14105, kRowsSpin = 14109;
    static constexpr int kColumnGap = 13236, kColumnGapSpin = 13238;
    static constexpr int kRowGap = 13239, kRowGapSpin = 13240;
    static constexpr int kTop = 13228, kTopSpin = 13227;
    static constexpr int kBottom = 13230, kBottomSpin = 13231;
    static constexpr int kLeft = 13232, kLeftSpin = 13233;
    static constexpr int kRight = 13234, kRightSpin = 13235;
    static constexpr int kOffsetH = 13241, kOffsetHSpin = 13242;
    static constexpr int kOffsetV = 13243, kOffsetVSpin = 13244;
    static constexpr int kRadius = 14052, kRadiusSpin = 14053;
    static constexpr int kDpi = 13218, kDpiSpin = 13219;
    static constexpr int kLanguage = 13248;
    static constexpr int kBackground = 13018;
    static constexpr int kTextureNone = 13003, kTextureBox = 13004, kTextureCloth = 13005,
                         kTextureWall = 13252;
    // The texture samples beside the radio buttons.
    static constexpr int kTextureBoxSample = 13398, kTextureClothSample = 13399, kTextureWallSample = 13400;
    static constexpr int kRotate0 = 15008, kRotate90 = 15009, kRotate180 = 15010, kRotate270 = 15011;
    static constexpr int kImport = 15322;

    static const std::vector<std::u16string>& Languages();
    // The list entry a printer-language name selects: the first whose text
    // begins with the name, ignoring case; 0 ("ZPLII") for none.
    static int LanguageIndex(const std::u16string& name);

    // A new label: 65 × 45 mm, 1 × 1, 203 dpi, white, "ZPLII", a new id.
    explicit CPaperWizard(int localMode);
    // The open label's paper, copied.
    CPaperWizard(int localMode, const tarnok::DPaper& paper);

    // Where the import reads printers; the spooler's when none is set.
    void SetPrinterInfo(editors::PrinterInfoSource* source) { printers_ = source; }

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    const Gdiplus::Bitmap* PictureOf(int id) const override;
    void OnCommand(int id) override;
    bool AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart,
                     int selEnd) const override;

    // The result after IDOK.
    tarnok::DPaper paper;

private:
    void Import();

    int localMode_;
    editors::PrinterInfoSource* printers_ = nullptr;
    std::unique_ptr<editors::PrinterInfoSource> ownPrinters_;
};

namespace editors {

// The open label's paper through the wizard, as the canvas's paper command
// takes it: the label id is never written back; a changed DPI is asked about
// first ("修改DPI可能导致部分控件失真，是否继续？", answered IDYES or IDNO) and No
// changes nothing.
struct PaperEdit {
    bool changed = false;  // write paper back
    bool withDpi = false;  // including its DPI
    tarnok::DPaper paper;
};
inline constexpr const char16_t* kMsgDpiChange = u"修改DPI可能导致部分控件失真，是否继续？";
PaperEdit EditPaper(int localMode, const tarnok::DPaper& current,
                    const std::function<int(const std::u16string& question)>& ask,
                    PrinterInfoSource* printers = nullptr);

}  // namespace editors
