// The output check: labels built in the designer are saved, loaded by the print
// context and encoded to ZPL, and the ZPL is drawn by an independent renderer
// (an npm package run in Node). Every code is read back from the rendering
// with zxing-cpp, and its ink is compared with RenderLabelBitmap, the print
// side's own drawing of the label: what the printer prints must be what the
// designer shows. The renderer draws a few things wrongly (Codabar, Code 11,
// Code 93, the 2 of 5 variants, MSI, Code 128 subset A and the switch from
// B to C, the rows and columns of PDF417 and of Data Matrix rectangles);
// those are held to their command text instead. Renderings are kept under the
// build folder (zplrender/out) to be looked at.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/DBarcode.h"
#include "core/DElementKinds.h"
#include "core/DLine.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "printer/tests/VMQContextTestUtil.h"

using namespace tarnok;
using ctxtest::Dots;
using ctxtest::FromBitmap;
namespace fs = std::filesystem;

namespace {

// How a code is held to what the designer shows.
enum class Check {
    Ink,      // read back from the rendering, ink compared with the print side's
    Place,    // a 2-D command: the printer chooses the mask or encodation itself, so
              // the symbol is read back and must sit where, and as large as, designed
    Command,  // the renderer draws this wrongly: the ZPL field is compared
};

// One designed code and the way it is checked. Build copies the designer fields onto an element,
// and Check reads format, read, field, how and command. A zero module makes Build create a 1-D
// element and any other value a 2-D one, so the 1-D fields are ignored for 2-D codes and the 2-D
// fields for 1-D codes.
struct Code {
    const char* what;
    const char16_t* symbology;
    const char16_t* content;  // the designed default
    int x, y;                 // label units
    ZXing::BarcodeFormat format;
    const char* read;  // what a reader finds (the bound value when bound)
    int angle = 0;
    // Check tests its first character, so it must never be null. The empty default marks an
    // unbound code, and Build also copies it into dataSource.
    const char16_t* field = u"";  // bound data field
    // 1-D
    int narrow = 2;
    // Copied to symbolHeight. Like x and y, it is in label units, not dots.
    int barHeight = 700;  // units
    bool showText = false, textOnTop = false, check = false;
    // Copied to wideRatio. The tests use 2.0, 2.5 and 3.0 for Code 39.
    float ratio = 2.0f;
    // 2-D
    int module = 0;  // dots; 0: a 1-D code
    // Zero makes Build use module for the height as well, which gives square modules. The PDF417
    // rows set it taller.
    int moduleY = 0;
    Check how = Check::Ink;
    // Matched as a plain substring anywhere in the whole job. It therefore need not be a complete
    // field, and a short prefix, as in the 300 dpi PDF417 row, passes whatever follows it.
    const char* command = nullptr;  // Check::Command: the field the job must hold
};

// A label as the designer saves it, plus the records it is printed with. Build turns it into a
// paper and elements. Check also uses columns, rows, rotation and dpi to work out where each cell
// lands on the printed page.
struct Label {
    const char* name;
    int width = 10000, height = 6000;  // units
    int rotation = 0;
    // Passed to the context's Load and to the renderer. Build always writes 203 into the paper, so
    // a different value here tests printing at a resolution other than the one the label was
    // designed at.
    int dpi = 203;  // printed at; designed at 203
    int columns = 1, rows = 1;
    // When this is an array, Check takes entry number cell for each cell, so it needs at least
    // columns * rows entries. A single object is used for every cell.
    std::string records = "{}";  // one object, or an array for a sheet
    std::vector<Code> codes;
};

win::LOGFONTW Arial9() {
    win::LOGFONTW lf;
    lf.lfHeight = 9;
    lf.lfWeight = 400;
    win::SetFaceName(lf, u"Arial");
    return lf;
}

// Fills the paper from the label and appends one element per code, in the codes' order. Margins
// are not set here. Gaps of 300 units are set only when there is more than one column or more than
// one row.
void Build(const Label& label, DPaper& paper, DElementMap& map) {
    paper.labelWidth = label.width;
    paper.labelHeight = label.height;
    paper.columns = label.columns;
    paper.rows = label.rows;
    paper.columnGap = label.columns > 1 ? 300 : 0;
    paper.rowGap = label.rows > 1 ? 300 : 0;
    paper.dpi = 203;
    paper.rotation = label.rotation;
    paper.backgroundColor = win::kNoColor;
    paper.id = u"RENDERED-ZPL-0000-0000-000000000001";
    paper.language = u"ZPL";
    for (const Code& c : label.codes) {
        // The module value decides the kind: 0 gives a 1-D barcode, anything else a 2-D one.
        if (c.module == 0) {
            auto e = CreateElement(&paper, kElementBarcode);
            auto* b = dynamic_cast<DBarcode*>(e.get());
            b->x = c.x, b->y = c.y, b->angle = c.angle;
            b->symbology = c.symbology;
            b->narrowWidth = c.narrow;
            b->symbolHeight = c.barHeight;
            b->showText = c.showText;
            b->textOnTop = c.textOnTop;
            b->autoCheckDigit = c.check;
            b->wideRatio = c.ratio;
            b->dataSource = c.field;
            // Both content and defaultContent get the designed value. Regenerate is called only
            // after every field is set, so the symbol reflects all of them.
            b->content = b->defaultContent = c.content;
            b->Regenerate();
            map[e->id] = std::move(e);
        } else {
            auto e = CreateElement(&paper, kElementBarcode2D);
            auto* q = dynamic_cast<DBarcode2D*>(e.get());
            q->x = c.x, q->y = c.y, q->angle = c.angle;
            q->symbology = c.symbology;
            q->magnificationX = c.module;
            // A zero moduleY falls back to module, so the modules come out square.
            q->magnificationY = c.moduleY ? c.moduleY : c.module;
            q->dataSource = c.field;
            q->content = q->defaultContent = c.content;
            q->Regenerate(true);
            map[e->id] = std::move(e);
        }
    }
}

// ---- the page as printed ----

// A label-cell pixel on the printed page: the encoder's own page turn
// (MapPoint) applied to pixels.
struct PageTurn {
    // Degrees, expected to be reduced to 0, 90, 180 or 270 before use; Check normalises it.
    int rotation = 0;
    // Size in dots of the whole unturned sheet: margins, cells and gaps.
    int sheetW = 0, sheetH = 0;
    // Maps a pixel of the unturned sheet onto the page. At 90 degrees with sheetW 800 and sheetH
    // 500, (0, 0) goes to (499, 0) and (799, 499) goes to (0, 799). Both fit the 500 x 800 page
    // that PageWidth and PageHeight give.
    void Map(int x, int y, int& px, int& py) const {
        switch (rotation) {
            case 90:
                px = sheetH - 1 - y, py = x;
                break;
            case 180:
                px = sheetW - 1 - x, py = sheetH - 1 - y;
                break;
            case 270:
                px = y, py = sheetW - 1 - x;
                break;
            // A rotation of 0, or any value other than 90, 180 and 270, leaves the pixel where it
            // is.
            default:
                px = x, py = y;
        }
    }
    // A quarter turn swaps the page's sides; 0 and 180 keep them as they are.
    int PageWidth() const { return rotation == 90 || rotation == 270 ? sheetH : sheetW; }
    int PageHeight() const { return rotation == 90 || rotation == 270 ? sheetW : sheetH; }
};

// A page of w x h dots with no ink. The product is taken as size_t.
Dots Blank(int w, int h) {
    Dots d;
    d.width = w, d.height = h;
    d.ink.assign(static_cast<size_t>(w) * h, 0);
    return d;
}

// What the print side draws of one element in one cell, put on the page.
Dots Reference(VMQContext& ctx, const KElement* only, const std::string& record, int cellX, int cellY,
               const PageTurn& turn) {
    // Hiding every other element makes RenderLabelBitmap draw this one alone. The flags are
    // restored below before any return, because a failed EXPECT does not stop the function.
    for (auto& e : ctx.elements) e->visible = e.get() == only;
    Gdiplus::Bitmap* raw = nullptr;
    EXPECT_EQ(ctx.RenderLabelBitmap(false, record.data(), static_cast<int>(record.size()), &raw), 0)
        << WideStringToUtf8(ctx.message);
    // The bitmap handed back through raw is owned from here on. Because raw starts as null, a
    // failed render leaves nothing to free.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
    for (auto& e : ctx.elements) e->visible = true;
    // The page has the printed page's size so that it can be compared dot for dot with the
    // rendering.
    Dots page = Blank(turn.PageWidth(), turn.PageHeight());
    // With no bitmap, a blank page is returned, and Check then stops on its "drew nothing"
    // assertion.
    if (!bitmap) return page;
    const Dots label = FromBitmap(bitmap.get());
    for (int y = 0; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x) {
            if (!label.At(x, y)) continue;
            int px = 0, py = 0;
            // The cell's origin is added first, because Map works in coordinates of the unturned
            // sheet. Ink that maps outside the page is dropped.
            turn.Map(cellX + x, cellY + y, px, py);
            if (px >= 0 && py >= 0 && px < page.width && py < page.height)
                page.ink[static_cast<size_t>(py) * page.width + px] = 1;
        }
    return page;
}

// The renderer's PNG as ink, on a page of the given size (what lies beyond it
// is cut, what is missing stays blank).
Dots LoadRendering(const fs::path& png, int width, int height) {
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Dots page = Blank(width, height);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromBytes(bytes));
    // If decoding gives no bitmap, or one of zero width, a failure is added and the blank page is
    // returned, so the checks that follow fail as well.
    if (!bitmap || bitmap->GetWidth() == 0) {
        ADD_FAILURE() << "no rendering in " << png;
        return page;
    }
    const Dots drawn = FromBitmap(bitmap.get());
    // Only the area the two sizes share is copied. A larger rendering is cut, and a smaller one
    // leaves blank dots at the right and bottom.
    for (int y = 0; y < std::min(height, drawn.height); ++y)
        for (int x = 0; x < std::min(width, drawn.width); ++x)
            page.ink[static_cast<size_t>(y) * width + x] = drawn.At(x, y);
    return page;
}

