#include "platform/dialogs/WxDialogService.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "platform/dialogs/WxBalloonTip.h"
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace tarnok {

wxString ToWx(const std::u16string& s) {
    wxString out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        out.Append(wxUniChar(c));
    }
    return out;
}

std::u16string FromWx(const wxString& s) {
    std::u16string out;
    out.reserve(s.length());
    for (wxUniChar ch : s) {
        uint32_t c = ch.GetValue();
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

namespace {

// "Excel (*.xls)|*.xls||" -> "Excel (*.xls)|*.xls" (wx has no trailing "||").
wxString Filter(const std::u16string& f) {
    wxString w = ToWx(f);
    while (w.EndsWith("|")) w.RemoveLast();
    return w;
}

}  // namespace

namespace {

// A box goes over the dialog the user is answering: the newest modal dialog. A service made for a
// window that a modal dialog now covers (the print-target dialog under the TCP/IP port dialog it
// opened) would parent the box to a window that takes no input, and GTK raises a box's parent:
// that window would then cover the dialog, which could no longer be reached.
wxWindow* BoxParent(wxWindow* parent) {
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
        auto* dlg = wxDynamicCast(*it, wxDialog);
        if (dlg && dlg->IsModal() && dlg->IsShown()) return dlg;
    }
    return parent;
}

}  // namespace

MsgAnswer WxDialogService::MessageBox(const std::u16string& text, MsgButtons buttons) {
    long style = buttons == MsgButtons::YesNo         ? (wxYES_NO | wxICON_QUESTION)
                 : buttons == MsgButtons::YesNoCancel ? (wxYES_NO | wxCANCEL | wxICON_QUESTION)
                 : buttons == MsgButtons::OkCancel    ? (wxOK | wxCANCEL)
                                                      : wxOK;
    // Our own box with the program's button texts: the stock texts of a
    // native box follow the user's locale, whatever the program speaks.
    wxGenericMessageDialog box(BoxParent(parent_), ToWx(text), wxString::FromUTF8("提示"), style | wxCENTRE);
    box.SetYesNoCancelLabels(wxString::FromUTF8(kMsgYes), wxString::FromUTF8(kMsgNo),
                             wxString::FromUTF8(kMsgCancel));
    box.SetOKCancelLabels(wxString::FromUTF8(kMsgOk), wxString::FromUTF8(kMsgCancel));
    // A box is answered from the keyboard: once it is on screen it is presented, which also
    // gives it the keyboard where no window manager does, and its default button takes the focus.
    box.Bind(wxEVT_SHOW, [&box](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown()) return;
        box.CallAfter([&box] {
            box.Raise();
            if (wxWindow* button = box.FindWindow(box.GetAffirmativeId())) button->SetFocus();
        });
    });
    switch (box.ShowModal()) {
        case wxID_YES:
            return MsgAnswer::Yes;
        case wxID_NO:
            return MsgAnswer::No;
        case wxID_CANCEL:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

namespace {

// The box at fault is in the dialog the user is answering. A service made for
// a dialog looks in it; one made for the main window looks in the newest modal
// dialog over it first, so a control of the frame with the same id never takes the tip.
wxWindow* FindControl(wxWindow* parent, int controlId) {
    auto* own = parent ? wxDynamicCast(wxGetTopLevelParent(parent), wxDialog) : nullptr;
    if (!own || !own->IsModal()) {
        for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
            auto* dlg = wxDynamicCast(*it, wxDialog);
            if (dlg && dlg->IsModal()) {
                if (wxWindow* w = dlg->FindWindow(controlId)) return w;
                break;
            }
        }
    }
    return parent ? parent->FindWindow(controlId) : nullptr;
}

}  // namespace

void WxDialogService::BalloonTip(int controlId, const std::u16string& text) {
    wxWindow* w = FindControl(parent_, controlId);
    if (!w || !w->IsShownOnScreen()) {
        MessageBox(text, MsgButtons::Ok);
        return;
    }
    ShowBalloonTip(w, wxString::FromUTF8("提示"), ToWx(text), true);
}

bool WxDialogService::OpenFile(const FileDialogSpec& spec, std::u16string& path) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(kFileOpenTitle), wxEmptyString, ToWx(spec.fileName),
                     Filter(spec.filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    path = FromWx(dlg.GetPath());
    return true;
}

bool WxDialogService::SaveFile(const FileDialogSpec& spec, std::u16string& path) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(kFileSaveTitle), wxEmptyString, ToWx(spec.fileName),
                     Filter(spec.filter), wxFD_SAVE | (spec.overwritePrompt ? wxFD_OVERWRITE_PROMPT : 0));
    if (dlg.ShowModal() != wxID_OK) return false;
    wxString p = dlg.GetPath();
    if (!spec.defaultExtension.empty() && p.AfterLast('/').Find('.') == wxNOT_FOUND) {
        wxString ext = ToWx(spec.defaultExtension);
        if (!ext.StartsWith(".")) ext = "." + ext;
        p += ext;
    }
    path = FromWx(p);
    return true;
}

bool WxDialogService::OpenFiles(const FileDialogSpec& spec, std::vector<std::u16string>& paths) {
    wxFileDialog dlg(parent_, wxString::FromUTF8(kFileOpenTitle), wxEmptyString, ToWx(spec.fileName),
                     Filter(spec.filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxArrayString chosen;
    dlg.GetPaths(chosen);
    paths.clear();
    for (const wxString& p : chosen) paths.push_back(FromWx(p));
    return !paths.empty();
}

int WxDialogService::PopupMenu(const std::vector<PopupMenuEntry>& entries, int screenX, int screenY) {
    if (!parent_) return 0;
    wxMenu menu;
    for (const PopupMenuEntry& e : entries) {
        if (e.command == 0) {
            menu.AppendSeparator();
            continue;
        }
        menu.Append(e.command, ToWx(e.text));
        menu.Enable(e.command, e.enabled);
    }
    const int chosen =
        parent_->GetPopupMenuSelectionFromUser(menu, parent_->ScreenToClient(wxPoint(screenX, screenY)));
    return chosen == wxID_NONE ? 0 : chosen;
}

}  // namespace tarnok
