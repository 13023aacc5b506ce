/*
 * Plants one of six hostile kinds at a path and later checks that it is still there as planted, so
 * a test can run a file reader against it in between. plantHostile builds the thing, hostileIntact
 * inspects it without following links, and hostileSkipReason says when a kind cannot be tested.
 * hostileIntact needs plantHostile to have run first with the same kind, path and maxBytes, and
 * for the no-permission kind it also makes the file readable again.
 */
#include "support/hostile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_home.h"

namespace qvtest {

namespace {

constexpr const char* kFolderMarker = "/inside";
constexpr const char* kPrivateText = "private";

}  // namespace

// Built once, on first call, and shared by every later call.
const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases = {
        {Hostile::kFolder, "a folder"},
        {Hostile::kFifo, "a FIFO"},
        {Hostile::kDevice, "a link to /dev/zero"},
        {Hostile::kHuge, "a file over the size limit"},
        {Hostile::kReadError, "a link to a file whose reads fail"},
        {Hostile::kNoPermission, "a file without read permission"},
    };
    return cases;
}

void plantHostile(Hostile kind, const std::string& path, size_t maxBytes) {
    // Parent folders come first, so any kind can be planted inside a fresh, empty tree.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    switch (kind) {
        case Hostile::kFolder:
            std::filesystem::create_directories(path);
            // The marker file lets hostileIntact confirm that the folder's contents survived, not
            // merely that some folder sits at the path.
            writeFile(path + kFolderMarker, "x");
            break;
        case Hostile::kFifo:
            ::mkfifo(path.c_str(), 0600);
            break;
        case Hostile::kDevice:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case Hostile::kHuge:
            writeFile(path, "");
            // One byte over the limit: with maxBytes 1024 the file reports 1025 bytes.
            std::filesystem::resize_file(path, maxBytes + 1);  // sparse: costs no disk
            break;
        case Hostile::kReadError:
            // Reading a process's memory at offset 0 fails with EIO, for root too.
            std::filesystem::create_symlink("/proc/self/mem", path);
            break;
        case Hostile::kNoPermission:
            writeFile(path, kPrivateText);
            ::chmod(path.c_str(), 0);
            break;
    }
}

bool hostileIntact(Hostile kind, const std::string& path, size_t maxBytes) {
    struct stat info {};
    // lstat rather than stat, so the two link kinds are seen as links and not as /dev/zero or
    // /proc/self/mem.
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    switch (kind) {
        case Hostile::kFolder:
            return S_ISDIR(info.st_mode) && readFile(path + kFolderMarker) == "x";
        case Hostile::kFifo:
            return S_ISFIFO(info.st_mode);
        case Hostile::kDevice:
            return S_ISLNK(info.st_mode) && std::filesystem::read_symlink(path) == "/dev/zero";
        case Hostile::kHuge:
            return S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == maxBytes + 1;
        case Hostile::kReadError:
            return S_ISLNK(info.st_mode) && std::filesystem::read_symlink(path) == "/proc/self/mem";
        case Hostile::kNoPermission:
            ::chmod(path.c_str(), 0600);
            return S_ISREG(info.st_mode) && readFile(path) == kPrivateText;
    }
    // Reached only for a value outside the enum's six kinds.
    return false;
}

std::string hostileSkipReason(Hostile kind) {
    // Uses the effective uid, which is the one that decides whether the mode bits apply.
    if (kind == Hostile::kNoPermission && ::geteuid() == 0) {
        return "running as root: permissions do not stop root from reading a file";
    }
    return {};
}

}  // namespace qvtest
