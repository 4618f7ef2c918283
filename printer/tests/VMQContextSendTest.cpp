// The sends of the print context, each against a real peer: a file, a TCP
// print peer on 127.0.0.1, the spooler's job as it would be submitted, and the
// stand-in RFID add-in.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/TextHelpers.h"
#include "platform/spool/Spooler.h"
#include "printer/TransportTumra.h"
#include "printer/tests/VMQContextTestUtil.h"

using namespace tarnok;
using namespace ctxtest;
namespace fs = std::filesystem;

namespace {

vmq::Image CodeLabel(const char* language) {
    vmq::Image image = LabelImage(language);
    Add(image, vmq::RecordType::Text, Text(100, 100, "标签"));
    Add(image, vmq::RecordType::Barcode1D, Code128(100, 800, "DEF1", "code"));
    return image;
}

struct TempDir {
    TempDir() {
        char name[] = "/tmp/vmqctx-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
    std::string path;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A print peer on 127.0.0.1 that takes one job and answers with code and text.
class PrintPeer {
public:
    PrintPeer(int code, std::string reply) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this, code, reply] { Serve(code, reply); });
    }
    ~PrintPeer() { Join(); }
    // Waits for the peer to finish before its findings are read.
    void Join() {
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }
    int port = 0;
    bool connected = false;
    std::string header, job;

private:
    static bool ReadExactly(int fd, std::string& out, size_t n) {
        out.resize(n);
        size_t got = 0;
        while (got < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return false;
            ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
    void Serve(int code, const std::string& reply) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 3000) != 1) return;  // nobody came: the send stopped before the network
        int fd = ::accept(listener_, nullptr, nullptr);
        connected = true;
        if (ReadExactly(fd, header, 8)) {
            uint32_t length;
            std::memcpy(&length, header.data() + 4, 4);
            if (ReadExactly(fd, job, length)) {
                char answer[104] = {};
                std::memcpy(answer, &code, 4);
                std::memcpy(answer + 4, reply.data(), std::min<size_t>(reply.size(), 99));
                ::send(fd, answer, sizeof answer, MSG_NOSIGNAL);
            }
        }
        ::close(fd);
    }
    int listener_ = -1;
    std::thread thread_;
};

// What the spooler was handed.
class RecordingSpooler : public spool::Spooler {
public:
    bool ListPrinters(std::vector<spool::PrinterInfo>& out) override { return true; }
    bool PrinterExists(const std::string& name, int& spoolerError) override { return name == "label"; }
    bool PaperNames(const std::string&, std::vector<std::string>&) override { return false; }
    bool DefaultMedia(const std::string&, spool::MediaSize& out) override {
        out = {21000, 29700};
        return true;
    }
    spool::JobResult SubmitJob(const std::string& printer, const std::string& title, const char* format,
                               const uint8_t* data, size_t size) override {
        this->format = format;
        this->title = title;
        bytes.assign(reinterpret_cast<const char*>(data), size);
        return {};
    }
    std::string format, title, bytes;
};

}  // namespace

TEST(VMQContextSend, FileGetsExactlyTheEncodedBytes) {
    TempDir dir;
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, CodeLabel("TSPL")), 0);
    const char json[] = "{\"code\":\"FILE-1\"}";
    std::vector<char> expected;
    ASSERT_EQ(ctx.Encode(true, 2, json, static_cast<int>(sizeof json - 1), expected), 0);

    EXPECT_EQ(ctx.SendToFile(json, static_cast<int>(sizeof json - 1), 2, dir / "job.prn"), 0);
    EXPECT_EQ(ctx.message, u"打印成功！");
    EXPECT_EQ(ReadAll(dir / "job.prn"), Str(expected));

    EXPECT_EQ(ctx.SendToFile(json, static_cast<int>(sizeof json - 1), 1, dir / "missing/job.prn"), -62);
    EXPECT_EQ(ctx.message, u"打印失败：无法写入文件！");

    // A record the label cannot print never reaches the file.
    const char bad[] = "{\"code\":\"\\u4e2d\"}";
    EXPECT_EQ(ctx.SendToFile(bad, static_cast<int>(sizeof bad - 1), 1, dir / "bad.prn"),
              context::kInvalidBarcode);
    EXPECT_FALSE(fs::exists(dir / "bad.prn"));
}

