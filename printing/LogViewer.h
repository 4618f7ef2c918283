#pragma once
// The print-log viewer: the labels of the local library in a tree, the log rows
// of the chosen label for a date range (optionally filtered by key or record
// text), a record's detail, reprint of chosen records through the print dialog,
// and clearing a log. Controllers only; the window is in wx/LogViewerView.h.

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"
#include "printing/PrintJob.h"
#include "printing/SQLiteHelper.h"

namespace tarnok {

class CLogDetailDlg;

// The rows, their order and the selection-to-JSON step, shared by every log source.
class CLogDlg {
public:
    explicit CLogDlg(DialogService& ui) : ui_(ui) {}
    virtual ~CLogDlg() = default;

    // The list's four columns per row ("打印时间", "打印份数", "关键词", "打印数据") in the shown order.
    std::vector<std::vector<std::u16string>> FillList() const;
    // The radios: a change of order refills the list; no query runs.
    bool SortAscending();
    bool SortDescending();
    // The records of the selected list rows (indices into FillList's rows, any order) as one
    // styled JSON array, top to bottom; texts that are not JSON are left out. False with
    // "请至少选中一条日志！" when nothing is selected.
    bool SelectedRowsAsJson(std::vector<int> selected, std::string& out);
    // The detail of one list row (an index into FillList's rows).
    CLogDetailDlg DetailOf(int row) const;
    // Whether a reprint from the print log wrote that row (the list tints it; its columns stay).
    bool IsReprintRow(int row) const;

    virtual void FillLabelTree() = 0;
    virtual bool OnQuery() = 0;
    virtual bool OnReprint(const std::vector<int>& selected) = 0;
    virtual bool OnClearLog() = 0;
    virtual bool OnLabelSelected(int item) = 0;

    int sortFlag = 0;    // 0 ascending, 1 descending
    int fieldIndex = 0;  // 0 the key, 1 the record text
    std::u16string keyword;
    time64_t startDate = 0, endDate = 0;
    PrintLogArray results;

protected:
    const PrintLogRecord& ShownRecord(int row) const;
    DialogService& ui_;
};

// One tree item: a folder (the root "我的标签" first) or a label file.
struct LabelTreeItem {
    std::u16string text;
    std::u16string path;
    int parent = -1;
    bool isLabel = false;
};

class CLogLocalDlg : public CLogDlg {
public:
    // Runs the print dialog modally on a reprint job.
    using PrintDialogRunner = std::function<void(PrintJob&)>;
    // labelsFolder: Files/UserLabels; iniPath: the settings read for the repeated-key option.
    CLogLocalDlg(DialogService& ui, std::u16string labelsFolder, std::u16string iniPath,
                 PrintDialogRunner run);

    void FillLabelTree() override;
    bool OnQuery() override;
    bool OnReprint(const std::vector<int>& selected) override;
    bool OnClearLog() override;
    bool OnLabelSelected(int item) override;

    // Opening: the label whose print log was written last is selected and its rows are queried
    // from the day of that last write to today. False (nothing changed) when no label of the tree
    // has a log.
    bool OpenOnMostRecentLabel();

    bool QueryLabelLog(const std::u16string& labelPath);
    bool RunLogQuery(int field, const std::u16string& text, const std::u16string& labelId, time64_t start,
                     time64_t end);

    std::vector<LabelTreeItem> tree;
    int selectedItem = -1;
    const std::u16string& QueriedLabelId() const { return labelId_; }

private:
    void AddFolder(const std::string& folder, int parent);

    std::u16string labelsFolder_, iniPath_;
    PrintDialogRunner run_;
    std::u16string labelId_, labelPath_;
};

// One record: "文本" lists its string members, "JSON" its text as stored; a row a reprint
// wrote carries kReprintMark above the tabs.
class CLogDetailDlg {
public:
    explicit CLogDetailDlg(std::string json, bool reprint = false)
        : json_(std::move(json)), reprint_(reprint) {}
    // Tab 0 "文本", 1 "JSON".
    std::u16string TextOfTab(int tab) const;
    // kReprintMark for a reprint's row, else empty.
    std::u16string MarkText() const;

private:
    std::string json_;
    bool reprint_;
};

// Shown in a record's detail when a reprint from the print log wrote the row.
inline constexpr const char16_t* kReprintMark = u"补打记录";

// Asked once before a reprint when repeated keys are barred: the records are in the log already.
inline constexpr const char16_t* kReprintLoggedQuestion = u"所选记录已在打印日志中，是否仍要补打？";

}  // namespace tarnok