// Ink shared over ink of either, inside the box grown by a few dots (so that
// a code printed off its place counts against it).
double Overlap(const Dots& a, const Dots& b, const std::vector<int>& box, int grow) {
    // Intersection over union of the ink of a and b within the grown box, whose right and bottom
    // edges are exclusive, as InkBoxIn makes them. Both pages must be the same size, since the
    // bounds are taken from a. Example: 95 dots inked in both and 10 inked in only one give 95 /
    // 105 = 0.905, which passes Check's 0.9.
    int both = 0, either = 0;
    for (int y = std::max(box[1] - grow, 0); y < std::min(box[3] + grow, a.height); ++y)
        for (int x = std::max(box[0] - grow, 0); x < std::min(box[2] + grow, a.width); ++x) {
            const bool p = a.At(x, y), q = b.At(x, y);
            both += p && q;
            either += p || q;
        }
    // When neither page has ink there, the result is 0, so an empty area fails instead of dividing
    // by zero.
    return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

// The ink box of the page inside the box grown by `grow`.
std::vector<int> InkBoxIn(const Dots& page, const std::vector<int>& box, int grow) {
    // The box starts inverted, so the first inked dot sets all four edges. Right and bottom are
    // stored one past the last inked dot.
    int l = page.width, t = page.height, r = -1, b = -1;
    for (int y = std::max(box[1] - grow, 0); y < std::min(box[3] + grow, page.height); ++y)
        for (int x = std::max(box[0] - grow, 0); x < std::min(box[2] + grow, page.width); ++x)
            if (page.At(x, y))
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
    // When no ink is found, all four values are -1, which fails Check's placement comparison
    // against any real box.
    if (r < 0) return {-1, -1, -1, -1};
    return {l, t, r, b};
}

// Copies the grown box into a Dots image of its own and decodes only the given format, so a
// neighbouring code on the same page is read only if it reaches into the box.
std::string ReadIn(const Dots& page, const std::vector<int>& box, int grow, ZXing::BarcodeFormat format) {
    Dots crop;
    const int x0 = std::max(box[0] - grow, 0), y0 = std::max(box[1] - grow, 0);
    const int x1 = std::min(box[2] + grow, page.width), y1 = std::min(box[3] + grow, page.height);
    // Ink is appended row by row to match crop.width, so the crop is row-major like the pages.
    crop.width = x1 - x0, crop.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) crop.ink.push_back(page.At(x, y));
    return crop.Decode(format);
}

