#include "platform/win/IniEngine.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/win/Files.h"

namespace win {
namespace {

// Settings files are small; anything larger is not one of ours and is left alone.
constexpr size_t kMaxIniBytes = 16u * 1024u * 1024u;

std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

struct Line {
    std::string raw;       // the line as read (without its line break)
    bool isEntry = false;  // key=value
    std::string key;       // trimmed
    std::string value;     // trimmed, quotes still on
};

struct Section {
    bool hasHeader = false;  // false only for the lines before the first header
    std::string headerRaw;
    std::string name;
    std::vector<Line> lines;
};

struct IniText {
    bool bom = false;
    std::string eol = "\n";
    std::vector<Section> sections;  // sections[0] is the headerless preamble
};

Line ParseEntryLine(const std::string& raw) {
    Line line;
    line.raw = raw;
    std::string t = Trim(raw);
    if (t.empty() || t[0] == ';' || t[0] == '[') return line;
    auto eq = t.find('=');
    if (eq == std::string::npos) return line;
    line.key = Trim(t.substr(0, eq));
    if (line.key.empty()) return line;
    line.value = Trim(t.substr(eq + 1));
    line.isEntry = true;
    return line;
}

// A header is "[name]" with optional blanks around; text after ']' is ignored.
bool ParseHeader(const std::string& raw, std::string& name) {
    std::string t = Trim(raw);
    if (t.empty() || t[0] != '[') return false;
    auto close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

IniText Parse(const std::vector<uint8_t>& bytes) {
    IniText ini;
    ini.sections.emplace_back();
    size_t pos = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        ini.bom = true;
        pos = 3;
    }
    bool firstBreak = true;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    while (pos < bytes.size()) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string raw(data + pos, end - pos);
        if (end < bytes.size()) {
            bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
            if (firstBreak) {
                ini.eol = crlf ? "\r\n" : (bytes[end] == '\r' ? "\r" : "\n");
                firstBreak = false;
            }
            end += crlf ? 2 : 1;
        }
        pos = end;
        std::string name;
        if (ParseHeader(raw, name)) {
            Section s;
            s.hasHeader = true;
            s.headerRaw = raw;
            s.name = name;
            ini.sections.push_back(std::move(s));
        } else {
            ini.sections.back().lines.push_back(ParseEntryLine(raw));
        }
    }
    return ini;
}

std::string Serialize(const IniText& ini) {
    std::string out;
    if (ini.bom) out += "\xEF\xBB\xBF";
    for (const auto& s : ini.sections) {
        if (s.hasHeader) out += s.headerRaw + ini.eol;
        for (const auto& l : s.lines) out += l.raw + ini.eol;
    }
    return out;
}

enum class LoadResult { Ok, Missing, Unreadable };

LoadResult Load(const std::string& path, IniText& ini) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxIniBytes)) {
        ini = IniText{};
        ini.sections.emplace_back();
        return PathExists(path) ? LoadResult::Unreadable : LoadResult::Missing;
    }
    ini = Parse(bytes);
    return LoadResult::Ok;
}

Section* FindSection(IniText& ini, const std::string& name) {
    for (size_t i = 1; i < ini.sections.size(); ++i)
        if (SameName(ini.sections[i].name, name)) return &ini.sections[i];
    return nullptr;
}

