// A stand-in for the add-in's host program in the end-to-end test: it reads
// the request from standard input as the host does and runs the command over
// it with the real command code, but its windows only record. Everything goes
// into TARNOK_STANDIN_DIR, under the name of the step the driver wrote into
// the file "step" there: <step>.request.json, <step>.printed.json (the print
// rows handed to the print window), <step>.messages.txt (every message shown,
// one a line; each is answered Yes), <step>.designer. The template dialog
// chooses label.vmq there with the box ticked.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "addin/sheet/SheetRequest.h"
#include "addin/sheet/TemplateHeader.h"
#include "core/TextHelpers.h"
#include "platform/win/IniEngine.h"
#include "printing/PrintJob.h"

namespace {

std::string dir, step;

std::string PathOf(const std::string& suffix) { return dir + "/" + step + suffix; }

struct RecordingDialogs : tarnok::DialogService {
    tarnok::MsgAnswer MessageBox(const std::u16string& text, tarnok::MsgButtons buttons) override {
        std::ofstream(PathOf(".messages.txt"), std::ios::app) << tarnok::WideStringToUtf8(text) << "\n";
        return buttons == tarnok::MsgButtons::YesNo ? tarnok::MsgAnswer::Yes : tarnok::MsgAnswer::Ok;
    }
    bool OpenFile(const tarnok::FileDialogSpec&, std::u16string&) override { return false; }
    bool SaveFile(const tarnok::FileDialogSpec&, std::u16string&) override { return false; }
};

struct RecordingWindows : addin::AddinWindows {
    void RunPreview(const tarnok::PrintJob& job) override {
        std::ofstream(PathOf(".printed.json")) << job.printData;
    }
    bool RunTemplateDialog(const std::string&, const std::string& settingsPath,
                           addin::TemplateChoice& choice) override {
        choice.path = dir + "/label.vmq";
        choice.generateTemplate = true;
        addin::ReadTemplateFieldNames(choice.path, choice.fieldNames);
        win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, choice.path,
                                      settingsPath);
        return true;
    }
    void RunDesigner() override { std::ofstream(PathOf(".designer")) << "opened"; }
};

}  // namespace

int main() {
    const char* d = std::getenv("TARNOK_STANDIN_DIR");
    if (!d) return 2;
    dir = d;
    std::ifstream(dir + "/step") >> step;
    const std::string request((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::ofstream(PathOf(".request.json")) << request;
    addin::SheetRequest parsed;
    std::string error;
    if (!addin::ParseSheetRequest(request, parsed, error)) {
        std::cout << addin::SheetErrorAnswerJson(error);
        return 2;
    }
    RecordingDialogs dialogs;
    RecordingWindows windows;
    std::cout << addin::RunSheetRequest(parsed, dir, dir + "/addin.ini", dialogs, windows);
    return 0;
}
