/*
 * A format-string editor with three tabs (a plain template with variables, a Lua script and a GS1
 * identifier list) and the sub-dialogs it opens. CFormatDlg fills its widgets from
 * FormatDlgController in TransferDataToWindow, which calls Open first. ReadPages copies the two
 * text pages back into the controller, and FillGsList redraws the GS1 list and preview from the
 * controller's rows after each change. Sub-dialogs run through the replaceable runVarEdit,
 * runGsEdit and runLuaDebug, each on a controller the handler creates. OK reads the pages, records
 * the visible tab and closes only when the controller accepts.
 */
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data/entry/views/DataViews.h"

namespace tarnok {

namespace {

// Short helper for building UI text from UTF-8 literals.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// The help text gets the given id, and its box grows with the page.
wxStaticBoxSizer* HelpGroup(wxWindow* parent, int id, const char16_t* text) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, U("格式说明"));
    box->Add(new wxStaticText(box->GetStaticBox(), id, ToWx(text)), 1, wxEXPAND | wxALL, 4);
    return box;
}

}  // namespace

// The controller keeps the kind and text; the widgets stay empty until TransferDataToWindow.
CFormatDlg::CFormatDlg(wxWindow* parent, int kind, const std::u16string& text, DialogService* prompter)
    : DataDialogBase(parent, U("格式串编辑"), prompter), controller_(kind, text) {
    tabs_ = new wxNotebook(this, kFormatTabs, wxDefaultPosition, wxSize(560, 420));

    // "普通"
    auto* textPage = new wxPanel(tabs_);
    textEdit_ = new wxTextCtrl(textPage, kFormatTextEdit, wxString(), wxDefaultPosition, wxSize(-1, 120),
                               wxTE_MULTILINE);
    auto* textButtons = new wxBoxSizer(wxHORIZONTAL);
    textButtons->Add(new wxButton(textPage, kFormatInsertVariable, U("插入变量")), 0, wxRIGHT, 4);
    textButtons->Add(new wxButton(textPage, kFormatListVariables, U("变量列表")));
    auto* textSizer = new wxBoxSizer(wxVERTICAL);
    textSizer->Add(textEdit_, 0, wxEXPAND | wxALL, 6);
    textSizer->Add(textButtons, 0, wxLEFT | wxBOTTOM, 6);
    textSizer->Add(HelpGroup(textPage, kFormatTextHelpBox, kFormatTemplateHelpText), 1, wxEXPAND | wxALL, 6);
    textPage->SetSizer(textSizer);
    tabs_->AddPage(textPage, U("普通"));

    // "LUA"
    auto* luaPage = new wxPanel(tabs_);
    luaEdit_ = new wxTextCtrl(luaPage, kFormatLuaEdit, wxString(), wxDefaultPosition, wxSize(-1, 140),
                              wxTE_MULTILINE);
    auto* luaButtons = new wxBoxSizer(wxHORIZONTAL);
    luaButtons->Add(new wxButton(luaPage, kFormatLuaSampleButton, U("示例代码")), 0, wxRIGHT, 4);
    luaButtons->Add(new wxButton(luaPage, kFormatLuaManual, U("LUA手册")), 0, wxRIGHT, 4);
    luaButtons->Add(new wxButton(luaPage, kFormatLuaDebug, U("调试")));
    auto* luaSizer = new wxBoxSizer(wxVERTICAL);
    luaSizer->Add(luaEdit_, 0, wxEXPAND | wxALL, 6);
    luaSizer->Add(luaButtons, 0, wxLEFT | wxBOTTOM, 6);
    luaSizer->Add(HelpGroup(luaPage, kFormatLuaHelpBox, kFormatLuaHelpText), 1, wxEXPAND | wxALL, 6);
    luaPage->SetSizer(luaSizer);
    tabs_->AddPage(luaPage, U("LUA"));

    // "GS1"
    auto* gsPage = new wxPanel(tabs_);
    // Three columns: code, type text and value, filled by FillGsList.
    gsList_ = new wxListCtrl(gsPage, kFormatGsList, wxDefaultPosition, wxSize(-1, 220),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    gsList_->AppendColumn(U("应用标志符"), wxLIST_FORMAT_LEFT, 100);
    gsList_->AppendColumn(U("数据类型"), wxLIST_FORMAT_LEFT, 100);
    gsList_->AppendColumn(U("数据内容"), wxLIST_FORMAT_LEFT, 200);
    auto* gsButtons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> gsIds[] = {{kFormatGsAdd, "添加(A)..."},
                                                 {kFormatGsDelete, "删除(D)..."},
                                                 {kFormatGsUp, "上移(U)..."},
                                                 {kFormatGsDown, "下移(D)..."}};
    // wxEXPAND gives the four buttons in the column the same width.
    for (auto [id, label] : gsIds)
        gsButtons->Add(new wxButton(gsPage, id, U(label)), 0, wxBOTTOM | wxEXPAND, 4);
    auto* gsTop = new wxBoxSizer(wxHORIZONTAL);
    gsTop->Add(gsList_, 1, wxEXPAND | wxRIGHT, 6);
    gsTop->Add(gsButtons);
    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, gsPage, U("预览"));
    gsPreview_ = new wxTextCtrl(previewBox->GetStaticBox(), kFormatGsPreview, wxString());
    // The preview is disabled so the user cannot edit it; only FillGsList writes it.
    gsPreview_->Disable();
    previewBox->Add(gsPreview_, 0, wxEXPAND | wxALL, 4);
    auto* gsSizer = new wxBoxSizer(wxVERTICAL);
    gsSizer->Add(gsTop, 1, wxEXPAND | wxALL, 6);
    gsSizer->Add(previewBox, 0, wxEXPAND | wxALL, 6);
    gsPage->SetSizer(gsSizer);
    tabs_->AddPage(gsPage, U("GS1"));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, U("确定")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, U("取消")), 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabs_, 1, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);

    runVarEdit = [this](VarEditController& c) {
        return CVarEditDlg(this, c, &Prompter()).ShowModal() == wxID_OK;
    };
    runGsEdit = [this](GsEditController& c) {
        CGsEditDlg dlg(this, c, &Prompter());
        return dlg.ShowModal() == wxID_OK;
    };
    // The debug dialog's result is not used; it only shows script output.
    runLuaDebug = [this](LuaDebugController& c) { CLuaDebugDlg(this, c, &Prompter()).ShowModal(); };

    Bind(wxEVT_BUTTON, &CFormatDlg::OnOk, this, wxID_OK);
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CFormatDlg::OnTab, this);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // A separate VarEditController built from the variables holds the pick; nothing
            // changes unless the picker is confirmed.
            VarEditController pick(controller_.Variables());
            if (!runVarEdit(pick)) return;
            long from = 0, to = 0;
            // With no selection, from and to are both the caret, so the name is inserted at the
            // caret. With a selection, the name replaces that range.
            textEdit_->GetSelection(&from, &to);
            // The edit's current text is stored first, so typing since the last sync is kept. The
            // caret returned by InsertVariable is then restored.
            controller_.TextPage().text = FromWx(textEdit_->GetValue());
            const size_t caret = controller_.TextPage().InsertVariable(pick.name, static_cast<size_t>(from),
                                                                       static_cast<size_t>(to));
            textEdit_->ChangeValue(ToWx(controller_.TextPage().text));
            textEdit_->SetInsertionPoint(static_cast<long>(caret));
        },
        kFormatInsertVariable);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The pages are read first so the variable listing sees the current text.
            ReadPages();
            controller_.TextPage().ListVariables(Prompter());
        },
        kFormatListVariables);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The sample goes into the controller's Lua text, which is then shown in the edit.
            controller_.LuaPage().InsertSample();
            luaEdit_->ChangeValue(ToWx(controller_.LuaPage().text));
        },
        kFormatLuaSampleButton);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The manual window is created once on first use and reused after that; Raise brings
            // it in front when it is already open.
            if (!luaDoc_) luaDoc_ = new CLuaDocDlg(this);
            luaDoc_->Show();
            luaDoc_->Raise();
        },
        kFormatLuaManual);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Debugging uses the script now in the edit, not the stored page text, together with
            // JSON built from the variables.
            LuaDebugController dbg(FromWx(luaEdit_->GetValue()),
                                   FormatLuaPage::DebugJson(controller_.Variables()));
            runLuaDebug(dbg);
        },
        kFormatLuaDebug);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            GsEditController add(controller_.Variables());
            if (!runGsEdit(add)) return;
            std::u16string code, fixed, source;
            // After the sub-dialog is confirmed, Ok is asked for the entry's parts and can still
            // refuse; only then is the row appended and the list redrawn.
            if (!add.Ok(Prompter(), code, fixed, source)) return;
            controller_.GsPage().Append(code, fixed, source);
            FillGsList();
        },
        kFormatGsAdd);
    // Returns the selected GS1 row, or -1 when none is selected.
    auto selected = [this] {
        return static_cast<int>(gsList_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    };
    Bind(
        wxEVT_BUTTON,
        [this, selected](wxCommandEvent&) {
            // The index (possibly -1) and the prompter go to the controller; the list is redrawn
            // only when it reports a deletion.
            if (controller_.GsPage().Delete(selected(), Prompter())) FillGsList();
        },
        kFormatGsDelete);
    Bind(
        wxEVT_BUTTON,
        [this, selected](wxCommandEvent&) {
            const int s = selected();
            // MoveUp returns the index to select, so the moved row stays highlighted after the
            // redraw.
            if (s >= 0) FillGsList(controller_.GsPage().MoveUp(s));
        },
        kFormatGsUp);
    Bind(
        wxEVT_BUTTON,
        [this, selected](wxCommandEvent&) {
            const int s = selected();
            if (s >= 0) FillGsList(controller_.GsPage().MoveDown(s));
        },
        kFormatGsDown);
}

