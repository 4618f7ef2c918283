// The paper wizard headless: defaults, OK checks, language choice, spins, and
// the import of size and DPI from a fake printer source and from a private
// CUPS scheduler whose queue has a PPD with known media and resolution.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "editors/MemoryDialogHost.h"
#include "editors/PaperWizard.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/spool/testing/PrivateCupsd.h"

using namespace editors;
using W = CPaperWizard;

namespace {

// Stands in for the printer source the import button reads: ListPrinters hands back names in the
// order Add was called and fails only when listFails is set, while ReadParams fails for a name
// never added or added with nullopt, and otherwise copies the stored parameters.
class FakePrinters : public PrinterInfoSource {
public:
    // Keeps the order of Add calls for ListPrinters, since the std::map alone would hand the names
    // back sorted.
    std::vector<std::u16string> order;
    std::map<std::u16string, std::optional<PrinterParams>> printers;  // nullopt: cannot be read
    bool listFails = false;

    void Add(const std::u16string& name, std::optional<PrinterParams> p) {
        order.push_back(name);
        printers[name] = p;
    }
    bool ListPrinters(std::vector<std::u16string>& names) override {
        if (listFails) return false;
        names = order;
        return true;
    }
    bool ReadParams(const std::u16string& name, PrinterParams& out) override {
        auto it = printers.find(name);
        if (it == printers.end() || !it->second) return false;
        out = *it->second;
        return true;
    }
};

// An existing paper of the given size in hundredths of a millimetre, so 5000 shows as 50.00 in the
// boxes; the TSPL language and fixed id let a test check what an edit keeps.
tarnok::DPaper Paper(int width, int height) {
    tarnok::DPaper p;
    p.labelWidth = width;
    p.labelHeight = height;
    p.language = u"TSPL";
    p.id = u"{fixed}";
    return p;
}

}  // namespace

// A wizard built without a paper starts a new label: the boxes show defaults in millimetres, and
// OK turns them into hundredths, so 65.00 becomes 6500.
TEST(PaperWizard, NewLabelConfirmedUnchanged) {
    W w(1);
    MemoryDialogHost host(w);
    EXPECT_EQ(host.GetText(W::kWidth), u"65.00");
    EXPECT_EQ(host.GetText(W::kHeight), u"45.00");
    EXPECT_EQ(host.GetText(W::kDpi), u"203");
    EXPECT_TRUE(host.GetCheck(W::kTextureNone));
    EXPECT_TRUE(host.GetCheck(W::kRotate0));
    ASSERT_TRUE(host.PressOk());
    const tarnok::DPaper& p = w.paper;
    EXPECT_EQ(p.labelWidth, 6500);
    EXPECT_EQ(p.labelHeight, 4500);
    EXPECT_EQ(p.rows, 1);
    EXPECT_EQ(p.columns, 1);
    EXPECT_EQ(p.dpi, 203);
    EXPECT_EQ(p.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(p.texture, 0);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.language, u"ZPLII");
    EXPECT_EQ(p.id.size(), 36u) << "a new GUID text";
    EXPECT_NE(W(1).paper.id, p.id) << "each new label its own id";
}

