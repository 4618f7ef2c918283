// The desktop program's answer to what the library panes ask of the open
// label documents: its application's document list.
#pragma once

#include <functional>
#include <string>

#include "library/LibraryDocuments.h"

class CQOVClientApp;
class CQOVProDoc;

namespace tarnok::library {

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
