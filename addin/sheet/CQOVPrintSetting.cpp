#include "addin/sheet/CQOVPrintSetting.h"

#include "addin/sheet/TemplateHeader.h"
#include "app/library/LabelLibrary.h"
#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/IniEngine.h"

namespace addin {

using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

CQOVPrintSetting::CQOVPrintSetting(const std::string& addinFolder, std::string settingsPath,
                                   tarnok::DialogService& dialogs)
    : labelsRoot_(win::JoinPath(win::JoinPath(addinFolder, "Files"), "UserLabels")),
      settingsPath_(std::move(settingsPath)),
      dialogs_(dialogs) {}

void CQOVPrintSetting::OnInitDialog() {
    Fill();
    if (!win::FileExists(settingsPath_)) return;
    std::string path = win::GetPrivateProfileString(kSettingsSection, kLabelPathKey, "", settingsPath_);
    if (path.empty()) return;
    // A template in category A shows as 我的标签>A>name.vmq.
    std::u16string shown;
    if (path.compare(0, labelsRoot_.size(), labelsRoot_) == 0) {
        shown = kRootText;
        path.erase(0, labelsRoot_.size());
    }
    shown += Utf8StringToWide(path);
    for (char16_t& ch : shown)
        if (ch == u'/') ch = u'>';
    currentText_ = shown;
}

int CQOVPrintSetting::Insert(Item item) {
    items_.push_back(std::move(item));
    return static_cast<int>(items_.size()) - 1;
}

void CQOVPrintSetting::AddFolder(int parent, const std::string& folder) {
    tarnok::library::NameMap folders;
    tarnok::library::ListSubFolders(Utf8StringToWide(folder), folders);
    for (const auto& [name, path] : folders) {
        // A folder without labels of its own is left out, and so are its sub-folders.
        tarnok::library::NameMap labels;
        if (!tarnok::library::ListLabelFiles(path, labels)) continue;
        const int item = Insert({name, kImageFolder, 0, parent, WideStringToUtf8(path), false});
        AddFolder(item, WideStringToUtf8(path));
        for (const auto& [label, file] : labels) Insert({label, kImageLabel, 1, item, WideStringToUtf8(file), false});
    }
}

void CQOVPrintSetting::Fill() {
    items_.clear();
    Insert({kRootText, kImageFolder, 0, -1, labelsRoot_, true});
    // Labels lying in the library folder itself are not shown.
    if (win::DirectoryExists(labelsRoot_)) AddFolder(0, labelsRoot_);
    selected_ = 0;
}

bool CQOVPrintSetting::OnOK() {
    const bool valid = selected_ >= 0 && static_cast<size_t>(selected_) < items_.size();
    if (valid && items_[selected_].data == 0) {
        dialogs_.MessageBox(kPickLeaf);
        return false;
    }
    if (!valid || items_[selected_].path.empty()) {
        dialogs_.MessageBox(kPickLabel);
        return false;
    }
    TemplateChoice choice;
    choice.path = items_[selected_].path;
    choice.generateTemplate = generateTemplate_;
    if (choice.generateTemplate) {
        switch (ReadTemplateFieldNames(choice.path, choice.fieldNames)) {
        case TemplateHeaderResult::Ok:
            break;
        case TemplateHeaderResult::Damaged:
            dialogs_.MessageBox(kLabelDamaged);
            return false;
        case TemplateHeaderResult::TooOld:
            dialogs_.MessageBox(kLabelTooOld);
            return false;
        case TemplateHeaderResult::BadList:
            dialogs_.MessageBox(kBadFieldList);
            return false;
        case TemplateHeaderResult::Unreadable:
            // The choice stands; there are just no names to write.
            dialogs_.MessageBox(kLabelUnreadable);
            break;
        }
    }
    // Stored only when the dialog closes with OK, so a refused attempt leaves the settings alone.
    win::WritePrivateProfileValue(kSettingsSection, kLabelPathKey, choice.path, settingsPath_);
    choice_ = std::move(choice);
    return true;
}

}  // namespace addin
