/*
 * Formats a time as text with a token pattern such as "YYYY-MM-DD". The pattern starts as one
 * literal piece. Each token, longest first, is searched for only in pieces that are still literal,
 * and every match is split out and replaced by its value from the local time. Values already
 * inserted are never searched again, and the total number of matches is capped.
 */
#include "core/DatePattern.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

namespace tarnok {

namespace {

// Indexed by tm_mon (0..11) and tm_wday (0..6), as localtime fills them.
constexpr std::array<const char16_t*, 12> kMonthNames = {u"January",   u"February", u"March",    u"April",
                                                         u"May",       u"June",     u"July",     u"August",
                                                         u"September", u"October",  u"November", u"December"};
constexpr std::array<const char16_t*, 12> kMonthShort = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::array<const char16_t*, 7> kDayNames = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                      u"Thursday", u"Friday", u"Saturday"};
constexpr std::array<const char16_t*, 7> kDayShort = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

// Longer tokens of a letter come before shorter ones, so that MMMM is never read as four M.
enum class Tok { MMMM, MMM, MM, M, Do, DD, D, dddd, ddd, d, YYYY, YY, A, a, HH, H, hh, h, mm, m, ss, s };
struct TokenRow {
    std::u16string_view text;
    Tok tok;
};
// Scan order: each row runs over the whole pattern before the next, so MMMM, MMM and MM are taken
// before M can split them, and Do before D.
constexpr TokenRow kTokens[] = {
    {u"MMMM", Tok::MMMM}, {u"MMM", Tok::MMM}, {u"MM", Tok::MM},     {u"M", Tok::M},     {u"Do", Tok::Do},
    {u"DD", Tok::DD},     {u"D", Tok::D},     {u"dddd", Tok::dddd}, {u"ddd", Tok::ddd}, {u"d", Tok::d},
    {u"YYYY", Tok::YYYY}, {u"YY", Tok::YY},   {u"A", Tok::A},       {u"a", Tok::a},     {u"HH", Tok::HH},
    {u"H", Tok::H},       {u"hh", Tok::hh},   {u"h", Tok::h},       {u"mm", Tok::mm},   {u"m", Tok::m},
    {u"ss", Tok::ss},     {u"s", Tok::s},
};

// Zero-pads to width, and width 0 adds no padding, so 7 gives "07" at width 2 and "7" at width 0.
// The ASCII digits are widened one by one.
std::u16string Number(long long value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string TokenValue(Tok tok, const struct tm& t) {
    // Midnight and noon both give 12, and 13 gives 1.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    const long long year = static_cast<long long>(t.tm_year) + 1900;
    switch (tok) {
        case Tok::MMMM:
            return kMonthNames[t.tm_mon];
        case Tok::MMM:
            return kMonthShort[t.tm_mon];
        case Tok::MM:
            return Number(t.tm_mon + 1, 2);
        case Tok::M:
            return Number(t.tm_mon + 1, 0);
        case Tok::Do:
            return Number(t.tm_mday, 0) + OrdinalSuffix(t.tm_mday);
        case Tok::DD:
            return Number(t.tm_mday, 2);
        case Tok::D:
            return Number(t.tm_mday, 0);
        case Tok::dddd:
            return kDayNames[t.tm_wday];
        case Tok::ddd:
            return kDayShort[t.tm_wday];
        case Tok::d:
            return Number(t.tm_wday, 0);
        case Tok::YYYY:
            return Number(year, 4);
        case Tok::YY:
            // The added 100 keeps the result in 0..99 for negative years: -5 % 100 is -5, plus 100
            // is 95.
            return Number(((year % 100) + 100) % 100, 2);
        case Tok::A:
            return t.tm_hour <= 11 ? u"AM" : u"PM";
        case Tok::a:
            return t.tm_hour <= 11 ? u"am" : u"pm";
        case Tok::HH:
            return Number(t.tm_hour, 2);
        case Tok::H:
            return Number(t.tm_hour, 0);
        case Tok::hh:
            return Number(hour12, 2);
        case Tok::h:
            return Number(hour12, 0);
        case Tok::mm:
            return Number(t.tm_min, 2);
        case Tok::m:
            return Number(t.tm_min, 0);
        case Tok::ss:
            return Number(t.tm_sec, 2);
        case Tok::s:
            return Number(t.tm_sec, 0);
    }
    return {};
}

// A piece of the pattern: literal text still open to later tokens, or the value of a token
// already taken, which no later token searches (so "March" keeps its "M", "a" and "h").
struct Piece {
    std::u16string text;
    bool literal;
};

}  // namespace

const char16_t* OrdinalSuffix(int day) {
    // Days 10 to 19 and last digits above 3 take th: 13 gives th, 22 gives nd, 31 gives st.
    if (day % 10 > 3 || day / 10 == 1) return u"th";
    switch (day % 10) {
        case 1:
            return u"st";
        case 2:
            return u"nd";
        case 3:
            return u"rd";
        default:
            return u"th";
    }
}

bool DatePatternFormat(time64_t instant, const char16_t* pattern, std::u16string& out) {
    if (!pattern) return false;
    const time_t tt = static_cast<time_t>(instant);
    // An instant that does not survive the narrowing to time_t fails instead of formatting a
    // wrapped value. On every failure, out is left unchanged.
    if (static_cast<time64_t>(tt) != instant) return false;
    struct tm local {};
    if (!localtime_r(&tt, &local)) return false;
    std::u16string_view source(pattern);
    if (source.empty()) {
        out.clear();
        return true;
    }
    // The pattern language marks taken tokens with these two characters; a pattern holding
    // them has no defined meaning.
    if (source.find_first_of(u"\u0002\u0003") != std::u16string_view::npos) return false;

    // Example: "YYYY-MM" in March 2024. The MM row splits it into literal "YYYY-" and taken "03".
    // The YYYY row then gives "2024", "-" and "03", which are joined into "2024-03".
    std::vector<Piece> pieces{{std::u16string(source), true}};
    int tokens = 0;
    for (const TokenRow& row : kTokens) {
        std::vector<Piece> next;
        next.reserve(pieces.size());
        for (Piece& piece : pieces) {
            if (!piece.literal) {
                next.push_back(std::move(piece));
                continue;
            }
            size_t start = 0;
            for (size_t hit; (hit = piece.text.find(row.text, start)) != std::u16string::npos;) {
                // Every match of every token counts toward the cap, and exceeding it fails the
                // whole call.
                if (++tokens > kMaxDatePatternTokens) return false;
                // Empty literals between adjacent tokens are not kept.
                if (hit > start) next.push_back({piece.text.substr(start, hit - start), true});
                next.push_back({TokenValue(row.tok, local), false});
                start = hit + row.text.size();
            }
            if (start < piece.text.size()) next.push_back({piece.text.substr(start), true});
        }
        pieces = std::move(next);
    }
    std::u16string result;
    for (const Piece& piece : pieces) result += piece.text;
    out = std::move(result);
    return true;
}

bool FormatNowWithDatePattern(const char16_t* pattern, std::u16string& out) {
    // Formats the current time from std::time, with the same failure cases.
    return DatePatternFormat(static_cast<time64_t>(std::time(nullptr)), pattern, out);
}

}  // namespace tarnok
