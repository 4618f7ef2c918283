// The small nested dialogs: name, set editor, data link, text viewer and preview.

#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "data/CArrayEditDlg.h"
#include "data/CDataSetDlg.h"
#include "data/CDataSetEditorDlg.h"
#include "data/CDataSourceDlg.h"
#include "data/DataFiles.h"
#include "data/DataLinkDlg.h"
#include "data/wx/DataViews.h"
#include "data/wx/Views.h"

namespace tarnok {

// ---- name dialog ----

NameView::NameView(wxWindow* parent, std::vector<std::u16string> taken)
    : DataListDialogBase(parent, wxID_ANY, "名称"), taken_(std::move(taken)) {
    // The edit control's id, kIdName, is what OnOk's balloon tips point at.
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, U("名称：")), 0, wxALL, 5);
    edit_ = new wxTextCtrl(this, kIdName, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    top->Add(edit_, 0, wxALL | wxEXPAND, 5);
    top->Add(OkCancelRow(this), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    // The handler never calls Skip, so wxDialog's own OK handling does not run; the dialog ends
    // only through the EndModal in OnOk.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// The checks run in order (empty, bad characters, taken). The first failure shows a tip on the
// edit and keeps the dialog open. Name is set only once all three checks pass.
void NameView::OnOk() {
    std::u16string name = FromWx(edit_->GetValue());
    if (name.empty()) {
        ui.BalloonTip(kIdName, u"请输入名称！");
        return;
    }
    if (!IsValidDataName(name)) {
        ui.BalloonTip(kIdName, u"名称不能包含以下字符：\\ / : * ? \" < > | .");
        return;
    }
    if (IsDataNameTaken(name, taken_)) {
        ui.BalloonTip(kIdName, u"名称已存在！");
        return;
    }
    Name = name;
    EndModal(wxID_OK);
}

// ---- set editor ----

ArrayEditView::ArrayEditView(wxWindow* parent, std::u16string text)
    : DataListDialogBase(parent, CArrayEditDlg::IDD, "集合 - 一行代表一个元素"), ctl(std::move(text)) {
    // ctl.OnInitDialog must run before the text control is created, because the control's initial
    // text is ctl.edit.
    ctl.OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    edit_ = new wxTextCtrl(this, CArrayEditDlg::IDC_EDIT, ToWx(ctl.edit), wxDefaultPosition, wxSize(400, 280),
                           wxTE_MULTILINE);
    top->Add(edit_, 1, wxALL | wxEXPAND, 5);
    top->Add(OkCancelRow(this), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // wx gives "\n" line ends; the controller takes either form.
            ctl.edit = FromWx(edit_->GetValue());
            // OK always closes with wxID_OK after ctl.OnOK; EditSet then reads ctl.Text.
            ctl.OnOK();
            EndModal(wxID_OK);
        },
        wxID_OK);
}

// ---- data link ----

DataLinkView::DataLinkView(wxWindow* parent, std::u16string initial)
    : DataListDialogBase(parent, DataLinkDlg::IDD, "数据链接属性"), ctl(ui, std::move(initial)) {
    // The controller holds every field. Pull copies widgets into ctl, and Push copies ctl back
    // into the widgets and sets which fields are enabled. Each action pulls first, calls the
    // controller, and pushes again when the controller may have changed fields.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    sqlite_ = new wxRadioButton(this, DataLinkDlg::IDC_KIND_SQLITE, U("SQLite 数据库文件"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    odbc_ = new wxRadioButton(this, DataLinkDlg::IDC_KIND_ODBC, U("ODBC 数据源"));
    raw_ = new wxRadioButton(this, DataLinkDlg::IDC_KIND_RAW, U("连接字符串"));
    for (auto* r : {sqlite_, odbc_, raw_}) kinds->Add(r, 0, wxALL, 5);
    top->Add(kinds);
    // The grid has three columns: label, text, then the browse button or a spacer. Each row after
    // the file row adds a 1-pixel spacer to fill its third cell, which keeps the rows aligned.
    auto* grid = new wxFlexGridSizer(3, 4, 4);
    grid->AddGrowableCol(1);
    // Adds a label cell and a text cell, and returns the text control so it can be stored in a
    // member.
    auto row = [&](const char* label, int id, long style = 0) {
        grid->Add(new wxStaticText(this, wxID_ANY, U(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* t = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(320, -1), style);
        grid->Add(t, 1, wxEXPAND);
        return t;
    };
    file_ = row("数据库文件：", DataLinkDlg::IDC_FILE);
    auto* browse = new wxButton(this, DataLinkDlg::IDC_BROWSE, U("浏览..."));
    grid->Add(browse);
    dsn_ = row("数据源名称(DSN)：", DataLinkDlg::IDC_DSN);
    grid->AddSpacer(1);
    driver_ = row("驱动程序：", DataLinkDlg::IDC_DRIVER);
    grid->AddSpacer(1);
    server_ = row("服务器：", DataLinkDlg::IDC_SERVER);
    grid->AddSpacer(1);
    database_ = row("数据库：", DataLinkDlg::IDC_DATABASE);
    grid->AddSpacer(1);
    user_ = row("用户名：", DataLinkDlg::IDC_USER);
    grid->AddSpacer(1);
    password_ = row("密码：", DataLinkDlg::IDC_PASSWORD, wxTE_PASSWORD);
    grid->AddSpacer(1);
    rawText_ = row("连接字符串：", DataLinkDlg::IDC_RAW, wxTE_MULTILINE);
    grid->AddSpacer(1);
    top->Add(grid, 1, wxALL | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, buttons, DataLinkDlg::IDC_TEST, "测试连接", [this] {
        Pull();
        // The test reads the current fields through Pull; the widgets are not rewritten
        // afterwards.
        ctl.OnTest();
    });
    buttons->AddStretchSpacer();
    buttons->Add(OkCancelRow(this), 1, wxEXPAND);
    top->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    // Sets the radio buttons, texts and enabled state from the values ctl holds after its
    // construction.
    Push();
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Pull comes first so typed edits survive, because Push then rewrites every field from ctl
        // after OnBrowse.
        Pull();
        ctl.OnBrowse();
        Push();
    });
    // Pull records the newly checked kind and Push re-enables the fields for it. The texts
    // themselves stay as typed.
    for (auto* r : {sqlite_, odbc_, raw_})
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            Pull();
            Push();
        });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            Pull();
            // If ctl.OnOK returns false the dialog stays open; after OK, EditDataLink reads
            // ctl.Result.
            if (ctl.OnOK()) EndModal(wxID_OK);
        },
        wxID_OK);
}

