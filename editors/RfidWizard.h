#pragma once
// The RFID wizard: the label's one RFID write definition (high or ultra-high
// frequency), made, edited or removed.

#include <string>
#include <utility>
#include <vector>

#include "core/DRfidSetting.h"
#include "editors/EditorDialog.h"

namespace editors {
// Whether a high-frequency content is a web address: "http" or "https" in any
// letter case, "://", then a remainder without white space holding a '.' at
// an index i with 1 <= i <= length - 3. One pass over the text: a regular
// expression of nested repeats backtracks exponentially on long contents.
bool IsRfidUrl(const std::u16string& text);
}  // namespace editors

class CRfidWizard : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15363;
    static constexpr int kBind = 13220, kName = 13222, kUseFormat = 13212;
    static constexpr int kTabs = 15405, kKindLabel = 15409, kMimeList = 14055, kAreaList = 15410;
    static constexpr int kContent = 13221, kReadOnly = 15400, kHex = 15408, kRemove = 15399;

    CRfidWizard(int localMode, editors::LabelFields fields);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // Filled from the label's JSON before the run; the new definition after IDOK.
    tarnok::DRfidSetting setting;
    std::vector<std::pair<std::u16string, std::u16string>> variables;

private:
    void ShowTab(int tab);
    int localMode_;
    editors::LabelFields fields_;
};
