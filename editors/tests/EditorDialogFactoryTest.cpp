// The canvas with the real editors behind it, headless: each creation and
// each edit runs the real dialog on the in-memory host, typed into and
// confirmed; the element the canvas ends up with, its one undo step, and a
// cancelled dialog leaving the label byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/TextHelpers.h"
#include "editors/Barcode2DWizard.h"
#include "editors/BarcodeWizard.h"
#include "editors/DataGridWizard.h"
#include "editors/EditorDialogFactory.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/PaperWizard.h"
#include "editors/Pickers.h"
#include "editors/RfidWizard.h"
#include "editors/ShapeEditors.h"
#include "editors/TableDialogs.h"
#include "editors/TextWizards.h"
#include "editors/WordArtWizard.h"
#include "labelfile/VMQCodec.h"
#include "ui/tests/CanvasDecode.h"
#include "ui/tests/CanvasScriptedDialogs.h"

using namespace tarnok;
using editors::MemoryDialogHost;
namespace ids = editors::ids;

namespace {

using Script = std::function<void(MemoryDialogHost&)>;

// Runs the design canvas with the real editor dialogs plugged in through EditorDialogFactory, each
// dialog driven on the in-memory host. The fixture takes the undo snapshot count at the end of
// SetUp, so Steps gives just the steps a test added. LabelBytes encodes the whole label, so a
// cancelled dialog can be compared byte for byte. WithDialogs queues one script per dialog for the
// modal runner and closes each dialog with OK or Cancel. The tests create each element kind, set
// and remove the paper's RFID setting, edit every element kind, and check the paper wizard's DPI
// question. WritePicture makes real PNG files for the picture cases.
std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }

// Message boxes and file dialogs go to the scripted service, and element editors come from the
// factory.
class EditorFactoryTest : public test::DesignerCanvasTest {
protected:
    ScriptedDialogService messages;
    // Declared after messages so the service exists when the factory is constructed with its
    // address.
    editors::EditorDialogFactory factory{&messages};

    void SetUp() override {
        DesignerCanvasTest::SetUp();
        // Set before any New or Edit call, so the canvas opens these editors instead of its own.
        canvas->SetDialogFactory(&factory);
        // Snapshots taken while setting up become the baseline, so Steps starts at 0 in every
        // test.
        initialSteps = Snapshots();
    }
    // Undo steps recorded since the new label.
    int Steps() const { return Snapshots() - initialSteps; }
    int initialSteps = 0;

    // Runs the action with each dialog it opens driven by the next script:
    // the first (outer) dialog then ends with OK or Cancel, a nested one
    // (a wizard's property sheet) with OK.
    bool WithDialogs(std::vector<Script> scripts, bool ok, const std::function<bool()>& action) {
        // Wraps each script so that, once it has typed, it also closes its own dialog.
        for (size_t i = 0; i < scripts.size(); ++i)
            scripts[i] = [script = scripts[i], ok = ok || i > 0](MemoryDialogHost& h) {
                script(h);
                // When OK is refused, the failure prints the last balloon, or the last message box
                // if there is no balloon, to show why.
                if (ok)
                    EXPECT_TRUE(h.PressOk())
                        << U8(h.Balloons().empty() ? h.Messages().back() : h.Balloons().back().text);
                else
                    h.PressCancel();
                // Any misuse the host recorded fails the test, with the first one printed.
                EXPECT_TRUE(h.Misuses().empty()) << h.Misuses().front();
            };
        // The runner is installed only for this call. Every dialog the action opens must find its
        // script while it is in place.
        editors::ScopedModalRunner runner(editors::MemoryRunner(std::move(scripts)));
        return action();
    }

    // Encodes paper and elements in the label file format. Equal bytes before and after mean the
    // label did not change.
    std::vector<uint8_t> LabelBytes() const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(EncodeVMQ(canvas->paper, canvas->elements, bytes));
        return bytes;
    }
    // Returns null when there are no elements or several, so a stray extra element fails the check
    // too.
    DElement* Only() const {
        return canvas->elements.size() == 1 ? canvas->elements.begin()->second.get() : nullptr;
    }
};

