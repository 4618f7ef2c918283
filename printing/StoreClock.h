#pragma once
// The clock of the stores (log rows, serial numbers, PDF file names), behind a
// seam so tests can fix it; and the local-time texts those stores write.

#include <ctime>
#include <functional>
#include <string>

#include "core/TextHelpers.h"

namespace tarnok {

// Seconds since 1970 UTC from the installed clock (the system clock by default).
time64_t StoreNow();
// Installs a clock; an empty function restores the system clock.
void SetStoreClock(std::function<time64_t()> clock);

// t broken down in the local zone; false when it cannot be.
bool LocalTimeParts(time64_t t, std::tm& out);
// "%d-%02d-%02d %02d:%02d:%02d" of t in local time ("" when t cannot be converted).
std::string LocalTimeText(time64_t t);
// Local midnight (00:00:00) of the day that holds t.
time64_t LocalMidnight(time64_t t);
// Local midnight that starts the day after the one holding t: 23, 24 or 25 hours after
// LocalMidnight(t), as daylight saving time makes that day.
time64_t NextLocalMidnight(time64_t t);

}  // namespace tarnok
