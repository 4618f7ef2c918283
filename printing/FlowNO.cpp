#include "printing/FlowNO.h"

#include <cstdint>
#include <cstdio>

#include "printing/StoreClock.h"

namespace tarnok {
namespace {

time64_t ShiftedTime(time64_t now, const FlowNO& flow) {
    const int64_t offset = flow.FDateOffset;
    if (offset == 0) return now;
    switch (flow.FDateOffsetType) {
        case 0:
            return AddYears(now, flow.FDateOffset);
        case 1:
            return AddMonths(now, flow.FDateOffset);
        case 2:
            return now + offset * 86400;
        case 3:
            return now + offset * 3600;
        case 4:
            return now + offset * 60;
        default:
            return now;
    }
}

char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool IsFlowResetDue(time64_t t, const FlowNO& flow) {
    std::tm tm{};
    if (!LocalTimeParts(t, tm)) return false;
    const int y = tm.tm_year + 1900, mo = tm.tm_mon + 1;
    char buf[64];
    switch (flow.FIndexType) {
        case 1:
            std::snprintf(buf, sizeof buf, "%d", y);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%d-%02d", y, mo);
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%d-%02d-%02d", y, mo, tm.tm_mday);
            break;
        case 8:
            std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d", y, mo, tm.tm_mday, tm.tm_hour);
            break;
        case 16:
            std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d", y, mo, tm.tm_mday, tm.tm_hour,
                          tm.tm_min);
            break;
        default:
            return false;
    }
    const std::string period = buf;
    if (flow.FUpdateTime.size() < period.size()) return true;
    for (size_t i = 0; i < period.size(); ++i)
        if (FoldAscii(flow.FUpdateTime[i]) != FoldAscii(static_cast<char16_t>(period[i]))) return true;
    return false;
}

int GenerateFlowNumbersAt(time64_t now, int count, const FlowNO& flow, std::list<std::u16string>& out) {
    out.clear();
    if (count < 1) return flow.FIndex;

    std::u16string datePart;
    if (!flow.FDateFormat.empty() && !FormatTime(ShiftedTime(now, flow), datePart, flow.FDateFormat.c_str()))
        datePart.clear();
    const std::u16string head = flow.FPrefix + datePart + flow.FInfix;

    if (flow.FIndexLength <= 0) {
        const std::u16string number = head + flow.FSuffix;
        for (int i = 0; i < count; ++i) out.push_back(number);
        return flow.FIndex;
    }

    // 64-bit so that a step near the int limits cannot overflow before the range checks.
    const int64_t minIndex = flow.FIndexMin, maxIndex = flow.FIndexMax, step = flow.FIndexStep;
    int64_t index = flow.FIndex;
    if (index > maxIndex || index < minIndex || IsFlowResetDue(now, flow))
        index = step < 0 ? maxIndex : minIndex;

    static const std::u16string kZeros = u"00000000000000000";
    for (int i = 0; i < count; ++i) {
        const std::string digits = std::to_string(index);
        const std::u16string padded = kZeros + std::u16string(digits.begin(), digits.end());
        const size_t len = static_cast<size_t>(flow.FIndexLength);
        const std::u16string indexText = len >= padded.size() ? padded : padded.substr(padded.size() - len);
        out.push_back(head + indexText + flow.FSuffix);
        if (step != 0) {
            index += step;
            if (index > maxIndex) index = minIndex;
            if (index < minIndex) index = maxIndex;
        }
    }
    return static_cast<int>(index);
}

int GenerateFlowNumbers(int count, const FlowNO& flow, std::list<std::u16string>& out) {
    return GenerateFlowNumbersAt(StoreNow(), count, flow, out);
}

}  // namespace tarnok
