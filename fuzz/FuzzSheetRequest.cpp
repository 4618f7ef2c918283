// libFuzzer target: what the spreadsheet add-in's host reads from outside. The
// first byte chooses: even, the rest is a sheet request from the extension,
// which must be refused with a reason or run through both print commands and
// the template command, whose print rows must read back as an array of at
// most as many records as rows were sent; odd, the rest is a label file whose
// field names are read, never past its end.

#include <json/json.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/sheet/AddinCommands.h"
#include "addin/sheet/SheetRequest.h"
#include "addin/sheet/TemplateHeader.h"
#include "platform/win/IniEngine.h"
#include "printing/PrintJob.h"

namespace {

struct Folder {
    std::string dir, settings;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarnok-fuzz-sheet-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        settings = dir + "/addin.ini";
        std::ofstream(dir + "/label.vmq") << "label";
        win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, dir + "/label.vmq",
                                      settings);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

struct CheckingWindows : addin::AddinWindows {
    size_t rowsSent = 0;
    void RunPreview(const tarnok::PrintJob& job) override {
        Json::Value rows;
        if (!Json::Reader().parse(job.printData, rows) || !rows.isArray() || rows.empty() ||
            rows.size() > rowsSent)
            abort();
    }
    bool RunTemplateDialog(const std::string&, const std::string&, addin::TemplateChoice& choice) override {
        choice.generateTemplate = true;
        choice.fieldNames = {u"FCode", u"$打印份数$"};
        return false;
    }
    void RunDesigner() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static Folder folder;
    if (data[0] % 2 == 1) {
        std::vector<uint8_t> bytes(data + 1, data + size);
        std::vector<std::u16string> names;
        if (addin::ParseTemplateFieldNames(bytes, bytes.size(), names) == addin::TemplateHeaderResult::Ok &&
            names.empty())
            abort();  // a read list always ends with the copies field
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    addin::SheetRequest request;
    std::string error;
    if (!addin::ParseSheetRequest(text, request, error)) {
        if (error.empty()) abort();
        return 0;
    }
    // Keep the sheet's size to what a run can walk quickly.
    request.sheet.rowCount = std::min(request.sheet.rowCount, 4096);
    request.sheet.columnCount = std::min(request.sheet.columnCount, 4096);
    tarnok::ScriptedDialogService dialogs;
    CheckingWindows windows;
    windows.rowsSent = request.sheet.rows.size();
    for (auto action :
         {addin::SheetAction::PrintLine, addin::SheetAction::PrintPage, addin::SheetAction::PrintConfig}) {
        request.action = action;
        addin::RunSheetRequest(request, folder.dir, folder.settings, dialogs, windows);
    }
    return 0;
}
