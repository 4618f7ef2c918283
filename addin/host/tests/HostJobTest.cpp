// The host's job protocol: what a request must hold and the answers' texts.
#include <gtest/gtest.h>

#include "addin/host/HostJob.h"
#include "core/TextHelpers.h"

namespace {

using namespace tarnok;

// One request and its expected outcome; error need only be a prefix of the message ParseHostJob
// writes.
struct ParseCase {
    std::string request;
    bool ok;
    const char* error;  // the start of the message
};

template <size_t N>
void ExpectParses(const ParseCase (&cases)[N]) {
    for (const ParseCase& c : cases) {
        // Each failure then prints the request that caused it.
        SCOPED_TRACE(c.request);
        HostJob job;
        std::string error;
        EXPECT_EQ(c.ok, ParseHostJob(c.request, job, error));
        // rfind at position 0 returns 0 only when the message starts with c.error. An empty prefix
        // always matches, so accepted cases do not check that error stays empty.
        EXPECT_EQ(0u, error.rfind(c.error, 0)) << error;
    }
}

TEST(HostJob, PrintRequestsAndTheirRefusals) {
    // The 1000-deep bracket request must be refused as unparsable. The raw NUL byte is appended to
    // a std::string because a C string would end at it.
    const ParseCase cases[] = {
        {R"({"command":"print","label":"/l/a.vmq","rows":[{"A":"1"},{"A":"2"}]})", true, ""},
        {R"({"command":"print","label":"/l/a.vmq"})", true, ""},
        {R"({"command":"print","label":"/l/a.vmq","rows":[],"flag":0})", true, ""},
        {R"({"command":"print","rows":[]})", false, "\"label\" must name"},
        {R"({"command":"print","label":"","rows":[]})", false, "\"label\" must name"},
        {R"({"command":"print","label":"/a","rows":{"A":1}})", false, "\"rows\" must be an array"},
        {R"({"command":"print","label":"/a","flag":2})", false, "\"flag\" must be 0 or 1"},
        {R"({"command":"design"})", false, "unknown command: design"},
        {R"({"label":"/a"})", false, "\"command\" is missing"},
        {R"([1,2])", false, "the request must be a JSON object"},
        {R"({"command":"print",)", false, "the request is not JSON"},
        {"", false, "the request is not JSON"},
        {R"({"command":"print","label":"/l/a.vmq","rows":)" + std::string(1000, '[') +
             std::string(1000, ']') + "}",
         false, "the request is not JSON"},
        {std::string(R"({"command":"print","label":"/l/a.vmq\u0000/etc/passwd"})"), false,
         "\"label\" holds a NUL character"},
        {std::string(R"({"command":"print","label":"/l/a.vmq)") + '\0' + R"("})", false,
         "\"label\" holds a NUL character"},
    };
    ExpectParses(cases);
    HostJob job;
    std::string error;
    // Label and row text are non-ASCII, to check that the UTF-8 input comes through intact.
    ASSERT_TRUE(ParseHostJob(R"({"command":"print","label":"/标签/a.vmq","rows":[{"名称":"苹果"}],"flag":0})",
                             job, error));
    EXPECT_EQ("print", job.command);
    // The label comes back as UTF-16.
    EXPECT_EQ(u"/标签/a.vmq", job.label);
    // rows holds the array re-serialized as compact JSON text, not the request's substring.
    EXPECT_EQ(R"([{"名称":"苹果"}])", job.rows);
    EXPECT_NE(std::string::npos, job.rows.find("苹果")) << "rows pass on as UTF-8 JSON";
    EXPECT_EQ(0, job.flag);
    EXPECT_TRUE(job.request.isMember("flag")) << "the whole request stays for later commands";
}

TEST(HostJob, SheetRequestsGoToTheSheetParser) {
    const ParseCase cases[] = {
        {R"({"command":"sheet","action":"PrintLine","window":"0x3a00007",
            "sheet":{"isWorksheet":true,"activeRow":3,"rows":[{"row":1,"cells":["FCode"]},{"row":3,"cells":["A-1"]}]}})",
         true, ""},
        {R"({"command":"sheet","action":"DesignLabel"})", true, ""},
        {R"({"command":"sheet","action":"Delete"})", false, "unknown action"},
        {R"({"command":"sheet","action":"PrintPage","sheet":{"rows":[{"row":2,"cells":[]},{"row":2,"cells":[]}]}})",
         false, "row 2 is given twice"},
        {R"({"command":"sheet","action":"PrintPage","sheet":[]})", false, "\"sheet\" is not an object"},
        {R"({"command":"sheet","action":)" + std::string(1000, '[') + std::string(1000, ']') + "}", false,
         "the request is not JSON"},
    };
    ExpectParses(cases);
    HostJob job;
    std::string error;
    // Reparses the first case to check the fields it fills.
    ASSERT_TRUE(ParseHostJob(cases[0].request, job, error)) << error;
    EXPECT_EQ("sheet", job.command);
    EXPECT_EQ(addin::SheetAction::PrintLine, job.sheet.action);
    EXPECT_EQ("0x3a00007", job.sheet.window);
    EXPECT_EQ(3, job.sheet.sheet.activeRow);
    // Rows are keyed by row number, so rows 1 and 3 give two entries and at(3) finds the second.
    ASSERT_EQ(2u, job.sheet.sheet.rows.size());
    EXPECT_EQ(u"A-1", job.sheet.sheet.rows.at(3).at(0).text);
}

TEST(HostJob, AnswersAndExitStatus) {
    // Quotes are escaped, non-ASCII text stays UTF-8, and the answer ends with a newline.
    EXPECT_EQ("{\"error\":\"标签 \\\"x\\\"\"}\n", HostErrorJson("标签 \"x\""));
    // The exit status is 0 when "failture" is 0, 1 when it is not, and 2 for an error answer.
    EXPECT_EQ(0, ExitStatusOfResult(R"({"total":2,"failture":0,"items":[]})"));
    EXPECT_EQ(1, ExitStatusOfResult(R"({"total":2,"failture":1,"items":[]})"));
    EXPECT_EQ(2, ExitStatusOfResult(R"({"error":"x"})"));
}

}  // namespace
