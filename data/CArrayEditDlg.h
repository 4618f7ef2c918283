#pragma once
// The set editor "集合 - 一行代表一个元素" (dialog 15034): one member per line.

#include <string>

namespace tarnok {

class CArrayEditDlg {
public:
    enum Id { IDD = 15034, IDC_EDIT = 15094 };
    explicit CArrayEditDlg(std::u16string text = {}) : Text(std::move(text)) {}
    // The edit's text at opening: the set's members one per line, or empty.
    void OnInitDialog();
    void OnOK();  // every line is a member; the set text goes to Text
    std::u16string Text;
    std::u16string edit;
};

}  // namespace tarnok
