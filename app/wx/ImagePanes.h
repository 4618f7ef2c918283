#pragma once
// The two picture panes docked on the left of the main frame, below the label
// library: "我的图标" (the user's pictures, CUserImageView) and "预置图标" (the
// icon fonts' glyphs, CSysImageView). Both show 60 by 60 thumbnails in a large
// icon list and drag an item onto a design view: the pane holds the mouse
// while the button is down, shows the arrow over a design view and the "no"
// cursor elsewhere, and on release over a view hands it a new picture bitmap
// (DropImage) or a copy of the glyph's outline (DropIcon). Listing, thumbnails,
// the add and delete commands and the fonts live in library/.

#include <wx/panel.h>

#include <map>
#include <memory>
#include <string>

#include "library/IconFonts.h"

class wxAuiManager;
class wxChoice;
class wxGenericDragImage;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxToolBar;
class CQOVClientView;
namespace Gdiplus {
class GraphicsPath;
}
namespace tarnok {
class CQOVClientData;
class DialogService;
}  // namespace tarnok

// What both panes share: the list, the frame around it and the drag.
class CImagePaneBase : public wxPanel {
public:
    static constexpr int kListId = 188;

    wxListCtrl* List() const { return list_; }
    bool IsDragging() const { return dragging; }
    int DraggedIndex() const { return draggedIndex; }
    // The drag, step by step as the mouse drives it (screen points).
    void BeginItemDrag(int index);
    void DragMoveTo(const wxPoint& screen);
    void DragReleaseAt(const wxPoint& screen);
    // The design view whose window is at the screen point, or null.
    static CQOVClientView* DesignViewAt(const wxPoint& screen);

protected:
    CImagePaneBase(wxWindow* parent, int id);
    ~CImagePaneBase() override;
    // Creates the list with its 60 by 60 image list.
    void CreateList();
    void ClearList();
    // Hands the dragged item to the view; false when there was nothing to drop.
    virtual bool DropItem(CQOVClientView& view, int index, const wxPoint& screen) = 0;

    wxListCtrl* list_ = nullptr;
    wxImageList* images_ = nullptr;  // owned by the list
    wxWindow* top_ = nullptr;        // the control above the list
    bool dragging = false;
    int draggedIndex = -1;

private:
    void EndDrag();
    void PaintFrame();

    std::unique_ptr<wxGenericDragImage> dragImage_;
    int pressedIndex_ = -1;  // the item under the left button, until it is released
    wxPoint pressAt_;
};

// "我的图标": the pictures in Files/UserImages.
class CUserImageView : public CImagePaneBase {
public:
    static constexpr int kPaneId = 135;
    static constexpr int kToolBarId = 173;
    static constexpr int kAddImages = 145;
    static constexpr int kMenuId = 15207;
    static constexpr int kDelete = 20008;

    CUserImageView(wxWindow* parent, std::u16string folder);

    void RefreshImages();
    virtual void AddImages() = 0;
    virtual void DeleteSelectedImage() = 0;
    // Menu 15207 at a point of the list, when the point is on an item.
    void ShowContextMenu(const wxPoint& listPoint);
    const std::map<long, std::u16string>& ImagePaths() const { return imagePaths; }

protected:
    bool DropItem(CQOVClientView& view, int index, const wxPoint& screen) override;

    std::u16string folder_;
    wxToolBar* toolBar_ = nullptr;
    std::map<long, std::u16string> imagePaths;
};

// The program's my-icons pane: adding and deleting through the dialog service.
class CUserImageViewPro : public CUserImageView {
public:
    CUserImageViewPro(wxWindow* parent, std::u16string folder, tarnok::DialogService& dialogs);
    void AddImages() override;
    void DeleteSelectedImage() override;

private:
    tarnok::DialogService& dialogs_;
};

// "预置图标": the glyphs of the icon fonts in Files/SysFonts.
class CSysImageView : public CImagePaneBase {
public:
    static constexpr int kPaneId = 136;
    static constexpr int kFamilyBoxId = 429;

    CSysImageView(wxWindow* parent, std::u16string fontsFolder);

    void LoadFonts();
    void ShowGlyphs(int familyIndex);
    wxChoice* FamilyBox() const { return familyBox_; }
    const std::map<long, std::shared_ptr<Gdiplus::GraphicsPath>>& GlyphPaths() const { return glyphPaths; }

protected:
    bool DropItem(CQOVClientView& view, int index, const wxPoint& screen) override;

private:
    std::u16string fontsFolder_;
    wxChoice* familyBox_ = nullptr;
    tarnok::library::IconFontCollection fontCollection;
    std::map<long, std::shared_ptr<Gdiplus::GraphicsPath>> glyphPaths;
};

// Creates both panes and docks them on the frame's left, below the label
// library.
void DockImagePanes(wxWindow* frame, wxAuiManager& aui, const tarnok::CQOVClientData& folders,
                    tarnok::DialogService& dialogs);
