#pragma once
// The private-profile settings store over one ini file (UTF-16 in, UTF-8 in the
// file). Every call reads or writes the file afresh; nothing is cached. Writes are
// atomic (temporary file, then rename) and never put a line break into the file.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnok {

class CIniFile {
public:
    // A value read through GetString holds at most this many characters.
    static constexpr uint32_t kMaxValueChars = 259;

    CIniFile() = default;
    explicit CIniFile(const std::u16string& path) : path_(path) {}
    virtual ~CIniFile() = default;

    void SetPath(const std::u16string& path) { path_ = path; }
    const std::u16string& GetPath() const { return path_; }

    // The value ("" when missing), cut to 259 characters; returns its length.
    uint32_t GetString(const std::u16string& section, const std::u16string& key, std::u16string& out) const;
    // The private-profile integer read with the caller's default.
    int GetInt(const std::u16string& section, const std::u16string& key, int def) const;
    bool WriteInt(const std::u16string& section, const std::u16string& key, int value);
    // False (old value kept) for a value with a line break and for names that cannot be written.
    bool WriteString(const std::u16string& section, const std::u16string& key, const std::u16string& value);
    // Several keys of one section in one replacement of the file: all of them or none (false then).
    bool WriteValues(const std::u16string& section,
                     const std::vector<std::pair<std::u16string, std::u16string>>& values);
    bool DeleteKey(const std::u16string& section, const std::u16string& key);
    bool DeleteSection(const std::u16string& section);

    // Section names in file order, as many as fit the list buffer of 512 x 50 + 1 characters (whole
    // names only), stopping at an empty name; returns the list's character count (each name and
    // its terminator).
    uint32_t GetSectionNames(std::vector<std::u16string>& out) const;

private:
    std::u16string path_;
    int sectionNameChars_ = 512;
    int maxSections_ = 50;
};

}  // namespace tarnok
