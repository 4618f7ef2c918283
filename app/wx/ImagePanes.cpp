#include "app/wx/ImagePanes.h"

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dragimag.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>

#include "app/ClientData.h"
#include "app/wx/CommandIds.h"
#include "app/wx/DesignView.h"
#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "library/UserImages.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/WxImage.h"
#include "platform/gdiplus/GdiPlus.h"

using tarnok::WxIdOf;
using tarnok::library::kThumbnailSize;

namespace {

wxBitmap ThumbnailBitmap(const Gdiplus::Bitmap& b) { return wxBitmap(tarnok::framework::ToWxImage(b)); }

// The toolbar image of "添加图片", ours (scripts/make-image-pane-artwork.c).
wxBitmap AddImagesBitmap() {
    std::unique_ptr<Gdiplus::Bitmap> b(tarnok::LoadPngResource(CUserImageView::kToolBarId));
    if (b && b->GetLastStatus() == Gdiplus::Ok) return ThumbnailBitmap(*b);
    return wxBitmap(16, 16);
}

}  // namespace

// ---- CImagePaneBase

CImagePaneBase::CImagePaneBase(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(240, 300), wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintFrame(); });
    // The toolbar or family box across the top at its own height, the list below it inset by 1.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        if (!list_ || !top_) return;
        const wxSize size = GetClientSize();
        const int topHeight = top_->GetBestSize().y;
        top_->SetSize(0, 0, size.x, topHeight);
        list_->SetSize(1, topHeight + 1, std::max(0, size.x - 2), std::max(0, size.y - topHeight - 2));
        Refresh();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        if (list_) list_->SetFocus();
    });
    // While a drag runs the pane holds the mouse: every move and the release come here.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (dragging)
            DragMoveTo(ClientToScreen(e.GetPosition()));
        else
            e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        if (dragging)
            DragReleaseAt(ClientToScreen(e.GetPosition()));
        else
            e.Skip();
    });
    // Another window took the mouse (a dialog, the window manager): the drag ends without a drop.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (dragging) EndDrag();
    });
}

CImagePaneBase::~CImagePaneBase() {
    if (dragging) EndDrag();
}

void CImagePaneBase::CreateList() {
    list_ = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                           wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE | wxBORDER_NONE);
    images_ = new wxImageList(kThumbnailSize, kThumbnailSize, false, 1);
    list_->AssignImageList(images_, wxIMAGE_LIST_NORMAL);
    list_->Bind(wxEVT_LIST_BEGIN_DRAG,
                [this](wxListEvent& e) { BeginItemDrag(static_cast<int>(e.GetIndex())); });
    // The list's own begin-drag does not come under GTK for every press and
    // move, so the pane also watches its item area: a press on an item and a
    // move past the system's drag distance with the button held start the drag.
    for (wxWindow* area : list_->GetChildren()) {
        area->Bind(wxEVT_LEFT_DOWN, [this, area](wxMouseEvent& e) {
            pressAt_ = area->ClientToScreen(e.GetPosition());
            int flags = 0;
            const long hit = list_->HitTest(list_->ScreenToClient(pressAt_), flags);
            pressedIndex_ = hit >= 0 && (flags & wxLIST_HITTEST_ONITEM) ? static_cast<int>(hit) : -1;
            e.Skip();
        });
        area->Bind(wxEVT_MOTION, [this, area](wxMouseEvent& e) {
            e.Skip();
            if (dragging || pressedIndex_ < 0 || !e.LeftIsDown()) return;
            const wxPoint d = area->ClientToScreen(e.GetPosition()) - pressAt_;
            if (std::abs(d.x) < std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_X)) &&
                std::abs(d.y) < std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y)))
                return;
            const int index = pressedIndex_;
            pressedIndex_ = -1;
            BeginItemDrag(index);
        });
        area->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            pressedIndex_ = -1;
            e.Skip();
        });
    }
}

void CImagePaneBase::ClearList() {
    images_->RemoveAll();
    list_->DeleteAllItems();
}

void CImagePaneBase::PaintFrame() {
    wxPaintDC dc(this);
    if (!list_) return;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(list_->GetRect().Inflate(1));
}

