/*
 * Implements the preview dialog. The constructor makes the manager and an empty root. OnInitDialog
 * builds the control tree, reads the saved options and loads the job's label and rows. The
 * listeners route buttons and spin boxes to the Run* methods, and the PrintHost overrides let a
 * PrintRun drive the status texts, the enabling and the message pump. Print rows are kept as
 * either text or a RecordTable, never both, so a change of serial copies can load them again. The
 * flags printing_, stopRequested_ and closeAfterRun_ let RequestClose act on a run in progress.
 */
#include "printing/CQOVPreviewPro.h"

#include <algorithm>
#include <functional>

#include "platform/dialogs/DialogService.h"
#include "printing/CIniFile.h"
#include "printing/PreviewControls.h"
#include "printing/PrintDialogFactory.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

namespace tarnok {

using namespace preview;

// The third argument is ignored.
CQOVPreviewPro::CQOVPreviewPro(int offerQueryScheme, PrintJob* job, int)
    : offerQueryScheme_(offerQueryScheme), job_(job), manager_(std::make_unique<UIManager>()) {
    RegisterPrintingResources();
    root_ = new UIControl(manager_.get());
    manager_->SetRoot(root_);
}

CQOVPreviewPro::~CQOVPreviewPro() {
    // The controls clear the manager's references to them as they go, so the tree goes first.
    delete root_;
    root_ = nullptr;
    manager_->SetHostWindow(nullptr);
    manager_.reset();
}

void CQOVPreviewPro::BuildTree() {
    // The order of dataButtons matters: BuildTree takes the query-scheme button from index 0 and
    // data entry from index 1.
    PrintScreenSpec spec{
        .editAllId = kIdEditAll,
        .printId = kIdPrint,
        .closeId = kIdClose,
        .dataButtons =
            {{.id = kIdQueryScheme, .x = 180, .y = 20, .w = 110, .h = 27, .normal = 13484, .pressed = 13485},
             {.id = kIdDataEntry, .x = 180, .y = 50, .w = 110, .h = 27, .normal = 13449, .pressed = 13450}},
        .totalHeight = 20,
        .statusWidth = 285,
        .statusHeight = 20,
        // The target dialog is another issue's: without it the button would do nothing.
        .targetChooser = factory_ && factory_->HasTargetChooser(),
    };
    PrintScreen screen = BuildPrintScreen(root_, manager_.get(), spec, this, this, this, this, this);
    pageList_ = screen.pageList;
    SetPageList(pageList_);
    total_ = screen.total;
    status_ = screen.status;
    queryScheme_ = screen.dataButtons[0];
    dataEntry_ = screen.dataButtons[1];
    editAll_ = screen.editAll;
    print_ = screen.print;
    close_ = screen.close;

    // The whole options_ set is kept for ReadOptionSettings and RunOptionsOf; the single pointers
    // serve the listeners and the accessors.
    options_ = screen.options;
    target_ = options_.target;
    chooseTarget_ = options_.chooseTarget;
    interval_ = options_.interval;
    copies_ = options_.copies;
    serialCopies_ = options_.serialCopies;
    defaultValues_ = options_.defaultValues;
    autoClose_ = options_.autoClose;
    uniqueKey_ = options_.uniqueKey;
    keyOption_ = options_.keyOption;
}

void CQOVPreviewPro::ReadSettings() {
    // The settings are read into the option controls and the page list through a temporary
    // CIniFile on the program ini.
    ReadOptionSettings(CIniFile(GetProgramIniPath()), options_, pageList_);
}

bool CQOVPreviewPro::OnInitDialog(framework::UIHost* host) {
    host_ = host;
    manager_->SetHostWindow(host);
    // LoadLabel enables the tree again only when it succeeds, so a job with no label or a bad
    // label leaves every control disabled.
    root_->SetEnabled(false);  // until a label has loaded
    BuildTree();
    ReadSettings();
    manager_->LayoutRoot();

    if (job_) {
        // The data-entry button shows only for mode 1 jobs and only when the factory offers that
        // dialog.
        dataEntry_->SetVisible(job_->mode == 1 && factory_ && factory_->HasDataEntry());
        // Rows are loaded only after the label loaded with 0.
        if (!job_->labelBytes.empty() && LoadLabel(job_->labelBytes.data(), job_->labelBytes.size()) == 0) {
            bool offered = false;
            // The query scheme goes first: rows from an accepted query replace the job's
            // printData. When there is no file or factory, or the query is cancelled, the job's
            // printData is used; the query button stays visible after a cancel.
            if (offerQueryScheme_) {
                std::u16string path;
                if (QuerySchemeFileExists(pageList_->Pages().LabelId(), path) && factory_ &&
                    factory_->HasQueryScheme()) {
                    queryScheme_->SetVisible(true);
                    RecordTable rows;
                    if (factory_->RunQueryScheme(DialogParent(), path, rows)) {
                        LoadRows(std::move(rows));
                        offered = true;
                    }
                }
            }
            if (!offered && !job_->printData.empty()) LoadRows(job_->printData);
        }
    }
    // A second layout applies the visibility changes made while loading.
    manager_->LayoutRoot();
    return true;
}

void* CQOVPreviewPro::DialogParent() const { return host_ ? host_->GetDialogParent() : nullptr; }

void CQOVPreviewPro::EndDialog(int result) {
    if (window_) window_->EndDialog(result);
}

int CQOVPreviewPro::LoadLabel(const uint8_t* bytes, size_t length) {
    // This returns -1 before BuildTree has made the page list.
    if (!pageList_) return -1;
    const int rc = pageList_->LoadLabel(bytes, length);
    // On failure the tree stays disabled and the buttons keep their earlier visibility.
    if (rc != 0) {
        SetStatus(kLabelLoadFailed);
        return rc;
    }
    const PrintPageList& pages = pageList_->Pages();
    editAll_->SetVisible(pages.HasFormInputs() && factory_ && factory_->HasRecordForms());
    keyOption_->SetVisible(pages.HasKeyFields());
    uniqueKey_->SetVisible(pages.HasKeyFields());
    SetStatus(kLabelLoaded);
    root_->SetEnabled(true);
    manager_->LayoutRoot();
    return 0;
}

int CQOVPreviewPro::ParsePrintData(const char* utf8, int length) {
    if (!pageList_) return -1;
    PrintPageList& pages = pageList_->Pages();
    // The serial copies are set before parsing, because the parse takes the spin's current value;
    // this is why a change of that spin calls ReloadRows.
    pages.SetSerialCopies(serialCopies_->GetValue());
    const int rc = pages.ParsePrintData(utf8, length);
    // The list is refreshed even when the parse failed, and the caller gets the parse code.
    pageList_->ItemsChanged();
    return rc;
}

void CQOVPreviewPro::LoadRows(const std::string& rows) {
    // Each LoadRows clears the other form, so ReloadRows sees only one. Loading empty text leaves
    // both forms empty, and ReloadRows then changes nothing.
    currentRows_.reset();
    currentData_ = rows;
    ReloadRows();
}

void CQOVPreviewPro::LoadRows(RecordTable rows) {
    currentData_.clear();
    currentRows_ = std::move(rows);
    ReloadRows();
}

void CQOVPreviewPro::ReloadRows() {
    if (!currentData_.empty()) {
        ParsePrintData(currentData_.data(), static_cast<int>(currentData_.size()));
        return;
    }
    // With no records this returns without touching the page list.
    if (!pageList_ || !currentRows_) return;
    PrintPageList& pages = pageList_->Pages();
    pages.SetSerialCopies(serialCopies_->GetValue());
    pages.LoadPrintRows(*currentRows_);
    pageList_->ItemsChanged();
}

UIControl* CQOVPreviewPro::FindControl(int id) const { return preview::FindControl(root_, id); }

// ------------------------------------------------------------------ commands

void CQOVPreviewPro::OnClick(UIControl* sender) {
    switch (sender->GetId()) {
        case kIdClose:
            EndDialog(kDialogCancel);
            break;
        case kIdPrint:
            RunPrint();
            break;
        case kIdEditAll:
            RunEditAll();
            break;
        case kIdQueryScheme:
            RunQuerySchemeButton();
            break;
        case kIdDataEntry:
            RunDataEntry();
            break;
        case kIdChooseTarget:
            RunChooseTarget();
            break;
        default:
            break;
    }
}

void CQOVPreviewPro::OnCheckChanged(UIControl* sender, bool checked) {
    // No other check box acts at once.
    if (sender == defaultValues_) pageList_->SetPrintDefaultValues(checked);
}

void CQOVPreviewPro::OnValueChanged(UIControl* sender, int) {
    if (sender == copies_) {
        // The copy count goes straight to the page list, while serial copies need the rows parsed
        // again.
        pageList_->SetCopies(copies_->GetValue());
    } else if (sender == serialCopies_) {
        ReloadRows();
    }
}

void CQOVPreviewPro::RunPrint() {
    // The pump between pages can deliver a second Print click; this guard keeps runs from nesting.
    if (printing_) return;
    printing_ = true;
    stopRequested_ = false;
    closeAfterRun_ = false;
    ClearRunPage();
    PrintRunOptions options = RunOptionsOf(options_);
    options.reprint = job_ && job_->reprint;
    options.fromPrintLog = job_ && job_->fromPrintLog;
    options.configureContext = configureContext_;
    // Run blocks until the run ends, calling back into this object's PrintHost methods, including
    // PumpMessagesFor.
    PrintRun run(pageList_->Pages(), *this);
    lastRun_ = run.Run(options);
    printing_ = false;
    ClearRunPage();
    if (lastRun_.end == PrintRunResult::End::Quit) return;  // the program is closing
    // A close asked for during the run takes precedence: the dialog ends as cancelled even if the
    // run finished and asked to close.
    if (closeAfterRun_) {
        EndDialog(kDialogCancel);
    } else if (lastRun_.end == PrintRunResult::End::Finished && lastRun_.closeDialog) {
        EndDialog(kDialogOk);
    }
}

void CQOVPreviewPro::RequestClose() {
    if (printing_) {
        // Hiding the dialog now would leave a run going on behind no window.
        stopRequested_ = true;
        // RunPrint reads closeAfterRun_ once Run returns.
        closeAfterRun_ = true;
        return;
    }
    EndDialog(kDialogCancel);
}

void CQOVPreviewPro::RunEditAll() { EditAllRecords(pageList_, factory_, DialogParent()); }

void CQOVPreviewPro::RunQuerySchemeButton() {
    if (!factory_ || !factory_->HasQueryScheme()) return;
    std::u16string path;
    if (!QuerySchemeFileExists(pageList_->Pages().LabelId(), path)) return;
    RecordTable rows;
    // The rows are replaced only when the query dialog returns true.
    if (factory_->RunQueryScheme(DialogParent(), path, rows)) LoadRows(std::move(rows));
}

void CQOVPreviewPro::RunDataEntry() {
    if (!factory_ || !factory_->HasDataEntry()) return;
    std::vector<std::u16string> fields;
    pageList_->GetBoundFieldNames(fields);
    std::string rows;
    // The rows are replaced only when the data-entry dialog returns true.
    if (factory_->RunDataEntry(DialogParent(), fields, rows)) LoadRows(rows);
}

void CQOVPreviewPro::RunChooseTarget() {
    if (!factory_ || !factory_->HasTargetChooser()) return;
    std::u16string chosen;
    // The target label changes only when the chooser returns true.
    if (factory_->RunTargetChooser(DialogParent(), target_->GetText(), chosen))
        target_->SetText(chosen.c_str());
}

void CQOVPreviewPro::OnDataItemDbClick(UIControl*, int index) {
    EditPageRecords(pageList_, factory_, DialogParent(), index);
}

// ------------------------------------------------------------------ PrintHost

void CQOVPreviewPro::SetStatus(const std::u16string& text) {
    if (status_) status_->SetText(text.c_str());
}

void CQOVPreviewPro::SetTotalText(const std::u16string& text) {
    if (total_) total_->SetText(text.c_str());
}

void CQOVPreviewPro::EnablePrint(bool enabled) {
    if (print_) {
        print_->SetEnabled(enabled);
        print_->Invalidate();
    }
}

void CQOVPreviewPro::EnableControls(bool enabled) {
    // The whole tree is enabled or disabled, not only the print button.
    root_->SetEnabled(enabled);
    root_->Invalidate();
}

void CQOVPreviewPro::ShowMessage(const std::u16string& text) {
    // The text is kept in messages_ even when a box is also shown.
    messages_.push_back(text);
    if (dialogs_) dialogs_->MessageBox(text, MsgButtons::Ok);
}

// Without a window this returns true at once, so a headless run goes on without waiting.
bool CQOVPreviewPro::PumpMessagesFor(unsigned ms) { return window_ ? window_->PumpMessagesFor(ms) : true; }

}  // namespace tarnok
