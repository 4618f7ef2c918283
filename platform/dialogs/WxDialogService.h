#pragma once
// The dialog service over wxWidgets: message boxes, tips and the file dialogs.

#include "platform/dialogs/DialogService.h"

class wxWindow;
class wxString;

namespace tarnok {

// UTF-16 texts to and from the widgets.
wxString ToWx(const std::u16string& s);
std::u16string FromWx(const wxString& s);

// The buttons of the program's message boxes.
inline constexpr const char* kMsgYes = "是(&Y)";
inline constexpr const char* kMsgNo = "否(&N)";
inline constexpr const char* kMsgOk = "确定";
inline constexpr const char* kMsgCancel = "取消";
// The titles of the file dialogs: the toolkit's own ("Select a file") are not the program's language.
inline constexpr const char* kFileOpenTitle = "打开";
inline constexpr const char* kFileSaveTitle = "另存为";

class WxDialogService : public DialogService {
public:
    explicit WxDialogService(wxWindow* parent) : parent_(parent) {}
    void SetParent(wxWindow* parent) { parent_ = parent; }
    MsgAnswer MessageBox(const std::u16string& text, MsgButtons buttons) override;
    void BalloonTip(int controlId, const std::u16string& text) override;
    bool OpenFile(const FileDialogSpec& spec, std::u16string& path) override;
    bool SaveFile(const FileDialogSpec& spec, std::u16string& path) override;
    bool OpenFiles(const FileDialogSpec& spec, std::vector<std::u16string>& paths) override;
    int PopupMenu(const std::vector<PopupMenuEntry>& entries, int screenX, int screenY) override;

private:
    wxWindow* parent_;
};

}  // namespace tarnok
