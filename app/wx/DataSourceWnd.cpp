/*
 * Provides the data source pane: a disabled box showing the bound data set's name, a "..." button
 * to choose another, a two-tool bar, and a property grid with one drop-down row per controller
 * row. Refill and Clear update the controller, then schedule a single deferred Rebuild, which
 * recreates every grid row from the controller's rows. rows_ maps each grid property to its
 * controller row index, so edits and double clicks go back to the controller by index. Row names
 * are drawn by IconNameRenderer, which puts the kind's icon before the name.
 */
#include "app/wx/DataSourceWnd.h"

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "data/wx/DataViews.h"
#include "editors/wx/PaneGrid.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/resources/Resources.h"

namespace tarnok {

namespace {

// One of our png resources as a wx image; an empty image when it is missing or damaged.
wxImage PngResource(unsigned id) {
    // An id of 0 is never looked up and gives an empty image, just as a missing resource does.
    const resources::ResourceBlob* blob = id ? resources::FindResource("png", id) : nullptr;
    if (!blob) return wxImage();
    // The PNG handler is registered on first use only, so later calls do not add it again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(blob->data, blob->size);
    wxImage image;
    image.LoadFile(in, wxBITMAP_TYPE_PNG);
    return image;
}

wxColour SelectedFill() {
    const uint32_t c = datafield::kSelectedFill;
    // The fill is packed as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    return wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Draws a row's name cell: the selected row in light blue, the kind's icon at
// the left, then the name in "宋体" 10 points.
class IconNameRenderer : public wxPGDefaultRenderer {
public:
    bool Render(wxDC& dc, const wxRect& rect, const wxPropertyGrid* grid, wxPGProperty* property, int column,
                int item, int flags) const override;
};

}  // namespace

// One row of the pane: a drop-down of the data set's fields (no typing) with
// its kind's icon before the name. The bound element's id stays with the
// controller's row of the same index.
class CMFCPropertyGridIconProperty : public wxEnumProperty {
public:
    // The internal name is "row" plus the index, for example "row3", so two rows with the same
    // label still have distinct names in the grid.
    CMFCPropertyGridIconProperty(const wxString& name, int row, wxPGChoices& choices, int selection,
                                 const wxBitmap& icon)
        : wxEnumProperty(name, wxString::Format("row%d", row), choices, selection), icon(icon) {}

    // Only the name column uses the icon renderer. The renderer belongs to the property, and
    // const_cast is needed because this accessor is const.
    wxPGCellRenderer* GetCellRenderer(int column) const override {
        if (column != 0) return wxEnumProperty::GetCellRenderer(column);
        return const_cast<IconNameRenderer*>(&renderer_);
    }

