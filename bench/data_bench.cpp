// The data paths with many rows, on files made once in a temporary folder:
//   SqliteQueryToPrintRows  a data set of 100,000 rows, one condition, through the
//                           query statement, two mapped fields and one extra parameter
//                           into the print rows' table (and the styled text of its records)
//   XlsSheetToPrintRows     a 65,535-row sheet of three columns read by the print data
//                           page into its rows and then into print rows
//   PreviewRows             the preview's largest view, 10,000 rows of three columns
//   FirstQueryToPrintDialog the first query of a data set in a fresh process, as the
//                           print dialog runs it: the query-scheme dialog over a program
//                           folder's data source, data set and scheme file, its 100,000
//                           records loaded into the print dialog's page list; timed from
//                           the query to the loaded pages inside a child process started
//                           for each run, so no earlier call has warmed anything (CPU
//                           time, with the wall-clock rate beside it); over the SQLite
//                           provider and, where the SQLite ODBC driver is installed, over
//                           ODBC
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "data/CDataDlg.h"
#include "data/CDataSetDlg.h"
#include "data/CSolutionDlg.h"
#include "data/DataFiles.h"
#include "data/DataSetFile.h"
#include "data/DataSourceFile.h"
#include "data/QueryRun.h"
#include "labelfile/VMQFormat.h"
#include "platform/db/Xls.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/ProgramIni.h"

