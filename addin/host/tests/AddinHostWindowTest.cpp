// The real tarnok-addin-host under Xvfb: a job of 1,000 rows on its standard
// input, real X clicks (XTest) on its print and close buttons, the ZPL the TCP
// print peer on 127.0.0.1 received read back, the answer on its standard
// output, and screenshots of its window as artifacts.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "addin/host/tests/HostProcess.h"
#include "addin/host/tests/HostScreen.h"
#include "addin/kernel/AddinFolders.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/tests/UserLocales.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace {

using namespace tarnok;
using Clock = std::chrono::steady_clock;
using hostscreen::HasColour;

using hostprocess::HostProcess;
using hostprocess::WaitFor;

// A temporary data root whose settings print to peer, without a pause between pages.
void MakeRootPrintingTo(const runtest::PrintPeer& peer, std::string& root) {
    char tmpl[] = "/tmp/addin-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    root = tmpl;
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    CIniFile ini(folders.settingsPath);
    runtest::ChooseNetworkTarget(ini, peer.port());
    ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));
}

// The host's window once it shows the label and its pages (the option panel and the page list's
// background); 0 when it does not come.
unsigned long WindowWithPages(hostscreen::Screen& screen, pid_t pid) {
    unsigned long w = 0;
    if (!WaitFor([&] { return (w = screen.WindowOf(pid)) != 0; }, 60)) return 0;
    const bool shown = WaitFor(
        [&] {
            int width = 0, height = 0;
            const std::vector<uint32_t> px = screen.Grab(w, width, height);
            return HasColour(px, width, 20, 130, 290, 300, 0xFBFBFB) &&
                   HasColour(px, width, 320, 0, width, 60, 0x525659);
        },
        60);
    return shown ? w : 0;
}

// The print button: 50 x 27 at (180, 80) of the top panel of the left column.
constexpr int kPrintX = 205, kPrintY = 93;