// Formats a box as [left,top - right,bottom] for failure messages.
std::string Box(const std::vector<int>& b) {
    return "[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + " - " + std::to_string(b[2]) + "," +
           std::to_string(b[3]) + "]";
}

// ---- the renderer ----

const fs::path kRenderDir = TARNOK_ZPL_RENDER_DIR;

// Renders each job; false with a message when the renderer could not run.
bool RenderAll(const std::vector<std::pair<fs::path, fs::path>>& jobs, int widthDots, int heightDots, int dpi,
               std::string& error) {
    // Writes one manifest for all the jobs and runs the Node script once on it, with its output
    // and errors sent to render.log. A non-zero exit returns false, with the log as the error. The
    // manifest and the log go in the first job's folder, so jobs must not be empty.
    Json::Value manifest(Json::arrayValue);
    // The renderer sizes its canvas in millimetres at a whole number of dots
    // per millimetre; ZPL positions are dots whatever it is.
    const int dpmm = dpi >= 290 ? 12 : 8;
    for (const auto& [zpl, png] : jobs) {
        Json::Value job;
        job["zpl"] = zpl.string();
        job["png"] = png.string();
        // Exactly the page: the renderer centres a narrower ^PW on its canvas.
        job["widthMm"] = static_cast<double>(widthDots) / dpmm;
        job["heightMm"] = static_cast<double>(heightDots) / dpmm;
        job["dpmm"] = dpmm;
        manifest.append(job);
    }
    const fs::path list = jobs.front().first.parent_path() / "manifest.json";
    std::ofstream(list) << Json::FastWriter().write(manifest);
    const fs::path log = jobs.front().first.parent_path() / "render.log";
    // Every path is quoted so that folders with spaces survive the shell. Both stdout and stderr
    // go to the log.
    const std::string command = std::string("\"") + TARNOK_NODE + "\" \"" +
                                (kRenderDir / "render.cjs").string() + "\" \"" + list.string() + "\" > \"" +
                                log.string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::ifstream in(log);
        error = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return false;
    }
    return true;
}

