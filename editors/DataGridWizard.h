#pragma once
// The data-grid wizard (a grid that prints the rows of one JSON-array data
// field) and its column dialog.

#include <optional>
#include <vector>

#include "core/DGrid.h"
#include "core/DPaper.h"
#include "editors/EditorDialog.h"

namespace tarnok {

class CGridEditorDlg : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15361;
    static constexpr int kName = 13223, kContent = 14075, kSource = 13222;
    static constexpr int kLeft = 13249, kRight = 13250, kCentre = 13251;
    static constexpr int kWeight = 15393, kWeightSpin = 15394;

    CGridEditorDlg() = default;

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;

    tarnok::DGridColumn column;
};

class CDataGridWizard : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15360;
    static constexpr int kSource = 13222;
    static constexpr int kFixedRows = 15387, kMaxRows = 15388;
    static constexpr int kRows = 15376, kRowsSpin = 15377;
    static constexpr int kRowHeight = 15365, kRowHeightSpin = 15366;
    static constexpr int kFontCaption = 15382, kFontButton = 15383;
    static constexpr int kLineWidth = 15315, kLineWidthSpin = 15316;
    static constexpr int kLineColour = 15314, kStyle = 15321;
    static constexpr int kColumns = 15395, kAdd = 15389, kEdit = 15390, kDelete = 15391, kUp = 15392,
                         kDown = 15393;

    CDataGridWizard(int localMode, editors::LabelFields fields);
    CDataGridWizard(int localMode, editors::LabelFields fields, const tarnok::DGrid& grid);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // A new grid as the canvas places it: at (1 mm, 1 mm), as wide as the
    // label less 2 mm.
    std::unique_ptr<tarnok::DGrid> CreateGrid(tarnok::DPaper* paper) const;
    // Writes the result into an edited grid; false when nothing changed.
    bool ApplyTo(tarnok::DGrid& grid) const;

    std::u16string dataSource;
    int rowCountType = 0;  // 0 fixed, 1 at most
    int rows = 5;
    int rowHeight = 500;
    int lineWidth = 20;
    win::COLORREF lineColour = 0;
    int style = 0;
    win::LOGFONTW font;  // lfHeight in 0.01 mm
    std::vector<tarnok::DGridColumn> columns;

private:
    void ShowColumns(int selection);
    int Selected();
    int localMode_;
    editors::LabelFields fields_;
    std::vector<tarnok::DGridColumn> shown_;  // the list view's rows while open
    std::optional<editors::DialogFont> dialogFont_;
};

}  // namespace tarnok