void DataLinkView::Pull() {
    // The first checked radio wins. For example, with sqlite_ unchecked and odbc_ checked the kind
    // is Odbc, and with neither checked it falls to Raw.
    ctl.kind = sqlite_->GetValue() ? DataLinkDlg::Kind::Sqlite
               : odbc_->GetValue() ? DataLinkDlg::Kind::Odbc
                                   : DataLinkDlg::Kind::Raw;
    ctl.file = FromWx(file_->GetValue());
    ctl.dsn = FromWx(dsn_->GetValue());
    ctl.driver = FromWx(driver_->GetValue());
    ctl.server = FromWx(server_->GetValue());
    ctl.database = FromWx(database_->GetValue());
    ctl.user = FromWx(user_->GetValue());
    ctl.password = FromWx(password_->GetValue());
    ctl.raw = FromWx(rawText_->GetValue());
}

void DataLinkView::Push() {
    sqlite_->SetValue(ctl.kind == DataLinkDlg::Kind::Sqlite);
    odbc_->SetValue(ctl.kind == DataLinkDlg::Kind::Odbc);
    raw_->SetValue(ctl.kind == DataLinkDlg::Kind::Raw);
    // ChangeValue writes the text without sending text-change events, unlike SetValue.
    file_->ChangeValue(ToWx(ctl.file));
    dsn_->ChangeValue(ToWx(ctl.dsn));
    driver_->ChangeValue(ToWx(ctl.driver));
    server_->ChangeValue(ToWx(ctl.server));
    database_->ChangeValue(ToWx(ctl.database));
    user_->ChangeValue(ToWx(ctl.user));
    password_->ChangeValue(ToWx(ctl.password));
    rawText_->ChangeValue(ToWx(ctl.raw));
    // Sqlite enables the file field and the browse button; Odbc enables the six connection fields;
    // Raw enables only the raw text. For example, Raw gives s=false and o=false, so only rawText_
    // is enabled.
    bool s = ctl.kind == DataLinkDlg::Kind::Sqlite, o = ctl.kind == DataLinkDlg::Kind::Odbc;
    file_->Enable(s);
    // The browse button is found by id because its pointer was local to the constructor.
    FindWindow(DataLinkDlg::IDC_BROWSE)->Enable(s);
    for (auto* t : {dsn_, driver_, server_, database_, user_, password_}) t->Enable(o);
    rawText_->Enable(!s && !o);
}

// ---- text viewer ----

DataSourceFormatView::DataSourceFormatView(wxWindow* parent, std::u16string text)
    : DataListDialogBase(parent, CDataSourceFormat::IDD, "数据源格式"), ctl(std::move(text)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(this, CDataSourceFormat::IDC_TEXT, ToWx(ctl.text), wxDefaultPosition,
                            wxSize(420, 300), wxTE_MULTILINE | wxTE_READONLY),
             1, wxALL | wxEXPAND, 5);
    // This row has OK only, with no wxID_CANCEL window, so the base class's hook closes the dialog
    // on Esc.
    top->Add(OkCancelRow(this, false), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
}

// ---- preview (a virtual list: only the rows on screen are turned into items) ----