// A small picture file in a fresh temporary folder.
std::string WritePicture(int width, int height) {
    // Names files by their size, so a rerun overwrites the same file. The folder is created if it
    // is missing.
    const auto dir = std::filesystem::temp_directory_path() / "tarnok-editor-factory";
    std::filesystem::create_directories(dir);
    const auto path = dir / ("picture-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(255, (x * 6) & 0xFF, 80, 200));
    std::vector<uint8_t> png;
    EXPECT_EQ(bitmap.SaveToMemory(png, "image/png"), Gdiplus::Ok);
    // Binary mode keeps the PNG bytes unaltered on write.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return path.string();
}

}  // namespace

// ---------------------------------------------------------------- creation

TEST_F(EditorFactoryTest, NewTableTakesTheWizardsCountsAndStyle) {
    // Taken before the cancelled run, to prove Cancel changed nothing.
    const auto before = LabelBytes();
    const Script typeCounts = [](MemoryDialogHost& h) {
        h.Type(CTableWizard::kRows, u"3");
        h.Type(CTableWizard::kColumns, u"2");
        h.Type(ids::kLineWidth, u"0.5");
        h.Click(ids::kAngle90);
    };
    // Cancel makes NewTable return false with no bytes changed and no undo step.
    EXPECT_FALSE(WithDialogs({typeCounts}, false, [&] { return canvas->NewTable(POINT{4000, 2000}); }));
    EXPECT_EQ(LabelBytes(), before);
    EXPECT_EQ(Steps(), 0);

    // The same script, this time ending with OK.
    ASSERT_TRUE(WithDialogs({typeCounts}, true, [&] { return canvas->NewTable(POINT{4000, 2000}); }));
    auto* table = dynamic_cast<DTable*>(Only());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows, 3);
    EXPECT_EQ(table->columns, 2);
    // The label's 100 mm less the 2 mm margin, shared evenly.
    EXPECT_EQ(table->columnWidths, (std::vector<int>{4900, 4900}));
    // The typed 0.5 mm line width is stored as 50.
    EXPECT_EQ(table->lineWidth, 50);
    EXPECT_EQ(table->angle, 90);
    EXPECT_EQ(table->x, 100) << "placed 1 mm in, wherever the click was";
    EXPECT_EQ(Steps(), 1);
    // The new table ends up as the only selected element.
    EXPECT_EQ(SelectedIds(), std::vector<int>{table->id});
}

TEST_F(EditorFactoryTest, NewBarcodesAreDrawnWithTheTypedContentAndDecode) {
    // The 1-D wizard with its symbology chosen on the property sheet; then
    // the 2-D wizard as it opens.
    ASSERT_TRUE(WithDialogs({[](MemoryDialogHost& h) {
                                 // Define opens the nested property sheet that the second script
                                 // drives. The tree item picked there sets the symbology checked
                                 // below.
                                 h.Click(CBarcodeWizard::kDefine);
                                 h.Type(CBarcodeWizard::kContent, u"TARNOK-128");
                             },
                             [](MemoryDialogHost& s) { s.Select(CBarcodeEditor::kTree, 8); }},
                            true, [&] {
                                return canvas->NewBarcode(POINT{500, 500});
                            }));
    ASSERT_TRUE(WithDialogs(
        {[](MemoryDialogHost& h) { h.Type(CBarcode2DWizard::kContent, u"二维码 QR-42"); }}, true, [&] {
            return canvas->NewBarcode2D(POINT{6500, 500});
        }));
    // Two creations, each adding exactly one undo step.
    ASSERT_EQ(canvas->elements.size(), 2u);
    EXPECT_EQ(Steps(), 2);
    DBarcode* code = nullptr;
    DBarcode2D* qr = nullptr;
    for (auto& [id, e] : canvas->elements) {
        if (auto* c = dynamic_cast<DBarcode*>(e.get())) code = c;
        if (auto* c = dynamic_cast<DBarcode2D*>(e.get())) qr = c;
    }
    ASSERT_TRUE(code && qr);
    EXPECT_EQ(code->symbology, u"Code 128 B");
    EXPECT_EQ(code->content, u"TARNOK-128");
    EXPECT_EQ(code->x, 500);
    EXPECT_EQ(qr->symbology, u"QR Code");
    EXPECT_EQ(qr->content, u"二维码 QR-42");

    // Paints at zoom 1 with the selection cleared. Both symbols must then decode from the frame,
    // so they were really drawn with the typed content.
    canvas->SetZoom(1.0f);
    canvas->SelectOnly(nullptr);
    host.Resize(1000, 700);
    auto frame = host.Paint();
    test::SaveArtifact(*frame->GetBitmap(), "editor_factory_new_codes.png");
    const std::set<std::string> texts = test::DecodeAll(*frame->GetBitmap());
    EXPECT_EQ(texts.count("TARNOK-128"), 1u);
    EXPECT_EQ(texts.count(U8(u"二维码 QR-42")), 1u);
}

