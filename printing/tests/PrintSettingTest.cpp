// The print-target dialog and the port editors, headless over a settings file in
// a temporary program folder, a spooler of two printers and a fake sysfs tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "printing/PrintSetting.h"
#include "printing/QOVSetup.h"
#include "printing/tests/SettingsTestSupport.h"

namespace {

using namespace tarnok;
namespace fs = std::filesystem;

// Scripted nested dialogs: each records what it was asked and answers from the script, running
// the real editors where a test wants their effect.
class ScriptedSettingDialogs : public PrintSettingDialogs {
public:
    // Holds the list passed to the last ChoosePortKind call, so a test can check which port kinds
    // the add-port flow offered and in what order.
    std::vector<std::u16string> kindsOffered;
    // The index handed back by ChoosePortKind; any negative value makes the chooser report a
    // cancel by returning false.
    int kindAnswer = -1;
    // Optional bodies for the two new-port wizards; when one is empty its method returns false, as
    // a cancelled wizard would.
    std::function<bool()> newUsb, newNetwork;
    // Each EditPort and EditDriver call appends here; driver edits are logged as LOCAL with the
    // printer name, so a test tells the two apart by type.
    std::vector<std::pair<PortType, std::u16string>> edited;
    bool editAnswer = true;
    // Empty means ChooseFolder cancels and leaves the caller's folder untouched.
    std::u16string folderAnswer;

    // The answer is written into index even when it is negative, so callers must rely on the
    // return value, not on index.
    bool ChoosePortKind(const std::vector<std::u16string>& kinds, int& index) override {
        kindsOffered = kinds;
        index = kindAnswer;
        return kindAnswer >= 0;
    }
    bool NewUsbPort() override { return newUsb && newUsb(); }
    bool NewNetworkPort() override { return newNetwork && newNetwork(); }
    bool EditPort(PortType type, const std::u16string& section) override {
        edited.push_back({type, section});
        return editAnswer;
    }
    bool EditDriver(const std::u16string& printer) override {
        edited.push_back({PortType::LOCAL, printer});
        return editAnswer;
    }
    // An empty scripted answer is read as a cancel rather than as a chosen empty path.
    bool ChooseFolder(std::u16string& folder) override {
        if (folderAnswer.empty()) return false;
        folder = folderAnswer;
        return true;
    }
};

class PrintSettingTest : public settingstest::SettingsFolderTest {
protected:
    // Flattens rows to their names so a whole list compares in one EXPECT_EQ.
    static std::vector<std::u16string> Names(const std::vector<TargetRow>& rows) {
        std::vector<std::u16string> out;
        for (const auto& r : rows) out.push_back(r.name);
        return out;
    }

    // Shared by every dialog a test builds, so edited and kindsOffered accumulate across calls
    // within one test.
    ScriptedSettingDialogs dialogs_;
};

TEST_F(PrintSettingTest, PortListHoldsThePresetPortsThenTheFilesPortsAndMarksTheCurrentTarget) {
    Ini("[DEFAULT]\nPrintPort=network1\n[USB1]\nType=USB\nNote=left\n[FILE]\nType=FILE\n"
        "[NETWORK1]\nType=NETWORK\n[COM2]\nNote=scale\n[TUMRA9]\nType=TUMRA\n");
    CPrintSetting dlg(env_, dialogs_, false, u"network1");
    dlg.Open();
    // The seven preset rows come first, then USB1, NETWORK1 and TUMRA9 in file order; DEFAULT and
    // FILE get no row, and COM2, already a preset, is not repeated but lends its Note to row 4.
    EXPECT_EQ(Names(dlg.ports),
              (std::vector<std::u16string>{u"LPT1", u"LPT2", u"LPT3", u"COM1", u"COM2", u"COM3", u"COM4",
                                           u"USB1", u"NETWORK1", u"TUMRA9"}));
    EXPECT_EQ(dlg.ports[4].note, u"scale");
    EXPECT_EQ(dlg.ports[7].note, u"left");
    // Sections match the current name without letter case for the selection, with case for the state.
    EXPECT_EQ(dlg.portSel, 8);
    EXPECT_EQ(dlg.ports[8].state, u"禁用");
    EXPECT_EQ(dlg.ports[0].state, u"禁用");
    // The tab count follows the build flag PrintSettingServicesEnabled: five tabs with it, three
    // without.
    EXPECT_EQ(dlg.TabTexts().size(), PrintSettingServicesEnabled ? 5u : 3u);
}

TEST_F(PrintSettingTest, ChoosingLpt1WithoutASectionWritesItAndMakesItTheTarget) {
    CPrintSetting dlg(env_, dialogs_, false, u"");
    dlg.Open();
    dlg.tab = CPrintSetting::kPortTab;
    // On the port tab, with an empty current name and no row selected, OK refuses and shows the
    // select-a-port message.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选中一个端口！");
    dlg.portSel = 0;
    // Row 0 is LPT1, which has no section yet; OK creates it with Type=LPT and records it and its
    // type as the DEFAULT target.
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.Result(), u"LPT1");
    EXPECT_EQ(Get(u"LPT1", u"Type"), u"LPT");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"LPT1");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"LPT");
}

