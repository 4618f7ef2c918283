// Every editor opened for real under Xvfb: typed into with synthesized keys,
// confirmed with a synthesized click on OK, its result read back; each writes
// a screenshot (build/.../artifacts/editor_<name>.png).

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/DPaper.h"
#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/EditorIds.h"
#include "editors/FontUnits.h"
#include "editors/PaperWizard.h"
#include "editors/ShapeEditors.h"
#include "editors/TableDialogs.h"
#include "editors/tests/WxTestSupport.h"
#include "editors/wx/WxDialogHost.h"
#include "editors/wx/WxFontAdapter.h"
#include "platform/gdiplus/GdiPlus.h"

using tarnok::CBarcode2DEditor;
using tarnok::CBarcode2DWizard;
using tarnok::CBarcodeEditor;
using tarnok::CBarcodeWizard;
using namespace editors;
using namespace editors::test;

namespace {

// A printer source that lists two names and, for any printer, returns a size of 10000 by 15000 at
// 300 dpi. This is the data the paper wizard's Import reads.
class FakePrinters : public PrinterInfoSource {
public:
    bool ListPrinters(std::vector<std::u16string>& names) override {
        names = {u"Label 300", u"Office"};
        return true;
    }
    bool ReadParams(const std::u16string&, PrinterParams& out) override {
        out = {.hasSize = true, .width = 10000, .height = 15000, .hasDpi = true, .dpi = 300};
        return true;
    }
};

// The default paper that the shape and image elements below are built on.
tarnok::DPaper gPaper;

}  // namespace

// The first lambda drives the wizard. The second answers the printer picker that Import opens,
// which is the second modal dialog.
TEST(WxEditors, PaperWizardTakesTypedValuesImportsAndRefusesABadRadius) {
    CPaperWizard w(1);
    FakePrinters printers;
    w.SetPrinterInfo(&printers);
    std::u16string balloon;
    int headerHeight = 0;
    int rc = RunDialog(w, {[&](WxDialogHost& h) {
                               headerHeight = h.HeaderHeight();
                               Type(h, CPaperWizard::kColumns, "2");
                               // Lengths are stored in hundredths, so the typed 2.5 becomes 250.
                               Type(h, CPaperWizard::kColumnGap, "2.5");
                               Type(h, CPaperWizard::kRadius, "99");
                               Click(h, IDOK);
                               balloon = h.LastBalloon();
                               ASSERT_TRUE(h.IsModal()) << "a refused OK keeps the dialog open";
                               // The balloon is a pop-up that the next click closes.
                               wxUIActionSimulator sim;
                               // A click at a point inside the header closes the balloon before
                               // the radius is typed again.
                               wxPoint header = h.ClientToScreen(wxPoint(300, 20));
                               sim.MouseMove(header.x, header.y);
                               Pump(50);
                               sim.MouseClick();
                               Pump(150);
                               Type(h, CPaperWizard::kRadius, "2");
                               // Import opens the picker. Row 0 is chosen there, and the fake's
                               // width of 10000 and its 300 dpi are copied into the paper.
                               Click(h, CPaperWizard::kImport);
                               Screenshot(h, "paper_wizard");
                               Click(h, IDOK);
                           },
                           [&](WxDialogHost& h) {
                               Screenshot(h, "printer_picker");
                               h.SetListSelection(CDevModeDlg::kPrinterList, 0);
                               Click(h, IDOK);
                           }});
    EXPECT_EQ(balloon, u"圆角半径不能超过宽度的1/2");
    EXPECT_EQ(headerHeight, 59);
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(w.paper.columns, 2);
    EXPECT_EQ(w.paper.columnGap, 250);
    // The accepted radius of 2 is stored as 200.
    EXPECT_EQ(w.paper.cornerRadius, 200);
    EXPECT_EQ(w.paper.labelWidth, 10000) << "imported";
    EXPECT_EQ(w.paper.dpi, 300);
}

