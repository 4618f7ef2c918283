#pragma once
// The dialogs the embedded designer's library panes open: the save-label
// dialog for a rename or a copy, the file-name dialog for a new category, the
// category manager and the search dialog. The library holds only this
// interface, so its commands run headless against the scripted dialogs below;
// the host program installs the wx ones (addin/host/DesignerLibraryDialogsWx.h).

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "library/LibraryDialogs.h"

namespace tarnok {

class DesignerLibraryDialogs {
public:
    virtual ~DesignerLibraryDialogs() = default;

    // "保存标签" (CLabelEditorDlg) over `rootFolder` for the label at `labelPath`,
    // its name box preset to `presetName` (empty: the label's own name). True
    // with the full path the user chose; false on Cancel.
    virtual bool EditLabel(const std::u16string& rootFolder, const std::u16string& labelPath,
                           const std::u16string& presetName, std::u16string& newPath) = 0;

    // "请输入名称" (CFileNameDlg) preset with `initialName`: true with the name as typed.
    virtual bool AskFileName(const std::u16string& initialName, std::u16string& name) = 0;

    // "类别管理" (CClassListLocalDlg) over `rootFolder`: how many changes it made
    // on disk; every folder it moves or deletes is told to `sink`.
    virtual int ManageCategories(const std::u16string& rootFolder,
                                 const library::LibraryChangeSink& sink) = 0;

    // "请输入搜索词" (CQOVSearch): true with the words as typed.
    virtual bool AskSearchWords(std::u16string& words) = 0;
};

// Answers from queues (an empty queue cancels) and records what was asked.
class ScriptedDesignerLibraryDialogs : public DesignerLibraryDialogs {
public:
    struct EditCall {
        std::u16string rootFolder, labelPath, presetName;
    };
    std::vector<EditCall> edits;
    std::vector<std::u16string> fileNamesAsked;  // the initial names
    int managerRuns = 0, searchRuns = 0;

    std::deque<std::u16string> editPaths, fileNames, searchWords;
    // What a category manager run does (null: nothing); its result is the run's change count.
    std::function<int(const std::u16string& rootFolder, const library::LibraryChangeSink& sink)> manager;

    bool EditLabel(const std::u16string& rootFolder, const std::u16string& labelPath,
                   const std::u16string& presetName, std::u16string& newPath) override {
        edits.push_back({rootFolder, labelPath, presetName});
        return Take(editPaths, newPath);
    }
    bool AskFileName(const std::u16string& initialName, std::u16string& name) override {
        fileNamesAsked.push_back(initialName);
        return Take(fileNames, name);
    }
    int ManageCategories(const std::u16string& rootFolder, const library::LibraryChangeSink& sink) override {
        ++managerRuns;
        return manager ? manager(rootFolder, sink) : 0;
    }
    bool AskSearchWords(std::u16string& words) override {
        ++searchRuns;
        return Take(searchWords, words);
    }

private:
    static bool Take(std::deque<std::u16string>& q, std::u16string& out) {
        if (q.empty()) return false;
        out = q.front();
        q.pop_front();
        return true;
    }
};

}  // namespace tarnok