// wxWidgets calls this when the dialog is initialised before showing. Open runs first so the pages
// start from the controller's state. ChangeSelection does not send a page-changed event, so OnTab
// does not run for this.
bool CFormatDlg::TransferDataToWindow() {
    controller_.Open();
    textEdit_->ChangeValue(ToWx(controller_.TextPage().text));
    luaEdit_->ChangeValue(ToWx(controller_.LuaPage().text));
    FillGsList();
    tabs_->ChangeSelection(static_cast<size_t>(controller_.Tab()));
    return wxDialog::TransferDataToWindow();
}

void CFormatDlg::ReadPages() {
    controller_.TextPage().text = FromWx(textEdit_->GetValue());
    controller_.LuaPage().text = FromWx(luaEdit_->GetValue());
}

// A select index outside the redrawn rows is ignored. The preview is refreshed on every call.
void CFormatDlg::FillGsList(int select) {
    gsList_->DeleteAllItems();
    long row = 0;
    for (const Gs1Row& r : controller_.GsPage().rows) {
        gsList_->InsertItem(row, ToWx(r.code));
        gsList_->SetItem(row, 1, ToWx(r.TypeText()));
        gsList_->SetItem(row, 2, ToWx(r.value));
        ++row;
    }
    if (select >= 0 && select < row)
        gsList_->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    gsPreview_->ChangeValue(ToWx(controller_.GsPage().Preview()));
}

