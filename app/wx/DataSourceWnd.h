#pragma once
// The data-field pane "数据件": a docking pane (a panel the frame's
// wxAuiManager places) with the data set's name and its "..." button on top,
// a small toolbar (sample data, forget the data set) and a property grid of
// one row per data-bound element. The rows come from DataFieldPaneController;
// the grid is rebuilt after the event that asked for it has returned, so a
// refresh from inside the grid's own events never pulls rows from under it.

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <map>
#include <string>

#include "app/DataFieldPane.h"

class wxButton;
class wxTextCtrl;
class wxAuiToolBar;
class wxPropertyGridManager;
class wxPropertyGridEvent;
class wxPGProperty;

namespace tarnok {

class CDataSourceWnd : public wxPanel {
public:
    // folders: the active label's data bindings (the document refills them).
    CDataSourceWnd(wxWindow* parent, const CQOVClientData* folders, wxWindowID id = datafield::kPaneId);
    ~CDataSourceWnd() override;

    // The document's refresh: the rows from the bindings with the data set's name, mapping and fields.
    void Refill(const std::u16string& dataSetName,
                const std::map<std::u16string, std::u16string>& fieldMapping,
                const std::map<std::u16string, int>& fieldTypes);
    // No label open any more.
    void Clear();

    DataFieldPaneController& Controller() { return controller_; }
    wxTextCtrl* DataSetBox() const { return dataSetBox_; }
    wxButton* ChooseButton() const { return chooseButton_; }
    wxAuiToolBar* ToolBar() const { return toolBar_; }
    wxPropertyGridManager* Grid() const { return grid_; }
    // The grid's property of a row; null outside the rows shown.
    wxPGProperty* RowProperty(int row) const;
    // Grid rebuilds done (each refresh ends in one, after its event).
    int RebuildCount() const { return rebuilds_; }

private:
    void LayoutControls();
    void ScheduleRebuild();
    void Rebuild();
    int RowOf(wxPGProperty* p) const;
    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnDoubleClick(wxPropertyGridEvent& event);

    DataFieldPaneController controller_;
    wxTextCtrl* dataSetBox_ = nullptr;
    wxButton* chooseButton_ = nullptr;
    wxAuiToolBar* toolBar_ = nullptr;
    wxPropertyGridManager* grid_ = nullptr;
    std::map<int, wxBitmap> kindIcons_;  // binding kind -> icon
    std::map<wxPGProperty*, int> rows_;  // property -> row index
    bool rebuildPending_ = false;
    int rebuilds_ = 0;
};

}  // namespace tarnok
