// The Lua manual of the format dialog: every page, style sheet and picture it
// links to is served, every link's anchor exists, every function the label
// scripts' Lua offers is described, and the dialog shows the pages in the real
// HTML engine under Xvfb (screenshot lua_manual.png) and follows their links.

#include <gtest/gtest.h>
#include <wx/webview.h>

#include <map>
#include <regex>
#include <set>

#include "core/LuaSandbox.h"
#include "data/entry/tests/WxTestSupport.h"
#include "data/entry/views/DataViews.h"

using namespace tarnok;
using namespace datatest;

namespace {

std::string Served(const std::string& path) {
    std::string bytes, mime;
    return LuaManualPageSource(path, bytes, mime) ? bytes : std::string();
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

TEST(LuaManual, EveryLinkOfEveryPageResolves) {
    std::map<std::string, std::string> files;
    for (const std::string& path : LuaManualPaths()) {
        files[path] = Served(path);
        EXPECT_FALSE(files[path].empty()) << path;
    }
    std::string bytes, mime;
    ASSERT_TRUE(LuaManualPageSource("lua/manual.css", bytes, mime));
    EXPECT_EQ(mime, "text/css");
    EXPECT_FALSE(LuaManualPageSource("lua/other.html", bytes, mime));
    EXPECT_FALSE(LuaManualPageSource("lua/../lua/manual.html", bytes, mime));

    // href="..." and src="..." of the pages: a file of the manual, and the anchor in it.
    const std::regex link(R"#((?:href|src)="([^"]*)")#");
    int links = 0;
    std::set<std::string> reached;
    for (const auto& [path, text] : files) {
        if (path.size() < 5 || path.substr(path.size() - 5) != ".html") continue;
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it, ++links) {
            const std::string target = (*it)[1];
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string resolved = file.empty() ? path : Folder(path) + file;
            ASSERT_TRUE(files.count(resolved)) << path << " links to " << target;
            reached.insert(resolved);
            if (hash != std::string::npos) {
                const std::string anchor = "id=\"" + target.substr(hash + 1) + "\"";
                EXPECT_NE(files[resolved].find(anchor), std::string::npos) << path << " links to " << target;
            }
        }
    }
    EXPECT_GT(links, 100);
    EXPECT_EQ(reached.size(), files.size()) << "every file is linked from some page";
}

TEST(LuaManual, DescribesEveryFunctionTheLabelScriptsOffer) {
    // The names as the scripts' own Lua lists them: base functions and the open libraries.
    const std::string lister = R"(function format(data)
        local names = {}
        for k, v in pairs(_G) do
            if type(v) == "function" then names[#names + 1] = k end
        end
        for _, lib in ipairs({"string", "table", "math", "utf8", "os"}) do
            for k in pairs(_G[lib]) do names[#names + 1] = lib .. "." .. k end
        end
        return table.concat(names, " ")
    end)";
    std::string out;
    ASSERT_TRUE(RunLuaFormatScript(lister, Json::Value(Json::objectValue), out));
    const std::string manual = Served("lua/manual.html");
    int names = 0;
    const std::regex word(R"(\S+)");
    for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it, ++names) {
        const std::string name = it->str();
        EXPECT_TRUE(manual.find("id=\"f-" + name + "\"") != std::string::npos ||
                    manual.find("<code>" + name) != std::string::npos)
            << name << " is not described";
    }
    EXPECT_GT(names, 80);
    // What the scripts do not have is said to be unavailable.
    for (const char* absent : {"coroutine", "io", "debug", "package", "dofile", "loadfile"})
        EXPECT_NE(manual.find(std::string("<code>") + absent + "</code>"), std::string::npos) << absent;
}

TEST(LuaManual, TheDialogShowsThePagesAndFollowsTheirLinks) {
    auto* dlg = new CLuaDocDlg(nullptr);
    dlg->Show();
    auto url = [dlg] { return dlg->WebView()->GetCurrentURL(); };
    ASSERT_TRUE(PumpUntil([&] { return dlg->Loaded() && !dlg->WebView()->IsBusy(); }));
    EXPECT_EQ(url(), "tarnok-res://lua/contents.html");
    Pump(300);  // the logo and the style sheets
    Screenshot(dlg, "lua_manual");

    // A click on a contents link opens the manual at its section; the glossary link there opens
    // the glossary.
    ASSERT_TRUE(
        dlg->WebView()->RunScript("document.querySelector('a[href=\"manual.html#lib-string\"]').click()"));
    ASSERT_TRUE(PumpUntil([&] { return url() == "tarnok-res://lua/manual.html#lib-string"; })) << url();
    ASSERT_TRUE(PumpUntil([&] { return !dlg->WebView()->IsBusy(); }));
    // The manual page, scrolled down to the string library.
    wxString where;
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->WebView()->RunScript(
                   "document.title + '|' + (window.scrollY > 0 && "
                   "Math.abs(document.getElementById('lib-string').getBoundingClientRect().top) < 5)",
                   &where) &&
               where == wxString::FromUTF8("Lua 5.3 参考手册|true");
    })) << where;
    ASSERT_TRUE(
        dlg->WebView()->RunScript("document.querySelector('a[href=\"glossary.html#table\"]').click()"));
    ASSERT_TRUE(PumpUntil([&] { return url() == "tarnok-res://lua/glossary.html#table"; })) << url();

    // Closing hides the dialog, so the format page can show it again.
    dlg->Close();
    EXPECT_TRUE(PumpUntil([&] { return !dlg->IsShown(); }));
    dlg->Destroy();
    Pump(50);
}
