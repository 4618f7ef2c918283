/*
 * Tests the data layer's files and texts: variant values turned into text, JSON string sets,
 * data-set files, stored data sources, query-scheme INI files and the label's saved binding. Most
 * tests run in a program folder from the fixture, whose sources_ and sets_ folders and Path helper
 * build the files. The scheme tests write a file with one object and read it back with another, so
 * they check what reached the disk rather than what is held in memory.
 */
#include <sys/stat.h>

#include <fstream>

#include "data/DataSetFile.h"
#include "data/LabelDataBinding.h"
#include "data/QuerySchemeFile.h"
#include "data/StringSet.h"
#include "data/VariantToText.h"
#include "data/tests/DataTestSupport.h"
#include "platform/win/IniEngine.h"
#include "printing/ProgramIni.h"

namespace {

using namespace tarnok;
using datatest::U8;
using datatest::W;

// Adds nothing to the program-folder fixture; it only gives the file tests a name of their own.
class DataFilesTest : public datatest::ProgramFolderTest {};

TEST(VariantToTextTest, TextsOfEveryValueType) {
    // Builds a variant of any type tag and lets the setter fill just the member that type reads,
    // for types that have no named constructor.
    auto make = [](uint16_t vt, auto setter) {
        db::Variant v;
        v.vt = vt;
        setter(v);
        return v;
    };
    struct Row {
        db::Variant v;
        std::string text;
        bool ok;
    };
    // Currency is scaled by 10000, so 125000 gives 12.5; a date counts days, where a whole 45356.0
    // prints only the day and the half in 45356.5 adds 12:00:00; a boolean of -1 is TRUE.
    const Row rows[] = {
        {db::Variant{}, "", true},
        {db::Variant::Null(), "", true},
        {db::Variant::Int(-42), "-42", true},
        {make(db::VT_I4, [](auto& v) { v.i = -7; }), "-7", true},
        {make(db::VT_UI4, [](auto& v) { v.u = 4000000000u; }), "4000000000", true},
        {make(db::VT_UI8, [](auto& v) { v.u = 18446744073709551615ull; }), "18446744073709551615", true},
        {make(db::VT_R4, [](auto& v) { v.d = 2.5; }), "2.5", true},
        {db::Variant::Real(3.0), "3", true},
        {db::Variant::Real(0.1234567), "0.123457", true},  // "%f" keeps six decimals
        {db::Variant::Real(-0.5), "-0.5", true},
        {make(db::VT_CY, [](auto& v) { v.i = 125000; }), "12.5", true},
        {make(db::VT_DATE, [](auto& v) { v.d = 45356.0; }), "2024-03-05", true},
        {make(db::VT_DATE, [](auto& v) { v.d = 45356.5; }), "2024-03-05 12:00:00", true},
        {make(db::VT_BOOL, [](auto& v) { v.i = -1; }), "TRUE", true},
        {make(db::VT_BOOL, [](auto& v) { v.i = 0; }), "FALSE", true},
        {make(db::VT_DECIMAL,
              [](auto& v) {
                  // Digits 105 with scale 2 put the point two places from the right: 1.05.
                  v.u = 105;
                  v.scale = 2;
              }),
         "1.05", true},
        {make(db::VT_DECIMAL,
              [](auto& v) {
                  // With no scale set there is no fraction, and the negative flag only adds the
                  // sign: -5.
                  v.u = 5;
                  v.negative = true;
              }),
         "-5", true},  // no fraction
        {make(db::VT_DECIMAL,
              [](auto& v) {
                  // Scale 3 with digits 7 pads zeros before the digits: -0.007.
                  v.u = 7;
                  v.scale = 3;
                  v.negative = true;
              }),
         "-0.007", true},
        {db::Variant::Text("螺丝"), "螺丝", true},
        {db::Variant::Blob({1, 2}), "[BLOB]", true},
        {make(db::VT_STREAM, [](auto&) {}), "[STREAM]", true},
        {make(99, [](auto&) {}), "Unk type 99/n", false},
    };
    // Each row checks both the return and the text, so even the unknown type 99 must write its
    // text while returning false.
    for (const auto& r : rows) {
        std::u16string out;
        EXPECT_EQ(VariantToText(r.v, out), r.ok) << r.text;
        EXPECT_EQ(U8(out), r.text);
    }
}

TEST(StringSetTest, ParsesAndWritesSetTexts) {
    std::vector<std::u16string> m;
    // Only strings are kept and each is kept once: the number and null are dropped and the second
    // "x" is merged.
    EXPECT_TRUE(ParseStringSet(u"[1, \"x\", null, \"x\"]", m));
    EXPECT_EQ(m, std::vector<std::u16string>{u"x"});
    // An object, text that is not JSON and the empty text all fail.
    EXPECT_FALSE(ParseStringSet(u"{\"a\": 1}", m));
    EXPECT_FALSE(ParseStringSet(u"not json", m));
    EXPECT_FALSE(ParseStringSet(u"", m));
    // A JSON null succeeds and empties the output, clearing the "x" left from before.
    EXPECT_TRUE(ParseStringSet(u"null", m));
    EXPECT_TRUE(m.empty());
    // The set editor: lines a, b, a and an empty last line give a, b and the empty text.
    EXPECT_EQ(LinesToStringSet(u"a\r\nb\r\na\r\n"), (std::vector<std::u16string>{u"a", u"b", u""}));
    // Even empty editor text yields one member, the empty text.
    EXPECT_EQ(LinesToStringSet(u""), std::vector<std::u16string>{u""});
    // Written sets have a space inside each bracket and after each comma, and end with a newline.
    std::u16string text = WriteStringSet({u"甲", u"b"});
    EXPECT_EQ(U8(text), "[ \"甲\", \"b\" ]\n");
    // Compacting drops the layout whitespace but keeps the escaped newline inside a member.
    EXPECT_EQ(U8(CompactStringSet(u"[\n \"a\\nb\",\n \"c\"\n]\n")), "[\"a\\nb\",\"c\"]");
}

TEST_F(DataFilesTest, DataSetFilesStoreTheSourceByNameAndFieldsInColumnOrder) {
    // Type 205 (Pic) is refused; the repeated B keeps its first place in the order but takes the
    // later type 3.
    auto fields = AcceptedFields({{u"B", 202}, {u"A", 3}, {u"Pic", 205}, {u"C", 129}, {u"B", 3}});
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, u"B");
    EXPECT_EQ(fields[0].type, 3);     // the later column of the same name gives the type
    EXPECT_EQ(fields[2].name, u"C");  // fixed-width texts are kept
    // Keys come out in alphabetical order with a three-space indent, and the newline in the SQL is
    // escaped.
    std::string text = DataSetFileText(u"库存", u"SELECT *\nFROM Stock", fields);
    EXPECT_EQ(
        text,
        "{\n   \"DataSource\" : \"库存\",\n   \"Fields\" : [\n      {\n         \"FieldName\" : \"B\",\n"
        "         \"FieldType\" : 3\n      },\n      {\n         \"FieldName\" : \"A\",\n         "
        "\"FieldType\" : 3\n"
        "      },\n      {\n         \"FieldName\" : \"C\",\n         \"FieldType\" : 129\n      }\n   ],\n"
        "   \"SQL\" : \"SELECT *\\nFROM Stock\"\n}\n");
    DataSetFile f;
    ASSERT_EQ(ParseDataSetText(text, f), DataSetLoad::Ok);
    EXPECT_EQ(f.sql, u"SELECT *\nFROM Stock");
    ASSERT_EQ(f.fields.size(), 3u);
    EXPECT_EQ(f.fields[2].type, 129);
    // An empty field list leaves out the Fields key altogether.
    EXPECT_EQ(DataSetFileText(u"s", u"q", {}).find("Fields"), std::string::npos);

