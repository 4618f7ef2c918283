#pragma once
// The sample print: the label being designed, printed once with a record of its
// own default contents, to the program's current target, to a file of printer
// commands, or to a picture. No print rows, serial numbers or log rows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printing/PortEditors.h"

namespace tarnok {

class VMQContext;
class UIBaseCanvas;

// What the sample print needs of the designer's label.
struct SampleLabel {
    std::u16string title;    // the document's title, for the suggested file names
    std::u16string labelId;  // the label's id, which a cloud print service files the job under
    std::function<bool(std::vector<uint8_t>& vmq)> encodeVmq;  // the label as a VMQ byte image
    std::function<bool(std::vector<uint8_t>& png)> renderPng;  // the label's picture
};

// The designer's canvas as a sample label (the canvas outlives the dialog).
SampleLabel SampleLabelOf(const UIBaseCanvas& canvas, std::u16string title);

class CPrintWizard {
public:
    enum Output { kToPrinter = 0, kToFile = 1, kToPicture = 2 };
    static constexpr int kMinCopies = 1, kMaxCopies = 100;
    static constexpr int kTargetTextId = 13271;

    // label may be empty (no designer label): printing then does nothing.
    CPrintWizard(PrintSettingsEnv env, SampleLabel label, bool noNetwork);

    // "PrintType", "PrintedClose" and "PrintPort" into the controls' values.
    void LoadOptions();
    // "PrintType" and "PrintedClose" from them.
    void SaveOptions();
    // "设置": chooser runs the print-target dialog (current name in, chosen name out).
    bool OnChooseTarget(const std::function<bool(const std::u16string&, std::u16string&)>& chooser);
    // "打印": true when the dialog closes (printed with "打印后关闭" checked); otherwise the result
    // ("打印成功！" or the failure) has been shown and the dialog stays.
    bool OnOK();

    // The record sent: the default row, or one per label of a multi-label sheet.
    static std::string SampleRecord(const VMQContext& context);

    Output output = kToPrinter;
    bool closeAfter = false;
    int copies = 1;
    std::u16string target;
    bool noNetwork() const { return noNetwork_; }

    // Tests point the context's transports elsewhere.
    std::function<void(VMQContext&)> configureContext;

private:
    bool PrintToFile();
    bool PrintToPicture();
    bool PrintToTarget();
    bool Fail(const std::u16string& message);
    std::u16string Suggested(const char16_t* extension) const;

    PrintSettingsEnv env_;
    SampleLabel label_;
    bool noNetwork_;
};

}  // namespace tarnok
