#pragma once
// The single-line and multi-line text wizards, and the two dialogs that define
// how a data-entry form asks for a single-line text's value: a combo list of
// fixed items or a date with a pattern.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DText.h"
#include "editors/EditorDialog.h"

namespace editors {

// Input types of a bound single-line text in the data-entry forms.
inline constexpr int kInputPlain = 0;
inline constexpr int kInputCombo = 1;
inline constexpr int kInputDate = 2;

// The fields both text wizards share, in element units once OK has run.
struct TextFields {
    bool printable = true;
    bool inverse = false;
    bool autoSize = true;
    bool areaInverse = false;
    bool shrinkToFit = false;
    bool editable = false;  // "预览可编辑"
    int formatType = 0;
    int hAlign = 0;  // 0 left, 1 centre, 2 right
    int angle = 0;
    win::COLORREF textColour = 0;
    win::COLORREF backColour = win::kNoColor;
    std::u16string content;  // typed
    std::u16string dataSource;
    std::u16string formatText;
    win::LOGFONTW font;  // lfHeight in 0.01 mm
    // Sample values of the label's other fields, for the format dialog.
    std::vector<std::pair<std::u16string, std::u16string>> variables;

    TextFields();
    explicit TextFields(const tarnok::DLabel& text);
};

// The items of a combo-list input as the JSON the forms read:
// {"items": [{"text": ..., "value": ...}, ...]} (styled). Unreadable text
// gives no items.
std::vector<std::pair<std::u16string, std::u16string>> ReadComboItems(const std::u16string& json);
std::u16string WriteComboItems(const std::vector<std::pair<std::u16string, std::u16string>>& items);
// The pattern of a date input, {"format": ...}; empty when unreadable.
std::u16string ReadDatePattern(const std::u16string& json);
std::u16string WriteDatePattern(const std::u16string& pattern);

// What the two text wizards share: the binding, format, font and rotation
// buttons and the binding's OK checks.
class TextWizardBase : public EditorDialog, public TextFields {
protected:
    TextWizardBase(int localMode, LabelFields fields, int contentId);
    TextWizardBase(int localMode, LabelFields fields, int contentId, const tarnok::DLabel& element);

    void OpenFont();
    // The buttons and boxes both wizards handle alike; false for other ids.
    bool HandleSharedCommand(int id);
    // OK with 数据源 ticked: the name, then the format rule when 格式串 is
    // ticked (its text into format); false after showing the refusal.
    bool CheckBinding(std::u16string& format);

    int localMode_;
    LabelFields fields_;
    int contentId_;
    std::optional<DialogFont> dialogFont_;
};

}  // namespace editors

class CLabelWizard : public editors::TextWizardBase {
public:
    static constexpr int kDialogId = 13250;
    static constexpr int kBind = 13203, kName = 13202, kContent = 13204;
    static constexpr int kAutoSize = 13209, kNoPrint = 13210, kInverse = 13211, kUseFormat = 13212,
                         kAreaInverse = 13213;
    static constexpr int kEditable = 15211, kKeyField = 15220, kSerial = 15224, kShrink = 15268;
    static constexpr int kPlain = 15272, kCombo = 15273, kDate = 15274, kDefineInput = 15271;
    static constexpr int kLeft = 13249, kRight = 13250, kCentre = 13251;

    CLabelWizard(int localMode, editors::LabelFields fields);
    CLabelWizard(int localMode, editors::LabelFields fields, const tarnok::DLabelSingleline& element);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // Writes every field into the text the canvas handed over (a new one or
    // a copy); the canvas then applies its rules (one key field on the label,
    // a serial binding only with a field and a definition, an emptied
    // unbound text left alone).
    void ApplyTo(tarnok::DLabel& text) const;

    bool serial = false;
    bool keyField = false;
    int inputType = editors::kInputPlain;
    std::u16string serialId;
    std::u16string serialName;
    std::u16string inputData;
    // Working texts of the two input definitions.
    std::u16string comboJson;
    std::u16string dateJson;

private:
    void EnableBound(bool on);
    void EnableInputTypes();
};

class CLabelMultiline : public editors::TextWizardBase {
public:
    static constexpr int kDialogId = 15016;
    static constexpr int kBind = 13203, kName = 13202, kContent = 13208;
    static constexpr int kAutoSize = 13209, kNoPrint = 13210, kInverse = 13211, kUseFormat = 13212,
                         kAreaInverse = 13213;
    static constexpr int kEditable = 15211, kShrink = 15268;
    static constexpr int kLeft = 13249, kRight = 13250, kCentre = 13251;
    static constexpr int kTop = 13255, kBottom = 13256, kMiddle = 13257;
    static constexpr int kUseLineHeight = 15269, kLineHeight = 15403, kLineHeightSpin = 15404;

    CLabelMultiline(int localMode, editors::LabelFields fields);
    CLabelMultiline(int localMode, editors::LabelFields fields, const tarnok::DLabelMultiline& element);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // As the single-line wizard's; a multi-line text never keeps a serial
    // binding or the key-field mark.
    void ApplyTo(tarnok::DLabel& text) const;

    int vAlign = 0;      // 0 top, 1 middle, 2 bottom
    int lineHeight = 0;  // hundredths of a line; 0 off

private:
    void SetLineHeightState();
};

class CEditComboDlg : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15237;
    static constexpr int kText = 15275, kValue = 15276, kAdd = 15277, kList = 15278, kClear = 15279,
                         kDelete = 15282, kUp = 15280, kDown = 15281;

    explicit CEditComboDlg(const std::u16string& itemsJson);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    std::u16string result;

private:
    void ShowRows(int selection);
    int Selected();
    std::u16string input_;
    std::vector<std::pair<std::u16string, std::u16string>> rows_;
};

class CEditDateDlg : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15239;
    static constexpr int kPattern = 15245, kPreview = 13232, kDefault = 15283, kSample = 15247, kHelp = 15244;

    explicit CEditDateDlg(const std::u16string& dateJson);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    // The check and sample of 预览, 默认, opening and OK.
    bool CheckPattern();

    std::u16string pattern;
    std::u16string result;
};
