// "打印本页" over 10,000 selected rows of 6 columns, in the host program: the
// extension's request read, the rows turned into print rows, and the template
// read into the job that the print window receives. The time Calc takes to
// read the rows is measured through Calc itself (see the add-in's test driver).

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "addin/sheet/SheetRequest.h"
#include "platform/win/IniEngine.h"
#include "printing/PrintJob.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the add-in's windows. The preview keeps only the size of the job's printData, the
// template dialog always declines, and the designer does nothing, so a run opens no window. bytes
// stays 0 until a preview is run.
struct HoldingWindows : addin::AddinWindows {
    size_t bytes = 0;
    void RunPreview(const tarnok::PrintJob& job) override { bytes = job.printData.size(); }
    bool RunTemplateDialog(const std::string&, const std::string&, addin::TemplateChoice&) override {
        return false;
    }
    void RunDesigner() override {}
};

// Builds the compact request: row 1 holds the six field names, then one row for each r from 2 to
// rows + 1. For rows = 10000 that is rows 2 to 10001. Each data row has six cells: three strings,
// an integer, a double, and an object with "text" and "value". emitUTF8 writes the Chinese text as
// raw UTF-8 rather than escapes.
std::string Request(int rows) {
    Json::Value sheet;
    sheet["isWorksheet"] = true;
    sheet["activeRow"] = 2;
    sheet["columnCount"] = 16384;
    sheet["rowCount"] = 1048576;
    Json::Value list(Json::arrayValue);
    Json::Value header;
    header["row"] = 1;
    for (const char* h : {"FCode", "FName", "FSpec", "FQty", "FPrice", "FDate"}) header["cells"].append(h);
    list.append(header);
    for (int r = 2; r <= rows + 1; ++r) {
        Json::Value row;
        row["row"] = r;
        row["cells"].append("C" + std::to_string(100000 + r));
        row["cells"].append("六角螺栓 M" + std::to_string(r % 24));
        row["cells"].append("镀锌");
        row["cells"].append(r % 500);
        row["cells"].append(r * 0.25);
        Json::Value date;
        date["text"] = "2024/1/" + std::to_string(1 + r % 28);
        date["value"] = 45292 + r % 28;
        row["cells"].append(date);
        list.append(row);
    }
    sheet["rows"] = list;
    Json::Value request;
    request["command"] = "sheet";
    request["action"] = "PrintPage";
    request["sheet"] = sheet;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, request);
}

// Before the timed loop, this sets up a temporary folder holding a 20000-byte label and an ini
// whose label-path key points at that label, and builds the request text. Each iteration therefore
// times only ParseSheetRequest and RunSheetRequest.
void BM_PrintPageRequest(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "tarnok-addin-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    const std::string label = (dir / "label.vmq").string(), settings = (dir / "addin.ini").string();
    std::ofstream(label, std::ios::binary) << std::string(20000, 'L');
    win::WritePrivateProfileValue(addin::kSettingsSection, addin::kLabelPathKey, label, settings);
    const std::string request = Request(static_cast<int>(state.range(0)));
    tarnok::ScriptedDialogService dialogs;
    HoldingWindows windows;
    for (auto _ : state) {
        addin::SheetRequest parsed;
        std::string error;
        // Parsing sits inside the loop, so the timing covers reading the request text as well as
        // running it.
        if (!addin::ParseSheetRequest(request, parsed, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(addin::RunSheetRequest(parsed, dir.string(), settings, dialogs, windows));
    }
    // These counters are read after the loop. print_rows_bytes is the printData size from the last
    // preview, and it stays 0 if no preview was run.
    state.counters["request_bytes"] = double(request.size());
    state.counters["print_rows_bytes"] = double(windows.bytes);
    fs::remove_all(dir);
}
BENCHMARK(BM_PrintPageRequest)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
