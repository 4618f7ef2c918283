// The add-in as a new user meets it: the project installed into a fresh
// prefix, the extension put into a fresh user's Calc with the one command the
// README gives (unopkg add <prefix>/bin/tarnok-addin.oxt), and Calc in that
// user's profile printing rows through the installed host program to a TCP
// print peer on 127.0.0.1.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CalcInstalled, AFreshPrefixAndProfilePrintFromCalc) {
    if (!fs::exists("/usr/bin/soffice") || std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") != 0)
        GTEST_SKIP() << "LibreOffice Calc (soffice) or python3-uno is not installed";
    const fs::path dir = fs::temp_directory_path() / ("calc-installed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path prefix = dir / "prefix", home = dir / "home";
    fs::create_directories(home);
    const std::string install = "cmake --install '" TARNOK_BUILD_DIR "' --prefix '" + prefix.string() +
                                "' > '" + (dir / "install.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadText(dir / "install.log");
    const fs::path bin = prefix / "bin";
    for (const char* file : {"tarnok", "tarnok-addin-host", "tarnokAddin.so", "tarnok-addin.oxt"})
        EXPECT_TRUE(fs::is_regular_file(bin / file)) << file;

    // The package tool installs for the user who runs it, and refuses root: as root the step runs
    // as nobody, whose home is the fresh one.
    std::string asUser;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::string add = "HOME='" + home.string() + "' " + asUser + "timeout 120 unopkg add '" +
                            (bin / "tarnok-addin.oxt").string() + "' > '" + (dir / "unopkg.log").string() +
                            "' 2>&1";
    ASSERT_EQ(std::system(add.c_str()), 0) << ReadText(dir / "unopkg.log");

    // The add-in's settings name the label and the peer.
    const std::string root = (dir / "root").string();
    const AddinFolders folders = AddinFolders::At(Utf8StringToWide(root));
    ASSERT_TRUE(MakeAddinFolders(folders));
    runtest::PrintPeer peer;
    CIniFile ini(folders.settingsPath);
    runtest::ChooseNetworkTarget(ini, peer.port());
    ASSERT_TRUE(ini.WriteInt(kDefaultSection, u"PrintInterval", 0));
    const std::string labelPath = (dir / "label.vmq").string();
    ASSERT_TRUE(ini.WriteString(kAddinSettingsSection, u"LabelPath", Utf8StringToWide(labelPath)));
    vmq::Image image = runtest::Label();
    runtest::Code128(image, "FCode", 100);
    runtest::Code128(image, "FName", 1000);
    runtest::WriteLabel(image, labelPath);

    // No host named in the environment: the installed package finds the installed host.
    const std::string command =
        "env -u TARNOK_ADDIN_HOST TARNOK_ADDIN_UNATTENDED=1 TARNOK_ADDIN_DATA_ROOT='" + root +
        "' timeout 280 /usr/bin/python3 '" TARNOK_DRIVE_CALC "' - '" + dir.string() + "' '" +
        (dir / "result.json").string() + "' installed";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Json::Value result;
    Json::Reader().parse(ReadText(dir / "result.json"), result);
    ASSERT_EQ(result["installed"][0].asString(), "org.tarnok.addin") << ReadText(dir / "result.json");
    // "打印本行" on row 3, then "打印本页".
    EXPECT_EQ((std::vector<std::string>{"QCCC", "QDDD", "QAAA", "QBBB", "QCCC", "QDDD"}),
              runtest::Code128Contents(peer.Jobs()));
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
