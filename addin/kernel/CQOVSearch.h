#pragma once
// "请输入搜索词": the words the embedded designer searches its labels' names
// for. The controller holds the box's text and the OK rule; the wx view
// (addin/host/DesignerLibraryDialogsWx.cpp) feeds it.

#include <string>

#include "platform/dialogs/DialogService.h"

namespace tarnok {

inline constexpr const char16_t* kMsgEnterSearchWords = u"请输入搜索词！";

class CQOVSearch {
public:
    static constexpr int IDD = 13453;
    static constexpr int IDC_WORDS = 14036;

    explicit CQOVSearch(DialogService& ui) : ui_(ui) {}

    std::u16string text;         // the box
    std::u16string searchWords;  // after IDOK: the box's text as typed

    // True when the dialog may close with IDOK. Only an empty box is refused
    // (a balloon on the box); blanks are words like any other.
    bool OnOK() {
        if (text.empty()) {
            ui_.BalloonTip(IDC_WORDS, kMsgEnterSearchWords);
            return false;
        }
        searchWords = text;
        return true;
    }

private:
    DialogService& ui_;
};

}  // namespace tarnok
