// Every golden label of testdata prints in every printer language and on a
// PDF page: whatever a language has no command for, it carries as a graphic,
// so no element of these labels may be refused.
#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <json/writer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "printer/TransportSpooler.h"
#include "printer/VMQContext.h"
#include "printer/tests/VMQContextTestUtil.h"

using namespace tarnok;

namespace {

namespace fs = std::filesystem;

// Every name a paper can carry that chooses an encoder of its own.
const std::vector<std::string> kLanguages = ctxtest::LanguageNames();

// The golden labels: every image of testdata/vmq but the fuzzers' regressions,
// which are damaged on purpose.
std::vector<fs::path> GoldenLabels() {
    std::vector<fs::path> out;
    // Walks only the top level of testdata/vmq (directory_iterator does not recurse), so a label
    // in a subfolder is never tested.
    for (const auto& entry : fs::directory_iterator(fs::path(TARNOK_TESTDATA_DIR) / "vmq")) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can only match at the start, so this is a prefix test:
        // "regress-7.vmq" is skipped, while "old-regress-7.vmq" is kept.
        if (entry.path().extension() == ".vmq" && name.rfind("regress-", 0) != 0) out.push_back(entry.path());
    }
    // directory_iterator yields entries in no fixed order; sorting keeps the label sequence, and
    // so the order of failures, the same on every run.
    std::sort(out.begin(), out.end());
    return out;
}

vmq::Image ReadGolden(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies raw bytes without skipping whitespace, so the vector holds the
    // file exactly as stored.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vmq::Image image;
    // EXPECT rather than ASSERT, because a fatal assertion cannot return a value; a parse failure
    // is reported with the file's path and the image is still returned.
    EXPECT_EQ(vmq::ParseImage(bytes.data(), bytes.size(), image), vmq::ParseStatus::Ok) << path;
    return image;
}

// The label's own default values: one record (sheet false), or one for every
// label of a multi-up sheet.
std::string DefaultRecords(const VMQContext& ctx, bool sheet = true) {
    Json::Value row(Json::objectValue);
    // Fills the row from the loaded label's own field defaults, so the context must be loaded
    // before this is called.
    ctx.BuildDefaultDataRow(row);
    if (!sheet) return Json::writeString(Json::StreamWriterBuilder(), row);
    // A paper that reports zero or negative columns or rows counts as one, so the product below is
    // at least 1.
    const int columns = std::max(ctx.paper.columns, 1), rows = std::max(ctx.paper.rows, 1);
    Json::Value records = row;
    // A 1 x 1 paper gets the bare object, not a one-element array; a 3 x 2 sheet gets an array of
    // six identical rows.
    if (columns > 1 || rows > 1) {
        records = Json::Value(Json::arrayValue);
        for (int i = 0; i < columns * rows; ++i) records.append(row);
    }
    return Json::writeString(Json::StreamWriterBuilder(), records);
}

}  // namespace

TEST(VMQContextEveryLanguage, GoldenLabelsPrintWithoutRefusingAnElement) {
    const std::vector<fs::path> labels = GoldenLabels();
    // Requires at least two labels, so an empty or misplaced testdata directory fails here instead
    // of passing with nothing checked.
    ASSERT_GE(labels.size(), 2u);
    for (const fs::path& path : labels) {
        vmq::Image image = ReadGolden(path);
        for (const std::string& language : kLanguages) {
            SCOPED_TRACE(path.filename().string() + " in " + language);
            // Only the language changes on the reused image; every other field stays as parsed
            // from the file.
            image.paper.language = language;
            // A new context for each language, so nothing encoded for one language can leak into
            // the next.
            VMQContext ctx;
            ASSERT_EQ(ctxtest::Load(ctx, image), 0);
            const std::string records = DefaultRecords(ctx);
            std::vector<char> out;
            // The copy count is 1 and the first argument takes the label's defaults for any member
            // the records lack.
            const int rc = ctx.Encode(true, 1, records.data(), static_cast<int>(records.size()), out);
            EXPECT_EQ(rc, 0) << WideStringToUtf8(ctx.message);
            EXPECT_FALSE(out.empty());
        }
    }
}

