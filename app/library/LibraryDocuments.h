// What the library panes ask of the program's open label documents: open a
// label, close the documents of a label or category that is being deleted
// (without the save question: the file is going), and let every document
// follow a rename or move on disk.
#pragma once

#include <functional>
#include <string>

class CQOVClientApp;
class CQOVProDoc;

namespace tarnok::library {

class LibraryDocuments {
public:
    virtual ~LibraryDocuments() = default;
    // Brings an open label to the front or opens it as a new document.
    virtual void OpenLabel(const std::u16string& path) = 0;
    // Closes every document opened from path or from below it.
    virtual void CloseDocumentsUnder(const std::u16string& path) = 0;
    // A label file or category folder moved from oldPath to newPath.
    virtual void FollowRenamedPath(const std::u16string& oldPath, const std::u16string& newPath) = 0;
};

// The application's document list. The window side hears of each change so
// that it can let go of a document's canvas before it closes and show the
// documents that are open afterwards.
class AppLibraryDocuments : public LibraryDocuments {
public:
    explicit AppLibraryDocuments(CQOVClientApp& app) : app_(app) {}
    std::function<void()> beforeClose;
    std::function<void()> changed;
    // After changed, the document a label open brought up (null when the file could not be read).
    std::function<void(CQOVProDoc*)> opened;

    void OpenLabel(const std::u16string& path) override;
    void CloseDocumentsUnder(const std::u16string& path) override;
    void FollowRenamedPath(const std::u16string& oldPath, const std::u16string& newPath) override;

private:
    CQOVClientApp& app_;
};

}  // namespace tarnok::library
