#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace qv {

namespace {

constexpr const char* kAppFolder = "quilvarine";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string xdgFolder(const char* variable, const char* homeFallback) {
    const std::string override = environment("QUILVARINE_HOME");
    if (!override.empty()) {
        return override + "/" + kAppFolder;
    }
    std::string root = environment(variable);
    if (root.empty() || root[0] != '/') {  // relative XDG values are invalid and ignored
        root = environment("HOME") + "/" + homeFallback;
    }
    return root + "/" + kAppFolder;
}

}  // namespace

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
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "data";
    }
    return (exe.parent_path() / "data").string();
}

}  // namespace qv
