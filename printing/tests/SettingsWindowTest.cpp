// The print-target dialog and every port editor open under Xvfb, take input
// through their widgets (found by their control ids) and close with OK; each
// keeps a screenshot as an artifact.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "platform/dialogs/WxDialogService.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/win/Files.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/tests/SettingsTestSupport.h"
#include "printing/wx/LogViewerView.h"
#include "printing/wx/SettingsViews.h"

namespace {

using namespace tarnok;
using settingstest::TcpPeer;
using wxdialogtest::RunAndPress;

template <typename W>
W* Find(wxWindow& dlg, int id) {
    auto* w = dynamic_cast<W*>(dlg.FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

void Choose(wxWindow& dlg, int id, int index) {
    auto* c = Find<wxChoice>(dlg, id);
    c->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(c);
    e.SetInt(index);
    c->GetEventHandler()->ProcessEvent(e);
}

void SelectListRow(wxWindow& dlg, int id, int row) {
    auto* list = Find<wxListCtrl>(dlg, id);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

using NoNestedDialogs = settingstest::RefusingSettingDialogs;

using SettingsWindowTest = settingstest::SettingsFolderTest;

TEST_F(SettingsWindowTest, PrintSettingDialogChoosesAPortThroughItsPortPage) {
    Ini("[USB1]\nType=USB\nNote=desk\n");
    NoNestedDialogs nested;
    CPrintSetting c(env_, nested, false, u"Office");
    auto dlg = MakePrintSettingView(nullptr, c);
    int r = RunAndPress(*dlg, "print_setting_ports", wxID_OK, [&] {
        auto* book = Find<wxNotebook>(*dlg, CPrintSetting::kTabControlId);
        EXPECT_EQ(book->GetPageCount(), c.TabTexts().size());
        EXPECT_EQ(Find<wxListCtrl>(*dlg, kPrinterListId)->GetItemCount(), 2);
        book->SetSelection(CPrintSetting::kPortTab);
        EXPECT_EQ(Find<wxListCtrl>(*dlg, kPortListId)->GetItemText(7, 3), wxString::FromUTF8("desk"));
        SelectListRow(*dlg, kPortListId, 7);
    });
    EXPECT_EQ(r, wxID_OK);
    EXPECT_EQ(c.Result(), u"USB1");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"USB1");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"USB");
}

TEST_F(SettingsWindowTest, PrintSettingDialogStaysOpenWhenNothingIsChosen) {
    NoNestedDialogs nested;
    CPrintSetting c(env_, nested, false, u"");
    auto dlg = MakePrintSettingView(nullptr, c);
    int r = RunAndPress(*dlg, "print_setting_refused", wxID_CANCEL, [&] {
        wxdialogtest::Click(*dlg, wxID_OK);
        EXPECT_TRUE(dlg->IsModal());
    });
    EXPECT_EQ(r, wxID_CANCEL);
    EXPECT_EQ(ui_.Last(), u"请选中一个打印机");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPort"), u"");
}

TEST_F(SettingsWindowTest, EachPortEditorTakesInputAndClosesWithOk) {
    Ini("[USB1]\nType=USB\nPath=/dev/usb/lp0\n[NETWORK1]\nType=NETWORK\nAddress=10.0.0.5\nPort=9100\n"
        "[COM1]\nParity=1\n");
    AddUsbDevice("lp1", "MFG:Acme;MDL:LP 200;");
    struct Case {
        const char* shot;
        std::function<void(wxDialog&)> step;
        std::function<void()> check;
    };
    CEditLPTDlg lpt(env_, u"LPT1");
    CEditCOMDlg com(env_, u"COM1");
    CEditTCPDlg tcp(env_, u"NETWORK1");
    CEditUSBDlg usb(env_, u"USB1");
    CEditDriverDlg drv(env_, u"Office");
    CEditTumraDlg tumra(env_, u"");
    CUSBWizard usbWizard(env_);
    CNewPortWizard kinds({u"USB 端口", u"TCP/IP 端口", u"图玛RFID打印端口"});
    const std::vector<std::pair<std::unique_ptr<wxDialog>, Case>> cases = [&] {
        std::vector<std::pair<std::unique_ptr<wxDialog>, Case>> v;
        v.emplace_back(MakeLptEditorView(nullptr, lpt),
                       Case{"port_lpt", [](wxDialog& d) { Find<wxTextCtrl>(d, 13210)->SetValue("30"); },
                            [&] { EXPECT_EQ(Get(u"LPT1", u"TimeInterval"), u"30"); }});
        v.emplace_back(MakeComEditorView(nullptr, com),
                       Case{"port_com", [](wxDialog& d) { wxdialogtest::Click(d, 14018); },
                            [&] {
                                EXPECT_EQ(Get(u"COM1", u"Rate"), u"9600");
                                EXPECT_EQ(Get(u"COM1", u"Parity"), u"0");
                            }});
        v.emplace_back(MakeTcpEditorView(nullptr, tcp),
                       Case{"port_tcp",
                            [](wxDialog& d) {
                                Find<wxTextCtrl>(d, 13270)->SetValue("192.168.7.9");
                                Find<wxSpinCtrl>(d, 13212)->SetValue(6101);
                            },
                            [&] {
                                EXPECT_EQ(Get(u"NETWORK1", u"Address"), u"192.168.7.9");
                                EXPECT_EQ(Get(u"NETWORK1", u"Port"), u"6101");
                            }});
        v.emplace_back(MakeUsbEditorView(nullptr, usb),
                       Case{"port_usb", [](wxDialog& d) { Find<wxTextCtrl>(d, 13271)->SetValue("desk"); },
                            [&] { EXPECT_EQ(Get(u"USB1", u"Note"), u"desk"); }});
        v.emplace_back(MakeDriverEditorView(nullptr, drv),
                       Case{"port_driver",
                            [](wxDialog& d) {
                                EXPECT_FALSE(Find<wxCheckBox>(d, 15294)->IsEnabled());
                                auto* lang = Find<wxCheckBox>(d, 15269);
                                lang->SetValue(true);
                                wxCommandEvent e(wxEVT_CHECKBOX, 15269);
                                e.SetEventObject(lang);
                                e.SetInt(1);
                                lang->GetEventHandler()->ProcessEvent(e);
                                EXPECT_TRUE(Find<wxCheckBox>(d, 15294)->IsEnabled());
                                EXPECT_FALSE(Find<wxCheckBox>(d, 13014)->IsEnabled());
                            },
                            [&] { EXPECT_EQ(Get(u"Office", u"LangSet"), u"1"); }});
        v.emplace_back(MakeTumraEditorView(nullptr, tumra),
                       Case{"port_tumra",
                            [](wxDialog& d) {
                                Choose(d, 15323, 1);
                                EXPECT_EQ(Find<wxChoice>(d, 15324)->GetCount(), 2u);
                                Choose(d, 15324, 1);
                                Choose(d, 15325, 0);
                            },
                            [&] {
                                EXPECT_EQ(Get(tumra.section, u"Printer"), u"Rfid");
                                EXPECT_EQ(Get(tumra.section, u"Paper"), u"60x40");
                            }});
        v.emplace_back(MakeUsbWizardView(nullptr, usbWizard),
                       Case{"port_usb_wizard", [](wxDialog& d) { SelectListRow(d, 13007, 0); },
                            [&] { EXPECT_EQ(Get(usbWizard.created, u"Path"), u"/dev/usb/lp1"); }});
        v.emplace_back(MakeNewPortWizardView(nullptr, kinds, ui_),
                       Case{"port_kind", [](wxDialog& d) { Choose(d, 15398, 2); },
                            [&] { EXPECT_EQ(kinds.selection, 2); }});
        return v;
    }();
    for (const auto& [dlg, c] : cases) {
        SCOPED_TRACE(c.shot);
        EXPECT_EQ(RunAndPress(*dlg, c.shot, wxID_OK, [&] { c.step(*dlg); }), wxID_OK);
        c.check();
    }
    EXPECT_TRUE(ui_.shown.empty()) << tarnok::WideStringToUtf8(ui_.Last());
}

TEST_F(SettingsWindowTest, NetworkPortDialogProbesTheTypedPrinterOnOk) {
    TcpPeer peer([](int fd, const std::string&) {
        auto reply = settingstest::ProbeReply(0, "LP-1");
        ::send(fd, reply.data(), reply.size(), 0);
    });
    PrinterSearchConfig config;
    config.destinations = {settingstest::Loopback(1)};  // never broadcast from a test
    config.replyPort = 0;
    CSearchPrinter c(env_, config);
    auto dlg = MakeSearchPrinterView(nullptr, c);
    int r = RunAndPress(*dlg, "search_printer", wxID_OK, [&] {
        wxdialogtest::Click(*dlg, 13276);  // 高级
        wxdialogtest::Click(*dlg, 13269);  // 开始搜索
        EXPECT_TRUE(c.Searching());
        EXPECT_FALSE(Find<wxButton>(*dlg, 13269)->IsEnabled());
        wxdialogtest::Settle();
        Find<wxTextCtrl>(*dlg, CSearchPrinter::kAddressId)->SetValue("127.0.0.1");
        Find<wxTextCtrl>(*dlg, CSearchPrinter::kPortId)->SetValue(std::to_string(peer.port));
    });
    EXPECT_EQ(r, wxID_OK);
    EXPECT_FALSE(c.Searching());  // OK stopped and joined the search
    EXPECT_EQ(Get(c.created, u"Name"), u"LP-1");
}

TEST_F(SettingsWindowTest, GeneralSettingsStoreTheIntervalOnOk) {
    CQOVSetup c;
    auto dlg = MakeSetupView(nullptr, c);
    int r = RunAndPress(*dlg, "general_settings", wxID_OK, [&] {
        EXPECT_TRUE(Find<wxCheckBox>(*dlg, 14031)->GetValue());
        Find<wxSpinCtrl>(*dlg, 14032)->SetValue(12);
    });
    EXPECT_EQ(r, wxID_OK);
    EXPECT_EQ(AutoSaveMinutes, 12);
    EXPECT_EQ(CIniFile(GetProgramIniPath()).GetInt(u"DEFAULT", u"AutoSaveTime", 0), 12);
    AutoSaveMinutes = 3;
}

TEST_F(SettingsWindowTest, SamplePrintWritesACommandFileAndCloses) {
    vmq::Image image = runtest::Label();
    runtest::Text(image, "品名");
    SampleLabel label;
    label.title = u"货架";
    label.encodeVmq = [&](std::vector<uint8_t>& out) {
        out = runtest::Bytes(image);
        return true;
    };
    CPrintWizard c(env_, label, false);
    const std::string path = dir_ + "/sample.prn";
    ui_.savePaths.push_back(Utf8StringToWide(path));
    auto dlg = MakePrintWizardView(nullptr, c, [](const std::u16string&, std::u16string& chosen) {
        chosen = u"LPT2";
        return true;
    });
    int r = RunAndPress(*dlg, "sample_print", wxID_OK, [&] {
        EXPECT_FALSE(Find<wxWindow>(*dlg, 13232)->IsShown());
        wxdialogtest::Click(*dlg, 13235);
        EXPECT_EQ(Find<wxStaticText>(*dlg, CPrintWizard::kTargetTextId)->GetLabel(), "LPT2");
        Find<wxRadioButton>(*dlg, 13266)->SetValue(true);
        Find<wxSpinCtrl>(*dlg, 13233)->SetValue(3);
        Find<wxCheckBox>(*dlg, 13231)->SetValue(true);
    });
    EXPECT_EQ(r, wxID_OK);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Get(u"DEFAULT", u"PrintType"), u"1");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintedClose"), u"1");
}

TEST_F(SettingsWindowTest, ServicePickerTakesTheOnlyPrinterOfTheChosenService) {
    CServiceGridDlg c(ui_, [](std::string& reply, std::u16string&) {
        reply = R"({"ret":0,"data":[{"id":"S1","name":"总部","ipaddr":"10.1.1.1",
                    "printers":[{"name":"P1","desc":"一楼"}]}]})";
        return true;
    });
    auto dlg = MakeServiceGridView(nullptr, c);
    int r = RunAndPress(*dlg, "service_grid", wxID_OK, [&] {
        auto* tree = Find<wxTreeCtrl>(*dlg, 15261);
        wxTreeItemIdValue cookie;
        wxTreeItemId dept = tree->GetFirstChild(tree->GetRootItem(), cookie);
        ASSERT_TRUE(dept.IsOk());
        EXPECT_EQ(tree->GetItemText(dept), wxString::FromUTF8("打印服务"));
        wxTreeItemId service = tree->GetFirstChild(dept, cookie);
        ASSERT_TRUE(service.IsOk());
        tree->SelectItem(service);
        wxdialogtest::Settle();
        EXPECT_EQ(Find<wxListCtrl>(*dlg, 13338)->GetItemCount(), 1);
    });
    EXPECT_EQ(r, wxID_OK);
    EXPECT_EQ(c.serviceId, u"S1");
    EXPECT_EQ(c.printerName, u"P1");
}

