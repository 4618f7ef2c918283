#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/DatePattern.h"
#include "core/TextHelpers.h"

using namespace tarnok;

namespace {

// Tests run with TZ=UTC, so the local time of an instant is its UTC time.
time64_t At(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<time64_t>(timegm(&t));
}

std::string Format(time64_t when, const char16_t* pattern) {
    std::u16string out = u"<unchanged>";
    if (!DatePatternFormat(when, pattern, out)) return "<false>";
    return WideStringToUtf8(out);
}

struct Row {
    const char16_t* pattern;
    const char* expected;
    const char* why;
};

}  // namespace

TEST(DatePattern, PatternsOnOneInstant) {
    const time64_t tuesday = At(2024, 3, 5, 14, 7, 9);  // a Tuesday
    const Row rows[] = {
        {u"YYYY-MM-DD", "2024-03-05", "worked example"},
        {u"YYYY年M月D日", "2024年3月5日", "worked example: Chinese text is copied"},
        {u"Do MMMM YYYY, dddd", "5th March 2024, Tuesday", "worked example: names are not searched again"},
        {u"MMM D, YY", "Mar 5, 24", "worked example"},
        {u"hh:mm:ss A", "02:07:09 PM", "worked example"},
        {u"H:m:s a", "14:7:9 pm", "worked example"},
        {u"Date", "5pmte", "tokens inside words: D and a"},
        {u"dd", "22", "no dd token: the weekday number twice"},
        {u"No.- 123", "No.- 123", "no token: copied unchanged"},
        {u"MMMMM", "March3", "longest first: MMMM then M"},
        {u"MMMMMMMM", "MarchMarch", "eight M give the name twice"},
        {u"DDo", "55th", "Do is taken before D"},
        {u"yyyy Y S Mo", "yyyy Y S 3o", "no yyyy, Y, S or Mo token"},
        {u"ddd d", "Tue 2", "short weekday and weekday number"},
        {u"", "", "empty pattern: empty text and success"},
    };
    for (const Row& row : rows) EXPECT_EQ(Format(tuesday, row.pattern), row.expected) << row.why;
}

TEST(DatePattern, HourAndDayEdges) {
    EXPECT_EQ(Format(At(2024, 3, 5, 0, 0, 0), u"hh h A a HH H"), "12 12 AM am 00 0");
    EXPECT_EQ(Format(At(2024, 3, 5, 12, 0, 0), u"hh A"), "12 PM");
    EXPECT_EQ(Format(At(2024, 3, 5, 11, 0, 0), u"hh A"), "11 AM");
    EXPECT_EQ(Format(At(2024, 3, 5, 23, 0, 0), u"hh a"), "11 pm");
    EXPECT_EQ(Format(At(2024, 3, 5, 0, 0, 0), u"YYYY年MM月DD日 HH hh A"), "2024年03月05日 00 12 AM");
    EXPECT_EQ(Format(At(2009, 1, 1, 0, 0, 0), u"YY"), "09");

    // Ordinal suffixes, day by day.
    const struct {
        int day;
        const char16_t* suffix;
    } days[] = {{1, u"st"},  {2, u"nd"},  {3, u"rd"},  {4, u"th"},  {10, u"th"}, {11, u"th"}, {12, u"th"},
                {13, u"th"}, {20, u"th"}, {21, u"st"}, {22, u"nd"}, {23, u"rd"}, {30, u"th"}, {31, u"st"}};
    for (const auto& d : days) EXPECT_EQ(std::u16string(OrdinalSuffix(d.day)), d.suffix) << d.day;
    EXPECT_EQ(Format(At(2024, 1, 31, 0, 0, 0), u"Do"), "31st");
}

TEST(DatePattern, RefusalsLeaveTheOutputAlone) {
    const time64_t when = At(2024, 3, 5, 14, 7, 9);
    std::u16string out = u"kept";
    EXPECT_FALSE(DatePatternFormat(when, nullptr, out));
    EXPECT_FALSE(DatePatternFormat(when, u"YYYY\u0002", out));
    EXPECT_FALSE(DatePatternFormat(when, u"\u0003MM", out));
    // An instant the local-time conversion cannot hold.
    EXPECT_FALSE(DatePatternFormat(INT64_MAX, u"YYYY", out));
    EXPECT_EQ(out, u"kept");

    // At the token limit the pattern is evaluated; one past it is refused.
    std::u16string exactly;
    for (int i = 0; i < kMaxDatePatternTokens; ++i) exactly += u"s ";
    ASSERT_TRUE(DatePatternFormat(when, exactly.c_str(), out));
    EXPECT_EQ(out.size(), static_cast<size_t>(kMaxDatePatternTokens) * 2);
    out = u"kept";
    EXPECT_FALSE(DatePatternFormat(when, (exactly + u"s").c_str(), out));
    EXPECT_EQ(out, u"kept");
}

TEST(DatePattern, NamesIgnoreTheProcessLocale) {
    // Whatever locale the process runs under, the names stay English.
    const char* old = setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(Format(At(2024, 12, 1, 9, 0, 0), u"dddd MMMM"), "Sunday December");
    setlocale(LC_ALL, saved.c_str());

    std::u16string now;
    EXPECT_TRUE(FormatNowWithDatePattern(u"YYYY", now));
    EXPECT_EQ(now.size(), 4u);
}
