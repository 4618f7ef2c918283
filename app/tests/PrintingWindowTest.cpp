// Printing from the designer, as a user meets it in the real main frame under
// Xvfb with synthesized input: the sample print of the toolbar, the dialogs of
// the print targets reached from it, the data menu's dialogs without a label,
// the print-log viewer, and the print dialog during a long run. Screenshots go
// to build/<preset>/artifacts/printing_*.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/CommandIds.h"
#include "data/CDataSetDlg.h"
#include "data/CDataSourceDlg.h"
#include "platform/dialogs/testing/WxDialogDriver.h"
#include "platform/framework/UIHostPanel.h"
#include "platform/win/Files.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"
#include "printing/UIBasePrint.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/tests/SettingsTestSupport.h"
#include "printing/wx/PreviewDialog.h"
#include "ui/UIControl.h"
#include "ui/UINumericUpDown.h"

using namespace apptest;
using namespace wxtest;

// Real X input that leaves the events to whatever loop runs (a print run pumps the window's events
// itself, inside the print button's handler): XInput.cpp.
bool XClickAtScreen(int x, int y);
bool XPressKey(const char* keyName);
bool XScreenPixels(int x, int y, int width, int height, std::vector<unsigned char>& rgb);

namespace {

// Clicks the control with that id in dlg where a user would.
void ClickControl(wxWindow& dlg, int id) {
    wxWindow* w = dlg.FindWindow(id);
    ASSERT_NE(w, nullptr) << "no control " << id;
    ClickAt(wxtest::CentreOf(w));
}

// Clicks into a text box and types, as a user does.
void TypeInto(wxWindow& dlg, int id, const char* text) {
    auto* box = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id));
    ASSERT_NE(box, nullptr) << "no text box " << id;
    wxtest::TypeInto(box, text);
}

// The message boxes of the program (GTK's own dialogs, outside wx's window
// list): their texts are recorded, and each is answered with Enter once it is
// on screen with the keyboard, as a user does.
class MessageBoxes : public wxModalDialogHook {
public:
    MessageBoxes() { Register(); }
    ~MessageBoxes() override { Unregister(); }
    std::vector<std::u16string> texts;
    int open = 0;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) return wxID_NONE;
        texts.push_back(tarnok::FromWx(box->GetMessage()));
        ++open;
        auto* answer = new wxTimer;
        auto ticks = std::make_shared<int>(0);
        answer->Bind(wxEVT_TIMER, [box, answer, ticks](wxTimerEvent&) {
            GtkWidget* w = static_cast<GtkWidget*>(box->GetHandle());
            const bool ready = w && gtk_widget_get_mapped(w) && gtk_window_has_toplevel_focus(GTK_WINDOW(w));
            if (!ready && ++*ticks < 100) return;  // a box that never takes the keyboard still gets the key
            // The box runs its own loop: the key goes to the X server, not through wx's simulator.
            XPressKey("Return");
            if (ready) answer->Stop();
        });
        answer->Start(50);
        answers_.push_back(answer);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dynamic_cast<wxMessageDialogBase*>(dialog)) --open;
        for (wxTimer* t : answers_) t->Stop();
    }

public:
    void Clear() {
        for (wxTimer* t : answers_) delete t;
        answers_.clear();
    }

private:
    std::vector<wxTimer*> answers_;
};

class PrintingSession : public DesignerWindowSession {
protected:
    MessageBoxes boxes;

    // The settings file goes into the data root.
    void PrepareRoot(const fs::path& root) override { fs::create_directories(root); }
    void TearDown() override {
        boxes.Clear();
        DesignerWindowSession::TearDown();
    }

    // A saved label of the user's library, opened in the designer.
    CQOVProDoc* OpenLabel(const tarnok::vmq::Image& image, const std::string& name = "demo") {
        const std::string folder = tarnok::WideStringToUtf8(App().data.UserLabelsFolder());
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name + ".vmq";
        const std::vector<uint8_t> bytes = runtest::Bytes(image);
        EXPECT_TRUE(win::WriteFileAtomic(path, bytes.data(), bytes.size()));
        App().HandleOpenRequest(tarnok::Utf8StringToWide(path));
        frame->SyncTabs();
        Pump(200);
        return App().documents.empty() ? nullptr : App().documents.back().get();
    }

