// The spooler transports: every failure step of a job through a stand-in
// spooler, drawn pages as a PDF, and, when a private CUPS scheduler can be
// started here, a raw and a page job through a real queue into a file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/spool/testing/PrivateCupsd.h"
#include "printer/Ports.h"
#include "printer/TransportSpooler.h"

namespace tarnok {
namespace {

namespace fs = std::filesystem;

struct Slots {
    int code = 12345;
    std::u16string message = u"unset";
    TransportStatus status() { return {code, message}; }
};

class FakeSpooler : public spool::Spooler {
public:
    std::vector<spool::PrinterInfo> printers = {{"Label-1", "usb://Maker/LP?serial=1"},
                                                {"Office", "ipp://10.0.0.5/ipp"}};
    std::vector<std::string> papers = {"A4", "60x40"};
    spool::JobStage failAt = spool::JobStage::None;
    spool::MediaSize defaultMedia{};
    struct Job {
        std::string printer, title, format;
        std::vector<uint8_t> data;
    };
    std::vector<Job> jobs;

    bool ListPrinters(std::vector<spool::PrinterInfo>& out) override {
        out.insert(out.end(), printers.begin(), printers.end());
        return true;
    }
    bool PrinterExists(const std::string& name, int& err) override {
        for (const auto& p : printers)
            if (p.name == name) return true;
        err = 1030;  // not found
        return false;
    }
    bool PaperNames(const std::string& name, std::vector<std::string>& out) override {
        if (!PrinterExistsQuiet(name)) return false;
        out.insert(out.end(), papers.begin(), papers.end());
        return true;
    }
    bool DefaultMedia(const std::string&, spool::MediaSize& out) override {
        if (defaultMedia.width <= 0) return false;
        out = defaultMedia;
        return true;
    }
    spool::JobResult SubmitJob(const std::string& printer, const std::string& title, const char* format,
                               const uint8_t* data, size_t size) override {
        spool::JobResult r;
        if (!PrinterExistsQuiet(printer)) {
            r.failedAt = spool::JobStage::OpenPrinter;
            r.spoolerError = 1030;
            return r;
        }
        r.failedAt = failAt;
        if (failAt == spool::JobStage::None) jobs.push_back({printer, title, format, {data, data + size}});
        return r;
    }

private:
    bool PrinterExistsQuiet(const std::string& name) {
        int e;
        return PrinterExists(name, e);
    }
};

TEST(TransportSpooler, RawJobGoesOutUnderTheDocumentName) {
    FakeSpooler spooler;
    TransportEnv env;
    env.spooler = &spooler;
    const char job[] = "^XA^FO10,10^FDx^FS^XZ";
    Slots s;
    EXPECT_EQ(0, WriteRawToSpooler(job, sizeof job - 1, "Label-1", s.status(), env));
    EXPECT_EQ(u"打印成功！", s.message);
    ASSERT_EQ(1u, spooler.jobs.size());
    EXPECT_EQ("QOV Printing", spooler.jobs[0].title);
    EXPECT_STREQ(spool::kFormatRaw, spooler.jobs[0].format.c_str());
    EXPECT_EQ(std::string(job), std::string(spooler.jobs[0].data.begin(), spooler.jobs[0].data.end()));
}

TEST(TransportSpooler, EveryRawFailureHasACodeAndAMessage) {
    struct Case {
        spool::JobStage stage;
        std::string printer;
        int code;
        std::u16string message;
    };
    const Case cases[] = {
        {spool::JobStage::None, "Nobody", -100, u"打印失败：无法访问目标打印机[Nobody]！ErrCode=1030"},
        {spool::JobStage::CreateJob, "Label-1", -101, u"打印失败：无法启动打印！"},
        {spool::JobStage::StartDocument, "Label-1", -102, u"打印失败：无法启动打印文档！"},
        {spool::JobStage::Write, "Label-1", -103, u"打印失败：写入数据到打印机失败！"},
        {spool::JobStage::FinishDocument, "Label-1", -105, u"打印失败：无法结束打印！"},
        {spool::JobStage::Incomplete, "Label-1", -106, u"打印失败：打印机未接收全部数据！"},
    };
    for (const Case& c : cases) {
        FakeSpooler spooler;
        spooler.failAt = c.stage;
        TransportEnv env;
        env.spooler = &spooler;
        Slots s;
        EXPECT_EQ(c.code, WriteRawToSpooler("x", 1, c.printer, s.status(), env)) << c.code;
        EXPECT_EQ(c.code, s.code);
        EXPECT_EQ(c.message, s.message) << c.code;
    }
}

int CountPages(const std::vector<uint8_t>& pdf) {
    std::string text(pdf.begin(), pdf.end());
    std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

// The first page's size in points.
std::pair<double, double> MediaBox(const std::vector<uint8_t>& pdf) {
    std::string text(pdf.begin(), pdf.end());
    std::smatch m;
    std::regex box("/MediaBox\\s*\\[\\s*([^\\]]*)\\]");
    if (!std::regex_search(text, m, box)) return {0, 0};
    std::istringstream in(m[1].str());
    double x0, y0, x1, y1;
    in >> x0 >> y0 >> x1 >> y1;
    return {x1 - x0, y1 - y0};
}

TEST(TransportSpooler, PagesAreDrawnAtThePapersSizeAndSentAsOnePdf) {
    FakeSpooler spooler;
    TransportEnv env;
    env.spooler = &spooler;
    // A 2 x 1 sheet: two 40 mm labels, a 2 mm gap, 1.5 mm margins.
    SheetLayout sheet;
    sheet.columns = 2;
    sheet.labelWidth = 400;
    sheet.labelHeight = 300;
    sheet.columnGap = 20;
    sheet.leftMargin = sheet.rightMargin = 15;
    spool::MediaSize media;
    ASSERT_TRUE(SheetMediaSize(sheet, media));
    EXPECT_EQ(8500, media.width);  // 2 × 40 + 2 + 1.5 + 1.5 mm
    EXPECT_EQ(3000, media.length);

    std::vector<PrintPage> seen;
    auto draw = [&](const PrintPage& p) {
        seen.push_back(p);
        cairo_rectangle(p.cr, 10, 10, 100, 50);
        cairo_fill(p.cr);
        return 0;
    };
    Slots s;
    EXPECT_EQ(0, PrintPagesToSpooler("Label-1", &media, 203, 3, draw, s.status(), env));
    EXPECT_EQ(u"打印成功！", s.message);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(679, seen[0].horzRes);  // 85 mm at 203 dpi
    EXPECT_EQ(240, seen[0].vertRes);
    EXPECT_EQ(2, seen[2].index);
    ASSERT_EQ(1u, spooler.jobs.size());
    EXPECT_EQ("QOV Printing", spooler.jobs[0].title);
    EXPECT_STREQ(spool::kFormatPdf, spooler.jobs[0].format.c_str());
    EXPECT_EQ(3, CountPages(spooler.jobs[0].data));
    auto [w, h] = MediaBox(spooler.jobs[0].data);
    EXPECT_NEAR(85.0 / 25.4 * 72, w, 0.01);
    EXPECT_NEAR(30.0 / 25.4 * 72, h, 0.01);
}

TEST(TransportSpooler, PageBitmapsArePaintedPixelForPixel) {
    // A 3 x 2 bitmap in GDI+'s byte order, rows padded to 12 bytes.
    const int w = 3, h = 2, stride = 12;
    std::vector<uint8_t> bgr(stride * h, 0xEE);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &bgr[y * stride + x * 3];
        p[0] = b, p[1] = g, p[2] = r;
    };
    put(0, 0, 255, 0, 0);
    put(1, 0, 0, 255, 0);
    put(2, 0, 0, 0, 255);
    put(0, 1, 0, 0, 0);
    put(1, 1, 255, 255, 255);
    put(2, 1, 0x12, 0x34, 0x56);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 3);
    PrintPage page;
    page.cr = cairo_create(target);
    cairo_set_source_rgb(page.cr, 1, 1, 1);
    cairo_paint(page.cr);
    ASSERT_TRUE(PaintPageBitmap(page, bgr.data(), w, h, stride));
    cairo_surface_flush(target);
    auto pixel = [&](int x, int y) {
        const uint8_t* row =
            cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    };
    EXPECT_EQ(0xFF0000u, pixel(0, 0));
    EXPECT_EQ(0x00FF00u, pixel(1, 0));
    EXPECT_EQ(0x0000FFu, pixel(2, 0));
    EXPECT_EQ(0x000000u, pixel(0, 1));
    EXPECT_EQ(0xFFFFFFu, pixel(1, 1));
    EXPECT_EQ(0x123456u, pixel(2, 1));
    EXPECT_EQ(0xFFFFFFu, pixel(3, 2)) << "nothing beyond the bitmap";
    EXPECT_FALSE(PaintPageBitmap(page, bgr.data(), w, h, 8)) << "stride shorter than a row";
    cairo_destroy(page.cr);
    cairo_surface_destroy(target);
}

TEST(TransportSpooler, RotatedSheetsTurnThePage) {
    SheetLayout sheet;
    sheet.columns = 1;
    sheet.rows = 2;
    sheet.labelWidth = 600;
    sheet.labelHeight = 400;
    sheet.rowGap = 30;
    sheet.topMargin = 10;
    sheet.bottomMargin = 20;
    for (int rotation : {0, 90, 180, 270}) {
        sheet.rotation = rotation;
        spool::MediaSize m;
        ASSERT_TRUE(SheetMediaSize(sheet, m));
        bool turned = rotation == 90 || rotation == 270;
        EXPECT_EQ(turned ? 8600 : 6000, m.width) << rotation;
        EXPECT_EQ(turned ? 6000 : 8600, m.length) << rotation;
    }
}

// 30,000 columns of 10 m labels: the width in hundredths of a millimetre wrapped in 32 bits.
TEST(TransportSpooler, SheetsNoPageCanHoldAreRefused) {
    SheetLayout sheet;
    sheet.labelWidth = sheet.labelHeight = 100000;
    const struct {
        int columns, rows, rotation;
        bool fits;
        int width, length;
    } cases[] = {
        {30000, 1, 0, false, 0, 0},
        {1, 30000, 90, false, 0, 0},
        {2147, 1, 0, true, 2147000000, 1000000},  // the widest that fits
        {2148, 1, 270, false, 0, 0},
    };
    for (const auto& c : cases) {
        sheet.columns = c.columns;
        sheet.rows = c.rows;
        sheet.rotation = c.rotation;
        spool::MediaSize m{7, 7};
        EXPECT_EQ(c.fits, SheetMediaSize(sheet, m)) << c.columns << " x " << c.rows;
        EXPECT_EQ(c.fits ? c.width : 7, m.width);
        EXPECT_EQ(c.fits ? c.length : 7, m.length);
    }
}

TEST(TransportSpooler, PageJobFailuresAndEdgeCases) {
    FakeSpooler spooler;
    spooler.defaultMedia = {10160, 15240};  // 4 × 6 in
    TransportEnv env;
    env.spooler = &spooler;
    int draws = 0;
    auto draw = [&](const PrintPage& p) {
        ++draws;
        return 0;
    };

    Slots s;
    // No copies: an empty document, reported as printed, nothing queued.
    EXPECT_EQ(0, PrintPagesToSpooler("Label-1", nullptr, 300, 0, draw, s.status(), env));
    EXPECT_EQ(u"打印成功！", s.message);
    EXPECT_TRUE(spooler.jobs.empty());

    // Unknown printer, checked before anything is drawn.
    EXPECT_EQ(-101, PrintPagesToSpooler("Nobody", nullptr, 300, 1, draw, s.status(), env));
    EXPECT_EQ(u"打印失败：无法访问目标打印机[Nobody]！ErrCode=1030", s.message);
    EXPECT_EQ(0, draws);

    // The drawer's failure ends the job unsent, with the drawer's own message.
    int calls = 0;
    auto failing = [&](const PrintPage&) {
        if (++calls < 2) return 0;
        s.code = -2;
        s.message = u"创建位图失败";
        return -2;
    };
    EXPECT_EQ(-2, PrintPagesToSpooler("Label-1", nullptr, 300, 3, failing, s.status(), env));
    EXPECT_EQ(u"创建位图失败", s.message);
    EXPECT_EQ(2, calls);
    EXPECT_TRUE(spooler.jobs.empty());

    // No page size given: the printer's default page.
    PrintPage first;
    auto keep = [&](const PrintPage& p) {
        first = p;
        return 0;
    };
    EXPECT_EQ(0, PrintPagesToSpooler("Label-1", nullptr, 300, 1, keep, s.status(), env));
    EXPECT_EQ(1200, first.horzRes);
    EXPECT_EQ(1800, first.vertRes);

    // The spooler refusing the finished job.
    const std::pair<spool::JobStage, int> refusals[] = {{spool::JobStage::CreateJob, -102},
                                                        {spool::JobStage::StartDocument, -102},
                                                        {spool::JobStage::Write, -103},
                                                        {spool::JobStage::FinishDocument, -103}};
    for (auto [stage, code] : refusals) {
        spooler.failAt = stage;
        EXPECT_EQ(code, PrintPagesToSpooler("Label-1", nullptr, 300, 1, draw, s.status(), env));
        EXPECT_FALSE(s.message.empty());
    }
}

TEST(TransportSpooler, PrinterAndPaperEnumerations) {
    FakeSpooler spooler;
    TransportEnv env;
    env.spooler = &spooler;
    PortDeviceList list;
    list.entries.push_back({u"stale", u""});
    EXPECT_TRUE(list.EnumPrinters(env));
    ASSERT_EQ(2u, list.entries.size());
    EXPECT_EQ(u"Label-1", list.entries.front().first);
    EXPECT_EQ(u"usb://Maker/LP?serial=1", list.entries.front().second);

    std::list<std::u16string> names = {u"kept"};
    EXPECT_TRUE(EnumPaperNames(u"Label-1", u"", names, env));
    EXPECT_EQ((std::list<std::u16string>{u"kept", u"A4", u"60x40"}), names);
    std::list<std::u16string> none;
    EXPECT_FALSE(EnumPaperNames(u"Nobody", u"", none, env));

    spooler.printers.clear();
    EXPECT_FALSE(list.EnumPrinters(env));
    EXPECT_TRUE(list.entries.empty());
}

// ---- a real CUPS scheduler, private to the test, on a loopback port ----

class PrivateCups : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!cupsd_.Start({{.name = "rawq"}}, why)) GTEST_SKIP() << why << ": real queue not tested";
        out_ = cupsd_.OutputPath("rawq");
        spooler_ = spool::CreateCupsSpooler(cupsd_.Server());
        env_.spooler = spooler_.get();
    }
    void TearDown() override {
        if (HasFailure()) cupsd_.KeepFiles();
    }
    // The queue's output once done() says it is complete.
    std::vector<uint8_t> WaitForOutput(const std::function<bool(const std::vector<uint8_t>&)>& done) {
        std::vector<uint8_t> got;
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (done(got)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return got;
    }

    spool::testing::PrivateCupsd cupsd_;
    std::string out_;
    std::unique_ptr<spool::Spooler> spooler_;
    TransportEnv env_;
};