TEST(PaperWizard, EditReadsEveryControlBack) {
    tarnok::DPaper in = Paper(5000, 3000);
    in.rotation = 45;  // not one of the four: shows 0°
    in.texture = 9;    // none checked, read back as 0
    in.rfidJson = "{\"x\":1}";
    // Passing a paper makes this an edit: every control starts from that paper, and after OK
    // w.paper is that paper with the controls read back into it.
    W w(1, in);
    MemoryDialogHost host(w);
    EXPECT_TRUE(host.GetCheck(W::kRotate0));
    for (int id : {W::kTextureNone, W::kTextureBox, W::kTextureCloth, W::kTextureWall})
        EXPECT_FALSE(host.GetCheck(id));
    EXPECT_EQ(host.GetListSelection(W::kLanguage), 7) << "TSPL";
    // Each typed value goes through its own box's rules: 20000 rows is pulled back into the spin's
    // range, and 2.5, 1.25 and -3 mm come back as 250, 125 and -300 hundredths.
    host.Type(W::kColumns, u"3");
    host.Type(W::kRows, u"20000");
    host.Type(W::kColumnGap, u"2.5");
    host.Type(W::kTop, u"1.25");
    host.Type(W::kOffsetV, u"-3");
    host.Type(W::kDpi, u"300");
    host.Click(W::kRotate270);
    host.Click(W::kTextureCloth);
    // Choosing the colour box's automatic entry stores white, 0xFFFFFF.
    host.ChooseAutomatic(W::kBackground);
    // Index 6 is CPCL, one below the TSPL entry at 7 that the list showed on opening.
    host.Select(W::kLanguage, 6);
    ASSERT_TRUE(host.PressOk());
    const tarnok::DPaper& p = w.paper;
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.rows, 1000) << "the spin keeps its range";
    EXPECT_EQ(p.columnGap, 250);
    EXPECT_EQ(p.marginTop, 125);
    EXPECT_EQ(p.offsetVertical, -300);
    EXPECT_EQ(p.dpi, 300);
    EXPECT_EQ(p.rotation, 270);
    EXPECT_EQ(p.texture, 2);
    EXPECT_EQ(p.backgroundColor, 0xFFFFFFu) << "默认 is white";
    EXPECT_EQ(p.language, u"CPCL");
    EXPECT_EQ(p.id, u"{fixed}");
    EXPECT_EQ(p.rfidJson, "{\"x\":1}") << "fields the wizard does not show pass through";
}

// Each row types a radius over an existing paper: half of a 50.00 mm width is 25.00, so 25 passes
// and 26 is refused, while on 80.00 × 30.00 mm the height's half, 15.00, is the bound that 20
// breaks.
TEST(PaperWizard, CornerRadiusAtMostHalfTheSize) {
    struct Row {
        int width, height;
        const char16_t* radius;
        const char16_t* balloon;  // nullptr: accepted
    } rows[] = {
        {5000, 5000, u"25", nullptr}, {5000, 5000, u"26", u"圆角半径不能超过宽度的1/2"},
        {5001, 5000, u"25", nullptr}, {8000, 3000, u"20", u"圆角半径不能超过高度的1/2"},
        {8000, 3000, u"15", nullptr},
    };
    for (const Row& r : rows) {
        W w(1, Paper(r.width, r.height));
        MemoryDialogHost host(w);
        host.Type(W::kRadius, r.radius);
        // PressOk returns false when the wizard refuses, leaving exactly one balloon on the radius
        // box and w.paper unwritten, which is why cornerRadius is still 0.
        bool ok = host.PressOk();
        EXPECT_EQ(ok, r.balloon == nullptr) << r.width << "x" << r.height;
        if (r.balloon) {
            ASSERT_EQ(host.Balloons().size(), 1u);
            EXPECT_EQ(host.Balloons()[0].id, W::kRadius);
            EXPECT_EQ(host.Balloons()[0].text, r.balloon);
            EXPECT_EQ(w.paper.cornerRadius, 0) << "a refused OK hands nothing back";
        }
    }
    // One spin step above half the width is refused too.
    W w(1, Paper(5000, 5000));
    MemoryDialogHost host(w);
    host.Type(W::kRadius, u"25");
    // One spin step adds 0.10, so 25 becomes 25.10, just past the 25.00 allowed on a 50.00 mm
    // width.
    host.Spin(W::kRadiusSpin, 1);
    EXPECT_EQ(host.GetText(W::kRadius), u"25.10");
    EXPECT_FALSE(host.PressOk());
}

TEST(PaperWizard, DigitsOnlyBoxesAndLanguageChoice) {
    W w(1);
    MemoryDialogHost host(w);
    // Type returns the text the box holds after its filter: the dot and the minus are dropped, so
    // 1.5- becomes 15 and 3.0-0 becomes 300.
    EXPECT_EQ(host.Type(W::kLeft, u"1.5-"), u"15") << "left margin takes digits only";
    EXPECT_EQ(host.Type(W::kRadius, u"2.5"), u"25");
    EXPECT_EQ(host.Type(W::kDpi, u"3.0-0"), u"300");
    EXPECT_EQ(host.Type(W::kOffsetH, u"-1.5"), u"-1.5") << "offsets may be negative";
    struct Row {
        const char16_t* name;
        int index;
    } rows[] = {{u"cpcl", 6}, {u"CPCL-HM", 8}, {u"tspl-gp", 13}, {u"", 0}, {u"EPL", 0}, {u"ZPLII ", 0}};
    for (const Row& r : rows) EXPECT_EQ(W::LanguageIndex(r.name), r.index) << r.index;
    tarnok::DPaper unknown = Paper(5000, 3000);
    unknown.language = u"Unknown";
    // A paper whose language the list does not know opens on the first entry, and OK writes ZPLII
    // back.
    W u(1, unknown);
    MemoryDialogHost uh(u);
    ASSERT_TRUE(uh.PressOk());
    EXPECT_EQ(u.paper.language, u"ZPLII");
}

