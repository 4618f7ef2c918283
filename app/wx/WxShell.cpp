#include "app/wx/WxShell.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "app/wx/AboutDlg.h"
#include "app/wx/AddinDlg.h"
#include "app/wx/MainFrame.h"
#include "app/wx/PrintBridge.h"
#include "app/wx/WelcomeWindow.h"
#include "core/TextHelpers.h"
#include "data/wx/DataViews.h"
#include "editors/DialogHost.h"
#include "editors/PaperWizard.h"
#include "editors/wx/WxDialogHost.h"
#include "editors/wx/WxEditorDialogFactory.h"
#include "library/wx/LibraryDialogsWx.h"
#include "platform/win/Files.h"
#include "printing/wx/SettingsViews.h"

using tarnok::RunAboutBox;
using tarnok::RunAddinManager;
using tarnok::RunProgramPrintDialog;
using tarnok::RunProgramPrintLog;
using tarnok::RunProgramSettings;
using tarnok::RunWelcomeDialog;

void WxShellDialogs::SetParent(wxWindow* parent) {
    parent_ = parent;
    service_.SetParent(parent);
}

tarnok::MsgAnswer WxShellDialogs::MessageBox(const std::u16string& text, tarnok::MsgButtons buttons) {
    if (unattended) {
        std::fprintf(stderr, "message: %s\n", tarnok::WideStringToUtf8(text).c_str());
        unattendedMessages.push_back(text);
        const bool question =
            buttons == tarnok::MsgButtons::YesNo || buttons == tarnok::MsgButtons::YesNoCancel;
        return question ? tarnok::MsgAnswer::No : tarnok::MsgAnswer::Ok;
    }
    return service_.MessageBox(text, buttons);
}
void WxShellDialogs::BalloonTip(int controlId, const std::u16string& text) {
    service_.BalloonTip(controlId, text);
}
bool WxShellDialogs::OpenFile(const tarnok::FileDialogSpec& spec, std::u16string& path) {
    return service_.OpenFile(spec, path);
}
bool WxShellDialogs::SaveFile(const tarnok::FileDialogSpec& spec, std::u16string& path) {
    return service_.SaveFile(spec, path);
}
bool WxShellDialogs::OpenFiles(const tarnok::FileDialogSpec& spec, std::vector<std::u16string>& paths) {
    return service_.OpenFiles(spec, paths);
}

bool WxShellDialogs::RunPaperWizard(int localMode, tarnok::DPaper& params) {
    CPaperWizard wizard(localMode);
    editors::WxDialogOptions options;
    options.parent = parent_;
    if (onPaperWizardShown) options.onShown = onPaperWizardShown;
    editors::WxDialogHost host(wizard, options);
    if (host.RunModal() != editors::IDOK) return false;
    params = wizard.paper;
    return true;
}

bool WxShellDialogs::RunSaveLabelDialog(const std::u16string& userLabelsFolder, SaveLabelChoice& out) {
    // On a fresh data root the label folder is not there yet; its root category
    // could not be chosen and no new label could ever be saved.
    if (!tarnok::IsDirectory(userLabelsFolder.c_str())) tarnok::CreateDirectoryPath(userLabelsFolder.c_str());
    return tarnok::library::RunSaveLabelDialog(parent_, *this, userLabelsFolder, out.categoryFolder, out.name,
                                               out.filePath);
}

void WxShellDialogs::RunPrintDialog(int offerQueryScheme, const tarnok::PrintJob& job) {
    if (printDialog) {
        printDialog(parent_, offerQueryScheme, job);
        return;
    }
    RunProgramPrintDialog(parent_, offerQueryScheme, job);
}

bool WxShellDialogs::RunSamplePrint(tarnok::UIBaseCanvas& canvas, const std::u16string& title,
                                    int noNetwork) {
    return tarnok::RunProgramPrintWizard(parent_, tarnok::SampleLabelOf(canvas, title), noNetwork != 0);
}

bool WxShellDialogs::ChooseDataSet(std::u16string& name, std::map<std::u16string, int>& fieldTypes) {
    tarnok::DataSetFieldMap fields;
    if (!tarnok::RunDataSetDialog(parent_, true, &name, &fields)) return false;
    fieldTypes = fields;
    return true;
}

// ---- WxAppWindows

WxAppWindows::WxAppWindows(WxShellDialogs& dialogs) : dialogs_(dialogs) {
    const char* off = std::getenv("TARNOK_NO_SPLASH");
    showSplash = !(off && *off);
}

WxAppWindows::~WxAppWindows() = default;

bool WxAppWindows::InitFramework() { return true; }

bool WxAppWindows::CreateMainFrame() {
    if (!app) return false;
    frame_ = new CMainFramePro(*app, dialogs_);
    // The canvas's wizards and editors, over the frame; their modal runner is the wx view.
    canvasDialogs_ = std::make_unique<editors::WxEditorDialogFactory>(frame_);
    frame_->canvasDialogs = canvasDialogs_.get();
    frame_->programDialogs.settings = RunProgramSettings;
    frame_->programDialogs.printLog = RunProgramPrintLog;
    frame_->programDialogs.addinManager = RunAddinManager;
    frame_->programDialogs.about = RunAboutBox;
    dialogs_.SetParent(frame_);
    if (!frame_->OnCreate()) {
        frame_->Destroy();
        frame_ = nullptr;
        dialogs_.SetParent(nullptr);
        return false;
    }
    return true;
}

void WxAppWindows::ShowSplash() {
    // The program carries no version resource of its own, so the splash says "乔码森".
    if (showSplash) RunWelcomeDialog(nullptr, std::nullopt, onSplashShown);
}

void WxAppWindows::ShowMainFrameMaximised() {
    if (!frame_) return;
    // Under a window manager the first show of a window waits for the manager's
    // frame extents, and the frame is laid out at two pixels wide meanwhile: its
    // menu bar and scroll bars then fail GTK's size checks. Realised first, the
    // frame is laid out at its own size and shown at once.
    gtk_widget_realize(frame_->GetHandle());
    if (maximise) frame_->Maximize(true);
    frame_->Show(true);
}

FrameSink* WxAppWindows::Frame() { return frame_; }
