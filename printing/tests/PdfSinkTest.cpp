#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "core/TextHelpers.h"
#include "printing/JpegPdfDocument.h"
#include "printing/ParamFile.h"
#include "printing/tests/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using storetest::At;
using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

std::vector<uint8_t> SolidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(tarnok::EncodeRgbJpeg(rgb.data(), w, h, static_cast<size_t>(w) * 3, 90, jpeg));
    return jpeg;
}

// Renders every record as a label of width x height dots: its own JPEG when the record names one
// ("jpeg:<n>"), raw RGB otherwise; a record holding "fail" does not render.
class FakeContext : public tarnok::PageRenderer {
public:
    FakeContext(int w, int h, int dpi) : w_(w), h_(h), dpi_(dpi) {}
    int RenderPage(bool, const std::string& json, tarnok::RenderedPage& out) override {
        if (json.find("fail") != std::string::npos) {
            message_ = u"渲染失败";
            return -5;
        }
        out.width = w_;
        out.height = h_;
        auto jpeg = json.find("jpeg:");
        if (jpeg != std::string::npos) {
            out.jpeg = jpegs.at(std::stoul(json.substr(jpeg + 5)));
            return 0;
        }
        out.stride = static_cast<size_t>(w_) * 3;
        out.rgb.assign(out.stride * h_, 0x80);
        return 0;
    }
    int GetDpi() const override { return dpi_; }
    std::u16string GetMessage() const override { return message_; }
    std::vector<std::vector<uint8_t>> jpegs;

private:
    int w_, h_, dpi_;
    std::u16string message_;
};

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool Has(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PdfSinkTest : public storetest::ProgramFolderTest {
protected:
    std::vector<std::string> Pdfs() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PdfSinkTest, PagesAreTheLabelSizeInOrderWithTheirJpegsUnchanged) {
    FakeContext ctx(800, 400, 203);
    ctx.jpegs = {SolidJpeg(800, 400, 255, 0, 0), SolidJpeg(800, 400, 0, 0, 255)};
    tarnok::ParamFile sink(0, 0, Utf8StringToWide(dir_));
    EXPECT_EQ(sink.AddPage(&ctx, 0, "{\"p\":\"jpeg:0\"}"), 0);
    EXPECT_EQ(sink.AddPage(&ctx, 0, "{\"p\":\"fail\"}"), -5);
    EXPECT_EQ(sink.GetLastMessage(), u"渲染失败");
    EXPECT_EQ(sink.AddPage(&ctx, 0, "{\"p\":\"rgb\"}"), 0);
    EXPECT_EQ(sink.AddPage(&ctx, 0, "{\"p\":\"jpeg:1\"}"), 0);
    SetNow(At(2024, 1, 31, 9, 45, 1));
    ASSERT_TRUE(sink.WritePdf(&ctx)) << WideStringToUtf8(sink.GetLastMessage());
    const std::string pdf = dir_ + "/20240131094501.pdf";
    EXPECT_EQ(WideStringToUtf8(sink.GetPdfPath()), pdf);
    EXPECT_EQ(Pdfs(), std::vector<std::string>{"20240131094501.pdf"});  // no temporary file left

    // 800 x 400 dots at 203 dpi: 283.74 x 141.87 points (100 x 50 mm).
    const std::string info = Shell("pdfinfo -f 1 -l 3 '" + pdf + "'");
    EXPECT_TRUE(Has(info, R"(PDF version:\s+1\.3)")) << info;
    EXPECT_TRUE(Has(info, R"(Pages:\s+3\n)")) << info;
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(Has(info, "Page\\s+" + std::to_string(page) + R"( size:\s+283\.74\d* x 141\.87\d* pts)"))
            << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;

    const std::string list = Shell("pdfimages -list '" + pdf + "'");
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(
            Has(list, "\\n\\s+" + std::to_string(page) + R"(\s+\d+ image\s+800\s+400\s+rgb\s+3\s+8\s+jpeg)"))
            << list;

    // The JPEGs handed in are stored byte for byte, in print order.
    const std::string prefix = dir_ + "/out/img";
    fs::create_directory(dir_ + "/out");
    Shell("pdfimages -j '" + pdf + "' '" + prefix + "'");
    EXPECT_EQ(ReadBytes(prefix + "-000.jpg"), ctx.jpegs[0]);
    EXPECT_EQ(ReadBytes(prefix + "-002.jpg"), ctx.jpegs[1]);
}

TEST_F(PdfSinkTest, TheHundredAndFirstPageIsRefusedNotDropped) {
    FakeContext ctx(16, 8, 300);
    tarnok::ParamFile sink(0, 0, Utf8StringToWide(dir_));
    for (int i = 0; i < tarnok::ParamFile::kMaxPages; ++i) ASSERT_EQ(sink.AddPage(&ctx, 0, "{}"), 0);
    EXPECT_EQ(sink.AddPage(&ctx, 0, "{}"), tarnok::ParamFile::kPageLimitReached);
    EXPECT_EQ(sink.GetLastMessage(), u"PDF文件最多100页，本页未输出！");
    ASSERT_TRUE(sink.WritePdf(&ctx));
    const std::string info = Shell("pdfinfo '" + WideStringToUtf8(sink.GetPdfPath()) + "'");
    EXPECT_TRUE(Has(info, R"(Pages:\s+100\n)")) << info;
    EXPECT_TRUE(Has(info, R"(Page size:\s+3\.84 x 1\.92 pts)")) << info;
}

TEST_F(PdfSinkTest, RunsInTheSameSecondKeepEachFile) {
    FakeContext ctx(16, 8, 203);
    for (const std::string folder : {dir_, dir_ + "/"}) {
        tarnok::ParamFile sink(0, 0, Utf8StringToWide(folder));
        ASSERT_EQ(sink.AddPage(&ctx, 0, "{}"), 0);
        ASSERT_TRUE(sink.WritePdf(&ctx));
    }
    EXPECT_EQ(Pdfs(), (std::vector<std::string>{"20240305100000-1.pdf", "20240305100000.pdf"}));
}

TEST_F(PdfSinkTest, NothingToWriteOrNowhereToWriteIt) {
    FakeContext ctx(16, 8, 203);
    tarnok::ParamFile allFailed(0, 0, Utf8StringToWide(dir_));
    EXPECT_NE(allFailed.AddPage(&ctx, 0, "\"fail\""), 0);
    EXPECT_FALSE(allFailed.WritePdf(&ctx));
    EXPECT_EQ(allFailed.GetLastMessage(), u"");
    EXPECT_TRUE(Pdfs().empty());

    for (const std::string folder : {dir_ + "/missing", std::string()}) {
        tarnok::ParamFile sink(0, 0, Utf8StringToWide(folder));
        ASSERT_EQ(sink.AddPage(&ctx, 0, "{}"), 0);
        EXPECT_FALSE(sink.WritePdf(&ctx));
        EXPECT_EQ(sink.GetLastMessage(), u"保存PDF文件失败！");
    }
    EXPECT_TRUE(Pdfs().empty());
}

TEST(JpegPdfDocument, RefusesWhatItCannotPlace) {
    tarnok::JpegPdfDocument doc(100, 50);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_FALSE(doc.AddJpegPage(png.data(), png.size()));
    const auto jpeg = SolidJpeg(4, 4, 1, 2, 3);
    EXPECT_FALSE(doc.AddJpegPage(jpeg.data(), jpeg.size() / 8));  // cut before its frame header ends
    std::vector<uint8_t> out;
    EXPECT_FALSE(doc.Finish(out));
    for (int i = 0; i < tarnok::JpegPdfDocument::kMaxPages; ++i)
        ASSERT_TRUE(doc.AddJpegPage(jpeg.data(), jpeg.size()));
    EXPECT_FALSE(doc.AddJpegPage(jpeg.data(), jpeg.size()));
    ASSERT_TRUE(doc.Finish(out));

    // Every cross-reference entry points at its object.
    const std::string text(out.begin(), out.end());
    const size_t xref = std::stoul(text.substr(text.rfind("startxref\n") + 10));
    std::istringstream table(text.substr(xref));
    std::string line;
    std::getline(table, line);  // xref
    std::getline(table, line);  // 0 N
    const int count = std::stoi(line.substr(2));
    EXPECT_EQ(count, 3 + 3 * 256);
    std::getline(table, line);  // free entry
    for (int obj = 1; obj < count; ++obj) {
        std::getline(table, line);
        const size_t at = std::stoul(line.substr(0, 10));
        EXPECT_EQ(text.compare(at, std::to_string(obj).size() + 6, std::to_string(obj) + " 0 obj"), 0) << obj;
    }
}

class FakeService : public tarnok::CloudPrintService {
public:
    int PrintLabel(const std::u16string& labelId, int copies, const std::u16string&, int uniqueKey,
                   const std::string& serial, const std::string& record, std::string& reply) override {
        if (record == "throw") throw std::runtime_error("socket");
        seen = WideStringToUtf8(labelId) + "|" + std::to_string(copies) + "|" + std::to_string(uniqueKey) +
               "|" + serial + "|" + record;
        reply = "reply";
        return code;
    }
    std::u16string GetLastError() const override { return u"打印失败：请先登录！"; }
    int code = 0;
    std::string seen;
};

TEST(PrintToCloud, ServiceFirstThenTheLocalOutput) {
    FakeContext ctx(16, 8, 203);
    FakeService service;
    tarnok::ParamFile sink(1, 1, u"/tmp");
    tarnok::CloudPrintStatus status;
    const std::string record = "{\"A\":1}";
    auto print = [&](const std::string& rec) {
        return sink.PrintToCloud(&ctx, u"L", u"K", "S", 1, rec.data(), static_cast<int>(rec.size()), 3,
                                 status);
    };

    EXPECT_EQ(print(record), 0);
    EXPECT_EQ(status.message, u"数据接口实例创建失败！");

    tarnok::SetCloudPrintServiceProvider([&] { return &service; });
    EXPECT_EQ(print(record), 1);
    EXPECT_EQ(service.seen, "L|3|1|S|{\"A\":1}");
    EXPECT_EQ(status.data, "reply");
    EXPECT_EQ(sink.PageCount(), 1);

    EXPECT_EQ(print("{\"fail\":1}"), 0);  // printed by the service, refused locally
    EXPECT_EQ(status.code, -5);
    EXPECT_EQ(status.message, u"渲染失败");

    service.code = 7;
    EXPECT_EQ(print(record), 0);
    EXPECT_EQ(status.code, 7);
    EXPECT_EQ(status.message, u"打印失败：请先登录！");
    EXPECT_EQ(print("throw"), 0);
    EXPECT_EQ(status.message, u"网络异常！");
    tarnok::SetCloudPrintServiceProvider({});
}

}  // namespace
