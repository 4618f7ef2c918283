// The sample print: its options, the sample record, and each output on real
// peers (a file checked byte for byte, a PDF read back with pdfinfo, a TCP print
// peer on 127.0.0.1).

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "core/JsonUtil.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/spool/testing/PrivateCupsd.h"
#include "printer/TransportTumra.h"
#include "printer/VMQContext.h"
#include "printer/tests/PtySupport.h"
#include "printing/PrintWizard.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/tests/SettingsTestSupport.h"

namespace {

using namespace tarnok;
namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the command's standard output, or an empty string if popen fails.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        // Reads in 512-byte chunks until fread returns 0 at end of output.
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

class PrintWizardTest : public settingstest::SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        // Adds a text field named 品名 to the label, giving the sample record a key to fill;
        // SampleRecordRepeats checks it holds default.
        runtest::Text(image_, "品名");
    }
    SampleLabel Sample() {
        SampleLabel s;
        s.title = u"货架.vmq";
        // The sample's label bytes are the current image_, so tests that replace image_ before
        // Wizard() print the new label.
        s.encodeVmq = [this](std::vector<uint8_t>& out) {
            out = runtest::Bytes(image_);
            return true;
        };
        s.renderPng = [](std::vector<uint8_t>& out) {
            // A blank 40 by 20 bitmap serves as the rendered preview for picture output.
            Gdiplus::Bitmap bmp(40, 20, Gdiplus::PixelFormat24bppRGB);
            return bmp.SaveToMemory(out, "image/png") == Gdiplus::Ok;
        };
        return s;
    }
    CPrintWizard Wizard() {
        CPrintWizard w(env_, Sample(), false);
        // LoadOptions reads the stored options, so a wizard built after an OK sees the last
        // choices.
        w.LoadOptions();
        return w;
    }
    // The bytes a target should receive: the sample record encoded with the label's own settings.
    std::string Expected(int copies) {
        const auto bytes = runtest::Bytes(image_);
        VMQContext context;
        // A failed load or encode gives an empty string, which callers reject before comparing.
        if (context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0, 1) !=
            0)
            return "";
        const std::string record = CPrintWizard::SampleRecord(context);
        std::vector<char> out;
        if (context.Encode(false, copies, record.data(), static_cast<int>(record.size()), out) != 0)
            return "";
        return std::string(out.begin(), out.end());
    }

    // The default label, which a test may replace before calling Wizard().
    vmq::Image image_ = runtest::Label();
};

TEST_F(PrintWizardTest, WithoutATargetNothingIsSentButTheOptionsAreStored) {
    CPrintWizard w = Wizard();
    EXPECT_EQ(w.output, CPrintWizard::kToPrinter);
    // With no target set, OK refuses, but the output choice is still stored as PrintType 0.
    EXPECT_FALSE(w.OnOK());
    EXPECT_EQ(ui_.Last(), u"请设置打印端口！");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintType"), u"0");

    Ini("[DEFAULT]\nPrintPort=SERVER\nPrintPortType=SERVER\n");
    CPrintWizard server = Wizard();
    EXPECT_EQ(server.target, u"SERVER");
    EXPECT_FALSE(server.OnOK());
    // SERVER is accepted as the stored target name but refused as a print port.
    EXPECT_EQ(ui_.Last(), u"打印端口不正确！");
}

TEST_F(PrintWizardTest, SampleRecordRepeatsForEveryLabelOfTheSheet) {
    image_ = runtest::Label(3, 2);
    runtest::Text(image_, "品名");
    const auto bytes = runtest::Bytes(image_);
    VMQContext context;
    ASSERT_EQ(
        0, context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0, 1));
    Json::Value sheet;
    ASSERT_TRUE(ParseJson(CPrintWizard::SampleRecord(context), sheet));
    ASSERT_TRUE(sheet.isArray());
    // A sheet of 3 by 2 labels yields a JSON array of six records, one per label.
    ASSERT_EQ(sheet.size(), 6u);
    EXPECT_EQ(sheet[5]["品名"].asString(), "default");
}

