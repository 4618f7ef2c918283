/*
 * Builds the wx windows for the print-settings controllers: a tabbed print-target chooser, a
 * network-port dialog with a background probe, and small form dialogs for port editors, driver
 * options, TUMRA, auto-save setup, the print wizard and the service grid. Each view fills its
 * controls from a controller passed by reference and writes control values back only on OK or on a
 * button's action. It closes only when the controller's OnOK (or Finish) returns true, so a
 * refused input leaves the dialog open as the user left it. WxPrintSettingDialogs opens these
 * views modally for the controllers, and the Run functions build a WxDialogService, the settings
 * env and the controller, then re-parent the service onto the new view so that later messages
 * appear over it.
 */
#include "printing/wx/SettingsViews.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <cctype>
#include <cstdio>
#include <thread>

#include "platform/dialogs/WxDialogService.h"
#include "printing/PrintWizard.h"
#include "printing/ProgramIni.h"
#include "printing/QOVSetup.h"
#include "printing/SearchPrinter.h"
#include "printing/ServiceGrid.h"

namespace tarnok {

namespace {

// FromUTF8 decodes the literal as UTF-8 rather than in the current locale, so the non-ASCII labels
// come out the same on every system.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// A dialog with a grid of labelled controls above an OK/Cancel row; onOk decides whether it closes.
class FormDialog : public wxDialog {
public:
    // Only the two-column grid is made here; callers add controls with Row and must call Finish
    // last, because Finish sets the sizer, the size and the OK handler.
    FormDialog(wxWindow* parent, const wxString& title)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
        // Column 0 holds the label and column 1 the control, with 6 px gaps.
        grid_ = new wxFlexGridSizer(2, wxSize(6, 6));
        // Column 1 takes any extra width, so the fields stretch when the dialog widens.
        grid_->AddGrowableCol(1);
    }
    // The control is returned unchanged so the caller keeps its typed pointer. The control must
    // already be a child of this dialog. W can also be a sizer, as with the TUMRA channel radios.
    // An empty label still adds a blank text, which keeps checkboxes in the right column.
    template <typename W>
    W* Row(const char* label, W* control) {
        grid_->Add(new wxStaticText(this, wxID_ANY, U(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid_->Add(control, 1, wxEXPAND);
        return control;
    }
    // The grid, an optional extra sizer and the button row are stacked top to bottom. Cancel keeps
    // the dialog's standard handling, which ends the modal loop with wxID_CANCEL.
    void Finish(std::function<bool()> onOk, wxSizer* extra = nullptr, const char* okText = "确定",
                const char* cancelText = "取消") {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid_, 1, wxEXPAND | wxALL, 10);
        if (extra) top->Add(extra, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, U(okText));
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, U(cancelText)), 0, wxALL, 4);
        top->Add(buttons, 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(top);
        // The width has a floor of 360 px. For example, a form that fits at 300 px wide grows to
        // 360, and one at 420 stays at 420. The height stays fitted.
        SetMinSize(wxSize(std::max(GetSize().x, 360), GetSize().y));
        Fit();
        CentreOnParent();
        Bind(
            wxEVT_BUTTON,
            [this, onOk](wxCommandEvent&) {
                // This handler is bound on the dialog itself and never skips, so the default OK
                // handling does not run. The dialog ends only when onOk accepts, and a false
                // return keeps the user's input in place.
                if (onOk()) EndModal(wxID_OK);
            },
            wxID_OK);
    }

private:
    wxFlexGridSizer* grid_;
};

// A selection outside the item range leaves nothing chosen. For example, 3 items with selection 5
// gives wxNOT_FOUND, and GetSelection then returns -1 on OK unless the user picks an item.
wxChoice* MakeChoice(wxWindow* parent, int id, const std::vector<std::u16string>& items, int selection) {
    auto* c = new wxChoice(parent, id);
    for (const auto& item : items) c->Append(ToWx(item));
    c->SetSelection(selection >= 0 && selection < static_cast<int>(items.size()) ? selection : wxNOT_FOUND);
    return c;
}

// Each column is a header and a width in pixels. The list allows a single selection, so Selected
// yields at most one row.
wxListCtrl* MakeList(wxWindow* parent, int id, const std::vector<std::pair<const char*, int>>& columns) {
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxSize(440, 220),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    for (size_t i = 0; i < columns.size(); ++i)
        list->InsertColumn(static_cast<long>(i), U(columns[i].first), wxLIST_FORMAT_LEFT, columns[i].second);
    return list;
}

// Rows of texts into a report list, then the selection.
void Fill(wxListCtrl* list, const std::vector<std::vector<std::u16string>>& rows, int selection) {
    // Freeze and Thaw keep the list from repainting once per row. The list is rebuilt from
    // scratch, each row needs at least one text, and texts beyond the column count are dropped.
    list->Freeze();
    list->DeleteAllItems();
    for (size_t r = 0; r < rows.size(); ++r) {
        long item = list->InsertItem(static_cast<long>(r), ToWx(rows[r][0]));
        for (size_t c = 1; c < rows[r].size() && c < static_cast<size_t>(list->GetColumnCount()); ++c)
            list->SetItem(item, static_cast<long>(c), ToWx(rows[r][c]));
    }
    // A selection of -1 or past the last row leaves nothing selected; callers pass -1 on purpose
    // for that.
    if (selection >= 0 && selection < list->GetItemCount()) {
        list->SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(selection);
    }
    list->Thaw();
}

// Gives the first selected row, or -1 when none is selected. Callers store this value directly in
// the controller's selection fields, so -1 reaches the controller as "no selection".
int Selected(wxListCtrl* list) {
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// ---- The print-target dialog

class PrintSettingView : public wxDialog {
public:
    // c_.Open() runs before any page is built, because the pages read the controller's lists,
    // folder and tab texts. The pages are added in a fixed order (printers, ports, file), so
    // notebook indices 0 to 2 match the first three tab texts, and OnOk stores the index of the
    // page in view.
    PrintSettingView(wxWindow* parent, CPrintSetting& c)
        : wxDialog(parent, wxID_ANY, U("打印设置-请选择一个目标端口或打印机"), wxDefaultPosition,
                   wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
          c_(c) {
        c_.Open();
        book_ = new wxNotebook(this, CPrintSetting::kTabControlId);
        const auto tabs = c_.TabTexts();
        BuildPrinterPage(tabs[0]);
        BuildPortPage(tabs[1]);
        BuildFilePage(tabs[2]);
        // The service page and a text-only page exist only when the controller returns more than
        // three tab texts, taking tabs[3] and tabs[4]. Only then is services_ non-null.
        if (tabs.size() > 3) {
            BuildServicePage(tabs[3]);
            auto* server = new wxPanel(book_, 13013);
            auto* s = new wxBoxSizer(wxVERTICAL);
            s->Add(new wxStaticText(
                       server, wxID_ANY,
                       U("将目标打印端口设为服务器时，只会将打印数据上传到服务器，而不会真实打印到打印机。")),
                   0, wxALL, 12);
            server->SetSizer(s);
            book_->AddPage(server, ToWx(tabs[4]));
        }
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(book_, 1, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, U("确定"));
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, U("取消")), 0, wxALL, 4);
        top->Add(buttons, 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);
        CentreOnParent();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    }

private:
    // Adds a panel as a new notebook page and returns its vertical sizer through the out parameter
    // for the caller to fill.
    wxPanel* Page(int id, const wxString& text, wxBoxSizer*& sizer) {
        auto* page = new wxPanel(book_, id);
        sizer = new wxBoxSizer(wxVERTICAL);
        page->SetSizer(sizer);
        book_->AddPage(page, text);
        return page;
    }
    // The function is copied into the click handler, so a lambda that captures this stays valid
    // for as long as the button exists.
    static wxButton* Button(wxWindow* page, wxSizer* row, int id, const char* text, std::function<void()> f) {
        auto* b = new wxButton(page, id, U(text));
        b->Bind(wxEVT_BUTTON, [f](wxCommandEvent&) { f(); });
        row->Add(b, 0, wxALL, 3);
        return b;
    }

    // Before calling the controller, the printer buttons copy the widget's current selection into
    // c_.printerSel, because the controller works from that field.
    void BuildPrinterPage(const std::u16string& text) {
        wxBoxSizer* s;
        wxPanel* page = Page(13012, ToWx(text), s);
        printers_ = MakeList(page, kPrinterListId, {{"打印机", 180}, {"类型", 100}, {"状态", 100}});
        s->Add(printers_, 1, wxEXPAND | wxALL, 6);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The controller reloads its printer list, and the redraw keeps c_.printerSel selected
        // while it is still in range.
        Button(page, row, 13015, "刷新列表", [this] {
            c_.FillPrinters();
            ShowPrinters();
        });
        Button(page, row, 13013, "打印机属性", [this] {
            c_.printerSel = Selected(printers_);
            c_.OnPrinterProperties();
        });
        Button(page, row, 15270, "打印参数", [this] {
            c_.printerSel = Selected(printers_);
            c_.OnPrinterParams();
        });
        s->Add(row, 0, wxALL, 3);
        ShowPrinters();
    }
    // Turns each printer record into a three-text row of name, type and state.
    void ShowPrinters() {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& r : c_.printers) rows.push_back({r.name, r.type, r.state});
        Fill(printers_, rows, c_.printerSel);
    }

