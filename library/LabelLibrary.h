// The label library on disk: every folder below a library folder is a
// category, every .vmq file in a category folder is a label named after the
// file. These listing helpers are shared by the library panes, the category
// pickers and the print log's label tree.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace tarnok::library {

// Order of names in every library tree: Unicode collation for simplified
// Chinese (pinyin), independent of the process locale; names that collate
// equal are ordered by their code units, so both are kept and listed.
bool AnsiCollateLess(const std::u16string& a, const std::u16string& b);

struct CollateLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return AnsiCollateLess(a, b); }
};

// name -> full path ("<folder>/<name>"), in collation order.
using NameMap = std::map<std::u16string, std::u16string, CollateLess>;

// Clears `out`; adds each directory directly in `folder` whose name does not
// begin with "." (symbolic links are not followed). True when any was found.
bool ListSubFolders(const std::u16string& folder, NameMap& out);

// Clears `out`; adds each regular file "<name>.vmq" (extension in any case) directly in `folder`
// (name without the extension -> full path), keeping only names that contain
// `filter` (case-sensitive) when it is not empty. True when any was found.
bool ListLabelFiles(const std::u16string& folder, NameMap& out, const std::u16string& filter = {});

// Clears `out`; adds each regular file directly in `folder` whose name ends,
// in any letter case, with one of `extensions` (".png") and is longer than it
// (full file name -> full path). True when any was found.
bool ListFilesWithExtensions(const std::u16string& folder, NameMap& out,
                             std::initializer_list<std::u16string_view> extensions);

// A category or label name typed or pasted into a name box: not empty, not
// "." or "..", and no path separator, so the item stays in its folder.
bool IsSafeItemName(const std::u16string& name);

// `path` is `folder` itself or lies below it through names that each pass
// IsSafeItemName (lexical: nothing on disk is looked at). Trailing separators
// do not count.
bool IsPathInFolder(const std::u16string& folder, const std::u16string& path);

// Whether something is at `to` other than `from` itself (a file system that
// ignores letter case finds `from` under a name that differs only in case).
bool PathTakenBesides(const std::u16string& from, const std::u16string& to);

// Moves a file or folder; never replaces what is at `to` (fails with EEXIST).
// A move that changes only the letter case of the name works, also where the
// file system ignores case. Returns 0 or an errno value.
int MovePathNoReplace(const std::u16string& from, const std::u16string& to);

// A directory itself (a link to one is not).
bool IsRealDirectory(const std::u16string& path);

// Every folder between `root` and the last name of `path` (which lies in root,
// IsPathInFolder) is a real folder: a link on the way could lead out of the
// library, and nothing here follows one.
bool RealFoldersOnTheWay(std::u16string root, std::u16string path);

// `folder`, inside `root`, as a real directory, made (one level) when missing.
// False when it lies outside root, when a link is on the way, when something
// other than a directory stands at `folder` (kept: a file of the user's is
// never deleted to make room for a folder) or when it cannot be made.
bool EnsureFolderInLibrary(const std::u16string& root, const std::u16string& folder);

// Makes the new category `folder` (one level) in the library `root`: 0, or
// EINVAL when it does not lie below root, EEXIST when something is there
// already, another errno value when it cannot be made.
int CreateCategoryFolder(const std::u16string& root, const std::u16string& folder);

// Joins a folder and a name with the path separator.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name);

}  // namespace tarnok::library
