#pragma once
// A serial-number definition (the row of the serial-number store) and the number
// generator: prefix + date part + infix + zero-padded index + suffix, the index
// stepping from number to number and restarting with each new period.

#include <list>
#include <string>

#include "core/TextHelpers.h"

namespace tarnok {

struct FlowNO {
    std::u16string FID;
    std::u16string FName;
    std::u16string FPrefix;
    std::u16string FDateFormat = u"%Y%m%d";
    std::u16string FInfix;
    int FDateOffset = 0;
    int FDateOffsetType = 2;  // 0 years, 1 months, 2 days, 3 hours, 4 minutes
    int FIndex = 0;
    int FIndexMin = 0;
    int FIndexMax = 99999;
    int FIndexStep = 1;
    int FIndexLength = 5;
    int FIndexType = 4;  // reset period: 1 year, 2 month, 4 day, 8 hour, 16 minute, else never
    std::u16string FSuffix;
    std::u16string FUpdateTime;  // local time of the last insert or commit
};

// Fills out with count numbers computed at the store clock's current time and returns the index
// the next number would carry (FIndex, and no numbers, when count < 1).
int GenerateFlowNumbers(int count, const FlowNO& flow, std::list<std::u16string>& out);
// The same at a given time.
int GenerateFlowNumbersAt(time64_t now, int count, const FlowNO& flow, std::list<std::u16string>& out);

// Whether the index restarts at time t: FUpdateTime lies in an earlier period of FIndexType.
bool IsFlowResetDue(time64_t t, const FlowNO& flow);

}  // namespace tarnok
