// The dialogs the label library panes run: name, category picker, copy name,
// new category and the category manager. The panes hold only this interface,
// so their commands run headless in tests against a scripted implementation;
// the program installs the wx dialogs. The save-label dialog (wx only) answers
// with a SaveLabelChoice.
#pragma once

#include <functional>
#include <set>
#include <string>

// The save-label dialog's answer: the category folder and the full file path.
struct SaveLabelChoice {
    std::u16string categoryFolder;
    std::u16string filePath;
    std::u16string name;  // the label's name as typed (the window title)
};

namespace tarnok::library {

// Told of every folder the category manager moves or deletes, so open label
// documents can follow a move or be closed with a deleted category.
struct LibraryChangeSink {
    std::function<void(const std::u16string& oldPath, const std::u16string& newPath)> moved;
    std::function<void(const std::u16string& path)> deleted;
};

class LibraryDialogs {
public:
    virtual ~LibraryDialogs() = default;

    // "请输入名称": a name not in `taken`, typed as is. False on Cancel.
    virtual bool AskName(const std::u16string& initialName, const std::set<std::u16string>& taken,
                         std::u16string& name) = 0;

    // "请选择所属类别" over `userLabelsFolder`; with `excludeFlag` the folder
    // `excludedFolder` and everything below it is not offered. False on Cancel.
    virtual bool PickCategory(const std::u16string& userLabelsFolder, const std::u16string& excludedFolder,
                              bool excludeFlag, std::u16string& selectedFolder) = 0;

    // "复制标签": a free label path in `targetFolder` for a copy of `sourceName`.
    virtual bool AskCopyName(const std::u16string& targetFolder, const std::u16string& sourceName,
                             std::u16string& resultPath) = 0;

    // "新建类别" over `rootFolder`, its parent `parentFolder` at first: the folder to
    // create. False on Cancel.
    virtual bool NewCategory(const std::u16string& rootFolder, const std::u16string& parentFolder,
                             std::u16string& resultFolder) = 0;

    // "类别管理" over `rootFolder`; returns how many changes it made on disk.
    virtual int ManageCategories(const std::u16string& rootFolder, const LibraryChangeSink& sink) = 0;
};

}  // namespace tarnok::library