TEST(WxEditors, KeyFilterAndSpinsOfTheRealBoxes) {
    CPaperWizard w(1);
    std::u16string left, offset, top, bottom, rows;
    RunDialog(w, {[&](WxDialogHost& h) {
                  // The "+" half of a spin: a length box steps by 0.10, a count by 1.
                  for (int spin : {CPaperWizard::kBottomSpin, CPaperWizard::kRowsSpin}) {
                      wxRect r = h.Control(spin)->GetScreenRect();
                      wxUIActionSimulator sim;
                      // The pointer is aimed at the right quarter of the spin control, vertically
                      // centred, which lands on its "+" half.
                      sim.MouseMove(r.GetRight() - r.GetWidth() / 4, r.GetTop() + r.GetHeight() / 2);
                      Pump(50);
                      sim.MouseClick();
                      Pump(150);
                  }
                  bottom = h.GetText(CPaperWizard::kBottom);
                  rows = h.GetText(CPaperWizard::kRows);
                  // The key filter at work: "1.5-x" in the left box keeps only digits and gives
                  // "15". "-1.2.5" in the offset box keeps the leading minus but drops the second
                  // point, giving "-1.25". "-3a.5" in the top box drops the minus and the letter,
                  // giving "3.5".
                  Type(h, CPaperWizard::kLeft, "1.5-x");
                  Type(h, CPaperWizard::kOffsetH, "-1.2.5");
                  Type(h, CPaperWizard::kTop, "-3a.5");
                  left = h.GetText(CPaperWizard::kLeft);
                  offset = h.GetText(CPaperWizard::kOffsetH);
                  top = h.GetText(CPaperWizard::kTop);
                  Click(h, IDCANCEL);
              }});
    EXPECT_EQ(left, u"15") << "digits only";
    EXPECT_EQ(offset, u"-1.25");
    EXPECT_EQ(top, u"3.5") << "no minus where the minimum is 0";
    // Each spin click moved its box by exactly one step: 0.10 for the length box, 1 for the count.
    EXPECT_EQ(bottom, u"0.10");
    EXPECT_EQ(rows, u"2");
}

TEST(WxEditors, ShapeEditorsTakeTypedInput) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<EditorDialog>()> make;
        int lineWidth;  // stored after typing 0.35 (0 for the icon editor)
    };
    tarnok::DLine line(&gPaper, {0, 0}, {1000, 0});
    tarnok::DBox box(&gPaper, {0, 0}, {1000, 1000});
    tarnok::DEllipse ellipse(&gPaper, {0, 0}, {1000, 1000});
    tarnok::DDiamond diamond(&gPaper, {0, 0}, {1000, 1000});
    tarnok::DPath path(&gPaper, {0, 0});
    std::vector<std::pair<const char*, std::unique_ptr<EditorDialog>>> dialogs;
    // Five editors go through the same drive below. Which boxes exist depends on the editor, and
    // the checks after OK are chosen by dynamic_cast on the editor's type.
    dialogs.emplace_back("line", std::make_unique<CLineEditor>(line));
    dialogs.emplace_back("box", std::make_unique<CBoxEditor>(box));
    dialogs.emplace_back("ellipse", std::make_unique<CEllipseEditor>(ellipse));
    dialogs.emplace_back("diamond", std::make_unique<CDiamondEditor>(diamond));
    dialogs.emplace_back("icon", std::make_unique<CPathEditor>(path));
    for (auto& [name, d] : dialogs) {
        // The icon editor has no width box and the line editor has no angle box, so those inputs
        // are skipped for them.
        bool hasWidth = std::string(name) != "icon";
        bool hasAngle = std::string(name) != "line";
        int rc = RunDialog(*d, {[&, hasWidth, hasAngle](WxDialogHost& h) {
            if (hasWidth) Type(h, ids::kLineWidth, "0.35");
            if (hasAngle) Type(h, ids::kAngle, "45");
            // The pen-style list is set only for editors that have a width box.
            if (hasWidth) h.SetListSelection(ids::kPenStyle, 3);
            Screenshot(h, name);
            Click(h, IDOK);
        }});
        ASSERT_EQ(rc, IDOK) << name;
        if (auto* l = dynamic_cast<CLineEditor*>(d.get())) {
            // A line editor stores the typed 0.35 in hundredths as 35 in penWidth, and the list
            // index as dashStyle.
            EXPECT_EQ(l->penWidth, 35);
            EXPECT_EQ(l->dashStyle, 3);
        }
        if (auto* o = dynamic_cast<COutlineEditor*>(d.get())) {
            EXPECT_EQ(o->lineWidth, 35) << name;
            EXPECT_EQ(o->angle, 45) << name;
            // Nothing sets a fill, so any COutlineEditor is expected to leave its fill at
            // kNoColor.
            EXPECT_EQ(o->fillColour, win::kNoColor) << name;
        }
        if (auto* p = dynamic_cast<CPathEditor*>(d.get())) EXPECT_EQ(p->angle, 45);
    }
}