// Test fixture. SetUp skips every test when the build found no Node and fails when the renderer
// package is not installed. Check runs one label all the way from design to rendered page.
class RenderedZpl : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path, or one that contains NOTFOUND, means the build found no Node.
        if (std::string(TARNOK_NODE).empty() ||
            std::string(TARNOK_NODE).find("NOTFOUND") != std::string::npos)
            GTEST_SKIP() << "Node is not installed: the rendered ZPL check cannot run (scripts/setup.sh "
                            "installs nodejs and npm)";
        ASSERT_TRUE(fs::exists(kRenderDir / "node_modules" / "zpl-renderer-js"))
            << "the ZPL renderer is not installed in " << kRenderDir
            << " (the zpl_renderer_install test does it)";
    }

    // Encodes the label, renders the job and checks every code of every cell.
    void Check(const Label& label) {
        // The label's name tags every failure below, and each code adds its own trace as well.
        SCOPED_TRACE(label.name);
        DPaper paper;
        DElementMap map;
        Build(label, paper, map);
        std::vector<uint8_t> image;
        // The label goes through the saved file: it is encoded to bytes and loaded back at the
        // print dpi, so the print side sees only what the designer writes.
        ASSERT_TRUE(EncodeVMQ(paper, map, image));
        VMQContext ctx;
        ASSERT_EQ(ctx.Load(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()),
                           label.dpi, 0),
                  0);
        // Pairing elements with codes further down relies on there being exactly one loaded
        // element per code.
        ASSERT_EQ(ctx.elements.size(), label.codes.size());
        std::vector<char> job;
        // The records text is encoded as a single job; for a sheet, the array fills the cells.
        ASSERT_EQ(ctx.Encode(false, 1, label.records.data(), static_cast<int>(label.records.size()), job), 0)
            << WideStringToUtf8(ctx.message);
        const std::string zpl(job.begin(), job.end());

        // Each test and label gets its own folder under out, where the job, manifest, log and PNG
        // are left to be looked at.
        const fs::path dir =
            kRenderDir / "out" / ::testing::UnitTest::GetInstance()->current_test_info()->name() / label.name;
        fs::create_directories(dir);
        std::ofstream(dir / "job.zpl", std::ios::binary) << zpl;

        // Dot sizes, margins and gaps come from the loaded context, so they are already at the
        // print dpi.
        const KPaper& kp = ctx.paper;
        const int cells = label.columns * label.rows;
        PageTurn turn;
        // Brings any rotation into the range 0 to 359; for example, -90 becomes 270.
        turn.rotation = ((label.rotation % 360) + 360) % 360;
        // The whole unturned sheet in dots: margins, every cell and the gaps between cells. Two
        // columns of 400 dots with a 24-dot gap and no margins give 824.
        turn.sheetW = kp.marginLeftDots + label.columns * kp.labelWidthDots +
                      (label.columns - 1) * kp.columnGapDots + kp.marginRightDots;
        turn.sheetH = kp.marginTopDots + label.rows * kp.labelHeightDots + (label.rows - 1) * kp.rowGapDots +
                      kp.marginBottomDots;
        std::string error;
        ASSERT_TRUE(RenderAll({{dir / "job.zpl", dir / "job.png"}}, turn.PageWidth(), turn.PageHeight(),
                              label.dpi, error))
            << error;
        // The rendering is read onto a page of exactly this size so that it lines up with each
        // reference.
        const Dots printed = LoadRendering(dir / "job.png", turn.PageWidth(), turn.PageHeight());

        Json::Value records;
        // Parsed once. Each cell then writes its own record back to text for RenderLabelBitmap.
        Json::Reader().parse(label.records, records);
        for (int cell = 0; cell < cells; ++cell) {
            const Json::Value record = records.isArray() ? records[cell] : records;
            const std::string recordText = Json::FastWriter().write(record);
            // Cells run along rows. With 2 columns, cell 3 is column 1, row 1, so it sits one
            // label and one gap in from the margins in each direction.
            const int cellX =
                kp.marginLeftDots + (cell % label.columns) * (kp.labelWidthDots + kp.columnGapDots);
            const int cellY =
                kp.marginTopDots + (cell / label.columns) * (kp.labelHeightDots + kp.rowGapDots);
            // A single iterator walks the loaded elements alongside the codes, so the context must
            // hold the elements in the same order as the codes.
            auto element = ctx.elements.begin();
            for (const Code& code : label.codes) {
                const KElement* only = (element++)->get();
                SCOPED_TRACE(std::string(code.what) + ", cell " + std::to_string(cell));
                // Command codes are only searched for in the job text. They are neither drawn for
                // reference nor read back.
                if (code.how == Check::Command) {
                    ASSERT_NE(code.command, nullptr);
                    EXPECT_NE(zpl.find(code.command), std::string::npos) << zpl;
                    continue;
                }
                const Dots designed = Reference(ctx, only, recordText, cellX, cellY, turn);
                // The reference's ink box on the page, with right and bottom exclusive.
                const std::vector<int> box = designed.Box();
                ASSERT_NE(box[0], -1) << "the print side drew nothing";
                // Where the rendering has ink near the designed box, allowing up to 8 dots of
                // drift in each direction.
                const std::vector<int> printedBox = InkBoxIn(printed, box, 8);
                // Place: each printed edge must be within one dot of the designed edge, because
                // the printer's own mask or encodation can change the ink itself.
                if (code.how == Check::Place) {
                    for (int k = 0; k < 4; ++k)
                        EXPECT_NEAR(printedBox[k], box[k], 1)
                            << "designed " << Box(box) << ", printed " << Box(printedBox);
                } else {
                    // Ink: at least 90% of the combined ink in the grown box must be shared by
                    // both pages.
                    EXPECT_GE(Overlap(designed, printed, box, 8), 0.9)
                        << "designed " << Box(box) << ", printed ink there " << Box(printedBox);
                }
                std::string expected = code.read;
                // A bound code must read as its record's value, not as the designed default.
                if (code.field[0] != 0) expected = record[WideStringToUtf8(code.field)].asString();
                // The read uses a 12-dot margin, wider than the 8 dots used for placement.
                EXPECT_EQ(ReadIn(printed, box, 12, code.format), expected);
            }
        }
    }
};