TEST(PaperWizard, SpinsStepBy010WithinEachRange) {
    W w(1);
    MemoryDialogHost host(w);
    // Each of these spins starts from 0 and must show 0.10 after one step up, so all four step by
    // a tenth of a millimetre.
    for (auto [edit, spin] : {std::pair{W::kTop, W::kTopSpin},
                              {W::kColumnGap, W::kColumnGapSpin},
                              {W::kRadius, W::kRadiusSpin},
                              {W::kOffsetH, W::kOffsetHSpin}}) {
        host.Spin(spin, 1);
        EXPECT_EQ(host.GetText(edit), u"0.10") << edit;
    }
    // Steps stop at the range ends instead of overshooting: -99.95 - 0.10 would be -100.05, 99.99
    // + 0.10 would be 100.09 and 999.95 + 0.10 would be 1000.05, and each box shows its bound
    // instead.
    host.Type(W::kOffsetH, u"-99.95");
    host.Spin(W::kOffsetHSpin, -1);
    EXPECT_EQ(host.GetText(W::kOffsetH), u"-100.00");
    host.Type(W::kOffsetV, u"99.99");
    host.Spin(W::kOffsetVSpin, 1);
    EXPECT_EQ(host.GetText(W::kOffsetV), u"100.00");
    host.Type(W::kWidth, u"999.95");
    host.Spin(W::kWidthSpin, 1);
    EXPECT_EQ(host.GetText(W::kWidth), u"1000.00");
}

TEST(PaperWizard, LengthOutOfRangeIsShownAndRefused) {
    // 150000 hundredths is 1500.00 mm and -20000 is -200.00 mm, both outside their boxes' ranges;
    // the boxes still show them unchanged and leave the refusal to OK.
    tarnok::DPaper in = Paper(150000, 3000);
    in.offsetHorizontal = -20000;
    W w(1, in);
    MemoryDialogHost host(w);
    EXPECT_EQ(host.GetText(W::kWidth), u"1500.00");
    EXPECT_EQ(host.GetText(W::kOffsetH), u"-200.00");
    EXPECT_FALSE(host.PressOk());
    // Each refused OK adds one balloon for the first bad box: first the width, then, once the
    // width is typed in range, the horizontal offset with its -100.00 to 100.00 message.
    EXPECT_EQ(host.Balloons().at(0).id, W::kWidth);
    host.Type(W::kWidth, u"100");
    EXPECT_FALSE(host.PressOk());
    EXPECT_EQ(host.Balloons().at(1).id, W::kOffsetH);
    EXPECT_EQ(host.Balloons().at(1).text, u"请输入-100.00到100.00之间的数值！");
    // Neither refusal writes w.paper, so it still holds the width it came in with.
    EXPECT_EQ(w.paper.labelWidth, 150000);
}

