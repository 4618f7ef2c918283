// The designer's label commands: new, open, save, close, print and preview.
#include <vector>

#include "addin/kernel/UILocalDesigner.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "platform/dialogs/DialogService.h"
#include "platform/win/Files.h"
#include "ui/UICanvas.h"
#include "ui/UISeparator.h"

namespace tarnok {

namespace {
constexpr size_t kMaxLabelBytes = size_t{256} << 20;
}  // namespace

bool UILocalDesigner::LoadLabelIntoCanvas(const std::string& bytes, const std::u16string& keepPath) {
    // A close the user cancelled leaves the label; nothing is loaded over it.
    if (!canvas_ || LabelShown()) return false;
    const int loaded =
        canvas_->LoadLabel(keepPath.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    OnDataSourceChanged(canvas_);
    return loaded != 0;
}

void UILocalDesigner::NewLabel() {
    if (!designerDialogs_ || !canvas_) return;
    DPaper paper;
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

bool UILocalDesigner::EncodeLabel(std::vector<uint8_t>& out) const {
    return EncodeVMQ(canvas_->paper, canvas_->elements, out);
}

bool UILocalDesigner::WriteLabel(const std::u16string& path) {
    DialogService* dialogs = Messages();
    std::vector<uint8_t> bytes;
    if (!EncodeLabel(bytes)) {
        if (dialogs) dialogs->MessageBox(designermsg::kEncodeFailed);
        return false;
    }
    // Through a temporary file that is flushed and renamed: the old label or the new one, never half.
    if (path.empty() || !win::WriteFileAtomic(WideStringToUtf8(path), bytes.data(), bytes.size())) {
        if (dialogs) dialogs->MessageBox(designermsg::kWriteFailed);
        return false;
    }
    return true;
}

bool UILocalDesigner::Save() {
    if (!LabelShown()) return false;
    if (!canvas_->filePath.empty()) {
        if (!WriteLabel(canvas_->filePath)) return false;
        SetStatusText(designermsg::kSaved);
        canvas_->MarkSaved();
        if (library_) library_->ReloadMyLabels();
        return true;
    }
    SaveLabelChoice choice;
    if (!designerDialogs_ ||
        !designerDialogs_->RunSaveLabelDialog(DialogParent(), Folders().userLabelsFolder, choice))
        return false;
    if (!IsDirectory(choice.categoryFolder.c_str()) && !CreateDirectoryPath(choice.categoryFolder.c_str())) {
        if (DialogService* dialogs = Messages()) dialogs->MessageBox(designermsg::kCategoryFailed);
        return false;
    }
    // A label without a file (new, opened from outside or a preset) becomes a label of its own at its
    // first save: a new id, so it shares no print log, query scheme or keys with where it came from.
    const std::u16string oldId = canvas_->paper.id;
    NewGuidStringW(canvas_->paper.id);
    if (!WriteLabel(choice.filePath)) {
        canvas_->paper.id = oldId;
        return false;
    }
    SetStatusText(designermsg::kSaved);
    SetLabelName(choice.name.c_str());
    canvas_->SetFilePath(choice.filePath.c_str());
    canvas_->MarkSaved();
    if (library_) library_->ReloadMyLabels();
    return true;
}

bool UILocalDesigner::CloseCurrentLabel() {
    if (!LabelShown()) return true;
    if (canvas_->IsModified()) {
        DialogService* dialogs = Messages();
        if (dialogs && !AskSaveBeforeClose(*dialogs, designermsg::kClosePrompt, [this] { return Save(); }))
            return false;
    }
    SetLabelName(u"");
    canvas_->CloseDocument();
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
    if (canvas_->filePath.empty()) {
        if (dialogs) dialogs->MessageBox(designermsg::kSaveFirst);
        return;
    }
    PrintJob job;
    // The label as it stands in the designer, unsaved changes included.
    if (!EncodeLabel(job.labelBytes)) {
        if (dialogs) dialogs->MessageBox(designermsg::kPreviewEncodeFailed);
        return;
    }
    job.mode = 1;
    job.labelKey = canvas_->filePath;
    canvas_->BuildPrintData(job.printData);
    if (designerDialogs_) designerDialogs_->RunPreview(job);
}

}  // namespace tarnok