using F = ZXing::BarcodeFormat;

}  // namespace

// Eleven 1-D codes on one upright label. Between them they cover texts on top and below, check
// digits, wide ratios, a CR LF in the text, and one code bound to each record field.
TEST_F(RenderedZpl, OneDimensionalCodesUpright) {
    Label label{.name = "1d-upright",
                .width = 10000,
                .height = 8000,
                .records = R"({"v":"ABCDEFGHIJ","n":"LOT-2026/ab12"})"};
    // The records supply v and n to the two bound codes; every other code reads its designed
    // content. EAN-13 and UPC-A have check set, so each reads back with one digit more than its
    // content.
    label.codes = {
        {.what = "Code 128 in subset C",
         .symbology = u"Code 128",
         .content = u"20261231000042",
         .x = 300,
         .y = 200,
         .format = F::Code128,
         .read = "20261231000042"},
        // Alone on its row: the renderer draws it far too wide.
        {.what = "Code 128 switching subsets, bound",
         .symbology = u"Code 128",
         .content = u"X",
         .x = 300,
         .y = 7000,
         .format = F::Code128,
         .read = "",
         .field = u"n",
         .how = Check::Command,
         .command = "^FD>:LOT->52026>6/ab>512^FS"},
        {.what = "Code 128 B with a >",
         .symbology = u"Code 128 B",
         .content = u"Hi>There",
         .x = 300,
         .y = 2200,
         .format = F::Code128,
         .read = "Hi>There"},
        {.what = "Code 128 C",
         .symbology = u"Code 128 C",
         .content = u"123456",
         .x = 5500,
         .y = 200,
         .format = F::Code128,
         .read = "123456"},
        {.what = "Code 39 with its check character",
         .symbology = u"Code 39",
         .content = u"CHECK-43",
         .x = 300,
         .y = 3200,
         .format = F::Code39,
         .read = "CHECK-43W",
         .check = true},
        {.what = "Code 39 at 2.5",
         .symbology = u"Code 39",
         .content = u"AB12",
         .x = 5500,
         .y = 1200,
         .format = F::Code39,
         .read = "AB12",
         .ratio = 2.5f},
        {.what = "Code 39 at 3.0, text below",
         .symbology = u"Code 39",
         .content = u"XY",
         .x = 5500,
         .y = 2200,
         .format = F::Code39,
         .read = "XY",
         .showText = true,
         .ratio = 3.0f},
        {.what = "Code 128 bound, text on top",
         .symbology = u"Code 128",
         .content = u"X",
         .x = 300,
         .y = 4300,
         .format = F::Code128,
         .read = "",
         .field = u"v",
         .showText = true,
         .textOnTop = true},
        {.what = "EAN-13 with its digits",
         .symbology = u"EAN 13",
         .content = u"690123456789",
         .x = 5500,
         .y = 3400,
         .format = F::EAN13,
         .read = "6901234567892",
         .showText = true,
         .check = true},
        {.what = "UPC-A",
         .symbology = u"UPC A",
         .content = u"01234567890",
         .x = 5500,
         .y = 5400,
         .format = F::UPCA,
         .read = "012345678905",
         .check = true},
        {.what = "Code 128 with a CR LF in its text",
         .symbology = u"Code 128",
         .content = u"L1\r\nL2",
         .x = 300,
         .y = 6000,
         .format = F::Code128,
         .read = "L1\r\nL2",
         .showText = true},
    };
    // All eleven codes share one job and one rendering, and each is found within its own box.
    Check(label);
}