TEST_F(EditorFactoryTest, ABoundKeyCodeTakesTheKeyMarkAndSeesTheOtherFields) {
    // An existing code already holds the key mark and is bound to field lot, with sample content
    // A7.
    auto lot = std::make_unique<DBarcode>(&canvas->paper);
    lot->symbology = u"Code 128";
    lot->dataSource = u"lot";
    lot->content = lot->defaultContent = u"A7";
    lot->keyField = true;
    DBarcode* first = Put(std::move(lot));
    // The format dialog is the data layer's; this one records the sample
    // record the wizard hands it and sets a rule naming the other field.
    std::vector<std::pair<std::u16string, std::u16string>> seen;
    // Keeps the current format dialog so it can be restored once the wizard has run.
    editors::FormatDialog previous = editors::SetFormatDialog([&](editors::FormatRequest& r) {
        seen = r.variables;
        r.formatType = 0;
        // The rule joins the code's own content with the lot field's value, which gives SN-1-A7
        // below.
        r.formatText = u"{0}-{\"lot\"}";
        return true;
    });
    const Script bindAsKey = [](MemoryDialogHost& h) {
        h.Click(ids::kDataSourceCheck);
        h.Type(ids::kDataSourceName, u"sn");
        h.Type(CBarcode2DWizard::kContent, u"SN-1");
        h.Click(CBarcode2DWizard::kKeyField);
        h.Click(CBarcode2DWizard::kFormatCheck);
        h.Click(ids::kFormatButton);
    };
    // The first run is cancelled, and the key mark must stay on the first element.
    EXPECT_FALSE(WithDialogs({bindAsKey}, false, [&] { return canvas->NewBarcode2D(POINT{6000, 500}); }));
    EXPECT_TRUE(first->keyField) << "a cancelled wizard leaves the key mark where it was";
    ASSERT_TRUE(WithDialogs({bindAsKey}, true, [&] { return canvas->NewBarcode2D(POINT{6000, 500}); }));
    // Restores the format dialog even though the test is over, so later tests see the original.
    editors::SetFormatDialog(previous);

    // The sample record handed to the format dialog carried the other element's field name and its
    // content.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::u16string, std::u16string>(u"lot", u"A7")),
              seen.end());
    // The newly created code is the one the canvas selected.
    auto* code = dynamic_cast<DBarcode2D*>(canvas->selection.begin()->second);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->keyField);
    EXPECT_FALSE(first->keyField) << "one key field per label";
    EXPECT_EQ(code->dataSource, u"sn");
    EXPECT_EQ(code->content, u"SN-1-A7");
    // Moving the key mark off the first element belongs to the same single undo step.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(EditorFactoryTest, NewPictureOpensTheChosenFile) {
    const std::string path = WritePicture(40, 20);
    // The scripted file dialog answers the next open with this path.
    messages.openPaths.push_back(Utf8StringToWide(path));
    ASSERT_TRUE(canvas->NewImage(POINT{300, 300}));
    ASSERT_EQ(messages.fileSpecs.size(), 1u);
    // The canvas asked for the file with the picture filter.
    EXPECT_EQ(messages.fileSpecs[0].filter, editors::kPictureFilter);
    auto* image = dynamic_cast<DImage*>(Only());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->bitmap);
    EXPECT_EQ(image->bitmap->GetWidth(), 40u);
    EXPECT_EQ(Steps(), 1);

    // Cancelled, and a file that is no picture: nothing added, the failure said.
    EXPECT_FALSE(canvas->NewImage(POINT{0, 0}));
    const auto junk = std::filesystem::path(path).replace_filename("junk.png");
    // Text saved under a .png name, so only loading the picture fails.
    std::ofstream(junk) << "not a picture";
    messages.openPaths.push_back(Utf8StringToWide(junk.string()));
    EXPECT_FALSE(canvas->NewImage(POINT{0, 0}));
    EXPECT_EQ(messages.Last(), u"图片加载失败！");
    // Still the one earlier picture and its one undo step.
    EXPECT_EQ(canvas->elements.size(), 1u);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(EditorFactoryTest, NewTextsWordArtAndGridTakeTheWizardsResult) {
    // A face of the format bar that no wizard default has: a new text keeps it.
    win::SetFaceName(canvas->currentFormat.font, u"黑体");
    canvas->currentFormat.font.lfHeight = 18;
    struct Case {
        const char* kind;
        std::function<bool()> create;
        std::vector<Script> type;
        std::function<void(DElement&)> check;
    };
    // Each case gives one element kind, how to create it, the scripts for its dialogs and the
    // checks on the result.
    const Case cases[] = {
        {"single-line text",
         [&] {
             return canvas->NewText(false, POINT{700, 800});
         },
         {[](MemoryDialogHost& h) {
             // Binds to a field and marks it as the key. The typed text becomes both the default
             // and the shown content.
             h.Click(ids::kDataSourceCheckAlt);
             h.Type(ids::kDataSourceNameAlt, u"品名");
             h.Type(CLabelWizard::kContent, u"苹果");
             h.Click(CLabelWizard::kKeyField);
         }},
         [](DElement& e) {
             auto& t = dynamic_cast<DLabelSingleline&>(e);
             EXPECT_EQ(t.x, 700);
             EXPECT_EQ(t.y, 800);
             EXPECT_EQ(t.dataSource, u"品名");
             EXPECT_EQ(t.defaultContent, u"苹果");
             EXPECT_EQ(t.content, u"苹果");
             EXPECT_EQ(t.keyField, 1);
             EXPECT_EQ(win::GetFaceName(t.font), u"黑体") << "the format bar's face";
             EXPECT_GT(t.width, 0) << "laid out";
         }},
        {"multi-line text",
         [&] {
             return canvas->NewText(true, POINT{300, 2000});
         },
         {[](MemoryDialogHost& h) { h.Type(CLabelMultiline::kContent, u"第一行\r\n第二行"); }},
         [](DElement& e) {
             auto& t = dynamic_cast<DLabelMultiline&>(e);
             EXPECT_EQ(t.x, 300);
             EXPECT_EQ(t.defaultContent, u"第一行\r\n第二行");
             EXPECT_EQ(t.content, t.defaultContent);
             EXPECT_EQ(t.keyField, 0);
         }},
        {"word art",
         [&] {
             return canvas->NewWordArt(POINT{1200, 900});
         },
         {[](MemoryDialogHost& h) {
             h.Type(CLabelArtWizard::kText, u"艺术字");
             h.Click(CLabelArtWizard::kNoPrint);
         }},
         [](DElement& e) {
             auto& a = dynamic_cast<DWordArt&>(e);
             EXPECT_EQ(a.text, u"艺术字");
             EXPECT_EQ(a.printable, 0);
             EXPECT_EQ(a.x, 1200);
             EXPECT_EQ(a.y, 900);
         }},
        {"data grid",
         [&] {
             return canvas->NewDataGrid(POINT{5000, 3000});
         },
         {[](MemoryDialogHost& h) {
              h.Type(CDataGridWizard::kSource, u"Items");
              h.Type(CDataGridWizard::kRows, u"3");
              h.Click(CDataGridWizard::kAdd);
          },
          [](MemoryDialogHost& column) {
              column.Type(CGridEditorDlg::kName, u"名称");
              column.Type(CGridEditorDlg::kSource, u"name");
          }},
         [this](DElement& e) {
             auto& g = dynamic_cast<DGrid&>(e);
             EXPECT_EQ(g.dataSource, u"Items");
             EXPECT_EQ(g.rows, 3);
             ASSERT_EQ(g.columns.size(), 1u);
             EXPECT_EQ(g.columns[0]->dataSource, u"name");
             EXPECT_EQ(g.x, 100) << "placed 1 mm in, wherever the click was";
             // Keeps a 1 mm margin on each side, 100 + 100.
             EXPECT_EQ(g.width, canvas->paper.labelWidth - 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case starts on an empty canvas with nothing selected, so Only finds just the new
        // element.
        canvas->elements.clear();
        canvas->SelectOnly(nullptr);
        const int steps = Steps();
        const auto before = LabelBytes();
        // The same scripts, cancelled first: bytes and steps must stay as they were.
        EXPECT_FALSE(WithDialogs(c.type, false, c.create));
        EXPECT_EQ(LabelBytes(), before) << "Cancel";
        EXPECT_EQ(Steps(), steps);
        ASSERT_TRUE(WithDialogs(c.type, true, c.create));
        DElement* e = Only();
        ASSERT_NE(e, nullptr);
        c.check(*e);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(SelectedIds(), std::vector<int>{e->id});
    }
}

TEST_F(EditorFactoryTest, RfidWizardSetsReplacesAndRemovesTheLabelsSetting) {
    const Script typeUrl = [](MemoryDialogHost& h) {
        h.Type(CRfidWizard::kContent, u"https://a.example.cn");
    };
    // The setting lives on the paper as JSON, not as an element, so Cancel leaves it empty.
    EXPECT_FALSE(WithDialogs({typeUrl}, false, [&] { return canvas->NewRfid(); }));
    EXPECT_TRUE(canvas->paper.rfidJson.empty());
    EXPECT_EQ(Steps(), 0);

    ASSERT_TRUE(WithDialogs({typeUrl}, true, [&] { return canvas->NewRfid(); }));
    DRfidSetting stored;
    // Parses the stored JSON back to check the text it holds.
    ASSERT_TRUE(stored.FromJson(canvas->paper.rfidJson));
    EXPECT_EQ(stored.text, u"https://a.example.cn");
    EXPECT_EQ(Steps(), 1);

    // Opened again the wizard shows the label's setting; OK without a change
    // is no change.
    EXPECT_FALSE(WithDialogs(
        {[](MemoryDialogHost& h) { EXPECT_EQ(h.GetText(CRfidWizard::kContent), u"https://a.example.cn"); }},
        true, [&] { return canvas->NewRfid(); }));
    // Still the one step from the first OK.
    EXPECT_EQ(Steps(), 1);

    // The remove button ends with No: the setting goes, in one undo step.
    const Script remove = [](MemoryDialogHost& h) { h.Click(CRfidWizard::kRemove); };
    {
        // Bypasses WithDialogs, because the remove button ends the wizard itself and no OK or
        // Cancel follows.
        editors::ScopedModalRunner runner(editors::MemoryRunner({remove}));
        ASSERT_TRUE(canvas->NewRfid());
    }
    EXPECT_TRUE(canvas->paper.rfidJson.empty());
    // Removing the setting is the second undo step.
    EXPECT_EQ(Steps(), 2);
    {
        editors::ScopedModalRunner runner(editors::MemoryRunner({remove}));
        EXPECT_FALSE(canvas->NewRfid()) << "nothing to remove";
    }
    // A failed removal adds no step.
    EXPECT_EQ(Steps(), 2);
}

// ---------------------------------------------------------------- edits

TEST_F(EditorFactoryTest, EveryEditorChangesItsElementInOneStepAndCancelNothing) {
    // The picture is 30 × 60, taller than it is wide, so the picture case can check that the
    // element is resized to the new picture.
    const std::string picture = WritePicture(30, 60);
    struct Case {
        const char* kind;
        std::function<DElement*()> make;
        std::vector<Script> type;
        std::function<void(DElement&)> check;
    };
    // Puts each made element on the canvas and returns a pointer to it. Both runs of a case edit
    // that same element.
    auto onPaper = [this](auto e) { return Put(std::move(e)); };
    const Case cases[] = {
        {"line",
         [&] {
             return onPaper(std::make_unique<DLine>(&canvas->paper, POINT{100, 100}, POINT{3000, 100}));
         },
         {[](MemoryDialogHost& h) {
             h.Type(ids::kLineWidth, u"0.5");
             h.Select(ids::kPenStyle, 2);
         }},
         [](DElement& e) {
             auto& l = dynamic_cast<DLine&>(e);
             EXPECT_EQ(l.lineWidth, 50);
             EXPECT_EQ(l.dashStyle, 2);
         }},
        {"box",
         [&] { return Box(100, 100, 2000, 1000); },
         {[](MemoryDialogHost& h) {
             h.Type(CBoxEditor::kRadius, u"3");
             h.ChooseColourOn(ids::kFillColour, 0x00FF00);
         }},
         [](DElement& e) {
             auto& b = dynamic_cast<DBox&>(e);
             // The typed 3 mm radius is stored as 300.
             EXPECT_EQ(b.cornerRadius, 300);
             EXPECT_EQ(b.fillColor, 0x00FF00u);
         }},
        {"ellipse",
         [&] {
             return onPaper(std::make_unique<DEllipse>(&canvas->paper, POINT{100, 100}, POINT{2000, 1000}));
         },
         {[](MemoryDialogHost& h) { h.Type(ids::kLineWidth, u"0.4"); }},
         [](DElement& e) { EXPECT_EQ(dynamic_cast<DEllipse&>(e).lineWidth, 40); }},
        {"diamond",
         [&] {
             return onPaper(std::make_unique<DDiamond>(&canvas->paper, POINT{100, 100}, POINT{2000, 1000}));
         },
         {[](MemoryDialogHost& h) { h.Click(ids::kAngle90); }},
         [](DElement& e) { EXPECT_EQ(dynamic_cast<DDiamond&>(e).angle, 90); }},
        {"table",
         [&] {
             return onPaper(std::make_unique<DTable>(&canvas->paper, POINT{100, 100}, 2, 3, 1000, 500, 20, 0,
                                                     win::kNoColor, 0));
         },
         {[](MemoryDialogHost& h) {
             // Batch mode gives every column the typed width: 12 mm becomes 1200 for each of the
             // 3.
             h.Click(CTableEditor::kBatch);
             h.Type(CTableEditor::kCellWidth, u"12");
             h.Type(ids::kLineWidth, u"0.3");
         }},
         [](DElement& e) {
             auto& t = dynamic_cast<DTable&>(e);
             EXPECT_EQ(t.columnWidths, (std::vector<int>{1200, 1200, 1200}));
             EXPECT_EQ(t.lineWidth, 30);
         }},
        {"picture",
         [&] {
             auto image = std::make_unique<DImage>(&canvas->paper, POINT{100, 100});
             image->width = image->height = 500;
             return onPaper(std::move(image));
         },
         {[&picture](MemoryDialogHost& h) {
             h.Click(ids::kDataSourceCheck);
             h.Type(ids::kDataSourceName, u"photo");
             h.Click(CImageEditor::kNotPrinted);
             // Queued before the click that opens the file dialog, which then returns this path.
             h.openFileAnswer = Utf8StringToWide(picture);
             h.Click(CImageEditor::kChoosePicture);
         }},
         [](DElement& e) {
             auto& i = dynamic_cast<DImage&>(e);
             EXPECT_EQ(i.dataSource, u"photo");
             EXPECT_EQ(i.printable, 0);
             ASSERT_TRUE(i.bitmap);
             EXPECT_EQ(i.bitmap->GetHeight(), 60u);
             // The 30 × 60 picture makes the element taller than wide, unlike its earlier 500 ×
             // 500.
             EXPECT_GT(i.height, i.width) << "sized from the new picture";
         }},
        {"icon",
         [&] {
             return onPaper(std::make_unique<DPath>(&canvas->paper, POINT{100, 100}));
         },
         {[](MemoryDialogHost& h) { h.Click(ids::kAngle180); }},
         [](DElement& e) { EXPECT_EQ(dynamic_cast<DPath&>(e).angle, 180); }},
        {"barcode",
         [&] {
             auto code = std::make_unique<DBarcode>(&canvas->paper);
             code->symbology = u"Code 128";
             code->narrowWidth = 2;
             code->symbolHeight = 1000;
             code->content = code->defaultContent = u"OLD-1";
             code->Regenerate();
             return onPaper(std::move(code));
         },
         {[](MemoryDialogHost& h) { h.Type(CBarcodeWizard::kContent, u"NEW-2"); }},
         [](DElement& e) {
             auto& c = dynamic_cast<DBarcode&>(e);
             EXPECT_EQ(c.defaultContent, u"NEW-2");
             EXPECT_EQ(c.content, u"NEW-2");
         }},
        {"2-D code",
         [&] {
             auto code = std::make_unique<DBarcode2D>(&canvas->paper);
             code->symbology = u"QR Code";
             code->content = code->defaultContent = u"old";
             code->Regenerate(true);
             return onPaper(std::move(code));
         },
         {[](MemoryDialogHost& h) {
             h.Type(CBarcode2DWizard::kContent, u"new");
             h.Click(CBarcode2DWizard::kFixedSize);
         }},
         [](DElement& e) {
             auto& c = dynamic_cast<DBarcode2D&>(e);
             EXPECT_EQ(c.content, u"new");
             EXPECT_TRUE(c.fixedSize);
         }},
        {"single-line text",
         [&] {
             auto text = std::make_unique<DLabelSingleline>(&canvas->paper);
             text->defaultContent = text->content = u"旧";
             text->Relayout(true);
             return onPaper(std::move(text));
         },
         {[](MemoryDialogHost& h) {
             EXPECT_EQ(h.GetText(CLabelWizard::kContent), u"旧");
             h.Type(CLabelWizard::kContent, u"新的内容");
             h.Click(CLabelWizard::kNoPrint);
         }},
         [](DElement& e) {
             auto& t = dynamic_cast<DLabelSingleline&>(e);
             EXPECT_EQ(t.defaultContent, u"新的内容");
             EXPECT_EQ(t.content, u"新的内容");
             EXPECT_EQ(t.printable, 0);
         }},
        {"multi-line text",
         [&] {
             auto text = std::make_unique<DLabelMultiline>(&canvas->paper);
             text->defaultContent = text->content = u"旧";
             text->Relayout(true);
             return onPaper(std::move(text));
         },
         {[](MemoryDialogHost& h) {
             h.Type(CLabelMultiline::kContent, u"甲\r\n乙");
             h.Click(CLabelMultiline::kInverse);
         }},
         [](DElement& e) {
             auto& t = dynamic_cast<DLabelMultiline&>(e);
             EXPECT_EQ(t.content, u"甲\r\n乙");
             EXPECT_NE(t.inverse, 0);
         }},
        {"word art",
         [&] {
             auto art = std::make_unique<DWordArt>(&canvas->paper);
             art->SetText(u"旧字");
             return onPaper(std::move(art));
         },
         {[](MemoryDialogHost& h) {
             EXPECT_EQ(h.GetText(CLabelArtWizard::kText), u"旧字");
             h.Type(CLabelArtWizard::kText, u"新字");
             h.Click(CLabelArtWizard::kOutline);
         }},
         [](DElement& e) {
             auto& a = dynamic_cast<DWordArt&>(e);
             EXPECT_EQ(a.text, u"新字");
             EXPECT_TRUE(a.outline);
         }},
        {"data grid",
         [&] {
             auto grid = std::make_unique<DGrid>(&canvas->paper, POINT{100, 100}, 5000, 4, 0, 500, 20, 0, 0,
                                                 u"Items");
             DGridColumns columns;
             auto column = std::make_unique<DGridColumn>();
             column->name = u"名称";
             column->dataSource = u"name";
             columns.push_back(std::move(column));
             grid->SetColumns(columns);
             return onPaper(std::move(grid));
         },
         {[](MemoryDialogHost& h) {
             EXPECT_EQ(h.GetText(CDataGridWizard::kSource), u"Items");
             h.Type(CDataGridWizard::kRows, u"7");
             h.Type(CDataGridWizard::kSource, u"Lines");
         }},
         [](DElement& e) {
             auto& g = dynamic_cast<DGrid&>(e);
             EXPECT_EQ(g.rows, 7);
             EXPECT_EQ(g.dataSource, u"Lines");
             ASSERT_EQ(g.columns.size(), 1u) << "the columns stay";
             EXPECT_EQ(g.columns[0]->dataSource, u"name");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Steps and bytes are read after make, so placing the element is left out of both.
        DElement* e = c.make();
        const int steps = Steps();
        const auto before = LabelBytes();
        // Cancel must leave both the bytes and the step count untouched.
        EXPECT_FALSE(WithDialogs(c.type, false, [&] { return canvas->EditElement(e); }));
        EXPECT_EQ(LabelBytes(), before) << "Cancel";
        EXPECT_EQ(Steps(), steps);
        ASSERT_TRUE(WithDialogs(c.type, true, [&] { return canvas->EditElement(e); }));
        c.check(*e);
        EXPECT_EQ(Steps(), steps + 1);
        // OK must change the encoded label, so each edit checked above is also stored in the label
        // bytes.
        EXPECT_NE(LabelBytes(), before);
    }
}

TEST_F(EditorFactoryTest, PaperWizardKeepsTheLabelIdAndAsksBeforeANewDpi) {
    // The label id must survive both a plain edit and a DPI change.
    const std::u16string id = canvas->paper.id;
    ASSERT_TRUE(WithDialogs({[](MemoryDialogHost& h) { h.Type(CPaperWizard::kWidth, u"80"); }}, true,
                            [&] { return canvas->EditPaper(); }));
    // The typed 80 mm width is stored as 8000.
    EXPECT_EQ(canvas->paper.labelWidth, 8000);
    EXPECT_EQ(canvas->paper.id, id);

    // A new DPI: the canvas asks, and No leaves the paper as it was.
    const auto before = LabelBytes();
    // The queued answer to the question the canvas asks after the wizard's OK.
    messages.answers.push_back(MsgAnswer::No);
    // The dialog still ends with OK, but No to the DPI question makes EditPaper return false and
    // drops the typed width as well.
    EXPECT_FALSE(WithDialogs({[](MemoryDialogHost& h) {
                                 h.Type(CPaperWizard::kWidth, u"60");
                                 h.Type(CPaperWizard::kDpi, u"300");
                             }},
                             true, [&] { return canvas->EditPaper(); }));
    EXPECT_EQ(messages.Last(), editors::kMsgDpiChange);
    EXPECT_EQ(LabelBytes(), before);
    messages.answers.push_back(MsgAnswer::Yes);
    // Yes applies the new DPI while the label keeps its id.
    ASSERT_TRUE(WithDialogs({[](MemoryDialogHost& h) { h.Type(CPaperWizard::kDpi, u"300"); }}, true,
                            [&] { return canvas->EditPaper(); }));
    EXPECT_EQ(canvas->paper.dpi, 300);
    EXPECT_EQ(canvas->paper.id, id);
}