TEST(VMQContextSend, TcpPeerGetsHeaderAndJobAndItsAnswerIsTheResult) {
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, CodeLabel("ZPL")), 0);
    const char json[] = "{\"code\":\"TCP-1\"}";
    const int len = static_cast<int>(sizeof json - 1);
    std::vector<char> expected;
    ASSERT_EQ(ctx.Encode(false, 1, json, len, expected), 0);

    PrintPeer ok(0, "OK");
    EXPECT_EQ(ctx.SendToTcp(false, json, len, 1, "127.0.0.1", ok.port), 0);
    EXPECT_EQ(ctx.message, u"OK");
    ok.Join();
    ASSERT_EQ(ok.header.size(), 8u);
    EXPECT_EQ(static_cast<uint8_t>(ok.header[0]), 0x1B);
    EXPECT_EQ(ok.header[1], 0);
    EXPECT_EQ(static_cast<uint8_t>(ok.header[2]) | static_cast<uint8_t>(ok.header[3]) << 8, 10000);
    EXPECT_EQ(ok.job, Str(expected));

    PrintPeer out(5, "缺纸");
    EXPECT_EQ(ctx.SendToTcp(false, json, len, 1, "127.0.0.1", out.port), 5);
    EXPECT_EQ(ctx.message, u"缺纸");

    // A send refused by the context never opens a connection.
    PrintPeer idle(0, "OK");
    EXPECT_EQ(ctx.SendToTcp(false, json, len, 0, "127.0.0.1", idle.port), -1);
    EXPECT_EQ(ctx.message, u"打印份数不正确");
    idle.Join();
    EXPECT_FALSE(idle.connected);
}

TEST(VMQContextSend, SpoolerGetsTheRawJobOrPagesOnTheSheetsPaper) {
    RecordingSpooler spooler;
    VMQContext ctx;
    ctx.transportEnv.spooler = &spooler;
    ASSERT_EQ(Load(ctx, CodeLabel("TSPL")), 0);
    const char json[] = "{\"code\":\"RAW-1\"}";
    std::vector<char> expected;
    ASSERT_EQ(ctx.Encode(true, 1, json, static_cast<int>(sizeof json - 1), expected), 0);
    EXPECT_EQ(ctx.SendToPrinter(true, json, static_cast<int>(sizeof json - 1), 1, "label", true, false, true),
              0);
    EXPECT_EQ(spooler.format, spool::kFormatRaw);
    EXPECT_EQ(spooler.title, "QOV Printing");
    EXPECT_EQ(spooler.bytes, Str(expected));

    // Pages of a 2 x 1 sheet: two labels, the gap and both margins across.
    VMQContext sheet;
    sheet.transportEnv.spooler = &spooler;
    vmq::Image image = CodeLabel("TSPL");
    image.paper.columns = 2;
    image.paper.marginRight = 100;
    ASSERT_EQ(Load(sheet, image), 0);
    const char rows[] = "[{\"code\":\"P1\"},{\"code\":\"P2\"}]";
    ASSERT_EQ(
        sheet.SendToPrinter(true, rows, static_cast<int>(sizeof rows - 1), 3, "label", false, false, true), 0)
        << WideStringToUtf8(sheet.message);
    EXPECT_EQ(sheet.message, u"打印成功！");
    EXPECT_EQ(spooler.format, spool::kFormatPdf);
    EXPECT_EQ(Count(spooler.bytes, "/Type /Page\n") + Count(spooler.bytes, "/Type /Page "), 3u);
    // 2 x 50 + 2 + 1 + 1 mm = 104 mm = 294.80 pt wide, 30 + 1 mm = 87.87 pt long.
    EXPECT_NE(spooler.bytes.find("/MediaBox [ 0 0 294.8"), std::string::npos);

    // A record text that does not parse is refused on pages as it is in the languages.
    const char bad[] = "[{\"code\":";
    EXPECT_EQ(
        sheet.SendToPrinter(true, bad, static_cast<int>(sizeof bad - 1), 1, "label", false, false, true), -3);
    EXPECT_EQ(sheet.message, u"JSON格式不正确");

    // The widest sheet a label file can hold (1,000 labels of 10 m) is refused, not put on the
    // default page: its size still fits the page record, its drawing does not.
    VMQContext wide;
    wide.transportEnv.spooler = &spooler;
    image.paper.columns = vmq::kMaxSheetSide;
    image.paper.labelWidth = 1000000;
    ASSERT_EQ(Load(wide, image), 0);
    spooler.bytes.clear();
    EXPECT_EQ(
        wide.SendToPrinter(true, rows, static_cast<int>(sizeof rows - 1), 1, "label", false, false, true),
        context::kBitmapFailed);
    EXPECT_EQ(wide.message, u"创建位图失败");
    EXPECT_TRUE(spooler.bytes.empty());
}