    // Adding a port needs no selection, while delete and configure first store the chosen row. The
    // list is redrawn only when the controller reports a change.
    void BuildPortPage(const std::u16string& text) {
        wxBoxSizer* s;
        wxPanel* page = Page(13011, ToWx(text), s);
        ports_ = MakeList(page, kPortListId, {{"端口", 180}, {"类型", 80}, {"状态", 60}, {"备注", 90}});
        s->Add(ports_, 1, wxEXPAND | wxALL, 6);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        Button(page, row, 13242, "添加端口", [this] {
            if (c_.OnAddPort()) ShowPorts();
        });
        Button(page, row, 13243, "删除端口", [this] {
            c_.portSel = Selected(ports_);
            if (c_.OnDeletePort()) ShowPorts();
        });
        Button(page, row, 13244, "配置端口", [this] {
            c_.portSel = Selected(ports_);
            if (c_.OnConfigurePort()) ShowPorts();
        });
        s->Add(row, 0, wxALL, 3);
        ShowPorts();
    }
    void ShowPorts() {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& r : c_.ports) rows.push_back({r.name, r.type, r.state, r.note});
        Fill(ports_, rows, c_.portSel);
    }

    // The Set button first stores the typed text in c_.folder, so the chooser starts from it. The
    // box is rewritten only when the controller reports a new choice.
    void BuildFilePage(const std::u16string& text) {
        wxBoxSizer* s;
        wxPanel* page = Page(15242, ToWx(text), s);
        auto* group = new wxStaticBoxSizer(wxVERTICAL, page, U("输出目录"));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        folder_ = new wxTextCtrl(page, 15296, ToWx(c_.folder), wxDefaultPosition, wxSize(320, -1));
        row->Add(folder_, 1, wxEXPAND | wxALL, 3);
        Button(page, row, 15301, "设置", [this] {
            c_.folder = FromWx(folder_->GetValue());
            if (c_.OnChooseFolder()) folder_->SetValue(ToWx(c_.folder));
        });
        group->Add(row, 0, wxEXPAND);
        group->Add(
            new wxStaticText(page, wxID_ANY, U("注意：一次最多支持输出100张标签到PDF中,超出部分将被丢弃")), 0,
            wxALL, 6);
        s->Add(group, 0, wxEXPAND | wxALL, 8);
    }

