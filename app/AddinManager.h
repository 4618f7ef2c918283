#pragma once
// The add-in manager, headless: which optional components lie beside the
// program (the spreadsheet add-in, the outside ActiveX-style control, the
// quick-input plug-in), the list of them as HTML for the manager's page, and
// installing or removing the first two by loading the file only to call its
// registration export. Whether a component is installed is the class
// registry's answer for the first class of its type library; the manager
// records the class there once the component's own registration succeeded.
//
// The page names a component by its row in the list it was given, never by a
// path: only files the manager itself listed are ever loaded.

#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"

namespace module {
class ClassRegistry;
}

namespace addin {
inline constexpr const char16_t* kTitle = u"插件管理";
inline constexpr const char16_t* kLoadFailed = u"不能载入OCX文件!";
inline constexpr const char16_t* kNoRegisterExport = u"找不到DllRegisterServer函数!!!";
inline constexpr const char16_t* kRegisterFailed = u"注册失败!";
inline constexpr const char16_t* kRegistered = u"注册成功!";
inline constexpr const char16_t* kNoUnregisterExport = u"找不到DllUnRegisterServer函数!!!";
inline constexpr const char16_t* kUnregisterFailed = u"调用DllUnRegisterServer失败!!!";
inline constexpr const char16_t* kUnregistered = u"卸载成功！";
inline constexpr const char* kRegisterExport = "DllRegisterServer";
inline constexpr const char* kUnregisterExport = "DllUnregisterServer";
// The components' files beside the program: its path without the file name's
// extension, then one of these; the quick-input plug-in in its folder.
inline constexpr const char* kSpreadsheetSuffix = "Addin.so";
inline constexpr const char* kControlSuffix = "Ctrl.so";
}  // namespace addin

// int32_t DllRegisterServer(void) / DllUnregisterServer(void): negative is failure.
using RegisterServerFn = int32_t (*)();

enum class AddinKind { Spreadsheet, Control, QuickInput };

struct AddinFiles {
    std::string spreadsheet;
    std::string control;
    std::string quickInput;
};
AddinFiles AddinFilesFor(const std::string& programPath);

struct AddinRow {
    AddinKind kind = AddinKind::QuickInput;
    std::string path;
    std::string clsid;   // the first class of its type library (none for the quick-input plug-in)
    std::string progId;  // what the class is registered under
    bool installed = false;
};

// The rows, in the page's order: the spreadsheet add-in and the control when
// the file is a file whose type library has a class, the quick-input plug-in
// when its file is there.
std::vector<AddinRow> ListAddins(const AddinFiles& files, const module::ClassRegistry& registry);
// The inner HTML of the page's "tdAddinList" cell for these rows.
std::u16string BuildAddinListHtml(const std::vector<AddinRow>& rows);

class AddinManager {
public:
    AddinManager(AddinFiles files, module::ClassRegistry& registry, tarnok::DialogService& dialogs);

    // Rebuilds the rows from the disk and the class registry.
    void Refresh();
    const std::vector<AddinRow>& Rows() const { return rows_; }
    std::u16string ListHtml() const { return BuildAddinListHtml(rows_); }

    // The page's calls, with the row index as text. True when the component's
    // state changed and the rows were rebuilt (the page then takes ListHtml);
    // false after a failure (its message shown) or for a row that is no
    // component to install or remove.
    bool RegistDll(const std::u16string& row) { return Run(row, true); }
    bool UnRegistDll(const std::u16string& row) { return Run(row, false); }

private:
    const AddinRow* RowOf(const std::u16string& text) const;
    bool Run(const std::u16string& rowText, bool install);
    // Loads the row's file, calls its export, records the result; the message to show.
    const char16_t* CallExport(const AddinRow& row, bool install);

    AddinFiles files_;
    module::ClassRegistry& registry_;
    tarnok::DialogService& dialogs_;
    std::vector<AddinRow> rows_;
};
