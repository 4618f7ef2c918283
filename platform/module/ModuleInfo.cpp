#include "platform/module/ModuleInfo.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>

namespace module {

namespace {

// Limits that keep a damaged or hostile file from making us read gigabytes.
constexpr uint64_t kMaxSections = 1u << 20;
constexpr uint64_t kMaxNameTable = 16u << 20;
constexpr uint64_t kMaxSection = 1u << 20;

class ElfReader {
public:
    explicit ElfReader(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<uint64_t>(in_.tellg());
        }
    }
    bool ok() const { return static_cast<bool>(in_); }

    bool Read(uint64_t offset, uint64_t count, std::string& out) {
        if (offset > size_ || count > size_ - offset) return false;
        out.resize(count);
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        return count == 0 || static_cast<bool>(in_.read(out.data(), static_cast<std::streamsize>(count)));
    }
    // An unsigned field of width bytes at offset within a record, in the file's byte order.
    uint64_t Field(const std::string& record, size_t offset, size_t width) const {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            const auto b = static_cast<uint8_t>(record[offset + i]);
            if (bigEndian)
                v |= static_cast<uint64_t>(b) << (8 * (width - 1 - i));
            else
                v |= static_cast<uint64_t>(b) << (8 * i);
        }
        return v;
    }
    bool bigEndian = false;

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

struct Section {
    uint64_t name = 0, type = 0, offset = 0, size = 0, link = 0;
};

}  // namespace

bool ReadModuleSection(const std::string& path, const std::string& section, std::string& bytes,
                       std::string& error) {
    ElfReader f(path);
    if (!f.ok()) {
        error = "cannot open " + path;
        return false;
    }
    std::string header;
    if (!f.Read(0, 64, header) && !f.Read(0, 52, header)) {
        error = "not an ELF file: " + path;
        return false;
    }
    if (header.compare(0, 4,
                       "\x7f"
                       "ELF") != 0 ||
        (header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2)) {
        error = "not an ELF file: " + path;
        return false;
    }
    const bool wide = header[4] == 2;
    f.bigEndian = header[5] == 2;
    if (wide && header.size() < 64) {
        error = "damaged ELF header: " + path;
        return false;
    }
    // Offsets of the header fields and of the section header's fields, 32- or 64-bit.
    const uint64_t shoff = wide ? f.Field(header, 0x28, 8) : f.Field(header, 0x20, 4);
    const uint64_t entsize = f.Field(header, wide ? 0x3A : 0x2E, 2);
    uint64_t count = f.Field(header, wide ? 0x3C : 0x30, 2);
    uint64_t strndx = f.Field(header, wide ? 0x3E : 0x32, 2);
    const uint64_t minEntry = wide ? 0x40 : 0x28;
    if (shoff == 0) {
        error = "no section table: " + path;
        return false;
    }
    if (entsize < minEntry) {
        error = "damaged section table: " + path;
        return false;
    }
    auto readSection = [&](uint64_t index, Section& s) {
        std::string rec;
        if (!f.Read(shoff + index * entsize, minEntry, rec)) return false;
        s.name = f.Field(rec, 0, 4);
        s.type = f.Field(rec, 4, 4);
        s.offset = wide ? f.Field(rec, 0x18, 8) : f.Field(rec, 0x10, 4);
        s.size = wide ? f.Field(rec, 0x20, 8) : f.Field(rec, 0x14, 4);
        s.link = wide ? f.Field(rec, 0x28, 4) : f.Field(rec, 0x18, 4);
        return true;
    };
    // Very many sections: the counts live in section 0.
    Section first;
    if (!readSection(0, first)) {
        error = "damaged section table: " + path;
        return false;
    }
    if (count == 0) count = first.size;
    if (strndx == 0xFFFF) strndx = first.link;
    if (count > kMaxSections || strndx >= count) {
        error = "damaged section table: " + path;
        return false;
    }
    Section names;
    std::string nameTable;
    if (!readSection(strndx, names) || names.size > kMaxNameTable ||
        !f.Read(names.offset, names.size, nameTable)) {
        error = "damaged section names: " + path;
        return false;
    }
    for (uint64_t i = 1; i < count; ++i) {
        Section s;
        if (!readSection(i, s)) {
            error = "damaged section table: " + path;
            return false;
        }
        if (s.name >= nameTable.size()) continue;
        const char* name = nameTable.c_str() + s.name;
        if (section != name) continue;
        constexpr uint64_t kNoBits = 8;  // SHT_NOBITS: no bytes in the file
        if (s.type == kNoBits || s.size > kMaxSection || !f.Read(s.offset, s.size, bytes)) {
            error = "damaged section " + section + ": " + path;
            return false;
        }
        while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        return true;
    }
    error = "no section " + section + ": " + path;
    return false;
}

bool NormalizeGuid(std::string_view text, std::string& guid) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    std::string out = "{";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    guid = out + "}";
    return true;
}

bool ParseTypeLibrary(std::string_view text, std::vector<TypeInfo>& types, std::string& error) {
    std::vector<TypeInfo> out;
    size_t lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            const size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            if (i > start) words.push_back(line.substr(start, i - start));
        }
        if (words.empty()) continue;
        TypeInfo t;
        if (words.size() != 3 || !NormalizeGuid(words[2], t.guid)) {
            error = "malformed type library line " + std::to_string(lineNo);
            return false;
        }
        t.kind = words[0] == "library"     ? TypeKind::Library
                 : words[0] == "coclass"   ? TypeKind::Coclass
                 : words[0] == "interface" ? TypeKind::Interface
                                           : TypeKind::Other;
        t.name = std::string(words[1]);
        out.push_back(std::move(t));
    }
    types = std::move(out);
    return true;
}

bool ReadTypeLibrary(const std::string& path, std::vector<TypeInfo>& types, std::string& error) {
    std::string text;
    return ReadModuleSection(path, kTypeLibrarySection, text, error) && ParseTypeLibrary(text, types, error);
}

bool FirstCoclass(const std::string& path, std::string& clsid, std::string& progId) {
    std::vector<TypeInfo> types;
    std::string error;
    if (!ReadTypeLibrary(path, types, error)) return false;
    std::string library;
    for (const TypeInfo& t : types) {
        if (t.kind == TypeKind::Library && library.empty()) library = t.name;
        if (t.kind == TypeKind::Coclass) {
            clsid = t.guid;
            progId = library.empty() ? t.name : library + "." + t.name;
            return true;
        }
    }
    return false;
}

bool ParseProductVersion(std::string_view text, ProductVersion& version) {
    uint16_t parts[4];
    for (int i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot == 0) return false;
        const std::string_view part = text.substr(0, dot);
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || ptr != part.data() + part.size() || value > 0xFFFF) return false;
        parts[i] = static_cast<uint16_t>(value);
        text = i < 3 ? text.substr(dot + 1) : std::string_view();
    }
    version = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool ReadProductVersion(const std::string& path, ProductVersion& version) {
    std::string text, error;
    return ReadModuleSection(path, kVersionSection, text, error) && ParseProductVersion(text, version);
}

}  // namespace module