    // Same layout as the port page. Here delete needs the selected row first, and refresh reloads
    // through FillServices before the redraw.
    void BuildServicePage(const std::u16string& text) {
        wxBoxSizer* s;
        wxPanel* page = Page(15229, ToWx(text), s);
        services_ =
            MakeList(page, kServiceListId, {{"#", 90}, {"打印服务", 130}, {"打印机", 130}, {"状态", 60}});
        s->Add(services_, 1, wxEXPAND | wxALL, 6);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        Button(page, row, 13242, "添加服务", [this] {
            if (c_.OnAddService()) ShowServices();
        });
        Button(page, row, 13243, "删除服务", [this] {
            c_.serviceSel = Selected(services_);
            if (c_.OnDeleteService()) ShowServices();
        });
        Button(page, row, 13244, "刷新列表", [this] {
            c_.FillServices();
            ShowServices();
        });
        s->Add(row, 0, wxALL, 3);
        ShowServices();
    }
    void ShowServices() {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& r : c_.services) rows.push_back({r.name, r.type, r.note, r.state});
        Fill(services_, rows, c_.serviceSel);
    }

    // All the state is gathered before validation: the page in view, each list's selection, and
    // the folder text. The service selection is read only when that page exists. If c_.OnOK
    // refuses, every page stays as the user left it.
    void OnOk() {
        c_.tab = book_->GetSelection();
        c_.printerSel = Selected(printers_);
        c_.portSel = Selected(ports_);
        if (services_) c_.serviceSel = Selected(services_);
        c_.folder = FromWx(folder_->GetValue());
        if (c_.OnOK()) EndModal(wxID_OK);
    }

    // The controller belongs to the caller and must outlive this dialog. The widget pointers
    // belong to the wx window tree.
    CPrintSetting& c_;
    wxNotebook* book_;
    wxListCtrl *printers_ = nullptr, *ports_ = nullptr, *services_ = nullptr;
    wxTextCtrl* folder_ = nullptr;
};

// ---- The network-port dialog

class SearchPrinterView : public wxDialog {
public:
    // The address and port fields are always shown. The search list with its start and stop
    // buttons is built now but stays hidden until Advanced is pressed. Both timers post their
    // events to this dialog: rounds_ starts a search round and drain_ collects the replies.
    SearchPrinterView(wxWindow* parent, CSearchPrinter& c)
        : wxDialog(parent, wxID_ANY, U("添加 TCP/IP 端口"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE),
          c_(c),
          rounds_(this),
          drain_(this) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, wxSize(6, 6));
        grid->Add(new wxStaticText(this, wxID_ANY, U("IP地址：")), 0, wxALIGN_CENTER_VERTICAL);
        address_ = new wxTextCtrl(this, CSearchPrinter::kAddressId, ToWx(c_.address), wxDefaultPosition,
                                  wxSize(200, -1));
        grid->Add(address_);
        grid->Add(new wxStaticText(this, wxID_ANY, U("端口号：")), 0, wxALIGN_CENTER_VERTICAL);
        port_ = new wxTextCtrl(this, CSearchPrinter::kPortId, ToWx(c_.port), wxDefaultPosition,
                               wxSize(100, -1), 0, wxTextValidator(wxFILTER_DIGITS));
        port_->SetMaxLength(5);
        grid->Add(port_);
        top->Add(grid, 0, wxALL, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* advanced = new wxButton(this, 13276, U("高级"));
        buttons->Add(advanced, 0, wxALL, 4);
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, U("确定"));
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, U("取消")), 0, wxALL, 4);
        top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

        list_ = MakeList(this, 13268, {{"打印机", 100}, {"IP地址", 100}, {"端口号", 100}});
        start_ = new wxButton(this, 13269, U("开始搜索"));
        stop_ = new wxButton(this, 13270, U("停止搜索"));
        stop_->Disable();
        search_ = new wxBoxSizer(wxVERTICAL);
        search_->Add(list_, 1, wxEXPAND | wxALL, 6);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(start_, 0, wxALL, 3);
        row->Add(stop_, 0, wxALL, 3);
        search_->Add(row);
        top->Add(search_, 1, wxEXPAND);
        // The search area is hidden before SetSizerAndFit, so the first size leaves it out.
        top->Show(search_, false);
        SetSizerAndFit(top);
        CentreOnParent();

        // The search area is shown once, its button disappears, and Fit grows the dialog to
        // include it.
        advanced->Bind(wxEVT_BUTTON, [this, advanced, top](wxCommandEvent&) {
            advanced->Hide();
            top->Show(search_, true);
            Fit();
        });
        start_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(); });
        stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); });
        // Picking a found row lets the controller set the address and port, which the two fields
        // then show.
        list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
            c_.ChooseRow(static_cast<int>(e.GetIndex()));
            address_->SetValue(ToWx(c_.address));
            port_->SetValue(ToWx(c_.port));
        });
        rounds_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { c_.SearchRound(); });
        drain_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // A redraw happens only when DrainReplies reports something new, which avoids
            // rebuilding the list every 100 ms.
            if (c_.DrainReplies()) ShowRows();
        });
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_CANCEL); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });
    }

