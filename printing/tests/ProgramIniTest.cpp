#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"
#include "printing/tests/StoreTestSupport.h"

namespace {

using namespace tarnok;
using storetest::At;

class ProgramIniTest : public storetest::ProgramFolderTest {
protected:
    std::string IniPath() const { return dir_ + "/printing_tests.ini"; }
    void Put(const std::string& text) { std::ofstream(IniPath(), std::ios::binary) << text; }
    std::string Get() const {
        std::ifstream in(IniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CIniFile Ini() const { return CIniFile(GetProgramIniPath()); }
};

TEST_F(ProgramIniTest, SettingsFileSitsBesideTheProgram) {
    EXPECT_EQ(tarnok::WideStringToUtf8(GetProgramIniPath()), IniPath());
    std::u16string path;
    EXPECT_FALSE(ProgramIniExists(path));
    std::filesystem::create_directory(IniPath());
    EXPECT_FALSE(ProgramIniExists(path));  // a folder of that name is no settings file
}

TEST_F(ProgramIniTest, AutoSaveSettingsLoadWithDefaults) {
    AutoSaveOn = 0;
    AutoSaveMinutes = 99;
    EXPECT_FALSE(LoadProgramSettings());
    EXPECT_EQ(AutoSaveOn, 1);
    EXPECT_EQ(AutoSaveMinutes, 3);

    Put("[default]\nautosave=0\nAutoSaveTime=15\n");
    EXPECT_TRUE(LoadProgramSettings());
    EXPECT_EQ(AutoSaveEnabled, 0);
    EXPECT_EQ(AutoSaveMinutes, 15);

    Put("[DEFAULT]\nPrintPort=COM1\n");
    EXPECT_TRUE(LoadProgramSettings());
    EXPECT_EQ(AutoSaveOn, 1);
    EXPECT_EQ(AutoSaveMinutes, 3);
}

TEST_F(ProgramIniTest, IniFileReadsCutsAndRefuses) {
    CIniFile ini = Ini();
    ASSERT_TRUE(ini.WriteInt(u"DEFAULT", u"PrintInterval", -2));
    EXPECT_EQ(ini.GetInt(u"default", u"printinterval", 1), -2);
    EXPECT_EQ(Get(), "[DEFAULT]\nPrintInterval=-2\n");

    const std::u16string longValue(300, u'长');
    ASSERT_TRUE(ini.WriteString(u"NETWORK20240131094501", u"Note", longValue));
    std::u16string out;
    EXPECT_EQ(ini.GetString(u"NETWORK20240131094501", u"Note", out), 259u);
    EXPECT_EQ(out, longValue.substr(0, 259));
    EXPECT_EQ(ini.GetString(u"NETWORK20240131094501", u"Missing", out), 0u);
    EXPECT_EQ(out, u"");

    // A note typed over two lines never becomes a second key.
    EXPECT_FALSE(ini.WriteString(u"DEFAULT", u"Note", u"line one\r\nPrintPort=evil"));
    EXPECT_EQ(ini.GetString(u"DEFAULT", u"PrintPort", out), 0u);

    ASSERT_TRUE(ini.DeleteSection(u"network20240131094501"));
    std::vector<std::u16string> names;
    ini.GetSectionNames(names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"DEFAULT"});
}

TEST_F(ProgramIniTest, SectionListStopsAtItsBufferAndAtAnEmptyName) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "[" + std::string(510, 'a') + std::to_string(i % 10) + "]\n";
    Put(text);
    std::vector<std::u16string> names;
    EXPECT_EQ(Ini().GetSectionNames(names), 25600u);  // 50 names of 511 characters and their terminators
    EXPECT_EQ(names.size(), 50u);

    Put("[LPT1]\n[COM1]\n[]\n[FILE]\n");
    EXPECT_EQ(Ini().GetSectionNames(names), 10u);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"LPT1", u"COM1"}));
}

