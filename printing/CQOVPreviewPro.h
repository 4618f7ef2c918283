#pragma once
// The print preview and print dialog: one toolkit tree in one host window (a
// column of buttons, spin boxes and check boxes on the left, the page list
// filling the rest). This class holds all of the dialog's logic and runs
// headless on the fake host; wx/PreviewDialog.h is the thin wx window around it.
// It is the print run's host (status texts, enabling, the pump between pages),
// and it opens its data dialogs through a PrintDialogFactory.

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/framework/UIHost.h"
#include "printing/PreviewControls.h"
#include "printing/PrintHost.h"
#include "printing/PrintJob.h"
#include "printing/PrintRows.h"
#include "printing/PrintRun.h"
#include "ui/DialogResult.h"
#include "ui/UIListeners.h"

namespace tarnok {

class UIManager;
class UIControl;
class UIBasePrint;
class UILabel;
class UIImageButton;
class UINumericUpDown;
class UICheckBox;
class PrintDialogFactory;
class DialogService;

// Control ids of the tree (the widget ids tests drive).
enum PreviewControlId {
    kIdEditAll = 997,
    kIdQueryScheme = 998,
    kIdDataEntry = 999,
    kIdPrint = 1000,
    kIdClose = 1100,
    kIdChooseTarget = 1200,
};

// What the dialog needs of the window around the tree.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    // Ends the modal run with kDialogOk or kDialogCancel.
    virtual void EndDialog(int result) = 0;
    // Handles the window's messages for at least ms milliseconds (with 0: at most one round, none
    // when it handled them a moment ago); false when the program is quitting.
    virtual bool PumpMessagesFor(unsigned ms) = 0;
};

class CQOVPreviewPro : public preview::PageListHost,
                       public OnClickListener,
                       public OnCheckChangedListener,
                       public OnDataItemDbClickListener,
                       public OnValueChangedListener {
public:
    // offerQueryScheme: 1 only for the designer's Print command. job is read during the run only.
    CQOVPreviewPro(int offerQueryScheme, PrintJob* job, int unused = 0);
    ~CQOVPreviewPro() override;
    CQOVPreviewPro(const CQOVPreviewPro&) = delete;
    CQOVPreviewPro& operator=(const CQOVPreviewPro&) = delete;

    // Before OnInitDialog: the window (null: a run ends the dialog nowhere) and the data dialogs
    // (null: none, every data button stays hidden).
    void SetWindow(PreviewWindow* window) { window_ = window; }
    void SetFactory(PrintDialogFactory* factory) { factory_ = factory; }
    // Message boxes (null: the texts are only kept in Messages()).
    void SetDialogService(DialogService* dialogs) { dialogs_ = dialogs; }
    // Called on the print context of each run before the label loads (tests).
    void SetConfigureContext(std::function<void(VMQContext&)> f) { configureContext_ = std::move(f); }

    // Builds the tree in the host, reads the options from the settings and loads the job.
    bool OnInitDialog(framework::UIHost* host);

    int LoadLabel(const uint8_t* bytes, size_t length);
    int ParsePrintData(const char* utf8, int length);
    // The dialog's current print rows (what a change of the serial copies reloads): the text it
    // was given, or the records a query handed on (null when none).
    const std::string& CurrentData() const { return currentData_; }
    const RecordTable* CurrentRows() const { return currentRows_ ? &*currentRows_ : nullptr; }

    // Esc or the close box: closes as cancelled, or, while a run is in progress, stops it after the
    // page being sent and closes once it has ended.
    void RequestClose();
    bool IsPrinting() const { return printing_; }
    const PrintRunResult& LastRun() const { return lastRun_; }

    // ---- listeners
    void OnClick(UIControl* sender) override;
    void OnCheckChanged(UIControl* sender, bool checked) override;
    void OnDataItemDbClick(UIControl* sender, int index) override;
    void OnValueChanged(UIControl* sender, int value) override;

    // ---- PrintHost
    void SetStatus(const std::u16string& text) override;
    void SetTotalText(const std::u16string& text) override;
    void EnablePrint(bool enabled) override;
    void EnableControls(bool enabled) override;
    void ShowMessage(const std::u16string& text) override;
    bool PumpMessagesFor(unsigned ms) override;
    bool StopRequested() override { return stopRequested_; }

    // ---- the tree (owned by the manager's root)
    UIManager* Manager() const { return manager_.get(); }
    UIControl* Root() const { return root_; }
    UIBasePrint* PageList() const { return pageList_; }
    UIControl* FindControl(int id) const;
    UILabel* StatusLabel() const { return status_; }
    UILabel* TotalLabel() const { return total_; }
    UILabel* TargetLabel() const { return target_; }
    UILabel* KeyOptionLabel() const { return keyOption_; }
    UINumericUpDown* IntervalSpin() const { return interval_; }
    UINumericUpDown* CopiesSpin() const { return copies_; }
    UINumericUpDown* SerialCopiesSpin() const { return serialCopies_; }
    UICheckBox* DefaultValuesBox() const { return defaultValues_; }
    UICheckBox* AutoCloseBox() const { return autoClose_; }
    UICheckBox* UniqueKeyBox() const { return uniqueKey_; }
    // Messages shown in a box (a PDF that could not be written): kept for the window and tests.
    const std::vector<std::u16string>& Messages() const { return messages_; }

private:
    void BuildTree();
    void ReadSettings();
    void RunPrint();
    void OfferQueryScheme();
    // Rows as text (the job's, the data-entry dialog's), or as records already read (a query's),
    // which are handed on without a round trip through text. The rows are kept to load again
    // when the serial copies change.
    void LoadRows(const std::string& rows);
    void LoadRows(RecordTable rows);
    void ReloadRows();
    void RunEditAll();
    void RunQuerySchemeButton();
    void RunDataEntry();
    void RunChooseTarget();
    void* DialogParent() const;
    void EndDialog(int result);

    int offerQueryScheme_;
    PrintJob* job_;
    std::unique_ptr<UIManager> manager_;
    UIControl* root_ = nullptr;
    UIBasePrint* pageList_ = nullptr;
    UILabel* total_ = nullptr;
    UILabel* target_ = nullptr;
    UILabel* keyOption_ = nullptr;
    UILabel* status_ = nullptr;
    UIImageButton* editAll_ = nullptr;
    UIImageButton* queryScheme_ = nullptr;
    UIImageButton* dataEntry_ = nullptr;
    UIImageButton* print_ = nullptr;
    UIImageButton* close_ = nullptr;
    UIImageButton* chooseTarget_ = nullptr;
    UINumericUpDown* interval_ = nullptr;
    UINumericUpDown* copies_ = nullptr;
    UINumericUpDown* serialCopies_ = nullptr;
    UICheckBox* defaultValues_ = nullptr;
    UICheckBox* autoClose_ = nullptr;
    UICheckBox* uniqueKey_ = nullptr;
    preview::OptionControls options_;
    std::string currentData_;                 // rows given as text, or
    std::optional<RecordTable> currentRows_;  // rows given as records
    PreviewWindow* window_ = nullptr;
    PrintDialogFactory* factory_ = nullptr;
    DialogService* dialogs_ = nullptr;
    framework::UIHost* host_ = nullptr;
    std::function<void(VMQContext&)> configureContext_;
    bool printing_ = false;
    bool stopRequested_ = false;
    bool closeAfterRun_ = false;
    PrintRunResult lastRun_;
    std::vector<std::u16string> messages_;
};

}  // namespace tarnok
