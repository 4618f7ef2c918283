#include "printing/LogViewer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/JsonUtil.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"
#include "printing/StoreClock.h"

namespace tarnok {

// ---- CLogDlg

const PrintLogRecord& CLogDlg::ShownRecord(int row) const {
    const size_t n = results.records.size();
    return sortFlag == 0 ? results.records[row] : results.records[n - 1 - row];
}

std::vector<std::vector<std::u16string>> CLogDlg::FillList() const {
    std::vector<std::vector<std::u16string>> rows;
    for (int i = 0; i < static_cast<int>(results.records.size()); ++i) {
        const PrintLogRecord& r = ShownRecord(i);
        rows.push_back({r.timeText, Utf8StringToWide(std::to_string(r.amount)), r.key, r.data});
    }
    return rows;
}

bool CLogDlg::SortAscending() {
    if (sortFlag != 1) return false;
    sortFlag = 0;
    return true;
}

bool CLogDlg::SortDescending() {
    if (sortFlag != 0) return false;
    sortFlag = 1;
    return true;
}

bool CLogDlg::SelectedRowsAsJson(std::vector<int> selected, std::string& out) {
    const int n = static_cast<int>(results.records.size());
    std::erase_if(selected, [n](int i) { return i < 0 || i >= n; });
    if (selected.empty()) {
        ui_.MessageBox(u"请至少选中一条日志！");
        return false;
    }
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    Json::Value array(Json::arrayValue);
    for (int row : selected) {
        Json::Value record;
        if (ParseJson(WideStringToUtf8(ShownRecord(row).data), record)) array.append(record);
    }
    out = WriteStyledJson(array);
    return true;
}

CLogDetailDlg CLogDlg::DetailOf(int row) const {
    if (row < 0 || row >= static_cast<int>(results.records.size())) return CLogDetailDlg("");
    const PrintLogRecord& r = ShownRecord(row);
    return CLogDetailDlg(WideStringToUtf8(r.data), r.reprint);
}

bool CLogDlg::IsReprintRow(int row) const {
    return row >= 0 && row < static_cast<int>(results.records.size()) && ShownRecord(row).reprint;
}

// ---- CLogLocalDlg

CLogLocalDlg::CLogLocalDlg(DialogService& ui, std::u16string labelsFolder, std::u16string iniPath,
                           PrintDialogRunner run)
    : CLogDlg(ui),
      labelsFolder_(std::move(labelsFolder)),
      iniPath_(std::move(iniPath)),
      run_(std::move(run)) {
    startDate = endDate = StoreNow();
}

void CLogLocalDlg::AddFolder(const std::string& folder, int parent) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // Folders first, each group by name, so the tree reads the same on every machine.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        bool da = a.is_directory(), db = b.is_directory();
        return da != db ? da : a.path().filename() < b.path().filename();
    });
    for (const auto& e : entries) {
        const std::string path = e.path().string();
        if (e.is_directory()) {
            const size_t at = tree.size();
            tree.push_back(
                {Utf8StringToWide(e.path().filename().string()), Utf8StringToWide(path), parent, false});
            AddFolder(path, static_cast<int>(at));
            // An empty category (no labels anywhere below it) is not shown.
            bool hasLabel = false;
            for (size_t i = at + 1; i < tree.size() && !hasLabel; ++i) hasLabel = tree[i].isLabel;
            if (!hasLabel) tree.resize(at);
        } else if (e.is_regular_file() && e.path().extension() == ".vmq") {
            tree.push_back(
                {Utf8StringToWide(e.path().stem().string()), Utf8StringToWide(path), parent, true});
        }
    }
}

void CLogLocalDlg::FillLabelTree() {
    tree.clear();
    tree.push_back({u"我的标签", labelsFolder_, -1, false});
    const std::string folder = WideStringToUtf8(labelsFolder_);
    if (win::DirectoryExists(folder)) AddFolder(folder, 0);
    selectedItem = 0;
}

bool CLogLocalDlg::OnQuery() {
    if (selectedItem < 0 || selectedItem >= static_cast<int>(tree.size()) || !tree[selectedItem].isLabel) {
        ui_.MessageBox(u"请选择一张标签！");
        return false;
    }
    const std::u16string& path = tree[selectedItem].path;
    if (!win::FileExists(WideStringToUtf8(path))) {
        ui_.MessageBox(u"标签文件不存在！");
        return false;
    }
    return QueryLabelLog(path);
}

bool CLogLocalDlg::OnLabelSelected(int item) {
    selectedItem = item;
    if (item < 0 || item >= static_cast<int>(tree.size()) || !tree[item].isLabel) return false;
    if (!win::FileExists(WideStringToUtf8(tree[item].path))) return false;
    return QueryLabelLog(tree[item].path);
}

