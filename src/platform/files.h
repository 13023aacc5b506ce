// File-system helpers over POSIX: removing, renaming without replacing, creating folders,
// and replacing a file's contents atomically.
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>

namespace qv {

// 0 on success, an errno value on failure.
int removePath(const std::string& path);
// Fails with EEXIST when the target exists: a rename never silently replaces a file.
int renameNoReplace(const std::string& from, const std::string& to);
// Creates the folder and its missing parents with the given mode; true when it exists after.
bool makeFolders(const std::string& path, mode_t mode = 0700);
bool pathExists(const std::string& path);
// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames
// it over the target, so readers see either the old or the new contents.
bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode = 0600);
// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);
// The game names some paths with "\"; this turns them into "/".
std::string toNativePath(std::string path);

}  // namespace qv
