#pragma once
// The design view: one label's window inside its document tab. It draws
// nothing itself: the document's manager (whose root is the design canvas)
// paints and takes input through the toolkit's wx host panel. The view adds
// the one-second automatic-save check, the edit context menu and the drops of
// pictures and icon paths from the panes.

#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

#include "platform/framework/UIHostPanel.h"

namespace Gdiplus {
class Bitmap;
class GraphicsPath;
}  // namespace Gdiplus

class CQOVClientApp;
class CQOVProDoc;
class wxMenu;

class CQOVClientView : public wxPanel {
public:
    static constexpr int kTimerId = 66666;
    static constexpr int kTimerMs = 1000;

    CQOVClientView(wxWindow* parent, CQOVClientApp& app, CQOVProDoc* doc);
    ~CQOVClientView() override;

    CQOVProDoc* GetDocument() const { return doc_; }
    framework::UIHostPanel* Host() const { return host_; }
    // The view's handle as the quick-input plug-in knows it.
    uint64_t Handle() const { return reinterpret_cast<uintptr_t>(this); }

    // The pane drops: the picture or icon path centred on the screen point;
    // the canvas takes ownership. False when there is no document.
    bool DropImage(std::shared_ptr<Gdiplus::Bitmap> bitmap, const wxPoint& screenPoint);
    bool DropIcon(std::shared_ptr<Gdiplus::GraphicsPath> path, const wxPoint& screenPoint);

    // One timer tick: the automatic save when it is due.
    void OnAutoSaveTimer();
    // Menu 119 "编辑" at a client point of the view.
    void ShowEditMenu(const wxPoint& clientPoint);
    // The edit menu's items (the frame reuses the same texts).
    static wxMenu* BuildEditMenu();

private:
    CQOVClientApp& app_;
    CQOVProDoc* doc_;
    framework::UIHostPanel* host_;
    wxTimer timer_;
};

// The class the frame creates for every label; it adds nothing.
class CQOVProView : public CQOVClientView {
public:
    using CQOVClientView::CQOVClientView;
};
