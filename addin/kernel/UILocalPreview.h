#pragma once
// The add-in's print kernel: the print dialog re-hosted behind the kernel
// interface, on the same page list, option panel, settings code and print run
// as the desktop print dialog. It differs from that dialog in that its
// settings, print logs and serial numbers are the add-in's own, it can take
// its rows from UTF-16 text or a database, it shows the manual print-data
// button only when its host asks, it asks its host to close instead of closing
// itself, and at the end of a run it leaves the result JSON
// {"total","failture","items":[{"index","ret"}]} and tells its host.

#include <memory>
#include <string>

#include "addin/kernel/UILocalExample.h"
#include "printing/PreviewControls.h"
#include "printing/PrintHost.h"
#include "printing/PrintRun.h"
#include "ui/UIListeners.h"

namespace tarnok {

class DBFlowHelper;
class UIBasePrint;
class UILabel;
class VMQContext;

// Commands of the kernel's buttons.
enum LocalPreviewCommand {
    kLocalEditAll = 997,
    kLocalManualData = 999,
    kLocalPrint = 1000,
    kLocalClose = 1100,
    kLocalChooseTarget = 1200,
};

// Results of the data loaders past those of the print dialog's loader.
inline constexpr int kLoadTooMany = -105;  // the expansion (rows x copies) is past the cap

class UILocalPreview : public UILocalExample,
                       public preview::PageListHost,
                       public OnClickListener,
                       public OnCheckChangedListener,
                       public OnValueChangedListener,
                       public OnDataItemDbClickListener {
public:
    explicit UILocalPreview(AddinFolders folders);
    ~UILocalPreview() override;

    // ---- QOVLocalInterface
    bool Init(LocalHostWindow* host) override;
    void Destroy(int flags) override;
    const char16_t* GetStatusText() override;
    void SetStatusText(const char16_t* text) override;
    void Alert(const char16_t* text) override;
    int LoadLabelFile(const char16_t* path) override;
    int LoadPrintData(const char* utf8, int length, int flag) override;
    int LoadPrintDataText(const char16_t* text, int flag) override;
    int LoadPrintDataFromDatabase(const char16_t* connection, const char16_t* sql, int flag) override;
    int SelectPrintPort(const char16_t* name) override;
    int SetPrintCopies(int copies) override;

    // Not in the interface: the host hands the label bytes over directly. path names the label
    // (kept, it marks a label as loaded).
    int LoadLabelBytes(const char16_t* path, const uint8_t* bytes, size_t length, int showManualDataButton);
    int ParsePrintData(const char* utf8, int length, int flag);

    // The print button (command 1000): the whole run on this thread.
    void RunPrint();
    // The host's close box while a run is going: the run stops after the page being sent.
    void RequestStop() { stopRequested_ = true; }
    bool IsPrinting() const { return printing_; }
    const PrintRunResult& LastRun() const { return lastRun_; }
    // Called on the print context of each run before the label loads (tests).
    void SetConfigureContext(std::function<void(VMQContext&)> f) { configureContext_ = std::move(f); }

    // ---- listeners
    void OnClick(UIControl* sender) override;
    void OnCheckChanged(UIControl* sender, bool checked) override;
    void OnValueChanged(UIControl* sender, int value) override;
    void OnDataItemDbClick(UIControl* sender, int index) override;

    // ---- PrintHost
    void SetStatus(const std::u16string& text) override;
    void SetTotalText(const std::u16string& text) override;
    void EnablePrint(bool enabled) override;
    void EnableControls(bool enabled) override;
    void ShowMessage(const std::u16string& text) override;
    bool PumpMessagesFor(unsigned ms) override;
    bool StopRequested() override { return stopRequested_; }

    // ---- the screen (owned by the root)
    UIBasePrint* PageView() const { return pageView_; }
    UIControl* FindControl(int id) const;
    UILabel* TotalLabel() const { return totalLabel_; }
    UILabel* PortLabel() const { return options_.target; }
    UILabel* StatusLabel() const { return statusLabel_; }
    const preview::OptionControls& Options() const { return options_; }
    const std::string& CurrentData() const { return currentData_; }
    // The target the run prints to: the one SelectPrintPort chose, else PrintPort of the settings.
    std::u16string RunTarget() const;

private:
    void BuildScreen();
    void RunManualData();
    void RunChooseTarget();
    void WriteResult();

    UIBasePrint* pageView_ = nullptr;
    UILabel* totalLabel_ = nullptr;
    UILabel* statusLabel_ = nullptr;
    UIImageButton* manualDataButton_ = nullptr;
    UIImageButton* editAllButton_ = nullptr;
    UIImageButton* printButton_ = nullptr;
    preview::OptionControls options_;
    std::u16string labelPath_;
    std::string currentData_;
    std::u16string selectedPort_;  // the section SelectPrintPort found (its own spelling)
    std::unique_ptr<DBFlowHelper> flowStore_;
    std::function<void(VMQContext&)> configureContext_;
    bool printing_ = false;
    bool stopRequested_ = false;
    PrintRunResult lastRun_;
    std::u16string statusText_;
};

// The result JSON of a run over the pages: total, failures of this run, each page's status.
std::string PrintResultJson(const std::vector<int>& statuses, int failed);

}  // namespace tarnok
