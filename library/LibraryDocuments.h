// What the library panes ask of the open label documents: open a label, close
// the documents of a label or category that is being deleted (without the save
// question: the file is going), and let every document follow a rename or move
// on disk. The desktop program answers with its document list
// (app/AppLibraryDocuments.h).
#pragma once

#include <string>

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

}  // namespace tarnok::library