TEST_F(SettingsWindowTest, ServicePageAddsThePrinterPickedFromTheServiceList) {
    ASSERT_TRUE(PrintSettingServicesEnabled);
    env_.cloud.serviceList = [](std::string& reply, std::u16string&) {
        reply = R"({"ret":0,"data":[{"id":"S1","name":"总部","ipaddr":"10.1.1.1",
                    "printers":[{"name":"P1","desc":"一楼"}]}]})";
        return true;
    };
    WxPrintSettingDialogs nested(nullptr, env_);
    CPrintSetting c(env_, nested, false, u"");
    auto dlg = MakePrintSettingView(nullptr, c);
    nested.SetParent(dlg.get());
    wxdialogtest::NextDialog picker;
    int r = RunAndPress(*dlg, "print_setting_service", wxID_OK, [&] {
        auto* book = Find<wxNotebook>(*dlg, CPrintSetting::kTabControlId);
        book->SetSelection(CPrintSetting::kServiceTab);
        picker.Expect("选择打印服务", [](wxDialog& d) {
            auto* tree = Find<wxTreeCtrl>(d, 15261);
            wxTreeItemIdValue cookie;
            wxTreeItemId dept = tree->GetFirstChild(tree->GetRootItem(), cookie);
            ASSERT_TRUE(dept.IsOk());
            tree->SelectItem(tree->GetFirstChild(dept, cookie));
            wxdialogtest::Settle();
            wxdialogtest::Snapshot(d, "print_setting_service_picker");
            wxdialogtest::Click(d, wxID_OK);  // the service's only printer
        });
        // "添加服务" of the service page (the port page has a button of the same id).
        ASSERT_TRUE(wxdialogtest::Click(*book->GetPage(CPrintSetting::kServiceTab), 13242));
        EXPECT_TRUE(picker.seen);
        ASSERT_EQ(Find<wxListCtrl>(*dlg, kServiceListId)->GetItemCount(), 1);
        SelectListRow(*dlg, kServiceListId, 0);
    });
    EXPECT_EQ(r, wxID_OK);
    const std::u16string section = c.Result();
    EXPECT_EQ(section.rfind(u"SERVICE", 0), 0u) << WideStringToUtf8(section);
    EXPECT_EQ(Get(section, u"ID"), u"S1");
    EXPECT_EQ(Get(section, u"Printer"), u"P1");
    EXPECT_EQ(Get(u"DEFAULT", u"PrintPortType"), u"SERVICE");
}