private:
    // The timers run only when the controller has started a search. The start and stop buttons
    // then swap their enabled state, so only one of them can be pressed.
    void Start() {
        if (!c_.StartSearch()) return;
        rounds_.Start(5000);
        drain_.Start(100);
        start_->Disable();
        stop_->Enable();
    }
    // The timers are stopped before StopSearch, so no timer callback reaches the controller while
    // it stops. A last drain then shows the replies that arrived up to that point.
    void Stop() {
        rounds_.Stop();
        drain_.Stop();
        c_.StopSearch();
        if (c_.DrainReplies()) ShowRows();
        start_->Enable();
        stop_->Disable();
    }
    void End(int result) {
        if (probing_) return;  // Esc and the close box wait for the probe's answer
        Stop();                // the thread is joined before the dialog goes
        EndModal(result);
    }
    void ShowRows() {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& r : c_.rows) rows.push_back({r.name, r.address, r.port});
        Fill(list_, rows, -1);
    }
    // The typed fields go to the controller first. If CheckFields refuses them, nothing is
    // disabled and the dialog stays open.
    void OnOk() {
        c_.address = FromWx(address_->GetValue());
        c_.port = FromWx(port_->GetValue());
        if (!c_.CheckFields()) return;
        // The probe waits on the network: off this thread, with the window kept drawn and its
        // controls idle. The window itself stays enabled: under GTK a dialog made insensitive and
        // sensitive again while its button's click is handled takes no click or key afterwards.
        std::vector<wxWindow*> idle;
        // Only the children enabled at this moment are disabled and remembered. Controls already
        // disabled, such as the stop button when no search runs, stay disabled afterwards.
        for (wxWindow* w : GetChildren()) {
            if (w->IsThisEnabled()) {
                w->Disable();
                idle.push_back(w);
            }
        }
        // While this flag is set, End ignores Esc and the close box.
        probing_ = true;
        CSearchPrinter::ProbeOutcome outcome;
        std::atomic<bool> done{false};
        // The thread captures outcome and done by reference; both stay alive until the join below.
        std::thread probe([&] {
            outcome = c_.Probe();
            done = true;
        });
        // Events are handled every 10 ms until the probe ends, so the window repaints and its
        // timers keep firing. Yield(true) does nothing when a yield is already in progress.
        while (!done) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        probe.join();
        probing_ = false;
        for (wxWindow* w : idle) w->Enable();
        // The controller judges the outcome. On success, End stops any search and closes the
        // dialog with OK; otherwise the dialog stays open with its controls enabled again.
        if (c_.Finish(outcome)) End(wxID_OK);
    }

    CSearchPrinter& c_;
    wxTextCtrl *address_, *port_;
    wxListCtrl* list_;
    wxButton *start_, *stop_;
    wxBoxSizer* search_;
    wxTimer rounds_, drain_;
    bool probing_ = false;
};

}  // namespace

// The env holds the program's ini path, the dialog service pointer and the cloud-print entry. The
// service is not owned by the env and must outlive every controller built from it.
PrintSettingsEnv ProgramPrintSettingsEnv(DialogService* ui) {
    PrintSettingsEnv env;
    env.iniPath = GetProgramIniPath();
    env.ui = ui;
    env.cloud = ProgramCloudPrint;
    return env;
}

std::unique_ptr<wxDialog> MakePrintSettingView(wxWindow* parent, CPrintSetting& controller) {
    return std::make_unique<PrintSettingView>(parent, controller);
}

// The form captures c and ui by reference, so both must outlive the dialog. The selection is
// stored before OnOK(ui) so the controller sees the chosen kind.
std::unique_ptr<wxDialog> MakeNewPortWizardView(wxWindow* parent, CNewPortWizard& c, DialogService& ui) {
    auto d = std::make_unique<FormDialog>(parent, U("请选择端口类型"));
    wxChoice* kinds = d->Row("端口类型：", MakeChoice(d.get(), 15398, c.kinds, c.selection));
    d->Finish([&c, &ui, kinds] {
        c.selection = kinds->GetSelection();
        return c.OnOK(ui);
    });
    return d;
}