// Skip keeps the notebook's own handling of the page change.
void CFormatDlg::OnTab(wxBookCtrlEvent& event) {
    controller_.SelectTab(event.GetSelection());
    event.Skip();
}

void CFormatDlg::OnOk(wxCommandEvent&) {
    ReadPages();
    // The visible tab is recorded again so the controller's Ok always matches the page on screen.
    controller_.SelectTab(tabs_->GetSelection());
    if (controller_.Ok(Prompter())) EndModal(wxID_OK);
}

// ---------------------------------------------------------------- sub-dialogs

CVarEditDlg::CVarEditDlg(wxWindow* parent, VarEditController& controller, DialogService* prompter)
    : DataDialogBase(parent, U("插入变量"), prompter), controller_(controller) {
    // The combo is editable, so the user can type a name that is not in the list; the controller's
    // Ok decides whether to accept it.
    auto* combo = new wxComboBox(this, kVarEditCombo, wxString(), wxDefaultPosition, wxSize(220, -1));
    for (const auto& n : controller_.Names()) combo->Append(ToWx(n));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(combo, 1, wxALL, 8);
    top->Add(new wxButton(this, wxID_OK, U("确定")), 0, wxALL, 8);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON,
        [this, combo](wxCommandEvent&) {
            controller_.name = FromWx(combo->GetValue());
            if (controller_.Ok(Prompter())) EndModal(wxID_OK);
        },
        wxID_OK);
}