TEST(AddinHostWindow, ThousandRowsPrintToATcpPeerWithRealClicks) {
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    runtest::PrintPeer peer;
    std::string root;
    ASSERT_NO_FATAL_FAILURE(MakeRootPrintingTo(peer, root));
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    CIniFile ini(folders.settingsPath);

    vmq::Image image = runtest::Label();
    runtest::Text(image, "Name");
    runtest::Code128(image, "Code");
    const std::vector<uint8_t> bytes = runtest::Bytes(image);
    const std::string labelPath = root + "/label.vmq";
    std::ofstream(labelPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string rows;
    // Letters only, so that the Code 128 content stands in the ZPL as it was given.
    auto code = [](int i) {
        return std::string{'Q', char('A' + i / 676), char('A' + i / 26 % 26), char('A' + i % 26)};
    };
    for (int i = 0; i < 1000; ++i)
        rows += std::string(i ? "," : "") + "{\"Name\":\"名" + std::to_string(i) + "\",\"Code\":\"" +
                code(i) + "\"}";
    const std::string request = R"({"command":"print","label":")" + labelPath + R"(","rows":[)" + rows + "]}";

    HostProcess host(root, request);
    const unsigned long w = WindowWithPages(screen, host.pid());
    ASSERT_NE(0u, w) << "no window with the pages";
    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    screen.Shot(w, std::string(TARNOK_ARTIFACT_DIR) + "/addin_host_loaded.png");

    int width = 0;
    std::vector<uint32_t> px;
    screen.Click(w, kPrintX, kPrintY);
    ASSERT_TRUE(WaitFor([&] { return peer.Jobs().size() == 1000; }, 240)) << peer.Jobs().size() << " jobs";
    // The summary in the status line: "打印完成！总计：1000 成功：1000 失败：0" runs far further right in
    // the status line's blue than any text of the run before it.
    ASSERT_TRUE(WaitFor(
        [&] {
            int height = 0;
            px = screen.Grab(w, width, height);
            return height > 38 && hostscreen::HasBlue(px, width, 160, height - 38, 295, height) &&
                   HasColour(px, width, 300, 0, width, height, 0x008000);
        },
        60));
    screen.Shot(w, std::string(TARNOK_ARTIFACT_DIR) + "/addin_host_printed.png");

    const auto jobs = peer.Jobs();
    std::set<std::string> codes;
    for (const auto& job : jobs) {
        const size_t at = job.data.find("^FD>:Q");
        if (at != std::string::npos) codes.insert(job.data.substr(at + 5, 4));
    }
    EXPECT_EQ(1000u, codes.size()) << "every row reached the printer once";
    EXPECT_TRUE(codes.count(code(999)));
    EXPECT_NE(std::string::npos, jobs.back().data.find("^FD>:" + code(999) + "^FS")) << "pages in row order";
    EXPECT_NE(std::string::npos, jobs.front().data.find("^XA")) << "ZPL";

    // The close button (command 1100) asks the window to close; the host answers and exits.
    screen.Click(w, 265, 93);
    std::string output;
    int status = -1;
    ASSERT_TRUE(host.Wait(output, status, 60)) << "the host did not close";
    Json::Value answer;
    ASSERT_TRUE(Json::Reader().parse(output, answer)) << "[" << output << "]";
    EXPECT_EQ(0, status) << output;
    EXPECT_EQ(1000, answer["total"].asInt());
    EXPECT_EQ(0, answer["failture"].asInt());
    ASSERT_EQ(1000u, answer["items"].size());
    EXPECT_EQ(999u, answer["items"][999]["index"].asUInt());
    EXPECT_EQ(2, answer["items"][999]["ret"].asInt());
    std::filesystem::remove_all(root);
}

TEST(AddinHostWindow, ThePrintWindowFollowsThePageBeingPrinted) {
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    // A printer that takes a moment for each label.
    runtest::PrintPeer peer([](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return 0;
    });
    std::string root;
    ASSERT_NO_FATAL_FAILURE(MakeRootPrintingTo(peer, root));
    vmq::Image image = runtest::Label();
    runtest::Text(image, "Name");
    const std::vector<uint8_t> bytes = runtest::Bytes(image);
    std::ofstream(root + "/l.vmq", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string rows;
    for (int i = 1; i <= 300; ++i)
        rows += std::string(i > 1 ? "," : "") + R"({"Name":"P)" + std::to_string(i) + "\"}";
    HostProcess host(root, R"({"command":"print","label":")" + root + R"(/l.vmq","rows":[)" + rows + "]}");
    const unsigned long w = WindowWithPages(screen, host.pid());
    ASSERT_NE(0u, w) << "no window with the pages";

    screen.Click(w, kPrintX, kPrintY);
    ASSERT_TRUE(WaitFor([&] { return peer.Jobs().size() >= 5; }, 60)) << "the run did not start";
    int width = 0, height = 0;
    const std::vector<uint32_t> first = screen.Grab(w, width, height);
    const size_t jobsAtFirst = peer.Jobs().size();
    // Ten pages on, the page list has moved on with the run (a repaint may still be on its way), and
    // not only once the run has ended (its summary in the status line).
    size_t jobsAtSecond = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (peer.Jobs().size() < jobsAtFirst + 10) return false;
            const std::vector<uint32_t> second = screen.Grab(w, width, height);
            jobsAtSecond = peer.Jobs().size();
            return second != first;
        },
        60));
    std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
    screen.Shot(w, std::string(TARNOK_ARTIFACT_DIR) + "/addin_host_following.png");
    EXPECT_LT(jobsAtSecond, 300u) << "the window stayed the same from page " << jobsAtFirst
                                  << " to the end of the run";

    // The close box (the run stops after the page being sent); the host answers and exits.
    screen.Close(w);
    std::string output;
    int status = -1;
    ASSERT_TRUE(host.Wait(output, status, 60)) << "the host did not close";
    std::filesystem::remove_all(root);
}

