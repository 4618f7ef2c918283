#pragma once
// The behaviour both embedded kernels share: the add-in's folders, the toolkit
// manager and root bound to the host window, message routing into the manager,
// the label and print-target pickers, the label list, and the mode answer of
// every operation a kernel does not support.

#include <memory>
#include <string>

#include "addin/kernel/AddinFolders.h"
#include "addin/kernel/QOVLocalInterface.h"
#include "printing/PrintDialogFactory.h"

namespace tarnok {

class UIManager;
class UIControl;

// The dialogs a kernel opens: the print dialog's (target, data entry, record forms) and the label
// picker over the add-in's label folder.
class KernelDialogs : public PrintDialogFactory {
public:
    virtual bool HasLabelPicker() const { return false; }
    // chosen = the chosen label file's path; false when cancelled.
    virtual bool RunLabelPicker(void* parent, const std::u16string& labelsFolder, std::u16string& chosen) {
        return false;
    }
};

// "该函数不能在设计模式调用！" and its preview and print forms; empty for any other mode.
std::u16string ModeRefusalText(int mode);

class UILocalExample : public QOVLocalInterface {
public:
    static constexpr int kModeDesign = 0;
    static constexpr int kModePreview = 1;
    static constexpr int kModePrint = 2;

    UILocalExample(int mode, AddinFolders folders);
    ~UILocalExample() override;
    UILocalExample(const UILocalExample&) = delete;
    UILocalExample& operator=(const UILocalExample&) = delete;

    // Before Init: the dialogs (null: none; the pickers then answer empty).
    void SetDialogs(KernelDialogs* dialogs) { dialogs_ = dialogs; }

    // ---- QOVLocalInterface
    bool HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
    bool IsCommandEnabled(int command) override { return true; }
    int LoadLabelFile(const char16_t*) override { return Reserved(); }
    int LoadPrintDataFromDatabase(const char16_t*, const char16_t*, int) override { return Reserved(); }
    int LoadPrintData(const char*, int, int) override { return Reserved(); }
    int LoadPrintDataText(const char16_t*, int) override { return Reserved(); }
    int Reserved06(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved07(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved08(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                   intptr_t) override {
        return Reserved();
    }
    int Reserved09(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved10(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved11(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return Reserved();
    }
    const char16_t* ChoosePrintPort() override;
    const char16_t* GetLabelList() override;
    const char16_t* GetStatusText() override { return u""; }
    const char16_t* GetPrintResult() override { return printResultJson_.c_str(); }
    const char16_t* ChooseLabel() override;
    int SelectPrintPort(const char16_t*) override { return Reserved(); }
    int SetPrintCopies(int) override { return Reserved(); }
    int Reserved19(intptr_t) override { return Reserved(); }
    int SetDataFields(const char16_t*) override { return Reserved(); }
    int Reserved21(intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved22(intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved23(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return Reserved();
    }
    int Reserved24(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved25(intptr_t, intptr_t, intptr_t, intptr_t) override { return Reserved(); }
    int Reserved26(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return Reserved();
    }
    int Reserved27(intptr_t) override { return Reserved(); }
    int Reserved28() override { return Reserved(); }
    int Reserved29() override { return Reserved(); }
    int Reserved30() override { return Reserved(); }
    int Reserved31(intptr_t, intptr_t) override { return 1; }
    void Destroy(int flags) override;
    bool Init(LocalHostWindow* host) override;
    void Alert(const char16_t* text) override { SetStatusText(text); }
    void SetStatusText(const char16_t*) override {}
    bool OnCommand(int) override { return false; }
    bool ShowContextMenu(win::POINT*) override { return false; }

    int Mode() const { return mode_; }
    const AddinFolders& Folders() const { return folders_; }
    UIManager* Manager() const { return manager_.get(); }
    UIControl* Root() const { return root_; }
    LocalHostWindow* Host() const { return host_; }
    // The parent of the kernel's modal dialogs (the host's top-level window; null headless).
    void* DialogParent() const;

protected:
    // The mode answer: the mode text to the status line, -1.
    int Reserved();
    // Frees the tree and the manager (the base part of Destroy).
    void DestroyTree();

    KernelDialogs* dialogs_ = nullptr;
    std::u16string chosenPort_;
    std::u16string labelListJson_;
    std::u16string chosenLabel_;
    std::u16string printResultJson_;

private:
    int mode_;
    AddinFolders folders_;
    LocalHostWindow* host_ = nullptr;
    std::unique_ptr<UIManager> manager_;
    UIControl* root_ = nullptr;
};

// The label list reply: {"ret":0,"msg":"success","data":[{"FName":category,"FLabels":[{"FName","FPath"}]}]},
// categories (folders directly under labelsFolder that hold label files) and their labels in the
// library's collation order; styled JSON.
std::string LabelListJson(const std::u16string& labelsFolder);

}  // namespace tarnok