void CImagePaneBase::BeginItemDrag(int index) {
    if (dragging || index < 0 || index >= list_->GetItemCount()) return;
    draggedIndex = index;
    // The item's thumbnail follows the pointer, held at its centre, over the whole screen.
    wxListItem item;
    item.SetId(index);
    item.SetMask(wxLIST_MASK_IMAGE);
    const int image = list_->GetItem(item) ? item.GetImage() : -1;
    if (image >= 0 && image < images_->GetImageCount()) {
        dragImage_ = std::make_unique<wxGenericDragImage>(images_->GetBitmap(image));
        if (dragImage_->BeginDrag(wxPoint(kThumbnailSize / 2, kThumbnailSize / 2), this, true)) {
            dragImage_->Move(ScreenToClient(wxGetMousePosition()));
            dragImage_->Show();
        } else {
            dragImage_.reset();
        }
    }
    dragging = true;
    if (!HasCapture()) CaptureMouse();
}

CQOVClientView* CImagePaneBase::DesignViewAt(const wxPoint& screen) {
    for (wxWindow* w = wxFindWindowAtPoint(screen); w; w = w->GetParent()) {
        if (auto* view = dynamic_cast<CQOVClientView*>(w)) return view;
        if (w->IsTopLevel()) break;
    }
    return nullptr;
}

void CImagePaneBase::DragMoveTo(const wxPoint& screen) {
    if (!dragging) return;
    const wxCursor cursor(DesignViewAt(screen) ? wxCURSOR_ARROW : wxCURSOR_NO_ENTRY);
    SetCursor(cursor);
    wxSetCursor(cursor);
    if (dragImage_) dragImage_->Move(ScreenToClient(screen));
}

void CImagePaneBase::DragReleaseAt(const wxPoint& screen) {
    if (!dragging) return;
    const int index = draggedIndex;
    // The drag ends first: the view may run a long step (undo snapshot, repaint).
    EndDrag();
    if (CQOVClientView* view = DesignViewAt(screen)) DropItem(*view, index, screen);
}

void CImagePaneBase::EndDrag() {
    dragging = false;
    if (dragImage_) {
        dragImage_->Hide();
        dragImage_->EndDrag();
        dragImage_.reset();
    }
    SetCursor(wxNullCursor);
    wxSetCursor(wxNullCursor);
    if (HasCapture()) ReleaseMouse();
}

// ---- CUserImageView

CUserImageView::CUserImageView(wxWindow* parent, std::u16string folder)
    : CImagePaneBase(parent, kPaneId), folder_(std::move(folder)) {
    CreateList();
    toolBar_ = new wxToolBar(this, kToolBarId, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const wxString add = wxString::FromUTF8("添加图片");
    toolBar_->AddTool(WxIdOf(kAddImages), add, AddImagesBitmap(), add);
    toolBar_->Realize();
    Bind(
        wxEVT_TOOL, [this](wxCommandEvent&) { AddImages(); }, WxIdOf(kAddImages));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelectedImage(); }, WxIdOf(kDelete));
    // The menu comes only for a mouse click on an item, once the button is
    // released (a menu opened on the press would take the release as a
    // choice). The list's own right-click report and the context-menu events
    // (also the keyboard's) show nothing, or the menu would come twice.
    for (wxWindow* area : list_->GetChildren())
        area->Bind(wxEVT_RIGHT_UP, [this, area](wxMouseEvent& e) {
            ShowContextMenu(list_->ScreenToClient(area->ClientToScreen(e.GetPosition())));
        });
    list_->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    top_ = toolBar_;
    RefreshImages();
}

void CUserImageView::RefreshImages() {
    list_->Freeze();
    ClearList();
    imagePaths.clear();
    for (tarnok::library::PictureItem& item : tarnok::library::LoadPictureItems(folder_)) {
        const int image = images_->Add(ThumbnailBitmap(*item.thumbnail));
        const long index = list_->InsertItem(list_->GetItemCount(), tarnok::ToWx(item.name), image);
        imagePaths[index] = item.path;
    }
    list_->Thaw();
}