TEST_F(PrivateCups, RawJobArrivesByteForByte) {
    std::vector<uint8_t> job;
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b) job.push_back(static_cast<uint8_t>(b));
    Slots s;
    ASSERT_EQ(0, WriteRawToSpooler(job.data(), job.size(), "rawq", s.status(), env_)) << s.code;
    EXPECT_EQ(u"打印成功！", s.message);
    std::vector<uint8_t> got =
        WaitForOutput([&](const std::vector<uint8_t>& g) { return g.size() >= job.size(); });
    EXPECT_TRUE(got == job) << "got " << got.size() << " of " << job.size() << " bytes";
}

TEST_F(PrivateCups, PageJobArrivesAsAPdfWithEveryPage) {
    spool::MediaSize media{6000, 4000};
    auto draw = [](const PrintPage& p) {
        cairo_set_source_rgb(p.cr, 0, 0, 0);
        cairo_rectangle(p.cr, 20, 20, p.horzRes - 40, 30);
        cairo_fill(p.cr);
        return 0;
    };
    Slots s;
    ASSERT_EQ(0, PrintPagesToSpooler("rawq", &media, 203, 2, draw, s.status(), env_)) << s.code;
    std::vector<uint8_t> got = WaitForOutput([](const std::vector<uint8_t>& g) {
        std::string tail(g.end() - std::min<size_t>(g.size(), 16), g.end());
        return tail.find("%%EOF") != std::string::npos;
    });
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ("%PDF-", std::string(got.begin(), got.begin() + 5));
    EXPECT_EQ(2, CountPages(got));
}

