// The designer's label commands: new, open, save, close, print and preview.
#include <vector>

#include "addin/kernel/UILocalDesigner.h"
#include "core/TextHelpers.h"
#include "platform/dialogs/DialogService.h"
#include "platform/win/Files.h"
#include "ui/UICanvas.h"
#include "ui/UISeparator.h"

namespace tarnok {

namespace {
// Size limit passed to ReadWholeFile: 256 << 20 = 268,435,456 bytes. When ReadWholeFile returns
// false, OpenLabel shows the read-failed status.
constexpr size_t kMaxLabelBytes = size_t{256} << 20;
}  // namespace

// Loads only into an empty canvas and reports success when the canvas's LoadLabel returns
// non-zero.
bool UILocalDesigner::LoadLabelIntoCanvas(const std::string& bytes, const std::u16string& keepPath) {
    // A close the user cancelled leaves the label; nothing is loaded over it.
    if (!canvas_ || LabelShown()) return false;
    const int loaded =
        canvas_->LoadLabel(keepPath.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Called whether or not the load succeeded.
    OnDataSourceChanged(canvas_);
    return loaded != 0;
}

void UILocalDesigner::NewLabel() {
    if (!designerDialogs_ || !canvas_) return;
    DPaper paper;
    // The paper wizard runs before the close question. Cancelling it leaves the current label as
    // it was, and a refused close discards the chosen paper.
    if (!designerDialogs_->RunPaperWizard(DialogParent(), paper)) return;
    if (!CloseCurrentLabel()) return;
    canvas_->NewLabel(paper);
    OnDataSourceChanged(canvas_);
    SetLabelName(designermsg::kNewLabel);
}

void UILocalDesigner::OpenLabel() {
    DialogService* dialogs = Messages();
    if (!dialogs || !canvas_) return;
    FileDialogSpec spec;
    spec.defaultExtension = u"vmq";
    spec.filter = designermsg::kOpenFilter;
    std::u16string path;
    if (!dialogs->OpenFile(spec, path)) return;
    // The file is chosen before the current label closes. If the read then fails, no label is left
    // in the canvas.
    if (!CloseCurrentLabel()) return;
    std::vector<uint8_t> bytes;
    if (!win::ReadWholeFile(WideStringToUtf8(path), bytes, kMaxLabelBytes)) {
        SetStatusText(designermsg::kReadFailed);
        return;
    }
    // Taken without its path: a label from outside the library is stored under a name of its own.
    LoadLabelIntoCanvas(std::string(bytes.begin(), bytes.end()), u"");
    SetLabelName(designermsg::kLocalLabel);
}

// Builds a new session on each call and dereferences canvas_, so each caller first checks
// LabelShown.
library::LabelFileSession UILocalDesigner::File() const { return {*canvas_, Messages()}; }

bool UILocalDesigner::Save() {
    if (!LabelShown()) return false;
    SaveLabelChoice choice;
    // The dialog callback returns false when no designer dialogs are set. Saved::No returns false
    // with nothing changed, and AsNew also puts the chosen name in the status bar.
    const auto saved = File().Save(
        [this](SaveLabelChoice& c) {
            return designerDialogs_ &&
                   designerDialogs_->RunSaveLabelDialog(DialogParent(), Folders().userLabelsFolder, c);
        },
        choice);
    if (saved == library::LabelFileSession::Saved::No) return false;
    SetStatusText(designermsg::kSaved);
    if (saved == library::LabelFileSession::Saved::AsNew) SetLabelName(choice.name.c_str());
    if (library_) library_->ReloadMyLabels();
    return true;
}

bool UILocalDesigner::CloseCurrentLabel() {
    if (!LabelShown()) return true;
    // MayClose gets Save as its save step. A false result keeps the label and its name shown.
    if (!File().MayClose([this] { return Save(); })) return false;
    SetLabelName(u"");
    canvas_->CloseDocument();
    // No label is shown any more, so the selection counts go back to their defaults.
    counts_ = SelectionCounts{};
    return true;
}

void UILocalDesigner::Print() {
    if (!LabelShown() || !designerDialogs_) return;
    if (designerDialogs_->RunSamplePrint(DialogParent(), *canvas_, nameLabel_->GetText()))
        SetStatusText(designermsg::kPrinted);
}

void UILocalDesigner::Preview() {
    if (!LabelShown()) return;
    DialogService* dialogs = Messages();
    // The saved path becomes job.labelKey, so a label that was never saved cannot be previewed.
    if (canvas_->filePath.empty()) {
        if (dialogs) dialogs->MessageBox(designermsg::kSaveFirst);
        return;
    }
    PrintJob job;
    // The label as it stands in the designer, unsaved changes included.
    if (!File().Encode(job.labelBytes)) {
        if (dialogs) dialogs->MessageBox(designermsg::kPreviewEncodeFailed);
        return;
    }
    job.mode = 1;
    job.labelKey = canvas_->filePath;
    canvas_->BuildPrintData(job.printData);
    if (designerDialogs_) designerDialogs_->RunPreview(job);
}

}  // namespace tarnok
