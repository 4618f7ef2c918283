#pragma once
// The data-field picker the editors open from their "选择(S)..." button. It
// belongs to the data-entry dialogs; they install it here, and until then the
// button offers nothing (tests install their own).

#include <functional>
#include <string>
#include <vector>

namespace editors {

// One of the label's own data fields, shown by the picker as the group "默认".
struct LabelField {
    std::u16string name;
    std::u16string description;
};
using LabelFields = std::vector<LabelField>;

struct DataFieldRequest {
    int localMode = 1;
    LabelFields fields;
    std::u16string current;  // the name box's text
};

// Answers true with the chosen field name, false when cancelled.
using DataFieldPicker = std::function<bool(const DataFieldRequest&, std::u16string& chosen)>;

// Installs the picker; returns the one before it.
DataFieldPicker SetDataFieldPicker(DataFieldPicker picker);
// Runs the installed picker; false when none is installed or it was cancelled.
bool PickDataField(const DataFieldRequest& request, std::u16string& chosen);

}  // namespace editors