TEST_F(PrintWizardTest, CommandFileHoldsTheContextsBytesAndSuggestsPrn) {
    const std::string path = dir_ + "/out.prn";
    // The queued path answers the next save dialog; with the queue empty, the dialog cancels.
    ui_.savePaths.push_back(Utf8StringToWide(path));
    CPrintWizard w = Wizard();
    w.output = CPrintWizard::kToFile;
    w.copies = 2;
    w.closeAfter = true;
    ASSERT_TRUE(w.OnOK()) << WideStringToUtf8(ui_.Last());
    ASSERT_EQ(ui_.fileSpecs.size(), 1u);
    // The suggested name swaps the label's extension for prn.
    EXPECT_EQ(ui_.fileSpecs[0].fileName, u"货架.prn");
    EXPECT_EQ(ui_.fileSpecs[0].filter, u"文件 (*.prn)|*.prn||");

    const auto bytes = runtest::Bytes(image_);
    VMQContext context;
    ASSERT_EQ(
        0, context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0, 1));
    const std::string record = CPrintWizard::SampleRecord(context);
    std::vector<char> expected;
    ASSERT_EQ(0, context.Encode(false, 2, record.data(), static_cast<int>(record.size()), expected));
    // The file holds exactly the context's encoding with 2 copies, and the copy count shows as
    // ^PQ2.
    EXPECT_EQ(ReadFile(path), std::string(expected.begin(), expected.end()));
    EXPECT_NE(ReadFile(path).find("^PQ2"), std::string::npos);
    // Choosing file output stores PrintType 1.
    EXPECT_EQ(Get(u"DEFAULT", u"PrintType"), u"1");

    // Cancelling the save dialog ends quietly.
    ui_.shown.clear();
    // No path is queued now, so the save dialog cancels and OK returns false without a message.
    EXPECT_FALSE(w.OnOK());
    EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(PrintWizardTest, PictureIsWrittenInTheFormatItsNameSaysOverAnExistingFile) {
    struct Row {
        const char* name;
        std::string magic;
    } rows[] = {{"shot.bmp", "BM"}, {"shot.png", "\x89PNG"}, {"shot.jpg", "\xFF\xD8\xFF"}};
    CPrintWizard w = Wizard();
    w.output = CPrintWizard::kToPicture;
    w.closeAfter = true;
    for (const auto& r : rows) {
        const std::string path = dir_ + "/" + r.name;
        std::ofstream(path) << "an older file of that name";  // the dialog asked before overwriting
        ui_.savePaths.push_back(Utf8StringToWide(path));
        ASSERT_TRUE(w.OnOK()) << r.name << " " << WideStringToUtf8(ui_.Last());
        // The format follows the extension, checked through each format's leading bytes.
        EXPECT_EQ(ReadFile(path).substr(0, r.magic.size()), r.magic) << r.name;
    }
    // The first save dialog suggested a bmp name for picture output.
    EXPECT_EQ(ui_.fileSpecs[0].fileName, u"货架.bmp");

    CPrintWizard again = Wizard();  // reopened: the last choices
    EXPECT_EQ(again.output, CPrintWizard::kToPicture);
    EXPECT_TRUE(again.closeAfter);
}

TEST_F(PrintWizardTest, FileTargetWritesAOnePagePdf) {
    const std::string out = dir_ + "/pdf";
    fs::create_directories(out);
    Ini("[DEFAULT]\nPrintPort=FILE\nPrintPortType=FILE\n[FILE]\nType=FILE\nPath=" + out + "\n");
    CPrintWizard w = Wizard();
    // Printing to the FILE target reports success but returns false, so the dialog stays open.
    EXPECT_FALSE(w.OnOK());  // stays open, having said so
    EXPECT_EQ(ui_.Last(), u"打印成功！");
    std::vector<std::string> pdfs;
    for (const auto& e : fs::directory_iterator(out)) pdfs.push_back(e.path().string());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(fs::path(pdfs[0]).filename(), "20240305100000.pdf");
    // pdfinfo must report exactly one page.
    const std::string info = Shell("pdfinfo '" + pdfs[0] + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;

    fs::remove_all(out);
    // Once the folder is gone, the same wizard refuses with the missing-folder message.
    EXPECT_FALSE(w.OnOK());
    EXPECT_EQ(ui_.Last(), u"输出目录不存在！");
}

TEST_F(PrintWizardTest, NetworkTargetSendsTheSampleToThePrintPeer) {
    // A print peer listening on the loopback interface; Jobs() returns what each connection
    // received.
    runtest::PrintPeer peer([](int) { return 0; });
    Ini("[DEFAULT]\nPrintPort=NETWORK1\nPrintPortType=NETWORK\n[NETWORK1]\nType=NETWORK\nAddress=127.0.0."
        "1\nPort=" +
        std::to_string(peer.port()) + "\n");
    CPrintWizard w = Wizard();
    w.copies = 500;  // beyond the spin
    w.closeAfter = true;
    ASSERT_TRUE(w.OnOK()) << WideStringToUtf8(ui_.Last());
    const auto jobs = peer.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // The 500 copies are capped at 100 in the encoded ^PQ command.
    EXPECT_NE(jobs[0].data.find("^PQ100,"), std::string::npos);
}

TEST_F(PrintWizardTest, PortTargetsReceiveTheEncodedSampleOnTheirDevices) {
    // Files stand in for the parallel and USB printer nodes, a pseudo-terminal for the serial port.
    const std::string devices = dir_ + "/dev";
    fs::create_directories(devices);
    // Parallel ports are looked up under deviceDir: LPT1 opens lp0 and LPT3 opens lp2.
    env_.transport.deviceDir = devices;
    std::ofstream(devices + "/lp0").flush();
    std::ofstream(dir_ + "/usblp3").flush();
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // COM2 opens ttyS1, which links to the pseudo-terminal so its output can be read back.
    fs::create_symlink(pty.path(), devices + "/ttyS1");
    const std::string expected = Expected(2);
    ASSERT_FALSE(expected.empty());

    struct Row {
        std::string ini;
        std::function<std::string()> received;
    } rows[] = {
        {"[DEFAULT]\nPrintPort=LPT1\nPrintPortType=LPT\n", [&] { return ReadFile(devices + "/lp0"); }},
        {"[DEFAULT]\nPrintPort=USB1\nPrintPortType=USB\n[USB1]\nType=USB\nPath=" + dir_ + "/usblp3\n",
         [&] { return ReadFile(dir_ + "/usblp3"); }},
        {"[DEFAULT]\nPrintPort=COM2\nPrintPortType=COM\n[COM2]\nType=COM\nRate=19200\n",
         [&] {
             // Reads exactly the expected number of bytes from the terminal's other end.
             const auto got = pty.Read(expected.size());
             return std::string(got.begin(), got.end());
         }},
    };
    // Each row rewrites the settings file, and every device must receive the same encoding with 2
    // copies.
    for (const Row& r : rows) {
        Ini(r.ini);
        CPrintWizard w = Wizard();
        w.copies = 2;
        w.closeAfter = true;
        ASSERT_TRUE(w.OnOK()) << r.ini << WideStringToUtf8(ui_.Last());
        EXPECT_EQ(r.received(), expected) << r.ini;
    }
    // The serial port runs at its section's rate (a pseudo-terminal keeps only 8 bits, no parity).
    termios line{};
    ASSERT_EQ(0, ::tcgetattr(pty.slave(), &line));
    // Rate=19200 from the COM2 section sets the output speed.
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B19200));

    // A port without its node says so.
    Ini("[DEFAULT]\nPrintPort=LPT3\nPrintPortType=LPT\n");
    CPrintWizard missing = Wizard();
    EXPECT_FALSE(missing.OnOK());
    EXPECT_EQ(ui_.Last(), u"打印失败：无法打开LPT端口！");
    // The failed open leaves no lp2 node behind.
    EXPECT_FALSE(fs::exists(devices + "/lp2"));
}