CLuaDebugDlg::CLuaDebugDlg(wxWindow* parent, LuaDebugController& controller, DialogService* prompter)
    : DataDialogBase(parent, U("LUA格式串调试"), prompter), controller_(controller) {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // Each entry in this table gives one column: its id, title, the controller string it starts
    // from, and whether it is read-only.
    const struct {
        int id;
        const char* title;
        std::u16string* text;
        bool readOnly;
    } edits[] = {{kLuaDebugScript, "LUA", &controller_.script, false},
                 {kLuaDebugJson, "JSON", &controller_.json, false},
                 {kLuaDebugResult, "返回值", &controller_.result, true}};
    for (const auto& e : edits) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, U(e.title));
        auto* edit = new wxTextCtrl(box->GetStaticBox(), e.id, ToWx(*e.text), wxDefaultPosition,
                                    wxSize(220, 260), wxTE_MULTILINE | (e.readOnly ? wxTE_READONLY : 0));
        box->Add(edit, 1, wxEXPAND | wxALL, 4);
        columns->Add(box, 1, wxEXPAND | wxALL, 4);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kLuaDebugRun, U("运行")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, U("关闭")), 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The edits are found by the ids from the table above, so those ids must name the
            // wxTextCtrl objects built there.
            auto* script = static_cast<wxTextCtrl*>(FindWindow(kLuaDebugScript));
            auto* json = static_cast<wxTextCtrl*>(FindWindow(kLuaDebugJson));
            controller_.script = FromWx(script->GetValue());
            controller_.json = FromWx(json->GetValue());
            // The result column changes only when Run succeeds.
            if (controller_.Run(Prompter()))
                static_cast<wxTextCtrl*>(FindWindow(kLuaDebugResult))->ChangeValue(ToWx(controller_.result));
        },
        kLuaDebugRun);
}

CGsEditDlg::CGsEditDlg(wxWindow* parent, GsEditController& controller, DialogService* prompter)
    : DataDialogBase(parent, U("添加标识"), prompter), controller_(controller) {
    auto* idBox = new wxStaticBoxSizer(wxVERTICAL, this, U("标识符"));
    list_ = new wxListCtrl(idBox->GetStaticBox(), kGsEditList, wxDefaultPosition, wxSize(380, 240),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    list_->AppendColumn(U("代码"), wxLIST_FORMAT_LEFT, 50);
    list_->AppendColumn(U("描述"), wxLIST_FORMAT_LEFT, 300);
    // Identifier rows follow the order of kGs1Identifiers, so a list index is also an index into
    // that table.
    for (int i = 0; i < kGs1IdentifierCount; ++i) {
        list_->InsertItem(i, ToWx(kGs1Identifiers[i].code));
        list_->SetItem(i, 1, ToWx(kGs1Identifiers[i].description));
    }
    idBox->Add(list_, 1, wxEXPAND | wxALL, 4);
    auto* dataBox = new wxStaticBoxSizer(wxVERTICAL, this, U("标识数据"));
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    // wxRB_GROUP starts a group, so the fixed-value and source radios exclude each other.
    fixedRadio_ = new wxRadioButton(dataBox->GetStaticBox(), kGsEditFixedRadio, U("固定值"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    fixedText_ = new wxTextCtrl(dataBox->GetStaticBox(), kGsEditFixedText, ToWx(controller_.fixedText));
    sourceRadio_ = new wxRadioButton(dataBox->GetStaticBox(), kGsEditSourceRadio, U("数据源"));
    sourceCombo_ = new wxComboBox(dataBox->GetStaticBox(), kGsEditSourceCombo, wxString());
    for (const auto& n : controller_.Names()) sourceCombo_->Append(ToWx(n));
    grid->Add(fixedRadio_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fixedText_, 1, wxEXPAND);
    grid->Add(sourceRadio_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(sourceCombo_, 1, wxEXPAND);
    dataBox->Add(grid, 0, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, U("确定")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, U("取消")), 0, wxALL, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(idBox, 1, wxEXPAND | wxALL, 6);
    top->Add(dataBox, 0, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    // The radios start from the controller's flags, and SyncEnable then enables the matching
    // inputs.
    fixedRadio_->SetValue(controller_.fixedChecked);
    sourceRadio_->SetValue(controller_.sourceChecked);
    SyncEnable();
    fixedRadio_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        controller_.CheckFixed();
        SyncEnable();
    });
    sourceRadio_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        controller_.CheckSource();
        SyncEnable();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The selection is -1 when no identifier is chosen. Ok fills the public code, fixed
            // and source members when it accepts.
            controller_.selection =
                static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
            controller_.fixedText = FromWx(fixedText_->GetValue());
            controller_.sourceName = FromWx(sourceCombo_->GetValue());
            if (controller_.Ok(Prompter(), code, fixed, source)) EndModal(wxID_OK);
        },
        wxID_OK);
}

// The controller decides which input is enabled, based on the radio it last recorded.
void CGsEditDlg::SyncEnable() {
    fixedText_->Enable(controller_.FixedEnabled());
    sourceCombo_->Enable(controller_.SourceEnabled());
}

}  // namespace tarnok