TEST_F(PrintSettingTest, PrinterPageListsTheSpoolersPrintersAndSavesALocalTarget) {
    CPrintSetting dlg(env_, dialogs_, false, u"rfid");
    dlg.Open();
    // The two names come from the fixture's spooler, not from the settings file.
    ASSERT_EQ(Names(dlg.printers), (std::vector<std::u16string>{u"Office", u"Rfid"}));
    EXPECT_EQ(dlg.printerSel, 1);  // selection without letter case
    EXPECT_EQ(dlg.printers[1].type, u"LOCAL");
    // With no printer selected, both the parameters button and OK refuse with the same message.
    dlg.printerSel = -1;
    EXPECT_FALSE(dlg.OnPrinterParams());
    EXPECT_EQ(ui_.Last(), u"请选中一个打印机");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选中一个打印机");
    dlg.printerSel = 0;
    // OnPrinterParams opens the driver editor through EditDriver, which the script logs as a LOCAL
    // entry under the printer's name.
    EXPECT_TRUE(dlg.OnPrinterParams());
    EXPECT_EQ(dialogs_.edited.back(), (std::pair<PortType, std::u16string>{PortType::LOCAL, u"Office"}));
    // OK writes a LOCAL section under the printer's name and makes that printer the target.
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(Get(u"Office", u"Type"), u"LOCAL");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"Office");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"LOCAL");
}

TEST_F(PrintSettingTest, FilePageNeedsAnExistingFolder) {
    const std::string out = dir_ + "/pdf";
    fs::create_directories(out);
    CPrintSetting dlg(env_, dialogs_, false, u"");
    dlg.Open();
    dlg.tab = CPrintSetting::kFileTab;
    // With no folder chosen, OK refuses on the file tab.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请设置输出目录！");
    dialogs_.folderAnswer = Utf8StringToWide(out);
    // OnChooseFolder copies the path that the scripted ChooseFolder returns into the dialog's
    // folder.
    ASSERT_TRUE(dlg.OnChooseFolder());
    ASSERT_TRUE(dlg.OnOK());
    // The folder goes into the FILE section's Path, and FILE becomes the target type.
    EXPECT_EQ(Get(u"FILE", u"Path"), Utf8StringToWide(out));
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"FILE");

    // Reopened after the folder was removed: the stored path shows and is refused.
    fs::remove_all(out);
    CPrintSetting again(env_, dialogs_, false, u"FILE");
    again.Open();
    // The stored path is still loaded into the field, so the refusal below comes from the
    // existence check on OK.
    EXPECT_EQ(again.folder, Utf8StringToWide(out));
    again.tab = CPrintSetting::kFileTab;
    EXPECT_FALSE(again.OnOK());
    EXPECT_EQ(ui_.Last(), u"输出目录不存在！");
}

