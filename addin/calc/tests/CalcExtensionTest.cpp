// The extension in a real Calc: a sheet saved as .ods and as .xlsx is opened,
// a range selected and each command dispatched through its command URL; the
// stand-in host records what reached it and what the commands did with it.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "addin/sheet/AddinCommands.h"
#include "labelfile/VMQFormat.h"
#include "platform/win/IniEngine.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json::Value ParseJson(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

std::set<int> RowsSent(const fs::path& request) {
    std::set<int> rows;
    const Json::Value sent = ParseJson(ReadText(request));
    for (const auto& row : sent["sheet"]["rows"]) rows.insert(row["row"].asInt());
    return rows;
}

bool HaveCalc() {
    return fs::exists("/usr/bin/soffice") && std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") == 0;
}

}  // namespace

TEST(CalcExtensionTest, CommandsReachTheHostWithTheSelectedRows) {
    if (!HaveCalc()) GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    const fs::path dir = fs::temp_directory_path() / ("calc-extension-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tarnok::vmq::Image label;
    label.fieldList = R"(["FCode","FName"])";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tarnok::vmq::WriteImage(label, bytes));
    std::ofstream((dir / "label.vmq").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, (dir / "label.vmq").string(),
                                  (dir / "addin.ini").string());

    const std::string command =
        "TARNOK_ADDIN_HOST='" TARNOK_STANDIN_HOST "' TARNOK_STANDIN_DIR='" + dir.string() +
        "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT "' '" + dir.string() +
        "' '" + (dir / "result.json").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Json::Value result = ParseJson(ReadText(dir / "result.json"));
    ASSERT_EQ(result["installed"][0].asString(), "org.tarnok.addin") << ReadText(dir / "result.json");

    for (const std::string kind : {"ods", "xlsx"}) {
        SCOPED_TRACE(kind);
        auto file = [&](const std::string& name) { return dir / (kind + "-" + name); };
        // The selected row, and row 1 for its headers.
        EXPECT_EQ(RowsSent(file("PrintLine-A3D3.request.json")), (std::set<int>{1, 3}));
        EXPECT_EQ(ParseJson(ReadText(file("PrintLine-A3D3.printed.json"))),
                  ParseJson(R"([{"FCode":"C002","FName":"垫片","FQty":"3","FDate":""}])"));
        // An error cell is named, and nothing is printed.
        EXPECT_FALSE(fs::exists(file("PrintLine-B6.printed.json")));
        EXPECT_EQ(ReadText(file("PrintLine-B6.messages.txt")), "单元格B6的值是错误值#N/A，无法打印！\n");
        // Rows 2 onwards up to the first empty one; row 6 is never sent.
        EXPECT_EQ(RowsSent(file("PrintPage-B2.request.json")), (std::set<int>{1, 2, 3, 4}));
        EXPECT_EQ(ParseJson(ReadText(file("PrintPage-B2.printed.json"))),
                  ParseJson(R"([{"FCode":"C001","FName":"螺丝","FQty":"12.5","FDate":"2024/1/5"},
                                {"FCode":"C002","FName":"垫片","FQty":"3","FDate":""},
                                {"FCode":"C004","FName":"","FQty":"6","FDate":""}])"));
        // The template's field names went into row 1, after the question about FQty there.
        EXPECT_EQ(ReadText(file("PrintConfig-A1.messages.txt")),
                  std::string("第1行已有内容，是否用标签模板的字段名覆盖？\n"));
        const Json::Value& row1 = result["files"][kind]["row1"];
        ASSERT_EQ(row1.size(), 5u);
        EXPECT_EQ(row1[0].asString(), "FCode");
        EXPECT_EQ(row1[1].asString(), "FName");
        EXPECT_EQ(row1[2].asString(), "$打印份数$");
        EXPECT_EQ(row1[3].asString(), "FDate");
        EXPECT_TRUE(fs::exists(file("DesignLabel-A1.designer")));
    }
    // What the host received stays for a look when something failed.
    if (!HasFailure()) fs::remove_all(dir);
}
