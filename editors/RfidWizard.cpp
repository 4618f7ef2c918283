/*
 * Runs the RFID wizard. Layout describes the controls, OnInit copies the public setting into them,
 * and OnCommand keeps enabling and tab visibility in step with clicks. OnOk validates every input
 * before it writes a new DRfidSetting back into setting. The selected tab decides the definition's
 * kind: tab 0 (high frequency) uses the content-format list and, for web addresses, IsRfidUrl. Tab
 * 1 (ultra-high frequency) uses the area list and the optional hexadecimal check. The remove
 * button ends the dialog with IDNO rather than OK.
 */
#include "editors/RfidWizard.h"

#include "editors/EditorIds.h"

using namespace editors;

namespace editors {

bool IsRfidUrl(const std::u16string& text) {
    // Only ASCII 'A' to 'Z' are lowered, by adding 32, so only the ASCII spellings of "http" and
    // "s" match case-insensitively.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    size_t i = 0;
    for (char16_t c : std::u16string_view(u"http")) {
        if (i >= text.size() || lower(text[i]) != c) return false;
        ++i;
    }
    if (i < text.size() && lower(text[i]) == u's') ++i;
    // Here i never exceeds text.size(), so compare does not throw; a tail shorter than "://" just
    // compares unequal.
    if (text.compare(i, 3, u"://") != 0) return false;
    i += 3;
    // The pattern's \S: everything but the ECMAScript white space and line ends.
    auto space = [](char16_t c) {
        return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
               c == 0x3000 || c == 0xFEFF;
    };
    size_t length = text.size() - i;
    if (length < 4) return false;  // a dot at 1 <= i <= length - 3 needs four characters
    bool dot = false;
    // The loop runs to the end even after a dot is found, so white space anywhere in the remainder
    // rejects it.
    for (size_t k = 0; k < length; ++k) {
        char16_t c = text[i + k];
        if (space(c)) return false;
        // This is 1 <= k <= length - 3: at least one character before the dot and two after it.
        if (c == u'.' && k >= 1 && k + 3 <= length) dot = true;
    }
    return dot;
}

}  // namespace editors

// localMode_ and fields_ are kept only to seed the data-field picker in OnCommand.
CRfidWizard::CRfidWizard(int localMode, LabelFields fields)
    : localMode_(localMode), fields_(std::move(fields)) {}

// The binding row's name edit, picker and format check start disabled and are enabled through
// kBind. The second group holds the tab strip and the per-tab controls that ShowTab shows or
// hides.
DialogLayout CRfidWizard::Layout() const {
    return {
        .dialogId = kDialogId,
        .caption = u"RFID向导",
        .headerTitle = u"RFID对象",
        .headerDescription = u"定义RFID对象的数据源、格式串和内容。",
        .groups =
            {{.title = u"基本信息(B)",
              .rows = {{{.kind = ControlKind::Check, .id = kBind, .text = u"数据源"},
                        {.kind = ControlKind::Edit, .id = kName, .disabled = true},
                        {.kind = ControlKind::Button,
                         .id = ids::kPickDataField,
                         .text = u"选择(S)...",
                         .disabled = true}},
                       {{.kind = ControlKind::Check, .id = kUseFormat, .text = u"格式串", .disabled = true},
                        {.kind = ControlKind::Edit, .id = ids::kFormatText, .disabled = true},
                        {.kind = ControlKind::Button,
                         .id = ids::kFormatButton,
                         .text = u"定义(D)...",
                         .disabled = true}}}},
             {.rows =
                  {{{.kind = ControlKind::Tabs, .id = kTabs, .width = 360, .items = {u"高频", u"超高频"}}},
                   {{.kind = ControlKind::Label, .id = kKindLabel, .text = u"类型：", .width = 50},
                    {.kind = ControlKind::DropList, .id = kMimeList, .width = 120},
                    {.kind = ControlKind::DropList, .id = kAreaList, .width = 120}},
                   {{.kind = ControlKind::Label, .text = u"内容：", .width = 50},
                    {.kind = ControlKind::Edit,
                     .id = kContent,
                     .width = 300,
                     .height = 60,
                     .multiline = true}},
                   {{.kind = ControlKind::Label, .text = u"选项：", .width = 50},
                    {.kind = ControlKind::Check, .id = kReadOnly, .text = u"写入后锁定内容"},
                    {.kind = ControlKind::Check, .id = kHex, .text = u"十六进制"}},
                   {{.kind = ControlKind::Button, .id = kRemove, .text = u"删除RFID控件"}}}}},
    };
}

// This does not change the tab strip's selection. OnInit selects the tab before calling it, and
// OnCommand calls it after the user changes the tab.
void CRfidWizard::ShowTab(int tab) {
    DialogHost& h = Host();
    h.Show(kMimeList, tab == 0);
    h.Show(kAreaList, tab == 1);
    h.Show(kHex, tab == 1);
    h.SetText(kKindLabel, tab == 1 ? u"区域" : u"类型");
}

