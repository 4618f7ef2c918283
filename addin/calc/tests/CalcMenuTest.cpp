// The menu "乔码森专业版" in a real Calc window on the X display, opened and
// photographed (artifacts/calc-addin-menu.png).
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

bool XShotIfPainted(int x, int y, int width, int height, const std::string& path);
void XKey(const char* keysym);

TEST(CalcMenuTest, TheAddinMenuOpensWithItsFourCommands) {
    if (!fs::exists("/usr/bin/soffice") || std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") != 0)
        GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the tests run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("calc-menu-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command =
        "TARNOK_ADDIN_HOST='" TARNOK_STANDIN_HOST "' TARNOK_STANDIN_DIR='" + dir.string() +
        "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT "' '" + dir.string() +
        "' '" + (dir / "result.json").string() + "' menu";
    int status = -1;
    std::thread driver([&] { status = std::system(command.c_str()); });
    // The driver says when the menu is open and where; the shot waits for the menu's paint.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int x = 0, y = 0, w = 0, h = 0;
    while (!(std::ifstream(dir / "menu-open") >> x >> y >> w >> h) &&
           std::chrono::steady_clock::now() < deadline && !fs::exists(dir / "result.json"))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool shot = false;
    if (w > 0 && h > 0) {
        fs::create_directories(TARNOK_ARTIFACT_DIR);
        // The rows of the entries below the menu's title.
        while (!(shot = XShotIfPainted(x, y + h / 3, w, h - h / 3,
                                       TARNOK_ARTIFACT_DIR "/calc-addin-menu.png")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Closed with Escape (the popup, then the bar's highlight), and the bar photographed again.
    if (shot)
        for (const char* key : {"Escape", "Escape"}) XKey(key);
    std::ofstream(dir / "shot-taken") << "1";
    bool closedShot = false;
    while (shot && !(std::ifstream(dir / "menu-closed") >> x >> y >> w >> h) &&
           std::chrono::steady_clock::now() < deadline && !fs::exists(dir / "result.json"))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (shot && w > 0 && h > 0)
        closedShot = XShotIfPainted(x, y, w, h, TARNOK_ARTIFACT_DIR "/calc-addin-menu-closed.png");
    std::ofstream(dir / "closed-shot-taken") << "1";
    driver.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shot);
    EXPECT_TRUE(closedShot);
    std::ifstream in(dir / "result.json");
    Json::Value result;
    ASSERT_TRUE(Json::Reader().parse(in, result));
    const Json::Value& menu = result["menu"];
    // Among the spreadsheet's own menus, before "Window".
    std::vector<std::string> titles;
    for (const auto& t : menu["titles"]) titles.push_back(t.asString());
    const auto ours = std::find(titles.begin(), titles.end(), "乔码森专业版");
    ASSERT_NE(ours, titles.end());
    // Once opened and closed, the title is still itself: the spreadsheet appended no access key
    // to it (which it drew past the title's room, into the next menu's title).
    std::vector<std::string> after;
    for (const auto& t : menu["titlesAfter"]) after.push_back(t.asString());
    EXPECT_EQ(after, titles);
    ASSERT_EQ(menu["entries"].size(), 4u);
    const char* labels[] = {"打印本行", "打印本页", "打印设置", "设计标签"};
    // The spreadsheet adds its own access keys, "(A)" and so on.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu["entries"][i].asString().rfind(labels[i], 0), 0u) << i;
    // The toolbar of the four commands (docked at the top left in the shot) under the add-in's own
    // title, not a number of the spreadsheet's.
    EXPECT_EQ(menu["toolbars"]["private:resource/toolbar/addon_org.tarnok.addin.toolbar"].asString(),
              "乔码森专业版")
        << menu["toolbars"].toStyledString();
    // A command from the visible window hands the host its X11 id, for stacking.
    std::ifstream request(dir / "window.request.json");
    Json::Value sent;
    ASSERT_TRUE(Json::Reader().parse(request, sent));
    EXPECT_EQ(sent["window"].asString().rfind("0x", 0), 0u) << sent["window"].asString();
    if (!HasFailure()) fs::remove_all(dir);
}
