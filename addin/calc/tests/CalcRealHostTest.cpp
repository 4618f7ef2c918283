// The extension in a real Calc driving the real host program: the host runs
// unattended over the add-in's data root, whose settings name the template
// and a TCP print peer on 127.0.0.1; the peer's bytes carry the values of the
// rows the commands selected, in order. The template dialog and the designer
// window the host opens for Calc are answered with real X input.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "addin/host/tests/HostScreen.h"
#include "addin/kernel/AddinFolders.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace tarnok;

bool HaveCalc() {
    return fs::exists("/usr/bin/soffice") && std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") == 0;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A bounded wait (against a hang, not a timing); the driver ends on its own timeout.
bool WaitFor(const std::function<bool()>& done, int seconds = 200) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

TEST(CalcRealHost, SelectedRowsReachThePrinterThroughTheHost) {
    if (!HaveCalc()) GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    const fs::path dir = fs::temp_directory_path() / ("calc-real-host-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string root = (dir / "root").string();
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    runtest::PrintPeer peer;
    CIniFile ini(folders.settingsPath);
    runtest::ChooseNetworkTarget(ini, peer.port());
    ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));
    const std::string labelPath = (dir / "label.vmq").string();
    ASSERT_TRUE(ini.WriteString(kAddinSettingsSection, u"LabelPath", Utf8StringToWide(labelPath)));
    // Code 128 content stands in the ZPL as given (letters only), so the bytes show each value.
    vmq::Image image = runtest::Label();
    runtest::Code128(image, "FCode", 100);
    runtest::Code128(image, "FName", 1000);
    runtest::WriteLabel(image, labelPath);

    const std::string command =
        "TARNOK_ADDIN_HOST='" TARNOK_ADDIN_HOST
        "' TARNOK_ADDIN_UNATTENDED=1 "
        "TARNOK_ADDIN_DATA_ROOT='" +
        root + "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT "' '" +
        dir.string() + "' '" + (dir / "result.json").string() + "' print";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Json::Value result;
    Json::Reader().parse(ReadText(dir / "result.json"), result);
    ASSERT_EQ(result["installed"][0].asString(), "org.tarnok.addin") << ReadText(dir / "result.json");

    // "打印选中行" on row 3: one label; "打印本页": rows 2 and 3.
    EXPECT_EQ((std::vector<std::string>{"QCCC", "QDDD", "QAAA", "QBBB", "QCCC", "QDDD"}),
              runtest::Code128Contents(peer.Jobs()));
    if (!HasFailure()) fs::remove_all(dir);
}

