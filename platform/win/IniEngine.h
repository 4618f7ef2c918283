#pragma once
// Private-profile (ini) files in place of the Windows private-profile functions.
//
// Format: "[section]" header lines and "key=value" lines; anything else (blank
// lines, ";" comments, stray text) is kept as it is when the file is rewritten.
// Section and key names compare without regard to ASCII letter case; the first
// section (and the first key in it) of a given name is the one read and written,
// and sections are listed in file order. Names and values are UTF-8 ('/' paths);
// a UTF-8 byte-order mark is skipped and kept. A value read back has the
// surrounding blanks removed, and one pair of matching surrounding quotes.
//
// Every write reads the file afresh, changes it in memory and replaces it through
// WriteFileAtomic, so a reader (or a crash) sees the old file or the new one. A
// write that creates content creates the file (never its folder). Writes within
// this process are serialised; nothing is cached between calls.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {

// The value of key in section, or def (trailing blanks removed) when the file,
// the section or the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path);

// True and the value when the key exists (an empty value included).
bool FindPrivateProfileString(const std::string& section, const std::string& key, std::string& out,
                              const std::string& path);

// The integer value of the key: optional blanks and sign, then the leading
// decimal digits (wrapping like the 32-bit Windows read); a value that does not
// start with a number reads as 0; a missing or empty value gives def.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);

// The entries of the first section of that name in one read of the file, for readers of many
// keys: keys folded to ASCII lower case (the first of each name kept), values as
// GetPrivateProfileString gives them. False when the file is missing or cannot be read; a
// missing section gives true and no entries.
bool ReadPrivateProfileSection(const std::string& section, const std::string& path,
                               std::unordered_map<std::string, std::string>& out);
// A value read as GetPrivateProfileInt reads it; def for an empty value.
int ProfileIntValue(const std::string& value, int def);

// Section names in file order (duplicates included, as the file holds them).
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path);

// Key names of the first section of that name, in file order.
std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& path);

// Windows semantics: key null deletes the whole section; value null deletes the
// key; otherwise key=value is written, creating the file, the section and the key
// as needed. A value that would read back changed (surrounding blanks, or one
// pair of surrounding quotes) is written in double quotes, so it reads back as
// written. False, and the file untouched, when a name or value would break the
// line format (a line break or NUL anywhere, an empty name, '=' in a key, ']' in a
// section name, a key starting with '[' or ';'), when an existing file cannot be
// read, when the file would grow past the size a reader accepts (16 MiB), or
// when the file cannot be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path);

// The same through strings.
bool WritePrivateProfileValue(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& path);
// Several keys of one section in one replacement of the file: all of them or none.
bool WritePrivateProfileValues(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& values,
                               const std::string& path);
bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& path);
bool DeletePrivateProfileSection(const std::string& section, const std::string& path);

}  // namespace win
