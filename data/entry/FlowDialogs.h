#pragma once
// The serial-number definition dialogs as headless controllers: the list
// ("流水因子列表"), the editor ("编辑流水因子") and the date-format helper
// ("日期格式编辑"). In local mode the definitions live in the serial-number
// store (Flow.db); otherwise they go through the web data service, each call
// behind the wait dialog. The wx views in data/views only move texts between
// their controls and these objects.

#include <array>
#include <list>
#include <string>
#include <vector>

#include "data/entry/DataService.h"
#include "data/entry/WebCall.h"
#include "platform/dialogs/DialogService.h"
#include "printing/DBFlowHelper.h"
#include "printing/FlowNO.h"

namespace tarnok {

// ---- list ----
inline constexpr int kFlowListColumns = 12;
// Column titles and widths of the list, in order.
struct FlowListColumn {
    const char16_t* title;
    int width;
};
extern const FlowListColumn kFlowListColumnTable[kFlowListColumns];
// The texts of one row (row number from 1).
std::array<std::u16string, kFlowListColumns> FlowRowTexts(const FlowNO& flow, int rowNumber);

// Definitions read from a GetFlows reply; members of another type than expected read as empty
// or 0. Shows "JSON格式不正确！" or the reply's message the way the list does; out is replaced.
void ReadFlowListReply(const std::string& reply, std::vector<FlowNO>& out, DialogService& prompter);

class FlowListController {
public:
    // store may be null (nothing happens in local mode then); service is used outside local mode.
    FlowListController(bool localMode, DBFlowHelper* store, DataService* service, DialogService& prompter,
                       WaitRunner wait = RunWithoutWaitDialog);

    // Fills rows from the store or the service; a failed web load leaves the rows as they were.
    void Load();
    const std::vector<FlowNO>& Rows() const { return rows_; }

    // The row "修改", "删除" and "确定" act on: the selection when valid, the only row when
    // there is exactly one (usedOnlyRow set, so the view selects it), else -1 after
    // "请选中一条记录！".
    int ChooseRow(int selection, bool* usedOnlyRow = nullptr);
    // Deletes the row after the question; reloads on success. True when it was deleted.
    bool Delete(int row);
    // "确定": keeps the row's id and name and one sample number (nothing committed).
    bool Accept(int row);

    const std::u16string& ChosenId() const { return chosenId_; }
    const std::u16string& ChosenName() const { return chosenName_; }
    const std::u16string& ChosenSample() const { return chosenSample_; }
    bool LocalMode() const { return localMode_; }

private:
    bool localMode_;
    DBFlowHelper* store_;
    DataService* service_;
    DialogService& prompter_;
    WaitRunner wait_;
    std::vector<FlowNO> rows_;
    std::u16string chosenId_, chosenName_, chosenSample_;
};

// ---- editor ----
// Control ids of the editor's inputs (the ids of its widgets).
enum FlowEditControl : int {
    kFlowEditName = 1001,
    kFlowEditPrefix,
    kFlowEditDateFormat,
    kFlowEditInfix,
    kFlowEditSuffix,
    kFlowEditDateOffset,
    kFlowEditDateUnit,
    kFlowEditIndex,
    kFlowEditLength,
    kFlowEditMin,
    kFlowEditMax,
    kFlowEditStep,
    kFlowEditReset,
    kFlowEditPreview,
    kFlowEditYear,
    kFlowEditYearMonth,
    kFlowEditYearMonthDay,
    kFlowEditHelp,
    kFlowEditPreviewButton,
    kFlowEditPicture,  // the picture of how a number is composed, in the group "说明"
};

// The texts of the editor's controls; the spins are read back from their edit texts.
struct FlowEditFields {
    std::u16string name, prefix, dateFormat, infix, suffix;
    std::u16string dateOffset, index, length, minimum, maximum, step;
    int unitIndex = 2;   // "年" "月" "日" "时" "分", -1 when none is selected
    int resetIndex = 4;  // "不重置" "年" "月" "日" "时" "分", -1 when none is selected
};

inline constexpr const char16_t* kFlowUnitNames[] = {u"年", u"月", u"日", u"时", u"分"};
inline constexpr const char16_t* kFlowResetNames[] = {u"不重置", u"年", u"月", u"日", u"时", u"分"};

class FlowEditController {
public:
    // A new definition (existing null) or a copy of one.
    FlowEditController(bool localMode, const FlowNO* existing, DBFlowHelper* store, DataService* service,
                       DialogService& prompter, WaitRunner wait = RunWithoutWaitDialog);

    FlowEditFields& Fields() { return fields_; }
    const FlowEditFields& Fields() const { return fields_; }

    // The length spin moved by delta: the length stays within 0..9 and the range becomes
    // 1..10^L-1 (0..0 for length 0).
    void StepLength(int delta);
    // The date-format buttons.
    void SetDateFormat(const std::u16string& format) { fields_.dateFormat = format; }

    // The definition the controls describe (FID kept from the copy).
    FlowNO Read() const;
    // The checks of "确定" (withName) or "预览" (without the name check).
    bool Check(bool withName);
    // Five sample numbers, each followed by "\r\n"; false when the checks fail.
    bool Preview(std::u16string& text);
    // "确定": checks and saves; true when the dialog may close with OK.
    bool Save();

private:
    bool localMode_;
    FlowNO flow_;
    DBFlowHelper* store_;
    DataService* service_;
    DialogService& prompter_;
    WaitRunner wait_;
    FlowEditFields fields_;
};

// ---- date format ----
// Whether every '%' of a strftime-style format starts a conversion the help lists or the C
// library defines; unknown conversions would be copied or mangled silently.
bool IsKnownTimeFormat(const std::u16string& format);

class FlowDateController {
public:
    static constexpr int kEdit = 1101;
    static constexpr int kPreviewButton = 1102;
    static constexpr int kResult = 1103;

    FlowDateController(std::u16string format, DialogService& prompter)
        : format_(std::move(format)), prompter_(prompter) {}
    std::u16string& Format() { return format_; }
    // Formats the current time with the text: the result for "结果预览", or false after
    // "请输入格式串！" / "日期格式不正确！".
    bool Check(time64_t now);
    const std::u16string& Result() const { return result_; }
    // The help text of "格式说明", one line per token.
    static std::u16string HelpText();

private:
    std::u16string format_;
    std::u16string result_;
    DialogService& prompter_;
};

}  // namespace tarnok