TEST_F(PrintWizardTest, SpoolerTargetPrintsThroughARealQueue) {
    spool::testing::PrivateCupsd cupsd;
    std::string why;
    // The test is skipped, not failed, when no private scheduler can start.
    if (!cupsd.Start({{.name = "labels"}}, why)) GTEST_SKIP() << why << ": no private CUPS scheduler here";
    std::unique_ptr<spool::Spooler> cups = spool::CreateCupsSpooler(cupsd.Server());
    // Printing goes through a spooler client bound to the private scheduler.
    env_.transport.spooler = cups.get();
    // Printed as printer commands: the queue's output is the encoded sample, byte for byte.
    Ini("[DEFAULT]\nPrintPort=labels\nPrintPortType=LOCAL\n[labels]\nType=LOCAL\nLangSet=1\n");
    CPrintWizard w = Wizard();
    w.closeAfter = true;
    ASSERT_TRUE(w.OnOK()) << WideStringToUtf8(ui_.Last());
    const std::string expected = Expected(1);
    std::string got;
    // Polls every 50 ms, up to 200 times (10 seconds), until the queue's output file reaches the
    // expected size.
    for (int i = 0; i < 200 && got.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = ReadFile(cupsd.OutputPath("labels"));
    }
    EXPECT_EQ(got, expected);
    // On failure, the scheduler's files are kept for inspection.
    if (HasFailure()) cupsd.KeepFiles();
}

#ifdef TUMRA_STUB_PATH
TEST_F(PrintWizardTest, RfidTargetHandsTheAddinItsPrinterPaperAndTheSamplesOwnChipDefault) {
    TumraAddinBinding binding;
    ASSERT_TRUE(BindTumraAddin(binding, TUMRA_STUB_PATH));
    const std::string record = dir_ + "/tumra.txt";
    ::setenv("TUMRA_STUB_RECORD", record.c_str(), 1);
    Ini("[DEFAULT]\nPrintPort=TUMRA1\n[TUMRA1]\nType=TUMRA\nPrinter=Rfid\nPaper=60x40\nUpChannel=0\n");
    CPrintWizard w = Wizard();
    w.copies = 2;
    w.closeAfter = true;
    // configureContext lets the test bind the stub addin and a temporary folder into the print
    // context before sending.
    w.configureContext = [&](VMQContext& context) {
        context.tumraBinding = &binding;
        context.transportEnv.tempFolder = dir_;
    };
    const bool printed = w.OnOK();
    ::unsetenv("TUMRA_STUB_RECORD");
    ASSERT_TRUE(printed) << WideStringToUtf8(ui_.Last());
    std::string first = ReadFile(record);
    first = first.substr(0, first.find('\n'));
    // copies|printer|paper|chip|channel|...
    EXPECT_EQ(first.substr(0, first.find("|/")), "2|Rfid|60x40|0|0");
}
#endif

}  // namespace