    // "FieldType" as a fraction or a text is skipped; damaged files are told apart from missing ones.
    ASSERT_EQ(ParseDataSetText(R"({"DataSource":1,"SQL":"q","Fields":[{"FieldName":"a","FieldType":200.0},
        {"FieldName":"b","FieldType":"200"},{"FieldName":"c","FieldType":200},7]})",
                               f),
              DataSetLoad::Ok);
    // A numeric DataSource still counts as present but not as text; of the fields, the fractional
    // type 200.0, the text type "200" and the bare 7 are skipped, leaving only c.
    EXPECT_TRUE(f.hasDataSource);
    EXPECT_FALSE(f.dataSourceIsText);
    ASSERT_EQ(f.fields.size(), 1u);
    EXPECT_EQ(f.fields[0].name, u"c");
    // Broken JSON, and valid JSON whose top level is not an object, both count as damaged.
    EXPECT_EQ(ParseDataSetText("{broken", f), DataSetLoad::Damaged);
    EXPECT_EQ(ParseDataSetText("[1]", f), DataSetLoad::Damaged);
    // A file that is not there is reported as Missing, not Damaged.
    EXPECT_EQ(LoadDataSetFile(W(Path("none.json")), f), DataSetLoad::Missing);
}

TEST_F(DataFilesTest, StoredDataSourcesResolveByNameAndOlderFullPaths) {
    MakeSource("Stock", datatest::kStockScript);
    std::u16string inFolder = SourcePath("Stock");
    // A bare name resolves to the file of that name in the sources folder.
    EXPECT_EQ(ResolveDataSource(u"Stock", sources_), inFolder);
    // An older file's full path from a program folder that has moved (even a Windows one).
    EXPECT_EQ(ResolveDataSource(u"D:\\Labels\\DataSource\\Stock.udl", sources_), inFolder);
    EXPECT_EQ(ResolveDataSource(u"/old/place/DataSource/Stock.udl", sources_), inFolder);
    // A full path that exists elsewhere is used as it is.
    std::filesystem::copy_file(U8(inFolder), Path("Other.udl"));
    EXPECT_EQ(ResolveDataSource(W(Path("Other.udl")), sources_), W(Path("Other.udl")));
    // A full path that exists neither there nor in the sources folder resolves to a path that does
    // not exist.
    EXPECT_FALSE(DataFileExists(ResolveDataSource(u"/x/Gone.udl", sources_)));
    // Only the folder and the last extension are stripped, so the dot in the folder name is
    // ignored and "Stock.x" stays whole.
    EXPECT_EQ(DataSourceNameOf(u"C:\\a.b\\Stock.x.udl"), u"Stock.x");
}

