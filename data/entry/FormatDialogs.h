#pragma once
// The format-rule dialog ("格式串编辑") and its sub-dialogs as headless
// controllers: the template page, the Lua page with its debug dialog, the GS1
// page with its entry editor, and the variable picker. Checking and evaluating
// a rule are the value-formatting services of core/ValueFormat.h (Lua runs in
// the format worker under its limits); these objects hold what the user typed,
// make the checks with their exact messages and return the kind and text.

#include <map>
#include <string>
#include <vector>

#include "data/entry/WebCall.h"
#include "platform/dialogs/DialogService.h"

namespace tarnok {

// Variable name -> sample value; kept sorted so that the combos list the names in order.
using FormatVariables = std::map<std::u16string, std::u16string>;

// Control ids of the format dialogs' widgets.
enum FormatControl : int {
    kFormatTabs = 2001,
    kFormatTextEdit,
    kFormatInsertVariable,
    kFormatListVariables,
    kFormatTextHelpBox,
    kFormatLuaEdit,
    kFormatLuaSampleButton,
    kFormatLuaManual,
    kFormatLuaDebug,
    kFormatLuaHelpBox,
    kFormatGsList,
    kFormatGsAdd,
    kFormatGsDelete,
    kFormatGsUp,
    kFormatGsDown,
    kFormatGsPreview,
    kVarEditCombo = 2101,
    kLuaDebugScript = 2201,
    kLuaDebugJson,
    kLuaDebugResult,
    kLuaDebugRun,
    kGsEditList = 2301,
    kGsEditFixedRadio,
    kGsEditFixedText,
    kGsEditSourceRadio,
    kGsEditSourceCombo,
};

// One row of the GS1 application-identifier table.
struct Gs1Identifier {
    const char16_t* code;
    const char16_t* description;
};
inline constexpr int kGs1IdentifierCount = 145;
extern const Gs1Identifier kGs1Identifiers[kGs1IdentifierCount];

extern const char16_t* const kFormatTemplateHelpText;
extern const char16_t* const kFormatLuaHelpText;
extern const char16_t* const kFormatLuaSampleCode;

// ---- template page ("普通") ----
class FormatTextPage {
public:
    std::u16string text;
    // Check and read for OK: false after "格式串不能为空！" or "格式串格式不正确！".
    bool CheckAndRead(DialogService& prompter, std::u16string& out) const;
    // {"name"} in place of [selStart, selEnd) of the text; returns the caret after it.
    size_t InsertVariable(const std::u16string& name, size_t selStart, size_t selEnd);
    // "变量列表": the placeholders one per line, or the refusal.
    void ListVariables(DialogService& prompter) const;
};

// ---- "插入变量" ----
class VarEditController {
public:
    explicit VarEditController(const FormatVariables& variables);
    const std::vector<std::u16string>& Names() const { return names_; }
    std::u16string name;  // the combo's text
    bool Ok(DialogService& prompter) const;

private:
    std::vector<std::u16string> names_;
};

// ---- Lua page and its debug dialog ----
class FormatLuaPage {
public:
    std::u16string text;
    bool CheckAndRead(DialogService& prompter, std::u16string& out) const;
    void InsertSample() { text = kFormatLuaSampleCode; }
    // The JSON text the debug dialog starts with: the variables as one object, styled.
    static std::u16string DebugJson(const FormatVariables& variables);
};

class LuaDebugController {
public:
    LuaDebugController(std::u16string script, std::u16string json)
        : script(std::move(script)), json(std::move(json)) {}
    std::u16string script, json, result;
    // "运行": the checks, then the script's format over the record; the result on success.
    bool Run(DialogService& prompter);
};

// ---- GS1 page and its entry editor ----
struct Gs1Row {
    std::u16string code;
    std::u16string value;  // fixed text or data-source name
    int dataNumber = 0;    // 0 fixed, else data source (the stored type)
    std::u16string TypeText() const { return dataNumber != 0 ? u"数据源" : u"固定值"; }
};

class FormatGsPage {
public:
    explicit FormatGsPage(const FormatVariables& variables) : variables_(variables) {}
    std::vector<Gs1Row> rows;
    // Replaces the rows by the entries of a kind-2 text (none when it holds no valid entry).
    void Load(const std::u16string& listJson);
    // "(code)value..." with data sources replaced by their sample values.
    std::u16string Preview() const;
    void Append(const std::u16string& code, const std::u16string& fixedText,
                const std::u16string& sourceName);
    // "删除(D)...": true when the row was removed.
    bool Delete(int selection, DialogService& prompter);
    // "上移(U)..." / "下移(D)...": the new selection (the moved row), or selection unchanged.
    int MoveUp(int selection);
    int MoveDown(int selection);
    bool CheckAndRead(DialogService& prompter, std::u16string& out) const;

private:
    const FormatVariables& variables_;
};

class GsEditController {
public:
    explicit GsEditController(const FormatVariables& variables);
    const std::vector<std::u16string>& Names() const { return names_; }
    int selection = -1;  // row of kGs1Identifiers
    bool fixedChecked = true;
    bool sourceChecked = false;
    std::u16string fixedText, sourceName;
    // Which of the two inputs is enabled.
    bool FixedEnabled() const { return fixedChecked; }
    bool SourceEnabled() const { return sourceChecked; }
    void CheckFixed() { fixedChecked = true, sourceChecked = false; }
    void CheckSource() { fixedChecked = false, sourceChecked = true; }
    // "确定": the code, fixed text and data-source name, or false after its message.
    bool Ok(DialogService& prompter, std::u16string& code, std::u16string& fixed,
            std::u16string& source) const;

private:
    std::vector<std::u16string> names_;
};

// ---- the dialog ----
class FormatDlgController {
public:
    FormatDlgController(int kind, std::u16string text);
    // Enters name -> value in the variable table all pages share.
    void AddVariable(const std::u16string& name, const std::u16string& value) { variables_[name] = value; }
    // Fills the page of the kind and selects its tab (call after the variables are in).
    void Open();
    int Tab() const { return tab_; }
    void SelectTab(int tab) { tab_ = tab; }
    FormatTextPage& TextPage() { return textPage_; }
    FormatLuaPage& LuaPage() { return luaPage_; }
    FormatGsPage& GsPage() { return gsPage_; }
    const FormatVariables& Variables() const { return variables_; }
    // OK: the selected page's check; on success Kind() and Text() are the result.
    bool Ok(DialogService& prompter);
    int Kind() const { return kind_; }
    const std::u16string& Text() const { return text_; }

private:
    int kind_;
    std::u16string text_;
    int tab_ = 0;
    FormatVariables variables_;
    FormatTextPage textPage_;
    FormatLuaPage luaPage_;
    FormatGsPage gsPage_{variables_};
};

}  // namespace tarnok
