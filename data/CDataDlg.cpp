/*
 * Implements the print data dialog's two pages, each with its own DataRowList whose field order
 * comes from the dialog's FieldNames. The form page appends rows from per-field editor values. The
 * file page opens a .xls workbook and lists its sheets; a sheet click rebuilds its rows from the
 * sheet columns whose names match fields. CDataDlg::OnInitDialog must run first so both lists know
 * their fields, and OnOK serializes the page chosen by tab into a JSON array of objects.
 */
#include "data/CDataDlg.h"

#include <algorithm>
#include <cstdio>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "data/VariantToText.h"
#include "platform/db/Xls.h"

namespace tarnok {

void DataRowList::SetFields(const std::vector<std::u16string>& names) {
    fields_.clear();
    // Duplicates are dropped so each field owns exactly one cell index; {A,B,A} yields {A,B}.
    for (const auto& n : names)
        if (std::find(fields_.begin(), fields_.end(), n) == fields_.end()) fields_.push_back(n);
}

int DataRowList::ColumnOf(const std::u16string& field) const {
    auto it = std::find(fields_.begin(), fields_.end(), field);
    // The result is a grid column where column 0 is "#", so the first field is 1 and 0 can mean
    // not found; callers subtract 1 to get a cell index.
    return it == fields_.end() ? 0 : static_cast<int>(it - fields_.begin()) + 1;
}

DataRowList::Row& DataRowList::Append() {
    // The number is the row count plus one at the time of appending, and the cells start empty,
    // one per field.
    rows.push_back(
        {Utf8StringToWide(std::to_string(rows.size() + 1)), std::vector<std::u16string>(fields_.size())});
    return rows.back();
}

void DataRowList::DeleteSelected(DialogService& ui) {
    // An out-of-range selection, including -1 for none, returns without asking.
    if (selection < 0 || selection >= static_cast<int>(rows.size())) return;
    if (ui.MessageBox(u"您确定删除行[" + rows[selection].number + u"]吗", MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    rows.erase(rows.begin() + selection);
    // Reset because the old index would now point at the row that followed.
    selection = -1;
}

std::string DataRowList::ToPrintRows() const {
    Json::Value arr(Json::arrayValue);
    for (size_t r = 0; r < rows.size(); ++r) {
        Json::Value o(Json::objectValue);
        // With no fields, each row becomes an object holding only its 1-based position under "#".
        if (fields_.empty()) {
            o["#"] = static_cast<Json::Int>(r + 1);
        } else {
            for (size_t f = 0; f < fields_.size(); ++f)
                o[WideStringToUtf8(fields_[f])] = WideStringToUtf8(rows[r].cells[f]);
        }
        arr.append(o);
    }
    return WriteStyledJson(arr);
}

void CDataFormPage::OnInit(const std::vector<std::u16string>& names) {
    list.SetFields(names);
    // One empty value per distinct field, matching the cell count of rows appended later.
    editorValues.assign(list.Fields().size(), {});
}

void CDataFormPage::OnAdd() {
    auto& row = list.Append();
    for (size_t i = 0; i < editorValues.size() && i < row.cells.size(); ++i) row.cells[i] = editorValues[i];
    // Unlike OnReset, the editor is emptied after the row is taken.
    std::fill(editorValues.begin(), editorValues.end(), std::u16string());
}

void CDataFormPage::OnReset() {
    // With no fields there is nothing to copy, so no empty row is appended.
    if (editorValues.empty()) return;
    auto& row = list.Append();
    for (size_t i = 0; i < editorValues.size() && i < row.cells.size(); ++i) row.cells[i] = editorValues[i];
}

void CDataFilePage::OnInit(const std::vector<std::u16string>& names) { list.SetFields(names); }

bool CDataFilePage::ListSheets(const std::u16string& path) {
    db::XlsWorkbook wb;
    db::Error e;
    if (!wb.Open(WideStringToUtf8(path), e)) {
        char code[16];
        // The error code is shown in hexadecimal after the failure text.
        std::snprintf(code, sizeof code, "%X", static_cast<unsigned>(e.code));
        ui_.MessageBox(u"连接失败！" + Utf8StringToWide(code));
        return false;
    }
    // The list shows the sheets of this workbook only.
    sheets.clear();
    sheetSelection = -1;
    for (const auto& s : wb.SheetNames()) sheets.push_back(Utf8StringToWide(s));
    // Kept so a later sheet click can reopen the same workbook.
    workbookPath = path;
    return true;
}

void CDataFilePage::OnImport() {
    std::u16string path;
    if (!ui_.OpenFile({u"xls", u"", u"Excel(*.xls)|*.xls||", false}, path)) return;
    ListSheets(path);
}

void CDataFilePage::OnSheetClicked(int index) {
    sheetSelection = index;
    // The index is stored even when out of range; such a click then loads nothing.
    if (index < 0 || index >= static_cast<int>(sheets.size())) return;
    db::XlsWorkbook wb;
    db::Error e;
    // The workbook is reopened from workbookPath on every click rather than held open.
    if (!wb.Open(WideStringToUtf8(workbookPath), e)) {
        ui_.MessageBox(u"数据库连接失败！");
        return;
    }
    auto rs = wb.OpenSheet(WideStringToUtf8(sheets[index]), e);
    if (!rs) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return;
    }
    // Sheet columns matched to the label's fields by exact name.
    std::vector<std::pair<int, int>> matched;  // sheet column -> cell index
    for (int c = 0; c < rs->FieldCount(); ++c) {
        int col = list.ColumnOf(Utf8StringToWide(rs->FieldName(c)));
        // ColumnOf is 1-based, so 0 means no field of that name and col - 1 is the cell index.
        if (col > 0) matched.emplace_back(c, col - 1);
    }
    // When no column matches or the sheet has no rows, the current rows are left untouched.
    if (matched.empty() || rs->IsEOF()) return;
    // Rows fill a separate list so a read error partway leaves the shown rows unchanged; fields
    // with no matching column stay empty.
    DataRowList fresh;
    fresh.SetFields(list.Fields());
    db::Variant v;
    for (; !rs->IsEOF();) {
        auto& row = fresh.Append();
        for (const auto& [c, cell] : matched) {
            if (!rs->GetValue(c, v, e)) {
                ui_.MessageBox(Utf8StringToWide(e.description));
                return;
            }
            VariantToText(v, row.cells[cell]);
        }
        if (!rs->MoveNext(e)) {
            ui_.MessageBox(Utf8StringToWide(e.description));
            return;
        }
    }
    // The current rows are replaced only after every record was read.
    list.rows = std::move(fresh.rows);
    list.selection = -1;
}

void CDataFilePage::OnTemplate() {
    if (list.Fields().empty()) {
        ui_.MessageBox(u"此标签为静态标签，无需使用模板！");
        return;
    }
    std::u16string path;
    if (!ui_.SaveFile({u".xls", u"template.xls", u"Excel (*.xls)|*.xls||", true}, path)) return;
    // One sheet whose single row is the header of field names, in field order.
    db::XlsSheet sheet{"Sheet1", {{}}};
    for (const auto& f : list.Fields()) sheet.rows[0].push_back({WideStringToUtf8(f), 0, false});
    db::Error e;
    // Written beside the old file and renamed over it: the old workbook stays whole on failure.
    if (!db::WriteXlsWorkbook(WideStringToUtf8(path), {sheet}, e)) ui_.MessageBox(u"覆盖文件失败！");
}

void CDataDlg::OnInitDialog() {
    formPage.OnInit(FieldNames);
    filePage.OnInit(FieldNames);
    tab = 0;
}

// A tab of 1 takes the file page's rows; any other value takes the form page's rows.
void CDataDlg::OnOK() { ResultRows = tab == 1 ? filePage.list.ToPrintRows() : formPage.list.ToPrintRows(); }

}  // namespace tarnok