TEST_F(DataFilesTest, DataSourceFilesArePrivateAndFoldersReplaceAFileInTheirPlace) {
    std::ofstream(U8(sources_)) << "a file where the folder should be";
    // A plain file where the folder belongs is replaced by the folder.
    ASSERT_TRUE(EnsureDataSourceFolder(sources_));
    std::u16string path = JoinDataPath(sources_, u"a.udl");
    ASSERT_TRUE(WriteDataSourceFile(path, u"DSN=x;PWD=secret"));
    struct stat st {};
    ASSERT_EQ(stat(U8(path).c_str(), &st), 0);
    // The written file is readable and writable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the value after PWD= is masked.
    EXPECT_EQ(MaskedConnectionString(u"DSN=x;PWD=secret"), u"DSN=x;PWD=******");
    // Listed names come without their extension.
    EXPECT_EQ(ListDataFiles(sources_, u".udl"), std::vector<std::u16string>{u"a"});
    // Name checks ignore case: "A" clashes with "a".
    EXPECT_TRUE(IsDataNameTaken(u"A", {u"a"}));
    // Empty names and names with a dot, slash, colon or bar are refused, while spaces and Chinese
    // letters pass.
    for (const char16_t* bad : {u"", u"a.b", u"a/b", u"a:b", u"x|y"}) EXPECT_FALSE(IsValidDataName(bad));
    EXPECT_TRUE(IsValidDataName(u"库存 2"));
}

