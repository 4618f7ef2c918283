// The quick-input plug-in that ships beside the program: a small form with
// one box per data field of the label; 确定 hands the typed record back to the
// design view that asked, which opens the print dialog on it. It is loaded
// into the designer's process and runs on its user-interface thread.
#include <json/json.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using AnswerFn = void (*)(uint64_t, const char*, uint32_t);
AnswerFn gAnswer = nullptr;

std::vector<std::string> FieldNames(const char* fields) {
    std::vector<std::string> names;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const std::string text = fields ? fields : "";
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isArray())
        return names;
    for (const auto& v : root)
        if (v.isString() && !v.asString().empty()) names.push_back(v.asString());
    return names;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SetDllAnswerEntry(AnswerFn entry) { gAnswer = entry; }

// 0: taken (the record follows through the answer entry when the form is confirmed).
__attribute__((visibility("default"))) int SetDllFormPRec(const uint64_t* view, const char* path,
                                                          const char* title, const char* fields) {
    (void)path;
    if (!view || !gAnswer) return 1;
    const std::vector<std::string> names = FieldNames(fields);
    if (names.empty()) return 2;
    wxString caption = wxString::FromUTF8("快速录入");
    if (title && *title) caption += wxString::FromUTF8(" - ") + wxString::FromUTF8(title);
    wxDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, caption, wxDefaultPosition,
                 wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    std::vector<wxTextCtrl*> boxes;
    for (const auto& n : names) {
        grid->Add(new wxStaticText(&dlg, wxID_ANY, wxString::FromUTF8(n)), 0, wxALIGN_CENTER_VERTICAL);
        boxes.push_back(new wxTextCtrl(&dlg, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1)));
        grid->Add(boxes.back(), 1, wxEXPAND);
    }
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(&dlg, wxID_OK, wxString::FromUTF8("确定"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(&dlg, wxID_CANCEL, wxString::FromUTF8("取消")));
    buttons->Realize();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    if (!boxes.empty()) boxes.front()->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return 0;
    Json::Value record(Json::objectValue);
    for (size_t i = 0; i < names.size(); ++i) record[names[i]] = std::string(boxes[i]->GetValue().utf8_str());
    Json::Value rows(Json::arrayValue);
    rows.append(record);
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), rows);
    gAnswer(*view, text.data(), static_cast<uint32_t>(text.size()));
    return 0;
}
}