TEST(AddinHostWindow, UnattendedRunPrintsToTheSettingsTargetAndExits) {
    char tmpl[] = "/tmp/addin-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string root = tmpl;
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    CIniFile ini(folders.settingsPath);
    std::filesystem::create_directories(root + "/pdf");
    runtest::ChooseFileTarget(ini, root + "/pdf");
    ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));
    vmq::Image image = runtest::Label();
    runtest::Text(image, "Name");
    const std::vector<uint8_t> bytes = runtest::Bytes(image);
    std::ofstream(root + "/l.vmq", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    HostProcess host(
        root, R"({"command":"print","label":")" + root + R"(/l.vmq","rows":[{"Name":"a"},{"Name":"b"}]})",
        true);
    std::string output;
    int status = -1;
    ASSERT_TRUE(host.Wait(output, status, 120)) << "the host did not finish";
    EXPECT_EQ(0, status) << output;
    Json::Value answer;
    ASSERT_TRUE(Json::Reader().parse(output, answer)) << output;
    EXPECT_EQ(2, answer["total"].asInt());
    EXPECT_EQ(0, answer["failture"].asInt());
    size_t pdfs = 0;
    for (const auto& e : std::filesystem::directory_iterator(root + "/pdf"))
        pdfs += e.path().extension() == ".pdf";
    EXPECT_EQ(1u, pdfs);

    // Without a target the run is refused: the status text is the answer.
    ini.DeleteKey(kDefaultSection, u"PrintPort");
    HostProcess refused(root, R"({"command":"print","label":")" + root + R"(/l.vmq","rows":[{"Name":"a"}]})",
                        true);
    output.clear();
    ASSERT_TRUE(refused.Wait(output, status, 120));
    EXPECT_EQ(2, status);
    EXPECT_EQ("{\"error\":\"请设置打印端口！\"}\n", output);
    std::filesystem::remove_all(root);
}

