#pragma once
// The add-in's four commands as the spreadsheet's menu and toolbar call them:
// print the active row, print every data row of the sheet, choose the label
// template (and write its field names into row 1), design labels. The print
// commands turn sheet rows into print rows keyed by the texts of row 1 and hand
// them with the whole template file to the print entry. Every failure is a
// message box with a fixed text; the commands themselves always succeed.
//
// The windows they open (the print/preview host, the template dialog, the
// designer) belong to the host program and come in through AddinWindows.

#include <string>
#include <vector>

#include "addin/sheet/SpreadsheetHost.h"
#include "platform/dialogs/DialogService.h"

namespace tarnok {
struct PrintJob;
}  // namespace tarnok

namespace addin {

inline constexpr const char16_t* kNoTemplate = u"请先设置标签！";
inline constexpr const char16_t* kNotWorksheet = u"请选择一个Worksheet！";
inline constexpr const char16_t* kNoActiveCell = u"请选择一行记录！";
inline constexpr const char16_t* kHeaderRow = u"不能打印表头！";
inline constexpr const char16_t* kNoHeaders = u"列名不能为空！";
inline constexpr const char16_t* kRowEmpty = u"所选行数据为空！";
inline constexpr const char16_t* kPageEmpty = u"本页无打印数据！";
inline constexpr const char16_t* kTemplateEmpty = u"标签模板内容为空！";
inline constexpr const char16_t* kTemplateUnreadable = u"标签模板读取出错！";
// An error cell ends the command with its address and what the sheet shows for it.
std::u16string ErrorCellMessage(int row, int column, const std::u16string& error);
// Two columns with one header: the right-hand column's value is printed; asked Yes/No.
std::u16string DuplicateHeaderMessage(const std::u16string& header);
// Row 1 already holds other texts where the field names would go; asked Yes/No.
inline constexpr const char16_t* kOverwriteHeaderRow = u"第1行已有内容，是否用标签模板的字段名覆盖？";

// The settings file's section and key of the chosen template.
inline constexpr const char* kSettingsSection = "QOVProAddin";
inline constexpr const char* kLabelPathKey = "LabelPath";

// What the template dialog returns on OK.
struct TemplateChoice {
    std::string path;  // the chosen label file
    bool generateTemplate = false;
    std::vector<std::u16string> fieldNames;
};

// The host program's windows, each run modally.
class AddinWindows {
public:
    virtual ~AddinWindows() = default;
    // The print/preview host over a job.
    virtual void RunPreview(const tarnok::PrintJob& job) = 0;
    // The template dialog; true on OK (it has stored the choice in the settings file).
    virtual bool RunTemplateDialog(const std::string& addinFolder, const std::string& settingsPath,
                                   TemplateChoice& choice) = 0;
    virtual void RunDesigner() = 0;
};

// The print rows of the commands: a JSON array of one object per record, each
// member named by a header and holding the cell's text as a string; a later
// header replaces an earlier one of the same text. jsoncpp's styled layout,
// texts in UTF-8.
std::string PrintRowsJson(const std::vector<std::u16string>& headers,
                          const std::vector<std::vector<std::u16string>>& records);

class CQOVProAddinCtrl {
public:
    // sheet null stands for no spreadsheet application: the commands then do nothing.
    CQOVProAddinCtrl(SpreadsheetHost* sheet, tarnok::DialogService& dialogs, AddinWindows& windows)
        : sheet_(sheet), dialogs_(dialogs), windows_(windows) {}

    // Takes the add-in's folder and settings file and reads the chosen
    // template from it (none when the file or the key is missing).
    void Connect(const std::string& addinFolder, const std::string& settingsPath);

    void PrintLine();
    void PrintPage();
    void PrintConfig();
    void DesignLabel();
    // Reads the template whole into a job with the print rows and runs the print host.
    void PrintRows(const std::string& json);

    const std::string& labelPath() const { return labelPath_; }
    const std::string& settingsPath() const { return settingsPath_; }

private:
    bool CommonChecks();
    // Texts of row 1 up to its first empty cell; false (message shown) for an error cell.
    bool Headers(std::vector<std::u16string>& headers);
    // The texts of row r under the headers; false (message shown) for an error cell.
    bool Record(int row, size_t columns, std::vector<std::u16string>& values);
    // Asks about the first repeated header; false when the user stops.
    bool AcceptDuplicates(const std::vector<std::u16string>& headers);
    void WriteFieldNames(const std::vector<std::u16string>& names);

    SpreadsheetHost* sheet_;
    tarnok::DialogService& dialogs_;
    AddinWindows& windows_;
    std::string addinFolder_;
    std::string settingsPath_;
    std::string labelPath_;
};

}  // namespace addin