TEST(PaperWizard, ImportFromPrinters) {
    // Four printers cover the import's cases: full size and DPI, an entry that cannot be read, a
    // DPI too large for the DPI box, and parameters with nothing known.
    FakePrinters printers;
    printers.Add(u"Roll 100x150",
                 PrinterParams{.hasSize = true, .width = 10000, .height = 15000, .hasDpi = true, .dpi = 300});
    printers.Add(u"Broken", std::nullopt);
    printers.Add(
        u"Photo 4800",
        PrinterParams{.hasSize = true, .width = 21000, .height = 29700, .hasDpi = true, .dpi = 4800});
    printers.Add(u"Bare", PrinterParams{});

    // Each row scripts the picker dialog that the import button opens, then gives the box texts
    // expected afterwards and the messages the picker must have shown.
    struct Row {
        const char* why;
        std::vector<std::function<void(MemoryDialogHost&)>> picker;
        const char16_t *width, *height, *dpi;
        std::vector<std::u16string> messages;
    } rows[] = {
        {"size and resolution",
         {[](MemoryDialogHost& h) {
             EXPECT_EQ(h.ListItems(CDevModeDlg::kPrinterList).size(), 4u);
             h.Select(CDevModeDlg::kPrinterList, 0);
             h.PressOk();
         }},
         u"100.00",
         u"150.00",
         u"300",
         {}},
        {"no printer chosen, then cancelled",
         {[](MemoryDialogHost& h) {
             EXPECT_FALSE(h.PressOk());
             h.PressCancel();
         }},
         u"65.00",
         u"45.00",
         u"203",
         {u"请选择一个打印机！"}},
        {"a printer that cannot be read keeps the picker open",
         {[](MemoryDialogHost& h) {
             h.Select(CDevModeDlg::kPrinterList, 1);
             EXPECT_FALSE(h.PressOk());
             h.Select(CDevModeDlg::kPrinterList, 0);
             EXPECT_TRUE(h.PressOk());
         }},
         u"100.00",
         u"150.00",
         u"300",
         {u"获取打印机参数失败！"}},
        {"a resolution above the box's range is left out",
         {[](MemoryDialogHost& h) {
             h.Select(CDevModeDlg::kPrinterList, 2);
             h.PressOk();
         }},
         u"210.00",
         u"297.00",
         u"203",
         {}},
        {"nothing known changes nothing",
         {[](MemoryDialogHost& h) {
             h.Select(CDevModeDlg::kPrinterList, 3);
             h.PressOk();
         }},
         u"65.00",
         u"45.00",
         u"203",
         {}},
    };
    for (Row& r : rows) {
        W w(1);
        w.SetPrinterInfo(&printers);
        MemoryDialogHost host(w);
        std::vector<std::u16string> seen;
        // The row's script is wrapped so that the picker's messages are copied out right after the
        // script has run on it, while the host is still the picker's.
        auto picker = r.picker;
        picker[0] = [&seen, inner = r.picker[0]](MemoryDialogHost& h) {
            inner(h);
            seen = h.Messages();
        };
        {
            // While the runner is in scope, the modal picker opened by the click is driven by the
            // scripts instead of waiting for input; the inner braces end the runner before the
            // boxes are read.
            ScopedModalRunner runner(MemoryRunner(picker));
            host.Click(W::kImport);
        }
        EXPECT_EQ(host.GetText(W::kWidth), r.width) << r.why;
        EXPECT_EQ(host.GetText(W::kHeight), r.height) << r.why;
        EXPECT_EQ(host.GetText(W::kDpi), r.dpi) << r.why;
        EXPECT_EQ(seen, r.messages) << r.why;
        // Importing only rewrites the boxes; w.paper keeps the default 6500 width because OK was
        // never pressed.
        EXPECT_EQ(w.paper.labelWidth, 6500) << "the import only reaches the boxes";
    }
}

TEST(PaperWizard, EditAsksBeforeChangingTheDpi) {
    tarnok::DPaper current = Paper(5000, 3000);
    struct Row {
        const char* why;
        std::function<void(MemoryDialogHost&)> script;
        int answer;  // to the DPI question; 0: not asked
        bool changed, withDpi;
        int rotation, dpi;
    } rows[] = {
        {"rotation only: no question",
         [](MemoryDialogHost& h) {
             h.Click(W::kRotate90);
             h.PressOk();
         },
         0, true, false, 90, 203},
        {"a new DPI, Yes",
         [](MemoryDialogHost& h) {
             h.Click(W::kRotate90);
             h.Type(W::kDpi, u"300");
             h.PressOk();
         },
         IDYES, true, true, 90, 300},
        {"a new DPI, No keeps everything",
         [](MemoryDialogHost& h) {
             h.Click(W::kRotate90);
             h.Type(W::kDpi, u"300");
             h.PressOk();
         },
         IDNO, false, false, 0, 203},
        {"cancelled", [](MemoryDialogHost& h) { h.PressCancel(); }, 0, false, false, 0, 203},
    };
    // Each row runs EditPaper with its script driving the wizard and a question hook that records
    // what is asked and returns the row's answer.
    for (const Row& r : rows) {
        ScopedModalRunner runner(MemoryRunner({r.script}));
        std::vector<std::u16string> asked;
        PaperEdit e = EditPaper(1, current, [&](const std::u16string& q) {
            asked.push_back(q);
            return r.answer;
        });
        EXPECT_EQ(asked.size(), r.answer ? 1u : 0u) << r.why;
        if (!asked.empty()) EXPECT_EQ(asked[0], kMsgDpiChange);
        // A No to the DPI question throws away the whole edit, the rotation included, so changed
        // and withDpi are both false; only Yes sets withDpi.
        EXPECT_EQ(e.changed, r.changed) << r.why;
        EXPECT_EQ(e.withDpi, r.withDpi) << r.why;
        if (e.changed) {
            EXPECT_EQ(e.paper.rotation, r.rotation) << r.why;
            EXPECT_EQ(e.paper.dpi, r.dpi) << r.why;
            // An edit keeps the paper's id.
            EXPECT_EQ(e.paper.id, current.id);
        }
    }
}

