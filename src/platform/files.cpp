/*
 * Wraps POSIX calls into helpers that report failure as errno values or a ReadStatus.
 * readFileBounded opens without blocking, checks type and size by fstat, then reads in 64 KiB
 * steps up to one byte past the limit; describe and readWholeFile only interpret its result.
 * writeFileAtomic writes a mkostemp temporary named with kTempInfix beside the target, syncs,
 * renames and syncs the folder; removeStaleTemporaries finds leftovers by the same naming through
 * isOurTemporary.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace qv {

int removePath(const std::string& path) {
    return ::remove(path.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL or ENOSYS mean the flag is unsupported; any other error, EEXIST included, is final.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without RENAME_NOREPLACE: a hard link refuses an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

bool makeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) {
        return false;
    }
    // Creates each prefix up to the next slash in turn; searching from 1 keeps an absolute path's
    // leading slash, so "/a/b" makes "/a" then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST is accepted for existing parents, but a file holding the name gives it too, which
        // the stat below catches.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;  // mkdir said it exists; what is there is no folder
        return false;
    }
    return true;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string describe(const ReadResult& result, size_t maxBytes) {
    switch (result.status) {
        case ReadStatus::kOk:
            return "read";
        case ReadStatus::kMissing:
            return "missing";
        case ReadStatus::kNotAFile:
            return "not a regular file";
        case ReadStatus::kTooLarge:
            return "larger than " + std::to_string(maxBytes) + " bytes";
        case ReadStatus::kFailed:
            break;
    }
    return std::string("read error: ") + std::strerror(result.error);
}

ReadResult readFileBounded(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Non-blocking, so that opening a FIFO returns at once; the type is checked before any
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // Only ENOENT counts as missing; every other open error is kFailed with its errno.
        return {error == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed, error};
    }
    ReadResult result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = {ReadStatus::kFailed, errno};
    } else if (!S_ISREG(info.st_mode)) {
        result = {ReadStatus::kNotAFile, 0};
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result = {ReadStatus::kTooLarge, 0};
    } else {
        // One byte past the limit shows a file that grew since fstat; the size reported by
        // fstat is only a hint (files under /proc report 0).
        constexpr size_t kChunk = 64 * 1024;
        bytes.reserve(static_cast<size_t>(info.st_size) + 1);
        size_t got = 0;
        while (true) {
            if (bytes.size() < got + kChunk) {
                // Grows in 64 KiB steps but never past maxBytes + 1: with maxBytes 100 the buffer
                // holds 101, so a 100-byte file ends at a zero read while a 101-byte one fills it
                // and hits the check below.
                bytes.resize(std::min(got + kChunk, maxBytes + 1));
            }
            if (got == bytes.size()) {
                result = {ReadStatus::kTooLarge, 0};
                break;
            }
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result = {ReadStatus::kFailed, errno};
                break;
            }
            if (n == 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    // Also wipes a partial read, so a caller never sees part of a file.
    if (!result.ok()) {
        bytes.clear();
    }
    return result;
}

bool readWholeFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    return readFileBounded(path, maxBytes, bytes).ok();
}

namespace {

// "a.cfg" gives ".", "/a.cfg" gives "/", "x/y.cfg" gives "x".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isOurTemporary(std::string_view name) {
    const size_t at = name.rfind(kTempInfix);
    // Needs at least one character before the last infix and exactly six after it, the length of
    // mkostemp's suffix.
    return at != std::string_view::npos && at > 0 && name.size() == at + kTempInfix.size() + 6;
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode) {
    std::string temp = path + std::string(kTempInfix) + "XXXXXX";
    // mkostemp replaces the six X characters and creates the file exclusively, in the target's
    // folder so the rename stays within one folder.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write counts as failure so the loop cannot spin forever.
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    // rename replaces a link at the target rather than writing through it.
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // Saved because unlink may overwrite errno before the caller reads it.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that fails to open or sync still yields true: the new contents are already in
    // place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

int removeStaleTemporaries(const std::string& folder, long maxAgeSeconds) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    const time_t cutoff = ::time(nullptr) - maxAgeSeconds;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isOurTemporary(entry->d_name)) {
            continue;
        }
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW makes a matching link show as a link and be skipped; only regular
        // files of the effective user changed before the cutoff are removed.
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_mtime >= cutoff) {
            continue;
        }
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

// Only backslashes change: "sound\music\a.wav" becomes "sound/music/a.wav".
std::string toNativePath(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

}  // namespace qv