TEST_F(PrintSettingTest, DeletingRefusesPresetPortsAsksFirstAndClearsTheChosenTarget) {
    Ini("[DEFAULT]\nPrintPort=USB1\nPrintPortType=USB\n[USB1]\nType=USB\n[NETWORK1]\nType=NETWORK\n");
    CPrintSetting dlg(env_, dialogs_, false, u"USB1");
    dlg.Open();
    dlg.portSel = 4;  // COM2
    // A preset row is refused before any confirmation is asked.
    EXPECT_FALSE(dlg.OnDeletePort());
    EXPECT_EQ(ui_.Last(), u"不能删除预置端口！");

    dlg.portSel = 8;  // NETWORK1, answered No
    // The queued No answers the confirmation, so the section keeps its Type.
    ui_.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(dlg.OnDeletePort());
    EXPECT_EQ(ui_.Last(), u"是否删除 NETWORK1 端口？");
    EXPECT_EQ(Get(u"NETWORK1", u"Type"), u"NETWORK");

    dlg.portSel = 7;  // USB1, the chosen target
    // Deleting the current target removes its section, clears both DEFAULT keys and the dialog's
    // result, and leaves the seven presets plus NETWORK1.
    ASSERT_TRUE(dlg.OnDeletePort());
    EXPECT_EQ(Get(u"USB1", u"Type"), u"");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"");
    EXPECT_EQ(dlg.Result(), u"");
    EXPECT_EQ(Names(dlg.ports).size(), 8u);
    std::u16string message;
    CurrentTarget target;
    // Read back from the file as written, FindCurrentTarget now fails and reports the set-a-port
    // message.
    EXPECT_FALSE(FindCurrentTarget(CIniFile(env_.iniPath), target, message));
    EXPECT_EQ(message, u"请设置打印端口！");
}

TEST_F(PrintSettingTest, AddingAUsbPortWritesTheFileAtOnceAndNotTheChoice) {
    // Puts one printer node named lp0, with that device ID, into the fake sysfs tree that the USB
    // wizard scans.
    AddUsbDevice("lp0", "MFG:Acme;MDL:LP 200;");
    Ini("[DEFAULT]\nPrintPort=LPT1\nPrintPortType=LPT\n");
    CPrintSetting dlg(env_, dialogs_, false, u"LPT1");
    dlg.Open();
    // Kind 0 is USB; the scripted newUsb then runs the real USB wizard against the same
    // environment.
    dialogs_.kindAnswer = 0;
    dialogs_.newUsb = [&] {
        CUSBWizard wizard(env_);
        EXPECT_EQ(wizard.rows.size(), 1u);
        // OK with no device row selected refuses.
        EXPECT_FALSE(wizard.OnOK());
        EXPECT_EQ(ui_.Last(), u"请选择一个设备！");
        EXPECT_EQ(wizard.rows[0].index, u"1");
        // The description joins the MFG and MDL fields of the device ID with a space.
        EXPECT_EQ(wizard.rows[0].description, u"Acme LP 200");
        wizard.selection = 0;
        return wizard.OnOK();
    };
    // The wizard writes the new section at once; OnAddPort then reloads the list, which grows from
    // the seven presets to eight rows.
    ASSERT_TRUE(dlg.OnAddPort());
    EXPECT_EQ(dialogs_.kindsOffered,
              (std::vector<std::u16string>{u"USB 端口", u"TCP/IP 端口", u"图玛RFID打印端口"}));
    ASSERT_EQ(dlg.ports.size(), 8u);
    EXPECT_EQ(dlg.ports[7].name, u"USB20240305100000");
    // Path is the device node under /dev/usb, built from the node's name lp0.
    EXPECT_EQ(Get(u"USB20240305100000", u"Path"), u"/dev/usb/lp0");
    EXPECT_EQ(Get(u"USB20240305100000", u"Name"), u"USB 虚拟机打印端口");
    // The dialog is then cancelled: the choice stays LPT1.
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"LPT1");
}

TEST_F(PrintSettingTest, WithoutNetworkPortsTheWizardOffersUsbAndTheRfidPort) {
    // With the third constructor argument true, the TCP/IP kind is left out, so answer 1 picks the
    // RFID kind and opens EditPort with TUMRA and an empty section name.
    CPrintSetting dlg(env_, dialogs_, true, u"");
    dlg.Open();
    dialogs_.kindAnswer = 1;
    EXPECT_TRUE(dlg.OnAddPort());
    ASSERT_EQ(dialogs_.kindsOffered, (std::vector<std::u16string>{u"USB 端口", u"图玛RFID打印端口"}));
    ASSERT_EQ(dialogs_.edited.size(), 1u);
    EXPECT_EQ(dialogs_.edited[0], (std::pair<PortType, std::u16string>{PortType::TUMRA, u""}));

    // The kind wizard over the same list refuses OK until a row is selected.
    CNewPortWizard wizard(dialogs_.kindsOffered);
    EXPECT_FALSE(wizard.OnOK(ui_));
    EXPECT_EQ(ui_.Last(), u"请选择端口类型！");
    wizard.selection = 1;
    EXPECT_TRUE(wizard.OnOK(ui_));
}

