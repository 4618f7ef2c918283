// The data paths with many rows, on files made once in a temporary folder:
//   SqliteQueryToPrintRows  a data set of 100,000 rows, one condition, through the
//                           query statement, two mapped fields and one extra parameter
//                           into the print rows' JSON array (and its styled text)
//   XlsSheetToPrintRows     a 65,535-row sheet of three columns read by the print data
//                           page into its rows and then into print rows
//   PreviewRows             the preview's largest view, 10,000 rows of three columns
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "data/CDataDlg.h"
#include "data/CDataSetDlg.h"
#include "data/DataSourceFile.h"
#include "data/QueryRun.h"
#include "platform/db/Xls.h"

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
            sheet.rows.push_back({{"品名 " + std::to_string(r)}, {"", static_cast<double>(r % 1000), true}, {"M3"}});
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
        BuildQueryStatement(u"SELECT * FROM Stock", conditions, fields, 0,
                            [&c](const std::string& n) { return c.QuoteIdentifier(n); }, st, msg);
        auto rs = c.Execute(st.sql, st.params, e);
        auto elements = MapElements(*rs, mapping, params);
        Json::Value out(Json::arrayValue);
        ReadPrintRows(*rs, elements, params, out, msg);
        rows = out.size();
        if (withText) bytes = WriteStyledJson(out).size();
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
    CDataSetPreviewDlg p(ui, DataSourceConnection(Utf8StringToWide(f.udl)), u"SELECT Name, Qty, Price FROM Stock");
    p.limitText = u"10000";
    for (auto _ : state) {
        p.RunPreview();
        benchmark::DoNotOptimize(p.rows);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.rows.size()));
}
BENCHMARK(PreviewRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
