#pragma once
// The add-in manager: a borderless HTML dialog over the program's page
// html/328.html whose list cell "tdAddinList" takes the manager's list
// (app/AddinManager.h) once the page is complete and after every change. The
// page calls RegistDll and UnRegistDll with a row index; messages show over
// the dialog. Hovering works here (the buttons change colour); double and
// right clicks are swallowed.

#include <memory>

#include "app/AddinManager.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/HtmlDialog.h"
#include "platform/module/ClassRegistry.h"

namespace tarnok {

class CAddinDlg : public tarnok::framework::HtmlDialog {
public:
    // dialogs: where the messages go (the dialog's own message boxes when null).
    CAddinDlg(wxWindow* parent, AddinFiles files, module::ClassRegistry& registry,
              tarnok::DialogService* dialogs = nullptr);
    int ShowModal() override;
    AddinManager& Manager() { return manager_; }

private:
    void OnCall(const std::string& name, const std::vector<std::wstring>& args);
    void ShowList();

    tarnok::WxDialogService ownDialogs_;
    AddinManager manager_;
};

// Command 32944: the components beside the running program, the user's class registry.
void RunAddinManager(wxWindow* parent);

}  // namespace tarnok
