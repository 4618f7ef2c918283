/*
 * Wraps the add-in manager in a borderless HTML dialog. The page's RegistDll and UnRegistDll calls
 * arrive in OnCall, which defers the manager's work until the page's scripts have finished; the
 * list cell is rewritten only when that work reports success. Messages go to the service the
 * caller passes, or else to this dialog's own wx message boxes.
 */
#include "app/wx/AddinDlg.h"

#include "platform/framework/WxText.h"
#include "platform/win/System.h"

namespace tarnok {

using tarnok::framework::FromWide;
using tarnok::framework::ToWide;

// Only the two names listed here can be called from the page. ownDialogs_ is declared before
// manager_, so it is already constructed when manager_ takes a reference to it.
CAddinDlg::CAddinDlg(wxWindow* parent, AddinFiles files, module::ClassRegistry& registry,
                     tarnok::DialogService* dialogs)
    : HtmlDialog(
          parent, wxString(ToWide(addin::kTitle)), wxSize(640, 508), tarnok::framework::ResourcePageSource,
          {"RegistDll", "UnRegistDll"},
          [this](const std::string& name, const std::vector<std::wstring>& args) { OnCall(name, args); },
          wxBORDER_NONE),
      ownDialogs_(this),
      manager_(std::move(files), registry, dialogs ? *dialogs : ownDialogs_) {
    // 427 x 313 dialog units at the usual 8-point dialog font.
    SetSize(640, 508);
    // Centred after SetSize, so the centring uses the final size.
    CentreOnParent();
    BindClick("btnOK", [this] {
        if (IsModal()) EndModal(wxID_OK);
    });
    BindClick("btnCancel", [this] {
        if (IsModal()) EndModal(wxID_CANCEL);
    });
    SetPageFrame({.dragClass = "toolbar", .swallowHover = false});
}

int CAddinDlg::ShowModal() {
    // The list is refreshed each time the dialog is shown, so it reflects the files and the
    // registry as they are at that moment.
    LoadPage("html/328.html", [this] {
        manager_.Refresh();
        ShowList();
    });
    return HtmlDialog::ShowModal();
}

// Replaces the whole cell with the manager's HTML, discarding any state the page held in it.
void CAddinDlg::ShowList() { SetInnerHtml(L"tdAddinList", ToWide(manager_.ListHtml())); }

void CAddinDlg::OnCall(const std::string& name, const std::vector<std::wstring>& args) {
    // Calls with anything other than one argument are ignored. Any name other than "RegistDll"
    // counts as an uninstall, and only the two registered names can arrive here.
    if (args.size() != 1) return;
    // After the page's message has been delivered: the call may show message boxes and
    // rewrite the page.
    AfterScripts([this, install = name == "RegistDll", row = FromWide(args[0])] {
        // The row index is passed through exactly as the page sent it; the list is redrawn only
        // when the manager returns true.
        if (install ? manager_.RegistDll(row) : manager_.UnRegistDll(row)) ShowList();
    });
}

void RunAddinManager(wxWindow* parent) {
    // The registry must outlive the dialog, because the manager holds a reference to it.
    module::ClassRegistry registry(module::ClassRegistry::DefaultPath());
    CAddinDlg dlg(parent, AddinFilesFor(win::GetModuleFileName()), registry);
    dlg.ShowModal();
}

}  // namespace tarnok