TEST_F(PrintSettingTest, ConfigureOpensTheEditorOfTheRowsTypeWithoutLetterCase) {
    Ini("[usb7]\nType=usb\n[NETWORK2]\nType=SERVER\n");
    CPrintSetting dlg(env_, dialogs_, false, u"");
    dlg.Open();
    // With no row selected, configure refuses with the select-a-port message.
    EXPECT_FALSE(dlg.OnConfigurePort());
    EXPECT_EQ(ui_.Last(), u"请选中一个端口！");
    dlg.portSel = 7;
    // Row 7 is usb7; its lowercase Type still opens the USB editor.
    EXPECT_TRUE(dlg.OnConfigurePort());
    dlg.portSel = 8;  // a type without an editor does nothing
    EXPECT_FALSE(dlg.OnConfigurePort());
    dlg.portSel = 3;
    // Row 3 is the preset COM1, which has no section, yet it still opens the COM editor under its
    // own name.
    EXPECT_TRUE(dlg.OnConfigurePort());
    // Only two editor calls were logged; the SERVER row logged nothing.
    ASSERT_EQ(dialogs_.edited.size(), 2u);
    EXPECT_EQ(dialogs_.edited[0], (std::pair<PortType, std::u16string>{PortType::USB, u"usb7"}));
    EXPECT_EQ(dialogs_.edited[1], (std::pair<PortType, std::u16string>{PortType::COM, u"COM1"}));
}

TEST_F(PrintSettingTest, ComEditorResetsToDefaultsAndLeavesUnknownValuesAlone) {
    Ini("[COM1]\nRate=115200\nByteSize=7\nParity=7\nStopBits=2\nNote=x\n");
    CEditCOMDlg com(env_, u"COM1");
    EXPECT_EQ(com.Title(), u"配置 COM1 属性");
    // The fields are indexes into fixed lists: ByteSize 7 and StopBits 2 are found at index 2,
    // while values missing from a list give -1.
    EXPECT_EQ(com.rate, -1);  // 115200 is no entry
    EXPECT_EQ(com.byteSize, 2);
    EXPECT_EQ(com.parity, -1);  // 7 is no entry
    EXPECT_EQ(com.stopBits, 2);
    // OK with a -1 index keeps the stored text, so 115200 and 7 survive, and it still writes
    // Type=COM.
    ASSERT_TRUE(com.OnOK());
    EXPECT_EQ(Get(u"COM1", u"Type"), u"COM");
    EXPECT_EQ(Get(u"COM1", u"Rate"), u"115200");
    EXPECT_EQ(Get(u"COM1", u"Parity"), u"7");

    // Reset selects the list defaults, which then overwrite every serial value; Note is not part
    // of the reset.
    com.Reset();
    ASSERT_TRUE(com.OnOK());
    EXPECT_EQ(Get(u"COM1", u"Rate"), u"9600");
    EXPECT_EQ(Get(u"COM1", u"ByteSize"), u"8");
    EXPECT_EQ(Get(u"COM1", u"Parity"), u"0");
    EXPECT_EQ(Get(u"COM1", u"StopBits"), u"0");
    EXPECT_EQ(Get(u"COM1", u"Note"), u"x");

    CEditCOMDlg fresh(env_, u"COM3");  // no section: the defaults are selected
    // Rates() and ByteSizes() are static lists, and the selections index into them.
    EXPECT_EQ(CEditCOMDlg::Rates()[fresh.rate], u"9600");
    EXPECT_EQ(CEditCOMDlg::ByteSizes()[fresh.byteSize], u"8");
    EXPECT_EQ(fresh.parity, 0);
    EXPECT_EQ(fresh.stopBits, 0);
}