TEST(VMQContextEveryLanguage, GoldenLabelsDrawOnAPdfPageAndAsALabelBitmap) {
    for (const fs::path& path : GoldenLabels()) {
        SCOPED_TRACE(path.filename().string());
        VMQContext ctx;
        ASSERT_EQ(ctxtest::Load(ctx, ReadGolden(path)), 0);
        const std::string records = DefaultRecords(ctx);
        const int length = static_cast<int>(records.size());

        const fs::path pdf = fs::temp_directory_path() / ("every-language-" + path.stem().string() + ".pdf");
        // 595 x 842 points is an A4 page; with dpi 72 below, one device unit is one point.
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 595, 842);
        cairo_t* cr = cairo_create(surface);
        PrintPage page;
        page.cr = cr;
        page.horzRes = 595;
        page.vertRes = 842;
        page.dpi = 72;
        EXPECT_EQ(ctx.PrintToDC(true, records.data(), length, page, true, false), 0)
            << WideStringToUtf8(ctx.message);
        // The page must be shown before the context is destroyed, or it is not emitted into the
        // PDF.
        cairo_show_page(cr);
        cairo_destroy(cr);
        // Finishing writes the PDF out to disk, so the status check and the size check that follow
        // see the completed file.
        cairo_surface_finish(surface);
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        EXPECT_GT(fs::file_size(pdf), 0u);
        fs::remove(pdf);

        // The label bitmap is a single label, so it gets one record and not the array built for
        // the whole sheet.
        const std::string one = DefaultRecords(ctx, false);
        Gdiplus::Bitmap* bitmap = nullptr;
        EXPECT_EQ(ctx.RenderLabelBitmap(true, one.data(), static_cast<int>(one.size()), &bitmap), 0)
            << WideStringToUtf8(ctx.message);
        // Deleting a null pointer does nothing, so this is sound even when rendering failed and
        // left bitmap unset.
        delete bitmap;
    }
}

TEST(VMQContextEveryLanguage, ANulInACodesRecordRefusesThePageInEveryLanguage) {
    // The symbologies stop at a NUL: "A\0B" would print as a code reading "A".
    // Other control bytes are carried (escaped, or as the designed graphic).
    const struct {
        const char* why;
        const char* record;
        int code;
        const char16_t* message;
    } cases[] = {
        {"NUL in a Code 128", R"({"code":"A\u0000B","qr":"Q"})", context::kInvalidBarcode,
         u"打印失败：条码内容不正确（Code 128：A\\0B）！"},
        {"NUL in a QR Code", R"({"code":"AB","qr":"\u0000Q"})", context::kInvalidBarcode,
         u"打印失败：条码内容不正确（QR Code：\\0Q）！"},
        {"SOH in a Code 128", R"({"code":"A\u0001B","qr":"Q"})", 0, u""},
    };
    for (const std::string& language : kLanguages) {
        vmq::Image image = ctxtest::LabelImage(language.c_str());
        ctxtest::Add(image, vmq::RecordType::Barcode1D, ctxtest::Code128(100, 800, "DEF", "code"));
        ctxtest::Add(image, vmq::RecordType::Barcode2D, ctxtest::Qr(3500, 1500, "QRDEF", "qr"));
        // One loaded context serves all three cases, so a refused case must not leave anything
        // behind that changes the next case's result.
        VMQContext ctx;
        ASSERT_EQ(ctxtest::Load(ctx, image), 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.why) + " in " + language);
            // strlen is sound here because the raw strings hold the six-character JSON escape, not
            // a real NUL byte; the NUL only comes into being when the JSON is decoded.
            const int length = static_cast<int>(std::strlen(c.record));
            std::vector<char> out;
            EXPECT_EQ(ctx.Encode(false, 1, c.record, length, out), c.code) << WideStringToUtf8(ctx.message);
            // Only the refused cases check the message and the empty output; the SOH case need
            // only encode with 0.
            if (c.code != 0) {
                EXPECT_EQ(ctx.message, c.message);
                EXPECT_TRUE(out.empty());
            }
        }
    }
    // The page and the label bitmap bind through the same check.
    vmq::Image image = ctxtest::LabelImage("ZPL");
    ctxtest::Add(image, vmq::RecordType::Barcode1D, ctxtest::Code128(100, 800, "DEF", "code"));
    VMQContext ctx;
    ASSERT_EQ(ctxtest::Load(ctx, image), 0);
    const char record[] = R"({"code":"A\u0000B"})";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 400);
    cairo_t* cr = cairo_create(surface);
    PrintPage page;
    // The comma operator runs the four assignments in order as one statement.
    page.cr = cr, page.horzRes = 600, page.vertRes = 400, page.dpi = 203;
    // sizeof counts the array's terminating NUL; subtracting 1 passes just the JSON text.
    EXPECT_EQ(ctx.PrintToDC(false, record, static_cast<int>(sizeof record - 1), page, false, true),
              context::kInvalidBarcode);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    Gdiplus::Bitmap* bitmap = nullptr;
    EXPECT_EQ(ctx.RenderLabelBitmap(false, record, static_cast<int>(sizeof record - 1), &bitmap),
              context::kInvalidBarcode);
    // On refusal no bitmap is handed out, so the delete that follows does nothing.
    EXPECT_EQ(bitmap, nullptr);
    delete bitmap;
}
