/*
 * Builds the label file type's document strings and open/save filter from suffix, and closes a
 * child frame's label through the app.
 */
#include "app/DocTemplate.h"

#include "app/ClientApp.h"

namespace tarnok {

bool CMultiDocTemplateSuffix::GetDocString(std::u16string& out, int index) const {
    switch (index) {
        case fileNewName:
        case filterName:
            out = u"乔码森文件(*." + suffix + u")";
            return true;
        case filterExt:
            out = u"." + suffix;
            return true;
        default:
            break;
    }
    const std::u16string all = kDocStrings;
    size_t start = 0;
    // Skips index newline-separated fields of kDocStrings: for index 5 the loop passes five
    // newlines, so start lands on the sixth field.
    for (int i = 0; i < index && start != std::u16string::npos; ++i) {
        start = all.find(u'\n', start);
        if (start != std::u16string::npos) ++start;
    }
    // A negative index, or one past the last field, gives an empty string but still returns true.
    if (index < 0 || start == std::u16string::npos) {
        out.clear();
        return true;
    }
    // For the last field find returns npos, and npos minus start still takes the rest of the
    // string.
    out = all.substr(start, all.find(u'\n', start) - start);
    return true;
}

std::u16string CMultiDocTemplateSuffix::FileDialogFilter() const {
    std::u16string name;
    GetDocString(name, filterName);
    return name + u"|*." + suffix;
}

// False without a document; otherwise the app's CloseDocument decides.
bool CChildFrame::OnCloseWindow() { return doc_ && app_.CloseDocument(doc_); }

}  // namespace tarnok