namespace {
class PreviewGrid : public wxListCtrl {
public:
    // Keeps a reference to the controller rather than a copy, and reads its rows only when the
    // list asks for them.
    PreviewGrid(wxWindow* parent, const CDataSetPreviewDlg& ctl)
        : wxListCtrl(parent, CDataSetPreviewDlg::IDC_GRID, wxDefaultPosition, wxSize(640, 360),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
          ctl_(ctl) {}
    // The list calls this for each visible cell. A row or column out of range gives empty text;
    // for example, column 5 of a row with 3 values comes back blank.
    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || item >= static_cast<long>(ctl_.rows.size())) return wxString();
        const auto& row = ctl_.rows[static_cast<size_t>(item)];
        return column < static_cast<long>(row.size()) ? ToWx(row[static_cast<size_t>(column)]) : wxString();
    }

private:
    const CDataSetPreviewDlg& ctl_;
};
}  // namespace

PreviewView::PreviewView(wxWindow* parent, std::u16string connection, std::u16string sql)
    : DataListDialogBase(parent, CDataSetPreviewDlg::IDD, "数据集预览",
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      ctl(ui, std::move(connection), std::move(sql)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(new wxStaticText(this, wxID_ANY, U("当前预览行数")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The validator lets only digits be typed. The initial text comes from ctl.limitText.
    limit_ = new wxTextCtrl(this, CDataSetPreviewDlg::IDC_LIMIT, ToWx(ctl.limitText), wxDefaultPosition,
                            wxSize(80, -1), 0, wxTextValidator(wxFILTER_DIGITS));
    bar->Add(limit_, 0, wxALL, 5);
    bar->Add(new wxStaticText(this, wxID_ANY, U("最大预览行数")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    bar->Add(new wxTextCtrl(this, CDataSetPreviewDlg::IDC_MAX, "10000", wxDefaultPosition, wxSize(80, -1),
                            wxTE_READONLY),
             0, wxALL, 5);
    // Copies the typed limit into ctl, reruns the query, then Sync rebuilds the columns and the
    // row count.
    AddButton(this, bar, CDataSetPreviewDlg::IDC_REFRESH, "刷新", [this] {
        ctl.limitText = FromWx(limit_->GetValue());
        ctl.RunPreview();
        Sync();
    });
    top->Add(bar);
    grid_ = new PreviewGrid(this, ctl);
    top->Add(grid_, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 15);
    SetSizerAndFit(top);
    // Runs after the grid exists; Sync then shows whatever the controller loaded.
    ctl.OnInitDialog();
    Sync();
}

void PreviewView::Sync() {
    // ClearAll also drops the columns, so they are rebuilt from ctl.columns on every call. The
    // first column is 30 pixels wide and the others 60.
    grid_->ClearAll();
    for (size_t i = 0; i < ctl.columns.size(); ++i)
        grid_->InsertColumn(static_cast<long>(i), ToWx(ctl.columns[i]), wxLIST_FORMAT_LEFT, i == 0 ? 30 : 60);
    // In a virtual list this count is all that is stored; cell texts come from OnGetItemText.
    grid_->SetItemCount(static_cast<long>(ctl.rows.size()));
    grid_->Refresh();
}

// ---- the nested dialogs ----

bool WxDataDialogs::AskName(const std::vector<std::u16string>& taken, std::u16string& name) {
    // Each nested dialog opens modally over parent_, and its result is copied out only when the
    // dialog returns wxID_OK.
    NameView v(parent_, taken);
    if (v.ShowModal() != wxID_OK) return false;
    name = v.Name;
    return true;
}

bool WxDataDialogs::EditDataLink(const std::u16string& initial, std::u16string& result) {
    DataLinkView v(parent_, initial);
    if (v.ShowModal() != wxID_OK) return false;
    result = v.ctl.Result;
    return true;
}

bool WxDataDialogs::EditSet(std::u16string& setText) {
    ArrayEditView v(parent_, setText);
    if (v.ShowModal() != wxID_OK) return false;
    setText = v.ctl.Text;
    return true;
}

void WxDataDialogs::Preview(const std::u16string& connection, const std::u16string& sql) {
    PreviewView v(parent_, connection, sql);
    v.ShowModal();
}

bool WxDataDialogs::EditDataSet(const std::u16string& sourceFolder, const std::u16string& setFolder,
                                const std::u16string& path, const std::u16string& name,
                                const std::vector<std::u16string>& dataSetNames) {
    DataSetEditorView v(parent_, sourceFolder, setFolder, path, name);
    // DataSetNames is set before Start so that Start can use it. The answer is ctl.endedWithOk,
    // not the return value of ShowModal.
    v.ctl.DataSetNames = dataSetNames;
    v.Start();
    v.ShowModal();
    return v.ctl.endedWithOk;
}

void RunDataSourceFormat(wxWindow* parent, const std::u16string& text) {
    DataSourceFormatView v(parent, text);
    v.ShowModal();
}

}  // namespace tarnok
