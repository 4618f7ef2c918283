#pragma once
// The windows of the print-target dialog and the port editors: thin wx views
// over the controllers of PrintSetting.h and PortEditors.h, whose widget ids are
// the dialogs' control ids (OK and Cancel are wxID_OK and wxID_CANCEL).

#include <functional>
#include <memory>
#include <string>

#include "printing/PrintSetting.h"
#include "printing/PrintWizard.h"
#include "printing/QOVSetup.h"
#include "printing/SearchPrinter.h"
#include "printing/ServiceGrid.h"

class wxWindow;
class wxDialog;

namespace tarnok {

// Ids of the page lists, which have none of their own in the dialog templates.
inline constexpr int kPrinterListId = 13016, kPortListId = 13009, kServiceListId = 15230;

// The settings of the running program: its ini, its spooler and sysfs, its cloud print service
// (ProgramCloudPrint), message boxes over parent.
PrintSettingsEnv ProgramPrintSettingsEnv(DialogService* ui);

// The nested dialogs as windows over parent.
class WxPrintSettingDialogs : public PrintSettingDialogs {
public:
    WxPrintSettingDialogs(wxWindow* parent, PrintSettingsEnv env) : parent_(parent), env_(std::move(env)) {}
    bool ChoosePortKind(const std::vector<std::u16string>& kinds, int& index) override;
    bool NewUsbPort() override;
    bool NewNetworkPort() override;
    bool EditPort(PortType type, const std::u16string& section) override;
    bool EditDriver(const std::u16string& printer) override;
    bool ChooseFolder(std::u16string& folder) override;
    // The service picker over the environment's service list.
    bool ChooseService(std::u16string& id, std::u16string& name, std::u16string& printer) override;
    // The spooler's page of the printer in the browser.
    bool ShowPrinterProperties(const std::u16string& printer) override;
    void SetParent(wxWindow* parent) { parent_ = parent; }

private:
    wxWindow* parent_;
    PrintSettingsEnv env_;
};

// Each builds its window over parent; run modally it gives wxID_OK after its OK wrote the
// settings.
std::unique_ptr<wxDialog> MakePrintSettingView(wxWindow* parent, CPrintSetting& controller);
std::unique_ptr<wxDialog> MakeNewPortWizardView(wxWindow* parent, CNewPortWizard& controller,
                                                DialogService& ui);
std::unique_ptr<wxDialog> MakeUsbWizardView(wxWindow* parent, CUSBWizard& controller);
std::unique_ptr<wxDialog> MakeLptEditorView(wxWindow* parent, CEditLPTDlg& controller);
std::unique_ptr<wxDialog> MakeComEditorView(wxWindow* parent, CEditCOMDlg& controller);
std::unique_ptr<wxDialog> MakeTcpEditorView(wxWindow* parent, CEditTCPDlg& controller);
std::unique_ptr<wxDialog> MakeUsbEditorView(wxWindow* parent, CEditUSBDlg& controller);
std::unique_ptr<wxDialog> MakeDriverEditorView(wxWindow* parent, CEditDriverDlg& controller);
std::unique_ptr<wxDialog> MakeTumraEditorView(wxWindow* parent, CEditTumraDlg& controller);
std::unique_ptr<wxDialog> MakeSearchPrinterView(wxWindow* parent, CSearchPrinter& controller);
std::unique_ptr<wxDialog> MakeSetupView(wxWindow* parent, CQOVSetup& controller);
std::unique_ptr<wxDialog> MakeServiceGridView(wxWindow* parent, CServiceGridDlg& controller);
// chooser runs the print-target dialog for "设置".
std::unique_ptr<wxDialog> MakePrintWizardView(
    wxWindow* parent, CPrintWizard& controller,
    std::function<bool(const std::u16string&, std::u16string&)> chooser);

// The program's sample print of a designer label; true when it closed after printing.
bool RunProgramPrintWizard(wxWindow* parent, SampleLabel label, bool noNetwork);

// The program's general settings dialog (auto-save); true after OK.
bool RunProgramSetup(wxWindow* parent);

// The whole print-target dialog of the program: true with the chosen target's name after OK.
bool RunProgramPrintSetting(wxWindow* parent, bool noNetwork, const std::u16string& current,
                            std::u16string& chosen);

}  // namespace tarnok
