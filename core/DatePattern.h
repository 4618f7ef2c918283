#pragma once
// Date patterns of date inputs: letter tokens (YYYY, MM, Do, dddd, hh, A, ...)
// stand for parts of a local date and time, every other character is copied.
// Month and weekday names are fixed English texts, whatever the process locale.

#include <string>

#include "core/TextHelpers.h"

namespace tarnok {

// Formats `instant` (seconds since 1970 UTC, broken down in the local zone) with
// `pattern`. False, out untouched, for a null pattern, an instant the local-time
// conversion refuses, a pattern holding U+0002 or U+0003 (the marker characters
// of the pattern language) or more than kMaxDatePatternTokens tokens. An empty
// pattern gives an empty text and true.
bool DatePatternFormat(time64_t instant, const char16_t* pattern, std::u16string& out);
inline constexpr int kMaxDatePatternTokens = 9999;

// DatePatternFormat at the current time.
bool FormatNowWithDatePattern(const char16_t* pattern, std::u16string& out);

// "st", "nd", "rd" or "th" for a positive day number.
const char16_t* OrdinalSuffix(int day);

}  // namespace tarnok