    const wxBitmap icon;  // shares the pane's picture of the kind

private:
    IconNameRenderer renderer_;
};

// Any other property or column falls back to the default drawing.
bool IconNameRenderer::Render(wxDC& dc, const wxRect& rect, const wxPropertyGrid* grid,
                              wxPGProperty* property, int column, int item, int flags) const {
    auto* row = dynamic_cast<CMFCPropertyGridIconProperty*>(property);
    if (!row || column != 0)
        return wxPGDefaultRenderer::Render(dc, rect, grid, property, column, item, flags);
    // Confines all drawing to the cell, so a long name or a tall icon cannot spill into
    // neighbouring cells.
    wxDCClipper clip(dc, rect);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The pixel row and column left outside the fill are the grid's lines.
    dc.SetBrush(wxBrush(grid->GetLineColour()));
    dc.DrawRectangle(rect);
    dc.SetBrush((flags & Selected) ? wxBrush(SelectedFill()) : *wxWHITE_BRUSH);
    // The inner fill starts one pixel in and is one pixel narrower and shorter: a 100 x 20 cell
    // gets a 99 x 19 fill, which leaves a line-coloured top row and left column.
    dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 1, rect.height - 1);
    int textLeft = rect.x + 1;
    if (row->icon.IsOk()) {
        // The icon is centred vertically: a 16-pixel icon in a 20-pixel cell sits 2 pixels down.
        // Its mask is honoured.
        dc.DrawBitmap(row->icon, rect.x + 1, rect.y + (rect.height - row->icon.GetHeight()) / 2, true);
        // The text starts one pixel after the icon, which itself is drawn one pixel in.
        textLeft = rect.x + row->icon.GetWidth() + 2;
    }
    const wxString name = property->GetLabel();
    if (!name.empty()) {
        dc.SetFont(wxFont(wxFontInfo(10).FaceName(wxString::FromUTF8("宋体"))));
        dc.SetTextForeground(*wxBLACK);
        const wxSize extent = dc.GetTextExtent(name);
        // The name is centred vertically using the measured height of the text.
        dc.DrawText(name, textLeft, rect.y + (rect.height - extent.y) / 2);
    }
    return true;
}

CDataSourceWnd::CDataSourceWnd(wxWindow* parent, const CQOVClientData* folders, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(200, 200)), controller_(folders) {
    dataSetBox_ = new wxTextCtrl(this, datafield::kDataSetBox, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxBORDER_SUNKEN | wxTE_READONLY);
    // Disabled as well as read-only, so it takes no focus; the name changes only through Rebuild.
    dataSetBox_->Disable();
    chooseButton_ =
        new wxButton(this, datafield::kChooseButton, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    toolBar_ = new wxAuiToolBar(this, datafield::kToolBar, wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_PLAIN_BACKGROUND);
    toolBar_->SetToolBitmapSize(wxSize(datafield::kToolImageWidth, datafield::kToolImageHeight));
    const wxImage strip = PngResource(datafield::kToolBarImage);
    // Cuts the index-th tile out of the strip. Tile 1 of 16-pixel tools covers x 16 to 31, so the
    // strip must be at least 32 wide. A missing or too-small strip gives a blank bitmap of tool
    // size, so the tool is still added.
    auto toolImage = [&strip](int index) {
        const wxRect part(index * datafield::kToolImageWidth, 0, datafield::kToolImageWidth,
                          datafield::kToolImageHeight);
        if (!strip.IsOk() || strip.GetWidth() < part.GetRight() + 1 || strip.GetHeight() < part.height)
            return wxBitmap(datafield::kToolImageWidth, datafield::kToolImageHeight);
        return wxBitmap(strip.GetSubImage(part));
    };
    toolBar_->AddTool(datafield::kCmdSampleData, wxString::FromUTF8("示例数据"), toolImage(0),
                      wxString::FromUTF8("示例数据"));
    toolBar_->AddTool(datafield::kCmdClearDataSet, wxString::FromUTF8("清除数据集"), toolImage(1),
                      wxString::FromUTF8("清除数据集"));
    toolBar_->Realize();

    // Room for the bound name and a line of help; the rows take the rest.
    grid_ = new editors::PaneGrid(this, datafield::kGrid, 56);
    // The grid needs one page before rows can be appended to it.
    grid_->AddPage();
    grid_->GetGrid()->SetSelectionBackgroundColour(SelectedFill());
    grid_->GetGrid()->SetSelectionTextColour(*wxBLACK);

    // Icons for kinds 1 to 5. A kind whose image fails to load has no entry, and its rows are
    // drawn without an icon.
    for (int kind = 1; kind <= 5; ++kind) {
        const wxImage image = PngResource(datafield::KindIconResource(kind));
        if (image.IsOk()) kindIcons_[kind] = wxBitmap(image);
    }

    // Showing sample data opens the data-source format dialog over this pane with the controller's
    // text.
    controller_.GetHooks().showSampleData = [this](const std::u16string& text) {
        tarnok::RunDataSourceFormat(this, text);
    };

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutControls(); });
    // Focus given to the pane passes on to the grid.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { grid_->SetFocus(); });
    chooseButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { controller_.ChooseDataSet(); });
    // The button is re-enabled or disabled whenever wx updates the UI, not only when Rebuild runs.
    chooseButton_->Bind(wxEVT_UPDATE_UI,
                        [this](wxUpdateUIEvent& e) { e.Enable(controller_.CanChooseDataSet()); });
    // The toolbar's commands stay in the pane (never the frame's command map).
    toolBar_->Bind(
        wxEVT_TOOL, [this](wxCommandEvent&) { controller_.ShowSampleData(); }, datafield::kCmdSampleData);
    toolBar_->Bind(
        wxEVT_TOOL, [this](wxCommandEvent&) { controller_.ClearDataSet(); }, datafield::kCmdClearDataSet);
    grid_->Bind(wxEVT_PG_CHANGED, &CDataSourceWnd::OnPropertyChanged, this);
    grid_->Bind(wxEVT_PG_DOUBLE_CLICK, &CDataSourceWnd::OnDoubleClick, this);
}

CDataSourceWnd::~CDataSourceWnd() = default;

