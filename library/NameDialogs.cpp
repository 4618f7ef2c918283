/*
 * Checks the names typed into the name and copy-label dialogs before they close. Each OnOK returns
 * false to keep the dialog open, after a balloon tip on the name box. On success the copy dialog
 * leaves the full target path in resultPath.
 */
#include "library/NameDialogs.h"

#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"
#include "platform/win/Files.h"

namespace tarnok::library {

// '.' is refused along with the path and wildcard characters.
bool IsRefusedNameChar(char16_t c) {
    switch (c) {
        case u'"':
        case u'*':
        case u'.':
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'?':
        case u'\\':
        case u'|':
            return true;
        default:
            return false;
    }
}

bool CheckNameStaysInFolder(DialogService& ui, int boxId, const std::u16string& name) {
    if (IsSafeItemName(name)) return true;
    ui.BalloonTip(boxId, kMsgUnsafeName);
    return false;
}

bool CFileNameDlg::OnOK() {
    // The checks run in order: empty, then unsafe, then taken; only the first failure's tip is
    // shown.
    if (name.empty()) {
        ui_.BalloonTip(IDC_NAME, u"名称不能为空！");
        return false;
    }
    if (!CheckNameStaysInFolder(ui_, IDC_NAME, name)) return false;
    if (takenNames.count(name)) {
        ui_.BalloonTip(IDC_NAME, u"名称已存在！");
        return false;
    }
    return true;
}

CCopyDlg::CCopyDlg(DialogService& ui, std::u16string targetFolder, std::u16string sourceName)
    : targetFolder(std::move(targetFolder)), sourceName(std::move(sourceName)), ui_(ui) {
    // The proposed name drops the last extension: "box.vmq" gives "box", and "a.b.vmq" gives
    // "a.b".
    const size_t dot = this->sourceName.rfind(u'.');
    name = dot == std::u16string::npos ? this->sourceName : this->sourceName.substr(0, dot);
}

bool CCopyDlg::OnOK() {
    if (name.empty()) {
        ui_.BalloonTip(IDC_NAME, u"请输入标签名称！");
        return false;
    }
    if (!CheckNameStaysInFolder(ui_, IDC_NAME, name)) return false;
    const std::u16string path = JoinPath(targetFolder, name + u".vmq");
    // The .vmq path must not exist yet in the target folder.
    if (win::PathExists(WideStringToUtf8(path))) {
        ui_.BalloonTip(IDC_NAME, u"标签名称重复！");
        return false;
    }
    resultPath = path;
    return true;
}

}  // namespace tarnok::library