// Each type's keys under their stored names: read from a file, then written back byte for byte.
TEST_F(ProgramIniTest, EveryPortTypeReadsAndWritesItsKeys) {
    const struct {
        PortType type;
        const char* text;
        std::function<void(PortSection&)> expect;
    } rows[] = {
        {PortType::LPT, "[P]\nType=LPT\nTimeInterval=30\nNote=n\n",
         [](PortSection& s) { s.timeInterval = 30, s.note = u"n"; }},
        {PortType::COM, "[P]\nType=COM\nRate=115200\nByteSize=7\nParity=2\nStopBits=1\nNote=n\n",
         [](PortSection& s) {
             s.rate = 115200, s.byteSize = 7, s.parity = 2, s.stopBits = 1, s.note = u"n";
         }},
        {PortType::NETWORK,
         "[P]\nType=NETWORK\nDesc=TCP/IP\nName=打印机\nAddress=127.0.0.1\nPort=9100\nNote=n\n",
         [](PortSection& s) {
             s.desc = u"TCP/IP", s.displayName = u"打印机", s.address = u"127.0.0.1", s.port = 9100,
             s.note = u"n";
         }},
        {PortType::USB, "[P]\nType=USB\nName=USB 虚拟机打印端口\nPath=/dev/usb/lp0\nNote=n\n",
         [](PortSection& s) {
             s.displayName = u"USB 虚拟机打印端口", s.path = u"/dev/usb/lp0", s.note = u"n";
         }},
        {PortType::TUMRA, "[P]\nType=TUMRA\nPrinter=pr\nPaper=A4\nChipClass=2\nUpChannel=0\nNote=n\n",
         [](PortSection& s) {
             s.printer = u"pr", s.paper = u"A4", s.chipClass = 2, s.upChannel = 0, s.note = u"n";
         }},
        {PortType::LOCAL,
         "[P]\nType=LOCAL\nLangSet=1\nAutoAdaptive=1\nSingleColor=1\nInitParams=0\nDpiConvert=1\nDpiValue="
         "300\n",
         [](PortSection& s) {
             s.langSet = 1, s.autoAdaptive = 1, s.singleColor = 1, s.initParams = 0, s.dpiConvert = 1,
             s.dpiValue = 300;
         }},
        {PortType::FILE, "[P]\nType=FILE\nPath=/srv/pdf\n", [](PortSection& s) { s.path = u"/srv/pdf"; }},
        {PortType::SERVICE, "[P]\nType=SERVICE\nID=7\nName=svc\nPrinter=pr\n",
         [](PortSection& s) { s.serviceId = u"7", s.displayName = u"svc", s.printer = u"pr"; }},
        {PortType::SERVER, "[P]\nType=SERVER\n", [](PortSection&) {}},
    };
    for (const auto& row : rows) {
        const std::string typeText = tarnok::WideStringToUtf8(PortTypeText(row.type));
        EXPECT_EQ(PortTypeFromText(PortTypeText(row.type)), row.type);
        PortSection expected;
        expected.sectionName = u"P";
        expected.typeText = PortTypeText(row.type);
        expected.type = row.type;
        PortSection defaults;
        ReadPortSection(Ini(), u"P", defaults, expected.typeText);
        EXPECT_EQ(defaults, expected) << "defaults of a missing section, " << typeText;

        row.expect(expected);
        Put(row.text);
        PortSection read;
        ReadPortSection(Ini(), u"P", read);
        EXPECT_EQ(read, expected) << typeText;

        std::filesystem::remove(IniPath());
        CIniFile ini = Ini();
        ASSERT_TRUE(WritePortSection(ini, read));
        EXPECT_EQ(Get(), row.text) << typeText;
        std::filesystem::remove(IniPath());
    }
    EXPECT_EQ(PortTypeFromText(u"usb"), PortType::Unknown);  // type names compare exactly
}

TEST_F(ProgramIniTest, CurrentTargetFollowsDefaultThenTheSection) {
    CIniFile ini = Ini();
    CurrentTarget target;
    std::u16string message;
    EXPECT_FALSE(FindCurrentTarget(ini, target, message));
    EXPECT_EQ(message, u"请设置打印端口！");

    Put("[DEFAULT]\nPrintPort=USB20240131094501\n[USB20240131094501]\nType=USB\nPath=/dev/usb/lp1\n");
    ASSERT_TRUE(FindCurrentTarget(ini, target, message));
    EXPECT_EQ(target.type, PortType::USB);
    EXPECT_EQ(target.section.path, u"/dev/usb/lp1");

    ASSERT_TRUE(ChooseTarget(ini, u"COM2", PortType::COM));
    EXPECT_EQ(
        Get(),
        "[DEFAULT]\nPrintPort=COM2\nPrintPortType=COM\n[USB20240131094501]\nType=USB\nPath=/dev/usb/lp1\n"
        "[COM2]\nType=COM\n");
    ASSERT_TRUE(FindCurrentTarget(ini, target, message));
    EXPECT_EQ(target.name, u"COM2");
    EXPECT_EQ(target.section.rate, 9600);  // keys missing from the section read as their defaults

    // PrintPortType wins over the section's own Type.
    ASSERT_TRUE(ini.WriteString(u"DEFAULT", u"PrintPortType", u"TUMRA"));
    ASSERT_TRUE(FindCurrentTarget(ini, target, message));
    EXPECT_EQ(target.type, PortType::TUMRA);
}

