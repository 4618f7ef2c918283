#pragma once
// The key text of a print record, shared by the key check and the log rows so
// that what is checked is exactly what is logged.

#include <json/value.h>

#include <string>

namespace tarnok {

// A string member as it is, an integer as its decimal text, a real as "%.7f" with trailing zeros
// cut (one kept after the point). False, with out empty, when the record is not an object or the
// member is missing, null, of another kind or an empty text: an empty key counts as missing.
bool RecordKeyText(const Json::Value& record, const std::string& keyField, std::string& out);

}  // namespace tarnok
