/*
 * Lists library folders through POSIX directory calls and returns the entries in maps ordered by a
 * simplified-Chinese collator. The path checks here are lexical and never touch the disk. The disk
 * checks use lstat, so a link is never treated as a folder or a file. On top of these sit a move
 * that never replaces its target and the creation of category folders one level at a time.
 */
#include "library/LabelLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <memory>

#include "core/TextHelpers.h"

namespace tarnok::library {

namespace {

// One collator per thread: ICU collators are cheap to clone but not meant to
// be shared between threads.
const icu::Collator* ChineseCollator() {
    // Each thread builds its collator lazily the first time it is called and keeps it until the
    // thread ends.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        // A failed creation leaves a null collator, and AnsiCollateLess then falls back to plain
        // code-unit order.
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return collator.get();
}

enum class EntryKind { kFolder, kFile, kOther };

EntryKind KindOf(const std::string& path) {
    struct stat st {};
    // lstat reports the link itself, so a symbolic link to a folder counts as kOther and is never
    // listed or entered.
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::kOther;
    if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
    if (S_ISREG(st.st_mode)) return EntryKind::kFile;
    return EntryKind::kOther;  // links, devices, sockets: never part of the library
}

template <typename Take>
void ForEachEntry(const std::u16string& folder, Take take) {
    const std::string dir = WideStringToUtf8(folder);
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened produces no calls at all, so the listing functions report
    // that nothing was found.
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // readdir returns names in no fixed order; the NameMap puts them in collation order.
        take(name, KindOf(dir + "/" + name));
    }
    ::closedir(d);
}

// ".vmq" in any letter case: labels copied from other systems keep theirs.
bool HasLabelExtension(const std::string& name) {
    // A name of exactly four characters, such as ".vmq" alone, has no label name and is rejected.
    if (name.size() <= 4) return false;
    static const char kExt[] = ".vmq";
    for (size_t i = 0; i < 4; ++i) {
        char c = name[name.size() - 4 + i];
        // Only ASCII letters are lowered, which is enough because the extension is pure ASCII.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExt[i]) return false;
    }
    return true;
}

}  // namespace

bool AnsiCollateLess(const std::u16string& a, const std::u16string& b) {
    if (const icu::Collator* c = ChineseCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            c->compare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                       reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()), status);
        // Ties and errors fall through to code-unit order. Without this, two names that collate
        // equal would count as the same key in a NameMap, and emplace would drop the second one.
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS;
    }
    return a < b;
}

bool IsSafeItemName(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == 0) return false;
    return true;
}

