/*
 * Reads the field-name list a label template carries right after its fixed-size header. ListLength
 * has the format code check the header, then takes the list's length from offset 176 and requires
 * header plus list to fit in the file's size. ParseList decodes the list as a JSON array of names
 * and always ends it with the copies field. ReadTemplateFieldNames reads the header alone, then
 * exactly header plus list, and hands the second read to ParseTemplateFieldNames, which repeats
 * every check on those bytes.
 */
#include "addin/sheet/TemplateHeader.h"

#include <json/json.h>

#include <algorithm>
#include <cstdint>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "platform/win/Files.h"

namespace addin {
namespace {

// This stored length counts the list's terminating NUL.
constexpr size_t kFieldListLengthOffset = 176;  // in the paper block, counted with its NUL

// Little-endian: the byte at offset is the lowest. The shifts are done on uint32_t before the cast
// to a signed value.
int32_t I32At(const std::vector<uint8_t>& b, size_t offset) {
    return static_cast<int32_t>(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 |
                                uint32_t(b[offset + 2]) << 16 | uint32_t(b[offset + 3]) << 24);
}

// The list's length from a checked header, and whether it stays within the file.
TemplateHeaderResult ListLength(const std::vector<uint8_t>& head, uint64_t fileSize, uint64_t& length) {
    // Only TooOld gets its own result; every other non-Ok status is reported as Damaged.
    switch (tarnok::vmq::CheckHeaderOfFile(head.data(), head.size(), fileSize)) {
        case tarnok::vmq::ParseStatus::Ok:
            break;
        case tarnok::vmq::ParseStatus::TooOld:
            return TemplateHeaderResult::TooOld;
        default:
            return TemplateHeaderResult::Damaged;
    }
    const int32_t stored = I32At(head, kFieldListLengthOffset);
    // A zero or negative stored length means no list at all.
    length = stored > 0 ? static_cast<uint64_t>(stored) : 0;
    // The sum is taken in 64 bits, so a stored length near 2^31 cannot wrap past fileSize.
    if (uint64_t{tarnok::vmq::kHeaderSize} + length > fileSize) return TemplateHeaderResult::Damaged;
    return TemplateHeaderResult::Ok;
}

// A linear search that keeps the first occurrence and its position.
void AddOnce(std::vector<std::u16string>& names, std::u16string name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

// The trailing NULs are cut before parsing. Anything that is not a non-empty JSON array is
// BadList, and strings are the only elements kept. For example, ["FCode","FName","FCode",5] gives
// FCode, FName, then the copies field. A length of 0 gives the copies field alone.
TemplateHeaderResult ParseList(const uint8_t* text, size_t length, std::vector<std::u16string>& names) {
    names.clear();
    if (length > 0) {
        // The stored length counts the terminating NUL.
        size_t end = length;
        while (end > 0 && text[end - 1] == 0) --end;
        Json::Value root;
        if (!tarnok::ReadJson(std::string_view(reinterpret_cast<const char*>(text), end), root) ||
            !root.isArray() || root.empty())
            return TemplateHeaderResult::BadList;
        for (const auto& item : root)
            if (item.isString()) AddOnce(names, tarnok::Utf8StringToWide(item.asString()));
    }
    AddOnce(names, tarnok::kFieldCopiesW);
    return TemplateHeaderResult::Ok;
}

}  // namespace

TemplateHeaderResult ParseTemplateFieldNames(const std::vector<uint8_t>& bytes, uint64_t fileSize,
                                             std::vector<std::u16string>& names) {
    names.clear();
    uint64_t length = 0;
    TemplateHeaderResult result = ListLength(bytes, fileSize, length);
    if (result != TemplateHeaderResult::Ok) return result;
    // The bytes given may be fewer than fileSize claims; this keeps the list pointer and length
    // within the vector.
    if (tarnok::vmq::kHeaderSize + length > bytes.size()) return TemplateHeaderResult::Damaged;
    result = ParseList(bytes.data() + tarnok::vmq::kHeaderSize, static_cast<size_t>(length), names);
    // Keeps names empty on every failure, as the header promises.
    if (result != TemplateHeaderResult::Ok) names.clear();
    return result;
}

TemplateHeaderResult ReadTemplateFieldNames(const std::string& path, std::vector<std::u16string>& names) {
    names.clear();
    std::vector<uint8_t> head;
    uint64_t fileSize = 0;
    // ListLength below judges this head and the fileSize this call reports.
    if (!win::ReadFileHead(path, tarnok::vmq::kHeaderSize, head, fileSize))
        return TemplateHeaderResult::Unreadable;
    uint64_t length = 0;
    TemplateHeaderResult result = ListLength(head, fileSize, length);
    if (result != TemplateHeaderResult::Ok) return result;
    // Only the header and the list are read: the list stays within the file, checked above.
    std::vector<uint8_t> bytes;
    uint64_t sizeNow = 0;
    // The cast cannot overflow, because ListLength has just bounded header plus length by
    // fileSize.
    if (!win::ReadFileHead(path, static_cast<size_t>(tarnok::vmq::kHeaderSize + length), bytes, sizeNow))
        return TemplateHeaderResult::Unreadable;
    // A file that changed in between is judged on what was read.
    return ParseTemplateFieldNames(bytes, sizeNow, names);
}

}  // namespace addin
