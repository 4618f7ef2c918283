// libFuzzer target: settings files. Any text read as an ini file must give its
// sections and keys without a crash; a key written must read back exactly as
// written (or the write must be refused with the file untouched), every other
// key must read back as before, and no temporary file may be left beside it.
//
// Input: the ini text up to the first NUL, then the section, the key and the
// value to write, NUL-separated (missing parts are taken from the file).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/IniEngine.h"
#include "printing/CIniFile.h"
#include "printing/ProgramIni.h"

namespace {

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Names as the engine compares them.
std::string Fold(std::string s) {
    s = Trim(s);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every key of the first section of each name with the value a reader gets.
Snapshot Read(const std::string& path) {
    Snapshot snap;
    for (const std::string& section : win::GetPrivateProfileSectionNames(path)) {
        for (const std::string& key : win::GetPrivateProfileKeys(section, path)) {
            const auto id = std::make_pair(Fold(section), Fold(key));
            if (snap.count(id)) continue;
            std::string value;
            if (!win::FindPrivateProfileString(section, key, value, path)) std::abort();
            snap[id] = value;
        }
    }
    return snap;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    win::ReadWholeFile(path, b);
    return b;
}

// A folder of its own, removed when the process ends.
struct TempFolder {
    std::string path;
    TempFolder() {
        char tmpl[] = "/tmp/fuzz-ini-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path = tmpl;
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

const std::string& Folder() {
    static const TempFolder folder;
    return folder.path;
}

void CheckNoTemporaryFile(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().string() != path) {
            std::fprintf(stderr, "left behind: %s\n", entry.path().c_str());
            std::abort();
        }
}

// Everything but `except` (and, when a whole section is gone, its keys) reads as before.
void CheckOthers(const Snapshot& before, const Snapshot& after, const std::string& section,
                 const std::string* key) {
    for (const auto& [id, value] : before) {
        if (id.first == Fold(section) && (!key || id.second == Fold(*key))) continue;
        auto it = after.find(id);
        if (it == after.end() || it->second != value) {
            std::fprintf(stderr, "[%s] %s changed\n", id.first.c_str(), id.second.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (parts.size() < 3) {
        const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (!nul) break;
        parts.emplace_back(p, nul);
        p = nul + 1;
    }
    parts.emplace_back(p, end);  // the value keeps any further NUL: such a write must be refused
    const std::string& text = parts[0];

    const std::string path = Folder() + "/settings.ini";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    const Snapshot before = Read(path);
    std::string section = parts.size() > 1 ? parts[1] : std::string();
    std::string key = parts.size() > 2 ? parts[2] : std::string();
    const std::string value = parts.size() > 3 ? parts[3] : std::string("v");
    if (parts.size() < 3 && !before.empty()) {
        // Rewrite a key the file holds.
        auto it = before.begin();
        std::advance(it, static_cast<long>(size % before.size()));
        if (section.empty()) section = it->first.first;
        key = it->first.second;
    }
    if (section.empty()) section = "S";
    if (key.empty()) key = "K";

    // The program's readers over the same file.
    tarnok::CIniFile ini(tarnok::Utf8StringToWide(path));
    std::vector<std::u16string> names;
    ini.GetSectionNames(names);
    std::u16string s;
    ini.GetString(tarnok::Utf8StringToWide(section), tarnok::Utf8StringToWide(key), s);
    ini.GetInt(tarnok::Utf8StringToWide(section), tarnok::Utf8StringToWide(key), 7);
    tarnok::CurrentTarget target;
    std::u16string message;
    tarnok::FindCurrentTarget(ini, target, message);
    tarnok::PortSection port;
    tarnok::ReadPortSection(ini, tarnok::Utf8StringToWide(section), port);

    // Write, read back, and nothing else changed.
    const std::vector<uint8_t> original = Bytes(path);
    if (win::WritePrivateProfileValue(section, key, value, path)) {
        std::string back;
        if (!win::FindPrivateProfileString(section, key, back, path) || back != value) {
            std::fprintf(stderr, "written \"%s\", read back \"%s\"\n", value.c_str(), back.c_str());
            std::abort();
        }
        CheckOthers(before, Read(path), section, &key);
    } else if (Bytes(path) != original) {
        std::fprintf(stderr, "a refused write changed the file\n");
        std::abort();
    }
    CheckNoTemporaryFile(path);

    // Through the settings store with UTF-16 text: values up to its read limit come back exactly.
    const std::u16string wide = tarnok::Utf8StringToWide(value);
    const Snapshot mid = Read(path);
    if (ini.WriteString(tarnok::Utf8StringToWide(section), u"W", wide) &&
        wide.size() <= tarnok::CIniFile::kMaxValueChars &&
        tarnok::Utf8StringToWide(tarnok::WideStringToUtf8(wide)) == wide) {
        std::u16string back;
        ini.GetString(tarnok::Utf8StringToWide(section), u"W", back);
        if (back != wide) std::abort();
        const std::string w = "W";
        CheckOthers(mid, Read(path), section, &w);
    }

    // Deleting a key or a section leaves the rest alone.
    const Snapshot beforeDelete = Read(path);
    if (!win::DeletePrivateProfileKey(section, key, path)) std::abort();
    CheckOthers(beforeDelete, Read(path), section, &key);
    const Snapshot beforeSectionDelete = Read(path);
    if (!win::DeletePrivateProfileSection(section, path)) std::abort();
    CheckOthers(beforeSectionDelete, Read(path), section, nullptr);
    CheckNoTemporaryFile(path);
    return 0;
}
