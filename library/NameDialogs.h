// The name boxes of the label library and the two dialogs that only ask for a
// name: the general name dialog and the copy-name dialog. Controllers only:
// they hold the box texts and the OK rules; the wx views feed them.
#pragma once

#include <set>
#include <string>

#include "platform/dialogs/DialogService.h"

namespace tarnok::library {

// Shown when a character a file name cannot hold is typed into a name box.
inline constexpr char16_t kMsgRefusedChar[] = u"文件名不能包含任何下列字符:\r\n\\ / : * ? \" < > |";
// Shown on OK when the whole name (typed or pasted) would leave its folder.
inline constexpr char16_t kMsgUnsafeName[] = u"名称不能包含“/”或“\\”，也不能是“.”或“..”！";

// CFileNameEdit: a typed character is refused when a file name cannot hold it
// (the full stop as well, though the balloon does not list it). Pasted text is
// not filtered here; the dialogs check the whole name on OK.
bool IsRefusedNameChar(char16_t c);

// The whole-name check of every name box on OK: balloons kMsgUnsafeName on
// `boxId` and answers false when the name would not stay in its folder.
bool CheckNameStaysInFolder(DialogService& ui, int boxId, const std::u16string& name);

// "请输入名称": renaming a label, naming a scheme, data set or data source.
class CFileNameDlg {
public:
    static constexpr int IDD = 15029;
    static constexpr int IDC_NAME = 15063;

    CFileNameDlg(DialogService& ui, std::u16string initialName = {})
        : name(std::move(initialName)), ui_(ui) {}

    std::set<std::u16string> takenNames;  // exact, case-sensitive
    std::u16string name;                  // the box's text; the result after IDOK

    // True when the dialog may close with IDOK; otherwise a balloon was shown.
    bool OnOK();

private:
    DialogService& ui_;
};

// "复制标签": a free name for a copy of a label in `targetFolder`.
class CCopyDlg {
public:
    static constexpr int IDD = 504;
    static constexpr int IDC_NAME = 1005;

    CCopyDlg(DialogService& ui, std::u16string targetFolder, std::u16string sourceName);

    std::u16string targetFolder, sourceName;
    std::u16string name;        // the box's text (sourceName without its last extension at first)
    std::u16string resultPath;  // after IDOK

    bool OnOK();

private:
    DialogService& ui_;
};

}  // namespace tarnok::library
