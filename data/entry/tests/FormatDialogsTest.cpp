/*
 * Tests drive the format dialog's controllers without any windows. A RecordingPrompter stands in
 * for the dialog service and records each prompt as UTF-8 "kind:text", so every check compares one
 * string from p.Last(). The tests cover which page opens for each kind and what OK returns from
 * it, inserting and listing template variables, editing and reordering the GS1 identifier list,
 * and the validation order of the Lua debug runner.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/TextHelpers.h"
#include "data/entry/FormatDialogs.h"
#include "data/entry/tests/RecordingPrompter.h"

using namespace tarnok;
using namespace datatest;

namespace {
// Converts to UTF-8 so expectations can be written as narrow literals and failures print readable
// text.
std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }
}  // namespace

TEST(FormatDialog, OpensOnThePageOfItsKindAndReturnsTheSelectedTab) {
    RecordingPrompter p;
    // Each row gives a kind, its text and the tab it should open on: kinds 0 and 7 open the
    // template tab (0) and kind 1 opens the Lua tab (1).
    struct {
        int kind;
        const char16_t* text;
        int tab;
    } opens[] = {{0, u"{0}", 0}, {1, u"function format(d) return '' end", 1}, {7, u"x{0}", 0}};
    for (const auto& o : opens) {
        FormatDlgController dlg(o.kind, o.text);
        dlg.Open();
        EXPECT_EQ(dlg.Tab(), o.tab);
        // The text goes only to the page of the opened tab, and the other page stays empty.
        EXPECT_EQ(o.tab == 1 ? dlg.LuaPage().text : dlg.TextPage().text, o.text);
        EXPECT_TRUE(o.tab == 1 ? dlg.TextPage().text.empty() : dlg.LuaPage().text.empty());
    }
    // A script typed on the Lua tab is not what OK returns once the template tab is chosen.
    FormatDlgController dlg(1, u"function format(d) return d.a end");
    dlg.Open();
    // After switching to tab 0, OK checks the empty template page, not the Lua script, so it fails
    // with the empty-format balloon.
    dlg.SelectTab(0);
    EXPECT_FALSE(dlg.Ok(p));
    EXPECT_EQ(p.Last(), "balloon:格式串不能为空！");
    dlg.TextPage().text = u"no placeholder";
    EXPECT_FALSE(dlg.Ok(p));
    EXPECT_EQ(p.Last(), "balloon:格式串格式不正确！");
    // That balloon points at the template edit control, so its controlId is kFormatTextEdit.
    EXPECT_EQ(p.shown.back().controlId, kFormatTextEdit);
    dlg.TextPage().text = u"条码：{0}";
    // A template that contains {0} passes, and Kind and Text then report the template page.
    ASSERT_TRUE(dlg.Ok(p));
    EXPECT_EQ(dlg.Kind(), 0);
    EXPECT_EQ(dlg.Text(), u"条码：{0}");
    // A script whose top level calls a library fails the check; calls inside format pass.
    dlg.SelectTab(1);
    dlg.LuaPage().text = u"string.len('x')\nfunction format(d) return 'a' end";
    EXPECT_FALSE(dlg.Ok(p));
    EXPECT_EQ(p.Last(), "balloon:格式串格式不正确！");
    // InsertSample leaves the Lua page holding the sample script, whose line breaks are CRLF, as
    // the check below shows.
    dlg.LuaPage().InsertSample();
    ASSERT_TRUE(dlg.Ok(p));
    EXPECT_EQ(dlg.Kind(), 1);
    EXPECT_EQ(U8(dlg.Text()), "function format(data)\r\n    return data[\"Name\"]\r\nend");
}

TEST(FormatDialog, TemplateVariables) {
    RecordingPrompter p;
    FormatDlgController dlg(0, u"");
    dlg.AddVariable(u"品名", u"苹果");
    dlg.AddVariable(u"code", u"1");
    // Registering the same name again keeps only the newer value.
    dlg.AddVariable(u"code", u"2");  // the last registration wins
    EXPECT_EQ(dlg.Variables().at(u"code"), u"2");
    dlg.Open();
    VarEditController pick(dlg.Variables());
    // The picker lists names in sorted order, so "code" comes before the CJK name.
    EXPECT_EQ(pick.Names(), (std::vector<std::u16string>{u"code", u"品名"}));
    EXPECT_FALSE(pick.Ok(p));
    EXPECT_EQ(p.Last(), "message:请输入或选择数据源！");
    FormatTextPage& page = dlg.TextPage();
    page.text = u"A-B";
    // Replaces the range [1,2) with {"品名"}, which is 6 UTF-16 units, so the caret lands at 1 + 6 =
    // 7.
    EXPECT_EQ(page.InsertVariable(u"品名", 1, 2), 7u);  // replaces the selection "-"
    EXPECT_EQ(U8(page.text), "A{\"品名\"}B");
    page.InsertVariable(u"x", 0, 0);  // at the caret
    // Text is now {"x"}A{"品名"}B{0}, and the listing below shows each placeholder on its own
    // CRLF-separated line.
    page.text += u"{0}";
    page.ListVariables(p);
    EXPECT_EQ(p.Last(), "message:{0}\r\n{\"x\"}\r\n{\"品名\"}");
    page.text = u"plain";
    page.ListVariables(p);
    EXPECT_EQ(p.Last(), "message:没有包含变量！");
    // An empty template gives the empty-format balloon instead of the no-variable message.
    page.text.clear();
    page.ListVariables(p);
    EXPECT_EQ(p.Last(), "balloon:格式串不能为空！");
}

TEST(FormatDialog, Gs1ListEditing) {
    RecordingPrompter p;
    // A code that is a number, not a string, yields no rows: the preview is empty and OK refuses
    // the empty list.
    FormatDlgController bad(2, u"[{\"code\":1}]");
    bad.Open();
    EXPECT_EQ(bad.Tab(), 2);
    EXPECT_TRUE(bad.GsPage().rows.empty());
    EXPECT_EQ(bad.GsPage().Preview(), u"");
    EXPECT_FALSE(bad.Ok(p));
    EXPECT_EQ(p.Last(), "message:识别码列表不能为空！");

    FormatDlgController dlg(2,
                            uR"([{"code":"01","type":0,"value":"0690"},{"code":"10","type":3,"value":"批次"},
                                   {"code":"21","type":1,"value":"unknown"}])");
    dlg.AddVariable(u"批次", u"B7");
    dlg.Open();
    FormatGsPage& gs = dlg.GsPage();
    ASSERT_EQ(gs.rows.size(), 3u);
    EXPECT_EQ(gs.rows[1].TypeText(), u"数据源");
    EXPECT_EQ(gs.rows[1].dataNumber, 3);
    // (01)0690 comes from the fixed value, and (10)B7 comes from the registered source 批次 resolved
    // to its value.
    EXPECT_EQ(U8(gs.Preview()), "(01)0690(10)B7(21)");  // an unregistered source adds only its code

    // The entry editor.
    GsEditController add(dlg.Variables());
    // A new entry starts with the fixed-value field enabled and the source field disabled.
    EXPECT_TRUE(add.FixedEnabled());
    EXPECT_FALSE(add.SourceEnabled());
    std::u16string code, fixed, source;
    // Ok checks in this order: an identifier is chosen, fixed content is not empty, a source is
    // named, and one data type is checked.
    EXPECT_FALSE(add.Ok(p, code, fixed, source));
    EXPECT_EQ(p.Last(), "message:请选择标识符！");
    add.selection = 1;  // 01
    EXPECT_FALSE(add.Ok(p, code, fixed, source));
    EXPECT_EQ(p.Last(), "balloon:内容不能为空！");
    add.CheckSource();
    EXPECT_FALSE(add.Ok(p, code, fixed, source));
    EXPECT_EQ(p.Last(), "message:请输入或选择数据源！");
    add.fixedChecked = add.sourceChecked = false;
    EXPECT_FALSE(add.Ok(p, code, fixed, source));
    EXPECT_EQ(p.Last(), "message:请选择数据类型！");
    add.CheckSource();
    add.sourceName = u"批次";
    ASSERT_TRUE(add.Ok(p, code, fixed, source));
    // The accepted entry is code 01 with source 批次, so the preview gains (01)B7.
    gs.Append(code, fixed, source);
    EXPECT_EQ(U8(gs.Preview()), "(01)0690(10)B7(21)(01)B7");

    // Moving stops at the ends; delete asks first.
    EXPECT_EQ(gs.MoveUp(0), 0);
    EXPECT_EQ(gs.MoveDown(3), 3);
    EXPECT_EQ(gs.MoveUp(2), 1);
    EXPECT_EQ(U8(gs.rows[1].code), "21");
    EXPECT_FALSE(gs.Delete(-1, p));
    EXPECT_EQ(p.Last(), "message:请选择中一条记录！");
    // The queued answers are used in turn: No keeps the row, then Yes deletes it.
    p.answers = {tarnok::MsgAnswer::No, tarnok::MsgAnswer::Yes};
    EXPECT_FALSE(gs.Delete(1, p));
    EXPECT_EQ(p.Last(), "question:确定要删除标识【21】吗？");
    EXPECT_TRUE(gs.Delete(1, p));
    ASSERT_TRUE(dlg.Ok(p));
    EXPECT_EQ(dlg.Kind(), 2);
    EXPECT_EQ(
        U8(dlg.Text()),
        "[\n   {\n      \"code\" : \"01\",\n      \"type\" : 0,\n      \"value\" : \"0690\"\n   },\n"
        "   {\n      \"code\" : \"10\",\n      \"type\" : 3,\n      \"value\" : \"\\u6279\\u6b21\"\n   },\n"
        "   {\n      \"code\" : \"01\",\n      \"type\" : 1,\n      \"value\" : \"\\u6279\\u6b21\"\n   "
        "}\n]\n");

    // The identifier table: 145 distinct codes, from 00 to 99.
    std::set<std::u16string> codes;
    // Duplicate codes would collapse in the set, so 145 distinct codes together with valid indexes
    // up to 144 means the table has no repeats.
    for (const Gs1Identifier& id : kGs1Identifiers) codes.insert(id.code);
    EXPECT_EQ(codes.size(), 145u);
    EXPECT_EQ(std::u16string(kGs1Identifiers[0].code), u"00");
    EXPECT_EQ(std::u16string(kGs1Identifiers[144].code), u"99");
    EXPECT_EQ(std::u16string(kGs1Identifiers[134].description), u"SCAC/PRO 格式");
}

TEST(FormatDialog, LuaDebugRuns) {
    RecordingPrompter p;
    // An empty map is written as "{}" and a filled one as an indented object, each followed by a
    // newline.
    EXPECT_EQ(U8(FormatLuaPage::DebugJson({})), "{}\n");
    EXPECT_EQ(U8(FormatLuaPage::DebugJson({{u"a", u"1"}})), "{\n   \"a\" : \"1\"\n}\n");
    const std::u16string script = u"function format(d) if d.a then return 'v=' .. d.a end return 'empty' end";
    struct {
        const char16_t* script;
        const char16_t* json;
        const char* shown;
        const char* result;
    } rows[] = {
        {u"", u"{}", "balloon:LUA不能为空！", ""},
        {u"function f(", u"{}", "balloon:LUA语法错误！", ""},
        {script.c_str(), u"", "balloon:JSON不能为空！", ""},
        {script.c_str(), u"{", "balloon:JSON格式不正确！", ""},
        {script.c_str(), u"[1]", "balloon:JSON必须为一个对象！", ""},
        {u"function format(d) error('no') end", u"{}", "message:调试出错！", "kept"},
        {script.c_str(), u"null", "", "empty"},
        {script.c_str(), u"{\"a\":\"x\"}", "", "v=x"},
    };
    for (const auto& r : rows) {
        LuaDebugController dbg(r.script, r.json);
        dbg.result = u"kept";
        p.Clear();
        // Run succeeds exactly when nothing was shown, and JSON "null" runs like an empty object.
        EXPECT_EQ(dbg.Run(p), r.shown[0] == 0) << r.shown;
        EXPECT_EQ(p.Last(), r.shown);
        // The result is checked only where a row names one, and the runtime-error row checks that
        // "kept" survives the failed run.
        if (r.result[0]) EXPECT_EQ(U8(dbg.result), r.result);
    }
}
