/*
 * Works out where the game reads and writes its files. homeFolder takes HOME when it is an
 * absolute path, and otherwise the user's entry in the password database. xdgFolder builds each
 * writable folder from QUILVARINE_HOME if it is set, else from the named XDG variable, else from
 * the home plus a fallback, and always appends the quilvarine folder. checkFolderEnvironment
 * reports the cases where these paths cannot be placed. programDataFolder looks beside the running
 * executable.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace qv {

namespace {

constexpr const char* kAppFolder = "quilvarine";

// An unset variable and one set to the empty string both come back empty, so callers treat them
// the same way.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string passwordDatabaseHome() {
    // sysconf returns -1 when the system gives no limit, so a 16384-byte buffer is used in that
    // case.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r can return 0 with found still null when the user has no entry, so the error code,
    // found and pw_dir are all checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    std::string home = found->pw_dir;
    // A relative home directory in the database is rejected in the same way as a missing one.
    return isAbsolute(home) ? home : std::string();
}

std::string xdgFolder(const char* variable, const char* homeFallback) {
    const std::string override = environment("QUILVARINE_HOME");
    if (!override.empty()) {
        // The override is used as given here; checkFolderEnvironment is the code that reports a
        // relative one.
        return override + "/" + kAppFolder;
    }
    std::string root = environment(variable);
    if (!isAbsolute(root)) {  // relative XDG values are invalid and ignored
        root = homeFolder() + "/" + homeFallback;
    }
    return root + "/" + kAppFolder;
}

}  // namespace

std::string homeFolder() {
    const std::string home = environment("HOME");
    return isAbsolute(home) ? home : passwordDatabaseHome();
}

bool checkFolderEnvironment(std::string& problem) {
    const std::string override = environment("QUILVARINE_HOME");
    if (!override.empty()) {
        if (!isAbsolute(override)) {
            problem = "QUILVARINE_HOME must be an absolute path, not [" + override + "]";
            return false;
        }
        return true;
    }
    if (homeFolder().empty()) {
        problem =
            "no home folder: HOME is not set and the user has no home in the password "
            "database; set HOME or QUILVARINE_HOME";
        return false;
    }
    return true;
}

std::string stateFolder() {
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}
std::string configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string dataFolder() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string programDataFolder() {
    std::error_code error;
    // /proc/self/exe is the Linux symlink to the running executable. When it cannot be read, the
    // relative path "data" is returned, which resolves against the working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "data";
    }
    return (exe.parent_path() / "data").string();
}

}  // namespace qv