// A sheet command as the spreadsheet's extension sends it: the template named in the add-in's
// settings, the rows it read, the print window run unattended to the TCP peer of the settings.
TEST(AddinHostWindow, SheetCommandsPrintTheSheetRowsToTheSettingsTarget) {
    runtest::PrintPeer peer;
    std::string root;
    ASSERT_NO_FATAL_FAILURE(MakeRootPrintingTo(peer, root));
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    CIniFile ini(folders.settingsPath);
    const std::string labelPath = root + "/label.vmq";
    ASSERT_TRUE(ini.WriteString(kAddinSettingsSection, u"LabelPath", Utf8StringToWide(labelPath)));

    // Code 128 content stands in the ZPL as given (letters only), so the bytes show each value.
    vmq::Image image = runtest::Label();
    runtest::Code128(image, "FCode", 100);
    runtest::Code128(image, "FName", 1000);
    runtest::WriteLabel(image, labelPath);

    const std::string rows = R"("rows":[{"row":1,"cells":["FCode","FName"]},{"row":2,"cells":["QAAA","QBBB"]},
                                        {"row":3,"cells":["QCCC","QDDD"]},{"row":4,"cells":["",""]}])";
    struct Case {
        const char* action;
        std::vector<std::string> values;  // what the peer's jobs carry, in order
    } cases[] = {
        {"PrintLine", {"QCCC", "QDDD"}},
        {"PrintPage", {"QAAA", "QBBB", "QCCC", "QDDD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const size_t before = peer.Jobs().size();
        HostProcess host(
            root,
            std::string(R"({"command":"sheet","action":")") + c.action +
                R"(","window":"0x0","sheet":{"isWorksheet":true,"activeRow":3,"columnCount":16384,)"
                R"("rowCount":4,)" +
                rows + "}}",
            true);
        std::string output;
        int status = -1;
        ASSERT_TRUE(host.Wait(output, status, 120)) << "the host did not finish";
        EXPECT_EQ(0, status) << output;
        EXPECT_EQ("{\"ret\":0}\n", output);
        const auto jobs = peer.Jobs();
        EXPECT_EQ(c.values, runtest::Code128Contents(std::vector(jobs.begin() + before, jobs.end())));
    }

    // A request the host cannot read is answered in the sheet answer's form, without a window.
    HostProcess bad(root, R"({"command":"sheet","action":"Delete"})", true);
    std::string output;
    int status = -1;
    ASSERT_TRUE(bad.Wait(output, status, 60));
    EXPECT_EQ(2, status);
    EXPECT_EQ("{\"error\":\"unknown action\",\"ret\":-1}\n", output);
    std::filesystem::remove_all(root);
}

// A window of the test stands for the spreadsheet's: the windows of a sheet command that names it
// are kept above it (transient for it), the print window as the template dialog.
TEST(AddinHostWindow, SheetCommandWindowsAreKeptAboveTheSpreadsheetsWindow) {
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    runtest::PrintPeer peer;
    std::string root;
    ASSERT_NO_FATAL_FAILURE(MakeRootPrintingTo(peer, root));
    CIniFile ini(AddinFolders::At(Utf8StringToWide(root)).settingsPath);
    const std::string labelPath = root + "/label.vmq";
    ASSERT_TRUE(ini.WriteString(kAddinSettingsSection, u"LabelPath", Utf8StringToWide(labelPath)));
    vmq::Image image = runtest::Label();
    runtest::Text(image, "FCode");
    runtest::WriteLabel(image, labelPath);
    const unsigned long sheetWindow = screen.MakeWindow(640, 480);
    ASSERT_NE(0u, sheetWindow);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", sheetWindow);

    for (const char* action : {"PrintLine", "PrintConfig"}) {
        SCOPED_TRACE(action);
        HostProcess host(
            root, std::string(R"({"command":"sheet","action":")") + action + R"(","window":")" + id +
                      R"(","sheet":{"isWorksheet":true,"activeRow":2,"columnCount":16384,"rowCount":2,)"
                      R"("rows":[{"row":1,"cells":["FCode"]},{"row":2,"cells":["A1"]}]}})");
        unsigned long w = 0;
        ASSERT_TRUE(WaitFor([&] { return (w = screen.WindowOf(host.pid())) != 0; }, 60)) << "no window";
        EXPECT_TRUE(WaitFor([&] { return screen.TransientFor(w) == sheetWindow; }, 30))
            << "kept above 0x" << std::hex << screen.TransientFor(w);
    }
    std::filesystem::remove_all(root);
}

TEST(AddinHostWindow, BadRequestIsAnsweredWithoutAWindow) {
    char tmpl[] = "/tmp/addin-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    HostProcess host(tmpl, R"({"command":"print","rows":[]})");
    std::string output;
    int status = -1;
    ASSERT_TRUE(host.Wait(output, status, 60));
    EXPECT_EQ(2, status);
    EXPECT_EQ("{\"error\":\"\\\"label\\\" must name the label template\"}\n", output);
    std::filesystem::remove_all(tmpl);
}

// Paths are bytes: a Chinese data root, label, rows file and PDF folder reach the host from its
// command line and environment whatever the user's locale.
TEST(AddinHostWindow, ChineseLabelAndRowsPathsPrintUnderEveryLocale) {
    std::string why;
    const auto locales = testlocale::UserLocales(std::string(TARNOK_ARTIFACT_DIR) + "/locales", why);
    ASSERT_FALSE(locales.empty()) << why;
    char tmpl[] = "/tmp/addin-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string base = tmpl;
    const std::string root = base + "/插件数据";
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    CIniFile ini(folders.settingsPath);
    const std::string pdfFolder = base + "/输出";
    std::filesystem::create_directories(pdfFolder);
    runtest::ChooseFileTarget(ini, pdfFolder);
    ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));
    vmq::Image image = runtest::Label();
    runtest::Text(image, "名称");
    const std::vector<uint8_t> bytes = runtest::Bytes(image);
    std::filesystem::create_directories(base + "/标签");
    const std::string label = base + "/标签/商品.vmq", rows = base + "/标签/行.json";
    std::ofstream(label, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(rows) << R"([{"名称":"大米"},{"名称":"小米"}])";

    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        HostProcess host(root, "",
                         {.unattended = true, .args = {"--label", label, "--rows", rows}, .env = locale.env});
        std::string output;
        int status = -1;
        ASSERT_TRUE(host.Wait(output, status, 120)) << "the host did not finish";
        EXPECT_EQ(0, status) << output;
        Json::Value answer;
        ASSERT_TRUE(Json::Reader().parse(output, answer)) << output;
        EXPECT_EQ(2, answer["total"].asInt()) << output;
        size_t pdfs = 0;
        for (const auto& e : std::filesystem::directory_iterator(pdfFolder)) {
            pdfs += e.path().extension() == ".pdf";
            std::filesystem::remove(e.path());
        }
        EXPECT_EQ(1u, pdfs);
    }
    std::filesystem::remove_all(base);
}