// Codes at 180, 90 and 270 degrees on an unturned page. The bound code at 180 has its position
// near the label's bottom right, at (7000, 4000).
TEST_F(RenderedZpl, OneDimensionalCodesTurned) {
    // The bound value is wider than the default the element was designed with.
    Label label{.name = "1d-turned", .width = 8000, .height = 5000, .records = R"({"v":"ABCDEFGHIJ"})"};
    label.codes = {
        {.what = "Code 128 B at 180",
         .symbology = u"Code 128 B",
         .content = u"X",
         .x = 7000,
         .y = 4000,
         .format = F::Code128,
         .read = "",
         .angle = 180,
         .field = u"v"},
        {.what = "Code 128 at 90, text shown",
         .symbology = u"Code 128",
         .content = u"9876",
         .x = 1500,
         .y = 300,
         .format = F::Code128,
         .read = "9876",
         .angle = 90,
         .showText = true},
        {.what = "Code 39 at 270",
         .symbology = u"Code 39",
         .content = u"TURN",
         .x = 2200,
         .y = 4700,
         .format = F::Code39,
         .read = "TURN",
         .angle = 270,
         .ratio = 2.5f},
    };
    Check(label);
}

TEST_F(RenderedZpl, TwoDimensionalCodes) {
    // The record supplies q to the bound QR Code. QR Codes and square Data Matrix are held to
    // their placement; PDF417 and the Data Matrix rectangle are held only to their commands.
    Label label{.name = "2d", .width = 10000, .height = 6000, .records = R"({"q":"QR-VALUE-42"})"};
    label.codes = {
        {.what = "QR Code, bound",
         .symbology = u"QR Code",
         .content = u"QR-DEFAULT",
         .x = 300,
         .y = 300,
         .format = F::QRCode,
         .read = "",
         .field = u"q",
         .module = 4,
         .how = Check::Place},
        {.what = "QR Code with UTF-8",
         .symbology = u"QR Code",
         .content = u"标签 ABC é",
         .x = 2500,
         .y = 300,
         .format = F::QRCode,
         .read = "标签 ABC é",
         .module = 4,
         .how = Check::Place},
        {.what = "PDF417",
         .symbology = u"PDF 417",
         .content = u"PDF-417 0123456789",
         .x = 300,
         .y = 3000,
         .format = F::PDF417,
         .read = "",
         .module = 2,
         .moduleY = 6,
         .how = Check::Command,
         .command = "^BY2^B7N,6,2,1,19^FDPDF-417 0123456789^FS"},
        {.what = "Data Matrix",
         .symbology = u"Data Matrix",
         .content = u"DM-E2E-1",
         .x = 5000,
         .y = 300,
         .format = F::DataMatrix,
         .read = "DM-E2E-1",
         .module = 4,
         .how = Check::Place},
        {.what = "Data Matrix rectangle",
         .symbology = u"Data Matrix",
         .content = u"DM-0042-XYZ",
         .x = 5000,
         .y = 2000,
         .format = F::DataMatrix,
         .read = "",
         .module = 4,
         .how = Check::Command,
         .command = "^BXN,4,200,32,8^FDDM-0042-XYZ^FS"},
    };
    Check(label);
}

