#include <gtest/gtest.h>
#include <json/reader.h>

#include "printing/RecordKeys.h"

namespace {

TEST(RecordKeyText, NumbersAreKeysAndEmptyTextIsMissing) {
    const struct {
        const char* record;
        bool ok;
        const char* text;
    } cases[] = {
        {R"({"K":"A-1"})", true, "A-1"},
        {R"({"K":123})", true, "123"},  // logged as its text, so a repeat is found
        {R"({"K":-5})", true, "-5"},
        {R"({"K":18446744073709551615})", true, "18446744073709551615"},
        {R"({"K":1.5})", true, "1.5"},
        {R"({"K":2.0})", true, "2.0"},
        {R"({"K":""})", false, ""},
        {R"({"K":null})", false, ""},
        {R"({"K":true})", false, ""},
        {R"({"K":[1]})", false, ""},
        {R"({"k":"case matters"})", false, ""},
        {R"(["K"])", false, ""},
    };
    for (const auto& c : cases) {
        Json::Value record;
        ASSERT_TRUE(Json::Reader().parse(c.record, record)) << c.record;
        std::string text = "stale";
        EXPECT_EQ(tarnok::RecordKeyText(record, "K", text), c.ok) << c.record;
        EXPECT_EQ(text, c.text) << c.record;
    }
}

}  // namespace