TEST(VMQContextSend, RfidAddinGetsTheLabelPictureAndTheTagValue) {
    TempDir dir;
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    const std::string record = dir / "call.txt";
    ::setenv("TUMRA_STUB_RECORD", record.c_str(), 1);
    ::unsetenv("TUMRA_STUB_RESULT");

    vmq::Image image = CodeLabel("ZPL");
    image.rfidJson = R"({"type":1,"mimeType":2,"readonly":1,"text":"","dataSource":"epc","hex":1})";
    VMQContext ctx;
    ctx.tumraBinding = &binding;
    ctx.transportEnv.tempFolder = dir.path;
    ASSERT_EQ(Load(ctx, image), 0);

    const char json[] = "{\"code\":\"RF-1\",\"epc\":\"A1B2C3D4\"}";
    ASSERT_EQ(ctx.SendToTumra(json, static_cast<int>(sizeof json - 1), 2, "打印机", "50x30", 3, 1), 0)
        << WideStringToUtf8(ctx.message);
    EXPECT_EQ(ctx.message, u"打印成功！");
    std::string call = ReadAll(record);
    EXPECT_NE(call.find("2|打印机|50x30|3|1|" + dir.path + "/"), std::string::npos) << call;
    EXPECT_NE(call.find(".bmp|400|240|A1B2C3D4|2|1\n"), std::string::npos) << call;
    EXPECT_NE(call.find("found=1 regular=1 mode=600"), std::string::npos) << call;
    EXPECT_NE(call.find("head=BM"), std::string::npos) << call;
    fs::remove(record);
    EXPECT_TRUE(fs::is_empty(dir.path)) << "the picture is removed after the call";

    // A tag value that cannot be had fails the send before the add-in is called.
    const char noEpc[] = "{\"code\":\"RF-2\"}";
    EXPECT_EQ(ctx.SendToTumra(noEpc, static_cast<int>(sizeof noEpc - 1), 1, "p", "q", 0, 0),
              context::kRfidValue);
    EXPECT_EQ(ctx.message, u"打印失败：无法取得RFID写入数据！");
    EXPECT_FALSE(fs::exists(record));
    const char odd[] = "{\"code\":\"RF-2\",\"epc\":\"ABC\"}";
    EXPECT_EQ(ctx.SendToTumra(odd, static_cast<int>(sizeof odd - 1), 1, "p", "q", 0, 0), context::kRfidValue);

    ::setenv("TUMRA_STUB_RESULT", "7", 1);
    EXPECT_EQ(ctx.SendToTumra(json, static_cast<int>(sizeof json - 1), 1, "p", "q", 0, 0), 7);
    EXPECT_EQ(ctx.message, u"调用图玛RFID打印失败：7");
    ::unsetenv("TUMRA_STUB_RESULT");
    ::unsetenv("TUMRA_STUB_RECORD");

    TumraAddinBinding none;
    ctx.tumraBinding = &none;
    EXPECT_EQ(ctx.SendToTumra(json, static_cast<int>(sizeof json - 1), 1, "p", "q", 0, 0), -100);
    EXPECT_EQ(ctx.message, u"图玛RFID打印插件未装载！");
}