TEST_F(PrintSettingTest, LptUsbAndTcpEditorsWriteTheirKeys) {
    Ini("[USB1]\nType=USB\nPath=/dev/usb/"
        "lp0\nName=n\n[NETWORK1]\nType=NETWORK\nName=P1\nAddress=10.0.0.5\nPort=9100\n");
    CEditLPTDlg lpt(env_, u"LPT2");
    // A section without TimeInterval shows 90.
    EXPECT_EQ(lpt.timeInterval, u"90");
    // An empty interval is saved as 0.
    lpt.timeInterval = u"";
    lpt.note = u"label room";
    ASSERT_TRUE(lpt.OnOK());
    EXPECT_EQ(Get(u"LPT2", u"TimeInterval"), u"0");
    EXPECT_EQ(Get(u"LPT2", u"Note"), u"label room");

    CEditUSBDlg usb(env_, u"USB1");
    EXPECT_EQ(usb.path, u"/dev/usb/lp0");
    usb.note = u"desk";
    usb.path = u"/elsewhere";
    // The path field is loaded but not written back, so the stored Path survives while Note is
    // saved.
    ASSERT_TRUE(usb.OnOK());
    EXPECT_EQ(Get(u"USB1", u"Path"), u"/dev/usb/lp0");
    EXPECT_EQ(Get(u"USB1", u"Note"), u"desk");

    CEditTCPDlg tcp(env_, u"NETWORK1");
    EXPECT_EQ(tcp.address, u"10.0.0.5");
    EXPECT_EQ(tcp.port, 9100);
    // Empty, three-part, host-name and over-255 addresses are each refused, with the message tied
    // to the address control.
    for (const char16_t* bad : {u"", u"10.0.0", u"printer.local", u"10.0.0.256"}) {
        tcp.address = bad;
        EXPECT_FALSE(tcp.OnOK()) << WideStringToUtf8(bad);
        EXPECT_EQ(ui_.shown.back().controlId, CEditTCPDlg::kAddressId);
        EXPECT_EQ(ui_.Last(), u"IP地址格式不正确！");
    }
    // None of the refused attempts reached the file.
    EXPECT_EQ(Get(u"NETWORK1", u"Address"), u"10.0.0.5");
    tcp.address = u"192.168.1.20";
    tcp.port = 6101;
    ASSERT_TRUE(tcp.OnOK());
    EXPECT_EQ(Get(u"NETWORK1", u"Address"), u"192.168.1.20");
    EXPECT_EQ(Get(u"NETWORK1", u"Port"), u"6101");
    // Name is left as it was; only Address and Port change.
    EXPECT_EQ(Get(u"NETWORK1", u"Name"), u"P1");
}

TEST_F(PrintSettingTest, DriverOptionsDefaultsAndTheCommandLanguageRule) {
    CEditDriverDlg drv(env_, u"Office");
    EXPECT_EQ(drv.Title(), u"配置 Office 打印参数");
    // A new section starts with every option off except initParams.
    EXPECT_FALSE(drv.langSet || drv.autoAdaptive || drv.singleColor || drv.dpiConvert);
    EXPECT_TRUE(drv.initParams);
    // InitParams is editable only while langSet is on; AutoAdaptive and SingleColor only while it
    // is off, so setting langSet flips all three.
    EXPECT_FALSE(drv.InitParamsEnabled());
    EXPECT_TRUE(drv.AutoAdaptiveEnabled() && drv.SingleColorEnabled());
    EXPECT_EQ(drv.dpiValue, 203);
    drv.langSet = true;
    EXPECT_TRUE(drv.InitParamsEnabled());
    EXPECT_FALSE(drv.AutoAdaptiveEnabled() || drv.SingleColorEnabled());
    drv.dpiValue = 300;
    // OK writes Type=LOCAL and stores the flags as 1 or 0 and the DPI as text.
    ASSERT_TRUE(drv.OnOK());
    EXPECT_EQ(Get(u"Office", u"Type"), u"LOCAL");
    EXPECT_EQ(Get(u"Office", u"LangSet"), u"1");
    EXPECT_EQ(Get(u"Office", u"InitParams"), u"1");
    EXPECT_EQ(Get(u"Office", u"DpiValue"), u"300");
}