// The show lambda is copied into the refresh handler and keeps the list pointer. Refresh makes the
// controller reload its rows, then redraws them with c.selection.
std::unique_ptr<wxDialog> MakeUsbWizardView(wxWindow* parent, CUSBWizard& c) {
    auto d = std::make_unique<FormDialog>(parent, U("设备列表"));
    wxListCtrl* list = MakeList(d.get(), 13007, {{"#", 60}, {"描述", 120}, {"路径", 200}});
    auto show = [&c, list] {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& r : c.rows) rows.push_back({r.index, r.description, r.path});
        Fill(list, rows, c.selection);
    };
    show();
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(list, 1, wxEXPAND);
    auto* refresh = new wxButton(d.get(), 13008, U("刷新"));
    refresh->Bind(wxEVT_BUTTON, [&c, show](wxCommandEvent&) {
        c.Refresh();
        show();
    });
    extra->Add(refresh, 0, wxTOP, 4);
    d->Finish(
        [&c, list] {
            c.selection = Selected(list);
            return c.OnOK();
        },
        extra);
    return d;
}

// The retry field accepts digits only, and its text is stored as it is in c.timeInterval.
std::unique_ptr<wxDialog> MakeLptEditorView(wxWindow* parent, CEditLPTDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, ToWx(c.Title()));
    auto* retry =
        d->Row("传输重试(T):", new wxTextCtrl(d.get(), 13210, ToWx(c.timeInterval), wxDefaultPosition,
                                              wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS)));
    auto* note = d->Row("备注(N):", new wxTextCtrl(d.get(), 13271, ToWx(c.note)));
    d->Finish([&c, retry, note] {
        c.timeInterval = FromWx(retry->GetValue());
        c.note = FromWx(note->GetValue());
        return c.OnOK();
    });
    return d;
}

// The four choices are indexes into the controller's fixed lists. Reset reloads the controller's
// values and reselects them in the choices; the note box is left untouched.
std::unique_ptr<wxDialog> MakeComEditorView(wxWindow* parent, CEditCOMDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, ToWx(c.Title()));
    auto* rate = d->Row("位/秒(B):", MakeChoice(d.get(), 14013, CEditCOMDlg::Rates(), c.rate));
    auto* bytes = d->Row("数据位(D):", MakeChoice(d.get(), 14014, CEditCOMDlg::ByteSizes(), c.byteSize));
    auto* parity = d->Row("奇偶校验(P):", MakeChoice(d.get(), 14015, CEditCOMDlg::Parities(), c.parity));
    auto* stop = d->Row("停止位(S):", MakeChoice(d.get(), 14016, CEditCOMDlg::StopBitsTexts(), c.stopBits));
    auto* note = d->Row("备注(N):", new wxTextCtrl(d.get(), 13271, ToWx(c.note)));
    auto* extra = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = new wxButton(d.get(), 14018, U("还原为默认值"));
    reset->Bind(wxEVT_BUTTON, [&c, rate, bytes, parity, stop](wxCommandEvent&) {
        c.Reset();
        rate->SetSelection(c.rate);
        bytes->SetSelection(c.byteSize);
        parity->SetSelection(c.parity);
        stop->SetSelection(c.stopBits);
    });
    extra->Add(reset);
    d->Finish(
        [&c, rate, bytes, parity, stop, note] {
            c.rate = rate->GetSelection();
            c.byteSize = bytes->GetSelection();
            c.parity = parity->GetSelection();
            c.stopBits = stop->GetSelection();
            c.note = FromWx(note->GetValue());
            return c.OnOK();
        },
        extra);
    return d;
}

// The spin is limited to 1 to 65535, and the stored port is clamped to fit. For example, 0 shows
// as 1 and 70000 shows as 65535.
std::unique_ptr<wxDialog> MakeTcpEditorView(wxWindow* parent, CEditTCPDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, U("配置 TCP/IP 端口"));
    auto* address = d->Row("IP地址：", new wxTextCtrl(d.get(), CEditTCPDlg::kAddressId, ToWx(c.address)));
    auto* port =
        d->Row("端口号：", new wxSpinCtrl(d.get(), 13212, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                          wxSP_ARROW_KEYS, 1, 65535, std::clamp(c.port, 1, 65535)));
    auto* note = d->Row("备注：", new wxTextCtrl(d.get(), 13271, ToWx(c.note)));
    d->Finish([&c, address, port, note] {
        c.address = FromWx(address->GetValue());
        c.port = port->GetValue();
        c.note = FromWx(note->GetValue());
        return c.OnOK();
    });
    return d;
}

// The device path is shown read-only; only the note is editable and written back.
std::unique_ptr<wxDialog> MakeUsbEditorView(wxWindow* parent, CEditUSBDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, ToWx(c.Title()));
    d->Row("端口(T):", new wxTextCtrl(d.get(), 14047, ToWx(c.path), wxDefaultPosition, wxSize(260, 50),
                                      wxTE_MULTILINE | wxTE_READONLY));
    auto* note = d->Row("备注(N):", new wxTextCtrl(d.get(), 13271, ToWx(c.note)));
    d->Finish([&c, note] {
        c.note = FromWx(note->GetValue());
        return c.OnOK();
    });
    return d;
}

