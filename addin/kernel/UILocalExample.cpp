/*
 * Base of the add-in kernels: it holds the mode and folders, owns a UIManager whose root control
 * starts disabled, and passes the host window's messages to that manager. Init must run first,
 * because HandleMessage returns false for every message until a manager exists. Destroy removes
 * the control tree, empties the strings that earlier calls returned and, when flag bit 1 is set,
 * deletes the object. ChoosePrintPort, ChooseLabel and GetLabelList return pointers into member
 * strings. Each pointer stays valid until the same function runs again or Destroy runs.
 */
#include "addin/kernel/UILocalExample.h"

#include <json/value.h>
#include <json/writer.h>

#include "addin/kernel/KernelMessages.h"
#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"
#include "platform/framework/UIHost.h"
#include "printing/ProgramIni.h"
#include "ui/UIManager.h"

namespace tarnok {

namespace {
constexpr int kVkReturn = 0x0D;
}  // namespace

// Any other mode gives an empty text, and Reserved then leaves the status bar alone.
std::u16string ModeRefusalText(int mode) {
    switch (mode) {
        case UILocalExample::kModeDesign:
            return u"该函数不能在设计模式调用！";
        case UILocalExample::kModePreview:
            return u"该函数不能在预览模式调用！";
        case UILocalExample::kModePrint:
            return u"该函数不能在打印模式调用！";
        default:
            return u"";
    }
}

UILocalExample::UILocalExample(int mode, AddinFolders folders) : mode_(mode), folders_(std::move(folders)) {}

UILocalExample::~UILocalExample() { DestroyTree(); }

// Always returns -1. The status text is set only when the mode has a refusal text.
int UILocalExample::Reserved() {
    const std::u16string text = ModeRefusalText(mode_);
    if (!text.empty()) SetStatusText(text.c_str());
    return -1;
}

bool UILocalExample::Init(LocalHostWindow* host) {
    // The target dialog of the add-in offers its printer, port and file pages only.
    PrintSettingServicesEnabled = 0;
    host_ = host;
    manager_ = std::make_unique<UIManager>();
    // root_ is a raw pointer deleted in DestroyTree, while manager_ is released by its unique_ptr.
    root_ = new UIControl(manager_.get());
    root_->SetEnabled(false);  // a kernel enables it once it takes input
    manager_->SetRoot(root_);
    // With a null host or UI host, the manager gets no host window and DialogParent returns null.
    framework::UIHost* ui = host ? host->UiHost() : nullptr;
    manager_->SetHostWindow(ui);
    return true;
}

void UILocalExample::DestroyTree() {
    // The controls clear the manager's references to them as they go, so the tree goes first.
    delete root_;
    root_ = nullptr;
    // The host window is detached before the manager is freed.
    if (manager_) manager_->SetHostWindow(nullptr);
    manager_.reset();
}

void UILocalExample::Destroy(int flags) {
    DestroyTree();
    chosenPort_.clear();
    labelListJson_.clear();
    chosenLabel_.clear();
    printResultJson_.clear();
    host_ = nullptr;
    // Flag bit 1 deletes the object, so nothing may touch its members after this line.
    if (flags & 1) delete this;
}

void* UILocalExample::DialogParent() const {
    framework::UIHost* ui = host_ ? host_->UiHost() : nullptr;
    return ui ? ui->GetDialogParent() : nullptr;
}

bool UILocalExample::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result) {
    UIManager* m = manager_.get();
    if (!m) return false;
    framework::UIHost* ui = host_ ? host_->UiHost() : nullptr;
    // The low 16 bits of lParam, passed as the second argument to the key-down and key-up
    // handlers.
    const auto shift = [&] { return static_cast<int>(lParam & 0xFFFF); };
    switch (message) {
        case kWmSize:
            // The width is the low word and the height the high word, so lParam 0x01E00280 gives
            // 640 by 480. Returning false lets the host handle the size as well.
            m->HostResize(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
            return false;
        case kWmPaint: {
            auto* args = reinterpret_cast<HostPaintArgs*>(lParam);
            if (args && args->dc) m->HostPaint(args->dc, args->client, args->clip);
            // Counted as handled even when args or its dc is null.
            return true;
        }
        case kWmEraseBkgnd:
            // A result of 1 reports the background as erased, so the host does not paint it.
            if (result) *result = 1;
            return true;
        case kWmGetDlgCode:
            // Asks for every key, so the dialog's navigation keys reach the manager as well.
            if (result) *result = kDlgcWantAllKeys;
            return true;
        case kWmKeyDown: {
            const bool handled = m->HostKeyDown(static_cast<int>(wParam), shift());
            // Enter never reaches the host's default button.
            return static_cast<int>(wParam) == kVkReturn || handled;
        }
        case kWmKeyUp:
            return m->HostKeyUp(static_cast<int>(wParam), shift());
        case kWmChar:
            return m->HostChar(static_cast<int>(wParam));
        case kWmCommand:
            // The command id comes from the low word of wParam, so 0x00014E25 gives 20005, which
            // is kCmdCut.
            return OnCommand(static_cast<int>(wParam & 0xFFFF));
        case kWmTimer:
            // The tick count is 0 when there is no UI host.
            m->HostTimer(static_cast<int>(wParam), ui ? ui->GetTickCount() : 0);
            return false;
        case kWmMouseMove:
            m->HostMouseMove(PointOfParam(lParam));
            return false;
        case kWmLButtonDown:
            // Focus and mouse capture are taken before the manager sees the press. Capture is
            // released on button up, and a lost capture goes to HostCaptureLost.
            if (ui) {
                ui->SetFocus();
                ui->CaptureMouse();
            }
            m->HostLButtonDown(PointOfParam(lParam));
            return false;
        case kWmLButtonUp:
            m->HostLButtonUp(PointOfParam(lParam));
            if (ui) ui->ReleaseMouse();
            return false;
        case kWmLButtonDblClk:
            m->HostLButtonDblClk(PointOfParam(lParam));
            return false;
        case kWmRButtonDown: {
            win::POINT p = PointOfParam(lParam);
            // The right press counts as handled only when ShowContextMenu returns true.
            return ShowContextMenu(&p);
        }
        case kWmMouseWheel: {
            // The delta is signed (negative: towards the user), 120 per notch.
            const auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
            m->HostMouseWheel(static_cast<int>(wParam & 0xFFFF), delta, PointOfParam(lParam));
            return false;
        }
        case kWmCaptureChanged:
            m->HostCaptureLost();
            return false;
        default:
            return false;
    }
}

const char16_t* UILocalExample::ChoosePrintPort() {
    std::u16string chosen;
    // The port is kept only when the chooser exists and is confirmed. In every other case the
    // string is cleared, so the caller receives an empty text.
    if (dialogs_ && dialogs_->HasTargetChooser() && dialogs_->RunTargetChooser(DialogParent(), u"", chosen))
        chosenPort_ = chosen;
    else
        chosenPort_.clear();
    return chosenPort_.c_str();
}

const char16_t* UILocalExample::ChooseLabel() {
    std::u16string chosen;
    // Works like ChoosePrintPort, but the picker opens over the user labels folder.
    if (dialogs_ && dialogs_->HasLabelPicker() &&
        dialogs_->RunLabelPicker(DialogParent(), folders_.userLabelsFolder, chosen))
        chosenLabel_ = chosen;
    else
        chosenLabel_.clear();
    return chosenLabel_.c_str();
}

// Builds {"ret":0,"msg":"success","data":[...]} with one category per subfolder. A subfolder is
// skipped when ListLabelFiles fails on it, and a successful listing with no files gives an empty
// FLabels. Names and paths are converted to UTF-8.
std::string LabelListJson(const std::u16string& labelsFolder) {
    Json::Value reply(Json::objectValue);
    reply["ret"] = 0;
    reply["msg"] = "success";
    Json::Value& data = reply["data"] = Json::Value(Json::arrayValue);
    library::NameMap categories;
    library::ListSubFolders(labelsFolder, categories);
    for (const auto& [name, folder] : categories) {
        library::NameMap labels;
        if (!library::ListLabelFiles(folder, labels)) continue;
        Json::Value category(Json::objectValue);
        category["FName"] = WideStringToUtf8(name);
        Json::Value& list = category["FLabels"] = Json::Value(Json::arrayValue);
        for (const auto& [labelName, path] : labels) {
            Json::Value label(Json::objectValue);
            label["FName"] = WideStringToUtf8(labelName);
            label["FPath"] = WideStringToUtf8(path);
            list.append(std::move(label));
        }
        data.append(std::move(category));
    }
    return Json::StyledWriter().write(reply);
}

const char16_t* UILocalExample::GetLabelList() {
    // Rebuilt on every call, so labels saved since the last call are included.
    labelListJson_ = Utf8StringToWide(LabelListJson(folders_.userLabelsFolder));
    return labelListJson_.c_str();
}

}  // namespace tarnok
