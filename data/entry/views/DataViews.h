#pragma once
// Thin wxWidgets views of the data dialogs. Each view builds its widgets with
// the control ids of its controller, moves texts between them and the
// controller, and leaves every rule and message to the controller. Message
// boxes and balloon tips go through the dialog service (a wx one unless the
// caller passes another; tests pass a scripted one).

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "data/entry/DataItemDialog.h"
#include "data/entry/FlowDialogs.h"
#include "data/entry/FormatDialogs.h"
#include "data/entry/WebCall.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/HtmlDialog.h"

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxNotebook;
class wxRadioButton;
class wxBookCtrlEvent;

namespace tarnok {

// Runs a web call behind the wait dialog (CLoadingDlg in its wx window); false when the
// user gave up waiting.
bool WxWaitRunner(const std::u16string& text, const std::function<void()>& task);

// Shared start of every data dialog: the prompter the caller gave, or a wx one.
class DataDialogBase : public wxDialog {
protected:
    DataDialogBase(wxWindow* parent, const wxString& title, DialogService* prompter);
    DialogService& Prompter() { return *prompter_; }

private:
    std::unique_ptr<WxDialogService> own_;
    DialogService* prompter_;
};

// ---- serial-number definitions ----
enum FlowListControl : int {
    kFlowListView = 1201,
    kFlowListNew,
    kFlowListModify,
    kFlowListDelete,
    kFlowListRefresh,
};

class CFlowListDlg : public DataDialogBase {
public:
    CFlowListDlg(wxWindow* parent, bool localMode, DialogService* prompter = nullptr,
                 DBFlowHelper* store = nullptr, DataService* service = nullptr,
                 WaitRunner wait = WxWaitRunner);
    FlowListController& Controller() { return controller_; }
    std::u16string ChosenId() const { return controller_.ChosenId(); }
    std::u16string ChosenName() const { return controller_.ChosenName(); }
    std::u16string ChosenSample() const { return controller_.ChosenSample(); }
    int ShowModal() override;

    // Runs the editor over a definition (null for a new one); true when it saved. Tests may
    // replace it to drive the editor themselves.
    std::function<bool(const FlowNO* existing)> runEditor;

private:
    void Reload();
    void Fill();
    int Chosen();
    void OnNew(wxCommandEvent&);
    void OnModify(wxCommandEvent&);
    void OnDelete(wxCommandEvent&);
    void OnOk(wxCommandEvent&);
    void OnActivate(wxListEvent&);

    FlowListController controller_;
    wxListCtrl* list_;
    DBFlowHelper* store_;
    DataService* service_;
    WaitRunner wait_;
};

class CFlowEditDlg : public DataDialogBase {
public:
    CFlowEditDlg(wxWindow* parent, bool localMode, const FlowNO* existing, DialogService* prompter = nullptr,
                 DBFlowHelper* store = nullptr, DataService* service = nullptr,
                 WaitRunner wait = WxWaitRunner);
    FlowEditController& Controller() { return controller_; }
    // Copies the widgets into the controller's fields, and back.
    void ReadControls();
    void WriteControls();

private:
    void OnSpin(wxSpinEvent& event);
    void OnPreview(wxCommandEvent&);
    void OnOk(wxCommandEvent&);
    void OnDateButton(wxCommandEvent& event);

    FlowEditController controller_;
    wxTextCtrl *name_, *prefix_, *dateFormat_, *infix_, *suffix_;
    wxTextCtrl *offset_, *index_, *length_, *min_, *max_, *step_;
    wxComboBox *unit_, *reset_;
    wxStaticText* preview_;
};

class CFlowDateDlg : public DataDialogBase {
public:
    CFlowDateDlg(const std::u16string& format, wxWindow* parent, DialogService* prompter = nullptr);
    std::u16string Format() { return controller_.Format(); }

private:
    bool RunCheck();
    FlowDateController controller_;
    wxTextCtrl* edit_;
    wxStaticText* result_;
};

// ---- format rules ----
class CFormatDlg : public DataDialogBase {
public:
    CFormatDlg(wxWindow* parent, int kind, const std::u16string& text, DialogService* prompter = nullptr);
    // Before ShowModal.
    void AddVariable(const std::u16string& name, const std::u16string& value) {
        controller_.AddVariable(name, value);
    }
    FormatDlgController& Controller() { return controller_; }
    int Kind() const { return controller_.Kind(); }
    std::u16string Text() const { return controller_.Text(); }
    bool TransferDataToWindow() override;

    // Sub-dialog runners; tests may replace them.
    std::function<bool(VarEditController&)> runVarEdit;
    std::function<bool(GsEditController&)> runGsEdit;
    std::function<void(LuaDebugController&)> runLuaDebug;

private:
    void ReadPages();
    void FillGsList(int select = -1);
    void OnOk(wxCommandEvent&);
    void OnTab(wxBookCtrlEvent&);

    FormatDlgController controller_;
    wxNotebook* tabs_;
    wxTextCtrl *textEdit_, *luaEdit_, *gsPreview_;
    wxListCtrl* gsList_;
    wxDialog* luaDoc_ = nullptr;
};

class CVarEditDlg : public DataDialogBase {
public:
    CVarEditDlg(wxWindow* parent, VarEditController& controller, DialogService* prompter = nullptr);

private:
    VarEditController& controller_;
};

class CLuaDebugDlg : public DataDialogBase {
public:
    CLuaDebugDlg(wxWindow* parent, LuaDebugController& controller, DialogService* prompter = nullptr);

private:
    LuaDebugController& controller_;
};

class CGsEditDlg : public DataDialogBase {
public:
    CGsEditDlg(wxWindow* parent, GsEditController& controller, DialogService* prompter = nullptr);
    std::u16string code, fixed, source;

private:
    void SyncEnable();
    GsEditController& controller_;
    wxListCtrl* list_;
    wxRadioButton *fixedRadio_, *sourceRadio_;
    wxTextCtrl* fixedText_;
    wxComboBox* sourceCombo_;
};

// The Lua 5.3 manual in Chinese: a contents page linking to the manual and a glossary, served
// under tarnok-res://lua/ from the program's resources.
bool LuaManualPageSource(const std::string& path, std::string& bytes, std::string& mime);
// Every path LuaManualPageSource serves, the contents page first.
std::vector<std::string> LuaManualPaths();

// The Lua manual, modeless; closing hides it.
class CLuaDocDlg : public framework::HtmlDialog {
public:
    static constexpr const char* kContentsPage = "lua/contents.html";
    explicit CLuaDocDlg(wxWindow* parent);
};

// ---- data-field picker (dialog 14041) ----
class CDataItemDlg : public DataDialogBase {
public:
    CDataItemDlg(bool localMode, const DataFieldList* labelFields, const std::u16string& currentName,
                 wxWindow* parent, DialogService* prompter = nullptr, std::string catalogueFolder = {},
                 DataService* service = nullptr, WaitRunner wait = WxWaitRunner);
    DataItemController& Controller() { return controller_; }
    std::u16string ChosenName() const { return controller_.ChosenName(); }

private:
    void FillList();
    DataItemController controller_;
    wxNotebook* tabs_;
    wxListCtrl* list_;
    wxTextCtrl* search_;
};

}  // namespace tarnok
