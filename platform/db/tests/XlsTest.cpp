#include <fstream>

#include "platform/db/Xls.h"
#include "platform/db/tests/DbTestSupport.h"

namespace {

using namespace db;

class XlsTest : public dbtest::TempDirTest {};

XlsCell T(const std::string& s) { return XlsCell{s, 0, false}; }
XlsCell N(double d) { return XlsCell{"", d, true}; }

std::vector<std::vector<std::string>> ReadAll(XlsWorkbook& wb, const std::string& sheet,
                                              std::vector<std::string>& names) {
    Error e;
    auto rs = wb.OpenSheet(sheet, e);
    EXPECT_TRUE(rs) << e.description;
    std::vector<std::vector<std::string>> rows;
    if (!rs) return rows;
    names.clear();
    for (int i = 0; i < rs->FieldCount(); ++i) names.push_back(rs->FieldName(i));
    for (; !rs->IsEOF(); rs->MoveNext(e)) {
        std::vector<std::string> row;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            Variant v;
            EXPECT_TRUE(rs->GetValue(i, v, e));
            row.push_back(v.vt == VT_BSTR ? v.str
                          : v.vt == VT_R8 ? std::to_string(v.d)
                          : v.vt == VT_I8 ? std::to_string(v.i)
                                          : "");
        }
        rows.push_back(row);
    }
    return rows;
}

// What FreeXL reads back of our writer is the test of the writer: small workbooks
// (mini stream), Chinese names, several sheets, empty cells.
TEST_F(XlsTest, WrittenWorkbooksReadBackWithChineseNamesAndSeveralSheets) {
    std::string path = Path("template.xls");
    std::vector<XlsSheet> sheets = {
        {"Sheet1",
         {{T("品名"), T("规格"), T("数量")}, {T("螺丝"), T(""), N(12)}, {T("垫片 50%"), T("M3"), N(2.5)}}},
        {"库存", {{T("编号")}}},
    };
    Error e;
    ASSERT_TRUE(WriteXlsWorkbook(path, sheets, e)) << e.description;
    XlsWorkbook wb;
    ASSERT_TRUE(wb.Open(path, e)) << e.description;
    ASSERT_EQ(wb.SheetNames(), (std::vector<std::string>{"Sheet1", "库存"}));
    std::vector<std::string> names;
    auto rows = ReadAll(wb, "Sheet1", names);
    EXPECT_EQ(names, (std::vector<std::string>{"品名", "规格", "数量"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"螺丝", "", std::to_string(12.0)}));
    EXPECT_EQ(rows[1][0], "垫片 50%");
    rows = ReadAll(wb, "库存", names);
    EXPECT_EQ(names, (std::vector<std::string>{"编号"}));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(wb.OpenSheet("Nope", e));
}

// 65,536 rows of eight numbers make a stream of about 9 MB: regular sectors, more
// FAT sectors than the header's list holds, so the DIFAT chain is exercised too.
TEST_F(XlsTest, AFullSheetRoundTripsThroughTheExtendedSectorTable) {
    XlsSheet sheet{"Data", {}};
    sheet.rows.push_back({T("A"), T("B"), T("C"), T("D"), T("E"), T("F"), T("G"), T("H")});
    for (int r = 1; r < 65536; ++r) {
        std::vector<XlsCell> row;
        for (int c = 0; c < 8; ++c) row.push_back(N(r * 10 + c));
        sheet.rows.push_back(std::move(row));
    }
    Error e;
    std::string path = Path("big.xls");
    ASSERT_TRUE(WriteXlsWorkbook(path, {sheet}, e)) << e.description;
    EXPECT_GT(std::filesystem::file_size(path), 109u * 128u * 512u);
    XlsWorkbook wb;
    ASSERT_TRUE(wb.Open(path, e)) << e.description;
    auto rs = wb.OpenSheet("Data", e);
    ASSERT_TRUE(rs) << e.description;
    int count = 0;
    Variant v;
    for (; !rs->IsEOF(); rs->MoveNext(e)) ++count;
    EXPECT_EQ(count, 65535);
    // The last row's last cell, read again on a fresh recordset at the end.
    rs = wb.OpenSheet("Data", e);
    for (int i = 1; i < 65535; ++i) rs->MoveNext(e);
    ASSERT_TRUE(rs->GetValue("H", v, e));
    EXPECT_DOUBLE_EQ(v.d, 655357.0);
}

TEST_F(XlsTest, RefusesWhatExcelCannotHoldAndDamagedFiles) {
    Error e;
    const std::vector<XlsSheet> bad[] = {
        {{"a/b", {}}},
        {{"x", {}}, {"x", {}}},
        {{"long", {{T(std::string(256, 'x'))}}}},
        {{"wide", {std::vector<XlsCell>(257, T("c"))}}},
        {},
    };
    for (const auto& sheets : bad) EXPECT_FALSE(WriteXlsWorkbook(Path("bad.xls"), sheets, e));
    EXPECT_FALSE(std::filesystem::exists(Path("bad.xls")));
    std::ofstream(Path("junk.xls")) << "PK this is not a workbook";
    XlsWorkbook wb;
    EXPECT_FALSE(wb.Open(Path("junk.xls"), e));
    EXPECT_FALSE(e.description.empty());
    EXPECT_FALSE(wb.Open(Path("none.xls"), e));
}

// A file on which the library overruns a buffer while reading: the reading child may
// die, this process goes on and reports the workbook as damaged (or reads what it can).
TEST_F(XlsTest, AWorkbookThatUpsetsTheLibraryLeavesThisProcessWhole) {
    XlsWorkbook wb;
    Error e;
    if (!wb.Open(TARNOK_TESTDATA_DIR "/fuzz/fuzz_data_files/freexl-overrun.xls", e)) {
        EXPECT_FALSE(e.description.empty());
    }
    // The process still reads good workbooks afterwards.
    ASSERT_TRUE(WriteXlsWorkbook(Path("ok.xls"), {{"S", {{T("a")}, {T("b")}}}}, e));
    ASSERT_TRUE(wb.Open(Path("ok.xls"), e)) << e.description;
    EXPECT_EQ(wb.SheetNames(), std::vector<std::string>{"S"});
}

}  // namespace