    // Prints go to a printer on the network at peer's port, with no pause between labels.
    static void PrintToPeerAtOnce(const runtest::PrintPeer& peer) {
        tarnok::CIniFile ini(tarnok::GetProgramIniPath());
        runtest::ChooseNetworkTarget(ini, peer.port());
        ini.WriteInt(u"DEFAULT", u"PrintInterval", 0);
    }

    // A label with one text bound to the column "name", opened in the designer.
    CQOVProDoc* OpenNameLabel() {
        tarnok::vmq::Image label = runtest::Label();
        runtest::Text(label, "name");
        return OpenLabel(label);
    }

    // count rows of the column "name": P1, P2, ...
    static std::string NameRows(int count) {
        std::string rows = "[";
        for (int i = 1; i <= count; ++i)
            rows += (i > 1 ? ",{\"name\":\"P" : "{\"name\":\"P") + std::to_string(i) + "\"}";
        return rows + "]";
    }

    static std::string StatusText(wxFrame* f, int field) {
        wxStatusBar* bar = f->GetStatusBar();
        return bar ? bar->GetStatusText(field).ToStdString(wxConvUTF8) : std::string();
    }
};

// ---- the sample print

TEST_F(PrintingSession, TheSamplePrintButtonSendsTheLabelToTheChosenPrinter) {
    runtest::PrintPeer peer;
    {
        tarnok::CIniFile ini(tarnok::GetProgramIniPath());
        runtest::ChooseNetworkTarget(ini, peer.port());
        ini.WriteInt(u"DEFAULT", u"PrintType", 0);
        ini.WriteInt(u"DEFAULT", u"PrintedClose", 1);
    }
    tarnok::vmq::Image label = runtest::Label();
    runtest::Code128(label, "code").content = "SAMPLEAB";  // ZPL carries a code's content as text
    ASSERT_NE(OpenLabel(label), nullptr);

    wxdialogtest::NextDialog sample;
    bool shown = false;
    sample.Expect("打印", [&](wxDialog& d) {
        shown = true;
        SaveShot(&d, "printing_sample.png");
        ClickControl(d, wxID_OK);  // "打印"
        PumpUntil([&] { return !d.IsModal(); });
    });
    ClickTool(cmd::kSamplePrint);
    ASSERT_TRUE(PumpUntil([&] { return shown && !peer.Jobs().empty(); }, 10000))
        << "no sample reached the printer";
    ASSERT_EQ(peer.Jobs().size(), 1u);
    EXPECT_NE(peer.Jobs()[0].data.find("SAMPLEAB"), std::string::npos)
        << "the label's own content: " << peer.Jobs()[0].data;
    EXPECT_TRUE(PumpUntil([&] { return StatusText(frame, 2).find("打印成功！") != std::string::npos; }))
        << StatusText(frame, 2);
}

// ---- the network port dialog reached from the sample print

// Runs the sample print's "设置", the port page's "添加端口" and the kind "TCP/IP 端口"; step
// drives the "添加 TCP/IP 端口" dialog.
class NetworkPortSession : public PrintingSession {
protected:
    void RunNetworkPortDialog(const std::function<void(wxDialog&)>& step) {
        tarnok::vmq::Image label = runtest::Label();
        runtest::Text(label, "name");
        ASSERT_NE(OpenLabel(label), nullptr);
        wxdialogtest::NextDialog sample, settings, kinds, search;
        bool reached = false;
        sample.Expect("打印", [&](wxDialog& d) {
            ClickControl(d, 13235);  // "设置"
            ClickControl(d, wxID_CANCEL);
        });
        settings.Expect("打印设置-请选择一个目标端口或打印机", [&](wxDialog& d) {
            auto* book = dynamic_cast<wxNotebook*>(d.FindWindow(tarnok::CPrintSetting::kTabControlId));
            ASSERT_NE(book, nullptr);
            book->SetSelection(tarnok::CPrintSetting::kPortTab);
            Pump(100);
            ClickControl(d, 13242);  // "添加端口"
            ClickControl(d, wxID_CANCEL);
        });
        kinds.Expect("请选择端口类型", [&](wxDialog& d) {
            auto* choice = dynamic_cast<wxChoice*>(d.FindWindow(15398));
            ASSERT_NE(choice, nullptr);
            choice->SetSelection(choice->FindString(wxString::FromUTF8("TCP/IP 端口")));
            ClickControl(d, wxID_OK);
        });
        search.Expect("添加 TCP/IP 端口", [&](wxDialog& d) {
            reached = true;
            step(d);
        });
        ClickTool(cmd::kSamplePrint);
        EXPECT_TRUE(reached) << "the network port dialog did not come up";
    }
};

