// The extension in a real Calc driving the real host program: the host runs
// unattended over the add-in's data root, whose settings name the template
// and a TCP print peer on 127.0.0.1; the peer's bytes carry the values of the
// rows the commands selected, in order.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

    const std::string command = "TARNOK_ADDIN_HOST='" TARNOK_ADDIN_HOST "' TARNOK_ADDIN_UNATTENDED=1 "
                                "TARNOK_ADDIN_DATA_ROOT='" + root + "' timeout 280 /usr/bin/python3 '"
                                TARNOK_DRIVE_CALC "' '" TARNOK_ADDIN_OXT "' '" + dir.string() + "' '" +
                                (dir / "result.json").string() + "' print";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Json::Value result;
    Json::Reader().parse(ReadText(dir / "result.json"), result);
    ASSERT_EQ(result["installed"][0].asString(), "org.tarnok.addin") << ReadText(dir / "result.json");

    // "打印选中行" on row 3: one label; "打印本页": rows 2 and 3.
    EXPECT_EQ((std::vector<std::string>{"QCCC", "QDDD", "QAAA", "QBBB", "QCCC", "QDDD"}),
              runtest::Code128Contents(peer.Jobs()));
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