// "打印设置" from Calc opens the host's template dialog: a label chosen with the keyboard and
// "生成Excel模板" ticked write the label's field names into row 1 of Calc's sheet and the template into
// the add-in's settings. "设计标签" then opens the host's designer window; closing it returns to Calc.
TEST(CalcRealHost, TemplateDialogWritesRow1AndTheDesignerReturnsToCalc) {
    if (!HaveCalc()) GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    const fs::path dir = fs::temp_directory_path() / ("calc-real-config-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string root = (dir / "root").string();
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    // One category with one label: the root, the category and the label are the tree's rows.
    const fs::path label = fs::path(WideStringToUtf8(folders.userLabelsFolder)) / "仓库" / "货架标签.vmq";
    fs::create_directories(label.parent_path());
    vmq::Image image = runtest::Label();
    runtest::Text(image, "FCode");
    image.fieldList = R"(["FCode","品名"])";
    runtest::WriteLabel(image, label.string());

    const std::string command = "TARNOK_ADDIN_HOST='" TARNOK_ADDIN_HOST "' TARNOK_ADDIN_DATA_ROOT='" + root +
                                "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT
                                "' '" +
                                dir.string() + "' '" + (dir / "result.json").string() + "' config";
    int status = -1;
    std::thread driver([&] { status = std::system(command.c_str()); });
    // The tree's selection is drawn in the theme's blue: its rows from the top and bottom of the blue
    // of the window's upper part (the check box, ticked, is blue too).
    auto selection = [&](unsigned long w, int& top, int& bottom, int& left, int& right) {
        int width = 0, height = 0;
        const std::vector<uint32_t> px = screen.Grab(w, width, height);
        top = bottom = left = right = -1;
        for (int y = 0; y < height * 2 / 3; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t c = px[static_cast<size_t>(y) * width + x];
                if (int(c & 0xFF) - int(c >> 16) <= 80) continue;
                if (top < 0) top = y, left = x, right = x;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return top >= 0;
    };
    fs::create_directories(TARNOK_ARTIFACT_DIR);
    unsigned long dialog = 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    const bool dialogShown = WaitFor([&] {
        return (dialog = screen.WindowNamed("打印设置")) != 0 && selection(dialog, top, bottom, left, right);
    });
    EXPECT_TRUE(dialogShown) << "no template dialog";
    if (dialogShown) {
        // The root is selected: a click on it gives the tree the keyboard; down to the category,
        // open it, down to the label.
        const int rowHeight = bottom - top + 1, rootTop = top;
        screen.Click(dialog, (left + right) / 2, (top + bottom) / 2);
        for (const char* key : {"Down", "Right", "Down"}) screen.Key(dialog, key);
        const bool onLabel = WaitFor([&] {
            return selection(dialog, top, bottom, left, right) && top >= rootTop + 2 * rowHeight - 2;
        });
        EXPECT_TRUE(onLabel) << "the label's row was not selected";
        // Over to the check box, tick it (its box turns blue, left of the lower third), and Enter for
        // the default button "确定".
        for (const char* key : {"Tab", "space"}) screen.Key(dialog, key);
        const bool ticked = WaitFor([&] {
            int width = 0, height = 0;
            const std::vector<uint32_t> px = screen.Grab(dialog, width, height);
            return hostscreen::HasBlue(px, width, 0, height * 2 / 3, width / 3, height);
        });
        EXPECT_TRUE(ticked) << "生成Excel模板 was not ticked";
        screen.Shot(dialog, TARNOK_ARTIFACT_DIR "/calc-host-print-setting.png");
        screen.Key(dialog, "Return");
    }
    unsigned long designer = 0;
    const bool designerShown = WaitFor([&] { return (designer = screen.WindowNamed("乔码森设计器")) != 0; });
    EXPECT_TRUE(designerShown) << "no designer window";
    // The designer's window is a shell that paints nothing yet: it is closed as soon as it stands.
    if (designerShown) screen.Close(designer);
    driver.join();
    EXPECT_EQ(status, 0);
    Json::Value result;
    Json::Reader().parse(ReadText(dir / "result.json"), result);
    const Json::Value& config = result["config"];
    EXPECT_EQ(config["row1"][0].asString(), "FCode") << ReadText(dir / "result.json");
    EXPECT_EQ(config["row1"][1].asString(), "品名");
    EXPECT_EQ(config["row1"][2].asString(), "$打印份数$");
    EXPECT_EQ(config["row1"][3].asString(), "");
    EXPECT_EQ(config["designer"].asString(), "returned");
    std::u16string stored;
    CIniFile(folders.settingsPath).GetString(kAddinSettingsSection, u"LabelPath", stored);
    EXPECT_EQ(stored, Utf8StringToWide(label.string()));
    if (!HasFailure()) fs::remove_all(dir);
}

// A host program that cannot be started, dies, answers what is not its answer, or gives its own
// error answer (which it could not show): "打印本行" in Calc shows a message box that says so (read
// through Calc's accessibility while it stands, photographed, and closed with a real click on its
// button), runs the host once, and leaves the sheet as it was.
TEST(CalcRealHost, AHostThatFailsIsReportedInCalc) {
    if (!HaveCalc()) GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    hostscreen::Screen screen;
    ASSERT_TRUE(screen.Open()) << "no X display";
    const fs::path dir = fs::temp_directory_path() / ("calc-host-fails-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string host = (dir / "host").string();
    const std::string command = "TARNOK_ADDIN_HOST='" + host +
                                "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT
                                "' '" +
                                dir.string() + "' '" + (dir / "result.json").string() + "' hostfail";
    int status = -1;
    std::thread driver([&] { status = std::system(command.c_str()); });
    fs::create_directories(TARNOK_ARTIFACT_DIR);
    struct Case {
        const char* step;
        std::vector<std::string> said;  // what the box must say, beside the host's path
    };
    const Case cases[] = {
        {"missing", {"无法启动乔码森插件程序", "No such file or directory"}},
        {"dies", {"乔码森插件程序意外终止（信号 SIGKILL），没有给出结果。", "about to die"}},
        {"garbage", {"乔码森插件程序的回答无法识别：Gtk-WARNING: cannot open display"}},
        {"refused", {"乔码森插件程序未能执行命令：no display to show the window on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const fs::path boxFile = dir / (std::string("box-") + c.step + ".json");
        Json::Value seen;
        EXPECT_TRUE(WaitFor([&] { return Json::Reader().parse(ReadText(boxFile), seen) && seen.isObject(); }))
            << "no message box";
        std::string all;
        for (const auto& t : seen["texts"]) all += t.asString() + "\n";
        for (const std::string& part : c.said) EXPECT_NE(all.find(part), std::string::npos) << all;
        EXPECT_NE(all.find(host), std::string::npos) << all;
        unsigned long box = 0;
        EXPECT_TRUE(WaitFor([&] { return (box = screen.WindowNamed("乔码森专业版")) != 0; }))
            << "no box window";
        if (!box) break;
        screen.Shot(box, std::string(TARNOK_ARTIFACT_DIR "/calc-host-") + c.step + ".png");
        // A click that comes while the box is still settling is lost: clicked again until it goes.
        bool gone = false;
        for (int i = 0; i < 20 && !gone; ++i) {
            screen.Click(box, seen["button"][0].asInt(), seen["button"][1].asInt());
            gone = WaitFor([&] { return screen.WindowNamed("乔码森专业版") == 0; }, 5);
        }
        EXPECT_TRUE(gone) << "the box stayed open";
    }
    driver.join();
    EXPECT_EQ(status, 0);
    Json::Value result;
    Json::Reader().parse(ReadText(dir / "result.json"), result);
    for (const char* step : {"missing", "dies", "garbage", "refused"}) {
        const Json::Value& r = result["hostfail"][step];
        EXPECT_EQ(r["row1"][0].asString(), "FCode") << step << ": " << ReadText(dir / "result.json");
        EXPECT_EQ(r["row1"][1].asString(), "FName") << step;
    }
    // Each command ran the host once: nothing is printed twice.
    EXPECT_EQ(ReadText(dir / "host.runs"), "dies\ngarbage\nrefused\n");
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