// The same three codes on pages turned 90, 180 and 270, each run as its own label with its own
// folder.
TEST_F(RenderedZpl, PageTurns) {
    for (int rotation : {90, 180, 270}) {
        Label label{.name = "turned",
                    .width = 8000,
                    .height = 5000,
                    .rotation = rotation,
                    .records = R"({"v":"PAGE-TURN-1"})"};
        // Label keeps only a pointer to the name, so this string must live until Check returns,
        // which happens within the same iteration.
        const std::string name = "turned" + std::to_string(rotation);
        label.name = name.c_str();
        label.codes = {
            {.what = "Code 128, bound",
             .symbology = u"Code 128",
             .content = u"X",
             .x = 300,
             .y = 300,
             .format = F::Code128,
             .read = "",
             .field = u"v",
             .showText = true},
            {.what = "Code 39 at 90",
             .symbology = u"Code 39",
             .content = u"AB",
             .x = 6500,
             .y = 300,
             .format = F::Code39,
             .read = "AB",
             .angle = 90},
            {.what = "QR Code",
             .symbology = u"QR Code",
             .content = u"TURNED",
             .x = 300,
             .y = 2500,
             .format = F::QRCode,
             .read = "TURNED",
             .module = 4},
        };
        Check(label);
    }
}

TEST_F(RenderedZpl, PrintedAt300Dpi) {
    // Printed at 300 dpi although designed at 203. There are no records, so every code reads its
    // designed content.
    Label label{.name = "300dpi", .width = 8000, .height = 5000, .dpi = 300};
    // The PDF417 command is checked only up to its opening parameters, so the data and the rest of
    // the field are not held to anything.
    label.codes = {
        {.what = "Code 128",
         .symbology = u"Code 128",
         .content = u"DPI-3X",
         .x = 300,
         .y = 300,
         .format = F::Code128,
         .read = "DPI-3X",
         .showText = true},
        {.what = "Code 39 at 2.5",
         .symbology = u"Code 39",
         .content = u"AB",
         .x = 300,
         .y = 1800,
         .format = F::Code39,
         .read = "AB",
         .ratio = 2.5f},
        {.what = "QR Code",
         .symbology = u"QR Code",
         .content = u"AT 300",
         .x = 4500,
         .y = 300,
         .format = F::QRCode,
         .read = "AT 300",
         .module = 3,
         .how = Check::Place},
        {.what = "Data Matrix",
         .symbology = u"Data Matrix",
         .content = u"DM300",
         .x = 4500,
         .y = 3000,
         .format = F::DataMatrix,
         .read = "DM300",
         .module = 3,
         .how = Check::Place},
        {.what = "PDF417, printed as designed",
         .symbology = u"PDF 417",
         .content = u"PDF 300",
         .x = 300,
         .y = 3000,
         .format = F::PDF417,
         .read = "",
         .module = 2,
         .moduleY = 5,
         .how = Check::Command,
         .command = "^BY3^B7N,7,"},
    };
    Check(label);
}

TEST_F(RenderedZpl, SheetOfTwoByTwo) {
    // A 2 x 2 sheet. Each cell's two codes are bound to v and read back with that cell's record,
    // from CELL-1 at the top left to CELL-4 at the bottom right.
    Label label{.name = "sheet",
                .width = 5000,
                .height = 3000,
                .columns = 2,
                .rows = 2,
                .records = R"([{"v":"CELL-1"},{"v":"CELL-2"},{"v":"CELL-3"},{"v":"CELL-4"}])"};
    label.codes = {
        {.what = "Code 128, bound",
         .symbology = u"Code 128",
         .content = u"X",
         .x = 200,
         .y = 200,
         .format = F::Code128,
         .read = "",
         .field = u"v",
         .showText = true},
        {.what = "QR Code, bound",
         .symbology = u"QR Code",
         .content = u"X",
         .x = 3300,
         .y = 400,
         .format = F::QRCode,
         .read = "",
         .field = u"v",
         .module = 3,
         .how = Check::Place},
    };
    Check(label);
}