TEST(WxEditors, ImageEditorBindsADataFieldAndShowsANewPicture) {
    // A striped picture the file dialog (answered by the test) hands over.
    std::string png = (std::filesystem::temp_directory_path() / "editors-wx-picture.png").string();
    {
        // cairo writes a 60 by 60 white PNG with a red band over the top 20 rows; only its width
        // is checked later.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 60);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_rectangle(cr, 0, 0, 60, 20);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, png.c_str());
        cairo_surface_destroy(s);
    }
    tarnok::DImage image(&gPaper);
    CImageEditor e(1, {}, image);
    bool enabled = false;
    WxDialogOptions options;
    // The open-file service is replaced, so Choose picture gets the PNG path with no real file
    // dialog. The path is widened one char at a time.
    options.services.openFile = [&](wxWindow*, const OpenFileRequest&, std::u16string& path) {
        path = std::u16string(png.begin(), png.end());
        return true;
    };
    int rc = RunDialog(e, {[&](WxDialogHost& h) {
                           Click(h, ids::kDataSourceCheck);
                           // The name box's state is read right after binding is ticked, to show
                           // the tick enables it.
                           enabled = h.IsEnabled(ids::kDataSourceName);
                           Type(h, ids::kDataSourceName, "photo");
                           Click(h, CImageEditor::kNotPrinted);
                           Click(h, CImageEditor::kChoosePicture);
                           Screenshot(h, "image");
                           Click(h, IDOK);
                       }},
                       options);
    // The file is removed before any ASSERT can end the test early.
    std::filesystem::remove(png);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(e.dataSource, u"photo");
    EXPECT_TRUE(e.notPrinted);
    ASSERT_NE(e.Picture(), nullptr);
    EXPECT_EQ(e.Picture()->GetWidth(), 60u);
}

TEST(WxEditors, TableWizardAndEditor) {
    // The table wizard is built with 6500 and 4500, the same values the table editor's paper uses
    // below as label width and height.
    CTableWizard w(6500, 4500);
    std::u16string widthAfterCount;
    int rc = RunDialog(w, {[&](WxDialogHost& h) {
                           Type(h, CTableWizard::kColumnWidth, "30");
                           Type(h, CTableWizard::kColumns, "4");
                           // Typing the column count recomputes the width box, replacing the typed
                           // 30 with 15.75, which is stored as 1575.
                           widthAfterCount = h.GetText(CTableWizard::kColumnWidth);
                           Screenshot(h, "table_wizard");
                           Click(h, IDOK);
                       }});
    EXPECT_EQ(widthAfterCount, u"15.75");
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(w.columns, 4);
    EXPECT_EQ(w.columnWidth, 1575);

    tarnok::DPaper paper;
    paper.labelWidth = 6500;
    paper.labelHeight = 4500;
    // The table's cell width and height are expected back as 1500 and 1000 after OK, since only
    // batch and split were clicked.
    tarnok::DTable table(&paper, {100, 100}, 2, 4, 1500, 1000, 20, 0, win::kNoColor, 0);
    CTableEditor e(table);
    rc = RunDialog(e, {[&](WxDialogHost& h) {
                       Click(h, CTableEditor::kBatch);
                       Click(h, CTableEditor::kSplitByTable);
                       Screenshot(h, "table_editor");
                       Click(h, IDOK);
                   }});
    ASSERT_EQ(rc, IDOK);
    EXPECT_TRUE(e.batch);
    EXPECT_EQ(e.cellWidth, 1500);
    EXPECT_EQ(e.cellHeight, 1000);
}

TEST(WxEditors, BannerHeaderOfTheTextWizards) {
    // A minimal dialog that asks for a banner header and has one edit box, used only to measure
    // the header height.
    struct Banner : EditorDialog {
        DialogLayout Layout() const override {
            return {.caption = u"单行文本向导",
                    .header = HeaderKind::Banner,
                    .bannerResource = 13251,
                    .groups = {{.rows = {{{.kind = ControlKind::Edit, .id = 100, .width = 400}}}}}};
        }
        void OnInit() override {}
        bool OnOk() override { return true; }
    } banner;
    int height = 0;
    int rc = RunDialog(banner, {[&](WxDialogHost& h) {
                           height = h.HeaderHeight();
                           Screenshot(h, "banner");
                           Click(h, IDOK);
                       }});
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(height, 60) << "the 495 × 60 banner picture";
}

