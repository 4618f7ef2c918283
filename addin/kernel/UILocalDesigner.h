#pragma once
// The spreadsheet add-in's label designer: the kernel in design mode. It draws
// its whole window with the toolkit inside the host window (tool bar, left pane
// with the drawing tools and the libraries, the design canvas, right pane with
// the edit buttons and the read-only property and data-field lists, status
// bar), edits one label at a time, and reuses the desktop program's dialogs
// (paper wizard, save-label dialog, sample print, settings) through
// DesignerDialogs. Its labels live in the add-in's Files/UserLabels.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addin/kernel/DesignerLibrary.h"
#include "addin/kernel/UILocalExample.h"
#include "library/LabelFileSession.h"
#include "library/LabelMessages.h"
#include "library/LibraryDialogs.h"
#include "printing/PrintJob.h"
#include "ui/CanvasTypes.h"
#include "ui/UIListeners.h"

namespace tarnok {

class CanvasDialogFactory;
class DataSourceAdapter;
class DPaper;
class PropAdapter;
class UICanvas;
class UICheckBox;
class UIImageButton;
class UIList;
class UIRadioButton;
class UIRadioGroup;
class UIStatusLabel;

// One item of a popup menu (id 0: a separator).
struct DesignerMenuItem {
    int id = 0;
    std::u16string text;
    bool grayed = false;
};
struct DesignerMenu {
    int resourceId = 0;  // 15204, 20004 or 20012
    std::u16string title;
    std::vector<DesignerMenuItem> items;
};

// The designer's menus as the resources give them (the canvas menu with nothing grayed).
DesignerMenu TextTypeMenu();
DesignerMenu CanvasEditMenu();

// The windows the designer opens; the host program gives the real ones, tests record.
class DesignerDialogs {
public:
    virtual ~DesignerDialogs() = default;
    // The wizards and editors the canvas opens (null: none).
    virtual CanvasDialogFactory* CanvasDialogs() { return nullptr; }
    // The paper wizard in local mode; false when cancelled.
    virtual bool RunPaperWizard(void* parent, DPaper& paper) = 0;
    // The save-label dialog over the label folder; false when cancelled.
    virtual bool RunSaveLabelDialog(void* parent, const std::u16string& userLabelsFolder,
                                    SaveLabelChoice& out) = 0;
    // The sample print of the canvas's label; true when it printed.
    virtual bool RunSamplePrint(void* parent, UIBaseCanvas& canvas, const std::u16string& title) = 0;
    // The settings dialog (auto-save).
    virtual void RunSettings(void* parent) = 0;
    // The read-only text dialog of the sample data.
    virtual void ShowDataFormat(void* parent, const std::u16string& text) = 0;
    virtual void RunAbout(void* parent) = 0;
    // The preview host window over the job, modal.
    virtual void RunPreview(PrintJob& job) = 0;
    // Tracks a popup menu at a screen point; the chosen command, 0 for none.
    virtual int TrackPopupMenu(void* parent, const DesignerMenu& menu, POINT screenPoint) = 0;
};

// Texts the designer shows (those it shares with the desktop document are that document's).
namespace designermsg {
inline constexpr const char16_t* kReady = u"已就绪";
inline constexpr const char16_t* kReadFailed = u"读取失败";
inline constexpr const char16_t* kJsonBad = u"JSON格式不正确！";
inline constexpr const char16_t* kSaved = u"保存标签成功！";
inline constexpr const char16_t* kEncodeFailed = docmsg::kEncodeFailed;
inline constexpr const char16_t* kWriteFailed = docmsg::kWriteFailed;
inline constexpr const char16_t* kCategoryFailed = docmsg::kCategoryFailed;
inline constexpr const char16_t* kSaveFirst = docmsg::kSaveFirst;
inline constexpr const char16_t* kPreviewEncodeFailed = u"预览失败：VMQ编码失败！";
inline constexpr const char16_t* kPrinted = docmsg::kPrinted;
inline constexpr const char16_t* kClosePrompt = docmsg::kClosePrompt;
inline constexpr const char16_t* kNewLabel = docmsg::kNewLabelTitle;
inline constexpr const char16_t* kLocalLabel = u"本地标签";
inline constexpr const char16_t* kOpenFilter = u"乔码森设计文件(*.vmq)|*.vmq||";
inline constexpr const char16_t* kSample = u"示例数据 ";
}  // namespace designermsg

// Tags of the tool bar's buttons and the other command controls.
enum DesignerTag : int {
    kTagNew = 100,
    kTagOpen = 101,
    kTagSave = 102,
    kTagPrint = 104,
    kTagPreview = 105,
    kTagClose = 106,
    kTagRuler = 107,
    kTagUndo = 108,
    kTagRedo = 109,
    kTagZoomIn = 110,
    kTagZoomOut = 111,
    kTagZoomActual = 112,
    kTagFormatPainter = 113,
    kTagSettings = 114,
    kTagAbout = 115,
    kTagSampleData = 220,
    kTagCentreH = 300,
    kTagCentreV = 301,
    kTagSameWidth = 320,
    kTagSpaceDown = 323,
    kTagRotateLeft1 = 340,
    kTagRotateRight90 = 343,
    kTagDataFieldList = 602,
    kTagTextTool = 605,
};

// Commands of the menus.
enum DesignerCommand : int {
    kCmdSingleLine = 20002,
    kCmdMultiLine = 20003,
    kCmdCut = 20005,
    kCmdCopy = 20006,
    kCmdPaste = 20007,
    kCmdDelete = 20008,
    kCmdSendToBack = 20009,
    kCmdBringToFront = 20010,
    kCmdEditProperties = 20011,
    kCmdRefreshLabels = 20013,
    kCmdCategories = 20014,
};

// The canvas tool of each palette button, and the button of a tool (-1 for tools no button makes).
int ToolOfPaletteIndex(int index);
int PaletteIndexOfTool(int tool);

// The sample data of the "JSON格式" button: one member per binding name, "示例数据 <position>",
// styled JSON.
std::string SampleDataJson(const std::vector<std::unique_ptr<DataBinding>>& bindings);

class UILocalDesigner : public UILocalExample,
                        public OnCheckIndexChangedListener,
                        public OnCheckChangedListener,
                        public OnSelectItemsChangedListener,
                        public OnClickListener,
                        public OnMouseDownListener,
                        public OnMouseMoveListener,
                        public OnMouseDragListener,
                        public OnItemDragListener,
                        public OnItemClickListener,
                        public OnItemDbClickListener,
                        public OnDbClickListener,
                        public OnStatusChangedListener,
                        public OnPropetiesChangedListener,
                        public OnDataSourceChangedListener,
                        public OnFontModeEndListener,
                        public DesignerLibraryHost {
public:
    explicit UILocalDesigner(AddinFolders folders);
    ~UILocalDesigner() override;

    // Before Init: the windows the designer opens (null: none; their commands then do nothing).
    void SetDesignerDialogs(DesignerDialogs* dialogs) { designerDialogs_ = dialogs; }
    // The library's own dialogs (save-label, file name, category manager, search).
    void SetLibraryDialogs(DesignerLibraryDialogs* dialogs) { libraryDialogs_ = dialogs; }

    // ---- QOVLocalInterface
    bool Init(LocalHostWindow* host) override;
    void Destroy(int flags) override;
    bool IsCommandEnabled(int command) override;
    const char16_t* GetStatusText() override;
    void SetStatusText(const char16_t* text) override;
    int SetDataFields(const char16_t* json) override;
    bool OnCommand(int command) override;
    bool ShowContextMenu(win::POINT* clientPoint) override;

    void SetLabelName(const char16_t* name);

    // ---- label commands
    void NewLabel();
    void OpenLabel();
    // True when the label was written.
    bool Save();
    // False when the label stays (Cancel, or Yes and the save failed).
    bool CloseCurrentLabel();
    void Print();
    void Preview();
    void Zoom(int index);
    void ShowSampleData();
    // The host window's close box: true when the designer may go.
    bool QueryClose() { return CloseCurrentLabel(); }

    // ---- listeners
    void OnCheckIndexChanged(UIControl* sender, int index) override;
    void OnCheckChanged(UIControl* sender, bool checked) override;
    void OnSelectItemsChanged(UIControl* sender, int selectedCount) override;
    void OnClick(UIControl* sender) override;
    void OnMouseDown(UIControl* sender, POINT* point) override;
    void OnMouseMove(UIControl* sender, POINT* point) override;
    void OnDragBegin(UIControl*, POINT*) override {}
    void OnDragMove(UIControl*, POINT*) override {}
    void OnDragEnd(UIControl*, POINT*) override {}
    void OnItemDrag(UIControl* grid, UIBaseAdapter* adapter, POINT* point, RECT* rect, int index) override;
    void OnItemClick(UIControl* grid, UIBaseAdapter* adapter, int index) override;
    void OnItemDbClick(UIControl* grid, UIBaseAdapter* adapter, int index) override;
    void OnDbClick(UIControl* sender) override;
    void OnStatusChanged(UIControl* sender) override;
    void OnPropetiesChanged(UIControl* sender) override;
    void OnDataSourceChanged(UIControl* sender) override;
    void OnFontModeEnd(UIControl* sender) override;

    // ---- DesignerLibraryHost
    UIManager* LibraryManager() override { return Manager(); }
    UIBaseCanvas* LibraryCanvas() override;
    bool LabelShown() override;
    void CloseLabel() override { CloseCurrentLabel(); }
    bool LoadLabelIntoCanvas(const std::string& bytes, const std::u16string& keepPath) override;
    void SetLabelName(const std::u16string& name) override { SetLabelName(name.c_str()); }
    void SetStatusText(const std::u16string& text) override { SetStatusText(text.c_str()); }
    DialogService* LibraryDialogService() override { return Messages(); }
    DesignerLibraryDialogs* LibraryDialogs() override { return libraryDialogs_; }

    // ---- the window (owned by the tree)
    UICanvas* Canvas() const { return canvas_; }
    DesignerLibrary* Library() const { return library_.get(); }
    // The command control with this tag (tool bar, edit buttons, "JSON格式", text tool); null when none.
    UIImageButton* FindTag(int tag) const;
    UIRadioGroup* Palette() const { return palette_; }
    UIRadioButton* PaletteButton(int index) const;
    UICheckBox* LeftCollapse() const { return leftCollapse_; }
    UICheckBox* RightCollapse() const { return rightCollapse_; }
    UIControl* LeftPane() const { return leftPane_; }
    UIControl* RightPane() const { return rightPane_; }
    UIControl* LeftStack() const;
    UIControl* RightStack() const { return rightStack_; }
    UIList* PropertyList() const { return propList_; }
    UIList* DataFieldList() const { return fieldList_; }
    DataSourceAdapter* DataFields() const { return fieldAdapter_; }
    const std::u16string& LabelNameText() const;
    // The rows the property list shows, as (name, value).
    const std::vector<std::pair<std::u16string, std::u16string>>& PropertyRows() const {
        return propertyRows_;
    }
    const SelectionCounts& Counts() const { return counts_; }

private:
    void TearDown();
    bool BuildWindow();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildLeftPane();
    void BuildRightPane();
    void BuildCanvasHost();
    void EnableLabelControls(bool shown);
    void EnableEditGroups(bool alignAndSize, bool centreAndRotate);
    void RefreshProperties();
    void AddRow(const char16_t* name, const std::u16string& value);
    void ApplyPaneSizes();
    // The shown label's file: encoding, the save and the close question.
    library::LabelFileSession File() const;
    void RunEditCommand(int command);
    void ShowTextToolMenu(UIControl* button);
    DialogService* Messages() const;
    void RunMenu(const DesignerMenu& menu, POINT screenPoint);

    DesignerDialogs* designerDialogs_ = nullptr;
    DesignerLibraryDialogs* libraryDialogs_ = nullptr;

    UIControl* toolBar_ = nullptr;
    UIRadioGroup* palette_ = nullptr;
    UICheckBox* rulerBox_ = nullptr;
    UICheckBox* painterBox_ = nullptr;
    UIControl* leftPane_ = nullptr;
    UICheckBox* leftCollapse_ = nullptr;
    UIControl* rightPane_ = nullptr;
    UICheckBox* rightCollapse_ = nullptr;
    UIControl* rightStack_ = nullptr;
    UISplitH* leftStack_ = nullptr;
    std::vector<UIImageButton*> toolBarButtons_;
    std::vector<UIRadioButton*> toolButtons_;
    // align, centre, size, rotate
    std::vector<UIImageButton*> editGroups_[4];
    UIImageButton* sampleButton_ = nullptr;
    UICanvas* canvas_ = nullptr;
    UIStatusLabel* coordLabel_ = nullptr;
    UIStatusLabel* nameLabel_ = nullptr;
    UIStatusLabel* statusLabel_ = nullptr;
    UIList* propList_ = nullptr;
    PropAdapter* propAdapter_ = nullptr;
    UIList* fieldList_ = nullptr;
    DataSourceAdapter* fieldAdapter_ = nullptr;
    SelectionCounts counts_;
    std::vector<std::pair<std::u16string, std::u16string>> propertyRows_;
    std::unique_ptr<DesignerLibrary> library_;
    std::u16string statusText_;
};

}  // namespace tarnok