TEST_F(NetworkPortSession, AProbeRefusedByThePeerLeavesTheDialogUsable) {
    settingstest::TcpPeer notAPrinter([](int fd, const std::string&) {
        const auto reply = settingstest::ProbeReply(1, "");
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    });
    bool closedByClick = false;
    RunNetworkPortDialog([&](wxDialog& d) {
        TypeInto(d, tarnok::CSearchPrinter::kAddressId, "127.0.0.1");
        TypeInto(d, tarnok::CSearchPrinter::kPortId, std::to_string(notAPrinter.port).c_str());
        ClickControl(d, wxID_OK);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty() && boxes.open == 0; }, 10000));
        EXPECT_EQ(boxes.texts.back(), u"目标主机不是打印机！");
        Pump(200);
        SaveShot(&d, "printing_tcp_port_refused.png");
        // The dialog takes the user's input again: a click on 取消 closes it.
        ClickControl(d, wxID_CANCEL);
        closedByClick = PumpUntil([&] { return !d.IsModal(); }, 3000);
    });
    EXPECT_TRUE(closedByClick) << "the dialog ignored the click after the refusal";
    EXPECT_EQ(notAPrinter.connections.load(), 1);
}

TEST_F(NetworkPortSession, APrinterNameThatCannotBeStoredIsRefusedWithItsReason) {
    settingstest::TcpPeer badName([](int fd, const std::string&) {
        const auto reply = settingstest::ProbeReply(0, "Bad\nPrintPort=X");
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    });
    bool stayedOpen = false;
    RunNetworkPortDialog([&](wxDialog& d) {
        TypeInto(d, tarnok::CSearchPrinter::kAddressId, "127.0.0.1");
        TypeInto(d, tarnok::CSearchPrinter::kPortId, std::to_string(badName.port).c_str());
        ClickControl(d, wxID_OK);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty() && boxes.open == 0; }, 10000));
        stayedOpen = d.IsModal();
        ClickControl(d, wxID_CANCEL);
        PumpUntil([&] { return !d.IsModal(); }, 3000);
    });
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), tarnok::kBadPrinterName);
    EXPECT_TRUE(stayedOpen);
    // Nothing of the port was written: no section, and the chosen target is untouched.
    std::vector<std::u16string> sections;
    tarnok::CIniFile(tarnok::GetProgramIniPath()).GetSectionNames(sections);
    for (const auto& name : sections) EXPECT_EQ(name.rfind(u"NETWORK", 0), std::u16string::npos);
    std::u16string port;
    tarnok::CIniFile(tarnok::GetProgramIniPath()).GetString(u"DEFAULT", u"PrintPort", port);
    EXPECT_TRUE(port.empty()) << tarnok::WideStringToUtf8(port);
}

// ---- the data menu without a label

// Presses Esc in the modal dialog, with the focus in it, until it closes: a key that reached the
// screen before the dialog had the focus is pressed again.
bool PressEscUntilClosed(wxDialog& d) {
    return GiveUntil([] { wxUIActionSimulator().Char(WXK_ESCAPE); }, [&] { return !d.IsModal(); }, &d);
}

// Waits for the modal dialog with that id, presses Esc in it, and waits for it to close.
struct EscCloses {
    bool shown = false, closed = false;
    wxdialogtest::WhenModal when;
    explicit EscCloses(int id, const char* shot)
        : when(id, [this, shot](wxDialog& d) {
              shown = true;
              SaveShot(&d, shot);
              closed = PressEscUntilClosed(d);
          }) {}
};