Line* FindEntry(Section& s, const std::string& key) {
    for (auto& l : s.lines)
        if (l.isEntry && SameName(l.key, key)) return &l;
    return nullptr;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreakOrNul(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool ValidSection(const std::string& name) {
    return !Trim(name).empty() && !HasLineBreakOrNul(name) && name.find(']') == std::string::npos;
}

bool ValidKey(const std::string& key) {
    std::string t = Trim(key);
    return !t.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string::npos && t[0] != '[' &&
           t[0] != ';';
}

// The value as it goes into the line: a reader trims blanks and takes off one pair of
// surrounding quotes, so a value that would lose either is put in quotes to come back whole.
std::string StoredValue(const std::string& value) {
    if (Trim(value) == value && Unquote(value) == value) return value;
    return "\"" + value + "\"";
}

bool Save(const std::string& path, const IniText& ini) {
    std::string text = Serialize(ini);
    // A file past the read limit could never be read again: every setting in it would be lost.
    if (text.size() > kMaxIniBytes) return false;
    return WriteFileAtomic(path, text.data(), text.size());
}

// Reads, lets edit change the text, and writes it back when edit reports a change.
template <typename Edit>
bool Modify(const std::string& path, bool createWhenMissing, Edit edit) {
    std::lock_guard<std::mutex> lock(WriteMutex());
    IniText ini;
    LoadResult r = Load(path, ini);
    if (r == LoadResult::Unreadable) return false;  // never replace a file we could not read
    if (r == LoadResult::Missing && !createWhenMissing) return true;
    if (!edit(ini)) return true;  // nothing changed: no write
    return Save(path, ini);
}

}  // namespace

bool FindPrivateProfileString(const std::string& section, const std::string& key, std::string& out,
                              const std::string& path) {
    out.clear();
    IniText ini;
    if (Load(path, ini) != LoadResult::Ok) return false;
    Section* s = FindSection(ini, Trim(section));
    if (!s) return false;
    Line* l = FindEntry(*s, Trim(key));
    if (!l) return false;
    out = Unquote(l->value);
    return true;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& path) {
    std::string value;
    if (FindPrivateProfileString(section, key, value, path)) return value;
    std::string d = def;
    while (!d.empty() && IsBlank(d.back())) d.pop_back();
    return d;
}

bool ReadPrivateProfileSection(const std::string& section, const std::string& path,
                               std::unordered_map<std::string, std::string>& out) {
    out.clear();
    IniText ini;
    if (Load(path, ini) != LoadResult::Ok) return false;
    Section* s = FindSection(ini, Trim(section));
    if (!s) return true;
    for (const auto& l : s->lines) {
        if (!l.isEntry) continue;
        std::string key = l.key;
        for (auto& c : key) c = FoldAscii(c);
        out.emplace(std::move(key), Unquote(l.value));  // the first of a name is the one read
    }
    return true;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path) {
    std::string value;
    if (!FindPrivateProfileString(section, key, value, path)) return def;
    return ProfileIntValue(value, def);
}

int ProfileIntValue(const std::string& value, int def) {
    if (value.empty()) return def;
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10u + (value[i] - '0');
    if (negative) n = 0u - n;
    return static_cast<int>(n);
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path) {
    std::vector<std::string> names;
    IniText ini;
    if (Load(path, ini) != LoadResult::Ok) return names;
    for (size_t i = 1; i < ini.sections.size(); ++i) names.push_back(ini.sections[i].name);
    return names;
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& path) {
    std::vector<std::string> keys;
    IniText ini;
    if (Load(path, ini) != LoadResult::Ok) return keys;
    Section* s = FindSection(ini, Trim(section));
    if (!s) return keys;
    for (const auto& l : s->lines)
        if (l.isEntry) keys.push_back(l.key);
    return keys;
}

namespace {

// Sets key=stored in the section (made when missing); false when nothing changed.
bool SetEntry(IniText& ini, const std::string& name, const std::string& k, const std::string& stored) {
    Section* s = FindSection(ini, name);
    if (!s) {
        Section fresh;
        fresh.hasHeader = true;
        fresh.name = name;
        fresh.headerRaw = "[" + name + "]";
        ini.sections.push_back(std::move(fresh));
        s = &ini.sections.back();
    }
    if (Line* l = FindEntry(*s, k)) {
        std::string raw = l->key + "=" + stored;
        if (raw == l->raw) return false;
        *l = ParseEntryLine(raw);
        return true;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t at = s->lines.size();
    while (at > 0 && Trim(s->lines[at - 1].raw).empty()) --at;
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), ParseEntryLine(k + "=" + stored));
    return true;
}

}  // namespace

bool WritePrivateProfileValue(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& path) {
    return WritePrivateProfileValues(section, {{key, value}}, path);
}

bool WritePrivateProfileValues(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& values,
                               const std::string& path) {
    if (!ValidSection(section)) return false;
    for (const auto& [key, value] : values)
        if (!ValidKey(key) || HasLineBreakOrNul(value)) return false;
    const std::string name = Trim(section);
    return Modify(path, true, [&](IniText& ini) {
        bool changed = false;
        for (const auto& [key, value] : values) changed |= SetEntry(ini, name, Trim(key), StoredValue(value));
        return changed;
    });
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& path) {
    const std::string name = Trim(section);
    const std::string k = Trim(key);
    return Modify(path, false, [&](IniText& ini) {
        Section* s = FindSection(ini, name);
        if (!s) return false;
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
            if (it->isEntry && SameName(it->key, k)) {
                s->lines.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& path) {
    const std::string name = Trim(section);
    return Modify(path, false, [&](IniText& ini) {
        for (size_t i = 1; i < ini.sections.size(); ++i) {
            if (SameName(ini.sections[i].name, name)) {
                ini.sections.erase(ini.sections.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    });
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path) {
    if (!section) return false;
    if (!key) return DeletePrivateProfileSection(section, path);
    if (!value) return DeletePrivateProfileKey(section, key, path);
    return WritePrivateProfileValue(section, key, value, path);
}

}  // namespace win
