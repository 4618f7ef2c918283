#pragma once
// The program's answers to the core's seams under wxWidgets: the dialogs the
// shell runs (message boxes and file dialogs through the shared wx dialog
// service, the paper wizard through the editors' wx view, the data-set list
// through the data views) and the window side of a start.

#include <functional>
#include <memory>
#include <vector>

#include "app/ClientApp.h"
#include "app/ShellServices.h"
#include "platform/dialogs/WxDialogService.h"

class wxWindow;
class CMainFramePro;
namespace editors {
class WxDialogHost;
}
namespace tarnok {
class CanvasDialogFactory;
class CWelcomeWindow;
}  // namespace tarnok

class WxShellDialogs : public ShellDialogs {
public:
    WxShellDialogs() : service_(nullptr) {}
    void SetParent(wxWindow* parent);

    tarnok::MsgAnswer MessageBox(const std::u16string& text, tarnok::MsgButtons buttons) override;
    void BalloonTip(int controlId, const std::u16string& text) override;
    bool OpenFile(const tarnok::FileDialogSpec& spec, std::u16string& path) override;
    bool SaveFile(const tarnok::FileDialogSpec& spec, std::u16string& path) override;
    bool OpenFiles(const tarnok::FileDialogSpec& spec, std::vector<std::u16string>& paths) override;

    bool RunPaperWizard(int localMode, tarnok::DPaper& params) override;
    // "保存标签": a category picked from the user's label folder and a name.
    bool RunSaveLabelDialog(const std::u16string& userLabelsFolder, SaveLabelChoice& out) override;
    void RunPrintDialog(int offerQueryScheme, const tarnok::PrintJob& job) override;
    bool RunSamplePrint(tarnok::UIBaseCanvas& canvas, const std::u16string& title, int flag) override;
    bool ChooseDataSet(std::u16string& name, std::map<std::u16string, int>& fieldTypes) override;

    // Unattended runs (a screenshot without anyone at the screen): message
    // boxes go to standard error and take their default answer (OK, or No to
    // a question, so nothing is written that nobody asked for).
    bool unattended = false;
    std::vector<std::u16string> unattendedMessages;  // what was shown unattended
    // Called once the paper wizard is on screen (window tests drive it from here).
    std::function<void(editors::WxDialogHost&)> onPaperWizardShown;

    // Another window form of the print dialog (tests); the program's own when unset.
    std::function<void(wxWindow* parent, int offerQueryScheme, const tarnok::PrintJob& job)> printDialog;

private:
    wxWindow* parent_ = nullptr;
    tarnok::WxDialogService service_;
};

// The window side of a normal start: the main frame, shown maximised.
class WxAppWindows : public AppWindows {
public:
    explicit WxAppWindows(WxShellDialogs& dialogs);
    ~WxAppWindows() override;
    // The application the frame serves; set before InitInstance.
    CQOVClientApp* app = nullptr;
    // Window tests show the frame at a fixed size instead of maximised.
    bool maximise = true;
    // The splash of a normal start; off when the environment sets
    // TARNOK_NO_SPLASH (tests and unattended runs do not wait for it).
    bool showSplash = true;
    // Called once the splash is on screen (window tests look at it here).
    std::function<void(tarnok::CWelcomeWindow&)> onSplashShown;

    bool InitFramework() override;
    bool CreateMainFrame() override;
    void ShowSplash() override;
    void ShowMainFrameMaximised() override;
    FrameSink* Frame() override;
    CMainFramePro* MainFrame() const { return frame_; }

private:
    WxShellDialogs& dialogs_;
    CMainFramePro* frame_ = nullptr;  // owned by wx
    std::unique_ptr<tarnok::CanvasDialogFactory> canvasDialogs_;
};
