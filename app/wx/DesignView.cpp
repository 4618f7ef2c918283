#include "app/wx/DesignView.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/ClientApp.h"
#include "app/DocCommands.h"
#include "app/wx/CommandIds.h"
#include "platform/gdiplus/GdiPlus.h"

using tarnok::WxIdOf;

CQOVClientView::CQOVClientView(wxWindow* parent, CQOVClientApp& app, CQOVProDoc* doc)
    : wxPanel(parent, wxID_ANY), app_(app), doc_(doc), timer_(this, kTimerId) {
    framework::UIHostPanelOptions options;
    options.timerMilliseconds = kTimerMs;
    options.timerId = kTimerId;
    host_ = new framework::UIHostPanel(this, wxID_ANY, options);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(host_, 1, wxEXPAND);
    SetSizer(sizer);
    if (doc_) {
        // The view becomes the manager's host window; the manager takes the client size from it.
        doc_->uiManager.SetHostWindow(host_);
        app_.RegisterView(Handle(), doc_);
    }
    host_->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { ShowEditMenu(e.GetPosition()); });
    host_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        wxPoint p = e.GetPosition();
        // The keyboard's menu key gives no point: the menu opens at the view's corner.
        ShowEditMenu(p == wxDefaultPosition ? wxPoint(0, 0) : host_->ScreenToClient(p));
    });
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnAutoSaveTimer(); }, kTimerId);
    timer_.Start(kTimerMs);
}

CQOVClientView::~CQOVClientView() {
    timer_.Stop();
    app_.UnregisterView(Handle());
    // A closed label's document is gone before its tab (its manager has let
    // go of the host already); an open one's manager loses its host window.
    const bool open = std::any_of(app_.documents.begin(), app_.documents.end(),
                                  [this](const auto& d) { return d.get() == doc_; });
    if (open && doc_->uiManager.GetHostWindow() == host_) doc_->uiManager.SetHostWindow(nullptr);
}

void CQOVClientView::OnAutoSaveTimer() {
    if (doc_ && doc_->IsAutoSaveDue()) doc_->AutoSave();
}

wxMenu* CQOVClientView::BuildEditMenu() {
    auto* m = new wxMenu;
    m->Append(WxIdOf(cmd::kCut), wxString::FromUTF8("剪切(&T)\tCtrl+X"));
    m->Append(WxIdOf(cmd::kCopy), wxString::FromUTF8("复制(&C)\tCtrl+C"));
    m->Append(WxIdOf(cmd::kPaste), wxString::FromUTF8("粘贴(P)"));
    m->Append(WxIdOf(cmd::kDelete), wxString::FromUTF8("删除(&D)\tCtrl+D"));
    m->AppendSeparator();
    m->Append(WxIdOf(cmd::kSendToBack), wxString::FromUTF8("置于底层(B)"));
    m->Append(WxIdOf(cmd::kBringToFront), wxString::FromUTF8("置于顶层(F)"));
    m->AppendSeparator();
    m->Append(WxIdOf(cmd::kEditProperties), wxString::FromUTF8("编辑属性(E)"));
    return m;
}

void CQOVClientView::ShowEditMenu(const wxPoint& clientPoint) {
    std::unique_ptr<wxMenu> menu(BuildEditMenu());
    // The menu's commands travel up to the frame, which routes them to this label.
    host_->PopupMenu(menu.get(), clientPoint);
}

bool CQOVClientView::DropImage(std::shared_ptr<Gdiplus::Bitmap> bitmap, const wxPoint& screenPoint) {
    if (!doc_ || !bitmap) return false;
    const int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
    const wxPoint p = host_->ScreenToClient(screenPoint - wxPoint(w / 2, h / 2));
    return doc_->canvas.DropImage(std::move(bitmap), p.x, p.y, w, h);
}

bool CQOVClientView::DropIcon(std::shared_ptr<Gdiplus::GraphicsPath> path, const wxPoint& screenPoint) {
    if (!doc_ || !path) return false;
    Gdiplus::Rect bounds;
    path->GetBounds(&bounds);
    const int w = bounds.Width, h = bounds.Height;
    const wxPoint p = host_->ScreenToClient(screenPoint - wxPoint(w / 2, h / 2));
    return doc_->canvas.DropIcon(std::move(path), p.x, p.y, w, h);
}