TEST_F(PrintingSession, TheDataMenuOpensTheDataSourcesAndSetsWithoutALabelAndEscClosesThem) {
    ASSERT_TRUE(App().documents.empty());
    const std::pair<char, int> entries[] = {{'s', tarnok::CDataSourceDlg::IDD},
                                            {'c', tarnok::CDataSetDlg::IDD}};
    for (const auto& [entry, id] : entries) {
        EscCloses esc(id, entry == 's' ? "printing_data_sources.png" : "printing_data_sets.png");
        ChooseFromMenu(frame, 'd', entry);
        EXPECT_TRUE(PumpUntil([&] { return esc.shown; })) << "no dialog for " << entry;
        EXPECT_TRUE(esc.closed) << "Esc did not close the dialog of " << entry;
    }
}

// ---- the print-log viewer

TEST_F(PrintingSession, ThePrintLogOpensOnTheLabelPrintedLastAndEscClosesIt) {
    // Two labels of the library, each with rows in its log; the second was printed last.
    const char* ids[] = {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "7C9E6679-7425-40DE-944B-E07FC1F90AE7"};
    const char* names[] = {"older", "newer"};
    const std::string folder = tarnok::WideStringToUtf8(App().data.UserLabelsFolder());
    std::filesystem::create_directories(folder);
    std::vector<std::string> logs;
    for (int i = 0; i < 2; ++i) {
        const auto bytes = runtest::Bytes(runtest::Label(1, 1, ids[i]));
        ASSERT_TRUE(win::WriteFileAtomic(folder + "/" + names[i] + ".vmq", bytes.data(), bytes.size()));
        std::u16string logPath;
        ASSERT_TRUE(GetLabelLogPath(tarnok::Utf8StringToWide(ids[i]), logPath));
        SQLiteHelper* log = OpenLogDatabase(logPath);
        ASSERT_NE(log, nullptr);
        for (int row = 0; row <= i; ++row) {
            const std::string data = std::string("{\"name\":\"") + names[i] + std::to_string(row) + "\"}";
            ASSERT_TRUE(log->InsertLog(1, "", 0, data.data(), static_cast<int>(data.size())));
        }
        logs.push_back(tarnok::WideStringToUtf8(logPath));
    }
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& part : {logs[0], logs[0] + "-wal"}) {
        std::error_code ec;
        std::filesystem::last_write_time(part, hourAgo, ec);
    }

    wxdialogtest::NextDialog viewer;
    bool shown = false, closed = false;
    wxString selected;
    std::vector<wxString> rows;
    viewer.Expect("打印日志", [&](wxDialog& d) {
        shown = true;
        Pump(200);
        SaveShot(&d, "printing_log_viewer.png");
        auto* tree = dynamic_cast<wxTreeCtrl*>(d.FindWindow(14121));
        auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(14113));
        ASSERT_TRUE(tree && list);
        if (tree->GetSelection().IsOk()) selected = tree->GetItemText(tree->GetSelection());
        for (long r = 0; r < list->GetItemCount(); ++r) rows.push_back(list->GetItemText(r, 3));
        closed = PressEscUntilClosed(d);
    });
    ChooseFromMenu(frame, 'd', 'l');
    ASSERT_TRUE(PumpUntil([&] { return shown; })) << "the print log did not open";
    EXPECT_EQ(selected, "newer");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("newer0"), wxString::npos) << rows[0];
    EXPECT_NE(rows[1].find("newer1"), wxString::npos) << rows[1];
    EXPECT_TRUE(closed) << "Esc did not close the print log";
}

// ---- the print dialog

// The print dialog on screen, if any.
tarnok::PreviewDialog* ShownPrintDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<tarnok::PreviewDialog*>(w); d && d->IsShownOnScreen()) return d;
    return nullptr;
}

// Where a control of the print dialog's tree is on the screen (its centre, or a point left of it).
wxPoint OnScreen(tarnok::PreviewDialog& d, tarnok::UIControl* c, int fromLeft = -1) {
    const win::RECT r = c->GetWindowRect();
    const int x = fromLeft < 0 ? (r.left + r.right) / 2 : r.left + fromLeft;
    return d.HostPanel()->wxWindow::ClientToScreen(wxPoint(x, (r.top + r.bottom) / 2));
}