// The box helper puts a checkbox in the right column with an empty label beside it.
std::unique_ptr<wxDialog> MakeDriverEditorView(wxWindow* parent, CEditDriverDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, ToWx(c.Title()));
    auto box = [&](int id, const char* text, bool value) {
        auto* b = new wxCheckBox(d.get(), id, U(text));
        b->SetValue(value);
        return d->Row("", b);
    };
    auto* lang = box(15269, "以指令集方式打印", c.langSet);
    auto* adapt = box(13014, "自适应纸张大小", c.autoAdaptive);
    auto* mono = box(15044, "转为黑白图打印", c.singleColor);
    auto* init = box(15294, "初始化打印机参数", c.initParams);
    auto* conv = box(15295, "DPI转换", c.dpiConvert);
    // The DPI spin is limited to 1 to 10000, with the stored value clamped the same way.
    auto* dpi =
        d->Row("DPI：", new wxSpinCtrl(d.get(), 13218, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 1, 10000, std::clamp(c.dpiValue, 1, 10000)));
    // The current state of the instruction-set box is written into c.langSet first, so the
    // controller's Enabled queries answer for it. This runs once at start and again on every
    // toggle. Disabled boxes keep their values, and OK saves those values as well.
    auto applyRule = [&c, lang, adapt, mono, init] {
        c.langSet = lang->GetValue();
        adapt->Enable(c.AutoAdaptiveEnabled());
        mono->Enable(c.SingleColorEnabled());
        init->Enable(c.InitParamsEnabled());
    };
    applyRule();
    lang->Bind(wxEVT_CHECKBOX, [applyRule](wxCommandEvent&) { applyRule(); });
    d->Finish([&c, lang, adapt, mono, init, conv, dpi] {
        c.langSet = lang->GetValue();
        c.autoAdaptive = adapt->GetValue();
        c.singleColor = mono->GetValue();
        c.initParams = init->GetValue();
        c.dpiConvert = conv->GetValue();
        c.dpiValue = dpi->GetValue();
        return c.OnOK();
    });
    return d;
}

// Channel 1 checks the first radio and 0 checks the second. On OK the channel is read back the
// same way, and becomes -1 if neither radio is set.
std::unique_ptr<wxDialog> MakeTumraEditorView(wxWindow* parent, CEditTumraDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, U("配置 TUMRA 端口"));
    auto* printer = d->Row("图玛RFID打印机：", MakeChoice(d.get(), 15323, c.printers, c.printer));
    auto* paper = d->Row("纸张类型：", MakeChoice(d.get(), 15324, c.papers, c.paper));
    auto* chip = d->Row("芯片类型：", MakeChoice(d.get(), 15325, CEditTumraDlg::Chips(), c.chip));
    auto* channels = new wxBoxSizer(wxHORIZONTAL);
    auto* up = new wxRadioButton(d.get(), 15397, U("上通道"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* down = new wxRadioButton(d.get(), 15398, U("下通道"));
    up->SetValue(c.channel == 1);
    down->SetValue(c.channel == 0);
    channels->Add(up, 0, wxRIGHT, 12);
    channels->Add(down);
    d->Row("通道类型：", channels);
    auto* note = d->Row("备注：", new wxTextCtrl(d.get(), 13271, ToWx(c.note)));
    // A new printer makes the controller rebuild c.papers. The paper choice is refilled with
    // nothing selected, so paper reads -1 on OK unless the user picks one.
    printer->Bind(wxEVT_CHOICE, [&c, printer, paper](wxCommandEvent&) {
        c.OnPrinterChanged(printer->GetSelection());
        paper->Clear();
        for (const auto& p : c.papers) paper->Append(ToWx(p));
    });
    d->Finish([&c, printer, paper, chip, up, down, note] {
        c.printer = printer->GetSelection();
        c.paper = paper->GetSelection();
        c.chip = chip->GetSelection();
        c.channel = up->GetValue() ? 1 : down->GetValue() ? 0 : -1;
        c.note = FromWx(note->GetValue());
        return c.OnOK();
    });
    return d;
}

// The index is written only when the dialog ends with OK.
bool WxPrintSettingDialogs::ChoosePortKind(const std::vector<std::u16string>& kinds, int& index) {
    CNewPortWizard c(kinds);
    auto d = MakeNewPortWizardView(parent_, c, *env_.ui);
    if (d->ShowModal() != wxID_OK) return false;
    index = c.selection;
    return true;
}

// The result is true only when the wizard ended with OK, which requires the controller's OnOK to
// accept.
bool WxPrintSettingDialogs::NewUsbPort() {
    CUSBWizard c(env_);
    return MakeUsbWizardView(parent_, c)->ShowModal() == wxID_OK;
}

std::unique_ptr<wxDialog> MakeSearchPrinterView(wxWindow* parent, CSearchPrinter& controller) {
    return std::make_unique<SearchPrinterView>(parent, controller);
}

// The controller lives on this stack frame and outlives the modal view that uses it.
bool WxPrintSettingDialogs::NewNetworkPort() {
    CSearchPrinter c(env_);
    return MakeSearchPrinterView(parent_, c)->ShowModal() == wxID_OK;
}

// One editor controller is built per port type for the given section. Types without an editor
// return false and open no dialog.
bool WxPrintSettingDialogs::EditPort(PortType type, const std::u16string& section) {
    switch (type) {
        case PortType::LPT: {
            CEditLPTDlg c(env_, section);
            return MakeLptEditorView(parent_, c)->ShowModal() == wxID_OK;
        }
        case PortType::COM: {
            CEditCOMDlg c(env_, section);
            return MakeComEditorView(parent_, c)->ShowModal() == wxID_OK;
        }
        case PortType::NETWORK: {
            CEditTCPDlg c(env_, section);
            return MakeTcpEditorView(parent_, c)->ShowModal() == wxID_OK;
        }
        case PortType::USB: {
            CEditUSBDlg c(env_, section);
            return MakeUsbEditorView(parent_, c)->ShowModal() == wxID_OK;
        }
        case PortType::TUMRA: {
            CEditTumraDlg c(env_, section);
            return MakeTumraEditorView(parent_, c)->ShowModal() == wxID_OK;
        }
        default:
            return false;
    }
}

bool WxPrintSettingDialogs::EditDriver(const std::u16string& printer) {
    CEditDriverDlg c(env_, printer);
    return MakeDriverEditorView(parent_, c)->ShowModal() == wxID_OK;
}

// Only letters, digits, '-', '_' and '.' pass through; every other byte of the UTF-8 name becomes
// %XX. For example, a space becomes %20, and one character of three UTF-8 bytes becomes three %XX
// groups. The address uses port 631 on the local host, the CUPS web interface. The result is
// whether the browser could be launched.
bool WxPrintSettingDialogs::ShowPrinterProperties(const std::u16string& printer) {
    // The spooler keeps a printer's settings on its own web page; the name is escaped so that it
    // only ever names that page.
    std::string path;
    for (unsigned char ch : WideStringToUtf8(printer)) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
            path += static_cast<char>(ch);
        } else {
            char buf[4];
            // Four bytes hold "%XX" and the terminating zero.
            std::snprintf(buf, sizeof buf, "%%%02X", ch);
            path += buf;
        }
    }
    return wxLaunchDefaultBrowser("http://localhost:631/printers/" + path);
}

