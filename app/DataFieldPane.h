#pragma once
// The logic of the data-field pane "数据件": one row per data-bound element of
// the active label (its kind's icon, its bound name, the data-set field mapped
// to it, chosen from the data set's fields), the data set's name above the
// rows, and the pane's commands. The pane holds nothing of its own: the rows
// are rebuilt from the document each time it reports a change, and every
// choice goes straight back to the active document. The wx view only draws
// what this holds and forwards the user's input.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CQOVClientDoc;
namespace tarnok {
class CQOVClientData;
}  // namespace tarnok

namespace datafield {
// Pane, control and command ids.
inline constexpr int kPaneId = 152;
inline constexpr int kDataSetBox = 429;
inline constexpr int kChooseButton = 1017;
inline constexpr int kToolBar = 171;
inline constexpr int kGrid = 191;
inline constexpr int kCmdSampleData = 139;
inline constexpr int kCmdClearDataSet = 140;
// Layout of the top row (pixels).
inline constexpr int kRowHeight = 23;
inline constexpr int kButtonWidth = 35;
// The toolbar's images: one strip of 16 x 15 pictures, sample data then clear.
inline constexpr unsigned kToolBarImage = 171;
inline constexpr int kToolImageWidth = 16, kToolImageHeight = 15;
// The selected row's name cell (ARGB).
inline constexpr uint32_t kSelectedFill = 0xFFB4C9E9;
inline constexpr const char16_t* kCaption = u"数据件";
inline constexpr const char16_t* kSampleFormat = u"示例数据 %d";

// The png resource of a binding kind's 16 x 16 icon; 0 for a kind without one.
unsigned KindIconResource(int kind);

// The sample-data text of rows named so, in order: a JSON object with one
// member per name holding "示例数据 <position from 1>" (a name met again keeps
// the later position), in the styled form with members in key order.
std::u16string SampleDataText(const std::vector<std::u16string>& names);
}  // namespace datafield

struct DataFieldRow {
    int elementId = 0;
    int kind = 0;
    std::u16string name;                  // the bound name
    std::u16string value;                 // the mapped data-set field, or empty
    std::vector<std::u16string> options;  // an empty entry, then each field of the data set
    unsigned icon = 0;                    // png resource of the kind's icon, 0 for none
};

class DataFieldPaneController {
public:
    struct Hooks {
        // The document of the active label; null while no label is open.
        std::function<CQOVClientDoc*()> activeDocument;
        // Shows the sample-data text (the modal "数据源格式" dialog).
        std::function<void(const std::u16string& text)> showSampleData;
    };

    explicit DataFieldPaneController(const tarnok::CQOVClientData* folders = nullptr) : folders_(folders) {}

    Hooks& GetHooks() { return hooks_; }

    // Rebuilds the rows from the folders' data bindings of the active label
    // with the document's data set, mapping and field types.
    void Refill(const std::u16string& dataSetName,
                const std::map<std::u16string, std::u16string>& fieldMapping,
                const std::map<std::u16string, int>& fieldTypes);
    // No label open: no name and no rows.
    void Clear();

    const std::u16string& DataSetName() const { return dataSetName_; }
    const std::vector<DataFieldRow>& Rows() const { return rows_; }

    // ---- what the user does in the pane
    // "..." (1017) is enabled while a label is open.
    bool CanChooseDataSet() const;
    // 1017: the document runs the data-set list; false when nothing was chosen.
    bool ChooseDataSet();
    // 140: the document forgets its data set.
    void ClearDataSet();
    // 139: the sample data of the rows shown, through the hook.
    void ShowSampleData();
    // An option chosen in a row: the row shows it and the document maps the
    // row's name to it. False (nothing changes) for a row or value the row does
    // not offer.
    bool ChooseField(int row, const std::u16string& field);
    // A double click on a row selects its element on the label; false when no
    // label is open or the row is outside the list.
    bool DoubleClick(int row);

private:
    const tarnok::CQOVClientData* folders_;
    Hooks hooks_;
    std::u16string dataSetName_;
    std::vector<DataFieldRow> rows_;
};