TEST_F(PrintingSession, CtrlASelectsTheDigitsOfThePrintDialogsSpinBoxes) {
    ASSERT_NE(OpenNameLabel(), nullptr);
    bool checked = false;
    int interval = -2, copies = -2;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tarnok::PreviewDialog* d = ShownPrintDialog();
        if (!d || checked) return;
        checked = true;
        driver.Stop();
        tarnok::CQOVPreviewPro& c = d->Controller();
        PumpUntil([&] { return c.Root()->IsEnabled(); });
        wxUIActionSimulator keys;
        // The click into a box and Ctrl+A are given again until the digits are selected (a click
        // or key that came before the dialog took input is lost); the digit only once.
        auto selectAll = [&](tarnok::UINumericUpDown* spin) {
            GiveUntil(
                [&] {
                    ClickAt(OnScreen(*d, spin, 10));
                    keys.Char('a', wxMOD_CONTROL);
                },
                [&] { return spin->IsAllSelected(); });
        };
        // The interval shows 1: Ctrl+A, then 0 makes it 0 (not 10).
        selectAll(c.IntervalSpin());
        SaveShot(d, "printing_spin_selected.png");
        keys.Char('0');
        PumpUntil([&] { return c.IntervalSpin()->GetRawValue() != 1; }, 2000);
        interval = c.IntervalSpin()->GetRawValue();
        // The copies show 1: Ctrl+A, then 5 makes 5 copies (not 15).
        selectAll(c.CopiesSpin());
        keys.Char('5');
        PumpUntil([&] { return c.CopiesSpin()->GetRawValue() != 1; }, 2000);
        copies = c.CopiesSpin()->GetRawValue();
        PressEscUntilClosed(*d);
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    driver.Start(100);
    ClickTool(cmd::kPrint);
    driver.Stop();
    ASSERT_TRUE(checked) << "the print dialog did not come up";
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(copies, 5);
}

// What the X server shows of the window now (read from the server itself: a screen DC of wx can
// hand back an older picture while a run is in progress).
wxImage ServerPicture(wxWindow* w) {
    const wxPoint at = w->ClientToScreen(wxPoint(0, 0));
    const wxSize size = w->GetClientSize();
    std::vector<unsigned char> rgb;
    if (!XScreenPixels(at.x, at.y, size.x, size.y, rgb)) return wxImage();
    wxImage image(size.x, size.y, false);
    std::memcpy(image.GetData(), rgb.data(), rgb.size());
    return image;
}

bool SamePicture(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

TEST_F(PrintingSession, ThePrintDialogShowsThePagePrintingDuringALongRunAndEscStopsIt) {
    // 1,000 labels to a printer that takes a moment for each.
    runtest::PrintPeer peer([](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return 0;
    });
    PrintToPeerAtOnce(peer);
    CQOVProDoc* doc = OpenNameLabel();
    ASSERT_NE(doc, nullptr);
    const std::string rows = NameRows(1000);

    enum class Step { Open, Printing, FirstShot, Stopping, Done } step = Step::Open;
    wxImage first, second;
    size_t jobsAtFirst = 0;
    bool differed = false, stoppedSeen = false;
    tarnok::PrintRunResult::End end = tarnok::PrintRunResult::End::Finished;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tarnok::PreviewDialog* d = ShownPrintDialog();
        if (!d) {
            if (step == Step::Stopping) step = Step::Done;  // the run stopped and the dialog closed
            return;
        }
        tarnok::CQOVPreviewPro& c = d->Controller();
        const size_t jobs = peer.Jobs().size();
        switch (step) {
            case Step::Open:
                if (!c.Root()->IsEnabled() || c.PageList()->Pages().ItemCount() != 1000) return;
                {
                    const wxPoint at = OnScreen(*d, c.FindControl(tarnok::kIdPrint));
                    XClickAtScreen(at.x, at.y);
                }
                step = Step::Printing;
                return;
            case Step::Printing:
                if (jobs < 5) return;
                first = ServerPicture(d->HostPanel());
                jobsAtFirst = jobs;
                step = Step::FirstShot;
                return;
            case Step::FirstShot:
                if (jobs < jobsAtFirst + 10) return;
                second = ServerPicture(d->HostPanel());
                differed = !SamePicture(first, second);

                if (!differed && jobs < 900) return;  // the next repaint may still come
                first.SaveFile(wxString::FromUTF8(ArtifactPath("printing_run_1.png")), wxBITMAP_TYPE_PNG);
                second.SaveFile(wxString::FromUTF8(ArtifactPath("printing_run_2.png")), wxBITMAP_TYPE_PNG);
                XPressKey("Escape");
                step = Step::Stopping;
                return;
            case Step::Stopping:
                if (c.IsPrinting()) return;
                end = c.LastRun().end;
                stoppedSeen = true;
                step = Step::Done;
                return;
            case Step::Done:
                return;
        }
    });
    driver.Start(50);
    EXPECT_TRUE(doc->PrintReceivedRows(rows));  // the rows the quick-input plug-in hands over
    driver.Stop();
    if (step == Step::Stopping) step = Step::Done;  // the dialog closed before the driver saw the run end
    ASSERT_EQ(step, Step::Done) << "the run did not get through: " << peer.Jobs().size() << " jobs, differed "
                                << differed;
    EXPECT_TRUE(differed) << "the dialog's picture stayed the same while " << jobsAtFirst
                          << "+ pages printed";
    if (stoppedSeen) EXPECT_EQ(end, tarnok::PrintRunResult::End::Stopped);
    EXPECT_LT(peer.Jobs().size(), 1000u) << "Esc did not stop the run";
}