// The id, name and printer are written only when the grid dialog ends with OK.
bool WxPrintSettingDialogs::ChooseService(std::u16string& id, std::u16string& name, std::u16string& printer) {
    CServiceGridDlg c(*env_.ui, env_.cloud.serviceList);
    if (MakeServiceGridView(parent_, c)->ShowModal() != wxID_OK) return false;
    id = c.serviceId;
    name = c.serviceName;
    printer = c.printerName;
    return true;
}

// The dialog starts in the current folder, and folder is changed only when the user confirms.
bool WxPrintSettingDialogs::ChooseFolder(std::u16string& folder) {
    wxDirDialog dlg(parent_, U("文件夹路径选择"), ToWx(folder), wxDD_DEFAULT_STYLE);
    if (dlg.ShowModal() != wxID_OK) return false;
    folder = FromWx(dlg.GetPath());
    return true;
}

// OnInitDialog runs before the controls read the controller's fields. The spin range comes from
// the controller's limits, and OK always closes the dialog after c.OnOK.
std::unique_ptr<wxDialog> MakeSetupView(wxWindow* parent, CQOVSetup& c) {
    c.OnInitDialog();
    auto d = std::make_unique<FormDialog>(parent, U("设置"));
    auto* autoSave = new wxCheckBox(d.get(), 14031, U("自动保存"));
    autoSave->SetValue(c.autoSave);
    d->Row("", autoSave);
    auto* minutes =
        d->Row("保存间隔(分钟)：",
               new wxSpinCtrl(d.get(), 14032, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, CQOVSetup::kMinMinutes, CQOVSetup::kMaxMinutes, c.minutes));
    d->Finish([&c, autoSave, minutes] {
        c.autoSave = autoSave->GetValue();
        c.minutes = minutes->GetValue();
        c.OnOK();
        return true;
    });
    return d;
}