TEST_F(PrivateCups, QueuesAreListedAndUnknownOnesRefused) {
    PortDeviceList list;
    EXPECT_TRUE(list.EnumPrinters(env_));
    ASSERT_EQ(1u, list.entries.size());
    EXPECT_EQ(u"rawq", list.entries.front().first);
    EXPECT_EQ(u"testout:" + std::u16string(out_.begin(), out_.end()), list.entries.front().second);

    Slots s;
    EXPECT_EQ(-100, WriteRawToSpooler("x", 1, "no-such-queue", s.status(), env_));
    EXPECT_EQ(0u, s.message.rfind(u"打印失败：无法访问目标打印机[no-such-queue]！ErrCode=", 0));
    EXPECT_EQ(-101, PrintPagesToSpooler("no-such-queue", nullptr, 203, 1, nullptr, s.status(), env_));
}

TEST(TransportSpoolerUnreachable, NoSchedulerGivesCodesNotHangs) {
    // A loopback port nobody listens on.
    int port = spool::testing::FreeLoopbackPort();
    auto spooler = spool::CreateCupsSpooler("127.0.0.1:" + std::to_string(port));
    TransportEnv env;
    env.spooler = spooler.get();
    Slots s;
    EXPECT_EQ(-100, WriteRawToSpooler("x", 1, "rawq", s.status(), env));
    EXPECT_EQ(0u, s.message.rfind(u"打印失败：无法访问目标打印机[rawq]！", 0));
    EXPECT_EQ(-101, PrintPagesToSpooler("rawq", nullptr, 203, 1, nullptr, s.status(), env));
    PortDeviceList list;
    EXPECT_FALSE(list.EnumPrinters(env));
    std::list<std::u16string> names;
    EXPECT_FALSE(EnumPaperNames(u"rawq", u"", names, env));
}

}  // namespace
}  // namespace tarnok
