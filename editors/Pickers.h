#pragma once
// The dialogs of the data-entry layer that the editors open: the data-field
// picker (14046), the serial-number picker (15226) and the format dialog
// (15228). That layer installs them here; until then their buttons offer
// nothing (tests install their own).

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

// A serial-number definition chosen in the serial-number picker.
struct SerialChoice {
    std::u16string id;
    std::u16string name;
    std::u16string sample;  // the number it would give next
};
using SerialPicker = std::function<bool(int localMode, SerialChoice& chosen)>;
SerialPicker SetSerialPicker(SerialPicker picker);
bool PickSerial(int localMode, SerialChoice& chosen);

// What the format dialog works on: the rule (type and text), and the sample
// values of the data fields it may name, the dialog's own field first.
struct FormatRequest {
    int formatType = 0;
    std::u16string formatText;
    std::vector<std::pair<std::u16string, std::u16string>> variables;
};
// Answers true with the request's type and text changed, false when cancelled.
using FormatDialog = std::function<bool(FormatRequest& request)>;
FormatDialog SetFormatDialog(FormatDialog dialog);
bool RunFormatDialog(FormatRequest& request);

// Formats the current local time with a date pattern of a date input (the
// data layer's formatter installs itself here): false when the pattern is
// empty or unusable, or when no formatter is installed.
using DatePatternFormatter = std::function<bool(const std::u16string& pattern, std::u16string& out)>;
DatePatternFormatter SetDatePatternFormatter(DatePatternFormatter formatter);
bool FormatNowWithPattern(const std::u16string& pattern, std::u16string& out);

}  // namespace editors
