#pragma once
// The embedded designer's left-pane libraries: "我的标签" and "预置标签" (label
// trees over Files/UserLabels and Files/SysLabels, search results, rename,
// copy, delete, new category), "我的图标" (pictures of Files/UserImages, upload,
// delete by dropping on the delete button) and "预置图标" (glyphs of the icon
// fonts in Files/SysFonts), and the drops of pictures and glyphs onto the
// paper. The designer owns one, builds it into its left stack and forwards the
// events of the library's controls (tags 201-211 and 600-608) to it.

#include <memory>
#include <string>
#include <vector>

#include "addin/kernel/AddinFolders.h"
#include "ui/UIListeners.h"

namespace tarnok {

class DialogService;
class UIBaseAdapter;
class UITree;
class UIBaseCanvas;
class UIControl;
class UIManager;
class UISplitH;
class DesignerLibraryDialogs;  // the library's own dialogs (save-label, file name, category manager, search)

// What the library needs of the designer that holds it.
class DesignerLibraryHost {
public:
    virtual ~DesignerLibraryHost() = default;
    virtual UIManager* LibraryManager() = 0;
    // The design canvas; null before the window is built.
    virtual UIBaseCanvas* LibraryCanvas() = 0;
    virtual bool LabelShown() = 0;
    // Closes the current label, asking to save its changes first.
    virtual void CloseLabel() = 0;
    // Decodes label bytes into the canvas as the designer's Open does; keepPath becomes the
    // canvas's file path (empty: none). False when the bytes do not decode (the canvas stays empty).
    virtual bool LoadLabelIntoCanvas(const std::string& bytes, const std::u16string& keepPath) = 0;
    virtual void SetLabelName(const std::u16string& name) = 0;
    virtual void SetStatusText(const std::u16string& text) = 0;
    // Message boxes, file dialogs and popup menus of the host window; null headless without one.
    virtual DialogService* LibraryDialogService() = 0;
    // The library's own dialogs; null when none were given (their commands then do nothing).
    virtual DesignerLibraryDialogs* LibraryDialogs() = 0;
};

class DesignerLibrary {
public:
    DesignerLibrary(DesignerLibraryHost& host, const AddinFolders& folders);
    ~DesignerLibrary();
    DesignerLibrary(const DesignerLibrary&) = delete;
    DesignerLibrary& operator=(const DesignerLibrary&) = delete;

    // Builds the label tabs and the icon tabs into the left stack, and the font-family popup list
    // (owned by the manager). The listeners are the designer's, which forwards the events below.
    // False when a control cannot be made.
    bool Build(UISplitH* leftStack, OnClickListener* click, OnDbClickListener* dbClick,
               OnMouseDownListener* mouseDown, OnItemClickListener* itemClick,
               OnItemDbClickListener* itemDbClick, OnItemDragListener* itemDrag);
    // Loads the pictures, the icon fonts and both label trees (the end of the window build).
    void LoadAll();

    void ReloadMyLabels();
    void ReloadPresetLabels();
    void LoadMyImages();
    void LoadIconFonts();
    void LoadIconGlyphs(int familyIndex);
    // Opens a library label into the designer (closing the current one first).
    bool OpenLabelFile(const std::u16string& path, const std::u16string& keepPath,
                       const std::u16string& name);
    // The paths of all my labels, in tree order.
    const std::vector<std::u16string>& MyLabelPaths() const { return myLabelPaths_; }

    // Events of the library's controls; true when the control was one of the library's.
    bool OnClick(UIControl* sender);
    bool OnDbClick(UIControl* sender);
    bool OnMouseDown(UIControl* sender, POINT* point);
    bool OnItemClick(UIControl* list, UIBaseAdapter* adapter, int index);
    bool OnItemDbClick(UIControl* list, UIBaseAdapter* adapter, int index);
    bool OnItemDrag(UIControl* grid, UIBaseAdapter* adapter, POINT* point, RECT* rect, int index);
    // Menu 20012 when the client point lies inside the visible my-labels tree; true when shown.
    // The command chosen from it is run here (OnCommand).
    bool ShowTreeMenu(POINT* clientPoint);
    // 20013 and 20014; false for any other command.
    bool OnCommand(int id);

private:
    struct Subject {
        std::u16string path, name;
    };
    // The label the file commands act on: the selected label of the tree, or the selected result
    // while the results are shown; false when there is none.
    bool CommandSubject(Subject& subject);
    void RenameLabel();
    void CopyLabel();
    void DeleteLabel();
    void NewCategory();
    void ManageCategories();
    void Search();
    void ShowResults(bool results);
    void UploadImages();
    void DeleteImage(int index);
    void ShowFontList();
    void DropOnCanvas(UIControl* grid, RECT* rect, int index);
    // The canvas's file path follows a label or category moved on disk.
    void FollowRenamedPath(const std::u16string& oldPath, const std::u16string& newPath);
    void FillLabelTree(int parentId, int level, const std::u16string& folder, UITree* tree,
                       bool collectPaths);
    void RelayoutLeftPane();
    std::u16string CanvasPath();
    void Message(const std::u16string& text);

    struct Controls;
    DesignerLibraryHost& host_;
    AddinFolders folders_;
    std::unique_ptr<Controls> controls_;
    std::vector<std::u16string> myLabelPaths_;
};

}  // namespace tarnok