// The designer's file dialogs speak Chinese whatever the locale the host was started under: 打开 on
// its toolbar opens the system's file dialog titled "打开" with the system's Chinese buttons. The host is
// started with a GTK module that reports what its file dialogs show.
TEST(AddinHostWindow, TheDesignersOpenDialogIsChineseUnderEveryLocale) {
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    std::string why;
    const auto locales = testlocale::UserLocales(std::string(TARNOK_ARTIFACT_DIR) + "/locales", why);
    ASSERT_FALSE(locales.empty()) << why;
    char tmpl[] = "/tmp/addin-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string base = tmpl, report = base + "/file-dialog.txt";
    // 打开: the second button of the designer's toolbar.
    constexpr int kOpenX = 66, kOpenY = 18;
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.name);
        auto env = locale.env;
        env["HOME"] = base;
        // No session bus here: the chooser keeps its settings in memory.
        env["GSETTINGS_BACKEND"] = "memory";
        env["GTK_MODULES"] = FILE_CHOOSER_PROBE;
        env["FILE_CHOOSER_PROBE_OUT"] = report;
        std::filesystem::remove(report);
        HostProcess host(base + "/root", "", {.args = {"--designer"}, .env = env});
        unsigned long w = 0, dialog = 0;
        ASSERT_TRUE(WaitFor([&] { return (w = screen.WindowOf(host.pid())) != 0; }, 60)) << "no designer";
        // Again while no dialog comes: a click before the window takes input is lost.
        for (int i = 0; i < 5 && !dialog; ++i) {
            screen.Click(w, kOpenX, kOpenY);
            WaitFor([&] { return (dialog = screen.WindowNamed(kFileOpenTitle)) != 0; }, 10);
        }
        ASSERT_NE(0u, dialog) << "no file dialog titled " << kFileOpenTitle;
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(report); }, 10));
        screen.Shot(screen.Root(),
                    std::string(TARNOK_ARTIFACT_DIR) + "/addin_file_dialog_" + locale.name + ".png");
        std::ifstream lines(report);
        std::string title, cancel, accept;
        std::getline(lines, title);
        std::getline(lines, cancel);
        std::getline(lines, accept);
        EXPECT_EQ(kFileOpenTitle, title);
        // The toolkit's own texts, as its catalog has them ("取消(C)", "打开(O)").
        EXPECT_NE(std::string::npos, cancel.find("取消")) << "[" << cancel << "]";
        EXPECT_NE(std::string::npos, accept.find("打开")) << "[" << accept << "]";
    }
    std::filesystem::remove_all(base);
}

}  // namespace
