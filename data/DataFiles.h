#pragma once
// The data files of the program folder: data sources (DataSource/<name>.udl), data
// sets (DataSet/<name>.json) and query schemes (Solution/<label id>.ini), their
// folders and the shared helpers to list and name them. Paths are UTF-16 with '/'.

#include <string>
#include <vector>

namespace tarnok {

inline constexpr const char16_t* kDataSourceFolderName = u"DataSource";
inline constexpr const char16_t* kDataSetFolderName = u"DataSet";
inline constexpr const char16_t* kSolutionFolderName = u"Solution";

// <program folder>/<name>
std::u16string ProgramDataFolder(const char16_t* name);
std::u16string JoinDataPath(const std::u16string& folder, const std::u16string& name);

// Makes sure a folder stands at path: an existing folder is used, a plain file
// there is deleted and replaced by the folder. False when a step fails.
bool EnsureDataFolder(const std::u16string& path);

// The names (without the extension) of the regular files "<name><ext>" in folder,
// in the order the file system lists them; empty when the folder is missing.
std::vector<std::u16string> ListDataFiles(const std::u16string& folder, const std::u16string& ext);

// True for a name the name dialog accepts: not empty, and none of \ / : * ? " < > | .
// nor a control character.
bool IsValidDataName(const std::u16string& name);
// Whether name is taken among names, compared without regard to letter case, since
// two names that differ only in case would share one file on a case-folding disk.
bool IsDataNameTaken(const std::u16string& name, const std::vector<std::u16string>& names);

// The file name part of a path with '/' or '\' separators, and that name up to its
// last full stop.
std::u16string PathFileName(const std::u16string& path);
std::u16string PathStem(const std::u16string& path);

bool DataFileExists(const std::u16string& path);  // a regular file
bool DeleteDataFile(const std::u16string& path);
// Replaces the file atomically (temporary file, then rename); mode 0600 when private.
bool WriteDataFile(const std::u16string& path, const std::string& bytes, bool isPrivate = false);
bool ReadDataFile(const std::u16string& path, std::string& bytes);

}  // namespace tarnok
