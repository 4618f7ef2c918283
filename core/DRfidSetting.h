#pragma once
// DRfidSetting: the label's RFID write definition and its JSON text, kept in
// the paper's rfidJson.

#include <string>

namespace tarnok {

// The label's RFID write settings.
class DRfidSetting {
public:
    int valid = 0;
    int readonly = 0;    // lock the tag after writing
    int type = 0;        // 0 high frequency, 1 ultra-high frequency
    int hex = 1;         // content is a hexadecimal string
    int formatType = 0;  // FieldFormatType of the bound value
    int mimeType = 0;    // high frequency: 0 URL, 1 text
    int areaType = 0;    // ultra-high frequency: 0 EPC, 1 user memory
    std::u16string dataSource;
    std::u16string format;
    std::u16string text;

    // Replaces out with the JSON text (members in key order, styled).
    void ToJson(std::string& out) const;
    // Reads the JSON text; false for malformed, incomplete or mistyped text, in
    // which case the record keeps its reset values (every integer 0).
    bool FromJson(const std::string& utf8);
};

}  // namespace tarnok