void CUserImageView::ShowContextMenu(const wxPoint& listPoint) {
    int flags = 0;
    const long hit = list_->HitTest(listPoint, flags);
    if (hit < 0 || !(flags & wxLIST_HITTEST_ONITEM)) return;
    list_->SetItemState(hit, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->SetFocus();
    wxMenu menu;  // 15207 "操作"
    menu.Append(WxIdOf(kDelete), wxString::FromUTF8("删除(&D)\tCtrl+D"));
    PopupMenu(&menu, ScreenToClient(list_->ClientToScreen(listPoint)));
}

bool CUserImageView::DropItem(CQOVClientView& view, int index, const wxPoint& screen) {
    const auto it = imagePaths.find(index);
    if (it == imagePaths.end()) return false;
    // A picture that no longer decodes (changed or removed since the list was made) is not dropped.
    std::shared_ptr<Gdiplus::Bitmap> picture =
        tarnok::DecodePictureFile(tarnok::WideStringToUtf8(it->second));
    if (!picture) return false;
    return view.DropImage(std::move(picture), screen);
}

CUserImageViewPro::CUserImageViewPro(wxWindow* parent, std::u16string folder, tarnok::DialogService& dialogs)
    : CUserImageView(parent, std::move(folder)), dialogs_(dialogs) {}

void CUserImageViewPro::AddImages() {
    tarnok::library::UserImageCommands commands(dialogs_, folder_);
    if (commands.AddImages()) RefreshImages();
}

void CUserImageViewPro::DeleteSelectedImage() {
    const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0 || selected >= list_->GetItemCount()) return;
    const auto it = imagePaths.find(selected);
    if (it == imagePaths.end()) return;
    tarnok::library::UserImageCommands commands(dialogs_, folder_);
    if (commands.DeleteImage(it->second)) RefreshImages();
}

// ---- CSysImageView

CSysImageView::CSysImageView(wxWindow* parent, std::u16string fontsFolder)
    : CImagePaneBase(parent, kPaneId), fontsFolder_(std::move(fontsFolder)) {
    familyBox_ = new wxChoice(this, kFamilyBoxId);
    CreateList();
    familyBox_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int selected = familyBox_->GetSelection();
        if (selected == wxNOT_FOUND) return;
        list_->SetFocus();
        ShowGlyphs(selected);
    });
    // A wheel turned over the closed box would step through the families; it is
    // swallowed (an open drop-down list scrolls in its own window).
    familyBox_->Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent&) {});
    top_ = familyBox_;
    LoadFonts();
}

void CSysImageView::LoadFonts() {
    familyBox_->Freeze();
    familyBox_->Clear();
    fontCollection.LoadFolder(fontsFolder_);
    for (int i = 0; i < fontCollection.FamilyCount(); ++i)
        familyBox_->Append(tarnok::ToWx(fontCollection.FamilyName(i)));
    if (familyBox_->GetCount() > 0) {
        familyBox_->SetSelection(0);
        list_->SetFocus();
        ShowGlyphs(0);
    } else {
        ShowGlyphs(-1);
    }
    familyBox_->Thaw();
}

void CSysImageView::ShowGlyphs(int familyIndex) {
    list_->Freeze();
    ClearList();
    glyphPaths.clear();
    for (const tarnok::library::IconGlyph& glyph : fontCollection.Glyphs(familyIndex)) {
        const int image = images_->Add(ThumbnailBitmap(*tarnok::library::MakeGlyphThumbnail(*glyph.path)));
        const long index =
            list_->InsertItem(list_->GetItemCount(), wxString::Format("%d", glyph.number), image);
        glyphPaths[index] = glyph.path;
    }
    list_->Thaw();
}

bool CSysImageView::DropItem(CQOVClientView& view, int index, const wxPoint& screen) {
    const auto it = glyphPaths.find(index);
    if (it == glyphPaths.end() || !it->second) return false;
    // The view keeps what it is given; the pane keeps its own outline for the next drag.
    std::shared_ptr<Gdiplus::GraphicsPath> copy(it->second->Clone());
    return view.DropIcon(std::move(copy), screen);
}

// ---- docking

void DockImagePanes(wxWindow* frame, wxAuiManager& aui, const tarnok::CQOVClientData& folders,
                    tarnok::DialogService& dialogs) {
    auto* userImages = new CUserImageViewPro(frame, folders.userImagesFolder, dialogs);
    auto* sysImages = new CSysImageView(frame, folders.sysFontsFolder);
    auto pane = [](const char* name, const char* caption, int position) {
        wxAuiPaneInfo info = wxAuiPaneInfo()
                                 .Name(name)
                                 .Caption(wxString::FromUTF8(caption))
                                 .Left()
                                 .Layer(1)
                                 .Position(position)
                                 .BestSize(240, 200)
                                 .MinSize(160, 120)
                                 .CloseButton(true)
                                 .MaximizeButton(false);
        // The label library above keeps most of the column's height.
        info.dock_proportion = 50000;
        return info;
    };
    aui.AddPane(userImages, pane("userImages", "我的图标", 2));
    aui.AddPane(sysImages, pane("sysImages", "预置图标", 3));
}
