// The record forms in the real HTML engine under Xvfb: the page loads from the private
// scheme, a value typed into the page and a date picked through the page's calendar button
// come back at OK, Enter in a one-line input does not close the form.

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "core/TextHelpers.h"
#include "data/entry/tests/WxTestSupport.h"
#include "data/entry/views/DataFormViews.h"

using namespace tarnok;
using namespace datatest;

namespace {

void Add(FormInputMap& map, const char16_t* field, int type, const char16_t* value,
         const char16_t* options = u"") {
    auto* in = new FormInput(type, options);
    in->value = value;
    map.inputs[field] = in;
}

std::wstring Js(framework::HtmlDialog& dlg, const std::wstring& script) {
    std::wstring out;
    dlg.RunScript(script, &out);
    return out;
}

}  // namespace

TEST(DataFormViews, OneRecordInTheHtmlEngine) {
    CDataFormDlg dlg;
    Add(dlg.Inputs(), u"品名", 0, u"苹果");
    Add(dlg.Inputs(), u"日期", 2, u"", uR"({"format":"YYYY年MM月DD日"})");
    Add(dlg.Inputs(), u"备注", -1, u"a&b");
    int picks = 0;
    dlg.dayPicker = [&](time64_t& day) {
        ++picks;
        day = 1709647629;  // 2024-03-05 14:07:09 UTC
        return true;
    };
    const std::wstring nameField = L"5ZOB5ZCN";  // base64 of 品名
    const int rc = RunModal(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] {
            return dlg.Loaded() && Js(dlg, L"document.getElementsByName('5ZOB5ZCN').length") == L"1";
        }));
        std::wstring value;
        ASSERT_TRUE(dlg.framework::HtmlDialog::ReadValue(nameField, value));
        EXPECT_EQ(value, L"苹果");
        EXPECT_EQ(dlg.RefusedCalls(), 0);

        // Type into the one-line input with the real keyboard, then press Enter there.
        // Click into the input where the page shows it, select its text, type over it.
        const std::wstring rect =
            Js(dlg,
               L"var r = document.getElementsByName('5ZOB5ZCN')[0].getBoundingClientRect();"
               L"Math.round(r.left + 20) + ',' + Math.round(r.top + r.height / 2)");
        const size_t comma = rect.find(L',');
        ASSERT_NE(comma, std::wstring::npos) << rect;
        const wxPoint at = dlg.WebView()->ClientToScreen(
            wxPoint(std::stoi(rect.substr(0, comma)), std::stoi(rect.substr(comma + 1))));
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        Pump(50);
        sim.MouseClick();
        // The keys go where the click put the focus: wait until the page has it there.
        ASSERT_TRUE(PumpUntil([&] {
            return Js(dlg,
                      L"String(document.activeElement ==="
                      L" document.getElementsByName('5ZOB5ZCN')[0])") == L"true";
        }));
        Js(dlg, L"document.getElementsByName('5ZOB5ZCN')[0].select();");
        sim.Text("Pear");
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::wstring v;
                return dlg.framework::HtmlDialog::ReadValue(nameField, v) && v == L"Pear";
            },
            5000));
        Pump(200);
        EXPECT_TRUE(dlg.IsModal()) << "Enter in a one-line input does not close the form";

        // The page's calendar button calls the picker through window.external.
        Js(dlg, L"document.querySelector('img').click();");
        ASSERT_TRUE(PumpUntil([&] {
            std::wstring v;
            return dlg.framework::HtmlDialog::ReadValue(L"5pel5pyf", v) && v == L"2024年03月05日";
        }));
        EXPECT_EQ(picks, 1);
        // A call the page may not make is refused.
        Js(dlg,
           L"window.webkit.messageHandlers.tarnokBridge.postMessage(JSON.stringify({call: 'Exec', args: "
           L"['x']}));");
        ASSERT_TRUE(PumpUntil([&] { return dlg.RefusedCalls() == 1; }));
        Screenshot(&dlg, "data_form");
        Js(dlg, L"document.getElementById('ButtonOK').click();");
        PumpUntil([&] { return !dlg.IsModal(); });
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(dlg.Inputs().inputs[u"品名"]->value, u"Pear");
    EXPECT_EQ(dlg.Inputs().inputs[u"日期"]->value, u"2024年03月05日");
    EXPECT_EQ(dlg.Inputs().inputs[u"备注"]->value, u"a&b");
}

TEST(DataFormViews, ListOfRecordsInTheHtmlEngine) {
    CDataListDlg dlg;
    for (int r = 0; r < 2; ++r) {
        auto* map = new FormInputMap;
        map->recordIndex = r;
        Add(*map, u"A", 0, r == 0 ? u"<one>" : u"two");
        if (r == 1)
            Add(*map, u"B", 1, u"y", uR"({"items":[{"text":"X","value":"x"},{"text":"Y","value":"y"}]})");
        dlg.Inputs().maps.push_back(map);
    }
    const int rc = RunModal(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] {
            return dlg.Loaded() && Js(dlg, L"document.getElementById('QQ==_1_0') ? 'y' : 'n'") == L"y";
        }));
        EXPECT_EQ(Js(dlg, L"document.getElementsByName('Qg==_1_0')[0].value"), L"y");
        Js(dlg, L"document.getElementById('QQ==_0_0').value = 'changed';");
        Pump(800);  // the engine paints on its own schedule
        Screenshot(&dlg, "data_list");
        Js(dlg, L"document.getElementById('ButtonOK').click();");
        PumpUntil([&] { return !dlg.IsModal(); });
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(dlg.Inputs().maps[0]->inputs[u"A"]->value, u"changed");
    EXPECT_EQ(dlg.Inputs().maps[1]->inputs[u"A"]->value, u"two");
    EXPECT_EQ(dlg.Inputs().maps[1]->inputs[u"B"]->value, u"y");
}

// The OK call reaches the program while the script that clicked is still waiting for its
// answer: the form is read back after that script, with every value in its own place.
TEST(DataFormViews, OkClickedInsideAWaitingScriptReadsTheFormBackAfterIt) {
    CDataListDlg dlg;
    for (int r = 0; r < 3; ++r) {
        auto* map = new FormInputMap;
        map->recordIndex = r;
        Add(*map, u"A", 0, u"old");
        dlg.Inputs().maps.push_back(map);
    }
    std::wstring answer;
    const int rc = RunModal(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] {
            return dlg.Loaded() && Js(dlg, L"document.getElementById('QQ==_2_0') ? 'y' : 'n'") == L"y";
        }));
        for (int r = 0; r < 3; ++r)
            Js(dlg, L"document.getElementById('QQ==_" + std::to_wstring(r) + L"_0').value = 'v" +
                        std::to_wstring(r) + L"';");
        answer = Js(dlg,
                    L"document.getElementById('ButtonOK').click();"
                    L"var t = Date.now(); while (Date.now() - t < 300) {} 'clicked'");
        PumpUntil([&] { return !dlg.IsModal(); });
    });
    EXPECT_EQ(answer, L"clicked");
    EXPECT_EQ(rc, wxID_OK);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(dlg.Inputs().maps[r]->inputs[u"A"]->value,
                  u"v" + std::u16string(1, static_cast<char16_t>(u'0' + r)));
}
