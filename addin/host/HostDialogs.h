#pragma once
// The dialogs the print kernel opens in the host program: the program's print
// data and record-form dialogs, its print-target dialog without new network
// ports, and the label picker's window.

#include <memory>

#include "addin/kernel/CLabelTreeDlg.h"
#include "addin/kernel/UILocalExample.h"

class wxWindow;

namespace tarnok {

class ProgramPrintDialogFactory;

class HostKernelDialogs : public KernelDialogs {
public:
    HostKernelDialogs();
    ~HostKernelDialogs() override;

    bool HasDataEntry() const override { return true; }
    bool HasRecordForms() const override { return true; }
    bool HasTargetChooser() const override { return true; }
    bool HasLabelPicker() const override { return true; }
    bool RunDataEntry(void* parent, const std::vector<std::u16string>& fieldNames,
                      std::string& rows) override;
    bool RunRecordForm(void* parent, FormInputMap& inputs) override;
    bool RunRecordListForm(void* parent, FormInputMapArray& inputs) override;
    bool RunTargetChooser(void* parent, const std::u16string& current, std::u16string& chosen) override;
    bool RunLabelPicker(void* parent, const std::u16string& labelsFolder, std::u16string& chosen) override;

private:
    std::unique_ptr<ProgramPrintDialogFactory> program_;
};

// Shows the label codec's refusals ("标签文件已损坏！", "标签版本不兼容！") in a box over the program's
// window, for the rest of the program's run.
void ShowLabelCodecMessages();

// The label picker's window over the labels of labelsFolder: true with the chosen label's path.
bool RunLabelTreeDialog(wxWindow* parent, const std::u16string& labelsFolder, std::u16string& chosen);

}  // namespace tarnok