TEST_F(RenderedZpl, SymbologiesTheRendererDrawsWronglyKeepTheirCommands) {
    // Every code here is a Command check: only the job text is matched, and no rendering is
    // compared or read.
    Label label{.name = "commands", .width = 10000, .height = 6000};
    // Builds one Command row at x 300. The format is None and read is empty because nothing is
    // decoded.
    auto row = [](const char* what, const char16_t* symbology, const char16_t* content, int y,
                  const char* command, bool check = false) {
        return Code{.what = what,
                    .symbology = symbology,
                    .content = content,
                    .x = 300,
                    .y = y,
                    .format = F::None,
                    .read = "",
                    .check = check,
                    .how = Check::Command,
                    .command = command};
    };
    // Where check is set, the expected data carries one digit more than the content: 1234567 is
    // written as 12345670 and 1234 as 12344.
    label.codes = {
        row("Codabar", u"Codabar", u"1234", 200, "^BKN,N,56,N,N,A,B^FD1234^FS"),
        row("Code 93", u"Code 93", u"CODE93", 900, "^BAN,56,N,N,N^FDCODE93^FS"),
        row("Interleaved 2 of 5", u"Interleaved 2 of 5", u"1234567", 1600, "^B2N,56,N,N,N^FD12345670^FS",
            true),
        row("Standard 2 of 5", u"Standard 2 of 5", u"1234", 2300, "^BJN,56,N,N^FD1234^FS"),
        row("Plessey, drawn as MSI", u"Plessey", u"1234", 3000, "^BMN,A,56,N,N,N^FD12344^FS", true),
        row("Code 128 A", u"Code 128 A", u"AB", 3700, "^BCN,56,N,N,N,N^FD>93334^FS"),
        row("Code 11", u"Code 11", u"123", 4400, "^B1N,Y,56,N,N^FD123^FS", true),
    };
    Check(label);
}

// Three lines, each compared dot for dot with the print side's own drawing of it.
TEST_F(RenderedZpl, LinesSitWhereTheDesignCentresThePen) {
    // ^GB grows from its origin; the design centres the pen on the line.
    DPaper paper;
    // Built directly rather than through Build: one label, no margins and no rotation, so each
    // reference can use (0, 0) as its cell origin.
    paper.labelWidth = 8000, paper.labelHeight = 5000;
    paper.rows = paper.columns = 1;
    paper.dpi = 203;
    paper.backgroundColor = win::kNoColor;
    paper.id = u"RENDERED-ZPL-0000-0000-000000000002";
    paper.language = u"ZPL";
    DElementMap map;
    // Even pens only: an odd pen centred on a dot covers half a dot on either
    // side, which no whole-dot field reproduces (it lands within one dot).
    struct Rule {
        int x, y, x2, y2, pen;  // units
    } rules[] = {
        {500, 1000, 6000, 1000, 25},   // 2 dots
        {7000, 500, 7000, 4000, 100},  // 8 dots
        {500, 3000, 6000, 3000, 50},   // 4 dots
    };
    for (const Rule& r : rules) {
        auto e = CreateElement(&paper, kElementLine);
        auto* line = dynamic_cast<DLine*>(e.get());
        line->x = r.x, line->y = r.y, line->x2 = r.x2, line->y2 = r.y2, line->lineWidth = r.pen;
        map[e->id] = std::move(e);
    }
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeVMQ(paper, map, image));
    VMQContext ctx;
    ASSERT_EQ(ctx.Load(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()), 203, 0),
              0);
    std::vector<char> job;
    // No fields are bound, so an empty record, two bytes long, is enough.
    ASSERT_EQ(ctx.Encode(false, 1, "{}", 2, job), 0) << WideStringToUtf8(ctx.message);
    const fs::path dir = kRenderDir / "out" / "LinesSitWhereTheDesignCentresThePen";
    fs::create_directories(dir);
    std::ofstream(dir / "job.zpl", std::ios::binary) << std::string(job.begin(), job.end());
    PageTurn turn;
    // The sheet is the single label, unturned.
    turn.sheetW = ctx.paper.labelWidthDots, turn.sheetH = ctx.paper.labelHeightDots;
    std::string error;
    ASSERT_TRUE(RenderAll({{dir / "job.zpl", dir / "job.png"}}, turn.sheetW, turn.sheetH, 203, error))
        << error;
    const Dots printed = LoadRendering(dir / "job.png", turn.sheetW, turn.sheetH);
    for (const auto& e : ctx.elements) {
        const Dots designed = Reference(ctx, e.get(), "{}", 0, 0, turn);
        const std::vector<int> box = designed.Box();
        ASSERT_NE(box[0], -1);
        // The match is exact: the printed ink box must equal the designed box, which is stricter
        // than the one dot allowed for Place.
        EXPECT_EQ(InkBoxIn(printed, box, 6), box) << "designed " << Box(box);
        EXPECT_GE(Overlap(designed, printed, box, 6), 0.9) << "designed " << Box(box);
    }
}