TEST_F(DataFilesTest, SchemeFilesRoundTripLongAndMultiLineSets) {
    std::u16string path = W(Path("s.ini"));
    QuerySchemeFile file(path);
    DataSetBinding b{u"/p/DataSet/库存.json", {{u"品名", u"Name"}, {u"数量", u"Qty"}}};
    ASSERT_TRUE(file.WriteBinding(b));
    std::vector<std::u16string> members;
    // 200 members and one member with a newline test that long and multi-line sets survive the INI
    // format.
    for (int i = 0; i < 200; ++i) members.push_back(u"成员" + W(std::to_string(i)));
    members.push_back(u"two\nlines");
    QueryScheme s;
    s.conditions.push_back({u"(", u"Name", u"包含在集合内", WriteStringSet(members), u"", u"与", 202});
    s.conditions.push_back({u"", u"Qty", u"大于", u"5", u")", u"", 3});
    s.parameters.push_back({u"$打印份数$", u"3"});
    ASSERT_TRUE(file.WriteScheme(u"常用", s));
    ASSERT_TRUE(file.WriteScheme(u"Second", QueryScheme{}));
    // The default scheme name is reserved, since its section holds the binding, so it can be
    // neither written nor deleted as a scheme.
    EXPECT_FALSE(file.WriteScheme(kDefaultSchemeName, s));
    EXPECT_FALSE(file.DeleteScheme(kDefaultSchemeName));

    // A second object reads from the file, so what follows proves the data reached the disk.
    QuerySchemeFile again(path);
    DataSetBinding rb;
    ASSERT_TRUE(again.ReadBinding(rb));
    EXPECT_EQ(rb.dataSetPath, b.dataSetPath);
    EXPECT_EQ(rb.mapping, b.mapping);
    // Scheme names come back in the order they were written.
    EXPECT_EQ(again.SchemeNames(), (std::vector<std::u16string>{u"常用", u"Second"}));
    QueryScheme rs;
    ASSERT_TRUE(again.ReadScheme(u"常用", rs));
    ASSERT_EQ(rs.conditions.size(), 2u);
    std::vector<std::u16string> back;
    ASSERT_TRUE(ParseStringSet(rs.conditions[0].value, back));
    EXPECT_EQ(back, members);
    EXPECT_EQ(rs.conditions[1], s.conditions[1]);
    EXPECT_EQ(rs.parameters, s.parameters);
    ASSERT_TRUE(again.ReadScheme(u"Second", rs));
    // An empty scheme reads back with no conditions and no parameters.
    EXPECT_TRUE(rs.conditions.empty() && rs.parameters.empty());
    ASSERT_TRUE(again.DeleteScheme(u"Second"));
    EXPECT_EQ(again.SchemeNames(), std::vector<std::u16string>{u"常用"});
    ASSERT_TRUE(again.ReadBinding(rb));  // the binding survives every scheme edit
    EXPECT_EQ(rb.mapping.size(), 2u);
}

// Counts are bounded by the entries the file holds: a damaged count is told at once
// rather than read for hours, and keys beyond a smaller count are ignored.
TEST_F(DataFilesTest, SchemeFileCountsBeyondItsEntriesAreReportedAsDamage) {
    const std::string ini = Path("s.ini");
    const std::string binding = U8(kDefaultSchemeName);
    // Each case overwrites one key of a valid file; entries is how many pairs or conditions must
    // then come back.
    struct Case {
        std::string section, key, value;
        const char16_t* message;  // null: the file reads
        size_t entries;           // pairs of the binding or conditions of the scheme read
    };
    // Huge, negative or too-large counts fail the read, name the key and its value in the message
    // and yield no entries, while a count of 1 over two stored entries reads one.
    const Case cases[] = {
        {binding, "MappingCount", "2147483647", u"查询方案文件已损坏（MappingCount=2147483647）", 0},
        {binding, "MappingCount", "-1", u"查询方案文件已损坏（MappingCount=-1）", 0},
        {binding, "MappingCount", "1", nullptr, 1},
        {"常用", "Count", "4294967295", u"查询方案文件已损坏（Count=4294967295）", 0},
        {"常用", "ParamCount", "100000", u"查询方案文件已损坏（ParamCount=100000）", 0},
        {"常用", "Count", "1", nullptr, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh file, so an earlier overwrite cannot leak into the next
        // case.
        std::filesystem::remove(ini);
        QuerySchemeFile file(W(ini));
        ASSERT_TRUE(file.WriteBinding({u"库存", {{u"品名", u"Name"}, {u"数量", u"Qty"}}}));
        QueryScheme scheme;
        scheme.conditions.assign(2, {u"", u"Qty", u"大于", u"5", u"", u"", 3});
        ASSERT_TRUE(file.WriteScheme(u"常用", scheme));
        ASSERT_TRUE(win::WritePrivateProfileValue(c.section, c.key, c.value, ini));
        std::u16string damage;
        DataSetBinding b;
        QueryScheme s;
        // Cases in the binding's section are read through ReadBinding and all others through
        // ReadScheme.
        const bool read =
            c.section == binding ? file.ReadBinding(b, &damage) : file.ReadScheme(u"常用", s, &damage);
        EXPECT_EQ(read, c.message == nullptr) << c.key << "=" << c.value;
        EXPECT_EQ(damage, c.message ? c.message : u"") << c.key << "=" << c.value;
        EXPECT_EQ(c.section == binding ? b.mapping.size() : s.conditions.size(), c.entries) << c.key;
    }
}

}  // namespace

