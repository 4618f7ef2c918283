#include "app/AppLibraryDocuments.h"

#include "app/ClientApp.h"

namespace tarnok::library {

void AppLibraryDocuments::OpenLabel(const std::u16string& path) {
    CQOVProDoc* doc = app_.OpenDocumentFile(path);
    if (changed) changed();
    if (opened) opened(doc);
}

void AppLibraryDocuments::CloseDocumentsUnder(const std::u16string& path) {
    // A category delete asks for every file it removes; the window is only
    // bothered when a document really closes.
    if (app_.DocumentsUnder(path).empty()) return;
    if (beforeClose) beforeClose();
    app_.CloseDocumentsUnder(path);
    if (changed) changed();
}

void AppLibraryDocuments::FollowRenamedPath(const std::u16string& oldPath, const std::u16string& newPath) {
    app_.FollowRenamedPath(oldPath, newPath);
    if (changed) changed();
}

}  // namespace tarnok::library