// Tab 0 is selected first so that ShowTab(0) matches it. Only a setting of type 1 moves to the
// ultra-high-frequency tab. A mimeType or areaType outside 0..1 leaves its list unselected, which
// OnOk then refuses.
void CRfidWizard::OnInit() {
    DialogHost& h = Host();
    h.SetListSelection(kTabs, 0);
    h.SetCheck(kReadOnly, setting.readonly != 0);
    h.SetText(kContent, setting.text);
    // Without a data source the binding controls stay disabled. The format controls are filled
    // only when a format exists as well.
    if (!setting.dataSource.empty()) {
        h.SetText(kName, setting.dataSource);
        for (int id : {kName, ids::kPickDataField, kUseFormat}) h.Enable(id, true);
        h.SetCheck(kBind, true);
        if (!setting.format.empty()) {
            h.SetCheck(kUseFormat, true);
            h.SetText(ids::kFormatText, setting.format);
            h.Enable(ids::kFormatButton, true);
        }
    }
    h.SetListItems(kMimeList, {u"网址", u"文本"});
    if (setting.mimeType >= 0 && setting.mimeType < 2) h.SetListSelection(kMimeList, setting.mimeType);
    h.SetListItems(kAreaList, {u"EPC", u"用户"});
    if (setting.areaType >= 0 && setting.areaType < 2) h.SetListSelection(kAreaList, setting.areaType);
    h.SetCheck(kHex, setting.hex != 0);
    ShowTab(0);
    if (setting.type == 1) {
        h.SetListSelection(kTabs, 1);
        ShowTab(1);
    }
}

void CRfidWizard::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        // The name, picker and format check follow the binding check together; the format button
        // keeps its state.
        case kBind: {
            bool on = h.GetCheck(kBind);
            for (int c : {kName, ids::kPickDataField, kUseFormat}) h.Enable(c, on);
            break;
        }
        case ids::kPickDataField: {
            std::u16string chosen;
            // The picker starts from the current name; if it returns false, the edit keeps its
            // text.
            if (PickDataField({localMode_, fields_, h.GetText(kName)}, chosen)) h.SetText(kName, chosen);
            break;
        }
        case kUseFormat:
            h.Enable(ids::kFormatButton, h.GetCheck(kUseFormat));
            break;
        // The format type and text go into setting immediately, not in OnOk. OnOk then checks the
        // edit's text against setting.formatType.
        case ids::kFormatButton: {
            int type = setting.formatType;
            std::u16string text = setting.format;
            if (RunFormatButton(kName, kContent, type, text, variables)) {
                setting.formatType = type;
                setting.format = text;
            }
            break;
        }
        case kRemove:
            // IDNO is distinct from OK and cancel, and setting is left unchanged.
            h.EndDialog(IDNO);
            break;
        case kTabs:
            // Any selection other than 1 counts as tab 0.
            ShowTab(h.GetListSelection(kTabs) == 1 ? 1 : 0);
            break;
        default:
            break;
    }
}

bool CRfidWizard::OnOk() {
    DialogHost& h = Host();
    // Everything is checked before anything is written: a refusal leaves the
    // setting as it came in.
    std::u16string name, format;
    // With binding unchecked, name and format stay empty, so OK clears the data source and the
    // format.
    if (h.GetCheck(kBind)) {
        name = h.GetText(kName);
        if (name.empty()) return h.ShowBalloon(kName, u"数据源名称不能为空！"), false;
        if (h.GetCheck(kUseFormat)) {
            format = h.GetText(ids::kFormatText);
            if (!CheckFormatRule(setting.formatType, format)) return false;
        }
    }
    std::u16string text = h.GetText(kContent);
    tarnok::DRfidSetting next = setting;
    if (h.GetListSelection(kTabs) == 1) {
        int area = h.GetListSelection(kAreaList);
        if (area < 0) return h.MessageBox(u"请选择写入区域！"), false;
        if (text.empty()) return h.ShowBalloon(kContent, u"内容不能为空"), false;
        bool hex = h.GetCheck(kHex);
        // The length is checked before the digits, so "0A1" is refused for its odd length.
        if (hex && text.size() % 2 != 0) return h.ShowBalloon(kContent, u"内容长度必须为偶数!"), false;
        if (hex)
            for (char16_t c : text)
                if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                    return h.ShowBalloon(kContent, u"内容不是有效的十六进制字符串!"), false;
        next.hex = hex;
        next.areaType = area;
        // The other tab's fields are reset (mimeType 0 here; areaType and hex 0 below), so a saved
        // setting carries only its own tab's choices.
        next.mimeType = 0;
        next.type = 1;
    } else {
        int mime = h.GetListSelection(kMimeList);
        if (mime < 0) return h.MessageBox(u"请选择内容格式！"), false;
        if (text.empty()) return h.ShowBalloon(kContent, u"内容不能为空"), false;
        // Only format 0 (网址) must pass IsRfidUrl; format 1 accepts any non-empty text.
        if (mime == 0 && !IsRfidUrl(text)) return h.ShowBalloon(kContent, u"内容格式不正确!"), false;
        next.mimeType = mime;
        next.areaType = 0;
        next.hex = 0;
        next.type = 0;
    }
    next.text = text;
    next.dataSource = name;
    next.format = format;
    // The lock-after-write option applies to both tabs.
    next.readonly = h.GetCheck(kReadOnly);
    setting = next;
    return true;
}