namespace {

using namespace tarnok;

struct Files {
    std::string dir, db, udl, xls;
    Files() {
        char tmpl[] = "/tmp/data-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        db = dir + "/stock.db";
        udl = dir + "/Stock.udl";
        xls = dir + "/rows.xls";
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        sqlite3_exec(h,
                     "CREATE TABLE Stock(Id INTEGER PRIMARY KEY, Name TEXT, Qty INT, Price REAL);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                     " INSERT INTO Stock SELECT i, '品名 ' || i, i % 1000, i * 0.25 FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
        db::WriteUdlFile(udl, "Provider=SQLite;Data Source=" + db);
        db::XlsSheet sheet{"Sheet1", {{{"品名"}, {"数量"}, {"规格"}}}};
        for (int r = 1; r < 65536; ++r)
            sheet.rows.push_back(
                {{"品名 " + std::to_string(r)}, {"", static_cast<double>(r % 1000), true}, {"M3"}});
        db::Error e;
        db::WriteXlsWorkbook(xls, {sheet}, e);
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& TheFiles() {
    static Files f;
    return f;
}

void SqliteQueryToPrintRows(benchmark::State& state) {
    Files& f = TheFiles();
    std::vector<DataSetField> fields = {{u"Id", 3}, {u"Name", 202}, {u"Qty", 3}, {u"Price", 5}};
    std::vector<QueryCondition> conditions = {{u"", u"Qty", u"大于或等于", u"0", u"", u"", 3}};
    std::vector<std::pair<std::u16string, std::u16string>> mapping = {{u"品名", u"Name"}, {u"数量", u"Qty"}};
    std::vector<ExtraParameter> params = {{u"$打印份数$", u"1"}};
    const bool withText = state.range(0) != 0;
    size_t rows = 0, bytes = 0;
    for (auto _ : state) {
        db::Connection c;
        db::Error e;
        c.Open("File Name=" + f.udl, e);
        QueryStatement st;
        std::u16string msg;
        BuildQueryStatement(
            u"SELECT * FROM Stock", conditions, fields, 0,
            [&c](const std::string& n) { return c.QuoteIdentifier(n); }, st, msg);
        auto rs = c.Execute(st.sql, st.params, e);
        auto elements = MapElements(*rs, mapping, params);
        RecordTable out;
        ReadPrintRows(*rs, elements, params, out, msg);
        rows = out.RowCount();
        if (withText) bytes = WriteStyledJson(out.ToJson()).size();
        benchmark::DoNotOptimize(out);
    }
    if (rows != 100000) state.SkipWithError("expected 100,000 rows");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SqliteQueryToPrintRows)->Arg(0)->Arg(1)->ArgNames({"styled_text"})->Unit(benchmark::kMillisecond);

class NoDialogs : public DialogService {
public:
    MsgAnswer MessageBox(const std::u16string&, MsgButtons) override { return MsgAnswer::Ok; }
    bool OpenFile(const FileDialogSpec&, std::u16string&) override { return false; }
    bool SaveFile(const FileDialogSpec&, std::u16string&) override { return false; }
};

void XlsSheetToPrintRows(benchmark::State& state) {
    Files& f = TheFiles();
    NoDialogs ui;
    size_t rows = 0;
    for (auto _ : state) {
        CDataDlg dlg(ui);
        dlg.FieldNames = {u"品名", u"数量", u"规格"};
        dlg.OnInitDialog();
        dlg.filePage.ListSheets(Utf8StringToWide(f.xls));
        dlg.filePage.OnSheetClicked(0);
        dlg.tab = 1;
        dlg.OnOK();
        rows = dlg.filePage.list.rows.size();
        benchmark::DoNotOptimize(dlg.ResultRows);
    }
    if (rows != 65535) state.SkipWithError("expected 65,535 rows");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
}
BENCHMARK(XlsSheetToPrintRows)->Unit(benchmark::kMillisecond);

void PreviewRows(benchmark::State& state) {
    Files& f = TheFiles();
    NoDialogs ui;
    CDataSetPreviewDlg p(ui, DataSourceConnection(Utf8StringToWide(f.udl)),
                         u"SELECT Name, Qty, Price FROM Stock");
    p.limitText = u"10000";
    for (auto _ : state) {
        p.RunPreview();
        benchmark::DoNotOptimize(p.rows);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.rows.size()));
}
BENCHMARK(PreviewRows)->Unit(benchmark::kMillisecond);

constexpr const char* kLabelId = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";

class NoDataDialogs : public DataDialogs {
public:
    bool AskName(const std::vector<std::u16string>&, std::u16string&) override { return false; }
    bool EditDataLink(const std::u16string&, std::u16string&) override { return false; }
    bool EditSet(std::u16string&) override { return false; }
    void Preview(const std::u16string&, const std::u16string&) override {}
    bool EditDataSet(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, const std::vector<std::u16string>&) override {
        return false;
    }
};

// A program folder whose label is bound to the data set 库存 over the bench's database (through
// connection, a data-link text): the files the designer and the data dialogs write.
void MakeProgramFolder(const std::string& dir, const std::string& connection) {
    std::filesystem::create_directories(dir);
    win::SetProgramFolderOverride(dir);
    const std::u16string sources = ProgramDataFolder(kDataSourceFolderName);
    const std::u16string sets = ProgramDataFolder(kDataSetFolderName);
    EnsureDataFolder(sources);
    EnsureDataFolder(sets);
    WriteDataSourceFile(JoinDataPath(sources, u"Stock.udl"), Utf8StringToWide(connection));
    const std::u16string set = JoinDataPath(sets, u"库存.json");
    WriteDataFile(set, DataSetFileText(u"Stock", u"SELECT * FROM Stock",
                                       {{u"Id", 3}, {u"Name", 202}, {u"Qty", 3}, {u"Price", 5}}));
    EnsureDataFolder(ProgramDataFolder(kSolutionFolderName));
    std::u16string scheme;
    GetQuerySchemeFilePath(Utf8StringToWide(kLabelId), scheme);
    QuerySchemeFile(scheme).WriteBinding({set, {{u"品名", u"Name"}, {u"数量", u"Qty"}}});
}

// Two texts bound to 品名 and 数量.
std::vector<uint8_t> BoundLabel() {
    vmq::Image image;
    image.paper.labelWidth = 6000;
    image.paper.labelHeight = 4000;
    image.paper.columns = image.paper.rows = 1;
    image.paper.dpi = 203;
    image.paper.language = "ZPL";
    image.paper.id = kLabelId;
    for (const char* field : {"品名", "数量"}) {
        vmq::TextRecord text;
        text.x = 100;
        text.y = image.records.empty() ? 100 : 700;
        text.width = 4000;
        text.height = 500;
        text.content = "x";
        text.dataSource = field;
        win::SetFaceName(text.font, u"Arial");
        text.font.lfHeight = 400;
        image.records.push_back({vmq::RecordType::Text, text});
    }
    std::vector<uint8_t> out;
    vmq::WriteImage(image, out);
    return out;
}

// The child's part: the label is loaded as the print dialog loads it before it offers the
// query scheme, then the query runs and its records become the pages. Prints
// "<seconds> <pages>" of that step.
// viaText: the records are written as styled JSON and parsed again, as the dialog handed them on
// before, for comparison.
int FirstQueryChild(const std::string& dir, bool viaText) {
    win::SetProgramFolderOverride(dir);
    NoDialogs ui;
    const std::vector<uint8_t> label = BoundLabel();
    HeadlessPrintHost host;
    PrintPageList pages(&host);
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return 1;
    };
    if (pages.LoadLabel(label.data(), label.size()) != 0) return fail("the label does not load");
    std::u16string scheme;
    if (!QuerySchemeFileExists(Utf8StringToWide(kLabelId), scheme)) return fail("no scheme file");
    // The process's CPU time, which a busy machine does not stretch, beside the wall time.
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double cpuStart = cpuNow();
    const auto start = std::chrono::steady_clock::now();
    NoDataDialogs dialogs;
    CSolutionDlg dlg(scheme, ui, dialogs);
    dlg.OnInitDialog();
    dlg.OnSchemeClicked(0);
    if (!dlg.RunQuery()) return fail("the query failed");
    const double cpuQueried = cpuNow();
    if (viaText) {
        const std::string text = WriteStyledJson(dlg.ResultRows.ToJson());
        if (pages.ParsePrintData(text.data(), static_cast<int>(text.size())) != 0)
            return fail("rows refused");
    } else if (pages.LoadPrintRows(dlg.ResultRows) != 0) {
        return fail("rows refused");
    }
    const double cpu = cpuNow() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %.6f %.6f %zu\n", cpu, cpuQueried - cpuStart, wall, pages.ItemCount());
    return 0;
}

void FirstQueryToPrintDialog(benchmark::State& state) {
    Files& f = TheFiles();
    const bool odbc = state.range(1) != 0;
    const std::string dir = f.dir + (odbc ? "/program-odbc" : "/program");
#ifdef TARNOK_SQLITE_ODBC_DRIVER
    MakeProgramFolder(
        dir, odbc ? std::string("Provider=MSDASQL;Driver=") + TARNOK_SQLITE_ODBC_DRIVER + ";Database=" + f.db
                  : "Provider=SQLite;Data Source=" + f.db);
#else
    if (odbc) {
        state.SkipWithError("the SQLite ODBC driver is not installed");
        return;
    }
    MakeProgramFolder(dir, "Provider=SQLite;Data Source=" + f.db);
#endif
    win::SetProgramFolderOverride("");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    size_t pages = 0;
    double queryCpu = 0, wall = 0;
    for (auto _ : state) {
        const std::string command =
            "'" + self + "' --first-query '" + dir + "' " + (state.range(0) ? "text" : "records");
        FILE* child = ::popen(command.c_str(), "r");
        double seconds = 0, query = 0, elapsed = 0;
        const bool read =
            child && std::fscanf(child, "%lf %lf %lf %zu", &seconds, &query, &elapsed, &pages) == 4;
        if (child) ::pclose(child);
        if (!read || pages != 100000) {
            state.SkipWithError("the child did not load 100,000 pages");
            break;
        }
        state.SetIterationTime(seconds);
        queryCpu += query;
        wall += elapsed;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pages));
    // The query's share of the CPU time, and the rate by the wall clock (which a busy machine
    // stretches).
    state.counters["query_ms"] = queryCpu * 1000 / static_cast<double>(state.iterations());
    state.counters["wall_rows/s"] = static_cast<double>(state.iterations() * pages) / wall;
}
BENCHMARK(FirstQueryToPrintDialog)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"via_text", "odbc"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--first-query")
        return FirstQueryChild(argv[2], std::string_view(argv[3]) == "text");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
