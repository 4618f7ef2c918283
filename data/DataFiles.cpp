/*
 * Path, folder and file helpers for the data folders: every UTF-16 path is turned into UTF-8 by U8
 * before it reaches the POSIX calls or the win:: file helpers. Folder joins use '/', while name
 * splitting accepts '/' or '\'. Files are written atomically and read whole up to a size limit.
 */
#include "data/DataFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace tarnok {

namespace {
// The single point where paths change encoding; every system call below receives its result.
std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }
}  // namespace

std::u16string ProgramDataFolder(const char16_t* name) {
    return JoinDataPath(Utf8StringToWide(win::GetProgramFolder()), name);
}

std::u16string JoinDataPath(const std::u16string& folder, const std::u16string& name) {
    // An empty folder leaves the name as it is, and a trailing '/' is not doubled: "a/" + "b"
    // gives "a/b", as does "a" + "b".
    if (folder.empty()) return name;
    if (folder.back() == u'/') return folder + name;
    return folder + u"/" + name;
}

bool EnsureDataFolder(const std::u16string& path) {
    std::string p = U8(path);
    if (win::DirectoryExists(p)) return true;
    // A non-directory at the path is unlinked first, and failing to remove it ends with false
    // before mkdir is tried.
    if (win::PathExists(p) && ::unlink(p.c_str()) != 0) return false;
    // A failing mkdir still counts as success when a directory stands at the path afterwards.
    return ::mkdir(p.c_str(), 0755) == 0 || win::DirectoryExists(p);
}

std::vector<std::u16string> ListDataFiles(const std::u16string& folder, const std::u16string& ext) {
    std::vector<std::u16string> out;
    std::string dir = U8(folder), e = U8(ext);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* ent = ::readdir(d)) {
        std::string name = ent->d_name;
        // A case-sensitive suffix match on the raw UTF-8 name, which must be longer than ext:
        // "x.udl" gives "x", while ".udl" itself is skipped.
        if (name.size() <= e.size() || name.compare(name.size() - e.size(), e.size(), e) != 0) continue;
        // Entries whose names end in ext but are not regular files, such as folders, are left out.
        if (!win::FileExists(win::JoinPath(dir, name))) continue;
        out.push_back(Utf8StringToWide(name.substr(0, name.size() - e.size())));
    }
    ::closedir(d);
    return out;
}

bool IsValidDataName(const std::u16string& name) {
    if (name.empty()) return false;
    // The '.' in the refused set means a typed name can never carry its own extension.
    for (char16_t c : name)
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|.").find(c) != std::u16string_view::npos)
            return false;
    return true;
}

bool IsDataNameTaken(const std::u16string& name, const std::vector<std::u16string>& names) {
    // Only ASCII A–Z are folded, so other letters must match exactly.
    auto fold = [](std::u16string s) {
        for (auto& c : s)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return s;
    };
    std::u16string n = fold(name);
    for (const auto& other : names)
        if (fold(other) == n) return true;
    return false;
}

std::u16string PathFileName(const std::u16string& path) {
    // The last separator of either kind wins: "a\b/c.txt" gives "c.txt".
    size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string PathStem(const std::u16string& path) {
    std::u16string name = PathFileName(path);
    // Only the last dot is cut: "b.tar.gz" gives "b.tar", ".x" gives "", and a name without a dot
    // stays whole.
    size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

bool DataFileExists(const std::u16string& path) { return win::FileExists(U8(path)); }
bool DeleteDataFile(const std::u16string& path) { return win::RemoveFile(U8(path)); }

bool WriteDataFile(const std::u16string& path, const std::string& bytes, bool isPrivate) {
    return isPrivate ? win::WriteFileAtomicMode(U8(path), bytes.data(), bytes.size(), 0600)
                     : win::WriteFileAtomic(U8(path), bytes.data(), bytes.size());
}

bool ReadDataFile(const std::u16string& path, std::string& bytes) {
    std::vector<uint8_t> raw;
    bytes.clear();
    // The read is capped at 64u << 20 bytes (64 MiB), and bytes stays empty on failure because it
    // was cleared first.
    if (!win::ReadWholeFile(U8(path), raw, 64u << 20)) return false;
    bytes.assign(raw.begin(), raw.end());
    return true;
}

}  // namespace tarnok
