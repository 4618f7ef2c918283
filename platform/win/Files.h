#pragma once
// File helpers with '/' paths (UTF-8). Every write that replaces a file goes
// through a temporary file in the same folder that is renamed into place, so a
// reader sees the old file or the new one, never half of each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

bool FileExists(const std::string& path);       // exists and is a regular file
bool DirectoryExists(const std::string& path);  // exists and is a directory
bool PathExists(const std::string& path);       // lstat succeeds

// Reads the whole file; false when it cannot be opened or read, or is larger
// than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX);

// Reads the first bytes of a regular file, at most maxBytes (fewer when the file is shorter), and
// its length as the file system gives it; false when it cannot be opened or read.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, uint64_t& fileSize);

// Writes data to a temporary file beside path, flushes it to disk and renames it
// over path. False (and path untouched) on any failure.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
// The same, with the file's permission bits set to mode (for files that hold secrets).
bool WriteFileAtomicMode(const std::string& path, const void* data, size_t size, unsigned mode);

// The same for a new file: false (and nothing written) when path already exists.
bool WriteFileNoReplace(const std::string& path, const void* data, size_t size);

bool RemoveFile(const std::string& path);

std::string JoinPath(const std::string& a, const std::string& b);
std::string DirName(const std::string& path);  // "" for a bare name
std::string BaseName(const std::string& path);

}  // namespace win