TEST_F(SettingsWindowTest, LogViewerListsTheChosenLabelsRowsAndShowsARecord) {
    const std::string labels = dir_ + "/Files/UserLabels";
    std::filesystem::create_directories(labels + "/Cat");
    const auto bytes = runtest::Bytes(runtest::Label());
    ASSERT_TRUE(win::WriteFileAtomic(labels + "/Cat/box.vmq", bytes.data(), bytes.size()));
    std::u16string logPath;
    ASSERT_TRUE(GetLabelLogPath(Utf8StringToWide(runtest::kLabelId), logPath));
    const std::string data = R"({"品名":"苹果"})";
    SetNow(storetest::At(2024, 3, 5, 9));
    ASSERT_TRUE(OpenLogDatabase(logPath)->InsertLog(2, "K1", 2, data.data(), static_cast<int>(data.size())));
    ASSERT_TRUE(
        OpenLogDatabase(logPath)->InsertLog(1, "K2", 2, data.data(), static_cast<int>(data.size()), true));
    SetNow(time(nullptr));  // the date pickers start on today

    std::vector<PrintJob> jobs;
    CLogLocalDlg c(ui_, Utf8StringToWide(labels), env_.iniPath, [&](PrintJob& job) { jobs.push_back(job); });
    auto dlg = MakeLogViewerView(nullptr, c);
    int r = RunAndPress(*dlg, "log_viewer", wxID_CANCEL, [&] {
        auto* tree = Find<wxTreeCtrl>(*dlg, 14121);
        wxTreeItemIdValue cookie;
        wxTreeItemId cat = tree->GetFirstChild(tree->GetRootItem(), cookie);
        wxTreeItemId box = tree->GetFirstChild(cat, cookie);
        ASSERT_TRUE(box.IsOk());
        EXPECT_EQ(tree->GetItemText(box), "box");
        tree->SelectItem(box);  // queries today: the row of 5 March is not in it
        wxdialogtest::Settle();
        EXPECT_EQ(Find<wxListCtrl>(*dlg, 14113)->GetItemCount(), 0);
        EXPECT_EQ(c.QueriedLabelId(), Utf8StringToWide(runtest::kLabelId));
        Find<wxDatePickerCtrl>(*dlg, 14114)->SetValue(wxDateTime(5, wxDateTime::Mar, 2024));
        wxdialogtest::Click(*dlg, 14116);
        auto* list = Find<wxListCtrl>(*dlg, 14113);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 1), "2");
        EXPECT_EQ(list->GetItemText(0, 2), "K1");
        EXPECT_EQ(list->GetItemText(1, 2), "K2");
        EXPECT_NE(list->GetItemTextColour(1), list->GetItemTextColour(0)) << "the reprint's row is tinted";
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxdialogtest::Click(*dlg, 14117);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_TRUE(jobs[0].fromPrintLog);
    });
    EXPECT_EQ(r, wxID_CANCEL);

    // Row 0 was printed, row 1 reprinted: only the reprint's detail carries the mark.
    auto detail = MakeLogDetailView(nullptr, c.DetailOf(0));
    EXPECT_EQ(RunAndPress(*detail, "log_detail", wxID_OK,
                          [&] {
                              EXPECT_EQ(Find<wxTextCtrl>(*detail, 15253)->GetValue(),
                                        wxString::FromUTF8("品名: 苹果\r\n"));
                              EXPECT_EQ(detail->FindWindow(kReprintMarkId), nullptr);
                          }),
              wxID_OK);
    auto reprinted = MakeLogDetailView(nullptr, c.DetailOf(1));
    EXPECT_EQ(RunAndPress(*reprinted, "log_detail_reprint", wxID_OK,
                          [&] {
                              auto* mark = Find<wxStaticText>(*reprinted, kReprintMarkId);
                              ASSERT_NE(mark, nullptr);
                              EXPECT_EQ(mark->GetLabel(), wxString::FromUTF8("补打记录"));
                              EXPECT_TRUE(mark->IsShownOnScreen());
                              EXPECT_EQ(Find<wxTextCtrl>(*reprinted, 15253)->GetValue(),
                                        wxString::FromUTF8("品名: 苹果\r\n"));
                          }),
              wxID_OK);
}

}  // namespace