// The title of 设置's dialog, the print-target dialog.
constexpr const char* kTargetDialogTitle = "打印设置-请选择一个目标端口或打印机";

// Picks 文件 in the print-target dialog as a user does: its tab, the folder typed in, 确定. True
// when the dialog took it and closed.
bool ChooseFileTargetIn(wxDialog& s, const std::string& folder) {
    auto* book = dynamic_cast<wxNotebook*>(s.FindWindow(tarnok::CPrintSetting::kTabControlId));
    if (!book) return false;
    book->SetSelection(tarnok::CPrintSetting::kFileTab);
    Pump(100);
    TypeInto(s, 15296, folder.c_str());
    return ClickUntil(s.FindWindow(wxID_OK), [&] { return !s.IsModal(); });
}

// Clicks 设置 of the print dialog until its dialog has come up (a click that came before the tree
// took input is lost); called from a timer, as the dialog runs inside the click.
void ClickTargetChooser(tarnok::PreviewDialog& d, const wxdialogtest::NextDialog& settings) {
    tarnok::CQOVPreviewPro& c = d.Controller();
    if (settings.seen || !c.Root()->IsEnabled()) return;
    const wxPoint at = OnScreen(d, c.FindControl(tarnok::kIdChooseTarget));
    XClickAtScreen(at.x, at.y);
}

// A print dialog hidden while its modal loop still runs would hang the test: after a bounded wait
// that loop is ended here, and left records it.
struct LeftBehindLoop : wxTimer {
    bool left = false;
    int ticks = 0;
    LeftBehindLoop() { Start(200); }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            // Only a dialog whose modal loop still runs while it is hidden counts: one being
            // built, or hidden after its loop ended and not yet destroyed, is fine however long
            // a loaded machine takes.
            auto* d = dynamic_cast<tarnok::PreviewDialog*>(w);
            if (!d || d->IsShown() || !d->IsModal()) continue;
            if (++ticks < 15) return;
            left = true;
            Stop();
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Exit();
            return;
        }
        ticks = 0;
    }
};