TEST(WxEditors, BarcodeWizardPreviewsTypedContentAndTakesTheSheet) {
    CBarcodeWizard w(1, {}, 203);
    std::string before, after;
    bool previewShown = false;
    std::u16string symbologyShown;
    int starsWidth = 0;
    // The first lambda types content, decodes the on-screen preview as Code 128, opens the sheet,
    // and decodes again as Code 39. The second lambda answers the sheet: it picks tree item 2,
    // ticks text-above on page 1, and clears the check digit on page 2.
    int rc = RunDialog(w, {[&](WxDialogHost& h) {
                               Type(h, CBarcodeWizard::kContent, "TARNOK-128");
                               previewShown = h.Control(CBarcodeWizard::kPreview)->IsShownOnScreen();
                               before = Screenshot(h, "barcode_wizard", ZXing::BarcodeFormat::Code128);
                               Click(h, CBarcodeWizard::kDefine);
                               symbologyShown = h.GetText(CBarcodeWizard::kSymbologyName);
                               after = Screenshot(h, "barcode_wizard_code39", ZXing::BarcodeFormat::Code39);
                               Click(h, IDOK);
                           },
                           [&](WxDialogHost& s) {
                               ClickTreeItem(s, CBarcodeEditor::kTree, 2);  // Code 39
                               starsWidth = s.Control(CBarcodeEditor::kStars)->GetSize().x;
                               Screenshot(s, "barcode_sheet");
                               ShowPage(s, CBarcodeEditor::kTabs, 1);
                               Click(s, CBarcodeEditor::kTextAbove);
                               Screenshot(s, "barcode_sheet_text");
                               ShowPage(s, CBarcodeEditor::kTabs, 2);
                               Click(s, CBarcodeEditor::kCheckDigit);  // no check character
                               Screenshot(s, "barcode_sheet_options");
                               Click(s, IDOK);
                           }});
    EXPECT_TRUE(previewShown);
    EXPECT_GT(starsWidth, 20) << "the stars box, hidden for Code 128, gets its room back for Code 39";
    EXPECT_EQ(before, "TARNOK-128") << "the preview on screen reads back";
    EXPECT_EQ(after, "TARNOK-128");
    EXPECT_EQ(symbologyShown, u"Code 39");
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(w.symbology, u"Code 39");
    EXPECT_TRUE(w.textOnTop);
    EXPECT_FALSE(w.addCheckDigit);
    EXPECT_EQ(w.typedContent, u"TARNOK-128");
}

TEST(WxEditors, Barcode2DWizardPreviewsTypedContentAndTakesTheSheet) {
    CBarcode2DWizard w(1, {});
    std::string qr, pdf;
    int rc = RunDialog(w, {[&](WxDialogHost& h) {
                               // The content box takes Enter as text, so the decoded content
                               // includes "\nx" in both the QR and the PDF 417 previews.
                               Type(h, CBarcode2DWizard::kContent, "https://example.com/2d");
                               // Enter makes a line break in the content, not an OK.
                               wxUIActionSimulator sim;
                               sim.Char(WXK_RETURN);
                               sim.Text("x");
                               Pump(100);
                               qr = Screenshot(h, "barcode2d_wizard", ZXing::BarcodeFormat::QRCode);
                               Click(h, CBarcode2DWizard::kDefine);
                               pdf = Screenshot(h, "barcode2d_wizard_pdf417", ZXing::BarcodeFormat::PDF417);
                               Click(h, IDOK);
                           },
                           [&](WxDialogHost& s) {
                               ClickTreeItem(s, CBarcode2DEditor::kTree, 1);  // PDF 417
                               // The vertical box on the sheet feeds magnificationY.
                               Type(s, CBarcode2DEditor::kVertical, "2");
                               Screenshot(s, "barcode2d_sheet");
                               ShowPage(s, CBarcode2DEditor::kTabs, 1);
                               Screenshot(s, "barcode2d_sheet_details");
                               Click(s, IDOK);
                           }});
    EXPECT_EQ(qr, "https://example.com/2d\nx");
    EXPECT_EQ(pdf, "https://example.com/2d\nx");
    ASSERT_EQ(rc, IDOK);
    EXPECT_EQ(w.symbology, u"PDF 417");
    EXPECT_EQ(w.magnificationY, 2);
    EXPECT_EQ(w.typedContent, u"https://example.com/2d\nx");
}

// A LOGFONT goes to a wxFont and back at 96 and 120 dpi. At each dpi the point size stays 9, and
// the height, weight and face name come back unchanged.
TEST(WxEditors, FontRecordKeepsItsSizeAtTheScreenDpi) {
    for (int dpi : {96, 120}) {
        win::LOGFONTW lf;
        // A negative lfHeight gives the character height in pixels, as in the Win32 LOGFONT
        // convention.
        lf.lfHeight = -PointsToPixels(9, dpi);
        lf.lfWeight = 700;
        win::SetFaceName(lf, u"宋体");
        wxFont font = LogFontToWx(lf, dpi);
        EXPECT_EQ(font.GetPointSize(), 9) << dpi;
        win::LOGFONTW back = WxToLogFont(font, dpi);
        EXPECT_EQ(back.lfHeight, lf.lfHeight) << dpi;
        EXPECT_EQ(back.lfWeight, 700);
        EXPECT_EQ(win::GetFaceName(back), u"宋体");
    }
}