TEST(VMQContextSend, RfidOnlyLabelEncodesTheTagAlone) {
    vmq::Image image = LabelImage("ZPL");
    image.rfidJson = R"({"type":1,"mimeType":0,"text":"ABCD1234"})";
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, image), 0);
    ASSERT_TRUE(ctx.rfid.valid);
    std::vector<char> out;
    ASSERT_EQ(ctx.Encode(true, 1, nullptr, 0, out), 0) << WideStringToUtf8(ctx.message);
    EXPECT_NE(Str(out).find("^RFW,H,2,4,1^FDABCD1234^FS"), std::string::npos) << Str(out);
}

// In a run to one printer a ZPL text that repeats goes out once under a
// stored name and is recalled after that: the stored rows are the very rows
// the temporary graphic carried, a failed send makes it go out again, and
// outside a run every label carries its graphics as before.
TEST(VMQContextSend, RunStoresARepeatedZplTextOnceAndRecallsIt) {
    TempDir dir;
    vmq::Image image = LabelImage("ZPL");
    Add(image, vmq::RecordType::Text, Text(100, 100, "固定 FIXED"));
    Add(image, vmq::RecordType::Text, Text(100, 800, "DEF", "t"));
    VMQContext ctx;
    ASSERT_EQ(Load(ctx, image), 0);
    ctx.StoreRepeatedGraphics(true);
    int n = 0;
    auto send = [&](const std::string& value, const fs::path& where) {
        const std::string json = "{\"t\":\"" + value + "\"}";
        return ctx.SendToFile(json.c_str(), static_cast<int>(json.size()), 1, where);
    };
    auto next = [&](const std::string& value) {
        const fs::path file = dir / ("label" + std::to_string(++n) + ".prn");
        EXPECT_EQ(send(value, file), 0) << WideStringToUtf8(ctx.message);
        return ReadAll(file);
    };
    // The payload of a download (after its name) up to the recall after it.
    auto rows = [](const std::string& job, size_t at) {
        const size_t from = job.find(',', at);
        return job.substr(from, job.find("^FO", from) - from);
    };

    const std::string first = next("A-001");
    EXPECT_EQ(Count(first, "~DGR:TEMP.GRF"), 2u);
    const std::string fixedRows = rows(first, first.find("~DGR:TEMP.GRF"));

    const std::string second = next("A-002");
    EXPECT_EQ(Count(second, "~DGR:TEMP.GRF"), 1u);  // the changing text
    size_t own = second.find("~DGR:");
    while (own != std::string::npos && second.compare(own, 13, "~DGR:TEMP.GRF") == 0)
        own = second.find("~DGR:", own + 1);
    ASSERT_NE(own, std::string::npos);
    const std::string name = second.substr(own + 5, 12);  // eight characters and ".GRF"
    ASSERT_EQ(name.substr(8), ".GRF");
    EXPECT_EQ(rows(second, own), fixedRows);
    const std::string recall = "^XGR:" + name + ",1,1^FS";
    EXPECT_EQ(Count(second, recall), 1u);

    const std::string third = next("A-003");
    EXPECT_EQ(Count(third, "~DGR:" + name), 0u);
    EXPECT_EQ(Count(third, recall), 1u);
    EXPECT_EQ(Count(third, "~DGR:TEMP.GRF"), 1u);
    // Recalled where it was placed before.
    const auto placed = [&](const std::string& job) {
        const size_t r = job.find(recall);
        return job.substr(job.rfind("^FO", r), r - job.rfind("^FO", r));
    };
    EXPECT_EQ(placed(third), placed(second));

    // A send that failed may have left the printer without it.
    EXPECT_NE(send("A-004", dir / "missing/label.prn"), 0);
    EXPECT_EQ(Count(next("A-005"), "~DGR:" + name), 1u);
    EXPECT_EQ(Count(next("A-006"), "~DGR:" + name), 0u);

    // Outside a run: the bytes of a fresh context.
    ctx.StoreRepeatedGraphics(false);
    VMQContext fresh;
    ASSERT_EQ(Load(fresh, image), 0);
    const char json[] = "{\"t\":\"A-007\"}";
    std::vector<char> expected;
    ASSERT_EQ(fresh.Encode(true, 1, json, static_cast<int>(sizeof json - 1), expected), 0);
    EXPECT_EQ(next("A-007"), Str(expected));
}