TEST_F(PrintSettingTest, RfidEditorChecksInOrderAndListsOnlyTheChosenPrintersPapers) {
    CEditTumraDlg dlg(env_, u"");
    // The printer list comes from the fixture's spooler.
    ASSERT_EQ(dlg.printers, (std::vector<std::u16string>{u"Office", u"Rfid"}));
    // Forcing channel to -1 makes every check fail at first, even though a new section selects
    // channel 1.
    dlg.channel = -1;
    struct Step {
        std::function<void()> fix;
        const char16_t* message;  // the check that fails before fix is applied
    } steps[] = {
        {[&] { dlg.OnPrinterChanged(0); }, u"请选择图玛RFID打印机"},
        {[&] { dlg.paper = 1; }, u"请选择纸张类型"},
        {[&] { dlg.chip = 2; }, u"请选择芯片类型"},
        {[&] { dlg.channel = 0; }, u"请选择通道类型"},
    };
    // Each OK fails on the first unmet check, in the order printer, paper, chip, channel; the fix
    // then satisfies exactly that check.
    for (const auto& step : steps) {
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_EQ(ui_.Last(), step.message);
        step.fix();
    }
    // Choosing printer 0 loaded its own paper list, from which paper 1 was picked.
    EXPECT_EQ(dlg.papers, (std::vector<std::u16string>{u"A4", u"Letter"}));
    dlg.OnPrinterChanged(1);  // the other printer's papers replace the list
    EXPECT_EQ(dlg.papers, (std::vector<std::u16string>{u"50x30", u"60x40"}));
    // The paper index is cleared along with the list, so an index from the old list cannot carry
    // over.
    EXPECT_EQ(dlg.paper, -1);
    dlg.paper = 0;
    ASSERT_TRUE(dlg.OnOK());
    // A new RFID port gets a generated TUMRA section on OK.
    EXPECT_EQ(dlg.section, u"TUMRA20240305100000");
    EXPECT_EQ(Get(dlg.section, u"Printer"), u"Rfid");
    EXPECT_EQ(Get(dlg.section, u"Paper"), u"50x30");
    // Printer and Paper are stored as names, ChipClass and UpChannel as indexes.
    EXPECT_EQ(Get(dlg.section, u"ChipClass"), u"2");
    EXPECT_EQ(Get(dlg.section, u"UpChannel"), u"0");

    CEditTumraDlg again(env_, dlg.section);
    // Reopening maps the stored names back to list indexes.
    EXPECT_EQ(again.printer, 1);
    EXPECT_EQ(again.paper, 0);
    EXPECT_EQ(again.chip, 2);
    EXPECT_EQ(again.channel, 0);
}

TEST_F(PrintSettingTest, RfidPortOfAVanishedPrinterOpensEmptyAndAsksForThePrinter) {
    Ini("[TUMRA1]\nType=TUMRA\nPrinter=Gone\nPaper=A4\nChipClass=9\n");
    CEditTumraDlg dlg(env_, u"TUMRA1");
    // The stored printer is not on the spooler, so no printer is selected and no paper list is
    // loaded.
    EXPECT_EQ(dlg.printer, -1);
    EXPECT_TRUE(dlg.papers.empty());
    EXPECT_EQ(dlg.chip, 0);  // out of range selects the first
    // A section without UpChannel starts at channel 1.
    EXPECT_EQ(dlg.channel, 1);
    // The printer check fails first, as in the ordered checks above.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选择图玛RFID打印机");
}

}  // namespace

namespace {

using tarnok::CQOVSetup;

TEST_F(PrintSettingTest, GeneralSettingsShowTheFileAndOkStoresThem) {
    CQOVSetup first;
    first.OnInitDialog();  // no settings file
    // Without a settings file, the dialog starts with auto-save on at 3 minutes.
    EXPECT_TRUE(first.autoSave);
    EXPECT_EQ(first.minutes, 3);
    first.autoSave = false;
    // OK updates both the AutoSaveOn and AutoSaveMinutes globals and the DEFAULT keys in the
    // program's settings file.
    first.OnOK();
    EXPECT_EQ(AutoSaveOn, 0);
    EXPECT_EQ(AutoSaveMinutes, 3);
    CIniFile ini(GetProgramIniPath());
    EXPECT_EQ(ini.GetInt(u"DEFAULT", u"AutoSave", -1), 0);
    EXPECT_EQ(ini.GetInt(u"DEFAULT", u"AutoSaveTime", -1), 3);

    // The file is changed directly, so the next dialog must read it rather than the globals.
    ini.WriteInt(u"DEFAULT", u"AutoSaveTime", 15);
    CQOVSetup again;
    again.OnInitDialog();
    EXPECT_FALSE(again.autoSave);
    EXPECT_EQ(again.minutes, 15);
    again.minutes = 20000;  // beyond the spin
    again.OnOK();
    // The stored time is capped at 10000.
    EXPECT_EQ(ini.GetInt(u"DEFAULT", u"AutoSaveTime", -1), 10000);
    // These globals outlive the test, so they are put back for the tests after it.
    AutoSaveOn = 1;
    AutoSaveMinutes = 3;
}

}  // namespace