// After a finished run, the same dialog's 打印 runs again: 20 labels to a TCP printer, then the
// target changed to 文件 through 设置, and the next press writes the 20 labels as a PDF.
TEST_F(PrintingSession, PrintRunsAgainAfterAFinishedRunToTheTargetChosenMeanwhile) {
    runtest::PrintPeer peer;
    const std::string pdfFolder = dir.str() + "/pdf";
    fs::create_directories(pdfFolder);
    PrintToPeerAtOnce(peer);
    CQOVProDoc* doc = OpenNameLabel();
    ASSERT_NE(doc, nullptr);
    const std::string rows = NameRows(20);
    auto pdfs = [&] {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(pdfFolder)) n += e.path().extension() == ".pdf";
        return n;
    };

    wxdialogtest::NextDialog settings;
    bool targetChosen = false;
    settings.Expect(kTargetDialogTitle,
                    [&](wxDialog& s) { targetChosen = ChooseFileTargetIn(s, pdfFolder); });
    LeftBehindLoop leftBehind;
    enum class Step { Open, FirstRun, SecondRun, Done } step = Step::Open;
    int pressesAfterFirstRun = 0;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tarnok::PreviewDialog* d = ShownPrintDialog();
        if (!d) return;
        tarnok::CQOVPreviewPro& c = d->Controller();
        auto pressPrint = [&] {
            const wxPoint at = OnScreen(*d, c.FindControl(tarnok::kIdPrint));
            XClickAtScreen(at.x, at.y);
        };
        switch (step) {
            case Step::Open:
                if (!c.Root()->IsEnabled() || c.PageList()->Pages().ItemCount() != 20) return;
                pressPrint();
                step = Step::FirstRun;
                return;
            case Step::FirstRun:
                if (c.IsPrinting() || peer.Jobs().size() < 20 || !c.Root()->IsEnabled()) return;
                if (!targetChosen) {
                    ClickTargetChooser(*d, settings);
                    return;
                }
                pressPrint();
                ++pressesAfterFirstRun;
                step = Step::SecondRun;
                return;
            case Step::SecondRun:
                if (c.IsPrinting()) return;
                if (pdfs() == 0) {
                    // Pressed again (a press that came before the tree took input is lost), a few times.
                    if (pressesAfterFirstRun < 3 && c.Root()->IsEnabled()) {
                        pressPrint();
                        ++pressesAfterFirstRun;
                    }
                    return;
                }
                SaveShot(d, "printing_run_again.png");
                step = Step::Done;
                PressEscUntilClosed(*d);
                return;
            case Step::Done:
                return;
        }
    });
    driver.Start(200);
    // Should the second press never print, the dialog is closed after a bounded wait.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (tarnok::PreviewDialog* d = ShownPrintDialog(); d && !d->Controller().IsPrinting())
            d->EndModal(wxID_CANCEL);
    });
    guard.StartOnce(60000);
    EXPECT_TRUE(doc->PrintReceivedRows(rows));
    driver.Stop();
    guard.Stop();
    EXPECT_FALSE(leftBehind.left) << "the print dialog was hidden with its modal loop left running";
    EXPECT_TRUE(targetChosen) << "设置 did not take the 文件 target";
    EXPECT_EQ(peer.Jobs().size(), 20u);
    EXPECT_EQ(step, Step::Done) << "打印 printed nothing after the first run";
    EXPECT_EQ(pdfs(), 1u);
}

// Esc taken just as 设置's dialog has closed, while its loop is still winding down, ends the print
// dialog's modal run: the dialog never hides with its loop left running behind no window.
TEST_F(PrintingSession, EscRightAfterSettingsClosedEndsThePrintDialog) {
    const std::string pdfFolder = dir.str() + "/pdf";
    fs::create_directories(pdfFolder);
    CQOVProDoc* doc = OpenNameLabel();
    ASSERT_NE(doc, nullptr);

    wxdialogtest::NextDialog settings;
    bool targetChosen = false, ended = false;
    settings.Expect(kTargetDialogTitle, [&](wxDialog& s) {
        targetChosen = ChooseFileTargetIn(s, pdfFolder);
        tarnok::PreviewDialog* d = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<tarnok::PreviewDialog*>(w)) d = p;
        if (!d) return;
        // Still inside the settings dialog's loop: the Esc reaches the print dialog from here.
        ended = GiveUntil([] { XPressKey("Escape"); }, [&] { return !d->IsModal(); }, d);
    });
    LeftBehindLoop leftBehind;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (tarnok::PreviewDialog* d = ShownPrintDialog()) ClickTargetChooser(*d, settings);
    });
    driver.Start(200);
    doc->PrintReceivedRows("[{\"name\":\"P1\"}]");
    driver.Stop();
    EXPECT_TRUE(targetChosen) << "设置 did not take the 文件 target";
    EXPECT_TRUE(ended) << "Esc did not end the print dialog";
    EXPECT_FALSE(leftBehind.left) << "the print dialog was hidden with its modal loop left running";
}
}  // namespace
