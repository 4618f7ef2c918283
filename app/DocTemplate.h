#pragma once
// The label file type as the program names it (document strings, file-dialog
// filter) and the child frame of each label window.

#include <string>

class CQOVClientApp;
class CQOVProDoc;

namespace tarnok {

class CMultiDocTemplateSuffix {
public:
    // Window title, document name, new-file name, filter name, filter
    // extension, file type id, file type name.
    static constexpr const char16_t* kDocStrings =
        u"\nQOVClient\nQOVClient\n\n\nQOVClient.Document\nQOVClient.Document";
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    std::u16string suffix = u"vmq";

    // Always true: "乔码森文件(*.vmq)" for the new-file and filter names,
    // ".vmq" for the extension, the document strings otherwise.
    bool GetDocString(std::u16string& out, int index) const;
    // The open and save dialogs' filter: "乔码森文件(*.vmq)|*.vmq".
    std::u16string FileDialogFilter() const;
};

// One label window's frame. "关闭窗口(&N)" closes its label with the save prompt.
class CChildFrame {
public:
    static constexpr int kCloseWindowCommand = 57648;
    CChildFrame(CQOVClientApp& app, CQOVProDoc* doc) : app_(app), doc_(doc) {}
    CQOVProDoc* GetActiveDocument() const { return doc_; }
    // True when the label closed (the frame then goes too).
    bool OnCloseWindow();

private:
    CQOVClientApp& app_;
    CQOVProDoc* doc_;
};

}  // namespace tarnok