namespace {

bool SameEntry(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    // The same device and inode mean one entry, even when it is reached under two names.
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool DifferOnlyInCase(const std::u16string& a, const std::u16string& b) {
    // Identical names are not a case-only change, so a move onto the same name gets no special
    // handling.
    if (a == b) return false;
    // These are read-only aliases of the strings' buffers, so the strings are not copied.
    const icu::UnicodeString ua(false, reinterpret_cast<const UChar*>(a.data()),
                                static_cast<int32_t>(a.size()));
    const icu::UnicodeString ub(false, reinterpret_cast<const UChar*>(b.data()),
                                static_cast<int32_t>(b.size()));
    return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

std::u16string WithoutTrailingSeparators(std::u16string p) {
    while (p.size() > 1 && p.back() == u'/') p.pop_back();
    return p;
}

}  // namespace

bool IsPathInFolder(const std::u16string& folder, const std::u16string& path) {
    const std::u16string f = WithoutTrailingSeparators(folder), p = WithoutTrailingSeparators(path);
    if (f.empty() || p.empty()) return false;
    if (p == f) return true;
    // For folder "/" the prefix is "/" itself; otherwise "/lib" becomes "/lib/", so "/library" is
    // not counted as inside "/lib".
    const std::u16string prefix = f == u"/" ? f : f + u"/";
    if (p.compare(0, prefix.size(), prefix) != 0) return false;
    size_t at = prefix.size();
    // Each name after the prefix is checked. For example, "/lib/a/../b" fails at "..", and
    // "/lib//a" fails on the empty name between the two slashes.
    while (at <= p.size()) {
        size_t end = p.find(u'/', at);
        if (end == std::u16string::npos) end = p.size();
        if (!IsSafeItemName(p.substr(at, end - at))) return false;
        at = end + 1;
    }
    return true;
}

bool PathTakenBesides(const std::u16string& from, const std::u16string& to) {
    const std::string a = WideStringToUtf8(from), b = WideStringToUtf8(to);
    struct stat st {};
    // When nothing is at `to`, the path is free.
    if (::lstat(b.c_str(), &st) != 0) return false;
    // The only thing at `to` that is not counted is `from` itself, found under a name that differs
    // from it only in letter case.
    return !(DifferOnlyInCase(from, to) && SameEntry(a, b));
}

int MovePathNoReplace(const std::u16string& from, const std::u16string& to) {
    const std::string a = WideStringToUtf8(from), b = WideStringToUtf8(to);
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the move, so
    // there is no gap between a check and the rename.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // errno is copied now, because the checks below make their own calls that can overwrite it.
    const int error = errno;
    // Where letter case is ignored the new name finds the entry itself: only
    // its name changes, nothing is replaced.
    if (error == EEXIST && DifferOnlyInCase(from, to) && SameEntry(a, b))
        return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : errno;
    return error;
}

std::u16string JoinPath(const std::u16string& folder, const std::u16string& name) {
    // An empty folder leaves the name as it is, as a relative path.
    if (folder.empty()) return name;
    if (folder.back() == u'/') return folder + name;
    return folder + u"/" + name;
}

bool ListSubFolders(const std::u16string& folder, NameMap& out) {
    out.clear();
    ForEachEntry(folder, [&](const std::string& name, EntryKind kind) {
        // Folders whose names begin with "." are left out; readdir never yields an empty name, so
        // name[0] always exists.
        if (kind != EntryKind::kFolder || name[0] == '.') return;
        const std::u16string wide = Utf8StringToWide(name);
        out.emplace(wide, JoinPath(folder, wide));
    });
    return !out.empty();
}

bool ListLabelFiles(const std::u16string& folder, NameMap& out, const std::u16string& filter) {
    out.clear();
    ForEachEntry(folder, [&](const std::string& name, EntryKind kind) {
        if (kind != EntryKind::kFile || !HasLabelExtension(name)) return;
        const std::u16string wide = Utf8StringToWide(name);
        // The extension is four ASCII characters, so it is also four UTF-16 code units long.
        const std::u16string label = wide.substr(0, wide.size() - 4);
        if (!filter.empty() && label.find(filter) == std::u16string::npos) return;
        // "a.vmq" and "a.VMQ" both give the label "a"; emplace keeps whichever one readdir
        // returned first.
        out.emplace(label, JoinPath(folder, wide));
    });
    return !out.empty();
}

bool ListFilesWithExtensions(const std::u16string& folder, NameMap& out,
                             std::initializer_list<std::u16string_view> extensions) {
    out.clear();
    ForEachEntry(folder, [&](const std::string& name, EntryKind kind) {
        if (kind != EntryKind::kFile) return;
        const std::u16string wide = Utf8StringToWide(name);
        for (std::u16string_view ext : extensions) {
            // The name must be longer than the extension, so a file called just ".png" is not
            // listed.
            if (wide.size() <= ext.size()) continue;
            if (EqualsIgnoringAsciiCase(wide.substr(wide.size() - ext.size()), std::u16string(ext))) {
                out.emplace(wide, JoinPath(folder, wide));
                // The first matching extension adds the file and stops the search, so each file is
                // added once.
                return;
            }
        }
    });
    return !out.empty();
}

bool IsRealDirectory(const std::u16string& path) {
    return KindOf(WideStringToUtf8(path)) == EntryKind::kFolder;
}

bool RealFoldersOnTheWay(std::u16string root, std::u16string path) {
    while (root.size() > 1 && root.back() == u'/') root.pop_back();
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    // When path is no longer than root, no folder lies between them.
    if (path.size() <= root.size()) return true;
    std::u16string at = root;
    // For example, root "/lib" and path "/lib/a/b/c" check "/lib/a" and then "/lib/a/b". The last
    // name, "c", is never checked here.
    size_t from = root.size() + 1;
    for (size_t slash; (slash = path.find(u'/', from)) != std::u16string::npos; from = slash + 1) {
        at = JoinPath(at, path.substr(from, slash - from));
        if (!IsRealDirectory(at)) return false;
    }
    return true;
}

bool EnsureFolderInLibrary(const std::u16string& root, const std::u16string& folder) {
    if (!IsPathInFolder(root, folder) || !RealFoldersOnTheWay(root, folder)) return false;
    // A link or a file standing at folder is not a real directory; the mkdir below then fails, and
    // the entry is left as it is.
    if (IsRealDirectory(folder)) return true;
    // Only one level is made, so the parent folder must already exist; the umask still applies to
    // the 0777 mode.
    return ::mkdir(WideStringToUtf8(folder).c_str(), 0777) == 0;
}

int CreateCategoryFolder(const std::u16string& root, const std::u16string& folder) {
    std::u16string r = root, f = folder;
    while (r.size() > 1 && r.back() == u'/') r.pop_back();
    while (f.size() > 1 && f.back() == u'/') f.pop_back();
    // The library root itself cannot be made a category.
    if (!IsPathInFolder(r, f) || f == r) return EINVAL;
    struct stat st {};
    // Anything at all at that path counts as taken, including a link that points nowhere.
    if (::lstat(WideStringToUtf8(f).c_str(), &st) == 0) return EEXIST;
    if (!RealFoldersOnTheWay(r, f)) return ENOTDIR;
    return ::mkdir(WideStringToUtf8(f).c_str(), 0777) == 0 ? 0 : errno;
}

}  // namespace tarnok::library
