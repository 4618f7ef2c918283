/*
 * Lists the data-link files of one folder as rows with their passwords masked, and adds, edits,
 * deletes and tests the file behind a row, always named row name + ".udl" in folder_. The rows and
 * selection fields are shared by every command: selection indexes rows and goes back to -1
 * whenever a row is removed. PromptNewDataSource and PromptEditDataSource are free functions, so
 * other dialogs can run the same steps without this list.
 */
#include "data/CDataSourceDlg.h"

#include "data/DataFiles.h"
#include "data/DataSourceFile.h"

namespace tarnok {

CDataSourceDlg::CDataSourceDlg(DialogService& ui, DataDialogs& dialogs, std::u16string folder)
    : ui_(ui),
      dialogs_(dialogs),
      folder_(folder.empty() ? ProgramDataFolder(kDataSourceFolderName) : folder) {}

void CDataSourceDlg::Refresh() {
    rows.clear();
    selection = -1;
    for (const auto& name : ListDataFiles(folder_, u".udl")) {
        std::u16string text;
        // A file that cannot be read still gets a row, with empty connection text, so the list
        // matches the folder listing.
        if (!ReadDataSourceFile(JoinDataPath(folder_, name + u".udl"), db::UdlJoin::Display, text))
            text.clear();
        rows.push_back({name, MaskedConnectionString(text)});
    }
}

bool PromptNewDataSource(DialogService& ui, DataDialogs& dialogs, const std::u16string& folder,
                         const std::vector<std::u16string>& taken, std::u16string& name,
                         std::u16string& conn) {
    // The order is connection, then name, then folder, then file; a cancel or an empty connection
    // string ends before anything touches the disk.
    if (!dialogs.EditDataLink(u"", conn) || conn.empty()) return false;
    if (!dialogs.AskName(taken, name)) return false;
    if (!EnsureDataSourceFolder(folder)) {
        ui.MessageBox(kMsgSourceFolderFailed);
        return false;
    }
    if (!WriteDataSourceFile(JoinDataPath(folder, name + u".udl"), conn)) {
        ui.MessageBox(kMsgSourceWriteFailed);
        return false;
    }
    return true;
}

void PromptEditDataSource(DialogService& ui, DataDialogs& dialogs, const std::u16string& path) {
    std::u16string text, result;
    if (!ReadDataSourceFile(path, db::UdlJoin::Edit, text)) ui.MessageBox(kMsgSourceReadFailed);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    // A cancelled dialog leaves the file as it was.
    if (!dialogs.EditDataLink(text, result)) return;
    if (!WriteDataSourceFile(path, result)) ui.MessageBox(kMsgSourceWriteFailed);
}

void CDataSourceDlg::OnAdd() {
    std::vector<std::u16string> taken;
    for (const auto& r : rows) taken.push_back(r.name);
    std::u16string name, conn;
    // taken holds the names already shown, and the new row is masked the same way Refresh masks
    // its rows.
    if (PromptNewDataSource(ui_, dialogs_, folder_, taken, name, conn))
        rows.push_back({name, MaskedConnectionString(conn)});
}

bool CDataSourceDlg::SelectedPath(std::u16string& path) {
    // Covers -1 and any index left over after rows shrank.
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        ui_.MessageBox(kMsgSelectSource);
        return false;
    }
    path = JoinDataPath(folder_, rows[selection].name + u".udl");
    if (DataFileExists(path)) return true;
    // When the file has vanished, Yes drops the row; either answer returns false, so the caller
    // does nothing with the path.
    if (ui_.MessageBox(kMsgSourceGone, MsgButtons::YesNo) == MsgAnswer::Yes) {
        rows.erase(rows.begin() + selection);
        selection = -1;
    }
    return false;
}

void CDataSourceDlg::OnEdit() {
    std::u16string path;
    // The row keeps its old text until the next refresh.
    if (SelectedPath(path)) PromptEditDataSource(ui_, dialogs_, path);
}

void CDataSourceDlg::OnDelete() {
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        ui_.MessageBox(kMsgSelectSource);
        return;
    }
    const std::u16string name = rows[selection].name;
    if (ui_.MessageBox(u"您确定删除数据源[" + name + u"]？", MsgButtons::YesNo) != MsgAnswer::Yes) return;
    std::u16string path = JoinDataPath(folder_, name + u".udl");
    // A file that is already gone still lets the row go; only a failed delete of an existing file
    // keeps the row.
    if (DataFileExists(path) && !DeleteDataFile(path)) {
        ui_.MessageBox(u"删除数据源文件失败！");
        return;
    }
    rows.erase(rows.begin() + selection);
    selection = -1;
}

void CDataSourceDlg::OnTest() {
    std::u16string path;
    if (!SelectedPath(path)) return;
    std::u16string message;
    // On failure the message filled in by TestConnection is shown as it is.
    if (TestConnection(DataSourceConnection(path), message))
        ui_.MessageBox(u"连接成功！");
    else
        ui_.MessageBox(message);
}

}  // namespace tarnok
