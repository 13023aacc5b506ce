// File-system helpers over POSIX: removing, renaming without replacing, creating folders,
// reading a regular file within a size limit, replacing a file's contents atomically and
// clearing the temporaries a killed writer left behind.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// 0 on success, an errno value on failure.
int removePath(const std::string& path);
// Fails with EEXIST when the target exists: a rename never silently replaces a file.
int renameNoReplace(const std::string& from, const std::string& to);
// Creates the folder and its missing parents with the given mode; true when it exists after,
// else false with errno saying why (ENOTDIR when something else stands at the path).
bool makeFolders(const std::string& path, mode_t mode = 0700);
bool pathExists(const std::string& path);

enum class ReadStatus {
    kOk,
    kMissing,   // nothing at the path
    kNotAFile,  // a folder, FIFO, device or socket
    kTooLarge,  // more bytes than the caller's limit
    kFailed,    // open or read failed (error holds errno)
};

struct ReadResult {
    ReadStatus status = ReadStatus::kOk;
    int error = 0;

    bool ok() const { return status == ReadStatus::kOk; }
    bool missing() const { return status == ReadStatus::kMissing; }
    explicit operator bool() const { return ok(); }
};

// Why a read failed, for a log line ("not a regular file", "larger than 4096 bytes", ...).
std::string describe(const ReadResult& result, size_t maxBytes);

// Reads a whole regular file of at most maxBytes. Never blocks on a FIFO or device, never
// reads past the limit and never throws; on failure the bytes are left empty.
ReadResult readFileBounded(const std::string& path, size_t maxBytes, std::string& bytes);

// readFileBounded with a generous limit, for callers whose format sets none of its own;
// false on every failure, a missing file included.
bool readWholeFile(const std::string& path, std::string& bytes,
                   size_t maxBytes = 64u * 1024 * 1024);

// Every temporary of writeFileAtomic is named "<target>" + kTempInfix + six characters.
inline constexpr std::string_view kTempInfix = ".qvtmp-";

// Writes the bytes to a temporary file in the same folder, flushes it to disk, renames it
// over the target and flushes the folder, so readers see either the old or the new contents.
// A link at the target is replaced, never followed.
bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// Removes our own temporaries in the folder (regular files of this user named by the pattern
// above) last changed more than maxAgeSeconds ago: a writer killed mid-write leaves one.
// Returns how many were removed.
int removeStaleTemporaries(const std::string& folder, long maxAgeSeconds = 60);

// The game names some paths with "\"; this turns them into "/".
std::string toNativePath(std::string path);

}  // namespace qv