TEST_F(ProgramIniTest, PortNamesAreStampedAndANewPortNeverTakesAnExistingName) {
    const tarnok::time64_t t = At(2024, 1, 31, 9, 45, 1);
    EXPECT_EQ(MakePortSectionName(PortType::USB, t), u"USB20240131094501");
    EXPECT_EQ(MakePortSectionName(PortType::NETWORK, t), u"NETWORK20240131094501");
    EXPECT_EQ(MakePortSectionName(PortType::TUMRA, t), u"TUMRA20240131094501");
    EXPECT_EQ(MakePortSectionName(PortType::SERVICE, t), u"SERVICE20240131094501");
    EXPECT_EQ(MakePortSectionName(PortType::FILE, t), u"FILE");
    EXPECT_EQ(MakePortSectionName(PortType::LPT, t), u"");

    // Two USB ports made within one second: the second does not overwrite the first.
    CIniFile ini = Ini();
    PortSection first;
    first.sectionName = MakeNewPortSectionName(ini, PortType::USB, t);
    first.type = PortType::USB;
    first.path = u"/dev/usb/lp0";
    ASSERT_TRUE(WritePortSection(ini, first));
    PortSection second = first;
    second.sectionName = MakeNewPortSectionName(ini, PortType::USB, t);
    second.path = u"/dev/usb/lp1";
    ASSERT_TRUE(WritePortSection(ini, second));
    EXPECT_EQ(second.sectionName, u"USB20240131094502");
    PortSection back;
    ReadPortSection(ini, first.sectionName, back);
    EXPECT_EQ(back.path, u"/dev/usb/lp0");
    EXPECT_EQ(MakeNewPortSectionName(ini, PortType::FILE, t),
              u"FILE");  // one FILE target, rewritten in place
}

TEST_F(ProgramIniTest, APortSectionIsWrittenWholeOrNotAtAll) {
    Put("[DEFAULT]\nPrintPort=COM1\n");
    CIniFile ini = Ini();
    PortSection s;
    s.sectionName = u"NETWORK20240131094501";
    s.type = PortType::NETWORK;
    s.displayName = u"LP-1";
    s.address = u"10.0.0.5";
    s.note = u"two\nlines";  // the file cannot hold it
    EXPECT_FALSE(WritePortSection(ini, s));
    EXPECT_EQ(Get(), "[DEFAULT]\nPrintPort=COM1\n");
}

TEST_F(ProgramIniTest, ANewPortSeesSectionsPastTheStoreListsLimits) {
    // The settings store's name list stops at an empty section name and at its buffer (whole
    // names up to 512 x 50 characters); a port behind either is still taken.
    const tarnok::time64_t t = At(2024, 1, 31, 9, 45, 1);
    Put("[]\n[USB20240131094501]\nPath=/dev/usb/lp0\n");
    EXPECT_EQ(MakeNewPortSectionName(Ini(), PortType::USB, t), u"USB20240131094502");

    std::string text;
    for (int i = 0; i < 2600; ++i)
        text += "[PAD" + std::to_string(100000 + i) + "]\n";  // 10 chars listed each
    text += "[USB20240131094501]\n";
    Put(text);
    std::vector<std::u16string> listed;
    Ini().GetSectionNames(listed);
    ASSERT_LT(listed.size(), 2601u);
    EXPECT_EQ(MakeNewPortSectionName(Ini(), PortType::USB, t), u"USB20240131094502");
}

TEST_F(ProgramIniTest, QuerySchemePathNeedsALabelId) {
    std::u16string path, error;
    EXPECT_FALSE(QuerySchemeFileExists(u"../DEFAULT", path, &error));
    EXPECT_EQ(error, kBadLabelIdMessage);
    EXPECT_TRUE(path.empty());

    const std::u16string id = u"0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5D";
    EXPECT_FALSE(QuerySchemeFileExists(id, path, &error));
    EXPECT_EQ(tarnok::WideStringToUtf8(path), dir_ + "/Solution/0A1B2C3D-4E5F-4a6b-8C9D-0E1F2A3B4C5D.ini");
    std::filesystem::create_directories(dir_ + "/Solution");
    std::ofstream(tarnok::WideStringToUtf8(path)) << "[默认方案]\n";
    EXPECT_TRUE(QuerySchemeFileExists(id, path, &error));
}

}  // namespace