bool CLogLocalDlg::OpenOnMostRecentLabel() {
    namespace fs = std::filesystem;
    int best = -1;
    fs::file_time_type bestTime;
    for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
        if (!tree[i].isLabel) continue;
        std::u16string id, log;
        if (!ReadLabelIdFromFile(WideStringToUtf8(tree[i].path), id) || !GetLabelLogPath(id, log)) continue;
        // The newest write may still be in the write-ahead file.
        const std::string file = WideStringToUtf8(log);
        for (const std::string& part : {file, file + "-wal"}) {
            std::error_code ec;
            const fs::file_time_type t = fs::last_write_time(part, ec);
            if (!ec && (best < 0 || t > bestTime)) {
                best = i;
                bestTime = t;
            }
        }
    }
    if (best < 0) return false;
    const auto written = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            fs::file_time_type::clock::to_sys(bestTime)));
    endDate = StoreNow();
    startDate = std::min<time64_t>(static_cast<time64_t>(written), endDate);
    selectedItem = best;
    return QueryLabelLog(tree[best].path);
}

bool CLogLocalDlg::QueryLabelLog(const std::u16string& labelPath) {
    std::u16string id;
    if (!ReadLabelIdFromFile(WideStringToUtf8(labelPath), id)) {
        ui_.MessageBox(u"获取标签编号失败！");
        return false;
    }
    labelId_ = id;
    labelPath_ = labelPath;
    if (LocalMidnight(startDate) > LocalMidnight(endDate)) {
        ui_.MessageBox(u"开始日期不能大于截止日期！");
        return false;
    }
    return RunLogQuery(fieldIndex, keyword, labelId_, startDate, endDate);
}

bool CLogLocalDlg::RunLogQuery(int field, const std::u16string& text, const std::u16string& labelId,
                               time64_t start, time64_t end) {
    std::u16string path;
    if (!GetLabelLogPath(labelId, path)) return false;
    SQLiteHelper* log = OpenLogDatabase(path);
    if (!log) return false;
    PrintLogArray rows;
    if (!log->QueryLog(field, text, start, end, &rows)) return false;
    results = std::move(rows);
    return true;
}

bool CLogLocalDlg::OnReprint(const std::vector<int>& selected) {
    std::string json;
    if (!SelectedRowsAsJson(selected, json)) return false;
    PrintJob job;
    job.mode = 1;
    job.labelKey = labelId_;
    job.printData = json;
    job.fromPrintLog = true;
    if (labelPath_.empty() || !win::ReadWholeFile(WideStringToUtf8(labelPath_), job.labelBytes)) {
        ui_.MessageBox(u"标签读取失败！");
        return false;
    }
    // With repeated keys barred every logged record would be refused page by page; the user
    // decides once for the whole reprint instead.
    if (CIniFile(iniPath_).GetInt(kDefaultSection, u"UniqueKey", 0) != 0) {
        bool anyKey = false;
        for (int row : selected)
            if (row >= 0 && row < static_cast<int>(results.records.size()) && !ShownRecord(row).key.empty())
                anyKey = true;
        if (anyKey) {
            if (ui_.MessageBox(kReprintLoggedQuestion, MsgButtons::YesNo) != MsgAnswer::Yes) return false;
            job.reprint = true;
        }
    }
    if (run_) run_(job);
    return true;
}

bool CLogLocalDlg::OnClearLog() {
    if (ui_.MessageBox(u"日志清空后不可恢复，是否继续？", MsgButtons::YesNo) != MsgAnswer::Yes) return false;
    if (labelId_.empty()) return false;
    std::u16string path;
    if (!GetLabelLogPath(labelId_, path) || !win::FileExists(WideStringToUtf8(path))) return false;
    SQLiteHelper* log = OpenLogDatabase(path);
    if (!log || !log->DeleteAllLogs()) {
        ui_.MessageBox(u"操作失败！");
        return false;
    }
    results.Clear();
    return true;
}

// ---- CLogDetailDlg

std::u16string CLogDetailDlg::MarkText() const { return reprint_ ? kReprintMark : u""; }

std::u16string CLogDetailDlg::TextOfTab(int tab) const {
    if (tab == 1) return Utf8StringToWide(json_);
    Json::Value root;
    if (!ParseJson(json_, root) || !root.isObject()) return u"";
    std::string text;
    for (const std::string& name : root.getMemberNames()) {  // sorted by their bytes
        const Json::Value& v = root[name];
        if (v.isString()) text += name + ": " + v.asString() + "\r\n";
    }
    return Utf8StringToWide(text);
}

}  // namespace tarnok
