#include "printing/RecordKeys.h"

#include <cstdio>

namespace tarnok {

bool RecordKeyText(const Json::Value& record, const std::string& keyField, std::string& out) {
    out.clear();
    if (!record.isObject() || !record.isMember(keyField)) return false;
    const Json::Value& v = record[keyField];
    switch (v.type()) {
        case Json::stringValue:
            out = v.asString();
            break;
        case Json::intValue:
            out = std::to_string(v.asLargestInt());
            break;
        case Json::uintValue:
            out = std::to_string(v.asLargestUInt());
            break;
        case Json::realValue: {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.7f", v.asDouble());
            out = buf;
            while (out.size() > 2 && out.back() == '0' && out[out.size() - 2] != '.') out.pop_back();
            break;
        }
        default:
            break;
    }
    return !out.empty();
}

}  // namespace tarnok