// The box takes the whole row width less the button, never below 0. The toolbar sits under that
// row at its best height, and the grid fills what is left, also never below 0.
void CDataSourceWnd::LayoutControls() {
    const wxSize client = GetClientSize();
    const int boxWidth = std::max(0, client.x - datafield::kButtonWidth);
    dataSetBox_->SetSize(0, 0, boxWidth, datafield::kRowHeight);
    chooseButton_->SetSize(boxWidth, 0, datafield::kButtonWidth, datafield::kRowHeight);
    const int barHeight = toolBar_->GetBestSize().y;
    toolBar_->SetSize(0, datafield::kRowHeight, client.x, barHeight);
    const int top = datafield::kRowHeight + barHeight;
    grid_->SetSize(0, top, client.x, std::max(0, client.y - top));
}

void CDataSourceWnd::Refill(const std::u16string& dataSetName,
                            const std::map<std::u16string, std::u16string>& fieldMapping,
                            const std::map<std::u16string, int>& fieldTypes) {
    // The grid is not touched here; the deferred Rebuild shows the new rows.
    controller_.Refill(dataSetName, fieldMapping, fieldTypes);
    ScheduleRebuild();
}

void CDataSourceWnd::Clear() {
    controller_.Clear();
    ScheduleRebuild();
}

// A linear search over the map's values; it returns null when no property has that row.
wxPGProperty* CDataSourceWnd::RowProperty(int row) const {
    for (const auto& [p, index] : rows_)
        if (index == row) return p;
    return nullptr;
}

// Returns -1 both for a null property and for one that is not among the current rows.
int CDataSourceWnd::RowOf(wxPGProperty* p) const {
    auto it = p ? rows_.find(p) : rows_.end();
    return it == rows_.end() ? -1 : it->second;
}

// Collapses repeated requests: several Refill, Clear or refused choices before the next event pass
// lead to one Rebuild.
void CDataSourceWnd::ScheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    CallAfter([this] { Rebuild(); });
}

void CDataSourceWnd::Rebuild() {
    // The flag is cleared first, so a request made during the rebuild schedules another one.
    rebuildPending_ = false;
    ++rebuilds_;
    dataSetBox_->SetValue(ToWx(controller_.DataSetName()));
    chooseButton_->Enable(controller_.CanChooseDataSet());

    // Freeze holds back repainting while every row is removed and added; Thaw and Refresh then
    // draw the result once.
    grid_->Freeze();
    editors::ClearPaneRows(grid_);
    // The old properties are gone from the grid, so their keys in rows_ must go too.
    rows_.clear();
    const auto& rows = controller_.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DataFieldRow& row = rows[i];
        wxPGChoices choices;
        int selection = 0;
        for (const std::u16string& option : row.options) {
            // The selection is the position of the option equal to the current value: with options
            // A, B, C and value B it is 1. With no match and an empty value it stays 0.
            if (option == row.value) selection = static_cast<int>(choices.GetCount());
            choices.Add(ToWx(option));
        }
        // A mapping to a field the data set no longer has is still shown as it stands.
        if (!row.value.empty() &&
            std::find(row.options.begin(), row.options.end(), row.value) == row.options.end()) {
            // With options A, B, C and value D, D is appended as choice 3 and selected.
            selection = static_cast<int>(choices.GetCount());
            choices.Add(ToWx(row.value));
        }
        auto icon = kindIcons_.find(row.kind);
        auto* p = new CMFCPropertyGridIconProperty(ToWx(row.name), static_cast<int>(i), choices, selection,
                                                   icon == kindIcons_.end() ? wxNullBitmap : icon->second);
        grid_->Append(p);
        // The key is the property and the value is the index into controller_.Rows().
        rows_[p] = static_cast<int>(i);
    }
    grid_->Thaw();
    grid_->Refresh();
}

// Changes on properties that are not rows are ignored; the chosen text goes back to the controller
// under the row's index.
void CDataSourceWnd::OnPropertyChanged(wxPropertyGridEvent& event) {
    const int row = RowOf(event.GetProperty());
    if (row < 0) return;
    // A refused choice shows the document's mapping again.
    if (!controller_.ChooseField(row, FromWx(event.GetProperty()->GetValueAsString()))) ScheduleRebuild();
}

void CDataSourceWnd::OnDoubleClick(wxPropertyGridEvent& event) {
    const int row = RowOf(event.GetProperty());
    if (row >= 0) controller_.DoubleClick(row);
}

}  // namespace tarnok
