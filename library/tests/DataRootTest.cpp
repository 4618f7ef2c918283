// The data root rule.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "library/DataRoot.h"

using namespace tarnok;

namespace {

// One row of the rule table: the environment the resolver sees, whether the executable folder
// counts as writable, and the root it must choose.
struct RootCase {
    const char* note;
    std::map<std::string, std::string> env;
    bool moduleWritable;
    const char* expected;
};

TEST(DataRoot, RuleTable) {
    const RootCase cases[] = {
        {"override wins over a writable executable folder",
         {{"TARNOK_DATA_ROOT", "/data/x"}},
         true,
         "/data/x"},
        {"a writable executable folder (build tree)",
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
         true,
         "/opt/t/bin"},
        {"installed read-only: XDG_DATA_HOME",
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
         false,
         "/xdg/tarnok"},
        {"no XDG_DATA_HOME: its default under HOME",
         {{"HOME", "/home/u"}},
         false,
         "/home/u/.local/share/tarnok"},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
         false,
         "/home/u/.local/share/tarnok"},
        {"an empty override counts as unset",
         {{"TARNOK_DATA_ROOT", ""}, {"HOME", "/h"}},
         false,
         "/h/.local/share/tarnok"},
        {"nothing to go by", {}, false, ""},
    };
    for (const auto& c : cases) {
        DataRootSources s;
        // Every row shares this executable folder. It is the expected root whenever it is writable
        // and no override is set.
        s.moduleFolder = "/opt/t/bin";
        // Only the row's map is seen; a name the map lacks reads as unset (nullptr).
        s.getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // Only the executable folder can ever be writable, and only in rows that say so.
        s.writable = [&](const std::string& f) { return f == "/opt/t/bin" && c.moduleWritable; };
        // A row with nothing to go by expects an empty root.
        EXPECT_EQ(ResolveDataRoot(s), c.expected) << c.note;
    }
}

}  // namespace