// ---- a real scheduler with a PPD queue ----

TEST(PaperWizard, ImportFromAPrivateCupsQueue) {
    // Two queues on a private scheduler: label300 built from the test PPD and rawq without one; if
    // the scheduler cannot start, the test is skipped with the reason Start gave.
    spool::testing::PrivateCupsd cupsd;
    std::string why;
    std::ifstream ppd(TARNOK_TESTDATA_DIR "/spool/label300.ppd");
    // Reads the whole PPD file into one string; the extra parentheses keep the line from being
    // parsed as a function declaration.
    std::string ppdText((std::istreambuf_iterator<char>(ppd)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(ppdText.empty());
    if (!cupsd.Start({{.name = "label300", .ppd = ppdText}, {.name = "rawq"}}, why)) GTEST_SKIP() << why;
    // The spooler-backed source is pointed at this scheduler's server, so the names and parameters
    // come from the queues just set up.
    auto printers = CreateSpoolerPrinterInfo(cupsd.Server());
    std::vector<std::u16string> names;
    ASSERT_TRUE(printers->ListPrinters(names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"label300", u"rawq"}));
    PrinterParams p;
    ASSERT_TRUE(printers->ReadParams(u"label300", p));
    // ReadParams on the PPD queue must report 100.00 × 150.00 mm, in hundredths, and 300 DPI,
    // while a name the scheduler does not have fails.
    EXPECT_TRUE(p.hasSize);
    EXPECT_EQ(p.width, 10000);
    EXPECT_EQ(p.height, 15000);
    EXPECT_TRUE(p.hasDpi);
    EXPECT_EQ(p.dpi, 300);
    PrinterParams none;
    EXPECT_FALSE(printers->ReadParams(u"nobody", none));

    W w(1);
    w.SetPrinterInfo(printers.get());
    MemoryDialogHost host(w);
    {
        // Entry 0 of the picker is label300, the order ListPrinters returned above.
        ScopedModalRunner runner(MemoryRunner({[](MemoryDialogHost& h) {
            h.Select(CDevModeDlg::kPrinterList, 0);
            h.PressOk();
        }}));
        host.Click(W::kImport);
    }
    // After a real import, OK carries the imported size and DPI into w.paper.
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(w.paper.labelWidth, 10000);
    EXPECT_EQ(w.paper.labelHeight, 15000);
    EXPECT_EQ(w.paper.dpi, 300);
    // On any failure the scheduler's files are kept so they can be inspected.
    if (HasFailure()) cupsd.KeepFiles();
}

TEST(PaperWizard, TextureSamplesAreTheDesignViewsOwnTextures) {
    W w(1);
    // PictureOf gives a sample bitmap for each texture option that has one, distinct per texture,
    // and nullptr for the none option.
    for (int id : {W::kTextureBoxSample, W::kTextureClothSample, W::kTextureWallSample}) {
        const Gdiplus::Bitmap* sample = w.PictureOf(id);
        ASSERT_NE(sample, nullptr) << id;
        EXPECT_GT(sample->GetWidth(), 0u);
    }
    EXPECT_NE(w.PictureOf(W::kTextureBoxSample), w.PictureOf(W::kTextureWallSample));
    EXPECT_EQ(w.PictureOf(W::kTextureNone), nullptr);
}
