/*
 * Writes the canvas's label to disk and decides whether a changed label may close. Write encodes
 * with EncodeVMQ and hands the bytes to WriteBytes, which writes atomically; each failure is shown
 * through messages_ and returns false. Save picks the label's own file when the canvas has a path
 * and otherwise asks chooseFile, then goes through SaveAsNew. SaveAsNew and SaveCopy each give the
 * label a fresh id before encoding. SaveAsNew restores the old id if the write fails, and SaveCopy
 * changes only a copy of the paper, so the canvas keeps its own.
 */
#include "library/LabelFileSession.h"

#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/LabelMessages.h"
#include "platform/dialogs/DialogService.h"
#include "platform/win/Files.h"
#include "ui/UIBaseCanvas.h"

namespace tarnok::library {

void LabelFileSession::Show(const char16_t* text) const {
    // A null messages_ makes every failure silent; callers still get false.
    if (messages_) messages_->MessageBox(text);
}

bool LabelFileSession::Encode(std::vector<uint8_t>& out, const DPaper* paper) const {
    // A given paper replaces only the canvas's paper; the elements always come from the canvas.
    return EncodeVMQ(paper ? *paper : canvas_.paper, canvas_.elements, out);
}

bool LabelFileSession::WriteBytes(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    // An empty path is refused before any file call is made; the path is converted to UTF-8 for
    // the write.
    return !path.empty() && win::WriteFileAtomic(WideStringToUtf8(path), bytes.data(), bytes.size());
}

bool LabelFileSession::Write(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    // Encoding comes first, so a failed encode never touches the file at path.
    if (!Encode(bytes)) {
        Show(docmsg::kEncodeFailed);
        return false;
    }
    if (!WriteBytes(path, bytes)) {
        Show(docmsg::kWriteFailed);
        return false;
    }
    return true;
}

LabelFileSession::Saved LabelFileSession::Save(const std::function<bool(SaveLabelChoice&)>& chooseFile,
                                               SaveLabelChoice& chosen) {
    if (!canvas_.filePath.empty()) {
        // The canvas is marked saved only after a successful write, so a failed save leaves it
        // modified.
        if (!Write(canvas_.filePath)) return Saved::No;
        canvas_.MarkSaved();
        return Saved::ToOwnFile;
    }
    // A null chooseFile counts as cancelled; chosen is filled by the chooser and then used as the
    // target.
    if (!chooseFile || !chooseFile(chosen)) return Saved::No;
    return SaveAsNew(chosen) ? Saved::AsNew : Saved::No;
}

bool LabelFileSession::SaveAsNew(const SaveLabelChoice& choice) {
    // The category folder is made only when it is missing; a failure stops the save before the id
    // changes.
    if (!IsDirectory(choice.categoryFolder.c_str()) && !CreateDirectoryPath(choice.categoryFolder.c_str())) {
        Show(docmsg::kCategoryFailed);
        return false;
    }
    // The new id has to be in place before Write because it is encoded into the bytes; the old one
    // is kept here to undo that.
    const std::u16string oldId = canvas_.paper.id;
    NewGuidStringW(canvas_.paper.id);
    if (!Write(choice.filePath)) {
        // Write has already shown why it failed, so nothing more is shown here.
        canvas_.paper.id = oldId;
        return false;
    }
    // Once the canvas takes the path, the next Save returns ToOwnFile instead of asking again.
    canvas_.SetFilePath(choice.filePath.c_str());
    canvas_.MarkSaved();
    return true;
}

bool LabelFileSession::SaveCopy(const std::u16string& defaultTitle, std::u16string& copyId) {
    // The copy is a label of its own: a new id, so it keeps its own print log
    // and query scheme instead of sharing the original's.
    DPaper copy = canvas_.paper;
    std::vector<uint8_t> bytes;
    // Encoding happens before the dialog, so a failure is reported without asking for a path.
    if (!NewGuidStringW(copy.id) || !Encode(bytes, &copy)) {
        Show(docmsg::kSaveAsEncodeFailed);
        return false;
    }
    FileDialogSpec spec;
    spec.defaultExtension = u"vmq";
    spec.fileName = defaultTitle + u".vmq";
    spec.filter = docmsg::kSaveAsFilter;
    spec.overwritePrompt = true;
    std::u16string path;
    // With no messages_ no dialog can be shown, so this returns false quietly; a cancelled dialog
    // also returns false without a message.
    if (!messages_ || !messages_->SaveFile(spec, path)) return false;
    if (!WriteBytes(path, bytes)) {
        Show(docmsg::kSaveAsFailed);
        return false;
    }
    // copyId is set only once the file is written.
    copyId = copy.id;
    return true;
}

bool LabelFileSession::MayClose(const std::function<bool()>& save, bool otherChanges) const {
    // An unchanged label with no other changes closes without a question.
    if (!canvas_.IsModified() && !otherChanges) return true;
    // Without messages_ nobody can be asked, so the label closes and unsaved changes are dropped.
    if (!messages_) return true;
    return AskSaveBeforeClose(*messages_, docmsg::kClosePrompt, save);
}

}  // namespace tarnok::library
