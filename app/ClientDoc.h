#pragma once
// One label open in the designer: it owns the label's manager and canvas,
// makes new labels, opens and saves label files (every write goes through a
// temporary file that is renamed into place), saves automatically, asks before
// a changed label is closed, keeps the label's data-set binding in its query
// scheme, passes the canvas's events on to the frame, and hands the label to
// the print dialog. What it shows and asks goes through the shell seams.

#include <cstdint>
#include <map>
#include <string>

#include "app/ShellServices.h"
#include "data/LabelDataBinding.h"
#include "library/LabelFileSession.h"
#include "library/LabelMessages.h"
#include "printing/PrintJob.h"
#include "ui/CanvasTypes.h"
#include "ui/UICanvas.h"
#include "ui/UIListeners.h"
#include "ui/UIManager.h"

namespace tarnok {
class CQOVClientData;
}  // namespace tarnok

class CQOVClientDoc : public tarnok::OnMouseMoveListener,
                      public tarnok::OnCheckIndexChangedListener,
                      public tarnok::OnSelectItemsChangedListener,
                      public tarnok::OnPropetiesChangedListener,
                      public tarnok::OnDataSourceChangedListener {
public:
    int localMode = 1;
    uint32_t lastSaveTick = 0;
    std::u16string labelTitle;
    std::u16string dataSetName;
    std::map<std::u16string, std::u16string> fieldMapping;  // element name -> data-set field
    std::map<std::u16string, int> fieldTypes;               // field name -> type number
    tarnok::UIManager uiManager;
    tarnok::UICanvas canvas;
    tarnok::SelectionCounts selectionCounts;
    // The framework's path name (recent-file entry) and window title.
    std::u16string pathName;
    std::u16string title;

    explicit CQOVClientDoc(const ShellContext& context);
    virtual ~CQOVClientDoc();
    CQOVClientDoc(const CQOVClientDoc&) = delete;
    CQOVClientDoc& operator=(const CQOVClientDoc&) = delete;

    // File New: the paper wizard, then an empty label. False when cancelled.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::u16string& path) { return false; }
    // 1 saved, 0 not saved.
    virtual int Save() { return 0; }
    virtual int AutoSave() { return 0; }
    virtual void ShowPrintPreview(int offerQueryScheme, tarnok::PrintJob* job) {}
    bool IsAutoSaveDue();
    // Asks before a changed label closes; true when the document may close.
    virtual bool OnCloseDocument();
    // A changed field mapping counts: it is saved with the label, so closing
    // without a save question would lose it.
    bool IsModified() const { return canvas.IsModified() || bindingChanged_; }

    void OnSaveAs();
    void OnPrint();
    void OnSamplePrint();
    bool BuildPrintJob(tarnok::PrintJob& job);
    // Print rows handed in from outside (quick input); refused (false) while a
    // print dialog is already open or when the label cannot be encoded.
    bool PrintReceivedRows(const std::string& utf8Rows);

    void LogStatus(const std::u16string& text);
    void SelectElementById(int elementId);
    // Follows a rename in the label library: oldText and newText are paths
    // (or path components); they are matched as whole path components only.
    // True when the document's path changed.
    virtual bool FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText);

    // Data-set binding, kept in the label's query-scheme file.
    void SetFieldMapping(const std::u16string& elementName, const std::u16string& fieldName);
    bool ChooseDataSet();
    void ClearDataSet();
    // The binding's file is the data layer's (section "默认方案" of the label's query scheme).
    int SaveQueryScheme();
    // Saves the binding with the label; the binding counts as saved when written or when there is none.
    void SaveBinding();
    int DeleteQueryScheme();
    void LoadQueryScheme();
    tarnok::LabelDataBinding Binding() const;

    // ---- canvas listeners
    void OnMouseMove(tarnok::UIControl* sender, tarnok::POINT* point) override;
    void OnCheckIndexChanged(tarnok::UIControl* sender, int index) override;
    void OnSelectItemsChanged(tarnok::UIControl* sender, int selectedCount) override;
    void OnPropetiesChanged(tarnok::UIControl* sender) override;
    void OnDataSourceChanged(tarnok::UIControl* sender) override;

    // Process-wide count of new labels of this run (their titles).
    static int NewLabelCounter;

protected:
    ShellContext ctx_;
    bool bindingChanged_ = false;
    // The canvas's own field list (what the wizards' data-field pickers show as
    // "默认") follows the data set: its fields, or none without one.
    void FillLabelFields();
    ShellDialogs& Dialogs() const { return *ctx_.dialogs; }
    uint32_t Now() const { return ctx_.clock->TickMs(); }
    // The label's file: encoding, writing, the save commands and the close question.
    tarnok::library::LabelFileSession File() { return {canvas, ctx_.dialogs}; }
    uint32_t AutoSaveIntervalMs() const;
};

class CQOVProDoc : public CQOVClientDoc {
public:
    std::u16string openedPath;

    explicit CQOVProDoc(const ShellContext& context) : CQOVClientDoc(context) {}

    bool OnOpenDocument(const std::u16string& path) override;
    int Save() override;
    int AutoSave() override;
    void ShowPrintPreview(int offerQueryScheme, tarnok::PrintJob* job) override;
    bool FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText) override;
};

// Replaces the component sequence of oldText in path by newText's, at every
// non-overlapping place where whole components match. True when one did.
bool ReplacePathComponents(const std::u16string& path, const std::u16string& oldText,
                           const std::u16string& newText, std::u16string& out);
// The file name without its last extension ("a.b.vmq" -> "a.b"; no "." -> the name).
std::u16string FileTitleOf(const std::u16string& path);
