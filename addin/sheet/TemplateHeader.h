#pragma once
// The field names a label template binds, read from its file's header for
// writing into row 1 of the sheet. Only the header and the field-name list are
// read; every length in them is checked against the file's length first.

#include <string>
#include <vector>

#include "printing/PrintRows.h"

namespace addin {

enum class TemplateHeaderResult {
    Ok,
    Damaged,     // not a label file, wrong total length, or a list reaching past the end
    TooOld,      // a version below 6
    BadList,     // the field-name list is not a non-empty JSON array
    Unreadable,  // the file cannot be opened or read
};

inline constexpr const char16_t* kLabelDamaged = u"标签文件已损坏！";
inline constexpr const char16_t* kLabelTooOld = u"标签版本不兼容！";
inline constexpr const char16_t* kBadFieldList = u"数据源格式不正确！";
inline constexpr const char16_t* kLabelUnreadable = u"读取失败";

// The list's names in order without repeats (elements that are not texts are
// skipped), then the copies field "$打印份数$" unless the list holds it; names is left empty on
// any failure.
TemplateHeaderResult ReadTemplateFieldNames(const std::string& path, std::vector<std::u16string>& names);
// The same over a file's bytes.
TemplateHeaderResult ParseTemplateFieldNames(const std::vector<uint8_t>& bytes, uint64_t fileSize,
                                             std::vector<std::u16string>& names);

}  // namespace addin