namespace {

TEST_F(DataFilesTest, TheLabelsBindingIsSavedLoadedAndDeletedWithItsSchemeFile) {
    using namespace tarnok;
    // The id has the form of a GUID; the save at the end shows that another id is refused.
    const std::u16string id = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    ScriptedDialogService ui;
    ASSERT_TRUE(EnsureDataFolder(sets_));
    ASSERT_TRUE(
        WriteDataFile(JoinDataPath(sets_, u"a.b.json"), DataSetFileText(u"S", u"q", {{u"Name", 200}})));
    // The binding holds the data-set name, the field mapping and the field types, and the types
    // are left empty here.
    LabelDataBinding b{u"a.b", {{u"品名", u"Name"}}, {}};
    // A save that writes the file returns 1.
    ASSERT_EQ(SaveQueryScheme(id, b, ui), 1);
    // Saved schemes beside the binding survive a later save of the label.
    std::u16string path;
    ASSERT_TRUE(QuerySchemeFileExists(id, path));
    ASSERT_TRUE(QuerySchemeFile(path).WriteScheme(u"常用", QueryScheme{}));
    // Saving the label again rewrites only the binding and keeps the scheme saved beside it.
    ASSERT_EQ(SaveQueryScheme(id, b, ui), 1);
    EXPECT_EQ(QuerySchemeFile(path).SchemeNames(), std::vector<std::u16string>{u"常用"});

    LabelDataBinding loaded;
    LoadQueryScheme(id, loaded, ui);
    EXPECT_EQ(loaded.dataSetName, u"a.b");  // everything before the last dot
    // Stored by name, so a moved program folder keeps the binding.
    const std::string ini = U8(path);
    // The file stores the data set by name in the default section, not by path.
    EXPECT_EQ(win::GetPrivateProfileString(U8(kDefaultSchemeName), "DataSet", "", ini), "a.b");
    // A file of an earlier version names the data set by a full path that is gone now.
    ASSERT_TRUE(
        win::WritePrivateProfileValue(U8(kDefaultSchemeName), "DataSet", "/old/place/DataSet/a.b.json", ini));
    LabelDataBinding legacy;
    LoadQueryScheme(id, legacy, ui);
    EXPECT_EQ(legacy.dataSetName, u"a.b");
    EXPECT_EQ(legacy.fieldMapping, b.fieldMapping);
    EXPECT_EQ(loaded.fieldMapping, b.fieldMapping);
    // The field types are filled from the data-set file, since the saved binding had none.
    EXPECT_EQ(loaded.fieldTypes, (std::map<std::u16string, int>{{u"Name", 200}}));
    EXPECT_TRUE(ui.shown.empty());

    // A damaged data set file is told; a missing one loads no mapping at all.
    ASSERT_TRUE(WriteDataFile(JoinDataPath(sets_, u"a.b.json"), "{"));
    LoadQueryScheme(id, loaded, ui);
    // A damaged data-set file shows the message.
    EXPECT_EQ(ui.Last(), u"数据集信息加载出错！");
    // So is a damaged scheme file; it binds nothing.
    ASSERT_TRUE(win::WritePrivateProfileValue(U8(kDefaultSchemeName), "MappingCount", "2147483647", ini));
    LabelDataBinding damaged;
    LoadQueryScheme(id, damaged, ui);
    EXPECT_EQ(ui.Last(), u"查询方案文件已损坏（MappingCount=2147483647）");
    // A damaged scheme file leaves both the name and the mapping empty.
    EXPECT_TRUE(damaged.fieldMapping.empty() && damaged.dataSetName.empty());
    // The count is put back so that only the missing data set is tested next.
    ASSERT_TRUE(win::WritePrivateProfileValue(U8(kDefaultSchemeName), "MappingCount", "1", ini));
    std::filesystem::remove(U8(JoinDataPath(sets_, u"a.b.json")));
    LabelDataBinding none;
    LoadQueryScheme(id, none, ui);
    // No message is checked here; the missing data set only leaves the mapping empty.
    EXPECT_TRUE(none.fieldMapping.empty());

    // Clearing the data set, or mapping nothing, deletes the scheme file.
    ASSERT_EQ(SaveQueryScheme(id, LabelDataBinding{u"a.b", {}, {}}, ui), 1);
    EXPECT_FALSE(DataFileExists(path));
    // Deleting when there is no file returns 0.
    EXPECT_EQ(DeleteQueryScheme(id), 0);
    // An id that is not in GUID form returns 0, and nothing is saved.
    EXPECT_EQ(SaveQueryScheme(u"not-a-guid", b, ui), 0);
}

}  // namespace