// LoadOptions runs before the controls read the options. The target label changes only when
// OnChooseTarget accepts the chooser's result. On OK the output is file if that radio is set, else
// picture, else printer.
std::unique_ptr<wxDialog> MakePrintWizardView(
    wxWindow* parent, CPrintWizard& c, std::function<bool(const std::u16string&, std::u16string&)> chooser) {
    c.LoadOptions();
    auto d = std::make_unique<FormDialog>(parent, U("打印"));
    auto* outputs = new wxBoxSizer(wxVERTICAL);
    auto* toPrinter =
        new wxRadioButton(d.get(), 13265, U("打印到打印机"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* toFile = new wxRadioButton(d.get(), 13266, U("打印到文件"));
    auto* toPicture = new wxRadioButton(d.get(), 13267, U("打印到图片"));
    toPrinter->SetValue(c.output == CPrintWizard::kToPrinter);
    toFile->SetValue(c.output == CPrintWizard::kToFile);
    toPicture->SetValue(c.output == CPrintWizard::kToPicture);
    for (auto* r : {toPrinter, toFile, toPicture}) outputs->Add(r, 0, wxBOTTOM, 4);
    d->Row("", outputs);
    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    auto* target = new wxStaticText(d.get(), CPrintWizard::kTargetTextId, ToWx(c.target));
    targetRow->Add(target, 1, wxALIGN_CENTER_VERTICAL);
    auto* choose = new wxButton(d.get(), 13235, U("设置"));
    targetRow->Add(choose, 0, wxLEFT, 8);
    d->Row("目标端口：", targetRow);
    auto* copies = d->Row("数量：", new wxSpinCtrl(d.get(), 13233, wxEmptyString, wxDefaultPosition,
                                                   wxDefaultSize, wxSP_ARROW_KEYS, CPrintWizard::kMinCopies,
                                                   CPrintWizard::kMaxCopies, c.copies));
    auto* close = new wxCheckBox(d.get(), 13231, U("打印后关闭"));
    close->SetValue(c.closeAfter);
    d->Row("", close);
    auto* preview = new wxButton(d.get(), 13232, U("预览"));  // kept hidden: it has no action
    preview->Hide();
    choose->Bind(wxEVT_BUTTON, [&c, chooser, target](wxCommandEvent&) {
        if (c.OnChooseTarget(chooser)) target->SetLabel(ToWx(c.target));
    });
    d->Finish(
        [&c, toFile, toPicture, copies, close] {
            c.output = toFile->GetValue()      ? CPrintWizard::kToFile
                       : toPicture->GetValue() ? CPrintWizard::kToPicture
                                               : CPrintWizard::kToPrinter;
            c.copies = copies->GetValue();
            c.closeAfter = close->GetValue();
            return c.OnOK();
        },
        nullptr, "打印", "关闭");
    return d;
}

// view is declared before it is assigned so the chooser lambda can capture it by reference. When
// the lambda runs, the setting dialog opens over the wizard, and ui is re-parented onto the wizard
// the same way.
bool RunProgramPrintWizard(wxWindow* parent, SampleLabel label, bool noNetwork) {
    WxDialogService ui(parent);
    CPrintWizard c(ProgramPrintSettingsEnv(&ui), std::move(label), noNetwork);
    std::unique_ptr<wxDialog> view;
    view = MakePrintWizardView(parent, c,
                               [&view, noNetwork](const std::u16string& current, std::u16string& chosen) {
                                   return RunProgramPrintSetting(view.get(), noNetwork, current, chosen);
                               });
    ui.SetParent(view.get());
    return view->ShowModal() == wxID_OK;
}

// items maps each controller tree index to its wx item. An entry's parent must be an earlier
// index, and -1 means top level. The list is shared between the redraw, the selection handler and
// the refresh button.
std::unique_ptr<wxDialog> MakeServiceGridView(wxWindow* parent, CServiceGridDlg& c) {
    auto d = std::make_unique<FormDialog>(parent, U("选择打印服务"));
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* tree = new wxTreeCtrl(d.get(), 15261, wxDefaultPosition, wxSize(220, 280),
                                wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    wxListCtrl* list = MakeList(d.get(), 13338, {{"名称", 200}, {"描述", 200}});
    body->Add(tree, 0, wxEXPAND | wxRIGHT, 6);
    body->Add(list, 1, wxEXPAND);
    auto items = std::make_shared<std::vector<wxTreeItemId>>();
    auto showTree = [&c, tree, list, items] {
        tree->DeleteAllItems();
        list->DeleteAllItems();
        items->clear();
        // The root is hidden by wxTR_HIDE_ROOT; only the first top-level node is expanded.
        wxTreeItemId root = tree->AddRoot("");
        for (const auto& item : c.Tree())
            items->push_back(
                tree->AppendItem(item.parent < 0 ? root : (*items)[item.parent], ToWx(item.text)));
        wxTreeItemIdValue cookie;
        wxTreeItemId first = tree->GetFirstChild(root, cookie);
        if (first.IsOk()) tree->Expand(first);
    };
    // The selected item is found by a linear search; an item not in items gives -1. The printer
    // list is then redrawn with nothing selected.
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [&c, list, items](wxTreeEvent& e) {
        int index = -1;
        for (size_t i = 0; i < items->size(); ++i)
            if ((*items)[i] == e.GetItem()) index = static_cast<int>(i);
        c.SelectItem(index);
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& p : c.printers) rows.push_back({p.name, p.desc});
        Fill(list, rows, -1);
    });
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(body, 1, wxEXPAND);
    auto* refresh = new wxButton(d.get(), 13008, U("刷新"));
    refresh->Bind(wxEVT_BUTTON, [&c, showTree](wxCommandEvent&) {
        if (c.Load()) showTree();
    });
    extra->Add(refresh, 0, wxTOP, 4);
    d->Finish(
        [&c, list] {
            // The list's selection is stored before OnOK, so with no row chosen the controller
            // sees -1.
            c.printerSel = Selected(list);
            return c.OnOK();
        },
        extra);
    // The first load once the window is up, so that its messages have a parent.
    d->CallAfter([&c, showTree] {
        if (c.Load()) showTree();
    });
    return d;
}

// The setup controller lives on this frame and outlives the modal view.
bool RunProgramSetup(wxWindow* parent) {
    CQOVSetup c;
    return MakeSetupView(parent, c)->ShowModal() == wxID_OK;
}

// The service and the dialogs object start over the caller's window and are re-parented to the
// settings view once it exists, so nested dialogs open over it. chosen is written only on OK.
bool RunProgramPrintSetting(wxWindow* parent, bool noNetwork, const std::u16string& current,
                            std::u16string& chosen) {
    WxDialogService ui(parent);
    PrintSettingsEnv env = ProgramPrintSettingsEnv(&ui);
    WxPrintSettingDialogs dialogs(parent, env);
    CPrintSetting controller(env, dialogs, noNetwork, current);
    auto view = MakePrintSettingView(parent, controller);
    ui.SetParent(view.get());
    dialogs.SetParent(view.get());
    if (view->ShowModal() != wxID_OK) return false;
    chosen = controller.Result();
    return true;
}

}  // namespace tarnok
